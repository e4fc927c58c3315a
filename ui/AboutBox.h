#pragma once

#include "framework/Dialog.h"

// The About box: the program's name and version, its notice and where to
// report problems. The dialog class does all it does.
class CAboutBox : public CDialog {
public:
    CAboutBox();
    ~CAboutBox() override;

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
};
