// A photo block shot by the simulated station: a stone holding one dark
// inclusion photographed at two motor positions and written ("Write
// photo"); the files decode as 512 x 512 8-bit grey and, typed in as an
// addPhotoBlock block, give the same areas as the shot block.
#include "SimStationFixture.h"

#include "document/PropertySet.h"
#include "mainlib/Console.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/PhotoAcquisition.h"
#include "scan/defects/PhotoSegmentation.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace sim_photo_block_test {

class SimPhotoBlock : public sim_station::SimStationTest {
protected:
    void SetUp() override
    {
        SimStationTest::SetUp();
        station("", "Cylinder= 6 4\nZoom= 16\nInclusion= 0.8 0.5 2 0.4\nIndex= 1.5\n");
        parameters = new PROPERTY_SET;
        parameters->addRef();
        // Only the inclusion (0) is below the stone's grey (40).
        parameters->addInt(10, "Level (min)", 0);
        parameters->addInt(11, "Level (max)", 25);
        parameters->addInt(12, "Object level (min)", -1);
        parameters->addInt(13, "Object level (max)", -1);
        ResetSegmentationColours();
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
