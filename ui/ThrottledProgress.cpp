#include "ui/ThrottledProgress.h"

CThrottledProgress::CThrottledProgress(CProgressCtrl& bar, Clock::duration frame) noexcept
    : bar_(bar), drawing_(bar), frame_(frame), lastPaint_(Clock::now())
{
}

void CThrottledProgress::SetPos(int position)
{
    bar_.SetPos(position);
    if (Clock::now() - lastPaint_ < frame_)
        return;
    drawing_.PaintNow();
    lastPaint_ = Clock::now();
}
