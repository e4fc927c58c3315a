#pragma once

#include <windows.h>

// The application's wait cursor for the life of the object: shown at
// construction, shown again by Restore (after something may have changed
// it), and the cursor from before put back at destruction, however the
// scope is left. Nested wait cursors end with the outermost.
class CWaitCursor {
public:
    CWaitCursor() noexcept;
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    void Restore() noexcept;
};
