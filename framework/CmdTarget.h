#pragma once

#include "framework/MessageMap.h"

// Anything with a message table: windows and the application object.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Runs the handler of a command (WM_COMMAND's id and notification code)
    // from this object's table chain; FALSE when the chain has none.
    BOOL OnCmdMsg(UINT id, UINT code, LPARAM lParam);

    virtual const MessageMap* GetMessageMap() const { return &messageMap; }
    static const MessageMap messageMap;

protected:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
};
