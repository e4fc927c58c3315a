#pragma once

// Driving a splash window the way the program's modal loop does, with real
// input through the system's input queue.

#include "framework/Wnd.h"
#include "splash/KeyColour.h"
#include "splash/OutlineTrace.h"
#include "splash/PackedDib.h"
#include "splash/PixelCopy.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <vector>

// One queued message as the modal loop handles it: the pre-translation hook
// of its window's object first, then translation and dispatch.
inline void PumpOne(MSG& msg)
{
    if (CWnd* target = CWnd::FromHandlePermanent(msg.hwnd); target && target->PreTranslateMessage(&msg))
        return;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
}

// Runs the loop until done() holds or timeoutMs have passed; whether done() held.
// The time-out is a ceiling for a condition that will never hold.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 60000)
{
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            PumpOne(msg);
        if (done())
            return true;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// Runs the loop until the input and posted messages queued so far are all
// handled: what they were to do is done, however slowly the machine runs.
inline bool PumpUntilQuiet()
{
    return PumpUntil([] { return HIWORD(::GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE)) == 0; });
}

// Runs the loop until the mouse is at the point and its moves are handled.
inline bool PumpUntilMouseAt(POINT at)
{
    return PumpUntil([at] {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        return cursor.x == at.x && cursor.y == at.y &&
               HIWORD(::GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE)) == 0;
    });
}

// Runs the loop for a while, whatever happens.
inline void PumpFor(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    PumpUntil([&] { return ::GetTickCount() - start >= ms; }, ms + 1000);
}

inline void SendInputs(std::vector<INPUT> inputs)
{
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

inline INPUT MouseInput(DWORD flags, POINT at = {})
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    input.mi.dx = static_cast<LONG>((at.x * 65535LL + width / 2) / (width - 1));
    input.mi.dy = static_cast<LONG>((at.y * 65535LL + height / 2) / (height - 1));
    input.mi.dwFlags = flags | ((flags & MOUSEEVENTF_MOVE) ? MOUSEEVENTF_ABSOLUTE : 0);
    return input;
}

inline void MoveMouse(POINT to)
{
    SendInputs({MouseInput(MOUSEEVENTF_MOVE, to)});
}

inline INPUT KeyInput(WORD virtualKey, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

inline RECT WindowRect(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

// The bytes of one of this program's bitmap resources.
inline std::span<const std::uint8_t> BitmapResourceBytes(UINT id)
{
    const HMODULE module = ::GetModuleHandleW(nullptr);
    const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), RT_BITMAP);
    if (!found)
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(::LockResource(::LoadResource(module, found)));
    return {bytes, ::SizeofResource(module, found)};
}

// The vertex list of a picture resource's outline, traced from (0, 0) with the
// key colour of its top-left pixel, through the portable code alone.
inline std::optional<OutlineTrace> TraceResource(UINT id)
{
    const auto dib = PackedDib::Parse(BitmapResourceBytes(id));
    if (!dib)
        return std::nullopt;
    PixelCopy copy;
    copy.Store(*dib);
    auto pixel = [&](int x, int y) { return copy.GetPixel(x, y, [&](std::uint32_t i) { return dib->ColourTableEntry(i); }); };
    const KeyColour key = KeyColour::Of(pixel(0, 0), 0);
    TraceInput input{dib->Header().width, static_cast<std::int32_t>(dib->RowCount()),
                     [&](int x, int y) { return pixel(x, y) != kNoColour; },
                     [&](int x, int y, bool outside) { return key.Matches(pixel(x, y), outside); }};
    return TraceOutline(input, 0, 0);
}

inline HRGN RegionOf(const OutlineTrace& trace)
{
    std::vector<POINT> points;
    for (const TracePoint& p : trace.vertices)
        points.push_back({p.x, p.y});
    return ::CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE);
}
