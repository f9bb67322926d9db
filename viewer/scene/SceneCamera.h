#pragma once
// The view state of one scene window: the view transform, the render
// modes of the drawing channels, colours and brightness, the lighting
// preset of the rendered diamond, the stereo eye and the translucent faces
// of the frame being drawn. A plain record every drawing routine receives.

#include "devoru/Devoru.h"

#include <memory>
#include <vector>

class IPhotoItem;
class POLYHEDRON;

struct FaceMaterial {
    float diffuse[4] = {0, 0, 0, 1};
    double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column order
    CONFORM placement{getIdentitySpin(), DEVORU(0, 0, 0), 1.0};
    bool useMatrix = false;
};

struct TransparentFace {
    std::vector<DEVORU> vertices;
    int32_t material = -1;  // -1: a face of an element's own cache
    DEVORU normal{0, 0, 0};
    DEVORU centroid{0, 0, 0};
    int32_t primitive = 9;  // polygon
};

// Translucent faces of one frame, drawn afterwards in depth order.
class TransparentFaceList {
public:
    int AddMaterial(const FaceMaterial& material);
    void AddFace(const TransparentFace& face) { faces_.push_back(face); }
    // Frees faces and materials and lets the owner's faces go; the
    // current material stays.
    void Clear();
    const std::vector<TransparentFace>& Faces() const { return faces_; }
    const std::vector<FaceMaterial>& Materials() const { return materials_; }
    // Records by index, valid until the next one is added.
    TransparentFace& Face(int index) { return faces_[static_cast<size_t>(index)]; }
    FaceMaterial& Material(int index) { return materials_[static_cast<size_t>(index)]; }
    int FaceCount() const { return static_cast<int>(faces_.size()); }

    // An element's own cached faces, drawn with the current material; the
    // first element to claim the frame owns them.
    const std::vector<TransparentFace>* ownerFaces = nullptr;
    FaceMaterial currentMaterial;

private:
    std::vector<FaceMaterial> materials_;
    std::vector<TransparentFace> faces_;
};

class SceneCamera {
public:
    SceneCamera();

    void SetConform(const CONFORM& view) { view_ = view; }
    CONFORM GetConform() const { return view_; }
    // c composed before the present view: every relative camera motion.
    void ApplyConform(const CONFORM& c);
    SIMILARITY GetSimilarity() const { return SIMILARITY(view_); }
    // Channels 0-3; 0 for another channel.
    int GetRenderMode(int channel) const;
    // Channels 0-3 and values 0-7 only.
    void SetRenderMode(int channel, int value);
    // The five render-mode values (the fifth the model source).
    void CopyRenderModes(const SceneCamera& other);
    // The polyhedron (null allowed); the index when above 0.
    void SetRefractionBody(const POLYHEDRON* polyhedron, double refractiveIndex);
    const POLYHEDRON* GetPolyhedron() const { return diamondPolyhedron; }
    TransparentFaceList& GetFaceList() { return *faceList_; }

    int32_t mode = 1;  // 1 an OpenGL 3D view, else 2D
    const POLYHEDRON* diamondPolyhedron = nullptr;
    double refractiveIndex = 1.0;
    int32_t origin2D[2] = {256, 256};
    int32_t renderModes[5] = {2, 0, 0, 0, 2};
    double backgroundColour[3] = {0.2, 0.2, 0.2};
    double solidBrightness = 1.0;
    double transparentBrightness = 1.0;
    double brightness = 1.0;
    // Office: the first lighting that shows a stone in its own colours.
    int32_t lightingType = 1;
    int32_t renderQuality = 2;
    IPhotoItem* photoProjection = nullptr;
    double photoZoom = 1.0;
    bool alternatePass = false;
    int32_t stereo = 0;
    int32_t eye = 0;

private:
    CONFORM view_;
    std::unique_ptr<TransparentFaceList> faceList_;
};
