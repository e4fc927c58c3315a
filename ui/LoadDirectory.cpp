#include "ui/LoadDirectory.h"

#include "framework/MessageBox.h"
#include "framework/WinApp.h"

#include "directory/DirectoryLoader.h"

#include <filesystem>

namespace {

void ReportUnopenedFile(LPCWSTR text)
{
    AfxMessageBox(text, MB_OK);  // which takes the start-up picture down first
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_CLOSE);
}

}  // namespace

bool LoadDirectory(DirectoryRef directory)
{
    switch (LoadDirectoryFiles(std::filesystem::current_path(), directory).outcome) {
    case LoadOutcome::loaded:
        return true;
    case LoadOutcome::recordFileNotOpened:
        ReportUnopenedFile(L"ERROR: проблемы с файлом test.TTT");
        return false;
    case LoadOutcome::streetFileNotOpened:
        ReportUnopenedFile(L"ERROR: проблемы с файлом UUUU.str");
        return false;
    case LoadOutcome::pairKeptChanging:
        ReportUnopenedFile(L"test.TTT и UUUU.str заменялись всё время, пока их читали. Запустите программу ещё раз.");
        return false;
    }
    return false;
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
