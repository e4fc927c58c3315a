/*
 * Passes each position on at once, but forces a paint only when a full frame has passed since the
 * last.
 */
#include "ui/ThrottledProgress.h"

#include <utility>

// lastPaint_ calls now_, so now_ must stay declared before it.
CThrottledProgress::CThrottledProgress(CProgressCtrl& bar, Clock::duration frame, TimeSource now)
    : bar_(bar), drawing_(bar), frame_(frame), now_(std::move(now)), lastPaint_(now_())
{
}

void CThrottledProgress::SetPos(int position)
{
    bar_.SetPos(position);
    if (now_() - lastPaint_ < frame_)
        return;
    drawing_.PaintNow();
    lastPaint_ = now_();
}
