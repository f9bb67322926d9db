/*
 * Builds a prism with a pointed outline, stores it in a cut record and copies it between models.
 * The ring count fixes the topology, while the parameters and the size fix the vertices;
 * BuildPrismTopology makes the first and initVertex fills in the second. The two steps are
 * separate, so after a new topology or a changed parameter the vertices are stale until the model
 * is recalculated. A model may also carry a ring count and parameters with no topology, and then
 * initVertex refuses to run.
 */
#include "GeometryModels/PearPrism.h"

#include "Geometry/PointedOutline.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "document/Figures.h"
#include "mainlib/Stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kDefaults[PEAR_PRISM_PARAMETER_COUNT] = {1.5, 0.34, 0, 0, 0, 0.0001};
constexpr unsigned char kPearTagCut2[4] = {'C', 'U', 'T', '2'};
// "CUT1" as LoadLE32 gives it. The digit lands in the highest byte, so "CUT2" loads as 0x32545543
// and compares greater.
constexpr int32_t kTagCut1Value = 0x31545543;
constexpr int kPearRecordSize = 4 + 4 + PEAR_PRISM_PARAMETER_COUNT * 8 + 8;

const VIEW_FORMAT kModes[] = {{"STANDARD", 0x120, 0x100}, {"PEAR_PRISM", 0x120, 0x100}};

// Parameter position of an id; -1 for none.
int ParameterOfId(int id)
{
    switch (id) {
    case 10:
        return PEAR_PRISM_RATIO;
    case 7:
        return PEAR_PRISM_HEAD_FRACTION;
    case 5:
        return PEAR_PRISM_HEAD_OFFSET;
    case 2:
        return PEAR_PRISM_SQUARENESS;
    case 4:
        return PEAR_PRISM_TIP_ANGLE;
    case 3:
        return PEAR_PRISM_HEIGHT;
    default:
        return -1;
    }
}

bool ValidRingCount(int64_t n)
{
    // Takes 64 bits so that a u32 count from a record cannot turn negative on the way in. The
    // indices are 16-bit: 3 * 21844 = 65532 bones still fit, the next multiple of 4 gives 65544.
    return n > 0 && n % 4 == 0 && n <= PEAR_PRISM_MAX_RINGS;
}

// Replaces target's geometry by the prism topology of n rings, vertices
// zero, planes unset.
void BuildPrismTopology(POLYHEDRON& target, int n)
{
    POLYHEDRON prism(2 * n, 3 * n, n + 2);
    auto u16 = [](int v) { return static_cast<uint16_t>(v); };
    for (int i = 0; i < n; ++i) {
        const int a = 2 * i, b = (i + 1 < n) ? 2 * i + 2 : 0;
        // A loop repeats its first vertex at the end. For n = 4 side 3 wraps round to point 0 and
        // reads 6, 7, 1, 0, 6; the lower ring is 0, 2, 4, 6, 0 and the upper ring 7, 5, 3, 1, 7.
        prism.sides[i].loop = new uint16_t[5]{u16(a), u16(a + 1), u16(b + 1), u16(b), u16(a)};
    }
    uint16_t* lower = new uint16_t[n + 1];
    uint16_t* upper = new uint16_t[n + 1];
    for (int i = 0; i < n; ++i) {
        lower[i] = u16(2 * i);
        upper[i] = u16(2 * (n - 1 - i) + 1);
    }
    lower[n] = lower[0];
    upper[n] = upper[0];
    prism.sides[n].loop = lower;
    prism.sides[n + 1].loop = upper;
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1 < n) ? 2 * i + 2 : 0;
        // A bone holds its two vertices, then its two sides. It runs the way the first side's loop
        // does and against the second's: for n = 4 bone 0 goes 0 to 1 as in side 0, while side 3
        // passes it from 1 to 0. Keep this in step with the loops above.
        prism.bones[i] = {u16(2 * i), u16(2 * i + 1), u16(i), u16(i == 0 ? n - 1 : i - 1)};
        prism.bones[n + i] = {u16(2 * i + 1), u16(next + 1), u16(i), u16(n + 1)};
        prism.bones[2 * n + i] = {u16(next), u16(2 * i), u16(i), u16(n)};
    }
    prism.copyTo(target);
}

double ReadPearDouble(STREAM& stream)
{
    unsigned char bytes[8];
    stream.read(bytes, 8);
    return LoadLEDouble(bytes);
}

void WritePearDouble(STREAM& stream, double value)
{
    unsigned char bytes[8];
    StoreLEDouble(bytes, value);
    stream.write(bytes, 8);
}

}  // namespace

PEAR_PRISM::PEAR_PRISM()
{
    std::copy(kDefaults, kDefaults + PEAR_PRISM_PARAMETER_COUNT, parameters_);
    setViewFormats(kModes, 2);
}

PEAR_PRISM::PEAR_PRISM(int ringCount, const double* parameters) : PEAR_PRISM()
{
    // The delegated constructor has already set the defaults, so null parameters leave those in
    // place.
    ringCount_ = ValidRingCount(ringCount) ? ringCount : PEAR_PRISM_DEFAULT_RINGS;
    if (parameters) {
        std::copy(parameters, parameters + PEAR_PRISM_PARAMETER_COUNT, parameters_);
    }
    BuildPrismTopology(*this, ringCount_);
}

int PEAR_PRISM::initVertex()
{
    const int n = ringCount_;
    if (vertexCount != 2 * n || !vertices) {
        return 0;
    }
    const double h = parameters_[PEAR_PRISM_HEIGHT];
    const double w = size();
    std::vector<DEVORU2> outline(static_cast<size_t>(n));
    const double* p = parameters_;
    if (PointedOutlineScaled(p[0], p[1], p[2], p[3], p[4], w, n, outline.data()) == 0) {
        for (int i = 0; i < n; ++i) {
            vertices[2 * i] = DEVORU(outline[i].x, outline[i].y, -h / 2);
            vertices[2 * i + 1] = DEVORU(outline[i].x, outline[i].y, h / 2);
        }
    } else {
        // Counter-clockwise, so the heights swap to keep the sides facing out.
        for (int i = 0; i < n; ++i) {
            // n is a multiple of 4, so points fall on both axes and the polygon is exactly w wide
            // in x and in y.
            const double t = i * 2 * std::numbers::pi / n;
            const double x = w / 2 * std::cos(t), y = w / 2 * std::sin(t);
            vertices[2 * i] = DEVORU(x, y, h / 2);
            vertices[2 * i + 1] = DEVORU(x, y, -h / 2);
        }
    }
    return 1;
}

int PEAR_PRISM::getCutSize(STREAM&)
{
    // Has to match what writeCut writes: 4 + 4 + 6 * 8 + 8 = 64 bytes and the value table.
    return valueTableSize() + kPearRecordSize;
}

int PEAR_PRISM::writeCut(STREAM& stream)
{
    stream.write(kPearTagCut2, 4);
    unsigned char count[4];
    StoreLE32(count, static_cast<uint32_t>(ringCount_));
    stream.write(count, 4);
    for (double v : parameters_) {
        WritePearDouble(stream, v);
    }
    WritePearDouble(stream, size());
    writeValueTable(stream);
    return 1;
}

void PEAR_PRISM::readCut(STREAM& stream)
{
    unsigned char head[8];
    stream.read(head, 8);
    const int32_t tag = static_cast<int32_t>(LoadLE32(head));
    const uint32_t n = LoadLE32(head + 4);
    if (!ValidRingCount(n)) {
        ThrowStreamError();
    }
    // From here to the value table everything goes into locals, because a read that throws must
    // leave the model as it was. Members are assigned after the last read.
    double parameters[PEAR_PRISM_PARAMETER_COUNT];
    for (double& v : parameters) {
        v = ReadPearDouble(stream);
    }
    const double size = ReadPearDouble(stream);
    PENDING_VALUES pending;
    if (tag > kTagCut1Value) {
        readValueTable(stream, pending);
    }
    // With the same ring count and a topology in place the old vertices stay, out of date until
    // recalculate().
    if (static_cast<int>(n) != ringCount_ || vertexCount != 2 * n) {
        BuildPrismTopology(*this, static_cast<int>(n));
    }
    ringCount_ = static_cast<int>(n);
    std::copy(parameters, parameters + PEAR_PRISM_PARAMETER_COUNT, parameters_);
    setSizeValue(size);
    if (tag > kTagCut1Value) {
        attachValues(pending);
    }
}

int PEAR_PRISM::cutKind()
{
    return PEAR_PRISM_KIND;
}

DIAMOND_PRICE* PEAR_PRISM::cloneSelf()
{
    // The geometry is not copied but computed anew from the parameters, after copyValues has run.
    // The unique_ptr frees the clone if a step throws.
    auto clone = std::make_unique<PEAR_PRISM>(ringCount_, parameters_);
    copyValues(*clone, *this);
    clone->recalculate();
    return clone.release();
}

DIAMOND_PRICE* PEAR_PRISM::cloneCutting()
{
    // The default constructor builds no topology, so this copy carries the cut's data without
    // geometry.
    auto clone = std::make_unique<PEAR_PRISM>();
    clone->ringCount_ = ringCount_;
    std::copy(parameters_, parameters_ + PEAR_PRISM_PARAMETER_COUNT, clone->parameters_);
    copyValues(*clone, *this);
    return clone.release();
}

int PEAR_PRISM::copyCutting(DIAMOND_PRICE* target)
{
    if (!target || target->cutKind() != cutKind()) {
        return 0;
    }
    auto* other = dynamic_cast<PEAR_PRISM*>(target);
    if (!other) {
        return 0;
    }
    // A target without vertices stays without topology and just takes the new ring count. One with
    // vertices needs its topology to follow, or initVertex would reject it. The vertices are not
    // recomputed here.
    if (other->ringCount_ != ringCount_ && other->vertexCount) {
        BuildPrismTopology(*other, ringCount_);
    }
    other->ringCount_ = ringCount_;
    std::copy(parameters_, parameters_ + PEAR_PRISM_PARAMETER_COUNT, other->parameters_);
    copyValues(*other, *this);
    return 1;
}

int PEAR_PRISM::getValueById(int id, double* out)
{
    const int k = ParameterOfId(id);
    if (k >= 0) {
        *out = parameters_[k];
        return 1;
    }
    if (id == PEAR_PRISM_ID_RING_AREA) {
        // The shoelace sum with its sign turned, so a clockwise ring counts positive. The circle
        // that replaces a failed outline, with n = 4 and width 2, adds -1 four times and gives -4
        // for an area of 2. Without topology the answer is 0, still reported as found.
        double sum = 0;
        const int n = ringCount_;
        if (vertices && vertexCount == 2 * n) {
            for (int i = 0; i < n; ++i) {
                const DEVORU& a = vertices[2 * i];
                const DEVORU& b = vertices[2 * ((i + 1) % n)];
                sum += a.y * b.x - a.x * b.y;
            }
        }
        *out = sum;
        return 1;
    }
    return DIAMOND_PRICE::getValueById(id, out);
}

int PEAR_PRISM::setValueById(int id, const double* in)
{
    const int k = ParameterOfId(id);
    if (k >= 0) {
        // Stored without a range check, and the vertices do not follow until the model is
        // recalculated. The ring area has no parameter position, so setting its id goes to the
        // base class.
        parameters_[k] = *in;
        return 1;
    }
    return DIAMOND_PRICE::setValueById(id, in);
}

bool IsPearPrismEntry(const OBJECT* object)
{
    if (!IsDiamondEntry(object)) {
        return false;
    }
    const auto* entry = static_cast<const DIAMOND_ENTRY*>(object);
    return entry->model && entry->model->cutKind() == PEAR_PRISM_KIND;
}
