// The inclusion element: an engine defect as small spheres or circles, a
// viewer inclusion as solid polyhedra (with a part's dividing disc) or as
// its images seen through the diamond's facets.
#include "Geometry/polyhedron/Polyhedron.h"
#include "api/AllocationStatus.h"
#include "api/PolyhedronExports.h"
#include "gemrender/FacetOptics.h"
#include "document/Inclusion.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/scene/FigureElements.h"
#include "viewer/scene/Scene2DDraw.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/ZoneCalc.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Pushes the modelview matrix multiplied by s; pops when it goes.
class PushedSimilarity {
public:
    // Callers build this after their early checks, so a drawing that is refused leaves the matrix
    // stack alone.
    explicit PushedSimilarity(const SIMILARITY& s)
    {
        double m[16];
        GlMatrix(s, m);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixd(m);
    }
    // Emission goes back to black because DrawDefectPoints3D sets it and later shapes would glow
    // with it. The matrix mode is chosen again before the pop, in case it changed while the object
    // lived.
    ~PushedSimilarity()
    {
        const float none[4] = {0, 0, 0, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    // A copy would pop the matrix a second time.
    PushedSimilarity(const PushedSimilarity&) = delete;
    PushedSimilarity& operator=(const PushedSimilarity&) = delete;
};

// The colour holds red in its lowest byte, then green, then blue. Bytes are multiplied by factor
// without first being brought to 0..1: 255 with factor 0.001 gives 0.255, with 0.04 it gives 10.2.
void Material(GLenum which, FigureColour colour, double factor, float alpha)
{
    const float value[4] = {float(factor * (colour & 0xFF)), float(factor * ((colour >> 8) & 0xFF)),
                            float(factor * ((colour >> 16) & 0xFF)), alpha};
    glMaterialfv(GL_FRONT_AND_BACK, which, value);
}

// The model's own placement is applied first and the view after it: view(M p + s) = (V M) p + (V s
// + t). Swapping the factors would place the points wrongly.
SIMILARITY PlacedBy(const Kavem::GeometricModel& model, const SIMILARITY& view)
{
    SIMILARITY out;
    out.matrix = view.matrix | model.transform;
    out.shift = (view.matrix | model.shift) + view.shift;
    return out;
}

// Bodies made by the engine's calls go back through the engine's own function, not through delete.
struct EngineFree {
    void operator()(POLYHEDRON* p) const { FreePolyhedronDLL(p); }
};

struct PolygonsFree {
    void operator()(IPolygonArray* a) const
    {
        if (a)
            a->free();
    }
};

// The solid inside the container, or null when it is empty or of another kind. The pointer is
// borrowed and must not be freed.
PolyhedronInclusion* SolidOf(const C3DInclusionContainer& container)
{
    IInclusion* object = container.GetInclusion();
    if (!object || (object->getKind() != INCLUSION_CONVEX && object->getKind() != INCLUSION_NON_CONVEX))
        return nullptr;
    return dynamic_cast<PolyhedronInclusion*>(object);
}

void DrawPolyhedronSides(const POLYHEDRON& body)
{
    for (int i = 0; i < body.sideCount; ++i) {
        const POLY_SIDE& side = body.sides[i];
        if (!side.loop)
            continue;
        glBegin(GL_POLYGON);
        glNormal3d(side.plane.normal.x, side.plane.normal.y, side.plane.normal.z);
        // The loop's last entry is left out; GL_POLYGON joins the last vertex to the first by
        // itself.
        const int n = SideLoopLength(side.loop) - 1;
        for (int k = 0; k < n; ++k) {
            // An index outside the vertex array is passed over, so the side is drawn with fewer
            // corners instead of reading beyond the array.
            if (side.loop[k] >= body.vertexCount)
                continue;
            const DEVORU& p = body.vertices[side.loop[k]];
            glVertex3d(p.x, p.y, p.z);
        }
        glEnd();
    }
}

// A part's toothed dividing disc, both sides.
void DrawDividingDisc(const DividingPlane& record, bool selected)
{
    const DEVORU n = record.plane.normal;
    // A normal this short gives no usable direction, and it is divided by its length below.
    if (abs(n) < 0.001)
        return;
    // The grey level is 4 for a selected part and 2 otherwise, above 1 like the other materials
    // here.
    const double g = 100 * (selected ? 0.04 : 0.02);
    const float grey[4] = {float(g), float(g), float(g), 0.6f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, grey);
    DEVORU u = n.x > 0.9 ? DEVORU(0, 1, 0) : DEVORU(1, 0, 0);
    u = u & n;
    const double length = abs(u);
    if (length <= 0)
        return;
    u = u / length;
    const DEVORU c = record.vector;
    const double r = record.value;
    const DEVORU axis = n / abs(n);
    // A fiftieth of a full turn: 50 * 0.125664 = 6.2832. It must change together with the number
    // of points.
    const double step = 0.125664;
    DEVORU points[50];
    for (int k = 0; k < 50; ++k) {
        // Odd points lie at the full radius and even ones at 0.9 of it, which makes 25 teeth.
        points[k] = c + (k % 2 ? r : 0.9 * r) * u;
        // u turned about the axis (Rodrigues).
        const double cs = std::cos(step), sn = std::sin(step);
        // The formula needs a unit axis. It keeps u at unit length and square to the axis, so the
        // rim stays in the dividing plane.
        u = u * cs + (axis & u) * sn + axis * ((axis | u) * (1 - cs));
    }
    glBegin(GL_TRIANGLES);
    // The second pass turns round both the normal and the vertex order, so each side has its own
    // lighting and front face.
    for (int pass = 0; pass < 2; ++pass) {
        const DEVORU normal = pass == 0 ? n : -n;
        for (int k = 0; k < 50; ++k) {
            const DEVORU& a = points[k];
            // The remainder joins point 49 back to point 0 and closes the rim.
            const DEVORU& b = points[(k + 1) % 50];
            glNormal3d(normal.x, normal.y, normal.z);
            glVertex3d(c.x, c.y, c.z);
            if (pass == 0) {
                glVertex3d(a.x, a.y, a.z);
                glVertex3d(b.x, b.y, b.z);
            } else {
                glVertex3d(b.x, b.y, b.z);
                glVertex3d(a.x, a.y, a.z);
            }
        }
    }
    glEnd();
}

}  // namespace

// Keys come from InclusionColourKey: negative ones are auxiliary codes, the others allocation
// statuses. Colours hold red in the lowest byte, so 0x1919FF is a bright red. Unknown keys get the
// default pair.
FigureColour InclusionStatusColour(int key, bool selected)
{
    switch (key) {
    case -3: return selected ? 0xFCFC07 : 0x808004;
    case -2: return selected ? 0xFC4DF4 : 0x802380;
    case -1: return selected ? 0xFA4614 : 0x80230A;
    case 0: return selected ? 0x19FF19 : 0x198019;
    case 1: return selected ? 0x19FFFF : 0x198080;
    case 2: return selected ? 0x1919FF : 0x191980;
    case 3: return selected ? 0x9B9B9B : 0x505050;
    default: return selected ? 0x9B6464 : 0x643737;
    }
}

// Like InclusionStatusColour, but for engine defects and without negative keys. Status 3, a grey,
// is also what Draw uses when a defect offers no allocation status.
FigureColour DefectStatusColour(int status, bool selected)
{
    switch (status) {
    case 0: return selected ? 0x32FF00 : 0x199600;
    case 1: return selected ? 0x32C8EB : 0x197896;
    case 2: return selected ? 0x4B4BFF : 0x191996;
    case 3: return selected ? 0xC8C8C8 : 0x969696;
    default: return selected ? 0x9B6464 : 0x643737;
    }
}

// A negative auxiliary code takes precedence over the allocation status.
int InclusionColourKey(const C3DInclusionContainer& container)
{
    return container.GetAuxCode() < 0 ? container.GetAuxCode() : container.GetAllocationStatus();
}

void DrawDefectPoints3D(const Kavem::GeometricModel& points, const SIMILARITY& view, int status, bool selected)
{
    PushedSimilarity pushed(PlacedBy(points, view));
    // The cube root of the determinant is the view's scale: a uniform scale of 2 has determinant 8
    // and gives 0.002. The points' own transform is not counted.
    const double f = 0.001 * std::cbrt(det(view.matrix));
    const FigureColour colour = DefectStatusColour(status, selected);
    Material(GL_DIFFUSE, colour, f, 0.3f);
    Material(GL_EMISSION, colour, f, 0.3f);
    GLUquadric* sphere = gluNewQuadric();
    // The pushed matrix is still restored on this way out, by the destructor.
    if (!sphere)
        return;
    gluQuadricOrientation(sphere, GLU_OUTSIDE);
    for (const DEVORU& p : points.vertices) {
        glPushMatrix();
        glTranslated(p.x, p.y, p.z);
        // The radius is in the points' own units, so the spheres grow with the model and the view.
        // Four slices and stacks keep many points cheap.
        gluSphere(sphere, 0.04, 4, 4);
        glPopMatrix();
    }
    gluDeleteQuadric(sphere);
}

void DrawDefectPoints2D(SceneDC& dc, const Kavem::GeometricModel& points, const SIMILARITY& view, double sx,
                        double sy, const int32_t origin[2], bool current)
{
    const SIMILARITY placed = PlacedBy(points, view);
    const float r = current ? 2.0f : 1.5f;
    const ScenePen pen{SceneColour((current ? FIGURE_HIGHLIGHT : FIGURE_POINT) & 0xFFFFFF), 1};
    for (const DEVORU& point : points.vertices) {
        const DEVORU q = placed(point);
        // The picture shows the y and z axes and drops x. Screen y runs downwards, so z is
        // subtracted: with origin (100, 100) and scales of 256, y 0.5 and z 0.25 land at (228,
        // 36).
        const float x = float(origin[0] + sx * q.y);
        const float y = float(origin[1] - sy * q.z);
        dc.Arc(SceneRectF{x - r, y - r, 2 * r, 2 * r}, 0, 360, &pen, nullptr, false);
    }
}

// Draws the inclusion as filled sides and answers false, with nothing drawn, when it has no solid
// or the current modes rule it out. The bodies come from the container or from the inclusion
// itself, and all are borrowed.
bool DrawInclusionSolid(const C3DInclusionContainer& container, const SIMILARITY& view, bool selected)
{
    PolyhedronInclusion* object = SolidOf(container);
    if (!object)
        return false;
    const FigureModelAccess& access = GetFigureModelAccess();
    // In any work mode other than 0, inclusions of a special type are not drawn as solids.
    if (access.workMode && access.workMode() != 0 && container.IsSpecialType())
        return false;
    // Without an installed accessor, engine geometry is taken as on.
    const bool engineGeometry = access.engineGeometry ? access.engineGeometry() : true;
    const bool part = container.GetGeometryState() == GEOMETRY_PART;
    std::vector<const POLYHEDRON*> bodies;
    // With engine geometry off, the container's list of bodies comes first, then its single body.
    // A part is not drawn at all in this case.
    if (!engineGeometry) {
        if (part)
            return false;
        POLYHEDRON* const* list = nullptr;
        int count = 0;
        if (container.GetPolyhedra(&list, &count) && count > 0)
            bodies.assign(list, list + count);
        else if (const POLYHEDRON* single = container.GetPolyhedron())
            bodies.push_back(single);
    }
    // Reached with engine geometry on, and also when the container had no body to give.
    if (bodies.empty()) {
        POLYHEDRON* own = nullptr;
        if (!object->getPolyhedron(&own) || !own)
            return false;
        bodies.push_back(own);
    }
    PushedSimilarity pushed(view);
    Material(GL_DIFFUSE, InclusionStatusColour(InclusionColourKey(container), selected), 0.04, 0.6f);
    for (const POLYHEDRON* body : bodies)
        if (body)
            DrawPolyhedronSides(*body);
    // Part i of the owner goes with its dividing plane i, so the owner is searched for this
    // container to find its disc. This happens under the same pushed matrix as the sides.
    if (part)
        if (const C3DInclusionContainer* owner = container.GetOwner())
            for (int i = 0; i < owner->GetPlaneCount(); ++i)
                if (owner->GetPart(unsigned(i)) == &container)
                    if (const DividingPlane* record = owner->GetDividingPlane(i))
                        DrawDividingDisc(*record, selected);
    return true;
}

// Share of light passing a facet of refractive index x, with c the cosine between its normal and
// the viewing direction. By Snell's law t is the squared cosine inside: c = 0 and x = 2 give t =
// 0.75. Only the square of c enters, so its sign makes no difference. A negative t means no
// refracted ray.
double FacetTransmission(double c, double x)
{
    const double t = 1 - (1 - c * c) / (x * x);
    if (t < 0)
        return 0;
    return 1 - gemrender::FresnelReflectance(std::sqrt(t), x);
}

// Draws the images of the inclusion as refracted by each facet of the diamond. Mode 5 uses the
// container's body, tests it against the diamond and draws two passes; any other mode takes the
// inclusion's own body untested and draws one. False means that nothing was drawn, while true does
// not promise that a facet showed an image.
bool DrawInclusionReflections(const C3DInclusionContainer& container, const CONFORM& view, const POLYHEDRON* diamond,
                              double refractiveIndex, int mode)
{
    PolyhedronInclusion* object = SolidOf(container);
    if (!diamond || !object)
        return false;
    const POLYHEDRON* body = nullptr;
    if (mode == 5) {
        if (container.GetGeometryState() == GEOMETRY_PART)
            return false;
        body = container.GetPolyhedron();
    }
    // Also serves mode 5 when the container has no polyhedron.
    if (!body) {
        POLYHEDRON* own = nullptr;
        if (!object->getPolyhedron(&own) || !own)
            return false;
        body = own;
    }
    if (body->vertexCount == 0 || body->sideCount == 0)
        return false;
    // Declared out here because body may point into it until the last facet is drawn.
    std::unique_ptr<POLYHEDRON, EngineFree> clipped;
    if (mode == 5) {
        int position = -1;
        try {
            position = InclusionPosition(diamond, body);
        } catch (...) {
            return false;
        }
        // Only positive positions go on. Position 2 is replaced by the common part of inclusion
        // and diamond; other positive ones use the body whole.
        if (position == 0 || position < 0)
            return false;
        if (position == 2) {
            try {
                clipped.reset(IntersectPolyhedronDLL(*diamond, *body));
            } catch (...) {
                return false;
            }
            if (!clipped || clipped->vertexCount == 0)
                return false;
            body = clipped.get();
        }
    }
    // The view's z axis turned back into model coordinates, where the facet normals and bodies are
    // given.
    DEVORU v = (~view.spin)(DEVORU(0, 0, 1));
    const double length = abs(v);
    if (length <= 0)
        return false;
    v = v / length;
    // Images are moved 0.04 model units along the viewing axis, off the place where they were
    // computed.
    const DEVORU o = 0.04 * v;
    PushedSimilarity pushed{SIMILARITY(view)};
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    struct Pass {
        FigureColour colour;
        int flag;
    };
    const Pass passes4[] = {{0x19FFFF, 0}};
    // The flag is handed on to the refraction call. The flag 1 images come first in cyan, then the
    // flag 0 images in yellow, the colour that mode 4 uses alone.
    const Pass passes5[] = {{0xFFFF19, 1}, {0x19FFFF, 0}};
    const Pass* passes = mode == 5 ? passes5 : passes4;
    const int passCount = mode == 5 ? 2 : 1;
    for (int p = 0; p < passCount; ++p) {
        for (int j = 0; j < diamond->sideCount; ++j) {
            const DEVORU n = diamond->sides[j].plane.normal;
            const double e = FacetTransmission(n | v, refractiveIndex);
            // Facets letting through less than half of the light are left out before the costly
            // refraction call.
            if (e < 0.5)
                continue;
            std::unique_ptr<IPolygonArray, PolygonsFree> images;
            try {
                images.reset(RefractPolyhedronDLL(*body, *diamond, j, v, passes[p].flag, refractiveIndex));
            } catch (...) {
                // A facet whose refraction fails loses only its own images; the others are still
                // drawn.
                continue;
            }
            if (!images || images->getCount() == 0)
                continue;
            // Facets that let more light through show brighter images: transmission 0.8 gives a
            // factor of 0.016.
            Material(GL_DIFFUSE, passes[p].colour, 0.02 * e, 0.3f);
            for (int k = 0; k < images->getCount(); ++k) {
                IPolygon3D* polygon = images->getPolygon(k);
                if (!polygon)
                    continue;
                glBegin(GL_POLYGON);
                // The images take the facet's normal, so they are lit like the facet they are seen
                // through.
                glNormal3d(n.x, n.y, n.z);
                for (int i = 0; i < polygon->getCount(); ++i) {
                    const DEVORU* q = polygon->getPoint(i);
                    if (q)
                        glVertex3d(q->x + o.x, q->y + o.y, q->z + o.z);
                }
                glEnd();
            }
        }
    }
    return true;
}

// Picks the drawing by what the element holds: an engine defect is drawn as points in 3D or 2D, a
// container only in 3D. Render mode 0 hides both. The context is used only for 2D, where it must
// be a SceneDC.
void DefectElement::Draw(void* context, SceneCamera& camera)
{
    const int dm = camera.GetRenderMode(3);
    if (dm == 0)
        return;
    const bool view3D = camera.mode == 1;
    if (view3D)
        glPolygonMode(GL_FRONT_AND_BACK, dm == 1 ? GL_LINE : GL_FILL);
    if (defect_) {
        int status = 3;
        void* face = nullptr;
        if (defect_->QueryGuid(Kavem::IID_IAllocationStatus, &face) && face)
            status = static_cast<Kavem::IAllocationStatus*>(face)->getAllocationStatus();
        const FigureModelAccess& access = GetFigureModelAccess();
        const Kavem::GeometricModel* points = access.defectModel ? access.defectModel(defect_) : nullptr;
        if (!points || points->vertices.empty())
            return;
        if (view3D) {
            // The 2D branch draws no points in mode 4, during photo projection or without a
            // context.
            DrawDefectPoints3D(*points, camera.GetSimilarity(), status, GetItem()->IsSelectedItem());
        } else if (dm != 4 && !camera.photoProjection && context) {
            DrawDefectPoints2D(*static_cast<SceneDC*>(context), *points, camera.GetSimilarity(), 256, 256,
                               camera.origin2D, GetItem()->IsCurrentItem());
        }
        return;
    }
    if (!container_)
        return;
    if (container_->IsHidden())
        return;
    const bool alternate = container_->IsInAlternateSet();
    // An inclusion is drawn only in the pass that matches its set, so a scene drawn in two passes
    // does not show it twice.
    if ((camera.alternatePass ? !alternate : alternate) || !view3D)
        return;
    // The answers of both calls are dropped: an inclusion that one of them refuses is not drawn in
    // the other way instead.
    if (dm == 4 || dm == 5)
        DrawInclusionReflections(*container_, camera.GetConform(), camera.diamondPolyhedron, camera.refractiveIndex, dm);
    else
        DrawInclusionSolid(*container_, camera.GetSimilarity(), GetItem()->IsSelectedItem());
}
