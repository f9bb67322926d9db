// Convex decomposition of a simple counter-clockwise polygon: ear clipping,
// edge flips that raise the smallest corner, then cuts along diagonals at
// reflex vertices only.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/Tarl.h"

#include <vector>

namespace gemrender {

template <class R, class A, class B, class C>
class Func3a {
public:
    virtual ~Func3a() = default;
    virtual R operator()(A a, B b, C c) const = 0;
};

template <class R, class A, class B>
class Func2a {
public:
    virtual ~Func2a() = default;
    virtual R operator()(A a, B b) const = 0;
};

// The tangent of a triangle's smallest corner: 2S / d, d the largest dot
// product of the two edges at a corner (0 when d <= 0); negative for a
// clockwise triangle.
template <class T, class P>
class TQ_MinTan : public Func3a<T, unsigned, unsigned, unsigned> {
public:
    explicit TQ_MinTan(const P* points) : points_(points) {}
    T operator()(unsigned i, unsigned j, unsigned k) const override
    {
        const P& A = points_[i];
        const P& B = points_[j];
        const P& C = points_[k];
        const T dA = (B.x - A.x) * (C.x - A.x) + (B.y - A.y) * (C.y - A.y);
        const T dB = (A.x - B.x) * (C.x - B.x) + (A.y - B.y) * (C.y - B.y);
        const T dC = (A.x - C.x) * (B.x - C.x) + (A.y - C.y) * (B.y - C.y);
        const T d = dA > dB ? (dA > dC ? dA : dC) : (dB > dC ? dB : dC);
        const T twiceArea = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
        return d > 0 ? twiceArea / d : T(0);
    }

private:
    const P* points_;
};

template <class T>
class Min2a : public Func2a<T, T, T> {
public:
    T operator()(T a, T b) const override { return a < b ? a : b; }
};

// A half-edge of a triangulation: the next record of its triangle, the
// record across the edge (3n - 6 for none; one side of a diagonal only
// names the other) and the start vertex. Three consecutive records per
// triangle.
struct HalfEdge {
    int next;
    int partner;
    int start;
};

struct Triangle {
    int v[3];
};

using Quality = Func3a<double, unsigned, unsigned, unsigned>;
using Combine = Func2a<double, double, double>;

// The initial triangulation; answers the record count 3n - 6 (0 for n <= 2).
int EarClip(int n, const DEVORU2* points, std::vector<HalfEdge>& records);
// Flips diagonals while that raises the smaller quality of their two
// triangles.
void FlipToMaxMin(const Quality& quality, const Combine& combine, int count, std::vector<HalfEdge>& records);
// n - 2 triangles, or 0 when n <= 2 or the records did not give them.
int Triangulate(int n, const Quality& quality, const Combine& combine, const DEVORU2* points,
                std::vector<Triangle>& triangles);
// Fills out (its old pieces deleted) with one list per convex piece, whose
// items' info values are vertex indices in polygon order.
void ConvexDecompose(const std::vector<DEVORU2>& polygon, TarlList& out);

}  // namespace gemrender
