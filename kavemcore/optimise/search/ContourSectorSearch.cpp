/*
 * Solves a small linear problem in six variables for each of n equal angular sectors. startSector
 * sets up a cone, step pivots it on violated constraints, and storeSector writes the result once
 * no pivot is needed or possible. advance does one step per call and answers 1 when the sectors
 * are done; the cone and the sector index carry the state between calls.
 */
#include "optimise/search/ContourSectorSearch.h"

#include "Geometry/base/VertexSearch.h"

#include <cmath>
#include <new>
#include <numbers>

ContourSectorSearch::ContourSectorSearch(SECTOR_PARAMETERS& parameters, const SECTOR_CONTOURS& contours,
                                         int sectors, SECTOR_RECORD* records)
    : parameters_(parameters), contours_(contours), records_(records), n_(sectors)
{
    startSector();
}

void ContourSectorSearch::startSector()
{
    const double phi = (2 * std::numbers::pi / n_) * k_;
    const double cs = std::cos(phi), sn = std::sin(phi);
    p_ = cs + sn;
    q_ = cs - sn;
    // For k_ = 0 the edges are the negative axes and the apex has each coordinate at r. Other
    // sectors rotate the first two coordinate pairs.
    const double edges[6][6] = {{-cs, sn, 0, 0, 0, 0}, {-sn, -cs, 0, 0, 0, 0}, {0, 0, -cs, sn, 0, 0},
                                {0, 0, -sn, -cs, 0, 0}, {0, 0, 0, 0, -1, 0},  {0, 0, 0, 0, 0, -1}};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 6; ++k)
            cone_.edges[i][k] = edges[i][k];
    const double r = parameters_.bound;
    const double apex[6] = {p_ * r, q_ * r, p_ * r, q_ * r, r, r};
    for (int k = 0; k < 6; ++k)
        cone_.apex[k] = apex[k];
    // Along edges 0 and 1 this objective changes by -weightU, along 2 and 3 by -weightV and along
    // the last two by 0, so with weights of 0 or more the apex is the cone's maximum.
    const double c[6] = {p_ * contours_.weightU, q_ * contours_.weightU, p_ * contours_.weightV,
                         q_ * contours_.weightV, 0, 0};
    for (int k = 0; k < 6; ++k)
        c_[k] = c[k];
}

int ContourSectorSearch::step()
{
    double x[6];
    for (int k = 0; k < 6; ++k)
        x[k] = cone_.apex[k];
    const double eps = parameters_.tolerance * 0.125;
    const double p = p_, q = q_;
    bool sectorCut = false;
    // The tests allow a slack of eps, but a pivot goes to the exact boundary.
    if (p * x[2] + q * x[3] + eps < 0) {
        if (!pivotConeToward<6>(&cone_, HALF_SPACE_D<6>{{0, 0, -p, -q, 0, 0}, 0}, c_))
            return 1;
        sectorCut = true;
    } else if (p * (x[0] - x[2]) + q * (x[1] - x[3]) + eps < 0) {
        if (!pivotConeToward<6>(&cone_, HALF_SPACE_D<6>{{-p, -q, p, q, 0, 0}, 0}, c_))
            return 1;
        sectorCut = true;
    }

    double largest = 0;
    HALF_SPACE_D<6> cut{};
    LIST* lines = parameters_.lines;
    for (int i = 0; i < contours_.count; ++i) {
        const double ax = contours_.a[2 * i], ay = contours_.a[2 * i + 1];
        const double bx = contours_.b[2 * i], by = contours_.b[2 * i + 1];
        // As complex numbers: a times x0 + i x1, plus b times x2 + i x3, plus the shift x4 + i x5.
        // This is linear in x, so each line gives the coefficients of cut directly.
        const double X = x[0] * ax - x[1] * ay + x[2] * bx - x[3] * by + x[4];
        const double Y = x[0] * ay + x[1] * ax + x[2] * by + x[3] * bx + x[5];
        if (!lines)
            break;
        for (lines->cPtr = lines->fPtr; lines->cPtr; lines->cPtr = lines->cPtr->nextPtr) {
            const auto* line = static_cast<const HALF_SPACE_ITEM<2>*>(lines->cPtr);
            const double a = line->normal.v[0], b = line->normal.v[1], c = line->offset;
            const double value = a * X + b * Y + c;
            if (value > largest) {
                largest = value;
                cut = {{a * ax + b * ay, b * ax - a * ay, a * bx + b * by, b * bx - a * by, a, b}, c};
            }
        }
        // The loop used the list's own cursor and left it null.
        if (lines->lPtr)
            lines->cPtr = lines->lPtr;
    }
    if (largest > parameters_.tolerance)
        return pivotConeToward<6>(&cone_, cut, c_) ? 3 : 1;
    // A sector cut moved the apex after the test: test the new one first.
    return sectorCut ? 3 : 0;
}

void ContourSectorSearch::storeSector()
{
    SECTOR_RECORD& record = records_[k_];
    double value = 0;
    for (int k = 0; k < 6; ++k) {
        record.variables[k] = cone_.apex[k];
        value += c_[k] * cone_.apex[k];
    }
    record.value = value;
}

int ContourSectorSearch::advance()
{
    if (k_ >= n_)
        return 1;
    const int answer = step();
    if (answer == 3)
        return 0;
    storeSector();
    // 0 means the apex passed the tests, 1 that no edge reached a needed boundary; the record then
    // holds the last apex.
    records_[k_].status = answer;
    if (++k_ >= n_)
        return 1;
    startSector();
    return 0;
}

ContourSectorSearch* makeContourSectorSearch(SECTOR_PARAMETERS* parameters, const SECTOR_CONTOURS* contours,
                                             int sectors, SECTOR_RECORD* records)
{
    // A failed allocation answers null too. records needs room for sectors entries.
    if (sectors < 1 || !parameters || !contours || !records || contours->count < 0 ||
        (contours->count > 0 && (!contours->a || !contours->b)))
        return nullptr;
    return new (std::nothrow) ContourSectorSearch(*parameters, *contours, sectors, records);
}
