// The ground every window test stands on: a real window on the test display.
#include <gtest/gtest.h>
#include <windows.h>

TEST(WineDisplay, ShowsARealWindowOnTheScreen)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"probe", WS_POPUP | WS_VISIBLE, 10, 20, 200, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.right - rect.left, 200);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_GE(GetSystemMetrics(SM_CXSCREEN), 1280);
    DestroyWindow(window);
}
