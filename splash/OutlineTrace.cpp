#include "splash/OutlineTrace.h"

#include <algorithm>
#include <limits>

namespace {

// Eight directions clockwise from the upper left, twice over so that a scan
// starting at any direction reaches its seventh without wrapping.
constexpr int kDx[16] = {-1, 0, 1, 1, 1, 0, -1, -1, -1, 0, 1, 1, 1, 0, -1, -1};
constexpr int kDy[16] = {-1, -1, -1, 0, 1, 1, 1, 0, -1, -1, -1, 0, 1, 1, 1, 0};
// Where the search for the next pixel begins after a step in each direction:
// d - 2 after a diagonal step, d - 1 after a straight one.
constexpr int kScanStart[16] = {6, 0, 0, 2, 2, 4, 4, 6, 6, 0, 0, 2, 2, 4, 4, 6};

class Picture {
public:
    explicit Picture(const TraceInput& input) : input(input) {}

    bool Inside(std::int64_t x, std::int64_t y) const
    {
        return x >= 0 && y >= 0 && x < input.width && y < input.height;
    }
    bool HasColour(std::int64_t x, std::int64_t y) const
    {
        return Representable(x, y) && input.hasColour(static_cast<int>(x), static_cast<int>(y));
    }
    bool IsKey(std::int64_t x, std::int64_t y, bool outsideResult) const
    {
        if (!Representable(x, y))
            return outsideResult;
        return input.isKey(static_cast<int>(x), static_cast<int>(y), outsideResult);
    }

private:
    static bool Representable(std::int64_t x, std::int64_t y)
    {
        constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        return x >= lo && x <= hi && y >= lo && y <= hi;
    }
    const TraceInput& input;
};

struct Position {
    std::int64_t x, y;
    bool operator==(const Position&) const = default;
    Position Step(int direction) const { return {x + kDx[direction], y + kDy[direction]}; }
    TracePoint Point() const { return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}; }
};

// A closed trace enters each foreground pixel from at most eight directions;
// a trace that has taken more steps than that is circling without closing.
std::uint64_t MostSteps(const TraceInput& input)
{
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(std::max(input.width, 0)) * static_cast<std::uint64_t>(std::max(input.height, 0));
    return std::min<std::uint64_t>(pixels, std::uint64_t{1} << 58) * 8 + 8;
}

std::optional<Position> RasterSearch(const Picture& picture, const TraceInput& input)
{
    for (std::int64_t y = 0; y < input.height; ++y)
        for (std::int64_t x = 0; x < input.width; ++x)
            if (!picture.IsKey(x, y, true))
                return Position{x, y};
    return std::nullopt;
}

}  // namespace

std::optional<OutlineTrace> TraceOutline(const TraceInput& input, int x, int y)
{
    const Picture picture(input);
    const std::int64_t maxX = std::int64_t{input.width} - 1, maxY = std::int64_t{input.height} - 1;

    Position start{-1, -1};
    if (picture.IsKey(x, y, false))
        start = {x, y};
    else if (picture.IsKey(0, 0, true))
        start = {0, 0};

    // Head from the start toward the middle of the picture (halves rounded toward zero).
    const int sx = start.x <= maxX / 2 ? 1 : -1;
    const int sy = start.y <= maxY / 2 ? 1 : -1;
    Position p{start.x + sx, start.y + sy};
    while (picture.Inside(p.x, p.y) && picture.IsKey(p.x, p.y, false))
        p = {p.x + sx, p.y + sy};

    if (!picture.HasColour(p.x, p.y)) {
        const auto found = RasterSearch(picture, input);
        if (!found)
            return std::nullopt;
        p = *found;
    }

    int previous = 0;
    while (previous < 8 && picture.IsKey(p.Step(previous).x, p.Step(previous).y, true))
        ++previous;
    if (previous == 8)
        return std::nullopt;

    OutlineTrace trace;
    const Position first = p.Step(previous);
    trace.start = start.Point();
    trace.walkEnd = p.Point();
    trace.firstVertex = first.Point();
    trace.vertices.push_back(trace.firstVertex);

    const std::uint64_t mostSteps = MostSteps(input);
    Position current = first;
    do {
        if (trace.steps == mostSteps)
            return std::nullopt;
        const int scan = kScanStart[previous];
        int k = scan;
        while (k < scan + 7 && picture.IsKey(current.Step(k).x, current.Step(k).y, true))
            ++k;
        if (k == scan + 7)
            return std::nullopt;  // the picture answered inconsistently: not even the way back is foreground
        const int direction = k % 8;
        current = current.Step(direction);
        if (direction == previous)
            trace.vertices.back() = current.Point();  // a straight run keeps only its end
        else
            trace.vertices.push_back(current.Point());
        previous = direction;
        ++trace.steps;
    } while (!(current == first));
    return trace;
}
