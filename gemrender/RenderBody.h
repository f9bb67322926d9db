// The stone as the renderer sees it: a placed polyhedron, its crystal and
// one optical record per side and per bone. The per-side records are
// derived from the side normals by the stored settings; d below is a side's
// normal dotted with R, the normal of side 0 of the source polyhedron (the
// table of a cut stone).
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/Polyhedron.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gemrender {

class CCrystal;

struct SideRecord {
    uint8_t open = 1;        // light is exchanged with the lighting here
    double glow = 0.0;       // weight of the lighting's brightness added on exit
    uint8_t reserved = 0;                // highlight the facet in the wire frame
    float values[3] = {0, 0, 0};         // its highlight colour
    uint8_t typed = 0;         // a mirror that lets no light through
    double typedWeight = 0.0;  // energy lost at each reflection from it
};

struct BoneRecord {
    float values[3] = {0.0f, 1.0f, 1.0f};
};

enum TypedSetting { TYPED_NONE = 0, TYPED_BACK = 1, TYPED_NON_FRONT = 2 };

class RenderBody {
public:
    // Neither the polyhedron nor the crystal is owned.
    RenderBody(const CONFORM& placement, const POLYHEDRON* source, const CCrystal* crystal);

    // The optic axis in the scene: (0, 0, 1) turned by the optic-axis
    // rotation, then by the placement's rotation.
    DEVORU Axis() const;

    // A fresh copy of the source moved by shift becomes the current
    // polyhedron; every record is re-derived.
    void SetPolyhedron(const DEVORU& shift);
    // A copy of the current polyhedron, its facets made convex and put in
    // the order of their centres along direction, becomes current with
    // fresh records. RestoreViewPolyhedron makes the polyhedron current
    // before the first such call current again, with the records it had.
    void SetViewPolyhedron(const DEVORU& direction);
    void RestoreViewPolyhedron();
    bool HasViewPolyhedron() const { return viewed_ != nullptr; }
    void Rebuild();
    // Fresh side records, weights and flags cleared, the typed setting
    // applied again.
    void ResetSideRecords();

    void SetFacingOnly(bool on);
    void SetFacingWeight(double w);
    void SetSideWeight(double w);
    void SetChessboard(bool on);
    void SetOpenFlags(bool chessboard, bool facingOnly);
    void SetTypedSetting(int type, double value);

    const CCrystal* Crystal() const { return crystal_; }
    const POLYHEDRON& Current() const { return *current_; }
    const std::vector<SideRecord>& Sides() const { return sides_; }
    // For the trace driver's marking of the facets facing facet 0.
    std::vector<SideRecord>& SideRecords() { return sides_; }
    const std::vector<BoneRecord>& Bones() const { return bones_; }
    bool FacingOnly() const { return facingOnly_; }
    bool Chessboard() const { return chessboard_; }
    double FacingWeight() const { return facingWeight_; }
    double SideWeight() const { return sideWeight_; }
    int TypedType() const { return typedType_; }
    double TypedValue() const { return typedValue_; }

    CONFORM placement;
    SPIN opticAxisRotation;
    int32_t kind = 1;
    int32_t cutCode = 0;  // the cutting identifier of the stone's cut model

private:
    // N | R of side i of the current polyhedron.
    double facing(int side) const;
    void freshRecords();

    const CCrystal* crystal_;
    const POLYHEDRON* source_;
    std::unique_ptr<POLYHEDRON> moved_;
    const POLYHEDRON* current_;
    std::unique_ptr<POLYHEDRON> viewed_;
    const POLYHEDRON* beforeView_ = nullptr;
    std::vector<BoneRecord> bonesBeforeView_;
    std::vector<SideRecord> sidesBeforeView_;
    std::vector<BoneRecord> bones_;
    std::vector<SideRecord> sides_;
    uint8_t flagA_ = 0;
    bool facingOnly_ = false;
    uint8_t flagB_ = 1;
    double facingWeight_ = 0;
    double sideWeight_ = 0;
    bool chessboard_ = false;
    int32_t typedType_ = TYPED_NONE;
    double typedValue_ = 0;
};

}  // namespace gemrender
