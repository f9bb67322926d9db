// The project loaders' type filters and callback holder, the version and
// signature records, the parameter vector and the settings object.

#include "PrintCapture.h"
#include "glue_vc/Version.h"
#include "document/VersionObjects.h"
#include "crystal/ParameterDevoru.h"
#include "document/MemoryStream.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "mainlib/ProjectFilters.h"
#include "glue_vc/Text.h"
#include "glue_vc/Print.h"
#include "ui/settings/SystemSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- Type filters --------------------------------------------------------------------------

struct FilterCase {
    int type;
    int all;
    int skipRegistry;
    int skipScene;
};

class ProjectFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ProjectFilterTest, EachFilterSkipsOnlyItsOwnType)
{
    SkipSceneFilter scene;
    ProjectTypeFilter* filters[] = {&AcceptAllTypesFilter, &SkipRegistryTypesFilter, &scene};
    const FilterCase& c = GetParam();
    EXPECT_EQ(filters[0]->filter(c.type), c.all);
    EXPECT_EQ(filters[1]->filter(c.type), c.skipRegistry);
    EXPECT_EQ(filters[2]->filter(c.type), c.skipScene);
}

INSTANTIATE_TEST_SUITE_P(Codes, ProjectFilterTest,
                         ::testing::Values(FilterCase{8195, 8195, 8195, 8195}, FilterCase{8196, 8196, 0, 8196},
                                           FilterCase{8197, 8197, 8197, 8197}, FilterCase{9216, 9216, 9216, 9216},
                                           FilterCase{9217, 9217, 9217, 0}, FilterCase{9218, 9218, 9218, 9218},
                                           FilterCase{1315, 1315, 1315, 1315}));

TEST(LoadedObjectCallback, HandsTheObjectAndContextToTheRoutine)
{
    struct Seen {
        OBJECT* object = nullptr;
        int calls = 0;
    } seen;
    LoadedObjectCallback holder(
        [](OBJECT* object, void* context) {
            auto* s = static_cast<Seen*>(context);
            s->object = object;
            ++s->calls;
            return 7;
        },
        &seen);
    OBJECT object;
    EXPECT_EQ(holder.notify(&object), 7);
    EXPECT_EQ(seen.object, &object);
    EXPECT_EQ(seen.calls, 1);

    LoadedObjectCallback none(nullptr, &seen);
    EXPECT_EQ(none.notify(&object), 0);
    EXPECT_EQ(seen.calls, 1);
}

// ---- Version and signature records -----------------------------------------------------------

// A record: tag, text (length and bytes), count, pairs.
std::string Record(const char* tag, const std::string& text, int count, const std::vector<std::pair<int, int>>& pairs)
{
    std::string bytes(tag, 4);
    auto put = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(static_cast<uint32_t>(text.size()));
    bytes += text;
    put(static_cast<uint32_t>(count));
    for (auto [key, value] : pairs) {
        put(static_cast<uint32_t>(key));
        put(static_cast<uint32_t>(value));
    }
    return bytes;
}

void ReadRecord(KavemVersionObject& object, const std::string& bytes)
{
    MEMORY_STREAM stream(bytes.size());
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    object.read(stream);
}

std::string Written(KavemVersionObject& object, int* size)
{
    MEMORY_STREAM stream(64);
    *size = object.getSize(stream);
    object.write(stream);
    return std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

TEST(SignatureRecord, IsTheVersionRecordUnderItsOwnTypeCode)
{
    KavemSignatureObject signature;
    EXPECT_EQ(signature.getType(), 0x2007);
    EXPECT_STREQ(signature.getTypeName(), "VERSIONS");
    EXPECT_STREQ(signature.versionText(), KavemVersionText());
    KavemVersionObject versions;
    EXPECT_EQ(versions.getType(), 0x2000);
}

TEST(SignatureRecord, FiveCharactersAndTwoPairsMakeThirtyThreeBytes)
{
    KavemSignatureObject signature;
    // The stored tag is not compared.
    ReadRecord(signature, Record("XXXX", "abcde", 2, {{0x0A01, 3}, {0x0700, 9}}));
    EXPECT_STREQ(signature.versionText(), "abcde");
    EXPECT_EQ(signature.getCount(), 2);
    EXPECT_EQ(signature.getVersion(0x0A01), 3);
    EXPECT_EQ(signature.getVersion(0x0700), 9);

    int size = 0;
    const std::string bytes = Written(signature, &size);
    EXPECT_EQ(size, 33);
    ASSERT_EQ(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 13), std::string("Ver0\x05\0\0\0abcde", 13));

    KavemSignatureObject copy;
    ReadRecord(copy, bytes);
    EXPECT_STREQ(copy.versionText(), "abcde");
    EXPECT_EQ(copy.getVersion(0x0A01), 3);
    EXPECT_EQ(copy.getVersion(0x0700), 9);
}

TEST(SignatureRecord, AnEmptyRecordIsTwelveBytes)
{
    KavemSignatureObject signature;
    ReadRecord(signature, Record("Ver0", "", 0, {}));
    EXPECT_EQ(signature.versionText(), nullptr);
    int size = 0;
    EXPECT_EQ(Written(signature, &size), std::string("Ver0\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(size, 12);
}

TEST(SignatureRecord, ARepeatedKeyKeepsTheLastValue)
{
    KavemSignatureObject signature;
    ReadRecord(signature, Record("Ver0", "v", 3, {{5, 1}, {6, 2}, {5, 3}}));
    EXPECT_EQ(signature.getCount(), 2);
    EXPECT_EQ(signature.getVersion(5), 3);
    EXPECT_TRUE(signature.hasVersion(6));
    EXPECT_FALSE(signature.hasVersion(7));
}

TEST(SignatureRecord, ACountBelowOneReadsNoPairs)
{
    KavemSignatureObject signature;
    ReadRecord(signature, Record("Ver0", "v", -3, {}));
    EXPECT_EQ(signature.getCount(), 0);
}

TEST(SignatureRecord, AShortRecordThrowsTheStreamError)
{
    const std::string whole = Record("Ver0", "abcde", 2, {{1, 2}, {3, 4}});
    for (size_t cut : {2u, 10u, 16u, 28u}) {
        KavemSignatureObject signature;
        try {
            ReadRecord(signature, whole.substr(0, cut));
            ADD_FAILURE() << "read " << cut << " bytes without an error";
        } catch (const _ErrorState& e) {
            EXPECT_EQ(e.code, ERROR_STREAM) << cut;
        }
    }
}

// ---- Parameter vector ------------------------------------------------------------------------

TEST(ParameterDevoru, HoldsCopiesOfTheGivenValues)
{
    double values[] = {1.5, -2.0, 3.25};
    ParameterDevoru v(3, values);
    values[1] = 100;
    ASSERT_EQ(v.count, 3);
    EXPECT_EQ(v.values[1], -2.0);
    EXPECT_EQ(v.mask, 0);

    ParameterDevoru empty;
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.values, nullptr);
    ParameterDevoru none(-1, values);
    EXPECT_EQ(none.values, nullptr);
}

TEST(ParameterDevoru, CopyToReallocatesOnlyForAnotherLength)
{
    const double a[] = {1, 2, 3};
    const double b[] = {9, 9};
    const double c[] = {7, 7, 7};
    ParameterDevoru source(3, a);
    source.mask = 0x5;
    ParameterDevoru shorter(2, b);
    source.copyTo(shorter);
    ASSERT_EQ(shorter.count, 3);
    EXPECT_EQ(shorter.values[2], 3.0);
    EXPECT_EQ(shorter.mask, 0x5);

    ParameterDevoru same(3, c);
    const double* kept = same.values.get();
    source.copyTo(same);
    EXPECT_EQ(same.values.get(), kept);
    EXPECT_EQ(same.values[0], 1.0);

    ParameterDevoru cleared;
    cleared.copyTo(same);
    EXPECT_EQ(same.count, 0);
    EXPECT_EQ(same.values, nullptr);
}

TEST(ParameterDevoru, AddScaledAddsAndOrsTheMasks)
{
    const double a[] = {1, 2, 3};
    const double b[] = {10, 20, 30};
    ParameterDevoru v(3, a);
    ParameterDevoru step(3, b);
    v.mask = 0x1;
    step.mask = 0x4;
    EXPECT_EQ(&v.addScaled(step, 0.5), &v);
    EXPECT_EQ(v.values[0], 6.0);
    EXPECT_EQ(v.values[2], 18.0);
    EXPECT_EQ(v.mask, 0x5);

    // A shorter vector adds only to the entries it has.
    const double c[] = {1};
    ParameterDevoru one(1, c);
    v.addScaled(one, 1.0);
    EXPECT_EQ(v.values[0], 7.0);
    EXPECT_EQ(v.values[1], 12.0);
}

// ---- Settings object -------------------------------------------------------------------------

TEST(SystemSettings, IsTypeThirteenFifteenAndFreesItsTexts)
{
    auto* settings = new SYSTEM_SETTINGS;
    EXPECT_EQ(settings->getType(), 1315);
    EXPECT_STREQ(settings->getTypeName(), "SYSTEM_SETTINGS");
    settings->parameterAppraiser = StrDup("P");
    settings->optimisationAppraiser = StrDup("O");
    settings->diamondAppraiser = StrDup("D");
    settings->listedAppraiser = StrDup("L");
    delete settings;  // the sanitizer build checks the texts go too
}

// The engine has no screen saver: the command is known and does nothing.
TEST(SystemSettings, TheScreenSaverCommandIsAcceptedAndDoesNothing)
{
    SYSTEM_SETTINGS settings;  // the settings' own folder binds the command
    vt_test::CapturedPrint().clear();
    SetPrintFunction(&vt_test::CapturePrint);
    RunCommandLine("setscreensaver Off", 0);
    RunCommandLine("setscreensaver", 0);
    SetPrintFunction(nullptr);
    EXPECT_EQ(vt_test::CapturedPrint(), "");
}

// A document object with a fixed name.
class NamedThing : public OBJECT {
public:
    explicit NamedThing(const char* name) : name_(name) {}
    const char* getName() const override { return name_; }

private:
    const char* name_;
};

TEST(NamedObjects, TheRegistryKeepsReferencesByExactName)
{
    NamedThing first("First model");
    auto* second = new NamedThing("Second model");
    EXPECT_FALSE(SetNamedObject("Model3", &first));
    EXPECT_EQ(FindNamedObject("Model3"), &first);
    EXPECT_TRUE(SetNamedObject("Model3", second));
    EXPECT_EQ(FindNamedObject("Model3"), second);
    EXPECT_EQ(FindNamedObject("model3"), nullptr);
    EXPECT_FALSE(SetNamedObject("Unset", nullptr));
    EXPECT_EQ(FindNamedObject("Unset"), nullptr);
    EXPECT_EQ(FindNamedObject(nullptr), nullptr);

    vt_test::CapturedPrint().clear();
    SetPrintFunction(&vt_test::CapturePrint);
    RunCommandLine("readDefaults", 0);
    EXPECT_NE(vt_test::CapturedPrint().find("Model3=<Second model>\n"), std::string::npos);
    EXPECT_NE(vt_test::CapturedPrint().find("Unset=<>\n"), std::string::npos);

    // An object that goes leaves its name without an object.
    delete second;
    EXPECT_EQ(FindNamedObject("Model3"), nullptr);
    vt_test::CapturedPrint().clear();
    RunCommandLine("readDefaults", 0);
    SetPrintFunction(nullptr);
    EXPECT_NE(vt_test::CapturedPrint().find("Model3=<>\n"), std::string::npos);
    SetNamedObject("Model3", nullptr);
}

}  // namespace
