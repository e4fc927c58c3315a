#pragma once

#include "directory/DirectoryLoader.h"
#include "directory/FileSource.h"
#include "directory/ReadError.h"

#include <optional>
#include <utility>

// The one reader of a folder's pair: test.TTT and UUUU.str opened together
// as a pair that was whole at one moment, the old one or the new one, never
// one of each, whatever a writer is doing meanwhile. Once open, the files
// stay the ones opened, whatever is renamed over their names.
//
// A replacement in flight (its marker in the folder) is read as its new
// pair, from the files the marker names. A look at the folder before and
// after the files are opened must agree, file by file, with what was opened;
// otherwise a writer moved meanwhile and the pair is opened again, a bounded
// number of times.

enum class PairChoice {
    newest,  // the new pair while a replacement is in flight, else the pair there is
    older,   // the old pair of a replacement in flight, while it is still whole
};

struct OpenedPair {
    FileSource records;  // not open when the file is not there or not readable
    FileSource streets;
    bool settled = true;  // false: the folder changed under every look
    bool hadOlder = false;  // the old pair was still whole beside the new one
};

// Where a test may act, as a writer would, between the reader's steps.
enum class PairReadPoint { looked, recordsOpened, streetsOpened };
using PairReadHook = void (*)(PairReadPoint point, void* context);

OpenedPair OpenDataPair(const DataFilePaths& files, PairChoice choice = PairChoice::newest,
                        PairReadHook hook = nullptr, void* hookContext = nullptr);

// The pair a reader would open now, without opening it; nothing while a
// writer moves between two looks or a file of it is not there. A window
// compares it with the pair it read to tell that a new one is in place.
std::optional<PairIdentity> NewestPairIdentity(const DataFilePaths& files);

// read(OpenedPair&) over the folder's newest pair; when that is a new pair
// that turns out damaged and the old one is still whole, over the old one.
template <class Read>
auto ReadDataPair(const DataFilePaths& files, Read&& read)
{
    OpenedPair pair = OpenDataPair(files);
    if (!pair.hadOlder)
        return read(pair);
    try {
        return read(pair);
    } catch (const ReadError&) {
        OpenedPair older = OpenDataPair(files, PairChoice::older);
        if (!older.settled)
            throw;
        return read(older);
    }
}
