// The renderer's list-based convex polyhedron: vertices, bones and sides in
// three intrusive lists, built from a cube by cutting it with planes and
// turned into a compact POLYHEDRON.
//
// A side's loop is a closed chain of its edges, counter-clockwise seen from
// outside. Every bone embeds the two loop entries that stand for it: the
// first in its first side's loop, running A to B, the second in its second
// side's loop, running B to A. Loops never delete their entries.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/Tarl.h"

#include <memory>
#include <string>

namespace gemrender {

class POLYHEDRON;
class Bone;
class Side;

class Vert : public TarlItem {
public:
    explicit Vert(const DEVORU& p = DEVORU(0, 0, 0)) : point(p) {}
    DEVORU point;
    double value = 0;  // scratch of a cut
};

// A bone's entry in a side's loop.
class BonePtr : public TarlItem {
public:
    Bone* bone = nullptr;
};

class Bone : public TarlItem {
public:
    Bone(Vert* a, Vert* b, Side* firstSide, Side* secondSide);
    ~Bone() override;

    Vert* a;
    Vert* b;
    Side* first;
    Side* second;
    BonePtr ptr[2];
};

class Side : public List<BonePtr> {
public:
    Side(const DEVORU& n, double d, int32_t tag);
    // Empties the loop without deleting its entries: they belong to bones.
    ~Side() override;

    int32_t flag = 0;
    DEVORU normal;
    double offset;
};

// Where an entry's edge starts and ends on its side.
Vert* BonePtrStartVertex(const BonePtr* p);
Vert* BonePtrEndVertex(const BonePtr* p);

class Body : public TarlItem {
public:
    Body() = default;
    // Sides first, then bones, then vertices: the references go before
    // what they refer to.
    ~Body() override;

    // The cube [-h, h]^3.
    static void MakeCube(Body& body, double h);
    // Keeps n . x + d <= 0; the new face takes the plane as given and tag.
    static void CutByPlane(Body& body, const DEVORU& n, double d, int32_t tag);
    // A new polyhedron; null with an error for a bone with one side or more
    // than 65535 vertices, bones or sides, which 16-bit indices cannot hold.
    static std::unique_ptr<POLYHEDRON> ToPolyhedron(Body& body, std::string& error);
    // The volume; centroid 0 when it is 0.
    static double VolumeAndCentroid(const Body& body, DEVORU& centroid);

    List<Vert> vertices;
    List<Bone> bones;
    List<Side> sides;

private:
    static void closeCutSide(Body& body, Side* side, const DEVORU& cutNormal, TarlList& collection);
    static void collectCutFace(Side* side, TarlList& collection);
    static void removeBone(Body& body, Bone* bone);
};

// Extent of x cos t + y sin t over the points; 0 for fewer than two.
double PolygonWidthAtAngle(const DEVORU* points, int n, double theta);
// The smallest width over whole degrees, refined in hundredths; answers it
// with the width at right angles to it.
double PolygonMinWidth(const DEVORU* points, int n, double& perpendicular);
// Distance -d, polar angle of n and its azimuth (0 near the poles).
void PlaneToAngles(const DEVORU& n, double d, double& distance, double& azimuth, double& polar);

// The renderer's persistent-object base: a word and the objects attached
// to it, deleted with it.
class OBJECT {
public:
    OBJECT() = default;
    OBJECT(const OBJECT&) = delete;
    OBJECT& operator=(const OBJECT&) = delete;
    virtual ~OBJECT();
    virtual int32_t getType() const { return 0; }
    virtual std::string getName() const { return {}; }
    virtual void setName(const std::string&) {}
    virtual int32_t getSize(void* stream) const;
    virtual void read(void*) {}
    virtual void write(void*) const {}
    virtual void awake() {}
    virtual const char* getTypeName() const { return "OBJECT"; }

    // Attaches an object owned from then on by this one.
    void Attach(OBJECT* object);
    OBJECT* Attached() const { return attached_; }

    int32_t word = 0;

private:
    OBJECT* attached_ = nullptr;
    OBJECT* nextAttached_ = nullptr;
    OBJECT* owner_ = nullptr;
};

}  // namespace gemrender
