#include "app/DirectoryApp.h"

#include "splash/ShapedSplashWnd.h"
#include "ui/DirectoryDlg.h"

namespace {
constexpr UINT kSplashBitmapId = 136;  // the start-up picture
}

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

    {
        CDirectoryDlg dialog;
        mainWnd = &dialog;
        dialog.DoModal();
    }  // the dialog and the directory it owns go here; its window has already cleared mainWnd
    return FALSE;
}
