#pragma once

#include <windows.h>

// What the command line asks of the start-up. "/nosplash" or "-nosplash"
// (any letter case) turns the splash window off; nothing else is used.
class CCommandLineInfo {
public:
    virtual ~CCommandLineInfo() = default;

    // One argument; flag: it began with '/' or '-', which param no longer holds.
    virtual void ParseParam(LPCWSTR param, BOOL flag, BOOL last);

    BOOL showSplash = TRUE;
};
