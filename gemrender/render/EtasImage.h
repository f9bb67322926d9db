// Pieces of the traced stone's picture: the false-colour ramp of the ETAS
// measures, the outward growth of a polygon's outline and the size report
// of a traced polygon set.
#pragma once

#include "devoru/Devoru.h"

#include <string>
#include <vector>

namespace gemrender {

class GraphicInterface;
class Scene1;
class ShadedPolygon;
struct PolygonSet;
struct ProjectedStone;

// Black, white, blue, cyan, green, yellow, red for t = 0, 0.5, ..., 3;
// t is clamped to that range.
void EtasRamp(double t, double rgb[3]);

// Every vertex moves by distance along the sum of the unit vectors from
// its two neighbours to it, all from the old positions; nothing for fewer
// than three vertices.
void GrowPolygon(ShadedPolygon& polygon, double distance);

// The report lines of a traced set: the elapsed time, the polygon count,
// the sum and maximum of the polygons' sizes (square roots of their areas)
// and a ten-bin histogram of the sizes by tenths of the maximum.
std::vector<std::string> FormatTraceReport(PolygonSet& store, long long elapsedMs);

// The ETAS value the measure (0 to 3) selects of a polygon; 0 without a
// record.
double EtasValue(const ShadedPolygon& polygon, int measure);

// Traces the stone, placed in view space by view, into the store (both eye views merged by the stereo
// mode for modes 6 to 9) and draws its polygons flat into the target: in
// their traced colours, or with the scene's ETAS measure in false colours
// with a colour bar and the two averages. With channel mode 16 the time
// and size report goes to the log.
void DrawEtasImage(Scene1& scene, const CONFORM& view, const ProjectedStone& stone, PolygonSet& store,
                   GraphicInterface& target, double combineWeight);

}  // namespace gemrender
