// The engine's desktop on a real display: a host sets the engine's screen
// up (init_video), runs a batch that prints ten terminal lines, opens the
// save-and-load panel, and the window is read back from the X server. The
// terminal's text and the panel's labels must be the fonts' glyphs in the
// control colours, and every pixel of a control a colour the controls use.

#include "LoopTestSupport.h"

#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "mainlib/DiagnosticCommands.h"
#include "ui/desktop/SaveLoadPanel.h"
#include "mainlib/ScreenLock.h"
#include "ui/desktop/Terminal.h"
#include "mainlib/EngineFonts.h"
#include "sysdeck/DisplayPalette.h"
#include "sysdeck/Screen.h"
#include "sysdeck/Window.h"
#include "ui/toolkit/ListControl.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/Widgets.h"

#include "TempFolder.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// The window's pixels as the X server shows them (0xRRGGBB).
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

SDL_Window* EngineWindow()
{
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            return w;
    return nullptr;
}

// True once the X server shows the engine's window (at most five seconds).
bool WaitUntilViewable()
{
    SDL_Window* window = EngineWindow();
    if (!window)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    for (int i = 0; i < 250; ++i) {
        XSync(display, False);
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, info.info.x11.window, &attributes) && attributes.map_state == IsViewable)
            return true;
        PumpWindowMessages(0);
        SDL_Delay(20);
    }
    return false;
}

bool TakeScreenshot(Screenshot* shot)
{
    SDL_Window* window = EngineWindow();
    if (!window)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes))
        return false;
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    shot->width = attributes.width;
    shot->height = attributes.height;
    shot->pixels.resize(static_cast<size_t>(shot->width) * shot->height);
    for (int y = 0; y < shot->height; ++y)
        for (int x = 0; x < shot->width; ++x)
            shot->pixels[static_cast<size_t>(y) * shot->width + x] =
                static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

uint32_t Rgb(int index)
{
    return display_palette::Rgb(index);
}

// Posted so that the panel opens inside a turn of the loop, as the main
// menu opens it.
void OpenPanel(void*)
{
    OpenSaveLoadPanel();
}

class DesktopOnScreen : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        loop_test::EngineTest::SetUp();
        // Links the console's small commands, echo among them.
        (void)GetNumberDecimals();
        CreateEngineFonts();
        ResetScreenLockForTest();
        ResetScreenOutputForTest();
        int status = -1;
        int width = 0;
        int height = 0;
        ASSERT_EQ(init_video(0, &status, &width, &height), 1);
        up_ = true;
        // The first lock learns the size; a turn repaints the desktop.
        if (!LockScreen())
            Turn();
        else
            UnlockScreen();
        screenWidth_ = GetScreenWidth();
        screenHeight_ = GetScreenHeight();
    }

    void TearDown() override
    {
        if (!up_)
            return;
        if (DISK_PANEL* panel = FindPanel())
            PANEL::destroy(panel);
        if (Terminal* t = GetOpenTerminal())
            PANEL::destroy(t);
        Turn();
        ResetScreenLockForTest();
        ResetScreenOutputForTest();
        deinit_video();
        loop_test::EngineTest::TearDown();
    }

    // Window input is taken, then the loop turns until it has no work.
    void Turn()
    {
        for (int i = 0; i < 5; ++i) {
            PumpWindowMessages(0);
            RunUntilIdle();
        }
    }

    static DISK_PANEL* FindPanel()
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next())
            if (auto* p = dynamic_cast<DISK_PANEL*>(link->target()))
                return p;
        return nullptr;
    }

    // The set glyph pixels of the text, drawn with its top-left corner at
    // (x, y) of the screen, all show colour; the glyphs have pixels.
    static void ExpectText(const Screenshot& shot, const char* text, int x, int y, uint32_t colour)
    {
        const FontMetrics* f = GetDefaultFont();
        int set = 0;
        for (const char* p = text; *p; ++p) {
            const GLYPH_MASK g = f->getGlyph(static_cast<unsigned char>(*p));
            for (int gy = 0; gy < g.height; ++gy)
                for (int gx = 0; gx < g.width; ++gx)
                    if (FontMetrics::glyphPixel(g, gx, gy)) {
                        ++set;
                        ASSERT_EQ(shot.at(x + gx, y + gy), colour)
                            << "'" << text << "' char '" << *p << "' at " << gx << "," << gy;
                    }
            x += f->charWidth(static_cast<unsigned char>(*p));
        }
        EXPECT_GT(set, 0) << text;
    }

    bool up_ = false;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

TEST_F(DesktopOnScreen, TerminalAndSaveLoadPanelDrawOnTheWindow)
{
    ASSERT_GE(screenWidth_, 1000);
    ASSERT_GE(screenHeight_, 600);
    vt_test::TempFolder folder;
    const std::string batch = folder.path() + "/ten.bat";
    {
        std::ofstream out(batch);
        for (int i = 1; i <= 10; ++i)
            out << "echo Line " << i << " of the batch\n";
    }

    // The terminal opens at the pointer with the first line.
    SetMousePosition(300, 200);
    RunCommandLine(("RunEx " + batch).c_str(), 1);
    Turn();
    Terminal* terminal = GetOpenTerminal();
    ASSERT_NE(terminal, nullptr);
    ASSERT_EQ(terminal->getLineCount(), 10);

    SetMousePosition(800, 300);
    PostCall(&OpenPanel, nullptr, nullptr);
    Turn();
    DISK_PANEL* panel = FindPanel();
    ASSERT_NE(panel, nullptr);

    // A window the X server has not mapped yet loses what is drawn on it
    // (no backing store): once it shows, the desktop is drawn whole again.
    // The pointer leaves the windows, so its picture covers none of them.
    SetMousePosition(screenWidth_ - 1, screenHeight_ - 1);
    Turn();

    // The screen reaches the X server from the window's own thread, so the
    // picture is read again until the terminal's first row has arrived.
    ASSERT_TRUE(WaitUntilViewable());
    LIST_CONTROL* list = terminal->getList();
    DesktopWindow* tw = terminal->getWindow();
    ASSERT_GT(list->getRows(), 0);
    const LIST_ROW* first = list->getRow(0);
    Screenshot shot;
    for (int attempt = 0; attempt < 100; ++attempt) {
        RepaintDesktop();
        Turn();
        ASSERT_TRUE(TakeScreenshot(&shot));
        ASSERT_GE(shot.width, screenWidth_);
        if (shot.at(tw->left + first->box.right, tw->top + first->box.top) == Rgb(first->normalBack))
            break;
        SDL_Delay(50);
    }

    // The terminal's rows: each line's glyphs in the row's text colour.
    int shown = 0;
    for (int i = 0; i < list->getRows(); ++i) {
        LIST_ROW* row = list->getRow(i);
        ASSERT_NE(row, nullptr);
        if (!row->getText())
            continue;
        ++shown;
        ExpectText(shot, row->getText(), tw->left + row->box.left + 1, tw->top + row->box.top, Rgb(row->normalText));
        EXPECT_EQ(shot.at(tw->left + row->box.right, tw->top + row->box.top), Rgb(row->normalBack));
    }
    EXPECT_EQ(shown, 10);
    EXPECT_EQ(std::string(list->getRow(0)->getText()), "Line 1 of the batch ");

    // The panel's title and the buttons' labels, centred in colour 176.
    DesktopWindow* pw = panel->getWindow();
    const FontMetrics* f = GetDefaultFont();
    auto expectCaption = [&](BITMAP_CONTROL* c) {
        const char* text = c->getText();
        ASSERT_NE(text, nullptr);
        const int x = std::max((c->width() - f->textWidth(text)) / 2, 0);
        const int y = (c->height() - f->getHeight()) / 2;
        ExpectText(shot, text, pw->left + c->box.left + x, pw->top + c->box.top + y, Rgb(176));
    };
    expectCaption(panel->title);
    EXPECT_STREQ(panel->title->getText(), "Save & Load");
    for (BITMAP_CONTROL* b : {panel->loadButton, panel->saveButton, panel->addButton, panel->deleteButton})
        expectCaption(b);

    // Every pixel of every control of the panel is a colour the controls
    // draw with.
    std::set<uint32_t> allowed;
    for (int i : {176, 178, 180, 182, 184, 186, 187, 188, 190, 193, 252})
        allowed.insert(Rgb(i));
    int controls = 0;
    if (Control* first = pw->getFirstControl()) {
        Control* c = first;
        do {
            ++controls;
            for (int y = c->box.top; y <= c->box.bottom; ++y)
                for (int x = c->box.left; x <= c->box.right; ++x) {
                    const uint32_t rgb = shot.at(pw->left + x, pw->top + y);
                    ASSERT_TRUE(allowed.count(rgb)) << std::hex << rgb << std::dec << " at " << x << "," << y;
                }
            c = c->next;
        } while (c && c != first);
    }
    EXPECT_GE(controls, 10);
}

}  // namespace
