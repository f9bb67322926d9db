// Light-cone statistics: the cones of a trace summed by where their light
// enters the stone, and the flashes of the first trace paired with those of
// the tilted one and summed by the area they sweep.
#pragma once

#include "gemrender/trace/Cone.h"

#include <cstdint>
#include <map>
#include <vector>

namespace gemrender {

class ETAS_par;
class Objective;

// Path keys by their length, then by their facet numbers from the first.
struct PathKeyOrder {
    bool operator()(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) const
    {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    }
};

// The cones of one path in the first and in the tilted trace, either
// possibly absent. They live in the scene's cache.
struct EtasPair {
    Cone* first = nullptr;
    Cone* second = nullptr;
};
// The pairing of one rebuild; valid while the cache it points into is.
using EtasPairMap = std::map<std::vector<uint16_t>, EtasPair, PathKeyOrder>;

// A cone with a path key: which 1 for the first trace (the first entered
// stays), any other for the tilted one (the last entered stays).
void EtasPairCone(EtasPairMap& pairs, Cone& cone, int which);
// Every cone of the list with a path key, as a first-trace cone.
void EtasPairList(EtasPairMap& pairs, const TarlList& cones);

// x below 2; above, a soft limit rising with slope 1 at 2 towards 3.1.
double EtasSoftClamp(double x);

// Resets the record's results, then sums the cones into its cone
// statistics; cones fainter than its minIntensity become hidden.
void EtasConeStatistics(const TarlList& cones, ETAS_par& par);

// What the tilt sums are divided by, for the eye half-angle a.
double EtasTiltScale(const ETAS_par& par, const Objective& objective, double a);

// Walks the pairs in key order: a flash of one trace only becomes kind 6,
// the tilted cone of a close pair the swept flash (kind 5) and a faint pair
// hidden; the swept areas go into the record's tilt statistics over s.
void EtasTiltStatistics(EtasPairMap& pairs, ETAS_par& par, double s);

}  // namespace gemrender
