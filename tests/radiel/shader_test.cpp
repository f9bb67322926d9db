/*
 * Checks the scrambled store of shader sources and the programs built from it. The store tests
 * need no GL: they make small stores, damage chosen words and look at the result codes. The
 * program tests run in a GL context, where sources are picked by number, with 0 for no stage, and
 * flag bits become defines. They share the one ShaderStore instance, so each test that fills it
 * with its own sources must be followed by a reopening of the built-in ones.
 */
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "TestStore.h"
#include "radiel/core/ShaderStore.h"
#include "radiel/core/ShaderStoreKey.h"
#include "radiel/renderer/HDRRenderer.h"
#include "radiel/renderer/ShaderProgram.h"

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace radiel;

namespace {

void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    // Lowest byte first, so 0x20 is written as 20 00 00 00. The four bytes must already exist, as
    // the vector isn't grown.
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// The plain store under a test's changes, scrambled again.
std::vector<uint8_t> altered(std::vector<uint8_t> store, void (*change)(std::vector<uint8_t>&))
{
    const uint32_t size = uint32_t(store.size());
    // Scrambling is its own inverse, so the same call opens the store here and closes it below.
    // The block key depends on the size, which is taken once, so a change may overwrite bytes but
    // not add or remove them.
    ScrambleBlock(store.data(), size, ShaderBlockKey(kShaderStoreKey, 0, size));
    change(store);
    ScrambleBlock(store.data(), size, ShaderBlockKey(kShaderStoreKey, 0, size));
    return store;
}

int openCode(const std::vector<uint8_t>& store)
{
    ShaderStoreData* data = nullptr;
    const int code = OpenShaderStore(store.data(), store.size(), kShaderStoreKey, &data);
    // Closed at once, so that callers deal with the code alone and own nothing.
    CloseShaderStore(data);
    return code;
}

}  // namespace

TEST(ShaderStoreTest, ScramblingTwiceRestoresAndTheStepFollowsEveryFourthByteFromTheEnd)
{
    // The fixed seed gives the same block in each run. Its 37 bytes are not a multiple of four, so
    // the end of the block is tested too.
    std::mt19937 random(7);
    std::vector<uint8_t> block(37);
    for (uint8_t& b : block)
        b = uint8_t(random());
    std::vector<uint8_t> scrambled = block;
    ScrambleBlock(scrambled.data(), scrambled.size(), 0xDEADBEEF);
    // Without this check, a function that did nothing would pass the comparison below.
    EXPECT_NE(scrambled, block);
    ScrambleBlock(scrambled.data(), scrambled.size(), 0xDEADBEEF);
    EXPECT_EQ(scrambled, block);

    // Key 1 over five zero bytes: the byte-order step comes after the first
    // byte (4 remain) and the fifth, so the second byte is 0, not 8.
    uint8_t five[5] = {};
    ScrambleBlock(five, 5, 1);
    EXPECT_EQ(std::vector<uint8_t>(five, five + 5), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x02, 0x10}));
}

TEST(ShaderStoreTest, DamagedStoresAreRefused)
{
    const std::vector<uint8_t> good = storeOf({"void main() {}", "x"});
    EXPECT_EQ(openCode(good), kStoreOk);
    // Seven bytes are one short of the two 32-bit words at the start of a store.
    EXPECT_EQ(openCode(std::vector<uint8_t>(good.begin(), good.begin() + 7)), kStoreTooShort);
    // The word at offset 4 must agree with the real length; one less is enough to be refused.
    EXPECT_EQ(openCode(altered(good, [](std::vector<uint8_t>& s) { putU32(s, 4, uint32_t(s.size() - 1)); })),
              kStoreDamaged);
    EXPECT_EQ(openCode(altered(good, [](std::vector<uint8_t>& s) { putU32(s, 0, uint32_t(s.size())); })),
              kStoreDamaged);
    ShaderStoreData* none = nullptr;
    EXPECT_EQ(OpenShaderStore(nullptr, 0, kShaderStoreKey, &none), kStoreNotFound);
}

TEST(ShaderStoreTest, EntriesByNumber)
{
    ShaderStore store;
    // A pointer that isn't null and a size that isn't 0 show that GetText clears both even when it
    // fails.
    char* text = reinterpret_cast<char*>(1);
    int size = 5;
    EXPECT_EQ(store.GetText(1, &text, &size), -1);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(size, 0);
    const std::vector<uint8_t> bytes = storeOf({"first", "second text"});
    ASSERT_EQ(store.OpenBytes(bytes.data(), bytes.size(), kShaderStoreKey), 0);
    // Entries count from 1, so with two of them both 0 and 3 are outside.
    EXPECT_EQ(store.GetText(0, &text), kStoreBadEntry);
    EXPECT_EQ(store.GetText(3, &text), kStoreBadEntry);
    ASSERT_EQ(store.GetText(2, &text, &size), 0);
    EXPECT_STREQ(text, "second text");
    // Eleven characters and the closing zero.
    EXPECT_EQ(size, 12);
    // The caller owns the text and gives it back through FreeText. It is a buffer of its own, not
    // a view into the store.
    ShaderStore::FreeText(text);
    store.Close();
    EXPECT_EQ(store.GetText(1, &text), -1);
}

TEST(ShaderStoreTest, EntriesThatReachOutsideAreDamaged)
{
    const std::vector<uint8_t> good = storeOf({"abc", "def"});
    struct Case {
        void (*change)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        // An offset and size whose 32-bit sum wraps.
        {[](std::vector<uint8_t>& s) {
            // 0xFFFFFFF0 + 0x20 wraps to 0x10, which would seem to lie inside the store. These two
            // words belong to the second entry, while the first has its own at 8 and 12.
            putU32(s, 16, 0xFFFFFFF0u);
            putU32(s, 20, 0x20u);
        }},
        // Part lengths whose 32-bit sum wraps to the entry size.
        {[](std::vector<uint8_t>& s) {
            // The first entry's data follows the 8 bytes at the start and two table rows of 8
            // bytes each.
            const size_t P = 8 + 16;
            putU32(s, P, 0xFFFFFFFFu);
            putU32(s, P + 4, 0x10u);
        }},
        // An entry size past the store.
        {[](std::vector<uint8_t>& s) { putU32(s, 12, 1000); }},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bad = altered(good, c.change);
        ShaderStore store;
        // Opening succeeds even so, because an entry's bounds are checked when its text is asked
        // for.
        ASSERT_EQ(store.OpenBytes(bad.data(), bad.size(), kShaderStoreKey), 0);
        char* text = nullptr;
        const int first = store.GetText(1, &text);
        ShaderStore::FreeText(text);
        const int second = store.GetText(2, &text);
        ShaderStore::FreeText(text);
        // The cases damage different entries, so it is enough that one of the two reads reports
        // it.
        EXPECT_TRUE(first == kStoreDamaged || second == kStoreDamaged) << first << " " << second;
        store.Close();
    }
}

TEST(ShaderStoreTest, TheBuiltInStoreIsOpenFromTheStart)
{
    ASSERT_TRUE(ShaderStore::Instance().IsOpen());
    char* text = nullptr;
    ASSERT_EQ(ShaderStore::Instance().GetText(1, &text), 0);
    EXPECT_NE(std::strstr(text, "ftransform"), nullptr);
    ShaderStore::FreeText(text);
}

TEST(ShaderProgramTest, FlagDefines)
{
    std::string text = "x\n";
    // 5 has bits 0 and 2 set, and the lines are added after the text already there.
    BuildFlagDefines(text, 5);
    EXPECT_EQ(text, "x\n#define FLAG_0\n#define FLAG_2\n");
    std::string none;
    BuildFlagDefines(none, 0);
    EXPECT_EQ(none, "");
    std::string top;
    BuildFlagDefines(top, 0x80000000u);
    EXPECT_EQ(top, "#define FLAG_31\n");
}

TEST(ShaderProgramTest, UniformValuesOwnTheirValues)
{
    const double scaling[] = {2.5};
    auto* original = new UniformValue("Scaling", "1f", scaling);
    UniformValue copy = *original;
    // The original goes before the copy is read, so the copy must have its own name and values.
    delete original;
    EXPECT_STREQ(copy.Name(), "Scaling");
    EXPECT_EQ(copy.Kind(), 'f');
    EXPECT_EQ(copy.Floats()[0], 2.5f);
    EXPECT_EQ(copy.Ints(), nullptr);
    const int32_t three[] = {1, 2, 3};
    UniformValue ints("Index", "3i", three);
    // Assigning across kinds must also drop the old floats, which is why Floats is null
    // afterwards.
    copy = ints;
    EXPECT_EQ(copy.Ints()[2], 3);
    EXPECT_EQ(copy.Floats(), nullptr);
    EXPECT_EQ(ints.Ints()[0], 1) << "the source keeps its values";
    // Moved and self-assigned values stay whole.
    UniformValue moved = std::move(copy);
    EXPECT_STREQ(moved.Name(), "Index");
    EXPECT_EQ(moved.Ints()[1], 2);
    UniformValue& self = moved;
    // Source and target are one object, so the values must not be freed before they are read.
    moved = self;
    EXPECT_EQ(moved.Ints()[2], 3);
    std::vector<UniformValue> pass;
    // Growing the vector moves or copies its elements and destroys the old ones, which must not
    // take the values along.
    for (int i = 0; i < 20; ++i)
        pass.push_back(UniformValue("Scaling", "1f", scaling));
    EXPECT_EQ(pass.back().Floats()[0], 2.5f);
    UniformValue other("Odd", "2x", scaling);
    EXPECT_EQ(other.Floats(), nullptr);
    EXPECT_EQ(other.Ints(), nullptr);
}

namespace {

// A GL context with the extension functions loaded, and a test store.
class ProgramTest : public GlTest {
protected:
    // The tests replace the contents of the shared instance. Without this, later tests would find
    // test sources in place of the built-in ones.
    void TearDown() override { ShaderStore::Instance().Open(); }

    void useStore(const std::vector<std::string>& sources)
    {
        store = storeOf(sources);
        // An ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_EQ(ShaderStore::Instance().OpenBytes(store.data(), store.size(), kShaderStoreKey), 0);
    }

    static bool linked(const CShaderProgram& p)
    {
        GLint status = 0;
        glGetObjectParameterivARB(p.Handle(), GL_OBJECT_LINK_STATUS_ARB, &status);
        return status != 0;
    }

    std::vector<uint8_t> store;
};

// Index is used only under FLAG_1. Without that flag the linker may drop the uniform, and its
// location would be -1.
const char* const kFragment =
    "uniform float Scaling;\n"
    "uniform ivec3 Index;\n"
    "void main()\n"
    "{\n"
    "#ifdef FLAG_1\n"
    "    gl_FragColor = vec4(Scaling, float(Index.z), 0.0, 1.0);\n"
    "#else\n"
    "    gl_FragColor = vec4(Scaling);\n"
    "#endif\n"
    "}\n";

}  // namespace

TEST_F(ProgramTest, FragmentOnlyProgramsLinkAndTakeUniforms)
{
    useStore({"void main() { gl_Position = ftransform(); }", kFragment});
    CShaderProgram program;
    program.Release();  // never built: nothing
    // No vertex stage, source 2 for the fragment stage and flags 2, which is bit 1 and so defines
    // FLAG_1.
    program.Build(0, 2, 2, 0, nullptr, nullptr);
    ASSERT_NE(program.Handle(), 0u);
    EXPECT_TRUE(linked(program));
    EXPECT_EQ(program.Vertex().Handle(), 0u);
    // Uniforms are set on the program in use, so this must come before the setters.
    program.Use();
    const double scaling[] = {2.5};
    program.SetUniformValue(UniformValue("Scaling", "1f", scaling));
    const int32_t index[] = {4, 5, 6};
    program.SetUniformValue(UniformValue("Index", "3i", index));
    // An unknown name has location -1, which GL ignores without an error.
    program.SetUniform1f("NoSuchUniform", 1);
    GLfloat f = 0;
    glGetUniformfvARB(program.Handle(), program.GetUniformLocation("Scaling"), &f);
    EXPECT_EQ(f, 2.5f);
    GLint i[3] = {};
    glGetUniformivARB(program.Handle(), program.GetUniformLocation("Index"), i);
    EXPECT_EQ(i[2], 6);
    EXPECT_EQ(program.GetUniformLocation("NoSuchUniform"), -1);
    // GL only marks a program for deletion while it is in use, so it is put aside before Release.
    CShaderProgram::Unuse();
    program.Release();
    EXPECT_EQ(program.Handle(), 0u);

    CShaderProgram both;
    both.Build(1, 2, 0, 0, nullptr, "#define EXTRA 1\n");
    EXPECT_TRUE(linked(both));
    EXPECT_NE(both.Vertex().Handle(), 0u);
    both.Release();
}

TEST_F(ProgramTest, AMissingSourceLeavesItsStageOut)
{
    useStore({kFragment});
    CShaderProgram program;
    // The store has a single entry, so 9 doesn't exist. Build goes on with the fragment stage.
    program.Build(9, 1, 0, 0, nullptr, nullptr);
    EXPECT_EQ(program.Vertex().Handle(), 0u);
    EXPECT_NE(program.Fragment().Handle(), 0u);
    program.Release();
}

TEST_F(ProgramTest, EveryBuiltInSourceCompiles)
{
    ASSERT_EQ(ShaderStore::Instance().Open(), 0);
    // Store source 1 is the passes' vertex stage.
    CShaderProgram program;
    program.Build(1, 0, 0, 0, nullptr, nullptr);
    GLint compiled = 0;
    glGetObjectParameterivARB(program.Vertex().Handle(), GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    EXPECT_TRUE(compiled);
    EXPECT_TRUE(linked(program));
    program.Release();

    // Each program with every flag set it is built with.
    const float axes[3][3] = {{0.5f, 1, 1e-5f}, {2, 1, 0}, {0, 1, 1e6f}};
    // This prefix goes only to the programs marked withConstants, those with fragment source 28.
    const std::string constants =
        ColourProgramPrefix(CHDRRenderer::fixedColourMatrix, CHDRRenderer::fixedInverseColourMatrix, axes);
    struct Case {
        uint32_t vertex, fragment, flags;
        bool withConstants;
    };
    std::vector<Case> cases = {{1, 28, 0, true}, {1, 28, 1, true}, {1, 17, 0, false}, {1, 7, 0, false},
                               {1, 8, 0, false},  {4, 3, 0, false},  {4, 2, 0, false},  {6, 5, 0, false},
                               {30, 29, 0, false}, {32, 31, 0, false}, {27, 25, 0, false}, {27, 26, 0, false},
                               {20, 23, 0, false}, {1, 24, 0, false}};
    // The caustics passes.
    for (uint32_t fragment = 9; fragment <= 16; ++fragment)
        cases.push_back({1, fragment, 0, false});
    // The stone programs with every feature set the renderer builds them
    // with (a finite sphere only with the panorama).
    for (uint32_t flags : {0u, 2u, 4u, 6u, 9u, 11u, 13u, 15u}) {
        cases.push_back({18, 21, flags, false});
        cases.push_back({19, 22, flags, false});
    }
    for (const Case& c : cases) {
        // Names the sources and flags in a failure message, which would otherwise look the same
        // for each round.
        SCOPED_TRACE(testing::Message() << c.vertex << "/" << c.fragment << " flags " << c.flags);
        CShaderProgram p;
        p.Build(c.vertex, c.fragment, c.flags, 0, nullptr, c.withConstants ? constants.c_str() : nullptr);
        GLint fragmentCompiled = 0;
        glGetObjectParameterivARB(p.Fragment().Handle(), GL_OBJECT_COMPILE_STATUS_ARB, &fragmentCompiled);
        // EXPECT and not ASSERT, so one bad source doesn't hide the rest and Release is still
        // reached.
        EXPECT_TRUE(fragmentCompiled);
        EXPECT_TRUE(linked(p));
        p.Release();
    }
}
