#pragma once
// Helpers of the window control tests: a scene window opened the way a
// user opens one, the rows of its window control, and a row's panel menu.

#include "FigurePanelsSupport.h"

#include "ui/toolkit/Menu.h"
#include "ui/scene/WindowControl.h"
#include "ui/scene/WindowRows.h"

#include <gtest/gtest.h>

namespace window_controls {

// The newest scene window.
inline SCENE_WINDOW* NewestSceneWindow()
{
    const auto& all = GetWindowObjects();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->getType() == SCENE_WINDOW_TYPE)
            return static_cast<SCENE_WINDOW*>(*it);
    return nullptr;
}

inline WINDOW_CONTROL* ControlOf(SCENE_WINDOW* window)
{
    for (WINDOW_CONTROL* c : OpenWindowControls())
        if (c->getSceneWindow() == window)
            return c;
    return nullptr;
}

inline WINDOW_ROW* RowOf(WINDOW_CONTROL* control, OBJECT* object)
{
    for (WINDOW_ROW* r : control->getRows())
        if (r->object == object)
            return r;
    return nullptr;
}

// Opens the item of a popup menu: the newest open popup's item.
inline void ChooseFromNewestPopup(const char* text)
{
    ASSERT_GT(GetPopupMenuCount(), 0);
    MENU* menu = GetPopupMenu(GetPopupMenuCount() - 1);
    MENU_ITEM* item = menu->findItem(text);
    ASSERT_NE(nullptr, item) << text;
    item->click();
}

// A test whose scene windows are deleted before the panels.
class SceneTest : public figure_panels::PanelTest {
protected:
    void TearDown() override
    {
        CloseAllPopupMenus();
        for (SCENE_WINDOW* w = NewestSceneWindow(); w; w = NewestSceneWindow())
            delete w;
        figure_panels::PanelTest::TearDown();
    }
    // "Open" > "Scene window": the window and its window control.
    WINDOW_CONTROL* openScene()
    {
        ChooseFromOpenMenu("Scene window");
        SCENE_WINDOW* window = NewestSceneWindow();
        return window ? ControlOf(window) : nullptr;
    }
    // A click on the row's panel button, then the item.
    static void ChooseFromRowPanelMenu(WINDOW_CONTROL* control, OBJECT* object, const char* text)
    {
        WINDOW_ROW* row = RowOf(control, object);
        ASSERT_NE(nullptr, row);
        ASSERT_NE(nullptr, row->panelButton);
        row->panelButton->click();
        ChooseFromNewestPopup(text);
    }
};

}  // namespace window_controls
