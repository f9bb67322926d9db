#pragma once
// Locating an inclusion inside a faceted stone from its outline on several
// photos. Each photo gives a viewing cylinder: the contour seen on it and
// the viewing direction. The central rays are refracted into the stone,
// the inclusion's centre is the point nearest to all of them, and the
// contour prisms carried into the stone are intersected with each other
// and with the stone.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class IInclusion;
class POLYHEDRON;

// A contour on one photo (implemented by the caller).
class KAVEM_API ICylinderContour {
public:
    // The viewing direction; false when there is none.
    virtual bool getDirection(DEVORU& direction) = 0;
    virtual int getCount() = 0;
    // Point index; false when it does not exist.
    virtual bool getPoint(DEVORU& point, int index) = 0;

protected:
    ~ICylinderContour() = default;
};

// One photo's cylinder (implemented by the caller); it receives what the
// location found for it.
class KAVEM_API ICylinderInfo {
public:
    virtual ICylinderContour* getContour() = 0;
    // The stone side that the central ray enters.
    virtual void setHitSide(int side) = 0;
    virtual int getHitSide() = 0;
    // How far the centre lies off the refracted central ray.
    virtual void setDistance(double distance) = 0;
    virtual double getDistance() = 0;
    // The same distance as the photo shows it (times the beam factor).
    virtual void setImageDistance(double distance) = 0;
    virtual double getImageDistance() = 0;
    // 1 used; -2 the central ray missed the stone.
    virtual void setStatus(int status) = 0;
    virtual int getStatus() = 0;

protected:
    ~ICylinderInfo() = default;
};

// Settings of the location (implemented by the caller).
class KAVEM_API ICalculateInclusionInfo {
public:
    virtual int reserved() = 0;
    // 1: the refracted central rays weighted by their beam factors; 2: the
    // rays through the centres of the contours' enclosing circles.
    virtual int getCentreMethod() = 0;

protected:
    ~ICalculateInclusionInfo() = default;
};

// A new convex inclusion holding the located body, or null when no
// cylinder could be used (or a prism lies wholly beyond the stone's far
// side). The stone (null: none) is not changed.
KAVEM_API IInclusion* CalculateInclusionDLL(const POLYHEDRON* stone, double refractiveIndex, ICylinderInfo** cylinders,
                                            int count, ICalculateInclusionInfo* settings);

// The smallest circle enclosing n plane points: false for none. The points
// are shuffled first by a fixed 32-bit linear congruential sequence, so a
// given input always meets the same circle.
KAVEM_API bool SmallestEnclosingCircle(DEVORU2* points, int n, DEVORU2& centre, double& radius2);
