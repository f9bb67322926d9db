// Loading projects written by our writer and then damaged in one field: the
// open project stays, the file is named, and the engine goes on.

#include "PrintCapture.h"
#include "RichProject.h"
#include "TempFolder.h"
#include "document/FullBasis.h"
#include "document/MemoryStream.h"
#include "document/TypeRegistry.h"
#include "mainlib/EngineError.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace damaged_project_test {

using namespace rich_project;

std::string& gPrinted = vt_test::CapturedPrint();

std::string U32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = char(v >> (8 * i));
    return s;
}

// The file's entry of the given type whose record starts with a text (the
// marking's and the layer's name) equal to name; null when none.
const Entry* Named(const std::vector<Entry>& entries, const std::string& bytes, uint32_t type, const char* name)
{
    const size_t length = std::strlen(name);
    for (const Entry& e : entries)
        if (e.type == type && U32At(bytes, e.offset + 4) == length && bytes.compare(e.offset + 8, length, name) == 0)
            return &e;
    return nullptr;
}

const std::vector<std::string> kRichFigures = {"Own cut", "Piece", "Rough", "Round"};

std::vector<std::string> SortedFigureNames()
{
    std::vector<std::string> names = FigureNames();
    std::sort(names.begin(), names.end());
    return names;
}

class DamagedProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTypes();
        gPrinted.clear();
        SetPrintFunction(&vt_test::CapturePrint);
        rich = WriteRichProject(tmp.file("rich.mmd"));
        ASSERT_FALSE(rich.empty());
        entries = DirectoryOf(rich);
    }
    void TearDown() override
    {
        ClearWorkspace();
        SetPrintFunction(nullptr);
        DestroyAllCuttings();
        ClearObjectTypes();
    }

    // The open project: the sound file, loaded.
    void openSound()
    {
        ASSERT_EQ(LoadProjectFile(tmp.file("rich.mmd").c_str()), 1) << gPrinted;
        ASSERT_EQ(SortedFigureNames(), kRichFigures);
        gPrinted.clear();
    }

    // Loads the damaged bytes: it must fail, name the file and keep the
    // open project; then the engine cleans and loads the sound file again.
    void expectRefusedAndRecover(const std::string& damaged, const char* what)
    {
        const std::string path = tmp.write(std::string(what) + ".mmd", damaged);
        int answer = -1;
        try {
            answer = LoadProjectFile(path.c_str());
        } catch (const _ErrorState&) {
            answer = 0;
        }
        EXPECT_EQ(answer, 0) << what;
        EXPECT_EQ(SortedFigureNames(), kRichFigures) << what;
        EXPECT_NE(gPrinted.find("Cannot load project '" + path + "'"), std::string::npos) << what << gPrinted;
        EXPECT_EQ(GetMarkingPanel() != nullptr, true) << what;

        ClearWorkspace();
        EXPECT_TRUE(FigureNames().empty());
        openSound();
    }

    vt_test::TempFolder tmp;
    std::string rich;
    std::vector<Entry> entries;
};

// ---- The sound project ----------------------------------------------------------------------

TEST_F(DamagedProject, SoundProjectLoadsWithCopiesForTheOlderMarking)
{
    openSound();
    std::vector<MARKING*> solutions;
    for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
        if (IsMarkingPanel(l->target()))
            static_cast<MarkingOutPanel*>(l->target())->getSolutions(solutions);
    ASSERT_EQ(solutions.size(), 4u);
    MARKING* older = nullptr;
    for (MARKING* m : solutions)
        if (m->getName() && std::strcmp(m->getName(), "older") == 0)
            older = m;
    ASSERT_NE(older, nullptr);
    // The two references became copies of the crystal's layer; the copies
    // are the marking's own, the layer stays the crystal's.
    ASSERT_EQ(older->layerCount(), 2);
    EXPECT_NE(older->getLayer(0), older->getLayer(1));
    for (int i = 0; i < 2; ++i) {
        EXPECT_STREQ(older->getLayer(i)->getName(), "Top");
        EXPECT_EQ(FindOwnerFigure(older->getLayer(i)), nullptr);
        int a = 0, b = 0;
        older->getLayerData(i, a, b);
        EXPECT_EQ(a, -1);
        EXPECT_EQ(b, -1);
    }
    // Loading it over itself and clearing frees every object once.
    ASSERT_EQ(LoadProjectFile(tmp.file("rich.mmd").c_str()), 1);
    EXPECT_EQ(SortedFigureNames(), kRichFigures);
}

// ---- Damaged records ------------------------------------------------------------------------

TEST_F(DamagedProject, DamagedRecordsFailAndKeepTheOpenProject)
{
    const Entry* two = Named(entries, rich, MARKING_TYPE, "two");
    const Entry* older = Named(entries, rich, MARKING_TYPE, "older");
    ASSERT_TRUE(two && older);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    {
        // A marking's name length of 0xFFFFFFFF.
        std::string b = rich;
        b.replace(two->offset + 4, 4, U32(0xFFFFFFFFu));
        cases.push_back({"name-length", b});
    }
    {
        // A marking's diamond reference count of 1000000: the references
        // would run on into the next records.
        std::string b = rich;
        const size_t count = two->offset + 4 + 4 + 3 + 4 + 4;
        b.replace(count, 4, U32(1000000));
        cases.push_back({"reference-count", b});
    }
    {
        // The older marking's layer count of 1000000.
        std::string b = rich;
        const size_t count = older->offset + 4 + 4 + 5 + 4 + 4;
        ASSERT_EQ(U32At(b, count), 1u);  // one diamond reference
        b.replace(count + 4 + 4, 4, U32(1000000));
        cases.push_back({"older-layer-count", b});
    }
    {
        // A marking's record one byte short of what it holds.
        std::string b = rich;
        b.replace(two->at + 12, 4, U32(two->size - 1));
        cases.push_back({"record-size", b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openSound();
        expectRefusedAndRecover(c.bytes, c.what);
    }
}

TEST_F(DamagedProject, FilesThatHoldNoProjectAreNamedWithTheReason)
{
    openSound();
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"not-a-project", "TITLE 03" + rich.substr(8), "not a project file"},
        {"entry-count", rich.substr(0, 8) + U32(1000000) + rich.substr(12), "its directory does not fit the file"},
        {"empty", "", "not a project file"},
    };
    for (const Case& c : cases) {
        gPrinted.clear();
        const std::string path = tmp.write(std::string(c.what) + ".mmd", c.bytes);
        EXPECT_EQ(LoadProjectFile(path.c_str()), 0) << c.what;
        EXPECT_EQ(gPrinted, "Cannot load project '" + path + "': " + c.reason + "\n") << c.what;
        EXPECT_EQ(SortedFigureNames(), kRichFigures) << c.what;
    }
    gPrinted.clear();
    const std::string missing = tmp.file("missing.mmd");
    EXPECT_FALSE(LoadProjectForApi(missing.c_str()));
    EXPECT_EQ(gPrinted, "Cannot load project '" + missing + "': the file cannot be opened\n");
    EXPECT_EQ(SortedFigureNames(), kRichFigures);
}

// A record that passes the file's end is reported and skipped; the intact
// objects take the open project's place once the whole file was read.
TEST_F(DamagedProject, FileCutShortLoadsTheIntactObjectsAndReportsTheDamage)
{
    const Entry& last = *std::max_element(entries.begin(), entries.end(),
                                          [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
    ASSERT_EQ(size_t(last.offset) + last.size, rich.size());
    char damage[128];
    std::snprintf(damage, sizeof damage, "Object damaged: %X, started from %x, size %x\n", last.type, last.offset,
                  last.size);
    openSound();
    ClearWorkspace();
    const std::string path = tmp.write("cut.mmd", rich.substr(0, rich.size() - 1));
    gPrinted.clear();
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1) << gPrinted;
    EXPECT_NE(gPrinted.find(damage), std::string::npos) << gPrinted;
    EXPECT_NE(gPrinted.find("\n1 bytes lost\n"), std::string::npos) << gPrinted;
    EXPECT_EQ(gPrinted.find("Cannot load"), std::string::npos) << gPrinted;
    // Every figure but one whose record was the damaged one.
    if ((last.type & 0xFF00) == 0x0A00)
        ASSERT_EQ(SortedFigureNames().size(), kRichFigures.size() - 1) << gPrinted;
    else
        EXPECT_EQ(SortedFigureNames(), kRichFigures) << gPrinted;

    // The last record runs 4 GB past the end: the loss is counted in 64
    // bits; the rest loads.
    std::string b = rich;
    const Entry& tail = entries.back();
    b.replace(tail.at + 12, 4, U32(0xFFFFFFF0u));
    const std::string far = tmp.write("far.mmd", b);
    gPrinted.clear();
    ASSERT_EQ(LoadProjectFile(far.c_str()), 1) << gPrinted;
    const long long lost = (long long)tail.offset + 0xFFFFFFF0LL - (long long)b.size();
    EXPECT_NE(gPrinted.find("\n" + std::to_string(lost) + " bytes lost\n"), std::string::npos) << gPrinted;

    // Cut in the middle of the records: what is whole loads, nothing is
    // freed twice, and the engine goes on with the sound file.
    const std::string half = tmp.write("half.mmd", rich.substr(0, rich.size() / 2));
    gPrinted.clear();
    try {
        LoadProjectFile(half.c_str());
    } catch (const _ErrorState&) {
    }
    EXPECT_NE(gPrinted.find(" bytes lost\n"), std::string::npos) << gPrinted;
    ClearWorkspace();
    openSound();

    // A file that cannot be opened leaves the open project as it is.
    gPrinted.clear();
    EXPECT_EQ(LoadProjectFile(tmp.file("nowhere.mmd").c_str()), 0);
    EXPECT_NE(gPrinted.find("the file cannot be opened"), std::string::npos) << gPrinted;
    EXPECT_EQ(SortedFigureNames(), kRichFigures);
}

TEST_F(DamagedProject, LayersNamingEachOtherAsOwnerAreRefusedAndDeletionEnds)
{
    // The crystal's two layers become each other's owner: the second link
    // would close a cycle.
    const Entry* top = Named(entries, rich, OBJECT_LAYER_TYPE, "Top");
    const Entry* plain = Named(entries, rich, OBJECT_LAYER_TYPE, "Layer");
    ASSERT_TRUE(top && plain);
    std::string b = rich;
    b.replace(top->offset + 4 + 4 + 3, 4, U32(plain->id));
    b.replace(plain->offset + 4 + 4 + 5, 4, U32(top->id));
    const std::string path = tmp.write("cycle.mmd", b);
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1) << gPrinted;
    EXPECT_NE(gPrinted.find("Object damaged: D00 cannot depend on D00\n"), std::string::npos) << gPrinted;
    EXPECT_EQ(SortedFigureNames(), kRichFigures);
    ClearWorkspace();
    EXPECT_TRUE(FigureNames().empty());
    openSound();
}

// How many orphans the end-of-load sweep removed, by its line; 0 without one.
int RemovedOrphans(const std::string& printed)
{
    const std::string line = "Remove Unlinked (fantom) objects: ";
    const size_t at = printed.find(line);
    return at == std::string::npos ? 0 : std::atoi(printed.c_str() + at + line.size());
}

TEST_F(DamagedProject, ALayerWhoseOwnerIsNotInTheFileGoesWithTheOrphans)
{
    ASSERT_EQ(LoadProjectFile(tmp.file("rich.mmd").c_str()), 1) << gPrinted;
    const int sound = RemovedOrphans(gPrinted);
    ClearWorkspace();
    gPrinted.clear();

    // The crystal's second layer (no marking names it) names an owner the
    // file does not hold.
    const Entry* plain = Named(entries, rich, OBJECT_LAYER_TYPE, "Layer");
    ASSERT_NE(plain, nullptr);
    std::string b = rich;
    b.replace(plain->offset + 4 + 4 + 5, 4, U32(0x7FFFFFF0));
    const std::string path = tmp.write("no-owner.mmd", b);
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1) << gPrinted;
    EXPECT_EQ(RemovedOrphans(gPrinted), sound + 1) << gPrinted;
    EXPECT_EQ(SortedFigureNames(), kRichFigures);
}

// The small project whose first record (its marking) is replaced by the
// object's, appended to the file; every other record is made of no known
// type, so that nothing names the object.
std::string SmallProjectOfALoneRecord(const std::string& small, OBJECT& object, int type)
{
    std::string b = small;
    const std::vector<Entry> list = DirectoryOf(b);
    if (list.empty())
        return {};
    MEMORY_STREAM record(1024);
    object.write(record);
    b.replace(list[0].at, 4, U32(static_cast<uint32_t>(b.size())));
    b.replace(list[0].at + 8, 8, U32(static_cast<uint32_t>(type)) + U32(static_cast<uint32_t>(record.size())));
    b.append(reinterpret_cast<const char*>(record.data()), record.size());
    for (size_t i = 1; i < list.size(); ++i)
        b.replace(list[i].at + 8, 4, U32(0));
    return b;
}

TEST_F(DamagedProject, AStoredDiamondThatNothingHoldsGoesWithTheOrphans)
{
    DIAMOND_STORAGE stone(MakeDefaultBrilliantModel());
    const std::string b =
        SmallProjectOfALoneRecord(WriteSmallProject(tmp.file("small.mmd")), stone, DIAMOND_STORAGE_TYPE);
    ASSERT_FALSE(b.empty());
    const std::string path = tmp.write("lone-diamond.mmd", b);
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1) << gPrinted;
    EXPECT_EQ(RemovedOrphans(gPrinted), 1) << gPrinted;
    EXPECT_TRUE(FigureNames().empty());
}

OBJECT* NewLoneBasis()
{
    return new FULL_BASIS(BASIS());
}

// A basis no record links (a live video window stores its position in its
// own record too, beside the basis linked to it) goes after the load.
TEST_F(DamagedProject, AStoredBasisThatNothingHoldsGoesWithTheOrphans)
{
    // As the program registers the type at start (the registry keeps a
    // code's first entry, and has no removal).
    if (!IsWritableType(FULL_BASIS_TYPE))
        RegisterObjectType(&NewLoneBasis, FULL_BASIS_TYPE, "Basis", 0);
    FULL_BASIS basis{BASIS()};
    const std::string b =
        SmallProjectOfALoneRecord(WriteSmallProject(tmp.file("small.mmd")), basis, FULL_BASIS_TYPE);
    ASSERT_FALSE(b.empty());
    const std::string path = tmp.write("lone-basis.mmd", b);
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1) << gPrinted;
    EXPECT_EQ(RemovedOrphans(gPrinted), 1) << gPrinted;
}

// ---- Links and deletion ----------------------------------------------------------------------

TEST(DependantLinks, ACycleIsRefusedAndDeletionOfADeepChainEnds)
{
    SetPrintFunction(&vt_test::CapturePrint);
    gPrinted.clear();
    OBJECT holder;
    auto* a = new OBJECT;
    auto* b = new OBJECT;
    auto* c = new OBJECT;
    EXPECT_TRUE(LinkParentChild(a, b));
    EXPECT_TRUE(LinkParentChild(b, c));
    EXPECT_FALSE(LinkParentChild(c, a));
    EXPECT_FALSE(LinkParentChild(a, a));
    EXPECT_TRUE(LinkParentChild(a, c));  // a second path is no cycle
    EXPECT_EQ(gPrinted, "Object damaged: 0 cannot depend on 0\nObject damaged: 0 cannot depend on 0\n");
    LinkObjects(&holder, a);
    DeleteObject(&holder);
    EXPECT_EQ(holder.firstLink(), nullptr);

    // A chain far deeper than a call stack would bear.
    OBJECT* parent = new OBJECT;
    LinkObjects(&holder, parent);
    for (int i = 0; i < 200000; ++i) {
        auto* child = new OBJECT;
        LinkParentChild(parent, child);
        parent = child;
    }
    DeleteObject(&holder);
    EXPECT_EQ(holder.firstLink(), nullptr);
    SetPrintFunction(nullptr);
}

}  // namespace
