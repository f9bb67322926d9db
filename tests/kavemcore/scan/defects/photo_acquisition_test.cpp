// The photo source task (files, the save flag, targets without a station)
// and the block task walking a block's photos by their flags.
#include "scan/defects/PhotoAcquisition.h"

#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "document/PropertySet.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/PhotoSegmentation.h"

#include "../../optimise/TerminalCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace photo_acquisition_test {

// A 512 x 512 bright photo with a dark square, written to a file of the
// test's own.
struct AcquisitionFiles : ::testing::Test {
    void SetUp() override
    {
        // Despite its name this is a prefix for file names, not a directory of its own. It
        // contains the test's name, which keeps the files of different tests apart.
        folder = ::testing::TempDir() + "acquisition_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_";
        photo.resize(512, 512);
        for (int i = 0; i < 512 * 512; ++i)
            photo.getPixels()[i] = 230;
        // The square has 30 x 20 = 600 pixels of level 20, inside the range 0 to 100 set below,
        // while the background of 230 lies outside it.
        for (int y = 200; y < 220; ++y)
            for (int x = 300; x < 330; ++x)
                photo.getPixels()[y * 512 + x] = 20;
        photoFile = folder + "photo.bmp";
        ASSERT_TRUE(WritePhotoBitmap(photoFile.c_str(), &photo));
        parameters = new PROPERTY_SET;
        parameters->addRef();
        parameters->addInt(10, "Level (min)", 0);
        parameters->addInt(11, "Level (max)", 100);
        // With both object levels at -1 the object filter stays out of play and the level range
        // alone decides.
        parameters->addInt(12, "Object level (min)", -1);
        parameters->addInt(13, "Object level (max)", -1);
        block = new DF_PHOTO_BLOCK;
        block->addRef();
        // The colours are state shared by all segmentations in the process, so they are reset to
        // give each test the same start.
        ResetSegmentationColours();
    }
    void TearDown() override
    {
        block->release();
        parameters->release();
        std::remove(photoFile.c_str());
    }
    // Photos are handled in the order they are added here, and their flags say where the image
    // comes from and whether it is to be written.
    DF_PHOTO* addPhoto(uint32_t flags, const char* file)
    {
        auto* p = new DF_PHOTO;
        p->addRef();
        p->flags = flags;
        p->setFileName(file);
        block->photos.add(p);
        return p;
    }
    DF_PHOTO* at(int i) const { return static_cast<DF_PHOTO*>(block->photos.get(i)); }
    static std::string bytes(const std::string& file)
    {
        // Read as binary, so no line ending is translated. A file that cannot be opened gives an
        // empty string, not an error.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Steps the task until it answers 1; the number of steps.
    static int run(TASK& task)
    {
        // The count includes the step that answers 1, so a task ending at once gives 1. A task
        // that never ends gives 1000.
        int steps = 1;
        while (task.step() != 1 && steps < 1000)
            ++steps;
        return steps;
    }

    std::string folder;
    std::string photoFile;
    PHOTO_IMAGE photo;
    PROPERTY_SET* parameters = nullptr;
    DF_PHOTO_BLOCK* block = nullptr;
};

}  // namespace photo_acquisition_test

using namespace photo_acquisition_test;

TEST_F(AcquisitionFiles, WithoutTargetsTheFileIsReadAndAMissingOneIsReportedAndTheTaskStillEnds)
{
    PHOTO_IMAGE image;
    image.resize(512, 512);
    image.clear();
    PHOTO_SOURCE_TASK source(&image);
    const MotorTarget targets[] = {{7, 10.0}, {9, 2.0}};
    source.setTargets(targets, 2, false);
    source.setTargets(nullptr, 0, false);  // back to the file
    source.setFileName(photoFile.c_str());
    // Reading from a file takes two steps: the first answers 0 and moves on to state 2, the second
    // ends the task.
    EXPECT_EQ(source.step(), 0);
    EXPECT_EQ(source.state(), 2);
    EXPECT_EQ(source.step(), 1);
    // The first point lies inside the dark square and the second in the background, so both levels
    // show that the file was really read.
    EXPECT_EQ(image.getPixel(310, 210), 20);
    EXPECT_EQ(image.getPixel(10, 10), 230);

    const std::string missing = folder + "missing.bmp";
    PHOTO_SOURCE_TASK lost(&image);
    lost.setFileName(missing.c_str());
    polytest::TerminalCapture capture;
    EXPECT_EQ(lost.step(), 0);
    // The answer 1 means that the task has ended, not that it succeeded; here the printed line
    // tells of the failure.
    EXPECT_EQ(lost.step(), 1);
    EXPECT_NE(capture.received.find("Cannot read photo from file <" + missing + ">\n"), std::string::npos);
    EXPECT_EQ(image.getPixel(310, 210), 20);  // the former content stays
}

// Without the motors and the camera a station photo is not taken: the
// source ends at once as failed with the image untouched, and the block
// task says so for each such photo, segments none and marks none
// processed, however often it runs.
TEST_F(AcquisitionFiles, WithoutAStationNoPhotoIsTakenAndEachIsReported)
{
    PHOTO_IMAGE image;
    image.resize(16, 16);
    image.clear();
    PHOTO_SOURCE_TASK source(&image);
    const MotorTarget targets[] = {{1, 10.0}};
    source.setTargets(targets, 1, false);
    // A source with targets but no station ends in its first step, so failed() is needed to tell
    // this from a finished photo.
    EXPECT_EQ(source.step(), 1);
    EXPECT_TRUE(source.failed());
    EXPECT_EQ(source.state(), 2);
    EXPECT_EQ(image.getPixel(3, 3), 0);

    const DF_POSITION position{1, 5.0};
    // This photo also asks to be written. No image was taken, so the check at the end of the test
    // expects that no file was made.
    DF_PHOTO* first = addPhoto(DF_PHOTO::FROM_STATION | DF_PHOTO::WRITE_FILE, (folder + "first.bmp").c_str());
    first->setName("Ph1_001.BMP");
    first->setPositions(&position, 1);
    DF_PHOTO* second = addPhoto(DF_PHOTO::FROM_STATION, nullptr);
    second->setName("Ph1_002.BMP");
    second->setPositions(&position, 1);
    // The photos are left unprocessed, so a second task meets them again and must report them
    // again instead of passing over them.
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<PHOTO_BLOCK_TASK> task(MakePhotoBlockTask(block, parameters));
        polytest::TerminalCapture capture;
        // The helper would return 1000 for a task that keeps waiting for the station, so a small
        // count shows that it gave up.
        EXPECT_LT(run(*task), 10);
        const std::string& out = capture.received;
        EXPECT_NE(out.find("No station: photo <Ph1_001.BMP> not taken.\n"), std::string::npos) << out;
        EXPECT_NE(out.find("No station: photo <Ph1_002.BMP> not taken.\n"), std::string::npos) << out;
        for (DF_PHOTO* p : {first, second}) {
            EXPECT_EQ(p->flags & DF_PHOTO::PROCESSED, 0u);
            EXPECT_EQ(p->areas.getCount(), 0);
        }
    }
    EXPECT_FALSE(std::ifstream(folder + "first.bmp").good());
}

TEST_F(AcquisitionFiles, TheSaveFlagWritesThePhotoBackToTheFile)
{
    PHOTO_IMAGE image;
    image.resize(512, 512);
    PHOTO_SOURCE_TASK source(&image);
    source.setFileName(photoFile.c_str());
    // Null targets keep the file as the source, while the last argument sets the save flag on its
    // own.
    source.setTargets(nullptr, 0, true);
    EXPECT_EQ(source.flags & PHOTO_SOURCE_TASK::SAVE, 1u);
    const std::string before = bytes(photoFile);
    // With the file gone, its dark square cannot come back from disk. The 0 read at that place
    // later can only stem from the cleared image in memory.
    std::remove(photoFile.c_str());
    // Read fails now: the cleared image is what gets written.
    image.clear();
    polytest::TerminalCapture capture;
    EXPECT_EQ(run(source), 2);
    PHOTO_IMAGE back;
    ASSERT_EQ(ReadPhotoBitmapEx(photoFile.c_str(), &back), 1);
    EXPECT_EQ(back.width, 512);
    EXPECT_EQ(back.getPixel(310, 210), 0);
    EXPECT_FALSE(before.empty());
}

TEST_F(AcquisitionFiles, ProcessedPhotosTakeATurnEachAndReadNothing)
{
    // The processed flag outranks the source flags. Reading this missing file would print a
    // message, so the empty output shows that it was never tried.
    addPhoto(DF_PHOTO::PROCESSED | DF_PHOTO::FROM_FILE, "no-such-photo.bmp");
    addPhoto(DF_PHOTO::PROCESSED | DF_PHOTO::FROM_STATION, nullptr);
    addPhoto(DF_PHOTO::PROCESSED, nullptr);
    std::unique_ptr<PHOTO_BLOCK_TASK> task(MakePhotoBlockTask(block, parameters));
    ASSERT_NE(task, nullptr);
    polytest::TerminalCapture capture;
    // One step for each of the three photos and a last one that finds the end of the block.
    EXPECT_EQ(run(*task), 4);
    EXPECT_EQ(capture.received, "");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(i)->areas.getCount(), 0);
}

TEST_F(AcquisitionFiles, ReadPhotosAreSegmentedButNotWrittenAndFlagsZeroEndTheBlock)
{
    DF_PHOTO* read = addPhoto(DF_PHOTO::FROM_FILE | DF_PHOTO::WRITE_FILE, photoFile.c_str());
    // Flags of zero stop the walk instead of being skipped: the photo after this one has a
    // readable file and still stays unprocessed.
    DF_PHOTO* none = addPhoto(0, nullptr);
    DF_PHOTO* after = addPhoto(DF_PHOTO::FROM_FILE, photoFile.c_str());
    const std::string before = bytes(photoFile);
    std::unique_ptr<PHOTO_BLOCK_TASK> task(MakePhotoBlockTask(block, parameters));
    polytest::TerminalCapture capture;
    run(*task);
    EXPECT_EQ(bytes(photoFile), before);
    EXPECT_EQ(read->flags & DF_PHOTO::PROCESSED, DF_PHOTO::PROCESSED);
    ASSERT_EQ(read->areas.getCount(), 1);
    EXPECT_EQ(static_cast<DF_AREA*>(read->areas.get(0))->pixelCount, 20 * 30);
    EXPECT_EQ(none->flags, 0u);
    EXPECT_EQ(after->flags & DF_PHOTO::PROCESSED, 0u);
    EXPECT_EQ(after->areas.getCount(), 0);
    EXPECT_EQ(capture.received, "");
}

TEST_F(AcquisitionFiles, TheResolutionSizesTheImage)
{
    struct Case {
        int resolution;  // -1: absent
        int side;
        // Resolution 4 means 512 pixels a side and 5 means 1024. An absent or unknown value such
        // as 987 falls back to 4.
        int id;
    } cases[] = {{-1, 512, 4}, {5, 1024, 5}, {4, 512, 4}, {987, 512, 4}};
    for (const Case& c : cases) {
        auto* set = new PROPERTY_SET;
        set->addRef();
        if (c.resolution >= 0)
            set->addInt(24, "Resolution", c.resolution);
        std::unique_ptr<PHOTO_BLOCK_TASK> task(MakePhotoBlockTask(block, set));
        // The test's reference is given back before the checks. The image gets its size when the
        // task is made, so no step is needed.
        set->release();
        EXPECT_EQ(task->image->width, c.side) << c.resolution;
        EXPECT_EQ(task->image->height, c.side) << c.resolution;
        EXPECT_EQ(task->image->resolution, c.id) << c.resolution;
    }
}

TEST_F(AcquisitionFiles, UnreadableFilesAreReportedAndSkippedAndFailedWritesReported)
{
    const std::string missing = folder + "missing.bmp";
    DF_PHOTO* lost = addPhoto(DF_PHOTO::FROM_FILE, missing.c_str());
    DF_PHOTO* unnamed = addPhoto(DF_PHOTO::FROM_FILE, nullptr);
    // The directory in this path is never created, so opening the file for writing fails.
    const std::string unwritable = folder + "no-folder/photo.bmp";
    // Without a notice panel the scene source prints its notice, then the
    // (former) image is written.
    const PHOTO_NOTICE_HOOK old = SetPhotoNoticeHook(nullptr);
    DF_PHOTO* scene = addPhoto(DF_PHOTO::FROM_SCENE | DF_PHOTO::WRITE_FILE, unwritable.c_str());
    std::unique_ptr<PHOTO_BLOCK_TASK> task(MakePhotoBlockTask(block, parameters));
    polytest::TerminalCapture capture;
    run(*task);
    // The hook is one setting for the whole process, so the former one is put back before the
    // checks.
    SetPhotoNoticeHook(old);
    const std::string& out = capture.received;
    EXPECT_NE(out.find("Cannot load photo from file <" + missing + ">.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Cannot load photo from file <(null)>.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Get image from active window not yet emplemented.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Cannot save photo to file <" + unwritable + ">.\n"), std::string::npos) << out;
    EXPECT_EQ(lost->flags & DF_PHOTO::PROCESSED, 0u);
    EXPECT_EQ(unnamed->flags & DF_PHOTO::PROCESSED, 0u);
    EXPECT_EQ(lost->areas.getCount(), 0);
    // A failed save does not undo the work: the photo was segmented and counts as processed. A
    // failed load leaves the flag unset.
    EXPECT_EQ(scene->flags & DF_PHOTO::PROCESSED, DF_PHOTO::PROCESSED);
}

TEST_F(AcquisitionFiles, TheNoticeHookGivesTheSceneSourceItsPanelTask)
{
    struct Notice : TASK {
        int step() override { return 1; }
    };
    // A lambda must capture nothing to become a plain function pointer, so the text goes through a
    // static variable. That one outlives the test and is therefore cleared first.
    static std::string seen;
    seen.clear();
    const PHOTO_NOTICE_HOOK old = SetPhotoNoticeHook([](const char* title, const char* text) -> TASK* {
        seen = std::string(title) + "|" + text;
        // The new task is handed to the caller of the hook; the test keeps no pointer to it.
        return new Notice;
    });
    addPhoto(DF_PHOTO::FROM_SCENE, nullptr);
    std::unique_ptr<PHOTO_BLOCK_TASK> task(MakePhotoBlockTask(block, parameters));
    polytest::TerminalCapture capture;
    run(*task);
    SetPhotoNoticeHook(old);
    EXPECT_EQ(seen, "Getting image from active scene|Get image from active window not yet emplemented.\n");
    // With a hook in place the notice goes to the panel and must not be printed as well.
    EXPECT_EQ(capture.received.find("emplemented"), std::string::npos);
    EXPECT_EQ(at(0)->flags & DF_PHOTO::PROCESSED, DF_PHOTO::PROCESSED);
}
