/*
 * Keeps an inclusion's own mesh under a placement and derives from it the placed mesh that is
 * shown. Changes of mesh, placement or view all end in place, which maps the own mesh afresh.
 * Separately, the material is stored as a section holding just the fields its mask names, and
 * InclusionSurfaceResponse works out how a surface with that material shares and reflects a ray.
 */
#include "rendering/Inclusion.h"

#include "gemrender/FacetOptics.h"
#include "rendering/inclusions/Sections.h"

#include <cmath>
#include <cstring>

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

// Takes a deep copy, so the caller keeps its mesh; null drops both the own and the placed mesh.
void CInclusion::SetMesh(const TEXTURED_POLYHEDRON* mesh)
{
    if (!mesh) {
        mesh_.reset();
        placed_.reset();
        return;
    }
    auto copy = std::make_unique<TEXTURED_POLYHEDRON>();
    CopyMapped(*copy, *mesh, IdentityPlacement());
    // Done before place, because CopyMapped recomputes the derived values only for a source that
    // has them.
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

// placement_ is untouched, so the next SetPlacement, ApplyMap or SetMesh replaces this view.
void CInclusion::ShowWithMap(const CONFORM& map) { place(map >> placement_); }

// Maps from mesh_, not from the last placed mesh, so rounding does not build up over many moves.
// Without a mesh nothing is placed, but a stored placement still serves a later SetMesh.
void CInclusion::place(const CONFORM& map)
{
    if (!mesh_)
        return;
    auto placed = std::make_unique<TEXTURED_POLYHEDRON>();
    CopyMapped(*placed, *mesh_, map);
    placed_ = std::move(placed);
}

namespace {

constexpr char kMaterialTag[4] = {'0', '0', 'M', 'I'};

// The fields in bit order: their stored sizes.
constexpr uint32_t kFieldBytes[8] = {24, 8, 8, 8, 8, 8, 4, 8};

}  // namespace

// Mask 0x41 has bits 0 and 6 set and gives 24 + 4 = 28. Bits above 7 add nothing.
uint32_t MaterialFieldSize(uint32_t mask)
{
    uint32_t size = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (mask & (1u << bit))
            size += kFieldBytes[bit];
    return size;
}

void WriteMaterialSection(IWriteStream* s, const CInclusionMaterial& m)
{
    using namespace rendering;
    s->RawWrite(kMaterialTag, 4);
    PutU32(s, m.mask);
    PutU32(s, m.word);
    PutU32(s, 0);
    PutU32(s, MaterialFieldSize(m.mask));
    // Indexed by bit number; entry 0 is null because bit 0 is the colour, written as three
    // doubles.
    const double* doubles[6] = {nullptr, &m.refractiveIndex, &m.absorbedShare, &m.surfaceFactor, &m.splitFactor,
                                &m.baseReflectance};
    for (int bit = 0; bit < 8; ++bit) {
        if (!(m.mask & (1u << bit)))
            continue;
        if (bit == 0)
            for (double c : m.colour)
                PutF64(s, c);
        else if (bit <= 5)
            PutF64(s, *doubles[bit]);
        else if (bit == 6)
            PutU32(s, uint32_t(m.lastWord));
        else
            PutF64(s, m.lastValue);
    }
}

bool ReadMaterialSection(IReadStream* s, CInclusionMaterial& m)
{
    using namespace rendering;
    char tag[4];
    if (s->RawRead(tag, 4) != 4 || std::memcmp(tag, kMaterialTag, 4) != 0)
        throw SectionTagMismatch();
    m.Reset();
    uint32_t mask = 0, word = 0, zero = 0, length = 0;
    if (!GetU32(s, mask) || !GetU32(s, word) || !GetU32(s, zero) || !GetU32(s, length))
        return false;
    const uint32_t need = MaterialFieldSize(mask);
    // Mask 0x03 needs 24 + 8 = 32 bytes; a stored length of 24 is skipped whole, while 40 is read
    // and its last 8 bytes skipped.
    if (length < need)
        return SkipBytes(s, length);
    double* doubles[6] = {nullptr, &m.refractiveIndex, &m.absorbedShare, &m.surfaceFactor, &m.splitFactor,
                          &m.baseReflectance};
    for (int bit = 0; bit < 8; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        bool ok = true;
        if (bit == 0)
            ok = GetF64(s, m.colour[0]) && GetF64(s, m.colour[1]) && GetF64(s, m.colour[2]);
        else if (bit <= 5)
            ok = GetF64(s, *doubles[bit]);
        else if (bit == 6)
            ok = GetI32(s, m.lastWord);
        else
            ok = GetF64(s, m.lastValue);
        if (!ok)
            return false;
    }
    return SkipBytes(s, length - need);
}

InclusionResponse InclusionSurfaceResponse(const DEVORU& direction, const DEVORU& normal,
                                           const CInclusionMaterial& material, double weight, double stoneIndex)
{
    // Cosine of the angle of incidence, positive when the ray runs against the normal.
    const double c = -(normal | direction);
    const double eta = stoneIndex / material.refractiveIndex;
    const double r1 = gemrender::FresnelReflectance(c, eta);
    // Snell's law on the part along the surface. A sine of 0.5 with eta 1.5 gives length 0.75, and
    // the step below adds the normal part, about -0.66. A sine of 0.8 gives 1.2: total reflection,
    // so t stays along the surface and is only scaled to unit length.
    DEVORU t = (direction + normal * c) * eta;
    const double t2 = t | t;
    if (t2 <= 1)
        t = t + normal * -std::sqrt(1 - t2);
    const double len = std::sqrt(t | t);
    if (len > 0)
        t = t / len;
    const double r2 = gemrender::FresnelReflectance(normal | t, eta);
    const double a = material.absorbedShare, sp = material.splitFactor, f = material.surfaceFactor,
                 b = material.baseReflectance;
    InclusionResponse r;
    r.values[0] = (b + (1 - r2) * (1 - r1) * f * (1 - b)) * (1 - a);
    // This value and the next split weight * (1 - a) by sp: weight 1, a 0.2 and sp 0.25 give 0.6
    // and 0.2.
    r.values[1] = (1 - a) * (1 - sp) * weight;
    r.values[2] = weight * sp * (1 - a);
    // Mirrors the ray by turning round its part along the normal: straight in along -normal comes
    // back along normal.
    r.reflected = direction + normal * (2 * c);
    return r;
}
