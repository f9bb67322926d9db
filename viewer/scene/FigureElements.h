#pragma once
// The figure elements: one per model-tree item and scene viewport, drawing
// the item with OpenGL in a 3D view (camera mode 1) or on the scene's
// device context in a 2D view; and the model-drawing routines they share.
// GUI thread only, inside the view's paint with its context current.

#include "api/KavemTypes.h"
#include "viewer/scene/SceneViewport.h"

#include <cstdint>
#include <functional>
#include <vector>

class C3DInclusionContainer;
class POLYHEDRON;
class SceneDC;

namespace ZoneCalc {
class ZoneModel;
}

// Colours are 24 bits, red in the low byte.
using FigureColour = uint32_t;

enum : FigureColour {
    FIGURE_HIGHLIGHT = 0x55FF,        // current diamonds, layers and points
    FIGURE_POINT = 0x55FFFF,          // points that are not current
    FIGURE_MODEL_HIGHLIGHT = 0xAA00FF,
};

// What the elements read of the engine objects behind the items; the model
// tree installs it.
struct FigureModelAccess {
    // The object's geometric model of kind 1-3 (the model tree's rule), or
    // null.
    std::function<const Kavem::GeometricModel*(Kavem::IQueryGuid* object, uint32_t kind)> geometricModel;
    // A new polyhedron of the model in its own space, turned half a turn
    // about x when turned; null for an empty model. The caller deletes it.
    std::function<POLYHEDRON*(const Kavem::GeometricModel* model, bool turned)> modelPolyhedron;
    // The diamond item's zone model (made on first use), or null.
    std::function<ZoneCalc::ZoneModel*(SceneItem* item)> zones;
    // An engine defect's point model (its vertices and placement), or null.
    std::function<const Kavem::GeometricModel*(Kavem::IQueryGuid* defect)> defectModel;
    // The workspace's current work-mode index (0 when unset).
    std::function<int()> workMode;
    // The layout's engine-geometry flag (set when unset).
    std::function<bool()> engineGeometry;
};
void SetFigureModelAccess(FigureModelAccess access);
const FigureModelAccess& GetFigureModelAccess();

// ---- Model drawing ---------------------------------------------------------------

// The view similarity composed with the model's placement, as an OpenGL
// matrix (column order).
void ModelMatrix(const Kavem::GeometricModel& model, const CONFORM& view, double out[16]);
// The view's (0, 0, 1) taken back into model coordinates (not normalised):
// through the inverse of the composed matrix, or of the view rotation when
// that matrix is singular.
DEVORU ModelViewDirection(const Kavem::GeometricModel& model, const CONFORM& view);
// Whether a side's loop turns the way of its normal at every vertex from the
// third on.
bool IsConvexSide(const Kavem::GeometricModel& model, const Kavem::PHSide& side);

// Bones as GL_LINES. Normal rule 2: the view direction d for every bone;
// 1: d when a side of the bone faces the viewer, else (0, 1, 0.2) taken back
// the same way; 0: the normal of the side nearer to d (the second on a
// tie). The shift moves each vertex 0.002 of its distance away from the
// vertices' centroid.
void DrawModelEdges(const Kavem::GeometricModel& model, const CONFORM& view, bool highlighted,
                    FigureColour highlight, int normalRule, bool outwardShift);
// Bones unlit; with frontBack, those whose sides both face away in a near
// black.
void DrawModelWire(const Kavem::GeometricModel& model, const CONFORM& view, bool highlighted, FigureColour highlight,
                   bool frontBack, bool outwardShift);
// Sides as polygons; non-convex ones through the GLU tessellator unless
// back faces are drawn as lines.
void DrawModelFaces(const Kavem::GeometricModel& model, const CONFORM& placement, bool highlighted,
                    FigureColour highlight, double brightness);
// Translucent sides for the frame's face list: nothing when another element
// claimed the list this frame; else the material becomes the list's current
// one and the cache its owner faces, filled (model coordinates) only when
// empty. Without a cache the faces go into the list under a material of
// their own.
void CollectModelFaces(const Kavem::GeometricModel& model, const CONFORM& view, bool highlighted,
                       FigureColour highlight, double brightness, TransparentFaceList& list,
                       std::vector<TransparentFace>* cache);
// Bones projected onto the device context (x = origin x + sx y, y = origin
// y - sz z after the view): those between two back sides in half the colour
// first, then the others.
void DrawModelEdges2D(SceneDC& dc, const Kavem::GeometricModel& model, const SIMILARITY& view, double sx,
                      double sy, const int32_t origin[2], bool highlighted, FigureColour highlight);
// A small sphere at the point.
// The similarity as an OpenGL column-major 4 x 4 matrix.
void GlMatrix(const SIMILARITY& s, double out[16]);
void DrawPoint3D(const DEVORU& point, const SIMILARITY& view, bool highlighted);
// A circle round the projected point: radius 2.5 in the highlight colour,
// else 2.0 in the point colour.
void DrawPoint2D(SceneDC& dc, const DEVORU& point, const SIMILARITY& view, double sx, double sy,
                 const int32_t origin[2], bool highlighted);

// ---- Diamonds and inclusions ---------------------------------------------------------

// The zone-side material by distance: 0 normal above 0.02, 1 near above
// 0.01, 2 close.
int ZoneSideMaterial(double distance);
// Zone sides as filled polygons, coloured by their distance.
void DrawZoneSides(const ZoneCalc::ZoneModel& zones, const SIMILARITY& view, bool highlighted, FigureColour highlight,
                   double brightness);
// The model's sides, in view coordinates, as translucent faces of the
// frame under a material of their own.
void CollectDiamondFaces(const Kavem::GeometricModel& model, const SIMILARITY& view, bool highlighted,
                         FigureColour highlight, TransparentFaceList& list);
// The status colour tables, 24 bits, red in the low byte: an inclusion's
// by its key (the aux code when negative, else the allocation status) and
// an engine defect's by its status.
FigureColour InclusionStatusColour(int key, bool selected);
FigureColour DefectStatusColour(int status, bool selected);
// The key of the inclusion status table.
int InclusionColourKey(const C3DInclusionContainer& container);
// Spheres at the points of the model, in the status colour.
void DrawDefectPoints3D(const Kavem::GeometricModel& points, const SIMILARITY& view, int status, bool selected);
// Circles round the projected points.
void DrawDefectPoints2D(SceneDC& dc, const Kavem::GeometricModel& points, const SIMILARITY& view, double sx,
                        double sy, const int32_t origin[2], bool current);
// The inclusion as solid polygons (and a part's dividing disc); false when
// nothing is drawn.
bool DrawInclusionSolid(const C3DInclusionContainer& container, const SIMILARITY& view, bool selected);
// The inclusion's images seen through the facets of the diamond (defects
// modes 4 and 5); false when nothing is drawn.
bool DrawInclusionReflections(const C3DInclusionContainer& container, const CONFORM& view, const POLYHEDRON* diamond,
                              double refractiveIndex, int mode);
// 1 - R: the part of the light that leaves through a facet whose unit
// normal makes cos c with the view direction (index x).
double FacetTransmission(double c, double x);

// True for an object whose parametric cut is one of the step cuts.
bool IsStepCut(Kavem::IQueryGuid* object);

// ---- Elements ----------------------------------------------------------------------
// Draw takes the scene's SceneDC as its context in a 2D view (null draws
// nothing there); a 3D view passes its window.

class ItemElement : public FigureViewportElement {
public:
    explicit ItemElement(SceneItem* item) : item_(item) {}
    SceneItem* GetItem() const override { return item_; }
    void Invalidate() override {}

private:
    SceneItem* item_;
};

class PointElement final : public ItemElement {
public:
    // point: the item's own, not owned.
    PointElement(SceneItem* item, const DEVORU* point) : ItemElement(item), point_(point) {}
    void Draw(void* context, SceneCamera& camera) override;

private:
    const DEVORU* point_;
};

class LayerElement final : public ItemElement {
public:
    LayerElement(SceneItem* item, Kavem::IQueryGuid* layer) : ItemElement(item), layer_(layer) {}
    void Draw(void* context, SceneCamera& camera) override;

private:
    Kavem::IQueryGuid* layer_;
};

class SolutionElement final : public ItemElement {
public:
    using ItemElement::ItemElement;
    void Draw(void*, SceneCamera&) override {}
};

// Answers for the inclusions group and each of its members.
class DefectsElement final : public ItemElement {
public:
    using ItemElement::ItemElement;
    void Draw(void*, SceneCamera&) override {}
    bool IsFor(const SceneItem* item) const override;
};

class GeometricModelElement final : public ItemElement {
public:
    GeometricModelElement(SceneItem* item, Kavem::IQueryGuid* object) : ItemElement(item), object_(object) {}
    ~GeometricModelElement() override;
    void Draw(void* context, SceneCamera& camera) override;
    // Forgets the compiled model and empties the face cache.
    void Invalidate() override;

    unsigned DisplayList() const { return list_; }
    const std::vector<TransparentFace>& FaceCache() const { return cache_; }

private:
    Kavem::IQueryGuid* object_;
    unsigned list_ = 0;
    const Kavem::GeometricModel* compiled_ = nullptr;
    std::vector<TransparentFace> cache_;
    uint32_t cacheKind_ = 1;
};

class DiamondElement final : public ItemElement {
public:
    DiamondElement(SceneItem* item, Kavem::IQueryGuid* diamond) : ItemElement(item), diamond_(diamond) {}
    // Render mode 1 (edges), 2 (edges and zone sides), 3 (translucent
    // faces) and 7 (the traced stone, current diamond only).
    void Draw(void* context, SceneCamera& camera) override;

private:
    Kavem::IQueryGuid* diamond_;
};

// One inclusion item: the engine's point-like defect, or the viewer's
// inclusion container (neither owned).
class DefectElement final : public ItemElement {
public:
    DefectElement(SceneItem* item, Kavem::IQueryGuid* defect, C3DInclusionContainer* container)
        : ItemElement(item), defect_(defect), container_(container)
    {
    }
    void Draw(void* context, SceneCamera& camera) override;

private:
    Kavem::IQueryGuid* defect_;
    C3DInclusionContainer* container_;
};
