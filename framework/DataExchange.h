#pragma once

#include <windows.h>

class CWnd;

// One run of a dialog's data exchange: load (members to controls) or save.
struct CDataExchange {
    CWnd* dialog;
    BOOL saveAndValidate;
};

// Binds the dialog's control id to a wrapper object (in either direction).
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
// A check box and a BOOL (1 checked, 0 clear) or a bool.
void DDX_Check(CDataExchange* exchange, int id, BOOL& value);
void DDX_Check(CDataExchange* exchange, int id, bool& value);
