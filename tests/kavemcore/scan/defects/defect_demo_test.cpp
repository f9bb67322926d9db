// The defect demo: its record, its awake step and its project round trip.
#include "../../LoopTestSupport.h"
#include "CubePolyhedron.h"
#include "DefectDemoProject.h"
#include "TempFolder.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"
#include "mainlib/Stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace defect_demo_test {

using namespace defect_demo_project;

std::vector<unsigned char> Bytes(const MEMORY_STREAM& stream)
{
    return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
}

// Appends the lowest byte first whatever the machine's byte order, so 0x00013256 becomes 56 32 01
// 00.
void PutU32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A demo record: header, section size, two null references, name bytes
// under the length given.
std::vector<unsigned char> Record(uint32_t sectionSize, uint32_t nameLength, const std::string& name)
{
    // Neither length is checked against the name, so a test can build a record that lies about
    // itself. The fields lie at offsets 0 (header), 4 (section size), 8 and 12 (references), 16
    // (name length) and 20 (name); the section size counts what follows the first 8 bytes.
    std::vector<unsigned char> out;
    PutU32(out, (1u << 16) + 0x3256);
    PutU32(out, sectionSize);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, nameLength);
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

std::vector<unsigned char> Shortened(std::vector<unsigned char> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// The inverse of PutU32, taking the highest byte first. The cast keeps bytes from 0x80 up from
// being sign-extended where char is signed. The caller must make sure that four bytes exist at the
// offset.
uint32_t U32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

void Fill(MEMORY_STREAM& stream, const std::vector<unsigned char>& bytes)
{
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
}

class DefectDemo : public loop_test::EngineTest {
protected:
    void TearDown() override
    {
        // Tests here leave objects on both roots, so these are cleared before the base fixture
        // takes down its part.
        DeleteObject(&ProcessObjectsRoot);
        DeleteObject(&FiguresRoot);
        loop_test::EngineTest::TearDown();
    }
};

TEST_F(DefectDemo, RecordIsOneSectionOfTwoReferencesAndTheName)
{
    auto* context = new DF_OBJECT;
    context->flags |= OBJECT_DELETE_UNLINKED;
    context->setName("Demo1");
    DF_DEMO* demo = MakeDefectDemo(context, nullptr);
    MEMORY_STREAM out(64);
    // The size covers the whole record, 25 bytes, while the section size inside it leaves out the
    // first 8 and is 17. Both references are 0 because neither the context nor the demo has a
    // model.
    EXPECT_EQ(demo->getSize(out), 8 + 8 + 4 + 5);
    demo->write(out);
    EXPECT_EQ(Bytes(out), Record(8 + 4 + 5, 5, "Demo1"));

    // Read back: a new context of that name, owned by the demo's link.
    DF_DEMO back;
    // No rewind is needed after the write, as the stream keeps its read position apart from the
    // end where bytes are added.
    back.read(out);
    ASSERT_NE(back.dfObject(), nullptr);
    EXPECT_NE(back.dfObject(), context);
    EXPECT_STREQ(back.dfObject()->getName(), "Demo1");
    EXPECT_EQ(back.dfObject()->model.get(), nullptr);
    EXPECT_EQ(back.model.get(), nullptr);
}

TEST_F(DefectDemo, WithoutContextTheRecordStillCarriesTheReferencesAndAnEmptyName)
{
    DF_DEMO demo;
    MEMORY_STREAM out(64);
    EXPECT_EQ(demo.getSize(out), 8 + 8 + 4);
    demo.write(out);
    EXPECT_EQ(Bytes(out), Record(12, 0, ""));
}

TEST_F(DefectDemo, SectionOfSizeZeroLeavesTheDemoEmptyAndItsAwakeDeletesIt)
{
    std::vector<unsigned char> bytes;
    PutU32(bytes, (1u << 16) + 0x3256);
    PutU32(bytes, 0);
    MEMORY_STREAM in(16);
    Fill(in, bytes);
    RegisterDefectDemoType();
    auto* demo = static_cast<DF_DEMO*>(CreateObjectOfType(DF_DEMO_TYPE));
    // The registration is needed just for the creation above, so it is withdrawn before an
    // assertion can leave the test early.
    ClearObjectTypes();
    ASSERT_NE(demo, nullptr);
    ASSERT_NE(FindLinkTo(&ProcessObjectsRoot, demo), nullptr);
    demo->read(in);
    // The read stops behind the header and the size: with a section of 0 there are no references
    // or name to fetch.
    EXPECT_EQ(in.readPosition(), 8u);
    EXPECT_EQ(demo->get(), nullptr);
    demo->awake();
    ASSERT_NE(FindLinkTo(&ProcessObjectsRoot, demo), nullptr);  // not before the batch
    // The turns carry out the deletion that awake asked for. The demo pointer is dead afterwards,
    // so the check looks at the root alone.
    RunTurns(2);
    EXPECT_EQ(ProcessObjectsRoot.firstLink(), nullptr);
}

// Each record breaks one bound. A section of 14 has room for 2 name bytes while the length says 5,
// although all 5 are in the stream. The length 0xFFFFFFF0 is -16 as a signed number, and added to
// the name's offset 20 it wraps to 4 in 32 bits, so a careless sum or comparison would let it
// through. Cut to 12 bytes, the record ends after its first reference.
TEST_F(DefectDemo, ANameOrSectionPastTheBytesPresentIsRefusedAndChangesNothing)
{
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"name length past the end", Record(8 + 4 + 5, 500, "Demo1")},
        {"name length past the section", Record(8 + 4 + 2, 5, "Demo1")},
        {"section past the end", Record(0x7FFFFFF0, 5, "Demo1")},
        {"huge name length", Record(8 + 4 + 5, 0xFFFFFFF0u, "Demo1")},
        {"short references", Shortened(Record(8 + 4 + 5, 5, "Demo1"), 12)},
    };
    for (const auto& c : cases) {
        MEMORY_STREAM in(64);
        Fill(in, c.bytes);
        DF_DEMO demo;
        // Stays 0 when read does not throw, so a record that is wrongly accepted fails the
        // comparison below.
        int code = 0;
        try {
            demo.read(in);
        } catch (const _ErrorState& e) {
            code = e.code;
        }
        EXPECT_EQ(code, 0x100300) << c.what;
        EXPECT_EQ(demo.get(), nullptr) << c.what;
        EXPECT_EQ(demo.model.get(), nullptr) << c.what;
    }
}

TEST_F(DefectDemo, AwakeGivesTheDefectAnOwnedCopyOfTheModelAtItsPlacement)
{
    DF_DEMO* demo = BuildDemo();
    auto* stone = static_cast<FIGURE_ENTRY*>(demo->model.get());
    stone->placed->placement = BASIS(SPIN(), DEVORU(1, 2, 3), 2.0, 7);
    DF_OBJECT* context = demo->dfObject();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->defect->result, nullptr);
    demo->awake();
    DF_BODY* body = context->defect->result;
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->polyhedron, nullptr);
    // A different pointer with the same vertex count shows a copy, so later changes to the
    // figure's polyhedron do not reach the defect's body.
    EXPECT_NE(body->polyhedron, stone->placed->polyhedron);
    EXPECT_EQ(body->polyhedron->vertexCount, stone->placed->polyhedron->vertexCount);
    EXPECT_EQ(body->flags & 1u, 1u);
    EXPECT_DOUBLE_EQ(body->placement.scale, 2.0);
    EXPECT_DOUBLE_EQ(body->placement.shift.y, 2.0);

    // Again: the body is reused and its polyhedron replaced.
    const POLYHEDRON* first = body->polyhedron;
    demo->awake();
    EXPECT_EQ(context->defect->result, body);
    EXPECT_NE(body->polyhedron, first);
    EXPECT_NE(FindLinkTo(&ProcessObjectsRoot, demo), nullptr);
}

TEST_F(DefectDemo, AwakeWithoutFigureModelsDeletesTheDemoOnceEvenAfterAReset)
{
    // In the second round the root is cleared between awake and the turns that would delete the
    // demo. The pending deletion must then cope with a demo that is already gone and not delete it
    // again.
    for (const bool reset : {false, true}) {
        DF_DEMO* demo = BuildDemo();
        demo->dfObject()->model.set(nullptr);
        demo->awake();
        if (reset)
            DeleteObject(&ProcessObjectsRoot);
        RunTurns(3);
        EXPECT_EQ(ProcessObjectsRoot.firstLink(), nullptr) << reset;
        // The next round builds its demo anew, so the figures of this one are removed first.
        DeleteObject(&FiguresRoot);
    }
}

class DefectDemoProject : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        // The engine has to be up before types are registered, and loading a project needs the
        // types to create its objects. TearDown goes the opposite way: objects, then types, then
        // engine.
        loop_test::EngineTest::SetUp();
        RegisterTypes();
    }
    void TearDown() override
    {
        ClearDemoWorkspace();
        ClearObjectTypes();
        loop_test::EngineTest::TearDown();
    }

    // The one demo on the process objects root, or null.
    static DF_DEMO* LoadedDemo()
    {
        DF_DEMO* found = nullptr;
        // Links without a target are passed over, and the type is compared before the cast. Should
        // several demos be present, the last one is returned.
        for (OBJECT_LINK* l = ProcessObjectsRoot.firstLink(); l; l = l->next())
            if (l->target() && l->target()->getType() == DF_DEMO_TYPE)
                found = static_cast<DF_DEMO*>(l->target());
        return found;
    }

    vt_test::TempFolder tmp;
};

TEST_F(DefectDemoProject, SavesLoadsAndSavesAgainByteForByte)
{
    const std::string first = WriteDemoProject(tmp.file("demo.mmd"));
    ASSERT_FALSE(first.empty());
    std::string previous = first;
    for (int round = 0; round < 2; ++round) {
        // Round 0 loads the file first written and round 1 the one saved by round 0, which it then
        // overwrites. This catches a difference that appears just after a save of loaded data.
        ASSERT_EQ(LoadProjectFile(tmp.file(round ? "again.mmd" : "demo.mmd").c_str()), 1);
        // The defect's result checked below is made by the demo's awake step, so the loop has to
        // turn before it is there.
        RunTurns(3);
        DF_DEMO* demo = LoadedDemo();
        ASSERT_NE(demo, nullptr);
        DF_OBJECT* context = demo->dfObject();
        ASSERT_NE(context, nullptr);
        EXPECT_STREQ(context->getName(), "DFObject");
        ASSERT_TRUE(IsFigure(demo->model.get()));
        EXPECT_STREQ(demo->model.get()->getName(), "Stone");
        EXPECT_EQ(context->model.get(), demo->model.get());
        ASSERT_NE(context->defect->result, nullptr);
        EXPECT_NE(context->defect->result->polyhedron, nullptr);

        ASSERT_TRUE(SaveProject(tmp.file("again.mmd").c_str(), 0, 0));
        const std::string again = ReadBytes(tmp.file("again.mmd"));
        // Compared inside EXPECT_TRUE so that a failure does not print two whole binary files.
        EXPECT_TRUE(again == previous) << "round " << round;
        previous = again;
        ClearDemoWorkspace();
    }
}

// The offset of the demo's record in a project file; 0 when none.
size_t DemoRecord(const std::string& bytes)
{
    // The entry count is at offset 8 and the 16-byte entries start at 16, each with its record's
    // offset at +0 and its type at +8. Entry 2 thus starts at 48 and has its type at 56. The table
    // fills the start of the file, so 0 is free to mean none.
    const uint32_t n = U32(bytes, 8);
    size_t record = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (U32(bytes, 16 + 16 * i + 8) == DF_DEMO_TYPE)
            record = U32(bytes, 16 + 16 * i);
    return record;
}

TEST_F(DefectDemoProject, AContextWithoutModelStoresANullReferenceAndThePairsModel)
{
    BuildDemo()->dfObject()->model.set(nullptr);
    ASSERT_TRUE(SaveProject(tmp.file("demo.mmd").c_str(), 0, 0));
    const std::string bytes = ReadBytes(tmp.file("demo.mmd"));
    const size_t record = DemoRecord(bytes);
    ASSERT_NE(record, 0u);
    EXPECT_EQ(U32(bytes, record), (1u << 16) + 0x3256);
    EXPECT_EQ(U32(bytes, record + 4), 8u + 4u + 8u);
    // The first reference is the context's model, cleared above, and the second the demo's own,
    // which is still set. Swapping the two would pass the size check but fail here.
    EXPECT_EQ(U32(bytes, record + 8), 0u);
    EXPECT_NE(U32(bytes, record + 12), 0u);
    EXPECT_EQ(bytes.compare(record + 20, 8, "DFObject"), 0);
}

TEST_F(DefectDemoProject, ADamagedDemoRecordIsRefusedAndTheOpenProjectStays)
{
    std::string bytes = WriteDemoProject(tmp.file("demo.mmd"));
    ASSERT_FALSE(bytes.empty());
    // The demo's entry: its name length grows past the end of the file.
    const size_t record = DemoRecord(bytes);
    ASSERT_NE(record, 0u);
    const size_t lengthAt = record + 16;
    ASSERT_EQ(U32(bytes, lengthAt), std::strlen("DFObject"));
    // Sets the third byte of a little-endian number, so the length goes from 8 to 0x100008, or
    // 1048584.
    bytes[lengthAt + 2] = 0x10;
    const std::string damaged = tmp.file("damaged.mmd");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // load. Binary mode keeps newline bytes as they are.
    std::ofstream(damaged, std::ios::binary) << bytes;

    ASSERT_EQ(LoadProjectFile(tmp.file("demo.mmd").c_str()), 1);
    RunTurns(3);
    DF_DEMO* open = LoadedDemo();
    ASSERT_NE(open, nullptr);
    int code = 0;
    try {
        LoadProjectFile(damaged.c_str());
    } catch (const _ErrorState& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 0x100300);
    // The same pointer, not just an equal demo: the load must refuse the file before it clears or
    // replaces what is open.
    EXPECT_EQ(LoadedDemo(), open);
    ASSERT_NE(open->dfObject(), nullptr);
    EXPECT_STREQ(open->dfObject()->getName(), "DFObject");
}

}  // namespace defect_demo_test
