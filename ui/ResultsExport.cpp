/*
 * Asks for a file name, then writes result rows to it as CSV; an empty path from the first step
 * means there is nothing to save.
 */
#include "ui/ResultsExport.h"

#include "framework/MessageBox.h"
#include "framework/WholeFile.h"

#include "directory/ResultsCsv.h"

#include <commdlg.h>

std::wstring AskResultsPath(HWND owner)
{
    // Holds the suggested name going in and the full chosen path coming out.
    wchar_t path[MAX_PATH] = L"results.csv";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // Label and pattern pairs, each ended by a null; the literal's own terminator is the second
    // null that closes the list.
    dialog.lpstrFilter = L"CSV (*.csv)\0*.csv\0Все файлы (*.*)\0*.*\0";
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrDefExt = L"csv";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    return ::GetSaveFileNameW(&dialog) ? std::wstring(path) : std::wstring();
}

bool SaveResults(const std::wstring& path, DirectoryView directory, std::span<const std::uint16_t> indices)
{
    const DWORD error = WriteWholeFile(path, ResultsCsv(directory, indices));
    if (error == ERROR_SUCCESS)
        return true;
    const std::wstring text = L"Не удалось сохранить файл «" + path + L"»:\n" + SystemErrorText(error);
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONSTOP);
    return false;
}
