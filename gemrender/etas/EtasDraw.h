// The light-cone view's drawing entry, for the render pass.
#pragma once

#include "devoru/Devoru.h"

namespace gemrender {

class GraphicInterface;
class Scene1;
struct ProjectedStone;

// Draws the cones' far polygons in the colours of their kinds, and the
// reference circles, into the target; blending is off afterwards. The
// cones come from the scene's cache, traced again when its light-cone
// record asks for it or the cache is empty.
void EtasDrawCones(Scene1& scene, const ProjectedStone& stone, const CONFORM& view, GraphicInterface& target);

}  // namespace gemrender
