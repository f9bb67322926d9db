// The reader of older ("TITLE 01") project files: figures, group defects
// and layers built from their records, link numbering, action records and
// damaged input.

#include "ProjectTestSupport.h"

#include "OldProjectBytes.h"

#include "Diamond/CuttingRegistry.h"
#include "GeometryModels/BrilliantCut.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "document/MemoryStream.h"
#include "document/ObjectNames.h"
#include "document/OldProjectFile.h"
#include "document/FileHandle.h"
#include "mainlib/Events.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

namespace old_project_test {

using namespace project_test;
using namespace old_project_bytes;

// Walks the links of FiguresRoot under the link lock and keeps the targets that are figures. The
// lock ends on return, so the pointers are borrowed and good only while nothing deletes the
// figures.
std::vector<FIGURE_ENTRY*> Figures()
{
    std::vector<FIGURE_ENTRY*> out;
    LINK_LOCK lock;
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (auto* f = dynamic_cast<FIGURE_ENTRY*>(l->target()))
            out.push_back(f);
    return out;
}

// Returns the first figure with this name, or null. The getName() test comes first because an
// unnamed figure gives a null pointer, which must not reach the string comparison.
FIGURE_ENTRY* FigureNamed(const std::string& name)
{
    for (FIGURE_ENTRY* f : Figures())
        if (f->getName() && name == f->getName())
            return f;
    return nullptr;
}

// Collects the objects of class T that the figure links to as children; links of other kinds are
// passed over even when their target is a T. The figure is dereferenced without a test, so callers
// must know it is not null.
template <class T>
std::vector<T*> Dependants(OBJECT* figure)
{
    std::vector<T*> out;
    LINK_LOCK lock;
    for (OBJECT_LINK* l = figure->firstLink(); l; l = l->next())
        if (l->kind() == LINK_TO_CHILD)
            if (auto* t = dynamic_cast<T*>(l->target()))
                out.push_back(t);
    return out;
}

class OldProjectTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        created = 0;
        // The fixture's address is the key under which the listener is registered; OnCreated gets
        // it back as its first argument and TearDown needs the same key to remove it.
        AddEventListener(EVENT_OBJECT_CREATED, this, &OnCreated);
    }
    void TearDown() override
    {
        // Must happen before the fixture dies: a listener left behind would count into a destroyed
        // object when a later test creates something.
        RemoveEventListener(EVENT_OBJECT_CREATED, this);
        ProjectTest::TearDown();
    }
    // Writes the bytes to a scratch file and runs the reader on it. The terminal is cleared just
    // before the call, so printed() sees only what this opening said. The tests expect 1 for a
    // loaded project and 0 for a refused one.
    int open(const std::string& bytes)
    {
        const std::string path = tmp.write("old.mmd", bytes);
        ClearTerminal();
        return OpenOldProjectFile(path.c_str());
    }
    // True only if a whole line matches, in the colour of the old reader's messages; a line with
    // the same text in another colour does not count.
    bool printed(const std::string& line)
    {
        for (const loop_test::Line& l : loop_test::TerminalLines())
            if (l.text == line && l.colour == OLD_PROJECT_MESSAGE_COLOUR)
                return true;
        return false;
    }
    static void OnCreated(void* key, void*) { ++static_cast<OldProjectTest*>(key)->created; }

    int created = 0;
};

// The expected messages are compared as whole lines by printed(), so they must match the reader's
// wording to the letter, quotes included.
const std::string kSizeFigure = "Size write != Size read at \"ANALYSIS FIGURE\"";
const std::string kSizeDefect = "Size write != Size read at \"ANALYSIS GROUP DEFECT\"";
const std::string kNoFigure = "Not find FIGURE in loaded GROUP DEFECT or LAYER";

// ---- Figures ----------------------------------------------------------------------------

TEST_F(OldProjectTest, FigureColoursFollowTheTag)
{
    // The same kind of figure under two tags: the FE01 record is given no colours and must come
    // out with default colour 251 and no side list, while FE02 brings default 77 and the side
    // colours 5 and 6.
    ASSERT_EQ(open(OldProject({
                  {OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "old", Shifted(1, 2, 3))},
                  {OCTAHEDRON_ENTRY_TYPE, Crystal("FE02", "new", BASIS(), 77, {5, 6})},
              })),
              1);
    FIGURE_ENTRY* old = FigureNamed("old");
    FIGURE_ENTRY* current = FigureNamed("new");
    ASSERT_TRUE(old && current);
    EXPECT_EQ(old->placed->defaultColour, 251);
    EXPECT_EQ(old->placed->sideColours, nullptr);
    EXPECT_EQ(old->placed->placement.shift.y, 2.0);
    EXPECT_EQ(current->placed->defaultColour, 77);
    EXPECT_EQ(current->placed->sideColour(0), 5);
    EXPECT_EQ(current->placed->sideColour(1), 6);
    // Only sides 0 and 1 have a colour of their own, so side 2 lies past the list and falls back
    // to the figure's default, 77.
    EXPECT_EQ(current->placed->sideColour(2), 77);
}

TEST_F(OldProjectTest, UnknownFigureKindIsReportedAndSkipped)
{
    // The first record is well formed and only its entry type is unknown, so the message can come
    // from nothing but the type. The opening still succeeds with the one figure that is left.
    ASSERT_EQ(open(OldProject({{0x0A07, Crystal("FE01", "odd", BASIS())},
                               {OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "good", BASIS())}})),
              1);
    EXPECT_TRUE(printed("Bad loaded FIGURE_ENTRY..."));
    EXPECT_EQ(Figures().size(), 1u);
    EXPECT_NE(FigureNamed("good"), nullptr);
}

// A diamond figure record: the cut of a brilliant in its file form.
std::string DiamondRecord(const std::string& name, int kind, DIAMOND_PRICE& cut, const std::string& scratch)
{
    {
        // The inner block ends the handle's life before ReadBytes reads the same path below.
        // O_TRUNC lets several calls share one scratch file without old bytes staying behind a
        // shorter cut.
        FileHandle out(::open(scratch.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600));
        cut.writeCutFile(out.fd);
    }
    // The numbers after the kind are 2, 4 and 6; the test finds the first two again as grade1 and
    // grade2. The cut's own bytes close the record.
    return std::string("FE01") + Str(name) + U32(0) + U32(0) + Placement(BASIS()) + U32(0) + U32(uint32_t(kind)) +
           U32(2) + U32(4) + U32(6) + ReadBytes(scratch);
}

TEST_F(OldProjectTest, DiamondReadsItsCutAndGrades)
{
    // The registry is shared by the whole program, so the test starts from an empty one and
    // registers just the brilliant; any other cut kind is then unknown to the reader.
    DestroyAllCuttings();
    RegisterCutting(new BRILLIANT_CUT(), "Brilliant", "Brilliant", "Kavem.exe", 0);
    std::unique_ptr<DIAMOND_PRICE> cut(new BRILLIANT_CUT());
    const int kind = cut->cutKind();
    const std::string record = DiamondRecord("gem", kind, *cut, tmp.file("cut.bin"));
    // Three records, one survivor: the second is the first with 8 bytes more than the reader uses,
    // which gives the size message, and the third has a kind 1000 above the registered one, which
    // gives the bad figure message.
    ASSERT_EQ(open(OldProject({{DIAMOND_ENTRY_TYPE, record},
                               {DIAMOND_ENTRY_TYPE, record, {}, 8},
                               {DIAMOND_ENTRY_TYPE, DiamondRecord("odd", kind + 1000, *cut, tmp.file("cut.bin"))}})),
              1);
    EXPECT_TRUE(printed(kSizeFigure));
    EXPECT_TRUE(printed("Bad loaded FIGURE_ENTRY..."));
    // The damaged second record is also called "gem", so the count must be 1 before the lookup by
    // name can be taken to mean the first record.
    ASSERT_EQ(Figures().size(), 1u);
    auto* diamond = dynamic_cast<DIAMOND_ENTRY*>(FigureNamed("gem"));
    ASSERT_NE(diamond, nullptr);
    ASSERT_NE(diamond->model, nullptr);
    EXPECT_EQ(diamond->model->cutKind(), kind);
    EXPECT_EQ(diamond->grade1, 2);
    EXPECT_EQ(diamond->grade2, 4);
    // Leaves no cutting behind for the tests that run later in the same process.
    DestroyAllCuttings();
}

// A fragment figure record: a tetrahedron in the polyhedron's raw file
// form (no bones), its last loop index replaced by lastIndex.
std::string FragmentRecord(const std::string& name, uint16_t lastIndex = 0)
{
    // Stores the low byte first: 0x0102 becomes the bytes 02 01.
    auto u16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    // The two fours are the vertex and side counts that the test reads back from the model; they
    // must agree with the loops below, or the reader runs out of step with the record.
    std::string body = U32(0) + u16(4) + u16(0) + u16(4);
    // The comparisons give 0 or 1, so the vertices are the origin for i = 0, then (1, 0, 0), (0,
    // 1, 0) and (0, 0, 1).
    for (int i = 0; i < 4; ++i)
        body += F64(i == 1) + F64(i == 2) + F64(i == 3);
    // All four sides carry the same numbers, 0, 0, 1, 0, whatever their face; the test checks only
    // counts and placement, so these merely have to fill their place in the record.
    for (int j = 0; j < 4; ++j)
        body += U32(0) + F64(0) + F64(0) + F64(1) + F64(0);
    // A loop repeats its first vertex at the end, as in 1, 2, 0, 1. The last one closes with 3 by
    // default. A lastIndex of 9 makes it 3, 2, 1, 9, which neither closes nor names one of the
    // four vertices. Zero means "leave it whole", so index 0 cannot be asked for here.
    const uint16_t loops[4][4] = {{1, 2, 0, 1}, {2, 3, 0, 2}, {3, 1, 0, 3}, {3, 2, 1, lastIndex == 0 ? uint16_t(3) : lastIndex}};
    for (const auto& loop : loops) {
        // Each loop is preceded by its length, counting the repeated vertex.
        body += U32(4);
        for (uint16_t v : loop)
            body += u16(v);
    }
    return std::string("FE01") + Str(name) + U32(0) + U32(0) + Placement(Shifted(0, 0, 2)) + body;
}

TEST_F(OldProjectTest, FragmentReadsItsPolyhedron)
{
    ASSERT_EQ(open(OldProject({{POLYHEDRON_ENTRY_TYPE, FragmentRecord("frag")},
                               {POLYHEDRON_ENTRY_TYPE, FragmentRecord("open", 9)}})),
              1);
    auto* fragment = dynamic_cast<POLYHEDRON_ENTRY*>(FigureNamed("frag"));
    ASSERT_NE(fragment, nullptr);
    ASSERT_NE(fragment->model, nullptr);
    EXPECT_EQ(fragment->model->vertexCount, 4);
    EXPECT_EQ(fragment->model->sideCount, 4);
    EXPECT_EQ(fragment->placed->placement.shift.z, 2.0);
    // A fragment with a bad loop is dropped whole, and it is reported with the same size line as a
    // record of the wrong length, although its length is right.
    EXPECT_EQ(FigureNamed("open"), nullptr);
    EXPECT_TRUE(printed(kSizeFigure));
}

// ---- Owners and links -------------------------------------------------------------------

TEST_F(OldProjectTest, DefectsAndLayersHangOnTheirFigureAndAreAnnounced)
{
    // File order: figure (entry 3), layer (entry 2), defect (entry 1).
    ASSERT_EQ(open(OldProject({
                  {OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "crystal", BASIS())},
                  {OBJECT_LAYER_TYPE, LayerRecord("slab"), {{2, 3}}},
                  {GROUP_DEFECT_TYPE, Defect("spot", {DEVORU(1, 2, 3), DEVORU(4, 5, 6)}), {{1, 2}, {2, 3}}},
              })),
              1);
    // With three entries, link number n names the entry at file position 3 - n, counted from 0.
    // The layer's number 3 is therefore the crystal; the defect's 2 is the layer and its 3 the
    // crystal.
    FIGURE_ENTRY* figure = FigureNamed("crystal");
    ASSERT_NE(figure, nullptr);
    // The defect names the layer first and the figure second, yet it must hang on the figure: the
    // reader has to look through all its links rather than take the first.
    const std::vector<GROUP_DEFECT*> defects = Dependants<GROUP_DEFECT>(figure);
    const std::vector<OBJECT_LAYER*> layers = Dependants<OBJECT_LAYER>(figure);
    ASSERT_EQ(defects.size(), 1u);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_STREQ(defects[0]->getName(), "spot");
    ASSERT_EQ(defects[0]->pointCount(), 2);
    // This shift, the colours 11 to 14 and the layer planes are not passed in by the test; they
    // come from the Defect and LayerRecord helpers, so a change there must be followed here.
    EXPECT_EQ(defects[0]->placement.shift.z, 0.5);
    EXPECT_EQ((std::vector<int>(defects[0]->colours, defects[0]->colours + 4)),
              (std::vector<int>{11, 12, 13, 14}));
    EXPECT_STREQ(layers[0]->getName(), "slab");
    EXPECT_EQ(layers[0]->plane1.d, -0.1);
    EXPECT_EQ(layers[0]->plane2.normal.z, -1.0);
    // Three objects are built but only two creations are counted: the layer and the defect are
    // announced, the figure is not.
    EXPECT_EQ(created, 2);
}

TEST_F(OldProjectTest, DefectLinkedOnlyToALayerIsNotBuilt)
{
    // Number 2 of three entries is the layer. The reader does not go on from the layer to the
    // layer's own figure, so the defect has no owner and is left out, while the layer and the
    // crystal load as usual.
    ASSERT_EQ(open(OldProject({
                  {OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "crystal", BASIS())},
                  {OBJECT_LAYER_TYPE, LayerRecord("slab"), {{2, 3}}},
                  {GROUP_DEFECT_TYPE, Defect("spot", {DEVORU(1, 2, 3)}), {{2, 2}}},
              })),
              1);
    EXPECT_TRUE(printed(kNoFigure));
    EXPECT_TRUE(Dependants<GROUP_DEFECT>(FigureNamed("crystal")).empty());
    EXPECT_EQ(Dependants<OBJECT_LAYER>(FigureNamed("crystal")).size(), 1u);
}

TEST_F(OldProjectTest, LinkNumbersCountFromTheLastEntry)
{
    // Three entries: number 1 names the third, the figure "c"; number 3
    // would name the defect itself.
    ASSERT_EQ(open(OldProject({
                  {GROUP_DEFECT_TYPE, Defect("spot", {DEVORU(0, 0, 0)}), {{2, 1}}},
                  {OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "b", BASIS())},
                  {OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "c", BASIS())},
              })),
              1);
    EXPECT_TRUE(Dependants<GROUP_DEFECT>(FigureNamed("b")).empty());
    // The defect stands before both figures in the file, so a link may point forward; the reader
    // cannot count on the target being built already when it meets the link.
    EXPECT_EQ(Dependants<GROUP_DEFECT>(FigureNamed("c")).size(), 1u);
}

TEST(OldProjectLinks, DirectorySlotsAreInReverseFileOrder)
{
    // The types 100 to 102 serve only as labels of the slots. Link numbers start at 1, so number 1
    // is slot 0 and number 3 is slot 2; 0 and 4 fall outside and must give null instead of an
    // access past the vector.
    std::vector<OLD_PROJECT_ENTRY> entries(3);
    for (uint32_t i = 0; i < 3; ++i)
        entries[i].type = 100 + i;
    EXPECT_EQ(OldLinkedEntry(entries, {2, 1})->type, 100u);
    EXPECT_EQ(OldLinkedEntry(entries, {2, 3})->type, 102u);
    EXPECT_EQ(OldLinkedEntry(entries, {2, 0}), nullptr);
    EXPECT_EQ(OldLinkedEntry(entries, {2, 4}), nullptr);
}

// ---- Action records ---------------------------------------------------------------------

OLD_ACTION ParseAction(const std::string& bytes)
{
    MEMORY_STREAM stream(bytes.size());
    stream.write(bytes.data(), int(bytes.size()));
    // The input is limited to the length of the record, so what is left after parsing tells
    // whether the reader used all of it.
    RECORD_INPUT in(stream, bytes.size());
    OLD_ACTION action = ReadOldAction(in);
    // Checks for every caller that no bytes are left over. It is not fatal, so the caller still
    // compares the fields afterwards.
    EXPECT_EQ(in.left(), 0u);
    return action;
}

TEST(OldProjectRecords, ActionWithoutExtendedTagTakesDefaults)
{
    // An AS01 record leaves kind and sizes to their defaults, 0 and 256, but still has its
    // rectangle and title. These therefore lie at different places under the two tags and cannot
    // be read from fixed offsets.
    const OLD_ACTION plain = ParseAction(Action("AS01", "view"));
    EXPECT_FALSE(plain.extended);
    EXPECT_EQ(plain.kind, 0u);
    EXPECT_EQ(plain.sizes[0], 256u);
    EXPECT_EQ(plain.sizes[1], 256u);
    EXPECT_EQ((std::vector<int>(plain.rectangle, plain.rectangle + 4)), (std::vector<int>{10, 20, 110, 220}));
    EXPECT_EQ(plain.title, "view");

    const OLD_ACTION extended = ParseAction(Action("CN01", "view"));
    EXPECT_TRUE(extended.extended);
    EXPECT_EQ(extended.kind, 5u);
    EXPECT_EQ(extended.sizes[0], 300u);
    EXPECT_EQ(extended.name, "sphere");
    EXPECT_EQ(extended.rectangle[3], 220);
    EXPECT_EQ(extended.title, "view");
}

TEST_F(OldProjectTest, ActionRecordsAreSizeChecked)
{
    // The first record is 4 bytes too long; the second is whole but has no link to a control. A
    // file without any figure entry still opens with 1, unlike one whose figures are all damaged,
    // which UnreadableFileLeavesTheProject expects to be refused.
    ASSERT_EQ(open(OldProject({
                  {0x0B01, Action("AS01", "short"), {}, 4},
                  {0x0B01, Action("AS01", "alone")},
              })),
              1);
    EXPECT_TRUE(printed("Size write != Size read at \"ANALYSIS ACTION\""));
    EXPECT_TRUE(printed("Not find CONTROL in loaded ACTION SPHERE"));
}

// ---- Damaged input ----------------------------------------------------------------------

struct DamagedCase {
    const char* what;
    OldEntry entry;
    std::string message;
};

std::string CrystalWithSideCount(uint32_t count)
{
    std::string r = Crystal("FE02", "bad", BASIS(), 1, {});
    // Offset of the side count: 4 for the tag, 4 for the name's length, 3 for "bad", 8 for two
    // words, the placement, and 4 for the word before the count. Another name length would move
    // it.
    const size_t countAt = 4 + 4 + 3 + 8 + BASIS_RECORD_SIZE + 4;
    // Four bytes replace four, so the record keeps its length and only the count is untrue.
    r.replace(countAt, 4, U32(count));
    return r;
}

TEST_F(OldProjectTest, DamagedEntriesAreReportedAndSkipped)
{
    std::string hugePoints = Defect("spot", {DEVORU(0, 0, 0)});
    // The count sits behind the tag (4), the name "spot" with its length (8), one word (4) and the
    // placement. The record holds one point but now claims 0x10000000, so the count has to be
    // checked against the bytes left before memory is sized by it.
    hugePoints.replace(4 + 8 + 4 + BASIS_RECORD_SIZE, 4, U32(0x10000000));
    // Each defect case has a link {2, 1}, which names the good figure, the last of two entries. A
    // defect accepted by mistake would thus show up on it. In the last two cases a single link
    // number outside 1 to 2 spoils the defect although its other link is valid.
    const DamagedCase cases[] = {
        {"record longer than read", {OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "bad", BASIS()), {}, 4}, kSizeFigure},
        {"truncated record", {OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "bad", BASIS()), {}, -4}, kSizeFigure},
        {"side colours past the record", {OCTAHEDRON_ENTRY_TYPE, CrystalWithSideCount(0x7FFFFFFF)}, kSizeFigure},
        {"points past the record", {GROUP_DEFECT_TYPE, hugePoints, {{2, 1}}}, kSizeDefect},
        {"link number 0", {GROUP_DEFECT_TYPE, Defect("spot", {}), {{2, 0}, {2, 1}}}, kSizeDefect},
        {"link number past N", {GROUP_DEFECT_TYPE, Defect("spot", {}), {{2, 1}, {2, 9}}}, kSizeDefect},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the "good" figure of the previous case could stand in for one that failed
        // to load in this case.
        ClearProject();
        // The damaged entry comes first, so finding the good one shows that the reader reached the
        // next record despite the damage.
        ASSERT_EQ(open(OldProject({c.entry, {OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "good", BASIS())}})), 1);
        EXPECT_TRUE(printed(c.message));
        EXPECT_EQ(FigureNamed("bad"), nullptr);
        ASSERT_NE(FigureNamed("good"), nullptr);
        EXPECT_TRUE(Dependants<GROUP_DEFECT>(FigureNamed("good")).empty());
    }
}

TEST_F(OldProjectTest, UnreadableFileLeavesTheProject)
{
    // Stands for the project already open; a refused file must leave it in place.
    auto* kept = new OCTAHEDRON_ENTRY();
    SetObjectName(kept, "kept");
    const std::string good = OldProject({{OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "new", BASIS())}});
    std::string hugeCount = good;
    // Bytes 8 to 11, right after the eight letters of the title, hold the entry count.
    hugeCount.replace(8, 4, U32(0x40000000));
    std::string longLinks = good;
    // The header takes 16 bytes, and the link count lies 16 bytes into the first directory entry.
    longLinks.replace(16 + 16, 4, U32(0x20000000));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"wrong magic", OldProject({{OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "new", BASIS())}}, "TITLE 03")},
        {"header cut", good.substr(0, 12)},
        {"count past the file", hugeCount},
        {"links past the file", longLinks},
        // Every figure damaged: nothing to take the open project's place.
        {"no figure whole", OldProject({{OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "new", BASIS()), {}, -4}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(open(c.bytes), 0);
        // Compares addresses, not just names: the same object must still be there. The project is
        // not cleared between cases, so it has to survive all of them in turn.
        EXPECT_EQ(FigureNamed("kept"), kept);
        EXPECT_EQ(FigureNamed("new"), nullptr);
        // A file of this form says why in one line, and only that.
        if (std::string(c.what) != "wrong magic" && std::string(c.what) != "header cut") {
            const std::vector<loop_test::Line> lines = loop_test::TerminalLines();
            ASSERT_EQ(lines.size(), 1u);
            // A search limited to position 0 is a "starts with" test; the rest of the line is left
            // open and printed on failure.
            EXPECT_EQ(lines[0].text.rfind("Cannot load project '", 0), 0u) << lines[0].text;
        }
    }
    const std::string missing = tmp.file("none.mmd");
    // Calls the reader directly, because open() would first create the file. The terminal is not
    // cleared, but the expected line contains this path, which no earlier case used.
    EXPECT_EQ(OpenOldProjectFile(missing.c_str()), 0);
    EXPECT_TRUE(printed("Cannot open file " + missing));
    EXPECT_EQ(FigureNamed("kept"), kept);
}

TEST_F(OldProjectTest, ProjectOpenFallsBackToTheOlderReader)
{
    auto* before = new OCTAHEDRON_ENTRY();
    SetObjectName(before, "before");
    const std::string path =
        tmp.write("old.mmd", OldProject({{OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "loaded", BASIS())}}, "title 01"));
    ClearTerminal();
    EXPECT_EQ(OpenProjectByName(path.c_str()), 1);
    // A successful opening replaces the project, the opposite of the refused files above.
    EXPECT_EQ(FigureNamed("before"), nullptr);
    EXPECT_NE(FigureNamed("loaded"), nullptr);
    // No failure of the newer reader is reported for a file it does not read.
    for (const std::string& line : loop_test::TerminalTexts())
        EXPECT_EQ(line.find("Cannot load project"), std::string::npos) << line;
}

// ---- Defect library ---------------------------------------------------------------------

std::vector<DEFECT_LIBRARY_ENTRY*> LibraryEntries(OBJECT& library)
{
    std::vector<DEFECT_LIBRARY_ENTRY*> out;
    LINK_LOCK lock;
    // Entries come out in link order, which the tests do not rely on; they sort by name before
    // using an index.
    for (OBJECT_LINK* l = library.firstLink(); l; l = l->next())
        if (auto* e = dynamic_cast<DEFECT_LIBRARY_ENTRY*>(l->target()))
            out.push_back(e);
    return out;
}

TEST_F(OldProjectTest, DefectLibraryEntriesAreLinkedToTheLibrary)
{
    OBJECT library;
    const std::string path = tmp.write("DEFECT.001", SampleDefectLibrary());
    ASSERT_EQ(ReadDefectLibraryFile(&library, path.c_str()), 1);
    std::vector<DEFECT_LIBRARY_ENTRY*> entries = LibraryEntries(library);
    ASSERT_EQ(entries.size(), 2u);
    std::sort(entries.begin(), entries.end(),
              [](const DEFECT_LIBRARY_ENTRY* a, const DEFECT_LIBRARY_ENTRY* b) { return a->name < b->name; });
    EXPECT_EQ(entries[0]->name, "cloud");
    ASSERT_NE(entries[0]->defect, nullptr);
    EXPECT_EQ(entries[0]->defect->pointCount(), 2);
    EXPECT_STREQ(entries[0]->defect->getName(), "spot");
    EXPECT_EQ(entries[0]->defect->colours[3], 14);
    EXPECT_EQ(entries[1]->name, "empty");
    // A library entry may have no defect at all; it is kept, with a null pointer that users have
    // to expect.
    EXPECT_EQ(entries[1]->defect, nullptr);
    // The entries are deleted by hand while the library they are linked to still exists.
    for (DEFECT_LIBRARY_ENTRY* e : entries)
        delete e;
}

TEST_F(OldProjectTest, DefectLibraryEntriesOfTheWrongSizeStillLoadWithTheSizeLineEach)
{
    OBJECT library;
    // The first record is 8 bytes short, the second 12 bytes too long and the third right, so two
    // size lines are due. Unlike project records, library entries with a wrong size are reported
    // and still kept.
    const std::string path = tmp.write(
        "DEFECT.001", OldProject({{0x0E80, LibraryEntry("GDS1", "cut", Defect("spot", {DEVORU(0, 0, 0)})), {}, -8},
                                  {0x0E80, LibraryEntry("LIB1", "long"), {}, 12},
                                  {0x0E80, LibraryEntry("LIB1", "kept")}}));
    ClearTerminal();
    ASSERT_EQ(ReadDefectLibraryFile(&library, path.c_str()), 1);
    int lines = 0;
    // Adds 1 for each line that contains the phrase; the text around it is not checked.
    for (const loop_test::Line& l : loop_test::TerminalLines())
        lines += l.text.find("Problems with size, row 514") != std::string::npos;
    EXPECT_EQ(2, lines);
    std::vector<DEFECT_LIBRARY_ENTRY*> entries = LibraryEntries(library);
    ASSERT_EQ(entries.size(), 3u);
    std::sort(entries.begin(), entries.end(),
              [](const DEFECT_LIBRARY_ENTRY* a, const DEFECT_LIBRARY_ENTRY* b) { return a->name < b->name; });
    EXPECT_EQ(entries[0]->name, "cut");
    ASSERT_NE(entries[0]->defect, nullptr);
    // The 8 missing bytes do not cost the defect its only point.
    EXPECT_EQ(entries[0]->defect->pointCount(), 1);
    EXPECT_EQ(entries[1]->name, "kept");
    EXPECT_EQ(entries[2]->name, "long");
    EXPECT_EQ(entries[2]->defect, nullptr);
    for (DEFECT_LIBRARY_ENTRY* e : entries)
        delete e;

    const std::string missing = tmp.file("none.001");
    EXPECT_EQ(ReadDefectLibraryFile(&library, missing.c_str()), 0);
    EXPECT_TRUE(printed("Cannot open file " + missing));
    // Sixteen bytes make a complete header with zero counts, so only the title can be the reason
    // for the refusal.
    EXPECT_EQ(ReadDefectLibraryFile(&library, tmp.write("bad.001", "TITLE 02" + std::string(8, '\0')).c_str()), 0);
}

}  // namespace old_project_test
