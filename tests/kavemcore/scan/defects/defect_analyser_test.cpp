// The defect analyser: candidates of one contour, groups over a series of
// views and the report files.
#include "scan/ReconSets.h"
#include "scan/defects/DefectAnalyser.h"
#include "scan/defects/DustMarker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iconv.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace defect_analyser_test {

// Point indices in the tests follow from this step: the first edge of HalfProfile has length 1 and
// takes points 0 to 199, so its side x = 1 starts at point 200.
constexpr double STEP = 0.005;
constexpr double PI = 3.14159265358979323846;

// A V-shaped mark on an edge, centred s along it: a notch cut inwards
// (depth > 0) or dust standing out (depth < 0, its height the value).
struct MARK {
    double s, half, depth;
};

// Points and values run in parallel, one value per point; a value of 0 means no dust there.
struct OUTLINE {
    std::vector<DEVORU2> points;
    std::vector<double> values;  // dust heights
    int count() const { return static_cast<int>(points.size()); }
};

// The polyline through the vertices sampled every STEP, the marks on the
// given edge; inwards is on the left of the travel.
OUTLINE Outline(const std::vector<DEVORU2>& vertices, int edge, const std::vector<MARK>& marks)
{
    OUTLINE o;
    for (size_t e = 0; e + 1 < vertices.size(); ++e) {
        const DEVORU2 a = vertices[e], b = vertices[e + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // u is the unit direction of travel and in its left normal. On an edge going up, in is
        // (-1, 0), so a notch of depth 0.02 moves x from 1 to 0.98 and dust of -0.0025 moves it to
        // 1.0025.
        const DEVORU2 u((b.x - a.x) / length, (b.y - a.y) / length), in(-u.y, u.x);
        // Rounding is needed because the quotient may fall just below a whole number, and
        // truncation would then lose a point. The end vertex is left out here: the next edge
        // begins with it, and the last one is appended after the loop.
        const int n = static_cast<int>(std::lround(length / STEP));
        for (int k = 0; k < n; ++k) {
            const double s = k * STEP;
            double lift = 0;
            if (static_cast<int>(e) == edge)
                for (const MARK& m : marks)
                    if (std::fabs(s - m.s) < m.half)
                        lift += m.depth * (1 - std::fabs(s - m.s) / m.half);
            // The lift falls linearly from the full depth at the mark's centre to zero at its half
            // width; marks that overlap add up.
            o.points.emplace_back(a.x + s * u.x + lift * in.x, a.y + s * u.y + lift * in.y);
            o.values.push_back(lift < 0 ? -lift : 0.0);
        }
    }
    o.points.push_back(vertices.back());
    o.values.push_back(0.0);
    return o;
}

// A half-profile whose side x = 1 runs from y = 1 to 3 (edge 1, points
// 200 to 600 at s = 0.005 (i - 200)).
OUTLINE HalfProfile(const std::vector<MARK>& marks)
{
    return Outline({{0.4, 0.2}, {1, 1}, {1, 3}, {0.4, 3.8}}, 1, marks);
}

// The silhouette of a ball: an arc of radius 1 round (0, 2) from -1.4 to
// 1.4 radians, a point every STEP of arc length s, the marks along it.
OUTLINE BallProfile(const std::vector<MARK>& marks)
{
    OUTLINE o;
    // 560 steps of 0.005 make the arc length 2.8, from -1.4 to 1.4. With radius 1 the arc length
    // is also the angle, so k = 280 gives angle 0 and the point (1, 2).
    for (int k = 0; k <= 560; ++k) {
        const double s = k * STEP, a = s - 1.4;
        double lift = 0;
        for (const MARK& m : marks)
            if (std::fabs(s - m.s) < m.half)
                lift += m.depth * (1 - std::fabs(s - m.s) / m.half);
        o.points.emplace_back((1 - lift) * std::cos(a), 2 + (1 - lift) * std::sin(a));
        o.values.push_back(lift < 0 ? -lift : 0.0);
    }
    return o;
}

// Views of a ball at 10 degrees, view i with the marks of marks[i].
std::unique_ptr<RECON_SET> Series(const std::vector<std::vector<MARK>>& marks, bool dustValues)
{
    auto series = std::make_unique<RECON_SET>(static_cast<int>(marks.size()), PLANE{});
    for (int i = 0; i < series->contours.count; ++i) {
        const OUTLINE o = BallProfile(marks[static_cast<size_t>(i)]);
        RECON_CONTOUR& view = series->contours.data[i];
        view.points.resize(o.count());
        view.weights.resize(o.count());
        std::copy(o.points.begin(), o.points.end(), view.points.data);
        // Before the analysis the weights of a view carry dust heights, not weights; the analyser
        // reads them as its values.
        std::copy(o.values.begin(), o.values.end(), view.weights.data);
        view.size = o.count();
        view.angle = i * PI / 18;
    }
    // The marker finds dust from the shape of the contours. For a series whose marks are all
    // notches the values would otherwise be zero everywhere.
    if (dustValues)
        DUST_MARKER(ANALYSIS_DUST_HEIGHT, ANALYSIS_DUST_PASSES).markSeries(*series, false);
    return series;
}

// One cavity on views 4, 5 and 6 of 12.
std::unique_ptr<RECON_SET> CavitySeries(bool dustValues)
{
    // The notch is deepest in the middle view and its centre drifts by 0.01 in the last one, so
    // the depth changes by 0.008 between neighbours and the height ranges overlap.
    std::vector<std::vector<MARK>> marks(12);
    marks[4] = {{1.4, 0.06, 0.012}};
    marks[5] = {{1.4, 0.06, 0.02}};
    marks[6] = {{1.41, 0.06, 0.012}};
    return Series(marks, dustValues);
}

std::string TempPath(const char* name)
{
    // An unset and an empty TMPDIR both lead to /tmp. The process id keeps test programs that run
    // at the same time off each other's files.
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/defect_analyser_" + std::to_string(getpid()) + "_" + name;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Code page 1251 bytes as UTF-8 through iconv; false when iconv refuses.
bool FromCp1251(const std::string& bytes, std::string& text)
{
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string in = bytes;
    // A character of this code page takes at most three bytes in UTF-8, so the buffer cannot run
    // out; the spare bytes also keep it non-empty for empty input.
    std::vector<char> out(bytes.size() * 3 + 16);
    char* from = in.data();
    char* to = out.data();
    size_t left = in.size(), room = out.size();
    // Success also requires that no input is left over. On a failed conversion text still receives
    // the part converted so far, which helps in a failure message.
    const bool ok = iconv(cd, &from, &left, &to, &room) != static_cast<size_t>(-1) && left == 0;
    iconv_close(cd);
    text.assign(out.data(), static_cast<size_t>(to - out.data()));
    return ok;
}

std::vector<std::string> Lines(const std::string& text)
{
    // A newline at the very end of the text adds no empty line, so a file of two terminated lines
    // counts as two.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The blank-separated fields of a line as numbers; false when one is none.
bool NumericFields(const std::string& line, std::vector<double>& fields)
{
    fields.clear();
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        char* end = nullptr;
        // strtod stops at the first character that does not belong to the number, so a word is
        // accepted when the stop is its end. After a refusal fields also holds the value read from
        // the bad word.
        fields.push_back(std::strtod(word.c_str(), &end));
        if (*end)
            return false;
    }
    return true;
}

// Both ends lie at x = 1, so the chord is upright. The number of depths need not match the range,
// and flanks is the sum of both sides: 0.001 gives 0.0005 on each. The caller must take ownership
// of the result.
CAVITY_CANDIDATE* Cavity(int contour, int first, int last, double y0, double y1, std::vector<double> depths,
                         double flanks = 0.0)
{
    return new CAVITY_CANDIDATE(first, last, DEVORU2(1, y0), DEVORU2(1, y1), contour, depths.data(),
                                static_cast<int>(depths.size()), flanks / 2, flanks / 2);
}

// Candidates owned by a list, handed to groups by pointer.
struct OWNED {
    // Groups in these tests store plain pointers, so the list is what frees the candidates; call
    // it once for each new candidate. It returns the pointer so that the call can stand inside an
    // argument.
    std::vector<std::unique_ptr<DEFECT_CANDIDATE>> list;
    DEFECT_CANDIDATE* operator()(DEFECT_CANDIDATE* c)
    {
        list.emplace_back(c);
        return c;
    }
};

// Sample arrays.

TEST(SampleArray, ResizeFillsNewSlotsFromTheSourceAndKeepsAnExactBuffer)
{
    SAMPLE_ARRAY a;
    const double fill = 7.0, ramp[] = {1, 2, 3, 4, 5, 6};
    // The third argument is the stride through the source: 0 repeats one value, 1 walks along an
    // array.
    a.resize(3, &fill, 0, false);
    EXPECT_EQ(3, a.size);
    EXPECT_EQ(3, a.capacity);
    EXPECT_EQ(7.0, a[2]);
    a[0] = 1;
    // The source is read from its beginning for the first new slot, not from the slot's index:
    // slots 3, 4 and 5 receive 1, 2 and 3.
    a.resize(6, ramp, 1, false);  // old values kept, the rest from the ramp
    EXPECT_EQ(6, a.capacity);
    EXPECT_EQ(1.0, a[0]);
    EXPECT_EQ(7.0, a[2]);
    EXPECT_EQ(1.0, a[3]);
    EXPECT_EQ(3.0, a[5]);
    double* kept = a.data;
    a.resize(4, &fill, 0, false);  // smaller, not exact: same buffer
    EXPECT_EQ(kept, a.data);
    EXPECT_EQ(4, a.size);
    EXPECT_EQ(6, a.capacity);
    a.resize(4, &fill, 0, true);
    EXPECT_EQ(4, a.capacity);
    EXPECT_EQ(1.0, a[3]);
    // With size 0 the last argument decides whether the buffer stays for reuse or is freed. The
    // source may be null because no slot has to be filled.
    a.resize(0, nullptr, 0, false);
    EXPECT_EQ(0, a.size);
    EXPECT_NE(nullptr, a.data);
    a.resize(0, nullptr, 0, true);
    EXPECT_EQ(nullptr, a.data);
    EXPECT_EQ(0, a.capacity);
}

TEST(SampleArray, RotatedAndShifted)
{
    const double v[] = {1, 2, 3, 4};
    const SAMPLE_ARRAY a(v, 4);
    const struct {
        int k;
        std::vector<double> rotated, shifted;
    } cases[] = {{1, {2, 3, 4, 1}, {2, 3, 4, 0}},
                 {-1, {4, 1, 2, 3}, {0, 1, 2, 3}},
                 {5, {2, 3, 4, 1}, {0, 0, 0, 0}},
                 {0, {1, 2, 3, 4}, {1, 2, 3, 4}}};
    // Element i of the result comes from index i + k. rotated wraps it, so 5 acts like 1 on four
    // values; shifted puts zero where the index leaves the array, so 5 clears everything.
    for (const auto& c : cases) {
        const SAMPLE_ARRAY r = a.rotated(c.k), s = a.shifted(c.k);
        EXPECT_EQ(c.rotated, std::vector<double>(r.data, r.data + r.size)) << c.k;
        EXPECT_EQ(c.shifted, std::vector<double>(s.data, s.data + s.size)) << c.k;
    }
    EXPECT_EQ(0, SAMPLE_ARRAY().rotated(3).size);
}

// One contour.

TEST(DefectAnalyser, DustRunsWidenByAPointUnlessAtTheStart)
{
    // The end moves on by a point while there is one: 9 is the last index and stays. The start
    // moves back from 7 to 6 and from 4 to 3, but stays at 1 as it does at 0.
    const struct {
        int first, last, wantFirst, wantLast;
    } cases[] = {{1, 3, 1, 4}, {0, 3, 0, 4}, {7, 9, 6, 9}, {4, 4, 3, 5}};
    std::vector<DEVORU2> points;
    for (int i = 0; i < 10; ++i)
        points.emplace_back(1, 0.1 * i);
    for (const auto& c : cases) {
        std::vector<double> values(10, 0.0);
        // Values grow with the index, so the height to find is that of the run's last point: for
        // the run 7 to 9 it is 0.01. The points added on both sides hold no dust.
        for (int i = c.first; i <= c.last; ++i)
            values[static_cast<size_t>(i)] = 0.001 * (i + 1);
        DEFECT_ANALYSER analyser;
        analyser.findDustRuns(points.data(), values.data(), 10, 2);
        ASSERT_EQ(1u, analyser.candidates.size()) << c.first;
        const DEFECT_CANDIDATE& d = *analyser.candidates[0];
        EXPECT_EQ(0, d.kind);
        EXPECT_EQ(c.wantFirst, d.first);
        EXPECT_EQ(c.wantLast, d.last);
        EXPECT_EQ(2, d.contourIndex);
        EXPECT_DOUBLE_EQ(0.001 * (c.last + 1), d.height);
        EXPECT_DOUBLE_EQ(0.1 * c.wantFirst, d.yStart);
    }
    // No dust, NaN and zeros: nothing.
    std::vector<double> clean(10, 0.0);
    clean[3] = std::nan("");
    clean[4] = -100.0;
    // One analyser takes five calls with clean, missing or zero-length input. Candidates pile up
    // across calls, so the single check at the end covers them together.
    DEFECT_ANALYSER analyser;
    analyser.findDustRuns(points.data(), clean.data(), 10, 0);
    analyser.findFlankedCavities(points.data(), clean.data(), 10, 1.5, 0);
    analyser.findHullCavities(points.data(), clean.data(), 0, 3.0, 0);
    analyser.findFlankedCavities(nullptr, clean.data(), 10, 1.5, 0);
    analyser.findDustRuns(points.data(), nullptr, 10, 0);
    EXPECT_TRUE(analyser.candidates.empty());
}

TEST(DefectAnalyser, CleanOutlineNotchesBecomeCavitiesWhenDeepEnough)
{
    const std::vector<DEVORU2> shortSide{{0, 0}, {1, 0.5}, {1, 0.65}, {0, 1.2}};
    // The depth needed grows with the length of the side: 0.004 is enough on a side of 0.15, while
    // 0.005 is still refused on a side of 2, where 0.008 is accepted.
    const struct {
        bool longChord;
        double depth;
        bool found;
    } cases[] = {{false, 0.0025, false}, {false, 0.004, true}, {true, 0.005, false}, {true, 0.008, true}};
    for (const auto& c : cases) {
        const OUTLINE o =
            c.longChord ? HalfProfile({{1.0, 0.05, c.depth}}) : Outline(shortSide, 1, {{0.075, 0.03, c.depth}});
        DEFECT_ANALYSER analyser;
        analyser.findHullCavities(o.points.data(), o.values.data(), o.count(), 3.0, 1);
        ASSERT_EQ(c.found ? 1u : 0u, analyser.candidates.size()) << c.depth;
        if (!c.found)
            continue;
        const auto& cavity = static_cast<const CAVITY_CANDIDATE&>(*analyser.candidates[0]);
        EXPECT_EQ(1, cavity.kind);
        EXPECT_NEAR(-c.depth, cavity.height, 1e-9);
        // A cavity found from the hull alone has no dust rims, so both flank heights are zero.
        EXPECT_EQ(0.0, cavity.leftFlankHeight + cavity.rightFlankHeight);
        EXPECT_EQ(cavity.last - cavity.first + 1, cavity.profile.size);
        // The profile value k belongs to the point one after first + k.
        const int tip = cavity.first + 1 +
            static_cast<int>(std::max_element(cavity.profile.data, cavity.profile.data + cavity.profile.size) -
                             cavity.profile.data);
        EXPECT_NEAR(1 - c.depth, o.points[static_cast<size_t>(tip)].x, 1e-9);
        for (int i = 0; i < cavity.profile.size; ++i)
            EXPECT_GT(cavity.profile[i], 0.003);
    }
}

// Dust standing out on both rims of a notch.
OUTLINE FramedNotch(double notchDepth, double notchHalf)
{
    // Along the side the dust tips fall on points 200 + 0.5 / 0.005 = 300 and 360, the notch
    // centre on 330. A half width of 0.02 is four steps, with zero at the fourth, so the dust runs
    // are 297 to 303 and 357 to 363.
    return HalfProfile({{0.5, 0.02, -0.0025}, {0.65, notchHalf, notchDepth}, {0.8, 0.02, -0.0025}});
}

TEST(DefectAnalyser, CavityFramedByDustRunsIsFound)
{
    const OUTLINE o = FramedNotch(0.02, 0.08);
    double height = 0;
    // Run one: the notch on its right; run two: on its left.
    EXPECT_EQ(1, FlankSide(o.points.data(), o.values.data(), o.count(), 297, 303, 0.0015, height));
    EXPECT_NEAR(0.0025, height, 1e-9);
    // The sign tells where the notch lies in index order: 1 after the run, -1 before it. The
    // highest dust value of the run comes back through height.
    EXPECT_EQ(-1, FlankSide(o.points.data(), o.values.data(), o.count(), 357, 363, 0.0015, height));

    DEFECT_ANALYSER analyser;
    analyser.findFlankedCavities(o.points.data(), o.values.data(), o.count(), 1.5, 3);
    ASSERT_EQ(1u, analyser.candidates.size());
    const auto& cavity = static_cast<const CAVITY_CANDIDATE&>(*analyser.candidates[0]);
    EXPECT_EQ(1, cavity.kind);
    EXPECT_EQ(3, cavity.contourIndex);
    EXPECT_EQ(300, cavity.first);  // the two dust tips
    EXPECT_EQ(360, cavity.last);
    EXPECT_NEAR(0.0025, cavity.leftFlankHeight, 1e-9);
    EXPECT_NEAR(0.0025, cavity.rightFlankHeight, 1e-9);
    EXPECT_EQ(61, cavity.profile.size);
    EXPECT_NEAR(0.0225, -cavity.height, 0.0001);  // below the chord of the dust tips
    // The ends lie on the chord and have depth zero. Positions outside the 61 values also answer
    // zero, so -1 and 61 do not read beyond the profile.
    EXPECT_EQ(0.0, cavity.profileAt(0));
    EXPECT_EQ(0.0, cavity.profileAt(-1));
    EXPECT_EQ(0.0, cavity.profileAt(61));
}

TEST(DefectAnalyser, FramedStretchesAreRejected)
{
    int first = 0, last = 0;
    std::vector<double> profile;
    // A clean point standing out between the rims becomes a hull vertex.
    OUTLINE o = FramedNotch(0.02, 0.08);
    // The chord between the dust tips lies at x = 1.0025, so this point stands 0.0001 beyond it
    // and splits the chord in two, although its dust value is 0.
    o.points[330].x = 1.0026;
    EXPECT_FALSE(ConfirmFlankedCavity(o.points.data(), o.values.data(), o.count(), 297, 363, first, last, profile));
    o = FramedNotch(0.02, 0.08);
    EXPECT_TRUE(ConfirmFlankedCavity(o.points.data(), o.values.data(), o.count(), 297, 363, first, last, profile));
    // Depths whose centroid lies closer to the chord than 1/120 of it: two
    // narrow pits at the ends of a long shallow stretch.
    o = HalfProfile({{0.3, 0.02, -0.0025}, {0.36, 0.02, 0.004}, {1.54, 0.02, 0.004}, {1.6, 0.02, -0.0025}});
    EXPECT_FALSE(ConfirmFlankedCavity(o.points.data(), o.values.data(), o.count(), 257, 523, first, last, profile));
    DEFECT_ANALYSER analyser;
    analyser.findFlankedCavities(o.points.data(), o.values.data(), o.count(), 1.5, 0);
    EXPECT_TRUE(analyser.candidates.empty());
}

TEST(DefectAnalyser, FlankSideWithoutAVertexAfterTheRunIsLeftDepthZero)
{
    // The run lies inside the hull after its last vertex: nothing measured
    // on either side.
    const std::vector<DEVORU2> points{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}, {0.5, 0.6}};
    // Points 0 to 3 are the corners of the hull and the run 4 to 5 follows them inside it. height
    // then receives 0.01, the value at the run's start, not the larger 0.02; its initial -1 shows
    // that it is written.
    const std::vector<double> values{0, 0, 0, 0, 0.01, 0.02};
    double height = -1;
    EXPECT_EQ(0, FlankSide(points.data(), values.data(), 6, 4, 5, 0.0015, height));
    EXPECT_EQ(0.01, height);
}

TEST(CavityCandidate, MergeLaysTheOtherProfileOverAndKeepsTheRest)
{
    OWNED own;
    CAVITY_CANDIDATE& a = *Cavity(2, 10, 13, 1.0, 1.3, {0.01, 0.02, 0.03, 0.04}, 0.002);
    own(&a);
    // The second profile starts at 12 - 10 = 2 and replaces what it covers, zeros and smaller
    // values included: 0.03 and 0.04 give way to 0.05 and 0.001. The greater depth of two
    // overlapping values is not kept.
    a.merge(*own(Cavity(2, 12, 17, 0.9, 1.2, {0.05, 0.001, 0, 0, 0, 0.006})));
    EXPECT_EQ(10, a.first);
    EXPECT_EQ(17, a.last);
    EXPECT_EQ(0.9, a.yStart);
    EXPECT_EQ(1.3, a.yEnd);
    EXPECT_EQ(std::vector<double>({0.01, 0.02, 0.05, 0.001, 0, 0, 0, 0.006}),
              std::vector<double>(a.profile.data, a.profile.data + a.profile.size));
    // The height is taken anew from the merged profile and is negative for a cavity.
    EXPECT_EQ(-0.05, a.height);
    EXPECT_EQ(0.001, a.leftFlankHeight);
    // Laid apart: the gap between the two is zero.
    CAVITY_CANDIDATE& c = *Cavity(2, 0, 1, 0, 0.1, {0.01, 0.02});
    own(&c);
    // The merged range is 0 to 4, hence five values, with zeros at 2 and 3, which neither cavity
    // covers.
    c.merge(*own(Cavity(2, 4, 4, 0, 0.1, {0.004})));
    EXPECT_EQ(std::vector<double>({0.01, 0.02, 0, 0, 0.004}),
              std::vector<double>(c.profile.data, c.profile.data + c.profile.size));
    // Dust changes nothing; dust merges widen dust.
    const DUST_CANDIDATE dust(0, 30, DEVORU2(1, 0), DEVORU2(1, 3), 2, 0.004);
    c.merge(dust);
    EXPECT_EQ(4, c.last);
    DUST_CANDIDATE d(5, 8, DEVORU2(1, 0.5), DEVORU2(1, 0.8), 2, 0.002);
    d.merge(dust);
    EXPECT_EQ(0, d.first);
    EXPECT_EQ(30, d.last);
    EXPECT_EQ(0.004, d.height);
    EXPECT_EQ(3.0, d.yEnd);
}

TEST(CavityCandidate, ResamplingToTenValues)
{
    std::vector<double> p(20);
    for (int i = 0; i < 20; ++i)
        p[static_cast<size_t>(i)] = 0.001 * i;
    OWNED own;
    const CAVITY_CANDIDATE& c = *Cavity(0, 0, 19, 0, 1, p);
    own(const_cast<CAVITY_CANDIDATE*>(&c));
    double out[10];
    // Twenty values to ten samples is a step of two, so sample k reads value 2k. Sample 1 would be
    // 0.002 and comes out as 0, while sample 2 keeps 0.004. The last sample takes the last value,
    // 0.019, instead of value 18.
    c.resampleProfile(out, 10);
    for (int k = 0; k < 9; ++k)
        EXPECT_DOUBLE_EQ(2 * k < 3 ? 0.0 : 0.001 * 2 * k, out[k]) << k;
    EXPECT_DOUBLE_EQ(0.019, out[9]);
    // Fewer values than samples: the last one is repeated, never read past.
    CAVITY_CANDIDATE& s = *Cavity(0, 0, 2, 0, 1, {0.01, 0.02, 0.04});
    own(&s);
    s.resampleProfile(out, 10);
    EXPECT_DOUBLE_EQ(0.01, out[0]);
    for (int k = 1; k < 10; ++k) {
        EXPECT_GE(out[k], out[k - 1]) << k;
        EXPECT_LE(out[k], 0.04) << k;
    }
    EXPECT_DOUBLE_EQ(0.04, out[8]);
    EXPECT_DOUBLE_EQ(0.04, out[9]);
    // With no samples asked for, nothing may be written, so the marker -1 has to survive.
    out[0] = -1;
    s.resampleProfile(out, 0);
    EXPECT_EQ(-1, out[0]);
}

// Groups.

TEST(DefectGroup, JoiningNeighbouringViews)
{
    OWNED own;
    class DEFECT_GROUP g;
    g.add(own(Cavity(4, 190, 210, 0.95, 1.05, {0.01})));
    // The group ends at contour 4 and spans heights 0.95 to 1.05. A newcomer may lie one contour
    // further and has to overlap that span: 1.0 to 1.1 does, 1.06 to 1.1 does not.
    EXPECT_TRUE(g.canAccept(*own(Cavity(5, 190, 210, 1.0, 1.1, {0.01}))));
    EXPECT_FALSE(g.canAccept(*own(Cavity(6, 190, 210, 1.0, 1.1, {0.01}))));   // 6 > 4 + 1
    EXPECT_FALSE(g.canAccept(*own(Cavity(5, 190, 210, 1.06, 1.1, {0.01}))));  // heights apart
    // This candidate is on the neighbouring contour at the same heights, but its chord rises 0.1
    // over 0.5 in x, about 11 degrees, while the group's stands upright.
    const double depth = 0.01;
    EXPECT_FALSE(
        g.canAccept(*own(new CAVITY_CANDIDATE(190, 210, DEVORU2(1, 0.95), DEVORU2(1.5, 1.05), 5, &depth, 1, 0, 0))));
    // On a contour running down, start and end heights are swapped.
    class DEFECT_GROUP down;
    down.add(own(Cavity(4, 190, 210, 1.05, 0.95, {0.01})));
    EXPECT_TRUE(down.canAccept(*own(Cavity(5, 190, 210, 1.1, 1.0, {0.01}))));
    EXPECT_FALSE(down.canAccept(*own(Cavity(5, 190, 210, 1.1, 1.06, {0.01}))));
    // A group holding dust takes only a cavity framed by dust.
    class DEFECT_GROUP dusty;
    dusty.add(own(new DUST_CANDIDATE(180, 200, DEVORU2(1, 0.9), DEVORU2(1, 1.0), 4, 0.003)));
    EXPECT_FALSE(dusty.canAccept(*own(Cavity(5, 185, 205, 0.92, 1.02, {0.01}))));
    // The flank sums on either side of the limit differ by 0.0001: 0.0009 is refused and 0.001,
    // that is 0.0005 on each rim, is accepted.
    EXPECT_FALSE(dusty.canAccept(*own(Cavity(5, 185, 205, 0.92, 1.02, {0.01}, 0.0009))));
    EXPECT_TRUE(dusty.canAccept(*own(Cavity(5, 185, 205, 0.92, 1.02, {0.01}, 0.001))));
}

TEST(DefectGroup, AddKeepsContourOrderAndMergesOverlapsOfOneContour)
{
    OWNED own;
    class DEFECT_GROUP g;
    g.add(own(Cavity(5, 10, 20, 1.0, 1.1, {0.01})));
    g.add(own(Cavity(4, 10, 20, 1.0, 1.1, {0.02})));
    g.add(own(Cavity(5, 15, 25, 1.05, 1.2, {0.03})));  // overlaps the first on 5
    g.add(own(Cavity(5, 30, 35, 1.3, 1.35, {0.004})));
    // Four candidates leave three items: 15 to 25 overlaps 10 to 20 on contour 5 and widens it to
    // 10 to 25, while 30 to 35 on the same contour stays separate. Contour 4 was added second but
    // comes first.
    ASSERT_EQ(3u, g.items.size());
    EXPECT_EQ(4, g.firstContour());
    EXPECT_EQ(5, g.lastContour());
    EXPECT_EQ(3, g.cavityItems);
    EXPECT_EQ(25, g.itemAt(1)->last);
    EXPECT_EQ(30, g.itemAt(2)->first);
    EXPECT_EQ(nullptr, g.itemAt(3));
    EXPECT_EQ(nullptr, g.itemAt(-1));
    EXPECT_DOUBLE_EQ(0.03, g.maxDepth);
    EXPECT_DOUBLE_EQ(1.0, g.minYStart);
    EXPECT_DOUBLE_EQ(1.35, g.maxYEnd);

    class DEFECT_GROUP other;
    other.add(own(Cavity(6, 10, 20, 1.1, 1.4, {0.05})));
    other.kind = 2;
    // The items move over and the source returns to the empty state, except for its kind. Its
    // lowest height goes back to a huge value, so that the next candidate added can lower it.
    g.absorb(other);
    EXPECT_EQ(4u, g.items.size());
    EXPECT_TRUE(other.items.empty());
    EXPECT_EQ(0, other.cavityItems);
    EXPECT_EQ(0.0, other.maxDepth);
    EXPECT_EQ(2, other.kind);
    EXPECT_EQ(-1, other.firstContour());
    EXPECT_GT(other.minYStart, 1e300);
}

TEST(DefectGroup, DepthChangeAndSlope)
{
    OWNED own;
    class DEFECT_GROUP g;
    // An empty group answers zero for both figures, so callers need not test for it before asking.
    EXPECT_EQ(0.0, g.maxDepthChange());
    EXPECT_EQ(0.0, g.meanSlopeAngle());
    g.add(own(Cavity(1, 0, 1, 0, 1, {0.01})));
    g.add(own(Cavity(2, 0, 1, 0, 1, {0.03})));
    g.add(own(new DUST_CANDIDATE(0, 1, DEVORU2(0, 0), DEVORU2(1, 0), 2, 0.5)));
    g.add(own(Cavity(3, 0, 1, 0, 1, {0.02})));
    // The depths in contour order are 0.01, 0.03 and 0.02, so the largest step is 0.02. The dust
    // item between them is passed over; its height of 0.5 would otherwise dominate.
    EXPECT_FLOAT_EQ(0.02f, static_cast<float>(g.maxDepthChange()));
    // The slope, unlike the depth change, counts dust as well: the flat dust chord has angle 0 and
    // pulls the mean down to 67.5.
    EXPECT_DOUBLE_EQ((90.0 + 90.0 + 0.0 + 90.0) / 4, g.meanSlopeAngle());
}

TEST(DefectAnalyser, ClassifyKeepsShallowGroupsAndFallsBackByDepth)
{
    auto series = CavitySeries(false);
    DEFECT_ANALYSER analyser;
    OWNED own;
    // first > last sends the classification to the rule by depth.
    const auto group = [&](const std::vector<double>& depths) {
        class DEFECT_GROUP g;
        for (size_t i = 0; i < depths.size(); ++i)
            g.add(own(Cavity(4 + static_cast<int>(i), 5, 4, 1.0, 1.1, {depths[i]})));
        return g;
    };
    // Kind 1 is reported as a cavity and 2 as glare. Steps of 0.01 give glare over three contours
    // but a cavity over four; a step of 0.02 gives glare even over four. A group of depth 0.004
    // stays unclassified at 0.
    analyser.groups = {group({0.004, 0.004, 0.004, 0.004}), group({0.01, 0.02, 0.01}), group({0.01, 0.02, 0.02, 0.01}),
                       group({0.01, 0.03, 0.01, 0.01})};
    analyser.classifyGroups(*series);
    EXPECT_EQ(0, analyser.groups[0].kind);
    EXPECT_EQ(2, analyser.groups[1].kind);
    EXPECT_EQ(1, analyser.groups[2].kind);
    EXPECT_EQ(2, analyser.groups[3].kind);
}

// The series.

TEST(DefectAnalyser, CavityOnThreeViewsFormsOneClassifiedGroup)
{
    // The same cavity must be found with all values zero, through the hull, and with values from
    // the dust marker.
    for (bool dustValues : {false, true}) {
        auto series = CavitySeries(dustValues);
        DEFECT_ANALYSER analyser;
        GROWABLE_ARRAY<MARKED_RANGE> cavities, untrusted;
        const int nGroups = analyser.analyseSeries(*series, cavities, untrusted);
        ASSERT_EQ(1, nGroups) << dustValues;
        const class DEFECT_GROUP& g = analyser.groups[0];
        EXPECT_EQ(4, g.firstContour());
        EXPECT_EQ(6, g.lastContour());
        EXPECT_EQ(3, g.cavityItems);
        // The chord closes a notch of half width 0.06 on a circle of radius 1, so it lies about
        // 0.06 * 0.06 / 2 = 0.0018 inside the arc, which leaves 0.0182 of the depth 0.02.
        EXPECT_NEAR(0.018, g.maxDepth, 0.001);  // the notch less the sagitta of its chord
        EXPECT_EQ(1, g.kind);
        EXPECT_NEAR(90.0, g.meanSlopeAngle(), 2.0);
        // Deep points of each cavity view untrusted, the rest of the views
        // trusted.
        ASSERT_EQ(3u, cavities.count);
        ASSERT_EQ(3u, untrusted.count);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(4 + k, cavities.data[k].contour);
            EXPECT_EQ(cavities.data[k].first, untrusted.data[k].first);
            EXPECT_EQ(cavities.data[k].last, untrusted.data[k].last);
            const double y = series->contours.data[4 + k].points.data[cavities.data[k].first].y;
            EXPECT_NEAR(1.96, y, 0.02);
        }
        // The analysis rewrites the weights: what came in as dust heights, where 0 meant clean,
        // goes out as trust, where 0 marks an untrusted point. The zeros of a view must therefore
        // match its untrusted range, and the other views have none.
        for (int i = 0; i < 12; ++i) {
            const RECON_CONTOUR& view = series->contours.data[i];
            int zeros = 0;
            for (int k = 0; k < view.points.count; ++k)
                zeros += view.weights.data[k] == 0.0;
            EXPECT_EQ(i >= 4 && i <= 6 ? untrusted.data[i - 4].last - untrusted.data[i - 4].first + 1 : 0, zeros) << i;
        }
        EXPECT_GT(analyser.lowZoneHeight, 0.0);
        EXPECT_GT(analyser.meanCoverage(), 0.0);
        EXPECT_EQ(0.0, analyser.medianCoverage());  // most views hold nothing
        GROWABLE_ARRAY<MARKED_RANGE> glare;
        // The return value is not the number of ranges collected: it is 1 here although the group
        // is a cavity and the list stays empty.
        EXPECT_EQ(1, analyser.collectGlareRanges(glare));
        EXPECT_EQ(0u, glare.count);
    }
}

TEST(DefectAnalyser, AGroupTwoOthersAcceptMergesThemIntoTheFirst)
{
    // View 4: two notches apart; view 5: one long notch over both; view 7:
    // a notch too far from the rest.
    std::vector<std::vector<MARK>> marks(10);
    // The first view's notches cover 1.31 to 1.39 and 1.41 to 1.49 and start two groups; the notch
    // of view 5 covers 1.25 to 1.55 and fits both. View 7 is two contours beyond 5, so it stays on
    // its own.
    marks[4] = {{1.35, 0.04, 0.02}, {1.45, 0.04, 0.02}};
    marks[5] = {{1.4, 0.15, 0.02}};
    marks[7] = {{1.4, 0.15, 0.02}};
    auto series = Series(marks, false);
    DEFECT_ANALYSER analyser;
    analyser.detectSeries(*series, false);
    ASSERT_EQ(4u, analyser.candidates.size());
    ASSERT_EQ(2u, analyser.groups.size());
    EXPECT_EQ(3u, analyser.groups[0].items.size());
    EXPECT_EQ(4, analyser.groups[0].firstContour());
    EXPECT_EQ(5, analyser.groups[0].lastContour());
    EXPECT_EQ(7, analyser.groups[1].firstContour());
    EXPECT_EQ(10, analyser.coverage.size);
}

TEST(DefectAnalyser, ProfileModeWritesTheCavityProfilesIntoTheValues)
{
    auto series = CavitySeries(false);
    DEFECT_ANALYSER analyser;
    // With true the search stops after the candidates: no groups are formed, and the profiles
    // replace the values of the views.
    analyser.detectSeries(*series, true);
    EXPECT_TRUE(analyser.groups.empty());
    ASSERT_EQ(3u, analyser.candidates.size());
    const auto& c = static_cast<const CAVITY_CANDIDATE&>(*analyser.candidates[1]);
    const RECON_CONTOUR& view = series->contours.data[5];
    std::vector<double> want(static_cast<size_t>(view.points.count), 0.0);
    // One sample fewer than the range has points is written, starting at first, so the point at
    // last keeps 0, like the points outside the cavity.
    c.resampleProfile(want.data() + c.first, c.last - c.first);
    EXPECT_EQ(want, std::vector<double>(view.weights.data, view.weights.data + view.points.count));
    // Without this check the comparison would also pass if both sides were zero throughout.
    EXPECT_GT(want[static_cast<size_t>(c.first + 5)], 0.003);
    for (int i = 0; i < analyser.coverage.size; ++i)
        EXPECT_EQ(0.0, analyser.coverage[i]);
}

TEST(DefectAnalyser, CoverageAndEmptySeries)
{
    DEFECT_ANALYSER analyser;
    const double sorted[] = {0.1, 0.2, 0.3, 0.4};
    analyser.coverage = SAMPLE_ARRAY(sorted, 4);
    // The median of an even count is the upper of the two middle values, 0.3, not their average of
    // 0.25.
    EXPECT_DOUBLE_EQ(0.3, analyser.medianCoverage());
    EXPECT_DOUBLE_EQ(0.25, analyser.meanCoverage());

    RECON_SET empty;
    GROWABLE_ARRAY<MARKED_RANGE> cavities, untrusted;
    *cavities.addNew() = MARKED_RANGE{1, 2, 3};
    // The low zone height, the coverage and the range list all hold old data at this point; an
    // empty series must clear them instead of returning early with stale results.
    analyser.lowZoneHeight = 5;
    EXPECT_EQ(0, analyser.analyseSeries(empty, cavities, untrusted));
    EXPECT_EQ(0.0, analyser.lowZoneHeight);
    EXPECT_EQ(0, analyser.coverage.size);
    EXPECT_EQ(0u, cavities.count);
    EXPECT_EQ(0.0, analyser.medianCoverage());
    EXPECT_EQ(0.0, SeriesLowZoneHeight(empty));

    // A view without points counts in the mean; a view with fewer values
    // than points is not analysed.
    RECON_SET two(2, PLANE{});
    two.contours.data[0].points.resize(3);
    two.contours.data[0].points.data[0] = DEVORU2(0, 1);
    two.contours.data[0].points.data[1] = DEVORU2(-2, 3);
    two.contours.data[0].points.data[2] = DEVORU2(2, 5);
    // The first view gives 1 + 0.3 * 2 = 1.6 and the view without points gives 0, so the mean over
    // two views is 0.8.
    EXPECT_DOUBLE_EQ((1 + 0.3 * (3 - 1)) / 2, SeriesLowZoneHeight(two));
    EXPECT_EQ(0, analyser.analyseSeries(two, cavities, untrusted));
}

// Report files.

struct ReportFiles : ::testing::Test {
    void TearDown() override
    {
        for (const std::string& p : paths)
            std::remove(p.c_str());
    }
    std::string path(const char* name)
    {
        paths.push_back(TempPath(name));
        // A leftover file must go first, because the statistics and profile writers append and old
        // lines would spoil the line counts. TearDown removes the files even when an assertion
        // ends the test early.
        std::remove(paths.back().c_str());
        return paths.back();
    }
    std::vector<std::string> paths;
};

TEST_F(ReportFiles, AnalysedSeriesReportsItsCavity)
{
    auto series = CavitySeries(true);
    DEFECT_ANALYSER analyser;
    GROWABLE_ARRAY<MARKED_RANGE> cavities, untrusted;
    ASSERT_EQ(1, analyser.analyseSeries(*series, cavities, untrusted));
    const std::string report = path("report.txt"), stats = path("stats.txt"), profiles = path("profiles.txt");
    ASSERT_EQ(0, analyser.writeReport(report.c_str()));
    ASSERT_EQ(0, analyser.appendGroupStatistics(stats.c_str()));
    ASSERT_EQ(0, analyser.appendGroupStatistics(stats.c_str()));
    ASSERT_EQ(0, analyser.appendCavityProfiles(profiles.c_str()));

    std::string text;
    ASSERT_TRUE(FromCp1251(ReadFile(report), text));
    EXPECT_EQ(std::string::npos, ReadFile(report).find('\r'));
    const std::vector<std::string> lines = Lines(text);
    // Two header lines and one block of eleven lines, which begins with a line not checked here.
    ASSERT_EQ(13u, lines.size()) << text;
    EXPECT_EQ("=============", lines[0]);
    EXPECT_EQ("Всего 1 дефектов", lines[1]);
    EXPECT_EQ("Дефект №0", lines[3]);
    const class DEFECT_GROUP& g = analyser.groups[0];
    // The expected numbers are printed with the same format as in the report, so both sides are
    // rounded to six digits before the text is compared. The factor 1000 turns millimetres into
    // microns.
    const auto number = [](const char* format, double v) {
        char text[64];
        std::snprintf(text, sizeof text, format, v);
        return std::string(text);
    };
    EXPECT_EQ(" От " + number("%g", g.minYStart) + " до " + number("%g", g.maxYEnd), lines[4]);
    EXPECT_EQ(" Длина   " + number("%g", (g.maxYEnd - g.minYStart) * 1000) + " микрон", lines[5]);
    EXPECT_EQ(" Глубина " + number("%g", g.maxDepth * 1000) + " микрон", lines[6]);
    EXPECT_EQ(" Высота пыли " + number("%g", g.maxDustHeight * 1000) + " микрон", lines[7]);
    EXPECT_GT(g.maxDustHeight, 0.002);  // the cavity's rims are dust
    EXPECT_EQ(" Контура 4 - 6", lines[8]);
    EXPECT_EQ(" Каверны встречаются на 3 контурах из 3", lines[9]);
    EXPECT_EQ(" Среднии угол наклона дефетка " + number("%g", g.meanSlopeAngle()) + " градусов", lines[10]);
    EXPECT_EQ(" Макс изменение глубины между соседнимим контурами " + number("%g", g.maxDepthChange() * 1000) +
                  " микрон",
              lines[11]);
    EXPECT_EQ(" КАВЕРНА", lines[12]);

    std::vector<double> fields;
    const std::vector<std::string> statLines = Lines(ReadFile(stats));
    ASSERT_EQ(2u, statLines.size());  // appended twice
    for (const std::string& line : statLines) {
        ASSERT_TRUE(NumericFields(line, fields)) << line;
        ASSERT_EQ(7u, fields.size()) << line;
        // The printed value has six digits, so the expected depth takes the same way through text
        // before the comparison.
        EXPECT_DOUBLE_EQ(std::stod(number("%g", g.maxDepth)), fields[1]);
        EXPECT_EQ(3.0, fields[4]);
        EXPECT_EQ(1.0, fields[6]);
    }
    const std::vector<std::string> profileLines = Lines(ReadFile(profiles));
    ASSERT_EQ(3u, profileLines.size());
    for (const std::string& line : profileLines) {
        ASSERT_TRUE(NumericFields(line, fields)) << line;
        // The line holds the class, 1 for a cavity and 0 for glare, followed by the profile
        // resampled to ten values.
        ASSERT_EQ(11u, fields.size()) << line;
        EXPECT_EQ(1.0, fields[0]);
        EXPECT_EQ(0u, line.rfind(" 1       ", 0)) << line;
    }
}

TEST_F(ReportFiles, BlocksOnlyForClassifiedGroupsAndLinesForGroupsOverSeveralContours)
{
    OWNED own;
    DEFECT_ANALYSER analyser;
    analyser.groups.resize(3);
    // This group has no kind, so it gets no block, but it still counts in the total. Blocks keep
    // the index of their group, so the first one printed is number 1.
    analyser.groups[0].add(own(Cavity(1, 0, 3, 0.5, 0.6, {0.004})));
    analyser.groups[1].add(own(Cavity(4, 0, 3, 0.5, 0.6, {0.002, 0.001})));
    analyser.groups[1].add(own(new DUST_CANDIDATE(0, 3, DEVORU2(1, 0.5), DEVORU2(1, 0.7), 5, 0.0015)));
    analyser.groups[1].add(own(Cavity(6, 0, 3, 0.55, 0.65, {0.0015})));
    analyser.groups[1].kind = 2;
    analyser.groups[2].add(own(Cavity(8, 0, 3, 0.5, 0.6, {0.03})));  // one contour only
    analyser.groups[2].add(own(Cavity(8, 5, 9, 0.7, 0.8, {0.03})));
    analyser.groups[2].kind = 1;

    const std::string report = path("blocks.txt"), stats = path("stats.txt"), profiles = path("profiles.txt");
    ASSERT_EQ(0, analyser.writeReport(report.c_str()));
    std::string text;
    ASSERT_TRUE(FromCp1251(ReadFile(report), text));
    const std::vector<std::string> lines = Lines(text);
    // Two header lines and two blocks of eleven lines: the first ends at index 12, the second at
    // 23.
    ASSERT_EQ(24u, lines.size()) << text;
    EXPECT_EQ("Всего 3 дефектов", lines[1]);
    EXPECT_EQ("Дефект №1", lines[3]);
    EXPECT_EQ(" БЛИК", lines[12]);
    EXPECT_EQ("Дефект №2", lines[14]);
    EXPECT_EQ(" КАВЕРНА", lines[23]);
    EXPECT_EQ(std::string::npos, text.find("Дефект №0"));

    ASSERT_EQ(0, analyser.appendGroupStatistics(stats.c_str()));
    ASSERT_EQ(0, analyser.appendCavityProfiles(profiles.c_str()));
    const std::vector<std::string> statLines = Lines(ReadFile(stats));
    ASSERT_EQ(1u, statLines.size());
    std::vector<double> fields;
    ASSERT_TRUE(NumericFields(statLines[0], fields));
    ASSERT_EQ(7u, fields.size());
    // The fields begin with the length 0.7 - 0.5 = 0.2, the greatest depth, the greatest dust
    // height and the share of cavities, two of three.
    EXPECT_EQ(" 0.2 0.002 0.0015 0.666667 3 ", statLines[0].substr(0, 29));
    EXPECT_EQ(0.0, fields[6]);
    // Cavity items deeper than 0.001 of the glare group; the one-contour
    // cavity gives none.
    const std::vector<std::string> profileLines = Lines(ReadFile(profiles));
    ASSERT_EQ(2u, profileLines.size());
    EXPECT_EQ(" 0       ", profileLines[0].substr(0, 9));
    // The last sample repeats the last value of the profile {0.002, 0.001}, so the line ends with
    // 0.001 and a blank.
    EXPECT_EQ(" 0.001 ", profileLines[0].substr(profileLines[0].size() - 7));

    // Without groups: the two header lines, nothing appended.
    DEFECT_ANALYSER none;
    // The path already holds the longer report from above; an exact match with two lines shows
    // that writeReport replaces the file, unlike the two append functions.
    ASSERT_EQ(0, none.writeReport(report.c_str()));
    EXPECT_EQ("=============\n" + std::string("\xC2\xF1\xE5\xE3\xEE 0 \xE4\xE5\xF4\xE5\xEA\xF2\xEE\xE2\n"),
              ReadFile(report));
    ASSERT_EQ(0, none.appendGroupStatistics(stats.c_str()));
    EXPECT_EQ(1u, Lines(ReadFile(stats)).size());
}

TEST_F(ReportFiles, UnwritablePathAnswersMinusOne)
{
    DEFECT_ANALYSER analyser;
    analyser.groups.resize(1);
    // The directory part does not exist, so the file cannot be created. The group is empty and has
    // nothing to print, yet the append functions still report the failure.
    const std::string missing = path("missing") + "/report.txt";
    EXPECT_EQ(-1, analyser.writeReport(missing.c_str()));
    EXPECT_EQ(-1, analyser.appendGroupStatistics(missing.c_str()));
    EXPECT_EQ(-1, analyser.appendCavityProfiles(missing.c_str()));
    EXPECT_EQ(-1, analyser.writeReport(nullptr));
    EXPECT_EQ(nullptr, std::fopen(missing.c_str(), "r"));
    // This Linux device can be opened, but writes to it fail for lack of space. Buffered output
    // may meet that error only when it is flushed or closed, so the answer -1 has to take those
    // results into account.
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_EQ(-1, analyser.writeReport("/dev/full"));
    }
}

}  // namespace defect_analyser_test
