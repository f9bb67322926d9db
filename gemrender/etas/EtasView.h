// The light-cone view: from which directions around the stone the observer
// receives light through each part of the crown. The cones of the stone are
// traced once into the scene's cache (as placed and tilted, paired and
// summed into the scene's light-cone record) and placed in view space and
// drawn, additively blended, at every call.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/etas/EtasDraw.h"
#include "gemrender/etas/EtasStatistics.h"
#include "gemrender/etas/EtasTrace.h"

#include <cstdint>

namespace gemrender {

class ETAS_par;
class GraphicInterface;
class Objective;
class Scene1;
struct TraceSetup;

// One call of the view: the settings as the scene's record and objective
// hold them at the call, and the pairing of the rebuild it makes. Each call
// has its own, so two scenes never share them.
struct EtasRun {
    EtasRun(ETAS_par& record, const Objective* objective);

    ETAS_par& par;
    EtasSettings settings;
    EtasPairMap pairs;
};

// The rebuilds made so far in the process.
uint64_t EtasRebuildCount();

// Pass mode bits: 1 white light, 2 a path key for every cone.
enum EtasPassMode { ETAS_WHITE = 1, ETAS_KEYS = 2 };

// Every crown facet of the set-up's stone that faces the eye (held in the
// set-up's viewDirection) entered; the cones appended to out.
void EtasTraceFacets(Scene1& scene, const EtasSettings& settings, const TraceSetup& setup, ConeList& out,
                     RList& pool, int mode, const DEVORU& viewDirection);

// The stone as placed and, with the tilt pass, tilted: the cones of both in
// the cache (empty on entry), paired and summed; clears recompute.
void EtasGenerateCones(Scene1& scene, EtasRun& run, const TraceSetup& setup, TarlList& cache);

// The cached cones (rebuilt when recompute is set or the cache is empty)
// placed in view space into out: hidden ones and, unless keepBehind is set,
// those whose centre falls behind the viewer left out.
void EtasViewCones(Scene1& scene, EtasRun& run, const ProjectedStone& stone, const CONFORM& view, ConeList& out);

}  // namespace gemrender
