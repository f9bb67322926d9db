// Tuning patterns on a stone model: the beam frame, the pattern centre,
// crosses, the stair, frames and the preview figure.

#include "Marking/lines/TuningPatterns.h"

#include "LineTestSupport.h"
#include "Device/StationPose.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/lines/LineSets.h"
#include "document/Figures.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "report/Sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace tuning_patterns_test {

using line_test::ExpectNear;
using line_test::Length;
using line_test::Rough;

// The player is installed as a plain function and can carry no object, so the record is global and
// SetUp empties it for each test.
std::vector<std::string> gSounds;
bool RecordSound(const char* path)
{
    gSounds.push_back(path);
    return true;
}

// The holder of a test panel: its preview figure is its own field.
struct Holder : PATTERN_HOLDER {
    POLYHEDRON_ENTRY* figure = nullptr;
    int updates = 0;
    // The holder owns its figure. Nothing is freed in setPreviewFigure, so whoever replaces or
    // clears the figure must dispose of the old one first.
    ~Holder() override { delete figure; }
    POLYHEDRON_ENTRY* previewFigure() override { return figure; }
    void setPreviewFigure(POLYHEDRON_ENTRY* f) override { figure = f; }
    void previewUpdated() override { ++updates; }
    // There must be a pattern: the list and its first set are dereferenced without a check, so
    // tests assert that a pattern was made before they use this.
    LINE_SET& set() const { return *patternLines()->set(0); }
    BURN_LINE& line(int i) const { return *static_cast<BURN_LINE*>(set().lines.get(i)); }
};

class TuningPatterns : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        // The camera basis is shared by the whole program and one test changes it, so it is reset
        // both before and after each test.
        CameraBasis() = BASIS();
        previous_ = SetSoundPlayer(&RecordSound);
        gSounds.clear();
    }
    void TearDown() override
    {
        SetSoundPlayer(previous_);
        CameraBasis() = BASIS();
    }
    // With the identity frame the beam axis is x through the origin; its
    // far face along +x at x = 152 is where it meets this block.
    Rough block{MakeBoxPolyhedron(DEVORU(150, -4, -4), DEVORU(152, 4, 4))};
    SOUND_PLAYER previous_ = nullptr;
};

// p -> M p + t as a 4 x 4 row-major matrix.
struct Affine {
    // Starting from zeros matters: the product adds into its cells, and the two builders write
    // only the last cell of the bottom row.
    double m[4][4] = {};
};
Affine Of(const CONFORM& c)
{
    const MATRIX r(c.spin);
    Affine a;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a.m[i][j] = c.scale * r.m[i][j];
    a.m[0][3] = c.shift.x;
    a.m[1][3] = c.shift.y;
    a.m[2][3] = c.shift.z;
    a.m[3][3] = 1;
    return a;
}
// From q = s R p + t follows p = R^T q / s - R^T t / s. The swapped indices of r.m do the
// transposing. With no turn, scale 2 and shift (1, 0, 0) the result maps x to x / 2 - 0.5, so 1
// goes back to 0.
Affine InverseOf(const CONFORM& c)
{
    const MATRIX r(c.spin);
    Affine a;
    const double t[3] = {c.shift.x, c.shift.y, c.shift.z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            a.m[i][j] = r.m[j][i] / c.scale;
        a.m[i][3] = -(r.m[0][i] * t[0] + r.m[1][i] * t[1] + r.m[2][i] * t[2]) / c.scale;
    }
    a.m[3][3] = 1;
    return a;
}
// The product applies y first and then x.
Affine operator*(const Affine& x, const Affine& y)
{
    Affine z;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                z.m[i][j] += x.m[i][k] * y.m[k][j];
    return z;
}

TEST_F(TuningPatterns, TheBeamFrameIsTheStageMotionSeenFromTheCamera)
{
    CameraBasis() = BASIS(SPIN(DEVORU(1, 2, 3), 0.7), DEVORU(3, -1, 2), 1.25, 7);
    const MotorTarget motors[] = {{1, 30}, {2, -20}, {4, 1.5}, {5, -2}, {6, 0.5}};
    BASIS stage;
    StagePlacementFromMotors(stage, motors, 5);
    const BASIS frame = ComputeBeamFrame(motors, 5);
    // Read from the right: a point leaves the camera frame, the stage motion is undone, and the
    // result goes back into the camera frame. The matrices are multiplied here by hand so that the
    // check does not lean on the frame arithmetic it tests.
    const Affine expected = Of(CameraBasis()) * InverseOf(stage) * InverseOf(CameraBasis());
    // An affine map is fixed by the origin and the three unit points; the fifth point checks a
    // general position.
    for (const DEVORU& p : {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1), DEVORU(5, -3, 7)}) {
        const double in[4] = {p.x, p.y, p.z, 1};
        double out[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k)
                out[i] += expected.m[i][k] * in[k];
        ExpectNear(frame(p), DEVORU(out[0], out[1], out[2]), 1e-12);
    }
    EXPECT_EQ(frame.flags & 1, 1);
    // The axes are the first two columns of the rotation, that is where x and y are turned to,
    // without the scale.
    const BEAM_AXES axes = BeamFrameAxes(frame);
    const MATRIX r(frame.spin);
    ExpectNear(axes.x, DEVORU(r.m[0][0], r.m[1][0], r.m[2][0]), 1e-12);
    ExpectNear(axes.y, DEVORU(r.m[0][1], r.m[1][1], r.m[2][1]), 1e-12);
}

TEST_F(TuningPatterns, TheCentreIsWhereTheBeamAxisMeetsTheModelAndAMissKeepsThePattern)
{
    DEVORU centre;
    ASSERT_TRUE(FindPatternCentre(centre, *block, BASIS(), 0));
    // The axis passes through both faces of the block; the hit taken is at x = 152, not the one at
    // x = 150.
    ExpectNear(centre, DEVORU(152, 0, 0));
    ASSERT_TRUE(FindPatternCentre(centre, *block, BASIS(), 1.5));
    ExpectNear(centre, DEVORU(152, 0, 1.5));  // the offset lies along the frame's z

    Holder holder;
    ASSERT_TRUE(MakeCrossPattern(holder, *block, 0, 0.1, 0));
    // The list pointer is kept to show that the miss below leaves this very pattern in place and
    // does not build an equal one.
    LINE_SET_LIST* first = holder.patternLines();
    Rough aside(MakeBoxPolyhedron(DEVORU(150, 10, 10), DEVORU(152, 12, 12)));
    EXPECT_FALSE(MakeCrossPattern(holder, *aside, 0, 0.1, 0));
    EXPECT_EQ(holder.patternLines(), first);
    // One sound in all: the successful pattern before the miss played none.
    ASSERT_EQ(gSounds.size(), 1u);
    EXPECT_NE(gSounds[0].find("WizardError.wav"), std::string::npos) << gSounds[0];
}

TEST_F(TuningPatterns, CrossesLieOnTheHitPointHalfAMillimetreApart)
{
    Holder holder;
    ASSERT_TRUE(MakeCrossPattern(holder, *block, 0, 0.1, 0));
    ASSERT_EQ(holder.patternLines()->count(), 1);
    ASSERT_EQ(holder.set().lines.getCount(), 2);
    const DEVORU hit(152, 0, 0);
    for (int i = 0; i < 2; ++i) {
        // The 0.1 passed in is half the length of a bar.
        EXPECT_NEAR(Length(holder.line(i)), 0.2, 1e-12);
        ExpectNear((holder.line(i).start + holder.line(i).end) * 0.5, hit);
        ExpectNear(holder.line(i).beamDirection, DEVORU(1, 0, 0));
        ExpectNear(holder.line(i).surfaceNormal, DEVORU(1, 0, 0));
    }
    EXPECT_NEAR(std::fabs((holder.line(0).end - holder.line(0).start) | (holder.line(1).end - holder.line(1).start)), 0,
                1e-12);
    POLYHEDRON& body = *holder.patternBody();
    // The cross body is one plus-shaped outline: 12 corners, 12 edges, and the two faces that look
    // in opposite directions.
    EXPECT_EQ(body.vertexCount, 12);
    EXPECT_EQ(body.boneCount, 12);
    EXPECT_EQ(body.sideCount, 2);
    ExpectNear(body.vertices[0], hit + DEVORU(0, 0.1, 0.005));  // C + L W1 + v first
    ASSERT_NE(holder.figure, nullptr);
    EXPECT_STREQ(holder.figure->getName(), "Draw cross 1");

    // The argument 2 means two more crosses on each side of the middle one: 2 * 2 + 1 = 5 crosses,
    // hence 10 lines, 60 vertices and 10 sides.
    ASSERT_TRUE(MakeCrossPattern(holder, *block, 2, 0.1, 0));
    ASSERT_EQ(holder.set().lines.getCount(), 10);
    // The crosses stand at y = -1, -0.5, 0, 0.5 and 1. Adding 0.1 undoes the half bar by which a
    // line starts before its centre.
    for (int k = 0; k < 5; ++k)
        ExpectNear(holder.line(2 * k).start + DEVORU(0, 0.1, 0), hit + DEVORU(0, 0.5 * (k - 2), 0));
    EXPECT_EQ(holder.patternBody()->vertexCount, 60);
    EXPECT_EQ(holder.patternBody()->sideCount, 10);
    EXPECT_STREQ(holder.figure->getName(), "Draw cross 5");
}

TEST_F(TuningPatterns, TheStairHasFiftyOneSegmentsAndMarksEveryStepButTheMiddle)
{
    int rows = 0, marked[11] = {};
    // The table is read in rows of five numbers that start with the step, from -5 to 5, and -999
    // ends it. Adding 5 turns the step into an index from 0 to 10.
    for (const int* m = StairMarkTable(); *m != -999; m += 5, ++rows)
        ++marked[*m + 5];
    EXPECT_EQ(rows, 30);
    for (int k = -5; k <= 5; ++k)
        EXPECT_EQ(marked[k + 5] > 0, k != 0) << k;

    Holder holder;
    const double h = 0.1;
    ASSERT_TRUE(MakeStairPattern(holder, *block, h));
    ASSERT_EQ(holder.set().lines.getCount(), 51);
    // Every segment has a four-cornered body with two faces: 51 * 4 = 204 and 51 * 2 = 102.
    EXPECT_EQ(holder.patternBody()->vertexCount, 204);
    EXPECT_EQ(holder.patternBody()->sideCount, 102);
    // The first step (m = 5) starts 5 h above the surface at H + 2.5 W2.
    ExpectNear(holder.line(30).start, DEVORU(152 + 5 * h, 0, 2.5));
    // One step falls by h over half a millimetre, here from 152.5 to 152.4 while z goes from 2.5
    // to 2.
    ExpectNear(holder.line(30).end, DEVORU(152 + 4 * h, 0, 2));
    ExpectNear(holder.line(50).start, DEVORU(152, -0.1, 0));  // the centre tick last
    EXPECT_STREQ(holder.figure->getName(), "Draw stair 0.100");
}

TEST_F(TuningPatterns, AFrameOfHalfSideThreeIsASixMillimetreSquare)
{
    Holder holder;
    ASSERT_TRUE(MakeFramePattern(holder, *block, 0, 3, 0));
    ASSERT_EQ(holder.set().lines.getCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(Length(holder.line(i)), 6, 1e-12);
        // Tolerance 0 asks for identical corner values, so neighbouring lines share the corner
        // exactly.
        ExpectNear(holder.line(i).end, holder.line((i + 1) % 4).start, 0);
    }
    EXPECT_EQ(holder.patternBody()->vertexCount, 4);
    EXPECT_EQ(holder.patternBody()->sideCount, 2);
    EXPECT_STREQ(holder.figure->getName(), "Draw frame 1");
}

TEST_F(TuningPatterns, ThePreviewIsGreyReplacedInPlaceAndDeletedWithoutAPattern)
{
    Holder holder;
    ASSERT_TRUE(MakeFramePattern(holder, *block, 0, 1, 0));
    POLYHEDRON_ENTRY* figure = holder.figure;
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->placed, nullptr);
    // The pattern body and the figure are freed by different owners, so sharing one body would
    // free it twice.
    EXPECT_NE(figure->placed->polyhedron, holder.patternBody()) << "a copy";
    const int grey = NearestPaletteIndex(128, 128, 128);
    for (int i = 0; i < figure->placed->sideCount(); ++i)
        EXPECT_EQ(figure->placed->sideColour(i), grey);
    ASSERT_TRUE(MakeCrossPattern(holder, *block, 0, 0.1, 0));
    EXPECT_EQ(holder.figure, figure) << "the same figure, its body replaced";
    EXPECT_EQ(figure->placed->polyhedron->vertexCount, 12);
    EXPECT_EQ(holder.updates, 2);

    holder.setPattern(nullptr, nullptr);
    holder.figure = nullptr;  // DeleteObject frees it
    holder.setPreviewFigure(figure);
    UpdatePatternPreview(holder);
    // The field must be cleared as well as the figure freed, or the holder's destructor would
    // delete it a second time.
    EXPECT_EQ(holder.figure, nullptr);
}

}  // namespace tuning_patterns_test
