/*
 * Turns a marker into four lines of text and back, and works out the paths a replacement uses.
 * ParseMarker takes only the layout MarkerText writes, with a suffix that passes IsWriterSuffix
 * and so holds no path separator. TemporaryPathFor does not test the suffix itself and relies on
 * its caller for that.
 */
#include "directory/ReplacementMarker.h"

#include "directory/DirectoryLoader.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view kFirstLine = "kesto-replacing 1";

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool SameButCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The views point into text, which must outlive them. A last line without '\n' empties the whole
// result, so ParseMarker's line count refuses a marker cut short.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return {};  // every line of ours ends with a line end
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

std::string MarkerText(const ReplacementMarker& marker)
{
    return std::string(kFirstLine) + '\n' + marker.suffix + '\n' + marker.records + '\n' + marker.streets + '\n';
}

bool IsWriterSuffix(std::string_view suffix)
{
    constexpr std::string_view kStart = "kesto-";
    if (!suffix.starts_with(kStart))
        return false;
    suffix.remove_prefix(kStart.size());
    const std::size_t dash = suffix.find('-');
    // A further dash lands in the second part and fails there: "kesto-1-2-3" splits into "1" and
    // "2-3".
    return dash != std::string_view::npos && AllDigits(suffix.substr(0, dash)) && AllDigits(suffix.substr(dash + 1));
}

std::optional<ReplacementMarker> ParseMarker(std::string_view text)
{
    if (text.size() > kReplacementMarkerLimit)
        return std::nullopt;
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.size() != 4 || lines[0] != kFirstLine || !IsWriterSuffix(lines[1]))
        return std::nullopt;
    // Only the pair's own names, in any letter case: no separator, no "..".
    if (!SameButCase(lines[2], kRecordFileName) || !SameButCase(lines[3], kStreetFileName))
        return std::nullopt;
    return ReplacementMarker{std::string(lines[1]), std::string(lines[2]), std::string(lines[3])};
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& target, std::string_view suffix)
{
    std::string name = ".";
    name.append(suffix).append(".tmp");
    std::filesystem::path path = target;
    // += extends the file name itself; /= would make the new file a child of target.
    path += name;
    return path;
}

std::filesystem::path ResolvedLink(std::filesystem::path path)
{
    std::error_code ignored;
    // The limit ends a ring of links, and the path reached by then is returned.
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(path, ignored); ++hops) {
        const std::filesystem::path next = std::filesystem::read_symlink(path, ignored);
        if (ignored)
            break;
        // A relative link counts from the folder it lies in: /a/b pointing to ../c gives /a/../c.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}
