/*
 * Runs the polished-stone recognition from the engine's side. CallQuellarRecognition writes the
 * sample model into a RecognitionEnvironment, which the library questions during makeQuellar,
 * while RecognitionCallbacks stores what it reports in the same parameter bag the inputs came
 * from. The body that comes back then has its side classes corrected, and its sides sorted by
 * class, with the picked side indices rewritten to match. Side classes live in the low byte of a
 * side's key, so code here goes through the small key helpers to keep the other bits.
 */
#include "scan/recognition/QuellarCall.h"

#include "Device/StationState.h"
#include "Geometry/Body.h"
#include "Geometry/CutKindImages.h"
#include "Geometry/PolyhedFile.h"
#include "Geometry/base/Face.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/ParameterBag.h"
#include "mainlib/StationSettings.h"
#include "scan/recognition/FacetChoices.h"
#include "scan/recognition/QuellarBinding.h"
#include "scan/recognition/RecognitionReport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The double setting of the row with this key, or fallback.
double QuellarCallSettingDouble(const char* key, double fallback)
{
    // The size check keeps a row of another size from being loaded into the double.
    const REGISTRY_ROW* row = FindRegistryRow(key);
    if (!row || row->size != static_cast<int>(sizeof(double)))
        return fallback;
    double value = fallback;
    LoadRegistryRow(*row, &value);
    return value;
}

// The key packs the class in its low byte and the sub-key in the next: 0x0309 is class 9, sub-key
// 3. Setting class 6 gives 0x0306, leaving the sub-key and higher bits alone.
int SideClass(const LIST_ITEM* side) { return side->key & 0xFF; }
int SideSubKey(const LIST_ITEM* side) { return (side->key >> 8) & 0xFF; }
void SetSideClass(LIST_ITEM* side, int value) { side->key = (side->key & ~0xFF) | (value & 0xFF); }

// The tolerance table: parameter id (0: none) and default by kind.
struct TOLERANCE_KIND {
    // 0 has to mean "none" and be tested before use, because parameter 0 exists and holds the
    // shape code.
    int id;
    double fallback;
};
constexpr TOLERANCE_KIND kToleranceKinds[8] = {{23, 0.01}, {24, 0.005}, {25, 0.01}, {26, 1e-6},
                                               {27, 0.02}, {36, 0.01},  {0, 0},     {0, 0.001}};

}  // namespace

bool PrepareRecognitionSample(PARAMETER_BAG& bag, RecognitionEnvironment& env)
{
    void* address = nullptr;
    if (!bag.getAddress(PARAMETER_SAMPLE_MODEL, &address) || !address)
        return false;
    const POLYHEDRON& sample = *static_cast<const POLYHEDRON*>(address);
    FACE_SET faces;
    PolyhedronToFaceSet(sample, faces);
    // Only nearly level faces count, with a normal z beyond 0.95 either way; the largest single
    // face on each side decides, not the sum.
    double up = 0, down = 0;
    for (int f = 0; f < faces.faces.count; ++f) {
        const FACE& face = faces.faces.data[f];
        const double z = face.plane.normal.z;
        const double measure = face.area(faces.points.data);
        if (z > 0.95)
            up = std::max(up, measure);
        else if (z < -0.95)
            down = std::max(down, measure);
    }
    // Negating y and z together is a half turn about the x axis, which keeps the faces' winding;
    // negating z alone would mirror the solid. The planes must be recomputed before
    // ClassifySampleFaces reads their normals.
    if (up > down) {
        for (int i = 0; i < faces.points.count; ++i) {
            faces.points.data[i].y = -faces.points.data[i].y;
            faces.points.data[i].z = -faces.points.data[i].z;
        }
        faces.computePlanes();
    }
    PARAMETER_ARRAY classes;
    classes.id = RECOGNITION_FACE_CLASSES;
    // The given classes are used only when their count equals the face count; otherwise they could
    // not be matched to faces one by one.
    if (bag.getValue(RECOGNITION_FACE_CLASSES, PROPERTY_POINTER, &classes) == 0 && classes.data &&
        classes.count == faces.faces.count) {
        const auto* values = static_cast<const int32_t*>(classes.data);
        for (int f = 0; f < faces.faces.count; ++f)
            faces.faces.data[f].key = values[f];
    } else {
        ClassifySampleFaces(faces);
    }
    BUFFER_STREAM stream(0, &env.bytes);
    if (!WritePolyhedFile(stream, faces, nullptr))
        return false;
    // Set only after a successful write; sampleData answers null while it is 0, whatever the
    // buffer holds.
    env.length = stream.length();
    return true;
}

// The class changes come before the sort, which orders by them. Picks are indices into the
// unsorted list, so they are held as item pointers across the sort and then written back as new
// positions: a pick of 5 whose side moves to place 2 becomes 2.
void TidyRecognisedBody(PARAMETER_BAG& bag, BODY& body)
{
    // This is the cut kind found from the body itself, not the shape class of the bag.
    const int shape = RecognizeBodyCutKind(body);
    MarkTallGirdleSides(body, shape == 15 ? 0.1 : 0.13);
    MarkTableSides(body);
    ClassifyBodyFacets(shape, body);
    std::vector<LIST_ITEM*> sides;
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        sides.push_back(s);
    LIST_ITEM* picked[8] = {};
    for (int k = 0; k < 8; ++k) {
        int index = -1;
        if (GetIntParameter(bag, index, RECOGNITION_PICKED_SIDES + k) && index >= 0 &&
            index < static_cast<int>(sides.size()))
            picked[k] = sides[static_cast<size_t>(index)];
    }
    body.sides.sort(&CompareSideClass);
    for (int k = 0; k < 8; ++k) {
        if (!picked[k])
            continue;
        int index = 0;
        for (LIST_ITEM* s = body.sides.fPtr; s && s != picked[k]; s = s->nextPtr)
            ++index;
        SetIntParameter(bag, index, RECOGNITION_PICKED_SIDES + k);
    }
}

bool GetIntParameter(PARAMETER_BAG& bag, int& result, int id)
{
    // Reading into a local keeps result unchanged on failure, so callers can preload a default, as
    // RecognitionShapeClassOf does with 1.
    int value = 0;
    if (bag.getValue(id, PROPERTY_INT, &value) != 0)
        return false;
    result = value;
    return true;
}

bool GetDoubleParameter(PARAMETER_BAG& bag, double& result, int id)
{
    double value = 0;
    if (bag.getValue(id, PROPERTY_DOUBLE, &value) != 0)
        return false;
    result = value;
    return true;
}

bool SetIntParameter(PARAMETER_BAG& bag, int value, int id)
{
    return bag.setValue(id, PROPERTY_INT, &value) == 0;
}

bool SetDoubleParameter(PARAMETER_BAG& bag, double value, int id)
{
    return bag.setValue(id, PROPERTY_DOUBLE, &value) == 0;
}

bool SetRecognitionVariant(PARAMETER_BAG& bag, int value)
{
    return SetIntParameter(bag, value, RECOGNITION_VARIANT);
}

double GetTolerance(PARAMETER_BAG& bag, int kind)
{
    if (kind < 0 || kind > 7)
        return 0;
    const TOLERANCE_KIND& entry = kToleranceKinds[kind];
    double value = 0;
    if (entry.id && GetDoubleParameter(bag, value, entry.id))
        return value;
    // Kind 5 tries its own parameter 36 first, then derives a value from parameter 23, and only
    // then takes 0.01 from the table.
    if (kind == 5 && GetDoubleParameter(bag, value, 23))
        return ContourScaleTolerance(value);
    return entry.fallback;
}

void SetTolerance(PARAMETER_BAG& bag, int kind, double value)
{
    // Kinds 6 and 7 carry id 0 in the table; letting them through would overwrite the shape code
    // in parameter 0.
    if (kind >= 0 && kind <= 5)
        SetDoubleParameter(bag, value, kToleranceKinds[kind].id);
}

int RecognitionShapeClass(int shape)
{
    // The second group folds into class 6, so 15 gives 6; codes not listed, such as 8, 14 or a
    // negative one, give 1.
    switch (shape) {
    case 0: case 1: case 2: case 3: case 7: case 9: case 10: case 11: case 12: case 13: case 16: case 19:
        return shape;
    case 4: case 5: case 6: case 15: case 17: case 18:
        return 6;
    default:
        return 1;
    }
}

int RecognitionShapeClassOf(PARAMETER_BAG& bag)
{
    int shape = 1;
    GetIntParameter(bag, shape, RECOGNITION_SHAPE);
    return RecognitionShapeClass(shape);
}

int RecognitionVariant(PARAMETER_BAG& bag)
{
    // A missing "AutoAlignment" counts as on, so parameter 4 matters only when the setting is
    // explicitly 0.
    if (StationSettingInt("AutoAlignment", 1) != 0)
        return 4;
    int value = 0;
    if (GetIntParameter(bag, value, RECOGNITION_VARIANT) && value >= 1 && value <= 3)
        return value;
    return 0;
}

int RecognitionOption(PARAMETER_BAG& bag, int shapeClass, int slot)
{
    // A slot without a parameter id answers 0 and never reaches the defaults below.
    const int id = FacetChoiceStoneInt(slot);
    if (id < 0)
        return 0;
    int value = 0;
    if (GetIntParameter(bag, value, id))
        return value;
    if (slot == 16)
        return StationSettingInt("PostProcessVers", 1);
    return DefaultFacetChoice(shapeClass, slot);
}

RecognitionEnvironment::RecognitionEnvironment(PARAMETER_BAG& params, int shapeClass)
    : shapeClass_(shapeClass), params_(params)
{
}

int RecognitionEnvironment::option(int slot) { return RecognitionOption(params_, shapeClass_, slot); }

int RecognitionEnvironment::girdleType() { return StationSettingInt("Girdle Type", 0); }

double RecognitionEnvironment::tolerance(int kind)
{
    // Kinds 6 and 7 are settled here from station settings, so the table's entries for them serve
    // only direct callers of GetTolerance.
    if (kind == 6)
        return QuellarCallSettingDouble("ReconModelEps", 0.03);
    if (kind == 7)
        return QuellarCallSettingDouble("ReconGirdleEps", 0.001);
    return GetTolerance(params_, kind);
}

int RecognitionEnvironment::variant() { return RecognitionVariant(params_); }

const void* RecognitionEnvironment::sampleData() { return length > 0 ? bytes.data : nullptr; }

int64_t RecognitionEnvironment::sampleSize() { return length; }

int RecognitionEnvironment::gradeC(double tolerance, double value) { return GradeC(tolerance, value); }

int RecognitionEnvironment::gradeA(double tolerance, double value) { return GradeA(tolerance, value); }

double DoubleFromWords(uint32_t lo, uint32_t hi)
{
    // With lo 0 and hi 0x3FF00000 the result is 1.0. The bits are copied with memcpy, since
    // reading them through a cast pointer would break the aliasing rules.
    const uint64_t bits = (static_cast<uint64_t>(hi) << 32) | lo;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int RecognitionCallbacks::registerSegment(const QUELLAR_SEGMENT* record, int i, int j, uint32_t lo, uint32_t hi)
{
    // Both indices must lie within the record's points; a bad record answers 0, which is no
    // segment number since those start at 1.
    if (!record || !record->points || i < 0 || j < 0 || i >= record->pointCount || j >= record->pointCount)
        return 0;
    // Points are stored as pairs of doubles, and the second of each pair is the height.
    const double c = record->points[2 * static_cast<size_t>(i) + 1];
    const double d = record->points[2 * static_cast<size_t>(j) + 1];
    for (const SEGMENT& s : segments_) {
        // A difference of 3.5 folds to about 0.36 and matches, while 2.9 is below pi, stays as it
        // is and does not.
        double difference = std::fabs(record->angle - s.angle);
        if (difference > std::numbers::pi)
            difference -= std::numbers::pi;
        // The bounds are strict, so ranges that only touch do not match: against a stored 1 to 3,
        // heights 2 and 5 match, 3 and 5 do not. The test takes i as the lower point. A match
        // returns the old number and leaves the stored range, lo and hi as they were.
        if (difference < std::numbers::pi / 2 && c < s.secondHeight && d > s.firstHeight)
            return s.number;
    }
    const int number = static_cast<int>(segments_.size()) + 1;
    segments_.push_back({record->angle, c, d, lo, hi, number});
    // A fifth segment would write its double to parameter 158, which holds the first segment's
    // integer. Later segments are therefore kept only in segments_.
    if (number < 5) {
        SetDoubleParameter(params_, DoubleFromWords(lo, hi), RECOGNITION_SEGMENT_VALUES + number);
        SetIntParameter(params_, record->value, RECOGNITION_SEGMENT_INTS + number);
    }
    return number;
}

void RecognitionCallbacks::markDone() { SetIntParameter(params_, 1, RECOGNITION_DONE); }

void RecognitionCallbacks::setInt(int id, int value) { SetIntParameter(params_, value, id); }

void RecognitionCallbacks::setDouble(int id, uint32_t lo, uint32_t hi)
{
    SetDoubleParameter(params_, DoubleFromWords(lo, hi), id);
}

void ClassifySampleFaces(FACE_SET& faces)
{
    std::vector<FACE*> upper, lower;
    for (int f = 0; f < faces.faces.count; ++f) {
        FACE& face = faces.faces.data[f];
        const double z = face.plane.normal.z;
        // Faces with a normal z of 0.999 or more either way match no branch and keep the key they
        // came with.
        if (z > 0.1 && z < 0.999) {
            face.key = FACET_PAVILION_MAIN;
            upper.push_back(&face);
        } else if (z >= -0.1 && z <= 0.1) {
            face.key = FACET_GIRDLE;
        } else if (z > -0.999 && z < -0.1) {
            face.key = FACET_BEZEL;
            lower.push_back(&face);
        }
    }
    // Only the exact counts 24 and 32 get the finer classes; any other sample keeps the three
    // broad ones set above.
    if (upper.size() != 24 || lower.size() != 32)
        return;
    // Sorting by normal z puts the steeper faces first, so the 16 lowest become one class and the
    // 8 flattest the other. The sort moves pointers only, leaving the faces in their order in the
    // set.
    std::stable_sort(upper.begin(), upper.end(),
                     [](const FACE* a, const FACE* b) { return a->plane.normal.z < b->plane.normal.z; });
    for (size_t k = 0; k < upper.size(); ++k)
        upper[k]->key = k < 16 ? FACET_LOWER_GIRDLE : FACET_PAVILION_MAIN;
    // The lower faces are not sorted: their order in the face set alone decides, with 0-7, 8-15
    // and 16-31 as the three groups.
    for (size_t k = 0; k < lower.size(); ++k)
        lower[k]->key = k < 8 ? FACET_STAR : k < 16 ? FACET_BEZEL : FACET_UPPER_GIRDLE;
}

void MarkTallGirdleSides(BODY& body, double fraction)
{
    if (!body.vertices.fPtr)
        return;
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr) {
        const double z = static_cast<BODY_VERTEX*>(v)->position.z;
        low = std::min(low, z);
        high = std::max(high, z);
    }
    const double limit = (high - low) * fraction;
    // A body without height gives no scale to measure sides against, so nothing is changed.
    if (limit == 0)
        return;
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        auto* side = static_cast<BODY_SIDE*>(s);
        if (SideClass(side) != 10 || side->listSize <= 2)
            continue;
        double sideLow = HUGE_VAL, sideHigh = -HUGE_VAL;
        for (LIST_ITEM* r = side->fPtr; r; r = r->nextPtr) {
            const double z = RefStart(r)->position.z;
            sideLow = std::min(sideLow, z);
            sideHigh = std::max(sideHigh, z);
        }
        // With a height of 10 and a fraction of 0.13 the limit is 1.3: a side spanning 2 becomes
        // class 9, one spanning 1 stays 10.
        if (sideHigh - sideLow > limit)
            SetSideClass(side, 9);
    }
}

void MarkTableSides(BODY& body)
{
    BODY_SIDE* table = nullptr;
    double best = 0;
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        auto* side = static_cast<BODY_SIDE*>(s);
        if (side->key == FACET_TABLE)
            return;
        if (side->plane.normal.z > 0)
            continue;
        // The normal points down, so the product is negative and the smallest one wins. A vertical
        // side gives 0 and is never picked; on a tie the first side stays.
        const double product = SideArea(*side) * side->plane.normal.z;
        if (product < best) {
            best = product;
            table = side;
        }
    }
    if (!table)
        return;
    SetSideClass(table, FACET_TABLE);
    for (LIST_ITEM* r = table->fPtr; r; r = r->nextPtr) {
        // Only sides sharing an edge with the table are tried, not their neighbours in turn. For
        // unit normals 0.999 allows a tilt of about 2.6 degrees, so a table split into nearly
        // level pieces gets one class.
        BODY_SIDE* across = RefNeighbour(r);
        if (across && across != table && (across->plane.normal | table->plane.normal) > 0.999)
            SetSideClass(across, FACET_TABLE);
    }
}

bool CompareSideClass(const LIST_ITEM* a, const LIST_ITEM* b)
{
    if (SideClass(a) != SideClass(b))
        return SideClass(a) < SideClass(b);
    // Equal items answer true, which suits the list's own sort but is no strict ordering, so this
    // must not be handed to std::sort.
    return SideSubKey(b) >= SideSubKey(a);
}

bool CallQuellarRecognition(PROJECTION_SET& projections, PARAMETER_BAG& bag, BODY& result)
{
    RecognitionEnvironment environment(bag, RecognitionShapeClassOf(bag));
    // The result is ignored on purpose: without a sample the length stays 0, and the recognition
    // runs with sampleData answering null.
    PrepareRecognitionSample(bag, environment);
    {
        RecognitionCallbacks callbacks(bag);
        // The library receives untyped pointers, so each object is first cast to the interface it
        // will be used through; a derived address need not equal its base's. Parameters the
        // callbacks have set stay in the bag even when the call fails.
        if (!CallMakeQuellar(&projections, static_cast<QUELLAR_ENVIRONMENT*>(&environment),
                             static_cast<QUELLAR_CALLBACKS*>(&callbacks), result))
            return false;
    }
    const int shapeClass = environment.shapeClass();
    if (shapeClass == 11 || shapeClass == 19 || (environment.length == 0 && shapeClass == 0))
        return true;
    TidyRecognisedBody(bag, result);
    return true;
}
