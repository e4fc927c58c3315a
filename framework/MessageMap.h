#pragma once

#include <windows.h>

#include <cstddef>
#include <type_traits>

class CCmdTarget;

// One line of a class's message table: a message (for WM_COMMAND and
// WM_NOTIFY also a notification code and a control id) and the member
// function that handles it, reached through a small typed thunk.
using MessageThunk = LRESULT (*)(CCmdTarget& target, WPARAM wParam, LPARAM lParam);

struct MessageEntry {
    UINT message;
    UINT code;  // WM_COMMAND: the notification (0 for menus and BN_CLICKED); WM_NOTIFY: NMHDR::code
    UINT id;    // WM_COMMAND, WM_NOTIFY: the control or command id
    MessageThunk thunk;
};

// A class's table and the table of its base class behind it.
struct MessageMap {
    const MessageMap* base;
    const MessageEntry* entries;
    std::size_t count;

    template <std::size_t N>
    constexpr MessageMap(const MessageMap* baseMap, const MessageEntry (&table)[N]) noexcept
        : base(baseMap), entries(table), count(N)
    {
    }
    constexpr explicit MessageMap(const MessageMap* baseMap) noexcept : base(baseMap), entries(nullptr), count(0) {}

    // The first entry for the message along the chain, most derived first.
    const MessageEntry* Find(UINT message, UINT code, UINT id) const noexcept;
};

namespace message_map_detail {

template <typename> struct MemberOf;
template <typename R, typename C, typename... A> struct MemberOf<R (C::*)(A...)> {
    using Class = C;
};

// How each handler signature takes its message apart.
template <typename C> LRESULT Crack(C& self, void (C::*handler)(), WPARAM, LPARAM)
{
    (self.*handler)();
    return 0;
}
template <typename C> LRESULT Crack(C& self, void (C::*handler)(UINT, LPARAM), WPARAM wParam, LPARAM lParam)
{
    (self.*handler)(static_cast<UINT>(wParam), lParam);
    return 0;
}
template <typename C> LRESULT Crack(C& self, void (C::*handler)(UINT_PTR), WPARAM wParam, LPARAM)
{
    (self.*handler)(static_cast<UINT_PTR>(wParam));
    return 0;
}
template <typename C> LRESULT Crack(C& self, HCURSOR (C::*handler)(), WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>((self.*handler)());
}
template <typename C> LRESULT Crack(C& self, int (C::*handler)(CREATESTRUCTW*), WPARAM, LPARAM lParam)
{
    return (self.*handler)(reinterpret_cast<CREATESTRUCTW*>(lParam));
}
template <typename C> LRESULT Crack(C& self, void (C::*handler)(NMHDR*, LRESULT*), WPARAM, LPARAM lParam)
{
    LRESULT result = 0;
    (self.*handler)(reinterpret_cast<NMHDR*>(lParam), &result);
    return result;
}
template <typename C> LRESULT Crack(C& self, LRESULT (C::*handler)(WPARAM, LPARAM), WPARAM wParam, LPARAM lParam)
{
    return (self.*handler)(wParam, lParam);
}

template <auto handler> LRESULT Thunk(CCmdTarget& target, WPARAM wParam, LPARAM lParam)
{
    using Class = typename MemberOf<decltype(handler)>::Class;
    return Crack(static_cast<Class&>(target), handler, wParam, lParam);
}

}  // namespace message_map_detail

// Table lines. Handlers: void(), void(UINT, LPARAM), void(UINT_PTR),
// HCURSOR(), int(CREATESTRUCTW*), void(NMHDR*, LRESULT*), LRESULT(WPARAM, LPARAM).
template <auto handler> constexpr MessageEntry OnMessage(UINT message) noexcept
{
    return {message, 0, 0, &message_map_detail::Thunk<handler>};
}
// WM_COMMAND with a notification code from a control or command id.
template <auto handler> constexpr MessageEntry OnCommandFrom(UINT code, UINT id) noexcept
{
    return {WM_COMMAND, code, id, &message_map_detail::Thunk<handler>};
}
// WM_NOTIFY with a notification code from a control.
template <auto handler> constexpr MessageEntry OnNotifyFrom(UINT code, UINT id) noexcept
{
    return {WM_NOTIFY, code, id, &message_map_detail::Thunk<handler>};
}
