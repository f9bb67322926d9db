// The marking-out panel: its solution list and listener, value fields,
// environment, lookup and the "MP05" record.

#include "Geometry/ReservedBlock.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "Marking/Marking.h"
#include "Marking/MarkingOutPanel.h"
#include "document/ProjectMemoryStream.h"
#include "mainlib/Stream.h"
#include "mainlib/EngineError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace marking_panel_test {

// Tests the marking-out panel in two ways: directly, through its solution list, value fields and
// environment, and through the bytes of its record. Stone builds a filled panel, Written turns it
// into bytes and ReadInto loads them into another panel, with a Directory giving the objects their
// ids. Solutions are not listed after reading but when awake() runs, and a marking still held by
// another panel is then taken as a copy, so HandOver has to come before awake() where the
// originals are wanted. Records of other versions and bad records are made by patching those
// bytes.
class Journal : public MARKING_PANEL_LISTENER {
public:
    void solutionAdded(MARKING* m) override { events.push_back({"+", m}); }
    void solutionRemoved(MARKING* m) override { events.push_back({"-", m}); }
    void detach() override { events.push_back({"detach", nullptr}); }

    std::vector<std::pair<std::string, MARKING*>> events;
};

// Objects stored under ids 1, 2, ... as in a project file.
struct Directory {
    // The id is the position plus one, so writing and reading need directories filled in the same
    // order; otherwise an id would lead to a different object.
    void add(OBJECT* object)
    {
        ObjectDirectoryEntry e;
        e.objectId = static_cast<uint32_t>(entries.size() + 1);
        e.object = object;
        entries.push_back(e);
    }
    std::vector<ObjectDirectoryEntry> entries;
};

std::vector<unsigned char> Written(MarkingOutPanel& panel, const Directory& dir)
{
    PROJECT_MEMORY_STREAM stream(1024);
    // The table has to be in place before the panel is written or read, since the record refers to
    // objects by id.
    stream.setObjectTable(dir.entries.data(), static_cast<int>(dir.entries.size()));
    panel.write(stream);
    return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
}

void ReadInto(MarkingOutPanel& panel, const Directory& dir, const std::vector<unsigned char>& bytes)
{
    PROJECT_MEMORY_STREAM stream(bytes.size());
    // The raw bytes go in first and are then read from the beginning; writing does not move the
    // place where reading starts.
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    stream.setObjectTable(dir.entries.data(), static_cast<int>(dir.entries.size()));
    panel.read(stream);
}

// The panel lets go of its solutions (not deleted), so that a panel read
// from its record takes them when it awakes.
void HandOver(MarkingOutPanel& from)
{
    // A list of its own, because each removal changes the one inside the panel.
    std::vector<MARKING*> list;
    from.getSolutions(list);
    for (MARKING* m : list)
        from.removeSolution(m);
}

// Low byte first on any machine: the bytes 56 32 06 00 (hex) give 0x00063256. There is no range
// check, so at + 3 must lie within b.
uint32_t LoadU32(const std::vector<unsigned char>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void StoreU32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i, v >>= 8)
        b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v);
}

size_t FindTag(const std::vector<unsigned char>& b, const char* tag)
{
    // Written as i + 4 <= size because size - 4 would wrap round for fewer than four bytes. The
    // first match is returned, or npos if there is none.
    for (size_t i = 0; i + 4 <= b.size(); ++i)
        if (std::memcmp(&b[i], tag, 4) == 0)
            return i;
    return std::string::npos;
}

// The six sections with their header: 28 + 256 + 1 + 8 + 1 + 8 bytes at
// the end of a record without recognition records or model record.
constexpr size_t kSectionPart = 28 + 256 + 1 + 8 + 1 + 8;

// A panel off the panel list with two solutions and linked step objects.
struct Stone {
    Stone()
    {
        panel.reset(NewMarkingOutPanel());
        first = new MARKING;
        second = new MARKING;
        first->setNumber(1);
        second->setNumber(2);
        // Second goes in before first, so the list reads {2, 1}, and a panel that sorted by number
        // or reversed the order would be noticed.
        panel->addSolution(second);
        panel->addSolution(first);
        panel->setFieldObject("modelObject", &model);
        panel->setFieldObject("simpleObject", &simple);
        panel->setFieldObject("model3Object", &model3);
        panel->programFlags = 0x203;
        panel->page = 4;
        panel->panelWidth = 400;
        panel->panelHeight = 500;
        // Ids follow this order: first is 1, second 2, model 3, simple 4 and model3 5.
        dir.add(first);
        dir.add(second);
        dir.add(&model);
        dir.add(&simple);
        dir.add(&model3);
    }
    std::unique_ptr<MarkingOutPanel> panel;
    MARKING* first;
    MARKING* second;
    // Destroyed before the panel, which is declared earlier. That works because the panel's fields
    // drop an object when it is deleted.
    OBJECT model, simple, model3;
    Directory dir;
};

// The numbers in list order, not sorted.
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
    const int live = LiveMarkingCount();
    auto* panel = NewMarkingOutPanel();
    panel->setListener(&journal);
    // The listener is kept in two places, the panel and its solution list, and both must be set.
    EXPECT_EQ(panel->model, &journal);
    EXPECT_EQ(panel->solutions.listener, &journal);

    auto* a = new MARKING;
    auto* b = new MARKING;
    OBJECT other;
    panel->addSolution(a);
    panel->addSolution(b);
    panel->addSolution(a);       // already listed
    panel->addSolution(&other);  // not a marking
    panel->addSolution(nullptr);
    EXPECT_EQ(panel->solutionCount(), 2);

    EXPECT_EQ(panel->removeSolution(a), 1);
    EXPECT_EQ(panel->removeSolution(a), 0);
    EXPECT_EQ(panel->solutionCount(), 1);
    a->setNumber(5);  // removed, not deleted

    // The panel deletes b, which it still lists, and reports a single detach instead of a removal.
    // a was removed before, so the test has to delete it.
    delete panel;
    delete a;
    const std::vector<std::pair<std::string, MARKING*>> expected = {
        {"+", a}, {"+", b}, {"-", a}, {"detach", nullptr}};
    EXPECT_EQ(journal.events, expected);
    EXPECT_EQ(LiveMarkingCount(), live);  // b went with the panel
}

TEST(MarkingOutPanel, DeletedMarkingLeavesTheList)
{
    // Declared before the panel so that it outlives it: the panel calls detach on its listener
    // when it is destroyed.
    Journal journal;
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    auto* m = new MARKING;
    panel->addSolution(m);
    panel->setListener(&journal);
    // The marking takes itself off the list. If it stayed, the panel would delete it a second
    // time.
    delete m;
    EXPECT_EQ(panel->solutionCount(), 0);
}

TEST(MarkingOutPanel, NewPanelIsOffThePanelListAndFoundOnceLinked)
{
    // Holds as long as no earlier test has left a panel on the list.
    EXPECT_EQ(GetMarkingPanel(), nullptr);
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    EXPECT_EQ(GetMarkingPanel(), nullptr);
    EXPECT_STREQ(panel->getTitle(), "Marking-out");
    EXPECT_EQ(panel->getType(), MARKING_PANEL_TYPE);
    EXPECT_TRUE(IsMarkingPanel(panel.get()));
    EXPECT_FALSE(IsMarkingPanel(nullptr));

    LinkObjects(&PanelList, panel.get());
    EXPECT_EQ(GetMarkingPanel(), panel.get());
    // Deleting the panel also unlinks it from PanelList, so the lookup finds no stale pointer.
    panel.reset();
    EXPECT_EQ(GetMarkingPanel(), nullptr);
}

TEST(MarkingOutPanel, ValueFieldsFollowTheirObjects)
{
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    auto* figure = new OBJECT;
    // 0 means the field was found and set, 1 that there is no field of that name.
    EXPECT_EQ(panel->setFieldObject("modelObject", figure), 0);
    EXPECT_EQ(panel->setFieldObject("simpleObject", figure), 0);
    EXPECT_EQ(panel->setFieldObject("noSuchField", figure), 1);
    EXPECT_EQ(panel->getFieldObject("modelObject"), figure);
    EXPECT_EQ(panel->getFieldObject("simpleObject"), figure);
    EXPECT_EQ(panel->getFieldObject("model3Object"), nullptr);
    EXPECT_EQ(panel->getFieldObject(nullptr), nullptr);
    // The same object sits in two fields, and its deletion has to clear both.
    delete figure;
    EXPECT_EQ(panel->getFieldObject("modelObject"), nullptr);
    EXPECT_EQ(panel->getFieldObject("simpleObject"), nullptr);
}

TEST(MarkingOutPanel, EnvironmentIsBuiltOnceAndPairsObjectsWithFlags)
{
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    MARKING_ENVIRONMENT* bag = panel->getEnvironObject();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(panel->getEnvironObject(), bag);
    EXPECT_EQ(panel->getFieldObject("environObject"), bag);

    OBJECT a;
    auto* b = new OBJECT;
    bag->add(&a, 1);
    bag->add(b, 2);
    // An object is listed once, so adding it again replaces its flags, 1 by 5. The null below is
    // ignored, which leaves a count of 2.
    bag->add(&a, 5);  // changes the flags
    bag->add(nullptr, 3);
    ASSERT_EQ(bag->count(), 2);
    uint32_t flags = 0;
    EXPECT_EQ(bag->objectAt(0, &flags), &a);
    EXPECT_EQ(flags, 5u);
    // A deleted object leaves the environment by itself, after which index 1 is past the end and
    // gives null.
    delete b;
    EXPECT_EQ(bag->count(), 1);
    EXPECT_EQ(bag->objectAt(1), nullptr);
    bag->remove(&a);
    EXPECT_EQ(bag->count(), 0);
}

TEST(MarkingOutPanel, RecordRoundTripsAndSizeMatches)
{
    Stone stone;
    PROJECT_MEMORY_STREAM sizer(16);
    const std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
    // The announced size has to match the bytes written exactly.
    EXPECT_EQ(static_cast<size_t>(stone.panel->getSize(sizer)), bytes.size());
    EXPECT_NE(FindTag(bytes, "MP05"), std::string::npos);
    EXPECT_NE(FindTag(bytes, "MPP6"), std::string::npos);

    Journal journal;
    std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
    back->setListener(&journal);
    ReadInto(*back, stone.dir, bytes);
    EXPECT_TRUE(Numbers(*back).empty());  // taken when the panel awakes
    // Without this the awakening panel would find the markings held by the first one and take
    // copies.
    HandOver(*stone.panel);
    back->awake();
    EXPECT_EQ(Numbers(*back), (std::vector<int>{2, 1}));
    // Taking the solutions on awake() is reported to the listener like any other addition, one
    // event each.
    EXPECT_EQ(journal.events.size(), 2u);
    EXPECT_EQ(back->getFieldObject("modelObject"), &stone.model);
    EXPECT_EQ(back->getFieldObject("simpleObject"), &stone.simple);
    EXPECT_EQ(back->getFieldObject("model3Object"), &stone.model3);
    EXPECT_EQ(back->programFlags, 0x203u);
    EXPECT_EQ(back->page, 4);
    EXPECT_EQ(back->panelWidth, 400);
    EXPECT_EQ(back->panelHeight, 500);
    back->setListener(nullptr);
    // The next panel must get the originals as well: copies are not in the directory, so its
    // record could not have the same ids.
    HandOver(*back);

    std::unique_ptr<MarkingOutPanel> again(NewMarkingOutPanel());
    ReadInto(*again, stone.dir, bytes);
    again->awake();
    EXPECT_EQ(Written(*again, stone.dir), bytes);
}

TEST(MarkingOutPanel, ReservedAreaIsWrittenFromTheFillBlock)
{
    Stone stone;
    // Writing must fill the block anew; otherwise this 5 would turn up in the record and equal
    // panels would give different bytes.
    ReservedFillBlock()[3] = 5;  // left behind by an earlier caller
    const std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
    std::vector<unsigned char> area(RESERVED_BLOCK_BYTES);
    for (int i = 0; i < RESERVED_BLOCK_BYTES / 8; ++i)
        StoreLEDouble(area.data() + 8 * i, 1e300);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), area.begin(), area.end()), bytes.end());
}

TEST(MarkingOutPanel, MarkingHeldByAnotherPanelIsTakenAsACopy)
{
    Stone stone;
    const std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
    // No HandOver here: the first panel keeps its markings, which makes the second one take
    // copies.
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
    // Two fewer, the copies; the originals are still listed by the first panel.
    EXPECT_EQ(LiveMarkingCount(), live - 2);
    EXPECT_EQ(Numbers(*stone.panel), (std::vector<int>{2, 1}));
}

TEST(MarkingOutPanel, PageOutsideTheTabsOpensOnTheFirst)
{
    // Pages 1 to 5 are kept as stored, while 0, 6 and -1 turn into 1.
    for (int stored : {0, 6, -1, 1, 5}) {
        Stone stone;
        stone.panel->page = stored;
        const std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
        std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
        ReadInto(*back, stone.dir, bytes);
        EXPECT_EQ(back->page, stored >= 1 && stored <= 5 ? stored : 1) << stored;
        back->solutions.clear();
    }
}

TEST(MarkingOutPanel, OlderVersionLacksScanObjectsAndSections)
{
    Stone stone;
    std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
    // The last character of the tag is the version digit, so the record now reads "MP03".
    bytes[FindTag(bytes, "MP05") + 3] = '3';
    // Such a record ends before the four bytes of the scan objects and the sections, so both are
    // cut off.
    bytes.resize(bytes.size() - kSectionPart - 4);  // scan objects and sections
    std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
    ReadInto(*back, stone.dir, bytes);
    HandOver(*stone.panel);
    back->awake();
    EXPECT_EQ(Numbers(*back), (std::vector<int>{2, 1}));
    EXPECT_EQ(back->panelWidth, 256);  // the constructed size
    EXPECT_EQ(back->getFieldObject("modelObject"), &stone.model);
}

TEST(MarkingOutPanel, NewerSectionsAreSkipped)
{
    Stone stone;
    std::vector<unsigned char> bytes = Written(*stone.panel, stone.dir);
    const size_t header = bytes.size() - kSectionPart;
    // The header holds the number of sections in its upper 16 bits and the mark 0x3256 in the
    // lower ones. The sizes follow, the last section's first, and then the data in the same order.
    ASSERT_EQ(LoadU32(bytes, header), (6u << 16) + 0x3256);
    // A seventh section of 3 bytes: its size first, its data before the
    // known sections' data.
    StoreU32(bytes, header, (7u << 16) + 0x3256);
    const std::vector<unsigned char> size7 = {3, 0, 0, 0};
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(header + 4), size7.begin(), size7.end());
    const std::vector<unsigned char> data7 = {9, 9, 9};
    // The data now starts at header + 32: 4 bytes of header and 7 sizes of 4 bytes. With six
    // sections it was header + 28.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(header + 32), data7.begin(), data7.end());
    std::unique_ptr<MarkingOutPanel> back(NewMarkingOutPanel());
    ReadInto(*back, stone.dir, bytes);
    EXPECT_EQ(back->panelWidth, 400);
    EXPECT_EQ(back->panelHeight, 500);
    back->solutions.clear();
}

// Bad records: the stream error, and the panel keeps what it had.
void ExpectRefusedAndUnchanged(const std::vector<unsigned char>& bytes, const Directory& dir, const char* what)
{
    // A filled panel, not a new one, so that a record refused halfway would show as lost
    // solutions, fields or sizes.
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
    const size_t sections = bytes.size() - kSectionPart;

    // The cuts fall in the first bytes, just behind the tag, in the middle, among the section
    // sizes and one byte before the end.
    for (size_t cut : {size_t{3}, mp05 + 6, bytes.size() / 2, sections + 10, bytes.size() - 1}) {
        const std::vector<unsigned char> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        ExpectRefusedAndUnchanged(part, stone.dir, ("cut " + std::to_string(cut)).c_str());
    }

    // Each case starts again from the good bytes, so it has a single defect.
    std::vector<unsigned char> hostile = bytes;
    // The count lies 60 bytes behind the start of the tag: 4 for the tag, 8 more, and twelve
    // values of 4 bytes.
    StoreU32(hostile, mp05 + 4 + 4 + 4 + 12 * 4, 0xFFFFFFFF);  // solution count
    ExpectRefusedAndUnchanged(hostile, stone.dir, "solution count");

    hostile = bytes;
    // Sizes run from section 6 at + 4 downwards, so + 12 is section 4. Width and height need 8
    // bytes, so 4 are too few.
    StoreU32(hostile, sections + 12, 4);  // section 4 (width, height) declared 4 bytes
    ExpectRefusedAndUnchanged(hostile, stone.dir, "section size");

    hostile = bytes;
    StoreU32(hostile, sections + 4, 0x7FFFFFFF);  // section 6 beyond the data
    ExpectRefusedAndUnchanged(hostile, stone.dir, "section beyond the data");

    hostile = bytes;
    // The upper half still says 6 sections, so it is the wrong mark in the lower half that must be
    // refused.
    StoreU32(hostile, sections, 0x00061234);  // not a section header
    ExpectRefusedAndUnchanged(hostile, stone.dir, "header");

    hostile = bytes;
    StoreU32(hostile, sections - 4, 1);  // a scan object this build cannot read
    ExpectRefusedAndUnchanged(hostile, stone.dir, "scan objects");
}

}  // namespace
