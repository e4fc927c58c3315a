/*
 * Compares a flagged argument with one switch name; a bare nosplash is ignored.
 */
#include "framework/CommandLineInfo.h"

#include <cwchar>

void CCommandLineInfo::ParseParam(LPCWSTR param, BOOL flag, BOOL)
{
    if (flag && ::_wcsicmp(param, L"nosplash") == 0)
        showSplash = FALSE;
}
