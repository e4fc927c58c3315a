#include "cli/PairReplacement.h"

#include "directory/PairState.h"
#include "directory/ReplacementMarker.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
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
// every one of them leaves a pair the next run can make whole, or pause it
// there while the file KESTO_TEST_PAUSE_WHILE exists (a minute at most), to
// see what readers and other writers do meanwhile. A test sets
// KESTO_TEST_STOP_AT_STEP or KESTO_TEST_PAUSE_AT_STEP; nothing else does.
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
constexpr int kPauseChecks = 3000;  // of 20 ms

int StepFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : 0;
}

void Reached(Step step)
{
    static const int stopAt = StepFromEnvironment("KESTO_TEST_STOP_AT_STEP");
    static const int pauseAt = StepFromEnvironment("KESTO_TEST_PAUSE_AT_STEP");
    if (stopAt == static_cast<int>(step))
        std::_Exit(kStoppedByTest);
    if (pauseAt != static_cast<int>(step))
        return;
    const char* whileThere = std::getenv("KESTO_TEST_PAUSE_WHILE");
    std::error_code ignored;
    for (int check = 0; whileThere && check < kPauseChecks && fs::exists(whileThere, ignored); ++check)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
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

// "kesto-1234-98765": the writer's process id, then a random number.
std::string WriterSuffix()
{
    static std::random_device random;
    return "kesto-" + std::to_string(ProcessId()) + "-" + std::to_string(random());
}

// A suffix under which none of the targets has a file yet.
std::string FreeSuffix(const std::vector<fs::path>& targets)
{
    for (;;) {
        std::string suffix = WriterSuffix();
        std::error_code probe;
        if (std::none_of(targets.begin(), targets.end(),
                         [&](const fs::path& target) { return fs::exists(TemporaryPathFor(target, suffix), probe); }))
            return suffix;
    }
}

// Drops fclose's result, which suits early returns and reading; a writer that must know whether
// the close worked has to release the handle and close it itself.
struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A new file of our own: never an existing one, never through a link.
File CreateNew(const fs::path& path)
{
#ifdef _WIN32
    const int descriptor = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0)
        return nullptr;
    File file(_fdopen(descriptor, "wb"));
    if (!file)
        _close(descriptor);
    return file;
#else
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0)
        return nullptr;
    File file(fdopen(descriptor, "wb"));
    if (!file)
        close(descriptor);
    return file;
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

fs::path FolderOf(const fs::path& path)
{
    const fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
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

// A rename over the target. On Windows a file another program holds open
// may keep its name for a moment: the rename is tried again for a short while.
void RenameOver(const fs::path& from, const fs::path& to, std::error_code& reason)
{
    fs::rename(from, to, reason);
#ifdef _WIN32
    for (int tries = 0; reason && tries < 40 && fs::exists(from); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        fs::rename(from, to, reason);
    }
#endif
}

// A file in the making beside its target; removed with the object unless
// it has been renamed into place.
class TemporaryFile {
public:
    TemporaryFile(fs::path target, const std::string& suffix, fs::path modeOf)
        : target_(std::move(target)), path_(TemporaryPathFor(target_, suffix)), modeOf_(std::move(modeOf))
    {
    }
    ~TemporaryFile()
    {
        std::error_code ignored;
        if (!path_.empty() && !kept_)
            fs::remove(path_, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const fs::path& target() const { return target_; }
    // Once the marker names it and the first rename is done, the file is the next run's to rename.
    void keep() { kept_ = true; }

    std::optional<ReplacementProblem> write(std::string_view bytes, std::optional<Step> halfway = std::nullopt)
    {
        errno = 0;
        File file = CreateNew(path_);
        if (!file) {
            const std::error_code reason = LastError();
            path_.clear();
            return ReplacementProblem{target_, reason};
        }
        KeepModeAndGroup(file.get(), modeOf_);
        const std::size_t half = halfway ? bytes.size() / 2 : 0;
        errno = 0;
        if (std::fwrite(bytes.data(), 1, half, file.get()) != half)
            return ReplacementProblem{target_, LastError()};
        if (halfway) {
            std::fflush(file.get());
            Reached(*halfway);
        }
        if (std::fwrite(bytes.data() + half, 1, bytes.size() - half, file.get()) != bytes.size() - half ||
            !FlushToDisk(file.get()))
            return ReplacementProblem{target_, LastError()};
        if (std::fclose(file.release()) != 0)
            return ReplacementProblem{target_, LastError()};
        return std::nullopt;
    }

    std::optional<ReplacementProblem> moveIntoPlace()
    {
        std::error_code reason;
        RenameOver(path_, target_, reason);
        if (reason)
            return ReplacementProblem{target_, reason};
        path_.clear();
        return std::nullopt;
    }

private:
    fs::path target_;
    fs::path path_;
    fs::path modeOf_;
    bool kept_ = false;
};

std::string NameOf(const fs::path& path)
{
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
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
    const fs::path firstTarget = ResolvedLink(first.target), secondTarget = ResolvedLink(second.target);
    const fs::path markerPath = folder / kReplacementMarker;
    const std::string suffix = FreeSuffix({firstTarget, secondTarget, markerPath});
    TemporaryFile one(firstTarget, suffix, firstTarget), two(secondTarget, suffix, secondTarget);
    if (auto problem = one.write(first.bytes, Step::firstHalfWritten))
        return problem;
    Reached(Step::firstWritten);
    if (auto problem = two.write(second.bytes))
        return problem;
    Reached(Step::secondWritten);

    // The marker is the owner's, as the new files are: only then is it finished by the next run.
    TemporaryFile marker(markerPath, suffix, firstTarget);
    if (auto problem = marker.write(MarkerText({suffix, NameOf(first.target), NameOf(second.target)})))
        return problem;
    Reached(Step::markerWritten);
    if (auto problem = marker.moveIntoPlace())
        return problem;
    if (auto problem = FlushFolder(folder))
        return problem;
    Reached(Step::markerInPlace);

    if (auto problem = one.moveIntoPlace()) {
        // Nothing was replaced: the marker goes, then the new files with the objects.
        std::error_code ignored;
        fs::remove(markerPath, ignored);
        FlushFolder(folder);
        return problem;
    }
    // From here the marker lets the next run finish what a failure leaves.
    two.keep();
    Reached(Step::firstRenamed);
    if (auto problem = two.moveIntoPlace())
        return problem;
    Reached(Step::secondRenamed);
    for (const fs::path& where : {FolderOf(firstTarget), FolderOf(secondTarget), folder})
        if (auto problem = FlushFolder(where))
            return problem;
    Reached(Step::folderFlushed);
    std::error_code reason;
    fs::remove(markerPath, reason);
    if (reason)
        return ReplacementProblem{markerPath, reason};
    return FlushFolder(folder);
}

char Lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithButCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) { return Lowered(a) == Lowered(b); });
}

// "NAME.kesto-PID-N.tmp" (and the older "NAME.kesto-N.tmp") of a writer
// that has gone, NAME in any letter case.
bool IsStaleTemporary(std::string_view fileName, std::string_view target)
{
    if (!StartsWithButCase(fileName, target))
        return false;
    std::string_view rest = fileName.substr(target.size());
    if (!rest.starts_with('.') || !rest.ends_with(".tmp"))
        return false;
    const std::string_view suffix = rest.substr(1, rest.size() - 5);
    if (IsWriterSuffix(suffix))
        return !ProcessAlive(std::atoi(std::string(suffix.substr(6)).c_str()));
    constexpr std::string_view kOlder = "kesto-";
    const std::string_view number = suffix.substr(std::min(suffix.size(), kOlder.size()));
    return suffix.starts_with(kOlder) && !number.empty() &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The stale temporaries of the targets (each beside the file it stands for).
std::vector<fs::path> StaleTemporaries(const std::vector<fs::path>& targets)
{
    std::vector<fs::path> stale;
    for (const fs::path& target : targets) {
        const fs::path where = FolderOf(target);
        const std::string name = NameOf(target);
        std::error_code error;
        for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error))
            if (IsStaleTemporary(NameOf(it->path()), name) &&
                std::find(stale.begin(), stale.end(), it->path()) == stale.end())
                stale.push_back(it->path());
    }
    return stale;
}

std::vector<fs::path> CleanedTargets(const DataFilePaths& targets)
{
    const fs::path folder = FolderOf(targets.records);
    return {folder / kReplacementMarker, ResolvedLink(targets.records), ResolvedLink(targets.streets)};
}

std::optional<ReplacementProblem> TakeLock(const fs::path& folder, FolderLock& lock)
{
    if (lock.held())
        return std::nullopt;
    FolderLock::Attempt attempt = FolderLock::Take(folder);
    if (attempt.busy)
        return ReplacementProblem{folder, {}, true};
    if (attempt.reason)
        return ReplacementProblem{folder / kFolderLockName, attempt.reason};
    lock = std::move(attempt.lock);
    return std::nullopt;
}

}  // namespace

std::optional<ReplacementProblem> ReplaceFilePair(const fs::path& folder, const ReplacementFile& first,
                                                  const ReplacementFile& second, FolderLock& lock)
{
    const std::vector<fs::path> created = MissingFolders(folder);
    std::error_code reason;
    fs::create_directories(folder, reason);
    if (reason)
        return ReplacementProblem{folder, reason};
    std::optional<ReplacementProblem> problem = TakeLock(folder, lock);
    if (!problem)
        problem = Replace(folder, first, second);
    if (problem && !created.empty()) {
        lock = FolderLock();  // which removes its file
        std::error_code ignored;
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            fs::remove(*it, ignored);  // only while empty: nothing of anyone else's goes
    }
    return problem;
}

std::optional<ReplacementProblem> ReplaceWholeFile(const fs::path& target, const std::string_view bytes)
{
    const fs::path resolved = ResolvedLink(target);
    TemporaryFile file(resolved, FreeSuffix({resolved}), resolved);
    if (auto problem = file.write(bytes))
        return problem;
    if (auto problem = file.moveIntoPlace())
        return problem;
    return FlushFolder(FolderOf(resolved));
}

fs::path WorkFileBeside(const fs::path& target)
{
    const fs::path resolved = ResolvedLink(target);
    return TemporaryPathFor(resolved, FreeSuffix({resolved}));
}

Recovery RecoverInterruptedReplacement(const DataFilePaths& targets,
                                       const std::function<bool(const DataFilePaths&)>& newPairWhole, FolderLock& lock)
{
    Recovery recovery;
    const fs::path folder = FolderOf(targets.records);
    if (LookAtPair(targets).marker == MarkerFound::none && StaleTemporaries(CleanedTargets(targets)).empty())
        return recovery;
    if (auto problem = TakeLock(folder, lock)) {
        recovery.problem = problem;
        return recovery;
    }
    // Looked at again under the lock: the writer that held it may have finished.
    const PairState state = LookAtPair(targets);
    if (state.marker == MarkerFound::foreign) {
        recovery.refused = "метка «" + std::string(kReplacementMarker) + "» не из этой программы (" + state.whyForeign +
                           "): ничего не тронуто";
        return recovery;
    }
    if (state.marker == MarkerFound::ours) {
        if (!state.finishable || !newPairWhole(state.newest)) {
            recovery.refused = "прерванную замену довести до конца нельзя: её новые файлы пропали или повреждены; "
                               "ничего не тронуто";
            return recovery;
        }
        for (const auto& [temporary, target] : state.renames) {
            std::error_code error;
            RenameOver(temporary, target, error);
            if (error) {
                recovery.problem = ReplacementProblem{target, error};
                return recovery;
            }
            if (auto problem = FlushFolder(FolderOf(target))) {
                recovery.problem = problem;
                return recovery;
            }
        }
        std::error_code error;
        fs::remove(folder / kReplacementMarker, error);
        if (error) {
            recovery.problem = ReplacementProblem{folder / kReplacementMarker, error};
            return recovery;
        }
        recovery.finished = true;
    }
    for (const fs::path& stale : StaleTemporaries(CleanedTargets(targets))) {
        std::error_code error;
        if (fs::remove(stale, error))
            ++recovery.removedTemporary;
    }
    return recovery;
}
