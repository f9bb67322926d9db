#pragma once
// Helpers for the desktop tests: sysdeck's screen in memory (1024 x 768)
// locked for the whole test, the desktop's mouse handler in the desktop
// chain, windows deleted at the end, and rectangle lists as sorted boxes.

#include "ScreenTestSupport.h"

#include "mainlib/Desktop.h"
#include "mainlib/ScreenRect.h"
#include "ui/toolkit/MouseInput.h"
#include "ui/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <tuple>
#include <vector>

inline bool operator==(const Gr_box& a, const Gr_box& b)
{
    return std::tie(a.left, a.top, a.right, a.bottom) == std::tie(b.left, b.top, b.right, b.bottom);
}

inline bool operator<(const Gr_box& a, const Gr_box& b)
{
    return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
}

inline void PrintTo(const Gr_box& b, std::ostream* os)
{
    *os << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

namespace desktop_test {

using Boxes = std::vector<Gr_box>;

// The list's boxes, sorted.
inline Boxes Sorted(ScreenRect* const* list)
{
    Boxes boxes;
    if (ScreenRect* first = *list) {
        const ScreenRect* r = first;
        do {
            boxes.push_back(*r);
            r = r->next;
        } while (r != first);
    }
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

// The list's boxes in the order they were made (the head is the newest).
inline Boxes MadeOrder(ScreenRect* const* list)
{
    Boxes boxes;
    if (ScreenRect* first = *list) {
        const ScreenRect* r = first->previous;
        for (;;) {
            boxes.push_back(*r);
            if (r == first)
                break;
            r = r->previous;
        }
    }
    return boxes;
}

inline WINDOW_MOUSE_EVENT Mouse(int x, int y, int buttons, int keyFlags = 0, int dx = 0, int dy = 0)
{
    WINDOW_MOUSE_EVENT e;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    e.keyFlags = keyFlags;
    e.dx = dx;
    e.dy = dy;
    return e;
}

// Buttons words.
constexpr int kNoButton = 0;
constexpr int kLeftPress = 0x404;
constexpr int kLeftHeld = 0x4;
constexpr int kLeftRelease = 0x400;
constexpr int kRightPress = 0x101;
constexpr int kRightRelease = 0x100;

class DesktopTest : public screen_test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        InstallDesktopMouseHandler();
        ResetDesktopForTest();
        // Windows of other tests (the terminal's panel) leave the desktop
        // for the test's time, their panels the panel list.
        for (int layer : {0, 1})
            while (DesktopWindow* w = GetFrontWindow(layer)) {
                w->detach(0);
                others_.push_back(w);
            }
        {
            LINK_LOCK lock;
            for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
                if (auto* panel = dynamic_cast<PANEL*>(l->target()))
                    if (std::find(others_.begin(), others_.end(), panel->getWindow()) != others_.end())
                        otherPanels_.push_back(panel);
        }
        for (PANEL* panel : otherPanels_)
            UnlinkObjects(&PanelList, panel);
        LockReadyScreen();
    }

    void TearDown() override
    {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            delete *it;
        made_.clear();
        // The list is newest first: the oldest goes back first.
        for (auto it = otherPanels_.rbegin(); it != otherPanels_.rend(); ++it)
            LinkObjects(&PanelList, *it);
        otherPanels_.clear();
        for (auto it = others_.rbegin(); it != others_.rend(); ++it)
            (*it)->attach(0);
        others_.clear();
        ResetDesktopForTest();
        SetMouseCursor(nullptr);
        while (GetScreenLockCount() > 0)
            UnlockScreen();
        ScreenTest::TearDown();
    }

    // A window deleted at the end of the test.
    template <typename W = DesktopWindow, typename... A>
    W* make(A... args)
    {
        W* w = new W(args...);
        made_.push_back(w);
        return w;
    }

    // Deletes a window made by make before the end.
    void remove(DesktopWindow* w)
    {
        made_.erase(std::remove(made_.begin(), made_.end(), w), made_.end());
        delete w;
    }

    // Hands the event to the desktop's chain (a capture first).
    static int Send(WINDOW_MOUSE_EVENT e) { return GetDesktopMouseChain()->handle(&e); }

    // Every pixel of the box has the value.
    static bool BoxIs(const Gr_box& b, unsigned char value)
    {
        for (int y = b.top; y <= b.bottom; ++y)
            for (int x = b.left; x <= b.right; ++x)
                if (Pixel(x, y) != value)
                    return false;
        return true;
    }

    // The pixels of a box of the window (relative to it) that a whole
    // repaint of the window changes on the screen: what a partial redraw
    // left stale.
    static int StalePixels(DesktopWindow* window, const Gr_box& box)
    {
        const auto shown = [&] {
            std::vector<unsigned char> p;
            for (int y = box.top; y <= box.bottom; ++y)
                for (int x = box.left; x <= box.right; ++x)
                    p.push_back(Pixel(window->left + x, window->top + y));
            return p;
        };
        const std::vector<unsigned char> drawn = shown();
        window->redraw();
        const std::vector<unsigned char> whole = shown();
        int differ = 0;
        for (size_t i = 0; i < drawn.size(); ++i)
            differ += drawn[i] != whole[i];
        return differ;
    }

    std::vector<DesktopWindow*> made_;
    std::vector<DesktopWindow*> others_;
    std::vector<PANEL*> otherPanels_;
};

// The open panels of the class, the newest first.
template <typename T>
std::vector<T*> OpenPanels()
{
    std::vector<T*> found;
    LINK_LOCK hold;
    for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
        if (auto* p = dynamic_cast<T*>(l->target()))
            found.push_back(p);
    return found;
}

}  // namespace desktop_test
