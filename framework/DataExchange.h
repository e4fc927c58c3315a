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
// A check box and a BOOL: 1 checked, 0 clear.
void DDX_Check(CDataExchange* exchange, int id, BOOL& value);
