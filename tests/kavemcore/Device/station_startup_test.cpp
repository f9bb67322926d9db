// The station's start-up registrations and hooks, the boundary search and
// the inscribed circle of one loop.

#include "Geometry/numeric/BoundarySearch.h"
#include "Geometry/polyhedron/PlaneSection.h"
#include "Device/MotorSystem.h"
#include "api/EngineRegistries.h"
#include "document/SystemRegistry.h"
#include "document/TypeRegistry.h"
#include "document/VersionObjects.h"
#include "mainlib/Registry.h"
#include "mainlib/StationRoot.h"
#include "scan/InscribedCircle.h"
#include "scan/OutlineProjection.h"
#include "ui/figures/Correctors.h"
#include "ui/toolkit/ListControl.h"
#include "ui/diamond/PriceLists.h"

#include "FreshProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace station_startup_test {

// ---- Boundary search --------------------------------------------------------------------

struct Probe {
    // Records the arguments in the order they are asked, so that a test can check the path of a
    // search as well as its result.
    std::vector<double> tried;
    // A plain function pointer, so only lambdas without captures can be used here.
    bool (*test)(double);
};

// Adapts a Probe to the callback form of the searches: the context pointer must be a Probe that
// outlives the search.
bool Ask(double x, void* context)
{
    auto* p = static_cast<Probe*>(context);
    p->tried.push_back(x);
    return p->test(x);
}

TEST(BoundarySearch, RefineEndsJustInsideTheBoundary)
{
    Probe p{{}, [](double x) { return x < 0.3; }};
    // The first end, 0, satisfies the test and the second, 1, does not. The answer is the end that
    // still satisfies it, so it lies below 0.3 by at most the tolerance.
    const double t = RefineBoundary(0, 1, 0.01, &Ask, &p);
    EXPECT_GE(t, 0.29);
    EXPECT_LT(t, 0.3);
    // A tolerance that is no number ends at once.
    EXPECT_EQ(RefineBoundary(0, 1, std::nan(""), &Ask, &p), 0);
}

TEST(BoundarySearch, TruePointDepthFirstLeftHalfFirst)
{
    Probe p{{}, [](double x) { return std::fabs(x - 0.7) < 0.1; }};
    double out = -1;
    ASSERT_EQ(SearchTruePoint(&out, 0, 1, 0.5, &Ask, &p), 1);
    EXPECT_EQ(out, 0.75);
    // The midpoint 0.5 fails, then the whole left half is exhausted (0.25, 0.125, 0.375) before
    // the right half is asked at 0.75, which lies between 0.6 and 0.8.
    EXPECT_EQ(p.tried, (std::vector<double>{0.5, 0.25, 0.125, 0.375, 0.75}));

    p.tried.clear();
    out = -1;
    // The step is wider than the interval, so only the midpoint is asked. When nothing is found,
    // out keeps its value.
    EXPECT_EQ(SearchTruePoint(&out, 0, 1, 2, &Ask, &p), 0);
    EXPECT_EQ(p.tried, std::vector<double>{0.5});
    EXPECT_EQ(out, -1);
}

TEST(BoundarySearch, BisectMovesTheEndsOntoTheFeasibleRange)
{
    const auto inside = [](double x) { return x > 0.2 && x < 0.6; };
    // Where the answer is 0, low and high repeat the given ends, since a refused search must not
    // move them.
    struct Case {
        double x1, x2, tolerance, step;
        int answer;
        double low, high;  // where the ends come to (within the tolerance)
    } cases[] = {
        {0.3, 0.5, 0.01, 0.1, 1, 0.3, 0.5},   // both inside: unchanged
        {0.3, 1.0, 0.01, 0.1, 1, 0.3, 0.6},   // one inside
        {0.0, 1.0, 0.01, 0.1, 1, 0.2, 0.6},   // neither: a true point first
        {0.0, 1.0, 0.0, 0.1, 0, 0.0, 1.0},    // no tolerance
        {0.0, 1.0, 0.01, 0.0, 0, 0.0, 1.0},   // no step
        {0.7, 0.9, 0.01, 0.05, 0, 0.7, 0.9},  // no true point between
    };
    for (const Case& c : cases) {
        // The unary plus turns the lambda into the plain function pointer that Probe holds.
        Probe p{{}, +inside};
        double a = c.x1;
        double b = c.x2;
        EXPECT_EQ(BisectBoundary(&a, &b, c.tolerance, c.step, nullptr, &Ask, &p), c.answer) << c.x1 << " " << c.x2;
        // Slightly more than the tolerance of 0.01, so that rounding at the limit does not fail
        // the check.
        EXPECT_NEAR(a, c.low, 0.0101);
        EXPECT_NEAR(b, c.high, 0.0101);
    }
    // A hint that holds is taken without a search.
    Probe p{{}, +inside};
    double a = 0;
    double b = 1;
    const double hint = 0.55;
    ASSERT_EQ(BisectBoundary(&a, &b, 0.01, 0.1, &hint, &Ask, &p), 1);
    // The first two questions are the ends 0 and 1, so the hint is the third. At 0.55 it cannot be
    // mistaken for the midpoint 0.5 that a search would ask first.
    EXPECT_EQ(p.tried[2], 0.55);
    EXPECT_NEAR(a, 0.2, 0.0101);
}

TEST(InscribedCircleOfLoop, UnitSquareOfEitherLoopType)
{
    // The rows lie one after another in memory, so the address of the first number serves as a
    // flat list of x, y pairs for InscribedCircle2D, whose count is in points.
    const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SECTION_CONTOUR ring;
    OUTLINE_LOOP outline;
    for (const auto& p : square) {
        ring.addPoint(DEVORU(p[0], p[1], 0));
        outline.points.push_back(DEVORU2(p[0], p[1]));
    }
    double a[5] = {};
    double b[5] = {};
    ASSERT_EQ(InscribedCircleOfLoop(ring, DEVORU(0, 0, 1), a, -1.0), 1);
    // The direction has length 2 here and must give the same result as the unit one; only a zero
    // direction is refused.
    ASSERT_EQ(InscribedCircleOfLoop(outline, DEVORU(0, 0, 2), b, -1.0), 1);
    EXPECT_NEAR(a[0], 0.5, 1e-12);
    EXPECT_NEAR(b[0], 0.5, 1e-12);
    EXPECT_NEAR(a[2], 0.5, 1e-12);
    EXPECT_NEAR(a[3], 0.5, 1e-12);
    // No direction, or too few points: nothing found.
    EXPECT_EQ(InscribedCircleOfLoop(ring, DEVORU(0, 0, 0), a, -1.0), 0);
    double centre[2] = {7, 7};
    // With two points the centre is written as (0, 0) and does not keep the 7s, so a caller must
    // look at the returned radius before using it.
    EXPECT_EQ(InscribedCircle2D(&square[0][0], 2, centre), 0);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 0);
    EXPECT_NEAR(InscribedCircle2D(&square[0][0], 4, centre), 0.5, 1e-12);
}

// ---- Type registry ----------------------------------------------------------------------

class StationTypes : public ::testing::Test {
protected:
    // The registry is shared by the whole process. Clearing it on both sides keeps earlier entries
    // out of these counts and leaves none behind.
    void SetUp() override { ClearObjectTypes(); }
    void TearDown() override { ClearObjectTypes(); }
};

TEST_F(StationTypes, DirectRegistrationsAndTheSettingsRegistry)
{
    RegisterModuleObjectTypes();
    RegisterStationObjectTypes();
    RegisterCorrectorPanels();
    const struct {
        int code;
        const char* name;
    } expected[] = {{1286, "Algorithm list"},       {8202, "Compare parameters"},
                    {9985, "GA Diamond"},           {9995, "GA Diamond (encoded)"},
                    {9996, "GA Options"},           {9997, "GA Parameter"},
                    {8206, "Rough classification"}, {8209, "Microscope Adjustment"},
                    {1324, "Intermediate results"}};
    for (const auto& t : expected) {
        EXPECT_STREQ(GetTypeName(t.code), t.name);
        // A name alone does not make a type creatable: these codes are registered without a
        // factory, so creation answers nullptr even though the name is known.
        EXPECT_EQ(CreateObjectOfType(t.code), nullptr);  // no factory
        EXPECT_EQ(IsWritableType(t.code), t.code);
        EXPECT_EQ(IsClearedType(t.code), 1);
        EXPECT_EQ(GetProgramVersions()->getVersion(t.code), 0);
    }
    // "Registry" is written only.
    EXPECT_EQ(IsWritableType(8196), 8196);
    EXPECT_EQ(IsClearedType(8196), 0);
    EXPECT_STREQ(GetTypeName(8196), "Unknown object");
    EXPECT_EQ(CreateObjectOfType(8196), nullptr);
    // The corrector panels are made by their factories.
    for (int code : {1080, 1092}) {
        // The caller owns the object that the factory makes, so each panel is deleted here.
        OBJECT* panel = CreateObjectOfType(code);
        ASSERT_NE(panel, nullptr) << code;
        EXPECT_EQ(panel->getType(), code);
        delete panel;
    }
}

TEST_F(StationTypes, EntriesAreObjectsThatListsShow)
{
    // Each name is a temporary string that is gone after its statement, while the labels are read
    // much later, so the registry has to keep its own copy.
    for (int i = 0; i < 7; ++i)
        RegisterObjectType(nullptr, 100 + i, ("T" + std::to_string(i)).c_str(), 0);
    EXPECT_EQ(ObjectTypeCapacity(), 7);
    // Seven entries fill the first block exactly; the eighth makes the capacity grow from 7 to 15.
    RegisterObjectType(nullptr, 107, "T7", 0);
    EXPECT_EQ(ObjectTypeCapacity(), 15);
    ASSERT_EQ(ObjectTypeCount(), 8);

    LIST_MODEL model;
    // An index past the last entry answers nullptr, which ends the loop.
    for (int i = 0; TYPE_ENTRY* e = ObjectTypeEntry(i); ++i) {
        EXPECT_EQ(e->getType(), TYPE_ENTRY_TYPE);
        EXPECT_EQ(e->code, 100 + i);
        model.add(e);
    }
    ASSERT_EQ(model.count(), 8);
    EXPECT_STREQ(model.labelOf(model.first()->getObject()), "T0");
    EXPECT_STREQ(model.labelOf(model.tail->getObject()), "T7");
    // Clearing the registry takes the rows with it.
    ClearObjectTypes();
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(ObjectTypeEntry(0), nullptr);
}

// ---- Hooks --------------------------------------------------------------------------------

std::string StoredStartingFolder()
{
    RegKey key;
    char text[256] = {};
    // Passed by address with the size of the buffer, which limits what the read may write.
    uint32_t size = sizeof text;
    const bool read = key.open(RegRootKey(1), StationRegistryRoot(), REG_RIGHT_READ) == REG_OK &&
        key.readValue(text, "StartingFolder", &size) == REG_OK;
    key.close();
    return read ? std::string(text) : std::string("<none>");
}

TEST(StationHooks, StartingFolderIsSavedAtShutDownAndReadAtStartUp)
{
    struct IDLE_ENGINE final : ENGINE_SYSTEM {
        bool motorExists(int) override { return true; }
        bool atPowerOffPosition(int) override { return true; }
        void runPowerOffTable(void (*)(void*), void*) override {}
        void exerciseMotors(int) override {}
        void setSaveModeTime() override {}
    } engine;
    ENGINE_SYSTEM* before = GetEngineSystem();
    SetEngineSystem(&engine);
    SetStartingFolder("\\stones\\today");
    ShutdownStationGlobals();
    EXPECT_EQ(GetEngineSystem(), nullptr);  // the engine device is stopped
    SetEngineSystem(before);
    EXPECT_EQ(StoredStartingFolder(), "\\stones\\today");
    // Clears the value in memory, so that the folder found after start-up can only come from the
    // registry.
    SetStartingFolder(nullptr);
    InitStationTransforms();
    ASSERT_NE(GetStartingFolder(), nullptr);
    EXPECT_STREQ(GetStartingFolder(), "\\stones\\today");

    // None set: none stored, and none read back.
    SetStartingFolder(nullptr);
    // The first part left a folder in the registry. Shutting down with none set must remove that
    // value, or the next start would bring the old folder back.
    ShutdownStationGlobals();
    EXPECT_EQ(StoredStartingFolder(), "<none>");
    InitStationTransforms();
    EXPECT_EQ(GetStartingFolder(), nullptr);
}

// Price lists are numbered from 1, so list 1 is the default and asking for list 2 answers nullptr.
TEST(StationHooks, GlobalsWithoutAPriceIniTakeTheDefaultPriceFiles)
{
    // The data folder of the tests holds no "PRICE.INI"; the crystal lists
    // are read once per process.
    VT_EXPECT_IN_FRESH_PROCESS({
        InitStationGlobals();
        ASSERT_EQ(PriceListCount(), 1);
        EXPECT_STREQ(PriceListName(1), "PRICE.TXT");
        EXPECT_STREQ(CurrentPriceListName(), "PRICE.TXT");
        EXPECT_STREQ(CrystalPriceListFile(1), "TABLE.TXT");
        EXPECT_EQ(CrystalPriceListFile(2), nullptr);
    });
}

}  // namespace station_startup_test
