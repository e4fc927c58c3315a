#include "ui/ThrottledProgress.h"

CThrottledProgress::CThrottledProgress(CProgressCtrl& bar, CDeferredRedraw& drawing, Clock::duration frame) noexcept
    : bar_(bar), drawing_(drawing), frame_(frame), lastPaint_(Clock::now())
{
}

void CThrottledProgress::SetPos(int position)
{
    bar_.SetPos(position);
    if (Clock::now() - lastPaint_ < frame_)
        return;
    drawing_.PaintNow(bar_);
    lastPaint_ = Clock::now();
}
