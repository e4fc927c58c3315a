#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// While a writer replaces a folder's test.TTT and UUUU.str, a marker in the
// folder says which new files are to take their names. It is data, not
// orders: it names the targets by their names in its own folder and the
// new files only by the writer's suffix, so that a moved or copied folder
// is finished in place and no marker can name a file anywhere else.

inline constexpr const char* kReplacementMarker = ".kesto-replacing";
// Far above what the program writes: a larger file is not one of ours.
inline constexpr std::size_t kReplacementMarkerLimit = 1024;

struct ReplacementMarker {
    std::string suffix;   // the writer's own: "kesto-<process>-<number>"
    std::string records;  // the targets' names in the folder
    std::string streets;
};

std::string MarkerText(const ReplacementMarker& marker);
// Nothing when the text is not a marker this program writes.
std::optional<ReplacementMarker> ParseMarker(std::string_view text);

// "kesto-1234-98765", and nothing else.
bool IsWriterSuffix(std::string_view suffix);

// Where a writer with this suffix puts the new file for target:
// "test.TTT.kesto-1234-98765.tmp" beside it.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target, std::string_view suffix);

// A symbolic link's final target; the path itself otherwise. A pair of
// links has the files they name replaced.
std::filesystem::path ResolvedLink(std::filesystem::path path);
