/*
 * Routes a command to its handler by searching the table that the virtual GetMessageMap returns.
 */
#include "framework/CmdTarget.h"

const MessageMap CCmdTarget::messageMap{nullptr};

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT code, LPARAM lParam)
{
    const MessageEntry* entry = GetMessageMap()->Find(WM_COMMAND, code, id);
    if (!entry)
        return FALSE;
    entry->thunk(*this, MAKEWPARAM(id, code), lParam);
    return TRUE;
}
