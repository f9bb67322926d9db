#pragma once
// Stepped best-first placements of round models (bodies of revolution
// about a fixed main axis) in a rough: the largest model, or the best
// weighted pair of models stacked on one axis, inside every rough plane and
// clear of every convex forbidden piece. A background task calls step once
// per turn until it answers 0 (solved) or 1 (no solution) and then asks for
// the placement.
//
// The search keeps a value-ordered list of cones whose apexes bound their
// part of the space from above: the best apex is tested, a violated rough
// plane cuts the list, and the deepest piece overlap branches it into one
// cone per side of the piece's region.

#include "Geometry/RevolvedProfile.h"
#include "Geometry/base/VertexSearch.h"
#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "optimise/SolverRuns.h"
#include "optimise/search/ConePivots.h"

#include <cstdint>
#include <vector>

// A search run in steps; step answers 0 (solved), 1 (no solution) or 2
// (call again). It is also the optimiser's run object.
class KAVEM_API SteppedSearch : public SOLVER_RUN {
public:
    ~SteppedSearch() override;
    // A search whose results stay in its caller's records hands over none.
    void result(void*) override {}
};

// What the one-model task sees: result(out) is writeSolution(out).
class KAVEM_API ModelSearch : public SteppedSearch {
public:
    // 0 when no cone is left; else writes the placement and answers 1.
    virtual int writeSolution(void* out) = 0;
    void result(void* out) override { writeSolution(out); }
};

// What the two-model task sees: the pair's result is writeSolutions.
class KAVEM_API ModelPairSearch : public SteppedSearch {
public:
    virtual int writeSolutions(void* out1, void* out2) = 0;
    void result(void* out) override { writeSolutions(out, nullptr); }
    void resultPair(void* out1, void* out2) override { writeSolutions(out1, out2); }
};

// The block a panel fills for a search; read only by the constructor.
struct PLACEMENT_INPUT {
    int32_t kind = 0;      // 4 one model, 2 a pair; not read
    int32_t capacity = 0;  // most cones kept after a branch (unsigned)
    int32_t itemCount = 0;
    // itemCount + 6 entries: null, a null-terminated plane list of one
    // plane (a rough plane, n.x + d <= 0 allowed) or of several (a convex
    // forbidden piece); then the box faces +x, -x, +y, -y, +z, -z, of which
    // only the first plane's offset is read.
    PLANE*** items = nullptr;
    PLANE** extraPlanes = nullptr;  // null-terminated further rough planes, or null
    int32_t defectFlag = 0;
    const DEVORU* defectPoint = nullptr;
    double tolerance = 0;
    DEVORU axis1{1, 0, 0}, axis2{0, 1, 0}, mainAxis{0, 0, 1};
    const double* pairObjective = nullptr;  // gap g, weights w1 and w2
};

// The search's copy of the input: rough planes (single-plane items, then
// the extra planes), pieces, and the box.
struct KAVEM_API PlacementScene {
    explicit PlacementScene(const PLACEMENT_INPUT& input);

    std::vector<const PLANE*> planes;
    std::vector<const PLANE* const*> pieces;
    int32_t defectFlag = 0;
    const DEVORU* defectPoint = nullptr;
    int32_t capacity = 0;
    double tolerance = 0;
    DEVORU axis1, axis2, mainAxis;
    const double* pairObjective = nullptr;
    DEVORU corner{0, 0, 0};  // the box's upper corner
    double halfExtent = 0;   // half the largest box extent
    double diagonal = 0;
};

// A placement written by the searches: the state word (left alone by the
// one-model search), the caller's CONFORM and the trailing numbers (four
// for one model, five for a pair), set to 0.
struct MODEL_PLACEMENT_OUT {
    int32_t status = 0;
    CONFORM* conform = nullptr;
    double extra[5] = {0, 0, 0, 0, 0};
};

// The list operations, 4 dimensions (value = apex size, pivotCone) and 8
// (value = c.apex, pivotConeToward c): cut every cone whose apex violates
// h by more than tolerance (a cone that cannot pivot is deleted), or branch
// every cone inside the region (all values above tolerance) into one cone
// per half-space.
KAVEM_API void cutVertexList(VERTEX_LIST<4>& list, const HALF_SPACE_D<4>& h, double tolerance);
KAVEM_API void branchVertexList(VERTEX_LIST<4>& list, int count, const HALF_SPACE_D<4>* h, double tolerance);
KAVEM_API void cutVertexList(VERTEX_LIST<8>& list, const HALF_SPACE_D<8>& h, double tolerance, const double* c);
KAVEM_API void branchVertexList(VERTEX_LIST<8>& list, int count, const HALF_SPACE_D<8>* h, double tolerance,
                                const double* c);

// One model in (s, x, y, z): size and base point.
class KAVEM_API RevolvedModelSearch final : public ModelSearch {
public:
    RevolvedModelSearch(const PLACEMENT_INPUT& input, const REVOLVED_PROFILE& profile);
    int step() override;
    // out: a MODEL_PLACEMENT_OUT; its CONFORM gets the frame's rotation,
    // the base point and the size of the best cone.
    int writeSolution(void* out) override;

    const VERTEX_LIST<4>& vertices() const { return list_; }

private:
    PlacementScene scene_;
    VERTEX_LIST<4> list_;
    REVOLVED_PROFILE profile_;
    double start_[4];
};

// Two models stacked on the main axis in (s1, C1, s2, C2), the second at
// least the gap below the first, for the largest w1 s1 + w2 s2.
class KAVEM_API RevolvedPairSearch final : public ModelPairSearch {
public:
    RevolvedPairSearch(const PLACEMENT_INPUT& input, const REVOLVED_PROFILE& first, const REVOLVED_PROFILE& second);
    int step() override;
    // Either record may be null. A size below 1e-10 is raised to it, in the
    // cone too.
    int writeSolutions(void* out1, void* out2) override;

    const VERTEX_LIST<8>& vertices() const { return list_; }

private:
    PlacementScene scene_;
    double c_[8];
    double start_[4];
    VERTEX_LIST<8> list_;
    REVOLVED_PROFILE profiles_[2];
    double gap_ = 0;
};

// Null when memory runs out or an argument is missing; the pair needs the
// input's pair objective.
KAVEM_API RevolvedModelSearch* makeRevolvedModelSearch(const PLACEMENT_INPUT* input, const REVOLVED_PROFILE* profile);
KAVEM_API RevolvedPairSearch* makeRevolvedPairSearch(const PLACEMENT_INPUT* input, const REVOLVED_PROFILE* first,
                                                     const REVOLVED_PROFILE* second);
