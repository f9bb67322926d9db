// A second body drawn with the stone (something it rests on or is held
// by), in one of two colours as it touches the stone or not, with the
// light the stone's facets show of it drawn over it.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/trace/ProjectedStone.h"

#include <cstdint>

namespace gemrender {

class GraphicInterface;
struct AuxiliarySolidRecord;

struct AuxiliarySolid {
    uint32_t flags = 0;  // bit 0: visible
    DEVORU offset{0, 0, 0};  // shift in the stone's coordinates
    // Its faces are quadrilaterals: loops of four vertices, closed.
    ProjectedStone body;
};

// The solid placed by the record's placement after its offset, drawn as
// quads; when the stone refracts (index not 1), the images of it through
// the facets facing the eye drawn over it in the light colour times their
// intensity.
void DrawAuxiliarySolid(const AuxiliarySolid& solid, const ProjectedStone& stone, const AuxiliarySolidRecord& record,
                        const double viewPair[2], GraphicInterface& target);

}  // namespace gemrender
