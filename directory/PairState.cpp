#include "directory/PairState.h"

#include "directory/FileSource.h"
#include "directory/ReplacementMarker.h"

#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

struct MarkerFile {
    bool present = false;
    std::string text;
    std::string problem;  // why it is not ours; empty when it may be
#ifndef _WIN32
    uid_t owner = 0;
#endif
};

MarkerFile ReadMarkerFile(const fs::path& path)
{
    MarkerFile marker;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return marker;
    marker.present = true;
#ifndef _WIN32
    // Not through a link, and nothing that could block or be large.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info {};
    if (descriptor < 0 || fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (descriptor >= 0)
            close(descriptor);
        marker.problem = "это не обычный файл или его нельзя прочитать";
        return marker;
    }
    marker.owner = info.st_uid;
    char block[kReplacementMarkerLimit + 1];
    const ssize_t got = read(descriptor, block, sizeof block);
    close(descriptor);
    if (got < 0) {
        marker.problem = "его нельзя прочитать";
        return marker;
    }
    marker.text.assign(block, static_cast<std::size_t>(got));
#else
    FileSource file(path);
    if (!file.isOpen()) {
        marker.problem = "это не обычный файл или его нельзя прочитать";
        return marker;
    }
    char block[kReplacementMarkerLimit + 1];
    marker.text.assign(block, file.read(block, sizeof block));
#endif
    if (!ParseMarker(marker.text))
        marker.problem = "в нём не то, что пишет эта программа";
    return marker;
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

#ifndef _WIN32
// The marker and the new files must be the folder's owner's: a replacement
// left by another user is not finished on their behalf.
std::string ForeignOwner(const MarkerFile& marker, const DataFilePaths& targets,
                         const std::vector<fs::path>& temporaries)
{
    const auto ownerOf = [](const fs::path& path, bool followLink) -> std::optional<uid_t> {
        struct stat info {};
        if ((followLink ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0)
            return std::nullopt;
        return info.st_uid;
    };
    std::optional<uid_t> owner = ownerOf(targets.records, true);
    if (!owner)
        owner = ownerOf(targets.streets, true);
    if (owner ? marker.owner != *owner
              : marker.owner != geteuid() && marker.owner != ownerOf(targets.records.parent_path(), true))
        return "её оставил другой пользователь";
    for (const fs::path& temporary : temporaries) {
        struct stat info {};
        if (lstat(temporary.c_str(), &info) != 0)
            continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != marker.owner)
            return "новые файлы не её владельца или это не обычные файлы";
    }
    return {};
}
#endif

}  // namespace

PairState LookAtPair(const DataFilePaths& files)
{
    PairState state;
    state.newest = files;
    const fs::path folder = files.records.parent_path();
    const MarkerFile file = ReadMarkerFile(folder / kReplacementMarker);
    if (!file.present)
        return state;
    state.markerText = file.text;
    const std::optional<ReplacementMarker> marker = ParseMarker(file.text);
    state.marker = MarkerFound::foreign;
    state.whyForeign = file.problem;
    if (!marker)
        return state;

    const DataFilePaths targets{folder / marker->records, folder / marker->streets};
    const fs::path recordsNew = TemporaryPathFor(ResolvedLink(targets.records), marker->suffix);
    const fs::path streetsNew = TemporaryPathFor(ResolvedLink(targets.streets), marker->suffix);
#ifndef _WIN32
    state.whyForeign = ForeignOwner(file, targets, {recordsNew, streetsNew});
    if (!state.whyForeign.empty())
        return state;
#endif
    state.marker = MarkerFound::ours;
    // test.TTT's new file is renamed first: what is still there tells how far it got.
    const bool recordsPending = Exists(recordsNew), streetsPending = Exists(streetsNew);
    if (recordsPending && !streetsPending) {
        state.finishable = false;  // UUUU.str's new file went missing: the old pair is the whole one
        state.newest = targets;
        return state;
    }
    state.newest = {recordsPending ? recordsNew : targets.records, streetsPending ? streetsNew : targets.streets};
    if (recordsPending)
        state.older = targets;
    if (recordsPending)
        state.renames.emplace_back(recordsNew, ResolvedLink(targets.records));
    if (streetsPending)
        state.renames.emplace_back(streetsNew, ResolvedLink(targets.streets));
    return state;
}
