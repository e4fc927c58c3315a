#pragma once

#include "framework/ComboBox.h"
#include "framework/Dialog.h"
#include "framework/ListCtrl.h"
#include "framework/ProgressCtrl.h"

#include "directory/RecordTable.h"
#include "directory/ResultList.h"
#include "directory/StreetTable.h"

// The search window: criteria boxes, the similar-matching check box, the
// virtual result list and the progress bar, over the whole directory, which
// it holds by value.
class CDirectoryDlg : public CDialog {
public:
    explicit CDirectoryDlg(CWnd* parent = nullptr);
    ~CDirectoryDlg() override;

    ResultList results;
    StreetTable streets;
    RecordTable records;
    CProgressCtrl progress;
    CComboBox phoneBox;
    CComboBox streetBox;
    CComboBox nameBox;
    CComboBox houseBox;
    CComboBox apartmentBox;
    CComboBox buildingBox;
    CListCtrl listView;
    BOOL similar = 1;
    HICON icon;

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnGetDispInfo(NMHDR* header, LRESULT* result);
    void OnSearch();
    void OnReset();

private:
    void AddAboutItem();
    void SetUpListView();
    void FillCriteriaBoxes();

    static const MessageEntry messageEntries[];
};
