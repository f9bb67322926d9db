// The rough-window chunk: writing and reading one window's record, damaged
// point lists and depths, and a project that keeps its rough windows.

#include "ChunkTestSupport.h"
#include "TestPanels.h"

#include "CubePolyhedron.h"
#include "TempFolder.h"
#include "api/KavemObjects.h"
#include "viewer/gem/ExData.h"
#include "viewer/gem/InclusionContour.h"
#include "viewer/gem/MemFile.h"
#include "viewer/gem/RoughWindow.h"
#include "viewer/gem/RoughWindowChunk.h"
#include "viewer/photo/DistortionMaps.h"
#include "viewer/shell/ProjectRoads.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Serializes one record through the production serializer into a whole container, so the bytes can
// go straight to ReadWindows for a round trip.
std::vector<uint8_t> WriteWindow(RoughWindowRecord* record)
{
    return chunk_test::ContainerBytes({new CRoughWindowSerializer(record)});
}

// Reads every rough-window chunk of the bytes into a record of its own.
std::vector<std::unique_ptr<RoughWindowRecord>> ReadWindows(const std::vector<uint8_t>& bytes)
{
    // Records are held by unique_ptr because each serializer keeps a raw pointer to its record;
    // the pointed-to objects stay put when the vector grows. The caller receives them in the order
    // the chunks were met.
    std::vector<std::unique_ptr<RoughWindowRecord>> records;
    CMemFile file(bytes);
    CVitrelStream in(file, 0);
    EXPECT_TRUE(in.ReadHeader());
    AttachChunkSerializers(in, [&](int type) -> ISerializable* {
        // Chunks of any other type get no serializer here, so only rough-window chunks add a
        // record.
        if (type != CHUNK_ROUGH_WINDOW)
            return nullptr;
        records.push_back(std::make_unique<RoughWindowRecord>());
        return new CRoughWindowSerializer(records.back().get());
    });
    // Reading and the finishing pass both run before the records are returned, so the tests look
    // at the final state of each window.
    in.ReadChunks();
    in.ForEachChunkFinish();
    return records;
}

// A chunk whose store the caller fills.
std::vector<uint8_t> WriteStore(const std::function<void(IExDataSerializer*)>& fill)
{
    // Bypasses CRoughWindowSerializer on the write side, so a test can store counts, sizes and
    // values that the real writer would not produce.
    IExDataSerializer* store = CreateExData();
    fill(store);
    int size = 0;
    // The first Save has no buffer and only reports the size; the second fills a string of exactly
    // that size.
    store->Save(nullptr, &size);
    std::string blob(static_cast<size_t>(size), '\0');
    EXPECT_TRUE(store->Save(blob.data(), &size));
    store->Release();
    chunk_test::Bytes record;
    // The second word is the length of what follows it: the four-byte size word plus the blob. A
    // 40-byte blob therefore gives 44, then 40, then the bytes.
    record.word((1 << 16) | 0x3256).word(4 + size).word(size).text(blob);
    // Static, so the pointer handed to the chunk stays valid after this function returns. Calls
    // share the one log.
    static chunk_test::Log log;
    return chunk_test::ContainerBytes({new chunk_test::BlobChunk(&log, "window", CHUNK_ROUGH_WINDOW, record.data)});
}

// Fields get distinct, non-default-looking values, so a swapped or skipped entry shows up as a
// mismatch.
TEST(RoughWindowChunkTest, RecordReadsBackWhole)
{
    RoughWindowRecord written;
    written.header1 = 4;
    written.header2 = 2;
    written.visible = 0;
    written.depth = -37;
    written.sidePoint = DEVORU(1, 2, 3);
    written.sideNormal = DEVORU(0, 0.6, 0.8);
    written.firstValue = 0.25;
    written.secondValue = -7.5;
    written.photoId = MakeGuid("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    written.scale = 2.5;
    // Set on purpose although it is not part of the record: the name must come back empty below.
    written.name = "not stored";
    // An index of -1 appends, so the points keep this order; the checks below find -20 in the
    // first and -5 in the third.
    for (auto [x, y] : {std::pair{10, -20}, std::pair{30, 40}, std::pair{-5, 6}})
        written.figure->AddPoint(x, y, -1);
    const double identity[1] = {-1.0};
    written.transformation = MakePhotoTransformation(identity, sizeof identity);
    ASSERT_NE(written.transformation, nullptr);

    const auto read = ReadWindows(WriteWindow(&written));
    ASSERT_EQ(read.size(), 1u);
    const RoughWindowRecord& r = *read[0];
    EXPECT_EQ(r.header1, 4);
    EXPECT_EQ(r.header2, 2);
    EXPECT_EQ(r.visible, 0);
    EXPECT_EQ(r.depth, -37);
    EXPECT_EQ(r.sidePoint.z, 3);
    // Exact comparison is right here: the double is stored bit for bit, with no arithmetic in
    // between.
    EXPECT_EQ(r.sideNormal.y, 0.6);
    EXPECT_EQ(r.firstValue, 0.25);
    EXPECT_EQ(r.secondValue, -7.5);
    EXPECT_EQ(std::memcmp(&r.photoId, &written.photoId, 16), 0);
    EXPECT_EQ(r.scale, 2.5);
    EXPECT_EQ(r.name, "");
    ASSERT_NE(r.transformation, nullptr);
    EXPECT_EQ(r.transformation->GetRecordSize(), written.transformation->GetRecordSize());
    ASSERT_EQ(r.figure->GetPointCount(), 3);
    EXPECT_EQ(r.figure->GetPoint(0)->y, -20);
    EXPECT_EQ(r.figure->GetPoint(2)->x, -5);
}

TEST(RoughWindowChunkTest, WindowWithoutPointsStoresNoPointEntries)
{
    RoughWindowRecord written;
    CRoughWindowSerializer serializer(&written);
    // BuildBlob fills the store without a stream, which lets the test check that entries are
    // absent rather than present with a zero count.
    serializer.BuildBlob();
    EXPECT_FALSE(serializer.Store()->Has(ROUGH_WINDOW_POINT_COUNT));
    EXPECT_FALSE(serializer.Store()->Has(ROUGH_WINDOW_POINTS));
    EXPECT_FALSE(serializer.Store()->Has(ROUGH_WINDOW_TRANSFORMATION));
    const auto read = ReadWindows(WriteWindow(&written));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->figure->GetPointCount(), 0);
}

// With no record to write, the serializer reports size zero and a null key instead of
// dereferencing the pointer.
TEST(RoughWindowChunkTest, WithoutARecordTheChunkIsEmpty)
{
    CRoughWindowSerializer serializer(nullptr);
    CMemFile file;
    CVitrelStream out(file, CVitrelStream::STATE_WRITE);
    EXPECT_EQ(serializer.GetSize(&out), 0);
    EXPECT_EQ(serializer.GetKey(), nullptr);
}

TEST(RoughWindowChunkTest, PointListOfTheWrongSizeIsIgnoredWhole)
{
    // Five doubles make 40 bytes, the largest size used below, so SetBlob never reads past the
    // array.
    const double points[5] = {1, 2, 3, 4, 5};
    struct Case {
        int count;
        int bytes;
        int expected;
    };
    // A point takes two doubles, 16 bytes, and the blob must match the count exactly. Three points
    // need 48 bytes, so 40 is too short; two need 32, so 40 is too long. The count 0x10000001
    // times 16 is 0x100000010, which wraps to 16 in 32 bits and would seem to match a 16-byte blob
    // if the product were not computed wider.
    for (const Case& c : {Case{3, 40, 0}, Case{2, 40, 0}, Case{2, 32, 2}, Case{0, 32, 0}, Case{-1, 32, 0},
                          Case{0x10000001, 16, 0}, Case{0x7FFFFFFF, 16, 0}}) {
        const auto read = ReadWindows(WriteStore([&](IExDataSerializer* store) {
            store->SetWord1(ROUGH_WINDOW_POINT_COUNT, c.count);
            store->SetBlob(ROUGH_WINDOW_POINTS, points, c.bytes);
        }));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0]->figure->GetPointCount(), c.expected) << c.count << " " << c.bytes;
    }
}

TEST(RoughWindowChunkTest, StoredDoublesTruncateTowardZeroWithinInt32)
{
    struct Case {
        double stored;
        int32_t depth;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Truncation differs from floor for negatives: -12.9 gives -12, not -13. Values beyond the
    // int32 range clamp to its ends and NaN becomes 0, since a plain cast of these is undefined in
    // C++. 2147483647.5 still truncates to INT32_MAX.
    for (const Case& c : {Case{12.0, 12}, Case{12.9, 12}, Case{-12.9, -12}, Case{1e300, INT32_MAX},
                          Case{-1e300, INT32_MIN}, Case{nan, 0}, Case{2147483647.5, INT32_MAX}}) {
        const auto read = ReadWindows(WriteStore([&](IExDataSerializer* store) {
            store->SetDouble(ROUGH_WINDOW_DEPTH, c.stored);
            // The same value goes in as the x coordinate, so depth and points are held to the same
            // conversion rule.
            const double point[2] = {c.stored, 3.7};
            store->SetWord1(ROUGH_WINDOW_POINT_COUNT, 1);
            store->SetBlob(ROUGH_WINDOW_POINTS, point, 16);
        }));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0]->depth, c.depth) << c.stored;
        ASSERT_EQ(read[0]->figure->GetPointCount(), 1);
        EXPECT_EQ(read[0]->figure->GetPoint(0)->x, c.depth);
        EXPECT_EQ(read[0]->figure->GetPoint(0)->y, 3);
    }
    // Written as a double, read back as the same integer.
    RoughWindowRecord written;
    written.depth = 12;
    CRoughWindowSerializer serializer(&written);
    serializer.BuildBlob();
    double stored = 0;
    ASSERT_TRUE(serializer.Store()->GetDouble(ROUGH_WINDOW_DEPTH, stored));
    EXPECT_EQ(stored, 12.0);
}

TEST(RoughWindowChunkTest, HostileTransformationTypeCodeIsRefused)
{
    // None of these codes fits in an int32; 3e9 is the near miss, above 2147483647 yet within
    // unsigned range. The window itself must still be read, only without a transformation.
    for (double code : {1e300, -1e300, 3e9}) {
        const auto read = ReadWindows(WriteStore([&](IExDataSerializer* store) {
            std::vector<double> block(65, 0.0);
            block[0] = code;
            store->SetBlob(ROUGH_WINDOW_TRANSFORMATION, block.data(), static_cast<int>(block.size() * 8));
        }));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0]->transformation, nullptr) << code;
    }
}

// ---- A project with rough windows ---------------------------------------------------------

TEST(RoughWindowProjectTest, ProjectSavedWithTwoWindowsReopensWithBoth)
{
    InstallProjectRoads();
    // Declared before both documents, which share it, so it outlives them.
    auto workspace = std::make_unique<ListeningWorkSpace>();
    vt_test::TempFolder folder;
    const std::string path = folder.file("Windows.vtr");
    {
        // This document lives only in the inner block and is gone before the reopening, so the
        // second one can take its windows only from the file.
        CVitrelDoc doc(workspace->Get());
        Kavem::KavemModel* engine = Kavem::KavemModel::make();
        std::unique_ptr<POLYHEDRON> rough(vt_test::MakeCube(1.0));
        engine->setModelFigure(6, rough.get(), nullptr);
        Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(engine);
        // The message is delivered directly to the tree model's observer, giving the document a
        // model before any window is added.
        doc.GetTreeModel()->ObserverFace()->OnUpdate(nullptr, created);
        created->Release();
        // Depth and point derive from the side, so each window is recognizable: side 5 gives depth
        // 500 and point (5, -5).
        for (int side : {2, 5}) {
            auto window = std::make_unique<RoughWindowRecord>();
            window->header1 = side;
            window->depth = side * 100;
            window->figure->AddPoint(side, -side, -1);
            doc.GetModel()->AddRoughWindow(std::move(window));
        }
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    CVitrelDoc doc(workspace->Get());
    ASSERT_TRUE(doc.OnOpenDocument(path));
    CVitrelModel* model = doc.GetModel();
    ASSERT_EQ(model->GetRoughWindowCount(), 2);
    EXPECT_EQ(model->GetRoughWindow(0)->header1, 2);
    EXPECT_EQ(model->GetRoughWindow(1)->header1, 5);
    EXPECT_EQ(model->GetRoughWindow(1)->depth, 500);
    ASSERT_EQ(model->GetRoughWindow(1)->figure->GetPointCount(), 1);
    EXPECT_EQ(model->GetRoughWindow(1)->figure->GetPoint(0)->y, -5);
    EXPECT_TRUE(model->RemoveRoughWindow(0));
    // Removing index 0 moves the second window down to it. One window is left, so index 1 is now
    // out of range and its removal reports false.
    EXPECT_EQ(model->GetRoughWindow(0)->header1, 5);
    EXPECT_FALSE(model->RemoveRoughWindow(1));
}

}  // namespace
