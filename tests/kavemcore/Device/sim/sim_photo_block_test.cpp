// Photo blocks shot by the simulated station: a stone holding one dark
// inclusion photographed at several motor positions and written ("Write
// photo"); the files decode as 512 x 512 8-bit grey and, typed in as
// addPhotoBlock blocks, give the same areas, and the defect finder run
// locates the inclusion from both alike.
#include "SimStationFixture.h"

#include "Device/EngineDevice.h"
#include "Device/StationPose.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/Console.h"
#include "mainlib/Workspace.h"
#include "scan/defects/DefectFinderRun.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/PhotoAcquisition.h"
#include "scan/defects/PhotoSegmentation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sim_photo_block_test {

// Segmentation that keeps only the inclusion (0), below the stone's grey
// (40); one reference.
PROPERTY_SET* InclusionParameters()
{
    auto* parameters = new PROPERTY_SET;
    parameters->addRef();
    parameters->addInt(10, "Level (min)", 0);
    parameters->addInt(11, "Level (max)", 25);
    parameters->addInt(12, "Object level (min)", -1);
    parameters->addInt(13, "Object level (max)", -1);
    ResetSegmentationColours();
    return parameters;
}

class SimPhotoBlock : public sim_station::SimStationTest {
protected:
    void SetUp() override
    {
        SimStationTest::SetUp();
        station("", "Cylinder= 6 4\nZoom= 16\nInclusion= 0.8 0.5 2 0.4\nIndex= 1.5\n");
        parameters = InclusionParameters();
    }
    void TearDown() override
    {
        parameters->release();
        SimStationTest::TearDown();
    }
    // Runs the block's task, pumping the loop for the motors.
    bool acquire(DF_PHOTO_BLOCK* block)
    {
        std::unique_ptr<PHOTO_BLOCK_TASK> task(MakePhotoBlockTask(block, parameters));
        return task && pumpUntil([&] { return task->step() == 1; }, 30);
    }
    PROPERTY_SET* parameters = nullptr;
};

// The output of the command line; empty when it could not run.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

}  // namespace sim_photo_block_test

using namespace sim_photo_block_test;

TEST_F(SimPhotoBlock, TheStationShotInclusionIsFoundAgainInTheWrittenFiles)
{
    auto* block = new DF_PHOTO_BLOCK;
    block->addRef();
    std::vector<std::string> files;
    for (int i = 0; i < 2; ++i) {
        files.push_back((folder_ / ("photo" + std::to_string(i) + ".bmp")).string());
        auto* photo = new DF_PHOTO;
        photo->addRef();
        photo->flags = DF_PHOTO::FROM_STATION | DF_PHOTO::WRITE_FILE;
        const DF_POSITION at{1, 30.0 * i};
        photo->setPositions(&at, 1);
        photo->setFileName(files.back().c_str());
        block->photos.add(photo);
    }
    ASSERT_TRUE(acquire(block));
    double centres[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        auto* photo = static_cast<DF_PHOTO*>(block->photos.get(i));
        EXPECT_EQ(photo->flags & DF_PHOTO::PROCESSED, DF_PHOTO::PROCESSED) << i;
        ASSERT_EQ(photo->areas.getCount(), 1) << i;
        const auto* area = static_cast<DF_AREA*>(photo->areas.get(0));
        EXPECT_GT(area->pixelCount, 500) << i;
        centres[i] = area->centreX;
    }
    // Turned 30 degrees, the inclusion is seen elsewhere.
    EXPECT_GT(std::abs(centres[0] - centres[1]), 5);

    if (std::system("command -v identify >/dev/null 2>&1") == 0) {
        for (const std::string& file : files)
            EXPECT_EQ(Output("identify -format '%w %h %z %[type]' '" + file + "'"), "512 512 8 Grayscale") << file;
    } else if (std::system("command -v bmptopnm >/dev/null 2>&1") == 0) {
        for (const std::string& file : files)
            EXPECT_EQ(Output("bmptopnm '" + file + "' 2>/dev/null | head -c 15"), "P5\n512 512\n255\n") << file;
    }

    // The same files as a typed-in block.
    PtrArray& global = GlobalPhotoBlocks();
    const int before = global.getCount();
    RunCommandLine(("addPhotoBlock Typed " + files[0] + " " + files[1]).c_str(), 0);
    ASSERT_EQ(global.getCount(), before + 1);
    auto* typed = static_cast<DF_PHOTO_BLOCK*>(global.removeAt(before));
    ASSERT_TRUE(acquire(typed));
    ASSERT_EQ(typed->photos.getCount(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* shot = static_cast<DF_PHOTO*>(block->photos.get(i));
        auto* read = static_cast<DF_PHOTO*>(typed->photos.get(i));
        ASSERT_EQ(read->areas.getCount(), 1) << i;
        const auto* a = static_cast<DF_AREA*>(shot->areas.get(0));
        const auto* b = static_cast<DF_AREA*>(read->areas.get(0));
        EXPECT_EQ(a->pixelCount, b->pixelCount) << i;
        EXPECT_DOUBLE_EQ(a->centreX, b->centreX) << i;
        EXPECT_DOUBLE_EQ(a->centreY, b->centreY) << i;
    }
    typed->release();
    block->release();
}

namespace sim_photo_block_test {

using sim_station::SimCameraBasis;
using sim_station::SimPyramid;

// The pyramid holding one inclusion, shot in blocks during the run.
class SimDefectRun : public sim_station::SimStationTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override
    {
        SimStationTest::SetUp();
        savedCamera = CameraBasis();
        savedIndex = GetRefractiveIndex();
    }
    void TearDown() override
    {
        CameraBasis() = savedCamera;
        SetRefractiveIndex(savedIndex);
        if (parameters)
            parameters->release();
        // The station keeps its motors where they stood: the tilt goes back.
        if (GetEngineSystem()) {
            const ENGINE_ITEM home[2] = {{1, 0}, {2, 0}};
            EXPECT_TRUE(EngineMove(home, 2, true, nullptr, nullptr, nullptr));
        }
        SimStationTest::TearDown();
    }
    void shoot(double index)
    {
        station("", "Pyramid= 8 6\nZoom= 16\nInclusion= " + Inclusion() + "\nIndex= " + std::to_string(index) + "\n");
        // From level and 0, wherever an earlier test left the motors.
        const ENGINE_ITEM home[5] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
        ASSERT_TRUE(EngineMove(home, 5, true, nullptr, nullptr, nullptr));
        CameraBasis() = SimCameraBasis(0.390625, 16);
        SetRefractiveIndex(index);
        parameters = InclusionParameters();
        parameters->addDouble(14, "Linearize (delta)", 3, 1.0);
        parameters->addDouble(15, "Contour magn", 3, 1.0);
        parameters->addDouble(19, "Linear eps", 3, 1.0);
        parameters->addDouble(20, "Volume eps", 3, 1.0);
        parameters->addInt(25, "Intersect", 1);
        parameters->addDouble(31, "Defect offset(mm)", 3, kOffset);
    }
    static std::string Inclusion() { return "0.5 0.3 2 0.35"; }
    // Runs the finder over the set to its end.
    bool run(DF_BLOCK_SET* set)
    {
        std::unique_ptr<DEFECT_FINDER_TASK> task(MakeDefectFinderTask(set, &model, parameters, nullptr, nullptr));
        return task && pumpUntil([&] { return task->step() == 1; }, 120);
    }

    static constexpr double kOffset = 0.1;
    const DEVORU inclusion{0.5, 0.3, 2};
    POLYHEDRON_ENTRY model{SimPyramid()};
    PROPERTY_SET* parameters = nullptr;
    BASIS savedCamera;
    double savedIndex = 1;
};

// A block of station photos at the holder angles (motor 1) and the tilt
// (motor 2), written to the files.
DF_PHOTO_BLOCK* StationBlock(const char* name, const std::vector<double>& angles, double tilt,
                             const std::filesystem::path& folder, std::vector<std::string>& files)
{
    auto* block = new DF_PHOTO_BLOCK;
    block->addRef();
    block->setName(name);
    for (double angle : angles) {
        files.push_back((folder / (std::string(name) + std::to_string(files.size()) + ".bmp")).string());
        auto* photo = new DF_PHOTO;
        photo->addRef();
        photo->flags = DF_PHOTO::FROM_STATION | DF_PHOTO::WRITE_FILE;
        const DF_POSITION at[2] = {{1, angle}, {2, tilt}};
        photo->setPositions(at, 2);
        photo->setFileName(files.back().c_str());
        block->photos.add(photo);
    }
    return block;
}

struct FoundLink {
    int block;
    std::string name;
    DEVORU point;
};

// Every link with a result body, block by block: its name and point.
std::vector<FoundLink> FoundLinks(const DF_BLOCK_SET& set)
{
    std::vector<FoundLink> out;
    for (int b = 0; b < set.blocks.getCount(); ++b) {
        const auto* block = static_cast<const DF_PHOTO_BLOCK*>(set.blocks.get(b));
        for (int i = 0; i < block->links.getCount(); ++i) {
            const auto* link = static_cast<const DF_DEFECT*>(block->links.get(i));
            if (link->result && link->result->polyhedron)
                out.push_back({b, link->getName(), link->result->point});
        }
    }
    return out;
}

double Distance(const DEVORU& a, const DEVORU& b) { return std::sqrt((a - b) | (a - b)); }

}  // namespace sim_photo_block_test

TEST_P(SimDefectRun, TheRunLocatesTheInclusionAndTheWrittenFilesGiveTheSameLinks)
{
    shoot(GetParam());
    auto* set = new DF_BLOCK_SET;
    set->addRef();
    std::vector<std::string> front, side, tilted;
    set->blocks.add(StationBlock("front", {0, 10, 20}, 0, folder_, front));
    set->blocks.add(StationBlock("side", {90, 100, 110}, 0, folder_, side));
    set->blocks.add(StationBlock("tilted", {45, 55}, 15, folder_, tilted));
    ASSERT_TRUE(run(set));
    // Each block's own links, and the combined ones in the first block.
    const auto found = FoundLinks(*set);
    std::vector<double> nearest(3, 1e9);
    std::string links;
    for (const FoundLink& link : found) {
        nearest[link.block] = std::min(nearest[link.block], Distance(link.point, inclusion));
        links += link.name + " at " + std::to_string(link.point.x) + " " + std::to_string(link.point.y) + " " +
            std::to_string(link.point.z) + "\n";
    }
    for (int b = 0; b < 3; ++b)
        EXPECT_LE(nearest[b], kOffset) << b << "\n" << links;

    // The same files typed in, one addPhotoBlock line a block.
    auto* typed = new DF_BLOCK_SET;
    typed->addRef();
    PtrArray& global = GlobalPhotoBlocks();
    for (const auto& [name, files] :
         {std::pair{"front", &front}, std::pair{"side", &side}, std::pair{"tilted", &tilted}}) {
        std::string line = std::string("addPhotoBlock ") + name;
        for (const std::string& f : *files)
            line += " " + f;
        const int before = global.getCount();
        RunCommandLine(line.c_str(), 0);
        ASSERT_EQ(global.getCount(), before + 1);
        typed->blocks.add(global.removeAt(before));
    }
    ASSERT_TRUE(run(typed));
    const auto again = FoundLinks(*typed);
    ASSERT_EQ(again.size(), found.size()) << links;
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(again[i].block, found[i].block);
        EXPECT_EQ(again[i].name, found[i].name);
        EXPECT_LE(Distance(again[i].point, found[i].point), 1e-9) << found[i].name;
    }
    typed->release();
    set->release();
}

// Without refraction, and refracted at the pyramid's faces.
INSTANTIATE_TEST_SUITE_P(Indexes, SimDefectRun, ::testing::Values(1.0, 1.5, 2.4));
