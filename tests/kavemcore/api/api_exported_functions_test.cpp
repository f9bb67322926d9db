// The engine's plain exported functions: the API version, distances,
// registered cuttings, the optimiser parameters, the trace sink, the
// device description file and the station object.

#include "../Geometry/PolyhedronTestSupport.h"
#include "ApiTestSupport.h"
#include "Device/DriversFile.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "api/DiamondImp.h"
#include "api/ExportedFunctions.h"
#include "api/InclusionImp.h"
#include "api/RoughReporter.h"
#include "glue_vc/Version.h"
#include "crystal/VornTrace.h"
#include "document/DiamondStorage.h"
#include "document/GroupDefect.h"
#include "mainlib/ValueLists.h"
#include "optimise/OptionWords.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace api_exported_functions_test {

using namespace Kavem;

// A GUID is 16 bytes without padding, so comparing the bytes compares the values.
bool SameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Makes the folders, then writes the file. The stream is a temporary that closes at the end of its
// statement, so the text is complete on disk before the path is returned; binary mode keeps the
// line ends as given.
std::string WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

TEST(ApiVersion, PackedAndShortForms)
{
    // The short form is the upper half of the packed one: 0x05074710 >> 16 = 0x0507.
    EXPECT_EQ(APIVersion4(), 0x05074710u);
    EXPECT_EQ(APIVersion(), 0x0507u);
}

// ---- Distances ------------------------------------------------------------------------------

class Distances : public ::testing::Test {
protected:
    void SetUp() override
    {
        storage_.reset(new DIAMOND_STORAGE(MakeDefaultBrilliantModel()));
        diamond_ = new DiamondImp(storage_.get(), names_);
    }
    // Each object was made with new and is given up by one Release. This happens before the
    // members are destroyed, so the diamond still has its storage and names_.
    void TearDown() override
    {
        diamond_->Release();
        for (InclusionImp* inclusion : inclusions_)
            inclusion->Release();
    }
    // An inclusion of one point; without a defect record for null.
    Inclusion* inclusion(const DEVORU* point)
    {
        InclusionImp* made;
        if (point) {
            // The record lives only for this block while the inclusion is used well after it, so
            // the tests rely on the constructor taking what it needs from it.
            GROUP_DEFECT defect;
            defect.addPoint(*point);
            made = new InclusionImp(&defect, nullptr);
        } else {
            made = new InclusionImp(nullptr, nullptr);
        }
        // Remembered for TearDown, so a test can use the returned pointer without releasing it.
        inclusions_.push_back(made);
        return made;
    }

    NameCheckerImp names_;
    std::unique_ptr<DIAMOND_STORAGE> storage_;
    DiamondImp* diamond_ = nullptr;
    std::vector<InclusionImp*> inclusions_;
};

TEST_F(Distances, ManyInclusionsSkipTheOneWithoutRecord)
{
    // The origin lies inside the default brilliant, and 100 along x lies far outside it. The
    // inclusion without a record stands between them, to show that it does not stop the loop.
    const DEVORU inside(0, 0, 0), outside(100, 0, 0);
    Inclusion* list[3] = {inclusion(&inside), inclusion(nullptr), inclusion(&outside)};
    int found[3] = {7, 7, 7};
    // The odd values in the middle are marks: for an inclusion without record only found is
    // written, as 0, and both distances stay as the caller left them.
    double distances[3] = {-1, 12345, -1}, seconds[3] = {-1, 54321, -1};
    double size = 0;
    // The call as a whole succeeds although one inclusion was skipped, so a caller must look at
    // found before using a distance.
    ASSERT_EQ(CountDistance(&size, found, distances, seconds, diamond_, list, 3), 1);
    EXPECT_EQ(found[0], 1);
    EXPECT_EQ(found[1], 0);
    EXPECT_EQ(found[2], 1);
    EXPECT_EQ(distances[1], 12345);
    EXPECT_EQ(seconds[1], 54321);
    EXPECT_GT(distances[0], 0);  // positive inside
    // Outside the distance is negative. From 100 away it is about -(100 - the stone's reach
    // towards the point), hence below -90 for a stone that reaches less than 10.
    EXPECT_LT(distances[2], -90);
    EXPECT_DOUBLE_EQ(size, storage_->model->size());

    // The one-inclusion form agrees and refuses the inclusion without record.
    double one = 0, other = 0;
    ASSERT_EQ(CountDistance(one, other, diamond_, list[0]), 1);
    EXPECT_DOUBLE_EQ(one, distances[0]);
    EXPECT_DOUBLE_EQ(other, seconds[0]);
    // With one inclusion there is no found array, so the missing record shows in the return value.
    EXPECT_EQ(CountDistance(one, other, diamond_, list[1]), 0);
}

TEST_F(Distances, PointsToTheDiamondAndMissingObjects)
{
    const DEVORU points[2] = {DEVORU(0, 0, 0), DEVORU(0, 0, 50)};
    double values[2] = {0, 0};
    // The size is optional: null is accepted in its place.
    ASSERT_EQ(CountDistance(nullptr, values, diamond_, points, 2), 1);
    EXPECT_GT(values[0], 0);
    EXPECT_LT(values[1], -40);

    // Starts at 5 so that the zeros below can only come from the call, even though it fails.
    int found[2] = {5, 5};
    EXPECT_EQ(CountDistance(nullptr, found, nullptr, nullptr, nullptr, nullptr, 2), 0);
    EXPECT_EQ(found[0], 0);  // cleared before the diamond is asked for
    EXPECT_EQ(found[1], 0);
    // The forms for points need their body as well, diamond or polyhedron, and answer 0 without
    // it.
    EXPECT_EQ(CountDistance(nullptr, values, nullptr, points, 2), 0);
    EXPECT_EQ(CountDistance(values, nullptr, points, 2), 0);
}

TEST(PolyhedronDistances, SquaredRoutineAnswersBecomeSignedLengths)
{
    // A cube of side 10: the point 2 above the top answers 4, the point
    // 3 inside the nearest side -9.
    const auto cube = polytest::Cube(0, 10);
    // The cube reaches from 0 to 10. The second point is 3 below the top but 5 from the four
    // upright sides and 7 from the bottom, so the top decides. Besides the root the sign turns
    // round: 4 becomes -2 and -9 becomes 3.
    const DEVORU points[2] = {DEVORU(5, 5, 12), DEVORU(5, 5, 7)};
    double values[2] = {0, 0};
    ASSERT_EQ(CountDistance(values, cube.get(), points, 2), 1);
    EXPECT_NEAR(values[0], -2.0, 1e-9);
    EXPECT_NEAR(values[1], 3.0, 1e-9);
}

// ---- Registered cuttings --------------------------------------------------------------------

class CutList : public IAddCut {
public:
    // A null name is kept as an empty text, so names and ids stay the same length and index i
    // means the same cutting in both.
    void add(const char* name, const GUID& id) override
    {
        names.push_back(name ? name : "");
        ids.push_back(id);
    }
    std::vector<std::string> names;
    std::vector<GUID> ids;
};

TEST(RegisteredCuttings, EveryVisibleCuttingWithItsIdentifier)
{
    CutList list;
    const int visited = GetRegisteredCuttings(&list);
    ASSERT_GT(visited, 0);
    ASSERT_EQ(static_cast<int>(list.names.size()), visited);
    // Walking the registry directly must visit as many cuttings as were reported, so none is
    // passed over silently.
    EXPECT_EQ(visited, ForEachRegisteredCutting([](DIAMOND_STORAGE*, void*) { return false; }, nullptr));
    // Each name gives back a model of the cutting with that identifier.
    for (size_t i = 0; i < list.names.size(); ++i) {
        // The lookup makes a model that the caller owns, hence the unique_ptr.
        std::unique_ptr<DIAMOND_PRICE> model(FindCuttingByName(list.names[i].c_str()));
        ASSERT_TRUE(model) << list.names[i];
        // Checks the round trip: a name must lead back to the identifier it was listed with, which
        // fails if two cuttings share a name but not an identifier.
        EXPECT_TRUE(SameGuid(*model->cuttingGuid(), list.ids[i])) << list.names[i];
    }
}

// ---- Optimiser parameters -------------------------------------------------------------------

class Container : public ICustomParameterContainer {
public:
    // Notes the id before searching, so asked also shows the questions that got no answer. On
    // false the caller's value is left alone.
    bool getValue(const GUID& id, int* value) override
    {
        asked.push_back(id);
        for (const auto& [key, stored] : values)
            if (SameGuid(key, id)) {
                *value = stored;
                return true;
            }
        return false;
    }
    // Notes the offer even when it is refused, so a test can see what was offered apart from what
    // was accepted.
    bool declare(const GUID& id, int value) override
    {
        declared.emplace_back(id, value);
        return accept;
    }

    std::vector<std::pair<GUID, int>> values;
    std::vector<GUID> asked;
    std::vector<std::pair<GUID, int>> declared;
    bool accept = true;
};

// The option words are globals of the process. They are saved and put back around each test, so
// the values written here do not leak into other tests.
class OptimiserParameters : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_[0] = PomarelOptionWord;
        saved_[1] = SurfaceOptionWord;
        saved_[2] = CorvaneOptionWord;
    }
    void TearDown() override
    {
        PomarelOptionWord = saved_[0];
        SurfaceOptionWord = saved_[1];
        CorvaneOptionWord = saved_[2];
    }
    uint32_t saved_[3];
};

TEST_F(OptimiserParameters, FirstParameterSetsChoiceAndVariant)
{
    // The accepted values are 0 to 4. They do not all differ in effect: 0 and 3 both give choice 9
    // with variant 1.
    const struct {
        int value;
        uint32_t choice, variant;
    } cases[] = {{0, 9, 1}, {1, 0, 0}, {2, 9, 7}, {3, 9, 1}, {4, 9, 9}};
    for (const auto& c : cases) {
        Container container;
        // The second parameter is offered too, to show that it is not even asked for once the
        // first has a value.
        container.values = {{PARAMETER_PLACEMENT_OPTIMISER, c.value}, {PARAMETER_SECOND_OPTIMISER, 1}};
        // Set anew in each round to a value that a second parameter of 1 would replace, so 77
        // surviving shows the word was not written.
        CorvaneOptionWord = 77;
        SetParametersContainer(&container);
        EXPECT_EQ(PomarelOptionWord, c.choice) << c.value;
        EXPECT_EQ(SurfaceOptionWord, c.variant) << c.value;
        EXPECT_EQ(CorvaneOptionWord, 77u) << "the second is not asked";
        EXPECT_EQ(container.asked.size(), 1u);
        // The number itself is remembered as well. The words alone could not give it back, since 0
        // and 3 set them alike.
        EXPECT_EQ(CurrentParameterValue(0), c.value);
    }
}

TEST_F(OptimiserParameters, OutOfRangeChangesNothingAndSecondOnlyWithoutFirst)
{
    Container container;
    // 5 is one above the last accepted value. Three different marks in the words show that none of
    // them is written.
    container.values = {{PARAMETER_PLACEMENT_OPTIMISER, 5}, {PARAMETER_SECOND_OPTIMISER, 1}};
    PomarelOptionWord = 41;
    SurfaceOptionWord = 42;
    CorvaneOptionWord = 43;
    SetParametersContainer(&container);
    EXPECT_EQ(PomarelOptionWord, 41u);
    EXPECT_EQ(SurfaceOptionWord, 42u);
    EXPECT_EQ(CorvaneOptionWord, 43u);
    // An unusable first value still counts as an answer, so the second parameter is not tried as a
    // fallback.
    ASSERT_EQ(container.asked.size(), 1u);

    // 0 and 2 set the word to 1, and 1 sets it to 0. 3 is out of range and leaves the mark 43.
    const struct {
        int value;
        uint32_t word;
    } seconds[] = {{0, 1}, {1, 0}, {2, 1}, {3, 43}};
    for (const auto& c : seconds) {
        Container onlySecond;
        onlySecond.values = {{PARAMETER_SECOND_OPTIMISER, c.value}};
        // Written again each round; otherwise the case that changes nothing would see the result
        // of the case before it.
        CorvaneOptionWord = 43;
        SetParametersContainer(&onlySecond);
        EXPECT_EQ(CorvaneOptionWord, c.word) << c.value;
        // Two questions: the first parameter is asked for and missing, and only then comes the
        // second.
        ASSERT_EQ(onlySecond.asked.size(), 2u);
        EXPECT_TRUE(SameGuid(onlySecond.asked[1], PARAMETER_SECOND_OPTIMISER));
    }
    SetParametersContainer(nullptr);
}

TEST_F(OptimiserParameters, QueryDeclaresDefaultsOrCurrentValues)
{
    Container set;
    // Puts the first parameter at 1, away from its default 3, so the two kinds of query below give
    // different numbers.
    set.values = {{PARAMETER_PLACEMENT_OPTIMISER, 1}};
    SetParametersContainer(&set);

    Container container;
    // With true the defaults 3 and 2 are declared, whatever is set at the moment. The result
    // counts the declarations the container accepted.
    EXPECT_EQ(QueryParametersContainer(&container, true), 2);
    ASSERT_EQ(container.declared.size(), 2u);
    EXPECT_TRUE(SameGuid(container.declared[0].first, PARAMETER_PLACEMENT_OPTIMISER));
    EXPECT_EQ(container.declared[0].second, 3);
    EXPECT_EQ(container.declared[1].second, 2);

    Container current;
    // A refusing container is still offered both parameters, but the count is 0.
    current.accept = false;
    EXPECT_EQ(QueryParametersContainer(&current, false), 0);
    ASSERT_EQ(current.declared.size(), 2u);
    EXPECT_EQ(current.declared[0].second, 1);
    // The container above set no second parameter, so the expected value is read from the engine
    // instead of being written as a number.
    EXPECT_EQ(current.declared[1].second, CurrentParameterValue(1));
    EXPECT_EQ(QueryParametersContainer(nullptr, true), 0);
}

// ---- Trace ----------------------------------------------------------------------------------

class SilentTrace : public IVornTrace {
public:
    // The calls do nothing: the test uses only the address of the sink.
    void status(const BASIS*, double, bool, double) override {}
    void localPosition(const VornContext*) override {}
    void changeDiamond(DIAMOND_PRICE*) override {}
    void applyDiamond(const BASIS*, DIAMOND_PRICE*, double) override {}
    void finalResult(const BASIS*, DIAMOND_PRICE*, double) override {}
};

TEST(VornTraceSink, InstalledAndRemoved)
{
    // The sink is global to the process. The earlier one is put back at the end, before the local
    // trace is destroyed, so no pointer to it remains installed.
    IVornTrace* before = GetGlobalVornTrace();
    SilentTrace trace;
    SetGrobalVornTrace(&trace);
    EXPECT_EQ(GetGlobalVornTrace(), &trace);
    SetGrobalVornTrace(nullptr);
    EXPECT_EQ(GetGlobalVornTrace(), nullptr);
    SetGrobalVornTrace(before);
}

// ---- Device description file ----------------------------------------------------------------

struct Seen {
    std::vector<std::string> photo;
    std::vector<std::string> engine;
    // Lets a test refuse every photo section while still recording that it was seen.
    bool acceptPhoto = true;
};

// Records the section first and decides afterwards, so photo also lists refused sections. An
// offset of 0 is refused, which lets the file itself choose which sections count.
bool OnPhoto(HWData_Interface* data, void* context)
{
    auto* seen = static_cast<Seen*>(context);
    char name[64] = "";
    int offset = 0;
    // For a text the buffer's size goes in before the buffer; a number takes only its address.
    data->get("Name=", "%s", static_cast<int>(sizeof name), name);
    data->get("PhotoOffset=", "%i", &offset);
    seen->photo.push_back(std::string(name) + ":" + std::to_string(offset));
    return seen->acceptPhoto && offset != 0;
}

bool OnEngine(HWData_Interface* data, void* context)
{
    char name[64] = "";
    data->get("Name=", "%s", static_cast<int>(sizeof name), name);
    static_cast<Seen*>(context)->engine.push_back(name);
    return true;
}

TEST(LoadDeviceDLL, FiltersSectionsAndCountsAccepted)
{
    // Five sections: two photos with a variant, one of them in lower case, a line, an engine, and
    // a photo without a variant. The second photo has offset 0 and will be refused by OnPhoto.
    const std::string path = WriteFile(std::filesystem::temp_directory_path() / "devices" / "Drivers.ini",
                                       "; stations\n"
                                       "Device= Photo Left\n BeginData\n  Name= cam1\n  PhotoOffset= 5\n EndData\n"
                                       "EndDevice\n"
                                       "Device= photo Right\n BeginData\n  Name= cam2\n  PhotoOffset= 0\n EndData\n"
                                       "EndDevice\n"
                                       "Device= Line Left\n BeginData\n  Name= line\n EndData\nEndDevice\n"
                                       "Device= Engine\n BeginData\n  Name= motor\n EndData\nEndDevice\n"
                                       "Device= Photo\n BeginData\n  Name= cam3\n  PhotoOffset= 2\n EndData\n"
                                       "EndDevice\n");
    Seen all;
    // No filter: cam1, motor and cam3 are accepted, which makes 3. cam2 is seen but refused, and
    // the line section reaches neither callback.
    EXPECT_EQ(LoadDeviceDLL(path.c_str(), nullptr, nullptr, &OnEngine, &all, &OnPhoto, &all), 3);
    EXPECT_EQ(all.photo, (std::vector<std::string>{"cam1:5", "cam2:0", "cam3:2"}));
    EXPECT_EQ(all.engine, std::vector<std::string>{"motor"});

    Seen photos;
    // The kind is compared without regard to case, so "PHOTO" finds all three photo sections; cam2
    // is refused and 2 remain. The engine callback is not called.
    EXPECT_EQ(LoadDeviceDLL(path.c_str(), "PHOTO", nullptr, &OnEngine, &photos, &OnPhoto, &photos), 2);
    EXPECT_TRUE(photos.engine.empty());

    // A given variant never matches a section without one.
    Seen left;
    // Both filters must match: "Line Left" fails on the kind, cam2 on the variant, and cam3 has no
    // variant at all. Only cam1 is left.
    EXPECT_EQ(LoadDeviceDLL(path.c_str(), "Photo", "left", &OnEngine, &left, &OnPhoto, &left), 1);
    EXPECT_EQ(left.photo, std::vector<std::string>{"cam1:5"});

    Seen refused;
    refused.acceptPhoto = false;
    // The result counts acceptances, not calls: all three photos are seen and the answer is 0. The
    // engine callback may be null when it is not wanted.
    EXPECT_EQ(LoadDeviceDLL(path.c_str(), "Photo", nullptr, nullptr, nullptr, &OnPhoto, &refused), 0);
    EXPECT_EQ(refused.photo.size(), 3u);

    // The folder exists by now, so only the file is missing; that gives 0 rather than an error.
    const std::string missing = (std::filesystem::temp_directory_path() / "devices" / "none.ini").string();
    EXPECT_EQ(LoadDeviceDLL(missing.c_str(), nullptr, nullptr, &OnEngine, &all, &OnPhoto, &all), 0);
}

TEST(LoadDeviceDLL, ASectionWithoutABlockEndsAtItsEndDevice)
{
    // The first section has no block: its "EndDevice", taken as the
    // block's first line, still ends it, and the next section is read.
    const std::string path = WriteFile(std::filesystem::temp_directory_path() / "devices" / "Broken.ini",
                                       "Device= Photo A\nEndDevice\n"
                                       "Device= Photo B\n BeginData\n  Name= b\n  PhotoOffset= 1\n EndData\n"
                                       "EndDevice\n"
                                       "Device= Photo C\n BeginData\n  Name= c\n  PhotoOffset= 1\n EndData\n"
                                       "EndDevice\n");
    Seen seen;
    // Section A has no data and is not handed to the callback. B and C must both arrive: were the
    // end of A missed, B would be swallowed with it.
    EXPECT_EQ(LoadDeviceDLL(path.c_str(), nullptr, nullptr, nullptr, nullptr, &OnPhoto, &seen), 2);
    EXPECT_EQ(seen.photo, (std::vector<std::string>{"b:1", "c:1"}));
}

// ---- Station --------------------------------------------------------------------------------

// What a station's first start does: the start script moves a value list
// on by one, and only the first station runs it.
std::string FirstStationsStart()
{
    // Three values tell the cases apart: "none" means the script did not run, "once" is right, and
    // "twice" means the second station ran it too.
    const char* values[] = {"none", "once", "twice"};
    SetValueList("stationruns", 3, values);
    IKavemStation* first = IKavemStation::MakeStation();
    IKavemStation* second = IKavemStation::MakeStation();
    // Stays empty when all went well; otherwise it holds the text that the child process prints.
    std::string fault;
    if (!first || first == second)
        fault = "no two stations";
    else if (std::string(GetScriptValue("stationruns")) != "once")
        fault = std::string("the list stands at ") + GetScriptValue("stationruns");
    // Both stations are destroyed on a fault as well, whichever of them was made.
    if (first)
        first->destroy();
    if (second)
        second->destroy();
    return fault;
}

TEST(KavemStation, RunsItsStartScriptOnceAndGivesRoughReporters)
{
    // The script runs once per process: the first start is watched in a
    // process of its own, started afresh.
    const std::filesystem::path script = api_test::DataFolder() / "MotorBat.ini";
    // Must be on disk before the first station of the child process starts, since that start reads
    // it.
    WriteFile(script, "ValueNext stationruns\n");
    // The style is a global gtest flag, so it is saved here and restored after the one test that
    // needs it. "threadsafe" runs the program again for the child instead of only forking, so the
    // child has no station behind it.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child must both exit with 0 and print "ran once". On a fault it exits with 1, and its
    // printed text says where the list stood.
    EXPECT_EXIT(
        {
            const std::string fault = FirstStationsStart();
            std::fprintf(stderr, "%s\n", fault.empty() ? "ran once" : fault.c_str());
            std::exit(fault.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "ran once");
    GTEST_FLAG_SET(death_test_style, style);
    // Removed before this process makes its own stations, so their start finds no script left by
    // the test.
    std::filesystem::remove(script);

    IKavemStation* first = IKavemStation::MakeStation();
    IKavemStation* second = IKavemStation::MakeStation();
    ASSERT_TRUE(first);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->one(), 1);

    void* out = &out;
    ASSERT_TRUE(first->query(IID_IRoughReporter, &out));
    ASSERT_TRUE(out);
    // The caller gets the only reference: one Release brings the count to 0 and ends the reporter.
    EXPECT_EQ(static_cast<RoughReporter*>(out)->Release(), 0u);
    // Made non-null again, so the null below can only come from the refused query.
    out = &out;
    EXPECT_FALSE(first->query(IID_IRefCount, &out));
    EXPECT_EQ(out, nullptr);
    first->destroy();
    second->destroy();
}

}  // namespace api_exported_functions_test
