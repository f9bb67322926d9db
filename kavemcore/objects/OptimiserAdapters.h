#pragma once
// Adapters of the workbench's optimiser tests: tasks that step an optimiser
// run to its end, the half cross-section of a round brilliant with its edge
// lines, and the world position of a defect point.
#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Task.h"

#include <cstdint>
#include <vector>

class DIAMOND_PRICE;
class SOLVER_RUN;

// Steps a run (owned) until it ends and writes its result into one or two
// result records (not owned; the first i32 of each is its state word: 1
// finished with success, 2 stopped).
class KAVEM_API SolverRunTask : public TASK {
public:
    SolverRunTask(SOLVER_RUN* run, void* result1, void* result2 = nullptr);
    ~SolverRunTask() override;
    // 1 when finished; 0 while the run is still running.
    int step() override;
    // Ends the task: the run's result is fetched and the state words set to 2.
    virtual void stop();
    const char* name() override { return "SolverRunTask"; }

    int32_t finished = 0;

private:
    void fetch(int32_t state);

    SOLVER_RUN* run_;
    void* result1_;
    void* result2_;
};

// The two-diamond task: the same with two result records.
class KAVEM_API SolverPairRunTask : public SolverRunTask {
public:
    SolverPairRunTask(SOLVER_RUN* run, void* result1, void* result2) : SolverRunTask(run, result1, result2) {}
    const char* name() override { return "SolverPairRunTask"; }
};

// Null when the optimiser's factory gives no run.
KAVEM_API TASK* MakeSolverRunTask(void* a, void* b, void* result);
KAVEM_API TASK* MakeSolverPairRunTask(void* a, void* b, void* result1, void* c, void* result2);

// The outline of half a round brilliant (x from the axis, y down the axis,
// girdle radius 0.5): table edge, crown girdle, pavilion girdle, culet, and
// the lines of the table and the three edges between the points, each
// a x + b y + c = 0 with (a, b) of unit length.
struct BRILLIANT_HALF_SECTION {
    uint32_t pointCount = 0;
    DEVORU2* points = nullptr;
    uint32_t lineCount = 0;
    double (*lines)[3] = nullptr;
};

// From the model's crown angle (id 3), pavilion angle (id 4), table (id 7)
// and girdle (id 2). Free with FreeBrilliantHalfSection.
KAVEM_API BRILLIANT_HALF_SECTION* MakeBrilliantHalfSection(DIAMOND_PRICE& model);
// The same from the four values.
KAVEM_API BRILLIANT_HALF_SECTION* MakeBrilliantHalfSection(double crown, double pavilion, double table,
                                                           double girdle);
// Turns the section upside down: every y and every line's b negated.
KAVEM_API void MirrorBrilliantHalfSection(BRILLIANT_HALF_SECTION* section);
KAVEM_API void FreeBrilliantHalfSection(BRILLIANT_HALF_SECTION* section);

// A point of a defect with the placement that takes it into the world.
class KAVEM_API DEFECT_POINT_SOURCE {
public:
    virtual ~DEFECT_POINT_SOURCE() = default;
    // Brings point and placement up to date.
    virtual void update() {}

    const DEVORU* point = nullptr;
    SPIN rotation = Identity();
    DEVORU shift{0, 0, 0};
    double scale = 1;

private:
    static SPIN Identity()
    {
        SPIN q;
        q.w = 1;
        q.x = q.y = q.z = 0;
        return q;
    }
};

// scale (R point) + shift as a new DEVORU (owned by the caller) with ok = 1;
// ok = 0 and null for a null object or point.
KAVEM_API DEVORU* DefectWorldPoint(DEFECT_POINT_SOURCE* object, int32_t* ok);

// The skeleton of a cut model handed to the optimiser: its mode (1; 8 or 2
// for the round kinds 256 and 266, 2 for kind 257), its vertices, the loop
// of side 0 followed by the vertex farthest out beside each loop vertex and
// the axis point, its side planes, and its length (stretched by a girdle
// ratio above 1). A model without sides gives no points.
class KAVEM_API CutModelSkeleton {
public:
    explicit CutModelSkeleton(DIAMOND_PRICE& model);

    int32_t mode = 1;
    std::vector<DEVORU> vertices;
    std::vector<DEVORU> points;
    std::vector<PLANE> planes;
    double length = 0;
};
