/*
 * Swaps new contents into one file or a pair by writing temporary files beside the targets and
 * renaming them over. For a pair, both temporaries reach the disk first, then a marker listing
 * temporary and target paths is renamed into the folder, and only then do the targets change. A
 * failure before the marker leaves temporaries that their destructors delete; after a kill they
 * stay for the next run. Recovery replays the marker's renames first and sweeps leftover
 * temporaries second, and that order matters because the sweep could delete files the marker still
 * needs.
 */
#include "cli/PairReplacement.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <regex>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must run before any other call that may change it. A zero errno becomes EIO,
// so a failure cannot turn into an error code that means success.
std::error_code LastError()
{
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

// The points where the tests stop the process, as a kill would, to see that
// every one of them leaves a pair the next run can make whole. A test sets
// KESTO_TEST_STOP_AT_STEP; nothing else does.
enum class Step {
    // Counting starts at 1 because Reached takes 0 as "no stop asked for".
    firstHalfWritten = 1,
    firstWritten,
    secondWritten,
    markerWritten,
    markerInPlace,
    firstRenamed,
    secondRenamed,
    folderFlushed,
};
constexpr int kStoppedByTest = 86;

// The variable is read once per process. Unset or non-numeric text gives 0, which matches no step.
// _Exit runs no destructors and flushes no stdio buffers, so temporary files stay on the disk as
// they would after a kill.
void Reached(Step step)
{
    static const int stopAt = [] {
        const char* value = std::getenv("KESTO_TEST_STOP_AT_STEP");
        return value ? std::atoi(value) : 0;
    }();
    if (stopAt == static_cast<int>(step))
        std::_Exit(kStoppedByTest);
}

int ProcessId()
{
#ifdef _WIN32
    return static_cast<int>(GetCurrentProcessId());
#else
    return static_cast<int>(getpid());
#endif
}

bool ProcessAlive(int pid)
{
    // Files carrying this process's own id count as in use, so a sweep leaves them alone.
    if (pid == ProcessId())
        return true;
#ifdef _WIN32
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr)
        return false;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    // Signal 0 sends nothing and only checks that the process exists. EPERM means it exists but
    // belongs to another user, so it is still alive.
    return kill(pid, 0) == 0 || errno == EPERM;
#endif
}

// "test.TTT.kesto-1234-98765.tmp": the writer's process id, then a random number.
fs::path TemporaryName(const fs::path& target)
{
    std::random_device random;
    fs::path path;
    std::error_code probe;
    // Draws a new number while the name is taken. The temporary stays in the target's folder,
    // which keeps the later rename within one file system. An error from the probe counts as "not
    // there" and ends the loop.
    do {
        path = target;
        path += ".kesto-" + std::to_string(ProcessId()) + "-" + std::to_string(random()) + ".tmp";
    } while (fs::exists(path, probe));
    return path;
}

// Drops fclose's result, which suits early returns and reading; a writer that must know whether
// the close worked has to release the handle and close it itself.
struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Binary mode on both sides, so line ends and the marker's zero bytes pass through unchanged.
File Open(const fs::path& path, bool write)
{
#ifdef _WIN32
    return File(_wfopen(path.c_str(), write ? L"wb" : L"rb"));
#else
    return File(std::fopen(path.c_str(), write ? "wb" : "rb"));
#endif
}

bool FlushToDisk(std::FILE* file)
{
    // The order matters: fflush hands stdio's buffer to the system, and only then can the sync
    // below carry those bytes to the disk.
    if (std::fflush(file) != 0)
        return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// The folder's entries made durable: the renames in it survive a power cut.
std::optional<ReplacementProblem> FlushFolder(const fs::path& folder)
{
#ifndef _WIN32
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return ReplacementProblem{folder, LastError()};
    const bool flushed = fsync(descriptor) == 0;
    // Taken before close, which may overwrite errno. It means something only when the sync failed.
    const std::error_code reason = LastError();
    close(descriptor);
    if (!flushed)
        return ReplacementProblem{folder, reason};
#else
    (void)folder;  // MoveFileEx's renames are in the file system's journal
#endif
    return std::nullopt;
}

// The new file takes the old one's permissions and group (and owner, where allowed).
void KeepModeAndGroup(std::FILE* file, const fs::path& old)
{
#ifndef _WIN32
    struct stat before {};
    if (stat(old.c_str(), &before) != 0)
        return;
    // Ownership goes first because changing it can clear the set-user-ID and set-group-ID bits,
    // which fchmod then restores. If the owner may not be changed, the group alone is tried; -1
    // leaves the owner as it is. Failures here do not stop the write.
    const int descriptor = fileno(file);
    if (fchown(descriptor, before.st_uid, before.st_gid) != 0)
        (void)!fchown(descriptor, static_cast<uid_t>(-1), before.st_gid);
    (void)!fchmod(descriptor, before.st_mode & 07777);
#else
    (void)file;
    (void)old;
#endif
}

// A symbolic link's final target; the path itself otherwise.
fs::path Resolved(fs::path path)
{
    std::error_code ignored;
    // Renaming over a link would replace the link and not the file it names. The limit of 40 hops
    // ends a cycle of links.
    for (int hops = 0; hops < 40 && fs::is_symlink(path, ignored); ++hops) {
        const fs::path next = fs::read_symlink(path, ignored);
        if (ignored)
            break;
        // A relative link counts from the link's own folder: /a/link pointing to ../b/f becomes
        // /a/../b/f.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

// A file in the making beside its target; removed with the object unless
// it has been renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path target) : target_(std::move(target)), path_(TemporaryName(target_)) {}
    ~TemporaryFile()
    {
        std::error_code ignored;
        if (!path_.empty() && !kept_)
            fs::remove(path_, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const fs::path& path() const { return path_; }
    const fs::path& target() const { return target_; }
    // Once the marker names it, the file is the next run's to rename.
    void keep() { kept_ = true; }

    // Writes, flushes and closes the temporary, leaving the target untouched. Problems name the
    // target, since that is the path the caller knows.
    std::optional<ReplacementProblem> write(std::string_view bytes, std::optional<Step> halfway = std::nullopt)
    {
        errno = 0;
        File file = Open(path_, true);
        if (!file) {
            const std::error_code reason = LastError();
            // Nothing was opened, so the destructor has nothing to remove.
            path_.clear();
            return ReplacementProblem{target_, reason};
        }
        KeepModeAndGroup(file.get(), target_);
        // With a halfway step, 5 bytes go out as 2 and then 3. Without one, half is 0 and the
        // second fwrite writes everything.
        const std::size_t half = halfway ? bytes.size() / 2 : 0;
        errno = 0;
        if (std::fwrite(bytes.data(), 1, half, file.get()) != half)
            return ReplacementProblem{target_, LastError()};
        if (halfway) {
            // Pushes the first half out of stdio's buffer, since a stop in Reached would otherwise
            // lose it and leave no partly written file.
            std::fflush(file.get());
            Reached(*halfway);
        }
        if (std::fwrite(bytes.data() + half, 1, bytes.size() - half, file.get()) != bytes.size() - half ||
            !FlushToDisk(file.get()))
            return ReplacementProblem{target_, LastError()};
        // Closed by hand because a close can report a late write error; release() keeps the
        // deleter from closing the file twice.
        if (std::fclose(file.release()) != 0)
            return ReplacementProblem{target_, LastError()};
        return std::nullopt;
    }

    std::optional<ReplacementProblem> moveIntoPlace()
    {
        std::error_code reason;
        fs::rename(path_, target_, reason);
        if (reason)
            return ReplacementProblem{target_, reason};
        // The temporary name no longer exists, so the destructor must not act on it. path() is
        // empty from here on, so a marker text has to be built before the move.
        path_.clear();
        return std::nullopt;
    }

private:
    // target_ must stay declared before path_: members are initialised in this order, and path_ is
    // computed from target_.
    fs::path target_;
    fs::path path_;
    bool kept_ = false;
};

// The marker: pairs of paths, temporary then target, each ended by a zero byte.
std::string MarkerText(const std::vector<const TemporaryFile*>& files)
{
    // Absolute paths let the next run start in another working directory. A zero byte cannot occur
    // in a path, so it separates them without escapes.
    std::string text;
    for (const TemporaryFile* file : files)
        for (const fs::path& path : {fs::absolute(file->path()), fs::absolute(file->target())}) {
            const std::u8string utf8 = path.u8string();
            text.append(utf8.begin(), utf8.end());
            text += '\0';
        }
    return text;
}

std::vector<std::pair<fs::path, fs::path>> ParseMarker(const std::string& text)
{
    std::vector<fs::path> paths;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\0', at);
        // A last piece without its closing zero byte is dropped, and so is a temporary without a
        // target below.
        if (end == std::string::npos)
            break;
        const std::string utf8 = text.substr(at, end - at);
        paths.emplace_back(std::u8string(utf8.begin(), utf8.end()));
        at = end + 1;
    }
    std::vector<std::pair<fs::path, fs::path>> pairs;
    for (std::size_t i = 0; i + 1 < paths.size(); i += 2)
        pairs.emplace_back(paths[i], paths[i + 1]);
    return pairs;
}

std::optional<std::string> ReadSmallFile(const fs::path& path)
{
    // An empty result means the file could not be opened, with errno still set for the caller's
    // LastError; an empty file gives an empty string.
    File file = Open(path, false);
    if (!file)
        return std::nullopt;
    std::string text;
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file.get())) > 0;)
        text.append(block, got);
    return text;
}

// The folders that did not exist, outermost first.
std::vector<fs::path> MissingFolders(const fs::path& folder)
{
    std::vector<fs::path> missing;
    std::error_code ignored;
    // Climbs until a folder exists. With only /a present, /a/b/c gives /a/b, then /a/b/c. A root
    // is its own parent, hence the break that keeps the loop from running forever.
    for (fs::path at = fs::absolute(folder, ignored); !at.empty() && !fs::exists(at, ignored);
         at = at.parent_path()) {
        missing.insert(missing.begin(), at);
        if (at == at.parent_path())
            break;
    }
    return missing;
}

std::optional<ReplacementProblem> Replace(const fs::path& folder, const ReplacementFile& first,
                                          const ReplacementFile& second)
{
    // Both are destroyed on each early return, which deletes their temporary files as long as
    // keep() has not been called.
    TemporaryFile one(Resolved(first.target)), two(Resolved(second.target));
    if (auto problem = one.write(first.bytes, Step::firstHalfWritten))
        return problem;
    Reached(Step::firstWritten);
    if (auto problem = two.write(second.bytes))
        return problem;
    Reached(Step::secondWritten);

    TemporaryFile marker(folder / kReplacementMarker);
    if (auto problem = marker.write(MarkerText({&one, &two})))
        return problem;
    Reached(Step::markerWritten);
    if (auto problem = marker.moveIntoPlace())
        return problem;
    if (auto problem = FlushFolder(folder))
        return problem;
    Reached(Step::markerInPlace);

    // From here the marker lets the next run finish what a failure leaves.
    one.keep();
    two.keep();
    if (auto problem = one.moveIntoPlace())
        return problem;
    Reached(Step::firstRenamed);
    if (auto problem = two.moveIntoPlace())
        return problem;
    Reached(Step::secondRenamed);
    // The renames must be durable before the marker goes; otherwise a power cut could lose a
    // rename together with the record needed to repeat it.
    for (const fs::path& where : {one.target().parent_path(), two.target().parent_path(), folder})
        if (auto problem = FlushFolder(where))
            return problem;
    Reached(Step::folderFlushed);
    std::error_code reason;
    fs::remove(folder / kReplacementMarker, reason);
    if (reason)
        return ReplacementProblem{folder / kReplacementMarker, reason};
    return FlushFolder(folder);
}

// "NAME.kesto-PID-N.tmp" (and the older "NAME.kesto-N.tmp") of a writer that has gone.
bool IsStaleTemporary(const std::string& fileName, const std::string& target)
{
    static const std::regex pattern(R"(\.kesto-(\d+)(-\d+)?\.tmp)");
    if (!fileName.starts_with(target))
        return false;
    std::smatch match;
    // For target test.TTT, the name test.TTT.kesto-1234-98765.tmp leaves .kesto-1234-98765.tmp,
    // and process 1234 decides. The whole rest must match, so other files sharing the prefix are
    // spared. Without a second number there is no process id to ask about, and the file counts as
    // stale.
    const std::string rest = fileName.substr(target.size());
    if (!std::regex_match(rest, match, pattern))
        return false;
    if (!match[2].matched)
        return true;
    return !ProcessAlive(std::atoi(match[1].str().c_str()));
}

std::size_t RemoveStaleTemporaries(const fs::path& folder, const std::string& target)
{
    std::size_t removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::u8string name = it->path().filename().u8string();
        if (IsStaleTemporary(std::string(name.begin(), name.end()), target) && fs::remove(it->path(), error))
            ++removed;
    }
    return removed;
}

}  // namespace

std::optional<ReplacementProblem> ReplaceFilePair(const fs::path& folder, const ReplacementFile& first,
                                                  const ReplacementFile& second)
{
    // Must be listed before create_directories, after which nothing would be missing.
    const std::vector<fs::path> created = MissingFolders(folder);
    std::error_code reason;
    fs::create_directories(folder, reason);
    if (reason)
        return ReplacementProblem{folder, reason};
    std::optional<ReplacementProblem> problem = Replace(folder, first, second);
    if (problem) {
        std::error_code ignored;
        // Innermost first, since a folder can go only once its subfolders have.
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            fs::remove(*it, ignored);  // only while empty: nothing of anyone else's goes
    }
    return problem;
}

// Needs no marker: a single rename is the whole change, so there is no half-done state to finish.
std::optional<ReplacementProblem> ReplaceWholeFile(const fs::path& target, const std::string_view bytes)
{
    TemporaryFile file(Resolved(target));
    if (auto problem = file.write(bytes))
        return problem;
    if (auto problem = file.moveIntoPlace())
        return problem;
    const fs::path folder = file.target().parent_path();
    // A bare file name has an empty parent path, which stands for the current folder.
    return FlushFolder(folder.empty() ? fs::path(".") : folder);
}

Recovery RecoverInterruptedReplacement(const fs::path& folder, const std::vector<std::string>& targetNames)
{
    Recovery recovery;
    const fs::path marker = folder / kReplacementMarker;
    std::error_code error;
    if (fs::exists(marker, error)) {
        const std::optional<std::string> text = ReadSmallFile(marker);
        if (!text) {
            recovery.problem = ReplacementProblem{marker, LastError()};
            return recovery;
        }
        // Repeatable: if this run is cut short too, pairs already renamed are skipped next time,
        // because their temporaries are gone.
        for (const auto& [temporary, target] : ParseMarker(*text)) {
            if (!fs::exists(temporary, error))
                continue;  // renamed already
            fs::rename(temporary, target, error);
            if (error) {
                recovery.problem = ReplacementProblem{target, error};
                return recovery;
            }
            if (auto problem = FlushFolder(target.parent_path())) {
                recovery.problem = problem;
                return recovery;
            }
        }
        // Removed only after each rename has succeeded and been flushed. The returns above leave
        // the marker in place and skip the sweep below, so the temporaries it names survive for
        // another attempt.
        fs::remove(marker, error);
        if (error) {
            recovery.problem = ReplacementProblem{marker, error};
            return recovery;
        }
        recovery.finished = true;
    }
    recovery.removedTemporary += RemoveStaleTemporaries(folder, kReplacementMarker);
    for (const std::string& name : targetNames) {
        // Temporaries lie beside a link's final target, perhaps in another folder and under
        // another name, so the sweep resolves the link just as the writer did.
        const fs::path target = Resolved(folder / name);
        recovery.removedTemporary += RemoveStaleTemporaries(target.parent_path().empty() ? "." : target.parent_path(),
                                                            target.filename().string());
    }
    return recovery;
}
