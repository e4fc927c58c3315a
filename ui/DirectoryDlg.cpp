#include "ui/DirectoryDlg.h"

#include "framework/GdiDC.h"
#include "framework/WaitCursor.h"
#include "ui/AboutBox.h"
#include "ui/Cp1251Text.h"
#include "ui/CriterionBoxes.h"
#include "ui/LoadDirectory.h"
#include "ui/LoneWildcard.h"
#include "ui/NothingFound.h"
#include "ui/Resource.h"
#include "ui/ResultsCommands.h"
#include "ui/ResultsExport.h"
#include "ui/ResultsMenu.h"
#include "ui/ThrottledProgress.h"
#include "ui/WindowDpi.h"

#include "framework/Clipboard.h"
#include "framework/DeferredRedraw.h"
#include "framework/ListSelection.h"
#include "framework/Menu.h"

#include "directory/RecordSearch.h"
#include "directory/RowLines.h"
#include "directory/RowText.h"
#include "directory/SearchSuggestion.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

// Search as you type: the search runs this long after the last edit.
constexpr UINT_PTR kTypingTimer = 12;
constexpr UINT kTypingPauseMs = 150;

// How often the folder is looked at for a newer directory: a handful of
// system calls, and a replacement is rare.
constexpr UINT_PTR kPairWatchTimer = 13;
constexpr UINT kPairWatchMs = 2000;

// Posted when a criteria box may have to select its lone wildcard: after
// the click or focus change that prompted it has placed the caret.
constexpr UINT kSelectWildcard = WM_APP + 1;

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
    // The results list's own behaviour, beside the window's.
    OnNotifyFrom<&CDirectoryDlg::OnListKeyDown>(LVN_KEYDOWN, IDC_RESULT_LIST),
    OnNotifyFrom<&CDirectoryDlg::OnColumnClick>(LVN_COLUMNCLICK, IDC_RESULT_LIST),
    OnNotifyFrom<&CDirectoryDlg::OnListCustomDraw>(NM_CUSTOMDRAW, IDC_RESULT_LIST),
    OnMessage<&CDirectoryDlg::OnContextMenu>(WM_CONTEXTMENU),
    OnMessage<&CDirectoryDlg::OnTimer>(WM_TIMER),
    OnMessage<&CDirectoryDlg::OnDpiChanged>(WM_DPICHANGED),
    OnMessage<&CDirectoryDlg::OnSelectWildcard>(kSelectWildcard),
    OnMessage<&CDirectoryDlg::OnSize>(WM_SIZE),
    OnMessage<&CDirectoryDlg::OnGetMinMaxInfo>(WM_GETMINMAXINFO),
    OnMessage<&CDirectoryDlg::OnWindowPosChanging>(WM_WINDOWPOSCHANGING),
    OnCommandFrom<&CDirectoryDlg::OnCopyRows>(0, IDM_COPY_ROWS),
    OnCommandFrom<&CDirectoryDlg::OnCopyPhones>(0, IDM_COPY_PHONES),
    OnCommandFrom<&CDirectoryDlg::OnSelectAll>(0, IDM_SELECT_ALL),
    OnCommandFrom<&CDirectoryDlg::OnSaveResults>(0, IDM_SAVE_RESULTS),
    OnCommandFrom<&CDirectoryDlg::OnIgnoreCaseOption>(0, IDM_IGNORE_CASE),
    OnCommandFrom<&CDirectoryDlg::OnYoAsYeOption>(0, IDM_YO_AS_YE),
    OnCommandFrom<&CDirectoryDlg::OnSearchAsYouTypeOption>(0, IDM_SEARCH_AS_YOU_TYPE),
    OnCommandFrom<&CDirectoryDlg::OnForgivingOption>(0, IDM_FORGIVING),
    OnNotifyFrom<&CDirectoryDlg::OnListDoubleClick>(NM_DBLCLK, IDC_RESULT_LIST),
    OnCommandFrom<&CDirectoryDlg::OnCriterionEdit>(BN_CLICKED, IDC_SIMILAR),
    OnCommandFrom<&CDirectoryDlg::OnReloadDirectory>(BN_CLICKED, IDC_PAIR_RELOAD),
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
    for (std::size_t i = 0; i < kCriterionCount; ++i)
        DDX_Control(exchange, BoxIdOf(kCriteria[i]), criterionBoxes_[i]);
    DDX_Control(exchange, IDC_RESULT_LIST, listView);
    DDX_Check(exchange, IDC_SIMILAR, similar);
}

BOOL CDirectoryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetUpLayout();
    rowCount.Attach(progress);
    AddAboutItem();
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
    SetUpListView();
    progress.SetRange32(0, static_cast<int>(kRecordCount));
    Directory& directory = *directory_;
    try {
        if (!LoadDirectory(directory, &loadedPair_))
            return TRUE;  // reported, and this window asked to close
    } catch (const ReadError& error) {
        // A damaged file: the window stays open and usable over what was read
        // whole, and the error goes on to be reported where it is dispatched.
        ReadStreetsAfterDamagedRecords(error, directory.streets);
        FillCriteriaBoxes(StreetNames::readOnly);
        listView.SetItemCountEx(static_cast<int>(directory.records.loadedCount()), LVSICF_NOINVALIDATEALL);
        rowCount.Show(listView.GetItemCount());
        sort.MakeKeys(directory);
        throw;
    }
    FillCriteriaBoxes(StreetNames::all);
    rowCount.Show(listView.GetItemCount());
    sort.MakeKeys(directory);
    pairChange.Attach(GetSafeHwnd(), IDC_PAIR_RELOAD);
    SetTimer(kPairWatchTimer, kPairWatchMs);
    return TRUE;  // the focus goes to the first tab stop, the phone box
}

// The list grows with the window; the criteria stay at its top right, the
// buttons and the progress bar at its bottom right, each at its size.
void CDirectoryDlg::SetUpLayout()
{
    using Anchor = CAnchoredLayout::Anchor;
    layout.Begin(*this);
    for (HWND control = ::GetWindow(*this, GW_CHILD); control; control = ::GetWindow(control, GW_HWNDNEXT)) {
        switch (::GetDlgCtrlID(control)) {
        case IDC_RESULT_LIST:
            layout.Add(control, Anchor::left | Anchor::top | Anchor::right | Anchor::bottom);
            break;
        case IDC_SEARCH:
        case IDC_RESET:
        case IDCANCEL:
        case IDC_PROGRESS:
            layout.Add(control, Anchor::right | Anchor::bottom);
            break;
        default:
            layout.Add(control, Anchor::right | Anchor::top);
            break;
        }
    }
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
    InsertOptionItems(systemMenu, options);
}

void CDirectoryDlg::SetUpListView()
{
    listView.SetExtendedStyle(LVS_EX_GRIDLINES);
    // The whole directory until the first search; the rows are the loader's identity.
    listView.SetItemCountEx(static_cast<int>(kRecordCount), LVSICF_NOINVALIDATEALL);
    // The widths are those of 100 %; at a larger scale the font grows, and the columns with it.
    dpi = WindowDpi(GetSafeHwnd());
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        listView.InsertColumn(static_cast<int>(i), kColumns[i].heading, LVCFMT_LEFT, ScaleToDpi(kColumns[i].width, dpi));
}

// Moved to a screen of another scale: the columns keep their share of the
// list, widths the user set as well, and the window takes the place and size
// Windows suggests for it there.
LRESULT CDirectoryDlg::OnDpiChanged(WPARAM wParam, LPARAM lParam)
{
    const UINT newDpi = LOWORD(wParam);
    if (newDpi == 0)
        return 0;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        const int column = static_cast<int>(i);
        listView.SetColumnWidth(column, ::MulDiv(listView.GetColumnWidth(column), static_cast<int>(newDpi),
                                                 static_cast<int>(dpi)));
    }
    layout.ScaleMinimum(static_cast<int>(newDpi), static_cast<int>(dpi));
    dpi = newDpi;
    // The dialog manager's own part: the controls and their fonts at the new
    // scale; the layout leaves them there and takes its places from them.
    layout.Hold(true);
    Default();
    if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
        ::SetWindowPos(GetSafeHwnd(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    layout.Hold(false);
    layout.Retake();
    return 0;
}

void CDirectoryDlg::FillCriteriaBoxes(StreetNames names)
{
    for (std::size_t i = 0; i < kCriterionCount; ++i) {
        CComboBox& box = criterionBoxes_[i];
        box.AddString(L"*");
        box.SetCurSel(0);
        for (const std::string& choice : ChoicesOf(kCriteria[i], directory_->streets))
            if (names == StreetNames::all || !choice.empty())
                box.AddString(Cp1251ToWide(choice).c_str());  // the street box sorts them
    }
}

BOOL CDirectoryDlg::PreTranslateMessage(MSG* msg)
{
    // Enter in a list with rows does nothing: it would search again and lose
    // the list's order and selection. (On an empty list it searches an offer.)
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && msg->hwnd == listView.GetSafeHwnd() &&
        listView.GetItemCount() > 0)
        return TRUE;
    // A click into a box's edit puts the caret where it lands, beside a lone
    // "*" too; once the button is up the "*" is selected again.
    if (msg->message == WM_LBUTTONUP)
        if (HWND box = ::GetParent(msg->hwnd); box && ::GetParent(box) == GetSafeHwnd())
            PostMessage(kSelectWildcard, 0, reinterpret_cast<LPARAM>(box));
    return CDialog::PreTranslateMessage(msg);
}

BOOL CDirectoryDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Every combo box of the window is a criteria box.
    if (HIWORD(wParam) == CBN_SETFOCUS)
        PostMessage(kSelectWildcard, 0, lParam);
    // An item chosen from a box's list (with the keyboard or the mouse) is a
    // change of that criterion as much as typing.
    if (HIWORD(wParam) == CBN_SELCHANGE)
        OnCriterionEdit();

    // Enter in a criteria box is the OK command: it searches, and never closes the window.
    // On an empty list that offers a suggestion, it searches the suggestion.
    if (wParam == IDOK) {
        if (suggestion && ::GetFocus() == listView.GetSafeHwnd() && listView.GetItemCount() == 0)
            SearchSuggestion();
        else
            OnSearch();
        return TRUE;
    }
    if (HIWORD(wParam) == CBN_EDITCHANGE && IsCriterionBox(LOWORD(wParam))) {
        OnCriterionEdit();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CDirectoryDlg::OnSearch()
{
    UpdateData(TRUE);
    CWaitCursor wait;
    CDeferredRedraw listDrawing(listView);  // the list's steps paint nothing; it is painted once, when done
    CThrottledProgress bar(progress);  // every position, painted at most once a frame

    Directory& directory = *directory_;
    if (const std::optional<SearchCriteria> criteria = CriteriaFromBoxes()) {
        suggestion.reset();
        if (options.forgiving) {
            // The name box takes a whole query; the rows come ranked.
            StoreHits(Forgiving().search(*criteria, true), directory.results);
        } else {
            ScanRecords(*criteria, directory.records, directory.streets, directory.results,
                        [&bar](std::size_t recordIndex) { bar.SetPos(static_cast<int>(recordIndex)); });
            if (directory.results.count == 0)
                if (const std::vector<ForgivingHit> best = Forgiving().search(*criteria, true); !best.empty())
                    suggestion = best.front().record;
        }
    } else {
        directory.results.count = 0;  // a character no record can hold: nothing meets that criterion
        suggestion.reset();
    }

    listView.DeleteAllItems();
    listView.SetItemCountEx(directory.results.count, LVSICF_NOINVALIDATEALL);
    rowCount.Show(directory.results.count);
    bar.SetPos(0);
    sort.Clear(listView);  // the hits stand in the search's order: file order, or ranked when forgiving
    wait.Restore();
}

// The boxes' texts and the window's mode and options; nothing when a box holds
// a character that no record can hold.
std::optional<SearchCriteria> CDirectoryDlg::CriteriaFromBoxes() const
{
    SearchCriteria criteria;
    for (std::size_t i = 0; i < kCriterionCount; ++i) {
        std::optional<std::string> text = CriterionText(criterionBoxes_[i]);
        if (!text)
            return std::nullopt;
        criteria.*kCriteria[i].text = std::move(*text);
    }
    criteria.similar = similar;
    criteria.ignoreCase = options.ignoreCase;
    criteria.yoAsYe = options.yoAsYe;
    return criteria;
}

bool CDirectoryDlg::IsCriterionBox(UINT id)
{
    return std::any_of(std::begin(kCriteria), std::end(kCriteria),
                       [id](const Criterion& criterion) { return BoxIdOf(criterion) == static_cast<int>(id); });
}

void CDirectoryDlg::OnReset()
{
    for (CComboBox& box : criterionBoxes_)
        box.SetCurSel(0);
    OnCriterionEdit();  // searches only while searching as you type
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
    const std::string text =
        CellText(*directory_, item.iItem, item.iSubItem).value_or(std::string());
    // One Windows-1251 byte is one UTF-16 unit: cutting the bytes cuts the characters.
    const std::wstring wide = Cp1251ToWide(CutForBuffer(text, item.cchTextMax));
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
    if (ApplyOptionCommand(id & 0xFFF0))
        return;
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

// The rows the list shows, in its order: the whole directory before the
// first search, the hits after it.
std::span<const std::uint16_t> CDirectoryDlg::ShownEntries() const
{
    const auto rows = static_cast<std::size_t>(std::max(listView.GetItemCount(), 0));
    const ResultList& results = directory_->results;
    return {results.entries.data(), std::min(rows, results.entries.size())};
}

void CDirectoryDlg::OnListKeyDown(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
    if (::GetKeyState(VK_CONTROL) >= 0)
        return;
    if (key == 'C')
        OnCopyRows();
    else if (key == 'A')
        OnSelectAll();
}

LRESULT CDirectoryDlg::OnContextMenu(WPARAM wParam, LPARAM lParam)
{
    if (reinterpret_cast<HWND>(wParam) != listView.GetSafeHwnd())
        return Default();
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (lParam == -1)  // from the keyboard
        at = KeyboardMenuPoint(listView);
    CMenu menu;
    FillResultsMenu(menu, options);
    EnableRowCommands(menu.GetSafeHmenu(), listView.GetItemCount(),
                      static_cast<int>(listView.SendMessage(LVM_GETSELECTEDCOUNT)));
    menu.TrackPopupMenu(*this, at);
    return 0;
}

void CDirectoryDlg::CopyRows(RowLineFields fields)
{
    const std::vector<int> rows = SelectedRows(listView);
    if (rows.empty())
        return;
    const std::string text = RowLines(*directory_, rows, fields);
    SetClipboardText(*this, Cp1251ToWide(text));
}

void CDirectoryDlg::OnCopyRows()
{
    CopyRows(RowLineFields::allColumns);
}

void CDirectoryDlg::OnCopyPhones()
{
    CopyRows(RowLineFields::phone);
}

void CDirectoryDlg::OnSelectAll()
{
    SelectAllRows(listView);
}

void CDirectoryDlg::OnSaveResults()
{
    const std::wstring path = AskResultsPath(*this);
    if (!path.empty())
        SaveResults(path, *directory_, ShownEntries());
}

bool CDirectoryDlg::ApplyOptionCommand(UINT command)
{
    if (!ToggleOption(options, command))
        return false;
    if (HMENU systemMenu = GetSystemMenu(FALSE))
        CheckOptionItems(systemMenu, options);
    if (!options.searchAsYouType)
        KillTimer(kTypingTimer);
    OnCriterionEdit();  // the list follows the options while searching as you type
    return true;
}

void CDirectoryDlg::OnIgnoreCaseOption()
{
    ApplyOptionCommand(IDM_IGNORE_CASE);
}

void CDirectoryDlg::OnYoAsYeOption()
{
    ApplyOptionCommand(IDM_YO_AS_YE);
}

void CDirectoryDlg::OnSearchAsYouTypeOption()
{
    ApplyOptionCommand(IDM_SEARCH_AS_YOU_TYPE);
}

void CDirectoryDlg::OnForgivingOption()
{
    ApplyOptionCommand(IDM_FORGIVING);
}

const ForgivingSearch& CDirectoryDlg::Forgiving()
{
    if (!forgiving_.built())
        forgiving_.build(directory_->records, directory_->streets);
    return forgiving_;
}

// The offered record's name, street and house into their boxes, the others
// back to "*", and a search with them.
void CDirectoryDlg::SearchSuggestion()
{
    if (!suggestion)
        return;
    const SearchCriteria criteria = SuggestionCriteria(directory_->records, directory_->streets, *suggestion);
    OnReset();
    const SearchCriteria wildcards;
    for (std::size_t i = 0; i < kCriterionCount; ++i)
        if (const std::string& text = criteria.*kCriteria[i].text; text != wildcards.*kCriteria[i].text)
            criterionBoxes_[i].SetWindowText(Cp1251ToWide(text).c_str());
    OnSearch();
}

void CDirectoryDlg::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (suggestion && listView.GetItemCount() == 0)
        SearchSuggestion();
}

void CDirectoryDlg::OnColumnClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (listView.GetItemCount() == 0)
        return;  // nothing to sort: no arrow over «Ничего не найдено»
    sort.OnHeadingClick(listView, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem, *directory_);
}

void CDirectoryDlg::OnListCustomDraw(NMHDR* header, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    if (listView.GetItemCount() != 0)
        return;
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
        *result = CDRF_NOTIFYPOSTPAINT;
    else if (draw->nmcd.dwDrawStage == CDDS_POSTPAINT)
        DrawNothingFound(listView, draw->nmcd.hdc,
                         suggestion ? Cp1251ToWide(SuggestionLine(directory_->records, directory_->streets, *suggestion)) : std::wstring());
}

// Typing restarts the pause; the search runs once the user stops. So does
// any other change of a criterion or of the way of matching.
void CDirectoryDlg::OnCriterionEdit()
{
    if (options.searchAsYouType)
        SetTimer(kTypingTimer, kTypingPauseMs);
}

void CDirectoryDlg::OnTimer(UINT_PTR id)
{
    if (id == kPairWatchTimer) {
        if (!pairChange.visible() && NewerDirectoryThere(loadedPair_))
            pairChange.Show(listView.GetSafeHwnd());
        return;
    }
    if (id != kTypingTimer) {
        Default();
        return;
    }
    KillTimer(kTypingTimer);
    OnSearch();
}

// The new pair read whole, or the old one kept; the boxes keep what they
// hold, and the search runs again over the new records.
void CDirectoryDlg::OnReloadDirectory()
{
    auto fresh = std::make_unique<Directory>();
    PairIdentity loaded;
    if (!ReloadDirectory(*fresh, loaded))
        return;
    directory_ = std::move(fresh);
    loadedPair_ = loaded;
    forgiving_ = ForgivingSearch();
    for (std::size_t i = 0; i < kCriterionCount; ++i) {
        CComboBox& box = criterionBoxes_[i];
        const std::wstring typed = box.GetWindowText();
        box.ResetContent();
        box.AddString(L"*");
        for (const std::string& choice : ChoicesOf(kCriteria[i], directory_->streets))
            box.AddString(Cp1251ToWide(choice).c_str());
        box.SetWindowText(typed.c_str());
    }
    sort.MakeKeys(*directory_);
    pairChange.Hide();
    layout.Place();
    OnSearch();
    listView.SetFocus();
}

LRESULT CDirectoryDlg::OnSelectWildcard(WPARAM, LPARAM box)
{
    wchar_t className[16] = {};
    if (::GetClassNameW(reinterpret_cast<HWND>(box), className, 16) && lstrcmpiW(className, L"ComboBox") == 0)
        SelectLoneWildcard(reinterpret_cast<HWND>(box));
    return 0;
}

void CDirectoryDlg::OnSize(UINT type, LPARAM)
{
    if (type != SIZE_MINIMIZED) {
        layout.Place();
        if (pairChange.visible())
            pairChange.Place(listView.GetSafeHwnd());
    }
    Default();
}

LRESULT CDirectoryDlg::OnGetMinMaxInfo(WPARAM, LPARAM info)
{
    const LRESULT result = Default();
    if (layout.started()) {
        auto* limits = reinterpret_cast<MINMAXINFO*>(info);
        limits->ptMinTrackSize = {layout.minimumSize().cx, layout.minimumSize().cy};
    }
    return result;
}

// Whoever resizes the window (a frame drag, the window manager, a program),
// it is never smaller than its template.
LRESULT CDirectoryDlg::OnWindowPosChanging(WPARAM, LPARAM position)
{
    auto* place = reinterpret_cast<WINDOWPOS*>(position);
    const bool minimised = (::GetWindowLongPtrW(*this, GWL_STYLE) & WS_MINIMIZE) != 0;
    if (layout.started() && !(place->flags & SWP_NOSIZE) && !minimised) {
        place->cx = std::max(place->cx, static_cast<int>(layout.minimumSize().cx));
        place->cy = std::max(place->cy, static_cast<int>(layout.minimumSize().cy));
    }
    return Default();
}
