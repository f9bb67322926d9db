#pragma once
// Shape fit of two stone models by direction profiles: the distances at
// which rays from a common centre leave each body. A direction profile
// scores a placement chosen by its caller; the shape fit task searches the
// best relative placement with the pattern search task and moves the
// figure there.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Task.h"

class FIGURE_ENTRY;
class OBJECT;
class POLYHEDRON;
struct SIDE_CROSSING_TABLE;
struct VornSettings;

// A vector of doubles owning its array.
class KAVEM_API VALUE_DEVORU {
public:
    VALUE_DEVORU() = default;
    explicit VALUE_DEVORU(int count);
    VALUE_DEVORU(int count, const double* values);
    VALUE_DEVORU(const VALUE_DEVORU&) = delete;
    VALUE_DEVORU& operator=(const VALUE_DEVORU&) = delete;
    virtual ~VALUE_DEVORU();

    // No bounds check: 0 <= index < count.
    virtual double* at(int index);
    // Gives other this vector's count when it differs, then copies every
    // element; answers the count.
    virtual int copyTo(VALUE_DEVORU* other);
    // Element i += x * other element i, over this vector's count.
    virtual VALUE_DEVORU* addScaled(const VALUE_DEVORU* other, double x);
    virtual VALUE_DEVORU* scale(double x);

    int count = 0;
    double* values = nullptr;
};
KAVEM_API VALUE_DEVORU* CreateValueDevoru();
// The elements are not initialised.
KAVEM_API VALUE_DEVORU* CreateValueDevoru(int count);
KAVEM_API VALUE_DEVORU* CreateValueDevoru(int count, const double* values);
KAVEM_API void DestroyValueDevoru(VALUE_DEVORU* vector);

// Writes the value of point to *value and answers null, or answers a task
// that writes it when it has run.
typedef TASK* (*PATTERN_OBJECTIVE)(double* value, void* data, VALUE_DEVORU* point, double best);
// kind 3: a new best; 2: a level ended with an improvement; 1: the search
// ended with one.
typedef void (*PATTERN_PROGRESS)(void* data, VALUE_DEVORU* point, double value, int kind);
typedef void (*PATTERN_RELEASE)(TASK* task);

// Direct search maximising an objective over a box of n parameters, level
// after level, as a cooperative task. The step grows after GetMaxCount()
// successes at one step (console command SetMaxCount).
class KAVEM_API PATTERN_SEARCH : public TASK {
public:
    // Move codes hold 16 parameter bits.
    static constexpr int kMaxParameters = 16;
    // Vectors of n (bounds 0), levels of L entries; the caller fills the
    // bounds, levels, moves (BuildDirectionCodes, then
    // BuildPairDirectionCodes into moves) and the objective. Null with an
    // error line for more than kMaxParameters parameters. A level that
    // could never end (IsUsablePassRecord of its step, minimal step and
    // factor is false) is left out with an error line.
    static PATTERN_SEARCH* make(int n, int levels);
    ~PATTERN_SEARCH() override;
    int step() override;
    void stop();
    const char* name() override { return "PATTERN_SEARCH"; }

    int n, levels;
    VALUE_DEVORU *x, *lo, *hi, *m, *y, *d, *a, *e;
    VALUE_DEVORU *weight, *stepSize, *factor, *minStep;
    int* moves = nullptr;  // ends with 0
    PATTERN_OBJECTIVE objective = nullptr;
    PATTERN_RELEASE release = nullptr;
    PATTERN_PROGRESS progress = nullptr;
    void* data = nullptr;
    double best = -1e100, trial = 0, accepted = 0;
    int moveIndex = 0, state = 50, level = -1, successes = 0;
    volatile int stopFlag = 0;
    int flags = 0;  // bit 0 improved in the level, 1 at all, 2 extrapolation allowed
    TASK* sub = nullptr;

private:
    PATTERN_SEARCH(int n, int levels);
    bool levelEnds() const;
    bool evaluate(VALUE_DEVORU* point, int withTask, int without);
    bool trialMove(int code);
    void accept();
    bool tryExtrapolation(int withTask, int without);
    bool clampReal();
    void scaleStep(double g);
    void releaseSub();
};

// Rays from the centre of body A along the base directions extended by
// body B's vertices; A's profile is taken once, B's for each trial
// placement.
struct KAVEM_API DIRECTION_PROFILE {
    int count = 0;
    DEVORU* directions = nullptr;
    DEVORU* rotated = nullptr;
    double* profileA = nullptr;
    double* profileB = nullptr;
    DEVORU centreA;
    BASIS placementA;
    POLYHEDRON* bodyB = nullptr;
    int* orderA = nullptr;
    int* orderB = nullptr;
    SIDE_CROSSING_TABLE* polygonsB = nullptr;
};

// The 14 base directions, then the unit directions from the vertex mean
// of poly to each vertex farther than 0.0001 that is more than angle
// (radians) from every direction already listed. new[]; *count set.
KAVEM_API DEVORU* ExtendedRayDirections(const POLYHEDRON& poly, double angle, int* count);
// Null when either figure has no model.
KAVEM_API DIRECTION_PROFILE* MakeDirectionProfile(FIGURE_ENTRY* a, FIGURE_ENTRY* b, double angle);
// B's profile for the trial placement of B (-1 where a ray misses).
KAVEM_API void ComputeDirectionProfile(int* count, double** profileA, double** profileB, const BASIS& placementB,
                                       DIRECTION_PROFILE* profile);
KAVEM_API void FreeDirectionProfile(DIRECTION_PROFILE* profile);

// Called with a figure the shape fit moved; installed by the desktop.
typedef void (*SHAPE_FIT_MOVED_HOOK)(OBJECT* figure);
KAVEM_API SHAPE_FIT_MOVED_HOOK SetShapeFitMovedHook(SHAPE_FIT_MOVED_HOOK hook);

// The best relative placement of moved onto target by the pattern search
// over the mask of the settings' first level (bits 0-2 shifts, 3-5 turns
// in degrees); at its end *meanDifference and *bestValue are written and
// moved is placed at the best fit. threshold in degrees; norm 2: V^2, 3:
// V^3, 0: V e^diff, -1: V e^-diff, else V. Null without both models.
KAVEM_API TASK* MakeShapeFitTask(FIGURE_ENTRY* target, FIGURE_ENTRY* moved, double* meanDifference, double* bestValue,
                                 const VornSettings* settings, double threshold, int norm);
