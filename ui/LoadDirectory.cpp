#include "ui/LoadDirectory.h"

#include "framework/MessageBox.h"
#include "framework/WinApp.h"

#include "directory/DataPair.h"
#include "directory/DirectoryLoader.h"

#include "ui/Cp1251Text.h"

#include <filesystem>

namespace {

void ReportUnopenedFile(LPCWSTR text)
{
    AfxMessageBox(text, MB_OK);  // which takes the start-up picture down first
    // Sent, not posted: the close has been handled before LoadDirectory returns false.
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_CLOSE);
}

}  // namespace

bool LoadDirectory(DirectoryRef directory, PairIdentity* loaded)
{
    const LoadResult result = LoadDirectoryFiles(std::filesystem::current_path(), directory);
    switch (result.outcome) {
    case LoadOutcome::loaded:
        if (loaded)
            *loaded = result.pair;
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

bool ReloadDirectory(DirectoryRef directory, PairIdentity& loaded)
{
    std::wstring why;
    try {
        const LoadResult result = LoadDirectoryFiles(std::filesystem::current_path(), directory);
        if (result.outcome == LoadOutcome::loaded) {
            loaded = result.pair;
            return true;
        }
        why = result.outcome == LoadOutcome::pairKeptChanging ? L"файлы заменялись всё время, пока их читали"
                                                              : L"test.TTT или UUUU.str не открывается";
    } catch (const ReadError& error) {
        why = Utf8ToWide(error.what());
    }
    AfxMessageBox((L"Новый справочник не прочитан: " + why + L". Остался прежний.").c_str(), MB_OK | MB_ICONWARNING);
    return false;
}

bool NewerDirectoryThere(const PairIdentity& loaded)
{
    const std::optional<PairIdentity> now = NewestPairIdentity(DataFilePathsIn(std::filesystem::current_path()));
    return now && *now != loaded;
}

void ReadStreetsAfterDamagedRecords(const ReadError& error, StreetTable& streets)
{
    // An error in another file leaves the streets as they stand; only broken records lead to this
    // read.
    if (error.fileName() != kRecordFileName)
        return;
    try {
        LoadStreetFile(DataFilePathsIn(std::filesystem::current_path()).streets, streets);
    } catch (const ReadError&) {
        // what was read is kept; the records' error is the one shown
    }
}
