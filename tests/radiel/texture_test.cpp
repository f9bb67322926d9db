/*
 * Checks how texture files are found, loaded and converted, and how registry values are wrapped. A
 * path is looked up in the library folder of its kind, then as given, then beside the program, and
 * at last the GUI is asked. The fixtures write registry values and an environment variable that
 * the code under test reads, and undo this in TearDown. The file tests save small pictures first
 * and load them back in other formats, sample types and row orders.
 */
#include "../platform/TempDir.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "radiel/IRadiel.h"
#include "radiel/core/Gui.h"
#include "radiel/core/Registry.h"
#include "radiel/core/Textures.h"
#include "radiel/data/Rgbe.h"
#include "radiel/qvl/ImageFiles.h"
#include "radiel/qvl/Runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The tests write to the same current-user store that the code under test reads, so each fixture
// has to remove what it set.
platform::RegistryStore& settings() { return platform::RegistryStore::get(platform::RegRoot::CurrentUser); }

std::string backslashed(std::string path)
{
    // Resolved paths come back with backslashes, so the expected ones are brought to the same
    // form. The path is taken by value because it is changed in place.
    qvl::NormalizeSlashes(path);
    return path;
}

// Finding a path depends only on the file being there, so one byte will do. The stream is a
// temporary and closes the file at the end of the statement.
void touch(const std::string& path) { std::ofstream(path) << "x"; }

// Answers every file choice with one path and remembers what it was asked.
class Chooser : public CDummyGUI {
public:
    int32_t ChooseFile(const char* kind, const char* title, const char* initial, char* out, int32_t size) override
    {
        // Kept as strings of its own, so they can be checked after the caller's buffers are gone.
        askedKind = kind;
        askedTitle = title;
        askedInitial = initial;
        askedSize = size;
        // Cuts the answer to the caller's buffer and always ends it with a zero.
        std::snprintf(out, size_t(size), "%s", answer.c_str());
        return 0;
    }
    std::string answer = "chosen.png";
    std::string askedKind, askedTitle, askedInitial;
    int32_t askedSize = 0;
};

// A library folder for the paper kind, another folder and a program folder
// of the test's own.
class TexturePaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* sub : {"lib", "other", "program"})
            fs::create_directories(dir / sub);
        // Only the paper kind gets a library folder. The tests use the other kinds to see what
        // happens without one.
        settings().setString(radiel::kSettingsKey, "LibraryPathPaperTextures", dir / "lib");
        setenv("VT_PROGRAM_DIR", (dir / "program").c_str(), 1);
    }
    void TearDown() override
    {
        settings().deleteValue(radiel::kSettingsKey, "LibraryPathPaperTextures");
        setenv("VT_PROGRAM_DIR", programDir.c_str(), 1);
    }

    // Initialised when the fixture is constructed, before SetUp changes the variable, so it holds
    // the folder to go back to. Reading it in TearDown would return the test's own folder.
    const std::string programDir = platform::programDir();
    TempDir dir;
};

TEST_F(TexturePaths, ResolutionOrder)
{
    // tex.png lies in two folders to show which one wins, while full.png and moved.png lie in one
    // each, so that the earlier steps miss them.
    touch(dir / "lib/tex.png");
    touch(dir / "other/tex.png");
    touch(dir / "other/full.png");
    touch(dir / "program/moved.png");
    // The library folder comes first, even for a full path.
    EXPECT_EQ(radiel::ResolveTexturePath("tex.png", radiel::kPaperTexture, "t"), backslashed(dir / "lib") + "\\tex.png");
    // A full path elsewhere, in its absolute form.
    EXPECT_EQ(radiel::ResolveTexturePath(dir / "other/full.png", radiel::kPaperTexture, "t"),
              backslashed(dir / "other/full.png"));
    // Another kind has no library folder: the path itself.
    EXPECT_EQ(radiel::ResolveTexturePath(dir / "other/tex.png", radiel::kObserverTexture, "t"),
              backslashed(dir / "other/tex.png"));
    // Gone from where it was: beside the program.
    EXPECT_EQ(radiel::ResolveTexturePath("/gone/away/moved.png", radiel::kPaperTexture, "t"),
              backslashed(dir / "program") + "\\moved.png");
    // Nowhere, and the library's own GUI chooses nothing.
    EXPECT_EQ(radiel::ResolveTexturePath("/gone/away/lost.png", radiel::kPaperTexture, "t"), "");
    // An empty path names no file and ends with an empty answer too.
    EXPECT_EQ(radiel::ResolveTexturePath("", radiel::kPaperTexture, "t"), "");
}

TEST_F(TexturePaths, TheUserChoosesWhenNothingIsFound)
{
    IRadiel* r = Radiel();
    ASSERT_NE(r, nullptr);
    auto* chooser = new Chooser();
    // This reference belongs to the test. It keeps the chooser alive after SetGUI puts the default
    // GUI back, because what it was asked is read only then.
    chooser->AddRef();
    ASSERT_EQ(r->SetGUI(chooser), 0);
    const std::string result = radiel::ResolveTexturePath("/gone/lost.png", radiel::kPaperTexture, "Open paper texture file.");
    // Put back before the checks, so later tests do not meet this chooser.
    r->SetGUI(CDummyGUI::Instance());
    // The answer is passed on as the GUI wrote it: it is not made absolute, and no file of that
    // name was created.
    EXPECT_EQ(result, "chosen.png");
    EXPECT_EQ(chooser->askedKind, "PaperImage");
    EXPECT_EQ(chooser->askedTitle, "Open paper texture file.");
    // The dialog starts in the program folder with the bare file name; the folder of the lost path
    // is dropped.
    EXPECT_EQ(chooser->askedInitial, backslashed(dir / "program") + "\\lost.png");
    EXPECT_GE(chooser->askedSize, 260);
    chooser->Release();
}

TEST_F(TexturePaths, MissingLibraryFolderIsSkippedSilently)
{
    // Replaces the value from SetUp by a folder that was never created. The search must move on to
    // the path itself and print nothing.
    settings().setString(radiel::kSettingsKey, "LibraryPathPaperTextures", dir / "no-such-folder");
    touch(dir / "other/tex.png");
    testing::internal::CaptureStderr();
    EXPECT_EQ(radiel::ResolveTexturePath(dir / "other/tex.png", radiel::kPaperTexture, "t"),
              backslashed(dir / "other/tex.png"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Folder gives back the setting as it was written, whether or not it exists and without
    // turning the slashes.
    EXPECT_EQ(radiel::TextureLibraries::Instance().Folder(radiel::kPaperTexture), dir / "no-such-folder");
    EXPECT_EQ(radiel::TextureLibraries::Instance().KindName(radiel::kFisheyeTexture), "FisheyeImage");
    // A kind can have a name and still no library folder; the answer is then empty.
    EXPECT_EQ(radiel::TextureLibraries::Instance().Folder(radiel::kFisheyeTexture), "");
}

qvl::SimpleImage floatPicture()
{
    qvl::SimpleImage image;
    // The top row is 0.5 and the bottom row 1.7. The rows differ so that a flip shows, and 1.7
    // lies above 1 so that clamping shows.
    image.Create(8, 2, qvl::RGB, qvl::Float, qvl::TopDown, 1.0);
    for (int32_t y = 0; y < 2; ++y) {
        float* row = reinterpret_cast<float*>(image.Row(y));
        for (int32_t i = 0; i < 24; ++i)
            row[i] = y == 0 ? 0.5f : 1.7f;
    }
    return image;
}

TEST(TextureFiles, RgbeByExactSuffixAndConversion)
{
    TempDir dir;
    ASSERT_TRUE(radiel::HDRLoaderSaver().Save(dir / "x.hdr", floatPicture()));
    // The names differ only in case, so this needs a file system that tells them apart.
    fs::copy_file(dir / "x.hdr", dir / "x.HDR");

    qvl::SimpleImage image;
    int32_t fileFormat = 0;
    ASSERT_TRUE(radiel::LoadTextureFile(dir / "x.hdr", qvl::RGBA, qvl::UInt8, qvl::BottomUp, image, &fileFormat, true));
    EXPECT_EQ(fileFormat, qvl::RGBA);
    EXPECT_EQ(image.format, qvl::RGBA);
    EXPECT_EQ(image.type, qvl::UInt8);
    EXPECT_EQ(image.rowOrder, qvl::BottomUp);
    // Memory row 0 of a bottom-up picture is the bottom row (1.7).
    EXPECT_EQ(image.Row(0)[0], 255);
    EXPECT_EQ(image.Row(1)[0], 127);
    EXPECT_EQ(image.Row(1)[3], 255);

    qvl::SimpleImage raw;
    ASSERT_TRUE(radiel::LoadTextureFile(dir / "x.hdr", qvl::RGBA, qvl::Float, qvl::TopDown, raw, &fileFormat, false));
    // The same file and the same wish for RGBA now report RGB, the three channels that were saved.
    // The calls differ in sample type, row order and the last argument.
    EXPECT_EQ(fileFormat, qvl::RGB);
    EXPECT_EQ(raw.type, qvl::Float);

    // Capital letters go to the image loader, which knows no such format.
    qvl::SimpleImage other;
    EXPECT_FALSE(radiel::LoadTextureFile(dir / "x.HDR", qvl::RGB, qvl::Float, qvl::TopDown, other, nullptr, true));

    qvl::SimpleImage bytes;
    bytes.Create(4, 3, qvl::RGB, qvl::UInt8, qvl::BottomUp, 2.2);
    // Fills whole rows by their byte length, so any padding at the row ends is covered as well.
    std::memset(bytes.Row(0), 255, size_t(bytes.GetRowBytes()) * 3);
    ASSERT_TRUE(qvl::SimpleImageLoader().Save(dir / "p.png", bytes, qvl::FromName, 90, 0));
    qvl::SimpleImage back;
    ASSERT_TRUE(radiel::LoadTextureFile(dir / "p.png", qvl::RGB, qvl::Float, qvl::TopDown, back, nullptr, true));
    // The last row, blue of the second pixel: 255 must become exactly 1.
    EXPECT_EQ(reinterpret_cast<const float*>(back.Row(2))[5], 1.0f);
    EXPECT_FALSE(radiel::LoadTextureFile(dir / "none.png", qvl::RGB, qvl::Float, qvl::TopDown, back, nullptr, true));
}

TEST(TextureFiles, SampleConversion)
{
    struct Case { int32_t from; double value; int32_t to; double expected; };
    // Integers stand for 0 to 1 over their full range and floats are clamped to it. So 51 / 255
    // gives 0.2, and 0.25 x 4294967295 = 1073741823.75 is cut to 1073741823. Int32 counts as
    // unsigned here: its largest value has all bits set and becomes 255.
    const Case cases[] = {
        {qvl::Float, 1.7, qvl::UInt8, 255},       {qvl::Float, 0.5, qvl::UInt8, 127},
        {qvl::Float, -0.5, qvl::UInt8, 0},        {qvl::UInt16, 65535, qvl::Float, 1.0},
        {qvl::UInt8, 255, qvl::UInt16, 65535},    {qvl::UInt8, 51, qvl::Double, 0.2},
        {qvl::Int32, 4294967295.0, qvl::UInt8, 255}, {qvl::Double, 0.25, qvl::Int32, 1073741823},
    };
    // Copies bytes instead of casting the pointer, so neither alignment nor aliasing matters.
    // Int32 goes through uint32_t, as 4294967295 does not fit a signed int.
    auto put = [](uint8_t* p, int32_t type, double v) {
        switch (type) {
        case qvl::UInt8: *p = uint8_t(v); break;
        case qvl::UInt16: { uint16_t x = uint16_t(v); std::memcpy(p, &x, 2); break; }
        case qvl::Int32: { uint32_t x = uint32_t(v); std::memcpy(p, &x, 4); break; }
        case qvl::Float: { float x = float(v); std::memcpy(p, &x, 4); break; }
        case qvl::Double: std::memcpy(p, &v, 8); break;
        }
    };
    // The counterpart of put. A double holds each of these types exactly, so reading back adds no
    // error.
    auto get = [](const uint8_t* p, int32_t type) -> double {
        switch (type) {
        case qvl::UInt8: return *p;
        case qvl::UInt16: { uint16_t x; std::memcpy(&x, p, 2); return x; }
        case qvl::Int32: { uint32_t x; std::memcpy(&x, p, 4); return x; }
        case qvl::Float: { float x; std::memcpy(&x, p, 4); return x; }
        default: { double x; std::memcpy(&x, p, 8); return x; }
        }
    };
    for (const Case& c : cases) {
        qvl::SimpleImage in;
        // One pixel with one channel, so the first bytes of the row are the whole picture.
        in.Create(1, 1, qvl::Lum, c.from, qvl::TopDown, 1.0);
        put(in.Row(0), c.from, c.value);
        qvl::SimpleImage out;
        ASSERT_TRUE(radiel::ConvertSampleType(in, out, c.to));
        EXPECT_EQ(out.type, c.to);
        EXPECT_NEAR(get(out.Row(0), c.to), c.expected, 1e-6) << c.from << " " << c.value << " -> " << c.to;
    }
}

class RegistryWrapper : public ::testing::Test {
protected:
    // Runs after a failed test as well, so its values do not reach the next one.
    void TearDown() override { settings().deleteKey(key); }
    const std::string key = "Software\\Tests\\RegistryWrapper";
};

TEST_F(RegistryWrapper, ValuesBecomeEntriesAndEntriesWriteBack)
{
    settings().setString(key, "Folder", "C:\\textures");
    // Above the largest signed 32-bit number, so a signed conversion would show up as a negative
    // text.
    settings().setDword(key, "Count", 4000000000u);
    settings().setBinary(key, "Raw", {'a', 'b'});
    settings().setStrings(key, "List", {"one", "two"});
    settings().setString(key, "Huge", std::string(5000, 'h'));

    radiel::CRegistry reg(radiel::CRegistry::kCreate);
    ASSERT_TRUE(reg.Open(key, platform::RegRoot::CurrentUser, radiel::kKeyQueryValue));
    EXPECT_EQ(reg.Entry("folder").AsText(), "C:\\textures");
    EXPECT_EQ(reg.Entry("COUNT").AsText(), "4000000000");
    EXPECT_EQ(reg.Entry("Raw").AsText(), "ab");
    // Each string keeps its closing zero, giving 4 + 4 = 8 characters. The length must be passed
    // here, or the expected text would end at the first zero.
    EXPECT_EQ(reg.Entry("List").AsText(), std::string("one\0two\0", 8));
    EXPECT_EQ(reg.Entry("Huge").AsText(), "");  // too long: skipped
    EXPECT_EQ(reg.Entry("Absent").AsText(), "");
    // Taken after the lookups above, so an entry made for a missing name is already in the count.
    // Asking again in capitals must find the old entry and add none.
    const size_t count = reg.entries.size();
    reg.Entry("FOLDER");
    EXPECT_EQ(reg.entries.size(), count);

    reg.Entry("Folder").SetString("D:\\new");
    reg.Entry("Number").SetNumber(7);
    EXPECT_TRUE(reg.Entry("Folder").modified);
    // The store already has the new text: SetString writes through at once, with no separate save
    // or close.
    EXPECT_EQ(settings().getValue(key, "Folder")->text, "D:\\new");
    // Number did not exist before; setting it creates the value as a DWORD.
    EXPECT_EQ(settings().getValue(key, "Number")->dword, 7u);

    // Another key drops the entries; a key that is missing is not made
    // without the create flag.
    radiel::CRegistry plain(0);
    EXPECT_FALSE(plain.Open(key + "\\Missing", platform::RegRoot::CurrentUser, radiel::kKeyQueryValue));
    EXPECT_FALSE(settings().keyExists(key + "\\Missing"));
    // The same object is opened again, now with the create flag, so the key is made and the
    // entries of the first key are gone.
    ASSERT_TRUE(reg.Open(key + "\\Sub", platform::RegRoot::CurrentUser, radiel::kKeyQueryValue));
    EXPECT_TRUE(reg.entries.empty());
    EXPECT_TRUE(settings().keyExists(key + "\\Sub"));
}

TEST_F(RegistryWrapper, ValueNamesDifferingInCaseAreOneEntry)
{
    settings().setString(key, "Name", "first");
    radiel::CRegistry reg;
    ASSERT_TRUE(reg.Open(key, platform::RegRoot::CurrentUser, radiel::kKeyQueryValue));
    // The value is stored as Name but set as NAME. Were the write to add a second value, Refresh
    // would read both and the count below would be 2.
    reg.Entry("NAME").SetString("second");
    ASSERT_TRUE(reg.Refresh());
    size_t named = 0;
    for (const auto& e : reg.entries)
        named += strcasecmp(e->name.c_str(), "name") == 0;
    EXPECT_EQ(named, 1u);
    EXPECT_EQ(reg.Entry("name").AsText(), "second");
}

}  // namespace
