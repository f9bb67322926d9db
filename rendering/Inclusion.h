// The renderer's inclusion: a mesh under a placement with its optical
// material, and the mesh as placed for the current view.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/Crystal.h"
#include "rendering/InclusionMesh.h"

#include <memory>

// The inclusion's optical material is the renderer's medium record.
using CInclusionMaterial = gemrender::InclusionMedium;

class IInclusion {
public:
    virtual uint8_t IsEnabled() const = 0;
    virtual void SetEnabled(uint8_t enabled) = 0;
    virtual const TEXTURED_POLYHEDRON* GetMesh() const = 0;
    virtual void SetMesh(const TEXTURED_POLYHEDRON* mesh) = 0;
    virtual const TEXTURED_POLYHEDRON* GetPlacedMesh() const = 0;
    virtual const CONFORM& GetPlacement() const = 0;
    virtual void SetPlacement(const CONFORM& map) = 0;
    // The placement becomes map after the current placement.
    virtual void ApplyMap(const CONFORM& map) = 0;
    virtual CInclusionMaterial& GetMaterial() = 0;
    virtual CInclusionMaterial& GetMaterial2() = 0;
    virtual void SetMaterial(const CInclusionMaterial& material) = 0;
    // The placed mesh for map after the placement; the placement stays.
    virtual void ShowWithMap(const CONFORM& map) = 0;
    virtual ~IInclusion() = default;
};

class CInclusion : public IInclusion {
public:
    CInclusion();
    CInclusion(const CONFORM& placement, const TEXTURED_POLYHEDRON& mesh);

    uint8_t IsEnabled() const override { return enabled_; }
    void SetEnabled(uint8_t enabled) override { enabled_ = enabled; }
    const TEXTURED_POLYHEDRON* GetMesh() const override { return mesh_.get(); }
    void SetMesh(const TEXTURED_POLYHEDRON* mesh) override;
    const TEXTURED_POLYHEDRON* GetPlacedMesh() const override { return placed_.get(); }
    const CONFORM& GetPlacement() const override { return placement_; }
    void SetPlacement(const CONFORM& map) override;
    void ApplyMap(const CONFORM& map) override;
    CInclusionMaterial& GetMaterial() override { return material_; }
    CInclusionMaterial& GetMaterial2() override { return material_; }
    void SetMaterial(const CInclusionMaterial& material) override { material_ = material; }
    void ShowWithMap(const CONFORM& map) override;

    double factors[3] = {1.0, 1.0, 1.0};

private:
    void place(const CONFORM& map);

    uint8_t enabled_ = 1;
    std::unique_ptr<TEXTURED_POLYHEDRON> mesh_;
    std::unique_ptr<TEXTURED_POLYHEDRON> placed_;
    CONFORM placement_;
    CInclusionMaterial material_;
};

// The plug-in's default view placement: the identity.
const CONFORM& DefaultViewPlacement();
// The identity placement.
CONFORM IdentityPlacement();

class IReadStream;
class IWriteStream;

// The material section "00MI": a 20-byte fixed part (tag, mask, word, 0,
// field size) and the fields whose mask bits are set, in bit order.
uint32_t MaterialFieldSize(uint32_t mask);
void WriteMaterialSection(IWriteStream* stream, const CInclusionMaterial& material);
// Resets the material, then reads the fields the stored mask names; a field
// size smaller than they need is skipped whole (defaults kept), a larger
// one has its rest skipped. Throws SectionTagMismatch for another tag.
bool ReadMaterialSection(IReadStream* stream, CInclusionMaterial& material);

// What an inclusion surface does to a ray along a unit direction meeting it
// with a unit normal, inside a stone of index stoneIndex.
struct InclusionResponse {
    double values[3];
    DEVORU reflected;
};
InclusionResponse InclusionSurfaceResponse(const DEVORU& direction, const DEVORU& normal,
                                           const CInclusionMaterial& material, double weight, double stoneIndex);
