#pragma once

#include "framework/DeferredRedraw.h"
#include "framework/ProgressCtrl.h"

#include <chrono>
#include <functional>

// A progress bar that, while this lives, takes every position it is given
// but is painted at most once a frame: a quick scan costs no paint of its
// own, a slow one still shows the bar moving. At the end it is painted once
// more, at the next paint, at its last position.
// The time source is a parameter so that the frames can be counted against a
// clock that does not depend on how fast the machine runs.
class CThrottledProgress {
public:
    using Clock = std::chrono::steady_clock;
    using TimeSource = std::function<Clock::time_point()>;
    static constexpr Clock::duration kFrame = std::chrono::milliseconds(16);

    explicit CThrottledProgress(CProgressCtrl& bar, Clock::duration frame = kFrame,
                                TimeSource now = &Clock::now);

    void SetPos(int position);

private:
    CProgressCtrl& bar_;
    CDeferredRedraw drawing_;
    Clock::duration frame_;
    TimeSource now_;
    Clock::time_point lastPaint_;
};
