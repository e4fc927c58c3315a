#include "ui/ThrottledProgress.h"

#include <utility>

// lastPaint_ calls now_, so now_ must stay declared before it.
CThrottledProgress::CThrottledProgress(CProgressCtrl& bar, Clock::duration frame, TimeSource now)
    : bar_(bar), drawing_(bar), frame_(frame), now_(std::move(now)), lastPaint_(now_())
{
}

CThrottledProgress::~CThrottledProgress()
{
    if (pending_)
        bar_.SetPos(position_);  // while drawing is still deferred: painted with the rest, at the next paint
}

void CThrottledProgress::SetPos(int position)
{
    position_ = position;
    pending_ = true;
    if (now_() - lastPaint_ < frame_)
        return;
    bar_.SetPos(position);
    pending_ = false;
    drawing_.PaintNow();
    lastPaint_ = now_();
}
