#include "cli/FolderLock.h"

#include <cerrno>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr std::chrono::milliseconds kPoll{20};

}  // namespace

FolderLock::~FolderLock()
{
    release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
{
    *this = std::move(other);
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        release();
#ifdef _WIN32
        handle_ = std::exchange(other.handle_, nullptr);
#else
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
#endif
    }
    return *this;
}

#ifdef _WIN32

bool FolderLock::held() const noexcept
{
    return handle_ != nullptr;
}

void FolderLock::release() noexcept
{
    if (handle_ != nullptr)
        ::CloseHandle(handle_);  // which lets go of the lock
    handle_ = nullptr;
}

FolderLock::Attempt FolderLock::Take(const std::filesystem::path& folder, std::chrono::milliseconds patience)
{
    Attempt attempt;
    const std::filesystem::path path = folder / kFolderLockName;
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Removed when its last handle closes; while that is pending it cannot be opened, which is a wait too.
        const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            const bool pending = error == ERROR_ACCESS_DENIED && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
            if (!pending) {
                attempt.reason = std::error_code(static_cast<int>(error), std::system_category());
                return attempt;
            }
        } else {
            OVERLAPPED at{};
            if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
                attempt.lock.handle_ = file;
                return attempt;
            }
            ::CloseHandle(file);
        }
        if (std::chrono::steady_clock::now() >= until)
            break;
        std::this_thread::sleep_for(kPoll);
    }
    attempt.busy = true;
    return attempt;
}

#else

bool FolderLock::held() const noexcept
{
    return descriptor_ >= 0;
}

void FolderLock::release() noexcept
{
    if (descriptor_ < 0)
        return;
    // Removed while still held: a writer waiting on this file finds it gone and opens the next one.
    (void)unlink(path_.c_str());
    close(descriptor_);  // which lets go of the lock
    descriptor_ = -1;
}

namespace {

// The lock file under the name is still the one locked.
bool StillNamed(int descriptor, const std::filesystem::path& path)
{
    struct stat held {}, named {};
    return fstat(descriptor, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

FolderLock::Attempt FolderLock::Take(const std::filesystem::path& folder, std::chrono::milliseconds patience)
{
    Attempt attempt;
    const std::filesystem::path path = folder / kFolderLockName;
    // Not through a link, and nothing that could block: the name is in a folder others may share.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        int descriptor = open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
        if (descriptor < 0 && errno == EACCES)
            descriptor = open(path.c_str(), O_RDONLY | kFlags);  // another user's lock file: flock needs no write
        struct stat info {};
        if (descriptor >= 0 && (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))) {
            close(descriptor);
            descriptor = -1;
            errno = EINVAL;
        }
        if (descriptor < 0) {
            attempt.reason = std::error_code(errno, std::generic_category());
            return attempt;
        }
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            if (StillNamed(descriptor, path)) {
                attempt.lock.descriptor_ = descriptor;
                attempt.lock.path_ = path;
                return attempt;
            }
            close(descriptor);  // its holder removed it: the next one is under the name
            continue;
        }
        const int reason = errno;
        close(descriptor);
        if (reason != EWOULDBLOCK) {
            attempt.reason = std::error_code(reason, std::generic_category());
            return attempt;
        }
        if (std::chrono::steady_clock::now() >= until)
            break;
        std::this_thread::sleep_for(kPoll);
    }
    attempt.busy = true;
    return attempt;
}

#endif
