// The open model's chunk records: version and placement, auxiliary
// polyhedra and immersion bodies written by one document and read into
// another, and records written by hand.

#include "TestPanels.h"

#include "CubePolyhedron.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/ModelChunks.h"
#include "viewer/gem/PolyhedronRecord.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ModelChunksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace_ = std::make_unique<ListeningWorkSpace>();
        document_ = new CVitrelDoc(workspace_->Get());
        SetGemLogSink([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override
    {
        SetGemLogSink(nullptr);
        delete document_;
        workspace_.reset();
    }
    CVitrelModel* Model() const { return document_->GetModel(); }
    // A fresh document in place of the current one.
    void Reopen()
    {
        delete document_;
        document_ = new CVitrelDoc(workspace_->Get());
    }

    static std::vector<uint8_t> Write(std::vector<ISerializable*> chunks)
    {
        CMemFile file;
        CVitrelStream out(file, CVitrelStream::STATE_WRITE);
        for (ISerializable* chunk : chunks)
            out.AddChunk(chunk);
        EXPECT_TRUE(out.WriteFile());
        out.ForEachChunkFinish();
        return file.bytes();
    }
    // Reads the records into the current document, as the loader does.
    void Read(const std::vector<uint8_t>& bytes)
    {
        CMemFile file(bytes);
        CVitrelStream in(file, 0);
        ASSERT_TRUE(in.ReadHeader());
        CAuxModelSerializer* aux = nullptr;
        AttachChunkSerializers(in, [&](int type) -> ISerializable* {
            switch (type) {
            case CHUNK_MISC_INFO:
                return new CMiscInfoSerializer(Model(), true);
            case CHUNK_AUX_MODEL:
                return aux = new CAuxModelSerializer(Model(), true);
            case CHUNK_IMMERSION_DATA:
                return new CImmersionDataSerializer(Model(), true);
            default:
                return nullptr;
            }
        });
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
    BASIS b;
    b.shift = DEVORU(x, -2, 0.5);
    b.scale = scale;
    b.flags = 7;
    return b;
}

TEST_F(ModelChunksTest, RecordsReadBackIntoAnotherDocument)
{
    Model()->SetPlacement(Placement(4, 1.5));
    POLYHEDRON* aux[3] = {vt_test::MakeCube(1), nullptr, vt_test::MakeCube(3)};
    Model()->SetAuxModels(aux);
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(2));
    ASSERT_TRUE(Model()->SetBody(1, cube.get(), 1.52, "oil"));
    ASSERT_TRUE(Model()->SetBody(2, nullptr, 1.33, "water"));

    const std::vector<uint8_t> bytes = Write({new CMiscInfoSerializer(Model(), false),
                                              new CAuxModelSerializer(Model(), false),
                                              new CImmersionDataSerializer(Model(), false)});
    Reopen();
    Read(bytes);

    const BASIS placement = Model()->GetPlacement();
    EXPECT_DOUBLE_EQ(placement.shift.x, 4);
    EXPECT_DOUBLE_EQ(placement.scale, 1.5);
    EXPECT_EQ(placement.flags, 0);
    ASSERT_NE(Model()->GetAuxModel(0), nullptr);
    EXPECT_EQ(Model()->GetAuxModel(1), nullptr);
    ASSERT_NE(Model()->GetAuxModel(2), nullptr);
    EXPECT_DOUBLE_EQ(Model()->GetAuxModel(2)->vertices[6].x, 3);
    ASSERT_EQ(Model()->GetBodyCount(), 3);
    EXPECT_STREQ(Model()->GetBodyName(1), "oil");
    EXPECT_DOUBLE_EQ(Model()->GetBodyRefractiveIndex(1), 1.52);
    ASSERT_NE(Model()->GetBodyPolyhedron(1), nullptr);
    EXPECT_EQ(Model()->GetBodyPolyhedron(1)->vertexCount, 8);
    EXPECT_STREQ(Model()->GetBodyName(2), "water");
    EXPECT_EQ(Model()->GetBodyPolyhedron(2), nullptr);
    bool versionLogged = false;
    for (const std::string& line : log_)
        versionLogged = versionLogged || line.find("Version 0.0.0 build 1341") != std::string::npos;
    EXPECT_TRUE(versionLogged);
}

TEST_F(ModelChunksTest, MiscRecordWithoutPlacementKeepsThePlacement)
{
    const std::vector<uint8_t> bytes = Write({new CMiscInfoSerializer(nullptr, false)});
    Model()->SetPlacement(Placement(9, 2));
    Read(bytes);
    EXPECT_DOUBLE_EQ(Model()->GetPlacement().shift.x, 9);
    EXPECT_EQ(Model()->GetPlacement().flags, 7);
}

TEST_F(ModelChunksTest, ImmersionItemsStopAtTheFirstMissingPolyhedronId)
{
    auto* record = new CImmersionDataSerializer(nullptr, false);
    IExDataSerializer* store = record->Store();
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    const std::vector<uint8_t> bytes = [&] {
        CMemFile file;
        CVitrelStream raw(file, CVitrelStream::STATE_WRITE);
        WritePolyhedronRecord(cube.get(), &raw);
        return file.bytes();
    }();
    store->SetBlob(10, bytes.data(), static_cast<int>(bytes.size()));
    store->SetText(12, "first");  // no 11: the default index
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
    for (int32_t length : {-4, 1 << 20}) {
        std::vector<uint8_t> bytes = good;
        // After the 16-byte header, one directory entry and the version header.
        const size_t at = 16 + 16 + 8;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * i));
        log_.clear();
        Read(bytes);
        EXPECT_DOUBLE_EQ(Model()->GetPlacement().shift.x, 5);
        ASSERT_EQ(log_.size(), 1u) << length;
        EXPECT_NE(log_[0].find("record dropped"), std::string::npos);
    }
}

TEST_F(ModelChunksTest, AuxWriterWithoutModelReportsInternalError)
{
    std::vector<std::string> boxes;
    SetMessageBoxPresenter([&](const std::string& text, const std::string&, int) {
        boxes.push_back(text);
        return 1;
    });
    const std::vector<uint8_t> bytes = Write({new CAuxModelSerializer(nullptr, false)});
    SetMessageBoxPresenter(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("AMS-001"), std::string::npos);
    Read(bytes);  // an empty store gives the model nothing
    EXPECT_EQ(Model()->GetAuxModel(0), nullptr);
}

}  // namespace
