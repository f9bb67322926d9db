/*
 * Follows fisheye photographs on their way to a panorama in the host: finding the circle,
 * splitting the file selection, cutting the circle out, running the external remapper and loading
 * the result as the environment. The first tests call these steps one by one, and the Import
 * fixture then runs them together through Radiel(). A RecordingGui answers the dialogs and keeps
 * what was asked and reported. Environment variables are changed through ScopedEnv objects, which
 * have to stay in scope during the call that reads them.
 */
#include "radiel/IEnvironment.h"
#include "radiel/IRadiel.h"
#include "radiel/core/Fisheye.h"
#include "radiel/data/Rgbe.h"
#include "radiel/qvl/ImageFiles.h"

#include "../common/ScopedEnv.h"
#include "../platform/TempDir.h"
#include "EventRecorder.h"
#include "ExposureShots.h"
#include "HostData.h"
#include "RecordingGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using recording_gui::RecordingGui;

namespace fisheye_test {

constexpr double kPi = 3.14159265358979323846;

// The pixels are left unfilled, since the circle defaults are tested through the size and the EXIF
// block alone. A null block means a picture without EXIF.
qvl::SimpleImage sized(int32_t w, int32_t h, qvl::ExifInformation* exif)
{
    qvl::SimpleImage image;
    image.Create(w, h, qvl::RGB, qvl::UInt8, qvl::TopDown, 2.2);
    image.SetExif(exif);
    return image;
}

using vt_test::ScopedEnv;

std::string readText(const std::string& path)
{
    // Binary mode keeps each carriage return, which the comparison with the remapper script needs.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace fisheye_test

using namespace fisheye_test;

TEST(FisheyeDefaults, CircleFromTheExifBlockOrThePlainLens)
{
    using exposure_shots::exifBlock;
    // The radius follows 2 * f * sin(45 degrees), scaled from the sensor to the picture width.
    // With f = 5 mm and a sensor 23.6 mm wide this is 0.7071 * 10 * 3008 / 23.6 = 901.3, cut to
    // 901. The focal lengths in the table are tenths of a millimetre, so 105 means 10.5 mm and
    // gives 1892.
    const double plain = std::sin(kPi / 4) * 10 * 3008 / 23.6;
    struct Case {
        const char* what;
        qvl::SmartPtr<qvl::ExifInformation> exif;
        int32_t radius;
    } cases[] = {
        {"camera of the table", exifBlock(1, 100, "NIKON D80", 105), 1892},
        {"the other camera", exifBlock(1, 100, "Canon EOS 5D", 105), int32_t(std::sin(kPi / 4) * 21 * 3008 / 35.8)},
        {"no EXIF", {}, int32_t(plain)},
        {"unknown camera, no sensor width", exifBlock(1, 100, "Other", 50), int32_t(plain)},
        {"valid EXIF without focal length", exifBlock(1, 100), 0},
        {"a radius beyond int keeps the one set before", exifBlock(1, 100, "NIKON D80", 2000000000), 1234},
    };
    for (const Case& c : cases) {
        qvl::SimpleImage picture = sized(3008, 4, c.exif.get());
        radiel::FisheyeParameters parameters;
        // A marker that differs from the other expected radii. It shows whether a radius was set
        // at all: the oversized focal length leaves it standing, while a missing focal length
        // replaces it with 0.
        parameters.SetRadius(1234);
        radiel::SetFisheyeDefaults(picture, parameters);
        EXPECT_EQ(parameters.GetRadius(), c.radius) << c.what;
        // The centre is half the width and half the height, 3008 / 2 and 4 / 2, whatever the EXIF
        // block says.
        EXPECT_EQ(parameters.GetCentreX(), 1504) << c.what;
        EXPECT_EQ(parameters.GetCentreY(), 2) << c.what;
        EXPECT_DOUBLE_EQ(parameters.GetFieldOfView(), kPi) << c.what;
    }
    radiel::FisheyeParameters parameters;
    // The plain defaults do not use the lens formula, which would give 8 for a width of 30. The
    // radius matches half the height, 21 / 2 cut to 10.
    radiel::SetPlainFisheyeDefaults(sized(30, 21, nullptr), parameters);
    EXPECT_EQ(parameters.GetRadius(), 10);
    EXPECT_EQ(parameters.GetCentreX(), 15);
    EXPECT_EQ(parameters.GetCentreY(), 10);
}

// The buffer holds either one full path or a folder followed by names, each ended by a zero byte,
// with one more zero at the end. The strings are built with explicit lengths because a literal
// alone would stop at its first zero. The cases also fix that a folder ending in a backslash gets
// no second one, and that the given size ends the scan when no zero byte does.
TEST(FisheyeFiles, MultiSelectionBufferGivesFullPaths)
{
    struct Case {
        const char* what;
        std::string buffer;
        std::vector<std::string> paths;
    } cases[] = {
        {"folder and two names", std::string("C:\\shots\0a.jpg\0b.jpg\0\0", 22), {"C:\\shots\\a.jpg", "C:\\shots\\b.jpg"}},
        {"folder ending in a backslash", std::string("C:\\\0a.jpg\0b.jpg\0\0", 17), {"C:\\a.jpg", "C:\\b.jpg"}},
        {"one path", std::string("C:\\shots\\a.jpg\0\0", 16), {"C:\\shots\\a.jpg"}},
        {"nothing", std::string("\0\0", 2), {}},
        {"no end byte", std::string("C:\\x"), {"C:\\x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(radiel::SplitChosenFiles(c.buffer.data(), c.buffer.size()), c.paths) << c.what;

    qvl::SmartPtr<RecordingGui> gui(new RecordingGui());
    std::vector<std::string> paths;
    // The recording GUI declines until told otherwise, so this is the cancelled dialog. The
    // request is recorded all the same.
    EXPECT_FALSE(radiel::ChooseFisheyeFiles(gui.get(), paths));
    EXPECT_EQ(gui->chooseFilesCalls, (std::vector<std::string>{"Open fisheye panorama images|FisheyeImage|65536"}));
    gui->chooseFilesAnswer = true;  // an empty buffer is no choice
    EXPECT_FALSE(radiel::ChooseFisheyeFiles(gui.get(), paths));
}

TEST(FisheyeCut, CircleCopiedAndEverythingElseZero)
{
    // Both row orders must give the same picture, so rows are addressed from the top in the source
    // and in the result, and the order itself has to carry over.
    for (int32_t order : {qvl::TopDown, qvl::BottomUp}) {
        qvl::SimpleImage source;
        source.Create(8, 6, qvl::RGB, qvl::UInt8, order, 1.0);
        // Picture row y (from the top) holds 10 * y + x + 1 in every channel.
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 8; ++x)
                std::memset(source.Row(order == qvl::TopDown ? y : 5 - y) + 3 * x, 10 * y + x + 1, 3);
        radiel::FisheyeParameters parameters;
        parameters.SetRadius(3);
        // The circle reaches beyond the left and top edges: its square starts at column 1 - 3 = -2
        // and row 2 - 3 = -1. Target pixels without a source there must be zero.
        parameters.SetCentre(1, 2);
        qvl::SimpleImage cut;
        ASSERT_TRUE(radiel::CutFisheyeCircle(parameters, source, cut));
        ASSERT_EQ(cut.width, 6);
        ASSERT_EQ(cut.height, 6);
        EXPECT_EQ(cut.rowOrder, order);
        // The result has gamma 2.2 although the source was created with 1.0, so the value is not
        // taken over from the source.
        EXPECT_DOUBLE_EQ(cut.GetGamma(), 2.2);
        for (int32_t ty = 0; ty < 6; ++ty)
            for (int32_t tx = 0; tx < 6; ++tx) {
                // Goes from the target pixel back to the source. Target (5, 3) is source (3, 2),
                // two columns from the centre, and holds 10 * 2 + 3 + 1 = 24; target (0, 3) is
                // column -2 and holds 0. Since source values start at 1, a zero cannot be a copied
                // sample.
                const int32_t x = tx - 2, y = ty - 1;  // cx - r, cy - r
                const int32_t dx = x - 1, dy = y - 2;
                const bool inside = x >= 0 && y >= 0 && x < 8 && y < 6 && dx * dx + dy * dy <= 9;
                const uint8_t got = cut.Row(order == qvl::TopDown ? ty : 5 - ty)[3 * tx];
                EXPECT_EQ(got, inside ? 10 * y + x + 1 : 0) << order << " " << tx << "," << ty;
            }
    }
}

TEST(FisheyeRemap, ScriptIsTheTwoLinesOfTheRemapper)
{
    // The panorama is as wide as the cutout and half as high, and the field of view is written in
    // degrees. The lines end in carriage return and line feed.
    EXPECT_EQ(radiel::RemapScript(2000, 2000, 180, "input.jpg"),
              "p w2000 h1000 f2 n\"JPEG q100\"\r\no w2000 h2000 f2 y0 r0 p90 v180 n\"input.jpg\"\r\n");

    TempDir work;
    ScopedEnv program("VT_PROGRAM_DIR", REMAPPER_PROGRAM_DIR);
    qvl::SmartPtr<RecordingGui> gui(new RecordingGui());
    radiel::FisheyeParameters parameters;
    // The parameters hold radians, so pi here has to appear as v180 in the script.
    parameters.SetFieldOfView(kPi);
    qvl::SimpleImage cutout;
    cutout.Create(2000, 2000, qvl::RGB, qvl::UInt8, qvl::TopDown, 2.2);
    std::memset(cutout.Row(1000) + 3 * 1000, 200, 3);
    qvl::SimpleImage panorama;
    ASSERT_TRUE(radiel::RemapToPanorama(cutout, panorama, parameters, gui.get(), work.str()));
    // The script stays in the working folder after the run, so it can be compared byte for byte
    // with what RemapScript returns.
    EXPECT_EQ(readText(work / "script.prj"),
              "p w2000 h1000 f2 n\"JPEG q100\"\r\no w2000 h2000 f2 y0 r0 p90 v180 n\"input.jpg\"\r\n");
    EXPECT_EQ(panorama.width, 2000);
    EXPECT_EQ(panorama.height, 1000);
    EXPECT_TRUE(gui->errors.empty());
}

TEST(FisheyeRemap, MissingRemapperIsNamedWithItsArguments)
{
    TempDir work, empty;
    // The program folder and PATH both lead to an empty folder, so neither a remapper beside the
    // program nor an installed one can be found.
    ScopedEnv program("VT_PROGRAM_DIR", empty.str());
    ScopedEnv path("PATH", empty.str());
    qvl::SmartPtr<RecordingGui> gui(new RecordingGui());
    radiel::FisheyeParameters parameters;
    parameters.SetFieldOfView(kPi);
    qvl::SimpleImage cutout;
    cutout.Create(8, 8, qvl::RGB, qvl::UInt8, qvl::TopDown, 2.2);
    qvl::SimpleImage panorama;
    EXPECT_FALSE(radiel::RemapToPanorama(cutout, panorama, parameters, gui.get(), work.str()));
    ASSERT_EQ(gui->errors.size(), 1u);
    // The message names the place beside the program, although PATH was a possible source too, and
    // gives the arguments with their quotes.
    EXPECT_EQ(gui->errors[0], "Can't run " + empty.str() + "/panotools/nona with arguments -o \"" + work.str() +
                                  "/output.jpg\" \"" + work.str() + "/script.prj\"");
}

namespace fisheye_test {

// Host data with the library's extension data.
class HostWithExData : public HostData {
public:
    // The smart pointer adds a reference to the one the object is created with, and releasing the
    // latter leaves this class as the holder. The extension data takes the host as its owner.
    // Members are destroyed before the base class, so this reference is dropped while the HostData
    // part still exists.
    HostWithExData()
    {
        IHDRExData* ex = nullptr;
        Radiel()->CreateHDRExData(&ex, this);
        ex_ = ex;
        if (ex)
            ex->Release();  // created counted once
    }
    IHDRExData* GetHDRExData() override { return ex_.get(); }
    qvl::SmartPtr<IHDRExData> ex_;
};

// The file lies in the given folder and vanishes with it, so the caller must keep the TempDir
// alive while the path is in use.
std::string savedPanorama(const TempDir& dir)
{
    qvl::SimpleImage hdr;
    hdr.Create(8, 4, qvl::RGB, qvl::Float, qvl::TopDown, 1.0);
    const std::string path = dir / "sky.hdr";
    EXPECT_TRUE(radiel::HDRLoaderSaver().Save(path, hdr));
    return path;
}

}  // namespace fisheye_test

TEST(FisheyeHost, PanoramaBecomesTheEnvironmentWithOneGreyAndOneBlackBorder)
{
    // A full half-sphere and a narrower view: the black border is expected at pi/2 - fov/2, which
    // is 0 for pi and about 0.571 for 2.0.
    for (double fov : {kPi, 2.0}) {
        TempDir dir;
        const std::string path = savedPanorama(dir);
        HostWithExData data;
        ASSERT_NE(data.GetHDRExData(), nullptr);
        EventRecorder recorder;
        auto* events = dynamic_cast<IEventsContainer*>(data.GetHDRExData());
        ASSERT_NE(events, nullptr);
        // A mask of -1 has all bits set, so no event is filtered out before it reaches the
        // recorder.
        const int32_t id = events->Subscribe(-1, &recorder);
        radiel::FisheyeParameters parameters;
        parameters.SetFieldOfView(fov);
        ASSERT_TRUE(radiel::LoadPanoramaIntoHost(path, &data, Radiel(), &parameters));
        IEnvironment* env = data.GetEnvironment();
        ASSERT_NE(env, nullptr);
        IPanoramaOptionsSingleLight* options = env->GetPanoramaOptions();
        EXPECT_NE(std::string(options->GetPanoramaPath()).find("sky.hdr"), std::string::npos);
        ASSERT_EQ(options->GetHemisphereBorderCount(), 2);
        // The order of the two borders is left open. The loop sorts them by their first colour
        // channel, and if both had the same colour, one index would stay -1 and stop the test.
        int grey = -1, black = -1;
        for (int i = 0; i < 2; ++i)
            (options->GetHemisphereBorderColor(i)[0] == 0 ? black : grey) = i;
        ASSERT_GE(grey, 0);
        ASSERT_GE(black, 0);
        for (int c = 0; c < 3; ++c) {
            EXPECT_DOUBLE_EQ(options->GetHemisphereBorderColor(grey)[c], 0.8);
            EXPECT_DOUBLE_EQ(options->GetHemisphereBorderColor(black)[c], 0);
        }
        for (int i : {grey, black}) {
            EXPECT_DOUBLE_EQ(options->GetHemisphereBorderCosinePower(i), 0);
            EXPECT_DOUBLE_EQ(options->GetHemisphereBorderMultiplier(i), 1);
        }
        EXPECT_NEAR(options->GetHemisphereBorderAngle(black), kPi / 2 - fov / 2, 1e-12);
        EXPECT_EQ(options->GetSelectedZone(), 0);
        EXPECT_EQ(options->GetSelectedPeg(), -1);
        EXPECT_TRUE(options->GetHemisphereEnabled());
        EXPECT_NE(std::find(recorder.bits.begin(), recorder.bits.end(), 4), recorder.bits.end());
        EXPECT_TRUE(env->IsInvalid());
        // The recorder is declared after the data and so is destroyed first. Without this call the
        // extension data would keep a pointer to it.
        events->Unsubscribe(id);
    }
    radiel::FisheyeParameters parameters;
    HostData data;
    // A null host and null parameters are each refused with false.
    EXPECT_FALSE(radiel::LoadPanoramaIntoHost("x.hdr", nullptr, Radiel(), &parameters));
    EXPECT_FALSE(radiel::LoadPanoramaIntoHost("x.hdr", &data, Radiel(), nullptr));
}

namespace fisheye_test {

// Three grey fisheye shots chosen as a folder and names, the facade's GUI
// set to the test's for the fixture's life.
struct Import : ::testing::Test {
    TempDir dir;
    // Built from dir, which must stay declared above it. A folder of its own keeps the shots and
    // the saved panorama out of the check for leftovers.
    std::string temp = dir / "tmp";
    qvl::SmartPtr<RecordingGui> gui{new RecordingGui()};
    HostWithExData data;

    void SetUp() override
    {
        std::filesystem::create_directory(temp);
        // The pairs 1, 60 and 1, 250 and 1, 15, read as fractions, put the first shot in the
        // middle. Its grey 60 is therefore the one expected in the panorama, although it is
        // neither the second file nor the middle grey.
        exposure_shots::greyShot(dir / "a.jpg", 64, 48, 60, 1, 60, 50);
        exposure_shots::greyShot(dir / "b.jpg", 64, 48, 160, 1, 250, 50);
        exposure_shots::greyShot(dir / "c.jpg", 64, 48, 220, 1, 15, 50);
        gui->chooseFilesAnswer = true;
        // Same layout as the selection buffer above: 1 + 3 * (5 + 1) + 1 = 20 bytes after the
        // folder.
        gui->chosenFiles = dir.str() + std::string("\0a.jpg\0b.jpg\0c.jpg\0\0", 20);
        gui->savePath = dir / "out.hdr";
        gui->loadAfter = true;
        ASSERT_EQ(Radiel()->SetGUI(gui.get()), 0);
    }
    // The GUI is set for the whole library, so the dummy must be back before the fixture's own GUI
    // is destroyed, which happens after this call.
    void TearDown() override { Radiel()->SetGUI(CDummyGUI::Instance()); }

    int32_t run()
    {
        // Sets the temporary folder for this one call, so whatever the import leaves behind shows
        // up in tempIsEmpty.
        ScopedEnv tmp("TMPDIR", temp);
        return Radiel()->ImportFisheyePanorama(&data);
    }
    bool tempIsEmpty() const { return std::filesystem::is_empty(temp); }

    // The saved panorama: 2r x r, every sample the middle shot's grey / 255.
    void expectPanorama()
    {
        qvl::SimpleImage hdr;
        // Reads the saved file and not an image in memory, so saving is covered as well. A failing
        // ASSERT ends only this helper, and the calling test goes on.
        ASSERT_TRUE(radiel::HDRLoaderSaver().Load(gui->savePath, hdr, false));
        EXPECT_EQ(hdr.width, 38);  // 5 mm: radius trunc(0.7071 * 10 * 64 / 23.6) = 19
        EXPECT_EQ(hdr.height, 19);
        ASSERT_EQ(hdr.type, qvl::Float);
        // Sample 7 is the green channel of the third pixel. The expected value is 60 / 255 =
        // 0.235, and the tolerance of 0.015, nearly four grey levels, allows for losses in the
        // JPEG and HDR files.
        const float h = reinterpret_cast<const float*>(hdr.Row(5))[7];
        EXPECT_NEAR(h, 60 / 255.0, 0.015);
        ASSERT_NE(data.GetEnvironment(), nullptr);
        EXPECT_NE(std::string(data.GetEnvironment()->GetPanoramaOptions()->GetPanoramaPath()).find("out.hdr"),
                  std::string::npos);
    }
};

}  // namespace fisheye_test

TEST_F(Import, ThroughTheRemapperToTheHostsEnvironment)
{
    ScopedEnv program("VT_PROGRAM_DIR", REMAPPER_PROGRAM_DIR);
    ASSERT_EQ(run(), 0) << (gui->errors.empty() ? "" : gui->errors[0]);
    EXPECT_TRUE(gui->errors.empty());
    EXPECT_EQ(gui->editCalls, 1);
    EXPECT_EQ(gui->saveBufferSize, PATH_MAX);
    expectPanorama();
    EXPECT_TRUE(tempIsEmpty());  // the remapper's folder went with the import
    // Each text must turn up somewhere in the progress list. Their order and further messages are
    // not checked.
    for (const char* text : {"Loading images", "Loading a.jpg", "Done", "Converting fisheye images to HDR panorama",
                             "Extracting fisheye from image: b.jpg", "Converting fisheye to spherical panorama",
                             "Composing HDR image out of JPEG images", "Saving HDR panorama",
                             "Loading imported HDR panorama to Tessimor"})
        EXPECT_NE(std::find(gui->progress.begin(), gui->progress.end(), text), gui->progress.end()) << text;
}

TEST_F(Import, WithoutARemapperTheImportFailsNamingIt)
{
    TempDir empty;
    ScopedEnv program("VT_PROGRAM_DIR", empty.str());
    ScopedEnv path("PATH", empty.str());
    EXPECT_EQ(run(), 2);
    ASSERT_EQ(gui->errors.size(), 1u);
    // Only the start is compared, because the import picks the name of its working folder itself.
    // Searching backwards from position 0 can match at the beginning alone.
    EXPECT_EQ(gui->errors[0].rfind("Can't run " + empty.str() + "/panotools/nona with arguments -o \"", 0), 0u)
        << gui->errors[0];
    EXPECT_FALSE(std::filesystem::exists(gui->savePath));
    // The working folder has to go on the failing path too.
    EXPECT_TRUE(tempIsEmpty());
}

TEST_F(Import, RefusalsEndWithTwo)
{
    // Three ways to stop early: the edit dialog is declined, the choice holds no text, and the
    // dummy GUI takes part instead of the recording one. None of them counts as an error to
    // report.
    gui->editAnswer = false;
    EXPECT_EQ(run(), 2);
    gui->editAnswer = true;
    gui->chosenFiles = std::string(2, '\0');  // chosen, but no text
    EXPECT_EQ(run(), 2);
    // Still one call, from the first run: the empty choice ends the import before the edit dialog.
    EXPECT_EQ(gui->editCalls, 1);
    ASSERT_EQ(Radiel()->SetGUI(CDummyGUI::Instance()), 0);
    EXPECT_EQ(run(), 2);
    EXPECT_TRUE(gui->errors.empty());
    EXPECT_FALSE(std::filesystem::exists(gui->savePath));
}

TEST_F(Import, ThroughTheSystemsRemapperWhenInstalled)
{
    TempDir empty;
    ScopedEnv program("VT_PROGRAM_DIR", empty.str());
    // FindRemapper falls back to the place beside the program when nothing is installed, so
    // getting that path for an empty folder means there is no remapper to test. PATH is left as it
    // is for this search.
    if (radiel::FindRemapper() == empty.str() + "/panotools/nona")
        GTEST_SKIP() << "no nona on PATH";
    ASSERT_EQ(run(), 0) << (gui->errors.empty() ? "" : gui->errors[0]);
    expectPanorama();
}
