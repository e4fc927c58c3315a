/*
 * Gives a list view control typed methods, each of which packs its arguments into one LVM_
 * message, sends it to the window and casts the reply. The class adds no state of its own, so a
 * window must be attached before use.
 */
#pragma once

#include "framework/Wnd.h"

#include <commctrl.h>

class CListCtrl : public CWnd {
public:
    // Sets the extended style to exactly this (mask 0 covers every style).
    DWORD SetExtendedStyle(DWORD style)
    {
        // To add one style, combine it with GetExtendedStyle first; the reply is the style from
        // before.
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
    }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    // An owner-data list's row count.
    BOOL SetItemCountEx(int count, DWORD flags)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), static_cast<LPARAM>(flags)));
    }
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    int InsertColumn(int column, LPCWSTR heading, int format, int width)
    {
        LVCOLUMNW description{};
        description.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        description.fmt = format;
        description.cx = width;
        // The cast only suits the structure's type; inserting a column reads the heading and does
        // not write to it.
        description.pszText = const_cast<LPWSTR>(heading);
        // Column n shows subitem n: columns inserted as 0, 1, 2 show the item's text, then
        // subitems 1 and 2.
        description.iSubItem = column;
        return static_cast<int>(
            SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&description)));
    }
    int GetColumnWidth(int column) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column))); }
    BOOL SetColumnWidth(int column, int width)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0)));
    }
};
