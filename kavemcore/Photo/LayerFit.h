#pragma once
// Which plane of a layer a scene's mouse ray points at: the ray's distance
// to each of the layer's two section outlines, and the fit-test word built
// from them. Also the layer's tilt against the world's z axis.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class OBJECT_LAYER;
class PLANE_SECTION;
class POLYHEDRON;
struct SCENE_MOUSE_POINT;

// The fit-test word: nearness bits, and the picked part in bits 3-4.
enum : int {
    LAYER_FIT_NEAR_FIRST = 0x1,
    LAYER_FIT_NEAR_SECOND = 0x2,
    LAYER_FIT_IN_SLAB = 0x4,
    LAYER_FIT_PART_MASK = 0x18,
};
enum : int {
    LAYER_PART_NONE = 0,
    LAYER_PART_FIRST = 1,  // the first plane
    LAYER_PART_BOTH = 2,   // the whole layer
    LAYER_PART_SECOND = 3,  // the second plane
};
inline int LayerFitPart(int fit) { return (fit >> 3) & 3; }

// The signed distance across the ray (point, unit direction) to the
// nearest segment of the outline that lies on a side of the stone facing
// the ray (side normal | direction > 0); positive when the offset from the
// ray points along the plane's normal. False without an outline, without
// segments or when no segment faces the ray.
KAVEM_API bool RayToOutlineDistance(double* out, const DEVORU& direction, const DEVORU& point,
                                    const PLANE_SECTION* outline, const PLANE& plane, const POLYHEDRON& stone);
// The fit-test word of the mouse ray against the layer's outlines (the ray
// taken into the owner figure's model frame); 0 without an owner figure.
KAVEM_API int LayerFitTest(OBJECT_LAYER* layer, const SCENE_MOUSE_POINT& mouse);
// The angle in degrees between the world z axis and the layer's first
// plane normal turned by the owner figure's placement (unturned without
// one); 0 within 1e-8 of parallel either way.
KAVEM_API double LayerTiltDegrees(OBJECT_LAYER& layer);
