#include "app/DirectoryApp.h"

#include "splash/ShapedSplashWnd.h"
#include "ui/DirectoryDlg.h"

#include <cstddef>

#ifndef KESTO_MAIN_STACK_RESERVE
#error "KESTO_MAIN_STACK_RESERVE: the main thread's stack reserve, given by the build"
#endif

// The dialog holds the directory by value and lives on the main thread's
// stack; what is left must carry every frame beneath it (message boxes,
// the system's own calls).
inline constexpr std::size_t kStackHeadroom = 256 * 1024;
static_assert(sizeof(CDirectoryDlg) + kStackHeadroom <= KESTO_MAIN_STACK_RESERVE,
              "the search dialog no longer fits on the main thread's stack");

namespace {
constexpr UINT kHelpCommand = 0xE146;  // ID_HELP
constexpr UINT kSplashBitmapId = 136;  // the start-up picture
}

const MessageEntry CDirectoryApp::messageEntries[] = {
    OnCommandFrom<&CWinApp::OnHelp>(0, kHelpCommand),
};
const MessageMap CDirectoryApp::messageMap{&CWinApp::messageMap, messageEntries};

CDirectoryApp::CDirectoryApp() = default;

CDirectoryApp::~CDirectoryApp() = default;

BOOL CDirectoryApp::InitInstance()
{
    {
        CCommandLineInfo commandLine;
        ParseCommandLine(commandLine);

        // The start-up picture: loaded and traced whether or not it is wanted.
        CShapedSplashWnd::showSplash = commandLine.showSplash;
        CShapedSplashWnd::PrepareSplash(MAKEINTRESOURCEW(kSplashBitmapId), CShapedSplashWnd::kAutoKeyColour, nullptr,
                                        0);
        if (CShapedSplashWnd::instance)
            CShapedSplashWnd::instance->ShowSplash(-1, nullptr, nullptr);
    }

    AfxEnableControlContainer();
    Enable3dControls();

    {
        CDirectoryDlg dialog;
        mainWnd = &dialog;
        dialog.DoModal();
    }  // the dialog and the directory it holds go here; its window has already cleared mainWnd
    return FALSE;
}
