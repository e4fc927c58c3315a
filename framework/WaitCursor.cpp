/*
 * Shares one count and one saved cursor among all CWaitCursor objects: the first saves the cursor
 * it replaced, the last puts it back.
 */
#include "framework/WaitCursor.h"

namespace {

int waitCount = 0;
HCURSOR cursorBefore = nullptr;

HCURSOR WaitShape() noexcept
{
    return ::LoadCursorW(nullptr, IDC_WAIT);
}

}  // namespace

CWaitCursor::CWaitCursor() noexcept
{
    HCURSOR previous = ::SetCursor(WaitShape());
    if (waitCount++ == 0)
        cursorBefore = previous;
}

CWaitCursor::~CWaitCursor()
{
    if (--waitCount == 0)
        ::SetCursor(cursorBefore);
}

void CWaitCursor::Restore() noexcept
{
    ::SetCursor(WaitShape());
}
