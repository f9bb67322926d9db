/*
 * Lays out a square grid of parallel rays at a light's placement and, when the light is linked to
 * a figure, traces them through that figure's polyhedron into the pieces to draw. Records hold
 * only settings, so the rays must be rebuilt by compute after a read, which awake does. The lights
 * share one wavelength table, whose last entry compute rewrites.
 */
#include "ui/painters/FineLight.h"

#include "document/Figures.h"
#include "document/Lens.h"
#include "document/StreamFields.h"
#include "document/TypeRegistry.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "mainlib/Stream.h"
#include "glue_vc/Print.h"

#include <cmath>
#include <memory>

namespace {

constexpr char kLightTag[4] = {'F', 'L', '0', '1'};

// Entries 0 to 6 stay fixed; entry 7 is a starting value that compute replaces before it makes any
// ray.
double gLightWavelengths[LIGHT_WAVELENGTHS] = {6.87e-7, 6.56e-7, 5.89e-7, 5.27e-7, 4.86e-7, 4.31e-7, 3.97e-7, 6.87e-7};

OBJECT* NewFineLight()
{
    return new FINE_LIGHT;
}

}  // namespace

double LightWavelength(int k)
{
    return k >= 0 && k < LIGHT_WAVELENGTHS ? gLightWavelengths[k] : 0.0;
}

FINE_LIGHT::FINE_LIGHT() : OBJECT(0)
{
    LinkObjects(&GlobalObjectAnchor, this);
}

FINE_LIGHT::~FINE_LIGHT()
{
    drawn.deleteAll();
    startRays.deleteAll();
}

int FINE_LIGHT::getType() const { return FINE_LIGHT_TYPE; }

const char* FINE_LIGHT::getTypeName() const { return "FINE_LIGHT"; }

const char* FINE_LIGHT::getName() const { return name.c_str(); }

void FINE_LIGHT::setName(const char* text) { name = text ? text : ""; }

int FINE_LIGHT::getSize(STREAM& stream)
{
    // The fixed part must match write: tag 4, mask 4, size 8 and step 8 bytes, which leaves 68 of
    // the 92 for the placement.
    return 92 + stream.sizeofString(name.c_str()) + stream.sizeofObjectRef(figure.get());
}

void FINE_LIGHT::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    char* text = nullptr;
    stream.readString(text);
    std::unique_ptr<char[]> held(text);
    const BASIS newPlacement = ReadBasis(stream);
    OBJECT* newFigure = nullptr;
    stream.readObjectRef(newFigure);
    const uint32_t newMask = ReadU32(stream);
    const double newSize = ReadF64(stream);
    const double newStep = ReadF64(stream);
    name = text ? text : "";
    placement = newPlacement;
    figure.set(newFigure);
    colourMask = newMask;
    size = newSize;
    step = newStep;
    // The same values as the member initialisers, so reading into a used light keeps none of its
    // old tracing settings.
    wavelength = 6.87e-7;
    dispersionKind = 1;
    index1 = 2.402;
    index2 = 2.465;
    threshold = 0.01;
    generations = 100;
}

void FINE_LIGHT::write(STREAM& stream)
{
    stream.write(kLightTag, 4);
    stream.writeString(name.c_str());
    WriteBasis(stream, placement);
    stream.writeObjectRef(figure.get());
    WriteU32(stream, colourMask);
    WriteF64(stream, size);
    WriteF64(stream, step);
}

void FINE_LIGHT::awake()
{
    compute();
}

void FINE_LIGHT::moveBy(const CONFORM& motion)
{
    placement = BASIS(motion, 0) >> placement;
    placement.flags |= 1;
}

void FINE_LIGHT::compute()
{
    OBJECT* target = figure.get();
    FIGURE_ENTRY* body = IsFigure(target) ? static_cast<FIGURE_ENTRY*>(target) : nullptr;
    const PLACED_POLYHEDRON* placed = body ? body->placed : nullptr;
    BASIS P = placement;
    if (placed) {
        // Carries the light into the figure's model coordinates, where the polyhedron is defined;
        // the traced pieces are in them too. Without a figure the rays stay in scene coordinates.
        P = BASIS(~static_cast<const CONFORM&>(placed->placement), 0) >> placement;
        P.flags |= 1;
    }
    const DEVORU direction = P.spin(DEVORU(0, 0, 1));
    drawn.deleteAll();
    startRays.clear();

    const double pitch = step > 0 ? step : 1.0;
    // Size 5 with step 2 gives ceil(2.5) = 3 rays a side; the offset is then -2, so they stand at
    // -2, 0 and 2, centred on the placement.
    double sides = size > 0 ? std::ceil(size / pitch) : 1.0;
    // The negated test also turns NaN into 1, as from an infinite size over an infinite step.
    if (!(sides >= 1))
        sides = 1;
    // Compared as a double, because converting a value beyond the int range is undefined.
    if (sides > static_cast<double>(LIGHT_MAX_SIDE)) {
        GetPrintFunction()("Too many light rays: %i a side, %i used\n",
                           sides < 2147483647.0 ? static_cast<int>(sides) : 2147483647, LIGHT_MAX_SIDE);
        sides = LIGHT_MAX_SIDE;
    }
    const int n = static_cast<int>(sides);
    const double offset = n > 1 ? -0.5 * (n - 1) * pitch : 0.0;
    gLightWavelengths[LIGHT_WAVELENGTHS - 1] = wavelength;
    RAY_LIST& target_list = placed ? startRays : drawn;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const DEVORU point = P(DEVORU(i * pitch + offset, j * pitch + offset, 0));
            for (int k = 0; k < LIGHT_WAVELENGTHS; ++k)
                if (colourMask & (1u << k))
                    target_list.add(new DIRECTED_RAY(point, direction, gLightWavelengths[k], 1.0));
        }
    if (!placed || !placed->polyhedron)
        return;
    // Declared before the intersector, which gets the bare pointer, so that it is destroyed after
    // it.
    std::unique_ptr<DISPERSION> dispersion(
        dispersionKind == 0 ? new LINEAR_DISPERSION(6.87e-7, index1, 3.97e-7, index2) : MakeDispersion(1));
    const FIGURE_INTERSECTOR intersector(placed->polyhedron, dispersion.get());
    TraceRays(intersector, startRays, drawn, generations, threshold);
}

int IsFineLight(const OBJECT* object)
{
    if (!object)
        return 0;
    const int type = object->getType();
    return type >= 0x1B00 && type <= 0x1BFF ? 1 : 0;
}

void RegisterFineLightType()
{
    RegisterObjectType(&NewFineLight, FINE_LIGHT_TYPE, "Light", 0);
}
