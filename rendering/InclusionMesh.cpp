/*
 * Copies, measures, converts and stores textured meshes. CopyMapped is the common route for
 * placing a mesh, also for one built from a polyhedron, while ToPolyhedron goes the other way
 * under 16-bit limits. MeshSection stores a mesh as one block of type 0 and checks counts and
 * indices as it reads. In memory a loop may repeat its first index at the end; the stored form
 * leaves that out and reading puts it back.
 */
#include "rendering/InclusionMesh.h"

#include "gemrender/Polyhedron.h"
#include "rendering/inclusions/Sections.h"

#include <algorithm>
#include <cmath>

void Clear(TEXTURED_POLYHEDRON& mesh) { mesh = TEXTURED_POLYHEDRON(); }

// Demands one texture list per side, but does not look at indices or at the lengths of the lists.
bool IsValid(const TEXTURED_POLYHEDRON& mesh)
{
    return !mesh.vertices.empty() && !mesh.bones.empty() && !mesh.sides.empty() &&
           mesh.textureCoordinates.size() == mesh.sides.size();
}

// Old results are cleared first, so a mesh without vertices or sides ends with derivedValid 0. The
// centre is the mean of the vertices and the radius the greatest distance from it, which need not
// be the smallest enclosing sphere.
void ComputeDerived(TEXTURED_POLYHEDRON& mesh)
{
    mesh.loopLengths.clear();
    mesh.centre = DEVORU(0, 0, 0);
    mesh.radius = 0;
    mesh.derivedValid = 0;
    if (mesh.vertices.empty() || mesh.sides.empty())
        return;
    for (const InclusionSide& side : mesh.sides) {
        int32_t n = 0;
        // Stops before the first index comes round again: the loops 5,6,7,5 and 5,6,7 both give 3.
        // An empty loop gets 0, to keep one length per side.
        while (n + 1 < int32_t(side.loop.size()) && side.loop[n + 1] != side.loop[0])
            ++n;
        mesh.loopLengths.push_back(side.loop.empty() ? 0 : n + 1);
    }
    DEVORU sum(0, 0, 0);
    for (const DEVORU& v : mesh.vertices)
        sum = sum + v;
    mesh.centre = sum / double(mesh.vertices.size());
    for (const DEVORU& v : mesh.vertices)
        mesh.radius = std::max(mesh.radius, abs(v - mesh.centre));
    mesh.derivedValid = 1;
}

// The result is built apart and moved in last, so mesh and source may be the same object.
void CopyMapped(TEXTURED_POLYHEDRON& mesh, const TEXTURED_POLYHEDRON& source, const CONFORM& map)
{
    TEXTURED_POLYHEDRON out;
    if (source.vertices.empty() && source.bones.empty() && source.sides.empty()) {
        mesh = std::move(out);
        return;
    }
    out.vertices.reserve(source.vertices.size());
    for (const DEVORU& v : source.vertices)
        out.vertices.push_back(map(v));
    out.bones = source.bones;
    out.sides = source.sides;
    for (InclusionSide& side : out.sides) {
        const DEVORU n = map.spin(side.normal);
        // Keeps normal . x + offset = 0 true for the mapped points. The plane z = 2 has normal
        // (0,0,1) and offset -2; scale 3 and shift (0,0,1) give -6 - 1 = -7, the plane z = 7.
        side.offset = map.scale * side.offset - (n | map.shift);
        side.normal = n;
    }
    out.textureCoordinates = source.textureCoordinates;
    out.flags = source.flags;
    if (source.derivedValid)
        ComputeDerived(out);
    mesh = std::move(out);
}

void BuildFromPolyhedron(TEXTURED_POLYHEDRON& mesh, const gemrender::POLYHEDRON& polyhedron, const CONFORM& map)
{
    TEXTURED_POLYHEDRON source;
    source.vertices = polyhedron.vertices;
    for (const gemrender::PolyBone& b : polyhedron.bones)
        source.bones.push_back({b.first, b.second, b.firstSide, b.secondSide});
    for (const gemrender::PolySide& s : polyhedron.sides) {
        InclusionSide side;
        side.loop.assign(s.loop.begin(), s.loop.end());
        side.normal = s.plane.normal;
        side.offset = s.plane.d;
        // Zero pairs, one per loop entry, keep the texture lists in step with the sides.
        source.textureCoordinates.emplace_back(side.loop.size(), std::pair<float, float>(0.0f, 0.0f));
        source.sides.push_back(std::move(side));
    }
    CopyMapped(mesh, source, map);
    // With bit 0 clear, WriteBlock stores no texture coordinates for this mesh.
    mesh.flags = 0;
}

// Narrows indices to 16 bits, refusing those that are negative or out of range. The target is
// changed only after everything has passed, so a false return leaves it as it was.
bool ToPolyhedron(const TEXTURED_POLYHEDRON& mesh, gemrender::POLYHEDRON& polyhedron)
{
    constexpr size_t kMax = 65535;
    const size_t v = mesh.vertices.size();
    if (v > kMax || mesh.bones.size() > kMax || mesh.sides.size() > kMax)
        return false;
    auto fits = [](int32_t i, size_t count) { return i >= 0 && size_t(i) < count; };
    gemrender::POLYHEDRON out;
    out.vertices = mesh.vertices;
    for (const auto& b : mesh.bones) {
        if (!fits(b[0], v) || !fits(b[1], v) || !fits(b[2], mesh.sides.size()) || !fits(b[3], mesh.sides.size()))
            return false;
        out.bones.push_back({uint16_t(b[0]), uint16_t(b[1]), uint16_t(b[2]), uint16_t(b[3])});
    }
    for (const InclusionSide& s : mesh.sides) {
        if (s.loop.size() > kMax)
            return false;
        gemrender::PolySide side;
        for (int32_t i : s.loop) {
            if (!fits(i, v))
                return false;
            side.loop.push_back(uint16_t(i));
        }
        side.plane = PLANE(s.normal, s.offset);
        out.sides.push_back(std::move(side));
    }
    polyhedron.vertices = std::move(out.vertices);
    polyhedron.bones = std::move(out.bones);
    polyhedron.sides = std::move(out.sides);
    return true;
}

namespace {

// The mesh's section over a mesh held elsewhere.
class MeshSection : public rendering::CSection {
public:
    // The mesh is borrowed and must outlive the section.
    explicit MeshSection(TEXTURED_POLYHEDRON* mesh) : mesh_(mesh) {}
    const char* SectionTag() const override { return "00TP"; }

protected:
    // The size must match what WriteBlock puts out. A tetrahedron without texture coordinates
    // takes 16 + 4 * 24 + 6 * 16 + 4 * (4 + 12 + 32) = 400 bytes.
    std::vector<std::pair<uint32_t, uint32_t>> KnownBlocks(IWriteStream*) const override
    {
        const bool uv = mesh_->flags & 1;
        uint64_t size = 16 + 24 * uint64_t(mesh_->vertices.size()) + 16 * uint64_t(mesh_->bones.size());
        for (const InclusionSide& s : mesh_->sides) {
            const uint64_t n = distinct(s);
            size += 4 + 4 * n + 32 + (uv ? 8 * n : 0);
        }
        return {{0, uint32_t(size)}};
    }

    bool WriteBlock(uint32_t type, IWriteStream* s) const override
    {
        using namespace rendering;
        if (type != 0)
            return false;
        const bool uv = mesh_->flags & 1;
        PutU32(s, mesh_->flags);
        PutU32(s, uint32_t(mesh_->vertices.size()));
        PutU32(s, uint32_t(mesh_->bones.size()));
        PutU32(s, uint32_t(mesh_->sides.size()));
        for (const DEVORU& v : mesh_->vertices)
            PutDevoru(s, v);
        for (const auto& b : mesh_->bones)
            for (int32_t i : b)
                PutU32(s, uint32_t(i));
        for (size_t k = 0; k < mesh_->sides.size(); ++k) {
            const InclusionSide& side = mesh_->sides[k];
            const size_t n = distinct(side);
            PutU32(s, uint32_t(n));
            for (size_t i = 0; i < n; ++i)
                PutU32(s, uint32_t(side.loop[i]));
            if (uv)
                for (size_t i = 0; i < n; ++i) {
                    const auto& tc = mesh_->textureCoordinates;
                    // Missing coordinates are written as zeros, since the block size already
                    // counts 8 bytes for each index.
                    const auto p = k < tc.size() && i < tc[k].size() ? tc[k][i] : std::pair<float, float>(0, 0);
                    PutF32(s, p.first);
                    PutF32(s, p.second);
                }
            PutPlane(s, PLANE(side.normal, side.offset));
        }
        return true;
    }

    // The return value says whether the type is known, ok whether its content could be read. A
    // failed read empties the mesh.
    bool ReadBlock(uint32_t type, uint32_t, IReadStream* s, bool& ok) override
    {
        if (type != 0)
            return false;
        ok = readBlock(s);
        if (!ok)
            Clear(*mesh_);
        return true;
    }

    void StartBlocks(uint32_t entries) override
    {
        if (entries > 0)
            Clear(*mesh_);
    }

private:
    // Loop entries before the closing index.
    static size_t distinct(const InclusionSide& s)
    {
        // 3,4,5,3 and 3,4,5 both count 3. The size test keeps a loop of one index at 1; its front
        // equals its back, and a count of 0 would be refused on reading.
        return s.loop.size() >= 2 && s.loop.back() == s.loop.front() ? s.loop.size() - 1 : s.loop.size();
    }

    bool readBlock(IReadStream* s)
    {
        using namespace rendering;
        uint32_t flags = 0;
        // Read as signed, so a stored count above 2147483647 turns negative and is refused.
        int32_t nv = 0, nb = 0, ns = 0;
        if (!GetU32(s, flags) || !GetI32(s, nv) || !GetI32(s, nb) || !GetI32(s, ns) || nv < 0 || nb < 0 ||
            ns < 0)
            return false;
        // Every vertex, bone and side takes its bytes before anything is made.
        if (!Fits(s, uint64_t(nv), 24) || !Fits(s, uint64_t(nb), 16) || !Fits(s, uint64_t(ns), 36) ||
            uint64_t(nv) * 24 + uint64_t(nb) * 16 + uint64_t(ns) * 36 > uint64_t(s->Available()))
            return false;
        // Filled apart from the target, which is replaced only when the whole block has been read.
        TEXTURED_POLYHEDRON m;
        m.flags = flags;
        m.vertices.resize(size_t(nv));
        for (DEVORU& v : m.vertices)
            if (!GetDevoru(s, v))
                return false;
        m.bones.resize(size_t(nb));
        for (auto& b : m.bones) {
            for (int32_t& i : b)
                if (!GetI32(s, i))
                    return false;
            // The first two numbers index vertices and the last two sides; ns is known although
            // the sides come later.
            if (b[0] < 0 || b[0] >= nv || b[1] < 0 || b[1] >= nv || b[2] < 0 || b[2] >= ns || b[3] < 0 ||
                b[3] >= ns)
                return false;
        }
        const bool uv = flags & 1;
        m.sides.resize(size_t(ns));
        m.textureCoordinates.resize(size_t(ns));
        for (int32_t k = 0; k < ns; ++k) {
            InclusionSide& side = m.sides[size_t(k)];
            uint32_t n = 0;
            // At least one index is needed for the closing entry below. Each takes 4 bytes, or 12
            // with its texture pair, tested before the loop is sized.
            if (!GetU32(s, n) || n == 0 || !Fits(s, n, uv ? 12 : 4))
                return false;
            // Room for the closing index: 5,6,7 is kept as 5,6,7,5.
            side.loop.resize(size_t(n) + 1);
            for (uint32_t i = 0; i < n; ++i)
                if (!GetI32(s, side.loop[i]) || side.loop[i] < 0 || side.loop[i] >= nv)
                    return false;
            side.loop[n] = side.loop[0];
            auto& tc = m.textureCoordinates[size_t(k)];
            // As long as the loop even without stored coordinates, so both can be walked with one
            // index.
            tc.assign(size_t(n) + 1, {0.0f, 0.0f});
            if (uv) {
                for (uint32_t i = 0; i < n; ++i)
                    if (!GetF32(s, tc[i].first) || !GetF32(s, tc[i].second))
                        return false;
                tc[n] = tc[0];
            }
            PLANE p;
            if (!GetPlane(s, p))
                return false;
            side.normal = p.normal;
            side.offset = p.d;
        }
        *mesh_ = std::move(m);
        return true;
    }

    TEXTURED_POLYHEDRON* mesh_;
};

}  // namespace

int MeshSectionSize(const TEXTURED_POLYHEDRON& mesh)
{
    // The cast is needed because the section class also reads into its mesh; computing the size
    // does not change it.
    return MeshSection(const_cast<TEXTURED_POLYHEDRON*>(&mesh)).SectionSize(nullptr);
}

bool WriteMeshSection(IWriteStream* stream, const TEXTURED_POLYHEDRON& mesh)
{
    return MeshSection(const_cast<TEXTURED_POLYHEDRON*>(&mesh)).WriteSection(stream);
}

// A false return leaves the mesh empty, whichever step failed.
bool ReadMeshSection(IReadStream* stream, TEXTURED_POLYHEDRON& mesh)
{
    if (MeshSection(&mesh).ReadSection(stream))
        return true;
    Clear(mesh);
    return false;
}
