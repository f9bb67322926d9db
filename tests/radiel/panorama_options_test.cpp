/*
 * Tests PanoramaOptionsImpl: setters with their limits, the event bits they fire, the ordered list
 * of hemisphere borders, and how a set of options is saved, loaded and cloned. The fixture
 * subscribes one recorder to the options; tests call setters and then take(), which hands over the
 * bits recorded so far and empties the recorder. The order of calls matters, since a take() covers
 * whatever was fired since the one before.
 */
#include "../platform/TempDir.h"
#include "radiel/core/Events.h"
#include "radiel/data/Xml.h"
#include "radiel/environment/PanoramaOptions.h"
#include "radiel/qvl/Runtime.h"

#include "EventRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// gtest builds a new fixture for each test, so each starts with default options and an empty
// recorder. The options are reference counted: SetUp takes a reference and TearDown drops it, so a
// test must not release them itself.
class Options : public ::testing::Test {
protected:
    void SetUp() override
    {
        options->AddRef();
        // -1 has every bit set, so no kind of event is filtered out.
        options->Subscribe(-1, &events);
    }
    void TearDown() override
    {
        EXPECT_EQ(events.withData, 0);  // events carry no data
        options->Release();
    }
    std::vector<int32_t> take()
    {
        std::vector<int32_t> out;
        // The swap empties the recorder in the same step, so no event is seen by two checks.
        out.swap(events.bits);
        return out;
    }

    PanoramaOptionsImpl* options = new PanoramaOptionsImpl();
    EventRecorder events;
};

using Bits = std::vector<int32_t>;

TEST_F(Options, WidthAndCubeSizes)
{
    // The range is 2 to 50000 with both ends included. A refused width changes nothing and fires
    // nothing.
    EXPECT_FALSE(options->SetPanoramaWidth(1));
    EXPECT_FALSE(options->SetPanoramaWidth(50001));
    EXPECT_EQ(options->GetPanoramaWidth(), 1024);
    EXPECT_EQ(take(), Bits{});
    EXPECT_TRUE(options->SetPanoramaWidth(2));
    EXPECT_TRUE(options->SetPanoramaWidth(50000));
    EXPECT_TRUE(options->SetPanoramaWidth(1025));
    EXPECT_EQ(options->GetPanoramaHeight(), 512);
    // The outer parentheses stop the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(take(), (Bits{0x4, 0x4, 0x4}));
    struct Case { int32_t width, cube; };
    // The automatic size is a quarter of the width, taken to a power of two: 1024 gives 256, while
    // 200 gives 50, which becomes 64.
    for (const Case c : {Case{8192, 2048}, Case{4096, 1024}, Case{1024, 256}, Case{200, 64}}) {
        options->SetPanoramaWidth(c.width);
        EXPECT_EQ(options->GetCubeMapSize(), c.cube) << c.width;
    }
    take();
    options->SetCubeMapSize(1000);
    EXPECT_EQ(take(), Bits{});  // automatic: stored silently
    options->SetAutoCubeMapSize(false);
    EXPECT_EQ(take(), Bits{0x10});
    // The 1000 stored above comes into force now and reads back as a power of two.
    EXPECT_EQ(options->GetCubeMapSize(), 1024);
    options->SetCubeMapSize(0);
    EXPECT_EQ(options->GetCubeMapSize(), 1);
    options->SetCubeMapSize(2000000000);
    // 1 << 30 is the largest power of two that an int32_t can hold.
    EXPECT_EQ(options->GetCubeMapSize(), 1 << 30);
    EXPECT_EQ(take(), (Bits{0x10, 0x10}));
}

TEST_F(Options, ChangesFireOnlyWhenTheyChange)
{
    options->SetShowPanorama(true);
    // Doubles near 600 are about 1e-13 apart, so this sum is exactly 600, the default.
    options->SetFocusDistance(600 + 1e-17);
    options->SetMultiplyCoeff(1);
    EXPECT_EQ(take(), Bits{});
    options->SetSingleLightEnabled(true);
    EXPECT_FALSE(options->GetSingleLightEnabled());
    options->SetLightSourceDiameter(50);  // always fires
    options->SetFocusDistance(250);
    options->AnnounceIlluminationChange();  // presets off: nothing
    options->UseIlluminationPresetsOnly(0);
    options->AnnounceIlluminationChange();
    // In order: single light, diameter, focus distance, presets, announcement. The single light
    // fires although its getter goes on returning false.
    EXPECT_EQ(take(), (Bits{0x400000, 0x4000, 0x4000, 0x8000, 0x200000}));
    EXPECT_EQ(options->GetPanoramaRadius(), 5000);
}

TEST_F(Options, BordersStayOrderedAndNeverEmpty)
{
    const double c[3] = {0.1, 0.2, 0.3};
    // The angle decides the place, not the index: 7 is past the end and comes back as given, while
    // the border simply goes last.
    EXPECT_EQ(options->AddHemisphereBorder(7, 0.5, c, 1, 2), 7);
    options->AddHemisphereBorder(0, 0, c, 3, 4);
    ASSERT_EQ(options->GetHemisphereBorderCount(), 4);
    EXPECT_EQ(options->GetHemisphereBorderCosinePower(1), 3);  // before the older angle 0
    EXPECT_EQ(options->GetHemisphereBorderAngle(3), 0.5);
    EXPECT_EQ(take(), (Bits{0x800, 0x800}));
    options->RemoveHemisphereBorder(0);
    // With the nadir border gone, the next one moves from 0 down to kNadir, so the list still
    // starts at the bottom of the sphere. Both changes arrive as one event, 0x800 | 0x1000.
    EXPECT_EQ(options->GetHemisphereBorderAngle(0), PanoramaOptionsImpl::kNadir);
    EXPECT_EQ(take(), Bits{0x1800});
    options->RemoveHemisphereBorder(2);
    EXPECT_EQ(take(), Bits{0x800});
    // Out of range and the only border are refused.
    options->RemoveHemisphereBorder(5);
    options->RemoveHemisphereBorder(-1);
    options->SetHemisphereBorderAngle(9, 1.0);
    EXPECT_EQ(options->GetHemisphereBorderColor(9), nullptr);
    options->RemoveHemisphereBorder(1);
    options->RemoveHemisphereBorder(0);
    EXPECT_EQ(options->GetHemisphereBorderCount(), 1);
    // The one event is from the removal at index 1; the refused calls fire nothing.
    EXPECT_EQ(take(), Bits{0x800});
}

TEST_F(Options, PathMustNameAFile)
{
    TempDir dir;
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is set. Its content is no HDR image, and the setter accepts it all the same.
    std::ofstream(dir / "sky.hdr") << "x";
    EXPECT_TRUE(options->SetPanoramaPath((dir / "sky.hdr").c_str()));
    EXPECT_EQ(take(), Bits{0x40});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(options->SetPanoramaPath((dir / "none.hdr").c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not access the panorama file."), std::string::npos);
    // A failed path also clears the earlier one, and the last take() shows that this fires no
    // event.
    EXPECT_EQ(options->GetPanoramaPath(), nullptr);
    EXPECT_TRUE(options->SetPanoramaPath(""));
    EXPECT_EQ(take(), Bits{});
}

TEST_F(Options, SaveAndLoadKeepEveryValue)
{
    // Values that differ from the defaults, such as 2048 against 1024, reveal a setting that is
    // not saved or not read back.
    options->SetPanoramaWidth(2048);
    options->SetShowPanorama(false);
    options->SetHemisphereEnabled(true);
    const double c[3] = {0.25, 0.5, 0.75};
    options->AddHemisphereBorder(0, 0.75, c, 2, 3);
    options->SetSelectedPeg(3);
    options->SetSelectedZone(4);
    options->SetLightSourceIntervalParallel(30);
    options->SetLightSourceIntervalMeridian(15);
    // Automatic sizing has to be off, or the getter would return 2048 / 4 = 512 and hide the
    // stored 128.
    options->SetAutoCubeMapSize(false);
    options->SetCubeMapSize(128);
    options->SetGrayscale(true);
    options->SetPanoramaRadius(7000);
    options->SetMultiplyCoeff(2.5);
    options->SetIncreaseLightThreshold(3);

    pug::xml_parser doc;
    pug::xml_node panorama = doc.document().append_child(pug::node_element);
    panorama.set_name("Panorama");
    options->SaveToXml(panorama);
    pug::xml_parser back;
    // Going through text, instead of handing over the node, also tests how the numbers are
    // written.
    back.parse(pug::to_string(doc.document()));

    PanoramaOptionsImpl* loaded = new PanoramaOptionsImpl();
    loaded->AddRef();
    testing::internal::CaptureStderr();  // "Panorama.hdr" is nowhere
    loaded->LoadFromXml(back.document().first_element_by_name("Panorama"), 10);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded->GetPanoramaWidth(), 2048);
    EXPECT_FALSE(loaded->GetShowPanorama());
    EXPECT_TRUE(loaded->GetHemisphereEnabled());
    ASSERT_EQ(loaded->GetHemisphereBorderCount(), 3);
    // The angle is rounded in the text, so it comes back as -1.5708 and not as kNadir.
    EXPECT_DOUBLE_EQ(loaded->GetHemisphereBorderAngle(0), -1.5708);
    EXPECT_EQ(loaded->GetHemisphereBorderColor(2)[2], 0.75);
    EXPECT_EQ(loaded->GetHemisphereBorderMultiplier(2), 3);
    EXPECT_EQ(loaded->GetSelectedPeg(), 3);
    EXPECT_EQ(loaded->GetSelectedZone(), 4);
    EXPECT_EQ(loaded->GetLightSourceIntervalParallel(), 30);
    EXPECT_EQ(loaded->GetLightSourceIntervalMeridian(), 15);
    EXPECT_FALSE(loaded->GetAutoCubeMapSize());
    EXPECT_EQ(loaded->GetCubeMapSize(), 128);
    EXPECT_TRUE(loaded->GetGrayscale());
    EXPECT_EQ(loaded->GetPanoramaRadius(), 7000);
    EXPECT_EQ(loaded->GetMultiplyCoeff(), 2.5);
    EXPECT_EQ(loaded->GetIncreaseLightThreshold(), 3);
    EXPECT_FALSE(loaded->GetExternalHDREnabled());  // no panorama file found
    loaded->Release();
}

TEST_F(Options, LoadingOldAndDamagedElements)
{
    struct Case { const char* xml; int32_t version; double parallel; double radius; };
    // Version 7 stores the interval as an arc length: 1047.19755 / 5000 rad is just under 12
    // degrees and is cut to 11.999. SphereRadius is read as the panorama radius. An interval of
    // 400 is refused and leaves the default 12. A radius of 0 is kept, and the interval must still
    // be 12 although arc lengths are converted with the radius.
    const Case cases[] = {
        {"<P><PanoramaRadius>5000</PanoramaRadius><LightSourceIntervalParallel>1047.19755"
         "</LightSourceIntervalParallel></P>", 7, 11.999, 5000},
        {"<P><SphereRadius>3000</SphereRadius></P>", 10, 12, 3000},
        {"<P><LightSourceIntervalParallel>400</LightSourceIntervalParallel></P>", 10, 12, 5000},
        {"<P><PanoramaRadius>0</PanoramaRadius></P>", 7, 12, 0},
    };
    for (const Case& c : cases) {
        pug::xml_parser doc;
        doc.parse(std::string(c.xml));
        PanoramaOptionsImpl* o = new PanoramaOptionsImpl();
        o->AddRef();
        testing::internal::CaptureStderr();
        o->LoadFromXml(doc.document().child(0), c.version);
        testing::internal::GetCapturedStderr();
        EXPECT_DOUBLE_EQ(o->GetLightSourceIntervalParallel(), c.parallel) << c.xml;
        EXPECT_EQ(o->GetPanoramaRadius(), c.radius) << c.xml;
        EXPECT_TRUE(o->GetShowPanorama());
        EXPECT_TRUE(o->GetAutoCubeMapSize());
        // None of the elements holds these settings, so the defaults stay.
        EXPECT_EQ(o->GetHemisphereBorderCount(), 2);
        o->Release();
    }

    pug::xml_parser doc;
    // The count promises three borders, but the single one present is empty, so the load throws
    // with the element's name. The two default borders must survive that.
    doc.parse(std::string("<P><HemisphereBordersCount>3</HemisphereBordersCount><HemisphereBorder/>"
                          "<Grayscale>1</Grayscale></P>"));
    testing::internal::CaptureStderr();
    try {
        options->LoadFromXml(doc.document().child(0), 10);
        ADD_FAILURE() << "no exception";
    } catch (const qvl::Exception& e) {
        EXPECT_EQ(e.GetMessage(), "HemisphereBorder");
    }
    // Placed after the catch so that the capture ends whether or not the load throws.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(options->GetHemisphereBorderCount(), 2);
    EXPECT_FALSE(options->GetGrayscale());  // not reached
}

TEST_F(Options, CloneCopiesValuesNotSubscribers)
{
    options->SetPanoramaWidth(512);
    options->AddHemisphereBorder(0, 1.0, nullptr, 0, 1);
    take();
    auto* copy = static_cast<PanoramaOptionsImpl*>(options->Clone());
    copy->AddRef();
    // The clone starts with a count of 0 and not with the source's, so the caller has to take the
    // first reference.
    EXPECT_EQ(copy->count, 1);
    EXPECT_EQ(copy->GetPanoramaWidth(), 512);
    EXPECT_EQ(copy->GetHemisphereBorderCount(), 3);
    copy->SetPanoramaWidth(256);
    EXPECT_EQ(take(), Bits{});
    EXPECT_EQ(options->GetPanoramaWidth(), 512);
    EventRecorder other;
    EXPECT_EQ(copy->Subscribe(-1, &other), 2);  // ids go on from the source's
    // Released while other still exists, since the copy was given its address.
    copy->Release();
}

}  // namespace
