/*
 * Projects bodies to closed outlines and cuts a model flat at the top of its silhouettes.
 * BodyProjectionSet calls bodyOutlinePolygon once per angle. adjustTableCut makes a trial cut,
 * measures the new face and then keeps the cut, repeats it higher on an untouched copy or takes it
 * back. That choice reads the two reference values shared through ReferenceTableWidth and
 * ReferenceTableStep, which must be set beforehand to have any effect.
 */
#include "scan/TableCut.h"

#include "Geometry/Body.h"
#include "Geometry/BodyOutlines.h"
#include "Geometry/base/DevoruHelpers.h"
#include "scan/ReconSets.h"

#include <algorithm>
#include <cmath>

namespace {

double gReferenceTableWidth = 0;
double gReferenceTableStep = 0;

// The smallest extent of the side's vertices over the directions
// (cos k pi/16, sin k pi/16), k = 15 down to 0.
double TableFaceWidth(const BODY_SIDE& side)
{
    double w = 1e10;
    // Opposite directions give the same extent, so half a turn in steps of 11.25 degrees is
    // enough.
    for (int k = 15; k >= 0; --k) {
        const double c = std::cos(k * M_PI / 16), s = std::sin(k * M_PI / 16);
        double lo = 1e300, hi = -1e300;
        for (const LIST_ITEM* r = side.fPtr; r; r = r->nextPtr) {
            const DEVORU& p = RefStart(r)->position;
            const double v = p.x * c + p.y * s;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        w = std::min(w, hi - lo);
    }
    return w;
}

void CutTableAt(BODY& body, double z, int code)
{
    // The plane satisfies normal . p + d = 0, so d = -z places it at height z. What lands in spare
    // is discarded on return.
    BODY spare;
    body.cutByPlane(PLANE(DEVORU(0, 0, 1), -z), spare, code);
}

}  // namespace

std::unique_ptr<DEVORU2_ARRAY> bodyOutlinePolygon(const BODY& body, const PICTURE_VIEW& view)
{
    LIST stock;
    DEVORU2_ARRAY chain;
    SilhouetteOutline(body, PlacementOfSpin(view.rotation, view.scale, view.origin), stock, chain);
    const int n = chain.count;
    if (n == 0)
        return nullptr;
    // resize replaces the block: copy the chain, then close it.
    auto out = std::make_unique<DEVORU2_ARRAY>(n + 1);
    for (int i = 0; i < n; ++i)
        out->data[i] = chain.data[i];
    out->data[n] = chain.data[0];
    return out;
}

std::unique_ptr<STORED_PROJECTION_SET> BodyProjectionSet(const BODY& body, const PLANE& frame, int count,
                                                         const double* angles)
{
    auto set = std::make_unique<STORED_PROJECTION_SET>(count, frame);
    for (int i = 0; i < count; ++i) {
        const PICTURE_VIEW view{SPIN(DEVORU(0, 0, 1), angles[i]), DEVORU(0, 0, 0), 1};
        const std::unique_ptr<DEVORU2_ARRAY> outline = bodyOutlinePolygon(body, view);
        set->setEntry(i, angles[i], outline ? outline->count : 0, outline ? outline->data : nullptr);
    }
    return set;
}

double& ReferenceTableWidth() { return gReferenceTableWidth; }

double& ReferenceTableStep() { return gReferenceTableStep; }

void adjustTableCut(const RECON_SET& reconSet, BODY& body, int code)
{
    // Doubles as the mark for no points found, tested after the loops.
    double b = -1e300;
    for (int i = 0; i < reconSet.contours.count; ++i) {
        const RECON_CONTOUR& c = reconSet.contours.data[i];
        for (int j = 0; j < c.points.count; ++j)
            b = std::max(b, c.points.data[j].y);
    }
    if (b == -1e300)
        return;
    BODY saved;
    // The copy must be taken before the trial cut, since both raising and dropping start from the
    // uncut body.
    saved.assign(body);
    CutTableAt(body, b, code);
    const BODY_SIDE* last = static_cast<const BODY_SIDE*>(body.sides.lPtr);
    // The trial face is looked for at the end of the side list. If the last side lacks the code
    // there is nothing to measure, and the body stays as the cut left it.
    if (!last || last->key != code)
        return;
    const double w = TableFaceWidth(*last);
    const double W = gReferenceTableWidth, D = gReferenceTableStep;
    // With W = 10 and D = 1, a width of 25 keeps the cut, 15 raises it by (2 - 1.5) * 1 = 0.5, and
    // 8 restores the uncut body. While W is 0, a positive width keeps the trial cut.
    if (!(2 * W > w))
        return;
    if (W < w)
        CutTableAt(saved, b + (2 - w / W) * D, code);
    body.swap(saved);
}
