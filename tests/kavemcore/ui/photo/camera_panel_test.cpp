// The camera panel: the camera switch with and without a photo device,
// saving with the overwrite question, the magnification and the photo
// filter chain, reached from the desktop menu.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"
#include "TempFolder.h"
#include "Photo/PhotoTestSupport.h"

#include "Device/PanelKinds.h"
#include "Device/PanelPositions.h"
#include "mainlib/Bitmap8.h"
#include "ui/toolkit/PlotView.h"
#include "ui/toolkit/ValueFields.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/ScenePanels.h"
#include "document/PropertySet.h"
#include "glue_vc/Fault.h"
#include "mainlib/Events.h"
#include "Photo/PHOTOCVT.h"
#include "Photo/PhotoImage.h"
#include "ui/photo/CameraPanel.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/toolkit/ObjectCombo.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace camera_panel_test {

using figure_panels::PanelTest;

// A scene window's object: its picture, scale and chain as the test sets
// them; counts its redraws.
class TestScene : public SCENE_PANEL {
public:
    OBJECT* getPicture() override { return picture; }
    ViewChannelTable* getConversions() override { return conversions; }
    double getScale() override { return scale; }
    // Stored as given, without a limit, so the tests see exactly what the panel passes on.
    double setScale(double s) override { return scale = s; }
    void refresh() override { ++refreshes; }

    OBJECT* picture = nullptr;
    ViewChannelTable* conversions = nullptr;
    // Corresponds to the magnification 3.90625 / 1.953125 = 2.
    double scale = 1.953125;
    int refreshes = 0;
};

class CameraPanel : public PanelTest {
protected:
    // The fixture itself is the key of both listeners, which is how the static callbacks find
    // their way back to its counters. The device's filter chain is global, so a copy is kept for
    // TearDown.
    void SetUp() override
    {
        PanelTest::SetUp();
        AddEventListener(EVENT_CAMERA_SWITCHED, this, &CountSwitch);
        AddEventListener(EVENT_PHOTO_COMMAND, this, &RecordCommand);
        savedChain_ = PhotoFilterChain();
    }
    void TearDown() override
    {
        RemoveEventListener(EVENT_CAMERA_SWITCHED, this);
        RemoveEventListener(EVENT_PHOTO_COMMAND, this);
        // The tests make objects on their own stack current, and these are gone by now, so the
        // pointer is cleared before anything else can follow it.
        SetCurrentObject(nullptr);
        // The devices are freed while the test's driver is still registered and alive; the driver
        // pointer is cleared afterwards.
        FreePhotoDevices();
        photo_test::OwnPhotoDriver() = nullptr;
        PhotoFilterChain() = savedChain_;
        PanelTest::TearDown();
    }
    static void CountSwitch(void* key, void*) { ++static_cast<CameraPanel*>(key)->switches_; }
    static void RecordCommand(void* key, void* code)
    {
        // The event's data points to the command code, which is copied here because the pointer is
        // not kept.
        static_cast<CameraPanel*>(key)->commands_.push_back(*static_cast<int*>(code));
    }
    // A photo device whose driver is the test's own.
    void loadDevice()
    {
        InstallExceptionTranslator();
        InitPhotoDevices();
        // The device works on the fixture's own driver object, so it has to be freed before the
        // fixture ends, which TearDown does.
        photo_test::LoadOwnPhotoDevice(&driver_, "CameraPanelCam");
    }
    // Commands and scale changes are posted and not carried out at once. A test has to turn the
    // loop before it looks for their effect, and also before it concludes that nothing was posted.
    static void runDeferred()
    {
        loop_test::TurnRunner runner;
        runner.run(10);
    }
    // Picks the message boxes out of the panels by their real type.
    std::vector<MESSAGE_BOX*> boxes()
    {
        std::vector<MESSAGE_BOX*> out;
        for (OBJECT* p : panels())
            if (auto* box = dynamic_cast<MESSAGE_BOX*>(p))
                out.push_back(box);
        return out;
    }
    static std::string lines(MESSAGE_BOX* box)
    {
        std::string text;
        for (int i = 0; i < box->getLineCount(); ++i)
            text += std::string(i ? "\n" : "") + box->getLine(i)->getText();
        return text;
    }
    static void clickButton(MESSAGE_BOX* box, const char* text)
    {
        for (int i = 0; i < box->getButtonCount(); ++i)
            if (std::string(box->getButton(i)->getText()) == text) {
                box->getButton(i)->click();
                return;
            }
        // A missing button fails the test instead of being passed over, since a click that never
        // happened could look like a correct refusal.
        ADD_FAILURE() << "no button " << text;
    }
    CAMERA_PANEL* openFromMenu()
    {
        ChooseFromOpenMenu("Camera");
        std::vector<CAMERA_PANEL*> open = PanelsOfTypeAs<CAMERA_PANEL>(CAMERA_PANEL_TYPE);
        EXPECT_EQ(1u, open.size());
        // An EXPECT does not end the function, so null may come back and the callers have to
        // assert on it.
        return open.empty() ? nullptr : open.front();
    }

    // The rows of the graph's inner area (its look's rim left out) holding the
    // colour, top to bottom.
    static std::vector<int> RowsOf(const CAMERA_PANEL* p, int colour, int* others)
    {
        const DesktopWindow* w = p->getWindow();
        const Gr_box& b = p->graph->box;
        std::vector<int> rows;
        // Rows are found in window coordinates and the pixels are read from the screen, so the
        // window's corner is added for the reading and the graph's top taken off for the result.
        // The count in others is added to, so the caller has to start it at 0.
        for (int y = b.top + 2; y <= b.bottom - 2; ++y) {
            bool found = false;
            for (int x = b.left + 2; x <= b.right - 2; ++x) {
                const int v = Pixel(w->left + x, w->top + y);
                if (v == colour)
                    found = true;
                else if (others && v != NearestPaletteIndex(0, 0, 0) && v != 219 && v != 210)
                    ++*others;
            }
            if (found)
                rows.push_back(y - b.top);
        }
        return rows;
    }

    vt_test::TempFolder folder_;
    photo_test::TestDriver driver_;
    ViewChannelTable savedChain_;
    int switches_ = 0;
    std::vector<int> commands_;
};

// The switch is kept apart from the device: it changes and raises its event even though there is
// no photo device, which the last check confirms.
TEST_F(CameraPanel, TwoTogglesRestoreTheSwitchAndRaiseTheEventTwiceWithoutADevice)
{
    const int before = CameraSwitch();
    ToggleCameraOverlay(nullptr);
    EXPECT_NE(before, CameraSwitch());
    ToggleCameraOverlay(nullptr);
    EXPECT_EQ(before, CameraSwitch());
    EXPECT_EQ(2, switches_);
    EXPECT_EQ(nullptr, AcquireEngineSystem());
}

// The panel is opened before the device is loaded, so the toggle has to reach a driver that was
// not there when the panel was made.
TEST_F(CameraPanel, TheDriversOverlayValueFollowsTheSwitchAndTheToggleOnThePanel)
{
    CAMERA_PANEL* p = openFromMenu();
    ASSERT_NE(nullptr, p);
    loadDevice();
    EXPECT_EQ(CameraSwitch() != 0, p->camera->isChecked());
    EXPECT_NE(nullptr, p->camera->tipText);
    // Two clicks try both directions and leave the switch as it was found.
    for (int i = 0; i < 2; ++i) {
        p->camera->click();
        EXPECT_EQ(CameraSwitch(), driver_.camera.values[CAMERA_OVERLAY]);
        EXPECT_EQ(CameraSwitch() != 0, p->camera->isChecked());
    }
    EXPECT_EQ(2, switches_);
    // A toggle from elsewhere (the key dispatcher) moves the panel's too.
    ToggleCameraOverlay(nullptr);
    EXPECT_EQ(CameraSwitch() != 0, p->camera->isChecked());
    ToggleCameraOverlay(nullptr);
    EXPECT_EQ(1, driver_.camera.references);  // every reference given back
}

// The codes must arrive in the order of posting: take is 9, clear is 1 and load is 2.
TEST_F(CameraPanel, TheCommandButtonsPostTheirCodesToThePhotoWindows)
{
    CAMERA_PANEL* p = openFromMenu();
    ASSERT_NE(nullptr, p);
    PostPhotoCommand(PHOTO_COMMAND_TAKE);
    PostPhotoCommand(PHOTO_COMMAND_CLEAR);
    PostPhotoCommand(PHOTO_COMMAND_LOAD);
    EXPECT_TRUE(commands_.empty());  // deferred
    runDeferred();
    EXPECT_EQ((std::vector<int>{9, 1, 2}), commands_);
}

TEST_F(CameraPanel, SaveOntoAnExistingNameOnlyAsksAndCancelLeavesTheFile)
{
    // The content is a marker: if the question alone touched the file, the text would no longer
    // read the same.
    const std::string path = folder_.write("shot.bmp", "keep");
    PHOTO photo;
    photo.setName(path.c_str());
    SetCurrentObject(&photo);
    SavePhotoWithPrompt();
    std::vector<MESSAGE_BOX*> asked = boxes();
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("Warning !\nFile '" + path + "' already exist.\nDo you want to overwrite it?", lines(asked[0]));
    clickButton(asked[0], "Cancel");
    // The loop is turned before the check, because a save posted by mistake would otherwise not
    // have arrived yet.
    runDeferred();
    EXPECT_TRUE(commands_.empty());
    std::ifstream in(path);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ("keep", kept.str());

    SavePhotoWithPrompt();
    asked = boxes();
    ASSERT_FALSE(asked.empty());
    // The newest box is taken from the back, so it does not matter whether the cancelled one is
    // still in the list.
    clickButton(asked.back(), "OK");
    runDeferred();
    // One save command, code 3, although the question was asked twice: the cancelled round left
    // nothing behind.
    EXPECT_EQ((std::vector<int>{3}), commands_);
}

// The file is created, empty, before the save command is even carried out. Creating it first is
// what shows a bad name early, so that the user is told and no command is posted.
TEST_F(CameraPanel, ANewNameIsCreatedEmptyThenSavedAndAnUncreatableOneIsTold)
{
    PHOTO_IMAGE image;
    const std::string path = folder_.path() + "/new.bmp";
    image.setName(path.c_str());
    SetCurrentObject(&image);
    SavePhotoWithPrompt();
    EXPECT_TRUE(boxes().empty());
    std::ifstream made(path, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(made.good());
    // The stream was opened at its end, so the position is the file's size.
    EXPECT_EQ(0, static_cast<int>(made.tellg()));
    runDeferred();
    EXPECT_EQ((std::vector<int>{3}), commands_);

    commands_.clear();
    // The folder in the middle does not exist, so the file cannot be created whatever the rights
    // on the drive.
    const std::string bad = folder_.path() + "/no such folder/x.bmp";
    image.setName(bad.c_str());
    SavePhotoWithPrompt();
    std::vector<MESSAGE_BOX*> told = boxes();
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ("Error on disk.\nCann't create file '" + bad + "'.\nBad name or not enough space on drive.",
              lines(told[0]));
    runDeferred();
    EXPECT_TRUE(commands_.empty());
}

// Covers both ways of having no photo: no current object at all and a current object of another
// type. Neither may ask, create a file or post a command.
TEST_F(CameraPanel, WithoutACurrentPhotoSaveDoesNothing)
{
    OBJECT other;
    for (OBJECT* current : {static_cast<OBJECT*>(nullptr), &other}) {
        SetCurrentObject(current);
        SavePhotoWithPrompt();
        EXPECT_TRUE(boxes().empty());
        runDeferred();
        EXPECT_TRUE(commands_.empty());
    }
}

// Scale and magnification are tied by scale * magnification = 3.90625. A negative or tiny scale
// has no magnification and shows 0. In the other direction the magnification is raised to at least
// 2, so 1 and a NaN both give 3.90625 / 2 = 1.953125, while 10 gives 0.390625.
TEST_F(CameraPanel, MagnificationShowsAndTakesTheScale)
{
    EXPECT_DOUBLE_EQ(2.0, MagnificationOfScale(1.953125));
    EXPECT_EQ(0.0, MagnificationOfScale(1e-8));
    EXPECT_EQ(0.0, MagnificationOfScale(-1));
    EXPECT_DOUBLE_EQ(1.953125, ScaleOfMagnification(1));
    EXPECT_DOUBLE_EQ(1.953125, ScaleOfMagnification(std::nan("")));
    EXPECT_DOUBLE_EQ(0.390625, ScaleOfMagnification(10));

    CAMERA_PANEL* p = openFromMenu();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0.0, p->magnification->getValue());  // no current object with a scale
    // The current scene's scale is shown; what is typed becomes its scale
    // and the scene redraws.
    TestScene scene;
    SetCurrentObject(&scene);
    // The panel reads the current scene's scale again on this event.
    RaiseEvent(0x1F10, nullptr);
    EXPECT_DOUBLE_EQ(2.0, p->magnification->getValue());
    p->magnification->setText("8");
    // Setting the text alone is not enough; the callback stands for the user finishing the entry.
    p->magnification->fireCallback();
    EXPECT_EQ(0, scene.refreshes);  // deferred
    runDeferred();
    EXPECT_DOUBLE_EQ(3.90625 / 8, scene.scale);
    EXPECT_EQ(1, scene.refreshes);
    p->magnification->setText("1");
    p->magnification->fireCallback();
    runDeferred();
    EXPECT_DOUBLE_EQ(1.953125, scene.scale);
    // The typed 1 was raised to 2, and the field has to show the value that is in force and not
    // the one typed.
    EXPECT_DOUBLE_EQ(2.0, p->magnification->getValue());
    EXPECT_EQ(2, scene.refreshes);
    p->magnification->fireCallback();  // the same scale: no redraw
    runDeferred();
    EXPECT_EQ(2, scene.refreshes);
    scene.scale = 1e-8;
    RaiseEvent(0x1F10, nullptr);
    EXPECT_EQ(0.0, p->magnification->getValue());
    // The panel gone before its deferred call: nothing is set.
    p->magnification->setText("4");
    p->magnification->fireCallback();
    // The call is already posted when the panel dies, so it must not use the dead panel. The scale
    // staying at 1e-8 shows that the typed 4 was not applied.
    PANEL::destroy(p);
    runDeferred();
    EXPECT_EQ(1e-8, scene.scale);
}

// The cycle goes 19, 0, 1: after the last named kind comes 0, which has no name, and then Life.
// The unmarked entry keeps its kind 5 throughout.
TEST_F(CameraPanel, AMarkedFilterOfKind19CyclesToUnnamedThenLife)
{
    ViewChannelTable chain;
    chain.entries = {{19, 0}, {5, 0}};
    const int marks[] = {1, 0};
    // Bit 0 of an entry's flags is its mark, and CycleMarkedFilters moves only entries that have
    // it set.
    CopyFilterMarks(chain, marks, 2);
    EXPECT_EQ(1, chain.entries[0].flags & 1);
    EXPECT_EQ("2D Compensation", std::string(FilterKindName(chain.entries[0].kind)));
    CycleMarkedFilters(chain);
    EXPECT_EQ("?", std::string(FilterKindName(chain.entries[0].kind)));
    CycleMarkedFilters(chain);
    EXPECT_EQ("Life", std::string(FilterKindName(chain.entries[0].kind)));
    EXPECT_EQ(5, chain.entries[1].kind);
    EXPECT_EQ("Mono", std::string(FilterKindName(5)));
    for (int kind : {0, 20, -1})
        EXPECT_EQ("?", std::string(FilterKindName(kind)));
}

// The marks come from the rows on screen and may differ in number from the chain, so the copy
// stops at the shorter of the two. An entry beyond the marks keeps what it had.
TEST_F(CameraPanel, MarksAreCopiedOnlyOverTheRowsAndEntriesBothHave)
{
    ViewChannelTable chain;
    chain.entries = {{1, 2}, {2, 0}};
    const int marks[] = {1, 1, 1, 1};
    CopyFilterMarks(chain, marks, 4);  // the chain shrank since the rows were made
    ASSERT_EQ(2u, chain.entries.size());
    // The entry began with flags 2, and the mark adds 1. Taking the mark away below leads back to
    // 2, so the other bit survives both ways.
    EXPECT_EQ(3, chain.entries[0].flags);  // other bits kept
    EXPECT_EQ(1, chain.entries[1].flags);
    const int fewer[] = {0};
    CopyFilterMarks(chain, fewer, 1);
    EXPECT_EQ(2, chain.entries[0].flags);
    EXPECT_EQ(1, chain.entries[1].flags);
}

TEST_F(CameraPanel, TheChainTogglesFollowTheDevicesChain)
{
    // Set before the panel opens, because its toggles are first filled from the chain at that
    // moment.
    PhotoFilterChain().options[0] = 0;
    PhotoFilterChain().options[1] = 1;
    CAMERA_PANEL* p = openFromMenu();
    ASSERT_NE(nullptr, p);
    EXPECT_FALSE(p->chainSwitches[0]->isChecked());
    EXPECT_TRUE(p->chainSwitches[1]->isChecked());
    p->chainSwitches[0]->click();
    EXPECT_EQ(1u, PhotoFilterChain().options[0]);
    p->chainSwitches[1]->click();
    EXPECT_EQ(0u, PhotoFilterChain().options[1]);
}

// The rows' texts, with "*" for a marked row.
std::vector<std::string> Rows(const CAMERA_PANEL* p)
{
    std::vector<std::string> out;
    // The list's own order is kept, so the rows can be compared with the chain entry by entry.
    for (LIST_NODE* n = p->filters->first(); n; n = n->next)
        out.push_back(std::string(n->getObject()->getName()) + (n->selected ? "*" : ""));
    return out;
}

TEST_F(CameraPanel, APhotoTakenWithAMarkedFilterIsTheConvertedOne)
{
    // Neither entry is marked at the start, so a conversion can come only from the selection made
    // in the panel.
    PhotoFilterChain().entries = {{CONVERT_LIFE, 0}, {CONVERT_SOBEL3, 0}};
    CAMERA_PANEL* p = openFromMenu();
    ASSERT_NE(nullptr, p);
    loadDevice();
    // The test camera answers with the same brightness everywhere, which makes the result of an
    // edge filter predictable: equal neighbours cancel out to 0.
    driver_.onCapture = [](int) { return 90; };
    // "Sobel 3" marked in the panel's list.
    p->filters->first()->selected = 0;
    p->filters->first()->next->selected = 1;
    // Changing the nodes' marks does not by itself reach the chain; the list's selection callback
    // copies them over.
    p->filterList->fireSelection();
    ASSERT_EQ(1, PhotoFilterChain().entries[1].flags & 1);
    PHOTO photo;
    ASSERT_EQ(1, TakeFullPhoto(&photo, 0));
    // A flat frame has no edges: 0 everywhere.
    EXPECT_EQ(0, photo.pixels[0]);
    // Row 200, column 300: a place inside the picture, besides the corner, so that the zero is not
    // just an effect of the border.
    EXPECT_EQ(0, photo.pixels[PHOTO_SIDE * 200 + 300]);
    // Unmarked, the photo is the camera's.
    p->filters->first()->next->selected = 0;
    p->filterList->fireSelection();
    // Taken into the same photo, so the 90 also proves that the earlier zeros were overwritten.
    ASSERT_EQ(1, TakeFullPhoto(&photo, 0));
    EXPECT_EQ(90, photo.pixels[PHOTO_SIDE * 200 + 300]);
}

TEST_F(CameraPanel, TheListShowsTheDevicesChainAndActivationCyclesTheMarkedEntries)
{
    PhotoFilterChain().entries = {{19, 1}, {5, 0}};
    PhotoFilterChain().options[0] = 1;
    PhotoFilterChain().options[1] = 0;
    CAMERA_PANEL* p = openFromMenu();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ((std::vector<std::string>{"2D Compensation*", "Mono"}), Rows(p));
    EXPECT_TRUE(p->chainSwitches[0]->isChecked());
    EXPECT_FALSE(p->chainSwitches[1]->isChecked());

    // The hook is called directly with its own argument, in place of a double click or key. It
    // changes the chain and fills the rows again, and the marked row keeps its mark as its kind
    // moves from 19 to 0.
    p->filterList->activateHook(p->filterList->activateArgument, nullptr);
    EXPECT_EQ((std::vector<std::string>{"?*", "Mono"}), Rows(p));
    p->filterList->activateHook(p->filterList->activateArgument, nullptr);
    EXPECT_EQ((std::vector<std::string>{"Life*", "Mono"}), Rows(p));
    EXPECT_EQ(1, PhotoFilterChain().entries[0].kind);

    // A selection moves the rows' marks and the toggles into the chain.
    p->filters->first()->selected = 0;
    p->filters->first()->next->selected = 1;
    // Pressed before the selection is fired, since a selection carries the toggles' states to the
    // chain together with the marks.
    p->chainSwitches[1]->press();
    p->filterList->fireSelection();
    EXPECT_EQ(0, PhotoFilterChain().entries[0].flags & 1);
    EXPECT_EQ(1, PhotoFilterChain().entries[1].flags & 1);
    EXPECT_EQ(1u, PhotoFilterChain().options[1]);

    // The chain shrank since the fill: only the entries it has are marked.
    PhotoFilterChain().entries.resize(1);
    // The list still has two rows while the chain has one entry. The copy must mark that entry and
    // must not make the chain grow again.
    p->filters->first()->selected = 1;
    p->filterList->fireSelection();
    ASSERT_EQ(1u, PhotoFilterChain().entries.size());
    EXPECT_EQ(1, PhotoFilterChain().entries[0].flags & 1);
}

TEST_F(CameraPanel, AtTheRememberedPlaceTheGraphShowsBothLevelsAndFlatProfiles)
{
    CAMERA_PANEL* first = openFromMenu();
    ASSERT_NE(nullptr, first);
    DesktopWindow* fw = first->getWindow();
    // The right edge is set first, because the width is worked out from the old left edge; the
    // bottom and top follow the same order.
    fw->right = 400 + (fw->right - fw->left);
    fw->left = 400;
    fw->bottom = 92 + (fw->bottom - fw->top);
    fw->top = 92;
    SavePanelPosition(fw, CAMERA_PANEL_TYPE);
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, CAMERA_PANEL_TYPE);
    // The stored x is the middle of the window and not its left edge: the panel is 224 wide, from
    // 400 to 623, so 400 + 112 = 512. The stored y is 8 below the top, 92 + 8 = 100.
    EXPECT_EQ(512, x);
    EXPECT_EQ(100, y);
    PANEL::destroy(first);

    CAMERA_PANEL* p = openFromMenu();
    ASSERT_NE(nullptr, p);
    const DesktopWindow* w = p->getWindow();
    // Opening again has to undo that conversion exactly, or the panel would wander a little each
    // time it is closed and opened.
    EXPECT_EQ(400, w->left);
    EXPECT_EQ(92, w->top);
    EXPECT_EQ(623, w->right);
    EXPECT_EQ(347, w->bottom);
    EXPECT_EQ(114, p->graph->box.left);
    EXPECT_EQ(32, p->graph->box.top);
    // The graph is checked by reading pixels, so the whole desktop has to be painted before the
    // first look.
    RepaintDesktop();
    PaintWholeDesktop();

    const std::vector<int> second = RowsOf(p, 219, nullptr);
    const std::vector<int> firstLevel = RowsOf(p, 210, nullptr);
    ASSERT_EQ(1u, second.size());
    ASSERT_EQ(1u, firstLevel.size());
    // Rows count downwards, so a smaller number means a higher level.
    EXPECT_LT(second[0], firstLevel[0]);
    // Without a photo both profiles lie on the lowest drawn row.
    const std::vector<int> magenta = RowsOf(p, NearestPaletteIndex(255, 0, 255), nullptr);
    ASSERT_FALSE(magenta.empty());
    EXPECT_EQ(1u, magenta.size());
    // The first profile's colour (nearest cyan) is 219 in this palette: its
    // row is covered by the second profile, so 219 shows only the level.
    EXPECT_EQ(219, NearestPaletteIndex(0, 255, 255));
    int others = 0;
    // No pixel has the colour -1, so the call counts everything that is neither black nor one of
    // the two level colours. The scan leaves out 2 pixels at either side and covers right - left -
    // 3 columns, which is exactly one full row.
    RowsOf(p, -1, &others);
    EXPECT_EQ(static_cast<int>(p->graph->box.right - p->graph->box.left - 3), others);  // the profile row

    // The first level at 255 moves its run to the top drawn row.
    p->levels[0]->setValue(255);
    // The callback is fired by hand because setting the value does not stand for an entry by the
    // user.
    p->levels[0]->fireCallback();
    PaintWholeDesktop();
    const std::vector<int> moved = RowsOf(p, 210, nullptr);
    ASSERT_EQ(1u, moved.size());
    EXPECT_LT(moved[0], second[0]);
    // The profile lies on the row for 0 and the level now on the row for 255, so the whole range
    // of values takes fewer than 130 rows.
    EXPECT_LT(magenta[0] - moved[0], 130);
}

TEST_F(CameraPanel, TheFieldShowsTheCurrentObjectsPhotoAfterARefresh)
{
    CAMERA_PANEL* p = openFromMenu();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(nullptr, p->photoField->getObject());
    PHOTO photo;
    photo.setName("shot1");
    SetCurrentObject(&photo);
    // This event makes the panel look at the current object again. A photo is shown in the field,
    // while another kind of object empties it instead of leaving the last photo there.
    RaiseEvent(0x1F01, nullptr);
    EXPECT_EQ(&photo, p->photoField->getObject());
    OBJECT other;
    SetCurrentObject(&other);
    RaiseEvent(0x1F01, nullptr);
    EXPECT_EQ(nullptr, p->photoField->getObject());
}

// There is one camera panel at most: a second open returns the one on screen. A kind that is not
// registered gives null and opens nothing.
TEST_F(CameraPanel, TheKindIsRegisteredAndASecondOpenShowsTheSamePanel)
{
    EXPECT_STREQ("Camera", PanelKindName(CAMERA_PANEL_TYPE));
    CAMERA_PANEL* p = openFromMenu();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(p, OpenPanelKind(CAMERA_PANEL_TYPE));
    EXPECT_EQ(1u, PanelsOfType(CAMERA_PANEL_TYPE).size());
    EXPECT_EQ(nullptr, OpenPanelKind(-5));
}

TEST_F(CameraPanel, TheCurrentScenesPictureAndChainAreTheOnesShownSavedAndEdited)
{
    const std::string path = folder_.write("scene.bmp", "keep");
    PHOTO picture;
    picture.setName(path.c_str());
    ViewChannelTable own;
    own.entries = {{19, 1}};
    own.options[0] = 0;
    own.options[1] = 1;
    // The device's chain is made different from the scene's, so that every check below can tell
    // which of the two was used.
    PhotoFilterChain().entries = {{5, 0}, {6, 0}};
    TestScene scene;
    scene.picture = &picture;
    scene.conversions = &own;
    // Made current before the panel opens, so the first fill has to take the picture, the rows and
    // the toggles from the scene.
    SetCurrentObject(&scene);
    CAMERA_PANEL* p = openFromMenu();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(&picture, CurrentCameraPhoto());
    EXPECT_EQ(&picture, p->photoField->getObject());
    EXPECT_EQ((std::vector<std::string>{"2D Compensation*"}), Rows(p));
    EXPECT_FALSE(p->chainSwitches[0]->isChecked());
    EXPECT_TRUE(p->chainSwitches[1]->isChecked());
    // Activation cycles the scene's chain, not the device's.
    p->filterList->activateHook(p->filterList->activateArgument, nullptr);
    // The scene's entry went from 19 to 0, and the device's first entry is still 5, so the
    // activation touched one chain only.
    EXPECT_EQ(0, own.entries[0].kind);
    EXPECT_EQ(5, PhotoFilterChain().entries[0].kind);
    p->chainSwitches[0]->click();
    EXPECT_EQ(1u, own.options[0]);
    // Saving asks about the picture's name.
    SavePhotoWithPrompt();
    ASSERT_EQ(1u, boxes().size());
    EXPECT_NE(std::string::npos, lines(boxes()[0]).find(path));
    // The question is closed without an answer, so the existing file stays as it is and no save
    // follows.
    PANEL::destroy(boxes()[0]);

    // The profiles read the scene's picture; a picture that is no photo
    // reads 0.
    std::memset(picture.pixels.get(), 255, PHOTO_BYTES);
    // With all bytes at 255 the profile is 255 / 255 = 1.0 in either direction, whatever the
    // position asked for.
    EXPECT_DOUBLE_EQ(1.0, CameraProfileValue(10, 100, false));
    EXPECT_DOUBLE_EQ(1.0, CameraProfileValue(10, 100, true));
    OBJECT plain;
    scene.picture = &plain;
    EXPECT_EQ(0.0, CameraProfileValue(10, 100, false));
    scene.picture = &picture;

    // A scene without a chain of its own shows the device's.
    scene.conversions = nullptr;
    RaiseEvent(0x1F01, nullptr);
    EXPECT_EQ((std::vector<std::string>{"Mono", "HFF 1:"}), Rows(p));
    // A scene without a picture gives no photo at all; unlike the filter chain, nothing is used in
    // its place.
    scene.picture = nullptr;
    EXPECT_EQ(nullptr, CurrentCameraPhoto());
}

// The panel's button with the text.
BITMAP_CONTROL* ButtonOf(const CAMERA_PANEL* p, const char* text)
{
    // The window's controls form a ring, so the walk ends when it is back at the first one;
    // without that test a missing button would loop for ever.
    Control* first = p->getWindow()->getFirstControl();
    Control* c = first;
    while (c) {
        // A button may have no text, and a string must not be built from a null pointer, so the
        // pointer is tested first.
        if (auto* b = dynamic_cast<BITMAP_CONTROL*>(c); b && b->getText() && std::string(b->getText()) == text)
            return b;
        c = c->next;
        if (c == first)
            break;
    }
    return nullptr;
}

std::vector<VALUES_PANEL*> ValuesPanels(const std::vector<OBJECT*>& all)
{
    std::vector<VALUES_PANEL*> out;
    for (OBJECT* o : all)
        if (auto* v = dynamic_cast<VALUES_PANEL*>(o))
            out.push_back(v);
    return out;
}

// Without a scene the photo has nowhere to go: the button says so.
TEST_F(CameraPanel, WithoutASceneThePhotoButtonSaysWhereItWouldGo)
{
    CAMERA_PANEL* p = openFromMenu();
    ASSERT_NE(nullptr, p);
    BITMAP_CONTROL* photo = ButtonOf(p, "Photo");
    ASSERT_NE(nullptr, photo);
    photo->click();
    // The message is written by the deferred call, so the terminal is read after the loop has
    // turned.
    runDeferred();
    const std::vector<std::string> lines = loop_test::TerminalTexts();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "No current scene to take the photo into: open one with Main > Create scene.");
}

// Three stages with the same button: without a device and with a driver that has no settings
// nothing may open, and once the driver has settings a values panel shows them.
TEST_F(CameraPanel, TheDotsButtonOpensThePhotoDriversSettings)
{
    CAMERA_PANEL* p = openFromMenu();
    ASSERT_NE(nullptr, p);
    BITMAP_CONTROL* dots = ButtonOf(p, "...");
    ASSERT_NE(nullptr, dots);
    ASSERT_NE(nullptr, dots->tipText);
    EXPECT_EQ(86, dots->box.left);
    EXPECT_EQ(52, dots->box.top);
    EXPECT_EQ(24, dots->box.right - dots->box.left + 1);
    dots->click();  // no photo device
    EXPECT_TRUE(ValuesPanels(panels()).empty());
    loadDevice();
    dots->click();  // a driver without settings
    EXPECT_TRUE(ValuesPanels(panels()).empty());

    auto* settings = new PROPERTY_SET;
    // The test's own reference. It keeps the set alive after the panel is destroyed, so that the
    // count can still be read.
    settings->addRef();
    settings->addInt(1, "Exposure", 12);
    driver_.settings = settings;
    dots->click();
    const std::vector<VALUES_PANEL*> opened = ValuesPanels(panels());
    ASSERT_EQ(1u, opened.size());
    EXPECT_STREQ("Photo driver", opened[0]->getTitle());
    EXPECT_EQ(settings, opened[0]->source);
    EXPECT_EQ(1u, opened[0]->controls->entries.size());
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    // The window's left edge lies 128 to the left of the position stored under kind 0.
    EXPECT_EQ(x - 128, opened[0]->getWindow()->left);
    // One reference is the test's and one the panel's; destroying the panel must give its own back
    // and leave 1.
    EXPECT_EQ(2, settings->references());  // the panel holds it
    PANEL::destroy(opened[0]);
    EXPECT_EQ(1, settings->references());
    // The driver's pointer is cleared before the last reference is released, so that it does not
    // point to a deleted set while TearDown frees the device.
    driver_.settings = nullptr;
    settings->release();
}

}  // namespace camera_panel_test
