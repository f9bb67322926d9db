// The inclusion chunks: viewer inclusions written and read back through a
// project container, records written by hand, older inclusion records,
// allocation states and the engine inclusion factory.

#include "ChunkTestSupport.h"
#include "CubePolyhedron.h"
#include "GradeNamesAppraiser.h"
#include "viewer/automation/CustomParameter.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/InclusionChunks.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/InclusionContour.h"
#include "viewer/gem/PolyhedronRecord.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/photo/DistortionMaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace inclusion_chunks_test {

using chunk_test::BlobChunk;
using Poly = std::unique_ptr<POLYHEDRON>;

// The three ids differ from one another, so a field read from the wrong place in a record shows up
// as a wrong id.
constexpr GUID TypeA = {0xA, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1}};
constexpr GUID PhotoId = {0xF, 2, 2, {2, 2, 2, 2, 2, 2, 2, 2}};
constexpr GUID PluginId = {0xAB, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

bool Same(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, 16) == 0;
}

// Little-endian fields of a record written by hand.
struct Record {
    std::string data;
    // Appends the bytes as they lie in memory, which is little-endian on the machines this format
    // is read on, and returns the record so that calls can be chained.
    Record& word(int32_t v)
    {
        data.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Record& dbl(double v)
    {
        data.append(reinterpret_cast<const char*>(&v), 8);
        return *this;
    }
    // The length comes first as a word, and no terminating zero follows: "VS1" becomes 3, 0, 0, 0
    // and the three letters.
    Record& text(const std::string& s)
    {
        word(static_cast<int32_t>(s.size()));
        data += s;
        return *this;
    }
    // Bytes without a length in front, for ids, short integers and other fields of fixed size.
    Record& raw(const void* p, size_t n)
    {
        data.append(static_cast<const char*>(p), n);
        return *this;
    }
    // A version header of one section over the fields that follow.
    std::string WithHeader(int sections = 1) const
    {
        Record r;
        // The section count is in the high 16 bits and the constant 0x3256 in the low ones: one
        // section gives 0x00013256.
        r.word(sections << 16 | 0x3256);
        // Section sizes are listed from the newest section down to section 1. The newer ones get
        // size 0, so the data as a whole counts as section 1.
        for (int i = 1; i < sections; ++i)
            r.word(0);
        r.word(static_cast<int32_t>(data.size()));
        return r.data + data;
    }
};

// Section 1 of an inclusion record with no polyhedra, contours or planes
// unless the caller appends them in place of `middle`.
std::string SectionOne(const std::string& name, int32_t status, const std::string& contoursAndRest)
{
    Record r;
    // The order is kind, name, second text, status and three zero words. The contour count would
    // come next, so an empty last argument ends the section just before it. With the name "n" this
    // makes 4 + 5 + 4 + 16 = 29 bytes.
    r.word(INCLUSION_CONVEX).text(name).text("").word(status).word(0).word(0).word(0);
    return r.data + contoursAndRest;
}

class InclusionChunks : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetGemLogSink([this](const std::string& line) { log_.push_back(line); });
        // Answers OK at once and keeps the text, so no window opens and waits for a user during
        // the tests.
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int) {
            boxes_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        for (CKavemVitrelInclusion* inclusion : taken_) {
            // An inclusion does not delete its container, so both are freed here. The container
            // goes first, since it is reached through the inclusion, which may be gone after
            // Release.
            delete inclusion->getContainer();
            inclusion->Release();
        }
        for (MMEInclusion& entry : mme_)
            delete entry.container;
        // Both callbacks hold this fixture's address and must be taken out before it is destroyed.
        SetMessageBoxPresenter(nullptr);
        SetGemLogSink(nullptr);
    }

    // Writes the chunks in the given order, which fixes the numbers that references use. Callers
    // create the chunks with new and do not touch them after this call.
    static std::vector<uint8_t> Write(const std::vector<ISerializable*>& chunks)
    {
        CMemFile file;
        CVitrelStream out(file, CVitrelStream::STATE_WRITE);
        for (ISerializable* chunk : chunks)
            out.AddChunk(chunk);
        EXPECT_TRUE(out.WriteFile());
        out.ForEachChunkFinish();
        return file.bytes();
    }
    // Reads the inclusion, older-record and allocation chunks as the
    // loader does; the inclusions read are kept in taken_ in file order.
    void Read(const std::vector<uint8_t>& bytes)
    {
        CMemFile file(bytes);
        CVitrelStream in(file, 0);
        // A failed ASSERT leaves just this helper, not the test. The test then goes on with taken_
        // empty, which is why callers check its size first.
        ASSERT_TRUE(in.ReadHeader());
        std::vector<C3DInclusionSerializer*> inclusions;
        AttachChunkSerializers(in, [&](int type) -> ISerializable* {
            switch (type) {
            case CHUNK_3D_INCLUSION:
            case CHUNK_3D_INCLUSION_ALTERNATE: {
                // Created without an inclusion, because this one is to be filled from the file.
                // The pointer is also noted in the local list, since the stream hands the
                // serializers out in no other way here.
                auto* s = new C3DInclusionSerializer(nullptr, type);
                inclusions.push_back(s);
                return s;
            }
            case CHUNK_MME_INCLUSIONS:
                return new CMMEInclusionLoader(&mme_);
            case CHUNK_ALLOCATION_STATE:
                return new CAllocationStateSerializer();
            default:
                // A chunk of another type gets no serializer and is passed over.
                return nullptr;
            }
        });
        in.ReadChunks();
        // Runs after ReadChunks, which sets WasRead, and before the finish pass, after which the
        // serializers are no longer used. A dropped record adds nothing, so the later ones move up
        // in taken_.
        for (C3DInclusionSerializer* s : inclusions)
            if (s->WasRead())
                taken_.push_back(s->TakeInclusion());
        in.ForEachChunkFinish();
    }
    // Wraps ready-made bytes into chunks. References between records count these chunks from 1:
    // the first pair is chunk 1, and 0 refers to none.
    std::vector<uint8_t> HandChunks(const std::vector<std::pair<int, std::string>>& chunks)
    {
        std::vector<ISerializable*> blobs;
        for (const auto& [type, bytes] : chunks)
            blobs.push_back(new BlobChunk(&chunkLog_, "hand", type, bytes));
        return Write(blobs);
    }
    // Lends the container of the inclusion at index i, or null when fewer were read.
    C3DInclusionContainer* Read(size_t i) const { return i < taken_.size() ? taken_[i]->getContainer() : nullptr; }

    // The fixture owns what is put here, and TearDown frees the containers along with the
    // inclusions.
    std::vector<CKavemVitrelInclusion*> taken_;
    std::vector<MMEInclusion> mme_;
    std::vector<std::string> log_;
    std::vector<std::string> boxes_;
    chunk_test::Log chunkLog_;
};

// Three containers of one project: a divided parent with a child and a
// part; freed with the test.
struct Project {
    Project()
    {
        // The cube dies at the end of this constructor, so the inclusions made from it must hold
        // copies of their own.
        Poly cube(vt_test::MakeCube(1));
        parent.SetInclusion(MakeViewerInclusion(INCLUSION_CONVEX, cube.get()));
        parent.SetName("Feather");
        parent.SetTypeId(TypeA);
        parent.SetAuxInt(5);
        parent.SetCategory(2);
        // This value and the status 0 below differ from those of a new container, 1 and 1, so a
        // field that was not stored would be noticed.
        parent.SetAuxFactor(0.5f);
        parent.SetAuxText1("first");
        parent.SetAllocationStatus(0);
        parent.SetUserData("user", 4);
        parent.SetCustomParameter(&PluginId, "data", 4);
        parent.SetRange(0.1, 0.2);
        auto* contour = new InclusionPhotoContour();
        contour->photoId = PhotoId;
        contour->photoNumber = 7;
        contour->scale = 2;
        // A transformation record of a single double, which makes the record size of 8 bytes that
        // is read back.
        const double identity[1] = {-1};
        contour->transformation = MakePhotoTransformation(identity, sizeof identity);
        contour->flag = true;
        contour->header1 = 9;
        contour->header2 = 11;
        contour->name = "front";
        contour->figure->AddPoint(1, 2, -1);
        contour->figure->AddPoint(3, 4, -1);
        contour->block = {'b', 'l', 'k'};
        parent.AddContour(contour);
        // The object has to be set before this: entering the divided state copies its polyhedron
        // into the working one.
        parent.SetGeometryState(GEOMETRY_DIVIDED);
        parent.AddChild(&child);
        parent.AddPart(&part);
        parent.AddPlane(new DividingPlane{PLANE(DEVORU(0, 0, 1), 0.25), DEVORU(1, 2, 3), 4.5});
        child.SetName("Child");
        child.SetInclusion(MakeViewerInclusion(INCLUSION_NON_CONVEX, cube.get()));
        // Makes the child travel in a chunk of the alternate type.
        child.SetInAlternateSet(true);
        part.SetName("Part");
        part.SetGeometryState(GEOMETRY_PART);
        // The order parent, child, part is also the order of the chunks, and so of the indexes 0,
        // 1 and 2 after reading.
        for (C3DInclusionContainer* c : {&parent, &child, &part})
            inclusions.push_back(new CKavemVitrelInclusion(c));
    }
    // The inclusions are released first; the containers they point to are members and are
    // destroyed after this body.
    ~Project()
    {
        for (CKavemVitrelInclusion* inclusion : inclusions)
            inclusion->Release();
    }
    // Makes new serializers on each call, and these are handed on to Write. With type 0 the
    // serializer takes its chunk type from the inclusion.
    std::vector<ISerializable*> Serializers()
    {
        std::vector<ISerializable*> chunks;
        for (CKavemVitrelInclusion* inclusion : inclusions)
            chunks.push_back(new C3DInclusionSerializer(inclusion, 0));
        return chunks;
    }
    C3DInclusionContainer parent, child, part;
    std::vector<CKavemVitrelInclusion*> inclusions;
};

TEST_F(InclusionChunks, AProjectReadsBackWithAttributesContoursChildrenAndParts)
{
    Project project;
    std::vector<ISerializable*> chunks = project.Serializers();
    EXPECT_EQ(chunks[1]->GetType(), CHUNK_3D_INCLUSION_ALTERNATE);
    Read(Write(chunks));
    ASSERT_EQ(taken_.size(), 3u);
    C3DInclusionContainer* parent = Read(0);
    C3DInclusionContainer* child = Read(1);
    C3DInclusionContainer* part = Read(2);

    EXPECT_EQ(parent->GetName(), "Feather");
    EXPECT_TRUE(Same(parent->GetTypeId(), TypeA));
    // The instance id travels with the record, so the container read back has the identity of the
    // one written and not a newly made id.
    EXPECT_TRUE(Same(parent->GetInstanceId(), project.parent.GetInstanceId()));
    EXPECT_EQ(parent->GetAuxInt(), 5);
    EXPECT_EQ(parent->GetCategory(), 2);
    EXPECT_EQ(parent->GetAuxFactor(), 0.5f);
    EXPECT_EQ(parent->GetAuxText1(), "first");
    EXPECT_EQ(parent->GetAuxText2(), "");
    EXPECT_EQ(parent->GetAllocationStatus(), 0);
    EXPECT_EQ(parent->GetRangeHigh(), 0.2);
    unsigned length = 0;
    char bytes[8] = {};
    ASSERT_TRUE(parent->GetUserData(bytes, &length));
    // The stored bytes carry no terminating zero, so the string is built with the length.
    EXPECT_EQ(std::string(bytes, length), "user");
    ASSERT_TRUE(parent->GetCustomParameter(&PluginId, bytes, &length));
    EXPECT_EQ(std::string(bytes, length), "data");
    ASSERT_TRUE(parent->GetInclusion());
    EXPECT_EQ(parent->GetInclusion()->getKind(), INCLUSION_CONVEX);
    EXPECT_TRUE(parent->GetInclusion()->isComplete());

    ASSERT_EQ(parent->GetContourCount(), 1);
    const InclusionPhotoContour& contour = *parent->GetContour(0);
    EXPECT_TRUE(Same(contour.photoId, PhotoId));
    EXPECT_EQ(contour.photoNumber, 7);
    EXPECT_EQ(contour.scale, 2);
    ASSERT_TRUE(contour.transformation);
    EXPECT_EQ(contour.transformation->GetRecordSize(), 8);
    EXPECT_TRUE(contour.flag);
    EXPECT_EQ(contour.header1, 9);
    EXPECT_EQ(contour.header2, 11);
    EXPECT_EQ(contour.name, "front");
    ASSERT_EQ(contour.figure->GetPointCount(), 2);
    EXPECT_EQ(contour.figure->GetPoint(1)->y, 4);
    EXPECT_EQ(std::string(contour.block.begin(), contour.block.end()), "blk");

    EXPECT_EQ(parent->GetGeometryState(), GEOMETRY_DIVIDED);
    ASSERT_TRUE(parent->GetWorkingPolyhedron());
    EXPECT_NEAR(parent->GetWorkingPolyhedron()->volume(), 8, 1e-9);
    ASSERT_EQ(parent->GetChildCount(), 1);
    // The child is the container read from its own chunk, linked by reference and not a second
    // copy.
    EXPECT_EQ(parent->GetChild(0), child);
    EXPECT_FALSE(child->IsTopLevel());
    EXPECT_TRUE(child->IsInAlternateSet());
    EXPECT_EQ(child->GetInclusion()->getKind(), INCLUSION_NON_CONVEX);
    // The project did not set this parameter. The child has it as a result of being written and
    // read under its parent, and its value is the parent's type id.
    GUID parentType{};
    ASSERT_TRUE(child->GetCustomParameter(&PARAMETER_PARENT_TYPE, &parentType, &length));
    EXPECT_TRUE(Same(parentType, TypeA));
    ASSERT_EQ(parent->GetPartCount(), 1);
    EXPECT_EQ(parent->GetPart(0), part);
    // A part knows the container it was divided from, so the link is checked from both ends.
    EXPECT_EQ(part->GetOwner(), parent);
    EXPECT_EQ(part->GetGeometryState(), GEOMETRY_PART);
    ASSERT_EQ(parent->GetPlaneCount(), 1);
    EXPECT_EQ(parent->GetDividingPlane(0)->value, 4.5);
    EXPECT_EQ(parent->GetDividingPlane(0)->vector.z, 3);
    EXPECT_EQ(parent->GetPlane(0)->d, 0.25);
}

TEST_F(InclusionChunks, SectionOneAloneLeavesTheNewerFieldsAtTheirPresets)
{
    // The record has neither the newer sections nor anything from the contour count on.
    const std::string record = Record{SectionOne("Lone", 2, "")}.WithHeader(1);
    Read(HandChunks({{CHUNK_3D_INCLUSION, record}}));
    ASSERT_EQ(taken_.size(), 1u);
    C3DInclusionContainer* c = Read(0);
    EXPECT_EQ(c->GetName(), "Lone");
    EXPECT_EQ(c->GetAllocationStatus(), 2);
    EXPECT_TRUE(Same(c->GetTypeId(), DefaultInclusionTypeId));
    // The 9 shows that the length is written as 0 when there is no user data.
    unsigned length = 9;
    c->GetUserData(nullptr, &length);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(c->GetChildCount(), 0);
    EXPECT_EQ(c->GetCustomParameters()->GetCount(), 0);
    EXPECT_EQ(c->GetAuxFactor(), 1.0f);
    EXPECT_EQ(c->GetAuxInt(), 0);
    ASSERT_TRUE(c->GetInclusion());
    // The kind alone is enough to make the object, but without a polyhedron it is not complete.
    EXPECT_FALSE(c->GetInclusion()->isComplete());
}

TEST_F(InclusionChunks, AFifthSectionIsSkipped)
{
    Project project;
    CMemFile file;
    {
        // Writes the bare record without a chunk table around it. The inner block closes the
        // stream before the bytes are picked up.
        CVitrelStream raw(file, CVitrelStream::STATE_WRITE);
        auto* serializer = new C3DInclusionSerializer(project.inclusions[1], 0);
        serializer->Write(&raw);
        // Released by hand, because this serializer was not added to a stream that would finish
        // it.
        serializer->Release();
    }
    std::string bytes(file.bytes().begin(), file.bytes().end());
    // Header word 5 sections, the fifth's size first, its data first.
    Record head;
    head.word(5 << 16 | 0x3256).word(4);
    // The old record has 4 bytes of header word and 4 * 4 = 16 bytes of section sizes, so its data
    // starts at byte 20. The new size and the four bytes XXXX go in front of the old sizes and the
    // old data.
    std::string record = head.data + bytes.substr(4, 16) + "XXXX" + bytes.substr(20);
    Read(HandChunks({{CHUNK_3D_INCLUSION, record}}));
    ASSERT_EQ(taken_.size(), 1u);
    EXPECT_EQ(Read(0)->GetName(), "Child");
    EXPECT_TRUE(Same(Read(0)->GetInstanceId(), project.child.GetInstanceId()));
}

TEST_F(InclusionChunks, PointsAreTruncatedAndOnlyTheFirstPlaneValueIsKept)
{
    Record contour;
    contour.raw(&PhotoId, 16);
    const uint16_t number = 3;
    contour.raw(&number, 2);
    for (double v : {1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0})
        contour.dbl(v);
    // The two doubles at the end are the point. They are cut towards zero, so 2.9 becomes 2 and
    // -1.7 becomes -1, where rounding down would give -2.
    contour.dbl(1.0).word(0).word(1).word(-1).word(1).word(0).text("c").word(1).dbl(2.9).dbl(-1.7);
    Record tail;
    tail.word(0).word(0);  // no working polyhedron
    tail.word(1).word(0).dbl(0).dbl(0).dbl(0).dbl(0).word(3);
    // Three planes with the same normal (0, 0, 1) and different distances, so the distance tells
    // which of them was kept.
    for (double d : {1.0, 2.0, 3.0})
        tail.dbl(0).dbl(0).dbl(1).dbl(d);
    Record one;
    // The last word is the contour count, 1, directly ahead of the contour's bytes.
    one.word(INCLUSION_CONVEX).text("Pointed").text("").word(1).word(0).word(0).word(0).word(1);
    const std::string record = Record{one.data + contour.data + tail.data}.WithHeader(1);
    Read(HandChunks({{CHUNK_3D_INCLUSION, record}}));
    ASSERT_EQ(taken_.size(), 1u);
    C3DInclusionContainer* c = Read(0);
    ASSERT_EQ(c->GetContourCount(), 1);
    const ContourPoint* p = c->GetContour(0)->figure->GetPoint(0);
    EXPECT_EQ(p->x, 2);
    EXPECT_EQ(p->y, -1);
    ASSERT_EQ(c->GetPlaneCount(), 1);
    EXPECT_EQ(c->GetPlane(0)->d, 1.0);
    EXPECT_EQ(c->GetPartCount(), 0);  // its part refers to no chunk
}

struct BadCase {
    const char* name;
    std::string record;
};

// Keeps GoogleTest from printing the raw bytes of the record when a case fails.
void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

// The parameter interface is added on its own, because TestWithParam would bring in a second Test
// base beside the one from InclusionChunks.
class DamagedInclusionRecord : public InclusionChunks, public ::testing::WithParamInterface<BadCase> {};

TEST_P(DamagedInclusionRecord, IsDroppedWithALogLine)
{
    Read(HandChunks({{CHUNK_3D_INCLUSION, GetParam().record}}));
    // The record is given up as a whole: no half-filled inclusion is handed out.
    EXPECT_TRUE(taken_.empty());
    ASSERT_FALSE(log_.empty());
    EXPECT_NE(log_.back().find("dropped"), std::string::npos) << log_.back();
}

// The lengths and counts are negative or larger than the bytes that follow. 0x7FFFFFF0 is positive
// as a 32-bit integer, so a test for negative numbers would let it through; it has to be held
// against what is left of the chunk.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedInclusionRecord,
    ::testing::Values(
        BadCase{"NegativeNameLength", Record{Record{}.word(2).word(-5).data}.WithHeader(1)},
        BadCase{"NameBeyondTheChunk", Record{Record{}.word(2).word(1000).text("x").data}.WithHeader(1)},
        BadCase{"HugeContourCount", Record{SectionOne("n", 1, "").substr(0, 30) + Record{}.word(0x7FFFFFF0).data}.WithHeader(1)},
        BadCase{"NegativeCustomDataLength", Record{Record{}.word(-1).data}.WithHeader(4)},
        BadCase{"NegativeChildCount",
                Record{Record{}.raw(&TypeA, 16).word(0).word(0).word(-2).data}.WithHeader(2)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InclusionChunks, AChildReferenceToAnotherKindOfChunkIsSkipped)
{
    Record two;
    // The last three words are a child count of 2 and the references 1, the misc chunk, and 3, the
    // inclusion named Kid.
    two.raw(&TypeA, 16).word(0).word(0).word(2).word(1).word(3);
    const std::string sections = two.data + SectionOne("Parent", 1, "");
    Record head;
    // The sizes follow the order of the data: section 2 first, then section 1, whose size is what
    // remains of the total.
    head.word(2 << 16 | 0x3256).word(static_cast<int32_t>(two.data.size()))
        .word(static_cast<int32_t>(sections.size() - two.data.size()));
    Read(HandChunks({{CHUNK_MISC_INFO, "misc"}, {CHUNK_3D_INCLUSION, head.data + sections},
                     {CHUNK_3D_INCLUSION, Record{SectionOne("Kid", 1, "")}.WithHeader(1)}}));
    ASSERT_EQ(taken_.size(), 2u);
    // The wrong reference costs just that one child; the next one is still linked.
    ASSERT_EQ(Read(0)->GetChildCount(), 1);
    EXPECT_EQ(Read(0)->GetChild(0)->GetName(), "Kid");
}

TEST_F(InclusionChunks, ChildrenThatLeadBackToTheirParentAreCut)
{
    // Two inclusions, each naming the other as its child.
    auto record = [](const std::string& name, int32_t child) {
        Record two;
        two.raw(&TypeA, 16).word(0).word(0).word(1).word(child);
        const std::string one = SectionOne(name, 1, "");
        Record head;
        // As in the data, the size of section 2 stands before that of section 1.
        head.word(2 << 16 | 0x3256).word(static_cast<int32_t>(two.data.size())).word(static_cast<int32_t>(one.size()));
        return head.data + two.data + one;
    };
    // A is chunk 1 and names chunk 2, while B is chunk 2 and names chunk 1.
    Read(HandChunks({{CHUNK_3D_INCLUSION, record("A", 2)}, {CHUNK_3D_INCLUSION, record("B", 1)}}));
    ASSERT_EQ(taken_.size(), 2u);
    // One of the two links has to go, or a walk down the children would not end. The sum leaves
    // open which of them stays.
    EXPECT_EQ(Read(0)->GetChildCount() + Read(1)->GetChildCount(), 1);
    ASSERT_FALSE(log_.empty());
    EXPECT_NE(log_.back().find("child"), std::string::npos);
}

// ---- Older inclusion records --------------------------------------------------------------------

std::string MMERecord(int32_t format, int32_t kind, const std::string& block, const std::string& name)
{
    Record r;
    // The grade comes first, then the format, the kind and the block with its size in front; the
    // name follows the block.
    r.text("VS1").word(format).word(kind).word(static_cast<int32_t>(block.size()));
    r.data += block;
    r.text(name);
    return r.WithHeader(1);
}

// The cube in the form in which a polyhedron is stored inside a record, as a string that can be
// appended.
std::string CubeRecord()
{
    Poly cube(vt_test::MakeCube(1));
    const std::vector<uint8_t> bytes = PolyhedronRecordBytes(cube.get());
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(InclusionChunks, OlderRecordOfFormatOneMakesANamedContainer)
{
    // The block is three bytes longer than the polyhedron in it. The name is still found, because
    // reading continues after the stated block size and not where the polyhedron ended.
    Read(HandChunks({{CHUNK_MME_INCLUSIONS, MMERecord(1, 3, CubeRecord() + "pad", "Old")}}));
    ASSERT_EQ(mme_.size(), 1u);
    EXPECT_EQ(mme_[0].grade, "VS1");
    EXPECT_EQ(mme_[0].container->GetName(), "Old");
    ASSERT_TRUE(mme_[0].container->GetInclusion());
    EXPECT_EQ(mme_[0].container->GetInclusion()->getKind(), INCLUSION_NON_CONVEX);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(InclusionChunks, OlderRecordOfAnotherFormatWarnsWithItsName)
{
    // The name stands at the end of the record, so the block has to be passed over before the
    // warning can name the inclusion.
    Read(HandChunks({{CHUNK_MME_INCLUSIONS, MMERecord(2, 2, CubeRecord(), "Future")}}));
    EXPECT_TRUE(mme_.empty());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("The format of inclusion Future is not supported"), std::string::npos);
}

TEST_F(InclusionChunks, OlderRecordOfKindOneSkipsItsBlock)
{
    // The stream is driven by hand here instead of through Read, because the loader itself is
    // asked for its container afterwards.
    CMemFile file(HandChunks({{CHUNK_MME_INCLUSIONS, MMERecord(1, 1, "12345678", "Dot")}}));
    CVitrelStream in(file, 0);
    ASSERT_TRUE(in.ReadHeader());
    auto* loader = new CMMEInclusionLoader(&mme_);
    // Takes the place of AttachChunkSerializers for the single chunk of this file.
    in.GetChunkTable()[0].serializer = loader;
    in.ReadChunks();
    // The eight bytes are no polyhedron, yet nothing is logged or shown: kind 1 is passed over
    // silently. The loader is asked before the finish pass.
    EXPECT_EQ(loader->GetContainer(), nullptr);
    EXPECT_TRUE(mme_.empty());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(log_.empty());
    in.ForEachChunkFinish();
}

// ---- Allocation states ----------------------------------------------------------------------------

TEST_F(InclusionChunks, AllocationStatesReachTheirInclusionsAndSkipKeyZeroAndStatusFour)
{
    Record pairs;
    // Four pairs of chunk number and status: (1, 0), (0, 1), (2, 2) and (1, 4). Chunk 1 goes from
    // its own status 2 to 0 and keeps that, since status 4 is skipped; number 0 refers to no
    // chunk; chunk 2 gets 2.
    pairs.word(4).word(1).word(0).word(0).word(1).word(2).word(2).word(1).word(4);
    Read(HandChunks({{CHUNK_3D_INCLUSION, Record{SectionOne("Inc", 2, "")}.WithHeader(1)},
                     {CHUNK_MME_INCLUSIONS, MMERecord(1, 2, CubeRecord(), "Old")},
                     {CHUNK_ALLOCATION_STATE, pairs.WithHeader(1)}}));
    ASSERT_EQ(taken_.size(), 1u);
    EXPECT_EQ(Read(0)->GetAllocationStatus(), 0);
    ASSERT_EQ(mme_.size(), 1u);
    EXPECT_EQ(mme_[0].container->GetAllocationStatus(), 2);
}

TEST_F(InclusionChunks, AllocationRecordWithoutPairsAppliesNothing)
{
    Read(HandChunks({{CHUNK_3D_INCLUSION, Record{SectionOne("Inc", 2, "")}.WithHeader(1)},
                     {CHUNK_ALLOCATION_STATE, Record{Record{}.word(0).data}.WithHeader(1)}}));
    ASSERT_EQ(taken_.size(), 1u);
    // With no pair to apply, the status from the inclusion's own record stays.
    EXPECT_EQ(Read(0)->GetAllocationStatus(), 2);
}

TEST_F(InclusionChunks, AllocationWriterStoresEachInclusionsStatus)
{
    Project project;
    project.child.SetAllocationStatus(3);
    std::vector<ISerializable*> chunks = project.Serializers();
    // The new vector is built from the range because a vector of derived pointers does not convert
    // to a vector of base pointers.
    chunks.push_back(new CAllocationStateSerializer(std::vector<Kavem::Inclusion*>(
        project.inclusions.begin(), project.inclusions.end())));
    std::vector<uint8_t> bytes = Write(chunks);
    // The statuses as written travel; the records' own are overridden.
    project.child.SetAllocationStatus(1);
    Read(bytes);
    ASSERT_EQ(taken_.size(), 3u);
    EXPECT_EQ(Read(0)->GetAllocationStatus(), 0);
    EXPECT_EQ(Read(1)->GetAllocationStatus(), 3);
    EXPECT_EQ(Read(2)->GetAllocationStatus(), 1);
}

// ---- Grades -------------------------------------------------------------------------------------------

TEST_F(InclusionChunks, GradesTravelByTheirNameInTheCurrentAppraiser)
{
    GradeNamesAppraiser grades(71, "Inclusion grades");  // current while it lives
    Project project;
    EXPECT_EQ(GradeNameOf(project.inclusions[0]), "");  // a fresh inclusion has no grade of it
    ASSERT_TRUE(SetGradeByName(project.inclusions[0], "VS2"));
    EXPECT_EQ(GradeNameOf(project.inclusions[0]), "VS2");
    // A name that is not found is refused and leaves the grade set before.
    EXPECT_FALSE(SetGradeByName(project.inclusions[0], "vs1"));  // names match exactly
    EXPECT_EQ(GradeNameOf(project.inclusions[0]), "VS2");

    Read(Write(project.Serializers()));
    ASSERT_EQ(taken_.size(), 3u);
    EXPECT_EQ(GradeNameOf(taken_[0]), "VS2");
    // The child was written without a grade and comes back without one.
    EXPECT_EQ(GradeNameOf(taken_[1]), "");

    std::vector<CKavemVitrelInclusion*> made;
    CVitrelInclusionFactory factory(&made);
    IInclusion* engine = MakeConvexInclusion();
    Poly cube(vt_test::MakeCube(1));
    AsPolyhedronInclusion(engine)->setPolyhedron(cube.get());
    factory.create(engine, "Graded", "IF", 1);
    // The engine object can go as soon as the factory returns, because the inclusion made from it
    // does not depend on it.
    engine->destroy();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(GradeNameOf(made[0]), "IF");
    // Handed to the fixture, whose TearDown frees the inclusion and its container.
    taken_.push_back(made[0]);
}

// ---- Engine inclusions ------------------------------------------------------------------------------

TEST(InclusionFactory, GroupMembersAreNamedByTheirIndex)
{
    // Outside the fixture nothing cleans up, so what the factory adds here is freed at the end of
    // the test.
    std::vector<CKavemVitrelInclusion*> made;
    CVitrelInclusionFactory factory(&made);
    IInclusion* group = MakeInclusionGroup();
    Poly cube(vt_test::MakeCube(1));
    for (int i = 0; i < 2; ++i) {
        IInclusion* member = MakeConvexInclusion();
        AsPolyhedronInclusion(member)->setPolyhedron(cube.get());
        // Position -1 appends. The group takes the member over, so destroying the group later is
        // enough.
        AsInclusionGroup(group)->insertChild(member, -1);
    }
    // Has index 2 in the group but gets no inclusion, so there is no "A-sub2".
    AsInclusionGroup(group)->insertChild(MakePointInclusion(), -1);
    // For a group, the factory answers with the result of its last member.
    Kavem::IQueryGuid* last = factory.create(group, "A", nullptr, 0);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->getContainer()->GetName(), "A-sub0");
    EXPECT_EQ(made[1]->getContainer()->GetName(), "A-sub1");
    // The 0 is the last argument of create, passed on to the members.
    EXPECT_EQ(made[1]->getContainer()->GetAllocationStatus(), 0);
    EXPECT_EQ(last, nullptr);  // the point member comes last and makes none
    EXPECT_EQ(factory.create(nullptr, "B", nullptr, 1), nullptr);
    Kavem::IQueryGuid* single = factory.create(AsInclusionGroup(group)->getChild(0), "C", nullptr, 1);
    ASSERT_EQ(made.size(), 3u);
    // The cast goes through the base class, so that the interface pointer is compared with the
    // same object and not with an address elsewhere inside it.
    EXPECT_EQ(single, static_cast<Kavem::Inclusion*>(made.back()));
    // The container holds its own copy.
    EXPECT_NE(made[2]->getInclusionObject(), AsInclusionGroup(group)->getChild(0));
    group->destroy();
    for (CKavemVitrelInclusion* inclusion : made) {
        // The container goes before the inclusion it is reached through.
        delete inclusion->getContainer();
        inclusion->Release();
    }
}

}  // namespace
