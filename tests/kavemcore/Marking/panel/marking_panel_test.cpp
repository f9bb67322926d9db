// The marking-out panel: its solution list and listener, value fields,
// environment, lookup and the "MP05" record.

#include "FigurePanelsSupport.h"
#include "PanelPicture.h"
#include "Diamond/BrilliantCut2.h"
#include "Geometry/ReservedBlock.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingRoughReport.h"
#include "document/ProjectMemoryStream.h"
#include "mainlib/Stream.h"
#include "mainlib/EngineError.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/process/ProcessValues.h"
#include "document/DiamondStorage.h"
#include "document/Layer.h"
#include "document/PricePanels.h"
#include "document/PropertySet.h"
#include "mainlib/StationSettings.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/GridView.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TabBar.h"
#include "ui/desktop/WorkspaceBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace marking_panel_test {

// Records the listener calls in the order they arrive. A detach carries no marking, so its entry
// holds a null pointer. The panel keeps only a plain pointer to the journal, so the tests declare
// the journal before the panel and it lives longer.
class Journal : public MARKING_PANEL_LISTENER {
public:
    void solutionAdded(MARKING* m) override { events.push_back({"+", m}); }
    void solutionRemoved(MARKING* m) override { events.push_back({"-", m}); }
    void detach() override { events.push_back({"detach", nullptr}); }

    std::vector<std::pair<std::string, MARKING*>> events;
};

// Objects stored under ids 1, 2, ... as in a project file.
struct Directory {
    // The id is taken from the size before the push, so the first object gets 1, the next 2, and 0
    // is never given out. The directory does not own the objects, and the order of the add calls
    // fixes the ids that end up in a record.
    void add(OBJECT* object)
    {
        ObjectDirectoryEntry e;
        e.objectId = static_cast<uint32_t>(entries.size() + 1);
        e.object = object;
        entries.push_back(e);
    }
    std::vector<ObjectDirectoryEntry> entries;
};

// Saves the panel into a memory stream and returns a copy of the bytes, since the buffer goes away
// with the stream. The object table must be set before the write, because the record refers to
// objects through the directory's ids. Objects missing from the directory have no id there.
std::vector<unsigned char> Written(MarkingOutPanel& panel, const Directory& dir)
{
    PROJECT_MEMORY_STREAM stream(1024);
    stream.setObjectTable(dir.entries.data(), static_cast<int>(dir.entries.size()));
    panel.write(stream);
    return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
}

// Loads a record from bytes alone: they are put into a fresh stream, the same directory is
// attached, and the panel reads from the start. A refused record leaves through an exception.
// Reading does not fill the solution list yet; that takes a later awake().
void ReadInto(MarkingOutPanel& panel, const Directory& dir, const std::vector<unsigned char>& bytes)
{
    PROJECT_MEMORY_STREAM stream(bytes.size());
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    stream.setObjectTable(dir.entries.data(), static_cast<int>(dir.entries.size()));
    panel.read(stream);
}

// The panel lets go of its solutions (not deleted), so that a panel read
// from its record takes them when it awakes.
void HandOver(MarkingOutPanel& from)
{
    // The list is copied out first because removeSolution() changes the panel's own list during
    // the loop. After this call nobody owns the markings until another panel awakes and takes
    // them, or the caller deletes them.
    std::vector<MARKING*> list;
    from.getSolutions(list);
    for (MARKING* m : list)
        from.removeSolution(m);
}

// Reads a little-endian word: the bytes 90 01 00 00 (hex) give 0x190 = 400. Each byte is widened
// to uint32_t before its shift, so a top byte of 0x80 or more does not overflow a signed int. The
// caller must make sure that four bytes exist at the position.
uint32_t LoadU32(const std::vector<unsigned char>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Overwrites four bytes in place, lowest byte first, and never grows the buffer. Storing 400
// writes 90 01 00 00 (hex), which LoadU32() turns back into 400.
void StoreU32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i, v >>= 8)
        b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v);
}

// Returns the position of the first match. The bound is written as i + 4 <= size because size - 4
// would wrap around for a buffer shorter than four bytes. With no match the result is npos, so
// callers that add an offset to it depend on the tag being present.
size_t FindTag(const std::vector<unsigned char>& b, const char* tag)
{
    for (size_t i = 0; i + 4 <= b.size(); ++i)
        if (std::memcmp(&b[i], tag, 4) == 0)
            return i;
    return std::string::npos;
}

// The six sections with their header at the end of a record without
// recognition records: 28 + 256 + 1 + 8 + 1 + 8 bytes, then the two empty
// extension blocks and the marking model's record.
size_t SectionPart(MarkingOutPanel& panel)
{
    // The stream here only serves getSize(); nothing is written to it. The fixed parts add up to
    // 302 bytes, and only the model's record varies. Callers subtract the result from the record's
    // length to find where the section header starts, which works because the sections come last.
    PROJECT_MEMORY_STREAM sizer(16);
    return 28 + 256 + 1 + 8 + 1 + 8 + static_cast<size_t>(panel.markingModel()->getSize(sizer));
}

// A panel off the panel list with two solutions and linked step objects.
struct Stone {
    // Builds the sample that most record tests save. The second marking is added before the first,
    // and as neither has a diamond they compare equal and stay in order of arrival, so Numbers()
    // gives {2, 1}. The directory ids are 1 and 2 for the markings and 3 to 5 for the field
    // objects; a test that adds more objects continues at 6.
    Stone()
    {
        panel.reset(NewMarkingOutPanel());
        first = new MARKING;
        second = new MARKING;
        first->setNumber(1);
        second->setNumber(2);
        panel->addSolutionRow(second);
        panel->addSolutionRow(first);
        panel->setFieldObject("modelObject", &model);
        panel->setFieldObject("simpleObject", &simple);
        panel->setFieldObject("model3Object", &model3);
        // Flags, page 4 and the size 400 by 500 all differ from what a new panel has, so a value
        // that comes back after a read must have come from the record.
        panel->setProgramFlags(0x203);
        panel->showPage(4, false);
        panel->setRect(0, 0, 400, 500);
        panel->onLayout();
        dir.add(first);
        dir.add(second);
        dir.add(&model);
        dir.add(&simple);
        dir.add(&model3);
    }
    // Members are destroyed in reverse order, so the three field objects go before the panel. That
    // works because a value field drops its object when the object is deleted. The panel then
    // deletes the two markings, unless HandOver() has taken them away.
    std::unique_ptr<MarkingOutPanel> panel;
    MARKING* first;
    MARKING* second;
    OBJECT model, simple, model3;
    Directory dir;
};

// Gives the solution numbers in list order, so a test can compare contents and order at once, even
// when the markings are copies at other addresses.
std::vector<int> Numbers(const MarkingOutPanel& panel)
{
    std::vector<MARKING*> list;
    panel.getSolutions(list);
    std::vector<int> numbers;
    for (MARKING* m : list)
        numbers.push_back(m->getNumber());
    return numbers;
}

TEST(MarkingOutPanel, ListenerHearsAdditionsRemovalsAndDetach)
{
    Journal journal;
    // The count is taken before the panel exists. At the end it must be back at this value, which
    // covers the markings the panel makes for itself as well as a and b.
    const int live = LiveMarkingCount();
    auto* panel = NewMarkingOutPanel();
    // One call must set the listener in two places, the panel and its solution list; the next two
    // lines check both.
    panel->setListener(&journal);
    EXPECT_EQ(panel->model, &journal);
    EXPECT_EQ(panel->solutions.listener, &journal);

    auto* a = new MARKING;
    auto* b = new MARKING;
    OBJECT other;
    panel->addSolutionRow(a);
    panel->addSolutionRow(b);
    panel->addSolutionRow(a);       // already listed
    panel->addSolutionRow(&other);  // not a marking
    panel->addSolutionRow(nullptr);
    EXPECT_EQ(panel->solutionCount(), 2);

    // Removal returns 1 when the marking was listed and 0 when it was not, and it passes ownership
    // back to the caller. That is why a can still be used below and has to be deleted by the test.
    EXPECT_EQ(panel->removeSolution(a), 1);
    EXPECT_EQ(panel->removeSolution(a), 0);
    EXPECT_EQ(panel->solutionCount(), 1);
    a->setNumber(5);  // removed, not deleted

    delete panel;
    delete a;
    // The ignored adds leave no event, and neither does the second removal. Deleting the panel
    // reports a single detach and no "-" for b, although b is deleted with it.
    const std::vector<std::pair<std::string, MARKING*>> expected = {
        {"+", a}, {"+", b}, {"-", a}, {"detach", nullptr}};
    EXPECT_EQ(journal.events, expected);
    EXPECT_EQ(LiveMarkingCount(), live);  // b went with the panel
}

TEST(MarkingOutPanel, DeletedMarkingLeavesTheList)
{
    Journal journal;
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    auto* m = new MARKING;
    panel->addSolutionRow(m);
    panel->setListener(&journal);
    // The marking is deleted directly, without removeSolution(). The list has to drop it by
    // itself, or the panel would later touch and delete a marking that is gone.
    delete m;
    EXPECT_EQ(panel->solutionCount(), 0);
}

TEST(MarkingOutPanel, NewPanelIsOffThePanelListAndFoundOnceLinked)
{
    EXPECT_EQ(GetMarkingPanel(), nullptr);
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    EXPECT_EQ(GetMarkingPanel(), nullptr);
    EXPECT_STREQ(panel->getTitle(), "Marking-out");
    EXPECT_EQ(panel->getType(), MARKING_PANEL_TYPE);
    EXPECT_TRUE(IsMarkingPanel(panel.get()));
    EXPECT_FALSE(IsMarkingPanel(nullptr));

    // GetMarkingPanel() finds only panels that are linked into PanelList, so creating one is not
    // enough. Deleting the panel takes it off that list again, as the last check shows.
    LinkObjects(&PanelList, panel.get());
    EXPECT_EQ(GetMarkingPanel(), panel.get());
    panel.reset();
    EXPECT_EQ(GetMarkingPanel(), nullptr);
}

TEST(MarkingOutPanel, ValueFieldsFollowTheirObjects)
{
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    auto* figure = new OBJECT;
    // The result is 0 when the field was found and 1 for an unknown name. The same object may sit
    // in several fields, and its deletion must empty each of them.
    EXPECT_EQ(panel->setFieldObject("modelObject", figure), 0);
    EXPECT_EQ(panel->setFieldObject("simpleObject", figure), 0);
    EXPECT_EQ(panel->setFieldObject("noSuchField", figure), 1);
    EXPECT_EQ(panel->getFieldObject("modelObject"), figure);
    EXPECT_EQ(panel->getFieldObject("simpleObject"), figure);
    EXPECT_EQ(panel->getFieldObject("model3Object"), nullptr);
    EXPECT_EQ(panel->getFieldObject(nullptr), nullptr);
    delete figure;
    EXPECT_EQ(panel->getFieldObject("modelObject"), nullptr);
    EXPECT_EQ(panel->getFieldObject("simpleObject"), nullptr);
}

TEST(MarkingOutPanel, EnvironmentWithoutRowsOrFieldIsNoBagAndAnAddedObjectGetsItsOwn)
{
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    EXPECT_EQ(panel->getEnvironObject(), nullptr);
    auto* layer = new OBJECT_LAYER;
    layer->setName("Cut A");
    // The first add creates the bag, names it after the added object and puts it into the
    // environment field. The member's value is the given flag with 4 added: 1 gives 5, and the 2
    // passed further down gives 6.
    panel->addToEnvironment(layer, 1, false);
    BAG* bag = panel->getEnvironObject();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(panel->getFieldObject("environObject"), bag);
    EXPECT_STREQ(bag->getName(), "Cut A");
    ASSERT_EQ(bag->count(), 1);
    EXPECT_EQ(bag->object(0), layer);
    EXPECT_EQ(bag->value(0), 5u);
    // Added again: its flags change, no second member.
    panel->addToEnvironment(layer, 2, false);
    ASSERT_EQ(bag->count(), 1);
    EXPECT_EQ(bag->value(0), 6u);
    delete layer;
    // The list is rebuilt explicitly here, and the bag is empty afterwards. The bag itself stays
    // in existence and is deleted by the test, not by the panel.
    panel->refreshEnvironmentList();
    EXPECT_EQ(bag->count(), 0) << "a deleted member leaves at the rebuild";
    delete bag;
}

TEST(MarkingOutPanel, RecordRoundTripsAndSizeMatches)
{
    Stone stone;
    PROJECT_MEMORY_STREAM sizer(16);
    const std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
    // getSize() must predict exactly what write() produces. The two are separate calculations, so
    // a field added to one of them has to be added to the other.
    EXPECT_EQ(static_cast<size_t>(stone.panel->getSize(sizer)), bytes.size());
    EXPECT_NE(FindTag(bytes, "MP05"), std::string::npos);
    EXPECT_NE(FindTag(bytes, "MPP6"), std::string::npos);

    Journal journal;
    std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
    back->setListener(&journal);
    ReadInto(*back, stone.dir, bytes);
    EXPECT_TRUE(Numbers(*back).empty());  // taken when the panel awakes
    // The saved panel gives up its markings before the new one awakes, so the originals themselves
    // are taken. If they were still held, the new panel would take copies.
    HandOver(*stone.panel);
    back->awake();
    EXPECT_EQ(Numbers(*back), (std::vector<int>{2, 1}));
    EXPECT_EQ(journal.events.size(), 2u);
    EXPECT_EQ(back->getFieldObject("modelObject"), &stone.model);
    EXPECT_EQ(back->getFieldObject("simpleObject"), &stone.simple);
    EXPECT_EQ(back->getFieldObject("model3Object"), &stone.model3);
    EXPECT_EQ(back->programFlags, 0x203u);
    EXPECT_EQ(back->page, 4);
    EXPECT_EQ(back->panelWidth, 400);
    EXPECT_EQ(back->panelHeight, 500);
    // The listener is removed first so that the hand-over adds no events to the journal. The
    // markings are then free for the third panel, which awakes with them and deletes them when it
    // goes.
    back->setListener(nullptr);
    HandOver(*back);

    std::unique_ptr<MarkingOutPanel> again(NewMarkingOutPanel());
    ReadInto(*again, stone.dir, bytes);
    again->awake();
    // Byte equality needs the original markings back, since only those are in the directory under
    // ids 1 and 2.
    EXPECT_EQ(Written(*again, stone.dir), bytes);
}

TEST(MarkingOutPanel, ReservedAreaIsWrittenFromTheFillBlock)
{
    Stone stone;
    // The fill block is shared and can be changed by anyone, so the writer has to refill it before
    // use. The 5 put into entry 3 must not reach the record: the search below wants a whole
    // unbroken run of 1e300 values, and one stray entry would break it.
    ReservedFillBlock()[3] = 5;  // left behind by an earlier caller
    const std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
    std::vector<unsigned char> area(RESERVED_BLOCK_BYTES);
    for (int i = 0; i < RESERVED_BLOCK_BYTES / 8; ++i)
        StoreLEDouble(area.data() + 8 * i, 1e300);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), area.begin(), area.end()), bytes.end());
}

// Here HandOver() is left out on purpose, so both markings still belong to the first panel when
// the second awakes. Ownership stays single: each panel holds its own objects, and deleting one
// panel cannot leave the other with dangling pointers.
TEST(MarkingOutPanel, MarkingHeldByAnotherPanelIsTakenAsACopy)
{
    Stone stone;
    const std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
    std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
    ReadInto(*back, stone.dir, bytes);
    back->awake();
    ASSERT_EQ(Numbers(*back), (std::vector<int>{2, 1}));
    std::vector<MARKING*> copies;
    back->getSolutions(copies);
    EXPECT_NE(copies[0], stone.second);
    EXPECT_NE(copies[1], stone.first);
    // Each panel deletes only its own markings when it goes.
    const int live = LiveMarkingCount();
    back.reset();
    EXPECT_EQ(LiveMarkingCount(), live - 4) << "the two solutions, the model's marking and the result view's copy";
    EXPECT_EQ(Numbers(*stone.panel), (std::vector<int>{2, 1}));
}

TEST(MarkingOutPanel, PageOutsideTheTabsOpensOnTheFirst)
{
    // Pages 1 to 5 are valid and come back as stored. The values 0, 6 and -1 open page 1; -1 goes
    // into the record as 0xFFFFFFFF and has to be read as a signed number.
    for (int stored : {0, 6, -1, 1, 5}) {
        Stone stone;
        std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
        StoreU32(bytes, FindTag(bytes, "MP05") + 8, static_cast<uint32_t>(stored));
        std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
        ReadInto(*back, stone.dir, bytes);
        EXPECT_EQ(back->page, stored >= 1 && stored <= 5 ? stored : 1) << stored;
        // This panel never awakes, so the markings still belong to the sample. Its list is emptied
        // before it goes.
        back->solutions.clear();
    }
}

TEST(MarkingOutPanel, OlderVersionLacksScanObjectsAndSections)
{
    Stone stone;
    std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
    // Only the last character of the tag is changed, which turns "MP05" into "MP03". The reader
    // must decide from the tag which parts follow, so the tail has to be cut off to match; the 4
    // extra bytes are the word in front of the sections.
    bytes[FindTag(bytes, "MP05") + 3] = '3';
    bytes.resize(bytes.size() - SectionPart(*stone.panel) - 4);  // scan objects and sections
    std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
    ReadInto(*back, stone.dir, bytes);
    HandOver(*stone.panel);
    back->awake();
    EXPECT_EQ(Numbers(*back), (std::vector<int>{2, 1}));
    // The width of 400 was stored in a section this version does not have, so the panel keeps its
    // constructed 256. The solutions and field objects come from the older part and still load.
    EXPECT_EQ(back->panelWidth, 256);  // the constructed size
    EXPECT_EQ(back->getFieldObject("modelObject"), &stone.model);
}

TEST(MarkingOutPanel, NewerSectionsAreSkipped)
{
    Stone stone;
    std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
    const size_t header = bytes.size() - SectionPart(*stone.panel);
    // The upper half of the header word is the number of sections and the lower half a fixed mark,
    // so six sections give 0x00063256. The assertion also proves that SectionPart() has found the
    // right place before bytes are inserted.
    ASSERT_EQ(LoadU32(bytes, header), (6u << 16) + 0x3256);
    // A seventh section of 3 bytes: its size first, its data before the
    // known sections' data.
    StoreU32(bytes, header, (7u << 16) + 0x3256);
    const std::vector<unsigned char> size7 = {3, 0, 0, 0};
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(header + 4), size7.begin(), size7.end());
    const std::vector<unsigned char> data7 = {9, 9, 9};
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(header + 32), data7.begin(), data7.end());
    std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
    ReadInto(*back, stone.dir, bytes);
    EXPECT_EQ(back->panelWidth, 400);
    EXPECT_EQ(back->panelHeight, 500);
    back->solutions.clear();
}

TEST(MarkingOutPanel, StoredSizeBeyondAScreenOpensTheConstructedSize)
{
    // One width far too large, one of zero, and one that is negative as a signed 32-bit number
    // (-2147483648).
    for (uint32_t width : {100000u, 0u, 0x80000000u}) {
        Stone stone;
        std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
        // Section 4 follows the header, section 6 and section 5's flag byte.
        const size_t section4 = bytes.size() - SectionPart(*stone.panel) + 28 + 256 + 1;
        // Checks the offset before it is used: section 4 begins 28 + 256 + 1 = 285 bytes after the
        // header's start, and its first word must be the sample's width of 400.
        ASSERT_EQ(LoadU32(bytes, section4), 400u);
        StoreU32(bytes, section4, width);
        std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
        ReadInto(*back, stone.dir, bytes);
        // Only the width was changed and the stored height of 500 was fine, yet both return to the
        // constructed 256 by 316. The two are accepted or dropped together.
        EXPECT_EQ(back->getWindow()->width, 256) << width;
        EXPECT_EQ(back->getWindow()->height, 316) << width;
        back->solutions.clear();
    }
}

// Bad records: the stream error, and the panel keeps what it had.
void ExpectRefusedAndUnchanged(const std::vector<unsigned char>& bytes, const Directory& dir, const char* what)
{
    Stone keep;
    ASSERT_THROW(ReadInto(*keep.panel, dir, bytes), _ErrorState) << what;
    EXPECT_EQ(Numbers(*keep.panel), (std::vector<int>{2, 1})) << what;
    EXPECT_EQ(keep.panel->getFieldObject("modelObject"), &keep.model) << what;
    EXPECT_EQ(keep.panel->panelWidth, 400) << what;
}

TEST(MarkingOutPanel, BadRecordsFailWithTheStreamErrorAndLoseNothing)
{
    Stone stone;
    const std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
    const size_t mp05 = FindTag(bytes, "MP05");
    const size_t sections = bytes.size() - SectionPart(*stone.panel);

    // The cuts fall at different stages of reading: inside the first bytes, just after the tag, in
    // the middle, inside the section header, and one byte before the end. The last one shows that
    // the panel may not be changed until the whole record has been read.
    for (size_t cut : {size_t{3}, mp05 + 6, bytes.size() / 2, sections + 10, bytes.size() - 1}) {
        const std::vector<unsigned char> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        ExpectRefusedAndUnchanged(part, stone.dir, ("cut " + std::to_string(cut)).c_str());
    }

    std::vector<unsigned char> hostile = bytes;
    // The count follows the tag, two words and twelve more words: 4 + 4 + 4 + 48 puts it 60 bytes
    // after the tag's start. The largest 32-bit value must be refused before it is used for a loop
    // or an allocation.
    StoreU32(hostile, mp05 + 4 + 4 + 4 + 12 * 4, 0xFFFFFFFF);  // solution count
    ExpectRefusedAndUnchanged(hostile, stone.dir, "solution count");

    hostile = bytes;
    // The header word is at 0, the size of section 6 at 4, of section 5 at 8 and of section 4 at
    // 12. Width and height need 8 bytes, so a declared 4 is refused instead of being read past its
    // end.
    StoreU32(hostile, sections + 12, 4);  // section 4 (width, height) declared 4 bytes
    ExpectRefusedAndUnchanged(hostile, stone.dir, "section size");

    hostile = bytes;
    StoreU32(hostile, sections + 4, 0x7FFFFFFF);  // section 6 beyond the data
    ExpectRefusedAndUnchanged(hostile, stone.dir, "section beyond the data");

    hostile = bytes;
    // The section count of six is kept and only the lower half differs from 0x3256, so it is the
    // mark alone that causes the refusal.
    StoreU32(hostile, sections, 0x00061234);  // not a section header
    ExpectRefusedAndUnchanged(hostile, stone.dir, "header");

    hostile = bytes;
    StoreU32(hostile, sections - 4, 1);  // a scan object this build cannot read
    ExpectRefusedAndUnchanged(hostile, stone.dir, "scan objects");
}

// ---- Solution list ---------------------------------------------------------------------------

// A one-diamond marking of the price, mass and geometric mass.
MARKING* Solution(double price, double mass, double geometric, int number = -1)
{
    auto* d = new DIAMOND_STORAGE(new BRILLIANT_CUT2());
    d->price = price;
    d->roundedMass = mass;
    d->mass = geometric;
    auto* m = new MARKING;
    m->addDiamond(d);
    m->setNumber(number);
    return m;
}

// Lists the markings in the panel's order; with false the selection does not matter. Passing true,
// as other tests do, gives the selected ones only.
std::vector<MARKING*> Listed(const MarkingOutPanel& panel)
{
    std::vector<MARKING*> out;
    panel.collectSolutions(out, false);
    return out;
}

TEST(MarkingSolutions, OrderByPriceThenMassThenGeometricMassThenArrival)
{
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    MARKING* cheap = Solution(1, 9, 9);
    MARKING* lighter = Solution(5, 1, 1);
    MARKING* heavier = Solution(5, 2, 1);
    MARKING* moreGeometric = Solution(5, 1, 3);
    MARKING* twinA = Solution(5, 1, 1);
    MARKING* dear = Solution(7, 0, 0);
    for (MARKING* m : {cheap, lighter, heavier, moreGeometric, twinA, dear})
        panel->addSolutionRow(m);
    // Price decides first: 7 leads although its masses are 0, and 1 comes last although its masses
    // are 9. Among those priced 5, the rounded mass of 2 wins, then the geometric mass of 3. The
    // remaining two are equal in all three values and stay in order of arrival.
    EXPECT_EQ(Listed(*panel), (std::vector<MARKING*>{dear, heavier, moreGeometric, lighter, twinA, cheap}));
    EXPECT_EQ(CompareSolutions(dear, cheap), -1);
    EXPECT_EQ(CompareSolutions(cheap, dear), 1);
    EXPECT_EQ(CompareSolutions(lighter, twinA), 0);
    OBJECT other;
    // A marking sorts before anything that is not one, including null, and two such non-markings
    // count as equal. The comparison therefore gives an answer for every pair used here without
    // reading values that are not there.
    EXPECT_EQ(CompareSolutions(&other, cheap), 1);
    EXPECT_EQ(CompareSolutions(cheap, nullptr), -1);
    EXPECT_EQ(CompareSolutions(nullptr, &other), 0);
}

TEST(MarkingSolutions, NamesShowPricesOrDifferencesToTheNextLower)
{
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    MARKING* high = Solution(30, 1, 1, 3);
    MARKING* mid = Solution(12.5, 1, 1, -1);
    MARKING* low = Solution(10, 0.5, 0.5, 1);
    low->addLayer(new OBJECT_LAYER);
    for (MARKING* m : {low, high, mid})
        panel->addSolutionRow(m);
    panel->renameSolutions();
    const std::string cut = high->getDiamond(0)->model->cuttingName();
    const std::string initial = cut.substr(0, 1);
    // The name starts with the number and a bracket, or with one space when the number is -1. Then
    // come the cut's first letter, the mass and the price, followed by the full cut name. The one
    // added layer shows up as ".1" after the letter.
    EXPECT_EQ(std::string(high->getName()), "3)  " + initial + ": 1.00 (30.00) " + cut + ": 1.00 (n/a)");
    EXPECT_EQ(std::string(mid->getName()), " " + initial + ": 1.00 (12.50) " + cut + ": 1.00 (n/a)");
    EXPECT_EQ(std::string(low->getName()), "1)  " + initial + ".1: 0.50 (10.00) " + cut + ": 0.50 (n/a)");

    // A process-wide switch. It is turned off right after the renaming, since the names are
    // already built by then and later tests expect plain prices.
    SetEncodedAppraiserLoaded(1);
    ASSERT_TRUE(IsPriceDifferenceMode());
    panel->renameSolutions();
    SetEncodedAppraiserLoaded(0);
    std::string high_, mid_;
    // Each marking is compared with the next lower one: 30 against 12.5, and 12.5 against 10. The
    // cheapest has nothing below it and shows "(base)". The expected text comes from the same
    // formatter and limit, so it stays right if the difference is clamped.
    FormatClampedDifference(&high_, 30, 12.5, PriceDifferenceLimit());
    FormatClampedDifference(&mid_, 12.5, 10, PriceDifferenceLimit());
    EXPECT_NE(std::string(low->getName()).find("(base)"), std::string::npos) << low->getName();
    EXPECT_NE(std::string(mid->getName()).find(std::string("(") + mid_ + ")"), std::string::npos) << mid->getName();
    EXPECT_NE(std::string(high->getName()).find(std::string("(") + high_ + ")"), std::string::npos)
        << high->getName();
}

WIDGET* Named(MarkingOutPanel& panel, const char* name)
{
    return static_cast<WIDGET*>(panel.findControl(name));
}

TEST(MarkingSolutions, ReleaseAndColourButtonsWorkOnTheSelection)
{
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    MARKING* a = Solution(3, 1, 1);
    MARKING* b = Solution(2, 1, 1);
    MARKING* c = Solution(1, 1, 1);
    a->flags = 1;
    // Bit 0 marks the released solution, bits 1 to 3 belong to the three colour buttons, bit 4
    // says an explicit colour is set, and the colour itself starts at bit 5. This marking starts
    // out released and with explicit colour 77.
    c->flags = 1 | 0x10 | (77u << 5);
    panel->addSolutionRow(a);
    panel->addSolutionRow(b, true);
    panel->addSolutionRow(c, true);
    ASSERT_NE(Named(*panel, "#stripRelease"), nullptr);
    // At most one solution stays released: the first selected one receives the mark, and the
    // others lose theirs whether selected or not. Here b comes before c because it costs more.
    Named(*panel, "#stripRelease")->click();
    EXPECT_EQ(a->flags & 1, 0u);
    EXPECT_EQ(b->flags & 1, 1u) << "the first selected in solution order";
    EXPECT_EQ(c->flags & 1, 0u);
    EXPECT_EQ(panel->solutions.first()->next->backgroundColour, SolutionColour(b));

    Named(*panel, "markColor1a")->click();
    Named(*panel, "markColor3a")->click();
    EXPECT_EQ(c->flags & 0x1E, 0xAu) << "bits 1 and 3 on, explicit colour off";
    // Bits 1 and 3 are 0xA, and shifted right by one they give table entry 5. Clicking a button
    // again clears its bit, so the mask then leaves 0x8.
    EXPECT_EQ(SolutionColour(c), kMarkingColourTable[5]);
    Named(*panel, "markColor1a")->click();
    EXPECT_EQ(c->flags & 0x1E, 0x8u);
    EXPECT_EQ(a->flags & 0x1E, 0u) << "not selected";
    panel->setSolutionPaletteColour(99);
    // An explicit colour replaces the button bits: the mask covers bits 1 to 12, and only bit 4
    // and 99 shifted to bit 5 remain.
    EXPECT_EQ(c->flags & 0x1FFE, 0x10u | (99u << 5));
    EXPECT_EQ(SolutionColour(c), 99);

    panel->selectAllSolutions(true, true);
    Named(*panel, "#stripRelease")->click();
    for (MARKING* m : Listed(*panel))
        EXPECT_EQ(m->flags & 1, 0u) << "nothing selected: released nowhere";
    EXPECT_EQ(SolutionColour(nullptr), 184);
    EXPECT_EQ(SolutionColour(a), 187);
}

TEST(MarkingSolutions, AddSolutionFilesASelectedCloneNumberedByTheCounter)
{
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    auto* word = static_cast<int32_t*>(RegistryValue("__Binary2"));
    ASSERT_NE(word, nullptr);
    const int32_t saved = *word;
    std::unique_ptr<MARKING> source(Solution(4, 1, 1, 7));
    panel->addSolutionRow(Solution(9, 1, 1), true);
    // The panel files a clone, and the caller keeps the source. With numbering off, the offset of
    // 5 has no effect and the clone keeps the 7. The marking that was selected before loses its
    // selection.
    EXPECT_EQ(panel->addSolution(source.get(), 0x22, 5), 1);
    std::vector<MARKING*> selected;
    panel->collectSolutions(selected, true);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_NE(selected[0], source.get());
    EXPECT_EQ(selected[0]->flags, 0x22u);
    EXPECT_EQ(selected[0]->getNumber(), 7) << "numbering off";
    EXPECT_STREQ(source->getName(), selected[0]->getName());

    *word = saved | 4;
    // 156 is used twice here, as the id of the process value and as the number put into it. The
    // counter goes up to 157, and the offset of 1 makes the solution's number 158. The source is
    // renumbered together with its clone.
    int counter = 156;
    ASSERT_EQ(panel->processValues()->setValue(156, PROPERTY_INT, &counter), 0);
    panel->addSolution(source.get(), 0, 1);
    *word = saved;
    panel->processValues()->getValue(156, PROPERTY_INT, &counter);
    EXPECT_EQ(counter, 157);
    selected.clear();
    panel->collectSolutions(selected, true);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]->getNumber(), 158) << "value 156 + 1 plus the offset";
    EXPECT_EQ(source->getNumber(), 158);
    EXPECT_EQ(panel->solutionCount(), 3);
    EXPECT_FALSE(panel->addSolutionCopy(nullptr));
    EXPECT_TRUE(panel->addSolutionCopy(source.get()));
    EXPECT_EQ(panel->solutionCount(), 4);
}

TEST(MarkingSolutions, TheDearestChosenMarkingGoesToTheModel)
{
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    MARKING* a = Solution(3, 1, 1, 1);
    MARKING* b = Solution(8, 1, 1, 2);
    MARKING* c = Solution(5, 1, 1, 3);
    // The three markings are never added to the panel, so the test still owns them and deletes
    // them at the end. Number 2 is chosen for its price of 8, not for its place in the list.
    panel->showSelectedSolutions({a, b, c});
    EXPECT_EQ(panel->markingModel()->current().getNumber(), 2);
    std::unique_ptr<DIAMOND_STORAGE> stored(new DIAMOND_STORAGE(new BRILLIANT_CUT2()));
    // Dearer than any of the markings, but a lone stored diamond is not a marking, so its price of
    // 100 must not win.
    stored->price = 100;
    panel->showSelectedSolutions({stored.get()});
    EXPECT_EQ(panel->markingModel()->current().getNumber(), 2) << "stored diamonds leave the model's marking";
    for (MARKING* m : {a, b, c})
        delete m;
}

TEST(MarkingSolutions, NewAndApplyTakeTheModelsMarkingAsTool)
{
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    std::unique_ptr<MARKING> shown(Solution(6, 2, 2, 9));
    panel->markingModel()->setMarking(*shown);
    panel->addSolutionRow(Solution(1, 1, 1, 4), true);
    Named(*panel, "#stripApply")->click();
    std::vector<MARKING*> list = Listed(*panel);
    ASSERT_EQ(list.size(), 1u);
    // getMarking(true) hands a new marking to the caller. The comparison is made with this rebuilt
    // one and not with the marking set above, because rebuilding from the figures may change its
    // values.
    std::unique_ptr<MARKING> rebuilt(panel->markingModel()->getMarking(true));
    EXPECT_EQ(list[0]->diamondCount(), rebuilt->diamondCount()) << "the model's marking rebuilt from its figures";
    EXPECT_EQ(list[0]->totalPrice(), rebuilt->totalPrice());
    EXPECT_EQ(list[0]->getNumber(), 4) << "Apply keeps the solution's number";
    const char* algorithm = nullptr;
    ASSERT_TRUE(list[0]->getAlgorithmName(algorithm));
    EXPECT_STREQ(algorithm, "Tool");

    // After Apply the old entry equals the model's marking, so the one made by New ties with it
    // and lands behind it at index 1.
    Named(*panel, "#stripNew")->click();
    list = Listed(*panel);
    ASSERT_EQ(list.size(), 2u);
    std::vector<MARKING*> selected;
    panel->collectSolutions(selected, true);
    ASSERT_EQ(selected.size(), 1u) << "the new solution is the only selected one";
    EXPECT_EQ(selected[0], list[1]) << "equal solutions keep their order of arrival";
    ASSERT_TRUE(selected[0]->getAlgorithmName(algorithm));
    EXPECT_STREQ(algorithm, "Tool");
    EXPECT_TRUE(Named(*panel, "#stripDelete")->isEnabled());
    // Report follows whether a report can be made.
    EXPECT_EQ(Named(*panel, "#stripReport")->isEnabled(), RoughReportAvailable());
}

// ---- Panel -----------------------------------------------------------------------------------

// Made as every panel is made, on the desktop with the engine fonts: made
// without them, a marking panel opened later in the same process drew its
// tabs and buttons short.
class MarkingOutPanelLayout : public figure_panels::PanelTest {};

TEST_F(MarkingOutPanelLayout, CreatedOffTheListFoundOnceLinkedAndDeletesItsSolutions)
{
    ASSERT_EQ(GetMarkingPanel(), nullptr);
    MarkingOutPanel* panel = CreateMarkingPanel();
    const Gr_box b = panel->getWindow()->bounds();
    // The bounds include their last pixel, hence the + 1.
    EXPECT_EQ(b.right - b.left + 1, 256);
    EXPECT_EQ(b.bottom - b.top + 1, 316);
    EXPECT_STREQ(panel->getTitle(), "Marking-out");
    EXPECT_EQ(GetMarkingPanel(), nullptr);
    LinkObjects(&PanelList, panel);
    EXPECT_EQ(GetMarkingPanel(), panel);
    for (int k : {0, 6, 3, -2}) {
        panel->showPage(k, false);
        EXPECT_EQ(panel->shownPage(), k == 3 ? 3 : 1) << k;
        EXPECT_EQ(panel->getTabBar()->currentIndex(), k == 3 ? 3 : 1) << k;
    }
    for (const char* name : {"markColor1a", "markColor2a", "markColor3a", "markColorMenu", "useHandlePrice",
                             "setAllLinks", "LinkOnProgPage", "clearSolutionList", "StopTmpContext", "s_modelPrice"})
        EXPECT_NE(panel->findControl(name), nullptr) << name;
    EXPECT_NE(panel->findValueField("defectObject"), nullptr);
    // Counted while the panel exists, so the figure already includes markings the panel made for
    // itself. Those go too, which is why the check allows fewer than before and not just the same
    // number.
    const int live = LiveMarkingCount();
    panel->addSolutionRow(Solution(1, 1, 1));
    panel->addSolutionRow(Solution(2, 1, 1));
    delete panel;
    EXPECT_EQ(GetMarkingPanel(), nullptr);
    EXPECT_LE(LiveMarkingCount(), live) << "every solution went with the panel";
}

// ---- Record beyond the stand-in fields --------------------------------------------------------

TEST(MarkingOutPanel, WholeRecordRoundTripsRowsHistoriesTargetsAndTail)
{
    // The recognition records are optional, so the size, the contents and the second save are
    // checked both without and with them.
    for (bool recognition : {false, true}) {
        Stone stone;
        MarkingOutPanel& p = *stone.panel;
        OBJECT_LAYER layerA, layerB;
        OBJECT programA, programB, target1, target2;
        for (OBJECT* o : std::initializer_list<OBJECT*>{&layerA, &layerB, &programA, &programB, &target1, &target2})
            stone.dir.add(o);
        // Both layers are selected in turn, so the second becomes the current object and the
        // history lists it first: layerB, then layerA.
        p.layerSelector()->select(&layerA, false, false);
        p.layerSelector()->select(&layerB, false, false);
        p.programSelector(0)->select(&programA, false, false);
        p.programSelector(7)->select(&programB, false, false);
        p.addTarget(&target1, 1);
        p.addTarget(&target2, 6);
        // All three rows of the layer group and one of D1, "useHandlePrice".
        p.setProgramFlags(1 | (1u << 1) | (1u << 6) | (1u << 7) | (1u << 8) | (1u << 9));
        ASSERT_TRUE(p.rowChecked(5) && p.rowChecked(6) && p.rowChecked(7));
        p.mediumDiamondData(0).push_back({12, {1, 2, 3}});
        // An entry without bytes must survive as well; its kind of 13 has to come back although
        // there is no data behind it.
        p.mediumDiamondData(1).push_back({13, {}});
        if (recognition) {
            p.setRecognitionImport("source", "file.mmd", "imported", 0.5, 0.25, -1.5);
            p.setRecognitionResult(true, 2.5, 1, 2, 3);
        }
        PROJECT_MEMORY_STREAM sizer(16);
        const std::vector<unsigned char> bytes = Written(p, stone.dir);
        EXPECT_EQ(static_cast<size_t>(p.getSize(sizer)), bytes.size()) << recognition;

        std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
        ReadInto(*back, stone.dir, bytes);
        // Needed for the byte comparison at the end: the new panel must take the original
        // markings, because copies would not be in the directory.
        HandOver(p);
        back->awake();
        for (int row = 0; row < MARKING_PROGRAM_ROWS; ++row)
            EXPECT_EQ(back->rowChecked(row), row == 0 || row >= 5) << row;
        EXPECT_TRUE(back->handlePriceBox()->isChecked());
        EXPECT_EQ(back->layerSelector()->getObject(), &layerB);
        EXPECT_EQ(back->layerSelector()->history(), (std::vector<OBJECT*>{&layerB, &layerA}));
        EXPECT_EQ(back->programSelector(0)->getObject(), &programA);
        EXPECT_EQ(back->programSelector(7)->getObject(), &programB);
        EXPECT_EQ(back->targets(), (std::vector<std::pair<OBJECT*, uint32_t>>{{&target1, 1}, {&target2, 6}}));
        ASSERT_EQ(back->mediumDiamondData(0).size(), 1u);
        EXPECT_EQ(back->mediumDiamondData(0)[0].bytes, (std::vector<unsigned char>{1, 2, 3}));
        EXPECT_EQ(back->mediumDiamondData(1).at(0).kind, 13u);
        std::string source, file, model;
        double c1 = 0, c2 = 0, w = 0, v = 0;
        int32_t i1 = 0, i2 = 0, i3 = 0;
        EXPECT_EQ(back->getRecognitionImport(&source, &file, &model, &c1, &c2, &w), recognition);
        EXPECT_EQ(back->getRecognitionResult(&v, &i1, &i2, &i3), recognition);
        if (recognition) {
            EXPECT_EQ(source + file + model, "sourcefile.mmdimported");
            EXPECT_EQ(c2, 0.25);
            EXPECT_EQ(w, -1.5);
            EXPECT_EQ(v, 2.5);
            EXPECT_EQ(i3, 3);
        }
        const std::vector<unsigned char> again = Written(*back, stone.dir);
        // Only helps with the message: it gives the offset of the first differing byte. If one
        // record is just the beginning of the other, it stops at the shorter one's end.
        const auto diff = std::mismatch(again.begin(), again.end(), bytes.begin(), bytes.end());
        EXPECT_EQ(again, bytes) << "a load and a save give back the same bytes; first difference at "
                                << (diff.first - again.begin()) << " of " << bytes.size();
    }
}

TEST(MarkingOutPanel, HistoryCountsAndTextLengthsPastTheRecordThrow)
{
    Stone stone;
    const std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
    const size_t mp05 = FindTag(bytes, "MP05");
    // Behind the tag come 12 + 48 bytes, the solution count and two solution ids, which makes 72.
    // The sum depends on the sample having exactly two solutions. The layer selector's history
    // count lies three words further on.
    const size_t histories = mp05 + 12 + 12 * 4 + 4 + 2 * 4;  // after the two solutions
    std::vector<unsigned char> hostile = bytes;
    StoreU32(hostile, histories + 3 * 4, 0x40000000);  // the layer selector's history
    ExpectRefusedAndUnchanged(hostile, stone.dir, "history count");
    hostile = bytes;
    const size_t mpp6 = FindTag(bytes, "MPP6");
    // The first object field's text length: after tag, page, ints and the
    // field count, the field's history count (0).
    StoreU32(hostile, mpp6 + 12 + 44 + 4 + 4, 0x7FFFFFF0);
    ExpectRefusedAndUnchanged(hostile, stone.dir, "text length");
}

// ---- On the memory screen --------------------------------------------------------------------

class MarkingPanelScreen : public figure_panels::PanelTest {
protected:
    // Goes the way a user does: main menu, submenu, then a click on the item. Menus left open are
    // closed before and after, so calls can be repeated. A missing item is reported without a
    // fatal assertion, since those cannot be used in a function that returns a value. The panel
    // type must be registered first.
    MarkingOutPanel* openFromMenu()
    {
        CloseAllPopupMenus();
        MENU* menu = ShowPopupMenu(&FillMainMenu, nullptr, 400, 300);
        auto* main = menu ? static_cast<SUBMENU_ITEM*>(menu->findItem("Main")) : nullptr;
        MENU* sub = main ? main->openSubmenu() : nullptr;
        MENU_ITEM* item = sub ? sub->findItem("Marking...") : nullptr;
        if (!item) {
            ADD_FAILURE() << "no Marking... item";
            return nullptr;
        }
        EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED);
        EXPECT_NE(item->tipText, nullptr);
        item->click();
        CloseAllPopupMenus();
        return GetMarkingPanel();
    }
};

TEST_F(MarkingPanelScreen, OpensFromTheMainMenuAndDrawsItsTabsAndColourButtons)
{
    RegisterMarkingPanelType();
    MarkingOutPanel* panel = openFromMenu();
    ASSERT_NE(panel, nullptr);
    DesktopWindow* w = panel->getWindow();
    EXPECT_EQ(w->width, 256);
    EXPECT_EQ(w->height, 316);
    // Both steps are needed before pixels are read: the desktop is marked for repainting and then
    // painted in full.
    RepaintDesktop();
    PaintWholeDesktop();
    const auto at = [w](int x, int y) { return static_cast<int>(Pixel(w->left + x, w->top + y)); };
    desktop_test::KeepWindowPicture(w, "marking_panel", [](int x, int y) { return Pixel(x, y); });
    // The button's face is 14 pixels wide and 18 high, all in one colour. The columns at 188 and
    // 203 must differ, which pins down both edges.
    for (int y = 29; y <= 46; ++y)
        for (int x = 189; x <= 202; ++x)
            ASSERT_EQ(at(x, y), 201) << "markColor1a at (" << x << ", " << y << ")";
    EXPECT_NE(at(188, 35), 201);
    EXPECT_NE(at(203, 35), 201);
    // The bar with its scroll arrows (shown when the tabs need more room).
    int left = 0, top = 0, right = 0, bottom = 0;
    TAB_BAR* bar = panel->getTabBar();
    bar->getBox(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 8);
    EXPECT_EQ(top, 288);
    EXPECT_EQ(bottom, 307);
    // When the arrows are shown, the right one is the last element of the bar, so its box replaces
    // the bar's own for the check of the right edge. Either way the strip ends at 247, 8 pixels
    // short of the panel's last column of 255.
    if (bar->arrowsVisible())
        bar->rightButton->getBox(&left, &top, &right, &bottom);
    EXPECT_EQ(right, 247);
    EXPECT_EQ(bottom, 307);
    int drawn = 0;
    for (int y = 288; y <= 307; ++y)
        for (int x = 8; x <= 247; ++x)
            drawn += at(x, y) != at(4, 300);
    // The strip is 240 by 20 pixels, and at least a tenth of them, more than 480, must differ from
    // the background pixel taken in the left margin.
    EXPECT_GT(drawn, 240 * 20 / 10) << "the tab bar is drawn";

    EXPECT_EQ(openFromMenu(), panel) << "one panel: the open one comes back";

    panel->setRect(w->left, w->top, 400, 500);
    panel->relayout();
    panel->solutionGrid()->getBox(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 8);
    EXPECT_EQ(top, 48);
    // The grid leaves 8 pixels free on each side: 400 - 16 = 384.
    EXPECT_EQ(right - left + 1, 384);
    EXPECT_EQ(bottom - top + 1, 300);
}

// Only its address matters: a registered action is what makes the report available, and this one
// is never asked to do anything.
void NoReport(PROPERTY_SET*) {}

// "Report" is disabled while no report action takes the report, and then
// looks disabled: its caption is drawn in the disabled grey, not in the
// ink of the enabled "Delete" beside it. With an action it is enabled and
// drawn as "Delete" is.
TEST_F(MarkingPanelScreen, TheReportButtonIsDisabledWithoutAReportAndLooksIt)
{
    RegisterMarkingPanelType();
    // The action is shared by the whole process. The previous one is kept and put back at the end,
    // so that other tests find it unchanged.
    const ROUGH_REPORT_ACTION old = SetRoughReportAction(nullptr);
    MarkingOutPanel* panel = openFromMenu();
    ASSERT_NE(panel, nullptr);
    DesktopWindow* w = panel->getWindow();
    // The pixels of the colour inside the button's box.
    const auto count = [&](const char* name, int colour) {
        int l = 0, t = 0, r = 0, b = 0;
        Named(*panel, name)->getBox(&l, &t, &r, &b);
        int n = 0;
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                n += Pixel(w->left + x, w->top + y) == colour;
        return n;
    };
    const auto paint = [] {
        RepaintDesktop();
        PaintWholeDesktop();
    };
    paint();
    desktop_test::KeepWindowPicture(w, "marking_panel_report_disabled", [](int x, int y) { return Pixel(x, y); });
    EXPECT_FALSE(Named(*panel, "#stripReport")->isEnabled());
    EXPECT_TRUE(Named(*panel, "#stripDelete")->isEnabled());
    // The enabled caption's ink; the disabled one's is that colour + 4.
    constexpr int kInk = 176, kDisabledInk = 180;
    const int deleteInk = count("#stripDelete", kInk);
    EXPECT_GT(deleteInk, 40);
    EXPECT_EQ(count("#stripReport", kInk), 0);
    // "Delete" may hold some pixels of the disabled grey even when enabled, so its count serves as
    // the base, and the disabled caption must exceed it by more than 40.
    EXPECT_GT(count("#stripReport", kDisabledInk), count("#stripDelete", kDisabledInk) + 40);

    SetRoughReportAction(&NoReport);
    paint();
    EXPECT_TRUE(Named(*panel, "#stripReport")->isEnabled());
    // The two captions have different letters, so their ink counts are compared within 20 pixels
    // and not for equality.
    EXPECT_NEAR(count("#stripReport", kInk), deleteInk, 20);
    EXPECT_NEAR(count("#stripReport", kDisabledInk), count("#stripDelete", kDisabledInk), 20);
    SetRoughReportAction(old);
}

TEST_F(MarkingPanelScreen, SelectingAppliesTheDearestLaterAndSkipsADeletedPanel)
{
    MarkingOutPanel* panel = CreateMarkingPanel();
    LinkObjects(&PanelList, panel);
    // The prices are 1, 9 and 3, so number 2 is the dearest while being neither first nor last to
    // arrive.
    for (int i = 1; i <= 3; ++i)
        panel->addSolutionRow(Solution(i == 2 ? 9 : i, 1, 1, i));
    static_cast<WIDGET*>(panel->findControl("#stripSelect"))->click();
    // The click only posts a call. The model changes when the host runs its queue, so a test that
    // looks right after the click still sees the old marking.
    EXPECT_NE(panel->markingModel()->current().getNumber(), 2) << "not before the call runs";
    host_.runOnce();
    EXPECT_EQ(panel->markingModel()->current().getNumber(), 2);

    // The panel is destroyed while its call is still waiting. The call must therefore look the
    // panel up when it runs and do nothing if there is none, instead of using a kept pointer.
    panel->postSelectionApply();
    PANEL::destroy(panel);
    host_.runOnce();  // the call finds no panel
    EXPECT_EQ(GetMarkingPanel(), nullptr);
}

}  // namespace
