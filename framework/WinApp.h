#pragma once

#include "framework/CmdTarget.h"
#include "framework/CommandLineInfo.h"
#include "framework/Wnd.h"

#include <windows.h>

#include <string>

// The one application object. AfxWinMain calls InitInstance; on FALSE it
// runs ExitInstance and returns without a message loop of its own.
class CWinApp : public CCmdTarget {
public:
    // No name: the executable's file name without its extension.
    explicit CWinApp(LPCWSTR name = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int Run();  // the application's own loop, until WM_QUIT
    virtual int ExitInstance() { return 0; }

    // Each argument after the program's name, flags ('/' or '-') without their mark.
    void ParseCommandLine(CCommandLineInfo& info);

    HINSTANCE instance = nullptr;
    std::wstring appName;
    CWnd* mainWnd = nullptr;  // cleared when that window is destroyed

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;
};

CWinApp* AfxGetApp() noexcept;
CWnd* AfxGetMainWnd() noexcept;

// The framework's entry: initialise, InitInstance, then Run or ExitInstance.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
