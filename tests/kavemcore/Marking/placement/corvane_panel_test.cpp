// The one-button placement panel on the null screen: opened from the
// desktop menu, its picture, the click over a recording placement process,
// and its project record.

#include "FigurePanelsSupport.h"
#include "../../../common/CubePolyhedron.h"
#include "Device/PanelPositions.h"
#include "Diamond/BrilliantCut2.h"
#include "document/DiamondPrice.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Inclusion3D.h"
#include "document/MemoryStream.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "mainlib/HashTable.h"
#include "mainlib/StationSettings.h"
#include "Marking/placement/CorvanePanel.h"
#include "optimise/PlacementProcess.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace corvane_panel_test {

// What the recording process saw in its last run.
struct Seen {
    // These two add up over the whole test, while the fields below are overwritten by the latest
    // Init or run.
    int inits = 0, runs = 0;
    OBJECT* model = nullptr;
    OBJECT* storage = nullptr;
    OBJECT* environ = nullptr;
    bool source = false;
    // Fifteen slots let the option ids 1 to 14 index the array directly; slot 0 stays unused.
    int options[15] = {};
    double precision = 0;
    PLANE base{DEVORU(0, 0, 0), -1};
};
// Global because the process maker is a plain function without a context argument, and because the
// record must outlast the process. SetUp resets it before each test.
Seen gSeen;

class RecordingProcess final : public IPlacementProcess {
public:
    // The options are defined in the constructor, so the panel can set their values through
    // GetParameters before it calls Init.
    explicit RecordingProcess(HashTable& inputs) : inputs_(inputs) { DefinePlacementOptions(options_); }
    // Copies the options and resolves the input names built from them, so a test can see which
    // entries the panel filled in. It reports ready only when both a model and a storage were
    // found; the environment and the source data are recorded but not required.
    int Init() override
    {
        ++gSeen.inits;
        for (int id = 1; id <= 14; ++id)
            options_.getValue(id, PROPERTY_INT, &gSeen.options[id]);
        options_.getValue(PLACEMENT_PRECISION, PROPERTY_DOUBLE, &gSeen.precision);
        char key[32];
        // The index option picks the entry: crystal 3 looks up "Model3". The table takes the
        // address of the text as an integer, so the local buffer just has to last through the
        // lookup.
        std::snprintf(key, sizeof key, "Model%i", gSeen.options[PLACEMENT_CRYSTAL]);
        gSeen.model = reinterpret_cast<OBJECT*>(inputs_.lookup(reinterpret_cast<uintptr_t>(key)));
        std::snprintf(key, sizeof key, "DiamondStorage%i", gSeen.options[PLACEMENT_DIAMOND]);
        gSeen.storage = reinterpret_cast<OBJECT*>(inputs_.lookup(reinterpret_cast<uintptr_t>(key)));
        gSeen.environ = reinterpret_cast<OBJECT*>(inputs_.lookup(reinterpret_cast<uintptr_t>("Environ")));
        // Only the presence of the source data is noted, as the recording process has no use for
        // it.
        gSeen.source = inputs_.lookup(reinterpret_cast<uintptr_t>("SourceObjectData")) != 0;
        return gSeen.model && gSeen.storage ? 1 : 0;
    }
    PROPERTY_SET* GetParameters() override { return &options_; }
    void AddRestrictions(MARKING*) override {}
    void AddRestriction(OBJECT*) override {}
    PlacementResult* CalculateDiamond(const PLANE& base) override
    {
        ++gSeen.runs;
        gSeen.base = base;
        // The result gets a clone, so the panel's own storage stays with the panel when the result
        // is filed or released.
        return MakePlacementResult(static_cast<DIAMOND_STORAGE*>(gSeen.storage)->clone(), base, 1.0);
    }

private:
    HashTable& inputs_;
    PROPERTY_SET options_;
};

IPlacementProcess* MakeRecordingProcess(HashTable& inputs)
{
    return new RecordingProcess(inputs);
}

// The prototype lives on the stack, so the storage is given a heap clone of it. The cut name is
// what the record test later compares to see that the right storage came back.
DIAMOND_STORAGE* StoredBrilliant()
{
    BRILLIANT_CUT2 prototype;
    auto* stored = new DIAMOND_STORAGE(prototype.cloneSelf());
    stored->setCutName("Round");
    return stored;
}

POLYHEDRON_ENTRY* Crystal()
{
    auto* figure = new POLYHEDRON_ENTRY(vt_test::MakeCube(3));
    // Taken out of FiguresRoot before it is returned, so the figure can be handed to a panel
    // without also standing in that list.
    UnlinkObjects(&FiguresRoot, figure);
    return figure;
}

class CorvanePanels : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        // Panels of earlier tests of the program (the terminal's) are not
        // this test's to close.
        earlier_ = panels();
        // Unlinking keeps these panels alive but out of reach of the base fixture, which must not
        // find them in SetUp or TearDown.
        for (OBJECT* p : earlier_)
            UnlinkObjects(&PanelList, p);
        PanelTest::SetUp();
        InstallCorvanePanelMenuItem();
        // The option word and the process maker are program-wide, so both old values are kept and
        // put back in TearDown.
        savedWord_ = CorvaneOptionWord.load();
        // Sets the two lowest bits, giving the value 3.
        CorvaneOptionWord = 1u | (1u << 1);
        savedMaker_ = SetPlacementProcessMaker(PLACEMENT_KIND_STATION, &MakeRecordingProcess);
        gSeen = Seen{};
        marking_.reset(NewMarkingOutPanel());
        // The panel's results are filed in this marking panel, and solutions() counts them there.
        // It has to be in PanelList before a test clicks the button.
        LinkObjects(&PanelList, marking_.get());
    }
    void TearDown() override
    {
        // marking_ owns this panel, so it leaves the list before the base tear-down closes what it
        // finds there; otherwise the panel would be deleted twice.
        UnlinkObjects(&PanelList, marking_.get());
        PanelTest::TearDown();
        // Put back only after the base tear-down, for the same reason that they were taken out
        // before the base set-up.
        for (OBJECT* p : earlier_)
            LinkObjects(&PanelList, p);
        marking_.reset();
        SetPlacementProcessMaker(PLACEMENT_KIND_STATION, savedMaker_);
        CorvaneOptionWord = savedWord_;
    }
    // Chooses the menu entry and returns the first panel of the type; the loop body returns at
    // once, so reaching the line after it means that no panel was opened.
    CorvanePanel* open()
    {
        ChooseFromOpenMenu("Corvane...");
        for (OBJECT* p : panels(CORVANE_PANEL_TYPE))
            return static_cast<CorvanePanel*>(p);
        ADD_FAILURE() << "no panel";
        return nullptr;
    }
    int solutions() const { return marking_->solutionCount(); }

    static std::unique_ptr<MEMORY_STREAM> Saved(CorvanePanel& panel)
    {
        auto stream = std::make_unique<MEMORY_STREAM>(256);
        panel.write(*stream);
        // Each saved record also checks that getSize foretells exactly the bytes that write puts
        // out, on which the section sizes in the record depend.
        EXPECT_EQ(stream->size(), static_cast<size_t>(panel.getSize(*stream)));
        return stream;
    }

    std::vector<OBJECT*> earlier_;
    uint32_t savedWord_ = 0;
    PLACEMENT_PROCESS_MAKER savedMaker_ = nullptr;
    std::unique_ptr<MarkingOutPanel> marking_;
};

TEST_F(CorvanePanels, OpensFromTheMenuAsASmallWindowWithOneButton)
{
    CorvanePanel* p = open();
    ASSERT_NE(p, nullptr);
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    DesktopWindow* w = p->getWindow();
    // The window is centred on the panel position in x, 72 being half of its width of 144, and
    // starts 8 pixels above it.
    EXPECT_EQ(w->left, x - 72);
    EXPECT_EQ(w->top, y - 8);
    EXPECT_EQ(w->width, 144);
    EXPECT_EQ(w->height, 68);
    EXPECT_STREQ(p->getTitle(), "Corvane");
    ASSERT_NE(p->button, nullptr);
    EXPECT_NE(p->button->tipText, nullptr);

    RepaintDesktop();
    PaintWholeDesktop();
    // The button covers (8, 28)-(135, 59): a frame line in 178, inside it
    // a bevel line, 188 on the left and top and 180 on the right and
    // bottom, and the face (184) within. The edge lines hold no face
    // pixel; the panel's client around the button is the window
    // background, the same grey as the face.
    const auto at = [w](int cx, int cy) { return static_cast<int>(Pixel(w->left + cx, w->top + cy)); };
    // The face grey is taken from the button and pinned to 184, so the counts below compare with a
    // known value.
    const int face = p->button->background[0];
    ASSERT_EQ(face, 184);
    const int left = 8, top = 28, right = 135, bottom = 59;
    for (int cy = top; cy <= bottom; ++cy)
        for (int cx = left; cx <= right; ++cx) {
            int expected = -1;  // the face, or the caption on it
            // The order of the branches decides the corners: the frame wins over the bevel, and
            // the left and top bevel over the right and bottom one, so the pixel at (left + 1,
            // bottom - 1) is expected to be 188.
            if (cx == left || cx == right || cy == top || cy == bottom)
                expected = 178;
            else if (cx == left + 1 || cy == top + 1)
                expected = 188;
            else if (cx == right - 1 || cy == bottom - 1)
                expected = 180;
            if (expected >= 0) {
                ASSERT_EQ(at(cx, cy), expected) << "edge line pixel (" << cx << ", " << cy << ")";
            }
        }
    int facePixels = 0;
    for (int cy = top + 2; cy <= bottom - 2; ++cy)
        for (int cx = left + 2; cx <= right - 2; ++cx)
            facePixels += at(cx, cy) == face;
    // Two edge lines on each side of the 128 by 32 button leave 124 by 28, or 3472 pixels. More
    // than 3124 of them must show the face, which leaves about a tenth for the caption.
    EXPECT_GT(facePixels, 124 * 28 * 9 / 10) << "the face, but for the caption";
    for (int cx = left - 1; cx <= right + 1; ++cx) {
        EXPECT_EQ(at(cx, top - 1), 184) << cx;
        EXPECT_EQ(at(cx, bottom + 1), 184) << cx;
    }
    for (int cy = top; cy <= bottom; ++cy) {
        EXPECT_EQ(at(left - 1, cy), 184) << cy;
        EXPECT_EQ(at(right + 1, cy), 184) << cy;
    }
}

TEST_F(CorvanePanels, AFreshPanelsClickRunsNothing)
{
    CorvanePanel* p = open();
    ASSERT_NE(p, nullptr);
    p->button->click();
    // Init was tried once and refused, since a new panel has neither model nor storage, so no run
    // follows and no solution is filed.
    EXPECT_EQ(gSeen.inits, 1);
    EXPECT_EQ(gSeen.runs, 0);
    EXPECT_EQ(solutions(), 0);
}

TEST_F(CorvanePanels, AClickRunsTheKeptProblemUnderThePanelsOwnIndicesAndFilesTheResult)
{
    CorvanePanel* p = open();
    ASSERT_NE(p, nullptr);
    p->setModel(Crystal());
    p->setStorage(StoredBrilliant());
    p->addEnvironment(new INCLUSION_3D, 1);
    // Indices 3 and 4 make the process look up "Model3" and "DiamondStorage4", so the test fails
    // if the panel files its objects under fixed names.
    p->settings.crystalIndex = 3;
    p->settings.diamondIndex = 4;
    p->settings.resize = 5;
    p->settings.move2D = 1;
    p->settings.scan = 1;
    p->settings.precision = 0.25;
    p->settings.baseNormal = DEVORU(0, 1, 0);
    p->baseOffset = 0.5;
    // The second pass clears only the bound flag. The offset stays at 0.5 in the panel, yet the
    // plane handed to the process must then have d = 0.
    for (uint8_t bound : {1, 0}) {
        p->settings.bound = bound;
        p->button->click();
        // The same pointers are expected, not copies: the process works on the objects the panel
        // keeps.
        EXPECT_EQ(gSeen.model, p->modelObject());
        EXPECT_EQ(gSeen.storage, p->storageObject());
        EXPECT_EQ(gSeen.environ, p->environment());
        EXPECT_TRUE(gSeen.source);
        EXPECT_EQ(gSeen.options[PLACEMENT_CRYSTAL], 3);
        EXPECT_EQ(gSeen.options[PLACEMENT_DIAMOND], 4);
        EXPECT_EQ(gSeen.options[PLACEMENT_RESIZE], 5);
        EXPECT_EQ(gSeen.options[PLACEMENT_MOVE2D], 1);
        EXPECT_EQ(gSeen.options[PLACEMENT_SCAN], 1);
        EXPECT_EQ(gSeen.options[PLACEMENT_BOUND], bound);
        EXPECT_DOUBLE_EQ(gSeen.precision, 0.25);
        EXPECT_EQ(gSeen.base.normal.y, 1.0);
        EXPECT_EQ(gSeen.base.d, bound ? 0.5 : 0.0);
    }
    EXPECT_EQ(gSeen.runs, 2);
    // One click gives one run and one filed solution.
    EXPECT_EQ(solutions(), 2);
}

TEST_F(CorvanePanels, TheRecordKeepsTheProblemButNotTheOffset)
{
    CorvanePanel source;
    source.setModel(Crystal());
    source.setStorage(StoredBrilliant());
    auto* inclusion = new INCLUSION_3D;
    // The value 0x21 kept beside the inclusion has to come back from the record as well.
    source.addEnvironment(inclusion, 0x21);
    CorvanePanelSettings& s = source.settings;
    s = {5, 6, 3, 0, 0, 0.125, 2, 1, 1, 4, 0, 1, 1, DEVORU(0.6, 0.0, -0.8)};
    source.baseOffset = 2.5;
    auto stream = Saved(source);

    std::unique_ptr<OBJECT> made(MakeCorvanePanel());
    auto* copy = static_cast<CorvanePanel*>(made.get());
    // A value planted before the read: the offset is not in the record, and the read must reset it
    // to 0 instead of leaving 9.
    copy->baseOffset = 9.0;
    copy->read(*stream);
    EXPECT_EQ(stream->readPosition(), stream->size());
    const CorvanePanelSettings& c = copy->settings;
    // Compared by bytes, so the normal has to come back bit for bit, without being normalised or
    // rounded on the way.
    EXPECT_EQ(std::memcmp(&c.baseNormal, &s.baseNormal, sizeof s.baseNormal), 0);
    EXPECT_EQ(copy->baseOffset, 0.0);
    EXPECT_EQ(std::vector<int>({c.crystalIndex, c.diamondIndex, c.defect, c.quick, c.bound, c.parameter, c.form1,
                                c.form2, c.resize, c.appraise, c.scan, c.move2D}),
              std::vector<int>({5, 6, 3, 0, 0, 2, 1, 1, 4, 0, 1, 1}));
    EXPECT_EQ(c.precision, 0.125);
    ASSERT_NE(copy->modelObject(), nullptr);
    EXPECT_EQ(copy->modelObject()->getType(), POLYHEDRON_ENTRY_TYPE);
    ASSERT_NE(copy->storageObject(), nullptr);
    EXPECT_STREQ(copy->storageObject()->getCutName(), "Round");
    ASSERT_NE(copy->environment(), nullptr);
    ASSERT_EQ(copy->environment()->count(), 1);
    EXPECT_EQ(copy->environment()->value(0), 0x21u);

    // Section 2 is 71 bytes, written again byte for byte after the block
    // header that announces it.
    auto again = Saved(*copy);
    // Skips the outer header of 8 bytes, the base panel's own record and the block count of 4,
    // which leads to the header of the panel's sections.
    const size_t at = 8 + source.PANEL::getSize(*stream) + 4;
    ASSERT_GE(again->size(), at + 12 + CORVANE_PANEL_SETTINGS_SIZE);
    int32_t header[3];
    std::memcpy(header, again->data() + at, sizeof header);
    // The first word carries 2 above its low 16 bits. The size of section 2 comes next, as that
    // section's data is written ahead of section 1.
    EXPECT_EQ(header[0], static_cast<int32_t>(SECTION_HEADER_MAGIC | (2u << 16)));
    EXPECT_EQ(header[1], CORVANE_PANEL_SETTINGS_SIZE);
    EXPECT_EQ(std::memcmp(again->data() + at + 12, stream->data() + at + 12, CORVANE_PANEL_SETTINGS_SIZE), 0);
}

// A record whose section 1 holds a stored diamond where the model goes:
// the object is passed over by its size and section 2 is still read.
TEST_F(CorvanePanels, AnObjectOfAnotherTypeIsPassedOver)
{
    CorvanePanel source;
    source.settings.crystalIndex = 7;
    source.settings.baseNormal = DEVORU(1, 0, 0);
    MEMORY_STREAM stream(256);
    std::unique_ptr<DIAMOND_STORAGE> stranger(StoredBrilliant());
    {
        // The record as written, with the storage's record in the model's place.
        auto proper = Saved(source);
        const int objectSize = stranger->getSize(stream);
        // Outer header, panel record and block count as written.
        const int panelPart = 8 + source.PANEL::getSize(stream) + 4;
        // Type and size take 8 bytes before the object, then 8 more stand for the empty storage
        // slot and 4 for the environment count.
        const int section1 = 8 + objectSize + 8 + 4;
        // The outer size leaves out its own 8-byte header but counts the 12-byte header of the two
        // sections, their data and the base panel's part.
        const int whole = panelPart - 8 + 12 + CORVANE_PANEL_SETTINGS_SIZE + section1;
        stream.writeSectionSizes(1, &whole);
        stream.write(proper->data() + 8, panelPart - 8);
        const int sizes[2] = {section1, CORVANE_PANEL_SETTINGS_SIZE};
        // Sizes are passed in section order, while the data that follows starts with section 2.
        stream.writeSectionSizes(2, sizes);
        stream.write(proper->data() + panelPart + 12, CORVANE_PANEL_SETTINGS_SIZE);
        WriteI32(stream, DIAMOND_STORAGE_TYPE);
        WriteI32(stream, objectSize);
        stranger->write(stream);
        // Fills the 12 bytes that section1 counted after the object: no storage, and an
        // environment count of 0.
        for (int zero : {0, 0, 0})
            WriteI32(stream, zero);
    }
    CorvanePanel copy;
    copy.read(stream);
    // Ending exactly at the end shows that the stranger was skipped by its stated size and nothing
    // after it was lost.
    EXPECT_EQ(stream.readPosition(), stream.size());
    EXPECT_EQ(copy.modelObject(), nullptr);
    EXPECT_EQ(copy.storageObject(), nullptr);
    EXPECT_EQ(copy.settings.crystalIndex, 7);
    EXPECT_EQ(copy.settings.baseNormal.x, 1.0);
}

TEST_F(CorvanePanels, ABadRecordFailsAndLeavesTheProblemAsItWas)
{
    CorvanePanel source;
    source.setModel(Crystal());
    source.setStorage(StoredBrilliant());
    source.settings.crystalIndex = 9;
    auto whole = Saved(source);
    // One byte short, 40 bytes short and cut in half, so the read breaks off at different depths
    // of the record.
    const size_t cuts[] = {whole->size() - 1, whole->size() - 40, whole->size() / 2};
    for (size_t cut : cuts) {
        MEMORY_STREAM truncated(256);
        truncated.write(whole->data(), static_cast<int>(cut));
        CorvanePanel copy;
        EXPECT_THROW(copy.read(truncated), _ErrorState) << cut;
        // The record holds 9, and 2 is what a new panel starts with, so a failed read must not
        // have stored even the part it could decode.
        EXPECT_EQ(copy.settings.crystalIndex, 2) << cut;
        EXPECT_EQ(copy.baseOffset, 0.0);
        EXPECT_EQ(copy.modelObject(), nullptr);
        EXPECT_EQ(copy.storageObject(), nullptr);
    }
    // A huge environment count is refused before anything is made.
    MEMORY_STREAM hostile(256);
    {
        CorvanePanel empty;
        auto proper = Saved(empty);
        std::vector<unsigned char> bytes(proper->data(), proper->data() + proper->size());
        const uint32_t huge = 0x7FFFFFFF;
        // An empty panel's record ends with the environment count, so overwriting the last four
        // bytes changes that field alone.
        std::memcpy(bytes.data() + bytes.size() - 4, &huge, 4);
        hostile.write(bytes.data(), static_cast<int>(bytes.size()));
    }
    CorvanePanel copy;
    EXPECT_THROW(copy.read(hostile), _ErrorState);
    // Without an environment object nothing was set up for the huge count.
    EXPECT_EQ(copy.environment(), nullptr);
}

TEST_F(CorvanePanels, ARecordWithoutSectionsLeavesTheDefaults)
{
    MEMORY_STREAM stream(16);
    stream.writeSectionSizes(0, nullptr);
    CorvanePanel copy;
    // Differs from the starting value 2, so the check tells a read that leaves the settings alone
    // from one that resets them.
    copy.settings.crystalIndex = 4;
    copy.read(stream);
    EXPECT_EQ(copy.settings.crystalIndex, 4);
}

}  // namespace corvane_panel_test
