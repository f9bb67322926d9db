// The change messages and the reference-counted KavemObject.

#include "api/KavemObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace Kavem;

// One row of the table test. The message is built through a callable rather than stored
// ready-made, so each run gets a fresh object with its own count and can release it down to zero.
struct MessageCase {
    const char* name;
    std::function<MessageBase*()> make;
    uint32_t typeId;
    const char* text;
};

// These addresses lead to no object. The tests only hand them to messages and compare what comes
// back, so a message that dereferenced one would fault. The values differ, so a getter returning
// the wrong member shows up.
Solution* const kSolution = reinterpret_cast<Solution*>(0x1000);
Solution* const kPrevious = reinterpret_cast<Solution*>(0x2000);
KavemModel* const kModel = reinterpret_cast<KavemModel*>(0x3000);
Diamond* const kDiamond = reinterpret_cast<Diamond*>(0x4000);
Layer* const kLayer = reinterpret_cast<Layer*>(0x5000);

const MessageCase kMessages[] = {
    {"SolutionAdded", [] { return MessageSolutionAdded::make(kSolution, kModel, kPrevious); }, 1556,
     "This message is sent after a solution is added to the model"},
    {"SolutionDeleted", [] { return MessageSolutionDeleted::make(kSolution, kModel); }, 1557,
     "This message is sent before a solution is deleted from the model"},
    {"KavemModelCreated", [] { return MessageKavemModelCreated::make(kModel); }, 1570,
     "This message is sent after a KavemModel object is created"},
    {"ScannedModelMoved", [] { return MessageScannedModelMoved::make(); }, 1580,
     "This message is sent after a scanned model was moved in the space"},
    {"DiamondWasChanged", [] { return MessageDiamondWasChanged::make(kDiamond); }, 1590,
     "This message is sent after a diamond was changed"},
    {"LayerWasChanged", [] { return MessageLayerWasChanged::make(kLayer); }, 1591,
     "This message is sent after a layer was changed"},
    {"SolutionWasChanged", [] { return MessageSolutionWasChanged::make(kSolution); }, 1592,
     "This message is sent after a solution was changed"},
};

class MessageTable : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageTable, IdTextCountAndInterfaces)
{
    const MessageCase& c = GetParam();
    MessageBase* message = c.make();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetTypeID(), c.typeId);
    // The string starts filled, so the comparison below also proves that Sprint replaces the old
    // content instead of appending to it.
    CString text = "old text";
    message->Sprint(text);
    EXPECT_EQ(text, c.text);

    void* out = reinterpret_cast<void*>(1);
    EXPECT_TRUE(message->QueryGuid(IID_IMessage, &out));
    EXPECT_EQ(out, static_cast<IMessage*>(message));
    // IQueryGuid is answered with the address of the IMessage base, while IRefCount below gets the
    // address of its own base. A void* carries no type, so a caller must cast it back to the
    // interface it asked for.
    EXPECT_TRUE(message->QueryGuid(IID_IQueryGuid, &out));
    EXPECT_EQ(out, static_cast<IMessage*>(message));
    EXPECT_TRUE(message->QueryGuid(IID_IRefCount, &out));
    EXPECT_EQ(out, static_cast<IRefCount*>(message));
    // The pointer still holds the IRefCount address here, so the null below shows that a refused
    // query clears the output.
    EXPECT_FALSE(message->QueryGuid(IID_ISubject, &out));
    EXPECT_EQ(out, nullptr);

    // Made with count 1: one more reference, then the last Release frees.
    EXPECT_EQ(message->AddRef(), 2u);
    // AddRef has just returned 2 although three queries succeeded before it, so a successful query
    // on a message adds no reference. Were it to add one, this Release would not return 1 and the
    // message would leak.
    EXPECT_EQ(message->Release(), 1u);
    EXPECT_EQ(message->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Messages, MessageTable, ::testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Messages, CarryTheirObjectsInTheirOwnOrder)
{
    MessageSolutionAdded* added = MessageSolutionAdded::make(kSolution, kModel, kPrevious);
    EXPECT_EQ(added->getSolution(), kSolution);
    EXPECT_EQ(added->getPrevSolution(), kPrevious);
    EXPECT_EQ(added->getKavemModel(), kModel);
    added->Release();

    MessageSolutionDeleted* deleted = MessageSolutionDeleted::make(kSolution, kModel);
    EXPECT_EQ(deleted->getSolution(), kSolution);
    EXPECT_EQ(deleted->getKavemModel(), kModel);
    deleted->Release();

    MessageKavemModelCreated* created = MessageKavemModelCreated::make(kModel);
    EXPECT_EQ(created->getModel(), kModel);
    created->Release();

    MessageDiamondWasChanged* diamond = MessageDiamondWasChanged::make(kDiamond);
    EXPECT_EQ(diamond->GetDiamond(), kDiamond);
    diamond->Release();
    MessageLayerWasChanged* layer = MessageLayerWasChanged::make(kLayer);
    EXPECT_EQ(layer->GetLayer(), kLayer);
    layer->Release();
    MessageSolutionWasChanged* solution = MessageSolutionWasChanged::make(kSolution);
    EXPECT_EQ(solution->GetSolution(), kSolution);
    solution->Release();
}

TEST(Messages, CopiesKeepTextAndCount)
{
    // The original reaches count 2 before it is copied, and the copy constructor carries that
    // count along. The copy therefore needs two Release calls of its own (2, 1, 0), and the
    // original still needs its two afterwards.
    MessageDiamondWasChanged* original = MessageDiamondWasChanged::make(kDiamond);
    original->AddRef();
    auto* copy = new MessageDiamondWasChanged(*original);
    EXPECT_EQ(copy->GetTypeID(), 1590u);
    CString text;
    copy->Sprint(text);
    EXPECT_EQ(text, "This message is sent after a diamond was changed");
    EXPECT_EQ(copy->GetDiamond(), kDiamond);
    EXPECT_EQ(copy->Release(), 1u);  // the copy took count 2
    EXPECT_EQ(copy->Release(), 0u);
    original->Release();
    original->Release();
}

// ---- KavemObject ------------------------------------------------------------------------------

class PlainObject : public KavemObject {
public:
    explicit PlainObject(int* destroyed) : destroyed_(destroyed) {}
    ~PlainObject() override { ++*destroyed_; }
    int32_t references() const { return count; }

private:
    // A counter owned by the test. It must outlive the object, because the destructor increments
    // it and the test reads it after the object is gone.
    int* destroyed_;
};

TEST(KavemObjectBase, CountsFromOneAndFreesAtZero)
{
    int destroyed = 0;
    auto* object = new PlainObject(&destroyed);
    EXPECT_EQ(object->references(), 1);
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(KavemObjectBase, NameIsEmpty)
{
    int destroyed = 0;
    auto* object = new PlainObject(&destroyed);
    String name;
    // The name starts non-empty so that an untouched argument would fail the check: the base class
    // has to overwrite it with an empty string.
    name.initFrom("something");
    object->getName(name);
    EXPECT_STREQ(static_cast<const char*>(name), "");
    object->Release();
}

}  // namespace
