// The custom parameter store and its null object.

#include "viewer/automation/CustomParameter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr GUID A = MakeGuid("{11111111-2222-3333-4444-555555555555}");
// Differs from A in its last byte alone, so a lookup that compared fewer than all 16 bytes would
// confuse the two.
constexpr GUID B = MakeGuid("{11111111-2222-3333-4444-555555555556}");

// Lets unique_ptr give the store back through Release instead of delete, also when an assertion
// leaves the test early.
struct Releaser {
    void operator()(IVitrelCustomParameter* p) const { p->Release(); }
};
using Store = std::unique_ptr<CVitrelCustomParameterImpl, Releaser>;

// The type of a value is part of its key, so four values under one id make four entries and none
// replaces another.
TEST(CustomParameters, OneIdHoldsOneValueOfEachType)
{
    Store store(new CVitrelCustomParameterImpl());
    EXPECT_EQ(store->GetVersion(), 1);
    ASSERT_TRUE(store->SetDoubleParameter(&A, 2.5));
    ASSERT_TRUE(store->SetStringParameter(&A, "pit"));
    // The largest intptr_t shows that the value is not cut to a narrower integer.
    ASSERT_TRUE(store->SetPointerParameter(&A, INTPTR_MAX));
    const uint8_t bytes[3] = {1, 2, 3};
    ASSERT_TRUE(store->SetBinaryParameter(&A, bytes, 3));
    EXPECT_EQ(store->GetCount(), 4);

    double value = 0;
    ASSERT_TRUE(store->GetDoubleParameter(&A, &value));
    EXPECT_EQ(value, 2.5);
    unsigned length = 0;
    ASSERT_TRUE(store->GetStringParameter(&A, nullptr, &length));
    EXPECT_EQ(length, 4u);  // with its terminating zero
    // Filled with x so that the text compares equal only if the terminating zero was copied too.
    char text[4] = {'x', 'x', 'x', 'x'};
    ASSERT_TRUE(store->GetStringParameter(&A, text, &length));
    EXPECT_STREQ(text, "pit");
    intptr_t pointer = 0;
    ASSERT_TRUE(store->GetPointerParameter(&A, &pointer));
    EXPECT_EQ(pointer, INTPTR_MAX);
    uint8_t back[3] = {};
    ASSERT_TRUE(store->GetBinaryParameter(&A, back, &length));
    // Binary data has no terminator, so its length is the bare 3.
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(std::memcmp(back, bytes, 3), 0);

    // Another id of the same first bytes is another entry.
    EXPECT_FALSE(store->GetDoubleParameter(&B, &value));
    EXPECT_FALSE(store->GetBinaryParameter(&B, nullptr, &length));
}

TEST(CustomParameters, SettingAgainReplacesInPlace)
{
    Store store(new CVitrelCustomParameterImpl());
    store->SetStringParameter(&A, "first");
    store->SetDoubleParameter(&B, 1);
    // The new text is longer than the old one, 12 characters against 5, yet the entry keeps index
    // 0 and the count stays 2.
    store->SetStringParameter(&A, "second value");
    store->SetDoubleParameter(&B, 2);
    ASSERT_EQ(store->GetCount(), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(store->GetAt(0)->Data()), "second value");
    EXPECT_EQ(store->GetAt(1)->Double(), 2);
    EXPECT_EQ(store->GetAt(2), nullptr);
    // A block handed back to its own entry stays.
    const auto* held = reinterpret_cast<const char*>(store->GetAt(0)->Data());
    // The source is the entry's own block. Freeing that block before copying would leave nothing
    // to read, so the text is fetched again below rather than through held.
    store->SetStringParameter(&A, held);
    EXPECT_STREQ(reinterpret_cast<const char*>(store->GetAt(0)->Data()), "second value");
    // Null data stores an empty block.
    store->SetBinaryParameter(&B, nullptr, 5);
    // The 9 shows that the length is written: the 5 passed with null data is ignored and 0 comes
    // back.
    unsigned length = 9;
    EXPECT_TRUE(store->GetBinaryParameter(&B, nullptr, &length));
    EXPECT_EQ(length, 0u);
}

TEST(CustomParameters, DummyHandleAnswersNothing)
{
    // Made with new and given back through Release, like a real store. It reports the same version
    // 1, so the version does not tell the two apart.
    auto* dummy = new CDummyHandle();
    double value = 0;
    unsigned length = 0;
    intptr_t pointer = 0;
    EXPECT_EQ(dummy->GetVersion(), 1);
    EXPECT_FALSE(dummy->SetDoubleParameter(&A, 1));
    EXPECT_FALSE(dummy->GetDoubleParameter(&A, &value));
    EXPECT_FALSE(dummy->SetStringParameter(&A, "x"));
    EXPECT_FALSE(dummy->GetStringParameter(&A, nullptr, &length));
    EXPECT_FALSE(dummy->SetBinaryParameter(&A, "x", 1));
    EXPECT_FALSE(dummy->GetBinaryParameter(&A, nullptr, &length));
    EXPECT_FALSE(dummy->SetPointerParameter(&A, 1));
    EXPECT_FALSE(dummy->GetPointerParameter(&A, &pointer));
    dummy->Release();
}

TEST(CustomParameters, ProcessStoreIsANullObjectRenewedOnReset)
{
    IVitrelCustomParameter* store = CurrentParameterStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->SetDoubleParameter(&A, 1));
    ResetCurrentParameterStore();
    // The store is asked for again, because the pointer fetched before the reset may no longer be
    // used.
    ASSERT_TRUE(CurrentParameterStore());
    EXPECT_EQ(CurrentParameterStore()->GetVersion(), 1);
}

}  // namespace
