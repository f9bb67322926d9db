// Plug-in cut models: geometry, parameters, validity, queries, guarded
// calls, engine services and copies.

#include "PluginTestSupport.h"

#include "Diamond/ParameterTable.h"
#include "mainlib/Workspace.h"

#include <cstddef>
#include <cmath>
#include <memory>

using namespace plugtest;

namespace plugin_model_test {

class Model : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        loadTestCuts();
        cube.reset(NewCube());
        ASSERT_NE(cube, nullptr);
    }
    void TearDown() override
    {
        cube.reset();
        PluginTest::TearDown();
    }
    void setMode(plugids::Mode mode) { Block(*cube)[plugids::SLOT_MODE] = mode; }

    std::unique_ptr<PLUGIN_CUT> cube;
};

TEST_F(Model, ClonesBuildGeometryOnTheFacetTablesTopology)
{
    ASSERT_EQ(cube->vertexCount, 8);
    EXPECT_EQ(cube->sideCount, 6);
    EXPECT_EQ(cube->instance().vertices, &cube->vertices[0].x);
    EXPECT_EQ(CuttingParameterOwner(cube->instance()), cube.get());
    EXPECT_EQ(cube->vertices[6].x, 2.0);
    EXPECT_EQ(cube->vertices[6].y, 2.0);
    EXPECT_EQ(cube->vertices[6].z, 2.0);
    EXPECT_NEAR(cube->mass(), 8.0 * GetDiamondDensity() * 0.005, 1e-12);
    EXPECT_STREQ(cube->cuttingName(), "Plug Cube");
    EXPECT_EQ(*cube->cuttingGuid(), plugids::CUBE);
    EXPECT_EQ(cube->cutKind(), 0);

    const double edge = 3.0;
    ASSERT_EQ(cube->setValue(4096, &edge), 1);
    cube->recalculate();
    EXPECT_EQ(cube->vertices[6].z, 3.0);
    EXPECT_NEAR(cube->mass(), 27.0 * GetDiamondDensity() * 0.005, 1e-12);
}

TEST_F(Model, ALeftSentinelOrARefusedIdFallsBackToTheBase)
{
    double value = 0;
    ASSERT_EQ(cube->getValueById(1, &value), 1);  // sentinel left: the base's size
    EXPECT_EQ(value, 6.0);
    Block(*cube)[plugids::SLOT_DIAMETER] = 3.5;
    ASSERT_EQ(cube->getValueById(1, &value), 1);
    EXPECT_EQ(value, 3.5);
    // Within 1e-6 of the sentinel counts as the sentinel.
    Block(*cube)[plugids::SLOT_DIAMETER] = -12345.0 + 5e-7;
    ASSERT_EQ(cube->getValueById(1, &value), 1);
    EXPECT_EQ(value, 6.0);

    EXPECT_EQ(cube->getValueById(4096, &value), 1);
    EXPECT_EQ(value, 2.0);
    value = 17;
    EXPECT_EQ(cube->getValueById(4999, &value), 0);  // unknown to both
    EXPECT_EQ(value, 17);

    const double size = 5.0;
    EXPECT_EQ(cube->setValueById(1, &size), 1);  // refused by the plug-in, set by the base
    EXPECT_EQ(cube->size(), 5.0);
    EXPECT_EQ(cube->setValueById(4999, &size), 0);
}

TEST_F(Model, OnlyAnAnswerOfOneIsValid)
{
    const struct {
        double answer;
        int valid;
    } cases[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
    for (const auto& c : cases) {
        Block(*cube)[plugids::SLOT_VALIDITY] = c.answer;
        EXPECT_EQ(cube->isCorrect(), c.valid) << c.answer;
    }
}

TEST_F(Model, AThrowingInitVertexIsNamedAndRaisesTheEngineError)
{
    setMode(plugids::MODE_VERTEX_THROWS);
    Printed printed;
    try {
        cube->recalculate();
        FAIL() << "no error";
    } catch (const _ErrorState& error) {
        EXPECT_EQ(error.code, static_cast<uint32_t>(ERROR_CLASS_ENGINE));
    }
    EXPECT_EQ(printed.text(), "Error in 'Plug Cube:: InitVertex': no vertices\n");
    // Exceptions do not stop the module.
    setMode(plugids::MODE_NORMAL);
    EXPECT_EQ(cube->initVertex(), 1);
}

TEST_F(Model, AFaultingInitVertexStopsTheModuleAndTheProcessGoesOn)
{
    std::unique_ptr<PLUGIN_CUT> other(NewCube());
    setMode(plugids::MODE_VERTEX_FAULTS);
    Printed printed;
    _ErrorState caught;
    try {
        cube->initVertex();
        FAIL() << "no error";
    } catch (const _ErrorState& error) {
        caught = error;
    }
    EXPECT_EQ(caught.code, static_cast<uint32_t>(ERROR_PROCESSOR_FAULT));
    EXPECT_EQ(printed.text(), "Error in 'Plug Cube:: InitVertex'\n");
    EXPECT_EQ(ReportException(caught), 1);
    EXPECT_EQ(printed.text(), "General protection fault.\n");

    // Never called again: the other model's calls fail alike.
    EXPECT_TRUE(cube->binding()->module->faulted.load());
    EXPECT_EQ(other->isCorrect(), 0);
    EXPECT_EQ(printed.text(), "Error in 'Plug Cube:: IsCorrect'\nGeneral protection fault.\n");
    EXPECT_THROW(other->initVertex(), _ErrorState);
    double value = 0;
    EXPECT_EQ(other->getValue(4096, &value), 0);
    const std::string text = printed.text();
    EXPECT_NE(text.find("Error in 'Plug Cube:: GetParameter ("), std::string::npos) << text;

    // A new load is a new module.
    DestroyAllCuttings();
    loadTestCuts();
    std::unique_ptr<PLUGIN_CUT> fresh(NewCube());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->isCorrect(), 1);
}

TEST_F(Model, ParameterErrorsNameTheParameter)
{
    setMode(plugids::MODE_PARAMETER_THROWS);
    Printed printed;
    double value = 0;
    EXPECT_THROW(cube->getValueById(1, &value), _ErrorState);
    EXPECT_EQ(printed.text(), "Error in 'Plug Cube:: GetParameter (DC_Diameter)': no parameter\n");
    EXPECT_THROW(cube->getValueById(4999, &value), _ErrorState);
    EXPECT_EQ(printed.text(), "Error in 'Plug Cube:: GetParameter (p_4999)': no parameter\n");
}

TEST_F(Model, AThrowingIsCorrectCountsAsInvalid)
{
    setMode(plugids::MODE_CHECK_THROWS);
    Printed printed;
    EXPECT_EQ(cube->isCorrect(), 0);
    EXPECT_EQ(printed.text(), "Error in 'Plug Cube:: IsCorrect': no check\n");
}

TEST_F(Model, SymmetryInformationComesFromEitherQuery)
{
    CUT_INFO_RECORD info{};
    ASSERT_EQ(cube->query(&info, DIAMOND_QUERY_SYMMETRY_INFO), 0);
    EXPECT_EQ(info.words[0], 3);
    EXPECT_EQ(info.words[1], 1);  // 5 taken as a flag
    EXPECT_EQ(info.words[2], 4);
    EXPECT_EQ(info.words[3], 7);
    int symmetry = 0;
    EXPECT_EQ(cube->query(&symmetry, DIAMOND_QUERY_SYMMETRY), 0);  // the base over kind 1
    EXPECT_EQ(symmetry, 4);

    std::unique_ptr<DIAMOND_PRICE> plain(FindCuttingModelById(&plugids::PLAIN)->cloneSelf());
    CUT_INFO_RECORD fallback{};
    ASSERT_EQ(plain->query(&fallback, DIAMOND_QUERY_SYMMETRY_INFO), 0);
    EXPECT_EQ(fallback.words[0], 1);
    EXPECT_EQ(fallback.words[2], 2);
}

TEST_F(Model, ModelInformationRecordsAreCopiedAsFarAsTheirSize)
{
    // Sizes reach to the end of a word: word 1 ends where word 2 starts.
    PLUGIN_MODEL_INFO small{{static_cast<intptr_t>(offsetof(PLUGIN_MODEL_INFO, words[2])), -1, -1, -1}};
    ASSERT_EQ(cube->query(&small, PLUGIN_QUERY_MODEL_INFO), 0);
    EXPECT_EQ(small.words[1], 8);
    EXPECT_EQ(small.words[2], -1);
    PLUGIN_MODEL_INFO sizes{{static_cast<intptr_t>(offsetof(PLUGIN_MODEL_INFO, words[3])), -1, -1, -1}};
    ASSERT_EQ(cube->query(&sizes, PLUGIN_QUERY_MODEL_INFO), 0);
    EXPECT_EQ(sizes.words[2], 6);

    PLUGIN_MODEL_INFO set{{static_cast<intptr_t>(sizeof(PLUGIN_MODEL_INFO)), 2, 3, 1}};
    ASSERT_EQ(cube->query(&set, PLUGIN_QUERY_SET_MODEL_INFO), 0);
    EXPECT_EQ(set.words[3], 123);  // handed over as {1, 2, 3}
    PLUGIN_MODEL_INFO shortSet{{static_cast<intptr_t>(offsetof(PLUGIN_MODEL_INFO, words[3])), 2, 3, 1}};
    ASSERT_EQ(cube->query(&shortSet, PLUGIN_QUERY_SET_MODEL_INFO), 0);
    EXPECT_EQ(shortSet.words[3], 1);
    // The words carry addresses whole.
    const intptr_t wide = static_cast<intptr_t>(1) << 40;
    PLUGIN_MODEL_INFO addresses{{static_cast<intptr_t>(sizeof(PLUGIN_MODEL_INFO)), wide, 3, 1}};
    ASSERT_EQ(cube->query(&addresses, PLUGIN_QUERY_SET_MODEL_INFO), 0);
    EXPECT_EQ(addresses.words[3], 100 + wide * 10 + 3);

    PLUGIN_GIRDLE_INFO girdle{{4, 5, 0, 9}};
    ASSERT_EQ(cube->query(&girdle, PLUGIN_QUERY_GIRDLE), 0);
    EXPECT_EQ(girdle.words[2], 9);
}

TEST_F(Model, ParameterQueriesGoToThePlugIn)
{
    CuttingParameterInfo info{};
    LookupDiamondParameter(&info, 4096, false);
    ASSERT_EQ(cube->query(&info, DIAMOND_QUERY_PARAMETER_INFO), 0);
    EXPECT_STREQ(info.displayName, "Edge");

    int32_t ids[2] = {};
    CuttingIdList list{2, 0, 1, ids};
    ASSERT_EQ(cube->query(&list, DIAMOND_QUERY_PARAMETER_LIST), 0);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(ids[1], 4097);
    CuttingIdList optimisation{2, 0, 4, ids};
    EXPECT_NE(cube->query(&optimisation, DIAMOND_QUERY_PARAMETER_LIST), 0);
}

TEST_F(Model, EngineServicesFindTheOwningModel)
{
    double mass = 0;
    ASSERT_EQ(cube->getValueById(plugids::PARAMETER_MASS, &mass), 1);
    EXPECT_EQ(mass, cube->mass());
    double rounded = 0;
    ASSERT_EQ(cube->getValueById(plugids::PARAMETER_ROUND_MASS, &rounded), 1);
    EXPECT_DOUBLE_EQ(rounded, std::floor(cube->mass() * 100 + 0.15) * 0.01);

    CuttingEngineServices* services = GetCuttingEngineServices();
    EXPECT_EQ(services->table->version(), 1);
    EXPECT_EQ(services->table->refractiveIndex(nullptr), GetRefractiveIndex());
    EXPECT_EQ(services->table->roundMass(1.234, nullptr), std::floor(123.4 + 0.15) * 0.01);
    CuttingInstance none{};
    EXPECT_FALSE(services->table->mass(&mass, &none));
    CuttingInstance temporary{};
    AllocateCuttingParameters(8, temporary, nullptr);
    EXPECT_FALSE(services->table->mass(&mass, &temporary));
    FreeCuttingParameters(temporary);
}

TEST_F(Model, CopiesTakeTheirOwnBlock)
{
    Block(*cube)[plugids::SLOT_EDGE] = 4.0;
    std::unique_ptr<PLUGIN_CUT> copy(dynamic_cast<PLUGIN_CUT*>(cube->cloneCutting()));
    EXPECT_EQ(copy->instance().vertices, nullptr);
    EXPECT_NE(copy->instance().parameterBlock, cube->instance().parameterBlock);
    EXPECT_EQ(Block(*copy)[plugids::SLOT_EDGE], 4.0);
    EXPECT_EQ(CuttingParameterOwner(copy->instance()), copy.get());

    std::unique_ptr<PLUGIN_CUT> target(NewCube());
    ASSERT_EQ(cube->copyCutting(target.get()), 1);
    EXPECT_EQ(Block(*target)[plugids::SLOT_EDGE], 4.0);
    EXPECT_EQ(target->instance().vertices, &target->vertices[0].x);
    target->recalculate();
    EXPECT_EQ(target->vertices[6].x, 4.0);
}

TEST_F(Model, CopyingIntoAnotherTopologyChangesNothing)
{
    LoadCuttingPlugin(Module("PlugMinimal").c_str());
    std::unique_ptr<PLUGIN_CUT> minimal(dynamic_cast<PLUGIN_CUT*>(FindCuttingModelById(&plugids::MINIMAL)->cloneSelf()));
    ASSERT_NE(minimal, nullptr);
    // Its topology is its own table's, though of the same shape.
    EXPECT_EQ(cube->copyCutting(minimal.get()), 0);
    EXPECT_EQ(minimal->instance().parameterBlockBytes, 16);
    EXPECT_STREQ(minimal->cuttingName(), "Plug Minimal");

    DIAMOND_COPY frozen(*cube);
    EXPECT_EQ(cube->copyCutting(&frozen), 0);
}

TEST(ParameterBlocks, ABlockOfTheSameSizeIsKeptAndOnlyItsOwnerRewritten)
{
    CuttingInstance instance{};
    PLUGIN_CUT owner;
    AllocateCuttingParameters(24, instance, nullptr);
    void* block = instance.parameterBlock;
    EXPECT_EQ(CuttingParameterOwner(instance), nullptr);
    AllocateCuttingParameters(24, instance, &owner);
    EXPECT_EQ(instance.parameterBlock, block);
    EXPECT_EQ(CuttingParameterOwner(instance), &owner);
    AllocateCuttingParameters(40, instance, &owner);
    EXPECT_EQ(instance.parameterBlockBytes, 40);
    EXPECT_EQ(CuttingParameterOwner(instance), &owner);
    AllocateCuttingParameters(0, instance, nullptr);
    EXPECT_EQ(instance.parameterBlockBytes, 0);
    EXPECT_NE(instance.parameterBlock, nullptr);
    FreeCuttingParameters(instance);
    EXPECT_EQ(instance.parameterBlock, nullptr);
}

TEST(ParameterBlocks, AnUnboundModelUsesTheDefaults)
{
    PLUGIN_CUT model;
    EXPECT_EQ(model.binding(), &DefaultPluginCutting());
    EXPECT_EQ(model.binding()->modulePath, "lib");
    EXPECT_EQ(model.initVertex(), 0);
    EXPECT_EQ(model.isCorrect(), 1);
    CUT_INFO_RECORD info{};
    EXPECT_NE(model.query(&info, DIAMOND_QUERY_SYMMETRY_INFO), 0);
    EXPECT_EQ(model.viewFormatCount(), 2);
    int width = 0;
    int height = 0;
    ASSERT_EQ(model.viewFormatSize(&width, &height, model.findViewFormat("Full")), 1);
    EXPECT_EQ(width, 432);
    EXPECT_EQ(height, 256);
}

}  // namespace
