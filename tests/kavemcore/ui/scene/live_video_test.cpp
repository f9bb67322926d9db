// The live video window: opening at the mouse, its sizes, menus, the live
// switch group, the live picture of a camera driver of the test's own, its
// record in both forms; its PHOTO control panel; the mirror of a picture
// about a line.

#include "FigurePanelsSupport.h"
#include "FreshProcess.h"
#include "TempFolder.h"
#include "Photo/PhotoTestSupport.h"

#include "document/Project.h"
#include "document/TypeRegistry.h"
#include "mainlib/Console.h"
#include "glue_vc/EngineError.h"
#include "mainlib/Events.h"
#include "mainlib/NamedGroup.h"
#include "mainlib/StationSettings.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTOCVT.h"
#include "Photo/PHTRANSF/ScaleKernels.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoName.h"
#include "document/FullBasis.h"
#include "glue_vc/Fault.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ListControl.h"
#include "ui/desktop/MenuActions.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/scene/PhotoControlPanel.h"
#include "Photo/PhotoImage.h"
#include "ui/photo/PhotoViews.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/scene/WindowControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace live_video_test {

using figure_panels::RefStream;

// Two grey values far apart, and both different from the view's outline colour, so a single pixel
// tells disc, surround and outline from each other.
constexpr unsigned char kDark = 20;
constexpr unsigned char kBright = 230;

// A camera that sees a dark disc of radius 100 in the middle of a bright
// frame.
class DiscDriver : public photo_test::TestDriver {
public:
    // Fills the whole buffer row by row from its width and height and ignores the other arguments.
    // The comparison is strict, so a pixel exactly 100 from the centre is bright.
    int capture(unsigned char* pixels, int imageWidth, int imageHeight, int, int, int, int, int, int, int) override
    {
        // The tests compare this count to tell whether a picture was taken at all.
        ++captures;
        for (int y = 0; y < imageHeight; ++y)
            for (int x = 0; x < imageWidth; ++x) {
                const int dx = x - imageWidth / 2;
                const int dy = y - imageHeight / 2;
                pixels[static_cast<size_t>(y) * imageWidth + x] = dx * dx + dy * dy < 100 * 100 ? kDark : kBright;
            }
        return 1;
    }
};

std::vector<unsigned char> Bytes(const MEMORY_STREAM& s)
{
    return std::vector<unsigned char>(s.data(), s.data() + s.size());
}

// Read in binary, so that no byte is translated before two files are compared. A path that does
// not open gives an empty string.
std::string ProjectBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where the record's tag stands.
size_t TagAt(const std::vector<unsigned char>& bytes)
{
    static const unsigned char tag[4] = {'A', 'S', '0', '3'};
    // The first place where the four bytes occur, or the size of the whole record when they do
    // not. Callers that patch bytes check the total length from here first.
    return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), tag, tag + 4) - bytes.begin());
}

// Entries without a text are left out, so the lists compared in the tests hold the worded entries
// in their order.
std::vector<std::string> ItemTexts(MENU* menu)
{
    std::vector<std::string> out;
    for (int i = 0; i < menu->getItemCount(); ++i)
        if (const char* t = menu->getItem(i)->getText())
            out.push_back(t);
    return out;
}

// Opens windows at a known mouse position and puts back the global state that the tests alter:
// zoom factor, first frame, popup menus, photo panels, windows and photo devices.
class LiveVideo : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        InstallMenuActions();
        // Kept because the mirror test overwrites this global frame.
        savedFrame_ = GetPhotoFrameSettings()->frame1;
        // The camera scale follows the zoom factor: the default, whatever
        // an earlier test left.
        GetZoomFactor(&savedZoom_);
        // At 0.1 a window 256 pixels wide has the scale 0.05, the figure that the scale checks
        // start from.
        SetZoomFactor(0.1);
    }
    void TearDown() override
    {
        SetZoomFactor(savedZoom_);
        CloseAllPopupMenus();
        for (PHOTO_CONTROL_PANEL* p : desktop_test::OpenPanels<PHOTO_CONTROL_PANEL>())
            PANEL::destroy(p);
        // Deleting a window changes the list being searched, so the list is fetched and searched
        // afresh after each delete until no window of this type is left.
        for (;;) {
            const auto& all = GetWindowObjects();
            auto it = std::find_if(all.begin(), all.end(),
                                   [](SYSTEM_PANEL* w) { return w->getType() == ACTION_SPHERE_TYPE; });
            if (it == all.end())
                break;
            delete *it;
        }
        // The devices go first, while the driver member they were loaded with still exists; after
        // that the driver slot is emptied.
        FreePhotoDevices();
        photo_test::OwnPhotoDriver() = nullptr;
        GetPhotoFrameSettings()->frame1 = savedFrame_;
        PanelTest::TearDown();
    }
    static ACTION_SPHERE* open(int x = 400, int y = 300)
    {
        // The mouse must be placed first, since the window opens relative to it: (400, 300) gives
        // the left top corner (272, 292), 128 to the left and 8 up.
        SetMousePosition(x, y);
        return OpenLiveVideoWindow();
    }
    void loadDisc()
    {
        // The device is loaded last, after the exception translator and the photo devices are set
        // up. It gets a pointer to the fixture's driver, which therefore has to outlast it.
        InstallExceptionTranslator();
        InitPhotoDevices();
        photo_test::LoadOwnPhotoDevice(&disc_, "LiveVideoDisc");
    }
    static MENU* windowMenu(ACTION_SPHERE* w)
    {
        // With the older popups closed, the last popup after the click is the one the button
        // opened. Null comes back when the click opened none.
        CloseAllPopupMenus();
        w->menuButton->click();
        return GetPopupMenuCount() ? GetPopupMenu(GetPopupMenuCount() - 1) : nullptr;
    }
    DiscDriver disc_;
    vt_test::TempFolder folder_;
    PHOTO_FRAME savedFrame_{};
    double savedZoom_ = 0.1;
};

// ---- The window -------------------------------------------------------------------------------

TEST_F(LiveVideo, TheFirstWindowIsNumberOne)
{
    // The window number runs on through the whole process, so only a new process can be sure to
    // see number 1.
    VT_EXPECT_IN_FRESH_PROCESS({
        ACTION_SPHERE* w = open();
        EXPECT_EQ("SCREEN Control 1", w->title);
        EXPECT_EQ(2, NextLiveVideoNumber());
    });
}

TEST_F(LiveVideo, TheWindowIsRenamedThroughAFieldLikeAPanel)
{
    ACTION_SPHERE* w = open();
    // A copy, because the checks after the renaming need the title as it was at the start.
    const std::string title = w->title;
    EXPECT_STREQ(GetObjectName(w), title.c_str());
    auto* panel = new EDIT_PANEL(nullptr, 100, 100, 300, 100, "Names");
    {
        // Two fields on one window: only the first is edited, and the second must follow. Both are
        // destroyed at the end of the block, before the panel they stand on.
        OBJECT_FIELD first(panel, 0, 0, 100, w);
        OBJECT_FIELD second(panel, 0, 20, 100, w);
        EXPECT_EQ(first.EDIT::getValue(), title);
        first.setText("Top camera  ");
        // The callback stores the name without its trailing blanks, so "Top camera  " becomes "Top
        // camera". The window's title is a separate text and stays.
        first.fireCallback();
        EXPECT_EQ(w->nameText, "Top camera");
        EXPECT_STREQ(GetObjectName(w), "Top camera");
        EXPECT_EQ(second.EDIT::getValue(), "Top camera");
        EXPECT_EQ(w->title, title);
        // An empty name gives the title back.
        SetObjectName(w, "");
        // With the name empty the object's name falls back to the title, and the field shows it
        // without being touched.
        EXPECT_EQ(first.EDIT::getValue(), title);
    }
    PANEL::destroy(panel);
}

TEST_F(LiveVideo, InnerCreateScreenOpensAWindowAtTheMouse)
{
    MENU* menu = ShowPopupMenu(&FillMainMenu, nullptr, 400, 300);
    ASSERT_NE(nullptr, menu);
    auto* inner = static_cast<SUBMENU_ITEM*>(menu->findItem("Inner"));
    ASSERT_NE(nullptr, inner);
    MENU* sub = inner->openSubmenu();
    ASSERT_NE(nullptr, sub);
    MENU_ITEM* item = sub->findItem("Create screen");
    ASSERT_NE(nullptr, item);
    EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED);
    // Read before the click, since opening a window uses the number up.
    const int number = NextLiveVideoNumber();
    SetMousePosition(400, 300);
    item->click();
    ASSERT_EQ(1u, LiveVideoWindows().size());
    ACTION_SPHERE* w = LiveVideoWindows().front();
    EXPECT_EQ("SCREEN Control " + std::to_string(number), w->title);
    EXPECT_STREQ(w->titleField->getText(), w->title.c_str());
    // Both corners belong to the box: 529 - 272 + 1 = 258 and 573 - 292 + 1 = 282. That is the 256
    // x 256 picture plus 2 in width and 26 in height, the margins met in every size check below.
    EXPECT_EQ(Gr_box({272, 292, 529, 573}), w->bounds());
    EXPECT_EQ(2, w->source->mode);
    EXPECT_EQ(256, w->source->frameWidth);
    EXPECT_DOUBLE_EQ(0.1 * 0.5, w->source->scale);
    EXPECT_STREQ("Live video", w->liveSwitch->tipText);
    // In the window's own coordinates: 1 to 256 across and 25 to 280 down, exactly 256 x 256
    // pixels below the caption.
    EXPECT_EQ(Gr_box({1, 25, 256, 280}), w->videoView->box);
    EXPECT_EQ(Gr_box({233, 1, 256, 24}), w->hideButton->box);
    EXPECT_EQ(ACTION_SPHERE_TYPE, w->getType());
    EXPECT_STREQ("ACTION_SPHERE", w->getTypeName());
    // The "INNER OBJECTS" palette's "W" opens one too.
    EDIT_PANEL* palette = OpenInnerObjectsPalette();
    // The controls form a ring, so the walk ends when the next one is the first again; waiting for
    // a null pointer would never finish.
    for (Control* c = palette->getWindow()->getFirstControl(); c; c = c->next == palette->getWindow()->getFirstControl() ? nullptr : c->next)
        if (auto* b = dynamic_cast<BITMAP_CONTROL*>(c); b && b->getText() && std::string(b->getText()) == "W")
            b->click();
    EXPECT_EQ(2u, LiveVideoWindows().size());
    // The caption moves it; the buttons do not.
    EXPECT_TRUE(w->inDragArea(100, 10));
    EXPECT_FALSE(w->inDragArea(30, 10));
    // This point lies on the hide button, whose box runs from 233 to 256.
    EXPECT_FALSE(w->inDragArea(240, 10));
}

TEST_F(LiveVideo, ResizesFitTheLargestResolutionAndRefuseBelow64)
{
    ACTION_SPHERE* w = open();
    // 258 - 200 - 2 = 56 and 282 - 200 - 26 = 56. Both are under the least size of 64, so the call
    // returns 0 and the window keeps its width.
    EXPECT_EQ(0, w->resizeBy(-200, -200));  // 56 x 56 left
    EXPECT_EQ(258, w->width);
    // The smaller side decides: 106 is too small for 128, so 64 is taken, and the window becomes
    // 64 + 2 by 64 + 26.
    EXPECT_EQ(1, w->resizeBy(-150, -100));  // 106 x 156: 64
    EXPECT_EQ(66, w->width);
    EXPECT_EQ(90, w->height);
    EXPECT_EQ(7, w->source->mode);
    // The scale goes with the frame width, here 0.05 x 64 / 256 = 0.0125.
    EXPECT_DOUBLE_EQ(0.05 * 64 / 256, w->source->scale);
    EXPECT_EQ(64, w->videoView->getImage()->width);
    // The button keeps its distance from the right edge: the picture is 192 narrower, and 233 -
    // 192 = 41.
    EXPECT_EQ(41, w->hideButton->box.left);
    // The size button walks up from 64 (a width it does not know: the same
    // size) and wraps from 1024 to 128.
    struct Step {
        int from;
        int to;
    } steps[] = {{64, 64}, {128, 192}, {192, 256}, {256, 384}, {384, 512}, {512, 768}, {768, 1024}, {1024, 128}};
    for (const Step& s : steps) {
        // Each step sets its own start, so a wrong step does not carry over into the next one.
        w->chooseSize(s.from);
        ASSERT_EQ(s.from + 2, w->width);
        w->sizeButton->click();
        EXPECT_EQ(s.to + 2, w->width) << s.from;
        EXPECT_EQ(s.to + 26, w->height) << s.from;
        EXPECT_EQ(s.to, w->source->frameWidth);
    }
    // The last step wrapped to 128, so the scale is 0.025. The whole series of size changes has
    // not shifted it.
    EXPECT_DOUBLE_EQ(0.05 * 128 / 256, w->source->scale);
}

TEST_F(LiveVideo, TheMenusHoldTheirEntries)
{
    ACTION_SPHERE* w = open();
    MENU* menu = windowMenu(w);
    ASSERT_NE(nullptr, menu);
    // Without a control panel the menu offers one for each number of rows, 6 down to 3. Once a
    // panel exists, two plain entries take the place of those four.
    EXPECT_EQ(ItemTexts(menu), (std::vector<std::string>{"Control panel (6)", "Control panel (5)", "Control panel (4)",
                                                          "Control panel (3)", "Close", "Minimize",
                                                          "Size x = 256, y = 256", "PHOTO"}));
    menu->findItem("Control panel (4)")->click();
    PANEL* control = w->controlPanel();
    ASSERT_NE(nullptr, control);
    EXPECT_EQ(WINDOW_CONTROL_TYPE, control->getType());
    // Four rows were asked for, and the height follows the row count plus a fixed 72.
    EXPECT_EQ(4 * WINDOW_ROW_HEIGHT + 72, control->getWindow()->height);
    // The menu is opened again because its entries depend on whether the window has a control
    // panel.
    menu = windowMenu(w);
    EXPECT_EQ(ItemTexts(menu), (std::vector<std::string>{"Control panel", "Control panel (mouse)", "Close", "Minimize",
                                                          "Size x = 256, y = 256", "PHOTO"}));
    // The photo's item opens its control panel, which is no control panel.
    menu->findItem("PHOTO")->click();
    ASSERT_EQ(1u, PhotoPanelsOf(w).size());
    // The photo panel must not be taken for the control panel, although both belong to the same
    // window.
    EXPECT_EQ(control, w->controlPanel());

    CloseAllPopupMenus();
    w->sizeButton->showContextMenu(w->sizeButton->argument);
    ASSERT_EQ(1, GetPopupMenuCount());
    MENU* sizes = GetPopupMenu(0);
    EXPECT_EQ(ItemTexts(sizes), (std::vector<std::string>{"64x64", "128x128", "192x192", "256x256", "384x384",
                                                           "512x512", "768x768", "1024x1024"}));
    sizes->findItem("512x512")->click();
    EXPECT_EQ(514, w->width);

    // Close takes the window and its control panel away.
    windowMenu(w)->findItem("Close")->click();
    EXPECT_TRUE(LiveVideoWindows().empty());
    EXPECT_TRUE(panels(WINDOW_CONTROL_TYPE).empty());
}

TEST_F(LiveVideo, OnlyOneLiveSwitchIsOn)
{
    ACTION_SPHERE* a = open(300, 300);
    ACTION_SPHERE* b = open(600, 300);
    EXPECT_EQ(0, LiveVideoFlag);
    a->liveSwitch->click();
    EXPECT_TRUE(a->isLive());
    EXPECT_EQ(1, LiveVideoFlag);
    // Switching the second on switches the first off, while the global flag stays 1 throughout.
    b->liveSwitch->click();
    EXPECT_FALSE(a->isLive());
    EXPECT_TRUE(b->isLive());
    EXPECT_EQ(1, LiveVideoFlag);
    // A click on the switch that is on turns it off, so the group may also stand with none on.
    b->liveSwitch->click();
    EXPECT_FALSE(b->isLive());
    EXPECT_EQ(0, LiveVideoFlag);
    a->liveSwitch->click();
    // Deleting the live window has to clear the global flag too; otherwise it would report a live
    // window that is gone.
    delete a;
    EXPECT_EQ(0, LiveVideoFlag);
}

TEST_F(LiveVideo, WithTheSwitchOnTheViewShowsTheCamerasPicture)
{
    loadDisc();
    ACTION_SPHERE* w = open();
    w->liveSwitch->click();
    {
        // Captures what the program prints, so that a failed picture shows its message in the
        // test's output.
        photo_test::PrintCapture print;
        EXPECT_TRUE(w->takeLivePicture()) << print.printed();
    }
    // One picture has been taken by the direct call. The count has to rise beyond it for the loop
    // to have taken pictures of its own.
    const int direct = disc_.captures;
    // The main loop's live refresh (photo command 6).
    loop_test::TurnRunner runner;
    runner.run(4);
    EXPECT_GT(disc_.captures, direct);
    // The view at client (1, 25) of the window at (272, 292).
    const int x0 = 272 + 1;
    const int y0 = 292 + 25;
    // The view's centre and a point 28 pixels to its left both lie in the disc.
    EXPECT_EQ(kDark, Pixel(x0 + 128, y0 + 128));
    EXPECT_EQ(kDark, Pixel(x0 + 100, y0 + 128));
    // The bright disc inside the outline of the first frame, (2, 2)-(253, 253) in 210.
    for (int corner : {0, 1, 2, 3}) {
        // Bit 0 of the corner number picks right, bit 1 picks lower. For corner 3 the outline
        // pixel is (2 + 251, 2 + 251) = (253, 253), and the one just inside it is (252, 252).
        EXPECT_EQ(kBright, Pixel(x0 + 3 + (corner & 1) * 249, y0 + 3 + (corner >> 1) * 249)) << corner;
        EXPECT_EQ(PHOTO_VIEW_FRAME_COLOR, Pixel(x0 + 2 + (corner & 1) * 251, y0 + 2 + (corner >> 1) * 251))
            << corner;
    }
    // One pixel outside the outline the camera's picture shows again.
    EXPECT_EQ(kBright, Pixel(x0 + 1, y0 + 1));
    // Switched off, the picture stays as it was.
    w->liveSwitch->click();
    // Taken after the switch went off, so any further capture in the next turns would show.
    const int taken = disc_.captures;
    runner.run(2);
    EXPECT_EQ(taken, disc_.captures);
}

// ---- Its record -------------------------------------------------------------------------------

TEST_F(LiveVideo, AS03RoundTripsAndItsSizeSlotCountsEveryField)
{
    ACTION_SPHERE* w = open();
    // Every field gets a value unlike that of a new window, so a field that is not written or not
    // read shows up in the copy.
    w->chooseSize(384);
    w->nameText = "cam";
    unsigned char table[PHOTO_XLAT_SIZE];
    for (int i = 0; i < PHOTO_XLAT_SIZE; ++i)
        table[i] = static_cast<unsigned char>(255 - i);
    w->source->setXlatTable(table);
    w->source->channels->options[0] = 1;
    w->source->channels->entries = {{1, 0}, {5, 1}, {3, 3}};
    BASIS position;
    position.shift = DEVORU(1, 2, 3);
    SetPhotoPosition(w, &position);
    auto* name = new PHOTO_NAME("shot.jpg");
    LinkObjects(w->source->photo, name);

    RefStream first;
    // The same stream serves the size count and the write. The count has to equal the bytes
    // written exactly.
    const int size = w->getSize(first);
    w->write(first);
    EXPECT_EQ(static_cast<int>(first.size()), size);
    RefStream base;
    // The variable parts are the title with its length, "cam" with its length (4 + 3) and three
    // filter entries of 8 bytes. The other 4 + 352 = 356 bytes are fixed: 4 + 12 + 4 + 68 + 256 +
    // 12, as the AS02 test adds them up.
    EXPECT_EQ(size, w->SYSTEM_PANEL::getSize(base) + static_cast<int>(4 + w->title.size()) + (4 + 3) + 4 + 8 * 3 + 352);

    RefStream in;
    // The record refers to other objects through the stream's object list, so the reading stream
    // needs the same list to find them.
    in.objects = first.objects;
    in.write(first.data(), static_cast<int>(first.size()));
    // Made from its type number, the way a reader that knows only the type has to make it.
    auto* copy = static_cast<ACTION_SPHERE*>(CreateObjectOfType(ACTION_SPHERE_TYPE));
    ASSERT_NE(nullptr, copy);
    copy->read(in);
    EXPECT_EQ(w->title, copy->title);
    EXPECT_EQ("cam", copy->nameText);
    // Mode 3 is the 384 size, hence the width 384 + 2.
    EXPECT_EQ(3, copy->source->mode);
    EXPECT_EQ(386, copy->width);
    EXPECT_EQ(0, std::memcmp(table, copy->source->xlat, PHOTO_XLAT_SIZE));
    EXPECT_EQ(3u, copy->source->channels->entries.size());
    EXPECT_STREQ("shot.jpg", copy->source->photo->getName());
    ASSERT_NE(nullptr, FindLinkedFullBasis(copy));
    EXPECT_DOUBLE_EQ(2, FindLinkedFullBasis(copy)->placement.shift.y);
    RefStream second;
    copy->write(second);
    second.objects.clear();
    // Equal bytes also cover the fields that are not compared one by one above.
    EXPECT_EQ(Bytes(first), Bytes(second));
    delete copy;
}

TEST_F(LiveVideo, AS02LoadsWithoutFiltersAndKeepsTheTable)
{
    ACTION_SPHERE* w = open();
    // A single entry makes the filter part 12 + 8 bytes long, which is what gets cut off below.
    w->source->channels->entries = {{2, 1}};
    w->source->xlat[7] = 99;
    RefStream out;
    w->write(out);
    // Without the filter header and its one entry, tagged "AS02".
    std::vector<unsigned char> bytes = Bytes(out);
    bytes.resize(bytes.size() - 12 - 8);
    const size_t tag = TagAt(bytes);
    // Checks the layout before a byte is patched: tag, 12, 4, the title with its length, the empty
    // name's length, 68 and 256, with nothing behind them.
    ASSERT_EQ(bytes.size(), tag + 4 + 12 + 4 + 4 + w->title.size() + 4 + 68 + 256);
    // Changes the tag's last character, so "AS03" becomes "AS02".
    bytes[tag + 3] = '2';
    RefStream in;
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    ACTION_SPHERE copy;
    copy.read(in);
    EXPECT_EQ(99, copy.source->xlat[7]);
    // A new window brings five entries of its own. The older form has none to read, so these must
    // survive, rather than the one entry of the window that was written.
    EXPECT_EQ(5u, copy.source->channels->entries.size());  // as they were
    EXPECT_EQ(w->title, copy.title);
}

TEST_F(LiveVideo, ABadIndexSizeOrFilterCountIsAStreamError)
{
    ACTION_SPHERE* w = open();
    RefStream out;
    w->write(out);
    const std::vector<unsigned char> good = Bytes(out);
    // The first byte behind the tag: the index stands here, the two sizes 4 and 8 bytes later.
    const size_t fields = TagAt(good) + 4;
    ASSERT_EQ(good.size(), fields + 12 + 4 + 4 + w->title.size() + 4 + 68 + 256 + 12 + 8 * 5);
    // The five entries of 8 bytes end the record, and the count is the last 4 bytes of the header
    // before them.
    const size_t count = good.size() - 8 * 5 - 4;
    struct Case {
        // Each case overwrites one 32-bit value: an index outside 0 to 7, a width or height that
        // does not belong to the stored index, and a filter count that is negative or far too
        // large.
        size_t at;
        int32_t value;
    } cases[] = {{fields, 8}, {fields, -1}, {fields + 4, 257}, {fields + 8, 512}, {count, -1}, {count, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        // Starts from the good record again, so that each case holds a single wrong value.
        std::vector<unsigned char> bytes = good;
        std::memcpy(&bytes[c.at], &c.value, 4);
        RefStream in;
        in.write(bytes.data(), static_cast<int>(bytes.size()));
        ACTION_SPHERE copy;
        // Set beforehand to show that a failed read changes nothing. The filter count stands
        // behind the title in the record, so the title may not be stored as soon as it is read.
        copy.title = "kept";
        try {
            copy.read(in);
            // Reaching this line means that the bad value was accepted.
            ADD_FAILURE() << "read " << c.at << " " << c.value;
        } catch (const _ErrorState& e) {
            EXPECT_EQ(0x100300u, e.code);
        }
        EXPECT_EQ("kept", copy.title);
        // The filters, too, are still the five of a new window.
        EXPECT_EQ(5u, copy.source->channels->entries.size());
    }
}

TEST_F(LiveVideo, ALoadedPhotoNameKeepsThePhotoAndIsToldOnce)
{
    ACTION_SPHERE* w = open();
    LinkObjects(w->source->photo, new PHOTO_NAME("old.jpg"));
    RefStream out;
    w->write(out);
    RefStream in;
    // Without the list, the reference to the linked photo name could not be resolved.
    in.objects = out.objects;
    in.write(out.data(), static_cast<int>(out.size()));
    // Not deleted here: the fixture's TearDown deletes the windows that are left.
    auto* copy = new ACTION_SPHERE;
    copy->read(in);
    // The mark is set between read and awake. If awake took the linked name as a reason to change
    // the photo, the 9 would be lost.
    copy->source->photo->pixels[0] = 9;
    copy->awake();
    EXPECT_EQ(9, copy->source->photo->pixels[0]);
    EXPECT_EQ(2u, LiveVideoWindows().size());
}

// Between a change of bounds and the desktop's repaint the window's region
// is still the old box: a redraw then shows the picture where it reaches and
// leaves the rest of the region as it was.
TEST_F(LiveVideo, ARedrawOverARegionLargerThanThePictureCopiesOnlyThePicture)
{
    ACTION_SPHERE* w = open();
    ASSERT_EQ(Gr_box({272, 292, 529, 573}), w->bounds());
    // Two pixels less in each direction, so the old region extends beyond the picture by columns
    // 528 and 529 and by rows 572 and 573.
    w->setBounds(272, 292, 527, 571);
    constexpr unsigned char kMarker = 77;
    // With the whole screen in one colour, any pixel still in that colour after the redraw was not
    // drawn on.
    FillScreen(kMarker);
    w->redraw();
    EXPECT_TRUE(BoxIs({528, 292, 529, 573}, kMarker));
    EXPECT_TRUE(BoxIs({272, 572, 529, 573}, kMarker));
    // Not all of the row may be marker: the picture did reach its own top row, and below its
    // bottom row.
    EXPECT_FALSE(BoxIs({272, 292, 527, 292}, kMarker));
    EXPECT_FALSE(BoxIs({272, 571, 527, 571}, kMarker));
    // Moved down and right by 10 over its old region, it shows there what
    // it shows once the region is brought up to date.
    w->setBounds(282, 302, 539, 583);
    FillScreen(kMarker);
    w->redraw();
    // The old region's columns 272 to 281 and rows 292 to 301 no longer lie under the window, so
    // they stay untouched.
    EXPECT_TRUE(BoxIs({272, 292, 281, 573}, kMarker));
    EXPECT_TRUE(BoxIs({272, 292, 529, 301}, kMarker));
    std::vector<unsigned char> stale;
    // This is the overlap of the old region, which ends at (529, 573), with the new box, which
    // begins at (282, 302).
    for (int y = 302; y <= 573; ++y)
        for (int x = 282; x <= 529; ++x)
            stale.push_back(Pixel(x, y));
    // Brings the region up to the new bounds, so the next redraw gives the picture to compare
    // with.
    RepaintDesktop();
    FillScreen(kMarker);
    w->redraw();
    std::vector<unsigned char> fresh;
    for (int y = 302; y <= 573; ++y)
        for (int x = 282; x <= 529; ++x)
            fresh.push_back(Pixel(x, y));
    EXPECT_EQ(fresh, stale);
    // Rules out that the two pictures are equal merely because neither was drawn.
    EXPECT_NE(kMarker, Pixel(282, 302));
    // Moved off its region, it draws nothing.
    w->setBounds(600, 600, 857, 881);
    FillScreen(kMarker);
    w->redraw();
    // The region is still the box from before the last move, and the new box does not touch it.
    EXPECT_TRUE(BoxIs({282, 302, 539, 583}, kMarker));
}

// ---- The photo control panel ------------------------------------------------------------------

TEST_F(LiveVideo, ThePhotoPanelShowsTheSourcesFilters)
{
    ACTION_SPHERE* w = open();
    w->source->channels->options[0] = 0;
    w->source->channels->options[1] = 1;
    // The first number is the filter's kind, the second whether it is on. Kind 1 is listed as
    // "Life" and kind 5 as "Mono", and the flag becomes the row's selection.
    w->source->channels->entries = {{1, 0}, {5, 1}};
    PHOTO_CONTROL_PANEL* p = OpenPhotoPanel(w);
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("PHOTO", p->getTitle());
    EXPECT_EQ(128, p->getWindow()->width);
    EXPECT_EQ(256, p->getWindow()->height);
    EXPECT_EQ(PHOTO_CONTROL_PANEL_TYPE, p->getType());
    EXPECT_EQ(w->source->photo, p->photoField->getObject());
    std::vector<std::pair<std::string, int>> rows;
    for (LIST_NODE* n = p->rows->first(); n; n = n->next)
        rows.emplace_back(n->getObject()->getName(), n->selected);
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, int>>{{"Life", 0}, {"Mono", 1}}));
    // The two switches mirror options[0] and options[1], set to 0 and 1 above.
    EXPECT_FALSE(p->loadSwitch->isChecked());
    EXPECT_TRUE(p->cameraSwitch->isChecked());
    // 0.05 x 51200 / 256 = 10.
    EXPECT_DOUBLE_EQ(0.05 * 51200 / 256, p->scaleField->getValue());
    EXPECT_DOUBLE_EQ(12.0, p->numberField->getValue());
    // Opening the panel of a window that already has one gives the same panel and no second one.
    EXPECT_EQ(p, OpenPhotoPanel(w));

    // The switches and rows go back into the source.
    p->loadSwitch->click();
    // Selecting the first row also deselects the second, so both flags change: 0 to 1 and 1 to 0.
    p->rows->first()->click(0);
    EXPECT_EQ(1u, w->source->channels->options[0]);
    EXPECT_EQ(1, w->source->channels->entries[0].flags);
    EXPECT_EQ(0, w->source->channels->entries[1].flags);

    // "Set" hands photo command 5 to the photo panels on a later turn.
    std::vector<int> commands;
    // The vector's address serves as the listener's key and, in the callback, as the place to
    // store into. The command code arrives as a pointer to an int.
    AddEventListener(EVENT_PHOTO_COMMAND, &commands,
                     [](void* key, void* code) { static_cast<std::vector<int>*>(key)->push_back(*static_cast<int*>(code)); });
    p->setButton->click();
    // Nothing has arrived yet: the button only queues the command, and the loop delivers it.
    EXPECT_TRUE(commands.empty());
    loop_test::TurnRunner runner;
    runner.run(3);
    // The key is the address of a local vector, so the listener has to go before that vector does.
    RemoveEventListener(EVENT_PHOTO_COMMAND, &commands);
    EXPECT_EQ(std::vector<int>{5}, commands);
}

TEST_F(LiveVideo, TheScaleFieldChangesTheScaleOnlyWhenItDiffers)
{
    ACTION_SPHERE* w = open();
    PHOTO_CONTROL_PANEL* p = OpenPhotoPanel(w);
    // Cleared, so that a set bit can only come from the field.
    w->source->changeFlags = 0;
    p->scaleField->setValue(10.0);  // 0.05 x 51200 / 256
    p->scaleField->fireCallback();
    // 10 is the value already in force, so the source is not marked as changed.
    EXPECT_EQ(0, w->source->changeFlags);
    p->scaleField->setValue(20.0);
    p->scaleField->fireCallback();
    // The field's value turned back: 20 x 256 / 51200 = 0.1.
    EXPECT_DOUBLE_EQ(0.1, w->source->scale);
    EXPECT_EQ(2, w->source->changeFlags & 2);
    p->scaleField->setValue(0.0);
    p->scaleField->fireCallback();
    // Zero is raised to a tiny positive scale, so the source never holds 0.
    EXPECT_DOUBLE_EQ(1e-6, w->source->scale);
}

TEST_F(LiveVideo, FP01RoundTripsAndALoadWithoutWindowDisablesTheList)
{
    ACTION_SPHERE* w = open();
    PHOTO_CONTROL_PANEL* p = OpenPhotoPanel(w);
    RefStream out;
    const int size = p->getSize(out);
    p->write(out);
    EXPECT_EQ(static_cast<int>(out.size()), size);

    RefStream in;
    // The window and its photo are references in the record, so the copy finds the very same
    // objects through this list.
    in.objects = out.objects;
    in.write(out.data(), static_cast<int>(out.size()));
    auto* copy = static_cast<PHOTO_CONTROL_PANEL*>(CreateObjectOfType(PHOTO_CONTROL_PANEL_TYPE));
    ASSERT_NE(nullptr, copy);
    copy->read(in);
    EXPECT_EQ(w, copy->getLiveWindow());
    EXPECT_EQ(w->source->photo, copy->photoField->getObject());
    // A new window has five filters, and the list of the copy is filled from the window it found.
    EXPECT_EQ(5, copy->rows->count());
    RefStream again;
    copy->write(again);
    again.objects.clear();
    EXPECT_EQ(Bytes(out), Bytes(again));
    PANEL::destroy(copy);

    // No window: empty switches and a disabled list.
    w->source->channels->options[0] = 1;
    // Attached again so that the switch takes up the option just set; the loaded panel further
    // down must show it off all the same.
    p->attach(w);
    ASSERT_TRUE(p->loadSwitch->isChecked());
    RefStream lone;
    // The list holds the photo alone, so the window has no entry that a reference could lead to.
    lone.objects = {w->source->photo};
    // Writes just the base part; the tag and the two references follow by hand. Reference 1 is the
    // list's first object, the photo, and 0 stands for no window.
    p->EDIT_PANEL::write(lone);
    lone.write("FP01", 4);
    WriteU32(lone, 1);
    WriteU32(lone, 0);
    auto* orphan = new PHOTO_CONTROL_PANEL;
    orphan->read(lone);
    EXPECT_EQ(nullptr, orphan->getLiveWindow());
    EXPECT_FALSE(orphan->loadSwitch->isChecked());
    EXPECT_FALSE(orphan->cameraSwitch->isChecked());
    EXPECT_EQ(PHOTO_LIST_DISABLED, orphan->listState);
    EXPECT_EQ(0, orphan->rows->count());
    PANEL::destroy(orphan);
}

TEST_F(LiveVideo, ClearMirrorsThePictureAboutTheFramesDiagonal)
{
    ACTION_SPHERE* w = open();
    PHOTO_CONTROL_PANEL* p = OpenPhotoPanel(w);
    // The frame is stored in fractions of the 512 pixel side. These corners are (5, 5) and (507,
    // 507), so the mirror line is the diagonal y = x.
    GetPhotoFrameSettings()->frame1 = {5 / 512.0, 5 / 512.0, 1 - 5 / 512.0, 1 - 5 / 512.0};
    PHOTO* photo = w->source->photo;
    photo->clear();
    // Pixels lie row by row, so the index is y x side + x. Mirrored about y = x, the point (10,
    // 100) goes to (100, 10).
    photo->pixels[100 * PHOTO_SIDE + 10] = 200;  // (10, 100)
    {
        photo_test::PrintCapture print;
        p->clearButton->click();
        EXPECT_EQ("Flip data is 5.00 5.00 507.00 507.00\n", print.printed());
    }
    EXPECT_EQ(200, photo->pixels[10 * PHOTO_SIDE + 100]);
    // The old place must be empty, which shows that the picture was mirrored and not merely copied
    // over.
    EXPECT_EQ(0, photo->pixels[100 * PHOTO_SIDE + 10]);

    // A frame whose corners meet gives no line: nothing is flipped.
    GetPhotoFrameSettings()->frame1 = {0.5, 0.5, 0.5, 0.5};
    // The first capture ended with its block, so this one holds only the message of the second
    // click.
    photo_test::PrintCapture print;
    p->clearButton->click();
    EXPECT_EQ("The first frame gives no mirror line: nothing flipped\n", print.printed());
    // The pixel is still where the first flip put it.
    EXPECT_EQ(200, photo->pixels[10 * PHOTO_SIDE + 100]);
}

TEST(ReflectBuffer, MirrorsAcrossTheLineAndGivesZerosForOnePoint)
{
    const unsigned char source[4 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    unsigned char out[4 * 3];
    // The vertical line x = 2 swaps columns j and 3 - j.
    ReflectBuffer(out, 4, 3, source, 4, 3, 2, 0, 2, 3);
    // The line runs through pixel edges, and the pixels count by their centres: column 0 has its
    // centre at 0.5, which mirrors to 4 - 0.5 = 3.5, column 3.
    const unsigned char mirrored[4 * 3] = {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9};
    EXPECT_EQ(0, std::memcmp(mirrored, out, sizeof out));
    // The horizontal line y = 1.5 swaps rows i and 2 - i.
    ReflectBuffer(out, 4, 3, source, 4, 3, 0, 1.5, 4, 1.5);
    // The centre of row 0 at 0.5 goes to 3 - 0.5 = 2.5, row 2, while the middle row lies on the
    // line and stays.
    const unsigned char flipped[4 * 3] = {9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4};
    EXPECT_EQ(0, std::memcmp(flipped, out, sizeof out));
    // Filled with 7 first, so that zeros can only come from the call. Its two points are the same
    // and define no line.
    std::memset(out, 7, sizeof out);
    ReflectBuffer(out, 4, 3, source, 4, 3, 1, 1, 1, 1);
    for (unsigned char v : out)
        EXPECT_EQ(0, v);
}

}  // namespace live_video_test

namespace live_video_test {

// Takes a window through a project file and back, then saves and loads once more to show that
// nothing is added or lost on the way.
TEST_F(LiveVideo, AProjectKeepsItsWindowsAndLoadsThemAsLiveVideoWindows)
{
    ACTION_SPHERE* w = open(300, 300);
    w->chooseSize(128);
    w->nameText = "kept";
    w->source->xlat[3] = 77;
    w->source->photo->setName("shot.jpg");
    BASIS position;
    position.shift = DEVORU(0, 0, 5);
    SetPhotoPosition(w, &position);
    const std::string title = w->title;
    const std::string path = folder_.file("live.mmd");
    ASSERT_TRUE(SaveProjectFile(path.c_str()));
    // Deleted before the load, so the window found afterwards can only come from the file.
    delete w;
    ASSERT_TRUE(LiveVideoWindows().empty());
    ASSERT_EQ(1, LoadProjectFileNow(path.c_str()));
    ASSERT_EQ(1u, LiveVideoWindows().size());
    ACTION_SPHERE* loaded = LiveVideoWindows().front();
    EXPECT_EQ(title, loaded->title);
    EXPECT_STREQ("kept", loaded->getName());
    // Mode 4 is the 128 size, hence the width 128 + 2.
    EXPECT_EQ(4, loaded->source->mode);
    EXPECT_EQ(130, loaded->width);
    EXPECT_EQ(77, loaded->source->xlat[3]);
    EXPECT_TRUE(loaded->isLiveVideo());
    int positions = 0;
    {
        // Held for the whole walk along the window's links, and released at the end of the block
        // before the position is looked up.
        LINK_LOCK lock;
        for (OBJECT_LINK* l = loaded->firstLink(); l; l = l->next())
            positions += l->target()->getType() == FULL_BASIS_TYPE;
    }
    // Exactly one: loading must not link a second position beside the stored one.
    EXPECT_EQ(1, positions);
    EXPECT_DOUBLE_EQ(5, FindLinkedFullBasis(loaded)->placement.shift.z);

    // Saved again after the load, and again: the same bytes.
    const std::string again = folder_.file("again.mmd");
    ASSERT_TRUE(SaveProjectFile(again.c_str()));
    // Without this the second load would find the first window still open, and the third file
    // could hold both.
    delete loaded;
    ASSERT_EQ(1, LoadProjectFileNow(again.c_str()));
    const std::string third = folder_.file("third.mmd");
    ASSERT_TRUE(SaveProjectFile(third.c_str()));
    EXPECT_EQ(ProjectBytes(folder_.file("again.mmd")), ProjectBytes(folder_.file("third.mmd")));
    // Together with the line above, all three files are equal: neither the first load nor the
    // second changes what is saved.
    EXPECT_EQ(ProjectBytes(folder_.file("live.mmd")), ProjectBytes(folder_.file("again.mmd")));
}

// setXlat names the window and sets its translation levels.
TEST_F(LiveVideo, SetXlatChangesTheNamedWindowsTable)
{
    ACTION_SPHERE* w = open();
    w->nameText = "Cam1";
    // The window is found although the case differs: "cam1" here and "CAM1" below both mean
    // "Cam1".
    RunCommandLine("setXlat cam1 10 20", 0);
    // The two numbers are the levels: the entry just below the lower one is 0, the entry at 10 is
    // 16 and the entry at 20 is 48.
    EXPECT_EQ(0, w->source->xlat[9]);
    EXPECT_EQ(16, w->source->xlat[10]);
    EXPECT_EQ(48, w->source->xlat[20]);
    RunCommandLine("setXlat CAM1 normal", 0);
    // "normal" takes the levels away again: entry 20 maps to itself.
    EXPECT_EQ(20, w->source->xlat[20]);
}

}  // namespace live_video_test
