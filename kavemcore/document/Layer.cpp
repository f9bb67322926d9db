#include "document/Layer.h"

#include "Geometry/DIAMOND/PlaneSection.h"
#include "Geometry/DIAMOND/Polyhedron.h"
#include "document/Figures.h"
#include "document/StreamFields.h"
#include "mainlib/Text.h"

namespace {

POLYHEDRON* FigurePolyhedron(OBJECT* figure)
{
    auto* f = static_cast<FIGURE_ENTRY*>(figure);
    return f && f->placed ? f->placed->polyhedron : nullptr;
}

}  // namespace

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
    POLYHEDRON* poly = FigurePolyhedron(owner);
    if (!poly)
        return;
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
    massesValid = 0;
    OBJECT* owner = FindOwnerFigure(this);
    POLYHEDRON* poly = FigurePolyhedron(owner);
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

void OBJECT_LAYER::scale(double factor)
{
    plane1.d *= factor;
    plane2.d *= factor;
}

OBJECT_LAYER* OBJECT_LAYER::clone()
{
    OBJECT_LAYER* copy = cloneForOwner(FindOwnerFigure(this));
    copy->colour1 = colour1;
    copy->colour2 = colour2;
    copy->colour3 = colour3;
    copy->setName(name);
    return copy;
}

OBJECT_LAYER* OBJECT_LAYER::cloneForOwner(OBJECT* owner)
{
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
    plane1 = ReadPlane(stream);
    plane2 = ReadPlane(stream);
    colour1 = ReadI32(stream);
    colour2 = ReadI32(stream);
    colour3 = ReadI32(stream);
}

void OBJECT_LAYER::awake()
{
    update();
}

int IsLayer(const OBJECT* object)
{
    if (!object)
        return 0;
    const int type = object->getType();
    return type >= 0x0D00 && type <= 0x0DFF ? 1 : 0;
}
