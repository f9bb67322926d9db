// Stones the cut plug-ins must not pass as valid: the plug-ins' own
// refusals, the engine's stone check on its own, and every module swept
// across wide ranges of each of its ids through the engine's loader, each
// build the engine calls valid judged by the rig's independent check.

#include "CutModuleCheck.h"
#include "PluginTestSupport.h"
#include "SolidFixtures.h"

#include "Diamond/PluginCut.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace cutcheck;

namespace {

const char* const kModules[] = {
    "cutcushion01", "cutcushion02", "cutcushion03", "cutcushion04", "cutcushion05",  "cutcushion06",
    "cutcushion07", "cutcushion08", "cutcushion09", "cutcushion10", "cutcushion11",  "cutcushion12",
    "cutoctagon01", "cutoctagon02", "cutemerald01", "cutradiant01", "cutprincess01", "cutprincess02",
    "cutmarquise01", "cutmarquise02", "cutmarquise03", "cutoval01", "cutoval02",   "cutoval03",
    "cutpear01",    "cutpear02",    "cutpear03",    "cutpear04",    "pear",
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CutModelFault, PassesACubeAndNamesEachFault)
{
    EXPECT_EQ(CutModelFault(kCube, kCubeVertices, 8), "");

    struct Case {
        const char* what;
        int vertex, axis;
        double value;
        const char* fault;
    };
    const Case cases[] = {
        {"a corner not finite", 6, 2, NAN, "not finite"},
        {"a corner off its loops' planes", 6, 2, 0.999, "not planar"},
        {"a corner pushed out past a plane by 1e-6", 6, 0, 1 + 1e-6, "not planar"},
        {"the top pressed onto the bottom", -1, 2, 0, "no area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double v[24];
        std::memcpy(v, kCubeVertices, sizeof v);
        if (c.vertex >= 0) {
            v[3 * c.vertex + c.axis] = c.value;
        } else {
            for (int i = 4; i < 8; ++i) {
                v[3 * i + 2] = c.value;
            }
        }
        EXPECT_TRUE(Has(CutModelFault(kCube, v, 8), c.fault)) << CutModelFault(kCube, v, 8);
    }

    // Inside out: every loop turned round.
    double mirrored[24];
    std::memcpy(mirrored, kCubeVertices, sizeof mirrored);
    for (int i = 0; i < 8; ++i) {
        mirrored[3 * i] = -mirrored[3 * i];
    }
    EXPECT_NE(CutModelFault(kCube, mirrored, 8), "");

    // A loop run the same way as its neighbour: the solid is not closed.
    const uint16_t open[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 1, 5, 6, 2, 1,
                             2, 3, 7, 6, 2, 3, 0, 4, 7, 3, 0xFFFF};
    EXPECT_TRUE(Has(CutModelFault(open, kCubeVertices, 8), "not shared")) << CutModelFault(open, kCubeVertices, 8);
    // An index past the vertices, and a table without its end mark.
    EXPECT_NE(CutModelFault(kCube, kCubeVertices, 7), "");
    std::vector<uint16_t> endless(70000, 1);
    EXPECT_NE(CutModelFault(endless.data(), kCubeVertices, 8), "");
}

TEST(CutModelFault, RefusesADentedSolid)
{
    const std::array<double, 27> dented = PyramidTopCubeVertices(0.8);
    const std::string fault = CutModelFault(kPyramidTopCube, dented.data(), 9);
    EXPECT_TRUE(Has(fault, "not convex")) << fault;
    // Pointing outwards it is convex.
    EXPECT_EQ(CutModelFault(kPyramidTopCube, PyramidTopCubeVertices(1.2).data(), 9), "");
}

// ---- The plug-ins' own refusals ------------------------------------------------------

class PluginRefuses : public ::testing::TestWithParam<const char*> {};

TEST_P(PluginRefuses, ADiameterOfZeroOrBelow)
{
    const CutModule& module = LoadedModule(GetParam());
    ASSERT_TRUE(module.loaded()) << module.path;
    CutModel model(module);
    ASSERT_TRUE(model.valid());
    ASSERT_EQ(model.isCorrect(), 1);
    for (double diameter : {0.0, -6.0, -1e-9}) {
        SCOPED_TRACE(diameter);
        model.initDiamond();
        model.set(1, diameter);
        EXPECT_EQ(model.isCorrect(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cuttings, PluginRefuses,
                         ::testing::Values("cutoctagon01", "cutoctagon02", "cutemerald01", "cutprincess01",
                                           "cutprincess02", "cutradiant01"),
                         [](const auto& info) { return std::string(info.param); });

TEST(PearLibrary, AnInvalidBlockBuildsNothingForEitherCutting)
{
    const CutModule& module = LoadedModule("pear");
    ASSERT_TRUE(module.loaded()) << module.path;
    for (int32_t cutting : {1, 2}) {
        SCOPED_TRACE(cutting);
        CutModel model(module, cutting);
        ASSERT_GT(model.vertexCount(), 0);
        CuttingInstance& instance = model.instance();
        ASSERT_EQ(module.initDiamond(&instance, cutting), 1);
        ASSERT_EQ(module.initVertex(&instance, cutting), 1);
        const std::vector<double> before = model.vertexCopy();
        const int32_t ids[2] = {4106, 10};
        const double values[2] = {5, -5};
        ASSERT_EQ(module.setParameter(values, ids, 2, &instance, cutting), 1);
        EXPECT_EQ(module.initVertex(&instance, cutting), 0);
        EXPECT_EQ(model.vertexCopy(), before);
        EXPECT_TRUE(model.canariesIntact());
    }
}

// ---- Through the engine ------------------------------------------------------------------

class EngineStone : public plugtest::PluginTest {
protected:
    // A clone of the module's first cutting as the engine loads it.
    std::unique_ptr<PLUGIN_CUT> load(const char* name)
    {
        const CutModule& module = LoadedModule(name);
        CuttingClassInfo info{};
        if (!module.loaded() || module.getCuttingInfo(&info, 1, DC_ClassInfo) != 1) {
            return nullptr;
        }
        plugtest::Printed printed;
        LoadCuttingPlugin(module.path.c_str());
        auto* prototype = dynamic_cast<PLUGIN_CUT*>(FindCuttingModelById(&info.classId));
        return std::unique_ptr<PLUGIN_CUT>(prototype ? dynamic_cast<PLUGIN_CUT*>(prototype->cloneSelf()) : nullptr);
    }
};

// Writes the plug-ins accept whose stones are not convex, not planar or
// have a facet without area: the engine refuses each and keeps the block.
TEST_F(EngineStone, RefusesWhatThePluginCallsValid)
{
    struct Case {
        const char* module;
        int32_t id;
        double factor;  // of the default value
        double value;   // used when factor is 0
    };
    const Case cases[] = {
        {"cutmarquise02", 4108, 2, 0}, {"cutcushion09", 4118, 2, 0},   {"cutemerald01", 4111, 0, 0},
        {"cutemerald01", 4110, 0, 0},  {"cutpear04", 4108, 1.25, 0},   {"cutoctagon01", 37, 0, 0},
        {"cutoctagon01", 1, 0, 0},     {"cutradiant01", 1, 0, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.module << " id " << c.id);
        std::unique_ptr<PLUGIN_CUT> model = load(c.module);
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->isCorrect(), 1);
        double value = c.value;
        if (c.factor != 0) {
            ASSERT_EQ(model->getValueById(c.id, &value), 1);
            value *= c.factor;
        }
        // The write is refused and the stone stays as it was.
        const std::vector<unsigned char> before(static_cast<unsigned char*>(model->instance().parameterBlock),
                                                static_cast<unsigned char*>(model->instance().parameterBlock) +
                                                    model->instance().parameterBlockBytes);
        ASSERT_EQ(model->setValueById(c.id, &value), 0);
        EXPECT_EQ(model->isCorrect(), 1);
        EXPECT_EQ(std::memcmp(before.data(), model->instance().parameterBlock, before.size()), 0);
    }
}

// Each listed id of every module, from below zero to three times its
// default: every block the engine calls valid builds a sound, convex stone.
TEST_F(EngineStone, SweptIdsGiveNoInvalidStoneCalledValid)
{
    const double factors[] = {-1, 0, 0.1, 0.25, 0.5, 0.75, 0.9, 0.97, 1.03, 1.1, 1.25, 1.5, 2, 3};
    for (const char* name : kModules) {
        SCOPED_TRACE(name);
        std::unique_ptr<PLUGIN_CUT> model = load(name);
        ASSERT_NE(model, nullptr);
        const FacetTable table = ReadFacetTable(model->binding()->classInfo.facetTable);
        ASSERT_EQ(table.vertexCount, model->vertexCount);
        CuttingInstance& instance = model->instance();
        const std::vector<unsigned char> defaults(static_cast<unsigned char*>(instance.parameterBlock),
                                                  static_cast<unsigned char*>(instance.parameterBlock) +
                                                      instance.parameterBlockBytes);
        int accepted = 0, refused = 0;
        for (int32_t id : ListedIds(LoadedModule(name))) {
            double start = 0;
            if (model->getValueById(id, &start) != 1) {
                continue;
            }
            for (double factor : factors) {
                std::memcpy(instance.parameterBlock, defaults.data(), defaults.size());
                double value = start == 0 ? factor - 1 : start * factor;
                if (model->setValueById(id, &value) != 1 || model->isCorrect() != 1) {
                    ++refused;
                    continue;
                }
                ++accepted;
                ASSERT_EQ(model->initVertex(), 1);
                const PolyhedronReport report = CheckPolyhedron(table, &model->vertices[0].x);
                EXPECT_EQ(report.fault, "") << "id " << id << " = " << value;
                EXPECT_EQ(report.concave, "") << "id " << id << " = " << value;
            }
        }
        std::printf("%s: %d accepted, %d refused\n", name, accepted, refused);
        EXPECT_GT(accepted, 0);
    }
}

}  // namespace
