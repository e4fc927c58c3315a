#pragma once

#include <windows.h>

#include <vector>

// The controls of a window that can be resized: each keeps its distances
// to the edges it is anchored to, taken when it is added. Anchored to left
// and right (or top and bottom) it stretches; to one of them it moves with
// that edge; the start size is the smallest the window is given.
class CAnchoredLayout {
public:
    enum Anchor : unsigned { left = 1, top = 2, right = 4, bottom = 8 };

    // The window's client size now is the size the places are taken at.
    void Begin(HWND window);
    void Add(HWND control, unsigned anchors);
    // Every control at its place for the window's client size now.
    void Place() const;

    // The window's outer size at Begin: the least it may shrink to.
    SIZE minimumSize() const noexcept { return minimum_; }
    bool started() const noexcept { return window_ != nullptr; }

    // A move to a screen of another scale: the least size scales with it,
    // and while the window is rescaled the controls are left where the
    // rescaling puts them; their places are taken again from there.
    void ScaleMinimum(int numerator, int denominator) noexcept;
    void Hold(bool held) noexcept { held_ = held; }
    void Retake();

private:
    struct Item {
        HWND control;
        RECT place;  // in the window's client coordinates at Begin
        unsigned anchors;
    };

    void TakeClientSize();

    HWND window_ = nullptr;
    bool held_ = false;
    SIZE client_{};
    SIZE minimum_{};
    std::vector<Item> items_;
};
