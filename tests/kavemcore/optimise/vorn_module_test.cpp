// The vorn placement modes over the stand-in vorn library: the calls and
// their order, the ends and releases, the final pass of the engine run and
// the queries the station sends back through the forwarder.

#include "Marking/placement/GradeClassPlacement.h"

#include "SearchFixtures.h"
#include "../../common/ScopedProgramDir.h"
#include "../Geometry/PolyhedronTestSupport.h"
#include "modules/standin_vorn.h"
#include "document/Figures.h"
#include "mainlib/StationSettings.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/OptionWords.h"
#include "Marking/placement/SourceObjectBridge.h"
#include "appraise/VornStationObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vorn_module_test {

using search_fixtures::BoxModel;

StandInVornLog* VornLog()
{
    vt_test::ScopedProgramDir programDir{VORN_PROGRAM_DIR};
    auto* station = static_cast<IOptimiserStation*>(LoadOptimizerStation(VORN_LIBRARY));
    void* found = nullptr;
    if (!station || station->Exchange(IID_StandInVornLog, &found) != 0)
        return nullptr;
    return static_cast<StandInVornLog*>(found);
}

// A ball of radius 1 about the origin as the run's tester; its release is
// written into the library's call record as 'i'.
class BallInclusions final : public IInclusionSource, public PlacementTester {
public:
    explicit BallInclusions(StandInVornLog* log) : log_(log) {}
    bool tester(PlacementTester** out) override
    {
        *out = this;
        return true;
    }
    bool query(const GUID& id, void** out) override
    {
        if (id != IID_StandInVornKnown)
            return false;
        *out = &known;
        return true;
    }
    void release() override { log_->calls[log_->callCount++] = 'i'; }
    void free() override {}
    void setModel(DIAMOND_PRICE* m) override { vertices.assign(m->vertices, m->vertices + m->vertexCount); }
    void setPoints(const DEVORU* v, uint16_t n) override { vertices.assign(v, v + n); }
    bool largestScale(double* factor, const CONFORM& c, double) override
    {
        return (c.shift | c.shift) <= 1.0 && search_fixtures::BallFactor(factor, vertices, c, 1.0);
    }

    int known = 0;
    std::vector<DEVORU> vertices;

private:
    StandInVornLog* log_;
};

// Fills the collector with the rough, one body, two points and one mark,
// so each kind of handle is made.
class FillingSource : public SourceObjectData {
public:
    explicit FillingSource(StandInVornLog* log)
        : SourceObjectData(nullptr, nullptr, nullptr, nullptr, nullptr), inclusions(log)
    {
    }
    ~FillingSource() override = default;
    IInclusionSource* MakeInclusionSource(IBodyFilling* collector, int, OBJECT*, OBJECT* const*, int) override
    {
        if (collector) {
            collector->setRough(rough.get());
            POLYHEDRON* bodies[] = {body.get()};
            collector->appendBodies(bodies, 1);
            collector->appendPoints(points, 2);
            collector->appendMarks(&mark, 1);
        }
        return &inclusions;
    }

    std::unique_ptr<POLYHEDRON> rough{polytest::Cube(-2, 2).release()};
    std::unique_ptr<POLYHEDRON> body{polytest::Cube(1.5, 1.8).release()};
    DEVORU points[2] = {DEVORU(1.9, 0, 0), DEVORU(0, 1.9, 0)};
    BodyMark mark{0.5, 0.5, 0.5, 3, 4};
    BallInclusions inclusions;
};

class VornModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        log = VornLog();
        ASSERT_NE(log, nullptr);
        clearLog();
        log->unknownQuery = log->knownQuery = 1;
        source = std::make_unique<FillingSource>(log);
        request.rough = &figure;
        request.cut = &cut;
        request.start = CONFORM(SPIN().setIdentity(), DEVORU(0.2, 0.1, 0), 0.1);
        request.startStep = 0.01;
        request.minimumStep = 0.001;
        request.sourceData = source.get();
        cut.recalculate();
    }
    void TearDown() override
    {
        delete result;
        PomarelOptionWord = savedWord;
    }
    // The block is handed once, when the library is first used: it stays.
    void clearLog()
    {
        void* const block = log->parameterBlock;
        std::memset(log, 0, sizeof *log);
        log->parameterBlock = block;
    }
    bool run(uint32_t word)
    {
        vt_test::ScopedProgramDir programDir{VORN_PROGRAM_DIR};
        PomarelOptionWord = word;
        return PlacementDispatch(&result, &placed, request);
    }
    std::string calls() const { return std::string(log->calls, static_cast<size_t>(log->callCount)); }
    // The calls after the last run of the station.
    std::string releases() const
    {
        const std::string c = calls();
        return c.substr(c.rfind('X') + 1);
    }

    const uint32_t savedWord = PomarelOptionWord.load();
    StandInVornLog* log = nullptr;
    POLYHEDRON_ENTRY figure{polytest::Cube(-2, 2).release()};
    BoxModel cut{0.6, 0.4};
    std::unique_ptr<FillingSource> source;
    PlacementRunRequest request;
    DIAMOND_PRICE* result = nullptr;
    CONFORM placed{SPIN().setIdentity(), DEVORU(7, 8, 9), 3.0};
};

constexpr uint32_t kVornStationWord = 0x100u | (1u << 9);
constexpr uint32_t kVornEngineWord = 0x100u;

// The station answers true without a result object: no diamond and the
// caller's placement as it was; the forwarder's inclusion source goes
// first, then each handle in order (the model's last), then what the
// holder keeps: run object, problem, vorn interface.
TEST_F(VornModule, StationPathReleasesInOrderAndKeepsThePlacementWithoutAResult)
{
    log->noResultObject = 1;
    EXPECT_FALSE(run(kVornStationWord));
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(placed.shift.x, 7.0);
    EXPECT_EQ(placed.scale, 3.0);
    EXPECT_EQ(calls().substr(0, 9), "ImbpkBNUX");
    EXPECT_EQ(releases(), "ihhhe" "rqv");
    EXPECT_EQ(log->runCount, 1);
    EXPECT_EQ(log->runValues[0], 0.0);
    EXPECT_EQ(log->parameterBlock, RegistryValueByName("Vorn.Temporary"));
}

// The engine run's final pass: each pattern search of the station hands
// {step, minStep} under the final-pass identifier, then runs from the
// start with -1.0. The run object goes before the forwarder, the handles
// and the problem and vorn interface.
TEST_F(VornModule, EngineRunFinalPassHandsTheStepBlockAndRunsWithMinusOne)
{
    run(kVornEngineWord);
    const std::string c = calls();
    ASSERT_NE(c.find('F'), std::string::npos) << c;
    EXPECT_EQ(c.substr(0, 9), "ImbpkBNUF") << c;
    EXPECT_EQ(c.find('U', 8), std::string::npos) << "the block went to the set-up: " << c;
    EXPECT_GE(log->finalStep, log->finalMinStep);
    EXPECT_DOUBLE_EQ(log->finalMinStep, request.minimumStep);
    ASSERT_GE(log->runCount, 1);
    for (int i = 0; i < log->runCount; ++i)
        EXPECT_EQ(log->runValues[i], -1.0) << i;
    EXPECT_EQ(releases(), "rihhheqv");
}

// A station run that answers true without a result object is a failed
// final pass: the engine keeps the placement it had grown.
TEST_F(VornModule, EngineRunKeepsItsPlacementWhenTheStationGivesNoResultObject)
{
    for (int noResult : {0, 1}) {
        clearLog();
        log->noResultObject = noResult;
        delete result;
        result = nullptr;
        ASSERT_TRUE(run(kVornEngineWord)) << noResult;
        ASSERT_NE(result, nullptr);
        EXPECT_GT(placed.scale, 0.0);
        EXPECT_LE(placed.shift | placed.shift, 1.0) << noResult;
    }
}

// The station's queries reach the inclusion source through the forwarder:
// a known identifier gives its pointer and 0, an unknown one -1.
TEST_F(VornModule, ForwarderAnswersMinusOneForAQueryItCannotAnswer)
{
    for (uint32_t word : {kVornStationWord, kVornEngineWord}) {
        log->unknownQuery = log->knownQuery = 1;
        log->knownPointer = nullptr;
        run(word);
        EXPECT_EQ(log->unknownQuery, -1) << word;
        EXPECT_EQ(log->knownQuery, 0) << word;
        EXPECT_EQ(log->knownPointer, &source->inclusions.known) << word;
    }
}

}  // namespace vorn_module_test
