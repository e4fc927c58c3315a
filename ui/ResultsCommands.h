#pragma once

// Commands of the results list's menu and of the search options. The option
// ids serve the system menu as well, so each keeps its low four bits clear.
#define IDM_IGNORE_CASE 0x0020
#define IDM_YO_AS_YE 0x0030
#define IDM_SEARCH_AS_YOU_TYPE 0x0040
#define IDM_COPY_ROWS 0x0050
#define IDM_COPY_PHONES 0x0060
#define IDM_SELECT_ALL 0x0070
#define IDM_SAVE_RESULTS 0x0080
#define IDM_FORGIVING 0x0090
