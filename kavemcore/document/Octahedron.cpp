/*
 * Builds a crystal's vertices, bones and side loops from eight face distances, using fixed tables
 * that say which faces and bones meet at each apex. prepareTopology sets what does not depend on
 * splitting, and buildVertices then solves the apexes, adds a bone for each split one and closes
 * the loops. The build ends by testing its own result, which DistancesSound uses on a trial
 * crystal before readFile changes anything.
 */
#include "document/Octahedron.h"

#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Stream.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Capacities for the case where all six apexes split: 6 * 2 vertices, and 12 edge bones plus 6
// extra ones.
constexpr int kVertices = 12;
constexpr int kBones = 18;
constexpr int kSides = 8;
// A side has three apexes of at most two vertices each, plus the repeated first vertex that closes
// the loop.
constexpr int kLoopBuffer = 7;
constexpr double kInvSqrt3 = 0.5773502691896258;
constexpr double kSqrt3 = 1.7320508075688772;

// The side pairs of the twelve edge bones.
constexpr uint16_t kEdgeSides[12][2] = {{0, 1}, {0, 2}, {0, 4}, {2, 3}, {4, 6}, {1, 5},
                                        {6, 2}, {3, 1}, {5, 4}, {7, 3}, {7, 5}, {7, 6}};

// One corner where four faces meet. The faces are in cyclic order, bones[l] lies between faces[l]
// and faces[l + 1] (wrapping round), and slots[l] tells which end of that bone is here: 0 first, 1
// second.
struct Apex {
    int faces[4];
    int bones[4];
    int slots[4];
};

// +x, +y, +z, -z, -y, -x.
constexpr Apex kApexes[6] = {
    {{0, 2, 6, 4}, {1, 6, 4, 2}, {1, 1, 0, 0}},   {{0, 4, 5, 1}, {2, 8, 5, 0}, {1, 1, 0, 0}},
    {{0, 1, 3, 2}, {0, 7, 3, 1}, {1, 1, 0, 0}},   {{7, 5, 4, 6}, {10, 8, 4, 11}, {0, 0, 1, 1}},
    {{7, 6, 2, 3}, {11, 6, 3, 9}, {0, 0, 1, 1}},  {{7, 3, 1, 5}, {9, 7, 5, 10}, {0, 0, 1, 1}},
};

// The apexes of each side in loop order.
constexpr int kSideApexes[8][3] = {{0, 1, 2}, {5, 2, 1}, {4, 0, 2}, {2, 5, 4},
                                   {3, 1, 0}, {1, 3, 5}, {0, 4, 3}, {3, 4, 5}};

// Face 5 is binary 101, which gives the signs -1, +1, -1 for x, y, z.
double Sign(int face, int axis)
{
    return (face >> axis) & 1 ? -1.0 : 1.0;
}

// The common point of three face planes s . x = D (Cramer's rule).
DEVORU CommonPoint(const double* D, int a, int b, int c)
{
    const double m[3][3] = {{Sign(a, 0), Sign(a, 1), Sign(a, 2)},
                            {Sign(b, 0), Sign(b, 1), Sign(b, 2)},
                            {Sign(c, 0), Sign(c, 1), Sign(c, 2)}};
    const double r[3] = {D[a], D[b], D[c]};
    auto det = [](const double (&x)[3][3]) {
        return x[0][0] * (x[1][1] * x[2][2] - x[1][2] * x[2][1]) - x[0][1] * (x[1][0] * x[2][2] - x[1][2] * x[2][0]) +
               x[0][2] * (x[1][0] * x[2][1] - x[1][1] * x[2][0]);
    };
    const double d = det(m);
    double out[3];
    for (int col = 0; col < 3; ++col) {
        double k[3][3];
        std::memcpy(k, m, sizeof k);
        for (int row = 0; row < 3; ++row)
            k[row][col] = r[row];
        // The determinant is 0 when two of the planes are parallel, as for faces 0 and 7. Faces 0,
        // 2 and 6 give 4.
        out[col] = d != 0 ? det(k) / d : 0.0;
    }
    return DEVORU(out[0], out[1], out[2]);
}

}  // namespace

OCTAHEDRON::OCTAHEDRON(const double* distances) : POLYHEDRON(kVertices, kBones, kSides)
{
    std::memcpy(faceDistances_, distances, sizeof faceDistances_);
    prepareTopology();
    buildVertices();
}

void OCTAHEDRON::prepareTopology()
{
    for (int k = 0; k < kSides; ++k) {
        delete[] sides[k].loop;
        sides[k].loop = new uint16_t[kLoopBuffer]();
        // The factor makes the sign vector a unit normal. With d negated, a point inside the face
        // gives a value of 0 or less.
        sides[k].plane = PLANE(DEVORU(Sign(k, 0) * kInvSqrt3, Sign(k, 1) * kInvSqrt3, Sign(k, 2) * kInvSqrt3),
                               -faceDistances_[k]);
    }
    for (int i = 0; i < 12; ++i) {
        bones[i].firstSide = kEdgeSides[i][0];
        bones[i].secondSide = kEdgeSides[i][1];
    }
}

void OCTAHEDRON::setFaceDistances(double a, double b, double c, double d, double size)
{
    // Each of the four remaining faces is opposite one of those at q, so a, b, c and d are the
    // full widths across the pairs 7/0, 1/6, 2/5 and 4/3. With size 4 and a = 3, face 0 is at 1
    // and face 7 at 2.
    const double q = size * 0.25;
    faceDistances_[0] = faceDistances_[3] = faceDistances_[5] = faceDistances_[6] = q;
    faceDistances_[7] = a - q;
    faceDistances_[1] = b - q;
    faceDistances_[2] = c - q;
    faceDistances_[4] = d - q;
    rebuild();
}

void OCTAHEDRON::rebuild()
{
    // buildVertices lowers the counts to what it used, so a count below the capacity means that
    // the array may be too short for the next build, and a full one is made.
    if (vertexCount != kVertices) {
        delete[] vertices;
        vertices = new DEVORU[kVertices]();
    }
    if (boneCount != kBones) {
        delete[] bones;
        bones = new POLY_BONE[kBones]();
    }
    vertexCount = kVertices;
    boneCount = kBones;
    prepareTopology();
    buildVertices();
    releaseFacetDescription();
    dropGeometryCaches();
}

void OCTAHEDRON::buildVertices()
{
    double D[kSides];
    for (int k = 0; k < kSides; ++k)
        D[k] = faceDistances_[k] * kSqrt3;

    // Per apex: the first and second vertex (equal when not split), the
    // position of the split (-1 when not split).
    int first[6], second[6], split[6];
    int nv = 0;
    int nb = 12;
    for (int a = 0; a < 6; ++a) {
        const Apex& apex = kApexes[a];
        const int* f = apex.faces;
        // Opposite faces of an apex differ in sign on two axes, so adding their planes leaves
        // twice the coordinate along the apex axis. Equal sums mean that all four planes meet in
        // one point.
        const double P = D[f[0]] + D[f[2]];
        const double Q = D[f[1]] + D[f[3]];
        if (P == Q) {
            vertices[nv] = CommonPoint(D, f[0], f[1], f[2]);
            first[a] = second[a] = nv;
            split[a] = -1;
            for (int l = 0; l < 4; ++l) {
                POLY_BONE& b = bones[apex.bones[l]];
                (apex.slots[l] ? b.second : b.first) = static_cast<uint16_t>(nv);
            }
            ++nv;
            continue;
        }
        // The pair with the smaller sum cuts first and carries the extra bone. With every D at 1
        // except D[0] = 2, the +x apex has P = 3 and Q = 2, so r = 0 and the vertices are (1, 0.5,
        // 0.5) and (1, 0, 0), joined between faces 2 and 4.
        const int r = P > Q ? 0 : 1;
        auto face = [&](int i) { return f[(i + 4) % 4]; };
        const int v1 = nv++;
        const int v2 = nv++;
        vertices[v1] = CommonPoint(D, face(r - 1), face(r), face(r + 1));
        vertices[v2] = CommonPoint(D, face(r + 1), face(r + 2), face(r + 3));
        POLY_BONE& extra = bones[nb++];
        extra.first = static_cast<uint16_t>(v1);
        extra.second = static_cast<uint16_t>(v2);
        extra.firstSide = static_cast<uint16_t>(face(r + 1));
        extra.secondSide = static_cast<uint16_t>(face(r - 1));
        for (int l = 0; l < 4; ++l) {
            // The first vertex lies on faces r - 1, r and r + 1, so it ends bones r - 1 and r: 3
            // and 0 for r = 0, 0 and 1 for r = 1.
            const bool takesFirst = r == 0 ? (l == 0 || l == 3) : (l == 0 || l == 1);
            POLY_BONE& b = bones[apex.bones[l]];
            (apex.slots[l] ? b.second : b.first) = static_cast<uint16_t>(takesFirst ? v1 : v2);
        }
        first[a] = v1;
        second[a] = v2;
        split[a] = r;
    }

    for (int k = 0; k < kSides; ++k) {
        uint16_t* loop = sides[k].loop;
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            const int a = kSideApexes[k][i];
            if (split[a] < 0) {
                loop[n++] = static_cast<uint16_t>(first[a]);
                continue;
            }
            int l = 0;
            // Ends because kSideApexes lists for a side only apexes that have it among their
            // faces.
            while (kApexes[a].faces[l] != k)
                ++l;
            const int r = split[a];
            const bool carrier = l == (r + 1) % 4 || l == (r + 3) % 4;
            if (carrier) {
                // The two carrier faces run along the extra bone in opposite directions, which
                // keeps the winding of both loops alike.
                const bool forward = l == 0 || l == 3;
                loop[n++] = static_cast<uint16_t>(forward ? first[a] : second[a]);
                loop[n++] = static_cast<uint16_t>(forward ? second[a] : first[a]);
            } else {
                loop[n++] = static_cast<uint16_t>(l <= 1 ? first[a] : second[a]);
            }
        }
        loop[n] = loop[0];
        sides[k].plane.d = -faceDistances_[k];
    }
    vertexCount = static_cast<uint16_t>(nv);
    boneCount = static_cast<uint16_t>(nb);

    double largest = 0;
    for (int k = 0; k < kSides; ++k)
        largest = std::max(largest, std::fabs(faceDistances_[k]));
    // Scaled by the largest distance, so the test works the same for small and large crystals.
    const double tolerance = 1e-9 * largest;
    sound_ = true;
    for (int i = 0; i < nv && sound_; ++i)
        for (int k = 0; k < kSides && sound_; ++k) {
            const double outside = (sides[k].plane.normal | vertices[i]) + sides[k].plane.d;
            sound_ = outside <= tolerance;  // false for NaN too
        }
}

bool OCTAHEDRON::DistancesSound(const double* distances)
{
    for (int k = 0; k < kSides; ++k)
        if (!std::isfinite(distances[k]))
            return false;
    const OCTAHEDRON trial(distances);
    return trial.sound();
}

void OCTAHEDRON::readFile(int fd)
{
    // Everything is read and checked before this crystal changes.
    POLYHEDRON record;
    record.readFile(fd);
    unsigned char bytes[64];
    size_t got = 0;
    // One read may deliver fewer bytes than asked for, so it repeats until all 64 are there; end
    // of file and errors both throw.
    while (got < sizeof bytes) {
        const ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
        if (n <= 0)
            ThrowStreamError();
        got += static_cast<size_t>(n);
    }
    double distances[8];
    for (int k = 0; k < 8; ++k)
        distances[k] = LoadLEDouble(bytes + 8 * k);
    if (!DistancesSound(distances))
        ThrowStreamError();
    record.copyTo(*this);
    std::memcpy(faceDistances_, distances, sizeof faceDistances_);
    sound_ = true;
}
