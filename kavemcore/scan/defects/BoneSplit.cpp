#include "scan/defects/BoneSplit.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "document/Figures.h"
#include "optimise/DistanceCaches.h"

#include <algorithm>

BONE_SPLIT_TABLE::BONE_SPLIT_TABLE(const POLYHEDRON* p) : polyhedron(p) { rebuild(); }

void BONE_SPLIT_TABLE::rebuild() { rows_.assign(polyhedron ? polyhedron->boneCount : 0, ROW{}); }

int BONE_SPLIT_TABLE::setRow(int bone, int count, const double* ends, const int* flags)
{
    if (bone < 0 || bone >= rowCount() || count < 0)
        return 0;
    rows_[static_cast<size_t>(bone)].ends.assign(ends, ends + count);
    rows_[static_cast<size_t>(bone)].flags.assign(flags, flags + count);
    return count;
}

bool BONE_SPLIT_TABLE::hasPiece(int bone, int piece) const
{
    return polyhedron && bone >= 0 && bone < polyhedron->boneCount && bone < rowCount() && piece >= 0 &&
        piece < static_cast<int>(rows_[static_cast<size_t>(bone)].ends.size());
}

void BONE_SPLIT_TABLE::getPiece(int bone, int piece, DEVORU& start, DEVORU& end, int& flag) const
{
    const ROW& row = rows_[static_cast<size_t>(bone)];
    const POLY_BONE& b = polyhedron->bones[bone];
    const DEVORU a = polyhedron->vertices[b.first], s = polyhedron->vertices[b.second];
    const double t0 = piece ? row.ends[static_cast<size_t>(piece) - 1] : 0, t1 = row.ends[static_cast<size_t>(piece)];
    start = s + (a - s) * t0;
    end = s + (a - s) * t1;
    flag = row.flags[static_cast<size_t>(piece)];
}

void SplitBonesByBody(BONE_SPLIT_TABLE& table, const PLACED_POLYHEDRON& model, const PLACED_POLYHEDRON* body)
{
    const POLYHEDRON* p = model.polyhedron;
    table.polyhedron = p;
    if (!p || table.rowCount() != p->boneCount)
        table.rebuild();
    if (!p)
        return;
    const double one = 1;
    const int outside = 0;
    if (!body || !body->polyhedron || !body->polyhedron->vertices) {
        for (int i = 0; i < p->boneCount; ++i)
            table.setRow(i, 1, &one, &outside);
        return;
    }
    POLYHEDRON& stone = *body->polyhedron;
    DistanceCache inside(&stone, -1);
    BASIS t = BASIS(~static_cast<const CONFORM&>(body->placement), body->placement.flags) >> model.placement;
    t.flags |= 1;
    std::vector<double> splits;
    std::vector<int> flags;
    for (int i = 0; i < p->boneCount; ++i) {
        const DEVORU a = t(p->vertices[p->bones[i].first]), b = t(p->vertices[p->bones[i].second]);
        splits.assign({0.0, 1.0});
        for (int s = 0; s < stone.sideCount; ++s) {
            const PLANE& plane = stone.sides[s].plane;
            const double den = (b - a) | plane.normal;
            if (den == 0)
                continue;
            const double u = ((plane.normal | b) + plane.d) / den;
            if (!(u > 0 && u < 1) || !SideContainsPoint(stone, s, b + (a - b) * u))
                continue;
            auto at = std::lower_bound(splits.begin(), splits.end(), u);
            if (*at != u)
                splits.insert(at, u);
        }
        flags.clear();
        for (size_t k = 0; k + 1 < splits.size(); ++k) {
            const double m = (splits[k] + splits[k + 1]) * 0.5;
            flags.push_back(inside.isInside(b + (a - b) * m) ? 0 : 1);
        }
        table.setRow(i, static_cast<int>(flags.size()), splits.data() + 1, flags.data());
    }
}
