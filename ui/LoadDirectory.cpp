#include "LoadDirectory.h"

#include "MessageBox.h"
#include "ShapedSplashWnd.h"
#include "WinApp.h"

#include "directory/DirectoryLoader.h"

#include <filesystem>

namespace {

void ReportUnopenedFile(LPCWSTR text)
{
    // The start-up picture goes before the box, or it would hold the mouse over it.
    if (CShapedSplashWnd::instance)
        CShapedSplashWnd::instance->SetTimeout(0);
    AfxMessageBox(text, MB_OK);
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_CLOSE);
}

}  // namespace

BOOL LoadDirectory(RecordTable& records, StreetTable& streets, ResultList& results)
{
    switch (LoadDirectoryFiles(std::filesystem::current_path(), records, streets, results).outcome) {
    case LoadOutcome::loaded:
        return TRUE;
    case LoadOutcome::recordFileNotOpened:
        ReportUnopenedFile(L"ERROR: проблемы с файлом test.TTT");
        return FALSE;
    case LoadOutcome::streetFileNotOpened:
        ReportUnopenedFile(L"ERROR: проблемы с файлом UUUU.str");
        return FALSE;
    }
    return FALSE;
}
