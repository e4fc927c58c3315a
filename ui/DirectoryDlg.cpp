#include "DirectoryDlg.h"

#include "AboutBox.h"
#include "Cp1251Text.h"
#include "GdiDC.h"
#include "LoadDirectory.h"
#include "Resource.h"
#include "ThrottledProgress.h"
#include "WaitCursor.h"

#include "framework/DeferredRedraw.h"

#include "directory/RecordSearch.h"
#include "directory/RowText.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace {

struct Column {
    const wchar_t* heading;
    int width;
};
constexpr std::array<Column, 3> kColumns{{
    {L"Ф.И.О.\\Название", 140},
    {L"Телефон", 68},
    {L"Адрес", 312},
}};

std::wstring LoadResourceString(UINT id)
{
    const wchar_t* text = nullptr;
    const int length = ::LoadStringW(::GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

// A box's text in Windows-1251, or nothing when it holds a character that
// the code page has no byte for: no record can hold that character.
std::optional<std::string> CriterionText(const CComboBox& box)
{
    return WideToCp1251(box.GetWindowText());
}

}  // namespace

const MessageEntry CDirectoryDlg::messageEntries[] = {
    OnMessage<&CDirectoryDlg::OnSysCommand>(WM_SYSCOMMAND),
    OnMessage<&CDirectoryDlg::OnPaint>(WM_PAINT),
    OnMessage<&CDirectoryDlg::OnQueryDragIcon>(WM_QUERYDRAGICON),
    // The wide request: the window and the list view are Unicode windows.
    OnNotifyFrom<&CDirectoryDlg::OnGetDispInfo>(LVN_GETDISPINFOW, IDC_RESULT_LIST),
    OnCommandFrom<&CDirectoryDlg::OnSearch>(BN_CLICKED, IDC_SEARCH),
    OnCommandFrom<&CDirectoryDlg::OnReset>(BN_CLICKED, IDC_RESET),
};
const MessageMap CDirectoryDlg::messageMap{&CDialog::messageMap, messageEntries};

CDirectoryDlg::CDirectoryDlg(CWnd* parent)
    : CDialog(IDD_DIRECTORY_DIALOG, parent),
      icon(::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME)))
{
}

CDirectoryDlg::~CDirectoryDlg() = default;

void CDirectoryDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_PROGRESS, progress);
    DDX_Control(exchange, IDC_PHONE_BOX, phoneBox);
    DDX_Control(exchange, IDC_STREET_BOX, streetBox);
    DDX_Control(exchange, IDC_NAME_BOX, nameBox);
    DDX_Control(exchange, IDC_HOUSE_BOX, houseBox);
    DDX_Control(exchange, IDC_APARTMENT_BOX, apartmentBox);
    DDX_Control(exchange, IDC_BUILDING_BOX, buildingBox);
    DDX_Control(exchange, IDC_RESULT_LIST, listView);
    DDX_Check(exchange, IDC_SIMILAR, similar);
}

BOOL CDirectoryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    AddAboutItem();
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
    SetUpListView();
    progress.SetRange32(0, static_cast<int>(kRecordCount));
    if (!LoadDirectory(records, streets, results))
        return TRUE;  // reported, and this window asked to close
    FillCriteriaBoxes();
    return TRUE;  // the focus goes to the first tab stop, the phone box
}

void CDirectoryDlg::AddAboutItem()
{
    HMENU systemMenu = GetSystemMenu(FALSE);
    if (!systemMenu)
        return;
    const std::wstring about = LoadResourceString(IDS_ABOUTBOX);
    if (about.empty())
        return;
    ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, about.c_str());
}

void CDirectoryDlg::SetUpListView()
{
    listView.SetExtendedStyle(LVS_EX_GRIDLINES);
    // The whole directory until the first search; the rows are the loader's identity.
    listView.SetItemCountEx(static_cast<int>(kRecordCount), LVSICF_NOINVALIDATEALL);
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        listView.InsertColumn(static_cast<int>(i), kColumns[i].heading, LVCFMT_LEFT, kColumns[i].width);
}

void CDirectoryDlg::FillCriteriaBoxes()
{
    buildingBox.AddString(L"*");
    buildingBox.SetCurSel(0);
    for (int building = 1; building <= 9; ++building)
        buildingBox.AddString(std::to_wstring(building).c_str());
    for (CComboBox* box : {&apartmentBox, &houseBox, &nameBox, &phoneBox}) {
        box->AddString(L"*");
        box->SetCurSel(0);
    }
    streetBox.AddString(L"*");
    streetBox.SetCurSel(0);
    for (const std::string& name : streets.names)
        streetBox.AddString(Cp1251ToWide(name).c_str());  // the box sorts them
}

BOOL CDirectoryDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Enter in a criteria box is the OK command: it searches, and never closes the window.
    if (wParam == IDOK) {
        OnSearch();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CDirectoryDlg::OnSearch()
{
    UpdateData(TRUE);
    CWaitCursor wait;
    CDeferredRedraw drawing(*this);  // the window is painted once, when the search is done
    CThrottledProgress bar(progress, drawing);  // every position, painted at most once a frame

    const std::optional<std::string> texts[] = {
        CriterionText(nameBox),  CriterionText(phoneBox),    CriterionText(streetBox),
        CriterionText(houseBox), CriterionText(buildingBox), CriterionText(apartmentBox),
    };
    if (std::all_of(std::begin(texts), std::end(texts), [](const auto& text) { return text.has_value(); })) {
        SearchCriteria criteria;
        criteria.nameText = *texts[0];
        criteria.phoneText = *texts[1];
        criteria.streetText = *texts[2];
        criteria.houseText = *texts[3];
        criteria.buildingText = *texts[4];
        criteria.apartmentText = *texts[5];
        criteria.similar = similar != 0;
        ScanRecords(criteria, records, streets, results,
                    [&bar](std::size_t recordIndex) { bar.SetPos(static_cast<int>(recordIndex)); });
    } else {
        results.count = 0;  // a character no record can hold: nothing meets that criterion
    }

    listView.DeleteAllItems();
    listView.SetItemCountEx(results.count, LVSICF_NOINVALIDATEALL);
    bar.SetPos(0);
    wait.Restore();
}

void CDirectoryDlg::OnReset()
{
    for (CComboBox* box : {&buildingBox, &apartmentBox, &houseBox, &nameBox, &streetBox, &phoneBox})
        box->SetCurSel(0);
}

void CDirectoryDlg::OnGetDispInfo(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
    if (!(item.mask & LVIF_TEXT) || item.iSubItem < kNameColumn || item.iSubItem > kAddressColumn)
        return;
    if (!item.pszText || item.cchTextMax <= 0)
        return;
    // Rows that name no loaded record (after a damaged file) show empty.
    const std::string text = CellText(results, records, streets, item.iItem, item.iSubItem).value_or(std::string());
    // One Windows-1251 byte is one UTF-16 unit: cutting the bytes cuts the characters.
    const std::wstring wide =
        Cp1251ToWide(std::string_view(text).substr(0, static_cast<std::size_t>(item.cchTextMax) - 1));
    std::copy(wide.begin(), wide.end(), item.pszText);
    item.pszText[wide.size()] = L'\0';
}

void CDirectoryDlg::OnSysCommand(UINT id, LPARAM)
{
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutBox about;
        about.DoModal();
        return;
    }
    Default();
}

void CDirectoryDlg::OnPaint()
{
    if (!IsIconic()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int iconWidth = ::GetSystemMetrics(SM_CXICON);
    const int iconHeight = ::GetSystemMetrics(SM_CYICON);
    const RECT client = GetClientRect();
    const int x = (client.right - client.left - iconWidth + 1) / 2;
    const int y = (client.bottom - client.top - iconHeight + 1) / 2;
    ::DrawIcon(dc, x, y, icon);
}

HCURSOR CDirectoryDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(icon);
}
