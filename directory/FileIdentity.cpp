/*
 * Builds a FileIdentity from what the system reports, by path or by open stream. Both entry points
 * share one conversion per platform, so their results for the same unchanged file compare equal. A
 * failed system call gives nullopt, which callers cannot tell from a missing file.
 */
#include "directory/FileIdentity.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

#ifdef _WIN32

std::int64_t Ticks(const FILETIME& time)
{
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) * 100;
}

std::optional<FileIdentity> IdentityOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    FileIdentity identity;
    identity.device = info.dwVolumeSerialNumber;
    // Widened before the shift, since a 32-bit value cannot be shifted by 32: high 1 and low 5
    // give 4294967301.
    identity.number = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    identity.modified = Ticks(info.ftLastWriteTime);
    identity.changed = Ticks(info.ftCreationTime);
    return identity;
}

#else

std::optional<FileIdentity> IdentityOfStat(const struct stat& info)
{
    FileIdentity identity;
    // Inode numbers are unique only within one device, so the two are kept together.
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.number = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::uint64_t>(info.st_size);
    // Widened before multiplying, in case time_t has 32 bits; 2 s and 5 ns become 2000000005.
    identity.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    // Programs can set st_mtim back, but doing so still moves st_ctim.
    identity.changed = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return identity;
}

#endif

}  // namespace

std::optional<FileIdentity> IdentityOfPath(const std::filesystem::path& path)
{
#ifdef _WIN32
    // No access asked for: only the file's information is read, and no writer is kept out.
    const HANDLE handle = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // Queried while the handle is open; the result is a plain copy that outlives it.
    std::optional<FileIdentity> identity = IdentityOfHandle(handle);
    ::CloseHandle(handle);
    return identity;
#else
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return IdentityOfStat(info);
#endif
}

std::optional<FileIdentity> IdentityOfOpenFile(std::FILE* file)
{
#ifdef _WIN32
    // The handle still belongs to the stream, so it must not be closed here.
    return IdentityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
#else
    struct stat info {};
    // Asks the descriptor, not the name, so a rename over the path does not alter which file is
    // described.
    if (fstat(fileno(file), &info) != 0)
        return std::nullopt;
    return IdentityOfStat(info);
#endif
}
