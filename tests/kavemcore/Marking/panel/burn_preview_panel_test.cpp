// The "Preview" panel on the memory screen: its layout, rows and
// statistics, switching off and restoring, the darkness of the marking
// panel, the burned-lines files it saves and opens, and the line sets it
// answers as the marking panel's marking-line object.

#include "FigurePanelsSupport.h"
#include "PrintCapture.h"
#include "TempFolder.h"
#include "Marking/lines/BurnPreview.h"
#include "Marking/lines/BurnedLines.h"
#include "Marking/lines/LineSets.h"
#include "Marking/panel/BurnPreviewPanel.h"
#include "Marking/panel/MarkingUndo.h"
#include "Marking/panel/LineOverlay.h"
#include "Marking/panel/MarkingPanelPhoto.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/solution/Marking.h"
#include "Diamond/CuttingFigures.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "document/Layer.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/GrayImage.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/SharedPicture.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace burn_preview_panel_test {

class PreviewPanel : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the types are registered before the marking panel is
        // created and linked into the panel list.
        PanelTest::SetUp();
        RegisterRunOnMainThreadHandler();
        RegisterMarkingPanelType();
        RegisterBurnedLinesTypes();
        panel = CreateMarkingPanel();
        LinkObjects(&PanelList, panel);
    }

    // Two sets: one regular line of 2 mm and one device-restricted line
    // of 3 mm; the second set a low-accuracy line of 0.5 mm.
    static void TwoSets(LINE_SET_LIST& sets, StringArray& names)
    {
        // The lists take raw pointers made with new; the test frees none of them. Set and name
        // belong together by index, so both lists must grow in step.
        auto* a = new LINE_SET(0);
        a->lines.add(new BURN_LINE(DEVORU(0, 0, 0), DEVORU(2, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 0, 1)));
        auto* blocked = new BURN_LINE(DEVORU(0, 0, 0), DEVORU(0, 3, 0), DEVORU(1, 0, 0), DEVORU(0, 0, 1));
        // Bit 4 is the one that makes the line device-restricted; the further bit 0x400 is there
        // to be found again after saving.
        blocked->flags = 0x404;
        a->lines.add(blocked);
        sets.add(a);
        // With both sets chosen the burned length is 2 + 0.5 = 2.5 mm, since low accuracy does not
        // block a line, and the blocked length is 3 mm.
        auto* b = new LINE_SET(0);
        auto* low = new BURN_LINE(DEVORU(0, 0, 1), DEVORU(0, 0, 1.5), DEVORU(1, 0, 0), DEVORU(0, 0, 1));
        low->flags = 0x8;
        b->lines.add(low);
        sets.add(b);
        names.addCopy("Diamond 1");
        names.addCopy("Layer 1");
    }

    MarkingOutPanel* panel = nullptr;
};

// Box edges are inclusive, so a width is right - left + 1: left 10 and width 400 mean right 409.
// The ASSERT leaves the helper before a missing control is read.
void ExpectBox(const Control* c, int x, int y, int w, int h)
{
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->box.left, x);
    EXPECT_EQ(c->box.top, y);
    EXPECT_EQ(c->box.right - c->box.left + 1, w);
    EXPECT_EQ(c->box.bottom - c->box.top + 1, h);
}

// The capture size for one test, restored after.
struct CaptureSize {
    // The old size must be read before the new one is set, or the destructor would restore the
    // test's own size.
    CaptureSize(int w, int h)
    {
        PhotoFrameSettingsRef r;
        r.attach();
        r.getCaptureSize(&w_, &h_);
        set(w, h);
    }
    ~CaptureSize() { set(w_, h_); }
    static void set(int w, int h)
    {
        PhotoFrameNotifier n(0);
        n.attach();
        n.setCaptureSize(w, h);
    }
    int w_ = 0, h_ = 0;
};

TEST_F(PreviewPanel, PictureHeightFromTheCaptureSize)
{
    // The picture is 400 wide and its height follows the capture's proportions: 640 x 480 gives
    // 400 * 480 / 640 = 300. For 800 x 100 that would be 50, which is raised to 64. A size of 0 x
    // 0 has no proportion and falls back to 300.
    const struct {
        int w, h, expected;
    } cases[] = {{0, 0, 300}, {640, 480, 300}, {800, 100, 64}, {400, 600, 600}};
    for (const auto& c : cases) {
        CaptureSize size(c.w, c.h);
        BURN_PREVIEW_PANEL* preview = new BURN_PREVIEW_PANEL;
        EXPECT_EQ(preview->pictureHeight(), c.expected) << c.w << " x " << c.h;
        PANEL::destroy(preview);
    }
}

TEST_F(PreviewPanel, LayoutForAnUnreadableCaptureSize)
{
    CaptureSize unreadable(0, 0);
    LINE_SET_LIST sets;
    StringArray names;
    TwoSets(sets, names);
    BURN_PREVIEW_PANEL* preview = OpenLinePreview(sets, names, panel);
    ASSERT_NE(preview, nullptr);
    EXPECT_STREQ(preview->getTitle(), "Preview");
    // The positions below are fixed numbers that hold only for this height, so another height ends
    // the test here.
    ASSERT_EQ(preview->pictureHeight(), 300);
    // The width adds up as 10 margin, 400 picture, 4 space, four buttons of 48 and 10 margin: 616.
    EXPECT_EQ(preview->getWindow()->width, 616);
    EXPECT_EQ(preview->getWindow()->height, 358);
    ExpectBox(preview->sceneView(), 10, 30, 400, 300);
    const char* pictures[4] = {"pvDiamond", "pvModel", "pvMark", "pvClear"};
    for (int i = 0; i < 4; ++i)
        ExpectBox(preview->findControl(pictures[i]), 414 + 48 * i, 238, 48, 48);
    // The two buttons share the width of the four pictures, 2 * 96 = 4 * 48, and end level with
    // the scene view: 310 + 20 = 30 + 300.
    ExpectBox(preview->findControl("draw"), 414, 310, 96, 20);
    ExpectBox(preview->findControl("cancel"), 510, 310, 96, 20);
    ExpectBox(preview->legendBox(LINE_REGULAR), 10, 336, 14, 14);
    ExpectBox(preview->legendBox(LINE_OPERATOR_OFF), 250, 336, 14, 14);
    // The regular legend box in the palette index nearest to green.
    EXPECT_EQ(static_cast<uint32_t>(preview->legendBox(LINE_REGULAR)->background[0]),
              LineCategoryColour(0) & 0xFF);
}

// A box from -half to half as the marking panel's rough model while it
// lives.
struct RoughModel {
    RoughModel(MarkingOutPanel* panel, double half)
        : panel(panel), body(MakeBoxPolyhedron(DEVORU(-half, -half, -half), DEVORU(half, half, half)))
    {
        // The placed object only refers to the body; the unique_ptr owns it and frees it last,
        // since body is declared before figure.
        figure.placed = new PLACED_POLYHEDRON(body.get(), BASIS());
        EXPECT_EQ(panel->setFieldObject("model3Object", &figure), 0);
    }
    // The order matters: the panel lets go of the figure first, then the placed object is deleted,
    // and the pointer is cleared so that the figure's own destructor finds nothing left to free.
    ~RoughModel()
    {
        panel->setFieldObject("model3Object", nullptr);
        delete figure.placed;
        figure.placed = nullptr;
    }
    MarkingOutPanel* panel;
    std::unique_ptr<POLYHEDRON> body;
    FIGURE_ENTRY figure;
};

// The scene picture after the pending repaint.
std::vector<unsigned char> ScenePicture(BURN_PREVIEW_PANEL* preview)
{
    // The pending repaint is run first, then the pixels are copied. The copy stays as it is when
    // the view paints again, so pictures from different moments can be compared.
    SCENE_VIEW_WINDOW* view = preview->sceneView();
    view->update();
    const GRAY_IMAGE* image = view->picture->image();
    return std::vector<unsigned char>(image->pixels(), image->pixels() + image->width * image->height);
}

// Whether a pixel within one of (x, y) of the 400 pixels wide picture has
// the colour.
bool ColourNear(const std::vector<unsigned char>& picture, int x, int y, uint32_t colour)
{
    // The neighbourhood of 3 x 3 pixels allows for rounding of a line's row. There is no bounds
    // check, and the row length of 400 is fixed: the point must lie at least one pixel inside a
    // picture of that width.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (picture[static_cast<size_t>((y + dy) * 400 + x + dx)] == (colour & 0xFF))
                return true;
    return false;
}

TEST_F(PreviewPanel, ScenePictureDrawsTheChosenSetsInTheirColoursWhereThePlacementPutsThem)
{
    // A capture as wide as the picture gives zoom 1, so one picture pixel is one capture pixel.
    CaptureSize size(400, 300);
    // A regular line at z = 2 and a device-restricted one at z = -3, each
    // from y = -5 to 5, at 10 pixels a millimetre: rows 130 and 180,
    // columns 150 to 250 of the 400 x 300 picture.
    LINE_SET_LIST sets;
    auto* a = new LINE_SET(0);
    a->lines.add(new BURN_LINE(DEVORU(0, -5, 2), DEVORU(0, 5, 2), DEVORU(1, 0, 0), DEVORU(1, 0, 0)));
    sets.add(a);
    auto* b = new LINE_SET(0);
    auto* blocked = new BURN_LINE(DEVORU(0, -5, -3), DEVORU(0, 5, -3), DEVORU(1, 0, 0), DEVORU(1, 0, 0));
    blocked->flags = 4;
    b->lines.add(blocked);
    sets.add(b);
    StringArray names;
    names.addCopy("Regular");
    names.addCopy("Device");
    BURN_PREVIEW_PANEL* preview = OpenLinePreview(sets, names, panel);
    SPIN identity;
    // Scale 10 gives 10 pixels a millimetre around the middle (200, 150): z = 2 lies 20 rows above
    // it, z = -3 lies 30 rows below, and y = -5 to 5 covers 50 columns either way.
    preview->sceneView()->placement = BASIS(identity.setIdentity(), DEVORU(0, 0, 0), 10, 0);
    preview->chooseRow(0, true);
    double zoom = 0;
    preview->sceneView()->viewTransform().getZoom(&zoom);
    EXPECT_DOUBLE_EQ(zoom, 1.0);  // 400 / capture width

    const uint32_t green = LineCategoryColour(0), orange = LineCategoryColour(4);
    std::vector<unsigned char> picture = ScenePicture(preview);
    // The size is asserted because the colour checks index the picture without a bounds check.
    ASSERT_EQ(picture.size(), 400u * 300u);
    // The outer columns lie 5 pixels inside the line's ends at 150 and 250, so rounding at an end
    // cannot decide the result.
    for (int x : {155, 200, 245}) {
        EXPECT_TRUE(ColourNear(picture, x, 130, green)) << x;
        EXPECT_TRUE(ColourNear(picture, x, 180, orange)) << x;
    }
    // Column 100 is left of the line's start and row 155 lies between the two lines, so a picture
    // filled with green would fail here.
    EXPECT_FALSE(ColourNear(picture, 100, 130, green));
    EXPECT_FALSE(ColourNear(picture, 200, 155, green));
    // On the screen inside the view at (10, 30) of the panel.
    RepaintDesktop();
    PaintDesktopDamage();
    const DesktopWindow* w = preview->getWindow();
    const Gr_box& box = preview->sceneView()->box;
    int onScreen = 0;
    // A screen position is the window's corner plus the view's box plus the picture pixel. The
    // line covers about 100 of the 101 columns, and four rows are searched to allow for rounding;
    // more than 90 green pixels means that it is there almost whole.
    for (int x = 150; x <= 250; ++x)
        for (int y = 129; y <= 132; ++y)
            onScreen += Pixel(w->left + box.left + x, w->top + box.top + y) == (green & 0xFF);
    EXPECT_GT(onScreen, 90);

    // A row left out is hidden, chosen again it shows.
    static_cast<WIDGET*>(preview->rowBox(0))->click();
    ASSERT_FALSE(preview->row(0)->chosen());
    picture = ScenePicture(preview);
    EXPECT_FALSE(ColourNear(picture, 200, 130, green));
    EXPECT_TRUE(ColourNear(picture, 200, 180, orange));
    preview->chooseRow(0, true);
    EXPECT_TRUE(ColourNear(ScenePicture(preview), 200, 130, green));

    // Switched off by the operator: the operator's yellow.
    preview->row(0)->piece(0)->flags |= BURN_LINE_OPERATOR_OFF;
    preview->overlay()->changed();
    preview->overlay()->sceneMessage(LINE_OVERLAY_REGISTER_MESSAGE);
    // The colour function takes a line's flag bits, not a category number: 0 gives green, 4 orange
    // and 0x40 the operator's colour.
    EXPECT_TRUE(ColourNear(ScenePicture(preview), 200, 130, LineCategoryColour(0x40)));
    PANEL::destroy(preview);
}

TEST_F(PreviewPanel, CameraPictureIsTheMarkingPanelsPhotoScaledToTheWidth)
{
    // An 800 x 600 capture at zoom 0.5: the photo (columns below 200 grey
    // 100, from 600 grey 200, 150 between) fills the 400 x 300 picture.
    CaptureSize size(800, 600);
    vt_test::TempFolder folder;
    PHOTO_IMAGE photo;
    ASSERT_TRUE(photo.resize(800, 600));
    for (int y = 0; y < 600; ++y) {
        // Each row of 800 pixels gets three bands: 200 of grey 100, 400 of grey 150 and 200 of
        // grey 200.
        std::memset(photo.getPixels() + y * 800, 100, 200);
        std::memset(photo.getPixels() + y * 800 + 200, 150, 400);
        std::memset(photo.getPixels() + y * 800 + 600, 200, 200);
    }
    const std::string path = folder.file("stone.bmp");
    ASSERT_TRUE(WritePhotoBitmap(path.c_str(), &photo));
    LoadMarkingPanelPhoto(path.c_str());
    LINE_SET_LIST sets;
    StringArray names;
    // The set lists are empty, so no line can cover the photo at the pixels checked.
    BURN_PREVIEW_PANEL* preview = OpenLinePreview(sets, names, panel);
    std::vector<unsigned char> picture = ScenePicture(preview);
    const unsigned char* greys = GreyToPaletteMap();
    // The picture holds palette indices, so the greys go through the map first. At zoom 0.5 the
    // picture columns 50, 200 and 350 show the photo columns 100, 400 and 700, one in each band.
    EXPECT_EQ(picture[150 * 400 + 50], greys[100]);
    EXPECT_EQ(picture[150 * 400 + 200], greys[150]);
    EXPECT_EQ(picture[150 * 400 + 350], greys[200]);
    PANEL::destroy(preview);

    // Without a photo: the no-photo colour.
    LoadMarkingPanelPhoto(nullptr);
    // A new preview is opened after the photo was taken away, so the colour seen does not come
    // from an earlier paint.
    preview = OpenLinePreview(sets, names, panel);
    picture = ScenePicture(preview);
    EXPECT_EQ(picture[150 * 400 + 100], preview->sceneView()->noPhotoColor);
    PANEL::destroy(preview);
}

TEST_F(PreviewPanel, TheShowTogglesShowAndHideTheDiamondsAndTheRoughModel)
{
    CaptureSize size(400, 300);
    // The rough model: a 20 mm box; a marking with one polished diamond.
    RoughModel rough(panel, 10);
    std::unique_ptr<DIAMOND_ENTRY> figure(MakeDefaultBrilliantFigure());
    // The pointer is kept after the marking has taken the diamond, because the overlay is asked
    // about this very object below.
    auto* stored = new DIAMOND_STORAGE;
    stored->assignFromFigure(*figure);
    auto* marking = new MARKING;
    marking->addDiamond(stored);
    LINE_SET_LIST sets;
    StringArray names;
    BURN_PREVIEW_PANEL* preview = OpenLinePreview(sets, names, panel);
    preview->setMarking(marking);
    SPIN identity;
    preview->sceneView()->placement = BASIS(identity.setIdentity(), DEVORU(0, 0, 0), 10, 0);
    preview->overlay()->changed();
    preview->overlay()->sceneMessage(LINE_OVERLAY_REGISTER_MESSAGE);
    // The picture with nothing shown is the measure for both ends of the test: it must differ once
    // the diamond shows and return unchanged after both toggles are off.
    const std::vector<unsigned char> bare = ScenePicture(preview);
    auto* diamonds = static_cast<WIDGET*>(preview->findControl("pvDiamond"));
    auto* model = static_cast<WIDGET*>(preview->findControl("pvModel"));

    diamonds->click();
    // Bit 1 stands for the diamonds and bit 2 for the rough model, so both together give 3.
    EXPECT_EQ(preview->shownFlags(), 1u);
    EXPECT_TRUE(preview->overlay()->isShown(stored));
    EXPECT_EQ(diamonds->getState() & WIDGET_PRESSED, WIDGET_PRESSED);
    const std::vector<unsigned char> withDiamond = ScenePicture(preview);
    EXPECT_NE(withDiamond, bare);
    model->click();
    EXPECT_EQ(preview->shownFlags(), 3u);
    // The box's edge at y = 10 mm: column 300.
    EXPECT_TRUE(ColourNear(ScenePicture(preview), 300, 150, rough.figure.placed->defaultColour));

    diamonds->click();
    model->click();
    EXPECT_EQ(preview->shownFlags(), 0u);
    EXPECT_FALSE(preview->overlay()->isShown(stored));
    EXPECT_EQ(diamonds->getState() & WIDGET_PRESSED, 0);
    EXPECT_EQ(ScenePicture(preview), bare);
    // The preview is closed while the rough model still exists; the RoughModel destructor runs
    // later, at the end of the test.
    PANEL::destroy(preview);
}

TEST_F(PreviewPanel, OverlayAnswersItsChangeStateAsAPointerOnly)
{
    LINE_SET_LIST sets;
    StringArray names;
    BURN_PREVIEW_PANEL* preview = OpenLinePreview(sets, names, panel);
    LINE_OVERLAY* overlay = preview->overlay();
    LINE_OVERLAY_CHANGE* state = nullptr;
    // The result 0 means that the value was delivered and 1 that it was not. The pointer leads to
    // the overlay's own state, not to a copy, so the later changes are seen through it.
    EXPECT_EQ(overlay->getValue(LINE_OVERLAY_CHANGE_VALUE, PROPERTY_POINTER, &state), 0);
    EXPECT_EQ(state, &overlay->changeState());
    int number = 0;
    EXPECT_EQ(overlay->getValue(LINE_OVERLAY_CHANGE_VALUE, PROPERTY_INT, &number), 1);
    overlay->changed();
    EXPECT_EQ(state->changed, 1);
    // Message 13 registers the overlay with the view again and repaints.
    SCENE_VIEW_WINDOW* view = preview->sceneView();
    // The overlay is taken out and the repaint flag cleared first, so that whatever is found
    // afterwards was done by the message.
    view->removeDrawer(overlay);
    view->flags &= ~SCENE_VIEW_INVALID;
    overlay->sceneMessage(LINE_OVERLAY_REGISTER_MESSAGE);
    // The count must be exactly 1: a second entry would mean that the message registers without
    // looking.
    EXPECT_EQ(std::count(view->drawers.begin(), view->drawers.end(), overlay), 1);
    // The message also uses up the change mark set by changed() above.
    EXPECT_EQ(state->changed, 0);
    EXPECT_TRUE(view->flags & SCENE_VIEW_INVALID);
    PANEL::destroy(preview);
    // Closed: the view had let go of the overlay first.
}

TEST_F(PreviewPanel, PictureButtonsShowTheirSecondPictureWhileTheMouseIsOver)
{
    LINE_SET_LIST sets;
    StringArray names;
    BURN_PREVIEW_PANEL* preview = OpenLinePreview(sets, names, panel);
    for (const char* name : {"PVDiamond", "PVModel", "PVMark", "PVClear"}) {
        // The control has the file's name with a small prefix: "PVDiamond" + 2 skips two
        // characters and leaves "Diamond", which gives "pvDiamond".
        std::string control = std::string("pv") + (name + 2);
        auto* button = static_cast<BITMAP_CONTROL*>(preview->findControl(control.c_str()));
        ASSERT_NE(button, nullptr) << control;
        // Loading the same path must give the same bitmap object the button holds, since pointers
        // are compared below. Each load is paired with a release at the end of the round.
        ScreenBitmap* normal = LoadScreenBitmap((std::string("System\\") + name + ".bmp").c_str());
        ScreenBitmap* hover = LoadScreenBitmap((std::string("System\\") + name + "1.bmp").c_str());
        // Without this a missing file would give null for both pictures and the comparisons would
        // say nothing.
        ASSERT_TRUE(normal && hover) << name;
        EXPECT_EQ(button->getPicture()->bitmap, normal) << name;
        button->fire(CONTROL_MOUSE_ENTER, nullptr);
        EXPECT_EQ(button->getPicture()->bitmap, hover) << name;
        button->fire(CONTROL_MOUSE_LEAVE, nullptr);
        EXPECT_EQ(button->getPicture()->bitmap, normal) << name;
        ReleaseScreenBitmap(normal);
        ReleaseScreenBitmap(hover);
    }
    PANEL::destroy(preview);
}

TEST_F(PreviewPanel, RowsAndStatisticsFollowTheChoice)
{
    LINE_SET_LIST sets;
    StringArray names;
    TwoSets(sets, names);
    BURN_PREVIEW_PANEL* preview = OpenLinePreview(sets, names, panel);
    ASSERT_EQ(preview->rowCount(), 2);
    EXPECT_STREQ(preview->row(0)->getName(), "Diamond 1");
    EXPECT_TRUE(preview->rowBox(0)->isChecked());
    EXPECT_TRUE(preview->rowBox(1)->isChecked());
    // The low-accuracy line counts as burned: 2 + 0.5 = 2.5. The device-restricted line of 3 mm
    // goes to the blocked length.
    EXPECT_STREQ(preview->lengthLabel()->getText(), "Line length 2.5mm");
    EXPECT_STREQ(preview->blockedLabel()->getText(), "Blocked lines 3.0mm");
    // A pressed legend box means that a chosen row has a line of this category.
    EXPECT_EQ(preview->legendBox(LINE_DEVICE_RESTRICTED)->getState() & WIDGET_PRESSED, WIDGET_PRESSED);
    EXPECT_EQ(preview->legendBox(LINE_LOW_ACCURACY)->getState() & WIDGET_PRESSED, WIDGET_PRESSED);

    preview->rowBox(0)->click();  // left out by the user
    EXPECT_FALSE(preview->row(0)->chosen());
    // With row 0 left out only the 0.5 mm line of row 1 remains, and the blocked line goes with
    // its row.
    EXPECT_STREQ(preview->lengthLabel()->getText(), "Line length 0.5mm");
    EXPECT_STREQ(preview->blockedLabel()->getText(), "Blocked lines 0.0mm");
    EXPECT_EQ(preview->legendBox(LINE_DEVICE_RESTRICTED)->getState() & WIDGET_PRESSED, 0);
    // The program's way of leaving a row out must update the same labels and boxes as the user's
    // click on the row box.
    preview->chooseRow(1, false);
    EXPECT_STREQ(preview->lengthLabel()->getText(), "Line length 0.0mm");
    for (int c = 0; c < LINE_CATEGORY_COUNT; ++c)
        EXPECT_EQ(preview->legendBox(c)->getState() & WIDGET_PRESSED, 0) << c;
}

TEST_F(PreviewPanel, DarknessFollowsTheMarkingPanel)
{
    LINE_SET_LIST sets;
    StringArray names;
    TwoSets(sets, names);
    int dark = 1;
    // The value is set before the preview opens, so the slider has to pick it up at the start and
    // not from a later change.
    ASSERT_EQ(panel->processValues()->setValue(45, PROPERTY_INT, &dark), 0);
    BURN_PREVIEW_PANEL* preview = OpenLinePreview(sets, names, panel);
    LIST_SLIDER* slider = preview->darknessSlider();
    EXPECT_EQ(slider->getValue(), 1);
    EXPECT_EQ(std::string(slider->getText()).rfind("Optimium", 0), 0u);
    // The link works both ways: moving the slider writes to the marking panel's value, and setting
    // that value below moves the slider.
    slider->stepBy(1);
    int value = -1;
    ASSERT_EQ(panel->processValues()->getValue(45, PROPERTY_INT, &value), 0);
    EXPECT_EQ(value, 2);
    dark = 0;
    panel->processValues()->setValue(45, PROPERTY_INT, &dark);
    EXPECT_EQ(slider->getValue(), 0);
}

TEST_F(PreviewPanel, WithoutSettingsTheDarknessShowsNotAvailable)
{
    // Created directly and not through OpenLinePreview, the panel has no marking panel behind it.
    // There is no value to show or to write to, so the slider is read-only.
    auto* preview = new BURN_PREVIEW_PANEL;
    EXPECT_EQ(std::string(preview->darknessSlider()->getText()).rfind("n/a", 0), 0u);
    EXPECT_TRUE(preview->darknessSlider()->isReadOnly());
    PANEL::destroy(preview);
}

TEST_F(PreviewPanel, SavedFileOpensAgainWithStatesAndDarkness)
{
    vt_test::TempFolder folder;
    LINE_SET_LIST sets;
    StringArray names;
    TwoSets(sets, names);
    BURN_PREVIEW_PANEL* preview = OpenLinePreview(sets, names, panel);
    // The two rows get different states, so swapped or lost states would show after loading.
    preview->chooseRow(1, false);
    preview->darknessSlider()->setValue(0);
    const std::string path = folder.file("lines.bdl");
    {
        OBJECT_REF ref(preview);
        ASSERT_TRUE(SaveBurnedLinesFile(ref, path.c_str()));
    }
    BURN_PREVIEW_PANEL* loaded = OpenBurnedLinesFile(path.c_str(), panel);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->rowCount(), 2);
    EXPECT_TRUE(loaded->row(0)->chosen());
    EXPECT_FALSE(loaded->row(1)->chosen());
    EXPECT_TRUE(loaded->rowBox(0)->isChecked());
    EXPECT_FALSE(loaded->rowBox(1)->isChecked());
    EXPECT_EQ(loaded->row(0)->pieceCount(), 2);
    // The whole flag word must come back, including the bit 0x400 that plays no part in the
    // category.
    EXPECT_EQ(loaded->row(0)->piece(1)->flags, 0x404u);
    EXPECT_EQ(loaded->darknessSlider()->getValue(), 0);
    int value = -1;
    panel->processValues()->getValue(45, PROPERTY_INT, &value);
    EXPECT_EQ(value, 0);
    // Row 1 comes back left out, so its 0.5 mm is missing from the length at once, without a
    // click.
    EXPECT_STREQ(loaded->lengthLabel()->getText(), "Line length 2.0mm");
}

TEST_F(PreviewPanel, StoredMarkingCutsTheLoadedPieces)
{
    vt_test::TempFolder folder;
    auto* set = new PREVIEW_LINE_SET("Across");
    set->pieces.add(new BURN_LINE(DEVORU(0, 0, -1), DEVORU(0, 0, 3), DEVORU(1, 0, 0), DEVORU(0, 0, 1)));
    BURNED_LINES stored(1);
    PtrArray list;
    list.add(set);
    stored.setContent(list, {1}, 2);
    const std::string uncut = folder.file("uncut.bdl");
    // This file is written before the marking is set, so the two files differ in the marking
    // alone.
    ASSERT_TRUE(WriteBurnedLinesFile(stored, uncut.c_str()));
    auto* marking = new MARKING;
    auto* layer = new OBJECT_LAYER();
    // The layer lies between z = 2 and z = 0. The line from z = -1 to 3 crosses both planes and
    // falls into three pieces: -1 to 0, 0 to 2 and 2 to 3.
    layer->setPlane1(PLANE(DEVORU(0, 0, 1), -2));
    layer->setPlane2(PLANE(DEVORU(0, 0, 1), 0));
    marking->addLayer(layer);
    stored.setMarking(marking);
    const std::string cut = folder.file("cut.bdl");
    ASSERT_TRUE(WriteBurnedLinesFile(stored, cut.c_str()));

    BURN_PREVIEW_PANEL* plain = OpenBurnedLinesFile(uncut.c_str(), panel);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->row(0)->pieceCount(), 1);
    BURN_PREVIEW_PANEL* cutPanel = OpenBurnedLinesFile(cut.c_str(), panel);
    ASSERT_NE(cutPanel, nullptr);
    // Each layer brings its two planes, and the cutting happens on loading: the stored set still
    // holds one piece.
    EXPECT_EQ(cutPanel->planes().size(), 2u);
    EXPECT_EQ(cutPanel->row(0)->pieceCount(), 3);
}

TEST_F(PreviewPanel, EmptyFileOpensAnEmptyPreview)
{
    vt_test::TempFolder folder;
    BURNED_LINES stored(1);
    const std::string path = folder.file("empty.bdl");
    ASSERT_TRUE(WriteBurnedLinesFile(stored, path.c_str()));
    BURN_PREVIEW_PANEL* loaded = OpenBurnedLinesFile(path.c_str(), panel);
    // An empty but readable file gives a panel without rows; a null result is kept for a file that
    // cannot be read.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->rowCount(), 0);
    EXPECT_STREQ(loaded->lengthLabel()->getText(), "Line length 0.0mm");
}

TEST_F(PreviewPanel, SavingAfterThePanelClosedWritesNothing)
{
    vt_test::TempFolder folder;
    LINE_SET_LIST sets;
    StringArray names;
    TwoSets(sets, names);
    BURN_PREVIEW_PANEL* preview = OpenLinePreview(sets, names, panel);
    // The reference is taken while the panel lives and turns null when the panel is destroyed, so
    // saving through it finds no panel and must not create a file.
    OBJECT_REF ref(preview);
    PANEL::destroy(preview);
    const std::string path = folder.file("late.bdl");
    EXPECT_FALSE(SaveBurnedLinesFile(ref, path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PreviewPanel, DamagedFileOpensNoPanel)
{
    vt_test::TempFolder folder;
    LINE_SET_LIST sets;
    StringArray names;
    TwoSets(sets, names);
    BURN_PREVIEW_PANEL* preview = OpenLinePreview(sets, names, panel);
    const std::string path = folder.file("lines.bdl");
    OBJECT_REF ref(preview);
    ASSERT_TRUE(SaveBurnedLinesFile(ref, path.c_str()));
    // Cut inside the burned-lines record.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 40);
    // The first preview is still open, so the number of panels is compared with the number before
    // and not with a fixed one.
    const size_t before = panels().size();
    vt_test::CapturedPrint().clear();
    SetPrintFunction(&vt_test::CapturePrint);
    // A failed load has to return null, print its message and leave no half-built panel in the
    // list.
    EXPECT_EQ(OpenBurnedLinesFile(path.c_str(), panel), nullptr);
    SetPrintFunction(nullptr);
    EXPECT_NE(vt_test::CapturedPrint().find("Load burned lines: cannot read"), std::string::npos);
    EXPECT_EQ(panels().size(), before);
}

TEST_F(PreviewPanel, SwitchingOffUpdatesTheLengthsAndRestoreClears)
{
    // The rough model: a large box in the marking panel's model field.
    RoughModel rough(panel, 50);
    // A polished diamond where it stands by default; its height range.
    std::unique_ptr<DIAMOND_ENTRY> figure(MakeDefaultBrilliantFigure());
    ASSERT_TRUE(figure && figure->placed && figure->placed->polyhedron);
    auto* stored = new DIAMOND_STORAGE;
    stored->assignFromFigure(*figure);
    // The start values lie far outside any model, so the first vertex replaces both.
    double low = 1e300, high = -1e300;
    const CONFORM place = figure->placed->placement;
    for (int i = 0; i < figure->placed->polyhedron->vertexCount; ++i) {
        // The vertices are in the diamond's own frame; the placement is applied first so that the
        // height fits the layers and lines, which are given in the stone's frame.
        const double z = place(figure->placed->polyhedron->vertices[i]).z;
        low = std::min(low, z);
        high = std::max(high, z);
    }
    const double middle = (low + high) / 2;
    // One layer through the diamond, one far above it.
    auto* marking = new MARKING;
    marking->addDiamond(stored);
    for (double centre : {middle, high + 20}) {
        auto* layer = new OBJECT_LAYER();
        // The planes lie half a millimetre above and below the centre, so each layer is 1 mm
        // thick. The second one is 20 mm above the diamond's highest vertex and cannot touch it.
        layer->setPlane1(PLANE(DEVORU(0, 0, 1), -(centre + 0.5)));
        layer->setPlane2(PLANE(DEVORU(0, 0, 1), -(centre - 0.5)));
        marking->addLayer(layer);
    }
    LINE_SET_LIST sets;
    auto* set = new LINE_SET(0);
    // Both lines are 4 mm long and run at y = 40, inside the rough box that ends at 50. They
    // differ only in height: one lies in the layer through the diamond, the other in the layer
    // above.
    set->lines.add(new BURN_LINE(DEVORU(-2, 40, middle), DEVORU(2, 40, middle), DEVORU(1, 0, 0), DEVORU(0, 0, 1)));
    set->lines.add(
        new BURN_LINE(DEVORU(-2, 40, high + 20), DEVORU(2, 40, high + 20), DEVORU(1, 0, 0), DEVORU(0, 0, 1)));
    sets.add(set);
    StringArray names;
    names.addCopy("Layers");
    BURN_PREVIEW_PANEL* preview = OpenLinePreview(sets, names, panel);
    preview->setMarking(marking);
    EXPECT_STREQ(preview->blockedLabel()->getText(), "Blocked lines 0.0mm");

    static_cast<WIDGET*>(preview->findControl("pvMark"))->click();
    // The flag word must equal the operator bit exactly, so no other bit may be set with it.
    EXPECT_EQ(preview->row(0)->piece(0)->flags, static_cast<uint32_t>(BURN_LINE_OPERATOR_OFF));
    EXPECT_EQ(preview->row(0)->piece(1)->flags, 0u);
    // The two lines total 8 mm. Switching one off moves its 4 mm from the burned to the blocked
    // length.
    EXPECT_STREQ(preview->lengthLabel()->getText(), "Line length 4.0mm");
    EXPECT_STREQ(preview->blockedLabel()->getText(), "Blocked lines 4.0mm");
    EXPECT_EQ(preview->legendBox(LINE_OPERATOR_OFF)->getState() & WIDGET_PRESSED, WIDGET_PRESSED);

    static_cast<WIDGET*>(preview->findControl("pvClear"))->click();
    // Restoring clears the operator's bit, and the blocked length is worked out anew.
    EXPECT_EQ(preview->row(0)->piece(0)->flags, 0u);
    EXPECT_STREQ(preview->blockedLabel()->getText(), "Blocked lines 0.0mm");
    PANEL::destroy(preview);
}

TEST_F(PreviewPanel, TheMarkingPanelsLineSetsAreThoseOfItsNewestOpenPreview)
{
    LINE_SET_LIST sets;
    StringArray names;
    TwoSets(sets, names);
    // With no preview open there is no line object for the panel to answer with.
    EXPECT_EQ(MarkingLineObject(panel), nullptr);
    BURN_PREVIEW_PANEL* first = OpenLinePreview(sets, names, panel);
    BURN_PREVIEW_PANEL* second = OpenLinePreview(sets, names, panel);
    // This one is opened last but without a marking panel, so the choice cannot simply be the
    // newest preview of all.
    BURN_PREVIEW_PANEL* other = OpenLinePreview(sets, names, nullptr);
    const PtrArray* lines = GetMarkingPanelLineSets();
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->getCount(), 2);
    EXPECT_EQ(lines->get(0), second->row(0));
    EXPECT_EQ(lines->get(1), second->row(1));
    second->cancel();
    // The sets are asked for again after the close, because the earlier answer belonged to the
    // preview that has gone.
    lines = GetMarkingPanelLineSets();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->get(0), first->row(0)) << "the older preview once the newer closed";
    first->cancel();
    EXPECT_EQ(GetMarkingPanelLineSets(), nullptr) << "a preview without a marking panel is no one's";
    other->cancel();
}

TEST_F(PreviewPanel, CancelCloses)
{
    LINE_SET_LIST sets;
    StringArray names;
    TwoSets(sets, names);
    BURN_PREVIEW_PANEL* preview = OpenLinePreview(sets, names, panel);
    OBJECT_REF ref(preview);
    preview->cancel();
    // The reference turning null shows that the panel was destroyed and not merely hidden.
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(PreviewPanel, ImportBurnedLinesThroughTheBrowserOpensAPreview)
{
    vt_test::TempFolder folder;
    LINE_SET_LIST sets;
    StringArray names;
    TwoSets(sets, names);
    BURN_PREVIEW_PANEL* preview = OpenLinePreview(sets, names, panel);
    {
        OBJECT_REF ref(preview);
        ASSERT_TRUE(SaveBurnedLinesFile(ref, folder.file("lines.bdl").c_str()));
    }
    // The first preview is closed here so that the single one found at the end must come from the
    // import.
    PANEL::destroy(preview);
    LoadBurnedLines();
    std::vector<FILE_BROWSER*> browsers = desktop_test::OpenPanels<FILE_BROWSER>();
    ASSERT_EQ(browsers.size(), 1u);
    FILE_BROWSER* b = browsers.front();
    EXPECT_STREQ(b->getTitle(), "Load burned lines");
    // Options 16 (list mode) and 17 (must exist) are set.
    EXPECT_TRUE(b->listModeButton->isChecked());
    EXPECT_TRUE(b->status & BROWSER_MUST_EXIST_BIT);
    std::string stored = folder.path();
    // The browser is given its folder with backslashes, while the path of the temporary folder may
    // have forward slashes. The request reads the text through a pointer into this string, so it
    // has to stay alive until then.
    std::replace(stored.begin(), stored.end(), '/', '\\');
    FILE_BROWSER_VALUE where;
    where.text = stored.c_str();
    ASSERT_EQ(FileBrowserRequest(BROWSER_SET_FOLDER, b, &where, BROWSER_TEXT), 0);
    bool listed = false;
    for (int i = 0; i < b->fileList->itemCount(); ++i)
        if (std::string(b->fileList->itemAt(i)->get()->getName()) == "lines.bdl") {
            b->fileList->selectObject(b->fileList->itemAt(i));
            listed = true;
        }
    // Without a selected file the OK button would have nothing to open, so the test stops here.
    ASSERT_TRUE(listed);
    // Confirming the browser is what loads the file; the preview it opens must show both saved
    // rows.
    b->okButton->click();
    std::vector<BURN_PREVIEW_PANEL*> previews = desktop_test::OpenPanels<BURN_PREVIEW_PANEL>();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews.front()->rowCount(), 2);
}

}  // namespace burn_preview_panel_test
