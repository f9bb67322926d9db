#pragma once
// The plain value types that the engine's API hands to a host program:
// texts, points, polyhedra as plain sequences and placed, coloured
// polyhedra. Their constructors, copies and destructors are the engine
// library's, so their storage is made and freed inside it.

#include "KavemApi.h"
#include "api/KavemInterfaces.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kavem {

// A text an engine object fills in for the caller. Not copyable: pass it
// by reference to the object that fills it.
class KAVEM_API String {
public:
    String();
    ~String();
    String(const String&) = delete;
    String& operator=(const String&) = delete;

    // Replaces the text by a copy of text (null: the empty text).
    void initFrom(const char* text);
    // The text; valid until the next initFrom or the destruction.
    operator const char*() const;

private:
    std::string text_;
};

// A position; the constructor leaves the coordinates as they are.
struct KAVEM_API Point : DEVORU {
    Point();
    Point(const Point& other);
    Point& operator=(const Point& other);
    DEVORU* operator->();
};

class KAVEM_API RealStone {
public:
    RealStone& operator=(const RealStone& other);

    int32_t value;
};

// An edge: the two sides that meet at it, then its two vertices.
struct KAVEM_API PHBone {
    PHBone& operator=(const PHBone& other);

    int32_t side0;
    int32_t side1;
    int32_t vertex0;
    int32_t vertex1;
};

// A face: its plane and its vertex loop, each vertex once.
class KAVEM_API PHSide {
public:
    PHSide();
    PHSide(const PHSide& other);
    PHSide& operator=(const PHSide& other);
    ~PHSide();

    PLANE plane;
    std::vector<int32_t> vertices;
};

class KAVEM_API PHStructure {
public:
    PHStructure();
    PHStructure(const PHStructure& other);
    PHStructure& operator=(const PHStructure& other);
    ~PHStructure();

    std::vector<DEVORU> vertices;
    std::vector<PHBone> bones;
    std::vector<PHSide> sides;
};

// A placed, coloured polyhedron: a world point is transform | p + shift.
// A new model is empty with the identity transform, a zero shift and
// colour 0.
class KAVEM_API GeometricModel : public PHStructure {
public:
    GeometricModel();
    GeometricModel(const GeometricModel& other);
    GeometricModel& operator=(const GeometricModel& other);
    ~GeometricModel();

    MATRIX transform;  // the placement's rotation times its scale
    DEVORU shift;
    uint32_t colour;   // red in the low byte, then green, then blue
};

// A contour shown by the host; its operations belong to hidden engine
// classes.
class KAVEM_API Contour {
public:
    Contour();
    Contour(const Contour& other);
    virtual ~Contour();
};

// A set of contours with one status word; made by the engine only.
class KAVEM_API ContourSet : public IQueryGuid, public IRefCount {
public:
    virtual ~ContourSet();
    virtual int getStatus() const = 0;
    virtual void setStatus(int status) = 0;

    ContourSet(const ContourSet&) = delete;
    ContourSet& operator=(const ContourSet&) = delete;

protected:
    ContourSet() = default;
};

}  // namespace Kavem
