// The scan photo series panel on sysdeck's screen in memory with the
// bundled simulated station: its file names and motor positions, the
// panel from the main menu, a series saved as numbered files, the check
// of saved photos, and the camera trigger test from the main menu.
#include "StationDesktopTest.h"

#include "Device/DriversFile.h"
#include "Device/PanelPositions.h"
#include "Device/StationPose.h"
#include "Device/StationTables.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "Photo/ZoomStates.h"
#include "Photo/ZoomSystem.h"
#include "ScopedProgramDir.h"
#include "mainlib/EngineFonts.h"
#include "TempFolder.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "scan/PhotoProcessing.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/station/PhotoSeriesPanel.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace photo_series_panel_test {
namespace {

// The name is the folder, a slash, the mask, the number padded with zeros to a least width, and an
// extension chosen by the format. Format 2 gives .bmp, 3 gives .jpg and 9 gives none. Padding
// never cuts digits, so 12345 at width 4 stays 12345, and percent signs in folder or mask come
// through unchanged instead of acting as a print format.
TEST(PhotoSeriesNames, FolderAndMaskAreTakenLiterally)
{
    PHOTO_SERIES_SETTINGS s;
    s.folder = "Out", s.mask = "Stone";
    const struct {
        int format, number;
        const char* folder;
        const char* mask;
        const char* name;
        int digits = 3;
    } cases[] = {{2, 7, "Out", "Stone", "Out/Stone007.bmp"},
                 {3, 12, "D:\\Scan", "Photo", "D:\\Scan/Photo012.jpg"},
                 {9, 1234, ".", "Photo", "./Photo1234"},
                 {2, 0, "100%", "%s%n%03i", "100%/%s%n%03i000.bmp"},
                 {2, 3, "DXDY", "Horisontal_1/Photo_", "DXDY/Horisontal_1/Photo_0003.bmp", 4},
                 {3, 12345, "DXDY", "V", "DXDY/V12345.jpg", 4}};
    for (const auto& c : cases) {
        s.format = c.format, s.folder = c.folder, s.mask = c.mask;
        EXPECT_EQ(PhotoSeriesPath(s.folder, s.mask, c.number, s.format, c.digits), c.name);
    }
    s.format = 2, s.folder = ".";
    // The mask fills the name to its limit: 2 characters for "./", 3 for the digits, 4 for ".bmp"
    // and 1 kept back, so the whole name has PHOTO_NAME_MAX - 1 characters.
    s.mask = std::string(PHOTO_NAME_MAX - 2 - 3 - 4 - 1, 'a');
    EXPECT_EQ(PhotoSeriesPath(s.folder, s.mask, 1, s.format).size(), PHOTO_NAME_MAX - 1u);
    s.mask += "a";
    // One character more yields an empty string, not a shortened name, so a caller must take "" as
    // a refusal.
    EXPECT_EQ(PhotoSeriesPath(s.folder, s.mask, 1, s.format), "") << "1024 characters are no name";
}

TEST(PhotoSeriesPositions, HalfTheRangeBeforeTheCurrentPositionOrAFullTurnFromZero)
{
    // The step is range / count and the end of the range is left out. Five photos over 90 degrees
    // around 100 start at 100 - 45 = 55 and go on by 18 up to 127, not 145. A single photo stays
    // at the current position. A full turn ignores the current position, so 33 has no effect on 0,
    // 90, 180, 270.
    const struct {
        int count;
        double range, current;
        std::vector<double> positions;
    } cases[] = {{5, 90, 100, {55, 73, 91, 109, 127}},
                 {1, 90, 100, {100}},
                 {3, 20, 10, {0, 20.0 / 3, 40.0 / 3}},
                 {4, 360, 33, {0, 90, 180, 270}},
                 {8, 360, 0, {0, 45, 90, 135, 180, 225, 270, 315}}};
    for (const auto& c : cases) {
        const std::vector<double> got = PhotoSeriesPositions(c.count, c.range, c.current);
        ASSERT_EQ(got.size(), c.positions.size()) << c.count;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.positions[i], 1e-9) << c.count << " " << i;
    }
}

// Fixture with station tables and a zoom system of its own. Tests write the series settings as
// numbered properties of the zoom system, open the panel through its menu action, and then pump
// the main loop until the worker's results can be seen.
class PhotoSeriesPanel : public station_test::StationDesktopTest {
protected:
    void SetUp() override
    {
        StationDesktopTest::SetUp();
        // The station tables are global, so they are moved aside here and put back in TearDown.
        // The fresh tables get one zoom entry and one holder entry before the zoom system is
        // created.
        saved_ = std::move(GetStationTables());
        GetStationTables() = STATION_TABLES{};
        ResetStepTable(GetStationTables());
        GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        GetStationTables().holders.push_back(std::make_unique<HOLDER_ENTRY>());
        CreateZoomSystem();
    }
    // Destroys the series panels a test leaves open, so a test may end with its panel still up, as
    // the turbo test does with its question unanswered.
    void closePanels() override
    {
        for (PHOTO_SERIES_PANEL* p : desktop_test::OpenPanels<PHOTO_SERIES_PANEL>())
            PANEL::destroy(p);
        WaitCameraTriggerTest();
    }
    // The zoom system is dropped before the saved tables return, so one created for this test does
    // not stay current beside the restored tables.
    void TearDown() override
    {
        StationDesktopTest::TearDown();
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(saved_);
    }
    // The ASSERT macros here end this helper, not the test that called it; the failure is still
    // recorded against the test.
    static void loadStation()
    {
        // Kept as a modifiable local because argv holds plain char pointers: path.data() points
        // into this string, which has to live until the load command returns.
        std::string path = std::string(VT_BIN_DIR) + "/System/Drivers.ini";
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        InitPhotoDevices();
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), path.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        ASSERT_NE(GetPhotoDevice(), nullptr);
    }
    // The setters take the bare property id, and 0 from setValue means success. The id is printed
    // on failure because the line number alone would not tell which setting was refused.
    static void setI(int id, int v) { ASSERT_EQ(GetZoomSystem()->setValue(id, PROPERTY_INT, &v), 0) << id; }
    static void setD(int id, double v) { ASSERT_EQ(GetZoomSystem()->setValue(id, PROPERTY_DOUBLE, &v), 0) << id; }
    static void setText(int id, const std::string& text)
    {
        // A text property is passed as the address of a C string pointer, so p needs to be a named
        // variable.
        const char* p = text.c_str();
        ASSERT_EQ(GetZoomSystem()->setValue(id, PROPERTY_TEXT, &p), 0) << id;
    }
    static int getI(int id)
    {
        // If the read fails, -99 is returned, which matches no value the tests wait for. The check
        // is an EXPECT because ASSERT cannot be used in a function that returns a value.
        int v = -99;
        EXPECT_EQ(GetZoomSystem()->getValue(id, PROPERTY_INT, &v), 0) << id;
        return v;
    }
    // Installs the panel's menu action, runs it once and puts back the action that was there
    // before, so the menu table is the same for the next test. The result is null unless exactly
    // one series panel is open afterwards, so a second panel counts as a failure too.
    static PHOTO_SERIES_PANEL* openFromMenu()
    {
        const WORKSPACE_ACTION before = FindWorkspaceAction("Scan photo series panel...");
        InstallPhotoSeriesPanel();
        WORKSPACE_ACTION action = FindWorkspaceAction("Scan photo series panel...");
        EXPECT_NE(action, nullptr);
        if (action)
            action();
        SetWorkspaceAction("Scan photo series panel...", before);
        const auto panels = desktop_test::OpenPanels<PHOTO_SERIES_PANEL>();
        return panels.size() == 1 ? panels[0] : nullptr;
    }

    STATION_TABLES saved_;
    vt_test::TempFolder folder_;
};

TEST_F(PhotoSeriesPanel, TheMainItemOpensThePanelBesidePanelZero)
{
    loadStation();
    PHOTO_SERIES_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->getTitle(), "Scan photo series panel");
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    const DesktopWindow* w = p->getWindow();
    // The window edges are inclusive, hence the + 1. The panel is 552 wide and its left edge lies
    // 276, half of that, left of panel position zero, so it is centred on that x; its top is 8
    // rows above.
    EXPECT_EQ(w->right - w->left + 1, 552);
    EXPECT_EQ(w->bottom - w->top + 1, 256);
    EXPECT_EQ(w->left, x - 276);
    EXPECT_EQ(w->top, y - 8);
}

TEST_F(PhotoSeriesPanel, StartSavesTheNumberedPhotosAndRaisesTheCounter)
{
    loadStation();
    // The test does not create the Out folder, so the series has to make it before the first photo
    // is written.
    const std::string out = folder_.path() + "/Out";
    setI(172, 7);
    setText(169, out);
    setText(170, "Stone");
    setI(173, 2);
    setI(163, 5);
    // The photo count is stored as a double. With the counter at 7, three photos take the numbers
    // 7, 8 and 9 and leave the counter at 10.
    setD(165, 3);
    setI(166, 3);  // 20 degrees
    setI(98, 0);   // slow: no exposure pair needed
    PHOTO_SERIES_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    p->startSeries();
    // Both conditions are needed: the worker must have ended and the raised counter must be
    // visible before the files are read.
    ASSERT_TRUE(pump([&] { return !p->running() && getI(172) == 10; }));
    for (int n : {7, 8, 9}) {
        const std::string name = out + "/Stone00" + std::to_string(n) + ".bmp";
        PHOTO_IMAGE image;
        ASSERT_TRUE(LoadPhotoFile(name.c_str(), &image, PHOTO_FILE_BITMAP)) << name;
        EXPECT_EQ(image.width, 512);
        // The stone's position has to survive saving and loading, since the check of saved photos
        // compares turns taken from the files.
        EXPECT_NE(FindLinkedFullBasis(&image), nullptr) << name;
    }
    // The counter names the next free number, so no file with that number may exist yet.
    EXPECT_FALSE(std::filesystem::exists(out + "/Stone010.bmp"));
    EXPECT_EQ(p->countField->getValue(), 3);
    // The flag is set while a series runs, as the test that closes the panel early relies on, and
    // must be cleared again at the end.
    EXPECT_EQ(p->protection & PANEL_UNSAVED_KEEP, 0u);
}

TEST_F(PhotoSeriesPanel, TheJpegFormatSavesJpgFiles)
{
    loadStation();
    // Without a JPEG writer in this build the series could not save anything, so the test is
    // skipped instead of failing.
    if (!CanWritePhotoKind(PHOTO_FILE_JPEG))
        GTEST_SKIP() << "no JPEG serializer";
    setI(172, 7);
    setText(169, folder_.path());
    setText(170, "Stone");
    setI(173, 3);
    setI(163, 5);
    setD(165, 2);
    setI(98, 0);
    PHOTO_SERIES_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    p->startSeries();
    // Two photos starting from 7 leave the counter at 9.
    ASSERT_TRUE(pump([&] { return !p->running() && getI(172) == 9; }));
    for (int n : {7, 8}) {
        const std::string name = folder_.path() + "/Stone00" + std::to_string(n) + ".jpg";
        PHOTO_IMAGE image;
        ASSERT_TRUE(LoadPhotoFile(name.c_str(), &image, PHOTO_FILE_JPEG)) << name;
        EXPECT_EQ(image.width, 512);
        EXPECT_EQ(image.height, 512);
    }
}

TEST_F(PhotoSeriesPanel, ADriveLetterFolderIsRefusedWithAMessage)
{
    loadStation();
    // The mask, counter and format keep their defaults, which the expected message shows: mask
    // Photo, number 000 and a .bmp file.
    PHOTO_SERIES_SETTINGS s;
    s.folder = "D:\\Scan";
    s.turbo = false;
    ClearTerminal();
    std::atomic<bool> done{false};
    // The series runs on a thread of its own with no panel behind it, while this thread keeps
    // serving the main loop until done is set.
    std::thread worker([&] {
        RunPhotoSeries(s, nullptr, nullptr);
        done = true;
    });
    // This must not be an ASSERT: leaving the test before join would destroy a running
    // std::thread, and that ends the whole program.
    EXPECT_TRUE(pump([&] { return done.load(); }));
    worker.join();
    // Gives the main loop a chance to handle output still waiting from the worker before the
    // terminal text is read.
    pump([] { return true; });
    EXPECT_NE(terminal().find("Could not allocate file D:\\Scan/Photo000.bmp"), std::string::npos) << terminal();
}

TEST_F(PhotoSeriesPanel, TurboWithoutTheCamerasExposureAsksFirst)
{
    loadStation();
    setI(98, 1);
    PHOTO_SERIES_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    p->startSeries();
    // startSeries returns without a worker running, and the disabled start button shows that the
    // panel is waiting for an answer.
    EXPECT_FALSE(p->running());
    EXPECT_FALSE(p->startButton->isEnabled());
}

TEST_F(PhotoSeriesPanel, PhotoWithoutAnActiveSceneWritesNothing)
{
    loadStation();
    setI(172, 7);
    setText(169, folder_.path());
    PHOTO_SERIES_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    ClearTerminal();
    p->takeSingle();
    pump([] { return true; });
    EXPECT_NE(terminal().find("Active scene needed for take single image."), std::string::npos) << terminal();
    // A refused photo must not use up a number, and the folder must stay empty.
    EXPECT_EQ(getI(172), 7);
    EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

TEST_F(PhotoSeriesPanel, PhotoWithASceneSavesItsPictureUnderTheCounter)
{
    loadStation();
    setI(172, 7);
    setText(169, folder_.path());
    setText(170, "Stone");
    setI(173, 2);
    SCENE_HOST_PANEL* scene = CreateScenePanel();
    ASSERT_NE(scene, nullptr);
    PHOTO_SERIES_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    ClearTerminal();
    p->takeSingle();
    pump([] { return true; });
    // The photo is stored under the old counter value, 7, and the counter then moves on to 8.
    EXPECT_EQ(getI(172), 8) << terminal();
    PHOTO_IMAGE image;
    const std::string name = folder_.path() + "/Stone007.bmp";
    ASSERT_TRUE(LoadPhotoFile(name.c_str(), &image, PHOTO_FILE_BITMAP)) << name << "\n" << terminal();
    ASSERT_GT(image.width * image.height, 0);
    const unsigned char* pixels = image.getPixels();
    // The loaded picture holds one byte per pixel without gaps between rows, so width * height
    // bytes cover it. A blank picture would give a set of one grey.
    const std::set<int> greys(pixels, pixels + image.width * image.height);
    EXPECT_GE(greys.size(), 2u) << "the camera's stone on its ground, not a blank picture";
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
    // closePanels destroys just the series panels, so the scene panel has to be removed here.
    PANEL::destroy(scene);
}

TEST_F(PhotoSeriesPanel, APanelClosedDuringASeriesSkipsTheLastMainThreadStep)
{
    loadStation();
    setText(169, folder_.path());
    setI(163, 5);
    setD(165, 20);
    setI(98, 0);
    PHOTO_SERIES_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    p->startSeries();
    // Waits until the series has marked the panel as busy, so that the destroy below falls inside
    // the run; twenty photos leave time for that.
    ASSERT_TRUE(pump([&] { return (p->protection & PANEL_UNSAVED_KEEP) != 0; }));
    PANEL::destroy(p);
    // The series goes on to its end and raises the counter.
    EXPECT_TRUE(pump([] { return PhotoSeriesWorkersRunning() == 0; }));
    // The counter was not set in this test: it starts at 0 and rises by the twenty photos.
    EXPECT_EQ(getI(172), 20);
}

// Photos of a 90-degree series written by hand: their turns and pixels.
class SavedPhotos : public PhotoSeriesPanel {
protected:
    // Writes one photo of a single grey with the stone basis for motor 1 turned to rx. Two photos
    // with the same grey are therefore identical pixel by pixel, whatever their turns.
    void write(int number, double rx, int grey)
    {
        PHOTO_IMAGE image;
        ASSERT_TRUE(image.resize(64, 64));
        std::memset(image.getPixels(), grey, 64 * 64);
        const MotorTarget t{1, rx};
        BASIS b;
        StoneBasisOfMotors(b, &t, 1);
        SetPhotoPosition(&image, &b);
        ASSERT_TRUE(WritePhotoFile(name(number).c_str(), &image, PHOTO_FILE_BITMAP));
    }
    // Returns the number of errors found and hands back what was printed. The terminal is cleared
    // first, so text holds the messages of this check alone.
    int check(std::string& text)
    {
        ClearTerminal();
        PHOTO_CONTEXT pool(0, 64, 64, 0, 0);
        const int errors = CheckSavedPhotos(&pool, s_);
        pump([] { return true; });
        text = terminal();
        return errors;
    }
    // Names come from the same function and settings as the series, so the written files are the
    // ones the check looks for. With mask P, number 3 is P003.bmp in the folder.
    std::string name(int number) const { return PhotoSeriesPath(s_.folder, s_.mask, number, s_.format); }
    PHOTO_SERIES_SETTINGS s_;
};

TEST_F(SavedPhotos, TheCheckFindsWrongTurnsAndRepeatedPictures)
{
    loadStation();
    s_.folder = folder_.path();
    s_.mask = "P";
    s_.counter = 3;
    s_.count = 4;
    s_.range = 90;  // step 22.5
    // Numbers 3 to 6 get turns 0, 22.5, 45 and 67.5 and greys 0, 10, 20 and 30, so each step is
    // right and no two pictures match.
    for (int i = 0; i < 4; ++i)
        write(3 + i, 22.5 * i, 10 * i);
    std::string text;
    EXPECT_EQ(check(text), 0) << text;
    // A full turn, step 90: the first photo is checked against the last.
    s_.range = 360;
    const double turns[4] = {0, 90, 180, 300};
    // Overwrites the same four files. Photo 4 is 120 degrees past photo 3 instead of 90, and photo
    // 1 lies 60 past photo 4 across the full turn, which makes two wrong turns. Photos 3 and 4
    // both have grey 20, which is the third error.
    for (int i = 0; i < 4; ++i)
        write(3 + i, turns[i], i == 3 ? 20 : 10 * i);
    EXPECT_EQ(check(text), 3) << text;
    // The printed photo number counts from 1 within the series while the file number counts from
    // the counter, so photo 1 is file 3 and photo 4 is file 6.
    EXPECT_NE(text.find("Photo 1 (" + name(3) + ") has wrong basis."), std::string::npos) << text;
    EXPECT_NE(text.find("Photo 4 (" + name(6) + ") has wrong basis."), std::string::npos) << text;
    EXPECT_NE(text.find("Photo 4 (" + name(6) + ") identical with previous."), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Photo 2 ("), std::string::npos) << text;
    EXPECT_NE(text.find("Total 3 error during check saved 4 photo starting from " + name(3)), std::string::npos)
        << text;
}

TEST_F(SavedPhotos, ElevenUnreadablePhotosPrintTenLinesAndTheTotal)
{
    loadStation();
    s_.folder = folder_.path();
    // Nothing was written to the folder, so each of the eleven loads fails and counts as one
    // error.
    s_.count = 11;
    std::string text;
    EXPECT_EQ(check(text), 11);
    size_t lines = 0;
    // Stepping at past the start of each hit lets find move on to the next one; without ++at the
    // loop would find the same message forever.
    for (size_t at = 0; (at = text.find("could not be load.", at)) != std::string::npos; ++at)
        ++lines;
    // The printed lines stop at ten, but the returned count and the total still include the
    // eleventh error.
    EXPECT_EQ(lines, 10u) << text;
    EXPECT_NE(text.find("Total 11 error during check saved 11 photo"), std::string::npos) << text;
}

// ---- The picture -------------------------------------------------------------------------

class PhotoSeriesPicture : public PhotoSeriesPanel {
protected:
    // Coordinates are relative to the window's top left corner. Values outside the window, such as
    // x = -1, read the desktop beside it.
    static int At(const DesktopWindow* w, int x, int y) { return Pixel(w->left + x, w->top + y); }
    // The columns from x0 of the row band y0..y1 of the window.
    static std::vector<int> Band(const DesktopWindow* w, int x0, int x1, int y0, int y1)
    {
        // Both ends are included and pixels are stored row by row, so two bands of equal size can
        // be compared place by place.
        std::vector<int> pixels;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                pixels.push_back(At(w, x, y));
        return pixels;
    }
};

TEST_F(PhotoSeriesPicture, HalfWayTheBarIsFilledToItsMiddleOverTheHiddenCheckBox)
{
    loadStation();
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    // Paints the desktop in one known colour before the panel opens, so that pixels beyond the
    // panel's edges can be told from its face.
    FillScreen(7);
    PHOTO_SERIES_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    pump([] { return true; });
    const DesktopWindow* w = p->getWindow();
    ASSERT_EQ(w->left, x - 276);
    ASSERT_EQ(w->top, y - 8);
    // The panel's face ends on its edges; the desktop lies beyond them.
    const int face = At(w, 200, 240);
    EXPECT_NE(face, 7);
    // With the window at the screen's left edge there is no column -1 to read.
    if (w->left > 0) {
        EXPECT_EQ(At(w, -1, 240), 7);
    }
    EXPECT_NE(At(w, 551, 240), 7);
    EXPECT_EQ(At(w, 552, 240), 7);
    // "Check images after scan" shows at (264, 198) before a series.
    const std::vector<int> label = Band(w, 405, 460, 199, 212);
    EXPECT_GE(std::set<int>(label.begin(), label.end()).size(), 2u) << "no check box text";

    // The panel's begin, progress and end steps are called directly, with no worker behind them,
    // so the bar stays at one half while its pixels are read.
    p->seriesBegins();
    p->showProgress(0.5);
    pump([] { return true; });
    const int bar = p->progress->barColour, ground = p->progress->background;
    ASSERT_NE(bar, ground);
    // A control taken out of the panel's list has no next pointer, which is how hiding shows here;
    // seriesEnds links it in again.
    EXPECT_EQ(p->checkBox->next, nullptr) << "the check box is hidden";
    // The bar's frame: its top and bottom rows and its right column.
    EXPECT_EQ(Band(w, 264, 543, 198, 198), std::vector<int>(280, bar));
    EXPECT_EQ(Band(w, 264, 543, 213, 213), std::vector<int>(280, bar));
    EXPECT_EQ(At(w, 543, 205), bar);
    // Walks left in row 205 from just inside the frame's right column while the pixels are bare
    // ground. The bar spans 280 columns from 264, so half of it ends at 264 + 140 - 1 = 403.
    int end = 542;
    while (end > 264 && At(w, end, 205) == ground)
        --end;
    EXPECT_NEAR(end, 403, 1) << "the fill's last column";
    // Right of the fill only the bar's ground: the check box is not drawn.
    const std::vector<int> rest = Band(w, 405, 542, 199, 212);
    EXPECT_EQ(std::set<int>(rest.begin(), rest.end()), std::set<int>{ground});
    p->seriesEnds();
    pump([] { return true; });
    EXPECT_NE(p->checkBox->next, nullptr);
    // The check box text must come back exactly as it looked before the series.
    EXPECT_EQ(Band(w, 405, 460, 199, 212), label);
}

TEST_F(PhotoSeriesPicture, TheRangeTextsEndInTheFontsDegreeSign)
{
    loadStation();
    FillScreen(7);
    PHOTO_SERIES_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    pump([] { return true; });
    const DesktopWindow* w = p->getWindow();
    const FontMetrics* font = GetDefaultFont();
    ASSERT_NE(font, nullptr);
    const GLYPH_MASK degree = font->getGlyph(0xB0);
    ASSERT_GT(degree.width, 0);
    const CHECK_BOX* box = p->rangeBoxes[0];
    // The box is 16 columns for the tick square plus the text width, so the degree sign has to be
    // counted in the width as well.
    EXPECT_EQ(box->box.right - box->box.left + 1, 16 + font->textWidth("360\xB0"));
    // The glyph's ink stands right after "360" at some height of the box.
    const int x0 = box->box.left + 16 + font->textWidth("360");
    // A pixel two columns past the degree sign's cell serves as the background colour.
    const int face = At(w, x0 + font->charWidth(0xB0) + 2, box->box.top);
    bool found = false;
    // The text's height within the box is not assumed: the glyph is tried at each offset where it
    // fits in 16 rows. A match needs all its ink pixels to differ from the face.
    for (int dy = 0; dy + degree.height <= 16 && !found; ++dy) {
        bool all = true;
        int ink = 0;
        for (int gy = 0; gy < degree.height && all; ++gy)
            for (int gx = 0; gx < degree.width && all; ++gx)
                if (FontMetrics::glyphPixel(degree, gx, gy)) {
                    ++ink;
                    all = At(w, x0 + gx, box->box.top + dy + gy) != face;
                }
        // The ink count keeps a glyph without any set pixel from matching everywhere.
        found = all && ink > 0;
    }
    EXPECT_TRUE(found) << "no degree sign after 360";
}

TEST_F(PhotoSeriesPicture, WithoutAZoomSystemTheNumberFieldsShowNotAvailable)
{
    loadStation();
    // The zoom system is removed after the station is loaded but before the panel opens, so the
    // fields have no source for their values from the start.
    SetZoomSystem(nullptr);
    FillScreen(7);
    PHOTO_SERIES_PANEL* p = openFromMenu();
    ASSERT_NE(p, nullptr);
    pump([] { return true; });
    const DesktopWindow* w = p->getWindow();
    // rfind with start 0 can match at the beginning alone, so this tests for a prefix and allows
    // text after "n/a".
    EXPECT_EQ(std::string(p->countField->getText()).rfind("n/a", 0), 0u) << p->countField->getText();
    // The count field (416, 28) and the range field (416, 68) show the
    // same "n/a", with ink.
    const std::vector<int> count = Band(w, 416, 543, 28, 47);
    // Both bands are 128 by 20 pixels and lie 40 rows apart, so equal vectors mean equal pictures.
    EXPECT_EQ(count, Band(w, 416, 543, 68, 87));
    EXPECT_GE(std::set<int>(count.begin(), count.end()).size(), 3u) << "no text in the count field";
}

TEST_F(PhotoSeriesPanel, TheTriggerTestRunsOnItsWorkerWhileTheLoopServes)
{
    loadStation();
    const WORKSPACE_ACTION before = FindWorkspaceAction("Test camera HW trigger");
    InstallPhotoSeriesPanel();
    WORKSPACE_ACTION action = FindWorkspaceAction("Test camera HW trigger");
    ASSERT_NE(action, nullptr);
    action();
    SetWorkspaceAction("Test camera HW trigger", before);
    // The action has already returned here; the result line appears while pump serves the main
    // loop.
    EXPECT_TRUE(pump([] { return terminal().find("50 frames (") != std::string::npos; })) << terminal();
    // There is no second wait, so this line has to be printed by the time the frame count is seen.
    EXPECT_NE(terminal().find("Correct frames 50. Lost 0."), std::string::npos) << terminal();
}

}  // namespace
}  // namespace photo_series_panel_test
