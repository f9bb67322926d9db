// The geometry experiments on test bodies: section widths, the arc cut,
// edge rounding by plane fans, the rounded, bevelled and cut-sequence
// models with their holder planes, and a recognition compared with its
// reference body.
#include "../../Geometry/FaceCheckReporter.h"
#include "../modules/QuellarSetup.h"
#include "ScopedProgramDir.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "document/ParameterBag.h"
#include "glue_vc/Print.h"
#include "mainlib/StationSettings.h"
#include "scan/ReconSets.h"
#include "scan/recognition/GeometryExperiments.h"
#include "scan/recognition/QuellarBinding.h"
#include "scan/recognition/QuellarCall.h"
#include "scan/recognition/RecordTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace geometry_experiments_test {

// The print routine's lines, each split into its words.
class PrintCapture {
public:
    // The text is shared by all captures, so it is emptied here before the new function can add to
    // it.
    PrintCapture() : saved_(GetPrintFunction())
    {
        text().clear();
        SetPrintFunction(&print);
    }
    ~PrintCapture() { SetPrintFunction(saved_); }
    // The print function is a plain function pointer with no object behind it, so the text it
    // fills must be static.
    static std::string& text()
    {
        static std::string t;
        return t;
    }
    // Reading also empties the text, so a second call returns only what was printed in between. A
    // blank line comes back as an empty word list, and a test that indexes words has to check the
    // size first.
    std::vector<std::vector<std::string>> lines()
    {
        std::vector<std::vector<std::string>> out;
        std::istringstream in(text());
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string word; words >> word;)
                w.push_back(word);
            out.push_back(w);
        }
        text().clear();
        return out;
    }

private:
    static int print(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        // Captured output ends at 1023 characters per call, while the returned count is the full
        // length, as with printf.
        char buffer[1024];
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        text() += buffer;
        return n;
    }
    PRINT_FUNCTION saved_;
};

// Closed, outward, every corner on its plane, positive volume.
void ExpectSound(const FACE_SET& faces, const char* what)
{
    RecordingReporter reporter;
    reporter.tolerance = 1e-7;
    reporter.smallest = 1e-12;
    faces.check(reporter);
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(reporter.calls.empty()) << what << ": " << reporter.calls.front();
    int linked = 0, open = 0;
    faces.countEdges(linked, open);
    EXPECT_EQ(open, 0) << what;
    EXPECT_GT(faces.volume(), 0) << what;
}

struct BOUNDS {
    // The limits start inverted so that the first point sets both of them; a body without vertices
    // leaves low above high.
    DEVORU low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    void add(const DEVORU& p)
    {
        low = DEVORU(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = DEVORU(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
};

BOUNDS BodyBounds(const BODY& body)
{
    BOUNDS b;
    for (const LIST_ITEM* it = body.vertices.fPtr; it; it = it->nextPtr)
        b.add(static_cast<const BODY_VERTEX*>(it)->position);
    return b;
}

// The stored holder row, put back afterwards.
class Experiments : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The experiments overwrite this row in place, so its four doubles are copied out before
        // the test body runs and copied back in TearDown.
        std::memcpy(saved_, RegistryValue("CurrentHolder"), sizeof saved_);
        previous_ = RecognitionToolHooks();
        RECOGNITION_TOOL_HOOKS hooks = previous_;
        // Only the show hook is replaced, the others stay as they were. It counts the calls and
        // keeps the bounds of the last body shown, both in static members, so it needs no capture.
        hooks.showBody = [](BODY& body) {
            ++shown;
            shownBounds = BodyBounds(body);
        };
        SetRecognitionToolHooks(hooks);
        // Static members outlive the fixture object, so the count from the previous test has to be
        // cleared.
        shown = 0;
    }
    void TearDown() override
    {
        SetRecognitionToolHooks(previous_);
        std::memcpy(RegistryValue("CurrentHolder"), saved_, sizeof saved_);
    }
    static std::vector<double> holderRow()
    {
        const auto* row = static_cast<const double*>(RegistryValue("CurrentHolder"));
        return std::vector<double>(row, row + 4);
    }
    // The plane (normal; d) turned by 1 degree about x, then reversed.
    static std::vector<double> turnedReversed(const DEVORU& normal, double d)
    {
        SPIN s;
        s.setAxisAngle(DEVORU(1, 0, 0), 0.017453292519943295);
        // The axis runs through the origin, so the turn leaves d alone and only the reversal
        // changes its sign. For (0, 0, -1; -5) the result has z = cos 1 degree, about 0.99985, and
        // d = 5.
        const DEVORU n = s(normal);
        return {-n.x, -n.y, -n.z, -d};
    }
    static void expectRow(const std::vector<double>& row, const std::vector<double>& expected)
    {
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(row[k], expected[k], 1e-12) << k;
    }

    static inline int shown = 0;
    static inline BOUNDS shownBounds;
    // As a member it is in place before SetUp and gives the old print function back only after
    // TearDown.
    PrintCapture capture;

private:
    double saved_[4] = {};
    RECOGNITION_TOOL_HOOKS previous_;
};

TEST_F(Experiments, EqualBodiesGiveZeroWidthDifferences)
{
    BODY a, b;
    MakeBoxBody(a, 2, 3, 4);
    MakeBoxBody(b, 2, 3, 4);
    SectionWidthDifferences(16, 0.5, a, b);
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 16u);
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 3u);
        EXPECT_EQ(lines[i][0], std::to_string(i));
        EXPECT_NEAR(std::atof(lines[i][1].c_str()), (i + 0.5) * 22.5, 0.001);
        // The text itself is compared, so a tiny remainder or a negative zero would fail.
        EXPECT_EQ(lines[i][2], "0");
    }
    SectionWidthDifferences(0, 0.5, a, b);
    EXPECT_TRUE(capture.lines().empty());

    // A body above the height 0 has no chord there: skipped silently.
    BODY raised;
    MakeBoxBody(raised, 2, 3, 1);
    for (LIST_ITEM* it = raised.vertices.fPtr; it; it = it->nextPtr)
        static_cast<BODY_VERTEX*>(it)->position.z += 2;
    // Moving the vertices does not move the stored side planes, so each is recomputed from its
    // shifted corners before the body is cut.
    for (LIST_ITEM* it = raised.sides.fPtr; it; it = it->nextPtr)
        static_cast<BODY_SIDE*>(it)->computePlane();
    // The body without a chord is tried in both argument places, since either one missing must
    // suppress the line.
    SectionWidthDifferences(8, 0, a, raised);
    SectionWidthDifferences(8, 0, raised, a);
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(Experiments, TheArcCutIsShownAndComparedFrom400Directions)
{
    ArcCutExperiment();
    EXPECT_EQ(shown, 1);
    // The base box [-5, 50] x [-5, 5] x [-5, 5], its far end cut by the arc.
    EXPECT_NEAR(shownBounds.low.x, -5, 1e-12);
    EXPECT_NEAR(shownBounds.low.y, -5, 1e-12);
    EXPECT_NEAR(shownBounds.high.y, 5, 1e-12);
    EXPECT_NEAR(shownBounds.low.z, -5, 1e-12);
    EXPECT_NEAR(shownBounds.high.z, 5, 1e-12);
    EXPECT_NEAR(shownBounds.high.x, 5.01, 1e-9);  // the middle plane of the arc
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 400u);
    double largest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 3u);
        EXPECT_EQ(lines[i][0], std::to_string(i));
        EXPECT_NEAR(std::atof(lines[i][1].c_str()), i * 0.9, 0.001);
        const double d = std::atof(lines[i][2].c_str());
        EXPECT_GT(d, -1e-6) << i;  // the large body holds the cube
        largest = std::max(largest, d);
    }
    EXPECT_GT(largest, 9);
    EXPECT_LT(largest, 30);
}

TEST_F(Experiments, RoundingAnEdgeCutsAFanByItsAngle)
{
    FACE_SET box;
    box.makeBox(5, 5, 5);
    // Faces 0 and 3 are x = -5 and x = 5.
    EXPECT_FALSE(RoundFaceSetEdge(box, box.faces.data[0], box.faces.data[3], 0.01));
    EXPECT_EQ(box.faces.count, 6);
    EXPECT_DOUBLE_EQ(box.volume(), 1000);
    // Faces 1 and 2 (y = -5, z = -5) meet at 90 degrees: seven planes.
    EXPECT_TRUE(RoundFaceSetEdge(box, box.faces.data[1], box.faces.data[2], 0.01));
    // The two faces that met at the edge remain and the seven planes add one face each: 6 + 7 =
    // 13.
    EXPECT_EQ(box.faces.count, 13);
    ExpectSound(box, "rounded box");
    EXPECT_LT(box.volume(), 1000);
    // The edge is 10 long, so a strip of 0.01 x 0.01 along it holds 0.001; the loss may be at most
    // ten times that.
    EXPECT_GT(box.volume(), 1000 - 10 * 0.01 * 0.01 * 10);
}

TEST_F(Experiments, TheRoundedCubeLosesASmallVolumeAndStoresItsBottom)
{
    FACE_SET faces;
    RoundedCubeExperiment(faces);
    ExpectSound(faces, "rounded cube");
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    const double removed = std::atof(lines[0][0].c_str());
    EXPECT_GT(removed, 0);
    EXPECT_LT(removed, 0.01);
    // The loss is read back from printed text, so it is held to the volume of the faces only
    // within 0.001.
    EXPECT_NEAR(removed, 1000 - faces.volume(), 0.001);
    // The bottom z = -5 with its normal pointing down has d = -5, since (-1)(-5) - 5 = 0. The
    // stored row is that plane after the turn and the reversal.
    expectRow(holderRow(), turnedReversed(DEVORU(0, 0, -1), -5));
}

TEST_F(Experiments, TheOctahedronColumnIsRoundedAndTheHolderIsItsBottom)
{
    FACE_SET faces;
    OctahedronRoundingExperiment(faces);
    ExpectSound(faces, "octahedron column");
    for (int i = 0; i < faces.points.count; ++i) {
        const DEVORU& p = faces.points.data[i];
        EXPECT_LE(std::fabs(p.x), 5 + 1e-9);
        EXPECT_LE(std::fabs(p.y), 5 + 1e-9);
        EXPECT_GE(p.z, -3 - 1e-9);
        EXPECT_LE(p.z, 7 + 1e-9);
    }
    const auto lines = capture.lines();
    ASSERT_GE(lines.size(), 8u);
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 4u);
        EXPECT_EQ(lines[i][0], std::to_string(i));
    }
    // Here the row is the bottom z = -3 with its normal up and no turn, as 1 x (-3) + 3 = 0, so it
    // can be compared exactly.
    EXPECT_EQ(holderRow(), (std::vector<double>{0, 0, 1, 3}));
}

TEST_F(Experiments, BevelWidthsFollowTheSeedSequence)
{
    uint32_t seed = 0;
    // The seed is advanced first and the width taken from the new value: 0 x 1103515245 + 12345 =
    // 12345. The caller's seed is changed, so each call continues the sequence.
    EXPECT_EQ(NextBevelWidth(seed), 0.002 + 0.008 * 12345 / 4294967296.0);
    EXPECT_EQ(seed, 12345u);
    // The product needs 64 bits; the remainder by 2^32 is what a 32-bit seed keeps.
    const uint32_t second = static_cast<uint32_t>((12345ull * 1103515245ull + 12345ull) % 4294967296ull);
    EXPECT_EQ(NextBevelWidth(seed), 0.002 + 0.008 * second / 4294967296.0);
    EXPECT_EQ(seed, second);
    for (int k = 0; k < 1000; ++k) {
        const double w = NextBevelWidth(seed);
        // The seed divided by 2^32 lies in [0, 1), so 0.002 can be reached but 0.010 cannot.
        EXPECT_GE(w, 0.002);
        EXPECT_LT(w, 0.010);
    }
}

TEST_F(Experiments, TheBevelledModelRoundsEveryEdgeOnce)
{
    FACE_SET faces;
    BevelledModelExperiment(faces);
    ExpectSound(faces, "bevelled model");
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_GT(std::atoi(lines[0][0].c_str()), 96);
}

TEST_F(Experiments, TheCutSequenceTurnsComposeToAHalfTurnAboutZ)
{
    const MATRIX m3 = ModelCutSequenceTurn(3), m6 = ModelCutSequenceTurn(6), m9 = ModelCutSequenceTurn(9);
    const DEVORU axes[3] = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};
    const DEVORU images[3] = {DEVORU(-1, 0, 0), DEVORU(0, -1, 0), DEVORU(0, 0, 1)};
    // The images of the three axes fix a linear map completely. Each axis goes through turn 3,
    // then 6, then 9, every result being the input of the next, and the matrices act on column
    // vectors.
    for (int k = 0; k < 3; ++k) {
        DEVORU v = axes[k];
        for (const MATRIX* m : {&m3, &m6, &m9}) {
            const DEVORU w = v;
            v = DEVORU(m->m[0][0] * w.x + m->m[0][1] * w.y + m->m[0][2] * w.z,
                       m->m[1][0] * w.x + m->m[1][1] * w.y + m->m[1][2] * w.z,
                       m->m[2][0] * w.x + m->m[2][1] * w.y + m->m[2][2] * w.z);
        }
        EXPECT_NEAR(v.x, images[k].x, 1e-12) << k;
        EXPECT_NEAR(v.y, images[k].y, 1e-12) << k;
        EXPECT_NEAR(v.z, images[k].z, 1e-12) << k;
    }

    BODY body;
    ModelCutSequenceExperiment(body);
    EXPECT_GT(BodyVolume(body), 0);
    EXPECT_LT(BodyVolume(body), 10 * 10 * 10);
    EXPECT_GT(BodySideCount(body), 14);
    // The bottom here is z = -3, so d = -3 before the turn and the reversal.
    expectRow(holderRow(), turnedReversed(DEVORU(0, 0, -1), -3));
}

// The recognition through the stand-in library, which answers a cube.
class RecognitionSections : public Experiments {
protected:
    void SetUp() override
    {
        // The base runs first, so the holder row and hooks are saved before the library is
        // touched. Old entries are cleared before the exports are registered, and the setup is
        // loaded last.
        Experiments::SetUp();
        ClearQuellarEntries();
        RegisterQuellarExports();
        setup = LoadQuellarSetup();
        ASSERT_NE(setup, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at its assertion, so the pointer may still be
        // null. Restoring the defaults keeps a changed cubeDrop from reaching the next test.
        if (setup)
            *setup = QUELLAR_SETUP();
        ClearQuellarEntries();
        Experiments::TearDown();
    }
    // Being a member, the program directory is already set when SetUp loads the library, and it
    // stays until TearDown is done.
    vt_test::ScopedProgramDir program{std::string(QUELLAR_TEST_ROOT) + "/quellar-program"};
    QUELLAR_SETUP* setup = nullptr;
};

TEST_F(RecognitionSections, TheReferenceBodyGivesOnlyZeroDifferences)
{
    const DEVORU2 arch[4] = {DEVORU2(-1, -0.5), DEVORU2(-1, 1), DEVORU2(1, 1), DEVORU2(1, -0.5)};
    std::vector<PROJECTION_ENTRY> entries(4);
    for (int i = 0; i < 4; ++i) {
        entries[i].angle = 0.75 * i;
        entries[i].tag = i;
        entries[i].points.resize(4);
        for (int k = 0; k < 4; ++k)
            entries[i].points.data[k] = arch[k];
    }
    setup->cubeDrop = 0.5;  // the cube reaches across the height 0
    PARAMETER_BAG stone;
    const int shape = 0;
    stone.setValue(0, PROPERTY_INT, &shape);
    BODY reference;
    {
        // The reference is recognised from the same outlines, angles and stone values as the
        // comparison will use, so both bodies must agree and any nonzero difference comes from the
        // comparison. The outlines are taken from arch, which leaves the entries full for the
        // later call.
        STORED_PROJECTION_SET contours(4, PLANE(DEVORU(0, 0, 1), 0));
        for (int i = 0; i < 4; ++i)
            contours.setEntry(i, entries[i].angle, 4, arch);
        ASSERT_TRUE(CallQuellarRecognition(contours, stone, reference));
    }
    // Drops whatever the reference recognition printed, so that only the comparison's lines are
    // counted.
    capture.lines();
    CompareRecognitionSections(entries.data(), 4, stone, reference);
    EXPECT_EQ(shown, 1);
    // The comparison uses up its input: the entries come back without points and cannot be passed
    // a second time.
    for (const PROJECTION_ENTRY& e : entries)
        EXPECT_EQ(e.points.count, 0);
    const auto lines = capture.lines();
    ASSERT_FALSE(lines.empty());
    int printed = 0;
    for (const auto& line : lines) {
        // Only lines of three words carry a difference; other output is passed over. The count
        // below keeps the loop from passing without having checked anything.
        if (line.size() != 3)
            continue;
        EXPECT_EQ(line[2], "0") << line[0];
        ++printed;
    }
    EXPECT_GT(printed, 3000);
}

}  // namespace geometry_experiments_test
