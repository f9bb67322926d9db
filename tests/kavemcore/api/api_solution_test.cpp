// The API layer, inclusion and solution objects: names, shapes, messages,
// colours, the fate of objects whose records leave the marking, and their
// chunks in the viewer's project container.

#include "Diamond/CuttingFigures.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "Marking/solution/Marking.h"
#include "api/DiamondImp.h"
#include "api/InclusionImp.h"
#include "api/LayerImp.h"
#include "api/ModelFill.h"
#include "api/SolutionImp.h"
#include "api/StreamConverters.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "viewer/gem/VitrelStream.h"

#include "ApiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Kavem;
using namespace api_test;

// The ids are spelled out as literals here, so a renumbered message shows up as a failed
// comparison.
constexpr uint32_t MOVED_EVENT = 1580;
constexpr uint32_t LAYER_CHANGED = 1591;
constexpr uint32_t SOLUTION_CHANGED = 1592;

// Keeps the type ids of the messages in order of arrival, so a test can compare both their count
// and their sequence. It is not reference counted: AddRef and Release change nothing, and its
// lifetime is that of the stack frame or fixture holding it. It must therefore be removed from a
// subject that could still send after it is gone.
class Journal : public IObserver {
public:
    bool QueryGuid(const GUID&, void** out) override
    {
        *out = nullptr;
        return false;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void OnUpdate(ISubject*, IMessage* message) override { types.push_back(message->GetTypeID()); }

    std::vector<uint32_t> types;
};


struct FigureDeleter {
    void operator()(DIAMOND_ENTRY* figure) const { delete figure; }
};
using Figure = std::unique_ptr<DIAMOND_ENTRY, FigureDeleter>;

Figure MakeFigure()
{
    return Figure(MakeDefaultBrilliantFigure());
}

// The record comes back as a bare pointer. The tests hand it straight to MARKING::addDiamond and
// do not delete it afterwards.
DIAMOND_STORAGE* CutNamed(const char* cut)
{
    auto* stored = new DIAMOND_STORAGE();
    stored->setCutName(cut);
    return stored;
}

// ---- Layer ----------------------------------------------------------------------------------

TEST(ApiLayer, WithoutSourceHasIdentityPlacementAndNoShape)
{
    NameCheckerImp names;
    OBJECT_LAYER record;
    // The layer works on the caller's record by pointer, so the record and the checker are
    // declared first and outlive it.
    auto* layer = new LayerImp(&record, nullptr, names);
    const GeometricModel* model = layer->getGeometricModel();
    EXPECT_TRUE(model->vertices.empty());
    EXPECT_TRUE(model->sides.empty());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(model->transform.m[r][c], r == c ? 1.0 : 0.0);
    EXPECT_EQ(model->shift.x, 0.0);
    EXPECT_EQ(NameOf(*layer), "Layer 1");
    layer->Release();
    // The last Release has to hand the default name back, otherwise the checker would keep "Layer
    // 1" taken for good.
    EXPECT_EQ(names.nameCount(), 0);
}

TEST(ApiLayer, CentredPlacementSplitsTheThicknessAndSendsBothMessagesInOrder)
{
    NameCheckerImp names;
    OBJECT_LAYER record;
    // Both planes share a normal, so the thickness is 7 - 3 = 4. Centring keeps that thickness but
    // neither the old direction nor the old offsets: the planes end up half of it, 2, to either
    // side of the new placement's origin, along its z axis.
    record.plane1 = PLANE(DEVORU(1, 0, 0), 3);
    record.plane2 = PLANE(DEVORU(1, 0, 0), 7);
    auto* layer = new LayerImp(&record, nullptr, names);
    Journal journal;
    layer->AddObserver(&journal);
    BASIS identity;
    layer->setPlacementCentred(identity);
    EXPECT_EQ(record.plane1.normal.z, 1.0);
    EXPECT_DOUBLE_EQ(record.plane1.d, 2.0);
    EXPECT_DOUBLE_EQ(record.plane2.d, -2.0);
    // The order is part of the contract: the move is announced first, then the change of the
    // layer.
    EXPECT_EQ(journal.types, (std::vector<uint32_t>{MOVED_EVENT, LAYER_CHANGED}));

    // The placement carries both planes.
    BASIS lift;
    // A point p lies on a plane when normal * p + d is 0, so moving a plane with normal +z up by 1
    // lowers d by 1: 2 becomes 1 and -2 becomes -3. The thickness stays 4.
    lift.shift = DEVORU(0, 0, 1);
    layer->setPlacementTo(lift);
    EXPECT_DOUBLE_EQ(record.plane1.d, 1.0);
    EXPECT_DOUBLE_EQ(record.plane2.d, -3.0);
    layer->RemoveObserver(&journal);
    layer->Release();
}

TEST(ApiLayer, WithSourceEachSectionIsATwoSidedGreenFace)
{
    Figure figure = MakeFigure();
    ASSERT_TRUE(figure && figure->placed && figure->placed->polyhedron);
    NameCheckerImp names;
    OBJECT_LAYER record;  // planes at z = -0.09 and 0.09
    auto* layer = new LayerImp(&record, figure.get(), names);
    const GeometricModel* model = layer->getGeometricModel();
    EXPECT_EQ(model->colour, LAYER_COLOUR);
    // Two planes cutting the figure give at least two sections, and a section takes two sides,
    // hence four or more.
    ASSERT_GE(model->sides.size(), 4u);
    ASSERT_EQ(model->sides.size() % 2, 0u);
    // A section is a closed outline, so it has as many edges as points; the two faces share those
    // edges rather than doubling them.
    EXPECT_EQ(model->bones.size(), model->vertices.size());
    // Sides come in pairs, front then back of the same section. The back has the negated plane and
    // the same points in reverse order, which keeps its winding in step with its normal. Code that
    // inserts or drops a single side would break this pairing.
    for (size_t s = 0; s < model->sides.size(); s += 2) {
        const PHSide& a = model->sides[s];
        const PHSide& b = model->sides[s + 1];
        EXPECT_EQ(b.plane.normal.z, -a.plane.normal.z);
        EXPECT_EQ(b.plane.d, -a.plane.d);
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        std::vector<int32_t> reversed(a.vertices.rbegin(), a.vertices.rend());
        EXPECT_EQ(b.vertices, reversed);
        for (int32_t v : a.vertices)  // every point lies on its plane
            EXPECT_NEAR(a.plane.normal.z * model->vertices[v].z + a.plane.d, 0.0, 1e-9);
    }
    // An edge joins the front and back of its own section, whose indices are neighbours, and never
    // two different sections.
    for (const PHBone& bone : model->bones)
        EXPECT_EQ(bone.side1, bone.side0 + 1);

    // Dropping the source empties the model in place: the pointer fetched earlier is still the one
    // to look at.
    layer->setLayerSource(nullptr);
    EXPECT_TRUE(model->vertices.empty());
    layer->Release();
}

TEST(ApiLayer, MovableViewPlacesTheLayerAndHoldsIt)
{
    NameCheckerImp names;
    OBJECT_LAYER record;
    auto* layer = new LayerImp(&record, nullptr, names);
    void* out = nullptr;
    // A successful query hands out a counted reference, which the test must give back through the
    // view.
    ASSERT_TRUE(layer->QueryGuid(IID_IKavem3DObject, &out));
    auto* view = static_cast<IKavem3DObject*>(out);
    layer->Release();  // the view keeps it alive
    Journal journal;
    layer->AddObserver(&journal);
    BASIS lift;
    lift.shift = DEVORU(0, 0, 1);
    // The starting offset is read from the default record instead of being assumed; only the
    // difference of 1 matters.
    const double before = record.plane2.d;
    // The view answers 0 for success, unlike setPlacement on the layer, which answers a bool.
    EXPECT_EQ(view->move(lift), 0);
    EXPECT_DOUBLE_EQ(record.plane2.d, before - 1.0);
    EXPECT_EQ(journal.types, (std::vector<uint32_t>{MOVED_EVENT, LAYER_CHANGED}));
    layer->RemoveObserver(&journal);
    // This is the last reference, so the layer goes here and its name returns to the checker.
    view->Release();
    EXPECT_EQ(names.nameCount(), 0);
}

TEST(ApiLayer, DetachedLayerGivesNeutralAnswers)
{
    NameCheckerImp names;
    OBJECT_LAYER record;
    auto* layer = new LayerImp(&record, nullptr, names);
    // Detaching cuts the tie to the record and returns the name at once, while the object itself
    // lives on until its Release. Later calls must cope with having no record.
    layer->detach();
    EXPECT_EQ(names.nameCount(), 0);
    EXPECT_EQ(layer->getOptimizationLayer(), nullptr);
    BASIS identity;
    EXPECT_FALSE(layer->setPlacement(identity));
    layer->Release();
}

// ---- Inclusion --------------------------------------------------------------------------------

TEST(ApiInclusion, NamesComeFromTheCheckerOnly)
{
    // With no checker there is nobody to number the object, so the name stays empty instead of
    // falling back to a default.
    auto* unnamed = new InclusionImp(nullptr, nullptr);
    EXPECT_EQ(NameOf(*unnamed), "");
    unnamed->Release();
    NameCheckerImp names;
    auto* first = new InclusionImp(nullptr, &names);
    auto* second = new InclusionImp(nullptr, &names);
    EXPECT_EQ(NameOf(*first), "Defect 1");
    EXPECT_EQ(NameOf(*second), "Defect 2");
    first->Release();
    second->Release();
    EXPECT_EQ(names.nameCount(), 0);
}

TEST(ApiInclusion, WithoutDefectPlacementOperationsAnswerFalse)
{
    auto* inclusion = new InclusionImp(nullptr, nullptr);
    BASIS buffer;
    // The buffer is filled beforehand so that a write on the failing path would be noticed: 5 must
    // still be there after getPlacement answers false.
    buffer.shift = DEVORU(5, 6, 7);
    EXPECT_FALSE(inclusion->getPlacement(buffer));
    EXPECT_EQ(buffer.shift.x, 5.0);
    EXPECT_FALSE(inclusion->setPlacement(buffer));
    EXPECT_TRUE(inclusion->getGeometricModel()->vertices.empty());
    inclusion->Release();
}

// The defect's placement is relative to its figure, and the inclusion gives the two combined.
// Along x the figure's shift of 1 plus its scale 2 times the defect's shift of 1 makes 3; y and z
// come from the figure alone, 2 and 3. The scale of 2 carries over.
TEST(ApiInclusion, DefectOfAFigureIsExpressedThroughTheFigurePlacement)
{
    Figure figure = MakeFigure();
    ASSERT_TRUE(figure && figure->placed);
    figure->placed->placement.shift = DEVORU(1, 2, 3);
    figure->placed->placement.scale = 2;
    auto defect = std::make_unique<GROUP_DEFECT>(figure.get());
    defect->placement.shift = DEVORU(1, 0, 0);
    defect->addPoint(DEVORU(0, 0, 0));
    defect->addPoint(DEVORU(0.1, 0, 0));
    defect->addPoint(DEVORU(0, 0.1, 0));

    auto* inclusion = new InclusionImp(defect.get(), nullptr);
    CONFORM placement = BASIS();
    ASSERT_TRUE(inclusion->getPlacement(placement));
    EXPECT_NEAR(placement.shift.x, 3.0, 1e-12);
    EXPECT_NEAR(placement.shift.y, 2.0, 1e-12);
    EXPECT_NEAR(placement.shift.z, 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(placement.scale, 2.0);
    // Bit 0 of the flags is set for this scaled placement, and the plain BASIS set further down
    // brings the flags back to 0.
    EXPECT_EQ(inclusion->getOptimizationInclusion()->placement.flags & 1, 1);
    EXPECT_EQ(inclusion->getGeometricModel()->vertices.size(), 3u);
    // The inclusion works on its own copy, so moving it leaves the caller's defect alone.
    EXPECT_NE(inclusion->getOptimizationInclusion(), defect.get());

    BASIS moved;
    moved.shift = DEVORU(0, 0, 9);
    EXPECT_TRUE(inclusion->setPlacement(moved));
    EXPECT_EQ(inclusion->getOptimizationInclusion()->placement.flags, 0);
    EXPECT_EQ(inclusion->getGeometricModel()->shift.z, 9.0);
    inclusion->Release();
    defect.reset();
}

// ---- Solution ---------------------------------------------------------------------------------

TEST(ApiSolution, DefaultNamesAreUniqueInTheModel)
{
    // One checker serves all three solutions, and numbering runs separately for each default name:
    // the second empty solution gets 2, while the one with three differently cut diamonds starts
    // its own series at 1.
    NameCheckerImp modelNames;
    MARKING first, second, pro;
    pro.addDiamond(CutNamed("pear"));
    pro.addDiamond(CutNamed("Round"));
    pro.addDiamond(CutNamed("oval"));
    auto* a = new SolutionImp(&first, nullptr, &modelNames, false);
    auto* b = new SolutionImp(&second, nullptr, &modelNames, false);
    auto* c = new SolutionImp(&pro, nullptr, &modelNames, false);
    EXPECT_EQ(NameOf(*a), "Empty cut 1");
    EXPECT_EQ(NameOf(*b), "Empty cut 2");
    EXPECT_EQ(NameOf(*c), "PRO 1");
    EXPECT_EQ(c->diamondCount(), 3);

    a->setName("Empty cut 1");  // its own name: nothing happens
    EXPECT_EQ(NameOf(*a), "Empty cut 1");
    // The refusal must come before the old name is given up, so that a failed rename leaves the
    // solution named as it was.
    EXPECT_THROW(a->setName("Empty cut 2"), ErrNameNotUnique);
    EXPECT_EQ(NameOf(*a), "Empty cut 1");
    // A successful rename takes the new name and frees the old one for others.
    a->setName("Mine");
    EXPECT_TRUE(modelNames.hasName("Mine"));
    EXPECT_FALSE(modelNames.hasName("Empty cut 1"));
    a->Release();
    b->Release();
    c->Release();
    EXPECT_EQ(modelNames.nameCount(), 0);
    // The marking outlives the solution here, so the solution has to clear its owner pointer on
    // the way out or the marking would report to a dead object.
    EXPECT_EQ(first.getOwner(), nullptr);
}

TEST(ApiSolution, Colours)
{
    MARKING marking;
    auto* solution = new SolutionImp(&marking, nullptr, nullptr, false);
    // An arbitrary value that must survive the call: without a colour getColour answers false and
    // leaves the output untouched.
    uint32_t colour = 0x12345678;
    EXPECT_FALSE(solution->getColour(&colour));
    EXPECT_EQ(colour, 0x12345678u);
    // The value 2 sits just above bit 0, making the flags 4. That is enough for getColour to
    // answer true, here with palette entry 210.
    marking.flags = 2u << 1;
    ASSERT_TRUE(solution->getColour(&colour));
    EXPECT_EQ(colour, PaletteIndexColour(210));
    solution->setColour(true, colour);
    EXPECT_TRUE(marking.flags & MARKING_EXPLICIT_COLOUR);
    EXPECT_TRUE(solution->getColour(&colour));
    solution->setColour(false, 0);
    EXPECT_FALSE(solution->getColour(&colour));
    solution->Release();
}

// A solution over a marking with two diamonds and one layer, watched by two observers. The marking
// is owned by the fixture and outlives the solution, which TearDown releases first.
class SolutionMirror : public ::testing::Test {
protected:
    void SetUp() override
    {
        marking_.addDiamond(new DIAMOND_STORAGE(MakeDefaultBrilliantModel()));
        marking_.addDiamond(new DIAMOND_STORAGE(MakeDefaultBrilliantModel()));
        marking_.addLayer(new OBJECT_LAYER(nullptr));
        solution_ = new SolutionImp(&marking_, nullptr, nullptr, false);
        solution_->AddObserver(&first_);
        solution_->AddObserver(&second_);
    }
    void TearDown() override
    {
        // A test that ends the solution itself sets the pointer to null, and there is then nothing
        // left to undo here.
        if (solution_) {
            solution_->RemoveObserver(&first_);
            solution_->RemoveObserver(&second_);
            solution_->Release();
        }
    }

    MARKING marking_;
    SolutionImp* solution_ = nullptr;
    Journal first_, second_;
};

TEST_F(SolutionMirror, OneDiamondChangeIsOneSolutionMessagePerObserver)
{
    ASSERT_EQ(solution_->diamondCount(), 2);
    ASSERT_EQ(solution_->layerCount(), 1);
    BASIS placement;
    placement.shift = DEVORU(0.5, 0, 0);
    // The diamond sends two messages for one move; the solution must fold them into a single one
    // of its own per observer.
    solution_->diamond(0)->setPlacement(placement);  // sends moved, then changed
    EXPECT_EQ(first_.types, (std::vector<uint32_t>{SOLUTION_CHANGED}));
    EXPECT_EQ(second_.types, (std::vector<uint32_t>{SOLUTION_CHANGED}));

    first_.types.clear();
    second_.types.clear();
    solution_->layer(0)->setPlacementCentred(placement);
    EXPECT_EQ(first_.types, (std::vector<uint32_t>{SOLUTION_CHANGED}));
}

TEST_F(SolutionMirror, RemovedRecordsDetachExactlyTheirObjects)
{
    DiamondImp* kept = solution_->diamond(0);
    DiamondImp* gone = solution_->diamond(1);
    // Taken before the removal, because the solution drops its own reference then and the object
    // has to survive for the checks below.
    gone->AddRef();  // a host still holds it
    DIAMOND_STORAGE* record = marking_.getDiamond(1);
    // Called directly, so the marking still has the record and remains responsible for it; only
    // the solution's mirror of it goes.
    solution_->diamondRemoved(record);  // as the marking reports a removal
    EXPECT_EQ(solution_->diamondCount(), 1);
    EXPECT_EQ(solution_->diamond(0), kept);
    EXPECT_EQ(gone->storage(), nullptr);
    CONFORM out = BASIS();
    EXPECT_FALSE(gone->getPlacement(out));
    EXPECT_EQ(gone->getMass(), 0.0);
    // The solution must also stop listening to an object it lets go, or changes to it would still
    // reach the solution.
    EXPECT_EQ(gone->observerCount(), 0);
    gone->Release();

    LayerImp* layer = solution_->layer(0);
    layer->AddRef();
    OBJECT_LAYER* layerRecord = marking_.getLayer(0);
    // Here the marking itself tells its owner, with no direct call to the solution. The removed
    // record is the caller's to delete, hence the pointer saved beforehand.
    marking_.removeLayer(0);
    delete layerRecord;
    EXPECT_EQ(solution_->layerCount(), 0);
    EXPECT_EQ(layer->layer(), nullptr);
    BASIS identity;
    layer->setPlacementCentred(identity);  // harmless on a detached layer
    layer->Release();
}

TEST_F(SolutionMirror, ReplacementAndEndLeaveHeldObjectsValid)
{
    DiamondImp* held = solution_->diamond(0);
    // Besides keeping the object usable, this reference keeps its address occupied, so the later
    // check that diamond(0) is a different object cannot be fooled by a reused address.
    held->AddRef();
    KavemOptimizationSolution* copy = solution_->getOptimizationSolution();
    ASSERT_NE(copy, nullptr);
    // Replacing the content rebuilds the diamond and layer objects even when the records are
    // equal, yet observers hear of it once.
    solution_->setOptimizationSolution(copy);
    copy->Release();
    EXPECT_EQ(solution_->diamondCount(), 2);
    EXPECT_EQ(solution_->layerCount(), 1);
    EXPECT_NE(solution_->diamond(0), held);
    EXPECT_EQ(held->storage(), nullptr);
    EXPECT_EQ(first_.types, (std::vector<uint32_t>{SOLUTION_CHANGED}));

    DiamondImp* heldAfter = solution_->diamond(1);
    heldAfter->AddRef();
    solution_->RemoveObserver(&first_);
    solution_->RemoveObserver(&second_);
    solution_->Release();
    solution_ = nullptr;
    EXPECT_EQ(heldAfter->storage(), nullptr);
    String name;
    heldAfter->getName(name);  // the solution's checker is gone: no access to it
    heldAfter->setName("anything");
    heldAfter->Release();
    held->Release();
}

// ---- Chunks ----------------------------------------------------------------------------------

// A chunk of given bytes.
class BytesChunk final : public ISerializable {
public:
    // The type and the bytes are free, which lets a test build chunks that the real serializers
    // would not write.
    BytesChunk(int type, std::vector<uint8_t> bytes) : type_(type), bytes_(std::move(bytes)) {}
    int GetType() override { return type_; }
    int GetSize(IWriteStream*) override { return static_cast<int>(bytes_.size()); }
    void Write(IWriteStream* stream) override { stream->RawWrite(bytes_.data(), static_cast<int>(bytes_.size())); }
    void Read(IReadStream*) override {}
    void AfterRead() override {}
    void* GetKey() override { return this; }
    // There is no count behind this: the first Release deletes the object, so it must come from
    // new and be given to a single owner.
    void Release() override { delete this; }

private:
    int type_;
    std::vector<uint8_t> bytes_;
};

// What the serializer writes, as bytes.
std::vector<uint8_t> Payload(ISerializable& serializer)
{
    CMemFile file;
    CVitrelStream stream(file, CVitrelStream::STATE_WRITE);
    serializer.Write(&stream);
    // The size is asked for separately from the writing, so the two must agree to the byte. The
    // serializer is not released here; that stays with the caller.
    EXPECT_EQ(static_cast<int64_t>(serializer.GetSize(&stream)), file.GetLength());
    return file.bytes();
}

// Wraps one serializer in a complete file. It uses up the caller's reference, and does so after
// the inner block has ended the stream that was pointed at the serializer.
std::vector<uint8_t> Container(ISerializable* serializer)
{
    CMemFile file;
    {
        CVitrelStream stream(file, CVitrelStream::STATE_WRITE);
        stream.AddChunk(serializer);
        EXPECT_TRUE(stream.WriteFile());
    }
    serializer->Release();
    return file.bytes();
}

// Reads a one-chunk file in the fixed order of header, attaching, chunks, finish. The returned
// solution carries a reference that the caller must release.
SolutionImp* ReadSolution(const std::vector<uint8_t>& bytes)
{
    CMemFile file(bytes);
    CVitrelStream stream(file, 0);
    EXPECT_TRUE(stream.ReadHeader());
    // Attached by hand: the container offers only its own chunk types to
    // a factory, and 0x1A00 is not one of them.
    std::vector<ChunkTableEntry>& table = stream.GetChunkTable();
    // An exception rather than an ASSERT, since gtest's fatal assertions can only be used in
    // functions returning void.
    if (table.size() != 1)
        throw std::runtime_error("one chunk expected");
    table[0].serializer = MakeSolutionSerializer(table[0].type);
    SolutionImp* solution = static_cast<SerializableSolutionCommon*>(table[0].serializer)->solution();
    // Held before anything is read, so that the solution outlasts the serializer that made it,
    // whether reading succeeds or throws.
    solution->AddRef();
    try {
        stream.ReadChunks();
    } catch (...) {
        // The failing path finishes the chunks just like the normal one, then gives up the extra
        // reference before passing the error on to the test.
        stream.ForEachChunkFinish();
        solution->Release();
        throw;
    }
    stream.ForEachChunkFinish();
    return solution;
}

InclusionImp* ReadInclusion(const std::vector<uint8_t>& bytes)
{
    CMemFile file(bytes);
    CVitrelStream stream(file, 0);
    EXPECT_TRUE(stream.ReadHeader());
    // The factory ignores the type and makes an InclusionSerializer, which is what makes the cast
    // on the next step valid. The answer is the number of chunks attached.
    EXPECT_EQ(AttachChunkSerializers(stream, [](int) -> ISerializable* { return new InclusionSerializer(); }), 1);
    InclusionImp* inclusion = static_cast<InclusionSerializer*>(stream.GetChunkTable()[0].serializer)->inclusion();
    inclusion->AddRef();
    try {
        stream.ReadChunks();
    } catch (...) {
        stream.ForEachChunkFinish();
        inclusion->Release();
        throw;
    }
    stream.ForEachChunkFinish();
    return inclusion;
}

class SolutionChunk : public ::testing::Test {
protected:
    void SetUp() override
    {
        marking_.addDiamond(new DIAMOND_STORAGE(MakeDefaultBrilliantModel()));
        marking_.addDiamond(CutNamed("oval"));
        marking_.addLayer(new OBJECT_LAYER(nullptr));
        // A recognisable offset for the round trip to bring back.
        marking_.getLayer(0)->plane2.d = 0.25;
        solution_ = new SolutionImp(&marking_, nullptr, &names_, false);
        solution_->setName("Plan A");
    }
    void TearDown() override { solution_->Release(); }

    // Each call yields a counted reference: pass it to Container, which uses it up, or release it.
    ISerializable* serializer()
    {
        void* out = nullptr;
        EXPECT_TRUE(solution_->QueryGuid(IID_ISerializable, &out));
        return static_cast<ISerializable*>(out);
    }

    NameCheckerImp names_;
    MARKING marking_;
    SolutionImp* solution_ = nullptr;
};

TEST_F(SolutionChunk, RoundTripKeepsNameDiamondsAndLayers)
{
    ISerializable* s = serializer();
    EXPECT_EQ(s->GetType(), 0x4001);
    SolutionImp* read = ReadSolution(Container(s));
    // The original still holds this name in names_, so a solution read from a file may repeat it
    // without a clash.
    EXPECT_EQ(NameOf(*read), "Plan A");
    ASSERT_EQ(read->diamondCount(), 2);
    ASSERT_EQ(read->layerCount(), 1);
    EXPECT_STREQ(read->marking()->getDiamond(1)->getCutName(), "oval");
    EXPECT_NE(read->marking()->getDiamond(0)->model, nullptr);
    EXPECT_DOUBLE_EQ(read->marking()->getLayer(0)->plane2.d, 0.25);
    // The solution that was read owns a marking of its own and is registered as its owner, as a
    // directly built one would be.
    EXPECT_EQ(read->marking()->getOwner(), read);
    read->Release();
}

TEST_F(SolutionChunk, MarkingChunkReadsThroughTheAdaptor)
{
    CMemFile file;
    CVitrelStream raw(file, CVitrelStream::STATE_WRITE);
    WriteStreamConverter writer(raw);
    marking_.write(writer);
    EXPECT_EQ(file.GetLength(), marking_.getSize(writer));
    // This chunk holds the bare marking without the solution's wrapping, so diamonds and layers
    // arrive but there is no name to read.
    SolutionImp* read = ReadSolution(Container(new BytesChunk(0x1A00, file.bytes())));
    EXPECT_EQ(read->diamondCount(), 2);
    EXPECT_EQ(read->layerCount(), 1);
    EXPECT_EQ(NameOf(*read), "");
    read->Release();
}

TEST_F(SolutionChunk, HeaderVersionZeroOrLessLeavesItEmpty)
{
    // A header with no sections: the stored count is 16 bits, so 0 is the
    // only version below 1 it can give.
    for (int32_t word : {0x00003256}) {
        // The low half of the word is 0x3256 and the high half, the count, is 0; on a
        // little-endian machine the bytes are 56 32 00 00.
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &word, 4);
        // Payload does not release its argument, so the temporary pointer does that once the full
        // expression ends.
        std::vector<uint8_t> tail = Payload(*std::unique_ptr<ISerializable, void (*)(ISerializable*)>(
            serializer(), [](ISerializable* s) { s->Release(); }));
        bytes.insert(bytes.end(), tail.begin() + 8, tail.end());  // what a version-1 header would precede
        // Valid content follows the header, so an empty result shows that the reader went by the
        // version and did not try the bytes anyway.
        SolutionImp* read = ReadSolution(Container(new BytesChunk(0x4001, bytes)));
        EXPECT_EQ(read->diamondCount(), 0) << word;
        EXPECT_EQ(NameOf(*read), "");
        read->Release();
    }
}

TEST_F(SolutionChunk, TruncatedChunkIsAStreamError)
{
    ISerializable* s = serializer();
    const std::vector<uint8_t> whole = Payload(*s);
    s->Release();
    // The cuts range from just after the start to a single missing byte. The container records the
    // shortened length, so the reader meets the end of the chunk in different places and must
    // report the same error code.
    for (size_t cut : {size_t(12), size_t(20), whole.size() / 2, whole.size() - 1}) {
        std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        try {
            SolutionImp* read = ReadSolution(Container(new BytesChunk(0x4001, part)));
            read->Release();
            ADD_FAILURE() << "no error at " << cut;
        } catch (const CVitrelStreamException& e) {
            EXPECT_EQ(e.code(), CVitrelStreamException::BEYOND_CHUNK) << cut;
        }
    }
}

// Builds an inclusion chunk by hand: a version-1 header with one section size, the name, the
// record's type, its stored size, then the record. The stored size is a separate argument so that
// it can disagree with the bytes that follow.
std::vector<uint8_t> InclusionPayload(const std::string& name, int32_t type, const std::vector<uint8_t>& record,
                                      int32_t storedSize)
{
    CMemFile file;
    CVitrelStream raw(file, CVitrelStream::STATE_WRITE);
    // The 8 covers the two 4-byte fields, type and stored size. This size counts the record's real
    // bytes even when storedSize says otherwise.
    const int sizes[1] = {raw.SizeOfString(name.c_str()) + 8 + static_cast<int>(record.size())};
    raw.WriteVersion(1, sizes);
    raw.WriteString(name.c_str());
    raw.RawWrite(&type, 4);
    raw.RawWrite(&storedSize, 4);
    raw.RawWrite(record.data(), static_cast<int>(record.size()));
    return file.bytes();
}

TEST(InclusionChunk, RoundTripKeepsNameAndDefect)
{
    GROUP_DEFECT defect;
    defect.addPoint(DEVORU(0, 0, 0));
    defect.addPoint(DEVORU(1, 0, 0));
    defect.placement.shift = DEVORU(0, 0, 2);
    NameCheckerImp names;
    auto* inclusion = new InclusionImp(&defect, &names);
    void* out = nullptr;
    ASSERT_TRUE(inclusion->QueryGuid(IID_ISerializable, &out));
    InclusionImp* read = ReadInclusion(Container(static_cast<ISerializable*>(out)));
    // The source goes before the checks, so what was read has to stand on its own.
    inclusion->Release();
    EXPECT_EQ(NameOf(*read), "Defect 1");
    ASSERT_NE(read->getOptimizationInclusion(), nullptr);
    EXPECT_EQ(read->getOptimizationInclusion()->pointCount(), 2);
    EXPECT_EQ(read->getGeometricModel()->shift.z, 2.0);
    read->Release();
}

TEST(InclusionChunk, VersionZeroAndUnknownRecordsLeaveNoDefect)
{
    // The signature and a count of 0, followed by filler that must not be taken for a name.
    const std::vector<uint8_t> versionZero = {0x56, 0x32, 0, 0, 0xEE, 0xEE};
    InclusionImp* read = ReadInclusion(Container(new BytesChunk(0x4003, versionZero)));
    EXPECT_EQ(read->getOptimizationInclusion(), nullptr);
    EXPECT_EQ(NameOf(*read), "");
    read->Release();

    const std::vector<uint8_t> junk = {1, 2, 3, 4, 5, 6, 7};
    // An unfamiliar record type is not an error: its 7 bytes yield no defect, while the name in
    // front of them is kept.
    read = ReadInclusion(Container(new BytesChunk(0x4003, InclusionPayload("Odd", 0x0E07, junk, 7))));
    EXPECT_EQ(read->getOptimizationInclusion(), nullptr);
    EXPECT_EQ(NameOf(*read), "Odd");
    read->Release();
}

TEST(InclusionChunk, RecordIsHeldToItsStoredSize)
{
    GROUP_DEFECT defect;
    defect.addPoint(DEVORU(0, 0, 0));
    CMemFile file;
    CVitrelStream raw(file, CVitrelStream::STATE_WRITE);
    WriteStreamConverter writer(raw);
    defect.write(writer);
    std::vector<uint8_t> record = file.bytes();

    // Spare bytes after the record are skipped.
    std::vector<uint8_t> padded = record;
    // The stored size passed below includes these three, so 3 bytes remain once the defect has
    // been read.
    padded.insert(padded.end(), {9, 9, 9});
    InclusionImp* read = ReadInclusion(Container(
        new BytesChunk(0x4003, InclusionPayload("Pad", 0x0E00, padded, static_cast<int32_t>(padded.size())))));
    ASSERT_NE(read->getOptimizationInclusion(), nullptr);
    EXPECT_EQ(read->getOptimizationInclusion()->pointCount(), 1);
    read->Release();

    // A stored size shorter than the record, or beyond the chunk, is an
    // error, not a read into what follows.
    for (int32_t size : {static_cast<int32_t>(record.size()) - 5, static_cast<int32_t>(record.size()) + 100, -1}) {
        // The three sizes fail in different ways: 5 short cuts into the record, 100 more reaches
        // past the chunk, and -1 is no size at all. Any stream exception will do here, as the code
        // is not compared.
        EXPECT_THROW(
            {
                InclusionImp* bad =
                    ReadInclusion(Container(new BytesChunk(0x4003, InclusionPayload("Bad", 0x0E00, record, size))));
                bad->Release();
            },
            CVitrelStreamException)
            << size;
    }
}

}  // namespace
