#include "directory/FileSource.h"

#include <system_error>

namespace {

std::FILE* OpenForReading(const std::filesystem::path& path)
{
#ifdef _WIN32
    // The wide name, so that a folder outside the ANSI code page opens too.
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

}  // namespace

FileSource::FileSource(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return;
    file_.reset(OpenForReading(path));
    if (!file_)
        return;
    // The archive reads in large blocks of its own: straight into its buffer,
    // not through a second one.
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        file_.reset();
        return;
    }
    size_ = size;
}

std::size_t FileSource::read(char* destination, std::size_t count)
{
    return std::fread(destination, 1, count, file_.get());
}
