// The cut plug-ins loaded by the engine's own loader: the import line, the
// prototype and a clone that recalculates from its parameters.

#include "PluginTestSupport.h"

#include <memory>
#include <string>

namespace {

std::string Cuttings(const std::string& name) { return std::string(VT_BIN_DIR) + "/Cuttings/" + name + ".so"; }

using EngineLoad = plugtest::PluginTest;

TEST_F(EngineLoad, Cushion01ImportsAndRecalculates)
{
    const std::string path = Cuttings("cutcushion01");
    plugtest::Printed printed;
    LoadCuttingPlugin(path.c_str());
    EXPECT_NE(printed.text().find("Import cutting cutcushion01 (cutcushion01) from " + path + ". Symmetry 2.\n"),
              std::string::npos);

    const GUID id{0x6C19CC18, 0x8F14, 0x4463, {0x91, 0xE2, 0x11, 0x5F, 0x59, 0x50, 0x83, 0x8B}};
    auto* prototype = dynamic_cast<PLUGIN_CUT*>(FindCuttingModelById(&id));
    ASSERT_NE(prototype, nullptr);
    std::unique_ptr<PLUGIN_CUT> model(dynamic_cast<PLUGIN_CUT*>(prototype->cloneSelf()));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->vertexCount, 173);
    EXPECT_EQ(model->isCorrect(), 1);
    EXPECT_NEAR(model->vertices[145].x, 1.735422781, 1e-8);
    EXPECT_NEAR(model->vertices[145].y, 2.531228624, 1e-8);
    EXPECT_NEAR(model->vertices[145].z, -0.81, 1e-8);
    EXPECT_NEAR(model->vertices[172].z, -3.03, 1e-12);
    double height = 0;
    ASSERT_EQ(model->getValueById(4137, &height), 1);
    EXPECT_NEAR(height, 4.0802490458514455, 1e-12);

    const double depth = 0.517;
    ASSERT_EQ(model->setValueById(48, &depth), 1);
    model->recalculate();
    EXPECT_NEAR(model->vertices[172].z, -(0.035 + 0.517) * 6, 1e-12);
    EXPECT_GT(model->mass(), 0);
}

}  // namespace
