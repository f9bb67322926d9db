/*
 * Runs the matching solver over two face sets and rewrites the rotation it finds as a quaternion.
 * The solver fetches each model by index through Provide, which converts it on request.
 * MatchPrepare has to succeed before MatchRun starts, and MatchRelease follows in either case.
 */
#include "scan/MatchModels.h"

#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "crystal/ModelMatch.h"

#include <memory>
#include <vector>

namespace {

struct MATCH_PAIR {
    const FACE_SET* models[2];  // 0 the source (second), 1 the one laid onto it
    // Holds one conversion at a time: the next request frees the previous polyhedron, so a pointer
    // from Provide is good only until then.
    std::unique_ptr<POLYHEDRON> handedOut;
};

POLYHEDRON* Provide(int which, void* user)
{
    auto* pair = static_cast<MATCH_PAIR*>(user);
    if (which != 0 && which != 1)
        return nullptr;
    pair->handedOut.reset(FaceSetToPolyhedron(*pair->models[which]));
    return pair->handedOut.get();
}

}  // namespace

bool MatchModels(const FACE_SET& first, const FACE_SET& second, double out[7])
{
    if (first.faces.count == 0 || second.faces.count == 0)
        return false;
    MATCH_PAIR pair{{&second, &first}, nullptr};
    MatchParameters parameters;
    std::vector<DEVORU> directions(26, DEVORU(0, 0, 0));
    parameters.directionCount = SampleSphereDirections(directions.data(), 8);
    parameters.directions = directions.data();
    MatchResult result;
    MatchState state;
    bool found = MatchPrepare(parameters, result, state, &Provide, &pair) == 0 &&
                 MatchRun(0, parameters, result, state, &Provide, nullptr, &pair) == 0;
    MatchRelease(state);
    if (!found)
        return false;
    const MATRIX& m = result.rotation;
    SPIN spin;
    // The axes are the matrix columns, that is, where x, y and z go under the rotation.
    spin.setAxes(DEVORU(m.m[0][0], m.m[1][0], m.m[2][0]), DEVORU(m.m[0][1], m.m[1][1], m.m[2][1]),
                 DEVORU(m.m[0][2], m.m[1][2], m.m[2][2]));
    const double values[7] = {spin.w, spin.x, spin.y, spin.z, result.shift.x, result.shift.y, result.shift.z};
    for (int k = 0; k < 7; ++k)
        out[k] = values[k];
    return true;
}
