#pragma once

#include <chrono>
#include <filesystem>
#include <system_error>

// Writers of a folder's pair take turns: each holds an exclusive lock on a
// small file in the folder for the whole of its replacement or repair. The
// system lets go of it when the process ends, however it ends, so no lock is
// ever left stale. The holder removes the file before it lets go, and a
// writer that got the lock of a file no longer under the name tries again,
// so the folder keeps no lock file between writers. Readers take no lock:
// the pair reader sees a whole pair whatever a writer is doing.
class FolderLock {
public:
    FolderLock() = default;  // holds nothing
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const noexcept;

    // Waits at most `patience` for another writer to finish.
    struct Attempt;
    static Attempt Take(const std::filesystem::path& folder, std::chrono::milliseconds patience = kPatience);

    static constexpr std::chrono::milliseconds kPatience{3000};

private:
    void release() noexcept;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
    std::filesystem::path path_;
#endif
};

struct FolderLock::Attempt {
    FolderLock lock;
    bool busy = false;        // another writer held it all the while
    std::error_code reason;   // the lock file could not be made or opened
};

// The lock file's name in the folder.
inline constexpr const char* kFolderLockName = ".kesto-lock";
