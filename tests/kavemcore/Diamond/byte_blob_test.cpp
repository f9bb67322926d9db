/*
 * Checks how blobs, cutting descriptions and grading diamonds handle memory and bad input. Blobs
 * are tested first, because descriptions are built as blobs of type 8213 and parsed back from
 * them. The description tests compare exact bytes, then feed in counts that do not fit and expect
 * the output to stay untouched. The last part reads parameters through two grading wrappers: one
 * borrows its model and prefers the model's adapter, the other owns its model and deletes it when
 * the reference count reaches zero.
 */
#include "DiamondTestSupport.h"

#include "Diamond/ByteBlob.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace dtest;

namespace {

std::vector<unsigned char> BytesOf(const ByteBlob& blob)
{
    return std::vector<unsigned char>(blob.bytes(), blob.bytes() + blob.size());
}

// Little-endian words and doubles appended to a byte vector.
void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

TEST(ByteBlobTest, CopyOutStopsAtTheBlobSize)
{
    const unsigned char four[] = {1, 2, 3, 4};
    ByteBlob blob(7, sizeof four, four);
    // The buffer is larger than the blob and filled with 0xEE, so a copy that ran past the four
    // bytes would show in positions 4 to 9.
    unsigned char out[10];
    std::memset(out, 0xEE, sizeof out);
    EXPECT_TRUE(blob.copyOut(out, sizeof out));
    EXPECT_EQ(0, std::memcmp(out, four, 4));
    for (size_t i = 4; i < sizeof out; ++i) {
        EXPECT_EQ(0xEE, out[i]) << i;
    }
    EXPECT_EQ(7, blob.type());
    EXPECT_EQ(4u, blob.size());
}

TEST(ByteBlobTest, OwnedVectorCopiesBytesAndKeepsArrivalOrder)
{
    OwnedItemDevoru items;
    unsigned char source[] = {10, 20, 30};
    for (int i = 0; i < 5; ++i) {
        source[0] = static_cast<unsigned char>(i);
        EXPECT_TRUE(items.add(100 + i, sizeof source, source));
    }
    // Changed after the five adds: items that kept a pointer to source instead of a copy would now
    // show 99. source[0] is still 4 from the last pass, hence the {4, 99} expected for the blob
    // added next.
    source[1] = 99;
    ByteBlob outside(42, 2, source);
    EXPECT_TRUE(items.addBlob(&outside));
    EXPECT_FALSE(items.addBlob(nullptr));

    ASSERT_EQ(6, items.count());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(100 + i, items.item(i)->type());
        EXPECT_EQ((std::vector<unsigned char>{static_cast<unsigned char>(i), 20, 30}), BytesOf(*items.item(i)));
    }
    EXPECT_EQ(42, items.item(5)->type());
    EXPECT_EQ((std::vector<unsigned char>{4, 99}), BytesOf(*items.item(5)));
    EXPECT_EQ(nullptr, items.item(6));
    EXPECT_EQ(nullptr, items.item(-1));
}

TEST(ByteBlobTest, ItemViewOverNothingIsEmpty)
{
    ItemListView none;
    EXPECT_EQ(0, none.count());
    EXPECT_EQ(nullptr, none.item(0));
    // A null array with a count of 3 counts as empty, so callers looping up to count() never touch
    // the null pointer.
    ItemListView nullItems(nullptr, 3);
    EXPECT_EQ(0, nullItems.count());

    int a = 1, b = 2;
    void* pointers[] = {&a, &b};
    ItemListView two(pointers, 2);
    EXPECT_EQ(2, two.count());
    EXPECT_EQ(&b, two.item(1));
    EXPECT_EQ(nullptr, two.item(2));
}

TEST(CuttingDescriptionTest, NameWithoutParametersIsElevenBytes)
{
    std::unique_ptr<ByteBlob> blob(MakeCuttingDescription("abc", nullptr, nullptr, 0));
    EXPECT_EQ(8213, blob->type());
    // Name length, name bytes, then pair count: 4 + 3 + 4 = 11. The name has no terminating zero;
    // the four zeros at the end are the count.
    EXPECT_EQ((std::vector<unsigned char>{3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0}), BytesOf(*blob));
}

TEST(CuttingDescriptionTest, PairsReadBackInOrder)
{
    const int ids[] = {43, 4, 7};
    const double values[] = {34.5, 40.75, 0.57};
    std::unique_ptr<ByteBlob> blob(MakeCuttingDescription("Round", ids, values, 3));
    // Each pair takes 12 bytes, a 4-byte id and an 8-byte double, so the size is 4 + 5 + 4 + 36 =
    // 49.
    EXPECT_EQ(4u + 5 + 4 + 3 * 12, blob->size());

    CuttingDescription read;
    ASSERT_TRUE(ReadCuttingDescription(*blob, read));
    EXPECT_EQ(std::string("Round"), std::string(read.name.begin(), read.name.end()));
    EXPECT_EQ((std::vector<int32_t>{43, 4, 7}), read.ids);
    EXPECT_EQ((std::vector<double>{34.5, 40.75, 0.57}), read.values);

    std::unique_ptr<ByteBlob> unnamed(MakeCuttingDescription(nullptr, nullptr, nullptr, 0));
    // Reads into the object that still holds "Round" and three pairs, so a successful read must
    // replace the old contents and not add to them.
    ASSERT_TRUE(ReadCuttingDescription(*unnamed, read));
    EXPECT_TRUE(read.name.empty());
    EXPECT_TRUE(read.ids.empty());
}

// Counts that reach past the blob are refused and leave the output alone.
TEST(CuttingDescriptionTest, CountsBeyondTheBlobAreRefused)
{
    struct Case {
        const char* what;
        int32_t type;
        std::vector<unsigned char> bytes;
    };
    // Builds a blob body from 32-bit words followed by a number of zero bytes.
    auto words = [](std::initializer_list<uint32_t> list, size_t extra) {
        std::vector<unsigned char> out;
        for (uint32_t w : list) {
            Put32(out, w);
        }
        out.resize(out.size() + extra, 0);
        return out;
    };
    std::vector<unsigned char> nameTooLong = words({50}, 20);
    std::vector<unsigned char> oneShort = words({0, 2}, 23);       // 2 pairs need 24
    // In 32 bits, 0xFFFFFFFF * 12 wraps to 0xFFFFFFF4, that is -12, and a size check done in that
    // width would let the count through.
    std::vector<unsigned char> hugeCount = words({0, 0xFFFFFFFFu}, 12);
    // Here 0xFFFFFFF8 plus the 8 bytes of the two words wraps to 0, which would seem to fit in the
    // blob.
    std::vector<unsigned char> hugeName = words({0xFFFFFFF8u, 0}, 0);
    const Case cases[] = {
        {"another type", 8212, words({0, 0}, 0)},
        {"shorter than two words", 8213, words({0}, 3)},
        {"name past the end", 8213, nameTooLong},
        {"pairs one byte short", 8213, oneShort},
        {"count that wraps", 8213, hugeCount},
        {"length that wraps", 8213, hugeName},
    };
    for (const Case& c : cases) {
        ByteBlob blob(c.type, c.bytes.size(), c.bytes.data());
        CuttingDescription read;
        // A marker value: a refused read must leave it in place.
        read.ids = {5};
        EXPECT_FALSE(ReadCuttingDescription(blob, read)) << c.what;
        EXPECT_EQ(std::vector<int32_t>{5}, read.ids) << c.what;
    }
}

// A model whose command 10 answers another model as its adapter.
class AdaptedModel : public CubeModel {
public:
    DIAMOND_PRICE* command(int kind, STREAM* stream, int size) override
    {
        // The adapter is a member, so the returned pointer is borrowed and lasts only as long as
        // this model. Other commands go on to CubeModel.
        return kind == 10 ? &adapter : CubeModel::command(kind, stream, size);
    }
    CubeModel adapter;
};

// A model that tells when it is deleted.
class WatchedModel : public CubeModel {
public:
    explicit WatchedModel(bool* deleted) : deleted_(deleted) {}
    // Writes through the caller's pointer, so the flag has to outlive the model.
    ~WatchedModel() override { *deleted_ = true; }

private:
    bool* deleted_;
};

class GradingDiamondTest : public RegistryTest {};

TEST_F(GradingDiamondTest, CallDiamondReadsTheAdapterElseTheModel)
{
    CubeModel plain;
    plain.parameters[43] = 34.5;
    GradingCallDiamond fromModel(&plain);
    double out = -1.0;
    EXPECT_TRUE(fromModel.getParameter(&out, 43));
    EXPECT_EQ(34.5, out);
    out = -1.0;
    EXPECT_FALSE(fromModel.getParameter(&out, 4321));
    EXPECT_EQ(-1.0, out);
    // addRef and release both answer 1: this wrapper does not count, and it must not delete the
    // model, which lives on the stack here.
    EXPECT_EQ(1, fromModel.addRef());
    EXPECT_EQ(1, fromModel.release());
    void* object = &out;
    EXPECT_EQ(-1, fromModel.query(IID_GradingHost, &object));

    AdaptedModel adapted;
    adapted.parameters[43] = 1.0;
    adapted.adapter.parameters[43] = 2.0;
    GradingCallDiamond fromAdapter(&adapted);
    EXPECT_TRUE(fromAdapter.getParameter(&out, 43));
    // The model holds 1.0 and its adapter 2.0 under the same id, so 2.0 shows that the adapter was
    // asked.
    EXPECT_EQ(2.0, out);
}

TEST_F(GradingDiamondTest, OwnedDiamondDeletesItsModelAtTheLastRelease)
{
    bool deleted = false;
    auto* model = new WatchedModel(&deleted);
    model->parameters[7] = 0.57;
    // The wrapper starts with one reference, so addRef gives 2 and two releases bring it to 0. The
    // model goes with the last one and must not be used or deleted after that.
    IGradingDiamond* diamond = new OwnedGradingDiamond(model);
    double out = 0.0;
    EXPECT_TRUE(diamond->getParameter(&out, 7));
    EXPECT_EQ(0.57, out);
    EXPECT_EQ(2, diamond->addRef());
    EXPECT_EQ(1, diamond->release());
    EXPECT_FALSE(deleted);
    EXPECT_EQ(0, diamond->release());
    EXPECT_TRUE(deleted);
}

}  // namespace
