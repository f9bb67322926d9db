// The background page's run on a simulated empty holder: the average and
// the camera noise on the centre pixel, the scene photo replaced by the
// average, a run stopped before the first photo, a scene without a photo
// and the correction of the stored background.

#include "TuneStepSupport.h"
#include "TempFolder.h"

#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "ui/station/BackgroundPage.h"
#include "ui/toolkit/TextLabel.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>

namespace background_page_test {
namespace {

using tune_test::RecordingScene;
using tune_test::TuneStepTest;

class PhotoScene : public RecordingScene {
public:
    OBJECT* getPicture() override { return picture; }
    OBJECT* picture = nullptr;
};

// An empty holder: level 200 with a noise of up to 2 either way; the
// centre pixel walks 198, 199, .., 202.
class EmptyHolder : public BACKGROUND_PHOTO_SOURCE {
public:
    bool take(PHOTO_IMAGE* image) override
    {
        if (stopAt >= 0 && taken == stopAt && page)
            page->running.store(0);
        if (refuse)
            return false;
        unsigned char* p = image->getPixels();
        const int n = image->width * image->height;
        for (int i = 0; i < n; ++i)
            p[i] = static_cast<unsigned char>(200 + ((i * 7 + taken * 3) % 5) - 2);
        const int centre = (image->height + 1) * image->width / 2;
        p[centre] = static_cast<unsigned char>(198 + taken % 5);
        ++taken;
        return true;
    }
    int taken = 0;
    int stopAt = -1;
    bool refuse = false;
    WIZARD_PAGE* page = nullptr;
};

class BackgroundPage : public TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        frame = Frame(CreateWizardFrame("Tune"));
        photo.resize(64, 48);
        photo.clear();
        scene.picture = &photo;
        SetCurrentObject(&scene);
        page = new BACKGROUND_PAGE(&count, &holder);
        holder.page = page;
        frame->addPage(page);
        frame->selectPage(frame->findPage(page));
    }
    void run()
    {
        ASSERT_EQ(page->RunProcess(), 1);
        page->waitForRun();
    }
    std::string line(int i) const { return page->lines[i]->getText(); }

    WIZARD_FRAME* frame = nullptr;
    BACKGROUND_PAGE* page = nullptr;
    PHOTO_IMAGE photo;
    PhotoScene scene;
    EmptyHolder holder;
    INT_HOLDER count{10};
};

TEST_F(BackgroundPage, TheAverageOfAnEmptyHolderIsItsLevel)
{
    run();
    EXPECT_EQ(holder.taken, 10);
    EXPECT_EQ(line(0), "Statistic on 10 images:");
    EXPECT_EQ(line(1), "Camera noise on center of image: 4");
    ASSERT_EQ(line(2).rfind("Average background value: ", 0), 0u);
    EXPECT_NEAR(std::atof(line(2).c_str() + 26), 200.0, 0.5);
    // The scene photo is the average now.
    for (int i : {0, 100, 64 * 48 - 1})
        EXPECT_NEAR(photo.getPixels()[i], 200, 2) << i;
    EXPECT_EQ(page->result.load(), 1);
    EXPECT_FALSE(page->isRunning());
}

TEST_F(BackgroundPage, ARunStoppedBeforeTheFirstPhotoKeepsThePhoto)
{
    holder.stopAt = 0;
    holder.refuse = true;
    photo.getPixels()[5] = 17;
    run();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(line(i), "") << i;
    EXPECT_EQ(photo.getPixels()[5], 17);
    EXPECT_EQ(page->result.load(), 0);
}

TEST_F(BackgroundPage, WithoutAScenePhotoTheRunEndsAtOnce)
{
    scene.picture = nullptr;
    run();
    EXPECT_EQ(holder.taken, 0);
    EXPECT_EQ(line(7), "Not found active scene or unknown photo format.");
}

TEST_F(BackgroundPage, TheStoredBackgroundIsCorrectedOrReportedMissing)
{
    vt_test::TempFolder folder{"/tmp"};  // the zoom system keeps 39 characters of a name
    page->correctBackground.set(1);
    const std::string file = folder.file("back.bmp");
    {
        ZOOM_REFERENCE zoom;
        const char* name = file.c_str();
        ASSERT_EQ(zoom.write(12, PROPERTY_TEXT, &name), 0);
    }
    run();
    EXPECT_EQ(line(3), "Could not load previous background.");
    EXPECT_EQ(page->result.load(), 0);

    PHOTO_IMAGE previous;
    previous.resize(64, 48);
    for (int i = 0; i < 64 * 48; ++i)
        previous.getPixels()[i] = 100;
    ASSERT_TRUE(WritePhotoBitmap(file.c_str(), &previous));
    holder.taken = 0;
    run();
    EXPECT_EQ(line(3).rfind("Background was successfuly corrected. Recovered ", 0), 0u) << line(3);
    EXPECT_EQ(page->result.load(), 1);
}

}  // namespace
}  // namespace background_page_test
