/*
 * Fits one figure onto another by comparing ray distances from a common point to both surfaces.
 * PATTERN_SEARCH is a resumable maximiser over a small parameter vector; SHAPE_FIT_TASK supplies
 * its objective, which turns parameters into a trial motion, shoots the rays into the target and
 * remembers the best motion. When the search ends, the task writes its results and moves the
 * figure on the main thread. The direction profiles offer the same ray comparison for two placed
 * figures without a search, through a make, compute and free sequence.
 */
#include "Device/ShapeFit.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronConvexity.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "appraise/VornMethod.h"
#include "document/Figures.h"
#include "mainlib/DiagnosticCommands.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/MoveCodes.h"
#include "optimise/PolyhedronRays.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

// ---- VALUE_DEVORU ----

VALUE_DEVORU::VALUE_DEVORU(int n) : count(n > 0 ? n : 0), values(count ? new double[count] : nullptr) {}

// With a null v the values stay uninitialised, as they do after the constructor that takes only a
// count.
VALUE_DEVORU::VALUE_DEVORU(int n, const double* v) : VALUE_DEVORU(n)
{
    if (count && v)
        std::memcpy(values, v, sizeof(double) * count);
}

VALUE_DEVORU::~VALUE_DEVORU() { delete[] values; }

double* VALUE_DEVORU::at(int index) { return values + index; }

// Copies from this into other, reallocating other when the counts differ, so pointers into its old
// values become invalid.
int VALUE_DEVORU::copyTo(VALUE_DEVORU* other)
{
    if (other->count != count) {
        delete[] other->values;
        other->values = count ? new double[count] : nullptr;
        other->count = count;
    }
    for (int i = 0; i < count; ++i)
        other->values[i] = values[i];
    return count;
}

// other must hold at least count values; nothing checks it. Returning this allows the chained
// blend in PATTERN_SEARCH::step.
VALUE_DEVORU* VALUE_DEVORU::addScaled(const VALUE_DEVORU* other, double x)
{
    for (int i = 0; i < count; ++i)
        values[i] += x * other->values[i];
    return this;
}

VALUE_DEVORU* VALUE_DEVORU::scale(double x)
{
    for (int i = 0; i < count; ++i)
        values[i] *= x;
    return this;
}

VALUE_DEVORU* CreateValueDevoru() { return new VALUE_DEVORU(); }
VALUE_DEVORU* CreateValueDevoru(int count) { return new VALUE_DEVORU(count); }
VALUE_DEVORU* CreateValueDevoru(int count, const double* values) { return new VALUE_DEVORU(count, values); }
void DestroyValueDevoru(VALUE_DEVORU* vector) { delete vector; }

// ---- PATTERN_SEARCH ----

namespace {
VALUE_DEVORU* Zeroed(int n)
{
    auto* v = new VALUE_DEVORU(n);
    for (int i = 0; i < n; ++i)
        v->values[i] = 0;
    return v;
}
}  // namespace

// The move list starts as a lone 0, the end mark that step looks for, so a search without moves
// only shrinks its steps.
PATTERN_SEARCH::PATTERN_SEARCH(int n_, int levels_)
        : n(n_ < 0 ? 0 : n_), levels(levels_ < 0 ? 0 : levels_), x(Zeroed(n)), lo(Zeroed(n)), hi(Zeroed(n)),
          m(Zeroed(n)), y(Zeroed(n)), d(Zeroed(n)), a(Zeroed(n)), e(Zeroed(n)), weight(Zeroed(levels)),
          stepSize(Zeroed(levels)), factor(Zeroed(levels)), minStep(Zeroed(levels)), moves(new int[1]{0})
{
}

PATTERN_SEARCH* PATTERN_SEARCH::make(int n, int levels)
{
    if (n > kMaxParameters) {
        error_printf("Pattern search: %i parameters, at most %i\n", n, kMaxParameters);
        return nullptr;
    }
    return new (std::nothrow) PATTERN_SEARCH(n, levels);
}

PATTERN_SEARCH::~PATTERN_SEARCH()
{
    releaseSub();
    for (VALUE_DEVORU* v : {x, lo, hi, m, y, d, a, e, weight, stepSize, factor, minStep})
        delete v;
    delete[] moves;
}

void PATTERN_SEARCH::stop() { stopFlag = 1; }

// Uses the owner's release function when one is set, else delete. Clearing sub makes a repeated
// call do nothing, which the destructor relies on.
void PATTERN_SEARCH::releaseSub()
{
    if (!sub)
        return;
    if (release)
        release(sub);
    else
        delete sub;
    sub = nullptr;
}

// True when the value is known now (state set to without), false when a
// sub-task was handed on (state set to withTask).
bool PATTERN_SEARCH::evaluate(VALUE_DEVORU* point, int withTask, int without)
{
    // An objective either fills trial and returns null, or returns a task. In that case trial
    // counts only once the task is done, and the withTask state releases it before trial is read.
    TASK* task = objective ? objective(&trial, data, point, best) : nullptr;
    if (!objective)
        trial = -1e100;
    if (task) {
        sub = task;
        state = withTask;
        RunTask(this, task);
        return false;
    }
    state = without;
    return true;
}

// Parks the candidate in a and its move in e. x and best stay put until state 11, so the
// extrapolations still start from the old point.
void PATTERN_SEARCH::accept()
{
    y->copyTo(a);
    d->copyTo(e);
    accepted = trial;
}

// Evaluates y when extrapolation is allowed and y is a real move; else the
// trial counts as the best. False when a sub-task was handed on.
bool PATTERN_SEARCH::tryExtrapolation(int withTask, int without)
{
    // Bit 4 is first set in state 11, so the first accepted move is not extrapolated: there is no
    // earlier move in m to build on.
    if ((flags & 4) && clampReal())
        return evaluate(y, withTask, without);
    trial = best;
    state = without;
    return true;
}

// Bit i of the code selects parameter i and bit i + 16 its sign. With step 5, code 0x10003 adds 5
// to parameter 0 and takes 5 from parameter 1. False means that the bounds left nothing of the
// move.
bool PATTERN_SEARCH::trialMove(int code)
{
    x->copyTo(y);
    const double s = stepSize->values[level];
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned>(code) & (1u << i))
            y->values[i] += (static_cast<unsigned>(code) & (1u << (i + 16))) ? s : -s;
    return clampReal();
}

// Pulls y into the bounds and stores the move that is really left in d. With x at its upper bound
// 100, a step of +5 is clamped back to 100, d becomes 0 and the trial is skipped without an
// evaluation.
bool PATTERN_SEARCH::clampReal()
{
    bool real = false;
    for (int i = 0; i < n; ++i) {
        double& v = y->values[i];
        if (v < lo->values[i])
            v = lo->values[i];
        if (v > hi->values[i])
            v = hi->values[i];
        d->values[i] = v - x->values[i];
        if (d->values[i] != 0)
            real = true;
    }
    return real;
}

// Dividing the step by the factor brings it below the minimal step.
bool PATTERN_SEARCH::levelEnds() const
{
    VornPassRecord pass{};
    pass.initialStep = stepSize->values[level];
    pass.minimumStep = minStep->values[level];
    pass.reduction = factor->values[level];
    return IsUsablePassRecord(pass);
}

// The remembered move m is scaled along with the step so that extrapolation keeps its proportion.
// From 1000 on m is cleared instead: step 600 with factor 2 becomes 1200 and the momentum is
// dropped, while the step itself is kept.
void PATTERN_SEARCH::scaleStep(double g)
{
    double& s = stepSize->values[level];
    s *= g;
    if (s >= 1000)
        m->scale(0);
    else
        m->scale(g);
}

// Runs the states until there is a reason to yield. 0 means call again, after a sub-task was
// handed on, a move was rejected or a point was committed; 1 means that all levels are through.
// States 50 to 52 value the start, 1 and 2 choose level and step size, 3 to 6 try moves, 7 to 10
// extrapolate, 11 commits and 100 goes to the next move. Each odd-looking pair such as 5 and 6 is
// one evaluation, with and without a sub-task to release.
int PATTERN_SEARCH::step()
{
    for (;;) {
        switch (state) {
        case 50:
            if (!evaluate(x, 51, 52))
                return 0;
            break;
        case 51:
            releaseSub();
            state = 52;
            break;
        case 52:
            best = trial;
            if (progress)
                progress(data, x, best, 3);
            flags |= 3;
            state = 1;
            break;
        case 1:
            // Bit 1 marks an improvement since the last level change, bit 2 one during the whole
            // search. State 52 sets both, so the start value is reported too.
            if ((flags & 1) && progress)
                progress(data, x, best, 2);
            flags &= ~1;
            if (++level >= levels) {
                if ((flags & 2) && progress)
                    progress(data, x, best, 1);
                return 1;
            }
            if (!levelEnds()) {
                error_printf("Pattern search: level %i (step %g, minimal step %g, factor %g) never ends; left out\n",
                             level, stepSize->values[level], minStep->values[level], factor->values[level]);
                // The state is still 1, so the loop goes straight on to the next level.
                break;
            }
            successes = 0;
            state = 2;
            break;
        case 2:
            // With step 8, factor 2 and minimal step 1, failing rounds run at 8, 4, 2 and 1; 0.5
            // ends the level.
            state = stepSize->values[level] >= minStep->values[level] ? 3 : 1;
            break;
        case 3:
            moveIndex = 0;
            state = 4;
            break;
        case 4:
            // A stop leaves the current level and then each further one here before a move is
            // tried, so the search still ends through state 1 with its final report.
            if (stopFlag) {
                state = 1;
                break;
            }
            // The 0 at the end of the list means that no move improved the point at this step
            // size, so the step shrinks.
            if (!moves[moveIndex]) {
                successes = 0;
                scaleStep(1.0 / factor->values[level]);
                state = 2;
                break;
            }
            if (!trialMove(moves[moveIndex])) {
                state = 100;
                break;
            }
            if (!evaluate(y, 5, 6))
                return 0;
            break;
        case 5:
            releaseSub();
            state = 6;
            break;
        case 6: {
            // Written as a negation so that a NaN trial is rejected as well.
            if (!(trial > best)) {
                state = 100;
                break;
            }
            const int code = moves[moveIndex];
            // Moves the successful code to the front, so the next round tries it first: a, b, c
            // with a success at c becomes c, a, b.
            for (int k = moveIndex; k > 0; --k)
                moves[k] = moves[k - 1];
            moves[0] = code;
            accept();
            const double w = weight->values[level];
            x->copyTo(y);
            // Blends the previous move with the one just accepted. With m = 4, e = 2 and weight
            // 0.5, y lies at x + 3.
            y->addScaled(m, w)->addScaled(e, 1 - w);
            if (!tryExtrapolation(7, 8))
                return 0;
            break;
        }
        case 7:
            releaseSub();
            state = 8;
            break;
        case 8:
            if (trial > best) {
                accept();
                state = 11;
                break;
            }
            x->copyTo(y);
            // The blend did not beat best, so the previous move is repeated whole from x.
            y->addScaled(m, 1);
            if (!tryExtrapolation(9, 10))
                return 0;
            break;
        case 9:
            releaseSub();
            state = 10;
            break;
        case 10:
            if (trial > best)
                accept();
            state = 11;
            break;
        case 11:
            // Commits the parked candidate. Its move becomes m, the momentum for the next
            // extrapolation.
            a->copyTo(x);
            e->copyTo(m);
            best = accepted;
            // A run of successes suggests that the step is too small, so it grows by the factor.
            // The counter restarts whenever the step changes.
            if (++successes >= GetMaxCount()) {
                successes = 0;
                scaleStep(factor->values[level]);
            }
            if (progress)
                progress(data, x, best, 3);
            state = 3;
            // Bits 1 and 2 announce the improvement to the level reports; bit 4 allows
            // extrapolation from now on.
            flags |= 7;
            return 0;
        case 100:
        default:
            ++moveIndex;
            state = 4;
            return 0;
        }
    }
}

// ---- direction profiles ----

namespace {

// The six axis directions and the eight cube corners, the latter brought to unit length before
// use.
const double kBase[14][3] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},   {-1, 0, 0}, {0, -1, 0},  {0, 0, -1},  {1, 1, 1},
                             {-1, 1, 1}, {1, -1, 1}, {-1, -1, 1}, {1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};

int* IdentityOrder(const POLYHEDRON& poly)
{
    // Allocates at least one element, so a body without sides still gets a valid array. The caller
    // frees it with delete[].
    int* order = new int[poly.sideCount > 0 ? poly.sideCount : 1];
    for (int i = 0; i < poly.sideCount; ++i)
        order[i] = i;
    return order;
}

CONFORM Translation(const DEVORU& v) { return CONFORM(getIdentitySpin(), v, 1.0); }

// Atomic because the hook may be exchanged on one thread while a fit is applied on another.
std::atomic<SHAPE_FIT_MOVED_HOOK> gMovedHook{nullptr};

}  // namespace

// Starts from the 14 base directions and adds the direction from the centre to each vertex that
// lies at least angle (radians) from all those already listed. The result depends on the vertex
// order, since added directions also block later ones. The caller owns the array.
DEVORU* ExtendedRayDirections(const POLYHEDRON& poly, double angle, int* count)
{
    std::vector<DEVORU> list;
    list.reserve(14);
    for (const auto& b : kBase) {
        const DEVORU v(b[0], b[1], b[2]);
        list.push_back(v / abs(v));
    }
    const DEVORU c = poly.vertexCentre();
    const double limit = std::cos(angle);
    for (int i = 0; i < poly.vertexCount; ++i) {
        const DEVORU diff = poly.vertices[i] - c;
        const double len = abs(diff);
        // A vertex practically at the centre gives no usable direction; the negated test also
        // skips NaN lengths.
        if (!(len >= 0.0001))
            continue;
        const DEVORU u = diff / len;
        bool apart = true;
        // Compares cosines: at 10 degrees the limit is about 0.985, so a dot product of 0.99 is
        // too close and 0.9 is far enough.
        for (const DEVORU& w : list)
            if (!((u | w) <= limit)) {
                apart = false;
                break;
            }
        if (apart)
            list.push_back(u);
    }
    auto* out = new DEVORU[list.size()];
    for (size_t i = 0; i < list.size(); ++i)
        out[i] = list[i];
    *count = static_cast<int>(list.size());
    return out;
}

// Prepares what does not depend on B's placement: the directions, and A's distances from its
// vertex centre. A's placement is captured here, so a later move of A is not noticed. B's
// polyhedron is kept by pointer and must outlive the profile.
DIRECTION_PROFILE* MakeDirectionProfile(FIGURE_ENTRY* a, FIGURE_ENTRY* b, double angle)
{
    if (!a || !b || !a->placed || !b->placed || !a->placed->polyhedron || !b->placed->polyhedron)
        return nullptr;
    POLYHEDRON* polyA = a->placed->polyhedron;
    auto* p = new DIRECTION_PROFILE();
    p->bodyB = b->placed->polyhedron;
    p->directions = ExtendedRayDirections(*p->bodyB, angle, &p->count);
    p->rotated = new DEVORU[p->count];
    p->profileA = new double[p->count];
    p->profileB = new double[p->count];
    p->orderA = IdentityOrder(*polyA);
    p->orderB = IdentityOrder(*p->bodyB);
    a->getBasis(p->placementA);
    BASIS placementB;
    b->getBasis(placementB);
    p->centreA = polyA->vertexCentre();
    ShootRaysOut(p->profileA, polyA, p->orderA, p->directions, p->count, p->centreA);
    // Converts A's distances to B's units: with scales 2 and 4, a distance of 10 becomes 5.
    const double r = p->placementA.scale / placementB.scale;
    for (int i = 0; i < p->count; ++i)
        p->profileA[i] *= r;
    p->polygonsB = AcquireSidePolygons(p->bodyB);
    return p;
}

void ComputeDirectionProfile(int* count, double** profileA, double** profileB, const BASIS& placementB,
                             DIRECTION_PROFILE* p)
{
    // The right-hand transform acts first: out of A's frame into the world, then into B's frame.
    // The returned arrays belong to the profile, and the next call overwrites profileB.
    const CONFORM c = ~static_cast<const CONFORM&>(placementB) >> static_cast<const CONFORM&>(p->placementA);
    for (int i = 0; i < p->count; ++i)
        p->rotated[i] = c.spin(p->directions[i]);
    ShootRaysOut(p->profileB, p->bodyB, p->orderB, p->rotated, p->count, c(p->centreA));
    *count = p->count;
    *profileA = p->profileA;
    *profileB = p->profileB;
}

void FreeDirectionProfile(DIRECTION_PROFILE* p)
{
    if (!p)
        return;
    ReleaseSidePolygons(p->bodyB, p->polygonsB);
    delete[] p->directions;
    delete[] p->rotated;
    delete[] p->profileA;
    delete[] p->profileB;
    delete[] p->orderA;
    delete[] p->orderB;
    delete p;
}

// Returns the previous hook so that a caller can restore it; null switches the notice off.
SHAPE_FIT_MOVED_HOOK SetShapeFitMovedHook(SHAPE_FIT_MOVED_HOOK hook) { return gMovedHook.exchange(hook); }

// ---- the shape fit task ----

namespace {

// Owns the ray arrays and the search, but not the two figures. They must stay placed while the
// task lives, as each evaluation reads the target's polyhedron.
class SHAPE_FIT_TASK : public TASK {
public:
    SHAPE_FIT_TASK(FIGURE_ENTRY* target, FIGURE_ENTRY* moved, double* out1, double* out2, const VornSettings* settings,
                   double threshold, int norm);
    ~SHAPE_FIT_TASK() override;
    int step() override;
    const char* name() override { return "SHAPE_FIT_TASK"; }
    void stop()
    {
        flags |= 2;
        if (search)
            search->stop();
    }

    static TASK* objective(double* value, void* data, VALUE_DEVORU* point, double best);
    static void applyFitCall(void* task) { static_cast<SHAPE_FIT_TASK*>(task)->applyFit(); }

private:
    CONFORM trial(const VALUE_DEVORU& p) const;
    void finish();
    void applyFit();

    FIGURE_ENTRY* target;
    FIGURE_ENTRY* movedFigure;
    int norm;
    // Bits 0 to 2 enable shifts along x, y and z, bits 3 to 5 turns about them.
    int mask = 0;
    CONFORM bestG, toDelta, toMinusN, work;
    BASIS basisM, basisT;
    DEVORU centreM, centreT;
    int count = 0;
    DEVORU* directions = nullptr;
    DEVORU* rotated = nullptr;
    double* reference = nullptr;
    double* trialProfile = nullptr;
    int* orderM = nullptr;
    int* orderT = nullptr;
    SIDE_CROSSING_TABLE* polygonsT = nullptr;
    double bestValue = -1e100, bestMean = 0;
    PATTERN_SEARCH* search = nullptr;
    int state = 1, flags = 0;
    double* out1;
    double* out2;
};

SHAPE_FIT_TASK::SHAPE_FIT_TASK(FIGURE_ENTRY* t, FIGURE_ENTRY* mv, double* o1, double* o2, const VornSettings* settings,
                               double threshold, int norm_)
        : target(t), movedFigure(mv), norm(norm_), out1(o1), out2(o2)
{
    POLYHEDRON* polyM = mv->placed->polyhedron;
    POLYHEDRON* polyT = t->placed->polyhedron;
    directions = ExtendedRayDirections(*polyM, threshold * M_PI / 180.0, &count);
    rotated = new DEVORU[count];
    reference = new double[count];
    trialProfile = new double[count];
    orderM = IdentityOrder(*polyM);
    orderT = IdentityOrder(*polyT);
    polygonsT = AcquireSidePolygons(polyT);

    centreM = polyM->vertexCentre();
    centreT = polyT->vertexCentre();
    mv->getBasis(basisM);
    t->getBasis(basisT);
    const CONFORM& bm = basisM;
    const CONFORM& bt = basisT;
    // Brings both centres to one world point, expressed in each figure's own frame. It is the
    // origin of the rays and the pivot of the trial turns. The test decides which figure's vertex
    // centre provides it.
    const DEVORU inM = (~bm)(bt(centreT));
    if (PointDistanceToPolyhedron(polyM, inM) >= 0)
        centreT = (~bt)(bm(centreM));
    else
        centreM = inM;
    const double r = bm.scale / bt.scale;
    toDelta = Translation(bt(centreT) - bm(centreM));
    toMinusN = Translation(-centreM);
    // Read from right to left: from coordinates around centreM into the moved figure's frame, to
    // the world, then into the target's frame. Computed once, since only the trial motion changes
    // between evaluations.
    work = ~bt >> (toDelta >> (bm >> Translation(centreM)));

    ShootRaysOut(reference, polyM, orderM, directions, count, centreM);
    // The target's rays are measured in its own units, so the reference distances are converted to
    // them.
    for (int i = 0; i < count; ++i)
        reference[i] *= r;

    if (settings)
        mask = settings->passes[0].directionMask & 63;
    int n = 0, levels = 0;
    for (int i = 0; i < 6; ++i)
        n += (mask >> i) & 1;
    if (settings)
        for (const VornPassRecord& pass : settings->passes)
            levels += pass.enabled != 0;
    search = PATTERN_SEARCH::make(n, levels);
    if (!search)
        return;
    for (int i = 0, k = 0; i < 6; ++i)
        if (mask & (1 << i)) {
            const double bound = i < 3 ? 360.0 : 100.0;
            *search->lo->at(k) = -bound;
            *search->hi->at(k) = bound;
            ++k;
        }
    if (settings)
        for (int i = 0, k = 0; i < 3; ++i) {
            // k counts enabled passes only, so the levels stay contiguous when a pass in between
            // is off.
            const VornPassRecord& pass = settings->passes[i];
            if (!pass.enabled)
                continue;
            *search->stepSize->at(k) = pass.initialStep;
            *search->minStep->at(k) = pass.minimumStep;
            *search->factor->at(k) = pass.reduction;
            *search->weight->at(k) = pass.momentum;
            ++k;
        }
    const int packed = (1 << n) - 1;
    delete[] search->moves;
    // Room for 2n single moves, 2n(n - 1) pair moves with all sign combinations, and the end mark:
    // for n = 3 that is 6 + 12 + 1 = 19.
    search->moves = new int[2 * n + 2 * n * (n > 0 ? n - 1 : 0) + 1];
    const int singles = BuildDirectionCodes(search->moves, packed);
    BuildPairDirectionCodes(search->moves + singles, packed);
    search->objective = &SHAPE_FIT_TASK::objective;
    search->data = this;
}

SHAPE_FIT_TASK::~SHAPE_FIT_TASK()
{
    delete search;
    // finish clears polygonsT after releasing it, so the table is released here only if the task
    // never got that far.
    if (polygonsT)
        ReleaseSidePolygons(target->placed->polyhedron, polygonsT);
    delete[] directions;
    delete[] rotated;
    delete[] reference;
    delete[] trialProfile;
    delete[] orderM;
    delete[] orderT;
}

CONFORM SHAPE_FIT_TASK::trial(const VALUE_DEVORU& p) const
{
    SPIN spin = getIdentitySpin();
    DEVORU shift(0, 0, 0);
    // Parameters are packed, so k advances only for enabled directions. With mask 9 (bits 0 and 3)
    // and values 5 and 90, the result is a shift of 5 along x and a turn of 90 degrees about x.
    for (int i = 0, k = 0; i < 6; ++i) {
        if (!(mask & (1 << i)))
            continue;
        const double t = p.values[k++];
        const DEVORU axis(i % 3 == 0, i % 3 == 1, i % 3 == 2);
        if (i < 3)
            shift = shift + axis * t;
        else
            spin = ComposeSpins(SPIN(axis, t * M_PI / 180.0), spin);
    }
    return CONFORM(spin, shift, 1.0);
}

TASK* SHAPE_FIT_TASK::objective(double* value, void* data, VALUE_DEVORU* point, double)
{
    auto* self = static_cast<SHAPE_FIT_TASK*>(data);
    const CONFORM g = self->trial(*point);
    // Subtracts centreM, applies the trial motion, then work, which leads from the moved figure's
    // frame into the target's.
    const CONFORM e = self->work >> (g >> self->toMinusN);
    for (int i = 0; i < self->count; ++i)
        self->rotated[i] = e.spin(self->directions[i]);
    ShootRaysOut(self->trialProfile, self->target->placed->polyhedron, self->orderT, self->rotated, self->count,
                 e(self->centreM));
    double sumW = 0, sumV = 0;
    for (int k = 0; k < self->count; ++k) {
        double& tr = self->trialProfile[k];
        // A negative distance is replaced by 100, so such a ray counts as a large difference
        // instead of a small one.
        if (tr < 0)
            tr = 100;
        const double diff = tr - self->reference[k];
        const double v = std::fabs(diff);
        double w = v;
        // Norms 0 and -1 weigh by sign. For reference 5 and trial 3 the difference is -2: norm 2
        // gives 4, norm 0 about 0.27, norm -1 about 14.8, and other values outside the cases plain
        // 2.
        switch (self->norm) {
        case 2:
            w = v * v;
            break;
        case 3:
            w = v * v * v;
            break;
        case 0:
            w = v * std::exp(diff);
            break;
        case -1:
            w = v * std::exp(-diff);
            break;
        default:
            break;
        }
        tr = v;
        sumW += w;
        sumV += v;
    }
    const double n = self->count > 0 ? self->count : 1;
    *value = -(sumW / n);
    // The search maximises, hence the negated mean. The motion itself is kept here, so finish need
    // not rebuild it from the parameters; among equal values the first one stays.
    if (*value > self->bestValue) {
        self->bestValue = *value;
        self->bestG = g;
        self->bestMean = sumV / n;
    }
    // Null tells evaluate that the value is ready.
    return nullptr;
}

// The first result is the plain mean difference, the second the mean under the chosen norm, turned
// positive again. Both belong to the best motion, and either pointer may be null.
void SHAPE_FIT_TASK::finish()
{
    if (polygonsT) {
        ReleaseSidePolygons(target->placed->polyhedron, polygonsT);
        polygonsT = nullptr;
    }
    if (out1)
        *out1 = bestMean;
    if (out2)
        *out2 = -bestValue;
    // The figure and its state update belong to the main thread.
    if (IsMainThread())
        applyFit();
    else
        RunOnMainThread(&SHAPE_FIT_TASK::applyFitCall, this);
}

void SHAPE_FIT_TASK::applyFit()
{
    const CONFORM& bm = basisM;
    // From right to left: world to the moved figure's frame, centre to the origin, best motion,
    // centre back, world again, then the centre offset. This is a world motion applied on top of
    // the placement read in the constructor.
    const CONFORM k = toDelta >> (bm >> (Translation(centreM) >> (bestG >> (toMinusN >> ~bm))));
    movedFigure->move(BASIS(k, 3));
    if (SHAPE_FIT_MOVED_HOOK hook = gMovedHook.load())
        hook(movedFigure);
}

int SHAPE_FIT_TASK::step()
{
    // With an owner, the search is handed on and the next call finishes; without one, this call
    // goes on to finish directly. A missing search skips to finish as well.
    if (state == 1 && search) {
        RunTask(this, search);
        state = 2;
        if (owner)
            return 0;
    }
    delete search;
    search = nullptr;
    finish();
    return 1;
}

}  // namespace

TASK* MakeShapeFitTask(FIGURE_ENTRY* target, FIGURE_ENTRY* moved, double* meanDifference, double* bestValue,
                       const VornSettings* settings, double threshold, int norm)
{
    // The constructor reads both polyhedra unchecked, so this test must come first. threshold is
    // in degrees.
    if (!target || !moved || !target->placed || !moved->placed || !target->placed->polyhedron ||
        !moved->placed->polyhedron)
        return nullptr;
    return new (std::nothrow) SHAPE_FIT_TASK(target, moved, meanDifference, bestValue, settings, threshold, norm);
}
