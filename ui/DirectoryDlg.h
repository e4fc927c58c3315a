#pragma once

#include "framework/ComboBox.h"
#include "framework/Dialog.h"
#include "framework/ListCtrl.h"
#include "framework/ProgressCtrl.h"

#include "ui/AnchoredLayout.h"
#include "ui/CriterionBoxes.h"
#include "ui/PairChangeNotice.h"
#include "ui/ResultsSort.h"
#include "ui/RowCountBar.h"
#include "ui/SearchOptions.h"

#include "directory/Directory.h"
#include "directory/FileIdentity.h"
#include "directory/ForgivingSearch.h"
#include "directory/RowLines.h"
#include "directory/SearchCriteria.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

// The search window: criteria boxes, the similar-matching check box, the
// virtual result list and the progress bar, over the whole directory, which
// it owns.
class CDirectoryDlg : public CDialog {
public:
    explicit CDirectoryDlg(CWnd* parent = nullptr);
    ~CDirectoryDlg() override;

    // What the window has loaded and found, for those who check it.
    const Directory& directory() const { return *directory_; }

    CProgressCtrl progress;
private:
    // The six criteria boxes, as kCriteria lists them, so that a table walks
    // them; each also by its own name below.
    std::array<CComboBox, kCriterionCount> criterionBoxes_;

public:
    CComboBox& phoneBox = criterionBoxes_[CriterionIndex(&SearchCriteria::phoneText)];
    CComboBox& nameBox = criterionBoxes_[CriterionIndex(&SearchCriteria::nameText)];
    CComboBox& streetBox = criterionBoxes_[CriterionIndex(&SearchCriteria::streetText)];
    CComboBox& houseBox = criterionBoxes_[CriterionIndex(&SearchCriteria::houseText)];
    CComboBox& buildingBox = criterionBoxes_[CriterionIndex(&SearchCriteria::buildingText)];
    CComboBox& apartmentBox = criterionBoxes_[CriterionIndex(&SearchCriteria::apartmentText)];
    CListCtrl listView;
    bool similar = true;
    HICON icon;
    // Beside the window's own: the search options and the list's order.
    SearchOptions options;
    CResultsSort sort;
    UINT dpi = 96;  // the scale the list's pixel sizes are set for
    // The window grows: the list with it, the column on the right along.
    CAnchoredLayout layout;
    // How many rows the list holds, in the idle progress bar.
    CRowCountBar rowCount;
    // After a strict search that found nothing: the record the forgiving
    // search ranks first, offered below «Ничего не найдено».
    std::optional<std::uint16_t> suggestion;
    // A newer directory in the folder, offered below the list; read on the user's word.
    CPairChangeNotice pairChange;

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;

protected:
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnGetDispInfo(NMHDR* header, LRESULT* result);
    void OnSearch();
    void OnReset();

    // The results list's copy, selection, export, sort, empty text, and the
    // search options with search as you type.
    void OnListKeyDown(NMHDR* header, LRESULT* result);
    LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
    void OnCopyRows();
    void OnCopyPhones();
    void OnSelectAll();
    void OnSaveResults();
    void OnIgnoreCaseOption();
    void OnYoAsYeOption();
    void OnSearchAsYouTypeOption();
    void OnForgivingOption();
    void OnListDoubleClick(NMHDR* header, LRESULT* result);
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void OnListCustomDraw(NMHDR* header, LRESULT* result);
    void OnCriterionEdit();
    void OnTimer(UINT_PTR id);
    LRESULT OnSelectWildcard(WPARAM, LPARAM box);
    LRESULT OnDpiChanged(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT type, LPARAM);
    LRESULT OnGetMinMaxInfo(WPARAM, LPARAM info);
    LRESULT OnWindowPosChanging(WPARAM, LPARAM position);
    void OnReloadDirectory();

private:
    // On the heap: the result list alone is 54 KB, and the window's object
    // is made on the main thread's stack.
    std::unique_ptr<Directory> directory_ = std::make_unique<Directory>();

    void AddAboutItem();
    void SetUpLayout();
    void SetUpListView();
    // A damaged street file leaves names unread: empty, and not offered.
    enum class StreetNames { all, readOnly };
    void FillCriteriaBoxes(StreetNames names);
    std::optional<SearchCriteria> CriteriaFromBoxes() const;
    static bool IsCriterionBox(UINT id);
    bool ApplyOptionCommand(UINT command);
    void CopyRows(RowLineFields fields);
    std::span<const std::uint16_t> ShownEntries() const;
    // Built the first time it is needed, so that a window that never uses it
    // starts as fast as before.
    const ForgivingSearch& Forgiving();
    void SearchSuggestion();

    ForgivingSearch forgiving_;
    PairIdentity loadedPair_;  // the files the window read, to tell a newer pair from

    static const MessageEntry messageEntries[];
};
