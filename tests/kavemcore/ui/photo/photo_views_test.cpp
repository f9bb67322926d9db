// Live photo views: the ring, the refresh, the visible area, the grey
// tables of setXlat, the view control's mouse and drops, camera positions
// and the panel kit's rings.

#include "../../mainlib/DiagnosticsTestSupport.h"
#include "ui/desktop/DesktopTestSupport.h"

#include "Photo/PHOTO/Photo.h"
#include "Photo/PhotoFileList.h"
#include "Photo/PhotoFrameSettings.h"
#include "document/FullBasis.h"
#include "mainlib/Bitmap8.h"
#include "Photo/PhotoImage.h"
#include "ui/photo/PhotoViews.h"
#include "ui/desktop/MouseDrag.h"
#include "ui/toolkit/ObjectEvents.h"
#include "mainlib/Events.h"
#include "ui/toolkit/ListControl.h"

#include "TempFolder.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using desktop_test::kLeftHeld;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::Mouse;

// The setup numbers are unlike each other where it matters, so a value landing in the wrong field
// shows up: setupValues[7] must read 8 and setupExtra[1] must read 5.
const PHOTO_VIEW_SETUP kSetup{{1, 2, 3, 4, 5, 6, 7, 8}, DEVORU(1, 2, 3), {4, 5}, 0.25};

// Frame 1 back to its first values after each test that changes it.
struct FrameGuard {
    // Frame 1 is shared by all tests in the process. Restoring it in a destructor also covers a
    // test that an ASSERT leaves early; without it the next test would compute its areas from
    // foreign margins.
    ~FrameGuard() { SetFrame1Pixels(5, 5, 5, 5); }
};

// Walks the ring from the head along next until it meets the head again. The test comes after the
// step because the walk begins at its own end point; an empty ring has a null head and gives an
// empty vector.
std::vector<PHOTO_VIEW*> RingOrder()
{
    std::vector<PHOTO_VIEW*> views;
    if (PHOTO_VIEW* head = GetPhotoViews()) {
        RING_NODE* node = head;
        do {
            views.push_back(static_cast<PHOTO_VIEW*>(node));
            node = node->next;
        } while (node != head);
    }
    return views;
}

// A photo panel that records what the views ask of it.
class FakePhotoPanel : public PhotoPanelLink {
public:
    // Registers itself on construction, so declaring one in a test is enough for a view to find it
    // by its photo. With a null photo it is registered but matches no view's photo.
    explicit FakePhotoPanel(const OBJECT* photo) : photo(photo) { RegisterPhotoPanel(this); }

    const OBJECT* photoSource() override { return photo; }
    int isActivePhotoPanel() override { return active; }
    // The attempt is counted before the throw and active is set only after it, so a failed
    // activation still counts but leaves the panel inactive.
    void activate() override
    {
        ++activations;
        if (failActivation)
            throw std::runtime_error("activation failed");
        active = 1;
    }
    void photoCommand(int command) override { commands.push_back(command); }
    void addEntry(OBJECT* object) override { entries.push_back(object); }
    void raiseWindow() override { ++raised; }

    const OBJECT* photo;
    int active = 0;
    int activations = 0;
    bool failActivation = false;
    std::vector<int> commands;
    std::vector<OBJECT*> entries;
    int raised = 0;
};

class CountingOverlay : public PHOTO_OVERLAY {
public:
    // The count is kept apart from the answer, so a test can tell an overlay that was asked and
    // said no from one that was never asked.
    int changed() override
    {
        ++asked;
        return answer;
    }

    int answer = 0;
    int asked = 0;
};

// ---- The view's data and the ring ---------------------------------------------------------

TEST(PhotoView, StartsClearWithIdentityTableAndFiveDisabledChannels)
{
    PHOTO_VIEW view(kSetup);
    EXPECT_EQ(view.mode, 2);
    EXPECT_EQ(view.changeFlags, PHOTO_VIEW_ALL_CHANGED);
    EXPECT_EQ(view.options, 0);
    EXPECT_EQ(view.control, nullptr);
    EXPECT_EQ(view.overlays, nullptr);
    EXPECT_EQ(view.setupValues[7], 8);
    EXPECT_EQ(view.setupExtra[1], 5.0);
    EXPECT_EQ(view.scale, 0.5);
    EXPECT_EQ(view.frameWidth, 512);
    for (int i = 0; i < PHOTO_XLAT_SIZE; ++i)
        ASSERT_EQ(view.xlat[i], i);
    ASSERT_EQ(view.channels->entries.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(view.channels->entries[i].kind, i + 1);
        EXPECT_EQ(view.channels->entries[i].flags, 0);
    }
    // Counting zero bytes and comparing with the size of the whole photo proves that each pixel
    // starts at 0.
    EXPECT_EQ(std::count(view.photo->pixels.get(), view.photo->pixels.get() + PHOTO_BYTES, 0), PHOTO_BYTES);

    unsigned char table[PHOTO_XLAT_SIZE];
    for (int i = 0; i < PHOTO_XLAT_SIZE; ++i)
        table[i] = static_cast<unsigned char>(255 - i);
    view.setXlatTable(table);
    EXPECT_EQ(view.xlat[0], 255);
    EXPECT_EQ(view.xlat[255], 0);
}

TEST(PhotoView, TheRingKeepsTheOrderOfMakingAndForgetsDestroyedViews)
{
    // A view left over from an earlier test would be in the ring before a and spoil the expected
    // orders, so the test stops here if the ring is not empty.
    ASSERT_EQ(GetPhotoViews(), nullptr);
    auto* a = new PHOTO_VIEW(kSetup);
    auto* b = new PHOTO_VIEW(kSetup);
    auto* c = new PHOTO_VIEW(kSetup);
    EXPECT_EQ(RingOrder(), (std::vector<PHOTO_VIEW*>{a, b, c}));
    delete a;  // the head moves on
    EXPECT_EQ(RingOrder(), (std::vector<PHOTO_VIEW*>{b, c}));
    // The object behind a is already gone, so the question has to be answered from the address
    // alone, by looking for it among the ring's members.
    EXPECT_FALSE(IsPhotoView(a));
    delete c;
    EXPECT_EQ(RingOrder(), (std::vector<PHOTO_VIEW*>{b}));
    delete b;
    EXPECT_EQ(GetPhotoViews(), nullptr);
}

TEST(PhotoView, OverlaysLeaveTheViewWhenEitherGoes)
{
    // The two overlays cover both orders of destruction: first is on the heap and dies before the
    // view, second is on the stack and outlives it.
    auto* view = new PHOTO_VIEW(kSetup);
    auto* first = new CountingOverlay;
    CountingOverlay second;
    view->addOverlay(first);
    view->addOverlay(&second);
    first->answer = 1;
    EXPECT_EQ(view->overlaysChanged(), 1);
    EXPECT_EQ(first->asked + second.asked, 2);  // every overlay is asked
    delete first;
    EXPECT_EQ(view->overlays, &second);
    EXPECT_EQ(view->overlaysChanged(), 0);
    delete view;
    // The dying view must clear the links of the overlays it still holds. Otherwise second,
    // destroyed at the end of the test, would reach into a deleted view when it takes itself off
    // the list.
    EXPECT_EQ(second.owner, nullptr);
    EXPECT_EQ(second.next, nullptr);
}

// ---- The visible area and the first frame -----------------------------------------------------

TEST(PhotoFrame, FirstFrameStartsWithMarginsOfFive)
{
    int l = 0, t = 0, r = 0, b = 0;
    GetFrame1Pixels(&l, &t, &r, &b);
    EXPECT_EQ((std::array<int, 4>{l, t, r, b}), (std::array<int, 4>{5, 5, 5, 5}));
}

TEST(PhotoFrame, SettingInsetsRaisesRightToLeft)
{
    FrameGuard guard;
    // Insets are pixels of a 512 side, kept as fractions. Left is 300 / 512 = 0.5859375; right
    // would be (512 - 300) / 512 = 0.4140625, which lies before left and is raised to it. Read
    // back as an inset, right is therefore 512 - 300 = 212 and not the 300 that was set.
    SetFrame1Pixels(300, 10, 300, 20);
    const PHOTO_FRAME& f = GetPhotoFrameSettings()->frame1;
    EXPECT_EQ(f.left, 0.5859375);
    EXPECT_EQ(f.right, 0.5859375);
    EXPECT_EQ(f.bottom, 1.0 - 20.0 / 512);
    int l = 0, t = 0, r = 0, b = 0;
    GetFrame1Pixels(&l, &t, &r, &b);
    EXPECT_EQ((std::array<int, 4>{l, t, r, b}), (std::array<int, 4>{300, 10, 212, 20}));
}

// Insets are in the order left, top, right, bottom. The area is x, y, w, h, where w and h are the
// far ends of the area and not lengths counted from x and y.
struct AreaCase {
    std::array<int, 4> insets;
    int size;
    std::array<int, 4> area;
};

class PhotoViewAreaTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(PhotoViewAreaTest, ScalesTheFrameToTheViewSize)
{
    FrameGuard guard;
    const AreaCase& c = GetParam();
    SetFrame1Pixels(c.insets[0], c.insets[1], c.insets[2], c.insets[3]);
    // No case expects -1, so an output that was not written makes the comparison fail.
    int x = -1, y = -1, w = -1, h = -1;
    PhotoViewArea(x, y, w, h, c.size);
    EXPECT_EQ((std::array<int, 4>{x, y, w, h}), c.area);
}

// Fractions are cut, not rounded: with insets of 5 and size 256 the near end is 5 * 256 / 512 =
// 2.5, giving 2, and the far end 507 * 256 / 512 = 253.5, giving 253. In the last case right and
// bottom would both be 212 and are raised to 300 and 400.
INSTANTIATE_TEST_SUITE_P(Cases, PhotoViewAreaTest,
                         ::testing::Values(AreaCase{{5, 5, 5, 5}, 256, {2, 2, 253, 253}},
                                           AreaCase{{5, 5, 5, 5}, 512, {5, 5, 507, 507}},
                                           AreaCase{{0, 0, 0, 0}, 128, {0, 0, 128, 128}},
                                           // Negative insets start at 0; a width below the left end is raised to it.
                                           AreaCase{{-10, -4, 0, 0}, 512, {0, 0, 512, 512}},
                                           AreaCase{{300, 400, 300, 300}, 512, {300, 400, 300, 400}}));

// ---- setXlat's tables ------------------------------------------------------------------------

struct XlatCase {
    std::vector<std::string> words;
    std::vector<std::pair<int, int>> runs;  // (first entry, value) of each run of equal entries
};

class XlatTableTest : public ::testing::TestWithParam<XlatCase> {};

TEST_P(XlatTableTest, LevelsFollowTheClampedBounds)
{
    // MakeXlatTable takes writable char pointers while the parameter is const, so the words are
    // copied. The copy must not change after the pointers are collected, or they would dangle.
    std::vector<std::string> words = GetParam().words;
    std::vector<char*> pointers;
    for (std::string& w : words)
        pointers.push_back(w.data());
    unsigned char table[PHOTO_XLAT_SIZE];
    MakeXlatTable(table, static_cast<int>(pointers.size()), pointers.data());
    std::vector<std::pair<int, int>> runs;
    // A new run starts where the value differs from the entry before. A level whose bounds
    // coincide has no entries and so no run: for "10", "5" the second bound becomes 10, level 16
    // vanishes and the table steps from 0 straight to 48.
    for (int i = 0; i < PHOTO_XLAT_SIZE; ++i)
        if (i == 0 || table[i] != table[i - 1])
            runs.emplace_back(i, table[i]);
    EXPECT_EQ(runs, GetParam().runs);
}

// One bound gives levels 0 and 48, two give 0, 16, 48 and three give 0, 16, 32, 48. With "999" the
// third bound is clamped past the last entry, so 48 is never reached and level 32 runs to the end.
INSTANTIATE_TEST_SUITE_P(Cases, XlatTableTest,
                         ::testing::Values(XlatCase{{"300"}, {{0, 0}}},  // l1 clamped to 256: every entry 0
                                           XlatCase{{"10"}, {{0, 0}, {10, 48}}},
                                           XlatCase{{"10", "20"}, {{0, 0}, {10, 16}, {20, 48}}},
                                           XlatCase{{"10", "5"}, {{0, 0}, {10, 48}}},  // l2 raised to l1
                                           XlatCase{{"10", "20", "30"}, {{0, 0}, {10, 16}, {20, 32}, {30, 48}}},
                                           XlatCase{{"10", "20", "999"}, {{0, 0}, {10, 16}, {20, 32}}},
                                           XlatCase{{"0"}, {{0, 0}, {1, 48}}}));  // l1 raised to 1

TEST(XlatTable, NormalGivesTheIdentityInAnyCase)
{
    std::string word = "NorMal";
    char* words[] = {word.data()};
    // Starting from zeros means an identity result can only have been written by the call.
    unsigned char table[PHOTO_XLAT_SIZE] = {};
    MakeXlatTable(table, 1, words);
    for (int i = 0; i < PHOTO_XLAT_SIZE; ++i)
        ASSERT_EQ(table[i], i);
}

// ---- Camera positions and rings ---------------------------------------------------------------

int CameraPositionCount(const OBJECT& holder)
{
    int n = 0;
    // The search by type passes over links to other objects, and each next search continues from
    // the link found last, so every camera position is counted once.
    for (OBJECT_LINK* l = holder.findLinkOfType(FULL_BASIS_TYPE); l; l = holder.findNextLinkOfType(FULL_BASIS_TYPE, l))
        ++n;
    return n;
}

// Two positions are linked beforehand, so a count of 1 afterwards shows that all earlier ones were
// taken off, not just the first one replaced or another added.
TEST(PhotoPosition, ReplacesTheCameraPositionsOfTheHolder)
{
    OBJECT holder;
    LinkObjects(&holder, new FULL_BASIS(BASIS()));
    LinkObjects(&holder, new FULL_BASIS(BASIS()));
    BASIS position;
    position.shift = DEVORU(1, 2, 3);
    position.scale = 2.0;
    SetPhotoPosition(&holder, &position);
    ASSERT_EQ(CameraPositionCount(holder), 1);
    const FULL_BASIS* placed = FindLinkedFullBasis(&holder);
    EXPECT_EQ(placed->placement.shift.y, 2.0);
    EXPECT_EQ(placed->placement.scale, 2.0);

    // Resetting does not leave the holder without a position: it ends with exactly one, which has
    // no shift, scale 1 and spin.w 1.
    ResetPhotoPosition(&holder);
    ASSERT_EQ(CameraPositionCount(holder), 1);
    placed = FindLinkedFullBasis(&holder);
    EXPECT_EQ(placed->placement.shift.x, 0.0);
    EXPECT_EQ(placed->placement.scale, 1.0);
    EXPECT_EQ(placed->placement.spin.w, 1.0);
}

TEST(RingNodes, NewNodesGoBeforeTheHeadAndALeavingHeadMovesOn)
{
    RING_NODE a, b, c;
    RING_NODE* head = nullptr;
    // The first node becomes the head. Later ones go in before the head, which in a ring is the
    // end of the order, so the head stays at a while b and c follow it.
    InsertRingNode(head, &a);
    InsertRingNode(head, &b);
    // Attaching inserts like InsertRingNode and also stores the address of the head variable in
    // the node's owner; detaching clears it again. The head variable therefore has to outlive the
    // attached nodes.
    AttachRingNode(head, &c, &head);
    EXPECT_EQ(head, &a);
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.next, &c);
    EXPECT_EQ(c.next, &a);
    EXPECT_EQ(a.previous, &c);
    EXPECT_EQ(c.owner, &head);

    RemoveRingNode(head, &a);
    EXPECT_EQ(head, &b);
    // A node that has left has a null next. A node alone in its ring points to itself instead, as
    // b does below, so the two states can be told apart.
    EXPECT_EQ(a.next, nullptr);
    RemoveRingNode(head, &a);  // in no ring: nothing
    EXPECT_EQ(head, &b);
    DetachRingNode(head, &c);
    EXPECT_EQ(c.owner, nullptr);
    EXPECT_EQ(b.next, &b);
    RemoveRingNode(head, &b);
    EXPECT_EQ(head, nullptr);
}

// ---- Views on the desktop ----------------------------------------------------------------------

class PhotoViewScreenTest : public desktop_test::DesktopTest {
protected:
    // The 512 photo is shown in a 256 control, so picture pixel (x, y) stands for photo pixels
    // from (2x, 2y) on. Halving both coordinates in the pattern gives each 2 x 2 block one value,
    // x + y, whichever of its pixels is used. The table is reversed so that a picture drawn
    // without it is noticed: (17, 200) becomes 255 - 217 = 38.
    void SetUp() override
    {
        DesktopTest::SetUp();
        window_ = make(100, 100, 399, 399, "live");
        view_ = new PHOTO_VIEW(kSetup);
        control_ = new PHOTO_VIEW_CONTROL(window_, 10, 30, 256, 256, view_);
        for (int y = 0; y < PHOTO_SIDE; ++y)
            for (int x = 0; x < PHOTO_SIDE; ++x)
                view_->photo->pixels[y * PHOTO_SIDE + x] = static_cast<unsigned char>((x / 2 + y / 2) & 255);
        for (int i = 0; i < PHOTO_XLAT_SIZE; ++i)
            table_[i] = static_cast<unsigned char>(255 - i);
        view_->setXlatTable(table_);
    }

    // The control goes before the view and both before the desktop that holds their window. A test
    // may have deleted the view itself and set view_ to null, which delete accepts. The mouse
    // guard outlives the fixture, so it is cleared here for the next test.
    void TearDown() override
    {
        delete control_;
        delete view_;
        ClearPhotoViewMouseGuard();
        DesktopTest::TearDown();
    }

    // Reads the control's own picture, row by row, and not the screen; Pixel is what reads the
    // screen.
    unsigned char pictureAt(int x, int y) const
    {
        const GRAY_IMAGE* p = control_->getImage();
        return p->pixels()[static_cast<size_t>(y) * p->width + x];
    }
    // The photo at half size, through the table.
    unsigned char expectedAt(int x, int y) const { return table_[(x + y) & 255]; }
    // Writes a marker straight into the picture without telling the view. Where the marker
    // survives a refresh, nothing was drawn.
    void fillPicture(unsigned char value)
    {
        GRAY_IMAGE* p = control_->getImage();
        std::fill_n(p->pixels(), static_cast<size_t>(p->width) * p->height, value);
    }

    DesktopWindow* window_ = nullptr;
    PHOTO_VIEW* view_ = nullptr;
    PHOTO_VIEW_CONTROL* control_ = nullptr;
    unsigned char table_[PHOTO_XLAT_SIZE];
};

TEST_F(PhotoViewScreenTest, ANewViewIsDrawnOnceInFullThenOnlyOnAChange)
{
    ASSERT_EQ(control_->getView(), view_);
    ASSERT_EQ(view_->control, control_);
    RefreshPhotoViews();
    EXPECT_EQ(view_->changeFlags, 0);
    for (auto [x, y] : {std::pair{0, 0}, {255, 255}, {17, 200}, {128, 3}})
        EXPECT_EQ(pictureAt(x, y), expectedAt(x, y)) << x << "," << y;
    // The control is painted on the screen at its place in the window.
    EXPECT_EQ(Pixel(100 + 10 + 17, 100 + 30 + 200), expectedAt(17, 200));

    fillPicture(7);
    RefreshPhotoViews();  // nothing changed: not drawn
    EXPECT_EQ(pictureAt(17, 200), 7);

    // Any set bit asks for a redraw, not only PHOTO_VIEW_ALL_CHANGED, and the refresh clears the
    // flags once it has drawn.
    view_->changeFlags = 1;
    RefreshPhotoViews();
    EXPECT_EQ(pictureAt(17, 200), expectedAt(17, 200));
    EXPECT_EQ(view_->changeFlags, 0);
}

TEST_F(PhotoViewScreenTest, AnOverlayThatChangedRedrawsTheView)
{
    CountingOverlay quiet, changing;
    view_->addOverlay(&quiet);
    view_->addOverlay(&changing);
    // This refresh uses up the flags of the new view. From here on only an overlay's answer can
    // cause a redraw, and the next refresh, with both answering 0, must leave the marker.
    RefreshPhotoViews();
    fillPicture(7);
    RefreshPhotoViews();
    EXPECT_EQ(pictureAt(0, 0), 7);

    changing.answer = 1;
    // The earlier refreshes have already asked both overlays, so the counts start again to show
    // one question to each per refresh.
    quiet.asked = changing.asked = 0;
    RefreshPhotoViews();
    EXPECT_EQ(pictureAt(0, 0), expectedAt(0, 0));
    EXPECT_EQ(quiet.asked, 1);
    EXPECT_EQ(changing.asked, 1);
}

TEST_F(PhotoViewScreenTest, TheCroppedOptionDrawsOnlyTheFirstFrameArea)
{
    // Cropping leaves the pixels outside the area as they were and does not clear them, so the
    // marker 99 must remain there.
    view_->options = PHOTO_VIEW_CROPPED;
    fillPicture(99);
    RefreshPhotoViews();
    // Margins of 5 in a 256 view: 2 .. 252.
    EXPECT_EQ(pictureAt(1, 100), 99);
    EXPECT_EQ(pictureAt(100, 1), 99);
    EXPECT_EQ(pictureAt(2, 2), expectedAt(2, 2));
    EXPECT_EQ(pictureAt(252, 252), expectedAt(252, 252));
    EXPECT_EQ(pictureAt(253, 100), 99);
    EXPECT_EQ(pictureAt(100, 253), 99);
}

// ---- Painting ------------------------------------------------------------------------------

// Marks (5, 5) of every canvas it draws into and keeps the places.
class PlaceOverlay : public PHOTO_OVERLAY {
public:
    int changed() override { return 0; }
    // The scale record is copied because its pointer need not stay valid after the call; the
    // pointer kept in places is good only for a comparison with null. The mark is put in canvas
    // coordinates, so in an inset it lands relative to the inset's corner.
    void drawAt(IMAGE_CANVAS& canvas, const PHOTO_OVERLAY_PLACE& place) override
    {
        places.push_back(place);
        if (place.scale)
            scales.push_back(*place.scale);
        canvas.setColor(99, CANVAS_SET);
        canvas.putPixel(5, 5);
    }

    std::vector<PHOTO_OVERLAY_PLACE> places;
    std::vector<PHOTO_SCALE_RECORD> scales;
};

// Both ends of the range belong to it. Start 5 with length 10 covers 5 to 14, which cut to 8 to 12
// gives start 8 and length 5. A span wholly outside gets length 0, never a negative one: 20 moves
// to 13, one past the end, and 0 moves to 8.
TEST(ClipSpan, MovesTheStartIntoTheRangeAndCutsTheLength)
{
    const struct {
        int start, length, low, high, startAfter, lengthAfter;
    } cases[] = {
        {5, 10, 8, 12, 8, 5}, {20, 3, 8, 12, 13, 0}, {9, 2, 8, 12, 9, 2}, {0, 3, 8, 12, 8, 0}, {8, 5, 8, 12, 8, 5},
    };
    for (const auto& c : cases) {
        int start = c.start, length = c.length;
        ClipSpan(start, length, c.low, c.high);
        EXPECT_EQ(start, c.startAfter) << c.start << ", " << c.length;
        EXPECT_EQ(length, c.lengthAfter) << c.start << ", " << c.length;
    }
}

TEST_F(PhotoViewScreenTest, BlankPaintsZeroUnderTheOverlays)
{
    PlaceOverlay overlay;
    view_->addOverlay(&overlay);
    view_->displayFlags = PHOTO_VIEW_BLANK;
    fillPicture(7);
    control_->repaintAll();
    EXPECT_EQ(pictureAt(0, 0), 0);
    EXPECT_EQ(pictureAt(255, 255), 0);
    EXPECT_EQ(pictureAt(5, 5), 99);
    ASSERT_EQ(overlay.places.size(), 1u);
    EXPECT_EQ(overlay.places[0].view, view_);
    // The origin is the middle of the canvas drawn into, half of 256 here. No scale record is
    // handed over because its display flag is not set.
    EXPECT_EQ(overlay.places[0].originX, 128);
    EXPECT_EQ(overlay.places[0].scale, nullptr);
    EXPECT_FALSE(overlay.places[0].inset);
}

TEST_F(PhotoViewScreenTest, AnInsetIsMagnifiedFramedAndPlacedAtItsCentre)
{
    PlaceOverlay overlay;
    view_->addOverlay(&overlay);
    view_->calibration[0] = 3;
    view_->calibration[1] = 5;
    // Magnification 2, size a quarter of the picture (64 pixels), centre at one half (128) and
    // frame colour 254. The inset therefore covers 96 to 159 both ways, its outermost pixels being
    // the frame.
    view_->addInset({2, 0.25, 0.25, 0.5, 0.5, 254});
    control_->repaintAll();
    for (int i = 96; i <= 159; ++i)
        for (auto [x, y] : {std::pair{i, 96}, {i, 159}, {96, i}, {159, i}})
            EXPECT_EQ(pictureAt(x, y), 254) << x << ", " << y;
    // Magnification 2 of a half-size picture: the photo's own pixels, from
    // (224, 224) on, through the table.
    EXPECT_EQ(pictureAt(100, 110), table_[(228 / 2 + 238 / 2) & 255]);
    EXPECT_EQ(pictureAt(95, 95), expectedAt(95, 95));
    EXPECT_EQ(pictureAt(160, 100), expectedAt(160, 100));
    // The overlay drew over the picture and into the inset (at its own 5, 5).
    ASSERT_EQ(overlay.places.size(), 2u);
    EXPECT_TRUE(overlay.places[1].inset);
    // Calibration grows with the magnification, 3 * 2 = 6 and 5 * 2 = 10, and the origin is the
    // middle of the 64 pixel inset. An overlay has to work from the place it is given and not from
    // the view.
    EXPECT_EQ(overlay.places[1].calibrationX, 6);
    EXPECT_EQ(overlay.places[1].calibrationY, 10);
    EXPECT_EQ(overlay.places[1].originX, 32);
    EXPECT_EQ(overlay.places[1].originY, 32);
    // The overlay's (5, 5) in the inset is 96 + 5 = 101 in the picture.
    EXPECT_EQ(pictureAt(101, 101), 99);
}

TEST_F(PhotoViewScreenTest, OnlyTheDirtyRectangleIsPaintedAndInsetsNeedTheirCentreInIt)
{
    // A blank picture keeps three outcomes apart: 7 is untouched, 0 is painted and 254 is the
    // frame of the inset, which again covers 96 to 159.
    view_->displayFlags = PHOTO_VIEW_BLANK;
    view_->addInset({2, 0.25, 0.25, 0.5, 0.5, 254});
    fillPicture(7);
    // The inset's body overlaps (0, 0)-(127, 127), its centre (128, 128) does not.
    PaintPhotoViewControl(control_, 0, 0, 127, 127);
    // The picture is painted over the part of the inset inside the rectangle and the inset is not
    // drawn again. To keep an inset whole, the dirty rectangle has to take in its centre.
    EXPECT_EQ(pictureAt(96, 96), 0);
    EXPECT_EQ(pictureAt(127, 127), 0);
    EXPECT_EQ(pictureAt(128, 128), 7);
    // With the centre inside, the inset is cut to the rectangle.
    fillPicture(7);
    PaintPhotoViewControl(control_, 100, 0, 130, 130);
    EXPECT_EQ(pictureAt(100, 96), 254);
    EXPECT_EQ(pictureAt(96, 96), 7);
    EXPECT_EQ(pictureAt(120, 110), 0);  // the blank inset
    EXPECT_EQ(pictureAt(131, 131), 7);
    EXPECT_EQ(pictureAt(130, 50), 0);
}

TEST_F(PhotoViewScreenTest, TheFirstFrameIsOutlinedAndTheScaleRecordGiven)
{
    PlaceOverlay overlay;
    view_->addOverlay(&overlay);
    view_->displayFlags = PHOTO_VIEW_SHOW_FRAME | PHOTO_VIEW_SCALE_RECORD;
    // Only the first calibration value is set. The record then holds 0.25 for x and 1000000 for y,
    // each times its own factor, and the diagonal is taken from those two values before the
    // factors.
    view_->calibration[0] = 2;
    control_->repaintAll();
    // Margins of 5 in a 256 view.
    for (int i = 2; i <= 253; ++i)
        for (auto [x, y] : {std::pair{i, 2}, {i, 253}, {2, i}, {253, i}})
            ASSERT_EQ(pictureAt(x, y), PHOTO_VIEW_FRAME_COLOR) << x << ", " << y;
    EXPECT_EQ(pictureAt(3, 3), expectedAt(3, 3));
    EXPECT_EQ(pictureAt(1, 1), expectedAt(1, 1));
    ASSERT_EQ(overlay.scales.size(), 1u);
    const PHOTO_SCALE_RECORD& r = overlay.scales[0];
    EXPECT_EQ(r.present, 1);
    EXPECT_DOUBLE_EQ(r.x, 0.25 * PhotoScaleFactorX);
    EXPECT_DOUBLE_EQ(r.y, 1000000.0 * PhotoScaleFactorY);
    EXPECT_DOUBLE_EQ(r.diagonal, std::hypot(0.25, 1000000.0) * 4000);
    EXPECT_EQ(r.diagonal2, r.diagonal);
}

TEST_F(PhotoViewScreenTest, PaintToRepaintsOnlyAChangedViewAndCopiesThePicture)
{
    GRAY_IMAGE target(256, 256);
    IMAGE_CANVAS canvas(&target);
    fillPicture(7);
    // With no change flagged paintTo only copies the picture as it stands, so the marker reaches
    // the target. With a flag set it repaints first, and the target gets 255 - 80 = 175 at (40,
    // 40).
    view_->changeFlags = 0;
    control_->paintTo(canvas);
    EXPECT_EQ(target.pixels()[40 * 256 + 40], 7);
    view_->changeFlags = 4;
    control_->paintTo(canvas);
    EXPECT_EQ(view_->changeFlags, 0);
    EXPECT_EQ(target.pixels()[40 * 256 + 40], expectedAt(40, 40));
}

TEST_F(PhotoViewScreenTest, TheMainLoopRefreshDrawsTheChangedViews)
{
    // The posted call carries nothing and just gives the loop a turn. The test never refreshes the
    // views itself, so the cleared flags can only come from the loop.
    PostCallEx(nullptr, nullptr, nullptr, 0);
    RunUntilIdle();
    EXPECT_EQ(view_->changeFlags, 0);
    EXPECT_EQ(pictureAt(40, 40), expectedAt(40, 40));
}

TEST_F(PhotoViewScreenTest, ViewsWithoutAPictureAreLeftAlone)
{
    PHOTO_VIEW bare(kSetup);
    PHOTO_VIEW_CONTROL empty(window_, 0, 0, 0, 0, nullptr);
    PHOTO_VIEW sized(kSetup);
    // One view has no control and the other sits in a control of size 0 x 0. Both keep their
    // flags, so the first drawing is still owed to them, while view_ in the same ring is drawn as
    // usual.
    empty.setView(&sized);
    RefreshPhotoViews();
    EXPECT_EQ(bare.changeFlags, PHOTO_VIEW_ALL_CHANGED);
    EXPECT_EQ(sized.changeFlags, PHOTO_VIEW_ALL_CHANGED);
    EXPECT_EQ(view_->changeFlags, 0);
}

TEST_F(PhotoViewScreenTest, AViewAndItsControlLetGoOfEachOther)
{
    PHOTO_VIEW other(kSetup);
    // A view and a control are paired one to one. Giving the control another view frees the old
    // one, making a second control for a view takes it from the first, and a destroyed control
    // leaves its view with none.
    control_->setView(&other);
    EXPECT_EQ(view_->control, nullptr);
    EXPECT_EQ(other.control, control_);
    {
        PHOTO_VIEW_CONTROL second(window_, 0, 0, 16, 16, &other);
        EXPECT_EQ(control_->getView(), nullptr);
        EXPECT_EQ(other.control, &second);
    }
    EXPECT_EQ(other.control, nullptr);
    control_->setView(view_);
}

// ---- Mouse -------------------------------------------------------------------------------

TEST_F(PhotoViewScreenTest, OnlyAButtonPressIsTaken)
{
    FakePhotoPanel panel(view_->photo);
    // The answers of onMouse differ: 1 for an event that starts nothing, 2 for a press that begins
    // a drag session, and 0 for a press that finds no panel for the photo or a guard still set.
    for (int buttons : {0, kLeftHeld, kLeftRelease, 0x100}) {
        WINDOW_MOUSE_EVENT e = Mouse(20, 40, buttons);
        EXPECT_EQ(control_->onMouse(&e), 1) << buttons;
    }
    EXPECT_EQ(panel.activations, 0);
}

TEST_F(PhotoViewScreenTest, APressWithoutAPhotoPanelAnswersZero)
{
    // A panel is registered, but for another photo, so the lookup must go by photo. The refusal
    // has to release the guard as well, or each later press would answer 0.
    FakePhotoPanel elsewhere(nullptr);
    WINDOW_MOUSE_EVENT e = Mouse(20, 40, kLeftPress);
    EXPECT_EQ(control_->onMouse(&e), 0);
    EXPECT_EQ(GetPhotoViewMouseGuard(), 0);
    EXPECT_EQ(GetMouseDrag(), nullptr);
}

TEST_F(PhotoViewScreenTest, APressActivatesThePanelAndStartsOneDragSession)
{
    FakePhotoPanel panel(view_->photo);
    WINDOW_MOUSE_EVENT e = Mouse(20, 40, kLeftPress);
    EXPECT_EQ(control_->onMouse(&e), 2);
    EXPECT_EQ(panel.activations, 1);
    ASSERT_NE(GetMouseDrag(), nullptr);
    EXPECT_EQ(control_->onMouse(&e), 1);  // a session runs already
    EXPECT_EQ(panel.activations, 1);      // the panel is the active one now

    // With both mouse modes off the drag takes the movement and moves nothing.
    const MOUSE_MODES saved = GetMouseModes();
    ASSERT_EQ(MouseModeKey('~'), 1);
    EXPECT_EQ(Send(Mouse(30, 50, kLeftHeld, 0, 3, 4)), 1);
    EXPECT_EQ(Send(Mouse(31, 52, kLeftHeld, 0, 1, 2)), 1);
    EXPECT_EQ(GetMouseDrag()->dx, 0);
    EXPECT_EQ(IsTransformRunning(), 0);
    Send(Mouse(31, 52, kLeftRelease));
    EXPECT_EQ(GetMouseDrag(), nullptr);
    GetMouseModes() = saved;
}

TEST_F(PhotoViewScreenTest, CheckmouseFreesAGuardLeftByAFailedActivation)
{
    FakePhotoPanel panel(view_->photo);
    panel.failActivation = true;
    WINDOW_MOUSE_EVENT e = Mouse(20, 40, kLeftPress);
    EXPECT_THROW(control_->onMouse(&e), std::runtime_error);
    // The guard is taken before the panel is activated, and the exception skips its release. The
    // next press is turned away before it reaches the panel, which is why activations stays at 1
    // until the command clears the guard.
    EXPECT_EQ(GetPhotoViewMouseGuard(), 1);
    EXPECT_EQ(control_->onMouse(&e), 0);  // stuck
    EXPECT_EQ(panel.activations, 1);

    RunCommandLine("checkmouse", 0);
    EXPECT_EQ(GetPhotoViewMouseGuard(), 0);
    panel.failActivation = false;
    EXPECT_EQ(control_->onMouse(&e), 2);
    EXPECT_EQ(panel.activations, 2);
    // The successful press left a drag session running. The release ends it, so that the next test
    // does not find one already there.
    Send(Mouse(20, 40, kLeftRelease));
}

// ---- Drops -------------------------------------------------------------------------------

class PhotoDropTest : public PhotoViewScreenTest {
protected:
    // A 512 x 512 photo bitmap whose pixel (x, y) is (x + 3 y) & 255.
    std::string writePhoto(const std::string& name)
    {
        std::vector<unsigned char> pixels(PHOTO_BYTES);
        for (int y = 0; y < PHOTO_SIDE; ++y)
            for (int x = 0; x < PHOTO_SIDE; ++x)
                pixels[static_cast<size_t>(y) * PHOTO_SIDE + x] = static_cast<unsigned char>((x + 3 * y) & 255);
        // Grey colours, so that every index reads back as itself.
        unsigned char greys[1024];
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 4; ++k)
                greys[4 * i + k] = static_cast<unsigned char>(k < 3 ? i : 0);
        const std::string path = folder_.file(name);
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and cannot be
        // used in a function that returns a string.
        EXPECT_EQ(WriteBitmap8(pixels.data(), greys, path.c_str(), PHOTO_SIDE, PHOTO_SIDE, nullptr, 0), 1);
        return path;
    }
    int photoAt(int x, int y) const { return view_->photo->pixels[y * PHOTO_SIDE + x]; }

    vt_test::TempFolder folder_;
};

TEST_F(PhotoDropTest, ADroppedPhotoFileIsLoadedIntoTheViewOnALaterTurn)
{
    const std::string path = writePhoto("drop.bmp");
    PHOTO_FILE_ENTRY entry(path.c_str());
    // Draws the old photo and clears the flags first, so the later checks of the picture depend on
    // the drop alone.
    RefreshPhotoViews();
    EXPECT_EQ(control_->drop(&entry, kLeftRelease), 1);
    EXPECT_EQ(photoAt(10, 1), (5 + 0) & 255);  // not yet
    RunUntilIdle();
    EXPECT_EQ(photoAt(10, 1), 13);
    EXPECT_EQ(photoAt(500, 300), (500 + 900) & 255);
    // The mode leaves its starting value 2 only when the view loads the file itself; the hover and
    // panel tests use this to show that it did not.
    EXPECT_EQ(view_->mode, 16);
    EXPECT_STREQ(GetImageName(view_->photo), path.c_str());
    // The same turn's refresh showed it.
    EXPECT_EQ(pictureAt(5, 0), table_[10]);
    // In the new pattern the pixels of a 2 x 2 block differ, so the value just checked shows that
    // picture (5, 0) takes photo pixel (10, 0) itself and no average.
    EXPECT_EQ(view_->changeFlags, 0);
}

TEST_F(PhotoDropTest, AHoveringDragOnlyAnswers)
{
    const std::string path = writePhoto("hover.bmp");
    PHOTO_FILE_ENTRY entry(path.c_str());
    // While the button is held the drop only says that it would be accepted. Nothing may be
    // queued, so running the loop changes neither mode nor name.
    EXPECT_EQ(control_->drop(&entry, kLeftHeld), 1);
    RunUntilIdle();
    EXPECT_EQ(view_->mode, 2);
    EXPECT_EQ(GetImageName(view_->photo), nullptr);
}

TEST_F(PhotoDropTest, APhotoPanelGetsItsFileCommandInstead)
{
    // The listener is a plain function pointer, so its lambda can capture nothing and has to write
    // to a static. A static keeps its value when the test is repeated, hence the reset on the next
    // line.
    static void* changed = nullptr;
    changed = nullptr;
    int key = 0;
    // The address of key identifies the listener. It has to be removed before key goes out of
    // scope, or the event would keep a listener registered under a dead address.
    AddEventListener(EVENT_PHOTO_CHANGED, &key, [](void*, void* argument) { changed = argument; });
    FakePhotoPanel panel(view_->photo);
    const std::string path = writePhoto("panel.bmp");
    PHOTO_FILE_ENTRY entry(path.c_str());
    control_->drop(&entry, 0);
    RunUntilIdle();
    RemoveEventListener(EVENT_PHOTO_CHANGED, &key);
    EXPECT_EQ(changed, view_->photo);
    EXPECT_EQ(panel.commands, std::vector<int>{2});
    EXPECT_EQ(view_->mode, 2);
    EXPECT_EQ(photoAt(10, 1), 5);  // the panel loads it, not the view
    // The command passes only a number, so the file reaches the panel as the name of the photo,
    // set although the pixels are still the old ones.
    EXPECT_STREQ(GetImageName(view_->photo), path.c_str());
}

TEST_F(PhotoDropTest, AFileThatCannotBeReadLeavesThePhotoAndSaysSo)
{
    PHOTO_FILE_ENTRY entry(folder_.file("missing.bmp").c_str());
    // The failure comes to light only when the loop runs. It must leave the old pixels, 10 / 2 + 1
    // / 2 = 5 at (10, 1), and print a single error line with the file's name.
    control_->drop(&entry, 0);
    RunUntilIdle();
    EXPECT_EQ(photoAt(10, 1), 5);
    const std::vector<loop_test::Line> lines = loop_test::TerminalLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, TERMINAL_COLOUR_ERROR);
    EXPECT_NE(lines[0].text.find("missing.bmp"), std::string::npos);
}

TEST_F(PhotoDropTest, AViewDestroyedBeforeTheDropRunsIsLeftAlone)
{
    PHOTO_FILE_ENTRY entry(writePhoto("late.bmp").c_str());
    control_->drop(&entry, 0);
    // The load is already queued when its view dies. It has to notice that the view is gone and do
    // nothing, without even an error line.
    delete view_;
    view_ = nullptr;
    RunUntilIdle();
    EXPECT_EQ(control_->getView(), nullptr);
    EXPECT_TRUE(loop_test::TerminalLines().empty());
}

TEST_F(PhotoDropTest, DroppedListObjectsGoToThePanelInOrder)
{
    FakePhotoPanel panel(view_->photo);
    OBJECT a, b, c;
    auto* model = new LIST_MODEL;
    for (OBJECT* o : {&a, &b, &c})
        model->add(o);
    // The first and third rows are selected, so b must be left out and a must come before c. The
    // window is raised once for the whole drop, not once per object.
    model->first()->selected = 1;
    model->first()->next->next->selected = 1;
    EXPECT_EQ(control_->drop(model, kLeftRelease), 1);
    RunUntilIdle();
    EXPECT_EQ(panel.entries, (std::vector<OBJECT*>{&a, &c}));
    EXPECT_EQ(panel.raised, 1);
    delete model;
}

TEST_F(PhotoDropTest, OtherObjectsAreNotTaken)
{
    OBJECT plain;
    EXPECT_EQ(control_->drop(&plain, 0), 0);
    EXPECT_EQ(control_->drop(nullptr, 0), 0);
}

}  // namespace
