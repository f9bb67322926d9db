// The "PHOTO" panel: the photo files of the working folder, the project's
// own highlighted, "Add" and "Remove", and the preview of a chosen file.

#include "FigurePanelsSupport.h"
#include "TempFolder.h"

#include "Photo/ObjectDrag.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoFileList.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoName.h"
#include "Photo/ProjectPhotoList.h"
#include "mainlib/GrayImage.h"
#include "mainlib/SharedPicture.h"
#include "ui/desktop/MenuActions.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/PhotoListPanel.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/scene/WindowControl.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace photo_list_panel_test {

// One list row as the tests compare it. The defaulted equality lets whole vectors of rows be
// compared, so order, names and both colours are checked together.
struct Row {
    std::string name;
    int text, background;
    bool operator==(const Row&) const = default;
};

class PhotoListPanelTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        old_ = std::filesystem::current_path();
        // Photo scans read the current folder, so the switch to the temporary one comes before the
        // panel is installed and before any test scans.
        std::filesystem::current_path(folder_.path());
        InstallPhotoListPanel();
    }
    void TearDown() override
    {
        // Destroying a panel also takes its link out of the registry, so the loop asks for the
        // first link again each time. Stepping on from the old link would read freed memory.
        for (OBJECT_LINK* l = PhotoListPanelRegistry.firstLink(); l; l = PhotoListPanelRegistry.firstLink())
            PANEL::destroy(static_cast<PANEL*>(l->target()));
        // Names added by one test must not be highlighted in the next, so the project list goes as
        // well.
        delete GetProjectPhotoList();
        // The old folder has to be current again before the scan below, or the temporary folder
        // would be scanned once more. It also leaves folder_ free to be removed when the fixture
        // is destroyed.
        std::filesystem::current_path(old_);
        ScanPhotoFolder();  // the registry of the test's folder goes
        SetPhotoListRefresh(nullptr);
        PanelTest::TearDown();
    }
    // The content is only zero bytes; for the list, the name and the size are what count.
    void write(const std::string& name, size_t size) const { folder_.write(name, std::string(size, '\0')); }
    static std::vector<Row> Rows(PHOTO_LIST_PANEL* p)
    {
        std::vector<Row> out;
        for (LIST_NODE* n = p->rows->first(); n; n = n->next)
            out.push_back({n->getObject()->getName(), n->textColour, n->backgroundColour});
        return out;
    }
    // Returns null when no row has the name. Tests search again after the list has been refreshed
    // instead of keeping a node from before.
    static LIST_NODE* Node(PHOTO_LIST_PANEL* p, const std::string& name)
    {
        for (LIST_NODE* n = p->rows->first(); n; n = n->next)
            if (name == n->getObject()->getName())
                return n;
        return nullptr;
    }
    static bool Enabled(BITMAP_CONTROL* b) { return (b->flags & WIDGET_DISABLED) == 0; }
    // Writes a 512 by 512 bitmap of a single grey. A failed ASSERT leaves only this helper, so the
    // calling test still runs on without the file.
    void grey(const std::string& name, int value) const
    {
        PHOTO_IMAGE photo;
        ASSERT_TRUE(photo.resize(512, 512));
        std::memset(photo.getPixels(), value, 512 * 512);
        ASSERT_TRUE(WritePhotoFile(folder_.file(name).c_str(), &photo, PHOTO_FILE_BITMAP));
    }

    vt_test::TempFolder folder_;
    std::filesystem::path old_;
};

TEST_F(PhotoListPanelTest, TheInnerMenuItemOpensThePanelOnTheFoldersPhotos)
{
    // Three of these six files are listed. "ABCDEFGH.bmp" and "Z.bmpx" pass with a single byte, so
    // their content isn't examined, and "Q.dat" passes with 262144 bytes, which is 512 * 512.
    // "ABCDEFGHI.bmp" has its dot too late, "P.b.mp" has no ".bmp" in it, and "RAW2" is one byte
    // short of that size.
    write("ABCDEFGH.bmp", 1);
    write("Z.bmpx", 1);
    write("Q.dat", 262144);
    write("ABCDEFGHI.bmp", 1);  // its dot is the tenth character
    write("P.b.mp", 1);
    write("RAW2", 262143);
    ScanPhotoFolder();  // as "cd" does; the panel scans only a folder never scanned
    MENU* menu = new MENU(10, 10);
    FillInnerToolsMenu(menu, nullptr);
    MENU_ITEM* item = dynamic_cast<MENU_ITEM*>(menu->findItem("Photo..."));
    ASSERT_NE(nullptr, item);
    EXPECT_STREQ("The photo files of the folder and of the project", item->tipText);
    item->click();
    delete menu;
    ASSERT_NE(nullptr, PhotoListPanelRegistry.firstLink());
    auto* p = dynamic_cast<PHOTO_LIST_PANEL*>(PhotoListPanelRegistry.firstLink()->target());
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("PHOTO", p->getTitle());
    EXPECT_EQ(256, p->getWindow()->width);
    EXPECT_TRUE(p->rows->first() == nullptr) << "\"All\" off: the project's only";
    // "All" is a check box whose tick shows when it is on.
    const DesktopWindow* w = p->getWindow();
    // Copies the 16 by 16 screen pixels where the check box is drawn, offset from the window's
    // corner. Taken before and after the click, the two copies show whether a tick appeared.
    const auto box = [&] {
        std::vector<int> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                pixels.push_back(Pixel(w->left + 8 + x, w->top + 38 + y));
        return pixels;
    };
    p->getWindow()->redraw();
    const std::vector<int> off = box();
    p->all->click();
    EXPECT_TRUE(p->all->isChecked());
    const std::vector<int> on = box();
    int changed = 0;
    for (size_t i = 0; i < on.size(); ++i)
        changed += on[i] != off[i];
    // More than 8 of the 256 pixels must differ, so a stray pixel or two doesn't pass for a tick.
    EXPECT_GT(changed, 8) << "no tick drawn";
    std::vector<std::string> names;
    for (const Row& r : Rows(p))
        names.push_back(r.name);
    // The order in which the folder's files are listed is not under test, so the names are sorted
    // first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"ABCDEFGH.bmp", "Q.dat", "Z.bmpx"}), names);
}

TEST_F(PhotoListPanelTest, TheInnerPalettesPhotoButtonOpensThePanel)
{
    EDIT_PANEL* palette = OpenInnerObjectsPalette();
    ASSERT_NE(nullptr, palette);
    BITMAP_CONTROL* photo = nullptr;
    const PANEL_WINDOW* w = palette->getWindow();
    // The controls form a ring, so the walk ends when it is back at the first one. The null check
    // covers a window without controls.
    for (Control* c = w->getFirstControl(); c && !photo;) {
        auto* b = dynamic_cast<BITMAP_CONTROL*>(c);
        if (b && b->getText() && std::strcmp(b->getText(), "Ph") == 0)
            photo = b;
        c = c->next;
        if (c == w->getFirstControl())
            break;
    }
    ASSERT_NE(nullptr, photo);
    EXPECT_TRUE(photo->isEnabled());
    photo->click();
    ASSERT_NE(nullptr, PhotoListPanelRegistry.firstLink());
    EXPECT_NE(nullptr, dynamic_cast<PHOTO_LIST_PANEL*>(PhotoListPanelRegistry.firstLink()->target()));
}

TEST_F(PhotoListPanelTest, ProjectPhotosAreHighlightedAddAndRemoveChangeTheProjectList)
{
    write("Z.bmpx", 1);
    write("other.bmp", 1);
    ScanPhotoFolder();
    GetProjectPhotoList()->addName("Z.bmpx");
    PHOTO_LIST_PANEL* p = OpenPhotoListPanel();
    // With "All" off the only row is the project's file, in the highlight colours: text 180 on
    // background 251.
    EXPECT_EQ((std::vector<Row>{{"Z.bmpx", 180, 251}}), Rows(p));
    p->all->click();
    ASSERT_EQ(2u, Rows(p).size());
    LIST_NODE* other = Node(p, "other.bmp");
    ASSERT_NE(nullptr, other);
    EXPECT_NE(251, other->backgroundColour) << "plain, without the highlight";

    // One project file and one other: both buttons.
    Node(p, "Z.bmpx")->click(0);
    // click(1) adds to the selection where click(0) starts a new one, so both files are now
    // chosen. The buttons are updated by a posted event, hence the RunUntilIdle before they are
    // checked.
    Node(p, "other.bmp")->click(1);
    RunUntilIdle();
    EXPECT_TRUE(Enabled(p->addButton));
    EXPECT_TRUE(Enabled(p->removeButton));
    p->addButton->click();
    EXPECT_NE(nullptr, GetProjectPhotoList()->find("other.bmp"));
    EXPECT_EQ(251, Node(p, "other.bmp")->backgroundColour) << "refreshed";

    // "All" goes off again and two rows still remain, because "other.bmp" now belongs to the
    // project.
    p->all->click();
    EXPECT_EQ(2u, Rows(p).size());
    p->list->setAllSelected(1);
    // The selection is set directly here and then reported by hand. With both files already in the
    // project there is nothing to add, so only "Remove" stays enabled.
    p->list->fireSelection();
    RunUntilIdle();
    EXPECT_FALSE(Enabled(p->addButton));
    EXPECT_TRUE(Enabled(p->removeButton));
    p->removeButton->click();
    EXPECT_EQ(0, GetProjectPhotoList()->count());
    // Both files are still in the folder; the rows vanish because "All" is off and the project no
    // longer names them.
    EXPECT_TRUE(Rows(p).empty()) << "\"Remove\" empties the project's list";
}

TEST_F(PhotoListPanelTest, TheChosenPhotoPreviewsAtOneQuarterAndAnUnreadableOneAsGreyZero)
{
    grey("flat.bmp", 100);
    // Ten zero bytes under a ".bmp" name: the file gets into the list, but no picture can be read
    // from it.
    write("broken.bmp", 10);
    ScanPhotoFolder();
    PHOTO_LIST_PANEL* p = OpenPhotoListPanel();
    p->all->click();
    Node(p, "flat.bmp")->click(0);
    RunUntilIdle();
    EXPECT_STREQ("flat.bmp", p->nameButton->getText());
    EXPECT_STREQ("flat.bmp", p->photoName->getName());
    // Pixel reads the screen, so the whole desktop is marked for repaint and painted before the
    // comparison.
    RepaintDesktop();
    PaintDesktopDamage();
    const DesktopWindow* w = p->getWindow();
    // The screen holds palette indexes, not greys, so the expected value of grey 100 is looked up
    // in the map.
    const unsigned char index = GreyToPaletteMap()[100];
    // Counting the wrong pixels gives one failure with a number instead of up to 16384 separate
    // ones. The 512 pixel photo at one quarter fills 128 by 128.
    int differ = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            differ += Pixel(w->left + 116 + x, w->top + 56 + y) != index;
    EXPECT_EQ(0, differ);
    EXPECT_NE(index, Pixel(w->left + 116 + 128, w->top + 56)) << "128 pixels wide";

    // A press on the name button drags the panel's photo name.
    RunUntilIdle();
    // The point lies 20 right and 10 down from the name button's corner. The press alone must
    // start the drag; the drag is finished before the release is sent.
    Send(desktop_test::Mouse(w->left + 116 + 20, w->top + 222 + 10, desktop_test::kLeftPress));
    EXPECT_EQ(p->photoName, GetDraggedObject());
    FinishDrag();
    Send(desktop_test::Mouse(w->left + 116 + 20, w->top + 222 + 10, desktop_test::kLeftRelease));

    Node(p, "broken.bmp")->click(0);
    RunUntilIdle();
    PaintDesktopDamage();
    // The earlier photo's grey 100 must be gone from every preview pixel, not merely left standing
    // when the new file can't be read.
    const unsigned char black = GreyToPaletteMap()[0];
    differ = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            differ += Pixel(w->left + 116 + x, w->top + 56 + y) != black;
    EXPECT_EQ(0, differ);
}

TEST_F(PhotoListPanelTest, WithPreviewOnTheChosenPhotoGoesToTheCurrentScene)
{
    grey("flat.bmp", 90);
    ScanPhotoFolder();
    RegisterScenePanelType();
    auto* host = new SCENE_HOST_PANEL(0, 0);
    // The scene's photo is emptied first, so a grey of 90 found there later can only come from the
    // click on the row.
    host->view()->photo.clear();
    PHOTO_LIST_PANEL* p = OpenPhotoListPanel();
    p->all->click();
    p->previewToCurrent->click();
    // The return value tells whether a scene took the photo: 0 without a current object, 1 below
    // even when a null name only clears the photo.
    EXPECT_EQ(0, ShowPhotoInCurrentObject("flat.bmp")) << "no current object";
    SetCurrentObject(host->scene());
    Node(p, "flat.bmp")->click(0);
    RunUntilIdle();
    EXPECT_EQ(90, host->view()->photo.getPixel(5, 5)) << "loaded into the scene's photo";
    EXPECT_STREQ("flat.bmp", GetImageName(&host->view()->photo));
    EXPECT_EQ(0, p->preview->getImage()->pixels()[0]) << "the preview stays as it was";
    EXPECT_EQ(1, ShowPhotoInCurrentObject(nullptr));
    EXPECT_EQ(0, host->view()->photo.getPixel(5, 5)) << "no name: cleared";
    // The current object is the host's own scene, so it is reset before the host is destroyed and
    // doesn't outlive it as a stale pointer.
    SetCurrentObject(nullptr);
    PANEL::destroy(host);
}

TEST_F(PhotoListPanelTest, AddingASavedPhotoReachesTheOpenPanels)
{
    ScanPhotoFolder();
    PHOTO_LIST_PANEL* p = OpenPhotoListPanel();
    EXPECT_TRUE(Rows(p).empty());
    // No "shot.bmp" exists in the folder and nothing is rescanned, so the row comes from the
    // project list alone. No events are run in between either: the open panel must be refreshed
    // within the call.
    AddPhotoToProject("shot.bmp");
    EXPECT_EQ((std::vector<Row>{{"shot.bmp", 180, 251}}), Rows(p));
}

}  // namespace photo_list_panel_test
