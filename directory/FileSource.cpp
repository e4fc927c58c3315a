#include "directory/FileSource.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A regular file, opened for reading; null for anything else (a folder, a
// device, a pipe: none of them is opened in a way that could block).
std::FILE* OpenRegularFile(const std::filesystem::path& path)
{
#ifdef _WIN32
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        ::CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "rb");
    if (file == nullptr)
        _close(descriptor);
    return file;
#else
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return nullptr;
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        return nullptr;
    }
    std::FILE* file = fdopen(descriptor, "rb");
    if (file == nullptr)
        close(descriptor);
    return file;
#endif
}

}  // namespace

FileSource::FileSource(const std::filesystem::path& path)
{
    file_.reset(OpenRegularFile(path));
    if (!file_)
        return;
    const std::optional<FileIdentity> identity = IdentityOfOpenFile(file_.get());
    if (!identity) {
        file_.reset();
        return;
    }
    identity_ = *identity;
    // The archive reads in large blocks of its own: straight into its buffer,
    // not through a second one.
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);
}

std::size_t FileSource::read(char* destination, std::size_t count)
{
    return std::fread(destination, 1, count, file_.get());
}
