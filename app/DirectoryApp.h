#pragma once

#include "framework/WinApp.h"

// The application: it runs the search dialog as its main window and only
// loop, and ends when the dialog closes.
class CDirectoryApp : public CWinApp {
public:
    CDirectoryApp();
    ~CDirectoryApp() override;

    BOOL InitInstance() override;  // always FALSE: the program ends with the dialog
};
