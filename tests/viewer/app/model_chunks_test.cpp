// The open model's chunk records: version and placement, auxiliary
// polyhedra and immersion bodies written by one document and read into
// another, and records written by hand.

#include "TestPanels.h"

#include "CubePolyhedron.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/MessageBoxes.h"
#include "ChunkTestSupport.h"
#include "viewer/gem/ModelChunks.h"
#include "viewer/gem/PolyhedronRecord.h"
#include "viewer/gem/ProjectPlacement.h"
#include "viewer/gem/VitrelStream.h"
#include "Diamond/CuttingRegistry.h"
#include "Marking/solution/Marking.h"
#include "api/SolutionImp.h"
#include "document/DiamondStorage.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace model_chunks_test {

// Tests write chunks from one document to bytes with Write, usually change or replace the
// document, then load the bytes with Read and compare. The workspace and its scenes outlive a
// Reopen, and log_ gathers the gem log lines from SetUp until TearDown or an explicit clear.
class ModelChunksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The workspace has to exist first, because the document is constructed on it here and
        // again in Reopen.
        workspace_ = std::make_unique<ListeningWorkSpace>();
        document_ = new CVitrelDoc(workspace_->Get());
        SetGemLogSink([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override
    {
        // The sink's lambda holds this fixture, so it is detached before anything is torn down.
        // The document goes before the workspace it was built on.
        SetGemLogSink(nullptr);
        delete document_;
        workspace_.reset();
    }
    CVitrelModel* Model() const { return document_->GetModel(); }
    SceneManager* Scenes() const { return workspace_->Get()->GetSceneManager(); }
    WorkSpace* Work() const { return workspace_->Get(); }
    // A fresh document in place of the current one.
    void Reopen()
    {
        // Pointers taken from Model() earlier dangle after this, so tests call Model() again
        // instead of keeping the result.
        delete document_;
        document_ = new CVitrelDoc(workspace_->Get());
    }

    static std::vector<uint8_t> Write(std::vector<ISerializable*> chunks) { return chunk_test::ContainerBytes(chunks); }
    // Reads the records into the current document, as the loader does.
    void Read(const std::vector<uint8_t>& bytes)
    {
        // A failing ASSERT in this helper returns from Read only; the calling test goes on to its
        // own checks.
        CMemFile file(bytes);
        CVitrelStream in(file, 0);
        ASSERT_TRUE(in.ReadHeader());
        // Stays null when the container has no auxiliary model chunk, which is why Apply is
        // guarded below.
        CAuxModelSerializer* aux = nullptr;
        // Picks a reader by chunk type. The auxiliary reader is also kept in aux, since its
        // polyhedra reach the model through a separate Apply call.
        AttachChunkSerializers(in, [&](int type) -> ISerializable* {
            switch (type) {
            case CHUNK_MISC_INFO:
                return new CMiscInfoSerializer(Model(), true);
            case CHUNK_AUX_MODEL:
                return aux = new CAuxModelSerializer(Model(), true);
            case CHUNK_IMMERSION_DATA:
                return new CImmersionDataSerializer(Model(), true);
            case CHUNK_POSITION:
                return new CPositionSerializer(Scenes());
            default:
                return nullptr;
            }
        });
        // Order matters: every chunk is read first, then the auxiliary models are applied, and the
        // finish pass comes last.
        in.ReadChunks();
        if (aux)
            aux->Apply();
        in.ForEachChunkFinish();
    }

    std::unique_ptr<ListeningWorkSpace> workspace_;
    CVitrelDoc* document_ = nullptr;
    std::vector<std::string> log_;
};

BASIS Placement(double x, double scale)
{
    // The flags are nonzero on purpose: 0 afterwards means the placement was rebuilt from a
    // record, 7 means it was left alone.
    BASIS b;
    b.shift = DEVORU(x, -2, 0.5);
    b.scale = scale;
    b.flags = 7;
    return b;
}

TEST_F(ModelChunksTest, RecordsReadBackIntoAnotherDocument)
{
    Model()->SetPlacement(Placement(4, 1.5));
    // The null in the middle checks that an empty slot stays empty and the third cube does not
    // move down into it.
    POLYHEDRON* aux[3] = {vt_test::MakeCube(1), nullptr, vt_test::MakeCube(3)};
    Model()->SetAuxModels(aux);
    // The test keeps ownership of this cube, which outlives the first document because Reopen
    // deletes that one while the test is still running.
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(2));
    ASSERT_TRUE(Model()->SetBody(1, cube.get(), 1.52, "oil"));
    // A body may have a name and a refractive index without a polyhedron; the null must survive
    // the round trip as well.
    ASSERT_TRUE(Model()->SetBody(2, nullptr, 1.33, "water"));

    const std::vector<uint8_t> bytes = Write({new CMiscInfoSerializer(Model(), false),
                                              new CAuxModelSerializer(Model(), false),
                                              new CImmersionDataSerializer(Model(), false)});
    Reopen();
    Read(bytes);

    const BASIS placement = Model()->GetPlacement();
    EXPECT_DOUBLE_EQ(placement.shift.x, 4);
    EXPECT_DOUBLE_EQ(placement.scale, 1.5);
    // Shift and scale travel in the record but the flags do not: 7 was set and 0 comes back.
    EXPECT_EQ(placement.flags, 0);
    ASSERT_NE(Model()->GetAuxModel(0), nullptr);
    EXPECT_EQ(Model()->GetAuxModel(1), nullptr);
    ASSERT_NE(Model()->GetAuxModel(2), nullptr);
    // The coordinate 3 matches MakeCube(3), tying slot 2 to the cube that was put there.
    EXPECT_DOUBLE_EQ(Model()->GetAuxModel(2)->vertices[6].x, 3);
    // Bodies 1 and 2 were set, and the count also includes index 0, hence 3.
    ASSERT_EQ(Model()->GetBodyCount(), 3);
    EXPECT_STREQ(Model()->GetBodyName(1), "oil");
    EXPECT_DOUBLE_EQ(Model()->GetBodyRefractiveIndex(1), 1.52);
    ASSERT_NE(Model()->GetBodyPolyhedron(1), nullptr);
    EXPECT_EQ(Model()->GetBodyPolyhedron(1)->vertexCount, 8);
    EXPECT_STREQ(Model()->GetBodyName(2), "water");
    EXPECT_EQ(Model()->GetBodyPolyhedron(2), nullptr);
    // The version line may stand anywhere among the collected lines, so the whole log is searched.
    bool versionLogged = false;
    for (const std::string& line : log_)
        versionLogged = versionLogged || line.find("Version 0.0.0 build 1341") != std::string::npos;
    EXPECT_TRUE(versionLogged);
}

TEST_F(ModelChunksTest, MiscRecordWithoutPlacementKeepsThePlacement)
{
    // A misc serializer without a model still writes a record, only with no placement in it.
    const std::vector<uint8_t> bytes = Write({new CMiscInfoSerializer(nullptr, false)});
    Model()->SetPlacement(Placement(9, 2));
    Read(bytes);
    EXPECT_DOUBLE_EQ(Model()->GetPlacement().shift.x, 9);
    // Flags still at 7 show that the placement was not replaced by an equal one from the record,
    // which would have come back with 0.
    EXPECT_EQ(Model()->GetPlacement().flags, 7);
}

TEST_F(ModelChunksTest, ImmersionItemsStopAtTheFirstMissingPolyhedronId)
{
    // The record is filled by hand through its store. Ids go in tens per body: 10 is the
    // polyhedron of body 1, 11 its refractive index and 12 its name.
    auto* record = new CImmersionDataSerializer(nullptr, false);
    IExDataSerializer* store = record->Store();
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    // Serializes the cube into a scratch memory file. The lambda returns the bytes by value, so
    // they remain valid after the file is gone.
    const std::vector<uint8_t> bytes = [&] {
        CMemFile file;
        CVitrelStream raw(file, CVitrelStream::STATE_WRITE);
        WritePolyhedronRecord(cube.get(), &raw);
        return file.bytes();
    }();
    store->SetBlob(10, bytes.data(), static_cast<int>(bytes.size()));
    store->SetText(12, "first");  // no 11: the default index
    // Id 20 is left out, so reading ends after body 1 and this complete third item is never
    // reached. The count is then 2: index 0 and body 1.
    store->SetBlob(30, bytes.data(), static_cast<int>(bytes.size()));
    store->SetDouble(31, 1.7);
    store->SetText(32, "third");
    Read(Write({record}));
    ASSERT_EQ(Model()->GetBodyCount(), 2);
    EXPECT_STREQ(Model()->GetBodyName(1), "first");
    EXPECT_DOUBLE_EQ(Model()->GetBodyRefractiveIndex(1), IMMERSION_DEFAULT_INDEX);
}

TEST_F(ModelChunksTest, StoreLengthOutsideTheChunkDropsTheRecord)
{
    Model()->SetPlacement(Placement(5, 1));
    const std::vector<uint8_t> good = Write({new CMiscInfoSerializer(nullptr, false)});
    // One length is negative and the other, 1048576, is far larger than the chunk, so both ends of
    // the range check are exercised.
    for (int32_t length : {-4, 1 << 20}) {
        std::vector<uint8_t> bytes = good;
        // After the 16-byte header, one directory entry and the version header.
        const size_t at = 16 + 16 + 8;
        // Overwrites bytes 40 to 43 with the length, lowest byte first; -4 becomes FC FF FF FF.
        // The unsigned cast keeps the shift well defined for negative values.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * i));
        // Cleared in each pass so that the count of one below covers this read alone.
        log_.clear();
        Read(bytes);
        EXPECT_DOUBLE_EQ(Model()->GetPlacement().shift.x, 5);
        ASSERT_EQ(log_.size(), 1u) << length;
        EXPECT_NE(log_[0].find("record dropped"), std::string::npos);
    }
}

TEST_F(ModelChunksTest, AuxWriterWithoutModelReportsInternalError)
{
    // The workspace's message box shows nothing without a main window.
    if (!GetMainWindow())
        GTEST_SKIP() << "no display";
    // The skip above comes before the presenter is installed, so leaving early needs no cleanup.
    std::vector<std::string> boxes;
    SetMessageBoxPresenter([&](const std::string& text, const std::string&, int) {
        boxes.push_back(text);
        return 1;
    });
    // Unlike the misc serializer, this one treats a missing model as an error and reports it, yet
    // a readable record is still produced.
    const std::vector<uint8_t> bytes = Write({new CAuxModelSerializer(nullptr, false)});
    // The presenter refers to the local boxes, so it is removed before any ASSERT can leave the
    // test.
    SetMessageBoxPresenter(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("AMS-001"), std::string::npos);
    Read(bytes);  // an empty store gives the model nothing
    EXPECT_EQ(Model()->GetAuxModel(0), nullptr);
}

// A position chunk written by hand: N cameras (identity turns, shift x
// = 10 + i), the colours, no item, the stored word, the index and L bytes.
std::vector<uint8_t> PositionChunk(int32_t count, int32_t index, const std::string& description, int cameras)
{
    // count is what the record claims and cameras is what it holds; keeping them apart lets a test
    // declare more cameras than there is data for. With one camera and no description the record
    // is 12 + 64 + 48 + 16 = 140 bytes.
    std::vector<uint8_t> record;
    auto word = [&](int32_t v) {
        for (int i = 0; i < 4; ++i)
            record.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    auto real = [&](double d) {
        const auto* b = reinterpret_cast<const uint8_t*>(&d);
        record.insert(record.end(), b, b + 8);
    };
    word((1 << 16) | 0x3256);
    word(0);
    word(count);
    // Eight doubles, 64 bytes, for each camera really present.
    for (int i = 0; i < cameras; ++i)
        for (double d : {1.0, 0.0, 0.0, 0.0, 10.0 + i, 0.0, 0.0, 1.0})
            real(d);
    for (int i = 0; i < 6; ++i)
        real(0.5);
    word(0);
    word(0);
    word(index);
    // The length precedes the text, which has no terminator. With an empty description these four
    // bytes are the last of the file, and CountsBeyondTheChunkChangeNothing relies on that.
    word(static_cast<int32_t>(description.size()));
    record.insert(record.end(), description.begin(), description.end());
    std::vector<uint8_t> file;
    auto put = [&](int32_t v) {
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    // Eight characters and two words make the 16-byte header.
    for (char c : std::string("TITLE 02"))
        file.push_back(static_cast<uint8_t>(c));
    put(1);
    put(0);
    // The directory entry takes another 16 bytes, so the record starts at offset 32, the value
    // written here.
    put(32);
    put(1);
    put(CHUNK_POSITION);
    put(static_cast<int32_t>(record.size()));
    file.insert(file.end(), record.begin(), record.end());
    return file;
}

// Adds scenes with cameras to the base fixture. The fixture owns the scenes, while the scene
// manager is given raw pointers that must be withdrawn before the scenes are destroyed.
class PositionChunkTest : public ModelChunksTest {
protected:
    void AddScenes(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Numbering restarts at s0 with every call, so a second call in one test would repeat
            // names.
            scenes_.push_back(std::make_unique<TestScene>("s" + std::to_string(i), journal_));
            Scenes()->AddScene(scenes_.back().get());
        }
    }
    void TearDown() override
    {
        // Scenes are withdrawn while the manager still exists, since the base TearDown destroys
        // the workspace.
        for (auto& scene : scenes_)
            Scenes()->RemoveScene(scene.get());
        ModelChunksTest::TearDown();
    }
    // Declared before scenes_, so it is destroyed after the scenes that were constructed with it.
    Journal journal_;
    std::vector<std::unique_ptr<TestScene>> scenes_;
};

TEST_F(PositionChunkTest, CamerasAndWorkModeReadBack)
{
    AddScenes(3);
    // Each camera gets its own values, so a mix-up between scenes would show: scene 1 has shift 2
    // and scale 0.5 * 2 = 1.
    for (int i = 0; i < 3; ++i) {
        CONFORM c = BASIS();
        c.shift = DEVORU(i + 1, 0, 0);
        c.scale = 0.5 * (i + 1);
        scenes_[static_cast<size_t>(i)]->camera.SetConform(c);
    }
    const int modes = Work()->GetWorkModeCount();
    ASSERT_EQ(Work()->SetWorkMode(2), 2);
    const std::string name = Work()->GetWorkMode(2)->name;
    const std::vector<uint8_t> bytes = Write({new CPositionSerializer(Scenes())});

    // The scene leaves the manager before pop_back destroys it. The bytes now hold three cameras
    // for two scenes.
    Scenes()->RemoveScene(scenes_[2].get());
    scenes_.pop_back();
    // Cameras and work mode are reset so that the values checked below can only come from the
    // record.
    for (auto& scene : scenes_)
        scene->camera.SetConform(BASIS());
    Work()->SetWorkMode(0);
    Read(bytes);
    EXPECT_DOUBLE_EQ(scenes_[0]->camera.GetConform().shift.x, 1);
    EXPECT_DOUBLE_EQ(scenes_[1]->camera.GetConform().shift.x, 2);
    EXPECT_DOUBLE_EQ(scenes_[1]->camera.GetConform().scale, 1);
    // The description comes back as the project's own mode, made active.
    ASSERT_EQ(Work()->GetWorkModeCount(), modes + 1);
    // The added mode goes at the end, so its index equals the old count.
    EXPECT_EQ(Work()->GetCurrentWorkMode(), modes);
    EXPECT_EQ(Work()->GetWorkMode(modes)->name, name);
}

TEST_F(PositionChunkTest, IndexWithoutDescription)
{
    AddScenes(2);
    struct Case {
        int32_t index;
        int expected;
    };
    // With no description the index alone decides: 2 selects mode 2, while -1 leaves mode 1 as set
    // at the start of the pass.
    for (const Case& c : {Case{2, 2}, Case{-1, 1}}) {
        Work()->SetWorkMode(1);
        Read(PositionChunk(3, c.index, "", 3));
        EXPECT_EQ(Work()->GetCurrentWorkMode(), c.expected) << c.index;
        // Three cameras into two scenes: the first two are set.
        EXPECT_DOUBLE_EQ(scenes_[0]->camera.GetConform().shift.x, 10);
        EXPECT_DOUBLE_EQ(scenes_[1]->camera.GetConform().shift.x, 11);
    }
}

TEST_F(PositionChunkTest, CountsBeyondTheChunkChangeNothing)
{
    AddScenes(1);
    Work()->SetWorkMode(1);
    struct Case {
        int32_t count;
        int cameras;
        std::string description;
    };
    // A count of 1000 would need 64000 bytes of cameras where one is present; -5 is negative.
    for (const Case& c : {Case{1000, 1, ""}, Case{-5, 1, ""}}) {
        scenes_[0]->camera.SetConform(BASIS());
        // The record holds index 3 and a camera shifted to 10, so using any part of it would show
        // in the checks.
        Read(PositionChunk(c.count, 3, c.description, c.cameras));
        EXPECT_DOUBLE_EQ(scenes_[0]->camera.GetConform().shift.x, 0) << c.count;
        EXPECT_EQ(Work()->GetCurrentWorkMode(), 1) << c.count;
    }
    // A description length beyond the chunk: nothing of the record is used.
    std::vector<uint8_t> bytes = PositionChunk(1, 3, "", 1);
    const size_t lengthAt = bytes.size() - 4;
    // Changes the lowest byte of the length from 0 to 0x40, claiming 64 bytes of text where none
    // follow.
    bytes[lengthAt] = 0x40;
    Read(bytes);
    // The camera comes earlier in the record and is intact, yet it must not be applied either.
    EXPECT_DOUBLE_EQ(scenes_[0]->camera.GetConform().shift.x, 0);
    EXPECT_EQ(Work()->GetCurrentWorkMode(), 1);
}

// A chunk standing for an object: chunk references to the key resolve.
class KeyChunk final : public ISerializable {
public:
    // The key is only an identity to compare; the chunk does not own it.
    explicit KeyChunk(void* key) : key_(key) {}
    int GetType() override { return CHUNK_ENGINE_SOLUTION; }
    int GetSize(IWriteStream*) override { return 0; }
    void Write(IWriteStream*) override {}
    void Read(IReadStream*) override {}
    void AfterRead() override {}
    void* GetKey() override { return key_; }
    // The chunk deletes itself, so it must be created with new.
    void Release() override { delete this; }

private:
    void* key_;
};

// Builds a tree with two solutions of two diamonds each, to check that the selected item is stored
// as a reference to another chunk and found again on reading.
class StoredSelectionTest : public PositionChunkTest {
protected:
    void SetUp() override
    {
        PositionChunkTest::SetUp();
        AddScenes(1);  // a record without cameras ends before the item
        Kavem::MessageKavemModelCreated* message = Kavem::MessageKavemModelCreated::make(Kavem::KavemModel::make());
        document_->GetTreeModel()->ObserverFace()->OnUpdate(nullptr, message);
        // Gives up the reference obtained from make once the observer has been called.
        message->Release();
        group_ = document_->GetTreeModel()->GetTopItem()->AddSolutionsGroup("Imported");
        // The first solution is priced at 200 per diamond and the second at 100; the selection
        // test calls them expensive and cheap.
        for (double price : {200.0, 100.0}) {
            auto* marking = new MARKING();
            for (int i = 0; i < 2; ++i) {
                auto* stored = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
                stored->roundedMass = 1;
                stored->price = price;
                marking->addDiamond(stored);
            }
            solutions_.push_back(new Kavem::SolutionImp(marking, nullptr, nullptr, true));
            group_->InsertSolution(new SolutionTreeItem(solutions_.back()));
        }
    }
    void TearDown() override
    {
        // The document with its tree goes first; only then does the fixture release its own
        // references to the solutions.
        PositionChunkTest::TearDown();
        for (Kavem::SolutionImp* solution : solutions_)
            solution->Release();
    }
    // Reads the position record beside a chunk standing for the solution.
    CPositionSerializer* ReadKeeping(const std::vector<uint8_t>& bytes, void* key)
    {
        CMemFile file(bytes);
        CVitrelStream in(file, 0);
        EXPECT_TRUE(in.ReadHeader());
        CPositionSerializer* position = nullptr;
        // Every chunk other than the position becomes a KeyChunk carrying the caller's key, so the
        // stored reference leads back to the same solution object.
        AttachChunkSerializers(in, [&](int type) -> ISerializable* {
            if (type == CHUNK_POSITION)
                return position = new CPositionSerializer(Scenes());
            return new KeyChunk(key);
        });
        in.ReadChunks();
        // Selection waits until all chunks are read, as the item is a reference to another chunk,
        // and comes before the finish pass.
        if (position)
            position->SelectStoredItem();
        in.ForEachChunkFinish();
        return position;
    }

    SolutionsGroupTreeItem* group_ = nullptr;
    std::vector<Kavem::SolutionImp*> solutions_;
};

TEST_F(StoredSelectionTest, SelectedDiamondStoresItsSolutionWhichComesBackShown)
{
    SolutionTreeItem* cheap = group_->Items()[1];
    ASSERT_EQ(cheap->GetSolution(), solutions_[1]);
    const std::vector<TreeItem*> diamonds = cheap->GetChildren();
    ASSERT_EQ(diamonds.size(), 2u);
    // A diamond is selected, not the solution, to show that the writer stores the solution it
    // belongs to.
    diamonds[1]->SetSelected(true);
    // The engine's solution chunks stand for the Solution face.
    Kavem::Solution* key = solutions_[1];
    // The KeyChunk in the same container gives the position record something to refer to.
    const std::vector<uint8_t> bytes = Write({new KeyChunk(key), new CPositionSerializer(Scenes())});
    // Deselected so that a selection seen after reading comes from the record.
    diamonds[1]->SetSelected(false);

    ReadKeeping(bytes, key);
    SolutionTreeItem* expensive = group_->Items()[0];
    EXPECT_TRUE(cheap->IsSelected());
    EXPECT_FALSE(expensive->IsSelected());
    // The first diamond is flagged although the second was selected: the record keeps the
    // solution, not which diamond it was.
    EXPECT_TRUE(diamonds[0]->GetStateFlag());
    // 0 is expected for the solution that comes back shown and 1 for the other.
    EXPECT_EQ(Scenes()->GetVisibility(cheap, nullptr), 0);
    EXPECT_EQ(Scenes()->GetVisibility(expensive, nullptr), 1);
}

TEST_F(StoredSelectionTest, NoSelectionStoresNoItemAndChangesNothing)
{
    Kavem::Solution* key = solutions_[1];
    // The key's chunk is present here too, so an unchanged tree is due to nothing being selected
    // and not to a missing target.
    const std::vector<uint8_t> bytes = Write({new KeyChunk(key), new CPositionSerializer(Scenes())});
    const int before = Scenes()->GetVisibility(group_->Items()[0], nullptr);
    ReadKeeping(bytes, key);
    EXPECT_FALSE(group_->Items()[1]->IsSelected());
    EXPECT_EQ(Scenes()->GetVisibility(group_->Items()[0], nullptr), before);
}

}  // namespace

namespace model_chunks_test {

TEST(PlacementFromAngles, TurnsApplyXThenYThenZOrderAndShiftAndScale)
{
    struct Case {
        double ax, ay, az;
        DEVORU in, out;
    };
    // Angles are in degrees. The last case tells the orders apart: turning about x first, then y,
    // then z would send (1, 0, 0) to (0, 0, -1).
    const Case cases[] = {
        {90, 0, 0, DEVORU(0, 1, 0), DEVORU(0, 0, 1)},
        {0, 90, 0, DEVORU(0, 0, 1), DEVORU(1, 0, 0)},
        {0, 0, 90, DEVORU(1, 0, 0), DEVORU(0, 1, 0)},
        // z first, then y, then x: (1, 0, 0) -> (0, 1, 0) -> (0, 1, 0) -> (0, 0, 1).
        {90, 90, 90, DEVORU(1, 0, 0), DEVORU(0, 0, 1)},
    };
    for (const Case& c : cases) {
        const CONFORM p = PlacementFromAngles(c.ax, c.ay, c.az, 0, 0, 0, 1);
        const DEVORU v = p(c.in);
        // A tolerance is needed because the cosine of 90 degrees is not exactly 0 in floating
        // point.
        EXPECT_NEAR(v.x, c.out.x, 1e-12) << c.ax << " " << c.ay << " " << c.az;
        EXPECT_NEAR(v.y, c.out.y, 1e-12) << c.ax << " " << c.ay << " " << c.az;
        EXPECT_NEAR(v.z, c.out.z, 1e-12) << c.ax << " " << c.ay << " " << c.az;
    }
    // Scale is applied before shift: x is 1 * 2 + 1 = 3 and z is 1 * 2 + 3 = 5. Shifting first
    // would give 4 and 8.
    const CONFORM shifted = PlacementFromAngles(0, 0, 0, 1, 2, 3, 2);
    const DEVORU v = shifted(DEVORU(1, 1, 1));
    EXPECT_DOUBLE_EQ(v.x, 3);
    EXPECT_DOUBLE_EQ(v.z, 5);
}

}  // namespace
