/*
 * Cuts a figure by two parallel planes held in the figure's own model coordinates and derives
 * sections, thickness, masses and fragments from them. The owner figure is looked up through the
 * object links at each use, so a layer may exist without one. Moving the planes and rebuilding
 * what depends on them are separate steps: scale, flip, setFromPlanes and setFromWorldPlane leave
 * sections, thickness and cached masses stale until update runs. Clipping keeps the side where n |
 * p + d <= 0, which fixes the side that counts as beyond each plane.
 */
#include "document/Layer.h"

#include "Geometry/polyhedron/PlaneSection.h"
#include "document/Figures.h"
#include "document/PolyhedronTools.h"
#include "document/Project.h"
#include "document/StreamFields.h"
#include "glue_vc/Text.h"
#include "mainlib/Workspace.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// The cast is unchecked, so the argument must be null or a figure entry.
POLYHEDRON* LayerFigurePolyhedron(OBJECT* figure)
{
    auto* f = static_cast<FIGURE_ENTRY*>(figure);
    return f && f->placed ? f->placed->polyhedron : nullptr;
}

// A non-null answer also guarantees a polyhedron, so callers dereference it without a further
// test.
PLACED_POLYHEDRON* FigurePlaced(OBJECT* figure)
{
    auto* f = static_cast<FIGURE_ENTRY*>(figure);
    return f && f->placed && f->placed->polyhedron ? f->placed : nullptr;
}

// Volume of the polyhedron clipped by the plane; -1 when nothing is left.
double ClippedVolume(const POLYHEDRON& polyhedron, const PLANE& plane, std::unique_ptr<POLYHEDRON>* keep = nullptr)
{
    std::unique_ptr<POLYHEDRON> piece(IntersectPolyhedronWithPlanes(polyhedron, &plane, 1));
    if (!piece)
        return -1;
    piece->computeSidePlanes();
    const double volume = piece->volume();
    // Without a remaining piece *keep is left as passed, so MakeLayerPiece sees a null piece
    // together with volume -1.
    if (keep)
        *keep = std::move(piece);
    return volume;
}

}  // namespace

PLANE OppositePlane(const PLANE& plane)
{
    return PLANE(-plane.normal, -plane.d);
}

OBJECT_LAYER::OBJECT_LAYER(OBJECT* owner)
    : plane1(DEVORU(0, 0, 1), -0.09), plane2(DEVORU(0, 0, 1), 0.09), name(StrDup("Layer"))
{
    if (IsFigure(owner)) {
        LinkParentChild(owner, this);
        centreOn(owner);
    }
    update();
}

OBJECT_LAYER::OBJECT_LAYER(OBJECT* owner, double t)
    : plane1(DEVORU(0, 0, 1), -t / 2), plane2(DEVORU(0, 0, 1), t / 2), name(StrDup("Layer")), colour1(187),
      colour2(242), colour3(254)
{
    if (IsFigure(owner)) {
        auto* figure = static_cast<FIGURE_ENTRY*>(owner);
        // t is a world thickness and the planes are in model units: t = 0.2 on a figure of scale 2
        // gives offsets -0.05 and 0.05. This must precede centreOn, which adds the position to the
        // offsets.
        if (figure->placed && figure->placed->placement.scale != 0) {
            plane1.d /= figure->placed->placement.scale;
            plane2.d /= figure->placed->placement.scale;
        }
        LinkParentChild(owner, this);
        centreOn(owner);
    }
    update();
}

OBJECT_LAYER::~OBJECT_LAYER()
{
    dropSections();
    delete[] name;
}

void OBJECT_LAYER::centreOn(OBJECT* owner)
{
    POLYHEDRON* poly = LayerFigurePolyhedron(owner);
    if (!poly)
        return;
    // b is the height of the vertex centre over the slab's middle plane; taking it from both
    // offsets keeps their distance. With normal z, offsets -0.09 and 0.09 and the centre at z = 1,
    // b is 1 and the offsets become -1.09 and -0.91, planes at z = 1.09 and 0.91.
    const double b = (plane1.normal | poly->vertexCentre()) + (plane1.d + plane2.d) / 2;
    plane1.d -= b;
    plane2.d -= b;
}

int OBJECT_LAYER::getType() const
{
    return OBJECT_LAYER_TYPE;
}

const char* OBJECT_LAYER::getName() const
{
    return name;
}

void OBJECT_LAYER::setName(const char* text)
{
    // Copied before the old name is freed, since text may be this layer's own name.
    char* copy = StrDup(text);
    delete[] name;
    name = copy;
}

const char* OBJECT_LAYER::getTypeName() const
{
    return "OBJECT_LAYER";
}

void OBJECT_LAYER::dropSections()
{
    delete section1;
    delete section2;
    section1 = section2 = nullptr;
}

void OBJECT_LAYER::update()
{
    dropSections();
    thickness = 0;
    // The masses are not computed here, only marked stale; masses() clips the polyhedron again on
    // its next call.
    massesValid = 0;
    OBJECT* owner = FindOwnerFigure(this);
    POLYHEDRON* poly = LayerFigurePolyhedron(owner);
    if (!poly)
        return;
    section1 = new PLANE_SECTION(*poly, plane1);
    section2 = new PLANE_SECTION(*poly, plane2);
    thickness = plane2.d - plane1.d;
}

void OBJECT_LAYER::setSectionState(int value)
{
    for (PLANE_SECTION* section : {section1, section2})
        if (section)
            section->setTag(value);
}

// Sections and thickness are not rebuilt here; the caller runs update once the model has its new
// size.
void OBJECT_LAYER::scale(double factor)
{
    plane1.d *= factor;
    plane2.d *= factor;
}

OBJECT_LAYER* OBJECT_LAYER::clone()
{
    // cloneForOwner leaves the default name and colours, so they are copied here. The result is a
    // plain OBJECT_LAYER even when called on an INSTRUMENT.
    OBJECT_LAYER* copy = cloneForOwner(FindOwnerFigure(this));
    copy->colour1 = colour1;
    copy->colour2 = colour2;
    copy->colour3 = colour3;
    copy->setName(name);
    return copy;
}

OBJECT_LAYER* OBJECT_LAYER::cloneForOwner(OBJECT* owner)
{
    // Built without an owner so that the constructor neither centres planes nor cuts sections that
    // the copied planes would replace. The planes are taken over unchanged, not converted between
    // figure frames as in assignFrom.
    auto* copy = new OBJECT_LAYER(nullptr);
    if (owner)
        LinkParentChild(owner, copy);
    copy->plane1 = plane1;
    copy->plane2 = plane2;
    copy->update();
    return copy;
}

int OBJECT_LAYER::getSize(STREAM& stream)
{
    // 80 = 4 for the tag + 2 * 32 for the planes + 3 * 4 for the colours; it must change together
    // with write and read.
    return 80 + stream.sizeofString(name) + stream.sizeofObjectRef(FindOwnerFigure(this));
}

void OBJECT_LAYER::write(STREAM& stream)
{
    stream.write("LY01", 4);
    stream.writeString(name);
    stream.writeObjectRef(FindOwnerFigure(this));
    WritePlane(stream, plane1);
    WritePlane(stream, plane2);
    WriteI32(stream, colour1);
    WriteI32(stream, colour2);
    WriteI32(stream, colour3);
}

void OBJECT_LAYER::read(STREAM& stream)
{
    flags_ |= LAYER_LOADED;
    char tag[4];
    stream.read(tag, 4);
    char* text = nullptr;
    stream.readString(text);
    delete[] name;
    name = text;
    OBJECT* owner = nullptr;
    stream.readObjectRef(owner);
    if (owner && owner != this)
        LinkParentChild(owner, this);
    // No update here: the sections are built in awake, from the owner linked above.
    plane1 = ReadPlane(stream);
    plane2 = ReadPlane(stream);
    colour1 = ReadI32(stream);
    colour2 = ReadI32(stream);
    colour3 = ReadI32(stream);
}

void OBJECT_LAYER::awake()
{
    // A loaded layer whose owner was not in the file is held by nothing:
    // it goes with the load's other orphans.
    AddToProjectWhenUnlinked(this);
    update();
}

int OBJECT_LAYER::masses(double* beyond1, double* inside, double* beyond2)
{
    PLACED_POLYHEDRON* placed = FigurePlaced(FindOwnerFigure(this));
    if (!placed)
        return 0;
    const double s = placed->placement.scale;
    const double k = s * s * s;
    // The cache holds masses at scale 1 and k = s^3 is applied on the way out; at scale 2 a cached
    // 0.5 is answered as 4.
    if (!massesValid) {
        const double carats = GetDiamondDensity() * 0.005;
        const double v1 = ClippedVolume(*placed->polyhedron, OppositePlane(plane1));
        const double v2 = ClippedVolume(*placed->polyhedron, plane2);
        // A side with nothing left reports volume -1 and must count as no mass.
        massBeyond1 = v1 > 0 ? v1 * carats : 0.0;
        massBeyond2 = v2 > 0 ? v2 * carats : 0.0;
        // The inside is the remainder of the figure's mass rather than a third clip, so when
        // computed the three parts add up to that mass. A zero scale skips the division.
        massInside = (k != 0 ? placed->mass / k : 0.0) - (massBeyond1 + massBeyond2);
        massesValid = 1;
    }
    if (beyond1)
        *beyond1 = k * massBeyond1;
    if (inside)
        *inside = k * massInside;
    if (beyond2)
        *beyond2 = k * massBeyond2;
    return 1;
}

void OBJECT_LAYER::transform(const BASIS& motion)
{
    PLACED_POLYHEDRON* placed = FigurePlaced(FindOwnerFigure(this));
    if (placed && placed->placement.scale != 0) {
        const BASIS& figure = placed->placement;
        const SPIN back = ~figure.spin;
        // Conjugating by the figure's spin expresses the world rotation in the figure's axes;
        // dividing the shift by the scale below turns it into model units.
        const SPIN turn = back * motion.spin * figure.spin;
        const DEVORU shift = back(motion.shift) * (1.0 / figure.scale);
        for (PLANE* plane : {&plane1, &plane2}) {
            plane->d -= plane->normal | shift;
            plane->normal = turn(plane->normal);
        }
        // Only the distance is scaled, the middle stays: offsets -0.5 and 0.3 with scale 2 give
        // middle -0.1, half -0.8 and new offsets -0.9 and 0.7.
        const double middle = (plane1.d + plane2.d) / 2;
        const double half = (plane1.d - plane2.d) * motion.scale / 2;
        plane1.d = middle + half;
        plane2.d = middle - half;
    }
    update();
}

void OBJECT_LAYER::setFromPlanes(const CONFORM& placement)
{
    for (PLANE* plane : {&plane1, &plane2}) {
        const DEVORU normal = placement.spin(plane->normal);
        // Keeps mapped points on the mapped plane: z = 1 (d = -1) under scale 2 and shift 3 along
        // z gives d = -2 - 3 = -5, the plane z = 5.
        plane->d = placement.scale * plane->d - (normal | placement.shift);
        plane->normal = normal;
    }
}

void OBJECT_LAYER::flip()
{
    // plane1 is overwritten first, so its old value is saved. The slab and its thickness stay the
    // same, while the two beyond sides change places.
    const PLANE first = plane1;
    plane1 = OppositePlane(plane2);
    plane2 = OppositePlane(first);
}

void OBJECT_LAYER::flipAndUpdate()
{
    flip();
    update();
}

void OBJECT_LAYER::setFromWorldPlane(const PLANE& plane)
{
    const double nn = plane.normal | plane.normal;
    PLANE unit(DEVORU(0, 0, 1), 0);
    // The point is the plane's foot from the origin, so any normal length works: normal (0, 0, 2)
    // with d = -4 gives point (0, 0, 2), unit normal z and d = -2.
    if (nn > 1e-6) {
        const DEVORU point = plane.normal * (-plane.d / nn);
        unit.normal = plane.normal * (1.0 / std::sqrt(nn));
        unit.d = -(unit.normal | point);
    }
    plane1 = plane2 = unit;
    PLACED_POLYHEDRON* placed = FigurePlaced(FindOwnerFigure(this));
    // The inverse placement takes world to model coordinates; without a usable figure the planes
    // stay in world coordinates.
    if (placed && placed->placement.scale != 0)
        setFromPlanes(~static_cast<const CONFORM&>(placed->placement));
}

void OBJECT_LAYER::assignFrom(OBJECT_LAYER& source)
{
    plane1 = source.plane1;
    plane2 = source.plane2;
    colour1 = source.colour1;
    colour2 = source.colour2;
    colour3 = source.colour3;
    OBJECT* mine = FindOwnerFigure(this);
    OBJECT* theirs = FindOwnerFigure(&source);
    if (mine != theirs) {
        PLACED_POLYHEDRON* own = FigurePlaced(mine);
        PLACED_POLYHEDRON* other = FigurePlaced(theirs);
        // The planes go from the source figure's frame to world and then into this figure's frame.
        // A side without a figure counts as world coordinates.
        const CONFORM from = other ? static_cast<const CONFORM&>(other->placement) : CONFORM();
        setFromPlanes(own ? (~static_cast<const CONFORM&>(own->placement) >> from) : from);
    }
    setName(source.name);
    update();
}

POLYHEDRON* ClipFigureByPlanes(OBJECT_LAYER& layer, const PLANE* planes, int count)
{
    PLACED_POLYHEDRON* placed = FigurePlaced(FindOwnerFigure(&layer));
    return placed ? IntersectPolyhedronWithPlanes(*placed->polyhedron, planes, count) : nullptr;
}

OBJECT* NewLayerPiece(OBJECT_LAYER& layer, POLYHEDRON* polyhedron)
{
    // Takes ownership at once, so the early return below also deletes the polyhedron.
    std::unique_ptr<POLYHEDRON> owned(polyhedron);
    PLACED_POLYHEDRON* placed = FigurePlaced(FindOwnerFigure(&layer));
    if (!placed || !owned)
        return nullptr;
    auto* piece = new POLYHEDRON_ENTRY(owned.release());
    // The entry's own placed polyhedron is replaced by one that carries the owner figure's
    // placement, so the piece appears where it was cut.
    delete piece->placed;
    piece->placed = new PLACED_POLYHEDRON(piece->model, placed->placement);
    return piece;
}

OBJECT* MakeLayerPiece(OBJECT_LAYER& layer, int keep)
{
    auto* figure = static_cast<FIGURE_ENTRY*>(FindOwnerFigure(&layer));
    PLACED_POLYHEDRON* placed = FigurePlaced(figure);
    if (!placed)
        return nullptr;
    std::unique_ptr<POLYHEDRON> a, b;
    double volumeA = ClippedVolume(*placed->polyhedron, OppositePlane(layer.plane1), &a);
    double volumeB = ClippedVolume(*placed->polyhedron, layer.plane2, &b);
    // An empty side has volume -1 and therefore sorts as the smaller one: keep 1 then answers null
    // and keep 2 the remaining part. Equal volumes leave the part beyond plane 1 as the small one.
    if (volumeB < volumeA) {
        std::swap(a, b);
        std::swap(volumeA, volumeB);
    }
    std::unique_ptr<POLYHEDRON>& chosen = keep == 1 ? a : keep == 2 ? b : a;
    if ((keep != 1 && keep != 2) || !chosen)
        return nullptr;
    OBJECT* piece = NewLayerPiece(layer, chosen.release());
    const std::string name = std::string(keep == 1 ? "Small " : "Large ") + (figure->getName() ? figure->getName() : "");
    piece->setName(name.c_str());
    return piece;
}

INSTRUMENT::INSTRUMENT(OBJECT* owner) : OBJECT_LAYER(owner)
{
    setName("Instrument");
    // The base constructor's update call ran OBJECT_LAYER::update, as virtual calls there do not
    // reach this class yet.
    update();
}

int INSTRUMENT::getType() const
{
    return INSTRUMENT_TYPE;
}

void INSTRUMENT::update()
{
    delete section1;
    delete section2;
    section1 = section2 = nullptr;
    thickness = 0;
    massesValid = 0;
    const OBJECT_LINK* link = FindLinked(this, &IsFigure);
    POLYHEDRON* poly = link ? LayerFigurePolyhedron(link->target()) : nullptr;
    if (poly) {
        section1 = new PLANE_SECTION(*poly, plane1);
        section2 = new PLANE_SECTION(*poly, plane2);
        double lo = 0, hi = 0;
        for (int i = 0; i < poly->vertexCount; ++i) {
            // Heights are measured from plane 1. With offsets -0.09 and 0.09 and vertices from z =
            // -1 to 1, lo is -1.09, hi 0.91 and the thickness 2.
            const double h = (plane1.normal | poly->vertices[i]) + plane1.d;
            lo = i == 0 ? h : std::min(lo, h);
            hi = i == 0 ? h : std::max(hi, h);
        }
        thickness = hi - lo;
        section1->translate(plane1.normal * lo);
        // Plane 2 lies at height d1 - d2 over plane 1, so this shift brings the section to height
        // hi: in the example from z = -0.09 by 1.09 to z = 1. The planes themselves do not move.
        section2->translate(plane1.normal * (plane2.d - plane1.d + hi));
    }
}

int IsLayer(const OBJECT* object)
{
    if (!object)
        return 0;
    const int type = object->getType();
    return type >= 0x0D00 && type <= 0x0DFF ? 1 : 0;
}
