// The resemblance measures of two rough models: equal, nested, disjoint
// and missing figures, the figures' placements and the progress steps.

#include "scan/Resemblance.h"

#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/Figures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace resemblance_test {

constexpr double kPi = 3.141592653589793;

SPIN Still() { return BASIS().spin; }

// A box figure of the half sizes in the placement (owned by the caller).
std::unique_ptr<POLYHEDRON_ENTRY> Box(double x, double y, double z, const BASIS& placement = BASIS())
{
    auto figure = std::make_unique<POLYHEDRON_ENTRY>(MakeBoxPolyhedron(x, y, z));
    figure->move(placement);
    return figure;
}

class Steps : public RESEMBLANCE_PROGRESS {
public:
    void progress(double fraction) override { seen.push_back(fraction); }
    std::vector<double> seen;
};

TEST(Resemblance, TwoCopiesAtOnePlaceMatchWholly)
{
    const BASIS at(SPIN(DEVORU(1, 2, 3), 0.4), DEVORU(3, -1, 2), 1.0, 0);
    auto a = Box(1, 0.7, 0.5, at), b = Box(1, 0.7, 0.5, at);
    RESEMBLANCE r;
    Steps steps;
    MeasureResemblance(a.get(), b.get(), &steps, r);
    EXPECT_EQ(r.valid, 7u);
    EXPECT_NEAR(r.modelMismatching, 0, 1e-9);
    EXPECT_NEAR(r.convexMismatching, 0, 1e-9);
    EXPECT_NEAR(r.massDifference, 0, 1e-9);
    EXPECT_EQ(steps.seen, (std::vector<double>{0.0, 0.1, 0.2, 0.3, 0.6, 0.9, 1.0}));
}

// The import holds half the source's mass and lies inside it: laid there
// by its own placement, turned a quarter about z, shifted and scaled.
struct NestedCase {
    const char* what;
    double hx, hy, hz;  // the import's half sizes
    BASIS placement;    // the import's; the source stands at (5, 0, 0)
};

class NestedImport : public ::testing::TestWithParam<NestedCase> {};

TEST_P(NestedImport, HalfTheMassInsideGivesTwoThirds)
{
    const NestedCase& c = GetParam();
    auto source = Box(1, 1, 1, BASIS(Still(), DEVORU(5, 0, 0), 1.0, 0));
    auto import = Box(c.hx, c.hy, c.hz, c.placement);
    RESEMBLANCE r;
    MeasureResemblance(source.get(), import.get(), nullptr, r);
    EXPECT_EQ(r.valid, 7u) << c.what;
    EXPECT_NEAR(r.massDifference, 2.0 / 3.0, 1e-6) << c.what;
    EXPECT_NEAR(r.modelMismatching, 2.0 / 3.0, 1e-6) << c.what;
    EXPECT_NEAR(r.convexMismatching, 2.0 / 3.0, 1e-6) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Placements, NestedImport,
                         ::testing::Values(NestedCase{"same frame", 1, 1, 0.5, BASIS(Still(), DEVORU(5, 0, 0), 1.0, 0)},
                                           NestedCase{"turned", 0.5, 1, 1,
                                                      BASIS(SPIN(DEVORU(0, 0, 1), kPi / 2), DEVORU(5, 0, 0), 1.0, 0)},
                                           NestedCase{"turned and scaled", 0.25, 0.5, 0.5,
                                                      BASIS(SPIN(DEVORU(0, 0, 1), kPi / 2), DEVORU(5, 0, 0), 2.0, 0)}));

TEST(Resemblance, DisjointModelsAreClampedToOne)
{
    auto a = Box(1, 1, 1);
    auto b = Box(1, 1, 1, BASIS(Still(), DEVORU(10, 0, 0), 1.0, 0));
    RESEMBLANCE r;
    MeasureResemblance(a.get(), b.get(), nullptr, r);
    EXPECT_EQ(r.valid, 7u);
    EXPECT_DOUBLE_EQ(r.modelMismatching, 1.0);
    EXPECT_DOUBLE_EQ(r.convexMismatching, 1.0);
    EXPECT_NEAR(r.massDifference, 0, 1e-9);
    // Half the mass apart: the mass difference is measured as it is, a
    // tenth of it beyond 1 and clamped.
    auto half = Box(1, 1, 0.5, BASIS(Still(), DEVORU(10, 0, 0), 1.0, 0));
    MeasureResemblance(a.get(), half.get(), nullptr, r);
    EXPECT_DOUBLE_EQ(r.modelMismatching, 1.0);
    EXPECT_NEAR(r.massDifference, 2.0 / 3.0, 1e-9);
    auto tenth = Box(0.5, 0.5, 0.4, BASIS(Still(), DEVORU(10, 0, 0), 1.0, 0));
    MeasureResemblance(a.get(), tenth.get(), nullptr, r);
    EXPECT_DOUBLE_EQ(r.massDifference, 1.0);
    MeasureResemblance(tenth.get(), a.get(), nullptr, r);
    EXPECT_DOUBLE_EQ(r.massDifference, -1.0);
}

TEST(Resemblance, ANullFigureMeasuresNothing)
{
    auto a = Box(1, 1, 1);
    POLYHEDRON_ENTRY empty;
    for (FIGURE_ENTRY* other : {static_cast<FIGURE_ENTRY*>(nullptr), static_cast<FIGURE_ENTRY*>(&empty)}) {
        RESEMBLANCE r;
        r.valid = 99;
        Steps steps;
        MeasureResemblance(a.get(), other, &steps, r);
        EXPECT_EQ(r.valid, 0u);
        EXPECT_EQ(steps.seen, (std::vector<double>{0.0, 1.0}));
        MeasureResemblance(other, a.get(), nullptr, r);
        EXPECT_EQ(r.valid, 0u);
    }
}

}  // namespace resemblance_test
