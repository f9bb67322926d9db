/*
 * Builds the least-area ellipse around plane points, with conic tools that also work alone.
 * MinAreaEnclosingEllipse2D starts from an ellipse through three spread-out points and, while a
 * point lies outside, has EnclosingCandidate rebuild it through that point and the support with
 * the three-, four- and five-point constructors. The last two of these go through CONIC3, whose
 * scale and sign are arbitrary, to an ELLIPSE_FORM2 that is 1 on the boundary; its valid flag has
 * to be checked before use. EllipseOfForm2D turns the final form into axes, and a pass over the
 * points settles validity.
 */
#include "Geometry/numeric/plane/EnclosingEllipse2D.h"

#include "Geometry/base/Search.h"

#include <cmath>
#include <utility>

double ELLIPSE_FORM2::value(const DEVORU2& p) const
{
    const double x = p.x - centre.x, y = p.y - centre.y;
    return A * x * x + 2 * B * x * y + C * y * y;
}

CONIC3 CONIC3::combined(double u, const CONIC3& o, double v) const
{
    return CONIC3{u * a + v * o.a, u * b + v * o.b, u * c + v * o.c, u * d + v * o.d, u * e + v * o.e, u * f + v * o.f};
}

ELLIPSE_FORM2 EllipseOfPointConic2D(const CONIC3& s, const DEVORU2& shift)
{
    ELLIPSE_FORM2 form;
    const double det = s.quadraticDeterminant();
    if (!(det > 0))
        return form;
    const double x0 = (s.b * s.e - s.c * s.d) / det, y0 = (s.b * s.d - s.a * s.e) / det;
    const double k = s.f + s.d * x0 + s.e * y0;
    if (k == 0 || !std::isfinite(k))
        return form;
    // Dividing by -k puts the boundary at 1 and cancels the scale and sign of S. For x^2 + y^2 - 4
    // = 0, k is -4 and A = C = 1/4, radius 2; for x^2 + y^2 + 4 = 0, A is negative and the form
    // stays invalid.
    form.A = -s.a / k;
    form.B = -s.b / k;
    form.C = -s.c / k;
    form.centre = DEVORU2(x0 + shift.x, y0 + shift.y);
    form.valid = form.A > 0 && std::isfinite(form.determinant());
    return form;
}

ELLIPSE_FORM2 EllipseOfLineConic2D(const CONIC3& s)
{
    ELLIPSE_FORM2 form;
    const double r = s.f;
    if (r == 0 || !std::isfinite(r))
        return form;
    const double r2 = r * r;
    // Divided by r, the quadratic part of S is centre times centre transposed minus the inverse of
    // the form matrix, so n is that inverse and is inverted again below. A circle of radius 2
    // about the origin has a = c = -4, f = 1, hence n11 = n22 = 4 and A = C = 1/4.
    const double n11 = (s.d * s.d - r * s.a) / r2, n12 = (s.d * s.e - r * s.b) / r2, n22 = (s.e * s.e - r * s.c) / r2;
    const double det = n11 * n22 - n12 * n12;
    if (!(det > 0) || !(n11 > 0))
        return form;
    form.A = n22 / det;
    form.B = -n12 / det;
    form.C = n11 / det;
    form.centre = DEVORU2(s.d / r, s.e / r);
    form.valid = std::isfinite(form.determinant()) && std::isfinite(form.centre.x) && std::isfinite(form.centre.y);
    return form;
}

ELLIPSE2_RESULT EllipseOfForm2D(const ELLIPSE_FORM2& form)
{
    ELLIPSE2_RESULT result;
    // This angle follows the larger eigenvalue, so apart from rounding l1 >= l2 and a comes out as
    // the shorter semi-axis. A = 4, B = 0, C = 1 gives t = 0, a = 0.5, b = 1. For a circle both
    // arguments are 0 and so is t.
    const double t = std::atan2(2 * form.B, form.A - form.C) / 2;
    const double c = std::cos(t), s = std::sin(t);
    const double l1 = form.A * c * c + 2 * form.B * c * s + form.C * s * s;
    const double l2 = form.A * s * s - 2 * form.B * c * s + form.C * c * c;
    result.ellipse.centre = form.centre;
    if (l1 > 0 && l2 > 0) {
        result.ellipse.a = 1 / std::sqrt(l1);
        result.ellipse.b = 1 / std::sqrt(l2);
        result.ellipse.axis.setAngle(t, false);
        result.valid = 1;
    } else {
        result.ellipse.a = l1;
        result.ellipse.b = l2;
    }
    return result;
}

bool ConicThroughFiveRows(const double rows[5][6], CONIC3& conic)
{
    double m[5][6];
    int column[6] = {0, 1, 2, 3, 4, 5};
    double largest = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 6; ++j) {
            m[i][j] = rows[i][j];
            largest = std::fmax(largest, std::fabs(m[i][j]));
        }
    if (!(largest > 0) || !std::isfinite(largest))
        return false;
    // Any remaining row and column may supply the pivot. Swapping columns renames unknowns, so
    // column records which coefficient each position now stands for.
    for (int k = 0; k < 5; ++k) {
        int pr = k, pc = k;
        for (int i = k; i < 5; ++i)
            for (int j = k; j < 6; ++j)
                if (std::fabs(m[i][j]) > std::fabs(m[pr][pc])) {
                    pr = i;
                    pc = j;
                }
        if (!(std::fabs(m[pr][pc]) > 1e-14 * largest))
            return false;
        for (int j = 0; j < 6; ++j)
            std::swap(m[k][j], m[pr][j]);
        // Finished rows are swapped as well, because back substitution reads their entries by the
        // new column order.
        for (int i = 0; i < 5; ++i)
            std::swap(m[i][k], m[i][pc]);
        std::swap(column[k], column[pc]);
        for (int i = k + 1; i < 5; ++i) {
            const double factor = m[i][k] / m[k][k];
            for (int j = k; j < 6; ++j)
                m[i][j] -= factor * m[k][j];
        }
    }
    double x[6];
    // Five equations leave one free unknown, and its value only fixes the conic's scale.
    x[5] = 1;
    for (int k = 4; k >= 0; --k) {
        double sum = m[k][5];
        for (int j = k + 1; j < 5; ++j)
            sum += m[k][j] * x[j];
        x[k] = -sum / m[k][k];
    }
    double v[6];
    // Puts each value back at its own coefficient: if column[5] is 2, the 1 chosen above becomes
    // c.
    for (int k = 0; k < 6; ++k)
        v[column[k]] = x[k];
    conic = CONIC3{v[0], v[1], v[2], v[3], v[4], v[5]};
    return true;
}

CONIC3 SymmetricConic3(const double* u, const double* v)
{
    // For a point x, x^T S x is (u . x)(v . x), so two lines u and v give the conic made of both
    // lines.
    CONIC3 s{u[0] * v[0], (u[0] * v[1] + u[1] * v[0]) / 2, u[1] * v[1], (u[0] * v[2] + u[2] * v[0]) / 2,
             (u[1] * v[2] + u[2] * v[1]) / 2, u[2] * v[2]};
    double largest = 0;
    for (double x : {s.a, s.b, s.c, s.d, s.e, s.f})
        largest = std::fmax(largest, std::fabs(x));
    return largest > 0 ? s.combined(1 / largest, s, 0) : s;
}

ELLIPSE_FORM2 SteinerEllipseOfThreePoints2D(const DEVORU2& p, const DEVORU2& q, const DEVORU2& r)
{
    ELLIPSE_FORM2 form;
    const double cross = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    if (cross == 0 || !std::isfinite(cross))
        return form;
    const DEVORU2 g((p.x + q.x + r.x) / 3, (p.y + q.y + r.y) / 3);
    double sxx = 0, sxy = 0, syy = 0;
    for (const DEVORU2* v : {&p, &q, &r}) {
        const double x = v->x - g.x, y = v->y - g.y;
        sxx += x * x;
        sxy += x * y;
        syy += y * y;
    }
    // With 3/2 of the inverse scatter as its matrix, the form's values at the three points sum to
    // 3, one for each. An equilateral triangle of circumradius 1 has sxx = syy = 1.5 and sxy = 0,
    // so det = 2.25 and A = C = 1.
    const double det = sxx * syy - sxy * sxy;
    if (!(det > 0))
        return form;
    // 3/2 of the inverse of the scatter matrix.
    form.A = 1.5 * syy / det;
    form.B = -1.5 * sxy / det;
    form.C = 1.5 * sxx / det;
    form.centre = g;
    form.valid = 1;
    return form;
}

namespace {

// The line through two plane points as homogeneous coefficients.
void HomogeneousLineThrough(const DEVORU2& p, const DEVORU2& q, double* line)
{
    line[0] = p.y - q.y;
    line[1] = q.x - p.x;
    line[2] = p.x * q.y - p.y * q.x;
}

// The cubic det(p + u q) by its values at u = 0, 1, -1 and its leading term.
void PencilCubic(const CONIC3& p, const CONIC3& q, double* c)
{
    c[0] = p.determinant();
    c[3] = q.determinant();
    const double plus = p.combined(1, q, 1).determinant(), minus = p.combined(1, q, -1).determinant();
    // Half the sum of plus and minus is c0 + c2 and half their difference is c1 + c3, so c[0] and
    // c[3] must be set first.
    c[2] = (plus + minus) / 2 - c[0];
    c[1] = (plus - minus) / 2 - c[3];
}

// A cubic form c0 C^3 + c1 C^2 S + c2 C S^2 + c3 S^3 at C = cos t, S = sin t,
// and its derivative in t.
void CubicForm(const double* c, double t, double& value, double& slope)
{
    const double C = std::cos(t), S = std::sin(t);
    value = ((c[0] * C + c[1] * S) * C + c[2] * S * S) * C + c[3] * S * S * S;
    const double dC = 3 * c[0] * C * C + 2 * c[1] * C * S + c[2] * S * S;
    const double dS = c[1] * C * C + 2 * c[2] * C * S + 3 * c[3] * S * S;
    slope = -S * dC + C * dS;
}

// Lets BrentRoot call a PENCIL_SLOPE. It keeps only a reference, so the slope object has to
// outlive it.
class SLOPE_FUNCTION : public REAL_FUNCTION {
public:
    explicit SLOPE_FUNCTION(const PENCIL_SLOPE& s) : slope_(s) {}
    double value(double t) override { return slope_.slope(t); }

private:
    const PENCIL_SLOPE& slope_;
};

}  // namespace

bool PencilExtremum(const PENCIL_SLOPE& slope, double lo, double hi, double& t)
{
    const double a = slope.slope(lo), b = slope.slope(hi);
    // Both signs must be strict: a zero or NaN at either end returns false and leaves t unwritten.
    if (!(a < 0 && b > 0) && !(a > 0 && b < 0))
        return false;
    SLOPE_FUNCTION f(slope);
    return BrentRoot(lo, hi, f, 0, t);
}

PencilAreaSlopeA::PencilAreaSlopeA(const CONIC3& p, const CONIC3& q)
{
    PencilCubic(p, q, cubic);
    quadratic[0] = p.quadraticDeterminant();
    quadratic[1] = p.a * q.c + p.c * q.a - 2 * p.b * q.b;
    quadratic[2] = q.quadraticDeterminant();
}

double PencilAreaSlopeA::slope(double t) const
{
    double det, ddet;
    CubicForm(cubic, t, det, ddet);
    const double C = std::cos(t), S = std::sin(t);
    const double g = quadratic[0] * C * C + quadratic[1] * C * S + quadratic[2] * S * S;
    const double dg = -S * (2 * quadratic[0] * C + quadratic[1] * S) + C * (quadratic[1] * C + 2 * quadratic[2] * S);
    // The squared area goes as det^2 / g^3. Both parts have degree 6 in (cos t, sin t), so the
    // scale of a member does not affect it.
    return 2 * ddet / det - 3 * dg / g;
}

PencilAreaSlopeB::PencilAreaSlopeB(const CONIC3& p, const CONIC3& q)
{
    PencilCubic(p, q, cubic);
    linear[0] = p.f;
    linear[1] = q.f;
}

double PencilAreaSlopeB::slope(double t) const
{
    double det, ddet;
    CubicForm(cubic, t, det, ddet);
    const double C = std::cos(t), S = std::sin(t);
    const double r = linear[0] * C + linear[1] * S, dr = -S * linear[0] + C * linear[1];
    return ddet / det - 3 * dr / r;
}

ELLIPSE_FORM2 EllipseThroughFourPoints2D(const ELLIPSE_FORM2&, const DEVORU2& a, const DEVORU2& b, const DEVORU2& c,
                                         const DEVORU2& d)
{
    ELLIPSE_FORM2 invalid;
    // Relative to the fourth point, which becomes the origin.
    const DEVORU2 p[4] = {a - d, b - d, c - d, DEVORU2(0, 0)};
    double ab[3], cd[3], ac[3], bd[3];
    HomogeneousLineThrough(p[0], p[1], ab);
    HomogeneousLineThrough(p[2], p[3], cd);
    HomogeneousLineThrough(p[0], p[2], ac);
    HomogeneousLineThrough(p[1], p[3], bd);
    // Each line pair passes through all four points, so every mix of the two conics does as well;
    // only t is left to choose.
    const CONIC3 first = SymmetricConic3(ab, cd), second = SymmetricConic3(ac, bd);
    PencilAreaSlopeA slope(first, second);
    // Members cos t P + sin t Q are ellipses where the quadratic part's
    // determinant, a binary quadratic form in (cos t, sin t), is positive:
    // an interval of half-width w about its leading axis psi.
    const double q0 = slope.quadratic[0], q1 = slope.quadratic[1], q2 = slope.quadratic[2];
    // The quadratic form equals mean + radius cos 2(t - psi), so high and low are its extremes.
    // Without a positive high no member is an ellipse.
    const double mean = (q0 + q2) / 2, radius = std::hypot((q0 - q2) / 2, q1 / 2);
    const double high = mean + radius, low = mean - radius;
    if (!(high > 0) || !(low < 0))
        return invalid;
    // The form vanishes where tan^2 of the offset from psi is high / -low: high = 3 and low = -1
    // give w = 60 degrees.
    const double psi = std::atan2(q1, q0 - q2) / 2, w = std::atan(std::sqrt(high / -low));
    double t;
    // The ends are drawn in by 1e-9 because the slope divides by a quantity that is zero exactly
    // there.
    if (!PencilExtremum(slope, psi - w + 1e-9, psi + w - 1e-9, t))
        return invalid;
    return EllipseOfPointConic2D(first.combined(std::cos(t), second, std::sin(t)), d);
}

namespace {

void PointRow(const DEVORU2& p, double* row)
{
    row[0] = p.x * p.x;
    // The factors 2 here and below make the solved unknowns b, d and e themselves, as CONIC3
    // stores them.
    row[1] = 2 * p.x * p.y;
    row[2] = p.y * p.y;
    row[3] = 2 * p.x;
    row[4] = 2 * p.y;
    row[5] = 1;
}

}  // namespace

ELLIPSE_FORM2 EllipseThroughFivePoints2D(double*, const DEVORU2& a, const DEVORU2& b, const DEVORU2& c,
                                         const DEVORU2& d, const DEVORU2& e)
{
    double rows[5][6];
    const DEVORU2* points[5] = {&a, &b, &c, &d, &e};
    // Taking e as origin turns its row into 0, 0, 0, 0, 0, 1, which forces f = 0; the shift is
    // undone in the conversion.
    for (int i = 0; i < 5; ++i)
        PointRow(*points[i] - e, rows[i]);
    CONIC3 conic;
    if (!ConicThroughFiveRows(rows, conic))
        return ELLIPSE_FORM2();
    return EllipseOfPointConic2D(conic, e);
}

namespace {

constexpr double kEnclosingOutside = 1 + 1e-14;
// Looser than the search limit above, so a point between the two can keep the search going yet
// does not make the result invalid.
constexpr double kEnclosingAccepted = 1 + 1e-9;

struct ENCLOSING_CANDIDATE {
    ELLIPSE_FORM2 form;
    int support[5];
    int count = 0;

    // An invalid form holds nothing, which makes the loops below build an ellipse at the first
    // point they test.
    bool holds(const DEVORU2& p) const { return form.valid && form.value(p) < kEnclosingOutside; }
};

ELLIPSE2_RESULT SegmentEllipse(const DEVORU2& p, const DEVORU2& q, int valid)
{
    ELLIPSE2_RESULT result;
    result.ellipse.a = abs(q - p) / 2;
    result.ellipse.b = 0;
    result.ellipse.centre = DEVORU2((p.x + q.x) / 2, (p.y + q.y) / 2);
    result.ellipse.axis.setAngle(std::atan2(q.y - p.y, q.x - p.x), false);
    result.valid = valid;
    return result;
}

// The candidate through m built over the support points in their order;
// false when a needed ellipse does not exist.
bool EnclosingCandidate(const DEVORU2* pts, const INDEX_LIST& support, int m, ENCLOSING_CANDIDATE& cand)
{
    const int* s = support.data;
    cand.form = ELLIPSE_FORM2();
    // Each nested loop pins one more point to the boundary, with m pinned throughout, and rechecks
    // the earlier points against the new ellipse. The indices fall strictly, l < k < i < j, so no
    // support entry is used twice, and five points fix the conic, so there is no deeper loop.
    for (int j = 1; j < support.count; ++j) {
        if (cand.holds(pts[s[j]]))
            continue;
        cand.form = ELLIPSE_FORM2();
        for (int i = 0; i < j; ++i) {
            if (cand.holds(pts[s[i]]))
                continue;
            cand.form = SteinerEllipseOfThreePoints2D(pts[m], pts[s[j]], pts[s[i]]);
            cand.count = 3;
            cand.support[0] = s[i], cand.support[1] = s[j], cand.support[2] = m;
            if (!cand.form.valid)
                return false;
            for (int k = 0; k < i; ++k) {
                if (cand.holds(pts[s[k]]))
                    continue;
                cand.form = EllipseThroughFourPoints2D(cand.form, pts[m], pts[s[j]], pts[s[i]], pts[s[k]]);
                cand.count = 4;
                cand.support[0] = s[k], cand.support[1] = s[i], cand.support[2] = s[j], cand.support[3] = m;
                if (!cand.form.valid)
                    return false;
                for (int l = 0; l < k; ++l) {
                    if (cand.holds(pts[s[l]]))
                        continue;
                    cand.form = EllipseThroughFivePoints2D(nullptr, pts[m], pts[s[j]], pts[s[i]], pts[s[k]], pts[s[l]]);
                    cand.count = 5;
                    cand.support[0] = s[l], cand.support[1] = s[k], cand.support[2] = s[i], cand.support[3] = s[j];
                    cand.support[4] = m;
                    if (!cand.form.valid)
                        return false;
                }
            }
        }
    }
    return cand.form.valid != 0;
}

}  // namespace

ELLIPSE2_RESULT MinAreaEnclosingEllipse2D(const DEVORU2* points, int n)
{
    ELLIPSE2_RESULT result;
    if (n <= 0 || !points)
        return result;
    if (n == 1 || (n == 2 && points[0] == points[1])) {
        result.ellipse.centre = points[0];
        result.valid = 1;
        return result;
    }
    if (n == 2)
        return SegmentEllipse(points[0], points[1], 1);
    int s0 = 0;
    for (int i = 1; i < n; ++i)
        if ((points[i] | points[i]) > (points[s0] | points[s0]))
            s0 = i;
    int s1 = s0;
    double far = 0;
    for (int i = 0; i < n; ++i) {
        const DEVORU2 d = points[i] - points[s0];
        if ((d | d) > far) {
            far = d | d;
            s1 = i;
        }
    }
    if (s1 == s0) {
        result.ellipse.centre = points[s0];
        return result;
    }
    const DEVORU2 axis = points[s1] - points[s0];
    int s2 = s0;
    double off = 0;
    for (int i = 0; i < n; ++i) {
        const double cross = std::fabs(axis & (points[i] - points[s0]));
        if (cross > off) {
            off = cross;
            s2 = i;
        }
    }
    // Both sides are length squared, so the test is free of scale: points count as collinear when
    // the widest offset is under 1e-12 of the distance from s0 to s1.
    if (!(off >= 1e-12 * far))
        return SegmentEllipse(points[s0], points[s1], 0);

    INDEX_LIST support(3);
    support.data[0] = s0, support.data[1] = s1, support.data[2] = s2;
    ELLIPSE_FORM2 current = SteinerEllipseOfThreePoints2D(points[s0], points[s1], points[s2]);
    for (int round = 0; current.valid && round < 4 * n + 100; ++round) {
        int m = 0;
        double worst = current.value(points[0]);
        for (int i = 1; i < n; ++i) {
            const double v = current.value(points[i]);
            if (v > worst) {
                worst = v;
                m = i;
            }
        }
        if (!(worst >= kEnclosingOutside))
            break;
        bool inSupport = false;
        for (int i = 0; i < support.count; ++i)
            inSupport = inSupport || support.data[i] == m;
        ENCLOSING_CANDIDATE cand;
        if (inSupport || !EnclosingCandidate(points, support, m, cand))
            break;
        // A smaller determinant means a larger area, so each accepted step enlarges the ellipse
        // and an earlier one cannot return.
        if (!(cand.form.determinant() < current.determinant()))
            break;
        current = cand.form;
        support.resize(cand.count);
        for (int i = 0; i < cand.count; ++i)
            support.data[i] = cand.support[i];
    }
    // An early exit leaves the last accepted ellipse in current, and the check below then decides
    // whether it holds the points.
    result = EllipseOfForm2D(current);
    // Valid means every point is inside, whatever ended the rounds.
    for (int i = 0; result.valid && i < n; ++i)
        if (!(current.value(points[i]) <= kEnclosingAccepted))
            result.valid = 0;
    return result;
}
