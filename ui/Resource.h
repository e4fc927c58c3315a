#pragma once

// Resource and control identifiers; the .rc includes this file too.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_DIRECTORY_DIALOG 102
#define IDR_MAINFRAME 128
#define IDI_ABOUT 139

#define IDM_ABOUTBOX 0x0010

#define IDC_RESULT_LIST 1000
#define IDC_PHONE_BOX 1001
#define IDC_NAME_BOX 1002
#define IDC_STREET_BOX 1003
#define IDC_HOUSE_BOX 1004
#define IDC_APARTMENT_BOX 1005
#define IDC_BUILDING_BOX 1006
#define IDC_RESET 1016
#define IDC_SEARCH 1017
#define IDC_PROGRESS 1018
#define IDC_SIMILAR 1021
#define IDC_PAIR_RELOAD 1030
