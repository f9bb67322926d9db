/*
 * Answers a holder's left and right edges at an azimuth by blending stored samples, and turns the
 * same samples into a printed table, statistics and a figure. AddAzimuthSample inserts in
 * ascending angle order and stores both means with the sample. HolderMeanAt and HolderEdgesAt find
 * their two neighbours through BracketProfile, which relies on that order. Samples are held
 * without the centre offset; these two add it on the way out, while MakeHolderForm works from the
 * bare stored values.
 */
#include "Photo/HolderProfile.h"

#include "Device/StationTables.h"
#include "Diamond/SampleStatistics.h"
#include "Geometry/numeric/fits/Sinusoid.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/ZoomSystem.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "glue_vc/Print.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kProfileAngleTolerance = 1e-6;
constexpr double kProfileRadiansPerDegree = 0.017453292519943295;
constexpr double kProfileDegreesPerRadian = 57.29577951308232;

// The samples bracketing an angle: both the same when one matches or the
// angle lies beyond an end; t the share of the upper one.
struct ProfileBracket {
    const AZIMUTH_SAMPLE* lower = nullptr;
    const AZIMUTH_SAMPLE* upper = nullptr;
    double t = 0;
};

// Angles are compared as they stand, with no wrap at a full turn: past the last sample the last
// one answers, not a blend with the first. For samples at 0.2 and 0.6, angle 0.3 gives those two
// and t = 0.1 / 0.4 = 0.25.
ProfileBracket BracketProfile(const HOLDER_ENTRY& holder, double a)
{
    ProfileBracket b;
    const auto& p = holder.profile;
    if (p.empty())
        return b;
    // This pass has to come first. A sample exactly at a is neither below nor above it, so the
    // loop after this one would pass it over and blend its neighbours instead.
    for (const auto& s : p)
        if (std::fabs(s->angle - a) <= kProfileAngleTolerance) {
            b.lower = b.upper = s.get();
            return b;
        }
    // Ascending order makes this work: lower is overwritten until the last smaller angle, upper
    // keeps the first larger one.
    for (const auto& s : p) {
        if (s->angle < a)
            b.lower = s.get();
        else if (!b.upper && s->angle > a)
            b.upper = s.get();
    }
    // Beyond an end both pointers become the one sample found and t stays 0, so once lower is set
    // callers can use upper without a test of its own.
    if (!b.lower)
        b.lower = b.upper;
    else if (!b.upper)
        b.upper = b.lower;
    else if (std::fabs(b.upper->angle - b.lower->angle) <= kProfileAngleTolerance)
        b.upper = b.lower;
    else
        b.t = (a - b.lower->angle) / (b.upper->angle - b.lower->angle);
    return b;
}

double ProfileMean(const std::vector<double>& values)
{
    // The accumulator is given back with release, so the mean has to be read out before that.
    SampleStatistics* s = MakeSampleStatistics();
    if (!s)
        return 0;
    s->addArray(values.data(), static_cast<int>(values.size()));
    const double m = s->mean();
    s->release();
    return m;
}

void ReleaseProfileStatistics(std::initializer_list<SampleStatistics*> all)
{
    for (SampleStatistics* s : all)
        if (s)
            s->release();
}

// Fits the means against the angles and prints the function with the
// mean, least and largest residual.
void PrintProfileSine(const char* side, const std::vector<double>& angles, const std::vector<double>& means)
{
    // When the fit fails nothing is printed for this side. Otherwise each residual is the mean
    // minus the fitted value at its angle, so a positive one lies above the curve.
    double a = 0, p = 0, c = 0;
    if (!FitSinusoid(a, p, c, angles.data(), means.data(), static_cast<int>(angles.size())))
        return;
    SampleStatistics* residuals = MakeSampleStatistics();
    if (!residuals)
        return;
    for (size_t i = 0; i < angles.size(); ++i)
        residuals->add(means[i] - (a * std::sin(p + angles[i]) + c));
    GetPrintFunction()("%s Sinus function: %.6f * sin (%.6f + x) + %.6f. Dist: %.6f (%.6f %.6f)\n", side, a, p, c,
                       residuals->mean(), residuals->minimum(), residuals->maximum());
    residuals->release();
}

}  // namespace

double HolderMeanAt(const HOLDER_ENTRY& holder, double radians, bool right)
{
    const ProfileBracket b = BracketProfile(holder, radians);
    if (!b.lower)
        return holder.centreOffset;
    // With means 2.0 and 3.0, t = 0.25 and a centre offset of 0.1 the answer is 2.0 + 0.25 * 1.0 +
    // 0.1 = 2.35.
    const double lo = right ? b.lower->rightMean : b.lower->leftMean;
    const double hi = right ? b.upper->rightMean : b.upper->leftMean;
    return lo + b.t * (hi - lo) + holder.centreOffset;
}

void HolderEdgesAt(const HOLDER_ENTRY& holder, double level, double radians, double& left, double& right)
{
    left = right = 0;
    const ProfileBracket b = BracketProfile(holder, radians);
    if (b.lower) {
        double l0 = 0, r0 = 0, l1 = 0, r1 = 0;
        // The level is resolved inside each neighbour first, and only the two results are blended
        // by angle, so the neighbours need not have been sampled at the same levels.
        b.lower->edgesAtLevel(level, l0, r0);
        b.upper->edgesAtLevel(level, l1, r1);
        left = l0 + b.t * (l1 - l0);
        right = r0 + b.t * (r1 - r0);
    }
    left += holder.centreOffset;
    right += holder.centreOffset;
}

bool AddAzimuthSample(HOLDER_ENTRY& holder, const AZIMUTH_SAMPLE_RECORD& r)
{
    // A null array is accepted as long as its count is 0, so a record may carry one side only.
    const int nl = r.leftCount, nr = r.rightCount;
    if (!r.angle || nl < 0 || nr < 0 || (nl > 0 && (!r.leftLevels || !r.leftValues)) ||
        (nr > 0 && (!r.rightLevels || !r.rightValues)))
        return false;
    const double angle = *r.angle;
    // A repeated angle counts as success: the sample already there stays unchanged and the new
    // values are dropped, which the caller can't tell from the result.
    for (const auto& s : holder.profile)
        if (std::fabs(s->angle - angle) <= kProfileAngleTolerance)
            return true;
    auto s = std::make_unique<AZIMUTH_SAMPLE>();
    s->angle = angle;
    if (nl > 0) {
        s->leftLevels.assign(r.leftLevels, r.leftLevels + nl);
        s->leftValues.assign(r.leftValues, r.leftValues + nl);
    }
    if (nr > 0) {
        s->rightLevels.assign(r.rightLevels, r.rightLevels + nr);
        s->rightValues.assign(r.rightValues, r.rightValues + nr);
    }
    // A curve is built from two points up. With fewer the pointer stays null, although the levels
    // and values are still stored.
    if (nl >= 2) {
        s->leftCurve = std::make_unique<PiecewiseLinearFunction>();
        BuildCurveForward(s->leftCurve.get(), s->leftLevels.data(), s->leftValues.data(), nl);
    }
    if (nr >= 2) {
        s->rightCurve = std::make_unique<PiecewiseLinearFunction>();
        BuildCurveForward(s->rightCurve.get(), s->rightLevels.data(), s->rightValues.data(), nr);
    }
    s->leftMean = ProfileMean(s->leftValues);
    s->rightMean = ProfileMean(s->rightValues);
    // Inserting before the first larger angle keeps the ascending order that BracketProfile needs;
    // with none larger the sample goes to the end. A new 0.3 among 0.1 and 0.5 lands before 0.5.
    auto at = std::find_if(holder.profile.begin(), holder.profile.end(),
                           [angle](const std::unique_ptr<AZIMUTH_SAMPLE>& o) { return o->angle > angle; });
    holder.profile.insert(at, std::move(s));
    return true;
}

void PrintHolderProfile(const HOLDER_ENTRY& holder)
{
    // 360 is looked up as a full turn, not as 0, so the first and last lines differ when the
    // profile doesn't close on itself.
    for (int degree = 0; degree <= 360; ++degree) {
        const double a = degree * kProfileRadiansPerDegree;
        const double left = HolderMeanAt(holder, a, false);
        const double right = HolderMeanAt(holder, a, true);
        GetPrintFunction()("Angle %if Size %.4f Left %.4f Right %.4f\n", degree, right - left, left, right);
    }
}

POLYHEDRON_ENTRY* MakeHolderForm(const HOLDER_ENTRY& holder)
{
    // Two vertices a point, at most 65535 vertices.
    constexpr size_t kMaxPoints = 32767;
    size_t points = 0;
    for (const auto& s : holder.profile)
        points += s->rightValues.size();
    if (points == 0)
        return nullptr;
    // Bones hold their vertex numbers in 16 bits; with 32767 points the highest is 2 * 32767 - 1 =
    // 65533. Points past the limit are left out, and these are the ones at the largest angles.
    points = std::min(points, kMaxPoints);
    auto* model = new POLYHEDRON(static_cast<int>(2 * points), static_cast<int>(points), 2);
    size_t k = 0;
    for (const auto& s : holder.profile)
        for (size_t i = 0; i < s->rightValues.size() && k < points; ++i, ++k) {
            const double v = s->rightValues[i], level = s->rightLevels[i];
            // Angle 0 points along +y and grows towards +x. A right edge of 5 at angle 0 and level
            // 2 gives the vertices (0, 5, 2) and (0, 0, 2), with a bone between them.
            model->vertices[2 * k] = DEVORU(std::sin(s->angle) * v, std::cos(s->angle) * v, level);
            model->vertices[2 * k + 1] = DEVORU(0, 0, level);
            model->bones[k] = POLY_BONE{static_cast<uint16_t>(2 * k), static_cast<uint16_t>(2 * k + 1), 0, 1};
        }
    auto* figure = new POLYHEDRON_ENTRY(model);
    SetObjectName(figure, holder.name);

    SampleStatistics* sizes = MakeSampleStatistics();
    SampleStatistics* centres = MakeSampleStatistics();
    std::vector<double> angles, lefts, rights;
    for (const auto& s : holder.profile) {
        // Size is right minus left, both signed: left -2.5 and right 2.7 print a centre of 0.1 and
        // a size of 5.2. The point limit above doesn't touch these statistics, which cover every
        // sample.
        const double l = ProfileMean(s->leftValues), r = ProfileMean(s->rightValues);
        GetPrintFunction()("Stat for azimuth %.3f: ", s->angle * kProfileDegreesPerRadian);
        GetPrintFunction()("Center %.3f Left %.3f Right %.3f Size %.3f\n", (l + r) / 2, l, r, r - l);
        if (sizes && centres) {
            centres->add((l + r) / 2);
            sizes->add(r - l);
        }
        angles.push_back(s->angle);
        lefts.push_back(l);
        rights.push_back(r);
    }
    if (sizes && centres)
        GetPrintFunction()("Size: %.3f (%.3f %.3f). Deviation: %.3f. Average center %.6f\n", sizes->mean(),
                           sizes->minimum(), sizes->maximum(), sizes->maximum() - sizes->minimum(), centres->mean());
    ReleaseProfileStatistics({sizes, centres});
    PrintProfileSine("Right", angles, rights);
    PrintProfileSine("Left", angles, lefts);
    return figure;
}
