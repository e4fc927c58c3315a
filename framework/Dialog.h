#pragma once

#include "framework/DataExchange.h"
#include "framework/Wnd.h"

#include <windows.h>

// A dialog built from a template resource and run by DoModal's own loop.
// A template placed at (0, 0) is centred over its owner or on the screen.
class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) noexcept : templateId_(templateId), parent_(parent) {}

    // Creates the dialog, runs its loop until EndDialog and destroys its
    // window: the result of EndDialog, or -1 when it cannot be created.
    // The owner, disabled meanwhile, is the parent or else the main window.
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    // The data exchange in the save direction (TRUE) or the load direction.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;

protected:
    virtual BOOL OnInitDialog();  // runs the data exchange in the load direction
    virtual void DoDataExchange(CDataExchange*) {}
    virtual void OnOK();          // save the data, EndDialog(IDOK)
    virtual void OnCancel();      // EndDialog(IDCANCEL)

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;  // what no table handles goes to the application
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
    void PumpMessage(MSG& message);

    UINT templateId_;
    CWnd* parent_;
    bool ending_ = false;
    bool centre_ = false;
    int result_ = -1;

    static const MessageEntry messageEntries[];
};
