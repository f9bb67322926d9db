// The cut plug-ins loaded by the engine's own loader: the import line, the
// prototype, a clone that recalculates from its parameters, and parameter
// writes that a module cannot take.

#include "PluginTestSupport.h"
#include "RandomWalk.h"

#include "document/MemoryStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// An expected vertex position as the case table writes it.
struct CutPoint3D {
    double x, y, z;
};

// The import line repeats this path as it was given to the loader, so the test builds both from
// the same string.
std::string Cuttings(const std::string& name) { return std::string(VT_BIN_DIR) + "/Cuttings/" + name + ".so"; }

// A cut plug-in, its class id and vertices that a clone of its prototype
// recalculates to (millimetres, default block).
struct LoadCase {
    // The library's file name without its ending. It is also the last part of the test's name, so
    // it must be unique in the table and hold only letters, digits and underscores.
    const char* name;
    // The key by which the registry finds the prototype after the load.
    GUID id;
    // Must match exactly; it also gives the culet's index where none is named.
    int vertexCount;
    // A few chosen vertices by index, not the whole stone; each coordinate is compared to 1e-6.
    std::vector<std::pair<int, CutPoint3D>> vertices;
    // The id is not the same in all modules: cutoval01 has 4136, cutcushion01 4137, cutradiant01
    // 4138, cutcushion09 4139 and pear 19.
    int32_t heightId;  // the total height in millimetres
    // Compared to 1e-12, much closer than the vertices, so a new case needs the value with all its
    // digits.
    double height;
    // Mostly written as the sum it comes from. In cutcushion01 the culet lies at -3.03 by default
    // and moves to -(0.035 + 0.517) * 6 = -3.312. In pear the culet has a positive z: 0.1125 +
    // 0.517 * 6 = 3.2145.
    double culetAtDepth0517;  // culet z (mm) once the pavilion depth is 0.517
    int symmetry = 2;         // the import line's symmetry; 0 for none
    // Used by pear, whose import line names cutpear05.
    const char* cutting = nullptr;  // the cutting's name when not the module's
    // Needed by cutcushion09, which has 173 vertices but its culet at 164, not at 172.
    int culet = -1;           // the culet's index; -1 for the last vertex
};

// Serves TEST_P and TEST_F alike. The TEST_F tests name their modules themselves and must not call
// GetParam, which has a value only in a parameterized test.
class EngineLoad : public plugtest::PluginTest, public ::testing::WithParamInterface<LoadCase> {};

// Follows a module from the printed import line through the registered prototype to a clone. The
// changes are made on the clone, so the prototype keeps its defaults.
TEST_P(EngineLoad, ImportsAndRecalculates)
{
    const LoadCase& c = GetParam();
    const std::string path = Cuttings(c.name);
    // Stands before the load, since the line to be checked is printed during it.
    plugtest::Printed printed;
    LoadCuttingPlugin(path.c_str());
    const std::string name(c.cutting ? c.cutting : c.name);
    // Carries its own leading space, so that a case with symmetry 0 leaves no gap: the line then
    // ends right after the path and its full stop.
    const std::string symmetry = c.symmetry ? " Symmetry " + std::to_string(c.symmetry) + "." : "";
    // Looks for the line within the text, so other output of the load does no harm. For cutpear04
    // it ends in "cutpear04.so. Symmetry 1." and a line break.
    EXPECT_NE(printed.text().find("Import cutting " + name + " (" + name + ") from " + path + "." + symmetry + "\n"),
              std::string::npos);

    // The cast gives null both for an id that is not registered and for a model of another class,
    // so the assertion below covers the two.
    auto* prototype = dynamic_cast<PLUGIN_CUT*>(FindCuttingModelById(&c.id));
    ASSERT_NE(prototype, nullptr);
    // The clone belongs to the test and goes with the pointer; the prototype is not deleted here.
    std::unique_ptr<PLUGIN_CUT> model(dynamic_cast<PLUGIN_CUT*>(prototype->cloneSelf()));
    ASSERT_NE(model, nullptr);
    // Has to stop the test: the indices below are only good for a stone with this many vertices.
    ASSERT_EQ(model->vertexCount, c.vertexCount);
    EXPECT_EQ(model->isCorrect(), 1);
    for (const auto& [index, p] : c.vertices) {
        // Adds the vertex index to a failure, which would otherwise show only two numbers.
        SCOPED_TRACE(index);
        EXPECT_NEAR(model->vertices[index].x, p.x, 1e-6);
        EXPECT_NEAR(model->vertices[index].y, p.y, 1e-6);
        EXPECT_NEAR(model->vertices[index].z, p.z, 1e-6);
    }
    double height = 0;
    ASSERT_EQ(model->getValueById(c.heightId, &height), 1);
    EXPECT_NEAR(height, c.height, 1e-12);

    // Another pavilion depth: the culet follows, and so does the mass.
    const double mass = model->mass();
    // Differs from the depths the stones start with (0.47 in cutcushion01), so a write without
    // effect cannot pass.
    const double depth = 0.517;
    ASSERT_EQ(model->setValueById(48, &depth), 1);
    // The vertices and the mass are looked at only after this, once they have been worked out from
    // the new depth.
    model->recalculate();
    // A negative index means the last vertex: 172 for the 173 of cutcushion01.
    EXPECT_NEAR(model->vertices[c.culet < 0 ? c.vertexCount - 1 : c.culet].z, c.culetAtDepth0517, 1e-12);
    // The old mass was taken before the write; an equal one would mean that the new shape had not
    // reached it.
    EXPECT_NE(model->mass(), mass);
    EXPECT_GT(model->mass(), 0);
}

// The ids the model lists (DC_ParameterList, kind 1).
std::vector<int32_t> ListedIds(PLUGIN_CUT& model)
{
    // Room for 512 ids; the list is told this capacity and cut to the reported count afterwards.
    std::vector<int32_t> ids(512);
    CuttingIdList list{static_cast<int32_t>(ids.size()), 0, 1, ids.data()};
    // Any answer but 0 counts as a failed query and gives an empty list.
    if (model.query(&list, DIAMOND_QUERY_PARAMETER_LIST) != 0) {
        return {};
    }
    ids.resize(static_cast<size_t>(list.count));
    return ids;
}

// Makes a copy, so the bytes taken before a write can be compared with those after it. Comparing
// bytes also notices changes that comparing doubles would miss, such as 0 turning into -0.
std::vector<unsigned char> BlockBytes(PLUGIN_CUT& model)
{
    const auto* at = static_cast<const unsigned char*>(model.instance().parameterBlock);
    return {at, at + model.instance().parameterBlockBytes};
}

// Every listed parameter written through the engine with values that are
// no number, or that lie far outside what any cut takes: a write is either
// refused, with the block and the size as they were, or taken with a stone
// the engine calls valid: the block changed, or it gives the value written.
// Non-finite values and sizes of zero or below are always refused; each
// module refuses some other finite ones, and takes its own values back.
TEST_P(EngineLoad, EveryWriteIsRefusedUnchangedOrTaken)
{
    const LoadCase& c = GetParam();
    LoadCuttingPlugin(Cuttings(c.name).c_str());
    auto* prototype = dynamic_cast<PLUGIN_CUT*>(FindCuttingModelById(&c.id));
    ASSERT_NE(prototype, nullptr);
    const std::vector<int32_t> ids = ListedIds(*prototype);
    // With no ids the loop below would check nothing.
    ASSERT_FALSE(ids.empty());
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Three values that are not finite, then finite ones of both signs, from small through zero to
    // a million.
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf, -1e6, -2.4, -0.5, 0, 0.5, 2.4, 1e6};
    int refused = 0;
    for (int32_t id : ids) {
        double h = 0;
        // An id that is listed but gives no value is left out, as there is nothing to compare a
        // write with.
        if (!prototype->getValue(id, &h)) {
            continue;
        }
        {
            // A clone of its own, so that this write cannot touch the ones tried below.
            std::unique_ptr<DIAMOND_PRICE> model(prototype->cloneCutting());
            EXPECT_EQ(model->setValue(id, &h), 1) << "id " << id << " does not take its own value " << h;
        }
        for (double v : values) {
            SCOPED_TRACE("id " + std::to_string(id) + " = " + std::to_string(v));
            // A new clone for each value: a write that was taken would otherwise change the
            // starting point of the next one.
            std::unique_ptr<PLUGIN_CUT> model(dynamic_cast<PLUGIN_CUT*>(prototype->cloneCutting()));
            const std::vector<unsigned char> before = BlockBytes(*model);
            // Compared separately from the block, so a refused write that changed only the size is
            // noticed as well.
            const double size = model->size();
            const int answer = model->setValue(id, &v);
            double back = 0;
            ASSERT_EQ(model->getValue(id, &back), 1);
            // A size of 0 or -0.5 must be refused, while -0.5 written to another parameter may go
            // either way and is judged by the answer.
            if (!std::isfinite(v) || (id == DIAMOND_PARAMETER_SIZE && v <= 0)) {
                EXPECT_EQ(answer, 0);
            }
            if (answer == 0) {
                // Only finite values count, because the others must be refused by every module
                // anyway; the check at the end needs at least one.
                refused += std::isfinite(v) ? 1 : 0;
                EXPECT_EQ(BlockBytes(*model), before);
                EXPECT_EQ(model->size(), size);
                // Exact, with no tolerance: the clone started with the prototype's value and must
                // still hold it.
                EXPECT_EQ(back, h);
            } else {
                // A taken write leaves a stone the engine calls valid.
                EXPECT_EQ(model->isCorrect(), 1);
                // The block can stay as it was when the parameter already had the value. Reading
                // it back must then give what was written, to 1e-9 for values up to 1 and in
                // proportion above that: 0.001 for 1e6.
                if (BlockBytes(*model) == before) {
                    EXPECT_NEAR(back, v, 1e-9 * std::max(1.0, std::fabs(v)));
                }
            }
        }
    }
    // A module that takes every finite value here would fail, the size being no help unless it is
    // among the listed ids.
    EXPECT_GT(refused, 0);
}

// A random walk of 1,000 writes per listed parameter leaves no taken
// write with a mass of zero or below or no number.
TEST_P(EngineLoad, ARandomWalkOfWritesLeavesNoStoneWithoutMass)
{
    const LoadCase& c = GetParam();
    LoadCuttingPlugin(Cuttings(c.name).c_str());
    auto* prototype = dynamic_cast<PLUGIN_CUT*>(FindCuttingModelById(&c.id));
    ASSERT_NE(prototype, nullptr);
    const std::vector<int32_t> listed = ListedIds(*prototype);
    // The walk takes plain ints, so the list is copied into a vector of that type.
    std::vector<int> ids(listed.begin(), listed.end());
    // The size is walked even when the module does not list it, and is not entered twice when it
    // does.
    if (std::find(ids.begin(), ids.end(), DIAMOND_PARAMETER_SIZE) == ids.end())
        ids.push_back(DIAMOND_PARAMETER_SIZE);
    const cutwalk::WalkResult walk = cutwalk::WalkParameters(*prototype, ids, 1000, 472);
    // Compared with an empty text, so that a failure prints the walk's own account of the first
    // fault.
    EXPECT_EQ(walk.firstFault, "");
    // Both counts must be above zero: a walk with all its writes refused would prove nothing about
    // taken ones, and one with none refused would not have reached a limit.
    EXPECT_GT(walk.taken, 0);
    EXPECT_GT(walk.refused, 0);
}

// A cushion model stored with a block of another size (here cutcushion02's
// 176 bytes read into cutcushion01) comes back with the default block.
TEST_F(EngineLoad, AStoredCushionBlockOfAnotherSizeLoadsAsTheDefaults)
{
    // Both modules must be loaded first, since each model is a clone of its own module's
    // prototype.
    LoadCuttingPlugin(Cuttings("cutcushion01").c_str());
    LoadCuttingPlugin(Cuttings("cutcushion02").c_str());
    const GUID first{0x6C19CC18, 0x8F14, 0x4463, {0x91, 0xE2, 0x11, 0x5F, 0x59, 0x50, 0x83, 0x8B}};
    const GUID second{0xE699BD22, 0x2555, 0x46E7, {0x93, 0xC5, 0x4D, 0xA5, 0xD9, 0xDA, 0xE5, 0x24}};
    auto* firstPrototype = dynamic_cast<PLUGIN_CUT*>(FindCuttingModelById(&first));
    auto* secondPrototype = dynamic_cast<PLUGIN_CUT*>(FindCuttingModelById(&second));
    ASSERT_NE(firstPrototype, nullptr);
    ASSERT_NE(secondPrototype, nullptr);
    std::unique_ptr<PLUGIN_CUT> target(dynamic_cast<PLUGIN_CUT*>(firstPrototype->cloneSelf()));
    std::unique_ptr<PLUGIN_CUT> stored(dynamic_cast<PLUGIN_CUT*>(secondPrototype->cloneSelf()));
    // 23 doubles are the 184 bytes of cutcushion01's block, one double more than the 176 bytes of
    // cutcushion02. They are copied before the depth is written, so they are the true defaults.
    const std::vector<double> defaults(Block(*target), Block(*target) + 23);
    // Written to both models. The target must be away from its defaults before it reads, or a read
    // that left it alone would pass as well.
    const double depth = 0.5;
    ASSERT_EQ(target->setValueById(48, &depth), 1);
    ASSERT_EQ(stored->setValueById(48, &depth), 1);

    MEMORY_STREAM stream(64);
    stored->writeCut(stream);
    target->readCut(stream);
    // The target keeps its own block size and does not take over the 176 bytes of the stored one.
    EXPECT_EQ(target->instance().parameterBlockBytes, 184);
    EXPECT_EQ(std::vector<double>(Block(*target), Block(*target) + 23), defaults);
}

// A module loaded again by the console command says only that its cutting
// is registered already.
TEST_F(EngineLoad, ALoadedModuleLoadedAgainPrintsOnlyTheRegistryLine)
{
    // Not const, because the command takes its words as char* and path.data() must give one.
    std::string path = Cuttings("cutcushion09");
    char word[] = "LoadCutting";
    // As on a command line, the command's own word comes first and the path second, which makes
    // the count 2.
    char* argv[] = {word, path.data()};
    plugtest::Printed printed;
    LoadCuttingCommand(2, argv);
    // Makes sure that the first load really registered the cutting; without it the second would
    // not be a repeat.
    ASSERT_EQ(plugtest::Count(printed.text(), "Import cutting cutcushion09"), 1);
    // Taken after the first load, so the check does not depend on how many cuttings were there
    // before.
    const int size = CuttingRegistrySize();
    LoadCuttingCommand(2, argv);
    // The whole text is compared, not searched, so a second import line would fail the test. The
    // message is matched letter by letter, its spelling included, and the id is cutcushion09's
    // from the table below.
    EXPECT_EQ(printed.text(), "Diamond (cutcushion09) {740B9493-D0AA-4BB7-90E3-F3F9AD50D72E} allways register as "
                              "(cutcushion09) from module " + path + "\n");
    EXPECT_EQ(CuttingRegistrySize(), size);
}

// The older pear library lists its first cutting alone: the engine binds
// cutpear05 and not cutpear06.
TEST_F(EngineLoad, ThePearLibraryBindsItsListedCuttingOnly)
{
    LoadCuttingPlugin(Cuttings("pear").c_str());
    // The two ids differ only in the last digit of their first field, so a lookup that compared
    // less than the whole id could mix them up.
    const GUID first{0xFE6BC6E2, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
    const GUID second{0xFE6BC6E3, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
    EXPECT_NE(FindCuttingModelById(&first), nullptr);
    // Null is the wanted answer here: the load must not register the second cutting.
    EXPECT_EQ(FindCuttingModelById(&second), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cuttings, EngineLoad,
    ::testing::Values(
        LoadCase{"cutcushion01",
                 {0x6C19CC18, 0x8F14, 0x4463, {0x91, 0xE2, 0x11, 0x5F, 0x59, 0x50, 0x83, 0x8B}},
                 173,
                 {{145, {1.735422781, 2.531228624, -0.81}}, {172, {0, 0, -3.03}}},
                 4137,
                 4.0802490458514455,
                 -(0.035 + 0.517) * 6},
        LoadCase{"cutcushion02",
                 {0xE699BD22, 0x2555, 0x46E7, {0x93, 0xC5, 0x4D, 0xA5, 0xD9, 0xDA, 0xE5, 0x24}},
                 165,
                 {{80, {0, 3, 0.080592}}, {145, {1.115220, 2.210439, -0.93}}, {164, {0, 0, -3.03}}},
                 4137,
                 4.0802490458514455,
                 -(0.035 + 0.517) * 6},
        LoadCase{"cutcushion03",
                 {0x950FB640, 0xEE0F, 0x4836, {0x9A, 0xAF, 0x2B, 0x6F, 0xDC, 0x31, 0x89, 0xAA}},
                 173,
                 {{146, {1.674039045, 2.304193004, -0.81}},
                  {149, {1.976053041, 0.545981823, -1.23}},
                  {172, {0, 0, -3.03}}},
                 4137,
                 4.0802490458514455,
                 -(0.035 + 0.517) * 6},
        LoadCase{"cutcushion04",
                 {0xB5A1491B, 0x5C36, 0x4F62, {0x95, 0x3D, 0xA4, 0xE3, 0xFE, 0x4C, 0x9E, 0x2B}},
                 169,
                 {{81, {0.471350228, 2.985745241, -0.155330910}}, {146, {1.412723995, 2.356097491, -0.81}}},
                 4137,
                 4.0802490458514455,
                 -(0.035 + 0.517) * 6},
        LoadCase{"cutcushion05",
                 {0x7FF06F7B, 0x8C8B, 0x40E3, {0x89, 0x27, 0x4E, 0x7B, 0x23, 0x29, 0x8F, 0x33}},
                 165,
                 {{86, {2.35108769, 2.697623798, 0.00930921}}, {145, {1.993403587, 2.531228624, -0.81}}},
                 4137,
                 4.0802490458514455,
                 -(0.035 + 0.517) * 6},
        LoadCase{"cutcushion06",
                 {0x1C0059B2, 0xA630, 0x42AF, {0xA2, 0x04, 0x94, 0xA3, 0x07, 0x9C, 0xB9, 0x63}},
                 165,
                 {{88, {2.772039720, 2.436873721, 0.205299734}}, {145, {1.662393714, 2.462596762, -0.87}}},
                 4137,
                 4.2002490458514455,
                 -(0.045 + 0.517) * 6},
        LoadCase{"cutcushion07",
                 {0xE7337F56, 0x97C3, 0x4520, {0x87, 0x2D, 0xEF, 0x6E, 0x22, 0x48, 0x08, 0xAD}},
                 157,
                 {{148, {0.704336684, 1.210978254, -2.0748}}, {145, {3.141869972, 0, -0.87}}},
                 4137,
                 4.2002490458514455,
                 -(0.045 + 0.517) * 6},
        LoadCase{"cutcushion08",
                 {0xC283D6AF, 0x026E, 0x456B, {0x84, 0xEE, 0x74, 0x95, 0x93, 0x5A, 0xD2, 0x41}},
                 153,
                 {{148, {0, 0.594829180, -2.6916}}, {85, {2.117601105, 2.757709924, -0.171157645}}},
                 4137,
                 4.0802490458514455,
                 -(0.035 + 0.517) * 6},
        LoadCase{"cutcushion09",
                 {0x740B9493, 0xD0AA, 0x4BB7, {0x90, 0xE3, 0xF3, 0xF9, 0xAD, 0x50, 0xD7, 0x2E}},
                 173,
                 {{84, {2.102806191, 2.799000235, -0.27}},
                  {146, {2.536447230, 2.042507711, -0.63}},
                  {164, {0, 0, -3.09}},
                  {165, {2.102806191, 2.799000235, -0.27}}},
                 4139,
                 4.2002490458514455,
                 -(0.045 + 0.517) * 6,
                 2,
                 nullptr,
                 164},
        LoadCase{"cutcushion10",
                 {0x7647CD32, 0x8758, 0x44AE, {0x89, 0xD8, 0xC8, 0xA4, 0x1D, 0x3E, 0x7F, 0x7E}},
                 169,
                 {{145, {1.480795605, 2.758338093, -0.48}}, {168, {0, 0, -3.260464334}}},
                 4137,
                 4.4607133802798176,
                 // A depth write moves the girdle by a quarter of the change.
                 -((0.12 + (0.517 - 0.48341072240472877) / 4) / 2 + 0.517) * 6},
        LoadCase{"cutcushion11",
                 {0xD8C1536E, 0x1DA6, 0x4797, {0xB0, 0xB6, 0xB6, 0x7C, 0x0D, 0x57, 0x12, 0x56}},
                 161,
                 {{145, {1.772807039, 2.547662022, -0.628515210}}, {146, {2.585671059, 1.811219829, -0.5484}}},
                 4137,
                 4.0802490458514455,
                 // A depth write moves the girdle by a seventh of the change.
                 -((0.07 + (0.517 - 0.47) / 7) / 2 + 0.517) * 6},
        LoadCase{"cutcushion12",
                 {0x33282C7C, 0x3589, 0x4A86, {0x9D, 0x2D, 0xBD, 0xC4, 0x21, 0xC7, 0xFB, 0x08}},
                 161,
                 {{145, {1.811572057, 2.586019584, -0.547665380}}, {156, {0, 0.999156869, -2.466}}},
                 4137,
                 4.0802490458514455,
                 -((0.07 + (0.517 - 0.47) / 7) / 2 + 0.517) * 6},
        LoadCase{"cutoctagon01",
                 {0xB300D832, 0x4AA8, 0x4402, {0xB5, 0x87, 0x89, 0xD6, 0x74, 0x45, 0x26, 0xFA}},
                 49,
                 {{0, {0, 2.253253, 1.02}}, {9, {3.425294, 2.027635, 0.54}}, {41, {0.877894, 0.367994, -3.036}}},
                 4138,
                 4.8,
                 -(0.01 + 0.517) * 6},
        LoadCase{"cutoctagon02",
                 {0xF091487A, 0x9FDF, 0x4E8C, {0xAB, 0x6E, 0x61, 0xE4, 0x55, 0xA7, 0x6D, 0xF9}},
                 73,
                 {{24, {2.7, 3.0, 0.06}}, {64, {0, 0.75, -3.132617366}}, {72, {0, 0, -3.78}}},
                 4137,
                 4.8000000000000007,
                 -(0.01 + 0.517) * 6},
        LoadCase{"cutemerald01",
                 {0x6F8130E1, 0xB8A8, 0x4FB2, {0x97, 0x5C, 0x22, 0x90, 0x6A, 0x05, 0x6F, 0x42}},
                 66,
                 {{25, {4.5, 2.1, 0.06}}, {40, {2.864782085, 1.949688693, -1.56}}},
                 4137,
                 4.340339946266961,
                 -(0.01 + 0.517) * 6},
        LoadCase{"cutprincess01",
                 {0xC81B1A4B, 0x5017, 0x4A81, {0x98, 0x9E, 0x64, 0x02, 0x4F, 0xDA, 0xA7, 0x54}},
                 65,
                 {{8, {1.883654977, 2.302430209, 0.588}}, {56, {0.191209339, 0.408790661, -2.49}}},
                 4137,
                 6 * 0.58,
                 -(0.01 + 0.517) * 6},
        LoadCase{"cutprincess02",
                 {0xA526D81D, 0x54DA, 0x45B4, {0xBE, 0xB1, 0x11, 0x88, 0x90, 0xCE, 0x68, 0x12}},
                 73,
                 {{52, {0.369892623, 1.864049221, -1.5}}, {64, {0.191209339, 0.408790661, -2.49}}},
                 4137,
                 6 * 0.58,
                 -(0.01 + 0.517) * 6},
        LoadCase{"cutradiant01",
                 {0xC2E71C02, 0x3CEB, 0x4E4A, {0x9F, 0x49, 0x0A, 0xE0, 0xD4, 0xF3, 0xC1, 0x84}},
                 47,
                 {{0, {0, 2.066566, 1.32}}, {33, {1.073023, 2.796252, -0.6}}, {45, {1.32, 0, -3.072}}},
                 4138,
                 6 * 0.86,
                 -(0.02 + 0.517) * 6},
        LoadCase{"cutoval01",
                 {0xF1E2BCCA, 0x181F, 0x450C, {0xB8, 0xA2, 0x4E, 0x88, 0xA9, 0xD4, 0xD9, 0x62}},
                 163,
                 {{0, {0, 1.8, 0.990249}}, {162, {0, 0, -2.79}}},
                 4136,
                 3.7802490458514457,
                 -(0.025 + 0.517) * 6},
        LoadCase{"cutmarquise02",
                 {0xEA7BE78E, 0x20B2, 0x47F6, {0x89, 0xC1, 0xA7, 0xCF, 0x24, 0x39, 0x99, 0xE6}},
                 159,
                 {{32, {6, 0, 0.15}}, {155, {1.516338, 0, -2.262}}, {158, {0, 0, -2.79}}},
                 4136,
                 3.7802490458514457,
                 -(0.025 + 0.517) * 6},
        LoadCase{"cutpear04",
                 {0xC3C1A347, 0xD4B9, 0x490C, {0xA4, 0x69, 0x78, 0x52, 0xD5, 0x39, 0x15, 0xFE}},
                 153,
                 {{0, {0.06, 1.8, 1.126920}}, {144, {-0.000629, 0.644307, -2.133839}}},
                 4137,
                 3.7642184509436327,
                 -(0.02 + 0.517) * 6,
                 1},
        LoadCase{"cutoval03",
                 {0xCD9C9B9B, 0x82D0, 0x4583, {0xB6, 0xCE, 0x53, 0xE9, 0x12, 0x23, 0x35, 0x36}},
                 153,
                 {{8, {1.08, 2.172792, 0.814110}}, {152, {0, 0, -2.637299}}},
                 4137,
                 3.7642184509436327,
                 -(0.02 + 0.517) * 6},
        LoadCase{"cutmarquise03",
                 {0xB128D821, 0x71B9, 0x46C8, {0xA6, 0xFE, 0xC6, 0xE6, 0xD1, 0x9E, 0x0D, 0xD2}},
                 153,
                 {{2, {3.6, 0, 1.126920}}, {152, {0, 0, -2.637299}}},
                 4137,
                 3.7642184509436327,
                 -(0.02 + 0.517) * 6},
        LoadCase{"cutpear01",
                 {0x465FADDC, 0x6A40, 0x485C, {0x98, 0x4F, 0x85, 0x7C, 0x9C, 0x58, 0xC8, 0xE0}},
                 163,
                 {{32, {6, 0, 0.15}}, {64, {-3, 0, 0.15}}, {162, {0, 0, -2.79}}},
                 4136,
                 3.7802490458514457,
                 -(0.025 + 0.517) * 6,
                 1},
        LoadCase{"cutpear03",
                 {0x15D55151, 0x28DA, 0x4782, {0x9E, 0xC1, 0xE2, 0x90, 0x3F, 0x24, 0x64, 0xDF}},
                 159,
                 {{32, {6, 0, 0.15}}, {158, {0, 0, -2.79}}},
                 4139,
                 3.7802490458514457,
                 -(0.025 + 0.517) * 6,
                 1},
        LoadCase{"pear",
                 {0xFE6BC6E2, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}},
                 158,
                 {{0, {0, 3.624, -0.952749}}, {144, {0, 1.217294, 2.328305}}},
                 19,
                 0.61218053011621321,
                 0.1125 + 0.517 * 6,
                 0,
                 "cutpear05"},
        LoadCase{"cutoval02",
                 {0x41644482, 0xC736, 0x4E9B, {0x94, 0x89, 0x36, 0xE2, 0x7E, 0x1D, 0x06, 0x63}},
                 163,
                 {{0, {0, 1.8, 0.990249}}, {156, {0.908752, 0, -2.262}}, {162, {0, 0, -2.79}}},
                 4136,
                 3.7802490458514457,
                 -(0.025 + 0.517) * 6},
        LoadCase{"cutpear02",
                 {0xB86B970A, 0x4790, 0x47C8, {0x94, 0xEC, 0x73, 0x97, 0xD9, 0x5A, 0x4E, 0x10}},
                 163,
                 {{32, {6, 0, 0.15}}, {64, {-3, 0, 0.15}}, {162, {0, 0, -2.79}}},
                 4136,
                 3.7802490458514457,
                 -(0.025 + 0.517) * 6,
                 1},
        LoadCase{"cutmarquise01",
                 {0xEF87513E, 0x480B, 0x41AF, {0xB1, 0x5A, 0x36, 0x2D, 0xA2, 0x95, 0x02, 0x72}},
                 163,
                 {{32, {6, 0, 0.15}}, {64, {-6, 0, 0.15}}, {162, {0, 0, -2.79}}},
                 4136,
                 3.7802490458514457,
                 -(0.025 + 0.517) * 6}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

}  // namespace
