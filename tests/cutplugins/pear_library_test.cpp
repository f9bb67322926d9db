// The two-cutting pear library through its loaded exports: the listed and
// the unlisted cutting, defaults, reads, writes, girdle columns and
// validity on the ring each cutting builds.

#include "CutModelTest.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace cutcheck;

namespace {

const std::string kPear = "pear";

TEST(PearLibrary, CuttingsAndIdentity)
{
    const CutModule& module = LoadedModule(kPear);
    ASSERT_TRUE(module.loaded()) << module.path;
    // The 9s are sentinels: the call returns 1 and must leave the last three entries alone, so
    // only cutting 1 is listed even though cutting 2 answers the queries below.
    int32_t ids[4] = {9, 9, 9, 9};
    ASSERT_EQ(module.getCuttingList(ids, 4), 1);
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 4), (std::vector<int32_t>{1, 9, 9, 9}));

    // The class ids differ only in their first word. Cutting 2 has 64 fewer vertices (94 against
    // 158) and 32 fewer loops (89 against 121).
    const struct {
        int32_t id;
        uint32_t word0;
        int vertices, loops;
        const char* name;
    } cuttings[] = {{1, 0xFE6BC6E2, 158, 121, "cutpear05"}, {2, 0xFE6BC6E3, 94, 89, "cutpear06"}};
    for (const auto& c : cuttings) {
        SCOPED_TRACE(c.id);
        CuttingClassInfo info{};
        ASSERT_EQ(module.getCuttingInfo(&info, c.id, DC_ClassInfo), 1);
        uint32_t words[4];
        std::memcpy(words, &info.classId, 16);
        EXPECT_EQ(std::vector<uint32_t>(words, words + 4),
                  (std::vector<uint32_t>{c.word0, 0x11D41C29, 0x1000668C, 0x331E715A}));
        EXPECT_EQ(info.parameterBlockBytes, 128);
        EXPECT_STREQ(info.name, c.name);
        const FacetTable table = ReadFacetTable(info.facetTable);
        EXPECT_EQ(table.vertexCount, c.vertices);
        EXPECT_EQ(int(table.loops.size()), c.loops);
        // Neither cutting serves this query, so the expected result is 0 while the other queries
        // in the loop return 1.
        CuttingOptimizationInfo1 optimisation{};
        EXPECT_EQ(module.getCuttingInfo(&optimisation, c.id, DC_OptimizationInfo1), 0);
        int32_t items[32];
        // There is room for 32 ids and 17 are expected, so an extra id would show up in the
        // comparison instead of being cut off. The order of the ids is compared as well.
        CuttingIdList list{32, 0, 1, items};
        ASSERT_EQ(module.getCuttingInfo(&list, c.id, DC_ParameterList), 1);
        EXPECT_EQ(std::vector<int32_t>(items, items + list.count),
                  (std::vector<int32_t>{43, 4, 1, 38, 37, 48, 4108, 4109, 10, 18, 40, 7, 4116, 4106, 4107, 56, 57}));
        // The call has to supply the name for 4116 but leave valueKind at the -9 it was given.
        CuttingParameterInfo name{4116, nullptr, -9, -1};
        ASSERT_EQ(module.getCuttingInfo(&name, c.id, DC_ParameterInfo), 1);
        EXPECT_STREQ(name.displayName, "vp");
        EXPECT_EQ(name.valueKind, -9);
    }
    // Cutting 3 is refused by every export.
    CutModel model(module);
    ASSERT_TRUE(model.valid());
    EXPECT_EQ(CheckUnservedCutting(model, 3), "");
    CuttingInstance& instance = model.instance();
    // The snapshot lets the last check show that the refused calls, initDiamond and setParameter
    // among them, changed no byte of the block.
    const std::vector<unsigned char> before = model.blockBytes();
    double out = 0;
    // Id 1 is in the list both cuttings report, so a refusal below comes from cutting 3 and not
    // from an unknown parameter.
    const int32_t id = 1;
    EXPECT_EQ(module.initDiamond(&instance, 3), 0);
    EXPECT_EQ(module.initVertex(&instance, 3), 0);
    EXPECT_EQ(module.isCorrect(&instance, 3), 0);
    EXPECT_EQ(module.getParameter(&out, &id, 1, &instance, 3), 0);
    EXPECT_EQ(module.setParameter(&out, &id, 1, &instance, 3), 0);
    CuttingClassInfo info{};
    EXPECT_EQ(module.getCuttingInfo(&info, 3, DC_ClassInfo), 0);
    EXPECT_EQ(model.blockBytes(), before);
}

// A model of one of the two cuttings, driven by its id.
struct PearModel {
    explicit PearModel(int32_t cutting) : module(LoadedModule(kPear)), model(module, cutting), id(cutting)
    {
        // Each test starts from the block that initDiamond leaves. No vertices are built yet, so
        // build() has to run before vertex() is read.
        module.initDiamond(&model.instance(), id);
    }
    int build() { return module.initVertex(&model.instance(), id); }
    int correct() { return module.isCorrect(&model.instance(), id); }
    // Three doubles per vertex, so vertex 17 starts at double 51. The pointer looks into the
    // model's own storage and shows whatever the latest build wrote there.
    const double* vertex(int i) const { return model.vertices() + 3 * i; }
    // Must stay declared before model: members are initialised in declaration order, and the
    // constructor of model takes this reference.
    const CutModule& module;
    CutModel model;
    int32_t id;
};

TEST(PearLibrary, DefaultVertices)
{
    // The crown lies at negative z and the pavilion at positive z. In cutting 1, vertices 17 and
    // 81 are the two girdle edges of one column, with equal x and y and indices 64 apart. Vertex
    // 80 of cutting 2 has the coordinates of vertex 144 of cutting 1, in step with its 64 fewer
    // vertices.
    const struct {
        int32_t cutting;
        int vertex;
        double x, y, z;
    } cases[] = {{1, 0, 0, 3.624, -0.952749},        {1, 2, 1.8, 0.06, -0.952749},
                 {1, 8, 0.643073, 4.362129, -0.691717}, {1, 16, 0, 6, -0.1125},
                 {1, 17, 0.339571, 5.733909, -0.083566}, {1, 81, 0.339571, 5.733909, 0.088524},
                 {1, 144, 0, 1.217294, 2.328305},      {1, 145, 0.552289, 0.381575, 2.240965},
                 {1, 151, 0, 0.060077, 2.720334},      {2, 0, 0, 3.624, -0.952749},
                 {2, 8, 0.643073, 4.362129, -0.691717}, {2, 16, 0, 6, -0.1125},
                 {2, 17, 0.663015, 5.448432, -0.073910}, {2, 80, 0, 1.217294, 2.328305},
                 {2, 81, 0.553161, 0.380073, 2.240889}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cutting << " " << c.vertex);
        PearModel pear(c.cutting);
        ASSERT_EQ(pear.build(), 1);
        EXPECT_NEAR(pear.vertex(c.vertex)[0], c.x, 1e-6);
        EXPECT_NEAR(pear.vertex(c.vertex)[1], c.y, 1e-6);
        EXPECT_NEAR(pear.vertex(c.vertex)[2], c.z, 1e-6);
    }
    for (int32_t cutting : {1, 2}) {
        PearModel pear(cutting);
        ASSERT_EQ(pear.build(), 1);
        // The table comes from the same model as the vertices, because the two cuttings number
        // their vertices differently. An empty string means nothing was found.
        const PolyhedronReport report = CheckPolyhedron(ReadFacetTable(pear.model.info().facetTable),
                                                        pear.model.vertices());
        EXPECT_EQ(report.fault, "") << cutting;
        EXPECT_EQ(report.concave, "") << cutting;
        EXPECT_EQ(pear.correct(), 1) << cutting;
        // Checked after both build() and correct() have run, so a stray write by either would
        // show.
        EXPECT_TRUE(pear.model.canariesIntact());
    }
}

TEST(PearLibrary, ReadsAndWrites)
{
    PearModel pear(1);
    CutModel& model = pear.model;
    // These reads follow from the default vertices, as heights over 6. The whole stone is 0.952749
    // + 2.720334 = 3.673083, giving 0.612181. The crown without the girdle is 0.952749 - 0.1125 =
    // 0.840249, giving 0.140042, and the pavilion is 2.720334 - 0.1125 = 2.607834, giving
    // 0.434639. Id 19 can be read, but its write is refused below.
    EXPECT_NEAR(model.get(19), 0.61218053, 1e-8);
    EXPECT_NEAR(model.get(38), 0.140041508, 1e-9);
    EXPECT_NEAR(model.get(48), 0.434639022, 1e-9);
    const std::vector<unsigned char> defaults = model.blockBytes();
    EXPECT_EQ(model.set(19, 0.6), 0);
    ASSERT_EQ(model.set(43, 0.6), 1);
    EXPECT_EQ(model.slots()[4], 0.6);
    // The new crown angle of 0.6 rad goes to slot 4, and slot 5, the table, is solved so that the
    // crown height stays: 3 * (1 - 0.590604) * tan 0.6 = 0.840249.
    EXPECT_NEAR(model.slots()[5], 0.590604, 1e-6);
    model.setBlockBytes(defaults);
    ASSERT_EQ(model.set(3, 0.6), 1);
    std::vector<unsigned char> expected = defaults;
    const double alpha = 0.6;
    // Byte 32 is the fifth double of the block. Id 3 stores its value there and nothing else may
    // move, whereas id 43 also solves the table.
    std::memcpy(expected.data() + 32, &alpha, 8);
    EXPECT_EQ(model.blockBytes(), expected);
    model.setBlockBytes(defaults);
    ASSERT_EQ(model.set(48, 0.123), 1);
    // The pavilion height is turned into an angle: 0.123 of 6 is 0.738, and over a run of about 3
    // that gives a tangent of 0.246, or 0.241213 rad.
    EXPECT_NEAR(model.slots()[3], 0.241213, 1e-6);
    // Crown writes that would change nothing, and non-finite results, are refused.
    model.setBlockBytes(defaults);
    EXPECT_EQ(model.set(43, 0), 0);
    EXPECT_EQ(model.set(10, NAN), 0);
    // With a crown angle of 0 the crown has no height whatever the table is, so no table can give
    // the 0.1 asked for.
    model.slots()[4] = 0;
    EXPECT_EQ(model.set(38, 0.1), 0);
    model.setBlockBytes(defaults);
    EXPECT_EQ(model.set(9999, 1), 0);
    EXPECT_EQ(model.blockBytes(), defaults);
}

TEST(PearLibrary, IsCorrectOnTheBuiltRing)
{
    // Each pair is the index of a double in the block and the value put there over the defaults.
    // Words 6 and 12 are tried on both sides of a limit. The block with words 2, 3 and 4 is the
    // one ThinGirdleColumns uses: initVertex builds it, yet isCorrect has to refuse it.
    const struct {
        std::vector<std::pair<int, double>> words;
        int correct;
    } cases[] = {
        {{{6, 0.999999}}, 0}, {{{6, 0.9}}, 1}, {{{12, 0.2}}, 0}, {{{12, 0.1}}, 1},
        {{{15, 1}, {5, 0.6}}, 0}, {{{2, 0}, {3, 0.3}, {4, 0.2}}, 0}, {{{0, 2}}, 0},
        {{{8, 1.2}}, 0}, {{{13, NAN}}, 0}, {{{7, 1e-7}}, 0},
    };
    for (int32_t cutting : {1, 2}) {
        for (const auto& c : cases) {
            PearModel pear(cutting);
            WriteWords(pear.model, c.words);
            // There is no build() before this call, so the verdict must not depend on an earlier
            // initVertex.
            EXPECT_EQ(pear.correct(), c.correct) << cutting << " " << JudgedBlock{c.words, c.correct};
        }
    }
}

// With a thin girdle and flat angles the middle columns are drawn in to
// just short of the knife edge; the model stays convex within 1e-5 of D.
TEST(PearLibrary, ThinGirdleColumns)
{
    PearModel pear(1);
    WriteWords(pear.model, {{2, 0}, {3, 0.3}, {4, 0.2}});
    ASSERT_EQ(pear.build(), 1);
    int drawnIn = 0;
    // The default stone of the same cutting gives the reference radius for each girdle column.
    PearModel plain(1);
    ASSERT_EQ(plain.build(), 1);
    // Every fourth column is a main one and is skipped. Of columns 1 to 63 that drops 15 and
    // leaves 48.
    for (int c = 1; c < 64; ++c) {
        if (c % 4 == 0) {
            continue;
        }
        const double* g = pear.vertex(16 + c);
        const double* gp = pear.vertex(80 + c);
        const double ratio = std::hypot(g[0], g[1]) / std::hypot(plain.vertex(16 + c)[0], plain.vertex(16 + c)[1]);
        if (ratio < 0.999) {
            ++drawnIn;
            EXPECT_GT(ratio, 0.98) << c;
            EXPECT_LT(ratio, 0.995) << c;
        }
        // Going from crown to pavilion z grows, so the edge at 16 + c may touch the edge at 80 + c
        // but not pass it.
        EXPECT_LE(g[2], gp[2] + 1e-9) << c;
    }
    // Columns that were not drawn in skip the range checks above, so without this count a build
    // that moved nothing would pass.
    EXPECT_EQ(drawnIn, 48);
    const PolyhedronReport report = CheckPolyhedron(ReadFacetTable(pear.model.info().facetTable),
                                                        pear.model.vertices());
    EXPECT_EQ(report.fault, "");
}

}  // namespace
