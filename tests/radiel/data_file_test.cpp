/*
 * Checks that a scene saved as an XML data file loads back as the same scene, and that a document
 * which can't be used leaves the scene as it was. The fixture fills a small host with an
 * environment, an observer photograph, a switch and a changed exposure; the tests save it, edit
 * the text where needed and load it into the same or a fresh host. Scenes are compared mainly
 * through their saved text, so saving has to be repeatable for the results to mean anything.
 */
#include "../platform/TempDir.h"
#include "EventRecorder.h"
#include "HostData.h"
#include "radiel/Environment.h"
#include "radiel/HDRExData.h"
#include "radiel/IRadiel.h"
#include "radiel/ObserverImage.h"
#include "radiel/data/HDRDataSerializer.h"
#include "radiel/qvl/Runtime.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A host scene keeping an observer image, the observer switch and its own
// extension data.
class SceneHost : public HostData {
public:
    SceneHost() { Radiel()->CreateHDRExData(&ex_, this); }
    ~SceneHost() { ex_->Release(); }
    IObserverImage* GetObserverImage() override { return observer_.get(); }
    void SetObserverImage(IObserverImage* image) override { observer_ = image; }
    uint8_t GetFlag() override { return on_; }
    void SetFlag(uint8_t on) override { on_ = on; }
    IHDRExData* GetHDRExData() override { return ex_; }

private:
    IHDRExData* ex_ = nullptr;
    qvl::SmartPtr<IObserverImage> observer_;
    uint8_t on_ = 0;
};

void writeDataFilePhoto(const std::string& path)
{
    const unsigned char rgb[] = {0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 lets libpng work out the packed row length. A failed ASSERT leaves just
    // this helper, so the caller's code runs on.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgb, 0, nullptr));
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scene with an environment, an observer photograph and changed options.
struct DataFile : ::testing::Test {
    void SetUp() override
    {
        writeDataFilePhoto(dir / "me.png");
        Radiel()->CreateEnvironment(nullptr, &host);
        qvl::SmartPtr<CObserverImage> observer(new CObserverImage());
        // As the resolver gives paths back.
        std::string photo = dir / "me.png";
        qvl::NormalizeSlashes(photo);
        ASSERT_TRUE(observer->SetImagePath(photo.c_str()));
        observer->SetEyesX(1);
        // The local pointer ends with SetUp, so the host has to keep the image through its own
        // smart pointer.
        host.SetObserverImage(observer.get());
        // A fresh SceneHost has 0 here, so a 1 found in another host after loading must have come
        // from the load.
        host.SetFlag(1);
        host.GetHDRExData()->GetRenderingOptions()->SetExposureMultiplier(1.75);
    }
    // Saves with a new serializer on every call, so the text shows the host as it is now. EXPECT
    // is used because ASSERT can't leave a function that returns a value.
    std::string saved()
    {
        qvl::SmartPtr<HDRDataSerializer> s(new HDRDataSerializer());
        EXPECT_EQ(s->Save(&host), 0);
        return s->Text();
    }
    TempDir dir;
    SceneHost host;
};

TEST_F(DataFile, SaveThenLoadGivesTheSameText)
{
    const std::string text = saved();
    // rfind with start 0 can match at the very beginning or not at all, so this is a prefix test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LumetData version=\"10\">\n\t<Environment>", 0),
              0u);
    const size_t env = text.find("<Environment"), obs = text.find("<Observer"), show = text.find("<ShowObserver>1<"),
                 ex = text.find("<ExData");
    // npos is the largest size_t value, so a rising chain that ends in something other than npos
    // proves that all four elements were found.
    EXPECT_TRUE(env < obs && obs < show && show < ex && ex != std::string::npos);

    SceneHost other;
    EventRecorder events;
    dynamic_cast<HDRExDataImpl*>(other.GetHDRExData())->Subscribe(-1, &events);
    qvl::SmartPtr<IHDRDataSerializer> s(other.GetHDRExData()->CreateHDRDataSerializer());
    ASSERT_EQ(s->LoadText(&other, text.data(), int32_t(text.size())), 0);
    EXPECT_EQ(events.bits, (std::vector<int32_t>{1, 2}));  // start, then the end with its result
    EXPECT_EQ(other.GetHDRExData()->GetRenderingOptions()->GetExposureMultiplier(), 1.75);
    ASSERT_NE(other.GetObserverImage(), nullptr);
    EXPECT_EQ(other.GetObserverImage()->GetEyesX(), 1);
    EXPECT_EQ(other.GetFlag(), 1);
    const char* stored = nullptr;
    int32_t length = 0;
    s->GetText(&stored);
    s->GetLength(&length);
    EXPECT_EQ(std::string(stored, size_t(length)), text);
    // A new serializer writes from the other host's objects; the text kept by s would only show
    // what was loaded.
    qvl::SmartPtr<HDRDataSerializer> again(new HDRDataSerializer());
    again->Save(&other);
    EXPECT_EQ(again->Text(), text);
}

TEST_F(DataFile, RefusedDocumentsKeepTheScene)
{
    const std::string good = saved();
    // 24 is the length of the root's start tag, so tail begins right after it and the first two
    // cases can put their own tag in front.
    const std::string tail = good.substr(good.find("<LumetData version=\"10\">") + 24);
    auto replaceExData = [&](const std::string& t) {
        std::string r = t;
        const size_t a = r.find("\t<ExData>"), b = r.find("</ExData>\n");
        // 10 covers the closing tag and its line feed, so the whole block goes.
        return r.erase(a, b + 10 - a);
    };
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"version 0", "<LumetData version=\"0\">" + tail},
        {"no version", "<LumetData>" + tail},
        {"no ExData", replaceExData(good)},
        {"not a data file", "<Other/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IEnvironment* env = host.GetEnvironment();
        IObserverImage* observer = host.GetObserverImage();
        // Set again in each round, so that a case starts from the state that good was saved from.
        host.GetHDRExData()->GetRenderingOptions()->SetExposureMultiplier(1.75);
        qvl::SmartPtr<HDRDataSerializer> s(new HDRDataSerializer());
        EXPECT_EQ(s->LoadText(&host, c.text.data(), int32_t(c.text.size())), kHDRDataFail);
        EXPECT_EQ(s->Text(), "");
        // Refused before anything changed: the same objects, the same state.
        EXPECT_EQ(host.GetObserverImage(), observer);
        EXPECT_EQ(host.GetEnvironment(), env);
        EXPECT_EQ(saved(), good);
    }
    qvl::SmartPtr<HDRDataSerializer> empty(new HDRDataSerializer());
    EXPECT_EQ(empty->LoadStored(&host), kHDRDataFail);

    // A failure after the environment was taken (extension data without
    // its rendering options) restores the former state from the backup.
    std::string late = good;
    const size_t a = late.find("\t\t<RenderingOptions>"), b = late.find("</RenderingOptions>\n");
    late.erase(a, b + 20 - a);
    host.GetHDRExData()->GetRenderingOptions()->SetExposureMultiplier(1.75);
    qvl::SmartPtr<HDRDataSerializer> s(new HDRDataSerializer());
    EXPECT_EQ(s->LoadText(&host, late.data(), int32_t(late.size())), kHDRDataFail);
    // Just the saved text is compared here, not the object pointers as in the loop above, as a
    // restored state may consist of new objects.
    EXPECT_EQ(saved(), good);
}

TEST_F(DataFile, OlderVersionAndMissingShowObserver)
{
    std::string text = saved();
    // The XML declaration says 1.0, so the first match is the root's version.
    text.replace(text.find("version=\"10\""), 12, "version=\"3\"");
    text.erase(text.find("\t<ShowObserver>"), std::string("\t<ShowObserver>1</ShowObserver>\n").size());
    // With the switch off beforehand, the 1 expected below shows that a missing element counts as
    // on instead of keeping the host's value.
    host.SetFlag(0);
    qvl::SmartPtr<HDRDataSerializer> s(new HDRDataSerializer());
    ASSERT_EQ(s->LoadText(&host, text.data(), int32_t(text.size())), 0);
    EXPECT_EQ(host.GetFlag(), 1);
}

TEST_F(DataFile, FilesUseCrLfAndResolveAgainstTheirFolder)
{
    qvl::SmartPtr<HDRDataSerializer> s(new HDRDataSerializer());
    const std::string path = dir / "scene.xml";
    ASSERT_EQ(s->SaveFile(&host, path.c_str()), 0);
    const std::string bytes = readBytes(path);
    EXPECT_NE(bytes.find("?>\r\n<LumetData"), std::string::npos);
    EXPECT_EQ(bytes.find("\n"), bytes.find("\r\n") + 1);

    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
    }

    // The observer photograph named relative to the file's folder, in a
    // file with plain line feeds, loaded from another working folder.
    std::string text = s->Text();
    const size_t a = text.find("<ImagePath>") + 11;
    text.replace(a, text.find("</ImagePath>") - a, "me.png");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LoadFile opens it.
    std::ofstream(dir / "lf.xml", std::ios::binary) << text;
    const auto cwd = std::filesystem::current_path();
    SceneHost other;
    qvl::SmartPtr<HDRDataSerializer> reader(new HDRDataSerializer());
    ASSERT_EQ(reader->LoadFile(&other, (dir / "lf.xml").c_str()), 0);
    // Resolving a relative name must not leave the process in another working folder.
    EXPECT_EQ(std::filesystem::current_path(), cwd);
    ASSERT_NE(other.GetObserverImage(), nullptr);
    EXPECT_NE(other.GetObserverImage()->GetImagePixels(), nullptr);
    EXPECT_EQ(reader->LoadFile(&other, (dir / "missing.xml").c_str()), kHDRDataFail);
}

}  // namespace
