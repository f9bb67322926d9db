#pragma once
// Monochromatic rays through one polyhedron with Fresnel reflection and
// refraction and a wavelength-dependent refractive index. Everything is in
// the polyhedron's coordinates; wavelengths in metres.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

class POLYHEDRON;
class FIGURE_INTERSECTOR;
class RAY_LIST;

class KAVEM_API LIGHT_RAY {
public:
    LIGHT_RAY(const DEVORU& origin, double wavelength, double intensity);
    virtual ~LIGHT_RAY() = default;

    virtual int isDirected() const = 0;
    // Unit length.
    virtual DEVORU direction() const = 0;
    virtual DEVORU origin() const { return origin_; }
    virtual DEVORU end() const = 0;
    virtual double wavelength() const { return wavelength_; }
    virtual double intensity() const { return intensity_; }
    // One step: adds the new rays and the drawn piece to the lists; 1 when
    // the ray hit the body.
    virtual int trace(const FIGURE_INTERSECTOR& body, RAY_LIST& refracted, RAY_LIST& reflected, RAY_LIST& drawn) const;

protected:
    DEVORU origin_;
    double wavelength_;
    double intensity_;
};

// A ray from its origin without end (drawn to origin + 1e6 x direction).
class KAVEM_API DIRECTED_RAY : public LIGHT_RAY {
public:
    // The direction is normalised.
    DIRECTED_RAY(const DEVORU& origin, const DEVORU& direction, double wavelength, double intensity);
    int isDirected() const override { return 1; }
    DEVORU direction() const override { return direction_; }
    DEVORU end() const override;

private:
    DEVORU direction_;
};

// A finished straight piece.
class KAVEM_API RAY_SEGMENT : public LIGHT_RAY {
public:
    RAY_SEGMENT(const DEVORU& origin, const DEVORU& end, double wavelength, double intensity);
    int isDirected() const override { return 0; }
    DEVORU direction() const override;
    DEVORU end() const override { return end_; }

private:
    DEVORU end_;
};

// Ray pointers; the list does not delete them unless told (deleteAll).
class KAVEM_API RAY_LIST {
public:
    RAY_LIST() = default;
    RAY_LIST(const RAY_LIST&) = default;  // the same ray pointers
    RAY_LIST& operator=(const RAY_LIST&) = default;
    ~RAY_LIST() = default;

    int count() const { return static_cast<int>(rays.size()); }
    bool isEmpty() const { return rays.empty(); }
    LIGHT_RAY* at(int i) const { return rays[static_cast<size_t>(i)]; }
    void add(LIGHT_RAY* ray) { rays.push_back(ray); }
    // Forgets the rays without deleting them.
    void clear() { rays.clear(); }
    void deleteAll();
    auto begin() const { return rays.begin(); }
    auto end() const { return rays.end(); }

private:
    std::vector<LIGHT_RAY*> rays;
};

enum : int {
    DISPERSION_CONSTANT = 0,
    DISPERSION_DIAMOND = 1,
};

// Refractive index by wavelength.
class KAVEM_API DISPERSION {
public:
    virtual ~DISPERSION() = default;
    // 1.0.
    virtual double index(double wavelength) const;
};

// The line through (lambda1, n1) and (lambda2, n2).
class KAVEM_API LINEAR_DISPERSION : public DISPERSION {
public:
    LINEAR_DISPERSION(double lambda1, double n1, double lambda2, double n2);
    double index(double wavelength) const override;

    double slope;
    double intercept;
};

// 2.465 at 397 nm down to 2.402 at 687 nm, linear.
class KAVEM_API DIAMOND_DISPERSION : public DISPERSION {
public:
    double index(double wavelength) const override;
};

// Constant for kind 0, diamond for kind 1, null for other kinds.
KAVEM_API DISPERSION* MakeDispersion(int kind);

struct RAY_HIT {
    DEVORU point;
    DEVORU normal;  // the plane normal of the side hit, as stored
    const DISPERSION* dispersion;
};

// The polyhedron and its material; both stay the caller's.
class KAVEM_API FIGURE_INTERSECTOR {
public:
    FIGURE_INTERSECTOR(const POLYHEDRON* polyhedron, const DISPERSION* dispersion);
    // The nearest side hit at t > 1e-6 along the unit direction; false
    // when none.
    bool intersect(const DEVORU& origin, const DEVORU& direction, RAY_HIT& hit) const;

    const POLYHEDRON* polyhedron;
    const DISPERSION* dispersion;
};

// Runs the generations: takes over the rays of start (and empties it);
// each generation traces the rays not below the threshold, drops the
// others, and deletes its rays. The rays of the last generation are
// neither traced nor drawn.
KAVEM_API void TraceRays(const FIGURE_INTERSECTOR& body, RAY_LIST& start, RAY_LIST& drawn, int generations,
                         double threshold);
