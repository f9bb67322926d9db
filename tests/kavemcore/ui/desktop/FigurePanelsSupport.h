#pragma once
// Helpers of the figure panel tests: a stream keeping object references in
// its own table, cube figures, and the way a user opens a panel from the
// desktop menu's "Open" submenu.

#include "CubePolyhedron.h"
#include "DesktopTestSupport.h"

#include "document/Figures.h"
#include "document/MemoryStream.h"
#include "mainlib/Stream.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/contours/ContourPanelInstall.h"
#include "ui/crystal/CrystalPanelInstall.h"
#include "ui/defects/DefectPanelInstall.h"
#include "ui/desktop/DesktopPanelInstall.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/diamond/DiamondPanelInstall.h"
#include "ui/figures/FigurePanelInstall.h"
#include "ui/photo/PhotoPanelInstall.h"
#include "ui/rough/RoughPanelInstall.h"
#include "ui/scene/ScenePanelInstall.h"
#include "ui/settings/SettingsPanelInstall.h"
#include "ui/station/StationPanelInstall.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Menu.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "mainlib/ScreenOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace figure_panels {

// Object references as indexes into the stream's own table.
class RefStream : public MEMORY_STREAM {
public:
    RefStream() : MEMORY_STREAM(64) {}
    int writeObjectRef(const OBJECT* object) override
    {
        if (!object) {
            WriteU32(*this, 0);
            return 0;
        }
        objects.push_back(const_cast<OBJECT*>(object));
        WriteU32(*this, static_cast<uint32_t>(objects.size()));
        return static_cast<int>(objects.size());
    }
    int readObjectRef(OBJECT*& object) override
    {
        const uint32_t index = ReadU32(*this);
        object = index >= 1 && index <= objects.size() ? objects[index - 1] : nullptr;
        return static_cast<int>(index);
    }
    std::vector<OBJECT*> objects;
};

// The objects a list model shows, in order.
inline std::vector<OBJECT*> Objects(const LIST_MODEL* model)
{
    std::vector<OBJECT*> out;
    for (LIST_NODE* n = model->first(); n; n = n->next)
        out.push_back(n->getObject());
    return out;
}

// A fragment figure of the cube [-h, h]^3 shifted by (x, y, z).
inline POLYHEDRON_ENTRY* CubeFigure(double h, double x = 0, double y = 0, double z = 0)
{
    auto* figure = new POLYHEDRON_ENTRY(vt_test::MakeCube(h));
    figure->placed->placement.shift = DEVORU(x, y, z);
    return figure;
}

// The browser moved to the folder (a native path) and the name typed.
inline void ChooseInFileBrowser(FILE_BROWSER* b, const std::string& folder, const char* name)
{
    std::string stored = folder;
    for (char& c : stored)
        if (c == '/')
            c = '\\';
    FILE_BROWSER_VALUE v;
    v.text = stored.c_str();
    ASSERT_EQ(0, FileBrowserRequest(BROWSER_SET_FOLDER, b, &v, BROWSER_TEXT));
    b->setNameText(name);
}

// What the engine's start-up installs of the ui folders' panels, in its
// order, with the workspace bar's own actions (the desktop's menu actions
// and mouse mode keys apart).
inline void InstallFolderPanels()
{
    InstallWorkspaceBarActions();
    InstallDesktopPanels();
    InstallContourPanels();
    InstallSettingsPanels();
    InstallFigurePanels();
    InstallPhotoPanels();
    InstallDiamondPanels();
    InstallCrystalPanels();
    InstallDefectPanels();
    InstallRoughClassificationPanel();
    InstallScenePanels();
    InstallStationPanels();
}

class PanelTest : public desktop_test::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        RegisterIconType();
        InstallFolderPanels();
        before_ = panels();
    }
    // Destroys the panels the test made; those of the process (the
    // terminal's) stay, and go back on the desktop.
    void TearDown() override
    {
        CloseAllPopupMenus();
        ClearEditFocus();
        for (OBJECT* panel : panels())
            if (std::find(before_.begin(), before_.end(), panel) == before_.end())
                PANEL::destroy(static_cast<PANEL*>(panel));
        before_.clear();
        DesktopTest::TearDown();
    }
    // The panels of the type linked to the panels root.
    static std::vector<OBJECT*> panels(int type = -1)
    {
        std::vector<OBJECT*> out;
        LINK_LOCK lock;
        for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
            if (OBJECT* t = l->target(); t && (type < 0 || t->getType() == type))
                out.push_back(t);
        return out;
    }
    // The lines of the message boxes now open, the newest box first.
    static std::vector<std::string> MessageLines()
    {
        std::vector<std::string> out;
        for (OBJECT* p : panels())
            if (auto* box = dynamic_cast<MESSAGE_BOX*>(p))
                for (int i = 0; i < box->getLineCount(); ++i)
                    out.emplace_back(box->getLine(i)->getText() ? box->getLine(i)->getText() : "");
        return out;
    }
    // The inner tools menu's action of the caption run as the workspace bar
    // runs it: the panel of type PANEL_TYPE it opened, or null.
    template <class PANEL_TYPE>
    static PANEL_TYPE* OpenFromAction(const char* caption)
    {
        WORKSPACE_ACTION action = FindWorkspaceAction(caption);
        EXPECT_NE(nullptr, action) << caption;
        if (!action)
            return nullptr;
        const std::vector<OBJECT*> before = panels();
        action();
        for (OBJECT* o : panels())
            if (std::find(before.begin(), before.end(), o) == before.end())
                if (auto* p = dynamic_cast<PANEL_TYPE*>(o))
                    return p;
        return nullptr;
    }
    // A right press on the bare desktop, "Open" (or submenu), then the
    // item: what a user does. The item must carry a tip.
    static void ChooseFromOpenMenu(const char* text, int x = 600, int y = 500, const char* submenu = "Open")
    {
        SetMousePosition(x, y);
        Send(desktop_test::Mouse(x, y, desktop_test::kRightPress));
        ASSERT_EQ(1, GetPopupMenuCount());
        auto* open = static_cast<SUBMENU_ITEM*>(GetPopupMenu(0)->findItem(submenu));
        ASSERT_NE(nullptr, open);
        MENU* sub = open->openSubmenu();
        ASSERT_NE(nullptr, sub);
        MENU_ITEM* item = sub->findItem(text);
        ASSERT_NE(nullptr, item);
        ASSERT_NE(nullptr, item->tipText);
        EXPECT_GT(std::string(item->tipText).size(), 5u);
        item->click();
        SetMousePosition(x, y);
    }

private:
    std::vector<OBJECT*> before_;
};

}  // namespace figure_panels
