#pragma once

#include "framework/GdiObject.h"
#include "framework/Wnd.h"
#include "splash/ResourceDib.h"

#include <windows.h>

// The start-up picture: a borderless topmost popup showing a bitmap from the
// resources, cut to the picture's outline and centred on the screen. It goes
// when its timer fires, on the first key or mouse-button press addressed to
// it, or when asked to; an auto-deleting object then deletes itself.
class CShapedSplashWnd : public CWnd {
public:
    // An auto-deleting object deletes itself once its window is destroyed.
    explicit CShapedSplashWnd(BOOL deletesItself = FALSE) noexcept : autoDelete(deletesItself) {}
    ~CShapedSplashWnd() override;

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    BOOL PreTranslateMessage(MSG* msg) override;

    // TRUE when an outline region was built.
    BOOL LoadBitmap(UINT bitmapId, COLORREF key, const POINT* keyPoint, int tolerance);
    BOOL LoadBitmap(LPCWSTR bitmapName, COLORREF key, const POINT* keyPoint, int tolerance);
    // parent: the owner, or null for a hidden owner of its own; position: the
    // screen position of the picture's top-left corner, or null for centred.
    // TRUE when the window was created.
    BOOL ShowSplash(int timeout, CWnd* parent, const POINT* position);
    // A positive time-out (re)starts timer 1; 0 or less takes the splash down.
    BOOL SetTimeout(int timeout);
    // The outline of the picture's non-key pixels, traced from (x, y), into region.
    BOOL BuildRegion(int x, int y);
    // Whether pixel (x, y) counts as background; positions without a colour
    // count as outsideResult says.
    bool IsKeyColour(int x, int y, bool outsideResult);

    // Creates the system's splash object if there is none and loads its picture.
    static void PrepareSplash(LPCWSTR bitmapName, COLORREF key, const POINT* keyPoint, int tolerance);

    static CShapedSplashWnd* instance;
    static BOOL showSplash;
    static constexpr int kDefaultTimeout = 750;
    static constexpr COLORREF kAutoKeyColour = 0xFF000000;
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr int kDefaultDpi = 96;  // 100 %: the picture as stored

    static const MessageMap messageMap;

protected:
    void PostNcDestroy() override;

private:
    void OnTimer(UINT_PTR timerId);
    int OnCreate(CREATESTRUCTW* create);
    void OnPaint();
    LRESULT OnActivate(WPARAM wParam, LPARAM lParam);  // keeps it above a window activated after it
    void OnClose();

    // Enlarges the loaded picture to the screen's scale; the key point scaled with it.
    POINT ScaleForDisplay(POINT keyPoint);
    static int ScreenDpi();

    // Hides and destroys the window (and the hidden owner); an auto-deleting
    // object is gone afterwards.
    void Hide();
    // A window of this process other than the main window.
    static bool IsOtherWindowOfOurs(HWND window);

    int timeout = -1;
    BOOL autoDelete = FALSE;
    // Key and mouse-button presses addressed to the picture hide it; set at
    // construction and never changed.
    BOOL hideOnInput = TRUE;
    CResourceDib dib;
    CRgn region;
    COLORREF keyColour = CLR_INVALID;
    BYTE keyR = 0, keyG = 0, keyB = 0;
    BYTE tolerance = 0;
    CWnd hiddenOwner;

    bool* releasedFlag = nullptr;  // set by the destructor while ShowSplash creates the window

    static const MessageEntry messageEntries[];
};
