#include "optimise/pair/TwoDiamonds.h"

#include "optimise/AppraisalBySize.h"
#include "optimise/single/CutSections.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// The diamond moved to position t (every parameter at t).
int TwoDiamondsSetPosition(PARAMETRIC_DIAMOND& diamond, double t)
{
    const int count = diamond.parameterCount();
    std::vector<double> values(count > 0 ? count : 1, t);
    return diamond.setParameters(values.data());
}

double TwoDiamondsModelMass(const PARAMETRIC_DIAMOND& diamond)
{
    const DIAMOND_PRICE* cut = diamond.parametricCut();
    return cut ? cut->mass() : 0.0;
}

// trunc(height 1e6), clamped to the 32-bit range first.
int32_t TwoDiamondsHeightKey(double height)
{
    const double key = height * 1e6;
    if (!(key > INT32_MIN))
        return key == key ? INT32_MIN : 0;
    if (key >= INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(key);
}

// change := profile at 1 minus profile at 0; both profiles must have the
// same count (else the pairs beyond the shorter one change by 0).
bool TwoDiamondsProfileOf(PARAMETRIC_DIAMOND& diamond, intptr_t& count, double*& profile, double*& change)
{
    int count1 = 0, count0 = 0;
    double *at1 = nullptr, *at0 = nullptr;
    TwoDiamondsSetPosition(diamond, 1.0);
    if (!ModelProfile(diamond.parametricCut(), count1, at1))
        return false;
    TwoDiamondsSetPosition(diamond, 0.0);
    if (!ModelProfile(diamond.parametricCut(), count0, at0)) {
        delete[] at1;
        return false;
    }
    change = new double[2 * count0];
    for (int i = 0; i < 2 * count0; ++i)
        change[i] = i < 2 * count1 ? at1[i] - at0[i] : 0.0;
    delete[] at1;
    count = count0;
    profile = at0;
    return true;
}

}  // namespace

void FreeTwoDiamondsBlock(TWO_DIAMONDS_PROFILES& block)
{
    delete[] block.profile1;
    delete[] block.profile2;
    delete[] block.change1;
    delete[] block.change2;
    block = TWO_DIAMONDS_PROFILES{};
}

void FreeTwoDiamondsBlock(TWO_DIAMONDS_GEOMETRY& block)
{
    delete[] block.vertices1;
    delete[] block.vertices2;
    delete[] block.sidePlanes1;
    delete[] block.sidePlanes2;
    block = TWO_DIAMONDS_GEOMETRY{};
}

void FreeTwoDiamondsBlock(TWO_DIAMONDS_PROFILE_LINES& block)
{
    delete[] block.profile1;
    delete[] block.profile2;
    delete[] block.lines1;
    delete[] block.lines2;
    block = TWO_DIAMONDS_PROFILE_LINES{};
}

// ---------------------------------------------------------------------------

ONE_PARAMETER_DIAMOND::ONE_PARAMETER_DIAMOND(DIAMOND_PRICE* model_, int parameterId_, double value0_, double value1_)
    : model(model_), parameterId(parameterId_), value0(value0_), value1(value1_)
{
    parametricCut_ = model;
    if (parameterId != 0) {
        model->setValue(parameterId, &value0);
        model->recalculate();
        mass0 = model->mass();
        model->setValue(parameterId, &value1);
        model->recalculate();
        mass1 = model->mass();
    } else {
        mass0 = mass1 = model->mass();
    }
    sizeTable = MakeAppraisalBySizeTable2(*model);
}

ONE_PARAMETER_DIAMOND::~ONE_PARAMETER_DIAMOND() { DeleteAppraisalBySizeTable2(sizeTable); }

int ONE_PARAMETER_DIAMOND::setParameters(const double* t)
{
    if (parameterId == 0)
        return 0;
    const double value = (1 - t[0]) * value0 + t[0] * value1;
    if (!model->setValue(parameterId, &value))
        return 0;
    model->recalculate();
    return 1;
}

double ONE_PARAMETER_DIAMOND::evaluateMass(const double* t, double s)
{
    const double unit = parameterId != 0 ? mass0 + (mass1 - mass0) * t[0] : mass0;
    return unit * s * s * s;
}

double ONE_PARAMETER_DIAMOND::evaluate(const double* t, double s)
{
    const double m = evaluateMass(t, s);
    return sizeTable ? sizeTable->priceAt(m) : 0.0;
}

// ---------------------------------------------------------------------------

DIAMOND_VALUE_CURVE::DIAMOND_VALUE_CURVE(PARAMETRIC_DIAMOND& diamond, double crystalScale)
{
    DIAMOND_PRICE* cut = diamond.parametricCut();
    if (cut)
        modelCopy = new DIAMOND_COPY(*cut);
    hasParameter = diamond.parameterCount() > 0 ? 1 : 0;
    const double k = crystalScale * crystalScale * crystalScale;
    TwoDiamondsSetPosition(diamond, 0.0);
    m0 = k * TwoDiamondsModelMass(diamond);
    if (hasParameter) {
        TwoDiamondsSetPosition(diamond, 0.5);
        const double mh = TwoDiamondsModelMass(diamond);
        TwoDiamondsSetPosition(diamond, 1.0);
        const double m1 = TwoDiamondsModelMass(diamond);
        c1 = (4 * mh - m1) * k - 3 * m0;
        c2 = (2 * m1 - 4 * mh) * k + 2 * m0;
    }
    if (cut)
        sizeTable = MakeAppraisalBySizeTable2(*cut);
}

DIAMOND_VALUE_CURVE::~DIAMOND_VALUE_CURVE()
{
    delete modelCopy;
    DeleteAppraisalBySizeTable2(sizeTable);
}

double DIAMOND_VALUE_CURVE::massAt(double s, double t) const
{
    const double unit = hasParameter ? m0 + t * (c2 * t + c1) : m0;
    return unit * s * s * s;
}

double DIAMOND_VALUE_CURVE::priceAt(double m) { return sizeTable ? sizeTable->priceAt(m) : 0.0; }

double DIAMOND_VALUE_CURVE::priceByModel(double m)
{
    if (!modelCopy)
        return 0.0;
    modelCopy->setMass(m);
    return modelCopy->price();
}

// ---------------------------------------------------------------------------

TWO_DIAMONDS_EVALUATOR::TWO_DIAMONDS_EVALUATOR(double crystalScale, PARAMETRIC_DIAMOND* diamond1_,
                                               PARAMETRIC_DIAMOND* diamond2_, int kind_, int parameterFlag_)
    : diamond1(diamond1_), diamond2(diamond2_), kind(static_cast<uint8_t>(kind_)),
      parameterFlag(static_cast<uint8_t>(parameterFlag_))
{
    if (diamond1->parametricCut())
        sizeTable1 = MakeAppraisalBySizeTable(*diamond1->parametricCut());
    if (diamond2->parametricCut())
        sizeTable2 = MakeAppraisalBySizeTable(*diamond2->parametricCut());
    curve1 = new DIAMOND_VALUE_CURVE(*diamond1, crystalScale);
    curve2 = new DIAMOND_VALUE_CURVE(*diamond2, crystalScale);
}

TWO_DIAMONDS_EVALUATOR::~TWO_DIAMONDS_EVALUATOR()
{
    variants.deleteAll();
    DeleteAppraisalBySizeTable(sizeTable1);
    DeleteAppraisalBySizeTable(sizeTable2);
    delete curve1;
    delete curve2;
}

uint8_t TWO_DIAMONDS_EVALUATOR::addVariant(const BASIS* placement1, const BASIS* placement2, double slabPosition,
                                           const double* t1, const double* t2)
{
    auto* variant = new TWO_DIAMONDS_VARIANT;
    variant->placement1 = *placement1;
    variant->placement2 = *placement2;
    if (parameterFlag == 1) {
        variant->t1 = t1 ? *t1 : 0.0;
        variant->t2 = t2 ? *t2 : 0.0;
    }
    variant->slabPosition = slabPosition;
    const double s1 = placement1->scale, s2 = placement2->scale;
    variant->mass1 = curve1->massAt(s1, t1 ? *t1 : 0.0);
    variant->mass2 = curve2->massAt(s2, t2 ? *t2 : 0.0);
    variant->price1 = curve1->priceAt(variant->mass1);
    variant->price2 = curve2->priceAt(variant->mass2);
    if (variant->placement1.scale < kTwoDiamondsLeastScale)
        variant->placement1.scale = kTwoDiamondsLeastScale;
    if (variant->placement2.scale < kTwoDiamondsLeastScale)
        variant->placement2.scale = kTwoDiamondsLeastScale;
    variants.addLast(variant);
    const int answer = variants.listSize >= kTwoDiamondsVariantLimit ? 1 : isGoodEnough(s1, s2, t1, t2);
    stopFlag = static_cast<uint8_t>(answer);
    return stopFlag;
}

int TWO_DIAMONDS_EVALUATOR::isGoodEnough(double s1, double s2, const double* t1, const double* t2)
{
    if (!sizeTable1 || !sizeTable2)
        return 1;
    const double m1 = curve1->massAt(s1, t1 ? *t1 : 0.0);
    const double m2 = curve2->massAt(s2, t2 ? *t2 : 0.0);
    const bool firstSmaller = m1 < m2;
    const double small = firstSmaller ? m1 : m2;
    DIAMOND_VALUE_CURVE& smallCurve = firstSmaller ? *curve1 : *curve2;
    DIAMOND_VALUE_CURVE& bigCurve = firstSmaller ? *curve2 : *curve1;
    // The step is searched in the smaller stone's own table.
    const AppraisalBySizeTable& table = firstSmaller ? *sizeTable1 : *sizeTable2;
    const int n = table.count();
    const double* X = table.sizes();
    const double* Y = table.perCarat();
    int i = 1;
    while (i < n + 1 && (Y[i] * 0.93 < Y[i - 1] || small > X[i]))
        ++i;
    if (small < 0.85 * X[i] || small > 0.995 * X[i])
        return 1;
    const double rest = m1 + m2 - X[i];
    const double current = (curve1->priceAt(m1) + curve2->priceAt(m2)) * 1.015;
    const double alt1 = smallCurve.priceAt(X[i]) + bigCurve.priceAt(rest);
    const double alt2 = smallCurve.priceByModel(X[i]) + bigCurve.priceByModel(rest);
    return alt1 < current && alt2 < current ? 1 : 0;
}

double TWO_DIAMONDS_EVALUATOR::variantValue(const double* s1, const double* s2, const double* t1, const double* t2)
{
    return curve1->priceAt(curve1->massAt(*s1, t1 ? *t1 : 0.0)) + curve2->priceAt(curve2->massAt(*s2, t2 ? *t2 : 0.0));
}

bool TWO_DIAMONDS_EVALUATOR::getProfiles(TWO_DIAMONDS_PROFILES* block)
{
    *block = TWO_DIAMONDS_PROFILES{};
    if (!TwoDiamondsProfileOf(*diamond1, block->count1, block->profile1, block->change1))
        return false;
    if (!TwoDiamondsProfileOf(*diamond2, block->count2, block->profile2, block->change2)) {
        FreeTwoDiamondsBlock(*block);
        return false;
    }
    return true;
}

bool TWO_DIAMONDS_EVALUATOR::getGeometry(TWO_DIAMONDS_GEOMETRY* block)
{
    *block = TWO_DIAMONDS_GEOMETRY{};
    DIAMOND_PRICE* model1 = diamond1->parametricCut();
    DIAMOND_PRICE* model2 = diamond2->parametricCut();
    // A model without vertices has no extent along the slab.
    if (!model1 || !model2 || model1->vertexCount == 0 || model2->vertexCount == 0)
        return false;
    block->symmetry1 = ModelSymmetryOrder(model1);
    block->symmetry2 = ModelSymmetryOrder(model2);
    int vertexCount = 0, sideCount = 0;
    ScaledModelGeometry(*model1, vertexCount, block->vertices1, sideCount, block->sidePlanes1, -1.0);
    block->vertexCount1 = vertexCount;
    block->sideCount1 = sideCount;
    ScaledModelGeometry(*model2, vertexCount, block->vertices2, sideCount, block->sidePlanes2, 1.0);
    block->vertexCount2 = vertexCount;
    block->sideCount2 = sideCount;
    return true;
}

bool TWO_DIAMONDS_EVALUATOR::getProfileLines(TWO_DIAMONDS_PROFILE_LINES* block)
{
    *block = TWO_DIAMONDS_PROFILE_LINES{};
    int count1 = 0, count2 = 0;
    if (!ModelProfile(diamond1->parametricCut(), count1, block->profile1))
        return false;
    if (!ModelProfile(diamond2->parametricCut(), count2, block->profile2)) {
        FreeTwoDiamondsBlock(*block);
        return false;
    }
    block->count1 = count1;
    block->count2 = count2;
    int lines1 = 0, lines2 = 0;
    ProfileSegmentLines(count1, block->profile1, lines1, block->lines1);
    ProfileSegmentLines(count2, block->profile2, lines2, block->lines2);
    block->lineCount1 = lines1;
    block->lineCount2 = lines2;
    return true;
}

// ---------------------------------------------------------------------------

int ModelProfile(DIAMOND_PRICE* model, int& count, double*& pairs)
{
    count = 0;
    pairs = nullptr;
    if (!model)
        return 0;
    int symmetry = 1, sectionCount = 0;
    CUT_SECTION* sections = nullptr;
    CUT_PLANE_LIST* planes = nullptr;
    BuildCutSections(model, 1, symmetry, sectionCount, sections, planes);
    FreeCutPlaneList(planes);
    if (sectionCount <= 0 || !sections || sections[0].kind != CUT_SECTION_RING) {
        FreeCutSectionArray(sections, sectionCount);
        return 0;
    }
    struct Entry {
        int32_t key;
        double radius, height;
    };
    std::vector<Entry> entries;
    entries.reserve(sectionCount + 2);
    for (int i = 0; i < sectionCount; ++i)
        entries.push_back({TwoDiamondsHeightKey(sections[i].height), sections[i].scale, sections[i].height});
    FreeCutSectionArray(sections, sectionCount);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    if (entries.front().radius > 1e-6)
        entries.insert(entries.begin(), Entry{0, 0.0, entries.front().height});
    if (entries.back().radius > 1e-6)
        entries.push_back(Entry{0, 0.0, entries.back().height});
    count = static_cast<int>(entries.size());
    pairs = new double[2 * entries.size()];
    for (size_t i = 0; i < entries.size(); ++i) {
        pairs[2 * i] = entries[i].radius;
        pairs[2 * i + 1] = entries[i].height;
    }
    return 1;
}

void ProfileSegmentLines(int count, const double* pairs, int& lineCount, double*& lines)
{
    lineCount = 0;
    lines = new double[3 * (count > 1 ? count - 1 : 1)];
    int last = -1;  // the point the next segment starts from
    for (int i = 0; i < count; ++i) {
        if (last < 0) {
            last = i;
            continue;
        }
        const double a = pairs[2 * i + 1] - pairs[2 * last + 1];
        const double b = pairs[2 * i] - pairs[2 * last];
        if (a == 0 && b == 0)
            continue;  // a repeated point has no segment
        const double c = 1 / std::sqrt(a * a + b * b);
        double* line = lines + 3 * lineCount++;
        line[0] = c * a;
        line[1] = -c * b;
        line[2] = -(c * a * pairs[2 * last] - c * b * pairs[2 * last + 1]);
        last = i;
    }
}

void ScaledModelGeometry(const DIAMOND_PRICE& model, int& vertexCount, DEVORU*& vertices, int& sideCount,
                         double*& sidePlanes, double factor)
{
    vertexCount = model.vertexCount;
    sideCount = model.sideCount;
    vertices = new DEVORU[vertexCount > 0 ? vertexCount : 1];
    for (int i = 0; i < vertexCount; ++i)
        vertices[i] = model.vertices[i] * factor;
    sidePlanes = new double[4 * (sideCount > 0 ? sideCount : 1)];
    // The image of n.x + d <= 0 under x -> factor x keeps its inside: the
    // normal turns with the factor's sign, the offset grows with its size.
    const double sign = factor < 0 ? -1.0 : 1.0;
    for (int i = 0; i < sideCount; ++i) {
        const PLANE& plane = model.sides[i].plane;
        sidePlanes[4 * i] = plane.normal.x * sign;
        sidePlanes[4 * i + 1] = plane.normal.y * sign;
        sidePlanes[4 * i + 2] = plane.normal.z * sign;
        sidePlanes[4 * i + 3] = plane.d * std::fabs(factor);
    }
}

int ModelSymmetryOrder(DIAMOND_PRICE* model)
{
    CUT_INFO_RECORD info{{0, 0, 1, 0}};
    if (!model || model->query(&info, DIAMOND_QUERY_SYMMETRY_INFO) != 0)
        return 1;
    return static_cast<int>(info.words[2]);
}
