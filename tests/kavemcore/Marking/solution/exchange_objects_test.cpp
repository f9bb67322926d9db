// Exchange objects: their records, the faces and vertices of models and
// inclusions, the marking data built from a marking, damaged records and
// the lifetime of objects read from a file.

#include "../../LoopTestSupport.h"

#include "Device/StationBasis.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "Marking/solution/ExchangeObjects.h"
#include "Marking/solution/Marking.h"
#include "Photo/ExportBasis.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/TypeRegistry.h"
#include "document/Project.h"
#include "mainlib/ProjectFilters.h"

#include "TempFolder.h"
#include "document/Layer.h"
#include "document/MemoryStream.h"
#include "document/RecordInput.h"
#include "document/StreamFields.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/StationSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace exchange_objects_test {

// The length is passed along because records contain zero bytes, which would end a plain C string.
std::string Bytes(const MEMORY_STREAM& s)
{
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

// Returning the stream lets a test fill it and hand it to a reader in one expression. The size
// given to a stream's constructor is no limit, since some records fed here are far longer.
MEMORY_STREAM& Feed(MEMORY_STREAM& s, const std::string& bytes)
{
    s.write(bytes.data(), static_cast<int>(bytes.size()));
    return s;
}

std::string U32(uint32_t v)
{
    // Numbers are stored low byte first whatever the host's order, as in the records themselves.
    unsigned char b[4];
    StoreLE32(b, v);
    return std::string(reinterpret_cast<char*>(b), 4);
}

std::string F64(double v)
{
    unsigned char b[8];
    StoreLEDouble(b, v);
    return std::string(reinterpret_cast<char*>(b), 8);
}

// A section-size header of one entry.
std::string Header1(uint32_t size)
{
    // The number of size entries sits in the header word from bit 16 up, and one 32-bit size per
    // entry follows. A header with one entry therefore takes 8 bytes.
    return U32(SECTION_HEADER_MAGIC | 1u << 16) + U32(size);
}

uint32_t LoadU32At(const std::string& s, size_t at)
{
    return LoadLE32(reinterpret_cast<const unsigned char*>(s.data()) + at);
}

double LoadF64At(const std::string& s, size_t at)
{
    return LoadLEDouble(reinterpret_cast<const unsigned char*>(s.data()) + at);
}

// Turned coordinates carry rounding errors from sines and cosines, so points are compared within
// 1e-9 and not exactly.
void ExpectNear(const DEVORU& a, const DEVORU& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

// Sets the station's exchange system for the test's scope.
class ScopedExportBasis {
public:
    // The registry gives a pointer to the live setting, which is overwritten in place. It has six
    // doubles, three angles and three shifts, so the list must not be longer than that.
    explicit ScopedExportBasis(std::initializer_list<double> values)
        : target_(static_cast<double*>(RegistryValue("Export basis")))
    {
        // The old values are saved before the new ones are copied over them. The destructor puts
        // them back even when a failed ASSERT leaves the test early.
        std::memcpy(saved_, target_, sizeof saved_);
        std::copy(values.begin(), values.end(), target_);
    }
    ~ScopedExportBasis() { std::memcpy(target_, saved_, sizeof saved_); }

private:
    double* target_;
    double saved_[6];
};

// A tetrahedron on vertices 3, 5, 7 and 1 (the others unused).
const uint16_t kTetraLoops[] = {3, 5, 7, 3, 3, 7, 1, 3, 3, 1, 5, 3, 5, 1, 7, 5, 0xFFFF};

// Each loop repeats its first corner to close, so 3, 5, 7, 3 is one triangle, and 0xFFFF ends the
// list. The highest index is 7, so the polyhedron has eight vertices although only four are used.
POLYHEDRON* Tetrahedron()
{
    auto* p = new POLYHEDRON(kTetraLoops);
    p->vertices[3] = DEVORU(0, 0, 0);
    p->vertices[5] = DEVORU(1, 0, 0);
    p->vertices[7] = DEVORU(0, 1, 0);
    p->vertices[1] = DEVORU(0, 0, 1);
    // The side planes are worked out from the vertices, so this has to come after the four are
    // set.
    p->computeSidePlanes();
    return p;
}

// ---- Export basis ------------------------------------------------------------------------

TEST(ExportBasis, AnglesTurnAboutZThenYThenX)
{
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), and the shift (1, 2, 3) is added
    // afterwards, which gives (1, 3, 3).
    const double values[6] = {90, 0, 0, 1, 2, 3};
    BASIS b;
    MakeExportBasis(b, values);
    ExpectNear(b(DEVORU(1, 0, 0)), DEVORU(1, 3, 3));
    EXPECT_EQ(b.scale, 1.0);
    EXPECT_EQ(b.flags, 0);

    const double both[6] = {90, 0, 90, 0, 0, 0};
    MakeExportBasis(b, both);
    // z first takes x to y, then x takes y to z.
    ExpectNear(b(DEVORU(1, 0, 0)), DEVORU(0, 0, 1));

    // With the middle angle at 90, z turns to x, and the shift adds 5 to z. GetExportBasis must
    // follow the setting that was just changed.
    ScopedExportBasis setting({0, 90, 0, 0, 0, 5});
    ExpectNear(GetExportBasis()(DEVORU(0, 0, 1)), DEVORU(1, 0, 5));
}

// ---- Blobs -------------------------------------------------------------------------------

TEST(ExchangeBlobs, KindZeroIsTheKindAloneAndLeavesTheBlob)
{
    // An optional blob of kind 0 takes four bytes: neither a length nor data follows.
    MEMORY_STREAM out(16);
    WriteOptionalBlob(out, IMPEX_BLOB{});
    EXPECT_EQ(Bytes(out), U32(0));
    EXPECT_EQ(OptionalBlobSize(IMPEX_BLOB{}), 4);

    IMPEX_BLOB kept{9985, "abc"};
    MEMORY_STREAM in(16);
    // Kind 0 in a record means that nothing was stored, so the blob keeps what it held before and
    // is not emptied.
    ReadOptionalBlob(Feed(in, U32(0)), kept);
    EXPECT_EQ(kept, (IMPEX_BLOB{9985, "abc"}));

    MEMORY_STREAM full(16);
    ReadOptionalBlob(Feed(full, U32(10010) + U32(2) + "xy"), kept);
    EXPECT_EQ(kept, (IMPEX_BLOB{10010, "xy"}));

    MEMORY_STREAM plain(16);
    // The plain form has a length even when there is no data. Kind 3 with length 0 is therefore
    // read as an empty blob and replaces the old one.
    ReadBlob(Feed(plain, U32(3) + U32(0)), kept);
    EXPECT_EQ(kept, (IMPEX_BLOB{3, ""}));
}

// The record is 10 bytes: kind, length and two bytes of data. The length claims 1000, so reading
// must stop with an exception, and the blob must still hold its old kind and bytes.
TEST(ExchangeBlobs, LengthPastTheRecordThrows)
{
    MEMORY_STREAM s(16);
    Feed(s, U32(1) + U32(1000) + "xy");
    RECORD_INPUT in(s, 10);
    IMPEX_BLOB blob{5, "old"};
    EXPECT_ANY_THROW(ReadBlob(in, blob));
    EXPECT_EQ(blob, (IMPEX_BLOB{5, "old"}));
}

// ---- Model -------------------------------------------------------------------------------

class ExchangeModel : public ::testing::Test {
protected:
    void SetUp() override { figure = std::make_unique<POLYHEDRON_ENTRY>(Tetrahedron()); }
    std::unique_ptr<POLYHEDRON_ENTRY> figure;
};

// The loop 3, 5, 7, 3 is stored without its repeated first corner but starting at the second: the
// count 3, then 5, 7, 3. The reader takes the last stored corner as the first of the loop, so the
// same loop comes back.
TEST_F(ExchangeModel, TriangleIsWrittenFromItsSecondCornerAndReadBackAsTheSameLoop)
{
    SetObjectName(figure.get(), "stone");
    IMPEX_MODEL model;
    model.setSource(figure.get());
    EXPECT_STREQ(model.getName(), "stone");
    MEMORY_STREAM out(256);
    model.write(out);
    const std::string bytes = Bytes(out);
    // getSize must match what write produces to the byte, header included.
    ASSERT_EQ(int(bytes.size()), model.getSize(out));
    // Unused vertices are written too. Leaving them out would shift the indices in the faces.
    const size_t nv = 8;
    // The size entry counts the bytes after the 8-byte header.
    EXPECT_EQ(LoadU32At(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(LoadU32At(bytes, 8), nv);
    // The vertices start at byte 12, after the header and their count, and take three doubles or
    // 24 bytes each. With eight of them the face count is at byte 204.
    const size_t faces = 12 + 24 * nv;
    EXPECT_EQ(LoadU32At(bytes, faces), 4u);
    EXPECT_EQ(LoadU32At(bytes, faces + 4), 3u);
    EXPECT_EQ(LoadU32At(bytes, faces + 8), 5u);
    EXPECT_EQ(LoadU32At(bytes, faces + 12), 7u);
    EXPECT_EQ(LoadU32At(bytes, faces + 16), 3u);

    IMPEX_MODEL back;
    MEMORY_STREAM in(256);
    back.read(Feed(in, bytes));
    ASSERT_NE(back.polyhedron(), nullptr);
    ASSERT_EQ(back.polyhedron()->sideCount, 4);
    const uint16_t* loop = back.polyhedron()->sides[0].loop;
    EXPECT_EQ((std::vector<uint16_t>(loop, loop + 4)), (std::vector<uint16_t>{3, 5, 7, 3}));
    EXPECT_STREQ(back.getName(), "stone");
}

TEST_F(ExchangeModel, VerticesGoOutThroughTheExchangePlacementAndComeBackThroughItsInverse)
{
    // The setting has to stay in force for both the write and the read, because the reader undoes
    // the exchange placement by its inverse.
    ScopedExportBasis setting({30, 20, 10, 1, -2, 0.5});
    BASIS placement;
    placement.shift = DEVORU(0.25, 0, 0);
    figure->placed->placement = placement;
    IMPEX_MODEL model;
    model.setSource(figure.get());
    MEMORY_STREAM out(256);
    model.write(out);
    const std::string bytes = Bytes(out);
    // Vertex 5 starts at 12 + 24 * 5 = 132. It was at (1, 0, 0), and the figure's own placement
    // moves it to (1.25, 0, 0) before the exchange placement is applied.
    const size_t v5 = 12 + 24 * 5;
    const DEVORU written(LoadF64At(bytes, v5), LoadF64At(bytes, v5 + 8), LoadF64At(bytes, v5 + 16));
    ExpectNear(written, GetExportBasis()(DEVORU(1.25, 0, 0)));

    IMPEX_MODEL back;
    MEMORY_STREAM in(256);
    back.read(Feed(in, bytes));
    ASSERT_NE(back.polyhedron(), nullptr);
    // Only the exchange placement is undone. The figure's shift of 0.25 stays in the vertices, so
    // the model comes back where the figure stood, not where its polyhedron was defined.
    ExpectNear(back.polyhedron()->vertices[5], DEVORU(1.25, 0, 0));
    ExpectNear(back.polyhedron()->vertices[1], DEVORU(0.25, 0, 1));
}

// A model without a source writes no header either, unlike a marking without data, which still
// writes an empty one.
TEST(ExchangeModelRecord, WithoutSourceNothingIsWritten)
{
    IMPEX_MODEL model;
    MEMORY_STREAM out(16);
    EXPECT_EQ(model.getSize(out), 0);
    model.write(out);
    EXPECT_EQ(out.size(), 0u);
}

// The faces of a model record: nv vertices, then the given faces.
std::string ModelRecord(uint32_t nv, const std::vector<std::vector<uint32_t>>& faces, uint32_t storedNv = 0,
                        uint32_t storedNf = 0)
{
    // A stored count of 0 means the true count is written. Any other value replaces it without
    // adding data, which is how a count past the end of the record is made.
    std::string body = U32(storedNv ? storedNv : nv);
    // The vertices lie in a row on the x axis, since these records test counts and indices and not
    // the shape.
    for (uint32_t i = 0; i < nv; ++i)
        body += F64(i) + F64(0) + F64(0);
    body += U32(storedNf ? storedNf : uint32_t(faces.size()));
    for (const auto& f : faces) {
        body += U32(uint32_t(f.size()));
        for (uint32_t c : f)
            body += U32(c);
    }
    body += U32(0);
    // The size is taken from the finished body, so the header stays right even when a count inside
    // is false.
    return Header1(uint32_t(body.size())) + body;
}

// Each record has one fault, and reading it must throw without leaving a half-built polyhedron in
// the model. The same tetrahedron without a fault is read at the end, so the refusals come from
// the damage and not from the layout.
TEST(ExchangeModelRecord, DamagedFacesAreRefused)
{
    const std::vector<std::vector<uint32_t>> tetra = {{1, 2, 0}, {2, 3, 0}, {3, 1, 0}, {3, 2, 1}};
    // Index 4 is the first one outside four vertices. Loops hold 16-bit indices with 0xFFFF as the
    // end mark, so 65536 vertices cannot be addressed. The replaced corner count is at byte 128:
    // header 8, vertex count 4, vertices 96, face count 4 and the first face 16.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"index not below nv", ModelRecord(4, {{1, 2, 0}, {2, 4, 0}})},
        {"vertex count past the record", ModelRecord(4, tetra, 0x10000000)},
        {"more than 65535 vertices", ModelRecord(65536, tetra)},
        {"face count past the record", ModelRecord(4, tetra, 0, 0x0FFFFFFF)},
        {"corner count past the record", ModelRecord(4, {{1, 2, 0}, {2, 3, 0, 1, 1, 1}}).replace(8 + 4 + 96 + 4 + 16, 4,
                                                                                                  U32(0x40000000))},
        {"face of two corners", ModelRecord(4, {{1, 2}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IMPEX_MODEL model;
        MEMORY_STREAM in(256);
        Feed(in, c.bytes);
        // The record input ends at the record's own length, which gives the reader something to
        // check the stored counts against.
        RECORD_INPUT record(in, c.bytes.size());
        EXPECT_ANY_THROW(model.read(record));
        EXPECT_EQ(model.polyhedron(), nullptr);
    }
    IMPEX_MODEL good;
    MEMORY_STREAM in(256);
    good.read(Feed(in, ModelRecord(4, tetra)));
    ASSERT_NE(good.polyhedron(), nullptr);
    EXPECT_EQ(good.polyhedron()->vertexCount, 4);
}

// ---- Inclusion ---------------------------------------------------------------------------

std::string TetraPart()
{
    // Vertex 0 is the origin, and vertices 1, 2 and 3 lie one unit along x, y and z.
    std::string part = U32(4);
    for (int i = 0; i < 4; ++i)
        part += F64(i == 1) + F64(i == 2) + F64(i == 3);
    part += U32(4);
    for (const std::vector<uint32_t>& f : {std::vector<uint32_t>{1, 2, 0}, {2, 3, 0}, {3, 1, 0}, {3, 2, 1}}) {
        part += U32(3);
        for (uint32_t c : f)
            part += U32(c);
    }
    // A part begins with its kind and its length in bytes. Kind 2 is the one that holds a
    // polyhedron.
    return U32(2) + U32(uint32_t(part.size())) + part;
}

TEST(ExchangeInclusion, PartsJoinWithRaisedIndicesAndOtherKindsAreSkipped)
{
    // A part of another kind, with filler that would make no sense as counts. The reader has to
    // pass over it by its length of 12 to find the next part.
    const std::string other = U32(1) + U32(12) + std::string(12, '\x7F');
    // The order is the grade text, the number of parts, the parts and the name. The count of 3
    // includes the part that is skipped.
    const std::string body = U32(2) + "VS" + U32(3) + other + TetraPart() + TetraPart() + U32(4) + "pit1";
    IMPEX_INCLUSION inclusion;
    MEMORY_STREAM in(512);
    inclusion.read(Feed(in, Header1(uint32_t(body.size())) + body));
    ASSERT_NE(inclusion.polyhedron(), nullptr);
    EXPECT_EQ(inclusion.polyhedron()->vertexCount, 8);
    ASSERT_EQ(inclusion.polyhedron()->sideCount, 8);
    // Side 4 is the first face of the second tetrahedron. It is stored as 1, 2, 0 and so gives the
    // loop 0, 1, 2, 0, which is raised by the four vertices of the first part to 4, 5, 6, 4.
    const uint16_t* fifth = inclusion.polyhedron()->sides[4].loop;
    EXPECT_EQ((std::vector<uint16_t>(fifth, fifth + 4)), (std::vector<uint16_t>{4, 5, 6, 4}));
    EXPECT_EQ(inclusion.grade, "VS");
    EXPECT_STREQ(inclusion.getName(), "pit1");
    MEMORY_STREAM out(16);
    // A filled inclusion still reports size 0.
    EXPECT_EQ(inclusion.getSize(out), 0);
}

// An index is held against the vertex count of its own part. The first part is sound, yet the
// whole record is refused and no polyhedron is kept.
TEST(ExchangeInclusion, PartIndexOutsideItsPartIsRefused)
{
    std::string part = TetraPart();
    // The last corner of the last face names vertex 4 of a 4-vertex part.
    part.replace(part.size() - 4, 4, U32(4));
    const std::string body = U32(0) + U32(2) + TetraPart() + part + U32(0);
    IMPEX_INCLUSION inclusion;
    MEMORY_STREAM in(512);
    EXPECT_ANY_THROW(inclusion.read(Feed(in, Header1(uint32_t(body.size())) + body)));
    EXPECT_EQ(inclusion.polyhedron(), nullptr);
}

// ---- Defect and layer --------------------------------------------------------------------

TEST(ExchangeDefectAndLayer, RecordsRoundTrip)
{
    IMPEX_DEFECT defect;
    defect.setName("cloud");
    defect.points = {DEVORU(1, 2, 3), DEVORU(4, 5, 6)};
    defect.grade = "I1";
    MEMORY_STREAM out(256);
    defect.write(out);
    // The reported size has to include the header, the points, the grade and the name, or the
    // record's length would not match its bytes.
    EXPECT_EQ(int(out.size()), defect.getSize(out));
    IMPEX_DEFECT back;
    MEMORY_STREAM in(256);
    back.read(Feed(in, Bytes(out)));
    EXPECT_EQ(back.points.size(), 2u);
    EXPECT_EQ(back.points[1].z, 6.0);
    EXPECT_EQ(back.grade, "I1");
    EXPECT_STREQ(back.getName(), "cloud");

    // The two planes get different normals and offsets, so a reader that swapped them would be
    // noticed.
    IMPEX_LAYER layer;
    layer.setName("cut");
    layer.plane1 = PLANE(DEVORU(0, 0, 1), -0.5);
    layer.plane2 = PLANE(DEVORU(0, 1, 0), 0.25);
    MEMORY_STREAM lout(128);
    layer.write(lout);
    EXPECT_EQ(int(lout.size()), layer.getSize(lout));
    IMPEX_LAYER lback;
    MEMORY_STREAM lin(128);
    lback.read(Feed(lin, Bytes(lout)));
    EXPECT_EQ(lback.plane1.d, -0.5);
    EXPECT_EQ(lback.plane2.normal.y, 1.0);
    EXPECT_STREQ(lback.getName(), "cut");
}

// The record has one size entry and ends after the point and an empty name. It is accepted as
// complete, and the grade stays empty.
TEST(ExchangeDefectAndLayer, DefectWithOneEntryHasNoGrade)
{
    const std::string body = U32(1) + F64(1) + F64(2) + F64(3) + U32(0);
    IMPEX_DEFECT defect;
    MEMORY_STREAM in(64);
    defect.read(Feed(in, Header1(uint32_t(body.size())) + body));
    EXPECT_EQ(defect.points.size(), 1u);
    EXPECT_EQ(defect.grade, "");
}

// ---- Marking -----------------------------------------------------------------------------

std::unique_ptr<MARKING> TwoStoneMarking()
{
    auto marking = std::make_unique<MARKING>();
    for (double price : {100.0, 250.0}) {
        auto* stored = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
        stored->price = price;
        // The shift follows from the price: the stones stand at x = 1 and x = 2.5, so a test can
        // tell them apart by place as well as by price.
        stored->placement.shift = DEVORU(price / 100, 0, 0);
        stored->colour = 3;
        marking->addDiamond(stored);
    }
    auto* layer = new OBJECT_LAYER();
    layer->setPlane1(PLANE(DEVORU(0, 0, 1), 0.1));
    layer->setPlane2(PLANE(DEVORU(0, 0, -1), 0.2));
    layer->setName("saw");
    marking->addLayer(layer);
    // The last two numbers come back as values[0] = 0 and values[1] = 1 of the exchange layer.
    marking->setLayerData(0, 0, 1);
    marking->setNumber(4);
    marking->setName("solution");
    return marking;
}

// Without data the record is the header word alone, with no size entries.
TEST(ExchangeMarking, WithoutDataTheRecordIsAnEmptyHeader)
{
    IMPEX_MARKING empty;
    MEMORY_STREAM out(16);
    EXPECT_EQ(empty.getSize(out), 4);
    empty.write(out);
    EXPECT_EQ(Bytes(out), U32(SECTION_HEADER_MAGIC));

    IMPEX_MARKING filled;
    // The marking is a temporary that is gone at the end of this statement, so the object must
    // have copied what it needs by then.
    filled.setMarking(TwoStoneMarking().get(), BASIS());
    ASSERT_NE(filled.data(), nullptr);
    MEMORY_STREAM in(16);
    // Reading the empty record replaces the old content with empty data. data() does not become
    // null, unlike after setMarking with a null marking.
    filled.read(Feed(in, Bytes(out)));
    ASSERT_NE(filled.data(), nullptr);
    EXPECT_TRUE(filled.data()->diamonds.empty());
    EXPECT_TRUE(filled.data()->layers.empty());
    EXPECT_EQ(filled.data()->name, "");
    EXPECT_EQ(filled.data()->blob, IMPEX_BLOB{});
}

// The exchange placement is a quarter turn about z and a shift of 10 along z. Stones and planes
// must both go through it, or they would no longer fit together.
TEST(ExchangeMarking, DataHoldsPricesPlacementsAndLayerPlanes)
{
    BASIS exchange;
    exchange.spin = SPIN(DEVORU(0, 0, 1), M_PI / 2);
    exchange.shift = DEVORU(0, 0, 10);
    auto marking = TwoStoneMarking();
    const IMPEX_MODEL_DATA data(*marking, exchange, "list", "appraiser");

    const std::string& blob = data.blob.bytes;
    EXPECT_EQ(data.blob.kind, 1u);
    // The blob holds the total price in 8 bytes, the number of stones in 4 and one 8-byte price
    // for each of the two stones, 28 bytes together.
    ASSERT_EQ(blob.size(), 8u + 4 + 16);
    EXPECT_EQ(LoadF64At(blob, 0), marking->totalPrice());
    EXPECT_EQ(LoadU32At(blob, 8), 2u);
    EXPECT_EQ(LoadF64At(blob, 12), 100.0);
    EXPECT_EQ(LoadF64At(blob, 20), 250.0);

    ASSERT_EQ(data.diamonds.size(), 2u);
    // The second stone stood at (2.5, 0, 0). The turn takes it to (0, 2.5, 0), and the shift lifts
    // it to z = 10.
    ExpectNear(data.diamonds[1].placement.shift, DEVORU(0, 2.5, 10));
    EXPECT_EQ(data.diamonds[1].placement.flags & 1, 1);
    // The stone's colour 3 is a palette index and is exchanged as the colour itself, cut to its
    // low 24 bits.
    EXPECT_EQ(data.diamonds[0].colour, PaletteColor(3) & 0xFFFFFF);

    ASSERT_EQ(data.layers.size(), 1u);
    const IMPEX_LAYER_DATA& l = data.layers[0];
    // Plane 1 turned round, both taken through the exchange placement.
    ExpectNear(l.plane1.normal, DEVORU(0, 0, -1));
    // Turning plane 1 round changes the sign of its normal and its offset, 0.1 to -0.1. Moving a
    // plane by 10 against its normal then adds 10, which gives 9.9. Plane 2 is not turned round
    // and goes from 0.2 to 10.2.
    EXPECT_NEAR(l.plane1.d, -0.1 + 10, 1e-9);
    ExpectNear(l.plane2.normal, DEVORU(0, 0, -1));
    EXPECT_NEAR(l.plane2.d, 0.2 + 10, 1e-9);
    EXPECT_EQ(l.values[0], 0);
    EXPECT_EQ(l.values[1], 1);
    EXPECT_EQ(l.name, "saw");
    EXPECT_EQ(data.number, 4);
    EXPECT_EQ(data.name, "solution");
    EXPECT_EQ(data.extra, -1);
}

// Bits 1, 2 and 3 each switch on one colour byte, lowest byte first, and they add up: 0x8 | 0x2
// gives 0xFF00FF. Bit 0 has no say. Bit 4 selects the palette index held from bit 5 up and
// overrides the three colour bits.
TEST(ExchangeMarking, ColourFromTheFlags)
{
    const struct {
        uint32_t flags;
        int colour;
    } cases[] = {
        {0, IMPEX_DEFAULT_COLOUR},
        {0x1, IMPEX_DEFAULT_COLOUR},
        {0x2, 0x0000FF},
        {0x4, 0x00FF00},
        {0x8 | 0x2, 0xFF00FF},
        {0xE, 0xFFFFFF},
        {0x10 | (200u << 5) | 0xE, PaletteColor(200) & 0xFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(MarkingExchangeColour(c.flags), c.colour);
    }
}

TEST(ExchangeMarking, RecordRoundTripsAndTakesTheName)
{
    auto marking = TwoStoneMarking();
    IMPEX_MARKING object;
    object.setMarking(marking.get(), BASIS());
    // setMarking also takes over the marking's name as the name of the object.
    EXPECT_STREQ(object.getName(), "solution");
    MEMORY_STREAM out(1024);
    object.write(out);
    EXPECT_EQ(int(out.size()), object.getSize(out));

    IMPEX_MARKING back;
    MEMORY_STREAM in(1024);
    back.read(Feed(in, Bytes(out)));
    const IMPEX_MODEL_DATA& a = *object.data();
    const IMPEX_MODEL_DATA& b = *back.data();
    ASSERT_EQ(b.diamonds.size(), 2u);
    // Doubles are stored bit for bit, so values read back are compared exactly.
    EXPECT_EQ(b.diamonds[1].placement.shift.x, a.diamonds[1].placement.shift.x);
    EXPECT_EQ(b.diamonds[0].cuttingName, a.diamonds[0].cuttingName);
    EXPECT_EQ(b.diamonds[0].data1, IMPEX_BLOB{});
    ASSERT_EQ(b.layers.size(), 1u);
    EXPECT_EQ(b.layers[0].plane2.d, a.layers[0].plane2.d);
    EXPECT_EQ(b.blob, a.blob);
    EXPECT_EQ(b.number, 4);
    EXPECT_EQ(b.totalMass, a.totalMass);
    EXPECT_EQ(b.name, "solution");

    // A null marking drops the data instead of leaving the last one in place.
    object.setMarking(nullptr, BASIS());
    EXPECT_EQ(object.data(), nullptr);
}

// The body is just the count, 0x20000000 entries with no bytes behind it. It has to be refused
// before room is made for that many.
TEST(ExchangeMarking, CountsPastTheRecordAreRefused)
{
    IMPEX_MARKING object;
    const std::string body = U32(0x20000000);
    MEMORY_STREAM in(64);
    EXPECT_ANY_THROW(object.read(Feed(in, Header1(uint32_t(body.size())) + body)));
}

// ---- Registration ------------------------------------------------------------------------

TEST(ExchangeTypes, RegisteredFactoriesMakeEmptyObjects)
{
    // The factories are known to CreateObjectOfType only after registration.
    RegisterExchangeTypes();
    const struct {
        int type;
        const char* name;
    } cases[] = {
        {IMPEX_MODEL_TYPE, "Impex model"},
        {IMPEX_DEFECT_TYPE, "Impex defect"},
        {IMPEX_LAYER_TYPE, "Impex layer"},
        {IMPEX_INCLUSION_TYPE, "Impex inclusion"},
        {FULL_BASIS_TYPE, "Basis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<OBJECT> made(CreateObjectOfType(c.type));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getType(), c.type);
        EXPECT_STREQ(GetTypeName(c.type), c.name);
        // The name of a fresh basis is not checked. The exchange objects must start without one.
        if (c.type != FULL_BASIS_TYPE) {
            EXPECT_EQ(made->getName(), nullptr);
        }
    }
    std::unique_ptr<OBJECT> model(CreateObjectOfType(IMPEX_MODEL_TYPE));
    EXPECT_EQ(static_cast<IMPEX_MODEL*>(model.get())->polyhedron(), nullptr);
    // Markings have no registered factory, so asking for one gives null.
    EXPECT_EQ(CreateObjectOfType(IMPEX_MARKING_TYPE), nullptr);
}

// ---- Lifetime ----------------------------------------------------------------------------

class ExchangeLifetime : public loop_test::EngineTest {};

// awake() does not delete the objects on the spot: they are still linked right after it and go
// once the loop has run. The test therefore does not delete them itself.
TEST_F(ExchangeLifetime, ObjectsReadFromAFileGoAfterTheNextBatch)
{
    OBJECT holder;
    auto* layer = new IMPEX_LAYER;
    auto* defect = new IMPEX_DEFECT;
    LinkObjects(&holder, layer);
    LinkObjects(&holder, defect);
    layer->awake();
    defect->awake();
    EXPECT_NE(holder.firstLink(), nullptr);
    RunUntilIdle();
    EXPECT_EQ(holder.firstLink(), nullptr);
}

// Links every object a load makes to the holder before it awakes.
class HoldLoaded : public LoadedObjectCallback {
public:
    explicit HoldLoaded(OBJECT& holder) : LoadedObjectCallback(nullptr, nullptr), holder_(holder) {}
    // Linking gives the test a way to count the loaded objects without keeping pointers, which
    // would dangle once the objects delete themselves.
    int notify(OBJECT* object) override
    {
        LinkObjects(&holder_, object);
        return 1;
    }

private:
    OBJECT& holder_;
};

int LinkCount(const OBJECT& object)
{
    int n = 0;
    // The list is walked under the link lock, so it cannot change between one link and the next.
    LINK_LOCK lock;
    for (OBJECT_LINK* l = object.firstLink(); l; l = l->next())
        ++n;
    return n;
}

TEST_F(ExchangeLifetime, AnExchangeFileLoadsObjectsThatLastOneBatch)
{
    // Loading makes its objects through the registered factories, so the types must be known
    // before the file is read.
    RegisterExchangeTypes();
    vt_test::TempFolder tmp;
    const std::string path = tmp.file("exchange.mmd");
    {
        // The written objects live in their own block and are gone before the load, so the holder
        // counts only what came from the file.
        OBJECT written;
        auto* layer = new IMPEX_LAYER;
        layer->setName("cut");
        auto* defect = new IMPEX_DEFECT;
        defect->points = {DEVORU(1, 2, 3)};
        LinkObjects(&written, layer);
        LinkObjects(&written, defect);
        ASSERT_TRUE(SaveProjectObjectsAs(&written, path.c_str(), 0));
        // These two were never awakened, so they do not delete themselves and the test has to.
        delete layer;
        delete defect;
    }
    // The same descriptor serves the directory and the objects, so it is closed only after the
    // load.
    const int fd = OpenProjectFile(path.c_str());
    ASSERT_GE(fd, 0);
    std::vector<ObjectDirectoryEntry> entries;
    ASSERT_TRUE(ReadProjectDirectory(fd, entries, nullptr));
    OBJECT holder;
    HoldLoaded hold(holder);
    // Every type is let through, the objects are made by CreateObjectOfType, and the callback
    // links each one to the holder.
    LoadProjectObjects(path.c_str(), fd, entries, AcceptAllTypesFilter, &CreateObjectOfType, &hold, false);
    ::close(fd);
    // Both objects are there after the load and gone after one run of the loop. A caller that
    // wants their content has to take it before then.
    EXPECT_EQ(LinkCount(holder), 2);
    RunUntilIdle();
    EXPECT_EQ(LinkCount(holder), 0);
}

}  // namespace exchange_objects_test
