// Generation of the user diamond's polyhedron from its stored stone.

#include "Diamond/UserDiamond/UserDiamond.h"

#include "glue_vc/Assert.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the polyhedron of a stored stone at the current size and keeps its proportions in step
// with it. initVertex drives the work: it folds pending requests into the transformation,
// generates the sides, moves the lowest one to the front and then refreshes the measured and
// target values. sideSources_ ties the steps together, giving for each side the index of the
// stored loop it came from, so classes and names survive reordering and the next generation can
// recognise its own result.
constexpr const char* kSource = "UserDiamond";
constexpr size_t kMaxPolyhedronCount = 0xFFFF;

}  // namespace

// Sums the cross products of successive corners, so a slightly uneven loop still gets an averaged
// normal. A unit square at z = 2, counterclockwise from above, sums to (0, 0, 2), giving normal
// (0, 0, 1) and distance term -2. Indices are not checked here; callers must do that first.
PLANE NewellPlane(const std::vector<DEVORU>& vertices, const std::vector<int>& loop)
{
    DEVORU sum(0, 0, 0);
    DEVORU centre(0, 0, 0);
    // A closed loop repeats its first index at the end: {0, 1, 2, 0} has three corners.
    const size_t m = loop.empty() ? 0 : loop.size() - 1;
    for (size_t k = 0; k < m; ++k) {
        const DEVORU& a = vertices[static_cast<size_t>(loop[k])];
        const DEVORU& b = vertices[static_cast<size_t>(loop[k + 1])];
        sum = sum + (a & b);
        centre = centre + a;
    }
    if (m) {
        centre = centre / static_cast<double>(m);
    }
    const double length = abs(sum);
    // A loop with almost no area falls back to the z direction instead of dividing by a length
    // near zero.
    const DEVORU normal = length >= 1e-10 ? sum / length : DEVORU(0, 0, 1);
    return PLANE(normal, -(normal | centre));
}

// The shortest loop accepted is a triangle, {0, 1, 2, 0}. The last entry needs no range check of
// its own because it equals the first.
bool IsValidStoredLoop(const std::vector<int>& loop, size_t vertexCount)
{
    if (loop.size() < 4 || loop.front() != loop.back()) {
        return false;
    }
    for (size_t k = 0; k + 1 < loop.size(); ++k) {
        // The first index may return only at the end, so {0, 1, 0, 2, 0} is refused; the
        // polyhedron's copy is a bare array stored without a length.
        if (loop[k] < 0 || static_cast<size_t>(loop[k]) >= vertexCount || (k && loop[k] == loop.front())) {
            return false;
        }
    }
    return true;
}

void USERDIAMOND::computeStoredSidePlanes()
{
    const STORED_STONE& s = data_.stone;
    storedSidePlanes_.resize(s.loops.size());
    for (size_t j = 0; j < s.loops.size(); ++j) {
        // The planes stay parallel to the stored loops; an invalid loop gets a placeholder, since
        // its indices could run outside the vertices.
        storedSidePlanes_[j] = IsValidStoredLoop(s.loops[j], s.vertices.size()) ? NewellPlane(s.vertices, s.loops[j])
                                                                              : PLANE(DEVORU(0, 0, 1), 0);
    }
}

bool USERDIAMOND::generateFixed()
{
    const STORED_STONE& s = data_.stone;
    const size_t n = s.loops.size();
    const size_t v = s.vertices.size();
    // Loop indices are narrowed to 16 bits below; with at most 65535 vertices the largest index,
    // 65534, still fits.
    const bool storable = n && n <= kMaxPolyhedronCount && v <= kMaxPolyhedronCount &&
                          std::all_of(s.loops.begin(), s.loops.end(),
                                      [v](const std::vector<int>& loop) { return IsValidStoredLoop(loop, v); });
    if (!storable) {
        // No stored sides: nothing to generate. Anything else the
        // polyhedron cannot hold is reported.
        if (n) {
            AssertFail(kSource, __LINE__);
        }
        clear();
        sideClasses_.clear();
        sideNames_.clear();
        sideSources_.clear();
        computeStoredSidePlanes();
        return false;
    }
    AssertFailed(s.referenceDiameter > 0, kSource, __LINE__);
    // Stored coordinates are scaled uniformly: size 6 with reference diameter 2 multiplies them by
    // 3.
    const double D = size() / s.referenceDiameter;
    // Euler's formula for a closed solid: a cube with 8 vertices and 6 sides has 12 bones.
    const int bones = static_cast<int>(v + n) - 2;

    // The polyhedron is reused when it holds the stored loops in the order
    // of the last generation (the table may have been moved to the front).
    bool reuse = vertexCount == v && boneCount == bones && sideCount == n && sideSources_.size() == n;
    for (size_t j = 0; reuse && j < n; ++j) {
        const int source = sideSources_[j];
        // The lengths are compared first so that std::equal cannot run past the end of the side's
        // array.
        reuse = source >= 0 && static_cast<size_t>(source) < n &&
                SideLoopLength(sides[j].loop) == static_cast<int>(s.loops[static_cast<size_t>(source)].size()) &&
                std::equal(s.loops[static_cast<size_t>(source)].begin(), s.loops[static_cast<size_t>(source)].end(),
                           sides[j].loop);
    }
    if (!reuse) {
        POLYHEDRON fresh(static_cast<int>(v), bones, static_cast<int>(n));
        for (size_t j = 0; j < n; ++j) {
            const std::vector<int>& loop = s.loops[j];
            uint16_t* copy = new uint16_t[loop.size()];
            std::transform(loop.begin(), loop.end(), copy, [](int i) { return static_cast<uint16_t>(i); });
            fresh.sides[j].loop = copy;
        }
        AssertFailed(fresh.makeBones() == bones, kSource, __LINE__);
        fresh.copyTo(*this);
        sideSources_.resize(n);
        for (size_t j = 0; j < n; ++j) {
            sideSources_[j] = static_cast<int>(j);
        }
    }
    // Positions are rewritten even when the topology is reused, because the size or the stored
    // vertices may have changed.
    for (size_t i = 0; i < v; ++i) {
        vertices[i] = s.vertices[i] * D;
    }
    dropGeometryCaches();
    computeSidePlanes();
    computeStoredSidePlanes();

    sideClasses_.resize(n);
    sideNames_.resize(n);
    for (size_t j = 0; j < n; ++j) {
        // Side j need not be stored loop j, so classes and names are looked up through the source
        // index.
        const auto source = static_cast<size_t>(sideSources_[j]);
        sideClasses_[j] = source < s.sideClasses.size() ? s.sideClasses[source] : SIDE_CLASS_NONE;
        sideNames_[j] = source < s.sideNames.size() ? s.sideNames[source] : std::string();
    }
    return true;
}

void USERDIAMOND::moveLowestSideFirst()
{
    int best = 0;
    for (int j = 1; j < sideCount; ++j) {
        // The strict comparison keeps the earliest side on a tie. It reads the planes, so they
        // must be current on entry.
        if (sides[j].plane.normal.z < sides[best].plane.normal.z) {
            best = j;
        }
    }
    if (best != 0) {
        std::swap(sides[0], sides[best]);
        const auto b = static_cast<size_t>(best);
        // The three lists move together with the side; a stale source index would defeat the reuse
        // test and mislabel sides.
        if (b < sideClasses_.size() && b < sideNames_.size() && b < sideSources_.size()) {
            std::swap(sideClasses_[0], sideClasses_[b]);
            std::swap(sideNames_[0], sideNames_[b]);
            std::swap(sideSources_[0], sideSources_[b]);
        }
    }
    computeSidePlanes();
    makeBones();
}

int USERDIAMOND::initVertex()
{
    double* t = data_.transformation;
    // The pending proportion requests, applied once.
    t[USER_GIRDLE] += RequestedChange(data_, USER_MEASURED_GIRDLE_BEZEL, USER_MEASURED_GIRDLE_VALLEY);
    t[USER_CROWN_HEIGHT] += RequestedChange(data_, USER_MEASURED_CROWN, USER_MEASURED_CROWN_VALLEY);
    t[USER_PAVILION_DEPTH] += RequestedChange(data_, USER_MEASURED_PAVILION, USER_MEASURED_PAVILION_LOWERS);
    storedSidePlanes_.resize(data_.stone.loops.size());

    const bool generated = data_.stone.adjustable ? generateAdjustable() : generateFixed();
    moveLowestSideFirst();

    // Measured at the girdle azimuths when the stone has them, else the
    // heights of the transformation; the requests equal them.
    GIRDLE_STATISTICS st;
    if (!data_.stone.azimuths.empty() && size() > 0 && girdleStatistics(st)) {
        // The order must follow the indices of data_.measured, as entries are copied by position.
        const double values[USER_PROPORTION_COUNT] = {st.bezelCrown,    st.valleyCrown,  st.bezelPavilion,
                                                      st.valleyPavilion, st.bezelGirdle, st.valleyGirdle,
                                                      st.totalHeight};
        for (int i = 0; i < USER_PROPORTION_COUNT; ++i) {
            data_.measured[i] = values[i] / size();
        }
        // With target equal to measured, the next call finds no pending change and does not add
        // the same request again.
        std::copy(data_.measured, data_.measured + USER_PROPORTION_COUNT, data_.target);
    } else {
        ProportionsFromHeights(data_);
    }
    return generated ? 1 : 0;
}

double USERDIAMOND::RequestedChange(const USER_DATA& data, int a, int b)
{
    const double first = data.target[a] - data.measured[a];
    const double second = data.target[b] - data.measured[b];
    // Both measurements drive one height, so the larger change wins rather than the sum: 0.01 and
    // -0.02 give -0.02. A tie keeps the first.
    return std::fabs(second) > std::fabs(first) ? second : first;
}

void USERDIAMOND::ProportionsFromHeights(USER_DATA& data)
{
    const double* t = data.transformation;
    double* m = data.measured;
    m[USER_MEASURED_CROWN] = m[USER_MEASURED_CROWN_VALLEY] = t[USER_CROWN_HEIGHT];
    m[USER_MEASURED_PAVILION] = m[USER_MEASURED_PAVILION_LOWERS] = t[USER_PAVILION_DEPTH];
    m[USER_MEASURED_GIRDLE_BEZEL] = m[USER_MEASURED_GIRDLE_VALLEY] = t[USER_GIRDLE];
    m[USER_MEASURED_TOTAL_DEPTH] = t[USER_CROWN_HEIGHT] + t[USER_PAVILION_DEPTH] + t[USER_GIRDLE];
    std::copy(m, m + USER_PROPORTION_COUNT, data.target);
}
