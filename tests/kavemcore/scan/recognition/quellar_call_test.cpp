// The engine's side of the polished-stone recognition: the environment's
// answers, the callbacks' parameters and segments, the sample model, the
// facet classes of a sample and the tidying of the recognised body, and
// the call through the stand-in library.

#include "../modules/QuellarSetup.h"
#include "ScopedProgramDir.h"
#include "TerminalText.h"
#include "Geometry/Body.h"
#include "Geometry/PolyhedFile.h"
#include "Geometry/base/Face.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/ParameterBag.h"
#include "mainlib/StationSettings.h"
#include "platform/Library.h"
#include "scan/ReconSets.h"
#include "scan/recognition/FacetChoices.h"
#include "scan/recognition/QuellarBinding.h"
#include "scan/recognition/QuellarCall.h"
#include "scan/recognition/RecognitionReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quellar_call_test {

// A station setting changed for one test and put back.
class SCOPED_SETTING {
public:
    // The initialiser order matters: row_ is looked up first, because saved_ takes its length from
    // the row. An unknown key gives a null row and an empty buffer, and the setting is then left
    // alone. StoreRegistryRow gets only an address, so T must match the type the row stores; that
    // is why callers write int32_t{3} rather than a plain literal.
    template <class T>
    SCOPED_SETTING(const char* key, T value) : row_(FindRegistryRow(key)), saved_(row_ ? row_->size : 0)
    {
        if (!row_)
            return;
        LoadRegistryRow(*row_, saved_.data());
        StoreRegistryRow(*row_, &value);
    }
    // Runs at the end of the enclosing braces, also when an ASSERT leaves the test early, so a
    // changed setting does not leak into later tests.
    ~SCOPED_SETTING()
    {
        if (row_)
            StoreRegistryRow(*row_, saved_.data());
    }

private:
    // Null when the key has no row; must stay declared before saved_, which is sized from it.
    const REGISTRY_ROW* row_;
    // The raw bytes of the setting as they were before the change.
    std::vector<unsigned char> saved_;
};

// The low 32 bits of a double's bit pattern. The callbacks take a double as two halves, so tests
// split their numbers with Lo and Hi: 2.75 is 0x4006000000000000, which gives 0 here and
// 0x40060000 from Hi.
uint32_t Lo(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return static_cast<uint32_t>(bits);
}
// The upper half; memcpy reads the bits without breaking the aliasing rules.
uint32_t Hi(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return static_cast<uint32_t>(bits >> 32);
}

// A box from (-a, -a, 0) up to (b, b, 1): a frustum whose top is larger
// when b > a. Sides in the order bottom, four walls, top.
std::unique_ptr<POLYHEDRON> Frustum(double a, double b)
{
    // Each side lists its vertices and repeats the first to close the loop; 0xFFFF ends the table.
    // The bottom runs 0, 3, 2, 1, clockwise seen from above, so that its normal points down, while
    // the top runs 4, 5, 6, 7 the other way round.
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1, 2, 3, 7, 6, 2,
                                     3, 0, 4, 7, 3, 4, 5, 6, 7, 4, 0xFFFF};
    auto p = std::make_unique<POLYHEDRON>(loops);
    const double xs[4] = {-1, 1, 1, -1}, ys[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 8; ++i) {
        // Vertices 0-3 are the bottom corners scaled by a, 4-7 the top corners scaled by b; i % 4
        // puts vertex i + 4 above vertex i.
        const double s = i < 4 ? a : b;
        p->vertices[i] = DEVORU(xs[i % 4] * s, ys[i % 4] * s, i < 4 ? 0 : 1);
    }
    // The loops carry no coordinates, so the planes can only be computed once all eight vertices
    // are set.
    p->computeSidePlanes();
    return p;
}

TEST(QuellarCall, ShapeClassesAndParameterAccess)
{
    struct CASE {
        int shape, shapeClass;
    };
    // The codes -1, 8, 14 and 20 all come out as class 1, and 4, 15 and 18 share class 6, so the
    // class cannot be turned back into a shape.
    for (const CASE& c : {CASE{-1, 1}, CASE{0, 0}, CASE{4, 6}, CASE{8, 1}, CASE{20, 1}, CASE{13, 13}, CASE{15, 6},
                          CASE{14, 1}, CASE{19, 19}, CASE{18, 6}}) {
        SCOPED_TRACE(c.shape);
        EXPECT_EQ(RecognitionShapeClass(c.shape), c.shapeClass);
    }
    PARAMETER_BAG bag;
    EXPECT_EQ(RecognitionShapeClassOf(bag), 1);  // absent
    // 42 is a marker: a failed read must return false and leave the caller's variable as it was.
    int i = 42;
    EXPECT_FALSE(GetIntParameter(bag, i, 7));
    EXPECT_EQ(i, 42);
    // The value comes before the id here: shape 5 is stored under parameter 0, which then gives
    // class 6.
    EXPECT_TRUE(SetIntParameter(bag, 5, 0));
    EXPECT_EQ(RecognitionShapeClassOf(bag), 6);
    EXPECT_TRUE(SetRecognitionVariant(bag, 2));
    EXPECT_TRUE(GetIntParameter(bag, i, RECOGNITION_VARIANT));
    EXPECT_EQ(i, 2);

    // The tolerance table; kind 5 falls back to the scale of parameter 23.
    const double defaults[8] = {0.01, 0.005, 0.01, 1e-6, 0.02, 0.01, 0, 0.001};
    PARAMETER_BAG empty;
    for (int kind = 0; kind < 8; ++kind)
        EXPECT_EQ(GetTolerance(empty, kind), defaults[kind]) << kind;
    // A kind beyond the table answers 0 instead of failing.
    EXPECT_EQ(GetTolerance(empty, 9), 0);
    // Storing kind 0 also moves kind 5, which is derived from it until it gets a value of its own.
    SetTolerance(empty, 0, 0.2);
    EXPECT_EQ(GetTolerance(empty, 0), 0.2);
    EXPECT_EQ(GetTolerance(empty, 5), ContourScaleTolerance(0.2));
    SetTolerance(empty, 5, 0.07);
    // An explicit value for kind 5 now wins over the derived one.
    EXPECT_EQ(GetTolerance(empty, 5), 0.07);
    SetTolerance(empty, 7, 0.5);  // no parameter
    EXPECT_EQ(GetTolerance(empty, 7), 0.001);
}

TEST(QuellarCall, EnvironmentAnswersSlotBySlot)
{
    PARAMETER_BAG bag;
    RecognitionEnvironment env(bag, 1);
    // The questions are asked through the QUELLAR_ENVIRONMENT interface, not through the concrete
    // type.
    QUELLAR_ENVIRONMENT& e = env;
    const int constants[14] = {e.constant0(), e.constant1(), e.constant2(),  e.constant3(), e.constant4(),
                               e.constant5(), e.constant6(), e.constant7(),  e.constant8(), e.constant9(),
                               e.constant10(), e.constant11(), e.constant12(), e.constant13()};
    // The answers are not simply index + 1: constant11 gives 0, and after it constant12 and
    // constant13 equal their own index.
    const int expected[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 12, 13};
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(constants[k], expected[k]) << k;
    // A lambda, because the answers are asked twice: once with an empty bag and once with the
    // parameters set.
    auto options = [&e] {
        return std::vector<int>{e.option0(),  e.option1(),  e.option2(),  e.option3(),  e.option4(),  e.option5(),
                                e.option6(),  e.option7(),  e.option8(),  e.option9(),  e.option10(), e.option11(),
                                e.option12(), e.option13(), e.option14(), e.option15(), e.option16()};
    };
    {
        SCOPED_SETTING post("PostProcessVers", int32_t{3});
        const std::vector<int> table = options();
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(table[static_cast<size_t>(k)], DefaultFacetChoice(1, k)) << k;
        EXPECT_EQ(table[16], 3);  // the station setting, not the table
    }
    // Parameters 5-15, 17-22 override; 16 is not read.
    for (int id = 5; id <= 22; ++id)
        SetIntParameter(bag, 100 + id, id);
    const std::vector<int> set = options();
    for (int k = 0; k < 17; ++k) {
        // Skips id 16: options 0-10 read parameters 5-15 and options 11-16 read 17-22. Option 16
        // therefore expects 122, which shows that parameter 22 goes before the PostProcessVers
        // setting.
        const int id = k <= 10 ? 5 + k : 6 + k;
        EXPECT_EQ(set[static_cast<size_t>(k)], 100 + id) << k;
    }
    {
        SCOPED_SETTING girdle("Girdle Type", int32_t{2});
        EXPECT_EQ(e.girdleType(), 2);
    }
    {
        SCOPED_SETTING model("ReconModelEps", 0.04);
        // Kind 6 follows the station setting, while kinds 7 and 1 below give the same defaults as
        // GetTolerance.
        EXPECT_EQ(e.tolerance(6), 0.04);
    }
    EXPECT_EQ(e.tolerance(7), 0.001);
    EXPECT_EQ(e.tolerance(1), 0.005);
    {
        SCOPED_SETTING on("AutoAlignment", int32_t{1});
        SetRecognitionVariant(bag, 2);
        // With AutoAlignment on, a stored variant of 2 is answered as 4; with it off, the stored 2
        // comes back unchanged.
        EXPECT_EQ(e.variant(), 4);
    }
    {
        SCOPED_SETTING off("AutoAlignment", int32_t{0});
        EXPECT_EQ(e.variant(), 2);
        SetRecognitionVariant(bag, 5);
        // A stored variant of 5 is not passed on but answered as 0.
        EXPECT_EQ(e.variant(), 0);
    }
    // PrepareRecognitionSample has not run for this environment, so there is neither an address
    // nor a size.
    EXPECT_EQ(e.sampleData(), nullptr);
    EXPECT_EQ(e.sampleSize(), 0);
    EXPECT_EQ(e.shapeClass(), 1);
    EXPECT_EQ(e.gradeC(0.1, 0.2), GradeC(0.1, 0.2));
    EXPECT_EQ(e.gradeA(0.1, 0.0001), GradeA(0.1, 0.0001));
    EXPECT_EQ(e.reserved39(3, 4), 0);
}

TEST(QuellarCall, CallbacksStoreParametersAndNumberSegments)
{
    PARAMETER_BAG bag;
    RecognitionCallbacks callbacks(bag);
    QUELLAR_CALLBACKS& c = callbacks;
    c.markDone();
    // Here the id comes first and the value second, the reverse of SetIntParameter.
    c.setInt(80, 9);
    c.setDouble(81, Lo(2.75), Hi(2.75));
    int i = 0;
    double d = 0;
    EXPECT_TRUE(GetIntParameter(bag, i, RECOGNITION_DONE));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(GetIntParameter(bag, i, 80));
    EXPECT_EQ(i, 9);
    EXPECT_TRUE(GetDoubleParameter(bag, d, 81));
    EXPECT_EQ(d, 2.75);

    // Heights 0-9 along y: segments (0, 1), (2, 3), ... each new.
    std::vector<double> points;
    for (int k = 0; k < 10; ++k) {
        points.push_back(0);
        points.push_back(k);
    }
    // Ten points at angle 0. The record only points into the vector, so the vector must not grow
    // while the record is in use.
    QUELLAR_SEGMENT record{0.0, points.data(), 10, 0};
    for (int n = 1; n <= 5; ++n) {
        record.value = 10 * n;
        // The heights of the five segments do not overlap, so each one is new and gets the next
        // number, counted from 1. For n = 3 it joins points 4 and 5, carries 3.5 as its double and
        // must return 3.
        EXPECT_EQ(c.registerSegment(&record, 2 * n - 2, 2 * n - 1, Lo(n + 0.5), Hi(n + 0.5)), n);
    }
    // Segment n leaves its double under 153 + n and the record's value under 157 + n, so segment 2
    // fills parameters 155 and 159.
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(GetDoubleParameter(bag, d, 153 + n));
        EXPECT_EQ(d, n + 0.5);
        EXPECT_TRUE(GetIntParameter(bag, i, 157 + n));
        EXPECT_EQ(i, 10 * n);
    }
    // The fifth segment got its number, but its value is not stored: only four have parameters,
    // and 162 would be the next id.
    EXPECT_FALSE(GetIntParameter(bag, i, 162));
    // Overlapping heights at a near angle (folded once by pi) match.
    record.angle = 1.2 * M_PI;
    // 1.2 pi folds to 0.2 pi, less than pi/2 from segment 1's angle of 0, so the old number comes
    // back instead of a new one.
    EXPECT_EQ(c.registerSegment(&record, 0, 1, 0, 0), 1);
    record.angle = 0.4 * M_PI;
    EXPECT_EQ(c.registerSegment(&record, 2, 3, 0, 0), 2);
    record.angle = M_PI;  // not below pi/2 apart
    // A difference of exactly pi is not folded, so this is a new segment. Its number is 6, which
    // also shows that the two matches above used up no number.
    EXPECT_EQ(c.registerSegment(&record, 0, 1, 0, 0), 6);
    // Points outside the record register nothing.
    const size_t kept = callbacks.segments().size();
    // Index 10 is one past the last point. The answer 0 means that nothing was registered, which
    // is why real numbers start at 1.
    EXPECT_EQ(c.registerSegment(&record, 0, 10, 0, 0), 0);
    EXPECT_EQ(c.registerSegment(&record, -1, 1, 0, 0), 0);
    EXPECT_EQ(c.registerSegment(nullptr, 0, 1, 0, 0), 0);
    record.points = nullptr;
    EXPECT_EQ(c.registerSegment(&record, 0, 1, 0, 0), 0);
    EXPECT_EQ(callbacks.segments().size(), kept);
}

TEST(QuellarCall, SampleFacesByTheirNormals)
{
    // 24 rising, 32 falling, a steep and a flat face; then one falling less.
    for (const int falling : {32, 31}) {
        SCOPED_TRACE(falling);
        FACE_SET faces;
        // 24 rising and 32 falling faces are the counts for which the finer classes are given; the
        // second round with 31 misses them by one face.
        faces.faces.resize(24 + falling + 2);
        int f = 0;
        // The z values run from 0.9 down to 0.44 and are all different, so the order by steepness
        // is fixed.
        for (int k = 0; k < 24; ++k)
            faces.faces.data[f++].plane.normal = DEVORU(0, 0, 0.9 - 0.02 * k);  // descending z
        // The falling normals are all equal, so their classes below can only follow the order of
        // the faces.
        for (int k = 0; k < falling; ++k)
            faces.faces.data[f++].plane.normal = DEVORU(0, 0, -0.5);
        faces.faces.data[f++].plane.normal = DEVORU(1, 0, 0.05);
        // This face looks straight down and must keep the key it brings, so 77 has to survive the
        // classification.
        faces.faces.data[f].plane.normal = DEVORU(0, 0, -1);
        faces.faces.data[f].key = 77;
        ClassifySampleFaces(faces);
        const FACE* d = faces.faces.data;
        if (falling == 32) {
            // Faces 0-7 have z from 0.9 to 0.76 and stay mains; face 8, at 0.74, is the first of
            // the 16 lowest.
            for (int k = 0; k < 24; ++k)  // the 16 lowest normals are lower girdles
                EXPECT_EQ(d[k].key, k < 8 ? FACET_PAVILION_MAIN : FACET_LOWER_GIRDLE) << k;
            for (int k = 0; k < 32; ++k)
                EXPECT_EQ(d[24 + k].key, k < 8 ? FACET_STAR : k < 16 ? FACET_BEZEL : FACET_UPPER_GIRDLE) << k;
        } else {
            // With the counts off, every rising face is a main and every falling one a bezel, with
            // no finer split.
            for (int k = 0; k < 24; ++k)
                EXPECT_EQ(d[k].key, FACET_PAVILION_MAIN);
            for (int k = 0; k < falling; ++k)
                EXPECT_EQ(d[24 + k].key, FACET_BEZEL);
        }
        EXPECT_EQ(d[24 + falling].key, FACET_GIRDLE);
        EXPECT_EQ(d[24 + falling + 1].key, 77);
    }
}

// The sample's bytes read back.
void ReadSample(const RecognitionEnvironment& env, FACE_SET& faces)
{
    // The stream reads from a copy, so the environment's own buffer stays untouched.
    CHAR_BUFFER copy;
    copy.setCount(static_cast<int>(env.length));
    std::memcpy(copy.data, env.bytes.data, static_cast<size_t>(env.length));
    BUFFER_STREAM stream(static_cast<int>(env.length), &copy);
    // An ASSERT needs a function returning void and leaves only this helper, so the result goes
    // out through a parameter and callers check the face count themselves.
    ASSERT_TRUE(ReadPolyhedFile(stream, faces, nullptr));
}

TEST(QuellarCall, SampleLiesWithItsLargerFaceDownAndCarriesItsClasses)
{
    for (const bool topLarger : {true, false}) {
        SCOPED_TRACE(topLarger);
        // The bottom is 2 by 2 and the top 4 by 4, or the reverse; both must come out with the
        // larger face down.
        auto sample = topLarger ? Frustum(1, 2) : Frustum(2, 1);
        PARAMETER_BAG bag;
        RecognitionEnvironment env(bag, 1);
        EXPECT_FALSE(PrepareRecognitionSample(bag, env));  // no sample
        EXPECT_EQ(env.sampleData(), nullptr);
        // The bag holds a bare address. The unique_ptr keeps the ownership and, being declared
        // first, outlives the bag.
        ASSERT_TRUE(bag.setAddress(PARAMETER_SAMPLE_MODEL, sample.get()));
        ASSERT_TRUE(PrepareRecognitionSample(bag, env));
        // The answer points into the environment's own buffer, so it is valid no longer than the
        // environment.
        EXPECT_EQ(env.sampleData(), env.bytes.data);
        EXPECT_EQ(env.sampleSize(), env.length);
        FACE_SET faces;
        ReadSample(env, faces);
        ASSERT_EQ(faces.faces.count, 6);
        // The larger horizontal face looks down; the walls lean out upward.
        double up = 0, down = 0;
        // The walls slope at 45 degrees, so their normals have a z of about 0.71 and fall between
        // the two limits of 0.95.
        for (int f = 0; f < 6; ++f) {
            const FACE& face = faces.faces.data[f];
            const double a = face.area(faces.points.data);
            if (face.plane.normal.z > 0.95)
                up = a;
            else if (face.plane.normal.z < -0.95)
                down = a;
            else
                EXPECT_EQ(face.key, FACET_PAVILION_MAIN) << f;
        }
        EXPECT_NEAR(down, 16, 1e-9);
        EXPECT_NEAR(up, 4, 1e-9);
    }
    // One class per face from parameter 3; another count classifies.
    auto sample = Frustum(2, 1);
    PARAMETER_BAG bag;
    ASSERT_TRUE(bag.setAddress(PARAMETER_SAMPLE_MODEL, sample.get()));
    bag.addIntArray(RECOGNITION_FACE_CLASSES);
    // Six classes fit the six faces and are taken as given; five do not fit, so the faces are
    // classified by their normals.
    for (const int count : {6, 5}) {
        SCOPED_TRACE(count);
        int32_t classes[6] = {11, 12, 13, 14, 15, 16};
        PARAMETER_ARRAY a{RECOGNITION_FACE_CLASSES, classes, count};
        ASSERT_EQ(bag.setValue(RECOGNITION_FACE_CLASSES, PROPERTY_POINTER, &a), 0);
        RecognitionEnvironment env(bag, 1);
        ASSERT_TRUE(PrepareRecognitionSample(bag, env));
        FACE_SET faces;
        ReadSample(env, faces);
        ASSERT_EQ(faces.faces.count, 6);
        // Side 1 is a wall: it takes the second given class, 12, or is classified as a pavilion
        // main.
        EXPECT_EQ(faces.faces.data[1].key, count == 6 ? 12 : FACET_PAVILION_MAIN);
    }
    // An int under id 2 is not a sample.
    PARAMETER_BAG ints;
    SetIntParameter(ints, 1234, PARAMETER_SAMPLE_MODEL);
    RecognitionEnvironment env(ints, 1);
    // The type stored under the id is checked, so the number 1234 is not followed as an address.
    EXPECT_FALSE(PrepareRecognitionSample(ints, env));
}

// A unit cube body whose sides carry the keys, in side order.
void CubeBody(BODY& body, const std::vector<int>& keys)
{
    auto cube = Frustum(1, 1);
    PolyhedronToBody(*cube, body);
    size_t k = 0;
    // The list must follow the side order of Frustum: bottom, four walls, top. The caller has to
    // give at least six keys, as the index is not checked.
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        s->key = keys[k++];
}

// The keys in list order, so a test sees both the classes and the result of a sort.
std::vector<int> Keys(const BODY& body)
{
    std::vector<int> keys;
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        keys.push_back(s->key);
    return keys;
}

TEST(QuellarCall, TidyingSortsByClassAndSubKeyAndRenumbersThePicks)
{
    BODY body;
    // Bottom already table (6), so the table step keeps everything.
    CubeBody(body, {6, 0x203, 0x103, 1, 8, 0x201});
    PARAMETER_BAG bag;
    // The picks in 146-150 are zero-based positions in the side list, so they have to be rewritten
    // when the sides are sorted.
    SetIntParameter(bag, 0, 146);   // the table side
    SetIntParameter(bag, 2, 147);   // 0x103
    SetIntParameter(bag, -1, 148);  // none
    SetIntParameter(bag, 6, 149);   // the side count: none
    SetIntParameter(bag, 5, 150);   // 0x201
    TidyRecognisedBody(bag, body);
    // The low byte is the class and sorts first, the next byte is the sub-key: 0x201 is class 1
    // with sub-key 2 and goes before 0x103, which is class 3 with sub-key 1.
    EXPECT_EQ(Keys(body), (std::vector<int>{1, 0x201, 0x103, 0x203, 6, 8}));
    // The table side moves from position 0 to 4 and 0x201 from 5 to 1, while 0x103 stays at 2. The
    // values -1 and 6 name no side and are kept as they are.
    const int expected[5] = {4, 2, -1, 6, 1};
    for (int k = 0; k < 5; ++k) {
        int v = 99;
        EXPECT_TRUE(GetIntParameter(bag, v, 146 + k));
        EXPECT_EQ(v, expected[k]) << k;
    }
    int untouched = 0;
    // The picks end at 150; tidying must not create a parameter after them.
    EXPECT_FALSE(GetIntParameter(bag, untouched, 151));
}

TEST(QuellarCall, TableAndTallGirdleSides)
{
    // The downward side becomes the table; a wall of class 10 spanning
    // the whole height becomes 9 at 0.13, not when the fraction is 1.
    BODY body;
    CubeBody(body, {0x100, 10, 10, 2, 2, 3});
    MarkTableSides(body);
    MarkTallGirdleSides(body, 1.0);
    // Only the class byte of the bottom side changes: 0x100 becomes 0x106 and keeps its sub-key.
    EXPECT_EQ(Keys(body), (std::vector<int>{0x106, 10, 10, 2, 2, 3}));
    MarkTallGirdleSides(body, 0.13);
    // The other two walls are just as tall but of class 2, so height alone does not make a side
    // class 9.
    EXPECT_EQ(Keys(body), (std::vector<int>{0x106, 9, 9, 2, 2, 3}));
    // A side keyed 6 keeps the table where it is.
    BODY keyed;
    CubeBody(keyed, {0, 1, 6, 1, 1, 1});
    MarkTableSides(keyed);
    EXPECT_EQ(Keys(keyed), (std::vector<int>{0, 1, 6, 1, 1, 1}));
    // Class order, then sub-key order (equal ones keep their order).
    LIST_ITEM a, b;
    a.key = 0x302;
    b.key = 0x103;
    // Class 2 goes before class 3 although its sub-key is the larger one.
    EXPECT_TRUE(CompareSideClass(&a, &b));
    EXPECT_FALSE(CompareSideClass(&b, &a));
    b.key = 0x202;
    EXPECT_FALSE(CompareSideClass(&a, &b));
    b.key = 0x302;
    // Equal keys also answer true, so this means "already in order" and is not a strict less-than
    // as std::sort requires.
    EXPECT_TRUE(CompareSideClass(&a, &b));
}

// The call through the stand-in library of a test program folder.
class QuellarCallRun : public ::testing::Test {
protected:
    // The entries are cleared before the program folder changes, so the library is looked up
    // afresh in the test's folder. Taking the terminal text at the end leaves the test with only
    // its own output.
    void SetUp() override
    {
        ClearQuellarEntries();
        dir_ = std::make_unique<vt_test::ScopedProgramDir>(std::string(QUELLAR_TEST_ROOT) + "/quellar-bare");
        setup_ = LoadQuellarSetup();
        vt_test::TakeTerminalText();
    }
    void TearDown() override
    {
        // The settings are not owned by the fixture, so a mode or key order set by one test is put
        // back here before the next one runs.
        if (setup_)
            *setup_ = QUELLAR_SETUP();
        ClearQuellarEntries();
        vt_test::TakeTerminalText();
    }

    std::unique_ptr<vt_test::ScopedProgramDir> dir_;
    QUELLAR_SETUP* setup_ = nullptr;
    STORED_PROJECTION_SET projections{0, PLANE{DEVORU(0, 0, 1), 0}};
};

TEST_F(QuellarCallRun, WithoutSampleAndClassZeroTheBodyIsNotTidied)
{
    ASSERT_NE(setup_, nullptr);
    // The library then hands out the keys 6 down to 1, so that a sort is visible, and picks side
    // 0, the one keyed 6.
    setup_->reversedKeys = true;
    setup_->pickedSide = 0;
    struct CASE {
        int shape;
        std::vector<int> keys;
        int picked;
    };
    // Shapes 0 and 11 get the body as the library left it. Shape 1 is sorted, and the picked side,
    // keyed 6, moves from position 0 to 5.
    for (const CASE& c : {CASE{0, {6, 5, 4, 3, 2, 1}, 0}, CASE{11, {6, 5, 4, 3, 2, 1}, 0},
                          CASE{1, {1, 2, 3, 4, 5, 6}, 5}}) {
        SCOPED_TRACE(c.shape);
        PARAMETER_BAG bag;
        SetIntParameter(bag, c.shape, RECOGNITION_SHAPE);
        BODY body;
        ASSERT_TRUE(CallQuellarRecognition(projections, bag, body));
        EXPECT_EQ(Keys(body), c.keys);
        int v = -1;
        EXPECT_TRUE(GetIntParameter(bag, v, 146));
        EXPECT_EQ(v, c.picked);
        EXPECT_TRUE(GetIntParameter(bag, v, RECOGNITION_DONE));
        EXPECT_EQ(setup_->environmentSampleSize, 0);
        EXPECT_EQ(setup_->environmentShapeClass, RecognitionShapeClass(c.shape));
    }
    // A sample reaches the library and class 0 is then tidied.
    auto sample = Frustum(1, 2);
    PARAMETER_BAG bag;
    SetIntParameter(bag, 0, RECOGNITION_SHAPE);
    bag.setAddress(PARAMETER_SAMPLE_MODEL, sample.get());
    BODY body;
    ASSERT_TRUE(CallQuellarRecognition(projections, bag, body));
    EXPECT_GT(setup_->environmentSampleSize, 8);
    // Shape 0 kept the reversed keys above; the sample alone makes the difference.
    EXPECT_EQ(Keys(body), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // A failed call is false.
    setup_->mode = QUELLAR_MODE_EMPTY;
    BODY none;
    EXPECT_FALSE(CallQuellarRecognition(projections, bag, none));
    // Covers the failed call as well: it is reported through the return value, not as terminal
    // text.
    EXPECT_EQ(vt_test::TakeTerminalText(), "");
}

}  // namespace quellar_call_test
