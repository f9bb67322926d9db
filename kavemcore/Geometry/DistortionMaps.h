#pragma once
// The four kinds of plane distortion map: biquadratic, bicubic and cubic
// polynomial maps fitted by least squares in both directions, and a
// one-parameter radial map with an exact inverse; and the small dense
// solver of their normal equations.

#include "Geometry/DistortionMap.h"
#include "devoru/Devoru.h"

#include <cstddef>
#include <memory>
#include <vector>

// The kind values that open a parameter record; -1 stands for no map.
enum : int {
    DISTORTION_NONE = -1,
    DISTORTION_BIQUADRATIC = 0,
    DISTORTION_RADIAL = 1,
    DISTORTION_BICUBIC = 2,
    DISTORTION_CUBIC = 3,
};

// The kind a parameter record of bytes bytes opens with: its first double
// truncated. False for fewer than 8 bytes, a value that is not finite or a
// kind outside DISTORTION_NONE .. DISTORTION_CUBIC.
bool DistortionRecordKind(const double* record, size_t bytes, int& kind);
// A new identity map of the kind (0 .. 3); null for any other.
std::unique_ptr<DISTORTION_MAP> MakeDistortionMapOfKind(int kind);

// n linear equations in n unknowns, each row its own block.
class NORMAL_SYSTEM {
public:
    explicit NORMAL_SYSTEM(int n);

    void clear();
    // Gauss-Jordan elimination with scaled pivoting; consumes the matrix
    // and right-hand side. False for a singular system (x then partly
    // written).
    bool solve(double* x);
    // Without pivoting, by removing each row's component from the later
    // augmented rows and from (0, ..., 0, 1). False when the last entry of
    // that vector ends at 0.
    bool solveByProjection(double* x);

    int n;
    std::vector<std::vector<double>> rows;
    std::vector<double> rhs;
};

// The polynomial maps: four coefficient sets of m terms (forward x,
// forward y, inverse x, inverse y); the default is the identity.
class POLYNOMIAL_MAP : public DISTORTION_MAP {
public:
    void mapPoints(int count, DEVORU2* points) override;
    void mapPixels(int count, int32_t* points) override;
    void map(double x, double y, double* outX, double* outY) override;
    void unmap(double x, double y, double* outX, double* outY) override;
    void getParameters(double* record) override;
    bool setParameters(const double* record) override;
    int parameterSize() override;

    int termCount() const { return m_; }
    // The terms at (x, y) into m values.
    virtual void terms(double x, double y, double* out) const = 0;
    // Coefficients of set s (0..3), term i.
    double coefficient(int set, int term) const { return sets_[set][term]; }

protected:
    // The identity: the x term of both x sets and the y term of both y
    // sets are 1.
    POLYNOMIAL_MAP(int m, int kind, int xTerm, int yTerm);
    // The forward sets fitted from a to b and the inverse ones from b to
    // a; a singular fit keeps that set at the identity. Called by the
    // fitting constructors, once the terms are available.
    void fit(int n, const DEVORU2* a, const DEVORU2* b);

private:
    void fitSet(int set, int n, const DEVORU2* from, const DEVORU2* to, bool yTarget);
    void evaluate(int first, double x, double y, double* outX, double* outY) const;

    int m_;
    int kind_;
    std::vector<double> sets_[4];
};

// Terms x^a y^b at 3a + b, a, b = 0..2.
class BIQUADRATIC_MAP final : public POLYNOMIAL_MAP {
public:
    BIQUADRATIC_MAP();
    BIQUADRATIC_MAP(int n, const DEVORU2* a, const DEVORU2* b);
    void terms(double x, double y, double* out) const override;
};

// Terms x^a y^b at 4a + b, a, b = 0..3.
class BICUBIC_MAP final : public POLYNOMIAL_MAP {
public:
    BICUBIC_MAP();
    BICUBIC_MAP(int n, const DEVORU2* a, const DEVORU2* b);
    void terms(double x, double y, double* out) const override;
};

// Terms 1, y, y², y³, x, xy, xy², x², x²y, x³.
class CUBIC_MAP final : public POLYNOMIAL_MAP {
public:
    CUBIC_MAP();
    CUBIC_MAP(int n, const DEVORU2* a, const DEVORU2* b);
    void terms(double x, double y, double* out) const override;
};

// p' = p + k r² (p - c), r = |p - c|: unmap is this formula, the mapping
// operations its exact inverse (the identity when k <= 0).
class RADIAL_MAP final : public DISTORTION_MAP {
public:
    RADIAL_MAP() = default;
    // The least-squares k of measured[i] ≈ reference[i] + k r² (reference[i]
    // - centre); 0 when every reference point is the centre or n is 0.
    RADIAL_MAP(int n, const DEVORU2* measured, const DEVORU2* reference, const DEVORU2& centre);

    void mapPoints(int count, DEVORU2* points) override;
    void mapPixels(int count, int32_t* points) override;
    void map(double x, double y, double* outX, double* outY) override;
    void unmap(double x, double y, double* outX, double* outY) override;
    void getParameters(double* record) override;
    bool setParameters(const double* record) override;
    int parameterSize() override;

    double k = 0;
    double cx = 0;
    double cy = 0;
};
