// The shared rendering document: construction, host lighting choices,
// trace settings, the saved state and the rendering container reader.
#include "gemrender/Crystal.h"
#include "gemrender/Lighting.h"
#include "gemrender/LightingPresets.h"
#include "rendering/scene/BuiltInBlob.h"
#include "rendering/scene/HDRData.h"
#include "gemrender/scene/Scene1.h"
#include "radiel/HDRExData.h"
#include "radiel/IHDRDataSerializer.h"
#include "radiel/IRadiel.h"
#include "gemrender/lighting/LightingText.h"
#include "rendering/view/RenderingDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace rendering;
using gemrender::Archive;

namespace {

// Exercises the rendering document: its starting values, the lighting and trace choices, the byte
// layout of its saved state and the reader for record containers. The fixture runs over the real
// HDR library with this recorder attached, so distances pushed to the environment can be read
// back. PlainDoc has no library, which keeps HDR bytes out of its saved state. State tests write
// bytes and read them into the same or another document; container tests build theirs with
// container() or take the built-in blob. Tests that need the GPU skip themselves where it is not
// supported.
struct Recorder : IExDataRenderer {
    int32_t RenderAgain() override { return ++renders; }
    void SetLightingDistance(double d) override { distances.push_back(d); }
    void ApplyObserver(double, bool, IObserverImage*) override { ++observerApplied; }
    int renders = 0, observerApplied = 0;
    std::vector<double> distances;
};

// A document over the real HDR library, with a recorder in place of its
// GPU renderer to see the environment values.
class RenderingDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = new CRenderingDoc(Radiel());
        doc->AddRef();
        // The recorder can be attached only through the implementation class, hence the cast. The
        // document's construction is over by now, so the recorder sees later changes only.
        ex = dynamic_cast<HDRExDataImpl*>(doc->GetHDRData()->GetHDRExData());
        ASSERT_NE(ex, nullptr);
        ex->AttachRenderer(&recorder);
    }
    void TearDown() override
    {
        // Detached while ex is still sure to exist: Release may end the document that ex was
        // obtained from.
        ex->AttachRenderer(nullptr);
        doc->Release();
    }
    gemrender::TestLight& lighting() { return *doc->GetLighting(); }
    // The background and top lights are found by position, second to last and last, so a lighting
    // that appended further lights would break both helpers.
    const gemrender::Light& backgroundLight() { return lighting().GetLight(lighting().LightCount() - 2); }
    const gemrender::Light& topLight() { return lighting().GetLight(lighting().LightCount() - 1); }

    CRenderingDoc* doc = nullptr;
    HDRExDataImpl* ex = nullptr;
    Recorder recorder;
};

TEST_F(RenderingDocTest, ANewDocumentHasLighting3AndTracePairA)
{
    EXPECT_EQ(doc->LightingNumber(), 3);
    EXPECT_DOUBLE_EQ(lighting().ObserverDistance(), 23);
    EXPECT_DOUBLE_EQ(doc->Options().observerSize, 11.5);
    EXPECT_DOUBLE_EQ(doc->Options().view.distance, 10000);
    // Half the observer size over the view distance: atan(5.75 / 10000), about 0.000575 radians.
    EXPECT_NEAR(doc->Options().view.halfAngle, std::atan(11.5 / 2 / 10000), 1e-15);
    EXPECT_EQ(doc->TracePair()[0], 5);
    EXPECT_EQ(doc->TracePair()[1], 30);
    EXPECT_EQ(doc->GetScene1()->GetFirstDepth(), 5u);
    EXPECT_EQ(doc->GetScene1()->GetLastDepth(), 30);
    EXPECT_EQ(doc->GetScene1()->GetSpectralResolution(), 1u);
    EXPECT_FALSE(backgroundLight().flags & gemrender::LIGHT_ON);
    EXPECT_FALSE(topLight().flags & gemrender::LIGHT_ON);
    EXPECT_EQ(doc->Kind(), 2);
    EXPECT_EQ(doc->GetScene1()->GetRenderBody(), doc->renderBody);
}

TEST_F(RenderingDocTest, TraceSettingsByType)
{
    struct Case {
        int type, first, second;
    };
    // Type -1 gives the same pair as type 3. Type 0 comes last on purpose: getting 5, 30 back
    // shows that the other types did not overwrite the chosen pair.
    for (const Case& c : {Case{1, 2, 4}, Case{2, 3, 30}, Case{3, 2, 12}, Case{-1, 2, 12}, Case{0, 5, 30}}) {
        doc->ApplyTraceSettings(c.type);
        EXPECT_EQ(doc->TracePair()[0], c.first) << c.type;
        EXPECT_EQ(doc->TracePair()[1], c.second) << c.type;
        EXPECT_EQ(doc->GetScene1()->GetLastDepth(), c.second);
    }
    // Type 0 stands for the pair picked by SetTraceChoice, so after choice 1 it gives 2, 12
    // instead of 5, 30.
    doc->SetTraceChoice(1);
    doc->ApplyTraceSettings(0);
    EXPECT_EQ(doc->TracePair()[0], 2);
    EXPECT_EQ(doc->TracePair()[1], 12);
}

TEST_F(RenderingDocTest, HostLightingsSetTheirLightsObserverAndEnvironment)
{
    // Drops earlier values, so that the distance checked below must come from this choice of
    // lighting.
    recorder.distances.clear();
    doc->ChooseHostLighting(1);
    EXPECT_EQ(doc->LightingNumber(), 1);
    EXPECT_TRUE(backgroundLight().flags & gemrender::LIGHT_ON);
    EXPECT_DOUBLE_EQ(backgroundLight().intensity, 0x80 / 255.0);
    EXPECT_DOUBLE_EQ(backgroundLight().azimuth, 180);
    EXPECT_DOUBLE_EQ(backgroundLight().elevation, 0);
    EXPECT_FALSE(topLight().flags & gemrender::LIGHT_ON);
    EXPECT_NEAR(lighting().ObserverDistance(), 605, 1e-6);
    // The view distance and the lighting's observer distance are separate values, 600 and 605
    // here, and a change to one must not be assumed to reach the other.
    EXPECT_DOUBLE_EQ(doc->Options().view.distance, 600);
    ASSERT_FALSE(recorder.distances.empty());
    EXPECT_DOUBLE_EQ(recorder.distances.back(), 127);
    EXPECT_EQ(doc->GetScene1()->GetNoDispersion(), 0);

    doc->ChooseHostLighting(7);
    EXPECT_DOUBLE_EQ(backgroundLight().intensity, 0x2B / 255.0);
    // Lighting 7 turns dispersion off; the next choice has to turn it on again, so the flag is set
    // on each change and not left over.
    EXPECT_EQ(doc->GetScene1()->GetNoDispersion(), 1);

    doc->ChooseHostLighting(10);
    // The number asked for and the number reported can differ: 10 is stored as 8.
    EXPECT_EQ(doc->LightingNumber(), 8);
    EXPECT_EQ(doc->GetScene1()->GetNoDispersion(), 0);

    doc->ChooseHostLighting(9);
    EXPECT_EQ(doc->LightingNumber(), 9);
    EXPECT_DOUBLE_EQ(lighting().ObserverRadius(), 75);
    EXPECT_NEAR(lighting().ObserverDistance(), 605, 1e-4);
    EXPECT_DOUBLE_EQ(lighting().Scale(), 1.6);

    const gemrender::TestLight* before = doc->GetLighting();
    const size_t values = recorder.distances.size();
    // 0 and 11 lie just outside the accepted numbers. A refused number keeps the lighting object
    // itself, not an equal copy, and sends no distance to the environment.
    for (int n : {0, 11, -3}) {
        doc->ChooseHostLighting(n);
        EXPECT_EQ(doc->LightingNumber(), 9);
        EXPECT_EQ(doc->GetLighting(), before);
    }
    EXPECT_EQ(recorder.distances.size(), values);
}

// A null text changes nothing, while a text that fails to read resets the lighting number to 0
// although the lighting stays. A successful read installs a new object, so a pointer from
// GetLighting() must be fetched again afterwards.
TEST_F(RenderingDocTest, ALightingTextThatDoesNotReadKeepsTheLightingAndAnswersFalse)
{
    const gemrender::TestLight* before = doc->GetLighting();
    EXPECT_FALSE(doc->ApplyLightingText(nullptr));
    EXPECT_EQ(doc->LightingNumber(), 3);
    EXPECT_FALSE(doc->ApplyLightingText("lighting 4\nnot a header\n"));
    EXPECT_EQ(doc->LightingNumber(), 0);
    EXPECT_EQ(doc->GetLighting(), before);
    EXPECT_TRUE(doc->ApplyLightingText(gemrender::FindLightingPreset(2)));
    EXPECT_NE(doc->GetLighting(), before);
}

// A document without the HDR library: no GPU, no environment.
struct PlainDoc {
    // Holds one reference for its lifetime, so the document is also released when an ASSERT leaves
    // the test early.
    PlainDoc() : doc(new CRenderingDoc(nullptr)) { doc->AddRef(); }
    ~PlainDoc() { doc->Release(); }
    CRenderingDoc* operator->() const { return doc; }
    CRenderingDoc* doc;
};

// Copies the bytes because a field in the state can start at an unaligned position. The caller
// makes sure that at + 4 lies within the string.
uint32_t u32at(const std::string& s, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

TEST(RenderingDocState, TheSavedStateCarries220AndNoHdrBytesWithoutGpu)
{
    PlainDoc doc;
    ASSERT_FALSE(doc->IsGpuSupported());
    const std::string state = doc->WriteSavedState();
    Archive lightingText = Archive::Storing();
    WriteLightingText(*doc->GetLighting(), lightingText);
    Archive crystal = Archive::Storing();
    gemrender::WriteCrystalRecord(crystal, dynamic_cast<gemrender::CIsotropicCrystal*>(&doc->Crystal()));
    // The lighting text and crystal record vary in length, so both are written separately to find
    // where the fixed part starts.
    const size_t at = lightingText.Bytes().size() + crystal.Bytes().size();
    ASSERT_GT(state.size(), at + 4);
    EXPECT_EQ(u32at(state, at), 220u);
    EXPECT_EQ(state.compare(0, 10, "lighting 4"), 0);
    // The flag 0 ends it.
    EXPECT_EQ(state.back(), '\0');
    // After the length word come 220, 32 and 16 bytes and the flag, so the fixed part is 4 + 220 +
    // 32 + 16 + 1 = 273 bytes.
    EXPECT_EQ(state.size(), at + 4 + 220 + 32 + 16 + 1);
}

TEST_F(RenderingDocTest, WithGpuTheStateCarriesTheHdrDataAndReadsItBack)
{
    if (!doc->IsGpuSupported())
        GTEST_SKIP() << "no GPU support on this display";
    const std::string state = doc->WriteSavedState();
    // The 16-byte field starting with Monitor0 is the last one before the flag, so the flag sits
    // 16 bytes after that name.
    const size_t flag = state.find("Monitor0") + 16;
    ASSERT_LT(flag + 5, state.size());
    EXPECT_EQ(state[flag], '\1');
    // The flag takes one byte and the length four, so the XML starts at flag + 5 and must run
    // exactly to the end.
    EXPECT_EQ(u32at(state, flag + 1), state.size() - flag - 5);
    EXPECT_EQ(state.compare(flag + 5, 5, "<?xml"), 0);
    EXPECT_TRUE(doc->ReadSavedState(state));
}

TEST_F(RenderingDocTest, SaveThenRestoreGivesEqualSettingsAndTraceTable)
{
    doc->ChooseHostLighting(5);
    doc->Options().rayDepths[1].maxBounces = 17;
    CRenderingDocumentState* state = new CRenderingDocumentState;
    state->AddRef();
    ASSERT_TRUE(doc->SaveState(*state));
    // The first pair is the default and the second what choice 1 gives; the last three equal the
    // pairs of types 1, 2 and 3. The 17 set above does not appear here: it travels in the option
    // records.
    EXPECT_EQ(std::vector<int32_t>(state->traceTable, state->traceTable + 12),
              (std::vector<int32_t>{5, 30, 2, 12, 2, 12, 2, 4, 3, 30, 2, 12}));
    const std::string saved(state->bytes.begin(), state->bytes.end());

    CRenderingDoc* other = new CRenderingDoc(nullptr);
    other->AddRef();
    ASSERT_TRUE(other->RestoreState(*state));
    // The restored lighting comes from text and not from a host choice, so its number is 0
    // although 5 was saved.
    EXPECT_EQ(other->LightingNumber(), 0);
    EXPECT_DOUBLE_EQ(other->GetLighting()->ObserverDistance(), lighting().ObserverDistance());
    EXPECT_EQ(other->Options().rayDepths[1].maxBounces, 17);
    // The crystal and option records come back byte for byte.
    const std::string again = other->WriteSavedState();
    // Cuts from the crystal record to the end of the 16-byte Monitor0 field. This leaves out the
    // HDR part, which the saving document may write with a GPU but the restoring one never does.
    auto records = [](const std::string& s) {
        const size_t from = s.find("CRYST"), to = s.find("Monitor0");
        return from == std::string::npos || to == std::string::npos ? std::string() : s.substr(from, to + 16 - from);
    };
    // The lambda returns an empty string when a marker is missing, and two empty strings would
    // compare equal below.
    ASSERT_FALSE(records(saved).empty());
    EXPECT_EQ(records(again), records(saved));
    other->Release();
    state->Release();
}

// A wrong keyword fails the whole read, while an unknown lighting version only skips the lighting.
// For the cut state, 32 + 16 + 1 = 49 bytes follow the 220-byte record; removing 30 leaves 19,
// which ends inside the 32-byte record.
TEST(RenderingDocState, ADamagedStateFailsOrKeepsThePreviousLighting)
{
    PlainDoc doc;
    const std::string state = doc->WriteSavedState();
    EXPECT_FALSE(doc->ReadSavedState("lightning 4\n" + state.substr(state.find('\n') + 1)));
    EXPECT_FALSE(doc->ReadSavedState(""));
    // A version-5 lighting is not read; the rest is.
    std::string newer = state;
    // Index 9 is the version digit of "lighting 4". Replacing one character keeps the length, so
    // the records behind the text stay where they were.
    newer[9] = '5';
    doc->ChooseHostLighting(2);
    EXPECT_TRUE(doc->ReadSavedState(newer));
    EXPECT_EQ(doc->LightingNumber(), 3);
    // Cut inside the option records, and a flag claiming HDR bytes that
    // are not there.
    EXPECT_FALSE(doc->ReadSavedState(state.substr(0, state.size() - 30)));
    // The flag now announces HDR data, and the four length bytes read as 0x7FFFFFFF, or
    // 2147483647, with only the six characters of "<xml/>" behind them.
    std::string claims = state;
    claims.back() = '\1';
    claims += std::string("\xFF\xFF\xFF\x7F", 4) + "<xml/>";
    EXPECT_FALSE(doc->ReadSavedState(claims));
}

// A container of records at their directory offsets.
std::string container(const std::vector<std::pair<uint32_t, std::string>>& records, uint32_t claimed = 0)
{
    std::string out = "TITLE 02";
    // claimed lets a test state a false entry count; when it is 0, the real number of records is
    // written.
    const uint32_t n = records.empty() ? claimed : uint32_t(records.size());
    auto put = [&out](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    put(claimed ? claimed : n);
    put(0);
    // Data starts after the 16-byte header and one 16-byte entry per record. With two records, the
    // first of 5 bytes, the offsets are 48 and 53; nothing is padded.
    uint32_t offset = 16 + 16 * uint32_t(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        put(offset);
        put(uint32_t(i + 1));
        put(records[i].first);
        put(uint32_t(records[i].second.size()));
        offset += uint32_t(records[i].second.size());
    }
    for (const auto& r : records)
        out += r.second;
    return out;
}

// The result is the number of records taken, so 0 covers both an empty container and one that was
// refused.
int readContainer(CRenderingDoc& doc, const std::string& bytes)
{
    return doc.ReadRenderingContainer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(RenderingDocContainer, TheReaderTakesRecordsByTheirDirectoryEntries)
{
    PlainDoc doc;
    size_t size = 0;
    const unsigned char* builtIn = nullptr;
    ASSERT_TRUE(gemrender::FindBuiltInBlob(1, size, builtIn));
    // Lighting, observer and options; without GPU no HDR import.
    EXPECT_EQ(doc->ReadRenderingContainer(builtIn, size), 3);
    EXPECT_EQ(doc->LightingNumber(), 0);

    const std::string lightingText = gemrender::FindLightingPreset(2);
    // An unknown type before the lighting is skipped by its entry.
    EXPECT_EQ(readContainer(*doc.doc, container({{0x1234, "junk!"}, {0x2703, lightingText}})), 1);
    EXPECT_EQ(readContainer(*doc.doc, container({{0x2799, std::string(40, 'x')}, {0x2703, lightingText}})), 1);

    // A directory claiming more entries than there are bytes.
    std::string truncated = container({{0x2703, lightingText}});
    // Leaves 24 bytes: the whole header and half of the only entry.
    truncated.resize(16 + 8);
    EXPECT_EQ(readContainer(*doc.doc, truncated), 0);
    EXPECT_EQ(readContainer(*doc.doc, container({}, 1000000)), 0);

    // An entry whose offset or size leaves the data.
    std::string beyond = container({{0x2703, lightingText}});
    // An end computed in 32 bits would wrap: 0xFFFFFFF0 + 0x20 gives 0x10, which looks like a
    // place inside the data.
    const uint32_t far = 0xFFFFFFF0u;
    std::memcpy(&beyond[16], &far, 4);
    EXPECT_EQ(readContainer(*doc.doc, beyond), 0);
    std::string tooLong = container({{0x2703, lightingText}});
    const uint32_t big = uint32_t(tooLong.size());
    // Byte 28 is the size field of the first entry, 12 bytes into it. The data starts at 32, so a
    // size equal to the whole container runs 32 bytes past the end.
    std::memcpy(&tooLong[28], &big, 4);
    EXPECT_EQ(readContainer(*doc.doc, tooLong), 0);

    EXPECT_EQ(readContainer(*doc.doc, "TITLE 01" + std::string(8, '\0')), 0);
    EXPECT_EQ(doc->ReadRenderingContainer(nullptr, 0), 0);
}

TEST_F(RenderingDocTest, WithGpuTheContainersHdrDataIsImported)
{
    if (!doc->IsGpuSupported())
        GTEST_SKIP() << "no GPU support on this display";
    IHDRDataSerializer* serializer = Radiel()->CreateHDRDataSerializer();
    ASSERT_NE(serializer, nullptr);
    serializer->AddRef();
    const char* text = nullptr;
    ASSERT_EQ(serializer->Save(doc->GetHDRData()), 0);
    ASSERT_EQ(serializer->GetText(&text), 0);
    // The text is copied before the serializer is released, so the test does not rely on the
    // pointer staying valid.
    const std::string xml = text;
    serializer->Release();
    // Both records count, with the HDR data standing before the lighting. Below, text that is not
    // HDR data is refused and adds nothing.
    EXPECT_EQ(readContainer(*doc, container({{0x2713, xml}, {0x2703, gemrender::FindLightingPreset(2)}})), 2);
    EXPECT_EQ(readContainer(*doc, container({{0x2713, "<not hdr data/>"}})), 0);
}

// The built-in container's HDR record is the HDR library's own data file.
TEST_F(RenderingDocTest, TheBuiltInContainersHdrRecordReadsThroughTheLibrarysSerializer)
{
    size_t size = 0;
    const unsigned char* builtIn = nullptr;
    ASSERT_TRUE(gemrender::FindBuiltInBlob(1, size, builtIn));
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, builtIn + at, 4);
        return v;
    };
    ASSERT_GE(size, 16u);
    std::string xml;
    // Walks the directory in the layout that container() writes: offset at 0, type at 8 and size
    // at 12 within each entry. The ASSERTs end the test before anything beyond the blob is read.
    for (uint32_t i = 0, n = u32(8); i < n; ++i) {
        const size_t entry = 16 + 16 * size_t(i);
        ASSERT_LE(entry + 16, size);
        if (u32(entry + 8) == 0x2713) {
            ASSERT_LE(size_t(u32(entry)) + u32(entry + 12), size);
            xml.assign(reinterpret_cast<const char*>(builtIn) + u32(entry), u32(entry + 12));
        }
    }
    ASSERT_FALSE(xml.empty());
    IHDRDataSerializer* serializer = Radiel()->CreateHDRDataSerializer();
    ASSERT_NE(serializer, nullptr);
    serializer->AddRef();
    EXPECT_EQ(serializer->LoadText(doc->GetHDRData(), xml.data(), int32_t(xml.size())), 0);
    serializer->Release();
}

// The count is still 1 after two calls, so GetRenderingDocument hands out the shared document
// without adding a reference. A caller that wants to keep it must AddRef, and must not Release
// what it did not add.
TEST(RenderingDocument, OneProcessDocument)
{
    CRenderingDoc* a = GetRenderingDocument(nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetRenderingDocument(nullptr), a);
    EXPECT_EQ(a->RefCount(), 1);
}

}  // namespace
