#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct TracePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const TracePoint&, const TracePoint&) = default;
};

// What the trace needs of a picture: its size, whether a position has a colour
// at all, and whether a position counts as background (outsideResult answers
// for positions without a colour).
struct TraceInput {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::function<bool(int x, int y)> hasColour;
    std::function<bool(int x, int y, bool outsideResult)> isKey;
};

// A closed outline: the pixel positions at each change of direction, ending
// with the first vertex, plus how the trace got there.
struct OutlineTrace {
    TracePoint start;        // S: where the diagonal walk set out from
    TracePoint walkEnd;      // P: the pixel the walk or the raster search found
    TracePoint firstVertex;  // Q0
    std::vector<TracePoint> vertices;
    std::uint64_t steps = 0;  // moves from Q0 back to Q0
};

// Traces the outer border of the foreground (every non-key pixel), setting out
// from (x, y). Nothing when there is no foreground pixel, when the pixel found
// has no foreground neighbour, or when the trace cannot come back to its first
// vertex (it is cut off once it must be going round in circles).
std::optional<OutlineTrace> TraceOutline(const TraceInput& input, int x, int y);
