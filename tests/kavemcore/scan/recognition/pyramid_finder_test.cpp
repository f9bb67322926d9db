// The calibration pyramid from silhouettes: side planes, axis, ratio, the
// refinement of the sides, the scores and peaks, and the property-set entry.

#include "scan/recognition/PyramidFinder.h"
#include "PrintCapture.h"
#include "PyramidViews.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SupportPlanes.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/LinkList.h"
#include "scan/ReconSets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pyramid_finder_test {

using namespace pyramidviews;

// Prints into a string while it lives.
class Printed {
public:
    Printed() : saved_(GetPrintFunction())
    {
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    ~Printed() { SetPrintFunction(saved_); }
    const std::string& text() const { return vt_test::CapturedPrint(); }

private:
    PRINT_FUNCTION saved_;
};

// The nominal angles of a pyramid: its tilts, then 180 minus the angle
// between each side's normal and the one before it.
std::vector<double> Nominal(const std::vector<double>& tilts, const std::vector<double>& azimuths)
{
    std::vector<double> n(tilts);
    for (size_t k = 0; k < 4; ++k) {
        const DEVORU a = SideNormal(tilts[k], azimuths[k]), b = SideNormal(tilts[(k + 3) % 4], azimuths[(k + 3) % 4]);
        n.push_back(180 - std::acos(a | b) * 180 / kPi);
    }
    return n;
}

struct PyramidRun {
    bool ok = false;
    PLANE holder = Holder();
    BODY body;
    double ratio = 0;
};

void Build(PyramidRun& run, const RECON_SET& set, const std::vector<double>& nominal, int sideMode = 0)
{
    PYRAMID_INPUT in;
    in.nominal = nominal.data();
    in.silhouettes = &set;
    in.sideMode = sideMode;
    in.holderPlane = &run.holder;
    in.body = &run.body;
    run.ok = BuildPyramidModel(in);
    run.ratio = in.ratio;
}

int SidesWithKey(const BODY& body, int key)
{
    int n = 0;
    for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        n += s->key == key;
    return n;
}

TEST(PyramidFinder, APerfectPyramidOnTheTurningAxisGivesRatioOneAndTheAxis)
{
    const std::vector<double> tilts{60, 60, 60, 60}, azimuths{20, 110, 200, 290};
    BODY pyramid;
    MakePyramid(pyramid, tilts, azimuths);
    for (int n : {200, 400}) {
        const auto views = Views(pyramid, n);
        const RECON_SET set(*views, Holder(), 0);
        PyramidRun run;
        Build(run, set, Nominal(tilts, azimuths));
        ASSERT_TRUE(run.ok) << n;
        EXPECT_NEAR(run.ratio, 1, 1e-6) << n;
        EXPECT_NEAR(run.holder.normal.x, 0, 1e-6) << n;
        EXPECT_NEAR(run.holder.normal.y, 0, 1e-6) << n;
        EXPECT_NEAR(run.holder.normal.z, -1, 1e-6) << n;
        EXPECT_EQ(run.holder.d, 0) << n;
        EXPECT_EQ(SidesWithKey(run.body, 1), 4) << n;
        EXPECT_NEAR(run.body.volume(), pyramid.volume(), 1e-4) << n;
    }
}

}  // namespace pyramid_finder_test
