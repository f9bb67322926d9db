#pragma once
// A test fixture over one model of a loaded cut plug-in.

#include "CutModuleCheck.h"

#include <gtest/gtest.h>

namespace cutcheck {

class CutModelTest : public ::testing::Test {
protected:
    explicit CutModelTest(const char* name) : module(LoadedModule(name)), model(module) {}
    void SetUp() override
    {
        ASSERT_TRUE(module.loaded()) << module.path;
        ASSERT_TRUE(model.valid());
    }
    void ExpectVertex(int i, double x, double y, double z, double tolerance = 1e-8)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(model.vertices()[3 * i], x, tolerance);
        EXPECT_NEAR(model.vertices()[3 * i + 1], y, tolerance);
        EXPECT_NEAR(model.vertices()[3 * i + 2], z, tolerance);
    }
    double& slot(int s) { return model.slots()[s]; }

    const CutModule& module;
    CutModel model;
};

// One or more words of the default block changed, and what IsCorrect
// answers for it.
struct JudgedBlock {
    std::vector<std::pair<int, double>> words;  // slot, value
    int correct;
};

inline std::ostream& operator<<(std::ostream& out, const JudgedBlock& block)
{
    for (const auto& [slot, value] : block.words) {
        out << "slot " << slot << " = " << value << " ";
    }
    return out << "-> " << block.correct;
}

// Writes the words into a model's block; slot 0 takes an integer.
inline void WriteWords(CutModel& model, const std::vector<std::pair<int, double>>& words)
{
    for (const auto& [slot, value] : words) {
        if (slot == 0) {
            const int32_t version = int32_t(value);
            std::memcpy(model.slots(), &version, 4);
        } else {
            model.slots()[slot] = value;
        }
    }
}

// What identifies a cut plug-in's cutting to the engine.
struct CuttingIdentity {
    const char* module;
    int blockBytes, vertices, loops;
    std::vector<uint32_t> classIdWords;
    std::vector<int32_t> ids;  // the DC_ParameterList answer
};

// The class record, the facet table's counts, the listed ids (all, and the
// first ten for a capacity of 10) and the refusals for cutting 2.
inline void ExpectIdentity(const CuttingIdentity& cut)
{
    SCOPED_TRACE(cut.module);
    const CutModule& module = LoadedModule(cut.module);
    ASSERT_TRUE(module.loaded()) << module.path;
    CutModel model(module);
    ASSERT_TRUE(model.valid());
    EXPECT_EQ(model.info().parameterBlockBytes, cut.blockBytes);
    uint32_t words[4];
    std::memcpy(words, &model.info().classId, 16);
    EXPECT_EQ(std::vector<uint32_t>(words, words + 4), cut.classIdWords);
    EXPECT_EQ(model.info().classWord, 1);
    EXPECT_STREQ(model.info().name, cut.module);
    EXPECT_STREQ(model.info().name2, cut.module);
    const FacetTable table = ReadFacetTable(model.info().facetTable);
    EXPECT_EQ(table.vertexCount, cut.vertices);
    EXPECT_EQ(int(table.loops.size()), cut.loops);
    EXPECT_EQ(ListedIds(module), cut.ids);
    int32_t items[10];
    CuttingIdList list{10, 0, 1, items};
    ASSERT_EQ(module.getCuttingInfo(&list, 1, DC_ParameterList), 1);
    ASSERT_EQ(list.count, 10);
    EXPECT_EQ(std::vector<int32_t>(items, items + 10), std::vector<int32_t>(cut.ids.begin(), cut.ids.begin() + 10));
    EXPECT_EQ(CheckUnservedCutting(model), "");
}

// A vertex of a module's default model, in widths (millimetres over slot 1).
struct VertexInWidths {
    const char* module;
    int vertex;
    double x, y, z;
};

template <size_t N>
void ExpectVerticesInWidths(const VertexInWidths (&cases)[N], double tolerance = 1e-6)
{
    for (const VertexInWidths& c : cases) {
        SCOPED_TRACE(testing::Message() << c.module << " " << c.vertex);
        CutModel model(LoadedModule(c.module));
        ASSERT_EQ(model.initVertex(), 1);
        const double D = model.slots()[1];
        const double* v = model.vertices() + 3 * c.vertex;
        EXPECT_NEAR(v[0] / D, c.x, tolerance);
        EXPECT_NEAR(v[1] / D, c.y, tolerance);
        EXPECT_NEAR(v[2] / D, c.z, tolerance);
    }
}

// A write on the default block with one slot zeroed (slot 0: none) that
// must be refused with the block unchanged, as a write through a zero
// divisor or of a non-finite value is.
struct RefusedWrite {
    const char* module;
    int zeroedSlot;
    int32_t id;
    double value;
};

inline void ExpectRefusedWrite(const RefusedWrite& c)
{
    SCOPED_TRACE(testing::Message() << c.module << " slot " << c.zeroedSlot << " id " << c.id);
    CutModel model(LoadedModule(c.module));
    ASSERT_EQ(model.initDiamond(), 1);
    if (c.zeroedSlot > 0) {
        model.slots()[c.zeroedSlot] = 0;
    }
    const std::vector<unsigned char> before = model.blockBytes();
    EXPECT_EQ(model.set(c.id, c.value), 0);
    EXPECT_EQ(model.blockBytes(), before);
}

}  // namespace cutcheck
