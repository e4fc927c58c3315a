#include "directory/DataPair.h"

#include "directory/PairState.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Each look is a handful of system calls; a writer's step falls inside one
// only rarely, so a few tries settle, and the waits let a busy writer move on.
constexpr int kAttempts = 60;

struct Look {
    MarkerFound marker = MarkerFound::none;
    std::string markerText;
    bool available = true;  // the pair asked for is there to be read
    DataFilePaths chosen;
    std::optional<FileIdentity> records;
    std::optional<FileIdentity> streets;
    bool hadOlder = false;

    bool operator==(const Look& other) const
    {
        return marker == other.marker && markerText == other.markerText && available == other.available &&
               chosen.records == other.chosen.records && chosen.streets == other.chosen.streets &&
               records == other.records && streets == other.streets;
    }
};

Look LookNow(const DataFilePaths& files, PairChoice choice)
{
    const PairState state = LookAtPair(files);
    Look look;
    look.marker = state.marker;
    look.markerText = state.markerText;
    look.hadOlder = state.older.has_value();
    if (choice == PairChoice::older && !state.older)
        look.available = false;
    look.chosen = choice == PairChoice::older && state.older ? *state.older : state.newest;
    look.records = IdentityOfPath(look.chosen.records);
    look.streets = IdentityOfPath(look.chosen.streets);
    return look;
}

// An open file must be the one the look saw; one not opened is not there
// (or not readable) in both looks alike.
bool Agrees(const FileSource& file, const std::optional<FileIdentity>& seen)
{
    return !file.isOpen() || (seen && file.identity() == *seen);
}

}  // namespace

OpenedPair OpenDataPair(const DataFilePaths& files, PairChoice choice, PairReadHook hook, void* hookContext)
{
    const auto reached = [&](PairReadPoint point) {
        if (hook)
            hook(point, hookContext);
    };
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // The first retry at once: a writer's step seldom lands twice in a row.
        if (attempt > 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt - 1, 10)));
        const Look before = LookNow(files, choice);
        if (!before.available)
            break;
        reached(PairReadPoint::looked);
        OpenedPair pair;
        pair.records = FileSource(before.chosen.records);
        reached(PairReadPoint::recordsOpened);
        pair.streets = FileSource(before.chosen.streets);
        reached(PairReadPoint::streetsOpened);
        const Look after = LookNow(files, choice);
        if (before == after && Agrees(pair.records, before.records) && Agrees(pair.streets, before.streets)) {
            pair.hadOlder = before.hadOlder;
            return pair;
        }
    }
    OpenedPair unsettled;
    unsettled.settled = false;
    return unsettled;
}

std::optional<PairIdentity> NewestPairIdentity(const DataFilePaths& files)
{
    const Look before = LookNow(files, PairChoice::newest);
    if (!before.records || !before.streets || !(before == LookNow(files, PairChoice::newest)))
        return std::nullopt;
    return PairIdentity{*before.records, *before.streets};
}
