// The API diamond over a stored diamond: its name, its optimisation copy,
// re-placement with the messages it sends, and the interfaces it answers.

#include "Diamond/CutNotImplemented.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "api/DiamondImp.h"
#include "document/DiamondStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kavem;

// Stands in for a host's observer and keeps the type id of every message in arrival order, so a
// test can compare the whole sequence, including how many messages came.
class MessageJournal : public IObserver {
public:
    bool QueryGuid(const GUID&, void** out) override
    {
        *out = nullptr;
        return false;
    }
    // Both counts are constant because the journal is a member of the fixture: no Release may end
    // its life.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void OnUpdate(ISubject*, IMessage* message) override { types.push_back(message->GetTypeID()); }

    std::vector<uint32_t> types;
};

class DiamondObject : public ::testing::Test {
protected:
    // The diamond works on the raw storage pointer and registers its name in names_, so both must
    // exist before it is made and outlive it.
    void SetUp() override
    {
        storage_.reset(new DIAMOND_STORAGE(MakeDefaultBrilliantModel()));
        diamond_ = new DiamondImp(storage_.get(), names_);
        diamond_->AddObserver(&journal_);
    }
    // gtest calls this before it destroys the fixture's members, so the diamond goes while
    // storage_, names_ and journal_ still exist. The observer is taken off first, while the
    // diamond is certainly alive.
    void TearDown() override
    {
        diamond_->RemoveObserver(&journal_);
        diamond_->Release();
    }

    // Copies the text into a std::string, because the characters behind the local String end with
    // this function.
    std::string name(DiamondImp& d) const
    {
        String text;
        d.getName(text);
        return static_cast<const char*>(text);
    }

    NameCheckerImp names_;
    std::unique_ptr<DIAMOND_STORAGE> storage_;
    DiamondImp* diamond_ = nullptr;
    MessageJournal journal_;
};

// The type ids one change of the diamond sends, in this order.
constexpr uint32_t MOVED = 1580;
constexpr uint32_t CHANGED = 1590;

TEST_F(DiamondObject, IsNamedAfterItsCuttingUniquelyInTheSolution)
{
    const std::string cutting = storage_->model->cuttingName();
    EXPECT_EQ(name(*diamond_), cutting + " 1");
    // The second diamond has its own storage but shares names_, and that shared checker is what
    // pushes its number on to 2.
    DIAMOND_STORAGE other(MakeDefaultBrilliantModel());
    auto* second = new DiamondImp(&other, names_);
    EXPECT_EQ(name(*second), cutting + " 2");
    // A refused rename must leave the old name standing, which the next line reads back.
    EXPECT_THROW(second->setName((cutting + " 1").c_str()), ErrNameNotUnique);
    EXPECT_EQ(name(*second), cutting + " 2");
    second->Release();
    // The last Release also gives the name back to the checker, so " 2" is free again.
    EXPECT_FALSE(names_.hasName((cutting + " 2").c_str()));
}

TEST_F(DiamondObject, OptimizationCopyIsSharedUntilTheNextChange)
{
    // Each call hands out a reference that the caller must release, though both calls give the
    // same object.
    KavemOptimizationDiamond* a = diamond_->getOptimizationDiamond();
    KavemOptimizationDiamond* b = diamond_->getOptimizationDiamond();
    ASSERT_EQ(a, b);
    // The diamond's own reference and the two handed out.
    EXPECT_EQ(a->AddRef(), 4u);
    EXPECT_EQ(a->Release(), 3u);
    // The copy has a record of its own, so edits to it do not reach the storage until they are set
    // back.
    EXPECT_NE(a->getRecord(), storage_.get());

    // A new placement makes the shared copy stale, and the diamond lets go of it. The count falls
    // from 3 to 2, so the AddRef below answers 3.
    diamond_->setPlacementTo(CONFORM(storage_->placement.spin, DEVORU(1, 0, 0), 1.0));
    EXPECT_EQ(a->AddRef(), 3u) << "the change dropped the diamond's reference";
    a->Release();
    // The old copy is still held here through a and b, so its address cannot be reused and the
    // comparison of pointers really tells two objects apart.
    KavemOptimizationDiamond* c = diamond_->getOptimizationDiamond();
    EXPECT_NE(c, a);
    c->Release();
    a->Release();
    b->Release();
}

TEST_F(DiamondObject, ScaleBecomesASizeChange)
{
    // Taken beforehand, because the placement call below changes the model itself.
    const double size = storage_->model->size();
    // The factor 2 does not stay in the placement: the model grows to twice its size and the
    // stored scale remains 1.
    diamond_->setPlacementTo(CONFORM(storage_->placement.spin, DEVORU(0, 0, 0), 2.0));
    EXPECT_EQ(storage_->placement.scale, 1.0);
    EXPECT_NEAR(storage_->model->size(), 2.0 * size, 1e-12);
}

TEST_F(DiamondObject, EveryChangeSendsMovedThenChanged)
{
    diamond_->setPlacementTo(CONFORM(storage_->placement.spin, DEVORU(0, 0, 1), 1.0));
    EXPECT_EQ(journal_.types, (std::vector<uint32_t>{MOVED, CHANGED}));
    journal_.types.clear();

    // The second way to change a diamond is to edit the record of its copy and hand the copy back.
    // It must send the same pair of messages, and the price 4321 must arrive.
    KavemOptimizationDiamond* copy = diamond_->getOptimizationDiamond();
    copy->getRecord()->price = 4321;
    diamond_->setOptimizationDiamond(copy);
    copy->Release();
    EXPECT_EQ(journal_.types, (std::vector<uint32_t>{MOVED, CHANGED}));
    EXPECT_EQ(diamond_->getPrice(), 4321);
}

TEST_F(DiamondObject, WrapperWithoutRecordChangesNothing)
{
    // A wrapper can exist without a record. Setting it must be as harmless as setting null: no
    // message goes out and the price stays 12.
    KavemOptimizationDiamond* empty = KavemOptimizationDiamond::make(static_cast<DIAMOND_STORAGE*>(nullptr));
    storage_->price = 12;
    diamond_->setOptimizationDiamond(empty);
    diamond_->setOptimizationDiamond(nullptr);
    empty->Release();
    EXPECT_TRUE(journal_.types.empty());
    EXPECT_EQ(storage_->price, 12);
}

TEST_F(DiamondObject, TransformAndMoveCompose)
{
    // acos(-1) is pi, so this turns by 90 degrees about z.
    const SPIN quarter(DEVORU(0, 0, 1), std::acos(-1.0) / 2);  // x -> y
    diamond_->setPlacementTo(CONFORM(quarter, DEVORU(1, 0, 0), 1.0));

    // transform: G·R, k·G(r) + g.
    diamond_->transform(CONFORM(quarter, DEVORU(0, 0, 5), 1.0));
    // A reference into the storage, so the checks after move read the new placement without
    // fetching it again.
    const BASIS& p = storage_->placement;
    // The old shift (1, 0, 0) is itself turned to (0, 1, 0) before (0, 0, 5) is added, giving (0,
    // 1, 5).
    EXPECT_NEAR(p.shift.x, 0, 1e-12);
    EXPECT_NEAR(p.shift.y, 1, 1e-12);
    EXPECT_NEAR(p.shift.z, 5, 1e-12);
    const DEVORU turned = p.spin(DEVORU(1, 0, 0));
    EXPECT_NEAR(turned.x, -1, 1e-12) << "two quarter turns";

    // move: G·R, r + g.
    diamond_->move(CONFORM(quarter, DEVORU(0, 0, 5), 1.0));
    // Here the old shift is not turned: (0, 1, 5) + (0, 0, 5) = (0, 1, 10). Turning it as
    // transform does would give (-1, 0, 10).
    EXPECT_NEAR(p.shift.x, 0, 1e-12);
    EXPECT_NEAR(p.shift.y, 1, 1e-12);
    EXPECT_NEAR(p.shift.z, 10, 1e-12);
    EXPECT_NEAR(p.spin(DEVORU(1, 0, 0)).y, -1, 1e-12) << "three quarter turns";
    EXPECT_EQ(p.scale, 1.0);
}

TEST_F(DiamondObject, MovableViewMovesAndHasNoOtherInterface)
{
    void* out = nullptr;
    ASSERT_TRUE(diamond_->QueryGuid(IID_IKavem3DObject, &out));
    auto* view = static_cast<IKavem3DObject*>(out);
    // Starts non-null, so the null found below proves that the refusing call cleared it.
    void* none = &out;
    // The view refuses even its own identifier; it can be had only through the diamond's
    // QueryGuid.
    EXPECT_EQ(view->QueryInterface(IID_IKavem3DObject, &none), STATUS_NO_INTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(view->move(CONFORM(storage_->placement.spin, DEVORU(2, 0, 0), 1.0)), 0);
    EXPECT_NEAR(storage_->placement.shift.x, 2, 1e-12);
    view->Release();
}

TEST_F(DiamondObject, AdditionalCuttingInfoOnlyForThePlaceholderCut)
{
    // Points at itself merely to be non-null, so that the check for null shows the refusal wrote
    // to it.
    void* out = &out;
    EXPECT_FALSE(diamond_->QueryGuid(IID_IAdditionalCuttingInfo, &out));
    EXPECT_EQ(out, nullptr);

    auto* placeholder = new CUT_NOT_IMPLEMENTED();
    placeholder->recalculate();
    placeholder->setStoredName("Lost cut");
    placeholder->setStoredModule("Lost.so");
    placeholder->storedId.data1 = 0x1234;
    // The test never deletes the placeholder; it is left to the storage, as the default model is
    // in SetUp.
    DIAMOND_STORAGE stored(placeholder);
    auto* other = new DiamondImp(&stored, names_);
    ASSERT_TRUE(other->QueryGuid(IID_IAdditionalCuttingInfo, &out));
    auto* info = static_cast<IAdditionalCuttingInfo*>(out);
    String text;
    EXPECT_TRUE(info->firstText(text));
    EXPECT_STREQ(text, "Lost cut");
    EXPECT_TRUE(info->secondText(text));
    EXPECT_STREQ(text, "Lost.so");
    GUID id{};
    info->firstId(&id);
    EXPECT_EQ(id.data1, 0x1234u);
    info->Release();
    // Released before stored leaves scope, since the diamond works on that storage.
    other->Release();
}

TEST_F(DiamondObject, AppraiserDataEditorRefusesUnknownKinds)
{
    void* out = nullptr;
    ASSERT_TRUE(diamond_->QueryGuid(IID_IAppraiserDataObject, &out));
    auto* editor = static_cast<IAppraiserDataObject*>(out);
    // A mark that must survive: a refused getValue leaves the caller's variable alone.
    int value = -5;
    EXPECT_FALSE(editor->setValue(1, 65537));
    EXPECT_FALSE(editor->getValue(&value, 65537));
    EXPECT_EQ(value, -5);
    editor->Release();
}

TEST_F(DiamondObject, ParametricEditorAppliesItsWorkingModel)
{
    void* out = nullptr;
    ASSERT_TRUE(diamond_->QueryGuid(IID_IParametricObject, &out));
    auto* editor = static_cast<IParametricObject*>(out);
    // A null sink is allowed and still counts as success.
    EXPECT_TRUE(editor->enumerate(nullptr));
    String cutting;
    EXPECT_TRUE(editor->cuttingName(cutting));
    EXPECT_STREQ(cutting, storage_->model->cuttingName());
    double size = 0;
    // Parameter 1 is the cut's size, as the comparison with the model's size below shows.
    ASSERT_TRUE(editor->getParameter(1, &size));
    ASSERT_TRUE(editor->setParameter(1, size * 3));
    // The editor computes on a model of its own. Until apply, neither the stored size nor the
    // journal shows the change; apply then sends the usual pair once.
    editor->recalculate();
    EXPECT_NEAR(storage_->model->size(), size, 1e-12) << "nothing changes before apply";
    EXPECT_TRUE(editor->apply());
    EXPECT_NEAR(storage_->model->size(), size * 3, 1e-9);
    EXPECT_EQ(journal_.types, (std::vector<uint32_t>{MOVED, CHANGED}));
    editor->Release();
}

// Checks every reported parameter as it arrives. The flags start true and are and-ed, so a single
// bad parameter anywhere leaves its flag false to the end.
class ParameterJournal : public IParameterSink {
public:
    void parameter(int id, const char* longName, const char*, int kindCode, const int32_t* description, int listKind,
                   const int32_t* related) override
    {
        ids.push_back(id);
        // Looks for the closing zero. The bound is tested before the read, so the last index
        // touched is MAX_RELATED_IDS; without a zero n ends one higher and the flag falls.
        int n = 0;
        while (n <= MAX_RELATED_IDS && related[n] != 0)
            ++n;
        relatedEndsInTime = relatedEndsInTime && n <= MAX_RELATED_IDS;
        kindsInRange = kindsInRange && kindCode >= 256 && kindCode <= 264;
        // A description must come with kind 257 and with no other kind, and it must begin with 36.
        describedMatches = describedMatches && ((kindCode == 257) == (description != nullptr)) &&
                           (!description || description[0] == 36);
        listKinds = listKinds && (listKind == RELATED_OWN_LIST || listKind == RELATED_DEFAULT_LIST);
        if (id == 1)
            sizeName = longName ? longName : "";
    }

    std::vector<int> ids;
    bool relatedEndsInTime = true;
    bool kindsInRange = true;
    bool describedMatches = true;
    bool listKinds = true;
    // Remains only if parameter 1 is never reported; a null long name is stored as an empty text
    // instead.
    std::string sizeName = "(none)";
};

TEST_F(DiamondObject, ParametricEditorEnumeratesTheCutsParameters)
{
    void* out = nullptr;
    ASSERT_TRUE(diamond_->QueryGuid(IID_IParametricObject, &out));
    auto* editor = static_cast<IParametricObject*>(out);
    ParameterJournal journal;
    EXPECT_TRUE(editor->enumerate(&journal));
    // The journal holds its own copies of what it needs, so the editor can go before the checks.
    editor->Release();
    ASSERT_FALSE(journal.ids.empty());
    EXPECT_LE(journal.ids.size(), 100u);
    EXPECT_NE(std::find(journal.ids.begin(), journal.ids.end(), 1), journal.ids.end());
    EXPECT_NE(journal.sizeName, "(none)");
    EXPECT_TRUE(journal.relatedEndsInTime);
    EXPECT_TRUE(journal.kindsInRange);
    EXPECT_TRUE(journal.describedMatches);
    EXPECT_TRUE(journal.listKinds);
}

TEST(RelatedParameters, ListsEndWithZeroAndHoldAtMost99Ids)
{
    // One place more than the ids allowed, for the closing zero.
    int32_t out[MAX_RELATED_IDS + 1];
    EXPECT_EQ(RelatedParameterIds(37, nullptr, out), RELATED_DEFAULT_LIST);
    // The list starts with the asked id itself. Six numbers are compared, so the closing zero is
    // checked too.
    const int32_t girdle[] = {37, 2, 53, 84, 83, 0};
    EXPECT_EQ(std::memcmp(out, girdle, sizeof girdle), 0);
    // An id without a default list yields a list of just itself.
    EXPECT_EQ(RelatedParameterIds(1234, nullptr, out), RELATED_DEFAULT_LIST);
    EXPECT_EQ(out[0], 1234);
    EXPECT_EQ(out[1], 0);

    // Neither 5097 nor 5098 reaches the result: it is 9, 4 and the closing 0.
    const int32_t own[] = {5097, 4, 5098};
    EXPECT_EQ(RelatedParameterIds(9, own, out), RELATED_OWN_LIST);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(out[2], 0);

    // 150 entries are offered for 99 places. The list is cut so that index 98 holds the last id
    // and index 99 still holds the zero.
    std::vector<int32_t> longList(150, 6);
    longList.push_back(5098);
    RelatedParameterIds(6, longList.data(), out);
    EXPECT_EQ(out[98], 6);
    EXPECT_EQ(out[99], 0);
}

}  // namespace

namespace {

TEST_F(DiamondObject, HitTestShootsAtTheDiamondsFigure)
{
    // The default brilliant stands round the z axis near the origin.
    EXPECT_TRUE(diamond_->hitTest(DEVORU(0, 0, 1), DEVORU(0, 0, 50)));
    EXPECT_TRUE(diamond_->hitTest(DEVORU(1, 0, 0), DEVORU(50, 0, 0)));
    // The first argument is the direction, the second a point on the line. This line runs parallel
    // to z at x = y = 50, far beside the stone.
    EXPECT_FALSE(diamond_->hitTest(DEVORU(0, 0, 1), DEVORU(50, 50, 50)));
    EXPECT_NE(diamond_->figure(), nullptr);
}

}  // namespace
