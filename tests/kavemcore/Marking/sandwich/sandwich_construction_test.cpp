// Sandwich construction: thresholds and names, building, rebuilding and
// undoing the parts of an inclusion, their status colours, the tags of
// core and parts and the mesh blob.
#include "../../crystal/SandwichTestSupport.h"
#include "appraise/AppraiseTestSupport.h"
#include "PrintCapture.h"
#include "TempFolder.h"

#include "document/SystemRegistry.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/inclusions/InclusionTools.h"
#include "Photo/ZoomSystem.h"
#include "scan/ClarityScale.h"
#include "Marking/sandwich/SandwichConstruction.h"
#include "document/DeleteObjects.h"
#include "document/ExtendedData.h"
#include "document/FigureTypes.h"
#include "document/Figures.h"
#include "document/Inclusion3D.h"
#include "document/MemoryStream.h"
#include "document/ObjectNames.h"
#include "document/Project.h"
#include "document/TypeRegistry.h"
#include "document/VersionObjects.h"
#include "glue_vc/Print.h"
#include "ui/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sandwich_construction_test {

using Bytes = std::vector<unsigned char>;

// Grades run from best to worst, and the order matters: thresholds come from the groups before a
// grade, and the status limits VVS2 and SI3 are positions in this list.
const std::vector<std::string> kBuiltin = {"IF", "VVS1", "VVS2", "VS1", "VS2", "SI1",
                                           "SI2", "SI3", "I1", "I2", "I3"};

// Wraps a polyhedron in a new non-convex node. The caller passes the node on to setGeometry or
// insertChild and does not free it itself.
IInclusion* Body(const POLYHEDRON& p)
{
    IInclusion* node = MakeNonConvexInclusion();
    AsPolyhedronInclusion(node)->setPolyhedron(&p);
    return node;
}

// Turns geometry into bytes so that two trees can be compared with one EXPECT_EQ. Vertex order and
// the starting point of each side loop count in that comparison too.
Bytes Blob(IInclusion* geometry)
{
    MEMORY_STREAM stream(200);
    WriteMeshBlob(stream, geometry);
    return Bytes(stream.data(), stream.data() + stream.size());
}

// Reads four bytes with the lowest first. The caller must make sure that at + 3 is still inside
// the blob. Each byte is widened before the shift, so the top one cannot land in the sign bit of
// an int.
uint32_t U32At(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The vertices and the face count of a mesh blob.
Bytes MeshHead(const Bytes& blob)
{
    // Fewer than four bytes hold no vertex count to read, so the blob is returned as it is.
    if (blob.size() < 4)
        return blob;
    // The 8 covers the two counts, and each vertex takes 24 bytes for three doubles: 8 vertices
    // give 8 + 192 = 200 bytes. The limit keeps the end inside a blob that is shorter than its
    // count claims.
    const size_t end = std::min(blob.size(), 8 + 24 * size_t(U32At(blob, 0)));
    return Bytes(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(end));
}

// Splits the first colour into bytes, lowest first, so 0x01020304 becomes {4, 3, 2, 1}. Red
// therefore reads as {0, 0, FF, 0} in the tests.
Bytes ColourBytes(const INCLUSION_3D& inclusion)
{
    uint32_t w = 0;
    inclusion.colours(&w, nullptr);
    return {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w >> 16),
            static_cast<unsigned char>(w >> 24)};
}

// Returns a copy, so a block read before a build or an undo can still be compared afterwards. An
// inclusion without data gives an empty result.
Bytes CustomData(const INCLUSION_3D& inclusion)
{
    const void* data = nullptr;
    uint32_t size = 0;
    if (!inclusion.customData(&data, &size))
        return {};
    return Bytes(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
}

// The sandwich tags of an inclusion's extended data.
struct Tags {
    // Stays false when the block could not be read, which tells that case from a readable block
    // that merely lacks the tags.
    bool read = false;
    bool hasType = false, hasId = false, hasRole = false, hasCore = false, hasMesh = false;
    platform::Guid type, id, core;
    int32_t role = -1;
    Bytes mesh;
};

Tags ReadTags(const INCLUSION_3D& inclusion)
{
    Tags tags;
    // Gives null for a block that cannot be read, but an empty object for an inclusion that has no
    // data yet.
    EXTENDED_DATA* data = LoadInclusionExtData(inclusion);
    if (!data)
        return tags;
    tags.read = true;
    unsigned char bytes[16];
    // The assignment inside the condition is intended. The buffer is shared by three tags, and it
    // is converted only after a successful read, so bytes of an earlier tag never pass for a later
    // one.
    if ((tags.hasType = data->get16(SANDWICH_TAG_TYPE, bytes)))
        tags.type = GuidFromBytes(bytes);
    if ((tags.hasId = data->get16(SANDWICH_TAG_IDENTITY, bytes)))
        tags.id = GuidFromBytes(bytes);
    if ((tags.hasCore = data->get16(SANDWICH_TAG_CORE, bytes)))
        tags.core = GuidFromBytes(bytes);
    tags.hasRole = data->getInt(SANDWICH_TAG_ROLE, &tags.role);
    const void* mesh = nullptr;
    uint32_t size = 0;
    // The bytes are copied before data is released, so the returned tags do not depend on it.
    if ((tags.hasMesh = data->getBytes(SANDWICH_TAG_MESH, &mesh, &size)))
        tags.mesh.assign(static_cast<const unsigned char*>(mesh), static_cast<const unsigned char*>(mesh) + size);
    data->release();
    return tags;
}

// Collects what is linked under FiguresRoot, which lets the tests count the core together with its
// parts and notice leftovers. The cast relies on IsInclusion3D having accepted the target.
std::vector<INCLUSION_3D*> AllInclusions()
{
    std::vector<INCLUSION_3D*> out;
    for (OBJECT_LINK* link = FindLinked(&FiguresRoot, &IsInclusion3D); link;
         link = FindNextLinked(&IsInclusion3D, link))
        out.push_back(static_cast<INCLUSION_3D*>(link->target()));
    return out;
}

// Gives one element per record entry, in record order, with null where the part has been deleted.
// The size therefore counts entries, not living parts. Entries must refer to inclusions, since the
// cast does not check.
std::vector<INCLUSION_3D*> PartsOf(const INCLUSION_3D& core)
{
    std::vector<INCLUSION_3D*> out;
    if (const INCLUSION_PARTS* record = core.parts())
        for (const auto& entry : record->parts)
            out.push_back(static_cast<INCLUSION_3D*>(entry->target.get()));
    return out;
}

std::string NameOf(const OBJECT* object)
{
    const char* name = GetObjectName(object);
    return name ? name : "";
}

class SandwichTest : public dtest::RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        SetPrintFunction(&vt_test::CapturePrint);
        CreateZoomSystem();
        // The pointer is not kept: the next line fetches the appraiser through
        // CurrentDiamondAppraiser, so it has to be created before the scale is built.
        new atest::GroupAppraiser(kBuiltin, -1);
        scale.build(CurrentDiamondAppraiser());
        scale.setMode(true);
    }
    void TearDown() override
    {
        // The panel goes first, while the inclusions listed in its environment still exist. The
        // registry of the base class goes last.
        panel_.reset();
        DeleteObject(&FiguresRoot);
        SetZoomSystem(nullptr);
        SetPrintFunction(nullptr);
        RegistryTest::TearDown();
    }

    // Makes a new panel on each call and destroys the one before, so an earlier pointer is no
    // longer valid. The fixture keeps ownership, and callers must not delete the result.
    MarkingOutPanel* Panel()
    {
        panel_.reset(NewMarkingOutPanel());
        LinkObjects(&PanelList, panel_.get());
        return panel_.get();
    }

    ClarityScale scale;

private:
    std::unique_ptr<MarkingOutPanel> panel_;
};

// The cube diamond [-3, 3]^3 and a 0.05 x 0.02 x 0.1 mm inclusion 1.5
// below its top, named "VS1 Inclusion 5".
class SandwichBuild : public SandwichTest {
protected:
    void SetUp() override
    {
        SandwichTest::SetUp();
        core->setName("VS1 Inclusion 5");
        core->setGradeText("VS1");
        // No rotation, no shift and a scale of 1.0: the numbers in the geometry are also positions
        // in the diamond, so volumes and thresholds can be compared directly.
        core->setPlacement(BASIS(getIdentitySpin(), DEVORU(0, 0, 0), 1.0, 6));
        core->setGeometry(Body(*box));
        // Taken before any build, this is the reference for the saved tree, the mesh tag and the
        // geometry after an undo.
        whole = Blob(core->geometry());
    }

    // Runs one build with the fixture's scale and the default status. Setting useDiamond to false
    // passes a null diamond, and a null panel means that no environment is involved.
    void Build(const std::vector<double>& thresholds, int type = SANDWICH_BY_PLANE, MarkingOutPanel* panel = nullptr,
               const DIAMOND_ENTRY* with = nullptr, bool useDiamond = true)
    {
        // Lives only for this call. The parts outlast it, as the tests still find them after it
        // has been deleted.
        OBJECT collector;
        BuildSandwich(collector, *core, useDiamond ? (with ? with : &diamond) : nullptr, type,
                      SANDWICH_STATUS_DEFAULT, scale, thresholds, panel);
        DeleteObject(&collector);
    }

    static double Volume(IInclusion* tree) { return sandwich_support::TreeVolume(tree); }

    DIAMOND_ENTRY diamond{sandwich_support::CubeDiamond()};
    // Two opposite corners: z runs from 1.5 to 1.6, so the height is 0.1 and the volume 0.05 *
    // 0.02 * 0.1 = 0.0001. It stays a member because Body takes its address and a test builds
    // geometry from it again.
    std::unique_ptr<POLYHEDRON> box = sandwich_support::Box({0, 0, 1.5}, {0.05, 0.02, 1.6});
    // The fixture does not delete it. AllInclusions counts it under FiguresRoot, which TearDown
    // passes to DeleteObject.
    INCLUSION_3D* core = new INCLUSION_3D;
    Bytes whole;
};

// ---- thresholds and names --------------------------------------------------------------

TEST_F(SandwichTest, ThresholdsAreTheTopSizesOfTheGroupsBelow)
{
    struct Case {
        const char* grade;
        std::vector<double> sizes;
    };
    // SI2 has the VS, VVS and IF groups before it, with top sizes 0.068, 0.024 and 0.004. I3 has
    // four groups before it but gets only the nearest three, so 0.004 is missing. IF has none
    // before it, and an unknown or null grade gives no thresholds.
    const Case cases[] = {
        {"SI2", {0.068, 0.024, 0.004}},
        {"si2", {0.068, 0.024, 0.004}},
        {"VS1", {0.024, 0.004}},
        {"VVS1", {0.004}},
        {"IF", {}},
        {"I3", {0.3, 0.068, 0.024}},
        {"XX", {}},
        {nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade ? c.grade : "none");
        INCLUSION_3D inclusion;
        inclusion.setGradeText(c.grade);
        std::vector<double> out;
        SandwichThresholds(out, inclusion, scale);
        EXPECT_EQ(out, c.sizes);
    }

    // Without groups each step goes two rows down.
    atest::GroupAppraiser plain({"A", "B", "C", "D", "E"}, -1);
    ClarityScale ungrouped;
    ungrouped.build(&plain);
    INCLUSION_3D inclusion;
    inclusion.setGradeText("E");
    std::vector<double> out;
    SandwichThresholds(out, inclusion, ungrouped);
    // E is row 4, so the steps reach rows 2 and 0. A further step would leave the table, and the
    // list ends with two sizes instead of three.
    EXPECT_EQ(out, (std::vector<double>{ungrouped.rows()[2].size, ungrouped.rows()[0].size}));
}

TEST_F(SandwichTest, BaseNamesDropGradesAndTheCoreMark)
{
    struct Case {
        const char* name;
        bool kept;
        const char* base;
    };
    // Grades and the core mark are dropped wherever they stand and in either case. Spaces and tabs
    // both separate words, and quotes hold a phrase together but do not reach the result. The call
    // returns false when no word is left.
    const Case cases[] = {
        {"VS1 Inclusion 5 (core)", true, "Inclusion 5"},
        {"(core)", false, ""},
        {"vs1  (CORE)\tDark", true, "Dark"},
        {"\"Two words\" VVS2", true, "Two words"},
        {"SI3 I1", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INCLUSION_3D inclusion;
        inclusion.setName(c.name);
        // The old text shows that the output is replaced even when the call returns false.
        std::string base = "old";
        EXPECT_EQ(SandwichBaseName(base, inclusion), c.kept);
        EXPECT_EQ(base, c.base);
    }
    EXPECT_TRUE(IsAppraiserClarityName("si3"));
    EXPECT_FALSE(IsAppraiserClarityName("SI4"));
    EXPECT_FALSE(IsAppraiserClarityName(nullptr));

    // Without an appraiser no word is a grade.
    DestroyAllDiamondAppraisers();
    EXPECT_FALSE(IsAppraiserClarityName("VS1"));
    INCLUSION_3D inclusion;
    inclusion.setName("VS1 Inclusion");
    std::string base;
    EXPECT_TRUE(SandwichBaseName(base, inclusion));
    EXPECT_EQ(base, "VS1 Inclusion");
}

// ---- build -------------------------------------------------------------------------------

TEST_F(SandwichBuild, PartsRecordNamesAndTags)
{
    MarkingOutPanel* panel = Panel();
    // The repeated threshold is a step without a part: it uses no number.
    Build({0.068, 0.024, 0.024}, SANDWICH_BY_PLANE, panel);

    // The thresholds were passed from large to small, yet the record lists them from small to
    // large, so ex-1 belongs to 0.024 and ex-2 to 0.068.
    const std::vector<INCLUSION_3D*> parts = PartsOf(*core);
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_NE(parts[0], nullptr);
    ASSERT_NE(parts[1], nullptr);
    EXPECT_EQ(NameOf(parts[0]), "VS1 Inclusion 5 ex-1");
    EXPECT_EQ(NameOf(parts[1]), "VS2 Inclusion 5 ex-2");
    EXPECT_EQ(NameOf(core), "VS1 Inclusion 5 (core)");
    EXPECT_STREQ(parts[1]->gradeText(), "VS2");
    EXPECT_EQ(AllInclusions().size(), 3u);

    // The first part is the whole inclusion, the second what lay above the
    // first threshold; the core keeps what lies above the last.
    const double area = 0.05 * 0.02;
    // With an area of 0.001 the three volumes are 0.0001, 0.000076 and 0.000032. They overlap,
    // since each later piece is what is left of the whole after a deeper cut, so they do not add
    // up to the original.
    EXPECT_NEAR(Volume(parts[0]->geometry()), area * 0.1, 1e-15);
    EXPECT_NEAR(Volume(parts[1]->geometry()), area * (0.1 - 0.024), 1e-15);
    EXPECT_NEAR(Volume(core->geometry()), area * (0.1 - 0.068), 1e-15);
    EXPECT_EQ(parts[1]->placement().scale, core->placement().scale);

    const INCLUSION_PARTS* record = core->parts();
    EXPECT_EQ(record->value, SANDWICH_CORE);
    // The record keeps the uncut geometry. Rebuilding and undoing both start from it, because the
    // core's own geometry has been cut by now.
    EXPECT_EQ(Blob(record->tree()), whole);
    EXPECT_EQ(record->parts[0]->value, 0.024);
    EXPECT_EQ(record->parts[1]->value, 0.068);
    EXPECT_EQ(record->parts[1]->planes.size(), 1u);

    // Both parts in the environment, yellow by their sizes.
    BAG* environment = panel->getEnvironObject();
    ASSERT_NE(environment, nullptr);
    ASSERT_EQ(environment->count(), 2);
    for (int i = 0; i < 2; ++i) {
        const uint32_t flags = environment->value(i);
        OBJECT* member = environment->object(i);
        // The 4 is set on every entry added to the environment. The two low bits are the colour
        // code, and 0 there means yellow.
        EXPECT_EQ(flags, 4u);
        EXPECT_EQ(ColourBytes(*static_cast<INCLUSION_3D*>(member)), (Bytes{0x00, 0xFF, 0xFF, 0x00}));
    }

    // Type and mesh are on the core only. A part carries the core's identity in its core tag,
    // which ties it to the core without the record.
    const Tags coreTags = ReadTags(*core);
    EXPECT_TRUE(coreTags.hasType && coreTags.type == SANDWICH_TYPE_GUID);
    EXPECT_TRUE(coreTags.hasId && !coreTags.id.isNull());
    EXPECT_EQ(coreTags.role, SANDWICH_CORE);
    EXPECT_FALSE(coreTags.hasCore);
    EXPECT_EQ(coreTags.mesh, whole);
    for (INCLUSION_3D* part : parts) {
        const Tags tags = ReadTags(*part);
        EXPECT_FALSE(tags.hasType);
        EXPECT_EQ(tags.role, SANDWICH_PART);
        EXPECT_TRUE(tags.hasCore && tags.core == coreTags.id);
        EXPECT_TRUE(tags.hasId && !(tags.id == coreTags.id));
        EXPECT_FALSE(tags.hasMesh);
    }
}

TEST_F(SandwichBuild, FacetPartsAndGradesFromTheThresholdWhenTheTextNamesNoRow)
{
    // Rows A, B, C of about 0.0067, 0.045 and 0.3 mm: the slicer's grade
    // texts name none of them.
    atest::GroupAppraiser plain({"A", "B", "C"}, -1);
    // Replaces the scale that SetUp built, so the rows and sizes are now those of the three plain
    // grades.
    scale.build(&plain);
    core->setGradeText(nullptr);
    core->setName("Inclusion 5");
    Build({0.024, 0.068}, SANDWICH_BY_FACETS);
    const std::vector<INCLUSION_3D*> parts = PartsOf(*core);
    ASSERT_EQ(parts.size(), 2u);
    // The grade is the first row whose size reaches the threshold: 0.024 is above A's 0.0067 and
    // fits B's 0.045, while 0.068 is above B and goes to C.
    EXPECT_EQ(NameOf(parts[0]), "B Inclusion 5 ex-1");
    EXPECT_EQ(NameOf(parts[1]), "C Inclusion 5 ex-2");
    EXPECT_EQ(NameOf(core), "Inclusion 5 (core)");
    // Facet parts store no cutting planes, unlike the parts of a plane build, which have one each.
    EXPECT_TRUE(core->parts()->parts[0]->planes.empty());
    EXPECT_NEAR(Volume(core->geometry()), 0.05 * 0.02 * (0.1 - 0.068), 1e-12);
}

TEST_F(SandwichBuild, BuildingTwiceGivesTheSamePartsAndKeepsTheIdentity)
{
    Build({0.024, 0.068});
    const Tags first = ReadTags(*core);
    std::vector<std::string> names;
    std::vector<Bytes> blobs;
    for (INCLUSION_3D* part : PartsOf(*core)) {
        names.push_back(NameOf(part));
        blobs.push_back(Blob(part->geometry()));
    }
    const Bytes coreBlob = Blob(core->geometry());

    // This must cut the saved tree. The core is only 0.1 - 0.068 = 0.032 high by now, so cutting
    // it again at 0.068 would leave nothing.
    Build({0.024, 0.068});
    // The earlier parts are gone; the saved whole geometry was cut again.
    EXPECT_EQ(AllInclusions().size(), 3u);
    std::vector<std::string> again;
    std::vector<Bytes> againBlobs;
    for (INCLUSION_3D* part : PartsOf(*core)) {
        again.push_back(NameOf(part));
        againBlobs.push_back(Blob(part->geometry()));
    }
    EXPECT_EQ(again, names);
    EXPECT_EQ(againBlobs, blobs);
    EXPECT_EQ(Blob(core->geometry()), coreBlob);
    // The mark is not added a second time, because the base name is formed without it.
    EXPECT_EQ(NameOf(core), "VS1 Inclusion 5 (core)");
    const Tags second = ReadTags(*core);
    // The identity must survive a rebuild, as the core tags of the parts refer to it.
    EXPECT_TRUE(second.id == first.id);
    EXPECT_EQ(second.mesh, whole);
    for (INCLUSION_3D* part : PartsOf(*core))
        EXPECT_TRUE(ReadTags(*part).core == first.id);
}

TEST_F(SandwichBuild, TheRecordsAuxiliaryObjectsCarryOver)
{
    OBJECT auxiliary;
    auto* record = new INCLUSION_PARTS();
    record->linked.push_back(std::make_unique<OBJECT_REF>(&auxiliary));
    // The record is handed over to the core and not deleted here. It has no parts and no saved
    // tree, only the linked object.
    core->setParts(record);
    Build({0.024});
    // Exactly one reference is expected: the build must neither lose it nor add it twice, and it
    // must still lead to the same object.
    ASSERT_EQ(core->parts()->linked.size(), 1u);
    EXPECT_EQ(core->parts()->linked[0]->get(), &auxiliary);
}

TEST_F(SandwichBuild, UndoRestoresTheWholeGeometry)
{
    Build({0.024, 0.068});
    const platform::Guid id = ReadTags(*core).id;
    // The null entry checks that UndoSandwiches skips it and still reaches the core behind it.
    INCLUSION_3D* const array[] = {nullptr, core};
    UndoSandwiches(array, 2);

    EXPECT_EQ(Blob(core->geometry()), whole);
    EXPECT_EQ(NameOf(core), "VS1 Inclusion 5");
    EXPECT_EQ(AllInclusions(), std::vector<INCLUSION_3D*>{core});
    const INCLUSION_PARTS* record = core->parts();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->value, SANDWICH_PLAIN);
    EXPECT_EQ(record->tree(), nullptr);
    // The entries stay; their parts are gone.
    ASSERT_EQ(record->parts.size(), 2u);
    EXPECT_EQ(record->parts[0]->target.get(), nullptr);

    const Tags tags = ReadTags(*core);
    EXPECT_EQ(tags.role, SANDWICH_PLAIN);
    // Eight zero bytes are the blob of no geometry: a vertex count of 0 followed by a face count
    // of 0.
    EXPECT_EQ(tags.mesh, Bytes(8, 0));
    EXPECT_TRUE(tags.id == id);

    // A plain inclusion is left as it is.
    const Bytes data = CustomData(*core);
    UndoSandwiches(array, 2);
    EXPECT_EQ(CustomData(*core), data);
    EXPECT_EQ(Blob(core->geometry()), whole);
}

TEST_F(SandwichBuild, WithoutPartsTheCoreKeepsItsWholeGeometry)
{
    struct Case {
        const char* what;
        bool useDiamond;
        std::vector<double> thresholds;
        bool pointOnly;
    };
    // Each case stops the slicing for a different reason. In the third, the threshold 0.2 is
    // larger than the inclusion's height of 0.1, so nothing lies beyond the cut.
    const Case cases[] = {
        {"no diamond", false, {0.024, 0.068}, false},
        {"no threshold", true, {}, false},
        {"threshold above the inclusion", true, {0.2}, false},
        {"no polyhedron", true, {0.024}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pointOnly) {
            IInclusion* point = MakePointInclusion();
            AsPointInclusion(point)->setPositionAndSize(DEVORU(0, 0, 1.5), 0.05);
            core->setGeometry(point);
        } else {
            core->setGeometry(Body(*box));
        }
        // Without this, the record of the previous case would still hold a saved tree, and the
        // build would start from that instead of the geometry just set.
        core->setParts(nullptr);
        const Bytes before = Blob(core->geometry());
        Build(c.thresholds, SANDWICH_BY_PLANE, nullptr, nullptr, c.useDiamond);
        EXPECT_TRUE(PartsOf(*core).empty());
        EXPECT_EQ(AllInclusions().size(), 1u);
        ASSERT_NE(core->geometry(), nullptr);
        EXPECT_EQ(Blob(core->geometry()), before);
        // Checks the kind of node in both directions: a point must stay a point, and a body must
        // not become one.
        EXPECT_EQ(c.pointOnly, AsPointInclusion(core->geometry()) != nullptr);
        // The role becomes SANDWICH_CORE even without parts, but the name gets the core mark only
        // when there are parts.
        EXPECT_EQ(NameOf(core), "VS1 Inclusion 5");
        ASSERT_NE(core->parts(), nullptr);
        EXPECT_EQ(core->parts()->value, SANDWICH_CORE);
        EXPECT_EQ(Blob(core->parts()->tree()), before);
        const Tags tags = ReadTags(*core);
        EXPECT_TRUE(tags.hasType && tags.hasId);
        EXPECT_EQ(tags.role, SANDWICH_CORE);
        EXPECT_EQ(tags.mesh, before);
    }
}

TEST_F(SandwichBuild, AnUnreadableBlockIsKeptAndTheRestDone)
{
    // A block of one entry with its last bytes cut off.
    EXTENDED_DATA* data = MakeExtendedData();
    data->setInt(99, 7);
    data->setText(100, "kept");
    uint32_t size = 0;
    // The first call, without a buffer, only reports the size. The second one fills a buffer of
    // that size.
    ASSERT_TRUE(data->serialize(nullptr, &size));
    Bytes block(size);
    ASSERT_TRUE(data->serialize(block.data(), &size));
    data->release();
    block.resize(block.size() - 3);
    core->setCustomData(block.data(), static_cast<uint32_t>(block.size()));

    EXPECT_EQ(LoadInclusionExtData(*core), nullptr);
    Build({0.024, 0.068});
    // The block must stay the same byte for byte: tags that cannot be merged into it are left out
    // rather than written over it.
    EXPECT_EQ(CustomData(*core), block);
    const std::vector<INCLUSION_3D*> parts = PartsOf(*core);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(NameOf(core), "VS1 Inclusion 5 (core)");
    const Tags tags = ReadTags(*parts[0]);
    EXPECT_EQ(tags.role, SANDWICH_PART);
    EXPECT_TRUE(tags.hasId);
    // The core's identity could not be stored in its unreadable block, so the part has no core tag
    // to refer to it.
    EXPECT_FALSE(tags.hasCore);

    INCLUSION_3D* const array[] = {core};
    UndoSandwiches(array, 1);
    EXPECT_EQ(CustomData(*core), block);
    // The undo takes the geometry from the record's tree, so it works although the tags were never
    // written.
    EXPECT_EQ(Blob(core->geometry()), whole);
    EXPECT_EQ(NameOf(core), "VS1 Inclusion 5");
}

TEST_F(SandwichBuild, ARecordLeadingBackOrElsewhereDeletesOnlyItsParts)
{
    // A stored record may name the core itself, an object that is no
    // inclusion, and parts whose records lead to each other.
    OBJECT other;
    // The links form loops: first leads to second and to the core, second leads back to first, and
    // the core's record names the core itself, other and first. Deletion has to end, remove first
    // and second once each and spare the core and other.
    auto* first = new INCLUSION_3D;
    auto* second = new INCLUSION_3D;
    auto* firstRecord = new INCLUSION_PARTS();
    firstRecord->addPart(second, DEVORU(0, 0, 0), 0, nullptr, 0);
    firstRecord->addPart(core, DEVORU(0, 0, 0), 0, nullptr, 0);
    first->setParts(firstRecord);
    auto* secondRecord = new INCLUSION_PARTS();
    secondRecord->addPart(first, DEVORU(0, 0, 0), 0, nullptr, 0);
    second->setParts(secondRecord);
    auto* record = new INCLUSION_PARTS();
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (OBJECT* target : {static_cast<OBJECT*>(core), &other, static_cast<OBJECT*>(first)})
        record->addPart(target, DEVORU(0, 0, 0), 0.1, nullptr, 0);
    core->setParts(record);

    Build({0.024});
    EXPECT_EQ(AllInclusions().size(), 2u);  // the core and its new part
    EXPECT_EQ(PartsOf(*core).size(), 1u);
    // The handmade record had no saved tree, so the core's own geometry was taken as the whole.
    EXPECT_EQ(Blob(core->parts()->tree()), whole);
}

TEST_F(SandwichBuild, AProjectKeepsRecordNamesAndTags)
{
    // The type tables are emptied and filled again before saving, as the project reader needs the
    // figure and inclusion types to recreate the objects.
    ClearObjectTypes();
    CreateProgramVersions();
    RegisterModuleObjectTypes();
    RegisterFigureTypes();
    RegisterInclusionType();
    vt_test::TempFolder tmp;
    Build({0.024, 0.068});
    // Copied before the project is cleared. After that the test uses only these tags, the saved
    // bytes and loaded, never core.
    const Tags coreTags = ReadTags(*core);

    const std::string path = tmp.file("sandwich.mmd");
    ASSERT_TRUE(SaveProject(path.c_str(), 0, 1)) << vt_test::CapturedPrint();
    // Both calls come before loading, so that whatever AllInclusions finds afterwards came from
    // the file.
    ClearProject();
    DeleteObject(&FiguresRoot);
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1) << vt_test::CapturedPrint();

    INCLUSION_3D* loaded = nullptr;
    for (INCLUSION_3D* inclusion : AllInclusions())
        if (NameOf(inclusion) == "VS1 Inclusion 5 (core)")
            loaded = inclusion;
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->parts(), nullptr);
    EXPECT_EQ(loaded->parts()->value, SANDWICH_CORE);
    // A project read may start side loops elsewhere: vertices and counts.
    EXPECT_EQ(MeshHead(Blob(loaded->parts()->tree())), MeshHead(whole));
    const std::vector<INCLUSION_3D*> parts = PartsOf(*loaded);
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_NE(parts[1], nullptr);
    EXPECT_EQ(NameOf(parts[1]), "VS2 Inclusion 5 ex-2");
    EXPECT_EQ(loaded->parts()->parts[1]->value, 0.068);
    const Tags tags = ReadTags(*loaded);
    EXPECT_TRUE(tags.id == coreTags.id);
    // The tag is compared in full, unlike the trees above: it is stored as plain bytes and is not
    // rebuilt on loading.
    EXPECT_EQ(tags.mesh, whole);
    EXPECT_TRUE(ReadTags(*parts[1]).core == coreTags.id);

    // Undo works on what was loaded.
    INCLUSION_3D* const array[] = {loaded};
    UndoSandwiches(array, 1);
    EXPECT_EQ(MeshHead(Blob(loaded->geometry())), MeshHead(whole));
    EXPECT_EQ(AllInclusions().size(), 1u);
}

// ---- mesh blob and status ------------------------------------------------------------------

TEST_F(SandwichTest, MeshBlobNumbersVerticesAcrossPolyhedra)
{
    const std::unique_ptr<POLYHEDRON> box = polytest::Cube(0, 1);
    const std::unique_ptr<POLYHEDRON> tetrahedron = polytest::Tetrahedron();
    IInclusion* group = MakeInclusionGroup();
    AsInclusionGroup(group)->insertChild(Body(*box), -1);
    AsInclusionGroup(group)->insertChild(Body(*tetrahedron), -1);
    // Keeps the group for the rest of the test, because no inclusion takes it over here.
    const InclusionHolder held(group);

    const Bytes blob = Blob(group);
    ASSERT_GE(blob.size(), 4u);
    // The cube's 8 and the tetrahedron's 4 vertices are counted together in one table.
    EXPECT_EQ((Bytes{blob[0], blob[1], blob[2], blob[3]}), (Bytes{12, 0, 0, 0}));
    double x = 0;
    // The offset is 4 + 8 * 24 = 196: the count, then the cube's vertices. The double is copied
    // out because it need not be aligned there.
    std::memcpy(&x, &blob[4 + 8 * 24], 8);  // vertex 8 is the tetrahedron's first
    EXPECT_EQ(x, tetrahedron->vertices[0].x);
    size_t at = 4 + 12 * 24;
    // The 6 cube faces and 4 tetrahedron faces follow the vertices, with their count at 4 + 12 *
    // 24 = 292.
    ASSERT_EQ(U32At(blob, at), 10u);
    at += 4;
    for (int face = 0; face < 10; ++face) {
        const uint32_t n = U32At(blob, at);
        at += 4;
        const POLYHEDRON& p = face < 6 ? *box : *tetrahedron;
        const int side = face < 6 ? face : face - 6;
        // The blob writes one index fewer per face than SideLoopLength reports.
        ASSERT_EQ(n, static_cast<uint32_t>(SideLoopLength(p.sides[side].loop) - 1));
        for (uint32_t k = 0; k < n; ++k, at += 4) {
            const uint32_t index = U32At(blob, at);
            // Tetrahedron indices are raised by the cube's 8 vertices, so its vertex 0 is written
            // as 8 and its vertex 3 as 11.
            EXPECT_EQ(index, (face < 6 ? 0u : 8u) + p.sides[side].loop[k]);
            if (face >= 6) {
                EXPECT_GE(index, 8u);
                EXPECT_LE(index, 11u);
            }
        }
    }
    // The walk must end exactly at the last byte, so nothing follows the faces.
    EXPECT_EQ(at, blob.size());
    EXPECT_EQ(Blob(nullptr), Bytes(8, 0));
}

TEST_F(SandwichTest, PartStatusColoursTheEnvironmentEntry)
{
    MarkingOutPanel* panel = Panel();
    struct Case {
        const char* grade;
        int status;
        uint32_t code;
        Bytes colour;
    };
    const Bytes green{0x00, 0xFF, 0x00, 0x00}, yellow{0x00, 0xFF, 0xFF, 0x00}, red{0x00, 0x00, 0xFF, 0x00};
    // Limits VVS2 and SI3, the defaults.
    const Case cases[] = {
        {"VVS1", SANDWICH_STATUS_DEFAULT, 2, green},   {"vvs2", SANDWICH_STATUS_DEFAULT, 2, green},
        {"SI1", SANDWICH_STATUS_DEFAULT, 0, yellow},   {"SI3", SANDWICH_STATUS_DEFAULT, 0, yellow},
        {"I1", SANDWICH_STATUS_DEFAULT, 1, red},       {nullptr, SANDWICH_STATUS_DEFAULT, 0, yellow},
        {"XX", SANDWICH_STATUS_DEFAULT, 0, yellow},    {"VVS1", SANDWICH_STATUS_RED, 1, red},
        {"I1", SANDWICH_STATUS_GREEN, 2, green},       {"I1", SANDWICH_STATUS_YELLOW, 0, yellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade ? c.grade : "none");
        auto* part = new INCLUSION_3D;
        part->setGradeText(c.grade);
        // The low bits start as 3, which matches none of the expected codes, so MarkPartStatus has
        // to replace them. The 8 must survive.
        panel->addToEnvironment(part, 8 | 3, false);
        // Set after the part is added, since adding colours it as well. The expected colour can
        // then only come from MarkPartStatus.
        part->setColour1(0x01020304);
        MarkPartStatus(panel, *part, c.status, scale);
        EXPECT_EQ(ColourBytes(*part), c.colour);
        // Every case adds another part to the same environment, so the current one is the last
        // entry.
        const int last = panel->getEnvironObject()->count() - 1;
        ASSERT_EQ(panel->getEnvironObject()->object(last), part);
        const uint32_t flags = panel->getEnvironObject()->value(last);
        // Only the two low bits change: a green part ends with 4 + 8 + 2 = 14 and a red one with 4
        // + 8 + 1 = 13.
        EXPECT_EQ(flags, 4u | 8u | c.code);
    }

    // Outside the environment, or without a panel, nothing changes.
    INCLUSION_3D outside;
    outside.setGradeText("VVS1");
    outside.setColour1(0x01020304);
    MarkPartStatus(panel, outside, SANDWICH_STATUS_DEFAULT, scale);
    MarkPartStatus(nullptr, outside, SANDWICH_STATUS_DEFAULT, scale);
    EXPECT_EQ(ColourBytes(outside), (Bytes{4, 3, 2, 1}));
}

TEST_F(SandwichTest, EnvironmentAddsAndColoursInclusions)
{
    MarkingOutPanel* panel = Panel();
    auto* inclusion = new INCLUSION_3D;
    OBJECT plain;
    panel->addToEnvironment(inclusion, 1, false);
    panel->addToEnvironment(&plain, 2, true);
    BAG* environment = panel->getEnvironObject();
    ASSERT_NE(environment, nullptr);
    ASSERT_EQ(environment->object(0), inclusion);
    // The code 1 plus the 4 set on adding gives 5. The plain object below gets 2 + 4 = 6 in the
    // same way, although it has no inclusion colour.
    EXPECT_EQ(environment->value(0), 5u);
    EXPECT_EQ(ColourBytes(*inclusion), (Bytes{0x00, 0x00, 0xFF, 0x00}));
    ASSERT_EQ(environment->object(1), &plain);
    EXPECT_EQ(environment->value(1), 6u);
    // A null object is ignored, so the count stays at 2.
    panel->addToEnvironment(nullptr, 0, true);
    EXPECT_EQ(environment->count(), 2);

    // Only the low bits choose the colour: with the 8 added, code 2 still gives green.
    SetInclusionColorCode(inclusion, 2 | 8);
    EXPECT_EQ(ColourBytes(*inclusion), (Bytes{0x00, 0xFF, 0x00, 0x00}));
    // Code 3 is none of the three status colours, so only the top byte is checked, which must be
    // 0.
    SetInclusionColorCode(inclusion, 3);
    EXPECT_EQ(ColourBytes(*inclusion)[3], 0);
    SetInclusionColorCode(nullptr, 1);
}

TEST_F(SandwichTest, ExtendedDataOfAnInclusion)
{
    INCLUSION_3D inclusion;
    EXTENDED_DATA* data = LoadInclusionExtData(inclusion);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->count(), 0);
    data->setInt(SANDWICH_TAG_ROLE, 5);
    StoreInclusionExtData(inclusion, data);
    EXPECT_EQ(ReadTags(inclusion).role, 5);

    // Clearing does not remove the tags: it writes the plain role and an empty mesh, the same
    // state that an undo leaves.
    ClearSandwichExtData(inclusion);
    Tags tags = ReadTags(inclusion);
    EXPECT_EQ(tags.role, SANDWICH_PLAIN);
    EXPECT_EQ(tags.mesh, Bytes(8, 0));
    StoreInclusionExtData(inclusion, nullptr);

    unsigned char bytes[16];
    GuidToBytes(SANDWICH_TYPE_GUID, bytes);
    // Compares chosen bytes with fixed values, because a round trip alone would also pass if both
    // directions used the same wrong order.
    EXPECT_EQ((Bytes{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[6], bytes[8], bytes[15]}),
              (Bytes{0x2B, 0xFB, 0x65, 0x73, 0x28, 0x9E, 0xAC, 0x5C}));
    EXPECT_TRUE(GuidFromBytes(bytes) == SANDWICH_TYPE_GUID);
}

}  // namespace sandwich_construction_test
