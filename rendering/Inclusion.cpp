#include "rendering/Inclusion.h"

CONFORM IdentityPlacement()
{
    SPIN identity;
    identity.w = 1;
    identity.x = identity.y = identity.z = 0;
    return CONFORM(identity, DEVORU(0, 0, 0), 1.0);
}

const CONFORM& DefaultViewPlacement()
{
    static const CONFORM placement = IdentityPlacement();
    return placement;
}

CInclusion::CInclusion() : placement_(IdentityPlacement()) {}

CInclusion::CInclusion(const CONFORM& placement, const TEXTURED_POLYHEDRON& mesh) : placement_(placement)
{
    SetMesh(&mesh);
}

void CInclusion::SetMesh(const TEXTURED_POLYHEDRON* mesh)
{
    if (!mesh) {
        mesh_.reset();
        placed_.reset();
        return;
    }
    auto copy = std::make_unique<TEXTURED_POLYHEDRON>();
    CopyMapped(*copy, *mesh, IdentityPlacement());
    ComputeDerived(*copy);
    mesh_ = std::move(copy);
    place(placement_);
}

void CInclusion::SetPlacement(const CONFORM& map)
{
    placement_ = map;
    place(placement_);
}

void CInclusion::ApplyMap(const CONFORM& map)
{
    placement_ = map >> placement_;
    place(placement_);
}

void CInclusion::ShowWithMap(const CONFORM& map) { place(map >> placement_); }

void CInclusion::place(const CONFORM& map)
{
    if (!mesh_)
        return;
    auto placed = std::make_unique<TEXTURED_POLYHEDRON>();
    CopyMapped(*placed, *mesh_, map);
    placed_ = std::move(placed);
}
