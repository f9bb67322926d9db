// The pixel ratio calibration's pages in a wizard frame on sysdeck's
// screen in memory: the series pages' medians and automatic scan, the
// cylinder pages' Skip and Finish, the result table and the apply page,
// and the chapter end to end on the simulated station.
#include "SanitizerSlowdown.h"
#include "ScopedProgramDir.h"
#include "StationDesktopTest.h"
#include "TempFolder.h"
#include "TuneStepSupport.h"

#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationState.h"
#include "Device/StationTables.h"
#include "Geometry/ImageTracer.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/ObjectNames.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/GrayImage.h"
#include "mainlib/StationState.h"
#include "Photo/ScenePanels.h"
#include "ui/station/PixelRatioPages.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/station/WizardFrame.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pixel_ratio_pages_test {
namespace {

// Tests the chapter by driving its pages in a wizard frame, with photos coming from a callback in
// the shared record or from the simulated station. The fixture replaces the global station tables,
// zoom system, measuring frames, camera pixel size and contour extractor with known ones, so a
// test must not rely on what ran before it. A test calls chapter() to build the pages, sets the
// record's callback or loads devices with station(), and then moves with next(), finish() or
// selectPage(). Series pages work in a procedure of their own, so next() waits for it before
// results are read. Results are checked on the pages, in the record and in the camera pixel size.
int gLevel = 110;  // half way between the simulated stone (40) and background (180)

// The level sits 70 above the stone's 40 and 70 below the background's 180, so the edge found is
// the same for a dark band on a light ground. A fractional offset is rounded to the nearest whole
// level: 0.6 gives 111. Each call returns a new object.
CONTOUR_THRESHOLD* TestExtractor(double offset)
{
    return new CONSTANT_THRESHOLD(gLevel + static_cast<int>(std::lround(offset)));
}

// Remembers the finish's text and answers a page of the test.
struct TaskEntry : TUNE_TASK_ITEM {
    WIZARD_STEP* finish(const char* text) override
    {
        ++calls;
        result = text ? text : "<none>";
        return target;
    }
    std::string result;
    int calls = 0;
    // Stays null until chapter() points it at the end page, which has to exist first.
    WIZARD_STEP* target = nullptr;
};

// A page to land on after the chapter.
class EndPage : public WIZARD_PAGE {
public:
    // Its run() is empty, so arriving here starts no work that next() would have to wait out.
    EndPage() : WIZARD_PAGE(1, nullptr) {}
    void run() override {}
};

class PixelRatioPages : public station_test::StationDesktopTest {
protected:
    // The base class comes first, then each global is saved before it is overwritten. The zoom
    // system is created only after the fresh tables have their zoom and holder entry.
    void SetUp() override
    {
        StationDesktopTest::SetUp();
        InitPhotoDevices();
        // The tables are moved out, not copied, so the old entries live on in saved_ and TearDown
        // can move the same ones back.
        saved_ = std::move(GetStationTables());
        GetStationTables() = STATION_TABLES{};
        ResetStepTable(GetStationTables());
        GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        GetStationTables().holders.push_back(std::make_unique<HOLDER_ENTRY>());
        CreateZoomSystem();
        frames_ = *GetPhotoFrameSettings();
        // The measuring band across the middle of cylinders standing on
        // row 255.5 or lying there.
        GetPhotoFrameSettings()->frame2 = PHOTO_FRAME{0.45, 0.30, 0.55, 0.45};
        // Both values are read before the next line overwrites them. The tests then start from
        // width 256 and ratio 1, so a measured total other than 256 shows up as a changed ratio.
        GetCameraPixelSize(&pixelSize_, &pixelRatio_);
        SetCameraPixelSize(256, 1);
        // The setter returns the maker that was active before, which TearDown hands back.
        extractor_ = SetContourExtractorMaker(&TestExtractor);
        gLevel = 110;
    }
    // Works on whatever frames are still open. A test that has destroyed its own frame, as the
    // mid-scan one does, leaves an empty list and the loop does nothing.
    void closePanels() override
    {
        for (WIZARD_FRAME* f : desktop_test::OpenPanels<WIZARD_FRAME>())
            PANEL::destroy(f);
    }
    void TearDown() override
    {
        // The base class tears down while the test's extractor, zoom system and tables are still
        // in place, so that anything it runs can still use them. The globals go back only
        // afterwards.
        StationDesktopTest::TearDown();
        SetContourExtractorMaker(extractor_);
        SetCameraPixelSize(pixelSize_, pixelRatio_);
        *GetPhotoFrameSettings() = frames_;
        // The zoom system is dropped before the tables are exchanged, the reverse of the order in
        // SetUp.
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(saved_);
    }

    // The simulated station: motor 1 fast, the camera with the scene keys.
    void station(const std::string& camera)
    {
        // The camera argument is pasted into the photo device's section, so it may hold several
        // keys separated by line breaks, such as a cylinder, a zoom and a ratio. Calling station()
        // again in one test changes the scene in front of the camera.
        const std::string path = folder_.write(
            "Drivers.ini",
            "Device= Engine Sim\nBeginData\nModule= SimStation.dll\n" + test_support::SimTimeScaleLine(100) + "Speed= 100000\n"
            "Rx.Converter= 0 0.0001 0\nRx.WorkArea= -1000 1000\nEndData\nEndDevice\n"
            "Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n" +
                camera + "\nEndData\nEndDevice\n");
        // Lives until the function returns, so it covers the loading of the simulation module
        // below.
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        // The command takes writable char pointers, so the path is copied into a string whose
        // buffer stays valid for the whole call.
        std::string file = path;
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), file.data()};
        LoadDeviceCommand(3, argv);
        // A failed ASSERT in a helper ends the helper alone. The calling test would run on without
        // devices.
        ASSERT_NE(GetEngineSystem(), nullptr);
        ASSERT_NE(GetPhotoDevice(), nullptr);
    }

    // The chapter in a frame: its first page shown.
    void chapter()
    {
        // host_ and frame_ are the same object seen through two types: the first adds and selects
        // pages, the second gives access to the page list and the current page.
        host_ = CreateWizardFrame("Tune Hardware");
        frame_ = static_cast<WIZARD_FRAME*>(host_);
        // The apply page is made first because it holds the record that the other pages share. It
        // reports the chapter's end to task_, which therefore has to outlive it.
        apply_ = new PIXEL_RATIO_APPLY_PAGE(&task_);
        // Pictures go under the test's temporary folder, where the tests also place files that the
        // chapter is expected to remove.
        apply_->record.folder = photos_.path() + "/DXDY";
        // The operator's measuring band for the standing cylinders, as in
        // the frame settings above.
        apply_->record.horizontalBand.set(3.0, 0.30, 3.0, 0.45);
        first_ = AddPixelRatioPages(host_, apply_, nullptr);
        end_ = new EndPage;
        // Added after the chapter's 22 pages, so it follows the apply page. The task entry then
        // names it as the page to go to.
        host_->addPage(end_);
        task_.target = end_;
        host_->selectPage(frame_->findPage(first_));
    }
    // The frame's page at the chapter's index: 4 per cylinder, then the
    // table (20) and the apply page (21).
    template <class T>
    T* page(int index) const
    {
        // The index counts from the chapter's first page, not from the start of the frame. A page
        // of another type gives null, so a wrong index shows up as a null pointer and not as a
        // misread object.
        return dynamic_cast<T*>(frame_->pages[frame_->findPage(first_) + index]);
    }
    // j counts from 0: the third cylinder is j = 2 and its page has index 8, while standingPage(1)
    // is at 4 * 1 + 3 = 7.
    CYLINDER_PAGE* cylinderPage(int j) const { return page<CYLINDER_PAGE>(4 * j); }
    HORIZONTAL_SERIES_PAGE* lyingPage(int j) const { return page<HORIZONTAL_SERIES_PAGE>(4 * j + 1); }
    VERTICAL_SETUP_PAGE* setupPage(int j) const { return page<VERTICAL_SETUP_PAGE>(4 * j + 2); }
    VERTICAL_SERIES_PAGE* standingPage(int j) const { return page<VERTICAL_SERIES_PAGE>(4 * j + 3); }
    PIXEL_RATIO_TABLE_PAGE* table() const { return page<PIXEL_RATIO_TABLE_PAGE>(20); }

    // Next, then the page's procedure waited for.
    void next()
    {
        // Advancing may start the new page's procedure, which runs beside the test. The wait pumps
        // events until the page reports that it is no longer running, and RunUntilIdle then
        // handles what is still queued. If the current page is not a WIZARD_PAGE there is nothing
        // to wait for.
        frame_->advance();
        if (auto* p = dynamic_cast<WIZARD_PAGE*>(frame_->currentPage())) {
            EXPECT_TRUE(pump([p] { return !p->isRunning(); })) << "the procedure did not end";
            RunUntilIdle();
        }
    }
    // Whether the window shows the file's picture with its top left at (x, y).
    static ::testing::AssertionResult ShowsFile(const DesktopWindow* w, int x, int y, const char* file)
    {
        // The loaded picture belongs to this function and is freed on return. One that cannot be
        // loaded is reported as a failure, not taken as a match.
        std::unique_ptr<GRAY_IMAGE> image(LoadBitmap8(file));
        if (!image)
            return ::testing::AssertionFailure() << "cannot load " << file;
        for (int row = 0; row < image->height; ++row)
            for (int column = 0; column < image->width; ++column) {
                // The picture's rows follow each other without padding. Screen pixels are read in
                // screen coordinates, so the window's corner is added to the offset inside the
                // window. The first differing pixel, row by row, ends the comparison.
                const int want = image->pixels()[row * image->width + column];
                const int got = Pixel(w->left + x + column, w->top + y + row);
                if (want != got)
                    return ::testing::AssertionFailure() << file << " at (" << column << ", " << row << "): screen "
                                                         << got << ", picture " << want;
            }
        return ::testing::AssertionSuccess();
    }
    static std::string line(WIZARD_PAGE* page, int i)
    {
        // A label without text gives an empty string, so it can be compared like any other line.
        const char* t = page->lines[i]->getText();
        return t ? t : "";
    }

    // Holds the driver file written by station(); the pictures have a temporary folder of their
    // own below.
    vt_test::TempFolder folder_;
    vt_test::TempFolder photos_;
    WIZARD_HOST* host_ = nullptr;
    WIZARD_FRAME* frame_ = nullptr;
    PIXEL_RATIO_APPLY_PAGE* apply_ = nullptr;
    CYLINDER_PAGE* first_ = nullptr;
    EndPage* end_ = nullptr;
    // Passed to the apply page by address, so it is a member and not a local of chapter().
    TaskEntry task_;

private:
    STATION_TABLES saved_;
    PhotoFrameSettings frames_;
    double pixelSize_ = 256, pixelRatio_ = 1;
    CONTOUR_EXTRACTOR_MAKER extractor_ = nullptr;
};

Gr_box WindowBox(const Control* c)
{
    // Returned unconverted: the boxes expected by the picture test are in the control's own
    // coordinates.
    return c->box;
}

// A photo of a dark band of the given height lying across the middle.
void LyingBand(PHOTO_IMAGE* image, int height)
{
    // The band is centred on row 256, so it suits a picture 512 rows high. Odd heights keep their
    // exact count: 13 gives rows 250 to 262. It also stops 40 pixels short of both sides, so
    // background surrounds it and its outline is closed.
    unsigned char* p = image->getPixels();
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            p[y * image->width + x] = (y >= 256 - height / 2 && y < 256 - height / 2 + height && x > 40 &&
                                       x < image->width - 40)
                ? 40
                : 180;
}

// Offers its own photo as the scene's picture and counts the refreshes, which shows whether an
// average reached the current scene and how often.
class SceneWithPhoto : public SCENE_PANEL {
public:
    OBJECT* getPicture() override { return &photo; }
    void refresh() override { ++refreshes; }
    PHOTO_IMAGE photo;
    int refreshes = 0;
};

// Five bands of 10, 11, 12, 13 and 100 rows have the median 12 but the mean 29.2, so the one
// outlier would spoil an average and leaves the median alone.
TEST_F(PixelRatioPages, TheSeriesUsesTheMedianDiameter)
{
    chapter();
    SceneWithPhoto scene;
    ASSERT_TRUE(scene.photo.resize(512, 512));
    // The scene is a local object, so the test has to clear the current object again before it
    // ends.
    SetCurrentObject(&scene);
    HORIZONTAL_SERIES_PAGE* lying = lyingPage(0);
    std::vector<int> heights = {10, 11, 12, 13, 100};
    // Counts single photos, not averages: shots 0 to 9 take the first height and shots 40 to 49
    // the last. A 51st photo would index past the list, and the callback is replaced before
    // another image is taken.
    size_t shot = 0;
    apply_->record.takePhoto = [&](PHOTO_IMAGE* image, int, int, int, int) {
        LyingBand(image, heights[shot / 10]);  // ten photos to an average
        ++shot;
        return 1;
    };
    // The images are taken by direct calls, outside the page's procedure, so nothing has to be
    // waited for.
    for (size_t i = 0; i < heights.size(); ++i)
        lying->takeOneImage();
    ASSERT_EQ(lying->contours.size(), 5u);
    double third = 0;
    // The expected median is measured from the third contour by the record itself. The pixel edge
    // may lie up to a row off 12, but the page has to use exactly this value.
    ASSERT_TRUE(apply_->record.horizontalDiameter(third, lying->contours[2]));
    EXPECT_NEAR(third, 12, 1);
    EXPECT_DOUBLE_EQ(lying->median, third);
    EXPECT_TRUE(lying->found);
    char expected[96];
    // Kept for the failing shot further down, where the same text must still be shown.
    std::snprintf(expected, sizeof expected, "Average diameter on 5 images %.4f pix", third);
    EXPECT_EQ(line(lying, 1), expected);
    EXPECT_STREQ(lying->nextText(), "Next >>");
    // The current scene shows the last average.
    EXPECT_EQ(scene.photo.getPixels()[256 * 512 + 256], 40);
    // The last band has 100 rows, 206 to 305. Row 256 is inside it and dark; row 200 lies above it
    // and shows background.
    EXPECT_EQ(scene.photo.getPixels()[200 * 512 + 256], 180);
    EXPECT_EQ(scene.refreshes, 5);

    // "Take one more image" with a failing camera: no diameter, the
    // samples stay.
    apply_->record.takePhoto = [](PHOTO_IMAGE*, int, int, int, int) { return 0; };
    ASSERT_STREQ(lying->button->getText(), "Take one more image");
    // A callback answer of 0 means that no photo was made. The message changes, while the median
    // line and the refresh count stay as they were.
    lying->button->click();
    EXPECT_EQ(line(lying, 0), "Could not calculate diameter on last image");
    EXPECT_EQ(line(lying, 1), expected);
    EXPECT_EQ(scene.refreshes, 5);
    SetCurrentObject(nullptr);
}

// The cylinder pages show a full frame as frame 1 and the record's band as
// the measuring frame 2 on the camera scene; leaving reads the operator's
// frames back into the record and hides the lines.
TEST_F(PixelRatioPages, TheCylinderPagesShowTheirGuideLinesAndFrames)
{
    // Made current before the chapter is built, so it receives the frame switches from the first
    // page on.
    tune_test::RecordingScene scene;
    SetCurrentObject(&scene);
    chapter();
    PIXEL_RATIO_CALIBRATION& record = apply_->record;
    // A reference to the live settings, so the checks below see each change that a page makes.
    const PhotoFrameSettings& settings = *GetPhotoFrameSettings();
    struct Case {
        WIZARD_STEP* page;
        GUIDE_LINES* band;
        GUIDE_LINES* full;
        PHOTO_FRAME shown;
    };
    // A full frame spans 0 to 1, so a side at 3.0 lies outside the picture. The lying cylinder's
    // band is thus bounded left and right only, the standing one's at top and bottom only.
    const Case cases[] = {
        {cylinderPage(0), &record.verticalBand, &record.fullFrames[0], {0.45, 3.0, 0.55, 3.0}},
        {setupPage(0), &record.horizontalBand, &record.fullFrames[1], {3.0, 0.30, 3.0, 0.45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(frame_->findPage(c.page));
        host_->selectPage(frame_->findPage(c.page));
        ASSERT_EQ(frame_->currentPage(), c.page);
        EXPECT_DOUBLE_EQ(settings.frame2.left, c.shown.left);
        EXPECT_DOUBLE_EQ(settings.frame2.top, c.shown.top);
        EXPECT_DOUBLE_EQ(settings.frame2.right, c.shown.right);
        EXPECT_DOUBLE_EQ(settings.frame2.bottom, c.shown.bottom);
        EXPECT_DOUBLE_EQ(settings.frame1.left, 0);
        EXPECT_DOUBLE_EQ(settings.frame1.top, 0);
        EXPECT_DOUBLE_EQ(settings.frame1.right, 1);
        EXPECT_DOUBLE_EQ(settings.frame1.bottom, 1);
        EXPECT_EQ(scene.values[SCENE_VALUE_FRAME1], 1);
        EXPECT_EQ(scene.values[SCENE_VALUE_FRAME2], 1);
        EXPECT_EQ(scene.values[SCENE_VALUE_FRAME3], 0);

        // The operator moves the frames; another page is shown.
        GetPhotoFrameSettings()->frame2 = PHOTO_FRAME{0.4, 3.0, 0.6, 3.0};
        GetPhotoFrameSettings()->frame1 = PHOTO_FRAME{0.1, 0.2, 0.9, 0.8};
        // Going to the end page is what makes the left page read the frames back. The values set
        // just above must then be in this page's own band and full frame, and both frame switches
        // must be 0.
        host_->selectPage(frame_->findPage(end_));
        EXPECT_DOUBLE_EQ(c.band->left, 0.4);
        EXPECT_DOUBLE_EQ(c.band->right, 0.6);
        EXPECT_DOUBLE_EQ(c.full->top, 0.2);
        EXPECT_DOUBLE_EQ(c.full->bottom, 0.8);
        EXPECT_EQ(scene.values[SCENE_VALUE_FRAME1], 0);
        EXPECT_EQ(scene.values[SCENE_VALUE_FRAME2], 0);
    }
    // The record's own frames stay apart.
    EXPECT_DOUBLE_EQ(record.fullFrames[0].left, 0.1);
    // The vertical band got its sides in the first pass. The second pass moved the frames for the
    // setup page and must not have touched it.
    EXPECT_DOUBLE_EQ(record.verticalBand.top, 3.0);
    SetCurrentObject(nullptr);
}

TEST_F(PixelRatioPages, AClearedCylinderIsSkippedAndFinishOpensTheTable)
{
    chapter();
    int photos = 0;
    // Counts the call and answers 0, so that any photo taken while a cylinder is being skipped
    // would be noticed.
    apply_->record.takePhoto = [&](PHOTO_IMAGE*, int, int, int, int) { return ++photos, 0; };
    CYLINDER_PAGE* first = cylinderPage(0);
    ASSERT_EQ(frame_->currentPage(), first);
    EXPECT_EQ(first->buttonFlags(), 0xFF);
    EXPECT_STREQ(first->nextText(), "Next >>");
    // The field stores the typed diameter in the entry.
    first->diameter->setText("2.5");
    // Runs the field's callback as an operator's entry would, which brings the typed number into
    // the record.
    first->diameter->fireCallback();
    EXPECT_DOUBLE_EQ(apply_->record.cylinders[0].diameter, 2.5);
    first->box->click();
    EXPECT_FALSE(apply_->record.cylinders[0].enabled);
    EXPECT_TRUE(first->diameter->isReadOnly());
    EXPECT_STREQ(first->nextText(), "Skip");
    // Skipping passes over the other three pages of the cylinder, from index 0 straight to index
    // 4. No procedure is expected, so the frame is advanced without a wait.
    frame_->advance();
    EXPECT_EQ(frame_->currentPage(), cylinderPage(1));
    EXPECT_EQ(photos, 0);

    // Two cylinders measured, then Finish on the third page.
    apply_->record.cylinders[0] = CYLINDER_ENTRY{true, 1, true, 255};
    apply_->record.cylinders[1] = CYLINDER_ENTRY{true, 2, true, 256};
    host_->selectPage(frame_->findPage(cylinderPage(2)));
    EXPECT_STREQ(cylinderPage(2)->finishText(), "Finish");
    // Finishing on a cylinder's page clears that cylinder and the later ones, while the measured
    // ones before it stay enabled.
    frame_->finish();
    EXPECT_EQ(frame_->currentPage(), table());
    const bool enabled[5] = {true, true, false, false, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(apply_->record.cylinders[i].enabled, enabled[i]) << i;
}

// Each enabled row counts with its diameter as weight: (2 * 255 + 4 * 258) / 6 = 257. The test
// overrules single values and the total, goes back to the measured ones, and then sets the pixel.
TEST_F(PixelRatioPages, TheTableWeighsByDiameterAndTheApplyPageSetsThePixel)
{
    chapter();
    PIXEL_RATIO_CALIBRATION& record = apply_->record;
    record.cylinders[0] = CYLINDER_ENTRY{false, 1, false, 0};
    record.cylinders[1] = CYLINDER_ENTRY{true, 2, true, 255};
    record.cylinders[2] = CYLINDER_ENTRY{false, 3, false, 0};
    record.cylinders[3] = CYLINDER_ENTRY{true, 4, true, 258};
    record.cylinders[4] = CYLINDER_ENTRY{false, 5, false, 0};
    // A stage with a photo file and a contour of its own.
    HORIZONTAL_SERIES_PAGE* lying = lyingPage(0);
    // The file holds a single letter because only its presence and later removal matter.
    const std::string photo = photos_.write("DXDY/Horisontal_1/Photo_0001.bmp", "x");
    lying->paths.push_back(photo);
    lying->contours.push_back(new CONTOUR);

    host_->selectPage(frame_->findPage(table()));
    PIXEL_RATIO_TABLE_PAGE* t = table();
    // The custom entries: the first moves the column 16 right, each row
    // stands 16 right of it; 200 pixels of entries centred in 248.
    ASSERT_EQ(t->group.groups.size(), 6u);
    EXPECT_EQ(t->group.groups[0].member, t->rows[0]);
    EXPECT_EQ(t->group.groups[0].dx, 32);
    EXPECT_EQ(t->group.groups[0].dy, 24 + 20);
    EXPECT_EQ(t->group.groups[4].dy, 24 + 20 + 80);
    EXPECT_EQ(t->group.groups[5].member, &t->manualRow);
    EXPECT_EQ(t->group.groups[5].dy, 24 + 20 + 120 + 20);
    EXPECT_EQ(t->rows[0]->ratio->textBox->box.left, 4 + 32 + 306);
    EXPECT_NEAR(t->manualRow.value->getValue(), 257, 1e-9);
    EXPECT_TRUE(t->rows[1]->ratio->isReadOnly()) << "auto: the measured value";
    EXPECT_TRUE(t->manualRow.value->isReadOnly());
    // A measured value overruled: the auto box cleared, the field typed.
    t->rows[3]->autoBox->click();
    EXPECT_FALSE(t->rows[3]->ratio->isReadOnly());
    t->rows[3]->ratio->setText("261");
    t->rows[3]->ratio->fireCallback();
    EXPECT_NEAR(t->manualRow.value->getValue(), (2 * 255 + 4 * 261) / 6.0, 1e-9);
    // The manual box: the typed value is the total.
    t->manualRow.box->click();
    EXPECT_FALSE(t->manualRow.value->isReadOnly());
    t->manualRow.value->setValue(300);
    t->rows[1]->diameter->setValue(8);
    // Changing a weight makes the table compute again, but while the manual box is set the typed
    // 300 must survive it.
    t->rows[1]->diameter->fireCallback();
    EXPECT_NEAR(t->manualRow.value->getValue(), 300, 1e-9);
    // Undoes the overrides: the manual box gives the total back to the table, the auto box brings
    // back the measured 258, and with diameter 2 the total is 257 again.
    t->manualRow.box->click();
    t->rows[3]->autoBox->click();
    t->rows[1]->diameter->setValue(2);
    t->rows[1]->diameter->fireCallback();
    EXPECT_NEAR(t->manualRow.value->getValue(), 257, 1e-9);

    // A width other than the chapter's usual 256 shows that the ratio is taken against the current
    // pixel width: 257 / 250 = 1.028.
    SetCameraPixelSize(250, 1);
    next();
    ASSERT_EQ(frame_->currentPage(), apply_);
    EXPECT_TRUE(record.totalValid);
    EXPECT_EQ(line(apply_, 0), "Total dx/dy calibration: 257.0000.");
    EXPECT_TRUE(apply_->apply->isChecked());
    EXPECT_STREQ(apply_->nextText(), "Set");
    // Emptied first, so the message found afterwards can only come from the step that follows.
    ClearTerminal();
    // Leaving the apply page sets the pixel, reports to the task entry and removes the listed
    // files and contours.
    next();
    EXPECT_EQ(frame_->currentPage(), end_);
    double dx = 0, ratio = 0;
    GetCameraPixelSize(&dx, &ratio);
    EXPECT_DOUBLE_EQ(dx, 250);
    EXPECT_NEAR(ratio, 257.0 / 250, 1e-12);
    EXPECT_NE(terminal().find("Set dx/dy calibration 257.0000\n"), std::string::npos) << terminal();
    EXPECT_EQ(task_.result, "Set dx/dy calibration 257.0000.\n");
    EXPECT_FALSE(std::filesystem::exists(photo));
    EXPECT_TRUE(lying->contours.empty());
    EXPECT_TRUE(lying->paths.empty());
}

// The only enabled cylinder gives a total of 260, which would make the ratio 260 / 256. The ratio
// staying at 1 therefore shows that nothing was applied, while the two remove boxes work
// independently of the apply box.
TEST_F(PixelRatioPages, WithTheApplyBoxClearedThePixelStaysAndTheBoxesStillRemove)
{
    chapter();
    PIXEL_RATIO_CALIBRATION& record = apply_->record;
    record.cylinders[0] = CYLINDER_ENTRY{true, 2, true, 260};
    for (int i = 1; i < 5; ++i)
        record.cylinders[i].enabled = false;
    VERTICAL_SERIES_PAGE* standing = standingPage(0);
    const std::string photo = photos_.write("DXDY/Vertical_1/Photo_0001.bmp", "x");
    standing->paths.push_back(photo);
    auto* contour = new CONTOUR;
    SetObjectName(contour, "V1.001");
    standing->contours.push_back(contour);
    host_->selectPage(frame_->findPage(table()));
    SetCameraPixelSize(256, 1);
    next();
    ASSERT_EQ(frame_->currentPage(), apply_);
    apply_->apply->click();
    EXPECT_STREQ(apply_->nextText(), "Skip");
    apply_->removeImages->click();  // the photo stays, the contour goes
    next();
    double dx = 0, ratio = 0;
    GetCameraPixelSize(&dx, &ratio);
    EXPECT_EQ(ratio, 1);
    // The chapter still ends through the task entry, but with a null text.
    EXPECT_EQ(task_.result, "<none>");
    EXPECT_TRUE(std::filesystem::exists(photo));
    EXPECT_TRUE(standing->contours.empty());
}

TEST_F(PixelRatioPages, NoIncludedCylinderGivesNoTotalToSet)
{
    chapter();
    // With no row enabled the sum of weights is 0, so the table must mark its total as invalid and
    // not divide by it.
    for (CYLINDER_ENTRY& c : apply_->record.cylinders)
        c.enabled = false;
    host_->selectPage(frame_->findPage(table()));
    EXPECT_FALSE(table()->manualRow.computedValid);
    next();
    ASSERT_EQ(frame_->currentPage(), apply_);
    // The field shows 0: a total of 0 would make the pixel's height 0.
    EXPECT_FALSE(apply_->record.totalValid);
    EXPECT_EQ(line(apply_, 0), "Could not calculate dx/dy calibration");
    EXPECT_FALSE(apply_->apply->isChecked());
    // The box is disabled as well as cleared, so the operator cannot ask for a total that does not
    // exist.
    EXPECT_FALSE(apply_->apply->isEnabled());
    EXPECT_STREQ(apply_->nextText(), "Skip");
}

TEST_F(PixelRatioPages, AnAutomaticScanOfOneTakesOneImageAtZeroAndTwoIntermediatePhotos)
{
    station("Cylinder= 2 4\nZoom= 16");
    // Rx starts away from 0, so the recorded angles can tell the image at 0 from the intermediate
    // photos and show that the motor returns.
    const ENGINE_ITEM away{1, 45};
    ASSERT_TRUE(EngineMove(&away, 1, true, nullptr, nullptr, nullptr));
    chapter();
    apply_->record.automaticScan = true;
    apply_->record.automaticCount = 1;
    std::vector<double> angles;
    // Notes the motor's position at each photo and then takes a real one from the simulation, so
    // the angles keep the order of the scan.
    apply_->record.takePhoto = [&angles](PHOTO_IMAGE* image, int x, int y, int w, int h) {
        double a = -1;
        EngineGetPosition(1, &a);
        angles.push_back(a);
        return TakePhotoArea(x, y, w, h, image, 1);
    };
    host_->selectPage(frame_->findPage(setupPage(0)));
    EXPECT_TRUE(setupPage(0)->box->isChecked());
    EXPECT_EQ(setupPage(0)->count->getValue(), 1);
    // The box and the slider write the record at once.
    setupPage(0)->box->click();
    EXPECT_FALSE(apply_->record.automaticScan);
    setupPage(0)->box->click();
    EXPECT_TRUE(apply_->record.automaticScan);
    setupPage(0)->count->stepBy(1);
    EXPECT_EQ(apply_->record.automaticCount, 2);
    setupPage(0)->count->stepBy(-1);
    EXPECT_EQ(apply_->record.automaticCount, 1);
    next();
    VERTICAL_SERIES_PAGE* standing = standingPage(0);
    ASSERT_EQ(frame_->currentPage(), standing);
    EXPECT_EQ(standing->images.size(), 1u);
    EXPECT_EQ(standing->intermediate.size(), 2u);
    ASSERT_EQ(angles.size(), 30u);  // three averages of ten
    // Photos 0 to 9 are the first intermediate average at the starting angle, 10 to 19 the image
    // at 0, and 20 to 29 the second intermediate average, back at 45.
    EXPECT_NEAR(angles[0], 45, 1e-6);
    EXPECT_NEAR(angles[10], 0, 1e-6);
    EXPECT_NEAR(angles[29], 45, 1e-6);
    EXPECT_TRUE(standing->found);
    // The diameter divided by the size of one pixel at zoom 16: 2 / 0.0244140625 = 81.92 pixels.
    EXPECT_NEAR(standing->median, 2 / (0.390625 / 16), 0.5);
    // No horizontal diameter: no ratio.
    EXPECT_FALSE(standing->ratioFound);
    EXPECT_EQ(line(standing, 3), "");
    EXPECT_STREQ(standing->nextText(), "Skip");
}

// The scan is set to 100 images but stopped from inside a photo. The average under way is still
// completed and kept, then Rx returns to its starting angle and the closing intermediate photo is
// taken.
TEST_F(PixelRatioPages, StopEndsTheTurnsAndRxComesBack)
{
    station("Cylinder= 2 4\nZoom= 16");
    const ENGINE_ITEM away{1, 30};
    ASSERT_TRUE(EngineMove(&away, 1, true, nullptr, nullptr, nullptr));
    chapter();
    apply_->record.automaticCount = 100;
    VERTICAL_SERIES_PAGE* standing = standingPage(0);
    int taken = 0;
    apply_->record.takePhoto = [&](PHOTO_IMAGE* image, int x, int y, int w, int h) {
        // The third image's photos ask for the stop.
        if (++taken == 21)
            standing->running.store(0);
        return TakePhotoArea(x, y, w, h, image, 1);
    };
    host_->selectPage(frame_->findPage(setupPage(0)));
    next();
    standing->waitForRun();  // the flag was cleared before the procedure ended
    ASSERT_EQ(frame_->currentPage(), standing);
    // Photos 1 to 10 make the opening intermediate average, 11 to 20 the first image and 21 to 30
    // the second, during which the stop was asked for.
    EXPECT_EQ(standing->images.size(), 2u);
    EXPECT_EQ(standing->intermediate.size(), 2u);
    double rx = -1;
    EngineGetPosition(1, &rx);
    EXPECT_NEAR(rx, 30, 1e-6);
    // Next saves and names the contours of the cylinder.
    next();
    ASSERT_EQ(standing->contours.size(), 2u);
    // The name is built from the cylinder's number and a three-digit count from 1, so index 1 ends
    // in 002. Once saved, the pictures are released from the page.
    EXPECT_STREQ(GetObjectName(standing->contours[1]), "V1.002");
    EXPECT_TRUE(standing->images.empty());
    EXPECT_TRUE(standing->intermediate.empty());
}

TEST_F(PixelRatioPages, ClosingTheWizardMidScanStopsTheProcedureBeforeTheRecordGoes)
{
    chapter();
    apply_->record.automaticCount = 1000;
    // Counted in the running procedure and read by the test, hence atomic. The callback refers to
    // this local, so the procedure has to end before the test does.
    std::atomic<int> photos{0};
    apply_->record.takePhoto = [&photos](PHOTO_IMAGE*, int, int, int, int) {
        ++photos;
        return 1;
    };
    host_->selectPage(frame_->findPage(setupPage(0)));
    // next() would wait for all 1000 images, so the frame is advanced directly and the scan is
    // left running.
    frame_->advance();
    ASSERT_TRUE(standingPage(0)->isRunning());
    // More than 30 photos are over three averages of ten, so the scan is well under way when the
    // frame is closed.
    ASSERT_TRUE(pump([&photos] { return photos.load() > 30; }));
    // The frame releases the apply page, the record's owner, before the
    // series pages.
    PANEL::destroy(frame_);
    ASSERT_TRUE(pump([] { return desktop_test::OpenPanels<WIZARD_FRAME>().empty(); }));
    const int after = photos.load();
    RunUntilIdle();
    // The count must stand still once the frame is gone. A procedure still alive would raise it,
    // and would be using a record that no longer exists.
    EXPECT_EQ(photos.load(), after);
}

TEST_F(PixelRatioPages, TheChapterOnTheSimulationFindsItsPixelRatio)
{
    // A pixel 1.05 times as high as wide makes the measured ratio 1 / 1.05, about 0.952.
    const double simRatio = 1.05;
    const std::string optics = "\nZoom= 16\nRatio= " + std::to_string(simRatio);
    station("LyingCylinder= 2 4" + optics);
    chapter();
    PIXEL_RATIO_CALIBRATION& record = apply_->record;
    record.automaticCount = 2;  // at 0 and 180 degrees
    // The typed diameters match the first number of each simulated scene, 2 and then 4, and also
    // serve as weights in the table.
    record.cylinders[0].diameter = 2;
    record.cylinders[1].diameter = 4;
    const char* sizes[2] = {"2 4", "4 4"};
    for (int j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        // The lying scene is loaded before next(), because next() starts the lying series at once.
        // The standing scene below is loaded on the setup page for the same reason.
        station(std::string("LyingCylinder= ") + sizes[j] + optics);
        ASSERT_EQ(frame_->currentPage(), cylinderPage(j));
        next();
        ASSERT_EQ(frame_->currentPage(), lyingPage(j));
        EXPECT_TRUE(lyingPage(j)->found) << line(lyingPage(j), 0);
        next();
        ASSERT_EQ(frame_->currentPage(), setupPage(j));
        station(std::string("Cylinder= ") + sizes[j] + optics);
        next();
        ASSERT_EQ(frame_->currentPage(), standingPage(j));
        EXPECT_TRUE(standingPage(j)->ratioFound) << line(standingPage(j), 0);
        EXPECT_EQ(standingPage(j)->images.size(), 2u);
        // Leaving the standing page is what stores the cylinder's ratio in the record.
        next();
        EXPECT_TRUE(record.cylinders[j].hasRatio);
    }
    // The third cylinder page: Finish.
    ASSERT_EQ(frame_->currentPage(), cylinderPage(2));
    frame_->finish();
    ASSERT_EQ(frame_->currentPage(), table());
    next();
    ASSERT_EQ(frame_->currentPage(), apply_);
    next();
    EXPECT_EQ(frame_->currentPage(), end_);
    double dx = 0, ratio = 0;
    GetCameraPixelSize(&dx, &ratio);
    EXPECT_DOUBLE_EQ(dx, 256);
    // The ratio H / V of a lying and a standing cylinder's diameters in
    // pixels: the simulated pixel is simRatio times as high as wide.
    EXPECT_NEAR(ratio, 1 / simRatio, 0.001 / simRatio);
    // Per cylinder one lying photo, two standing and two intermediate
    // ones, saved and then removed.
    if (CanWritePhotoKind(GetPhotoFileType())) {
        // Two cylinders with five photos each make 10.
        EXPECT_EQ(record.photoCounter, 10);
    }
    EXPECT_FALSE(std::filesystem::exists(photos_.path() + "/DXDY/Horisontal_1/Photo_0001.bmp"));
}

TEST_F(PixelRatioPages, PicturesOfTheCylinderAndApplyPages)
{
    chapter();
    RunUntilIdle();
    const DesktopWindow* w = frame_->getWindow();
    CYLINDER_PAGE* first = cylinderPage(0);
    EXPECT_EQ(WindowBox(first->pictureControl), (Gr_box{4, 86, 185, 333}));
    EXPECT_TRUE(ShowsFile(w, 4, 86, "Wizard\\DyDxCylinderGreenYellowImage.bmp"));
    EXPECT_TRUE(first->box->isChecked());
    EXPECT_STREQ(first->box->getText(), "1st Cylinder");
    EXPECT_EQ(WindowBox(first->box).left, 4 + 200);
    EXPECT_EQ(WindowBox(first->box).top, 86 + 18);
    ASSERT_NE(first->diameter->getText(), nullptr);
    // Compares only the number's first four decimals and leaves the rest of the field's text open.
    EXPECT_EQ(std::string(first->diameter->getText()).substr(0, 6), "1.0000");
    EXPECT_STREQ(cylinderPage(3)->box->getText(), "4th Cylinder");
    host_->selectPage(frame_->findPage(setupPage(0)));
    RunUntilIdle();
    EXPECT_TRUE(ShowsFile(w, 4, 86, "Wizard\\DyDxVCylinderGreenYellowImage.bmp"));

    // The apply page without a total, then with one.
    host_->selectPage(frame_->findPage(apply_));
    RunUntilIdle();
    const Control* boxes[3] = {apply_->removeImages, apply_->removeContours, apply_->apply};
    const int tops[3] = {228, 248, 288};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(WindowBox(boxes[i]).left, 52) << i;
        EXPECT_EQ(WindowBox(boxes[i]).top, tops[i]) << i;
    }
    EXPECT_FALSE(apply_->apply->isEnabled());
    EXPECT_TRUE(apply_->removeImages->isChecked());
    // The total is written straight into the record. It has to survive the trip over the table
    // page, because selectPage() only shows pages and does not run the step that takes over the
    // table's total.
    apply_->record.total = 257;
    apply_->record.totalValid = true;
    host_->selectPage(frame_->findPage(table()));
    host_->selectPage(frame_->findPage(apply_));
    // The page's procedure is started by hand here, since the page was reached without next(). Its
    // box and text are read only after the procedure has ended.
    ASSERT_TRUE(apply_->RunProcess());
    ASSERT_TRUE(pump([this] { return !apply_->isRunning(); }));
    RunUntilIdle();
    EXPECT_TRUE(apply_->apply->isEnabled());
    EXPECT_TRUE(apply_->apply->isChecked());
    EXPECT_EQ(line(apply_, 0), "Total dx/dy calibration: 257.0000.");
    EXPECT_EQ(WindowBox(apply_->lines[0]).top, 24 + 124);
}

}  // namespace
}  // namespace pixel_ratio_pages_test
