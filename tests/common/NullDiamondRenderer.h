// A diamond renderer that draws nothing: tests derive from it and override
// the operations they watch. It counts references but never deletes itself.
#pragma once

#include "radiel/IDiamondHDRRenderer.h"

// Answers every call at once with a fixed value and keeps no picture, settings or device, so the
// calls can come in any order. The reference count is the only state and no answer depends on it.
// Since the count frees nothing, whoever creates the object must also destroy it, after its last
// user is done.
class NullDiamondRenderer : public IDiamondHDRRenderer {
public:
    virtual ~NullDiamondRenderer() = default;

    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    int32_t GetRendererKind() override { return 6; }
    int32_t IsIdle() override { return 1; }
    int32_t SetHDRData(IHDRData*) override { return 0; }
    // Writes null so that the caller never reads an unset pointer; data given to SetHDRData is not
    // kept and cannot come back here. The out pointer itself must not be null.
    int32_t GetHDRData(IHDRData** out) override
    {
        *out = nullptr;
        return 0;
    }
    int32_t Prepare(int32_t, int32_t) override { return 0; }
    int32_t DrawEnvironment() override { return 0; }
    int32_t Present(double, int32_t) override { return 1; }
    // The buffer is left untouched, so the caller still finds in it whatever it held before.
    int32_t ReadImage(double, uint8_t*) override { return 0; }
    void DrawFacetPaths(int32_t, const gemrender::TraceBuffers&, int32_t, int32_t) override {}
    int32_t Command(int32_t, int32_t, int32_t) override { return 0; }
    int32_t DrawSurface() override { return 0; }
    int32_t CopyRegion(const InclusionRegion*) override { return 0; }
    int32_t PasteRegion(const InclusionRegion*) override { return 0; }
    int32_t DrawInclusionMesh(const InclusionMesh*, const InclusionLight*, float) override { return 0; }
    int32_t SelectInclusionProgram(const int32_t*, const double[3], int32_t, float) override { return 0; }
    int32_t CommitInclusionMesh(const InclusionMesh*, int32_t) override { return 0; }
    int32_t DrawInclusionFace(const InclusionFace*, const double[3]) override { return 0; }
    int32_t DrawInclusionFaceLit(const InclusionFace*, const double[3], const gemrender::TraceBuffers*) override
    {
        return 0;
    }
    int32_t Unsupported() override { return 2; }
    int32_t DrawWireframe() override { return 0; }
    int32_t CompositeBackground(const double[3], float) override { return 0; }
    int32_t ClearWithColour(const double[3]) override { return 0; }
    int32_t SetLightingOverride(int32_t, const double[3]) override { return 0; }
    // Both pointers are written without a check; the answer is 4096 by 4096 whatever the flag.
    int32_t GetMaximumImageSize(uint32_t* w, uint32_t* h, bool) override
    {
        *w = *h = 4096;
        return 0;
    }
    int32_t DrawInclusionMeshTinted(const InclusionMesh*, const InclusionLight*, float, const double[3]) override
    {
        return 0;
    }
    int32_t DrawInclusionFaceTinted(const InclusionFace*, const double[3], const double[3]) override { return 0; }
    int32_t DrawInclusionFaceLitTinted(const InclusionFace*, const double[3], const gemrender::TraceBuffers*,
                                       const double[3]) override
    {
        return 0;
    }

    // Starts at 0, so creation is not counted: two AddRef and one Release leave 1, and balanced
    // use returns to 0.
    int refs = 0;
};
