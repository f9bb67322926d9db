// The "Scene" panel's stored record ("Sc03", and the older "Sc01" and
// "Sc02"), the photo resolution of its view and the scenes' yes/no values.

#include "SceneHostSupport.h"
#include "FigurePanelsSupport.h"

#include "Photo/PHOTOCVT.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"
#include "Photo/SceneView.h"
#include "Photo/ZoomSystem.h"
#include "document/MemoryStream.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Object.h"
#include "mainlib/Stream.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/SplitView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace scene_host_record_test {
using scene_host_support::ShownObjects;

using figure_panels::RefStream;

// The two codes form a pair: kShownType marks an object that can be shown, kRecordObjectType the
// scene object made for it. The stored record carries the second code, and one test searches the
// bytes for it.
constexpr int kShownType = 0x7E31;
constexpr int kRecordObjectType = 0x7E32;

class ShownObject : public OBJECT {
public:
    int getType() const override { return kShownType; }
};

// A scene object with a 4-byte record of its own.
class RecordSceneObject : public SCENE_OBJECT {
public:
    int getType() const override { return kRecordObjectType; }
    // Must equal what write() puts out, one 32-bit integer. A different number would break the
    // size check in record() and the skipping of the object by its stored size.
    int getSize(STREAM&) override { return 4; }
    void write(STREAM& stream) override { WriteI32(stream, value); }
    void read(STREAM& stream) override { value = ReadI32(stream); }
    int value = 0;
};

// Null is refused before the type is asked for, so the factory's accept test can be called with no
// object.
int AcceptsShown(const OBJECT* o)
{
    return o && o->getType() == kShownType;
}

// The length is passed explicitly because a record holds zero bytes, at which a plain C string
// would end.
std::string Bytes(MEMORY_STREAM& s)
{
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

// Fixture for the record tests: record() turns a panel into bytes, a test may patch or cut them,
// and readBack() or a stream of the test's own feeds them to a new panel.
class SceneRecordTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterScenePanelType();
        // A test-only type code whose accept test takes only the test's
        // objects, so that no other test sees it.
        static bool registered = false;
        // SetUp runs before each test, but the registration outlives the fixture; the static guard
        // keeps the factory from being registered again by every test.
        if (!registered)
            RegisterSceneObjectFactory([]() -> SCENE_OBJECT* { return new RecordSceneObject; }, kRecordObjectType,
                                       &AcceptsShown);
        registered = true;
    }
    void TearDown() override
    {
        // One test lowers the limit to 1 and never raises it, so it is set here for whatever runs
        // next.
        SetPhotoMemoryLimit(16);
        PanelTest::TearDown();
    }
    // The panel record written on the stream; its size checked.
    std::string record(SCENE_HOST_PANEL* panel)
    {
        // The size is asked for before anything is written and compared with the whole stream. As
        // out is a member that is not emptied here, the comparison holds for one call per test
        // only.
        const int size = panel->getSize(out);
        panel->write(out);
        EXPECT_EQ(static_cast<size_t>(size), out.size());
        return Bytes(out);
    }
    // A new panel reading the bytes with the written stream's references.
    SCENE_HOST_PANEL* readBack(const std::string& bytes)
    {
        RefStream in;
        // The record refers to the shown objects through the stream's list, not by content.
        // Without this copy the new panel could not find first and second again.
        in.objects = out.objects;
        in.write(bytes.data(), static_cast<int>(bytes.size()));
        auto* copy = new SCENE_HOST_PANEL;
        copy->read(in);
        // The reader has to use up exactly the bytes given; stopping early or late means that
        // reading and writing disagree on the layout.
        EXPECT_EQ(in.size(), in.readPosition());
        return copy;
    }
    // Where the scene host part begins: after the panel record.
    static size_t TagAt(const std::string& bytes) { return bytes.find("Sc03"); }

    // Filled by record() and then needed by readBack() for its object list, so record() has to
    // come first.
    RefStream out;
    // Members and not locals, since the scene objects keep pointing to them in their shown field
    // after the test body has ended.
    ShownObject first, second;
};

TEST_F(SceneRecordTest, ARecordRoundTripsThePanelState)
{
    auto* panel = new SCENE_HOST_PANEL(40, 30);
    CAMERA_SCENE_PANEL* scene = panel->scene();
    // The cast relies on the factory registered in SetUp: first has the type that AcceptsShown
    // takes, so the object made for it is a RecordSceneObject.
    auto* a = static_cast<RecordSceneObject*>(panel->addSceneObject(&first, 0));
    auto* b = static_cast<RecordSceneObject*>(panel->addSceneObject(&second, 1));
    ASSERT_TRUE(a && b);
    a->value = 11;
    b->value = 22;
    // The transform is fetched as a copy; changing t has no effect on the view until it is handed
    // back with setViewTransform.
    VIEW_TRANSFORM t = panel->view()->viewTransform();
    t.setZoom(2);
    panel->view()->setViewTransform(t);
    panel->magnification()->setValue(2);
    ASSERT_TRUE(panel->setViewResolution(3));
    panel->scene()->getBasis()->shift = DEVORU(1, 2, 3);
    double px = 7, py = 9;
    scene->setValue(SCENE_VALUE_PIXEL_X, PROPERTY_DOUBLE, &px);
    scene->setValue(SCENE_VALUE_PIXEL_Y, PROPERTY_DOUBLE, &py);
    ViewChannelTable* list = scene->getConversions();
    list->options[0] = 1;
    list->options[1] = 2;
    // Two entries that differ in both kind and flags, so that a swapped order or a mixed-up field
    // shows after reading.
    list->entries = {{7, 1}, {3, 0}};
    panel->view()->noPhotoColor = 201;
    panel->view()->drawColor = 251;
    scene->getPicture()->setName("photo.bmp");
    // The click is what makes the panel active; the copy must then come up active without any
    // click.
    panel->toolButton(1)->click();
    ASSERT_TRUE(panel->isActive());

    const std::string bytes = record(panel);
    SCENE_HOST_PANEL* copy = readBack(bytes);
    ASSERT_EQ(2u, ShownObjects(copy).size());
    EXPECT_EQ(11, static_cast<RecordSceneObject*>(ShownObjects(copy)[0])->value);
    EXPECT_EQ(22, static_cast<RecordSceneObject*>(ShownObjects(copy)[1])->value);
    EXPECT_EQ(&first, ShownObjects(copy)[0]->shown);
    // The second object was added to column 1 but comes back in column 0, so the column is not
    // simply restored.
    EXPECT_EQ(0, ShownObjects(copy)[1]->column) << "only the movement object goes to column 1";
    EXPECT_EQ(2.0, copy->magnification()->getValue());
    double zoom = 0;
    copy->view()->viewTransform().getZoom(&zoom);
    EXPECT_EQ(2.0, zoom);
    EXPECT_EQ(3, copy->view()->resolutionId);
    EXPECT_EQ(2.0, copy->scene()->getBasis()->shift.y);
    EXPECT_EQ(3.0, copy->scene()->getBasis()->shift.z);
    double cx = 0, cy = 0;
    copy->scene()->getValue(SCENE_VALUE_PIXEL_X, PROPERTY_DOUBLE, &cx);
    copy->scene()->getValue(SCENE_VALUE_PIXEL_Y, PROPERTY_DOUBLE, &cy);
    EXPECT_EQ(7.0, cx);
    EXPECT_EQ(9.0, cy);
    ViewChannelTable* copied = copy->scene()->getConversions();
    EXPECT_EQ(1u, copied->options[0]);
    EXPECT_EQ(2u, copied->options[1]);
    ASSERT_EQ(2u, copied->entries.size());
    EXPECT_EQ(7, copied->entries[0].kind);
    EXPECT_EQ(0, copied->entries[1].flags);
    EXPECT_EQ(201, copy->view()->noPhotoColor);
    EXPECT_EQ(251, copy->view()->drawColor);
    EXPECT_STREQ("photo.bmp", copy->scene()->getPicture()->getName());
    EXPECT_TRUE(copy->isActive());
    int r[4], pr[4];
    copy->view()->viewTransform().getPictureRect(&r[0], &r[1], &r[2], &r[3]);
    panel->view()->viewTransform().getPictureRect(&pr[0], &pr[1], &pr[2], &pr[3]);
    // The rectangle is compared with that of the original panel and not with fixed numbers, as it
    // follows from the zoom and the resolution set above.
    EXPECT_EQ(std::vector<int>(pr, pr + 4), std::vector<int>(r, r + 4));
    EXPECT_EQ(panel->splitter()->box.top, copy->splitter()->box.top);

    // Saving what was loaded gives the same bytes.
    RefStream again;
    EXPECT_EQ(copy->getSize(again), static_cast<int>(bytes.size()));
    // Identical bytes also cover the fields that have no expectation of their own: a value that is
    // written but not read back would differ here.
    copy->write(again);
    EXPECT_EQ(bytes, Bytes(again));
}

// "Sc01" lacks items 20's successors, "Sc02" the section part: what they
// lack keeps its value, and the auto select is left alone.
TEST_F(SceneRecordTest, OlderTagsReadWhatTheyHold)
{
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    panel->view()->drawColor = 251;
    const std::string bytes = record(panel);
    const size_t at = TagAt(bytes);
    ASSERT_NE(std::string::npos, at);
    // The tail that "Sc02" does without: a 12-byte section header (a word and two sizes of 4 bytes
    // each) and the 44 bytes of section 0, together 56.
    const size_t sectionPart = 12 + 44;
    struct Case {
        char digit;
        size_t cut;
    };
    // Tag 2 loses the last 56 bytes, tag 1 another 8, so 64. The draw colour lies in those 8,
    // which is why only tag 2 still delivers it.
    for (const Case& c : {Case{'2', sectionPart}, Case{'1', sectionPart + 8}}) {
        std::string old = bytes.substr(0, bytes.size() - c.cut);
        // The digit is the fourth character of the tag, so "Sc03" becomes "Sc02" or "Sc01" while
        // all other bytes keep their place.
        old[at + 3] = c.digit;
        auto* copy = new SCENE_HOST_PANEL;
        // Differs from the stored 251, so the value after reading tells whether the field came
        // from the record (251) or was left alone (3).
        copy->view()->drawColor = 3;
        const int autoSelectBefore = ReadSceneFlag(copy->scene(), 12);
        RefStream in;
        in.write(old.data(), static_cast<int>(old.size()));
        copy->read(in);
        EXPECT_EQ(in.size(), in.readPosition()) << c.digit;
        EXPECT_EQ(c.digit == '2' ? 251 : 3, copy->view()->drawColor) << c.digit;
        EXPECT_EQ(autoSelectBefore, ReadSceneFlag(copy->scene(), 12)) << c.digit;
        PANEL::destroy(copy);
    }
}

TEST_F(SceneRecordTest, AOneSectionHeaderTurnsAutoSelectOnAndReadsSectionZero)
{
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    VIEW_TRANSFORM t = panel->view()->viewTransform();
    // Chosen values, so that the rectangle found in the copy must have come from section 0.
    t.setPictureRect(5, 6, 300, 200);
    panel->view()->setViewTransform(t);
    std::string bytes = record(panel);
    // The two-section header (word, size 1 = 0, size 0 = 44) becomes one
    // of section 0 only.
    const size_t header = bytes.size() - 44 - 12;
    std::string one = bytes.substr(0, header);
    // The shift binds tighter than the or, so the word is the magic combined with a 1 at bit 16.
    const uint32_t word = SECTION_HEADER_MAGIC | 1u << 16;
    one.append(reinterpret_cast<const char*>(&word), 4);
    // Skipping 8 bytes drops the old word and the size of section 1; what follows is the size of
    // section 0 and its 44 bytes. The new record is 4 bytes shorter than the old one.
    one.append(bytes.substr(header + 8));
    auto* copy = new SCENE_HOST_PANEL;
    // Switched off first, so that the 1 expected below can only have been set by reading.
    WriteSceneFlag(copy->scene(), 12, 0);
    RefStream in;
    in.write(one.data(), static_cast<int>(one.size()));
    copy->read(in);
    EXPECT_EQ(1, ReadSceneFlag(copy->scene(), 12));
    int x, y, w, h;
    copy->view()->viewTransform().getPictureRect(&x, &y, &w, &h);
    EXPECT_EQ(5, x);
    EXPECT_EQ(300, w);
    EXPECT_EQ(200, h);
}

TEST_F(SceneRecordTest, NoConversionsAndAnUnknownTypeAreSkipped)
{
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    panel->scene()->getConversions()->entries.clear();
    static_cast<RecordSceneObject*>(panel->addSceneObject(&first, 0))->value = 5;
    panel->scene()->getPicture()->setName("kept.bmp");
    std::string bytes = record(panel);
    const int32_t type = kRecordObjectType, other = 0x7E3F;
    // The search starts at the tag, so that the same four bytes occurring by chance in the panel
    // record before it are not patched instead.
    const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&type), 4), TagAt(bytes));
    ASSERT_NE(std::string::npos, at);
    // The replacement is as long as the original, so all stored sizes stay right and only the type
    // is unknown.
    bytes.replace(at, 4, reinterpret_cast<const char*>(&other), 4);
    SCENE_HOST_PANEL* copy = readBack(bytes);
    // The object is dropped, yet readBack() has checked that the reader reached the end and the
    // picture name below is intact: the unknown record was stepped over by its size.
    EXPECT_TRUE(ShownObjects(copy).empty());
    EXPECT_TRUE(copy->scene()->getConversions()->entries.empty());
    EXPECT_STREQ("kept.bmp", copy->scene()->getPicture()->getName());
}

TEST_F(SceneRecordTest, DamagedRecordsAreTheStreamError)
{
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    panel->addSceneObject(&first, 0);
    const std::string bytes = record(panel);
    const size_t at = TagAt(bytes);
    std::vector<std::string> bad;
    // The cuts fall inside the tag, between the magnification and the object's size, just behind
    // that size with the object's data missing, and one byte before the end.
    for (size_t cut : {at + 2, at + 30, at + 60, bytes.size() - 1})
        bad.push_back(bytes.substr(0, cut));
    std::string huge = bytes;  // the object's record size beyond the data
    // Only 15 below the largest 32-bit integer: a check that adds a position of 16 or more to it
    // in 32 bits would overflow instead of finding the size too large.
    const int32_t size = 0x7FFFFFF0;
    huge.replace(at + 56, 4, reinterpret_cast<const char*>(&size), 4);
    bad.push_back(huge);
    std::string tag = bytes;
    tag[at] = 'X';
    bad.push_back(tag);
    for (const std::string& b : bad) {
        RefStream in;
        // The list is supplied so that the failure comes from the bytes and not from an object
        // that cannot be found.
        in.objects = out.objects;
        in.write(b.data(), static_cast<int>(b.size()));
        auto* copy = new SCENE_HOST_PANEL;
        EXPECT_ANY_THROW(copy->read(in)) << b.size();
        // The panel must still be destroyable after its read was broken off halfway.
        PANEL::destroy(copy);
    }
}

// The stored magnification is clamped to 0.01..10 and still has to fit the
// photo memory, as the field's own changes do.
TEST_F(SceneRecordTest, TheStoredMagnificationIsClampedAndBudgeted)
{
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    const std::string bytes = record(panel);
    // The magnification is the 8-byte double that begins 16 bytes after the start of the tag.
    const size_t at = TagAt(bytes) + 16;
    struct Case {
        double stored, shown;
        bool warned;
    };
    // A stored 0 is raised to 0.01 and fits. A stored 1e9 is cut to 10, which is too much for the
    // photo memory, so the field shows 1 and a warning appears.
    for (const Case& c : {Case{0, 0.01, false}, Case{1e9, 1, true}}) {
        std::string b = bytes;
        b.replace(at, 8, reinterpret_cast<const char*>(&c.stored), 8);
        SCENE_HOST_PANEL* copy = readBack(b);
        EXPECT_EQ(c.shown, copy->magnification()->getValue()) << c.stored;
        const auto boxes = desktop_test::OpenPanels<MESSAGE_BOX>();
        EXPECT_EQ(c.warned, !boxes.empty()) << c.stored;
        // Closed within the loop, so that each case counts only its own warnings.
        for (MESSAGE_BOX* box : boxes)
            PANEL::destroy(box);
        PANEL::destroy(copy);
    }
}

TEST_F(SceneRecordTest, TheViewResolutionFollowsTheTableAndTheBudget)
{
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    SCENE_VIEW_WINDOW* view = panel->view();
    // An unknown id answers true like a success; only the unchanged resolutionId shows that
    // nothing was done. 4 is the id a new panel starts with.
    EXPECT_TRUE(panel->setViewResolution(99));
    EXPECT_EQ(4, view->resolutionId) << "an id not in the table changes nothing";
    ASSERT_TRUE(panel->setViewResolution(5));
    int w = 0, h = 0, cw = 0, ch = 0;
    view->viewTransform().getPictureSize(&w, &h);
    view->viewTransform().getCaptureSize(&cw, &ch);
    EXPECT_EQ(1024, w);
    EXPECT_EQ(1024, ch);
    EXPECT_EQ(2.0, view->pixelScale);
    EXPECT_EQ(5, view->resolutionId);
    // With the budget this small, resolution 7 is refused: the call answers false and the view
    // stays at 5.
    SetPhotoMemoryLimit(1);
    EXPECT_FALSE(panel->setViewResolution(7));
    EXPECT_EQ(5, view->resolutionId);
    const auto boxes = desktop_test::OpenPanels<MESSAGE_BOX>();
    // Exactly one box also means that neither the unknown id nor the accepted resolution raised a
    // warning.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_STREQ("Warning !", boxes[0]->getTitle());
    EXPECT_STREQ("Out of memory for complete operation.", boxes[0]->getLine(0)->getText());
}

TEST_F(SceneRecordTest, SceneFlagsReadAndWriteOnlyScenes)
{
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    EXPECT_EQ(0, WriteSceneFlag(panel->scene(), 12, 1));
    EXPECT_EQ(1, ReadSceneFlag(panel->scene(), 12));
    EXPECT_EQ(0, WriteSceneFlag(panel->scene(), 12, 0));
    EXPECT_EQ(0, ReadSceneFlag(panel->scene(), 12));
    OBJECT plain;
    // Writing answers 0 for a scene and for any other object alike, so the answer does not tell
    // whether the value was stored; only reading it back does.
    EXPECT_EQ(0, WriteSceneFlag(&plain, 12, 1));
    EXPECT_EQ(0, ReadSceneFlag(&plain, 12));
    EXPECT_EQ(0, ReadSceneFlag(nullptr, 12));
}

}  // namespace scene_host_record_test
