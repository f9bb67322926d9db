// The API value types and the filling of geometric models.

#include "api/KavemTypes.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/ModelFill.h"
#include "mainlib/Bitmap8.h"

namespace Kavem {

// ---- String ----------------------------------------------------------------------------------

String::String() = default;
String::~String() = default;

void String::initFrom(const char* text)
{
    // std::string::assign must not be given a null pointer, so null is caught here and stored as
    // the empty text.
    if (!text) {
        text_.clear();
        return;
    }
    // assign() copes with text pointing into text_ itself.
    text_.assign(text);
}

String::operator const char*() const { return text_.c_str(); }

// ---- Point, RealStone, PHBone ------------------------------------------------------------

Point::Point() {}
Point::Point(const Point& other) : DEVORU(other) {}

Point& Point::operator=(const Point& other)
{
    DEVORU::operator=(other);
    return *this;
}

// Returns the object itself, so a Point can be used with arrow syntax to reach its DEVORU members.
DEVORU* Point::operator->() { return this; }

RealStone& RealStone::operator=(const RealStone& other)
{
    value = other.value;
    return *this;
}

PHBone& PHBone::operator=(const PHBone& other)
{
    side0 = other.side0;
    side1 = other.side1;
    vertex0 = other.vertex0;
    vertex1 = other.vertex1;
    return *this;
}

// ---- PHSide, PHStructure, GeometricModel ---------------------------------------------------

PHSide::PHSide() = default;
PHSide::PHSide(const PHSide& other) = default;

// On self-assignment the vertex list is left alone.
PHSide& PHSide::operator=(const PHSide& other)
{
    plane = other.plane;
    if (this != &other)
        vertices = other.vertices;
    return *this;
}

PHSide::~PHSide() = default;

PHStructure::PHStructure() = default;
PHStructure::PHStructure(const PHStructure& other) = default;
PHStructure& PHStructure::operator=(const PHStructure& other) = default;
PHStructure::~PHStructure() = default;

GeometricModel::GeometricModel()
    : transform(1, 0, 0, 0, 1, 0, 0, 0, 1), shift(0, 0, 0), colour(0)
{
}

GeometricModel::GeometricModel(const GeometricModel& other) = default;
GeometricModel& GeometricModel::operator=(const GeometricModel& other) = default;
GeometricModel::~GeometricModel() = default;

// ---- Contour, ContourSet -------------------------------------------------------------------

Contour::Contour() = default;
Contour::Contour(const Contour&) = default;
Contour::~Contour() = default;

ContourSet::~ContourSet() = default;

// ---- Filling ---------------------------------------------------------------------------------

void ClearModelGeometry(GeometricModel& model)
{
    // Empties the three sequences but leaves transform, shift and colour as they were; callers set
    // those separately. The vectors keep their capacity, so a refill of similar size need not
    // allocate.
    model.sides.clear();
    model.bones.clear();
    model.vertices.clear();
}

void FillModelGeometry(GeometricModel& model, const POLYHEDRON& polyhedron)
{
    ClearModelGeometry(model);
    // Coordinates are copied in the polyhedron's own frame and in their original order, so the
    // vertex numbers in the loops and bones below stay valid.
    model.vertices.assign(polyhedron.vertices, polyhedron.vertices + polyhedron.vertexCount);
    model.sides.reserve(polyhedron.sideCount);
    for (int i = 0; i < polyhedron.sideCount; ++i) {
        const POLY_SIDE& source = polyhedron.sides[i];
        PHSide& side = model.sides.emplace_back();
        // A side without a loop still takes its place with an empty vertex list, because the bones
        // refer to sides by position. A loop stored as 4, 7, 9, 4 has length 4 and yields the
        // three vertices 4, 7, 9.
        side.plane = source.plane;
        // The loop without its closing repeat of the first vertex.
        if (const uint16_t* loop = source.loop)
            side.vertices.assign(loop, loop + (SideLoopLength(loop) - 1));
    }
    model.bones.reserve(polyhedron.boneCount);
    for (int i = 0; i < polyhedron.boneCount; ++i) {
        const POLY_BONE& source = polyhedron.bones[i];
        PHBone bone;
        bone.side0 = source.firstSide;
        bone.side1 = source.secondSide;
        bone.vertex0 = source.first;
        bone.vertex1 = source.second;
        model.bones.push_back(bone);
    }
}

// Folds scale and spin into one matrix and leaves the vertices alone. With scale 2, no rotation
// and shift (0, 0, 5), the vertex (1, 0, 0) is shown at (2, 0, 5).
void SetModelPlacement(GeometricModel& model, const CONFORM& placement)
{
    model.transform = placement.scale * MATRIX(placement.spin);
    model.shift = placement.shift;
}

// Reverses the byte order: the entry {1, 2, 3} becomes 0x00010203, with its last byte lowest and
// the top byte 0.
uint32_t PaletteEntryColour(const unsigned char entry[3])
{
    return static_cast<uint32_t>(entry[2]) | static_cast<uint32_t>(entry[1]) << 8 |
           static_cast<uint32_t>(entry[0]) << 16;
}

// Only the low eight bits of the index count, so 256 reads entry 0 and -1 reads entry 255.
uint32_t PaletteIndexColour(int index) { return PaletteEntryColour(ENGINE_PALETTE[index & 0xFF]); }

}  // namespace Kavem
