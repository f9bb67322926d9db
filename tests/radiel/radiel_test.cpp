/*
 * Checks the facade's version and single instance, the forwarding of an illumination source, and
 * the reference counts of objects as they are created, shared and let go.
 */
#include "radiel/Environment.h"
#include "radiel/IRadiel.h"
#include "HostData.h"

#include <gtest/gtest.h>

TEST(RadielTest, FacadeVersionAndSingleton)
{
    int major = 0, minor = 0, build = 0;
    EXPECT_TRUE(RadielVersion(major, minor, build));
    EXPECT_EQ(major, 31);
    EXPECT_EQ(minor, 1);
    EXPECT_EQ(build, 31);
    ASSERT_NE(Radiel(), nullptr);
    EXPECT_EQ(Radiel(), Radiel());
    EXPECT_EQ(Radiel()->GetVersion(), 31);
}

TEST(RadielTest, ExtensionDataIsHandedOutCounted)
{
    EXPECT_EQ(Radiel()->CreateHDRExData(nullptr, nullptr), 2);
    IHDRExData* ex = nullptr;
    ASSERT_EQ(Radiel()->CreateHDRExData(&ex, nullptr), 0);
    ASSERT_NE(ex, nullptr);
    // The object arrives with its count at 1, so the caller owns that reference and has to release
    // it.
    EXPECT_EQ(dynamic_cast<qvl::SmartObject*>(ex)->count, 1);
    ex->Release();  // the last reference destroys it (checked under ASan)
}

TEST(EnvironmentTest, IlluminationSourceReachesTheOptions)
{
    qvl::SmartPtr<EnvironmentImpl> env(new EnvironmentImpl());
    EXPECT_EQ(env->count, 1);
    EXPECT_EQ(env->GetVersion(), 4);
    EXPECT_TRUE(env->IsInvalid());
    TestIlluminationSource source;
    env->SetIlluminationSource(&source);
    EXPECT_EQ(env->GetIlluminationSource(), &source);
    auto* options = static_cast<PanoramaOptionsImpl*>(env->GetPanoramaOptions());
    EXPECT_EQ(options->GetIlluminationSource(), &source);
    // Clearing is passed on as well. It matters here because source is declared after env and so
    // is destroyed first.
    env->SetIlluminationSource(nullptr);
    EXPECT_EQ(options->GetIlluminationSource(), nullptr);
}

TEST(EnvironmentTest, SmartPtrCountsNewBeforeReleasingOld)
{
    auto* a = new EnvironmentImpl();
    qvl::SmartPtr<EnvironmentImpl> p(a);
    p = a;  // same pointer: nothing
    EXPECT_EQ(a->count, 1);
    qvl::SmartPtr<EnvironmentImpl> q(p);
    EXPECT_EQ(a->count, 2);
    // Assigning null gives back q's reference only; the object lives on through p.
    q = nullptr;
    EXPECT_EQ(a->count, 1);
}
