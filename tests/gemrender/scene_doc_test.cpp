/*
 * Checks a scene document together with its options: what it answers with and without a scene, how
 * its modified state follows scene and lighting, and how the options store and load three tagged
 * chunks. The chunk tests set state on one Document, store it to an in-memory Archive and load the
 * bytes into a second, fresh Document. A load writes through the options into the scene, render
 * body and lighting, so the assertions look at all of these. The last tests attach a recording
 * renderer to the HDR extension data and count what the HDR functions ask of it.
 */
#include "Stones.h"

#include "gemrender/Crystal.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/colour/Colour.h"
#include "gemrender/diamond/UserDiamond.h"
#include "rendering/scene/DocOpt.h"
#include "rendering/scene/HDRData.h"
#include "rendering/scene/HdrLighting.h"
#include "rendering/scene/SceneDoc.h"
#include "rendering/reflections/InclReflDraw.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/support/RecordFields.h"
#include "radiel/HDRExData.h"
#include "radiel/IRadiel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace scene_doc_test {

using namespace gemrender;

namespace {

// A rendering document as the plug-in makes one: the scene with its
// lighting, a cube stone's render body and the options.
class Document : public CSceneDoc {
public:
    // The body is given the addresses of the stone and the crystal, so both are declared before
    // it: members are built in declaration order and destroyed in reverse.
    explicit Document(IRadiel* library = nullptr)
        : CSceneDoc(library), stone(stones::cube(1)), body(IdentityPlacement(), &stone, &crystal), lighting(8)
    {
        // The links run both ways: the base finds the options and the body, and the options find
        // the scene and lighting through their document. The pointers aim at members of this
        // object, so they hold only while it stays where it is.
        options = &opt;
        renderBody = &body;
        opt.document = this;
        GetScene1()->SetRenderBody(&body);
        GetScene1()->SetLighting(&lighting);
    }

    gemrender::POLYHEDRON stone;
    CIsotropicCrystal crystal;
    RenderBody body;
    TestLight lighting;
    CDocOpt opt;
};

// A document whose scene could not be made.
class SceneLess : public CSceneDoc {
public:
    // The base constructor runs first, then its scene is dropped, so every later call on this
    // document meets a null scene.
    SceneLess() : CSceneDoc(nullptr) { scene_.reset(); }
};

// Storing returns the number of bytes written, 220 here, while loading returns 1 or 0. A wrong
// count is reported but the bytes are still handed back.
std::string simulationBytes(Document& doc)
{
    Archive a = Archive::Storing();
    EXPECT_EQ(doc.opt.SerializeSimulation(a, CDocOpt::kSimulationSize), 220);
    return a.Bytes();
}

// The expected size is what the caller claims for the chunk and may differ from the length of the
// bytes. The position tells how far the archive moved, so a test can check the skipping as well as
// the result.
int readSimulation(Document& doc, const std::string& bytes, uint32_t expected, size_t* position = nullptr)
{
    Archive a = Archive::Loading(bytes);
    const int r = doc.opt.SerializeSimulation(a, expected);
    if (position)
        *position = a.Position();
    return r;
}

// A version-v chunk of the fields up to `size` bytes, from a version-6
// chunk of the document's state.
std::string olderChunk(Document& doc, char digit, size_t size)
{
    // The fields of an older version are a prefix of the newest chunk, so cutting it and changing
    // the digit at index 7, just after the seven letters of the tag, is enough. Digit '3' with 112
    // bytes keeps offsets 0 to 111.
    std::string bytes = simulationBytes(doc).substr(0, size);
    bytes[7] = digit;
    return bytes;
}

}  // namespace

TEST(DocOptTest, Defaults)
{
    CDocOpt opt;
    for (const CDocOpt::RayDepths& pair : opt.rayDepths) {
        EXPECT_EQ(pair.reflectionLevels, 5);
        EXPECT_EQ(pair.maxBounces, 30);
    }
    EXPECT_EQ(opt.furtherA, 2);
    EXPECT_EQ(opt.furtherB, 4);
    EXPECT_EQ(opt.aperture[0], 25.0);
    EXPECT_EQ(opt.aperture[1], -2.5);
    EXPECT_EQ(opt.aperture[2], 2.0);
    EXPECT_EQ(opt.aperture[3], 4.5);
    EXPECT_EQ(opt.view.distance, 1000.0);
    EXPECT_EQ(opt.view.FieldSize(), 65.0);
    EXPECT_EQ(opt.view.mode, 0);
    // This object was given no document to ask, and the kind is then 1, the same answer that
    // unlisted diamond codes get below.
    EXPECT_EQ(opt.CurrentKind(), 1);
}

TEST(DocOptTest, DiamondKindsAndRayDepthResets)
{
    // Codes are matched singly and not by range: 256 and 268 give 0 but 257, which lies between
    // them, gives 1, and so does 417 right after 416.
    const std::pair<int32_t, int> kinds[] = {{256, 0}, {268, 0}, {416, 2}, {0, 1}, {257, 1}, {417, 1}};
    for (const auto& [code, kind] : kinds)
        EXPECT_EQ(CDocOpt::DiamondKind(code), kind) << code;

    Document doc;
    USERDIAMOND user;
    // A user diamond makes the current kind 2, so the reset of the current kind and ApplyRayDepths
    // below both work on pair 2.
    doc.diamond = &user;
    EXPECT_EQ(doc.opt.CurrentKind(), 2);
    // Gives all pairs and both further values numbers unlike the defaults 5, 30, 2 and 4, so that
    // a reset field and an untouched one can be told apart.
    auto scramble = [&doc] {
        for (auto& pair : doc.opt.rayDepths)
            pair = {1, 2};
        doc.opt.furtherA = doc.opt.furtherB = 0;
    };
    scramble();
    doc.opt.ResetRayDepths(3);  // the current kind only
    EXPECT_EQ(doc.opt.rayDepths[2].maxBounces, 30);
    EXPECT_EQ(doc.opt.rayDepths[1].maxBounces, 2);
    // Argument 0 restores pair 0 and leaves the further values at 0. Argument 4 below brings back
    // 2 and 4 together with pair 1.
    doc.opt.ResetRayDepths(0);
    EXPECT_EQ(doc.opt.rayDepths[0].reflectionLevels, 5);
    EXPECT_EQ(doc.opt.furtherA, 0);
    doc.opt.ResetRayDepths(7);  // nothing
    EXPECT_EQ(doc.opt.rayDepths[1].maxBounces, 2);
    doc.opt.ResetRayDepths(4);
    EXPECT_EQ(doc.opt.rayDepths[1].maxBounces, 30);
    EXPECT_EQ(doc.opt.furtherA, 2);
    EXPECT_EQ(doc.opt.furtherB, 4);

    // The scene must receive 3 and 12 from the current kind's pair. Pair 1 holds other numbers to
    // show that they are not taken.
    doc.opt.rayDepths[2] = {3, 12};
    doc.opt.rayDepths[1] = {4, 14};
    doc.opt.ApplyRayDepths();
    EXPECT_EQ(doc.GetScene()->GetFirstDepth(), 3u);
    EXPECT_EQ(doc.GetScene()->GetLastDepth(), 12);
}

TEST(SceneDocTest, ConstructionMakesSceneDataAndEnvironment)
{
    Document doc(Radiel());
    Scene1* scene = doc.GetScene1();
    ASSERT_NE(scene, nullptr);
    // The mask picks four bits and expects 0x4 alone among them, so 0x8, 0x10 and 0x800 must be
    // clear while bits outside the mask are left open.
    EXPECT_EQ(scene->GetDisplayFlags() & (0x4 | 0x8 | 0x10 | 0x800), 0x4u);
    EXPECT_EQ(scene->GetSpectralResolution(), 1u);
    EXPECT_EQ(scene->GetWavelengthCount(), 3u);
    EXPECT_EQ(scene->GetInclusions(), &doc.Inclusions());
    // The plug-in's scene builds and draws inclusion reflections.
    EXPECT_EQ(scene->GetFacetReflections(), &InclusionReflections());
    ASSERT_NE(doc.GetHDRData(), nullptr);
    IEnvironment* env = doc.GetHDRData()->GetEnvironment();
    ASSERT_NE(env, nullptr);
    // The document itself is the illumination source of its environment. The cast gives the
    // address of that base, which can differ from the address of the whole document.
    EXPECT_EQ(env->GetIlluminationSource(), static_cast<IIlluminationSource*>(&doc));
    EXPECT_NE(doc.GetHDRData()->GetHDRExData(), nullptr);
    // The observer image is handed over even when its photograph is missing.
    EXPECT_NE(doc.GetHDRData()->GetObserverImage(), nullptr);
    EXPECT_EQ(doc.Kind(), 2);
    EXPECT_EQ(doc.options, &doc.opt);
}

TEST(SceneDocTest, WithoutASceneTheAnswersAreDefaults)
{
    SceneLess doc;
    double gamma = 0;
    doc.GetGamma(gamma);
    EXPECT_EQ(gamma, 1 / 2.2);
    EXPECT_EQ(doc.GetLighting(), nullptr);
    EXPECT_EQ(doc.GetColourTransform(), nullptr);
    // The initialiser sets element 0 to 7 and the rest to 0. The 7 must survive, since without a
    // scene the arrays are not written; a caller has to fill them beforehand.
    double M[9] = {7}, Minv[9] = {7};
    doc.GetColourMatrices(M, Minv);
    EXPECT_EQ(M[0], 7);
    // The document keeps a modified state of its own, so it can be asked and cleared even with no
    // scene behind it.
    EXPECT_TRUE(doc.IsModified());
    doc.ClearModified();
    EXPECT_FALSE(doc.IsModifiedAny());
}

TEST(SceneDocTest, ModifiedFollowsTheSceneAndItsLighting)
{
    Document doc;
    EXPECT_TRUE(doc.IsModified());
    // Clearing passes down to the lighting. If it stopped at the document, the lighting's own flag
    // would make IsModified true again at once.
    doc.SetModified(false);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.lighting.IsModified());
    doc.lighting.SetLightIntensity(0, 0.5);
    EXPECT_TRUE(doc.IsModified());
    doc.ClearModified();
    EXPECT_FALSE(doc.IsModifiedAny());
    doc.GetScene()->SetModified(1);
    EXPECT_TRUE(doc.IsModified());
    doc.SetModified(false);
    // Setting does not pass down as clearing does: the document now reports modified while its
    // scene stays unmodified.
    doc.SetModified(true);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.GetScene()->IsModified());
}

TEST(SceneDocTest, ColourMatricesAreTheTransformAndItsInverse)
{
    Document doc;
    double M[9], Minv[9], product[9];
    doc.GetColourMatrices(M, Minv);
    double out[3];
    // Transforming (0, 1, 0) yields the middle column of the matrix, which sits at indices 1, 4
    // and 7 in row order.
    const double unit[3] = {0, 1, 0};
    doc.GetColourTransform()->Transform(out, unit);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(M[3 * row + 1], out[row]);
    Matrix3Multiply(M, Minv, product);
    // The test i % 4 == 0 picks 0, 4 and 8, the diagonal of the product.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product[i], i % 4 == 0 ? 1.0 : 0.0, 1e-12) << i;
}

TEST(SimulationChunkTest, WritesTwoHundredTwentyBytesAndReadsBackEqual)
{
    Document doc;
    Scene1& s = *doc.GetScene1();
    doc.opt.rayDepths[0] = {1, 11};
    doc.opt.rayDepths[2] = {3, 33};
    s.SetIlluminant(9);
    doc.opt.aperture[2] = 3.25;
    // A scene without a record stores a chunk that leaves the reader's numbers alone, so the
    // record has to be attached here for 3.25 to come back.
    s.SetApertureRecord(doc.opt.aperture);
    doc.body.SetFacingOnly(true);
    doc.body.SetFacingWeight(0.25);
    doc.body.SetSideWeight(0.75);
    s.SetSpectralResolution(3);
    s.SetNoDispersion(1);
    s.SetOptionB(1);
    // The bit is added to the mode already there, so the other mode bits keep their values.
    s.SetChannelMode(s.GetChannelMode() | 4);
    s.SetOutputMode(1);
    s.SetAdaptation(0.8);
    s.SetSettingC(5);
    s.SetSettingE(6);
    const uint32_t block[6] = {1, 2, 3, 4, 5, 6};
    s.SetSettingBlock(block);
    const std::string bytes = simulationBytes(doc);
    ASSERT_EQ(bytes.size(), 220u);
    EXPECT_EQ(bytes.substr(0, 8), "Simulat6");

    Document back;
    // Spoiled first, so that the 3.25 checked below can only have come from the chunk.
    back.opt.aperture[2] = 0;
    size_t position = 0;
    EXPECT_EQ(readSimulation(back, bytes, 220, &position), 1);
    EXPECT_EQ(position, 220u);
    Scene1& b = *back.GetScene1();
    EXPECT_EQ(back.opt.rayDepths[0].maxBounces, 11);
    EXPECT_EQ(back.opt.rayDepths[2].reflectionLevels, 3);
    EXPECT_EQ(b.GetIlluminant(), 9u);
    // This compares addresses: after loading, the scene points at the options' own array and not
    // at a copy, so the array must live as long as the scene uses it.
    EXPECT_EQ(b.GetApertureRecord(), back.opt.aperture);
    EXPECT_EQ(back.opt.aperture[2], 3.25);
    EXPECT_TRUE(back.body.FacingOnly());
    EXPECT_EQ(back.body.FacingWeight(), 0.25);
    EXPECT_EQ(back.body.SideWeight(), 0.75);
    EXPECT_EQ(b.GetSpectralResolution(), 3u);
    EXPECT_EQ(b.GetNoDispersion(), 1);
    EXPECT_EQ(b.GetOptionB(), 1);
    EXPECT_EQ(b.GetChannelMode() & 4, 4);
    EXPECT_EQ(b.GetOutputMode(), 1);
    EXPECT_EQ(b.GetAdaptation(), 0.8);
    EXPECT_EQ(b.GetSettingC(), 5u);
    EXPECT_EQ(b.GetSettingE(), 6u);
    EXPECT_EQ(b.GetSettingBlock()[5], 6u);
    // Storing the loaded state again must give identical bytes, which also covers stored fields
    // that the checks above do not name.
    EXPECT_EQ(simulationBytes(back), bytes);
}

TEST(SimulationChunkTest, VersionZeroSetsRayDepthsAndTheDefaultsOfNewerFields)
{
    Document doc;
    doc.opt.rayDepths[1] = {7, 70};
    const std::string chunk = olderChunk(doc, '0', 32);
    Document back;
    Scene1& s = *back.GetScene1();
    // The settings are moved away from their defaults to tell two cases apart. Setting D, output
    // mode, adaptation and the typed setting are reset by the load, for example 0.5 becomes 0.95,
    // while illuminant and spectral resolution keep 3 and 4.
    s.SetSettingD(1);
    s.SetOutputMode(2);
    s.SetAdaptation(0.5);
    s.SetIlluminant(3);
    s.SetSpectralResolution(4);
    back.body.SetTypedSetting(TYPED_BACK, 0.3);
    EXPECT_EQ(readSimulation(back, chunk, 32), 1);
    EXPECT_EQ(back.opt.rayDepths[1].maxBounces, 70);
    EXPECT_EQ(s.GetSettingD(), 0);
    EXPECT_EQ(s.GetOutputMode(), 0);
    EXPECT_EQ(s.GetAdaptation(), 0.95);
    EXPECT_EQ(back.body.TypedType(), 0);
    EXPECT_EQ(back.body.TypedValue(), 0.0);
    // Fields the version lacks keep their state.
    EXPECT_EQ(s.GetIlluminant(), 3u);
    EXPECT_EQ(s.GetSpectralResolution(), 4u);
}

TEST(SimulationChunkTest, VersionsAndExpectedSizes)
{
    Document doc;
    doc.GetScene1()->SetOptionB(1);
    doc.GetScene1()->SetNoDispersion(1);
    // Ten more bytes and the digit 9 imitate a later version 230 bytes long. Its known fields are
    // still read although the result is 0, so a caller cannot take 0 to mean that nothing was
    // loaded.
    std::string newer = simulationBytes(doc) + std::string(10, '\x7F');
    newer[7] = '9';
    struct Case {
        std::string bytes;
        uint32_t expected;
        int result;
        uint8_t optionB;        // read at offset 112 (version 4 on)
        uint8_t noDispersion;   // read at offset 96 (version 2 on)
    };
    // A field is read only when it is whole. A size of 98 cuts the one at offset 96, which stays
    // 0, and the result is 0. A size of 100 ends on a field boundary, so that field is read and
    // the result is 1. An archive of 110 bytes still gives the field at 96 but not the one at 112.
    const Case cases[] = {
        // Newer digits read as 6; the surplus is skipped.
        {newer, 230, 0, 1, 1},
        // A version-6 chunk cut at 98 bytes by its expected size: nothing
        // past the size is read, the rest of the size is skipped.
        {simulationBytes(doc), 98, 0, 0, 0},
        {simulationBytes(doc), 100, 1, 0, 1},
        // A version-3 chunk is 112 bytes.
        {olderChunk(doc, '3', 112), 112, 1, 0, 1},
        // A tag that is not "Simulat".
        {"Simulxx6" + simulationBytes(doc).substr(8), 220, 0, 0, 0},
        // The archive ends inside the chunk.
        {simulationBytes(doc).substr(0, 110), 220, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Document back;
        size_t position = 0;
        EXPECT_EQ(readSimulation(back, c.bytes, c.expected, &position), c.result) << c.expected;
        // Whatever went wrong, the archive must stand at the expected size, or at the end of the
        // data if that comes first: 98 for the cut chunk, 110 for the short one. Data stored after
        // the chunk then remains readable.
        EXPECT_EQ(position, std::min<size_t>(c.expected, c.bytes.size())) << c.expected;
        EXPECT_EQ(back.GetScene1()->GetOptionB(), c.optionB) << c.expected;
        EXPECT_EQ(back.GetScene1()->GetNoDispersion(), c.noDispersion) << c.expected;
    }
}

TEST(SimulationChunkTest, NoApertureKeepsTheRecordAndNullsTheScenes)
{
    Document doc;
    doc.GetScene1()->SetApertureRecord(nullptr);
    const std::string bytes = simulationBytes(doc);
    Document back;
    // The reader starts with a record attached and 99 as a mark. Loading must detach the record
    // from the scene without touching the numbers in the options.
    back.opt.aperture[0] = 99;
    back.GetScene1()->SetApertureRecord(back.opt.aperture);
    EXPECT_EQ(readSimulation(back, bytes, 220), 1);
    EXPECT_EQ(back.GetScene1()->GetApertureRecord(), nullptr);
    EXPECT_EQ(back.opt.aperture[0], 99);
}

TEST(SimulationChunkTest, SmallWeightsLeaveTheResetBody)
{
    Document doc;
    doc.body.SetFacingOnly(true);
    const std::string bytes = simulationBytes(doc);  // weights 0
    Document back;
    // The stored weights are 0, so both 0.5 values must be gone after the load, and no side may be
    // left with a glow, while facing-only still arrives from the chunk.
    back.body.SetFacingWeight(0.5);
    back.body.SetSideWeight(0.5);
    EXPECT_EQ(readSimulation(back, bytes, 220), 1);
    EXPECT_EQ(back.body.FacingWeight(), 0.0);
    EXPECT_EQ(back.body.SideWeight(), 0.0);
    EXPECT_TRUE(back.body.FacingOnly());
    for (const SideRecord& side : back.body.Sides())
        EXPECT_EQ(side.glow, 0.0);
}

namespace {

// Lays out the 32 bytes by hand, an eight-character tag and three doubles at offsets 8, 16 and 24,
// so that tests can feed sizes and angles that a stored document would not have. A tag of another
// length would shift the doubles.
std::string observerChunk(double size, double angle, double distance, const char* tag = "Obsrver0")
{
    std::string r = tag;
    putF64(r, size);
    putF64(r, angle);
    putF64(r, distance);
    return r;
}

int readObserver(Document& doc, const std::string& bytes)
{
    Archive a = Archive::Loading(bytes);
    return doc.opt.SerializeObserver(a);
}

}  // namespace

TEST(ObserverChunkTest, WriteAndRead)
{
    Document doc;
    doc.lighting.SetObserverDistance(605);
    doc.lighting.SetObserverRadius(75);
    doc.opt.view.SetDistanceKeepingField(800);
    Archive a = Archive::Storing();
    EXPECT_EQ(doc.opt.SerializeObserver(a), 32);
    ASSERT_EQ(a.Bytes().size(), 32u);
    EXPECT_EQ(a.Bytes().substr(0, 8), "Obsrver0");

    Document back;
    EXPECT_EQ(readObserver(back, a.Bytes()), 1);
    // The chunk holds a size and an angle instead of the distance, so 605 is worked out again on
    // loading and agrees only up to rounding. The view distance is compared exactly.
    EXPECT_NEAR(back.lighting.ObserverDistance(), 605, 1e-9);
    EXPECT_NEAR(back.lighting.ObserverRadius(), 75, 1e-12);
    EXPECT_EQ(back.opt.view.distance, 800);
    EXPECT_NEAR(back.opt.view.FieldSize(), 65.0, 1e-12);
}

TEST(ObserverChunkTest, NoDistanceFromAZeroSizeOrAngle)
{
    struct Case {
        double size, angle;
    };
    // A zero size, and (mended) an angle whose sine is 0 or negative.
    for (const Case& c : {Case{0, 7}, Case{10, 0}, Case{10, -5}, Case{10, 200}}) {
        Document doc;
        EXPECT_EQ(readObserver(doc, observerChunk(c.size, c.angle, 1000)), 1);
        // These loads succeed although no distance follows from their values; the sine of 200
        // degrees, for instance, is about -0.34. The distance is then 600, while the radius still
        // becomes half the size, even when that is 0.
        EXPECT_EQ(doc.lighting.ObserverDistance(), 600.0) << c.size << " " << c.angle;
        EXPECT_EQ(doc.lighting.ObserverRadius(), c.size / 2);
    }
}

TEST(ObserverChunkTest, WrongTagsAndShortChunks)
{
    Document doc;
    doc.lighting.SetObserverDistance(321);
    // The digit is part of the tag here, so another one is refused outright, unlike in the
    // simulation chunk, where newer digits are still read.
    EXPECT_EQ(readObserver(doc, observerChunk(10, 5, 1000, "Obsrver1")), 0);
    EXPECT_EQ(readObserver(doc, observerChunk(10, 5, 1000, "Monitor0")), 0);
    // Thirty bytes cut the last double. The two complete values before it must not be applied
    // either, which is why the distance still has to be 321 below.
    EXPECT_EQ(readObserver(doc, observerChunk(10, 5, 1000).substr(0, 30)), 0);
    EXPECT_EQ(doc.lighting.ObserverDistance(), 321);
}

TEST(MonitorChunkTest, GammaRoundTrip)
{
    Document doc;
    doc.GetScene()->SetGamma(0.6);
    Archive a = Archive::Storing();
    EXPECT_EQ(doc.opt.SerializeMonitor(a), 16);
    EXPECT_EQ(a.Bytes().substr(0, 8), "Monitor0");
    Document back;
    Archive in = Archive::Loading(a.Bytes());
    EXPECT_EQ(back.opt.SerializeMonitor(in), 1);
    EXPECT_EQ(back.GetScene()->GetGamma(), 0.6);
    // Two ways to fail: another digit in the tag, and data that ends after 12 of the 16 bytes, in
    // the middle of the gamma value.
    for (const std::string& bad : {std::string("Monitor1") + a.Bytes().substr(8), a.Bytes().substr(0, 12)}) {
        Archive wrong = Archive::Loading(bad);
        EXPECT_EQ(back.opt.SerializeMonitor(wrong), 0);
    }
}

TEST(DocOptTest, SetObserverKeepsTheFieldSize)
{
    Document doc;
    // The lighting takes half of the size 20 as its radius, while the options keep the full 20.
    // The view moves from its default distance of 1000 to 500, and the field size must stay 65 all
    // the same.
    EXPECT_EQ(doc.opt.SetObserver(20, 300, 500), 1);
    EXPECT_EQ(doc.lighting.ObserverDistance(), 300);
    EXPECT_EQ(doc.lighting.ObserverRadius(), 10);
    EXPECT_EQ(doc.opt.view.distance, 500);
    EXPECT_NEAR(doc.opt.view.FieldSize(), 65.0, 1e-12);
    EXPECT_EQ(doc.opt.observerSize, 20);
}

namespace {

// A renderer attached to the extension data, recording what it is asked.
struct Recorder : IExDataRenderer {
    int32_t RenderAgain() override { return ++renders; }
    void SetLightingDistance(double d) override { distances.push_back(d); }
    void ApplyObserver(double b, bool, IObserverImage* image) override
    {
        brightness = b;
        observer = image;
        ++observerApplied;
    }
    // Codes are or-ed together, so the record shows which events arrived but not how often: two
    // events of code 4 still leave 4.
    int32_t Heard(IEventsContainer*, int32_t e, void*)
    {
        events |= e;
        return 0;
    }
    int renders = 0;
    int events = 0;
    std::vector<double> distances;
    double brightness = 0;
    IObserverImage* observer = nullptr;
    int observerApplied = 0;
};

}  // namespace

TEST(HdrLightingTest, NothingWithoutARenderer)
{
    Document doc(Radiel());
    EXPECT_EQ(RefreshHdrSettings(&doc), 0);
    // The void calls have no result to check. What is tested is that they return at all, with a
    // library but no renderer, and then with no library.
    SetHdrDistanceForMode(&doc, 2);
    ReloadObserverImage(&doc);
    Document noLibrary;
    EXPECT_EQ(RefreshHdrSettings(&noLibrary), 0);
    SetHdrDistanceForMode(&noLibrary, 2);
    ReloadObserverImage(&noLibrary);
    EXPECT_EQ(RefreshHdrSettings(nullptr), 0);
}

TEST(HdrLightingTest, TheAttachedRendererIsAsked)
{
    Document doc(Radiel());
    auto* ex = dynamic_cast<HDRExDataImpl*>(doc.GetHDRData()->GetHDRExData());
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->GetOwner(), doc.GetHDRData());
    Recorder renderer;
    ex->AttachRenderer(&renderer);
    EXPECT_EQ(RefreshHdrSettings(&doc), 1);
    SetHdrDistanceForMode(&doc, 2);
    SetHdrDistanceForMode(&doc, 15);
    // Mode 2 hands over 446 and mode 15 hands over 0. Each of the two calls also renders once,
    // which together with the refresh makes 3.
    EXPECT_EQ(renderer.distances, (std::vector<double>{446, 0}));
    EXPECT_EQ(renderer.renders, 3);

    IEnvironment* before = doc.GetHDRData()->GetEnvironment();
    ex->SetObserverSettings(0.5, true, doc.GetHDRData()->GetObserverImage());
    // A new environment tells the extension data's listeners (event 4).
    EventSubscription<Recorder> subscription;
    // Subscribed after the observer settings are made, so that the events collected are those of
    // the reload.
    ASSERT_TRUE(subscription.Attach(static_cast<IHDRExData*>(ex), &renderer, &Recorder::Heard));
    ReloadObserverImage(&doc);
    EXPECT_EQ(renderer.events, 4);
    // The reload replaces the environment, so a pointer fetched earlier no longer names the
    // current one and has to be fetched again.
    EXPECT_NE(doc.GetHDRData()->GetEnvironment(), before);
    EXPECT_EQ(renderer.observerApplied, 1);
    EXPECT_EQ(renderer.brightness, 0.5);
    EXPECT_EQ(renderer.renders, 4);
    // The recorder was declared after the document and is destroyed before it. Detaching keeps the
    // extension data from holding a pointer to a dead object in between.
    ex->AttachRenderer(nullptr);
}

}  // namespace scene_doc_test
