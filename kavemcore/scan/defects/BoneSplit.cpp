/*
 * Splits a model's bones at the surface of a second body and records which pieces lie outside.
 * SplitBonesByBody carries each bone into the body's coordinates, collects sorted crossing
 * parameters side by side, flags the pieces between them and stores a row in the table. A drawing
 * then walks the rows, asking hasPiece before getPiece. The polyhedron is only referenced, so it
 * must outlive the table's use.
 */
#include "scan/defects/BoneSplit.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "crystal/StoneRays.h"
#include "document/Figures.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/DistanceCaches.h"

#include <algorithm>

BONE_SPLIT_TABLE::BONE_SPLIT_TABLE(const POLYHEDRON* p) : polyhedron(p) { rebuild(); }

// The rows start empty, so hasPiece answers false until setRow has filled them.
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
    // The row count is checked beside the polyhedron's own, because the polyhedron may have
    // changed its bones since the rows were made.
    return polyhedron && bone >= 0 && bone < polyhedron->boneCount && bone < rowCount() && piece >= 0 &&
        piece < static_cast<int>(rows_[static_cast<size_t>(bone)].ends.size());
}

// Does no range checks of its own, so hasPiece must have answered true. With ends {0.25, 1}, piece
// 0 is the quarter next to the bone's second vertex and piece 1 is the rest.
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

namespace {

constexpr int kBrilliantVertices = 89;
constexpr int kBrilliantBones = 176;

// The zones of the standard brilliant a bone can reach: 1 crown, 2 girdle
// and 4 pavilion bits, in the bone order of its polyhedron (bones 80-135
// come seven to a pavilion break: 4, 2, 2, 4, 2, 2, 4).
int BrilliantBoneClass(int bone)
{
    // The result is a mask tested against sideMasks, so these values must stay single bits in the
    // same zone order.
    if (bone <= 40)
        return 1;
    if (bone <= 79)
        return bone >= 45 && bone <= 75 && bone % 5 == 0 ? 1 : 2;
    if (bone <= 135) {
        static const int kPattern[7] = {4, 2, 2, 4, 2, 2, 4};
        // Bone 90, for example, has (90 - 80) % 7 = 3 and so gets 4.
        return kPattern[(bone - 80) % 7];
    }
    return bone <= 143 ? 4 : 2;
}

// Adds the crossing of the bone b -> a with the side's polygon, tested by
// the line through a along the direction that leaves through the side.
void AddSideCrossing(const POLYHEDRON& stone, int s, const DEVORU& a, const DEVORU& b, std::vector<double>& splits)
{
    const PLANE& plane = stone.sides[s].plane;
    // Equals the plane distance of b minus that of a, zero when the bone is parallel to the side.
    // With b at distance 3 and a at -1, den is 4 and u = 3 / 4, measured from b.
    const double den = (b - a) | plane.normal;
    if (den == 0)
        return;
    const double u = ((plane.normal | b) + plane.d) / den;
    // Only crossings strictly between the ends count. The negated comparison also rejects a u that
    // is not a number.
    if (!(u > 0 && u < 1) || !RayCrossesSide(stone.vertices, a, den > 0 ? b - a : a - b, stone.sides[s]))
        return;
    // The list already ends in 1 and u is below 1, so the iterator can be dereferenced. An equal
    // value is not added again, as when two sides meet the bone at exactly the same parameter.
    auto at = std::lower_bound(splits.begin(), splits.end(), u);
    if (*at != u)
        splits.insert(at, u);
}

}  // namespace

void SplitBonesByBody(BONE_SPLIT_TABLE& table, const PLACED_POLYHEDRON& model, const PLACED_POLYHEDRON* body,
                      BONE_SPLIT_RULE rule)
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
    // Takes model coordinates through the model's placement and then back through the body's, so
    // the body's planes and vertices can be used as they are.
    BASIS t = BASIS(~static_cast<const CONFORM&>(body->placement), body->placement.flags) >> model.placement;
    t.flags |= 1;
    std::vector<double> splits;
    std::vector<int> flags;
    table.processed = table.ignored = 0;
    const bool brilliant =
        rule == BONE_SPLIT_BY_SHAPE && p->vertexCount == kBrilliantVertices && p->boneCount == kBrilliantBones;
    // The brilliant's sides by the zones between its four levels that
    // their vertices reach (bit z - 1 for zones 1 to 3).
    std::vector<int> sideMasks;
    if (brilliant) {
        const DEVORU u = t.spin(DEVORU(0, 0, 1)) * t.scale;
        const double w = u | t.shift;
        const double levels[4] = {w + t.scale * p->vertices[0].z, w + t.scale * p->vertices[16].z,
                                  w + t.scale * p->vertices[32].z, w + t.scale * p->vertices[88].z};
        // Counts the levels at or below the point's height, which relies on their ascending order:
        // 0 is below them all, 4 at or above the last.
        auto zone = [&](const DEVORU& v) {
            const double h = u | v;
            int z = 0;
            while (z < 4 && h >= levels[z])
                ++z;
            return z;
        };
        sideMasks.assign(static_cast<size_t>(stone.sideCount), 0);
        for (int s = 0; s < stone.sideCount; ++s) {
            const uint16_t* loop = stone.sides[s].loop;
            const int n = BoundedSideLoopLength(loop, stone.vertexCount) - 1;
            int lo = 4, hi = 0;
            for (int k = 0; k < n; ++k) {
                const int z = zone(stone.vertices[loop[k]]);
                lo = std::min(lo, z);
                hi = std::max(hi, z);
            }
            // A side whose vertices reach from zone 0 to zone 2 gets bits 1 and 2, mask 3. One
            // wholly in zone 0 or wholly in zone 4 gets mask 0 and is skipped for every bone.
            for (int z = std::max(lo, 1); z <= std::min(hi, 3); ++z)
                sideMasks[static_cast<size_t>(s)] |= 1 << (z - 1);
        }
    }
    for (int i = 0; i < p->boneCount; ++i) {
        const DEVORU a = t(p->vertices[p->bones[i].first]), b = t(p->vertices[p->bones[i].second]);
        // Both ends must be present before crossings are added: AddSideCrossing relies on the
        // final 1, and the pieces are the gaps between neighbours.
        splits.assign({0.0, 1.0});
        const int boneClass = brilliant ? BrilliantBoneClass(i) : 0;
        for (int s = 0; s < stone.sideCount; ++s) {
            if (brilliant && !(sideMasks[static_cast<size_t>(s)] & boneClass)) {
                ++table.ignored;
                continue;
            }
            table.processed += brilliant;
            AddSideCrossing(stone, s, a, b, splits);
        }
        flags.clear();
        for (size_t k = 0; k + 1 < splits.size(); ++k) {
            // The brilliant's pieces alternate from the first one's test.
            if (brilliant && k > 0) {
                // Relies on each crossing changing between inside and outside. Splits {0, 0.4, 1}
                // with the first middle, 0.2, inside give flags 0 and 1.
                flags.push_back(1 - flags.back());
                continue;
            }
            const double m = (splits[k] + splits[k + 1]) * 0.5;
            flags.push_back(inside.isInside(b + (a - b) * m) ? 0 : 1);
        }
        // Skips the leading 0, because a row stores only where its pieces end; that leaves as many
        // ends as flags.
        table.setRow(i, static_cast<int>(flags.size()), splits.data() + 1, flags.data());
    }
    // The counts go to the terminal while the link debug panel's "Link"
    // switch is on.
    if (brilliant && DebugValueTraceSwitch.load()) {
        DebugPrintValue("was processed = ", table.processed);
        terminal_printf("\n");
        DebugPrintValue("was ignored = ", table.ignored);
        terminal_printf("\n");
    }
}
