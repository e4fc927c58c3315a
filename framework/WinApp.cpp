/*
 * Keeps the pointer to the application object and drives the program from start to exit. The
 * constructor registers the object, so one must exist before AfxWinMain runs; that calls
 * InitInstance, then Run, whose loop ends in ExitInstance. An exception that reaches AfxWinMain is
 * reported, and ExitInstance still supplies the result.
 */
#include "framework/WinApp.h"

#include "framework/HandlerErrors.h"
#include "framework/MessageBox.h"
#include "framework/ModulePath.h"

#include <shellapi.h>

#include <memory>

namespace {

CWinApp* theApp = nullptr;

struct LocalFreeDeleter {
    void operator()(LPWSTR* block) const noexcept { ::LocalFree(block); }
};

}  // namespace

const MessageMap CWinApp::messageMap{&CCmdTarget::messageMap};

CWinApp::CWinApp(LPCWSTR name) : appName(name ? std::wstring(name) : ModulePath().stem().wstring())
{
    theApp = this;
}

CWinApp::~CWinApp()
{
    // A later object may have taken the place; its registration then stays.
    if (theApp == this)
        theApp = nullptr;
}

CWinApp* AfxGetApp() noexcept
{
    return theApp;
}

CWnd* AfxGetMainWnd() noexcept
{
    return theApp ? theApp->mainWnd : nullptr;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    int count = 0;
    // The system returns all arguments in one block, freed by a single LocalFree.
    std::unique_ptr<LPWSTR, LocalFreeDeleter> arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
    if (!arguments)
        return;
    for (int i = 1; i < count; ++i) {
        LPCWSTR argument = arguments.get()[i];
        // For "app /x file" ParseParam gets "x", TRUE, FALSE and then "file", FALSE, TRUE; the
        // last value marks the final argument.
        const BOOL flag = argument[0] == L'/' || argument[0] == L'-';
        info.ParseParam(flag ? argument + 1 : argument, flag, i == count - 1);
    }
}

int CWinApp::Run()
{
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error, and both end the loop.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return ExitInstance();
}

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->instance = instance;
    try {
        if (!app->InitInstance())
            return app->ExitInstance();
        return app->Run();
    } catch (...) {
        // Start-up code outside any handler: report it like a handler's.
        ReportCurrentException();
        return app->ExitInstance();
    }
}
