#pragma once

#include "framework/DeferredRedraw.h"
#include "framework/ProgressCtrl.h"

#include <chrono>

// A progress bar that, while this lives, takes every position it is given
// but is painted at most once a frame: a quick scan costs no paint of its
// own, a slow one still shows the bar moving. At the end it is painted once
// more, at the next paint, at its last position.
class CThrottledProgress {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kFrame = std::chrono::milliseconds(16);

    explicit CThrottledProgress(CProgressCtrl& bar, Clock::duration frame = kFrame) noexcept;

    void SetPos(int position);

private:
    CProgressCtrl& bar_;
    CDeferredRedraw drawing_;
    Clock::duration frame_;
    Clock::time_point lastPaint_;
};
