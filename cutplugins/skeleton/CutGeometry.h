#pragma once
// The plane and space geometry that cut plug-ins are written in: small value
// records (every field zero when constructed) and the constructions of the
// vertex builders, model checks and solvers. Nothing here allocates.
//
// Results are int 1 (done) or 0 (degenerate) unless a comment says otherwise.
// Lines and planes are kept in a canonical orientation so that the sign of
// an evaluation is predictable (see NormalizeLine2, NormalizePlane3).

struct CutPoint2 {
    double x = 0, y = 0;
};

// The line a x + b y = c; normalised, (a, b) is a unit normal and
// a x + b y - c the signed distance.
struct CutLine2 {
    double a = 0, b = 0, c = 0;
};

struct CutCircle2 {
    CutPoint2 centre;
    double radius = 0;
};

struct CutPoint3 {
    double x = 0, y = 0, z = 0;
};

// The plane n . p = d.
struct CutPlane3 {
    double nx = 0, ny = 0, nz = 0, d = 0;
};

// A line in space: unit direction and a point on it.
struct CutLine3 {
    CutPoint3 direction;
    CutPoint3 point;
};

// Row by row.
struct CutMatrix3 {
    double m00 = 0, m01 = 0, m02 = 0;
    double m10 = 0, m11 = 0, m12 = 0;
    double m20 = 0, m21 = 0, m22 = 0;
};

inline CutPoint2 operator+(CutPoint2 p, CutPoint2 q) { return {p.x + q.x, p.y + q.y}; }
inline CutPoint2 operator-(CutPoint2 p, CutPoint2 q) { return {p.x - q.x, p.y - q.y}; }
inline CutPoint2 operator*(double s, CutPoint2 p) { return {s * p.x, s * p.y}; }
inline double Dot2(CutPoint2 p, CutPoint2 q) { return p.x * q.x + p.y * q.y; }

inline CutPoint3 operator+(CutPoint3 p, CutPoint3 q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
inline CutPoint3 operator-(CutPoint3 p, CutPoint3 q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
inline CutPoint3 operator*(double s, CutPoint3 p) { return {s * p.x, s * p.y, s * p.z}; }
inline double Dot3(CutPoint3 p, CutPoint3 q) { return p.x * q.x + p.y * q.y + p.z * q.z; }
inline CutPoint3 Cross3(CutPoint3 p, CutPoint3 q)
{
    return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
}

// Vertex index of an x, y, z array: p times scale.
inline void PutScaledVertex(double* vertices, int index, CutPoint3 p, double scale)
{
    vertices[3 * index] = scale * p.x;
    vertices[3 * index + 1] = scale * p.y;
    vertices[3 * index + 2] = scale * p.z;
}

// ---- plane geometry

// x for index 0, y for any other index.
double& Point2Coord(CutPoint2& point, int index);
// Unit length in place; a zero vector answers 0 and stays.
int NormalizePoint2(CutPoint2& point);
// Unit-length copies; a zero vector stays zero.
CutPoint2 MakeUnit2From(CutPoint2 vector);
CutPoint2 MakeUnit2XY(double x, double y);
double Distance2(CutPoint2 p, CutPoint2 q);

// The line through p0 and p1, with c >= 0; a line through the origin gets
// a < 0 (or, along x, b < 0). p0 = p1 gives no valid line.
void SetLine2ThroughPoints(CutLine2& line, CutPoint2 p0, CutPoint2 p1);
CutLine2 MakeLine2ThroughPoints(CutPoint2 p0, CutPoint2 p1);
// Unit normal with c > 0, or c = 0 and b > 0, or c = b = 0 and a > 0;
// a = b = 0 answers 0 and leaves the line.
int NormalizeLine2(CutLine2& line);
// The line with normal n (or direction v) through p, normalised.
int MakeLine2WithNormal(CutPoint2 n, CutPoint2 p, CutLine2& out);
int MakeLine2WithDirection(CutPoint2 v, CutPoint2 p, CutLine2& out);
// (a, b) at unit length; (0, 0) for a = b = 0.
CutPoint2 Line2Normal(const CutLine2& line);
// a x + b y - c.
double EvalLine2(const CutLine2& line, double x, double y);
inline double EvalLine2(const CutLine2& line, CutPoint2 p) { return EvalLine2(line, p.x, p.y); }
// Cramer's rule; parallel lines answer 0 with out untouched.
int IntersectLines2(const CutLine2& l1, const CutLine2& l2, CutPoint2& out);

CutCircle2 MakeCircle2(CutPoint2 centre, double radius);
// Both points; out1 lies left of the direction from c1's centre to c2's.
// Circles apart, nested or concentric answer 0 with the outputs untouched;
// circles that touch or nest within 2^-23 give their touching point.
int IntersectCircles2(const CutCircle2& c1, const CutCircle2& c2, CutPoint2& out1, CutPoint2& out2);
// Both points of a normalised line on the circle; out1 has the larger x
// (the larger y for a vertical line). No meeting answers 0, outputs untouched.
int IntersectLineCircle2(const CutCircle2& circle, const CutLine2& line, CutPoint2& out1, CutPoint2& out2);
// Real roots of a x² + b x + c = 0: (√D - b) / 2a, then (-b - √D) / 2a;
// D < 0 sets both to 0 and answers 0. a = 0 is the caller's to avoid.
int SolveQuadratic(double a, double b, double c, double roots[2]);

// ---- space geometry

// x for index 0, y for 1, z for any other index.
double& Point3Coord(CutPoint3& point, int index);
int NormalizePoint3(CutPoint3& point);
CutPoint3 MakeUnit3From(CutPoint3 vector);
CutPoint3 MakeUnit3XYZ(double x, double y, double z);
CutLine3 MakeLine3(CutPoint3 direction, CutPoint3 point);
// The plane as given, not normalised.
CutPlane3 MakePlane3(CutPoint3 n, double d);
// Unit normal with d > 0, or d = 0 and nz > 0, then ny, then nx; a zero
// normal answers 0 and leaves the plane.
int NormalizePlane3(CutPlane3& plane);
// (n, n . p), normalised.
int MakePlane3NormalPoint(CutPoint3 n, CutPoint3 p, CutPlane3& out);
// The plane through three points, normalised (its orientation follows the
// sign rule, not the order of the points); collinear points answer 0.
int MakePlane3ThroughPoints(CutPoint3 a, CutPoint3 b, CutPoint3 c, CutPlane3& out);
CutPoint3 Plane3Normal(const CutPlane3& plane);
// n . p - d.
double EvalPlane3(const CutPlane3& plane, CutPoint3 p);
// The unit direction of the planes' common line; parallel planes answer 0
// with out zero.
int PlaneNormalsCross(const CutPlane3& p1, const CutPlane3& p2, CutPoint3& out);
// The common point; dependent normals answer 0 with out zero.
int IntersectPlanes3(const CutPlane3& p1, const CutPlane3& p2, const CutPlane3& p3, CutPoint3& out);
// The normal is taken at unit length, d as stored; a line parallel to the
// plane answers 0 with out untouched.
int IntersectLinePlane3(const CutLine3& line, const CutPlane3& plane, CutPoint3& out);

// Value forms for constructions that go on past a degenerate case: the
// plane through three points (zero when collinear), the common point of
// three planes (zero when dependent), and the azimuth atan2(nx, ny) of a
// plane's unit normal.
CutPlane3 PlaneOfPoints(CutPoint3 a, CutPoint3 b, CutPoint3 c);
CutPoint3 MeetPlanes(const CutPlane3& p1, const CutPlane3& p2, const CutPlane3& p3);
double PlaneAzimuth(const CutPlane3& plane);

// ---- matrices

// Row 0, 1, or for any other index row 2.
CutPoint3 Matrix3Row(const CutMatrix3& m, int index);
double Determinant3(const CutMatrix3& m);
// A zero determinant answers 0 with out untouched.
int InvertMatrix3(CutMatrix3& out, const CutMatrix3& m);
CutMatrix3 MakeMatrix3FromColumns(CutPoint3 u, CutPoint3 v, CutPoint3 w);
CutPoint3 MultiplyMatrix3(const CutMatrix3& m, CutPoint3 v);
// out = m⁻¹ v; a zero determinant answers 0 with out zero.
int SolveLinear3(const CutMatrix3& m, CutPoint3 v, CutPoint3& out);
