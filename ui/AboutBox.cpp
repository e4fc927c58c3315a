/*
 * Builds the About dialog from its template and leaves message handling to the base dialog.
 */
#include "ui/AboutBox.h"

#include "ui/Resource.h"

const MessageMap CAboutBox::messageMap{&CDialog::messageMap};

CAboutBox::CAboutBox() : CDialog(IDD_ABOUTBOX) {}

CAboutBox::~CAboutBox() = default;

void CAboutBox::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
}
