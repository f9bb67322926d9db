/*
 * Checks the extension data object that hangs off a host scene: how it is handed out, what its
 * option objects answer, how presets and defaults change them, and how they travel through XML.
 * Some tests go through the Radiel() facade, which returns a counted object. The fixture builds
 * HDRExDataImpl directly on an ObservedHost. Effects on the observer image, the observer switch
 * and the environment are read back from the host, because the extension data reaches those
 * through its owner. Tests therefore put objects into the host first, then call the extension
 * data, then compare both sides.
 */
#include "EventRecorder.h"
#include "HostData.h"
#include "radiel/Environment.h"
#include "radiel/HDRExData.h"
#include "radiel/IRadiel.h"
#include "radiel/ObserverImage.h"
#include "radiel/data/Xml.h"
#include "radiel/qvl/Runtime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A host scene that also keeps an observer image and the observer switch.
class ObservedHost : public HostData {
public:
    // The raw pointer is only lent. The smart pointer observer_ stays the holder, so callers must
    // not free the result.
    IObserverImage* GetObserverImage() override { return observer_.get(); }
    void SetObserverImage(IObserverImage* image) override { observer_ = image; }
    uint8_t GetFlag() override { return observerOn_; }
    void SetFlag(uint8_t on) override { observerOn_ = on; }

private:
    qvl::SmartPtr<IObserverImage> observer_;
    uint8_t observerOn_ = 0;
};

// A host scene that keeps its extension data, as the plug-in does.
class HostWithExData : public ObservedHost {
public:
    // The facade writes the new object through the address of ex_, and the destructor gives back
    // the one count that came with it. That destructor body runs before the base class members are
    // destroyed, so the observer image still exists while the extension data is released.
    HostWithExData() { Radiel()->CreateHDRExData(&ex_, this); }
    ~HostWithExData() { ex_->Release(); }
    IHDRExData* GetHDRExData() override { return ex_; }

private:
    IHDRExData* ex_ = nullptr;
};

// The member order matters: ex is built from the address of host, and members are destroyed in
// reverse order, so the extension data is gone before its owner.
struct ExDataFixture : ::testing::Test {
    ObservedHost host;
    qvl::SmartPtr<HDRExDataImpl> ex{new HDRExDataImpl(&host)};
};

TEST(HDRExData, FacadeHandsItOutCountedOnce)
{
    HostData host;
    IHDRExData* ex = nullptr;
    // The return value 0 means success. The object arrives with a count of 1 that belongs to the
    // caller, which is why the test ends with Release instead of wrapping the pointer in a smart
    // pointer.
    ASSERT_EQ(Radiel()->CreateHDRExData(&ex, &host), 0);
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(static_cast<HDRExDataImpl*>(ex)->count, 1);
    ex->Release();
}

TEST(HDRExData, FacadeEnvironmentSetsTheRenderingOptionsAndAnnounces)
{
    HostWithExData host;
    IRenderingOptions5* rendering = host.GetHDRExData()->GetRenderingOptions();
    // This happens before Subscribe, so whatever it announces cannot get into the recorded events,
    // and the later comparison does not run on an untouched option.
    rendering->SetGrayscale(true);
    EventRecorder events;
    ASSERT_EQ(dynamic_cast<HDRExDataImpl*>(host.GetHDRExData())->Subscribe(-1, &events), 1);
    ASSERT_EQ(Radiel()->CreateEnvironment(nullptr, &host), 0);
    ASSERT_NE(host.GetEnvironment(), nullptr);
    EXPECT_EQ(rendering->GetGrayscale(), host.GetEnvironment()->GetPanoramaOptions()->GetGrayscale());
    EXPECT_FALSE(rendering->GetFlagB());
    // Comparing the whole vector demands exactly one announcement with the value 4. A second
    // event, or none, fails as well.
    EXPECT_EQ(events.bits, std::vector<int32_t>{4});
}

// Comparing addresses proves that both getters of a pair return the same object, so a change made
// through one is visible through the other. Two equal copies would fail.
TEST_F(ExDataFixture, TwinSlotsAnswerOneObject)
{
    IHDRExData* face = ex.get();
    EXPECT_EQ(face->GetInclusionTextureManager(), face->GetInclusionTextureManagerExt());
    EXPECT_EQ(face->GetInclusionTextureManager()->GetVersion(), 3);
    EXPECT_EQ(face->GetCausticsOptions(), face->GetCausticsOptions2());
    EXPECT_EQ(face->GetPaperOptions(), face->GetPaperOptions2());
    EXPECT_EQ(face->GetRenderingOptions(), face->GetRenderingOptions2());
    EXPECT_EQ(face->GetStreakOptions(), face->GetStreakOptions2());
    EXPECT_EQ(face->GetPaperOptions()->GetOwner(), &host);
    EXPECT_EQ(face->GetCausticsOptions()->GetOwner(), &host);
    EXPECT_EQ(face->GetSharedContext(), nullptr);
    // The integer only supplies an address to compare: the shared context starts as null and is
    // then returned as the very pointer that was set.
    int context = 0;
    face->SetSharedContext(&context);
    EXPECT_EQ(face->GetSharedContext(), &context);
}

// In contrast to the facade, these factories hand out objects nobody holds yet. The count has to
// be read before a smart pointer takes the object, and the smart pointer then disposes of it at
// the end of the test.
TEST_F(ExDataFixture, FactoriesAnswerFreshObjectsOfCountZero)
{
    IObserverImage* observer = ex->CreateObserverImage();
    ASSERT_NE(observer, nullptr);
    EXPECT_EQ(dynamic_cast<qvl::SmartObject*>(observer)->count, 0);
    qvl::SmartPtr<IObserverImage> holdObserver(observer);
    EXPECT_EQ(observer->GetImagePixels(), nullptr);
    IEnvironment3* env = ex->CreateEnvironment();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(dynamic_cast<qvl::SmartObject*>(env)->count, 0);
    qvl::SmartPtr<IEnvironment3> holdEnv(env);
}

TEST_F(ExDataFixture, RestoreDefaultsKeepsExposureAndTurnsTheObserverOn)
{
    // The host becomes the holder of the new image, so the raw observer pointer below stays usable
    // as long as the host keeps it.
    host.SetObserverImage(new CObserverImage());
    CObserverImage* observer = static_cast<CObserverImage*>(host.GetObserverImage());
    observer->SetGrayscale(false);
    observer->SetGrayscaleOverride(true);
    IRenderingOptions5* rendering = ex->GetRenderingOptions();
    // Every value from here to the call is moved away from what a reset would give or marked to be
    // kept. Exposure multiplier, its step and both antialiasing settings must survive, while
    // bloom, grayscale and the paper switch must change back.
    rendering->SetExposureMultiplier(2.5);
    rendering->SetExposureMultiplierStep(0.25);
    rendering->SetIsAntialiasingOn(false);
    rendering->SetAntialiasingQuality(0);
    rendering->SetIsBloomOn(false);
    rendering->SetGrayscale(true);
    ex->GetPaperOptions()->SetShowPaper(true);

    ex->RestoreDefaults();
    EXPECT_EQ(rendering->GetExposureMultiplier(), 2.5);
    EXPECT_EQ(rendering->GetExposureMultiplierStep(), 0.25);
    EXPECT_FALSE(rendering->GetIsAntialiasingOn());
    EXPECT_EQ(rendering->GetAntialiasingQuality(), 0);
    EXPECT_TRUE(rendering->GetIsBloomOn());
    EXPECT_FALSE(rendering->GetGrayscale());
    EXPECT_FALSE(observer->GetGrayscaleOverride());
    EXPECT_TRUE(observer->GetGrayscale());
    // The switch of ObservedHost starts at 0, so the 1 can only come from RestoreDefaults.
    EXPECT_EQ(host.GetFlag(), 1);
    EXPECT_FALSE(ex->GetPaperOptions()->GetShowPaper());
}

TEST_F(ExDataFixture, IlluminationPresetsClearExtrasAndSetThePanorama)
{
    host.SetObserverImage(new CObserverImage());
    host.SetFlag(1);
    host.GetObserverImage()->SetGrayscaleOverride(true);
    EnvironmentImpl* env = new EnvironmentImpl();
    // The test goes on using env after handing it to the host, and reads the results of the preset
    // from it.
    host.SetEnvironment(env);
    // Switched off here so that the true expected after the preset is a real change.
    env->Options()->SetShowPanorama(false);
    IRenderingOptions5* rendering = ex->GetRenderingOptions();
    rendering->SetIsStarsOn(true);
    rendering->SetGrayscale(true);
    ex->GetPaperOptions()->SetShowPaper(true);
    ex->GetPaperOptions()->SetGrayscale(true);

    ex->ApplyIlluminationPresets(0);
    EXPECT_EQ(host.GetFlag(), 0);
    EXPECT_FALSE(host.GetObserverImage()->GetGrayscaleOverride());
    // Bloom ends up off here, whereas RestoreDefaults leaves it on, so the two calls do not share
    // one set of final values.
    EXPECT_FALSE(rendering->GetIsBloomOn());
    EXPECT_FALSE(rendering->GetIsStarsOn());
    EXPECT_FALSE(rendering->GetGrayscale());
    EXPECT_FALSE(ex->GetPaperOptions()->GetShowPaper());
    EXPECT_FALSE(ex->GetPaperOptions()->GetGrayscale());
    EXPECT_EQ(env->Options()->GetPanoramaRadius(), 5000);
    EXPECT_TRUE(env->Options()->GetShowPanorama());
    EXPECT_TRUE(env->Options()->GetEnableIlluminationPresets());
}

TEST_F(ExDataFixture, PresetsWithoutEnvironmentOrObserverStillClearOptions)
{
    // The host has no environment and no observer image, and the options must be cleared all the
    // same.
    ex->GetRenderingOptions()->SetIsStarsOn(true);
    ex->ApplyIlluminationPresets(100);
    EXPECT_FALSE(ex->GetRenderingOptions()->GetIsStarsOn());
    // No expectation follows: the test passes if the call returns without either object present.
    ex->RefreshIllumination();
}

TEST_F(ExDataFixture, XmlRoundTripAndMissingElements)
{
    ex->GetRenderingOptions()->SetExposureMultiplier(3.0);
    ex->GetPaperOptions()->SetDistance(-7.5);
    ex->GetStreakOptions()->SetClusterSize(9);
    pug::xml_parser doc;
    doc.create();
    pug::xml_node root = doc.document().append_child(pug::node_element);
    root.set_name("ExData");
    ex->SaveToXml(root);
    ASSERT_EQ(root.children(), 3u);
    EXPECT_EQ(root.child(0).name(), "RenderingOptions");
    EXPECT_EQ(root.child(1).name(), "PaperOptions");
    EXPECT_EQ(root.child(2).name(), "EffectsOptions");

    // A second host and a second object make sure that the values found after loading come from
    // the XML alone.
    ObservedHost other;
    qvl::SmartPtr<HDRExDataImpl> copy(new HDRExDataImpl(&other));
    copy->LoadFromXml(root);
    EXPECT_EQ(copy->GetRenderingOptions()->GetExposureMultiplier(), 3.0);
    EXPECT_EQ(copy->GetPaperOptions()->GetDistance(), -7.5);
    EXPECT_EQ(copy->GetStreakOptions()->GetClusterSize(), 9);

    // Without "EffectsOptions" the streak options return to their defaults.
    qvl::SmartPtr<StreakOptionsImpl> defaults(new StreakOptionsImpl());
    // This tree has only the two elements that loading insists on. The copy still holds a cluster
    // size of 9 from the first load, so the default found afterwards has to be set by the second
    // load.
    pug::xml_parser cut;
    cut.create();
    pug::xml_node trimmed = cut.document().append_child(pug::node_element);
    trimmed.set_name("ExData");
    {
        pug::xml_node r = trimmed.append_child(pug::node_element);
        r.set_name("RenderingOptions");
        copy->GetRenderingOptions()->Save(r);
        pug::xml_node p = trimmed.append_child(pug::node_element);
        p.set_name("PaperOptions");
        copy->GetPaperOptions()->Save(p);
    }
    copy->LoadFromXml(trimmed);
    EXPECT_EQ(copy->GetStreakOptions()->GetClusterSize(), defaults->GetClusterSize());

    // The first pass loads an empty element and expects the complaint about RenderingOptions,
    // although PaperOptions is absent too, which fixes the order of the lookups. The second pass
    // must supply RenderingOptions, or the load would stop there and never reach PaperOptions.
    for (const char* missing : {"RenderingOptions", "PaperOptions"}) {
        pug::xml_parser bad;
        bad.create();
        pug::xml_node e = bad.document().append_child(pug::node_element);
        e.set_name("ExData");
        if (std::string(missing) == "PaperOptions") {
            pug::xml_node r = e.append_child(pug::node_element);
            r.set_name("RenderingOptions");
            copy->GetRenderingOptions()->Save(r);
        }
        try {
            copy->LoadFromXml(e);
            ADD_FAILURE() << "no exception for " << missing;
        } catch (const qvl::Exception& error) {
            // The message is the bare element name without further text.
            EXPECT_EQ(error.GetMessage(), missing);
        }
    }
}

}  // namespace
