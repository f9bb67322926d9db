// The viewer inclusion over a container: its queries, and the container's
// attributes travelling through the extended data.

#include "CubePolyhedron.h"
#include "viewer/automation/CustomParameter.h"
#include "viewer/gem/ExData.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/gem/VitrelStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace viewer_inclusion_test {

using Poly = std::unique_ptr<POLYHEDRON>;

constexpr GUID SpecialChildType = {0x71FA50DB, 0x0C04, 0x4475, {0x92, 0xA2, 0xDD, 0x1D, 0x3A, 0x2E, 0x00, 0x00}};
constexpr GUID PluginId = {0xAB, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

bool Same(const GUID& a, const GUID& b)
{
    // A GUID is 16 bytes with no padding, so comparing the raw bytes is full equality.
    return std::memcmp(&a, &b, 16) == 0;
}

// A container with an inclusion over it; both go with the fixture.
class ViewerInclusion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures the fixture, so TearDown has to remove it before log_ is destroyed.
        SetGemLogSink([this](const std::string& line) { log_.push_back(line); });
        cube_.reset(vt_test::MakeCube(1));
        container_.SetInclusion(MakeViewerInclusion(INCLUSION_CONVEX, cube_.get()));
        inclusion_ = new CKavemVitrelInclusion(&container_);
    }
    void TearDown() override
    {
        // The inclusion was built over the address of container_, so it is released here, while
        // that member still exists.
        inclusion_->Release();
        SetGemLogSink(nullptr);
    }
    bool Query(const GUID& id, void** out = nullptr)
    {
        // The query always gets a real output slot, even when the caller wants just the yes or no
        // and passes no out.
        void* face = nullptr;
        const bool answer = inclusion_->QueryGuid(id, &face);
        if (out)
            *out = face;
        return answer;
    }
    // Obtains the receiver through a query, where the id chooses a full or a partial fill of the
    // container's extended data. The caller must release the result.
    CVitrelInclusionCustomDataReceiver* Receiver(bool full)
    {
        void* face = nullptr;
        EXPECT_TRUE(Query(full ? Kavem::IID_VitrelInclusionCustomData : IID_VitrelInclusionCustomDataPartial, &face));
        // The void pointer is taken as the interface first and then cast down. Going straight to
        // the receiver class would skip the pointer adjustment needed if the interface is not its
        // first base.
        return static_cast<CVitrelInclusionCustomDataReceiver*>(static_cast<Kavem::IVitrelInclusionCustomData*>(face));
    }
    std::vector<uint8_t> Saved(CVitrelInclusionCustomDataReceiver* receiver)
    {
        // Two calls: with a null buffer GetData returns the size needed, and the second call fills
        // the buffer and must report the same size.
        std::vector<uint8_t> bytes(static_cast<size_t>(receiver->GetData(nullptr)));
        EXPECT_EQ(receiver->GetData(bytes.data()), static_cast<int>(bytes.size()));
        return bytes;
    }

    Poly cube_;
    C3DInclusionContainer container_;
    CKavemVitrelInclusion* inclusion_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(ViewerInclusion, SpecialTypeComesFromTheParentTypeParameter)
{
    EXPECT_FALSE(Query(IID_InclusionSpecialType));
    container_.SetCustomParameter(&PARAMETER_PARENT_TYPE, &SpecialChildType, 16);
    EXPECT_TRUE(Query(IID_InclusionSpecialType));
    EXPECT_TRUE(Same(container_.GetTypeId(), DefaultInclusionTypeId));
    container_.SetCustomParameter(&PARAMETER_PARENT_TYPE, &DefaultInclusionTypeId, 16);
    // Now the container's own type is the special one while its parent's is the default. The
    // answer turns to no, so the parent type parameter decides and the own type does not count.
    container_.SetTypeId(SpecialChildType);
    EXPECT_FALSE(Query(IID_InclusionSpecialType));
}

TEST_F(ViewerInclusion, QueriesOfStatusSetAndChild)
{
    void* face = nullptr;
    ASSERT_TRUE(Query(Kavem::IID_IAllocationStatus, &face));
    // The status is set through the queried interface and read back from the container, which
    // shows that both work on the same state.
    static_cast<Kavem::IAllocationStatus*>(face)->setAllocationStatus(0);
    EXPECT_EQ(container_.GetAllocationStatus(), 0);
    EXPECT_FALSE(Query(IID_InclusionAlternateSet));
    container_.SetInAlternateSet(true);
    EXPECT_TRUE(Query(IID_InclusionAlternateSet));
    EXPECT_FALSE(Query(IID_InclusionIsChild));
    // Being a child is the reverse of being top level, and a new container starts as top level,
    // hence the no just before.
    container_.SetTopLevel(false);
    EXPECT_TRUE(Query(IID_InclusionIsChild));
    EXPECT_TRUE(Query(Kavem::IID_ISubject));
    EXPECT_FALSE(Query(PluginId));
}

TEST_F(ViewerInclusion, GeometricModelHoldsThePolyhedronVertices)
{
    Kavem::GeometricModel* model = inclusion_->getGeometricModel();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->vertices.size(), 8u);
    // With no inclusion in the container there is nothing to build a model from, and the answer is
    // null rather than an empty model.
    container_.SetInclusion(nullptr);
    EXPECT_EQ(inclusion_->getGeometricModel(), nullptr);
}

TEST_F(ViewerInclusion, PartialFillLeavesOutTypeAndGeometryState)
{
    ASSERT_TRUE(container_.SetGeometryState(GEOMETRY_DIVIDED));
    container_.SetCategory(4);
    // The partial fill goes first. Both fills use the container's one store, so its missing
    // entries cannot depend on a later fill clearing what a full one had put there.
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        CVitrelInclusionCustomDataReceiver* receiver = Receiver(full);
        IExDataSerializer* data = container_.GetExtendedData();
        EXPECT_EQ(data->Has(INCLUSION_DATA_TYPE_ID), full);
        EXPECT_EQ(data->Has(INCLUSION_DATA_GEOMETRY_STATE), full);
        EXPECT_EQ(data->Has(INCLUSION_DATA_CATEGORY), full);
        EXPECT_EQ(data->Has(INCLUSION_DATA_WORKING_POLYHEDRON), full);
        // The instance id is written by both kinds of fill, unlike the four entries above.
        EXPECT_TRUE(data->Has(INCLUSION_DATA_INSTANCE_ID));
        receiver->Release();
    }
}

// Builds a store by hand that holds a single entry, the owner id, and feeds its bytes to the
// receiver. This shows that SetData accepts a store lacking the other attributes.
TEST_F(ViewerInclusion, SetDataWithAnOwnerEntrySetsTheOwnerId)
{
    IExDataSerializer* data = CreateExData();
    data->SetGuid(INCLUSION_DATA_OWNER_ID, &PluginId);
    int size = 0;
    // The first Save has no buffer and just reports the size; the second writes into a buffer of
    // that size.
    data->Save(nullptr, &size);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    data->Save(bytes.data(), &size);
    data->Release();

    CVitrelInclusionCustomDataReceiver* receiver = Receiver(true);
    EXPECT_EQ(receiver->GetLevel(), 2);
    receiver->SetData(static_cast<uint32_t>(bytes.size()), bytes.data());
    EXPECT_TRUE(Same(*inclusion_->getOwnerId(), PluginId));
    // Bytes that are no store change nothing.
    const char junk[] = "not a store at all";
    receiver->SetData(sizeof junk, junk);
    EXPECT_TRUE(Same(*inclusion_->getOwnerId(), PluginId));
    receiver->Release();
}

// Round trip: every attribute is set on one container, saved to bytes through a full receiver, and
// applied to a new container. The values differ from one another, so entries that get swapped or
// dropped show up.
TEST_F(ViewerInclusion, FillThenApplyRestoresEveryAttribute)
{
    C3DInclusionContainer owner;
    container_.SetGeometryState(GEOMETRY_PART);
    container_.SetOwner(&owner);
    container_.SetTypeId(PluginId);
    container_.SetCategory(3);
    container_.SetAuxCode(17);
    container_.SetRange(0.25, 0.75);
    container_.SetWeight(0.5);
    // Rotation, shift and scale all differ from the identity, so losing any one of them fails the
    // byte comparison further down.
    const CONFORM placement(SPIN(DEVORU(0, 1, 0), 0.3), DEVORU(1, 1, 1), 1.5);
    container_.SetConform(placement);
    const char blob[] = "plug-in data";
    container_.SetCustomParameter(&PluginId, blob, sizeof blob);
    container_.SetCustomParameter(&PARAMETER_PARENT_TYPE, &SpecialChildType, 16);
    // The argument is half the edge: MakeCube(2) has edge 4 and volume 4 * 4 * 4 = 64, the number
    // checked at the end.
    Poly big(vt_test::MakeCube(2));
    const POLYHEDRON* list[2] = {cube_.get(), big.get()};
    container_.SetPolyhedra(list, 2);

    // Asked for after all the setters, since the query is what fills the store from the
    // container's present state.
    CVitrelInclusionCustomDataReceiver* receiver = Receiver(true);
    const std::vector<uint8_t> bytes = Saved(receiver);
    receiver->Release();

    C3DInclusionContainer fresh;
    auto* other = new CKavemVitrelInclusion(&fresh);
    // This receiver comes from the inclusion itself and not from a query, so the test points it at
    // the container by hand and does not release it.
    CVitrelInclusionCustomDataReceiver* target = other->receiver();
    target->SetContainer(&fresh);
    target->SetData(static_cast<uint32_t>(bytes.size()), bytes.data());

    EXPECT_TRUE(Same(fresh.GetInstanceId(), container_.GetInstanceId()));
    EXPECT_TRUE(Same(fresh.GetTypeId(), PluginId));
    // What travels is the owner's id, not a pointer: the new container was never given the owner
    // object, yet the inclusion answers with its id.
    EXPECT_TRUE(Same(*other->getOwnerId(), owner.GetInstanceId()));
    EXPECT_EQ(fresh.GetGeometryState(), GEOMETRY_PART);
    EXPECT_EQ(fresh.GetCategory(), 3);
    EXPECT_EQ(fresh.GetAuxCode(), 17);
    EXPECT_EQ(fresh.GetRangeLow(), 0.25);
    EXPECT_EQ(fresh.GetRangeHigh(), 0.75);
    EXPECT_EQ(fresh.GetWeight(), 0.5);
    // Compared byte for byte, so the doubles must come back exactly, with no loss through text or
    // rounding.
    EXPECT_EQ(std::memcmp(fresh.GetConform(), &placement, sizeof placement), 0);
    char back[sizeof blob] = {};
    unsigned length = 0;
    ASSERT_TRUE(fresh.GetCustomParameter(&PluginId, back, &length));
    EXPECT_EQ(length, sizeof blob);
    EXPECT_STREQ(back, blob);
    // The parent's type is not carried: the parent sets it again.
    EXPECT_FALSE(fresh.GetCustomParameter(&PARAMETER_PARENT_TYPE, nullptr, &length));
    POLYHEDRON* const* polyhedra = nullptr;
    int count = 0;
    fresh.GetPolyhedra(&polyhedra, &count);
    // Must stop the test on a wrong count, because the lines below index both entries.
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(polyhedra[1]->volume(), 64, 1e-9);
    EXPECT_EQ(polyhedra[0]->sideCount, 6);
    other->Release();
}

// The stored shift is (5, 0, 0) and the target already has (0, 7, 0). The target keeps its own, x
// 0 and y 7, while the category from the same bytes still becomes 2: one refused entry does not
// stop the others.
TEST_F(ViewerInclusion, AStoredPlacementForAPlacedInclusionIsLoggedAndTheRestApplied)
{
    container_.SetConform(CONFORM(getIdentitySpin(), DEVORU(5, 0, 0), 1));
    container_.SetCategory(2);
    CVitrelInclusionCustomDataReceiver* receiver = Receiver(true);
    const std::vector<uint8_t> bytes = Saved(receiver);
    receiver->Release();

    C3DInclusionContainer placed;
    const CONFORM own(getIdentitySpin(), DEVORU(0, 7, 0), 1);
    placed.SetConform(own);
    auto* target = new CVitrelInclusionCustomDataReceiver(&placed);
    target->SetData(static_cast<uint32_t>(bytes.size()), bytes.data());
    target->Release();
    EXPECT_EQ(placed.GetConform()->shift.y, 7);
    EXPECT_EQ(placed.GetConform()->shift.x, 0);
    EXPECT_EQ(placed.GetCategory(), 2);
    // Asserted rather than expected, because back() on an empty vector is undefined.
    ASSERT_FALSE(log_.empty());
    EXPECT_NE(log_.back().find("placement"), std::string::npos);
}

TEST_F(ViewerInclusion, PositionAndTransformMoveTheContainer)
{
    CVitrelInclusionCustomDataReceiver* receiver = Receiver(true);
    const DEVORU position(1, 2, 3);
    receiver->SetPosition(&position);
    EXPECT_EQ(container_.GetConform()->shift.z, 3);
    const CONFORM identity(getIdentitySpin(), DEVORU(0, 0, 0), 1);
    // The identity moves nothing, and the answer is false.
    EXPECT_FALSE(receiver->ApplyConform(&identity));
    receiver->Release();

    const CONFORM shift(getIdentitySpin(), DEVORU(10, 0, 0), 1);
    // False does not mean that nothing happened here: the same call shifts the polyhedron by 10
    // along x, as checked below.
    EXPECT_FALSE(inclusion_->applyTransform(&shift));
    POLYHEDRON* moved = nullptr;
    AsPolyhedronInclusion(inclusion_->getInclusionObject())->getPolyhedron(&moved);
    EXPECT_NEAR(moved->vertexCentre().x, 10, 1e-12);
}

TEST(PolyhedralInclusions, CloneKeepsTheClassAndNullClearsThePolyhedron)
{
    Poly cube(vt_test::MakeCube(1));
    // Both kinds are built from the same cube, which stays with the test throughout.
    for (int kind : {INCLUSION_CONVEX, INCLUSION_NON_CONVEX}) {
        PolyhedronInclusion* made = MakeViewerInclusion(kind, cube.get());
        ASSERT_TRUE(made);
        EXPECT_EQ(made->getKind(), kind);
        IInclusion* copy = made->clone();
        // typeid on the dereferenced pointers compares the dynamic classes, so a clone that came
        // back as the base class would fail.
        EXPECT_EQ(typeid(*copy), typeid(*made));
        EXPECT_TRUE(copy->isComplete());
        // Clearing the polyhedron leaves the object alive but incomplete. Original and clone are
        // then destroyed separately, each through its own destroy().
        made->setPolyhedron(nullptr);
        EXPECT_FALSE(made->isComplete());
        made->destroy();
        copy->destroy();
    }
    // A point has no polyhedron, so the factory gives null for that kind instead of an inclusion.
    EXPECT_EQ(MakeViewerInclusion(INCLUSION_POINT, cube.get()), nullptr);
}

}  // namespace
