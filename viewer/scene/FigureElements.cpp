/*
 * Draws the figures of a scene: with OpenGL when the camera's mode is 1, and for points and whole
 * models also as flat lines into a SceneDC in other modes. An element's Draw picks its render mode
 * from the camera, fetches its geometry through the callbacks held in one shared
 * FigureModelAccess, then hands it to the free drawing functions. Without a geometricModel
 * callback the model-based elements draw nothing. Transparent modes do not paint at once but queue
 * faces in the camera's TransparentFaceList. GeometricModelElement keeps a display list and a face
 * cache between calls, and Invalidate makes both be rebuilt.
 */
#include "viewer/scene/FigureElements.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/DiamondImp.h"
#include "viewer/scene/Scene2DDraw.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/ZoneCalc.h"
#include "viewer/stereo/RenderEntry.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

// Holds the one callback set that SetFigureModelAccess replaces and the elements read. Being a
// function-local static, it is built on first use, so it does not depend on the initialisation
// order of other globals.
FigureModelAccess& Access()
{
    static FigureModelAccess access;
    return access;
}

// Folds every "nothing to draw" case into null: no object, no callback set, no model for this
// kind, or a model without vertices. Callers therefore test only the pointer.
const Kavem::GeometricModel* ModelOf(Kavem::IQueryGuid* object, uint32_t kind)
{
    const FigureModelAccess& access = Access();
    if (!object || !access.geometricModel)
        return nullptr;
    const Kavem::GeometricModel* model = access.geometricModel(object, kind);
    return model && !model->vertices.empty() ? model : nullptr;
}

// The colour is packed with red in the lowest byte, then green, then blue. The factor is applied
// to the 0..255 byte, not to a 0..1 value: byte 200 with factor 0.017 gives 3.4.
void SetMaterial(GLenum face, GLenum which, FigureColour colour, double factor, float alpha)
{
    const float value[4] = {float(factor * (colour & 0xFF)), float(factor * ((colour >> 8) & 0xFF)),
                            float(factor * ((colour >> 16) & 0xFF)), alpha};
    glMaterialfv(face, which, value);
}

FigureColour ModelColour(const Kavem::GeometricModel& model, bool highlighted, FigureColour highlight)
{
    return highlighted ? highlight : model.colour;
}

// M = S | T and t = S | shift + s for the view similarity S, s and the
// model's placement T, shift.
SIMILARITY Composed(const Kavem::GeometricModel& model, const SIMILARITY& view)
{
    SIMILARITY out;
    out.matrix = view.matrix | model.transform;
    // The model's shift has to go through the view matrix before the view's own shift is added,
    // because the model placement is applied to a point first and the view second.
    out.shift = (view.matrix | model.shift) + view.shift;
    return out;
}


// Direction v taken back through the inverse of the composed matrix, or of
// the view rotation when the matrix is singular.
DEVORU Back(const Kavem::GeometricModel& model, const CONFORM& view, const DEVORU& v)
{
    // Only the matrix is inverted; the shift has no effect on a direction.
    const MATRIX m = Composed(model, SIMILARITY(view)).matrix;
    const double d = det(m);
    if (d != 0) {
        const MATRIX c = m.comp();
        // inverse = comp transposed / det
        return DEVORU(c.m[0][0] * v.x + c.m[1][0] * v.y + c.m[2][0] * v.z,
                      c.m[0][1] * v.x + c.m[1][1] * v.y + c.m[2][1] * v.z,
                      c.m[0][2] * v.x + c.m[1][2] * v.y + c.m[2][2] * v.z) /
               d;
    }
    return (~view.spin)(v);
}

// Pushes the modelview matrix multiplied by the model transform; pops when
// it goes.
class ModelTransform {
public:
    ModelTransform(const Kavem::GeometricModel& model, const CONFORM& view)
    {
        double m[16];
        ModelMatrix(model, view, m);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixd(m);
    }
    // Pops whichever matrix stack is current, so code running in the lifetime of this object must
    // leave the matrix mode at GL_MODELVIEW.
    ~ModelTransform() { glPopMatrix(); }
    ModelTransform(const ModelTransform&) = delete;
    ModelTransform& operator=(const ModelTransform&) = delete;
};

// Plain average of the points, not weighted by area. An empty list gives the origin, which avoids
// a division by zero.
DEVORU Centroid(const std::vector<DEVORU>& points)
{
    DEVORU c(0, 0, 0);
    for (const DEVORU& p : points)
        c = c + p;
    return points.empty() ? c : c / double(points.size());
}

// Both vertices and both neighbouring sides must exist, since the edge functions index the sides
// to decide which way a bone faces. A bone with a side index of -1 is therefore skipped, even if
// its vertices are good.
bool ValidBone(const Kavem::GeometricModel& model, const Kavem::PHBone& bone)
{
    const int vertices = int(model.vertices.size()), sides = int(model.sides.size());
    return bone.vertex0 >= 0 && bone.vertex0 < vertices && bone.vertex1 >= 0 && bone.vertex1 < vertices &&
           bone.side0 >= 0 && bone.side0 < sides && bone.side1 >= 0 && bone.side1 < sides;
}

// A loop passes only if all its indices are in range and it has at least three of them.
// IsConvexSide and Tessellate index the vertices unchecked and count on this test having been made
// first.
bool ValidSide(const Kavem::GeometricModel& model, const Kavem::PHSide& side)
{
    for (int32_t v : side.vertices)
        if (v < 0 || v >= int32_t(model.vertices.size()))
            return false;
    return side.vertices.size() >= 3;
}

// Draws the bones as lines; colourOf(bone) answers the colour to switch
// to, or null to keep the current one.
template <class PerBone>
void DrawBones(const Kavem::GeometricModel& model, bool outwardShift, PerBone perBone)
{
    const DEVORU c = outwardShift ? Centroid(model.vertices) : DEVORU(0, 0, 0);
    auto vertex = [&](int32_t index) {
        DEVORU v = model.vertices[size_t(index)];
        // Scales the figure by 1.002 about its centroid: a vertex 10 units from the centre moves
        // out by 0.02.
        if (outwardShift)
            v = v + (v - c) * 0.002;
        glVertex3d(v.x, v.y, v.z);
    };
    glBegin(GL_LINES);
    for (const Kavem::PHBone& bone : model.bones) {
        if (!ValidBone(model, bone))
            continue;
        // Runs between glBegin and glEnd and before both vertices, so the callback may issue only
        // calls that OpenGL allows there, such as glNormal3d or glColor3d. What it sets stays in
        // force for later bones; a return value is ignored.
        perBone(bone);
        vertex(bone.vertex0);
        vertex(bone.vertex1);
    }
    glEnd();
}

// Dot product of the side's normal with d, positive when the side looks along d. The index is not
// checked, so the bone must have passed ValidBone.
double Facing(const Kavem::GeometricModel& model, int32_t side, const DEVORU& d)
{
    return model.sides[size_t(side)].plane.normal | d;
}

// The GLU tessellator over one side's loop, with callbacks given by the
// caller; the vertex data lives until the polygon ends.
using TessCallback = void (*)();
void Tessellate(const Kavem::GeometricModel& model, const Kavem::PHSide& side, TessCallback begin,
                TessCallback vertex, TessCallback end, void* data)
{
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return;
    // The _DATA forms of the callbacks receive the data pointer as an extra last argument, which
    // is why the functions passed in end with a void* parameter.
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, begin);
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, vertex);
    gluTessCallback(tess, GLU_TESS_END_DATA, end);
    const DEVORU& n = side.plane.normal;
    // Giving the normal fixes the projection plane and the winding, so GLU does not have to work
    // out a normal from the points.
    gluTessNormal(tess, n.x, n.y, n.z);
    // GLU keeps the pointers given to gluTessVertex until gluTessEndPolygon. All points are stored
    // before the first pointer is taken, so the vector cannot reallocate under them.
    std::vector<std::array<double, 3>> points;
    points.reserve(side.vertices.size());
    for (int32_t v : side.vertices) {
        const DEVORU& p = model.vertices[size_t(v)];
        points.push_back({p.x, p.y, p.z});
    }
    gluTessBeginPolygon(tess, data);
    gluTessBeginContour(tess);
    for (auto& p : points)
        gluTessVertex(tess, p.data(), p.data());
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
}

// These three send the tessellator's output straight to OpenGL. The normal is not set here, so the
// caller must set it beforehand.
void GlBegin(GLenum kind, void*) { glBegin(kind); }
void GlVertex(void* vertex, void*) { glVertex3dv(static_cast<const double*>(vertex)); }
void GlEnd(void*) { glEnd(); }

// State for collecting tessellator output as TransparentFace records. One side may come out as
// several primitives, and each begin/end pair adds its own face to out. CollectModelFaces fills
// this struct by position, so the order of the members matters.
struct FaceTessellation {
    std::vector<TransparentFace>* out;
    TransparentFace face;
    DEVORU sum{0, 0, 0};
    int32_t material;
    DEVORU normal;
};
// Starts from a fresh face each time, since vertices left from the previous primitive would
// otherwise be carried into this one. Material and normal are the same for all pieces of the side.
void TessBegin(GLenum kind, void* data)
{
    auto* t = static_cast<FaceTessellation*>(data);
    t->face = TransparentFace();
    t->face.primitive = int32_t(kind);
    t->face.material = t->material;
    t->face.normal = t->normal;
    t->sum = DEVORU(0, 0, 0);
}
void TessVertex(void* vertex, void* data)
{
    auto* t = static_cast<FaceTessellation*>(data);
    // Points into the array local to Tessellate, so the coordinates are copied into the face.
    const double* p = static_cast<const double*>(vertex);
    t->face.vertices.emplace_back(p[0], p[1], p[2]);
    t->sum = t->sum + DEVORU(p[0], p[1], p[2]);
}
void TessEnd(void* data)
{
    auto* t = static_cast<FaceTessellation*>(data);
    // The centroid is that of this piece, not of the whole side, and counts vertices as GLU emits
    // them.
    if (!t->face.vertices.empty())
        t->face.centroid = t->sum / double(t->face.vertices.size());
    t->out->push_back(t->face);
}

SceneColour Pixel(FigureColour colour) { return SceneColour(colour & 0xFFFFFF); }

// Screen position of a point already moved by the view.
ScenePoint Project(const DEVORU& q, double sx, double sy, const int32_t origin[2])
{
    // The view's x axis is depth and is dropped; y runs right and z runs up, hence the minus, as
    // screen y grows downwards. With scale 256 and origin (100, 100), y = 0.5 and z = 0.25 land on
    // (228, 36). The cast to int truncates.
    return {int(origin[0] + sx * q.y), int(origin[1] - sy * q.z)};
}

// Names of the render pass's display lists stay free of element lists.
GLuint NewElementList()
{
    ReserveTraceListNames();
    return glGenLists(1);
}

}  // namespace

// OpenGL stores matrices by column, so the element at row 0, column 1 goes to out[4] and the shift
// fills out[12] to out[14].
void GlMatrix(const SIMILARITY& s, double out[16])
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out[col * 4 + row] = s.matrix.m[row][col];
    out[3] = out[7] = out[11] = 0;
    out[12] = s.shift.x;
    out[13] = s.shift.y;
    out[14] = s.shift.z;
    out[15] = 1;
}

void SetFigureModelAccess(FigureModelAccess access) { Access() = std::move(access); }
const FigureModelAccess& GetFigureModelAccess() { return Access(); }

void ModelMatrix(const Kavem::GeometricModel& model, const CONFORM& view, double out[16])
{
    GlMatrix(Composed(model, SIMILARITY(view)), out);
}

// The view's z axis expressed in model coordinates, so that sides can be tested against their
// stored normals without transforming each one. The length is not 1 in general: a composed scale
// of 2 gives length 0.5.
DEVORU ModelViewDirection(const Kavem::GeometricModel& model, const CONFORM& view)
{
    return Back(model, view, DEVORU(0, 0, 1));
}

// Walks three successive vertices at a time and takes the cross product of the two edges, dotted
// with the side's normal. A negative value means a turn against the loop's direction. For (0,0),
// (1,0), (1,1) with normal +z the value is 1. Collinear vertices give 0 and are accepted.
bool IsConvexSide(const Kavem::GeometricModel& model, const Kavem::PHSide& side)
{
    const std::vector<int32_t>& loop = side.vertices;
    for (size_t k = 2; k < loop.size(); ++k) {
        const DEVORU& a = model.vertices[size_t(loop[k - 2])];
        const DEVORU& b = model.vertices[size_t(loop[k - 1])];
        const DEVORU& c = model.vertices[size_t(loop[k])];
        if ((((b - a) & (c - b)) | side.plane.normal) < 0)
            return false;
    }
    return true;
}

// Draws lit lines, so the normal given to each bone decides its shade. Rule 0 takes the normal of
// the neighbouring side that faces the viewer more, rule 1 separates near edges from far ones, and
// any other value gives all edges the view direction.
void DrawModelEdges(const Kavem::GeometricModel& model, const CONFORM& view, bool highlighted,
                    FigureColour highlight, int normalRule, bool outwardShift)
{
    ModelTransform transform(model, view);
    const DEVORU d = ModelViewDirection(model, view);
    const DEVORU w = Back(model, view, DEVORU(0, 1, 0.2));
    SetMaterial(GL_FRONT, GL_DIFFUSE, ModelColour(model, highlighted, highlight), 0.017, 0.3f);
    DrawBones(model, outwardShift, [&](const Kavem::PHBone& bone) {
        DEVORU n = d;
        const double f0 = Facing(model, bone.side0, d), f1 = Facing(model, bone.side1, d);
        // Under rule 1 a bone counts as near if at least one of its sides faces the viewer;
        // otherwise it gets the sideways direction w. Under rule 0, f0 = 0.8 and f1 = -0.2 pick
        // side0, and a tie picks side1.
        if (normalRule == 1)
            n = f0 > 0 || f1 > 0 ? d : w;
        else if (normalRule == 0)
            n = model.sides[size_t(f0 > f1 ? bone.side0 : bone.side1)].plane.normal;
        glNormal3d(n.x, n.y, n.z);
    });
}

void DrawModelWire(const Kavem::GeometricModel& model, const CONFORM& view, bool highlighted, FigureColour highlight,
                   bool frontBack, bool outwardShift)
{
    ModelTransform transform(model, view);
    const DEVORU d = ModelViewDirection(model, view);
    const FigureColour c = ModelColour(model, highlighted, highlight);
    const double r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    // glColor has no effect on lit geometry unless colour material is on, so the lines are drawn
    // unlit. Lighting is switched on at the end whatever its state was on entry.
    glDisable(GL_LIGHTING);
    glColor3d(r / 255, g / 255, b / 255);
    bool back = false;
    DrawBones(model, outwardShift, [&](const Kavem::PHBone& bone) {
        // A bone is dimmed only when both its sides face away or are seen edge-on. The dimmed
        // factor 0.002 turns byte 255 into 0.51, against 1.0 for a near one. The colour is sent
        // only on a change, so back must start out matching the colour set above.
        const bool away = frontBack && Facing(model, bone.side0, d) <= 0 && Facing(model, bone.side1, d) <= 0;
        if (away == back)
            return;
        back = away;
        if (back)
            glColor3d(r * 0.002, g * 0.002, b * 0.002);
        else
            glColor3d(r / 255, g / 255, b / 255);
    });
    glEnable(GL_LIGHTING);
}

// Expects the polygon mode to be set already, because it decides how sides are sent. Convex loops
// go out as one polygon; others pass through the tessellator, as GL_POLYGON is defined for convex
// shapes only.
void DrawModelFaces(const Kavem::GeometricModel& model, const CONFORM& placement, bool highlighted,
                    FigureColour highlight, double brightness)
{
    ModelTransform transform(model, placement);
    SetMaterial(GL_FRONT, GL_DIFFUSE, ModelColour(model, highlighted, highlight), 0.015 * brightness, 0.3f);
    GLint modes[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    // GL_POLYGON_MODE returns the front and back modes, and the back one is tested. In line mode a
    // tessellated side would show its inner triangle edges, so the loop is sent whole. The query
    // runs at once even while a display list is being compiled, which fixes the choice in that
    // list.
    const bool lines = modes[1] == GL_LINE;
    for (const Kavem::PHSide& side : model.sides) {
        if (!ValidSide(model, side))
            continue;
        const DEVORU& n = side.plane.normal;
        if (lines || IsConvexSide(model, side)) {
            glBegin(GL_POLYGON);
            glNormal3d(n.x, n.y, n.z);
            for (int32_t v : side.vertices) {
                const DEVORU& p = model.vertices[size_t(v)];
                glVertex3d(p.x, p.y, p.z);
            }
            glEnd();
        } else {
            glNormal3d(n.x, n.y, n.z);
            Tessellate(model, side, reinterpret_cast<TessCallback>(GlBegin), reinterpret_cast<TessCallback>(GlVertex), reinterpret_cast<TessCallback>(GlEnd), nullptr);
        }
    }
}

// Queues the model's sides for the transparent pass. With a cache, the list is only pointed at it
// and the colour and matrix travel in currentMaterial; without one, the faces are added under a
// material of their own.
void CollectModelFaces(const Kavem::GeometricModel& model, const CONFORM& view, bool highlighted,
                       FigureColour highlight, double brightness, TransparentFaceList& list,
                       std::vector<TransparentFace>* cache)
{
    // The first model to hand over its cache holds the list; later calls do nothing while
    // ownerFaces is set.
    if (list.ownerFaces)
        return;
    FaceMaterial material;
    const FigureColour c = ModelColour(model, highlighted, highlight);
    const double f = 0.015 * brightness;
    material.diffuse[0] = float(f * (c & 0xFF));
    material.diffuse[1] = float(f * ((c >> 8) & 0xFF));
    material.diffuse[2] = float(f * ((c >> 16) & 0xFF));
    material.diffuse[3] = 0.5f;
    ModelMatrix(model, view, material.matrix);
    material.placement = view;
    material.useMatrix = true;
    list.currentMaterial = material;
    std::vector<TransparentFace> direct;
    int32_t index = -1;
    if (cache) {
        list.ownerFaces = cache;
        // Cached faces are in model coordinates and carry material -1, so a new view, colour or
        // brightness needs no refill. The cache must outlive the list's use of it, as only its
        // address is stored.
        if (!cache->empty())
            return;
    } else {
        index = list.AddMaterial(material);
        cache = &direct;
    }
    for (const Kavem::PHSide& side : model.sides) {
        if (!ValidSide(model, side))
            continue;
        if (IsConvexSide(model, side)) {
            TransparentFace face;
            for (int32_t v : side.vertices)
                face.vertices.push_back(model.vertices[size_t(v)]);
            face.material = index;
            face.normal = side.plane.normal;
            face.centroid = Centroid(face.vertices);
            face.primitive = GL_POLYGON;
            cache->push_back(std::move(face));
        } else {
            FaceTessellation t{cache, {}, DEVORU(0, 0, 0), index, side.plane.normal};
            Tessellate(model, side, reinterpret_cast<TessCallback>(TessBegin), reinterpret_cast<TessCallback>(TessVertex), reinterpret_cast<TessCallback>(TessEnd), &t);
        }
    }
    // Empty when a cache was given, so this loop has work only in the uncached case.
    for (TransparentFace& face : direct)
        list.AddFace(face);
}

void DrawModelEdges2D(SceneDC& dc, const Kavem::GeometricModel& model, const SIMILARITY& view, double sx,
                      double sy, const int32_t origin[2], bool highlighted, FigureColour highlight)
{
    const SIMILARITY s = Composed(model, view);
    std::vector<ScenePoint> points;
    points.reserve(model.vertices.size());
    for (const DEVORU& v : model.vertices)
        points.push_back(Project(s(v), sx, sy, origin));
    std::vector<bool> back(model.sides.size());
    // Depth is the x axis here, the one Project drops, so a negative x marks a side turned away. A
    // side seen edge-on counts as front.
    for (size_t i = 0; i < model.sides.size(); ++i)
        back[i] = (s.matrix | model.sides[i].plane.normal).x < 0;
    const FigureColour full = ModelColour(model, highlighted, highlight);
    // Halves all three bytes in one shift; the mask clears the bit that falls in from the byte
    // above. 0x0101FF shifts to 0x0080FF and is masked to 0x00007F.
    const ScenePen halfPen{Pixel((full >> 1) & 0x7F7F7F), 1};
    const ScenePen fullPen{Pixel(full), 1};
    const ScenePen* saved = dc.pen;
    // Hidden bones go first in the half-bright pen, so that the visible ones, drawn second, cover
    // them where lines cross.
    for (int pass = 0; pass < 2; ++pass) {
        dc.pen = pass == 0 ? &halfPen : &fullPen;
        for (const Kavem::PHBone& bone : model.bones) {
            if (!ValidBone(model, bone))
                continue;
            const bool hidden = back[size_t(bone.side0)] && back[size_t(bone.side1)];
            if (hidden != (pass == 0))
                continue;
            const ScenePoint& a = points[size_t(bone.vertex0)];
            const ScenePoint& b = points[size_t(bone.vertex1)];
            dc.MoveTo(a.x, a.y);
            dc.LineTo(b.x, b.y);
        }
    }
    // The pens are locals, so the context must not keep pointing at them after the return.
    dc.pen = saved;
}

void DrawPoint3D(const DEVORU& point, const SIMILARITY& view, bool highlighted)
{
    double m[16];
    GlMatrix(view, m);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixd(m);
    // Emission gives the sphere its colour independently of the lights.
    SetMaterial(GL_FRONT, GL_EMISSION, highlighted ? FIGURE_HIGHLIGHT : FIGURE_POINT, 8.4e-05, 0.3f);
    if (GLUquadric* sphere = gluNewQuadric()) {
        gluQuadricOrientation(sphere, GLU_OUTSIDE);
        glTranslated(point.x, point.y, point.z);
        gluSphere(sphere, 0.1, 8, 8);
        gluDeleteQuadric(sphere);
    }
    // Material state outlives the matrix pop, so without this reset whatever is drawn next would
    // glow in the point's colour.
    const float none[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_EMISSION, none);
    glPopMatrix();
}

void DrawPoint2D(SceneDC& dc, const DEVORU& point, const SIMILARITY& view, double sx, double sy,
                 const int32_t origin[2], bool highlighted)
{
    const ScenePoint p = Project(view(point), sx, sy, origin);
    const float r = highlighted ? 2.5f : 2.0f;
    const ScenePen pen{Pixel(highlighted ? FIGURE_HIGHLIGHT : FIGURE_POINT), 1};
    // The rectangle is centred on the point: radius 2.5 at (100, 50) gives corner (97.5, 47.5) and
    // size 5.
    dc.Arc(SceneRectF{p.x - r, p.y - r, 2 * r, 2 * r}, 0, 360, &pen, nullptr, false);
}

int ZoneSideMaterial(double distance)
{
    return distance > 0.02 ? 0 : distance > 0.01 ? 1 : 2;
}

void DrawZoneSides(const ZoneCalc::ZoneModel& zones, const SIMILARITY& view, bool highlighted, FigureColour highlight,
                   double brightness)
{
    SIMILARITY composed;
    composed.matrix = view.matrix | zones.placement.matrix;
    composed.shift = (view.matrix | zones.placement.shift) + view.shift;
    double m[16];
    GlMatrix(composed, m);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixd(m);
    const double f = brightness * 0.01;
    const FigureColour c = highlighted ? highlight : zones.colour;
    // Only the first row follows the zone model's colour and the highlight. The two for closer
    // sides are fixed colours scaled by brightness, so they look the same whether or not the item
    // is current.
    const float materials[3][4] = {
        {float(f * (c & 0xFF)), float(f * ((c >> 8) & 0xFF)), float(f * ((c >> 16) & 0xFF)), 0.3f},
        {float(f * 600), float(f * 600), float(f * 200), 0.0f},
        {float(f * 900), float(f * 100), float(f * 100), 0.0f},
    };
    // No material has index -1, so the first side always sets one; after that the call is made
    // only when the class changes.
    int current = -1;
    const int32_t count = int32_t(zones.vertices.size());
    for (const ZoneCalc::ZoneSide& side : zones.sides) {
        const int which = ZoneSideMaterial(side.distance);
        if (which != current) {
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, materials[which]);
            current = which;
        }
        glBegin(GL_POLYGON);
        glNormal3d(side.plane.normal.x, side.plane.normal.y, side.plane.normal.z);
        // A bad index drops just that vertex, not the side. If fewer than three remain, OpenGL
        // draws nothing for the polygon.
        for (int32_t v : side.vertices)
            if (v >= 0 && v < count) {
                const DEVORU& p = zones.vertices[size_t(v)];
                glVertex3d(p.x, p.y, p.z);
            }
        glEnd();
    }
    glPopMatrix();
}

// Unlike CollectModelFaces, this moves the vertices, normals and centroids through the view itself
// and turns the material's matrix off. The result holds for this view only, so nothing is cached.
void CollectDiamondFaces(const Kavem::GeometricModel& model, const SIMILARITY& view, bool highlighted,
                         FigureColour highlight, TransparentFaceList& list)
{
    const SIMILARITY t = Composed(model, view);
    FaceMaterial material;
    const FigureColour c = ModelColour(model, highlighted, highlight) & 0xFFFFFF;
    material.diffuse[0] = float(0.025 * (c & 0xFF));
    material.diffuse[1] = float(0.025 * ((c >> 8) & 0xFF));
    material.diffuse[2] = float(0.025 * ((c >> 16) & 0xFF));
    material.diffuse[3] = 0.3f;
    material.useMatrix = false;
    const int index = list.AddMaterial(material);
    for (const Kavem::PHSide& side : model.sides) {
        if (!ValidSide(model, side))
            continue;
        TransparentFace face;
        for (int32_t v : side.vertices)
            face.vertices.push_back(t(model.vertices[size_t(v)]));
        // The matrix may carry a scale, which would stretch the normal, so it is brought back to
        // unit length. A zero normal is left as it is.
        DEVORU n = t.matrix | side.plane.normal;
        const double length = abs(n);
        if (length > 0)
            n = n / length;
        face.normal = n;
        face.centroid = Centroid(face.vertices);
        face.material = index;
        face.primitive = GL_POLYGON;
        list.AddFace(face);
    }
}

// Compares the object's cutting GUID with a fixed table. A null object, or one without the
// parametric interface, answers false. The GUID is read before Release, after which the interface
// pointer must not be used.
bool IsStepCut(Kavem::IQueryGuid* object)
{
    static const GUID kStepCuts[] = {
        {0xFE6BC6EC, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}},
        {0xC51AD814, 0x9719, 0x4D02, {0xA5, 0x0D, 0x03, 0x35, 0xFD, 0xAF, 0x9F, 0x8C}},
        {0xFE6BC6F0, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}},
        {0xFE6BC6E5, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}},
        {0x25DD8095, 0x5002, 0x4FC1, {0xBC, 0xA7, 0xE1, 0xAE, 0x01, 0xB3, 0x51, 0x7F}},
    };
    void* face = nullptr;
    if (!object || !object->QueryGuid(Kavem::IID_IParametricObject, &face) || !face)
        return false;
    // The face is a counted view of its own, handed out to us.
    auto* parametric = static_cast<Kavem::IParametricObject*>(face);
    GUID cut{};
    parametric->cuttingGuid(&cut);
    parametric->Release();
    for (const GUID& id : kStepCuts)
        if (id == cut)
            return true;
    return false;
}

// ---- Elements ----------------------------------------------------------------------

void PointElement::Draw(void* context, SceneCamera& camera)
{
    // Modes 0 and 4 of this slot hide points. The context is treated as a SceneDC only in the flat
    // branch, which also needs photo projection to be off.
    const int m = camera.GetRenderMode(3);
    if (m == 0 || m == 4 || !point_)
        return;
    const bool current = GetItem()->IsCurrentItem();
    if (camera.mode == 1)
        DrawPoint3D(*point_, camera.GetSimilarity(), current);
    else if (!camera.photoProjection && context)
        DrawPoint2D(*static_cast<SceneDC*>(context), *point_, camera.GetSimilarity(), 256, 256, camera.origin2D,
                    current);
}

void LayerElement::Draw(void*, SceneCamera& camera)
{
    const int m = camera.GetRenderMode(2);
    // The model is asked for only when it will be drawn, that is with a mode other than 0 in the
    // 3D view.
    const Kavem::GeometricModel* model = m != 0 && camera.mode == 1 ? ModelOf(layer_, 1) : nullptr;
    if (!model)
        return;
    if (m == 3)
        glEnable(GL_BLEND);
    glPolygonMode(GL_FRONT_AND_BACK, m == 1 ? GL_LINE : GL_FILL);
    DrawModelEdges(*model, camera.GetConform(), GetItem()->IsCurrentItem(), FIGURE_HIGHLIGHT, 2, false);
    glDisable(GL_BLEND);
}

// Matches the element's own item or an entry in its list of scene children; the children's own
// lists are not searched.
bool DefectsElement::IsFor(const SceneItem* item) const
{
    if (item == GetItem())
        return true;
    for (SceneItem* child : GetItem()->GetSceneChildren())
        if (child == item)
            return true;
    return false;
}

// Zero means no list was made. Deleting one needs the OpenGL context it belongs to to be current.
GeometricModelElement::~GeometricModelElement()
{
    if (list_)
        glDeleteLists(list_, 1);
}

// Makes no OpenGL call, so no context need be current. Clearing compiled_ is enough: the next
// solid draw finds that it differs from the model, deletes the old list and compiles a new one.
void GeometricModelElement::Invalidate()
{
    compiled_ = nullptr;
    cache_.clear();
}

void GeometricModelElement::Draw(void* context, SceneCamera& camera)
{
    const int m = camera.GetRenderMode(0);
    if (m == 0)
        return;
    const int source = camera.renderModes[4];
    // Source 0 asks for kind 1, source 1 for kind 2, and any other value for kind 3.
    const uint32_t kind = source == 0 ? 1 : source == 1 ? 2 : 3;
    const Kavem::GeometricModel* model = ModelOf(object_, kind);
    if (!model)
        return;
    const bool current = GetItem()->IsCurrentItem();
    const CONFORM view = camera.GetConform();
    if (camera.mode != 1) {
        if (!camera.photoProjection && context)
            DrawModelEdges2D(*static_cast<SceneDC*>(context), *model, camera.GetSimilarity(), 256, 256,
                             camera.origin2D, current, FIGURE_MODEL_HIGHLIGHT);
        return;
    }
    switch (m) {
    case 1:
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        DrawModelWire(*model, view, current, FIGURE_MODEL_HIGHLIGHT, true, false);
        break;
    case 2: {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        // Only the model's address is compared. Highlight and brightness are compiled into the
        // list, so a change in them, or in the model's contents at the same address, shows after
        // Invalidate.
        if (list_ && compiled_ != model) {
            glDeleteLists(list_, 1);
            list_ = 0;
        }
        const double brightness = camera.solidBrightness * camera.brightness;
        if (!list_) {
            // If no list name is available, the model is drawn directly with the real view
            // instead, and the next draw tries again.
            list_ = NewElementList();
            if (!list_) {
                DrawModelFaces(*model, view, current, FIGURE_MODEL_HIGHLIGHT, brightness);
                return;
            }
            // The list is compiled with an identity view, so it holds just the model's own
            // placement. The camera's matrix is multiplied in at each call below, and moving the
            // camera needs no recompile.
            const CONFORM identity(getIdentitySpin(), DEVORU(0, 0, 0), 1.0);
            glNewList(list_, GL_COMPILE);
            DrawModelFaces(*model, identity, current, FIGURE_MODEL_HIGHLIGHT, brightness);
            glEndList();
            compiled_ = model;
        }
        double m4[16];
        GlMatrix(camera.GetSimilarity(), m4);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixd(m4);
        glCallList(list_);
        glPopMatrix();
        break;
    }
    case 3:
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
        // The cache does not record which kind filled it, and CollectModelFaces reuses any cache
        // that is not empty. Without this check, switching the source would keep showing the
        // former model's faces.
        if (kind != cacheKind_) {
            cache_.clear();
            cacheKind_ = kind;
        }
        CollectModelFaces(*model, view, current, FIGURE_MODEL_HIGHLIGHT,
                          camera.transparentBrightness * camera.brightness, camera.GetFaceList(), &cache_);
        break;
    default:
        break;
    }
}

void DiamondElement::Draw(void*, SceneCamera& camera)
{
    const int m = camera.GetRenderMode(1);
    if (m == 0 || camera.mode != 1)
        return;
    const Kavem::GeometricModel* model = ModelOf(diamond_, 1);
    if (!model)
        return;
    const bool current = GetItem()->IsCurrentItem();
    // Value 5 in slot 3, the slot PointElement reads for points, limits drawing to the current
    // item's stone.
    if (camera.GetRenderMode(3) == 5 && !current)
        return;
    if (m == 1) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        DrawModelEdges(*model, camera.GetConform(), current, FIGURE_HIGHLIGHT, 1, false);
    } else if (m == 2) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        // The edges are pushed 0.2 percent outwards so that they lie just outside the stone, clear
        // of the zone sides filled next.
        DrawModelEdges(*model, camera.GetConform(), current, FIGURE_HIGHLIGHT, 0, true);
        const FigureModelAccess& access = Access();
        if (ZoneCalc::ZoneModel* zones = access.zones ? access.zones(GetItem()) : nullptr) {
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            DrawZoneSides(*zones, camera.GetSimilarity(), current, FIGURE_HIGHLIGHT, camera.brightness);
        }
    } else if (m == 3) {
        CollectDiamondFaces(*model, camera.GetSimilarity(), current, FIGURE_HIGHLIGHT, camera.GetFaceList());
    } else if (m == 7 && current) {
        const FigureModelAccess& access = Access();
        if (!access.modelPolyhedron)
            return;
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        // The polyhedron is built afresh for each draw and owned here, so it is freed once
        // rendering returns.
        const std::unique_ptr<POLYHEDRON> stone(access.modelPolyhedron(model, IsStepCut(diamond_)));
        const CONFORM view = camera.GetConform();
        RenderPolyhedronWithLighting(stone.get(), &view, camera.lightingType, camera.renderQuality > 1 ? 1 : 0);
    }
}
