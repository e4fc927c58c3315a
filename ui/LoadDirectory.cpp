#include "ui/LoadDirectory.h"

#include "framework/MessageBox.h"
#include "framework/WinApp.h"
#include "splash/ShapedSplashWnd.h"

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

BOOL LoadDirectory(DirectoryRef directory)
{
    switch (LoadDirectoryFiles(std::filesystem::current_path(), directory).outcome) {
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

void ReadStreetsAfterDamagedRecords(const ReadError& error, StreetTable& streets)
{
    if (error.fileName() != kRecordFileName)
        return;
    try {
        LoadStreetFile(DataFilePathsIn(std::filesystem::current_path()).streets, streets);
    } catch (const ReadError&) {
        // what was read is kept; the records' error is the one shown
    }
}
