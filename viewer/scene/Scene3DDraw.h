#pragma once
// The 3D side of scene tools: a tool's custom draw adds figures (one
// material with its placement) made of facets (one polygon each) to the
// camera's translucent face list; the view draws them, grouped by material
// and depth-sorted, after every tool added its own.

#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneContext.h"

#include <memory>
#include <vector>

class IRenderFacet {
public:
    virtual int GetVersion() = 0;
    virtual int GetVertexCount() = 0;
    // index below the count
    virtual DEVORU* GetVertex(int index) = 0;
    virtual int GetMaterialIndex() = 0;
    virtual DEVORU* GetNormal() = 0;
    // The caller writes the centroid through the pointer.
    virtual DEVORU* GetCentroid() = 0;
    virtual int GetPrimitive() = 0;
    virtual void AddVertex(const DEVORU* vertex) = 0;
    virtual void AddVertexXYZ(double x, double y, double z) = 0;
    virtual void SetNormal(const DEVORU* normal) = 0;
    virtual void SetPrimitive(int kind) = 0;

protected:
    virtual ~IRenderFacet() = default;
};

class IRenderFigure {
public:
    virtual int GetVersion() = 0;
    // A polygon (primitive 9) of this figure's material, owned by the figure.
    virtual IRenderFacet* AddFacet() = 0;
    virtual float* GetColour() = 0;
    virtual double* GetMatrix() = 0;
    virtual CONFORM* GetConform() = 0;
    virtual bool GetUseMatrix() = 0;
    virtual void SetColour(const float* colour) = 0;
    virtual void SetMatrix(const double* matrix) = 0;
    virtual void SetConform(const CONFORM* placement) = 0;
    virtual void SetUseMatrix(bool use) = 0;

protected:
    virtual ~IRenderFigure() = default;
};

class I3DSceneDraw {
public:
    virtual int GetVersion() = 0;
    virtual ISceneContext3D* Get3DContext() = 0;
    // A new material: opaque white, identity matrix and placement, no
    // matrix use. The figure is the draw object's.
    virtual IRenderFigure* AddFigure() = 0;
    // Empties the face list; figures and facets got before are dead.
    virtual void Clear() = 0;
    virtual void* GetFaceList() = 0;

protected:
    virtual ~I3DSceneDraw() = default;
};

// The wrappers hold indices and look their record up on every call.
class CRenderFacet final : public IRenderFacet {
public:
    CRenderFacet(TransparentFaceList* list, int index) : list_(list), index_(index) {}
    int GetVersion() override { return 1; }
    int GetVertexCount() override { return static_cast<int>(Face().vertices.size()); }
    DEVORU* GetVertex(int index) override { return &Face().vertices[static_cast<size_t>(index)]; }
    int GetMaterialIndex() override { return Face().material; }
    DEVORU* GetNormal() override { return &Face().normal; }
    DEVORU* GetCentroid() override { return &Face().centroid; }
    int GetPrimitive() override { return Face().primitive; }
    void AddVertex(const DEVORU* vertex) override
    {
        if (vertex)
            Face().vertices.push_back(*vertex);
    }
    void AddVertexXYZ(double x, double y, double z) override { Face().vertices.emplace_back(x, y, z); }
    void SetNormal(const DEVORU* normal) override
    {
        if (normal)
            Face().normal = *normal;
    }
    void SetPrimitive(int kind) override { Face().primitive = kind; }

private:
    TransparentFace& Face() { return list_->Face(index_); }
    TransparentFaceList* list_;
    int index_;
};

class CRenderFigure final : public IRenderFigure {
public:
    CRenderFigure(TransparentFaceList* list, int material) : list_(list), material_(material) {}
    int GetVersion() override { return 1; }
    IRenderFacet* AddFacet() override;
    float* GetColour() override { return Material().diffuse; }
    double* GetMatrix() override { return Material().matrix; }
    CONFORM* GetConform() override { return &Material().placement; }
    bool GetUseMatrix() override { return Material().useMatrix; }
    void SetColour(const float* colour) override;
    void SetMatrix(const double* matrix) override;
    void SetConform(const CONFORM* placement) override;
    void SetUseMatrix(bool use) override { Material().useMatrix = use; }

private:
    FaceMaterial& Material() { return list_->Material(material_); }
    TransparentFaceList* list_;
    int material_;
    std::vector<std::unique_ptr<CRenderFacet>> facets_;
};

// Made by the view for one 3D pass over the camera's face list.
class CVitrel3DSceneDraw final : public I3DSceneDraw {
public:
    CVitrel3DSceneDraw(ISceneContext* context, TransparentFaceList* list) : context_(context), list_(list) {}
    int GetVersion() override { return 1; }
    ISceneContext3D* Get3DContext() override { return context_ ? context_->Get3DContext() : nullptr; }
    IRenderFigure* AddFigure() override;
    void Clear() override;
    void* GetFaceList() override { return list_; }

private:
    ISceneContext* context_;
    TransparentFaceList* list_;
    std::vector<std::unique_ptr<CRenderFigure>> figures_;
};

// The drawing order of the list's faces: by material index ascending, and
// within a material by centroid . direction ascending (stable).
std::vector<int> SortFaces(const TransparentFaceList& list, const DEVORU& direction);
// The direction faces are sorted along: (0, 0, -1), or with the first
// material's matrix in use that direction in its placement's frame.
DEVORU FaceSortDirection(const TransparentFaceList& list);
// Draws the list's faces in that order into the current GL context with
// blending and polygon fill: each material's colour as diffuse material,
// its matrix multiplied on while its flag is set.
// The owner faces first (an element's cache under the current material),
// then the list's own faces.
void DrawTransparentFaces(const TransparentFaceList& list);
