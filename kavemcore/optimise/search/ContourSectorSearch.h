#pragma once
// A plane outline z_i = u A_i + v B_i + t (complex numbers; A and B two
// point contours of equal length) placed in a region of lines, one angular
// sector at a time. The variables are u = x0 + i x1, v = x2 + i x3 and
// t = x4 + i x5; every (point, line) pair is a linear constraint, so each
// sector is a linear programme solved by pivoting one cone towards the
// sector's objective. Each sector's outcome goes to a record of the
// caller's.

#include "Geometry/base/List.h"
#include "KavemApi.h"
#include "optimise/search/ConePivots.h"
#include "optimise/search/RevolvedSearch.h"

#include <cstdint>

// The caller's region: a LIST of HALF_SPACE_ITEM<2> (a, b; c), a point
// allowed where a X + b Y + c <= 0; a second list not read here; the
// tolerance and the size bound R.
struct SECTOR_PARAMETERS {
    LIST* lines = nullptr;
    LIST* holes = nullptr;
    double tolerance = 0;
    double bound = 0;
};

// The caller's contours: two words not read here, the point count, the
// objective weights of u and v, and the two point arrays (x, y pairs).
struct SECTOR_CONTOURS {
    int32_t reserved[2] = {0, 0};
    int32_t count = 0;
    double weightU = 0, weightV = 0;
    const double* a = nullptr;
    const double* b = nullptr;
};

// status 0 solved, 1 no solution, anything else as the caller left it.
struct SECTOR_RECORD {
    int32_t status = 0;
    double value = 0;
    double variables[6] = {0, 0, 0, 0, 0, 0};
};

class KAVEM_API ContourSectorSearch final : public SteppedSearch {
public:
    ContourSectorSearch(SECTOR_PARAMETERS& parameters, const SECTOR_CONTOURS& contours, int sectors,
                        SECTOR_RECORD* records);
    // 0 the apex satisfies every constraint, 1 a pivot failed, 3 a cut was
    // made (call again).
    int step() override;
    // Sets up the current sector.
    void startSector();
    // The current apex and its objective value into the sector's record.
    void storeSector();
    // One step; a sector's end is recorded and the next sector started. 1
    // after the last sector, else 0.
    int advance();

    int sector() const { return k_; }

private:
    SECTOR_PARAMETERS& parameters_;
    const SECTOR_CONTOURS& contours_;
    SECTOR_RECORD* records_;
    int n_;
    int k_ = 0;
    double c_[6] = {};
    EDGE_CONE<6> cone_{};
    double p_ = 1, q_ = 1;
};

// Null for fewer than one sector, a missing block or record array, or when
// memory runs out.
KAVEM_API ContourSectorSearch* makeContourSectorSearch(SECTOR_PARAMETERS* parameters,
                                                       const SECTOR_CONTOURS* contours, int sectors,
                                                       SECTOR_RECORD* records);
