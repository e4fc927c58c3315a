#pragma once

#include "framework/DeferredRedraw.h"
#include "framework/ProgressCtrl.h"

#include <chrono>
#include <functional>

// A progress bar that, while this lives, is given a position and painted at
// most once a frame: a quick scan costs the bar nothing, a slow one still
// shows it moving. Each position given to the bar is a message that, under
// Wine, goes through the server: once a frame, not once a step. At the end
// the bar takes the last position it was given, and is painted once more,
// at the next paint.
// The time source is a parameter so that the frames can be counted against a
// clock that does not depend on how fast the machine runs.
class CThrottledProgress {
public:
    using Clock = std::chrono::steady_clock;
    using TimeSource = std::function<Clock::time_point()>;
    static constexpr Clock::duration kFrame = std::chrono::milliseconds(16);

    explicit CThrottledProgress(CProgressCtrl& bar, Clock::duration frame = kFrame,
                                TimeSource now = &Clock::now);

    ~CThrottledProgress();
    CThrottledProgress(const CThrottledProgress&) = delete;
    CThrottledProgress& operator=(const CThrottledProgress&) = delete;

    void SetPos(int position);

private:
    CProgressCtrl& bar_;
    CDeferredRedraw drawing_;
    Clock::duration frame_;
    TimeSource now_;
    Clock::time_point lastPaint_;
    int position_ = 0;
    bool pending_ = false;  // a position the bar has not been given yet
};
