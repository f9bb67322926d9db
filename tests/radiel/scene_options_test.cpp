/*
 * Checks the option objects of the renderer, the caustics and the streaks: their value ranges, the
 * events they send, their XML form and their copies. An EventRecorder subscribed to an object
 * collects event bits in order, so one comparison shows both which setters notify and which stay
 * silent. Saved options go into an XML node and are read back from the document, where missing
 * elements bring back defaults. The last test joins the caustics angles to a real environment
 * loaded from an HDR file.
 */
#include "../platform/TempDir.h"
#include "HostData.h"
#include "radiel/Environment.h"
#include "radiel/data/Rgbe.h"
#include "radiel/data/Xml.h"
#include "radiel/renderer/Options.h"

#include "EventRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Bits = std::vector<int32_t>;

TEST(RenderingOptions, RangesEventsAndFlags)
{
    qvl::SmartPtr<RenderingOptionsImpl> o(new RenderingOptionsImpl(nullptr));
    EventRecorder events;
    o->Subscribe(-1, &events);
    struct Case { uint32_t given; int32_t antialiasing; int32_t stars; };
    // A value out of range is replaced by a default, not cut to the nearest limit: antialiasing
    // takes 0 to 2 and turns 3 into 1, stars take 0 and 1 and turn 2 into 0. uint32_t(-1) is the
    // largest value and goes the same way.
    for (const Case c : {Case{3, 1, 0}, Case{uint32_t(-1), 1, 0}, Case{5, 1, 0}, Case{1, 1, 1}, Case{2, 2, 0}}) {
        o->SetAntialiasingQuality(c.given);
        o->SetStarsQuality(c.given);
        EXPECT_EQ(o->GetAntialiasingQuality(), c.antialiasing) << c.given;
        EXPECT_EQ(o->GetStarsQuality(), c.stars) << c.given;
    }
    // The nearest double above 1.0 is too small a change to count, so the old value stays.
    o->SetExposureMultiplier(std::nextafter(1.0, 2.0));
    EXPECT_EQ(o->GetExposureMultiplier(), 1.0);
    o->SetExposureMultiplier(1.5);
    o->SetExposureMultiplier(1.5);
    o->SetGrayscale(true);
    o->SetGrayscale(true);
    // Exposure sends 1 and grayscale sends 2, each once. Repeating a value sends nothing, and
    // neither do the quality setters above.
    EXPECT_EQ(events.bits, (Bits{1, 2}));
    o->SetFlagA(true);
    o->SetFlagB(true);
    // Both flags still read false after being set to true.
    EXPECT_FALSE(o->GetFlagA());
    EXPECT_FALSE(o->GetFlagB());
}

TEST(RenderingOptions, SaveWritesEightChildrenAndLoadReadsThem)
{
    qvl::SmartPtr<RenderingOptionsImpl> o(new RenderingOptionsImpl(nullptr));
    o->SetIsStarsOn(true);
    o->SetExposureMultiplier(2.5);
    o->SetIsBloomOn(false);
    o->SetAntialiasingQuality(0);
    pug::xml_parser doc;
    pug::xml_node node = doc.document().append_child(pug::node_element);
    node.set_name("RenderingOptions");
    o->Save(node);
    ASSERT_EQ(node.children(), 8u);
    EXPECT_EQ(node.child(0).name(), "IsStarsOn");

    pug::xml_parser back;
    // Going through text tests the written form too, not just the node tree. 2.5 must survive it
    // exactly.
    back.parse(pug::to_string(doc.document()));
    qvl::SmartPtr<RenderingOptionsImpl> loaded(new RenderingOptionsImpl(nullptr));
    loaded->Load(back.document());
    EXPECT_TRUE(loaded->GetIsStarsOn());
    EXPECT_FALSE(loaded->GetIsBloomOn());
    EXPECT_EQ(loaded->GetExposureMultiplier(), 2.5);
    EXPECT_EQ(loaded->GetAntialiasingQuality(), 0);

    // An element present without text reads as 0.
    pug::xml_parser empty;
    // Text that is no number also reads as 0. For the antialiasing quality 0 is in range, so it
    // stays 0 and doesn't turn into the default 1.
    empty.parse(std::string("<R><IsBloomOn/><AntialiasingQuality>x</AntialiasingQuality></R>"));
    loaded->Load(empty.document());
    EXPECT_FALSE(loaded->GetIsBloomOn());
    EXPECT_EQ(loaded->GetAntialiasingQuality(), 0);
    EXPECT_TRUE(loaded->GetIsAntialiasingOn());  // missing: default
}

TEST(CausticsOptions, EventsLoadCloneAndAngles)
{
    // There is no owner here, so the light angles have no environment to follow.
    qvl::SmartPtr<CausticsOptionsImpl> o(new CausticsOptionsImpl(static_cast<IHDRData*>(nullptr)));
    EventRecorder events;
    o->Subscribe(-1, &events);
    const double before = o->GetLightAngle1();
    o->SetLightAngle1(3.0);
    // Setting the angle has no effect on what the getter returns.
    EXPECT_EQ(o->GetLightAngle1(), before);
    o->SetBlurCoeff(0.5);
    o->SetBlur(false);
    o->SetSliderPos(7);
    // The four setter calls above send just two events, so a setter may change a value without
    // notifying.
    EXPECT_EQ(events.bits, (Bits{2, 1}));

    pug::xml_parser doc;
    pug::xml_node node = doc.document().append_child(pug::node_element);
    o->Save(node);
    ASSERT_EQ(node.children(), 3u);
    EXPECT_EQ(node.child(0).name(), "CausticsSliderPos");

    pug::xml_parser noCoeff;
    noCoeff.parse(std::string("<C><Blur>0</Blur></C>"));
    // Cleared so that the next comparison sees the events of Load alone.
    events.bits.clear();
    o->Load(noCoeff.document());
    // The elements left out fall back to defaults, the coefficient from 0.5 to 0.75 and the slider
    // from 7 to 4, with one event for the whole load.
    EXPECT_EQ(o->GetBlurCoeff(), 0.75);
    EXPECT_EQ(o->GetSliderPos(), 4);
    EXPECT_EQ(events.bits, Bits{2});

    auto* copy = static_cast<CausticsOptionsImpl*>(o->Clone());
    // A clone comes with no reference counted, so this makes the test its one holder, and the
    // Release at the end gives it up.
    copy->AddRef();
    EXPECT_EQ(copy->count, 1);
    EXPECT_FALSE(copy->GetBlur());
    copy->SetBlur(true);
    EXPECT_EQ(events.bits, Bits{2});  // the copy has no subscribers
    o->CopyFrom(copy);
    EXPECT_TRUE(o->GetBlur());
    copy->Release();
}

TEST(StreakOptions, EventsOfEyePathsAndSliders)
{
    qvl::SmartPtr<StreakOptionsImpl> o(new StreakOptionsImpl());
    EventRecorder events;
    o->Subscribe(-1, &events);
    o->SetOccluderEyePath("", false);
    o->SetEyeOn(true);
    o->SetEyeOn(false);
    o->SetOccluderEyePath("eye.png", false);
    o->SetEyeOn(true);
    o->SetEyeOn(false);
    o->SetSliderPos(5);
    o->SetClusterSize(3);
    o->SetClusterSize(3);
    // One event for each call but the last, which repeats a value. With an empty eye path,
    // switching the eye on sends 12 (8 + 4) and off sends 10 (8 + 2); once a path is set, both
    // send 8.
    EXPECT_EQ(events.bits, (Bits{4, 12, 10, 4, 8, 8, -1, 17}));
    events.bits.clear();
    o->SetOccluderCameraPath("dir/cam.png", false);
    EXPECT_STREQ(o->GetOccluderCameraPath(false), "dir\\cam.png");
    o->SetOccluderCameraPath("dir/cam.png", false);
    o->SetOccluderCameraPath("dir\\cam.png", false);
    // The path is stored with backslashes but compared as given. "dir/cam.png" therefore differs
    // from the stored text and notifies a second time, while "dir\cam.png" matches and sends
    // nothing.
    EXPECT_EQ(events.bits, (Bits{2, 2}));
}

TEST(StreakOptions, SaveLoadAndCopies)
{
    qvl::SmartPtr<StreakOptionsImpl> o(new StreakOptionsImpl());
    pug::xml_parser doc;
    pug::xml_node node = doc.document().append_child(pug::node_element);
    o->Save(node, false);
    ASSERT_EQ(node.children(), 10u);
    EXPECT_EQ(node.child_value("OccluderEyePath", "?"), "occluderEye.png");
    EXPECT_EQ(node.child_value("OccluderCameraPath", "?"), "");

    o->SetRadius(64);
    o->SetThreshold(2.5);
    o->SetOccluderCameraPath("a\\b\\cam.png", false);
    pug::xml_parser saved;
    pug::xml_node s2 = saved.document().append_child(pug::node_element);
    o->Save(s2, false);
    EXPECT_EQ(s2.child_value("OccluderCameraPath", "?"), "cam.png");  // the file name only

    qvl::SmartPtr<StreakOptionsImpl> loaded(new StreakOptionsImpl());
    loaded->Load(saved.document(), false);
    EXPECT_EQ(loaded->GetRadius(), 64);
    EXPECT_EQ(loaded->GetThreshold(), 2.5);
    // Load can't bring back the folder, since Save dropped it.
    EXPECT_STREQ(loaded->GetOccluderCameraPath(false), "cam.png");

    EventRecorder events;
    loaded->Subscribe(-1, &events);
    pug::xml_parser empty;
    empty.parse(std::string("<E/>"));
    loaded->Load(empty.document(), false);
    // An element without children resets the loaded values, 64 to 128 and the camera path to
    // empty, and the changes are announced.
    EXPECT_EQ(loaded->GetRadius(), 128);
    EXPECT_STREQ(loaded->GetOccluderCameraPath(false), "");
    EXPECT_EQ(events.bits, (Bits{8, 1, 2}));

    auto* copy = static_cast<StreakOptionsImpl*>(o->Clone());
    copy->AddRef();
    EXPECT_EQ(copy->GetRadius(), 64);
    // Unlike Save, Clone keeps the folder of the path.
    EXPECT_STREQ(copy->GetOccluderCameraPath(false), "a\\b\\cam.png");
    loaded->CopyFrom(copy);
    EXPECT_EQ(loaded->GetRadius(), 64);
    copy->Reset();
    // CopyFrom and Reset work on separate objects: the copy returns to 128 after its 64 was taken
    // over.
    EXPECT_EQ(copy->GetRadius(), 128);
    copy->Release();
}

TEST(CausticsOptions, LightAnglesFollowTheOwnersEnvironment)
{
    // A 64-wide panorama with one bright pixel at row 10, column 40.
    TempDir dir;
    std::vector<float> rgb(64 * 32 * 3, 0.1f);
    for (int c = 0; c < 3; ++c)
        rgb[(10 * 64 + 40) * 3 + c] = 200;
    qvl::SimpleImage image;
    image.Create(64, 32, qvl::RGB, qvl::Float, qvl::TopDown, 1.0);
    // Each row is copied through Row(y), so the test doesn't rely on the rows lying next to each
    // other in memory.
    for (int32_t y = 0; y < 32; ++y)
        std::copy(rgb.begin() + y * 64 * 3, rgb.begin() + (y + 1) * 64 * 3, reinterpret_cast<float*>(image.Row(y)));
    ASSERT_TRUE(radiel::HDRLoaderSaver().Save(dir / "spot.hdr", image));
    HostData data;
    EnvironmentImpl* env = new EnvironmentImpl();
    // The same width as the picture, so that column 40 and row 10 keep their places.
    env->Options()->SetPanoramaWidth(64);
    ASSERT_TRUE(env->Options()->SetPanoramaPath((dir / "spot.hdr").c_str()));
    env->Options()->SetExternalHDREnabled(true);
    data.SetEnvironment(env);
    // The angles below mean something only once the bright pixel has been found as the dominant
    // light.
    ASSERT_TRUE(env->HasDominantLight());

    qvl::SmartPtr<CausticsOptionsImpl> o(new CausticsOptionsImpl(&data));
    const double pi = 3.14159265358979323846;
    // Columns span a full turn from -pi: 2 * pi * 40 / 64 - pi = pi / 4, about 0.785. Rows go down
    // from pi / 2 over half a turn, so row 10 of 32 gives 3 * pi / 16, about 0.589.
    EXPECT_NEAR(o->GetLightAngle1(), 2 * pi * 40 / 64 - pi, 1e-6);
    EXPECT_NEAR(o->GetLightAngle2(), pi / 2 - pi * 10 / 32, 1e-6);
    EXPECT_EQ(o->GetOwner(), &data);

    // Loading the rendering options brings the environment up to date.
    qvl::SmartPtr<RenderingOptionsImpl> r(new RenderingOptionsImpl(&data));
    pug::xml_parser doc;
    doc.parse(std::string("<R/>"));
    r->Load(doc.document());
    EXPECT_FALSE(env->IsInvalid());
    EXPECT_FALSE(r->GetFlagB());
}

}  // namespace
