#include "ui/figures/OutlineFigure.h"

#include "Geometry/PointedOutline.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "ui/figures/ColorPanels.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/figures/StateUpdates.h"
#include "ui/toolkit/ValuesPanel.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr double kOutlineRadians = 0.017453292519943295;
constexpr int kOutlineFirstParameter = 8192;
constexpr int kOutlineClassParameter = 3;
constexpr int kOutlineClassStep = 4;
int gPolygonFigureCounter = 1;

struct OutlineProportion {
    const char* name;
    int editKind;
    double minimum, maximum;
    int decimals;
};

const OutlineProportion kOutlineProportions[6] = {
    {"L/W", 12, 0.1, 10.0, 2}, {"vp", 14, -90, 90, 2},       {"vLh", 13, -1, 1, 2},
    {"vs", 13, -1, 1, 2},      {"Lhd/L", 12, 0.001, 3.0, 3}, {"L/Lhd", 12, 0.001, 1000, 3},
};

int OutlineClass(int id) { return (id >> 16) & 0xFF; }

// The proportion index of a class-3 or class-4 id; -1 when none.
int OutlineProportionIndex(int id)
{
    const int k = (id & 0xFFFF) - kOutlineFirstParameter;
    return k >= 0 && k < 6 ? k : -1;
}

void OutlineFigureChanged(void* figure, int a, int b)
{
    if (a == OUTLINE_FIGURE_CHANGED && b == 2)
        static_cast<POLYGON_FIGURE*>(figure)->followOutline();
}

}  // namespace

// ---- OUTLINE_PARAMETERS ------------------------------------------------------------------

OUTLINE_PARAMETERS::OUTLINE_PARAMETERS()
{
    if (buildOutline(outline) != 0)
        for (int i = 0; i < OUTLINE_POINT_COUNT; ++i)
            outline[i] = DEVORU2(std::cos(i * M_PI / 16), std::sin(i * M_PI / 16));
    std::memcpy(spare, outline, sizeof spare);
}

int OUTLINE_PARAMETERS::buildOutline(DEVORU2* out) const
{
    return PointedOutlineUnitTop(lengthToWidth, tipAngle * kOutlineRadians,
                                 lengthToWidth * headRatio + headOffset - 0.5, squareness, out);
}

double* OUTLINE_PARAMETERS::parameterField(int number)
{
    double* fields[5] = {&lengthToWidth, &tipAngle, &headOffset, &squareness, &headRatio};
    const int k = number - kOutlineFirstParameter;
    return k >= 0 && k < 5 ? fields[k] : nullptr;
}

int OUTLINE_PARAMETERS::getParameter(int number, double* out)
{
    if (number == kOutlineFirstParameter + 5) {
        *out = 1 / headRatio;
        return 0;
    }
    double* field = parameterField(number);
    if (!field)
        return 1;
    *out = *field;
    return 0;
}

int OUTLINE_PARAMETERS::setParameter(int number, double x)
{
    if (!std::isfinite(x))
        return 1;
    double* field = parameterField(number);
    if (number == kOutlineFirstParameter + 5) {
        if (x <= 0)
            return 1;
        field = &headRatio;
        x = 1 / x;
    }
    if (!field)
        return 1;
    const double old = *field;
    *field = x;
    const int code = buildOutline(spare);
    if (code != 0) {
        *field = old;
        return code;
    }
    std::swap(outline, spare);
    return 0;
}

int OUTLINE_PARAMETERS::getPoint(int i, DEVORU2* out)
{
    if (i < 0 || i >= OUTLINE_POINT_COUNT)
        return 1;
    *out = outline[i];
    return 0;
}

int OUTLINE_PARAMETERS::stepAddress(int number, double** out)
{
    const int k = number - kOutlineFirstParameter;
    if (k < 0 || k >= 6)
        return 1;
    *out = k == 2 || k == 3 ? &smallStep : &largeStep;
    return 0;
}

int OUTLINE_PARAMETERS::setStep(double value)
{
    step = value;
    smallStep = 0.01 * value;
    largeStep = value;
    return 0;
}

int OUTLINE_PARAMETERS::listIds(int* ids, int* count)
{
    static const int kIds[7] = {4100, 0x32000, 0x32001, 0x32002, 0x32003, 0x32004, 0x32005};
    int written = 0;
    for (; written < 7 && written < *count; ++written)
        ids[written] = kIds[written];
    *count = written;
    return 0;
}

int OUTLINE_PARAMETERS::describe(int id, int kind, PROPERTY_DESCRIPTOR* out)
{
    if (kind != 1)
        return 1;
    out->id = id;
    out->extra = 0;
    switch (id) {
    case 4096:
    case 4097:
        out->name = id == 4096 ? "Point" : "Parameter";
        out->type = PROPERTY_INT;
        out->editKind = 2;
        return 0;
    case 4099:
        out->name = "Auto";
        out->type = PROPERTY_BOOL;
        out->editKind = 1;
        return 0;
    case 4100:
        out->name = "Step";
        out->type = PROPERTY_DOUBLE;
        out->editKind = 11;
        return 0;
    case 0x3000A:
        out->name = "Ratio";
        out->type = PROPERTY_FLOAT;
        out->editKind = 3;
        out->extra = 3;
        return 0;
    default:
        break;
    }
    const int k = OutlineProportionIndex(id);
    if (OutlineClass(id) != kOutlineClassParameter || k < 0)
        return 1;
    const OutlineProportion& p = kOutlineProportions[k];
    limits = LIMITS{p.minimum, p.maximum, 0x40000 + (id & 0xFFFF), p.decimals};
    out->name = p.name;
    out->type = PROPERTY_DOUBLE;
    out->editKind = p.editKind;
    out->extra = reinterpret_cast<intptr_t>(&limits);
    return 0;
}

int OUTLINE_PARAMETERS::getValue(int id, int type, void* out)
{
    const int k = OutlineProportionIndex(id);
    if (OutlineClass(id) == kOutlineClassParameter && k >= 0) {
        double value = 0;
        if (getParameter(id & 0xFFFF, &value))
            return 1;
        return ConvertPropertyValue(out, type, &value, PROPERTY_DOUBLE);
    }
    if (OutlineClass(id) == kOutlineClassStep && k >= 0) {
        double* address = nullptr;
        if (stepAddress(id & 0xFFFF, &address))
            return 1;
        void* pointer = address;
        return ConvertPropertyValue(out, type, &pointer, PROPERTY_POINTER);
    }
    int number = 0;
    switch (id) {
    case 4096:
        number = OUTLINE_POINT_COUNT;
        return ConvertPropertyValue(out, type, &number, PROPERTY_INT);
    case 4097:
        number = 4;
        return ConvertPropertyValue(out, type, &number, PROPERTY_INT);
    case 4099:
        number = flags & 1;
        return ConvertPropertyValue(out, type, &number, PROPERTY_BOOL);
    case 4100:
        return ConvertPropertyValue(out, type, &step, PROPERTY_DOUBLE);
    default:
        return 1;
    }
}

int OUTLINE_PARAMETERS::setValue(int id, int type, const void* in)
{
    if (OutlineClass(id) == kOutlineClassParameter && OutlineProportionIndex(id) >= 0) {
        double value = 0;
        if (ConvertPropertyValue(&value, PROPERTY_DOUBLE, in, type) || setParameter(id & 0xFFFF, value))
            return 1;
        if (automatic())
            notify(OUTLINE_FIGURE_CHANGED, 2);
        notify(-1, 2);
    } else if (id == 4099) {
        int on = 0;
        if (ConvertPropertyValue(&on, PROPERTY_BOOL, in, type))
            return 1;
        flags = on ? flags | 1 : flags & ~1;
    } else if (id == 4100) {
        double value = 0;
        if (ConvertPropertyValue(&value, PROPERTY_DOUBLE, in, type))
            return 1;
        setStep(value);
    } else {
        return 1;
    }
    notify(id, 2);
    return 0;
}

// ---- POLYGON_FIGURE ----------------------------------------------------------------------

POLYGON_FIGURE::POLYGON_FIGURE(OUTLINE_PARAMETERS* parameters_, POLYHEDRON* polyhedron_)
        : parameters(parameters_), polyhedron(polyhedron_)
{
    placed = new PLACED_POLYHEDRON(polyhedron, BASIS());
    char text[32];
    std::snprintf(text, sizeof text, "Polygon %i", gPolygonFigureCounter++);
    setName(text);
    if (parameters) {
        parameters->addRef();
        parameters->advise(&OutlineFigureChanged, this);
    }
}

POLYGON_FIGURE::~POLYGON_FIGURE()
{
    if (parameters) {
        parameters->unadvise(&OutlineFigureChanged, this);
        parameters->release();
    }
    delete placed;
    placed = nullptr;
    delete polyhedron;
}

int POLYGON_FIGURE::getType() const { return POLYGON_FIGURE_TYPE; }

const char* POLYGON_FIGURE::getTypeName() const { return "POLYGON_FIGURE"; }

const char* POLYGON_FIGURE::commandText(int action) const { return action == 1 && parameters ? "Parameters" : nullptr; }

int POLYGON_FIGURE::command(int action, int x, int y)
{
    if (action != 1 || !parameters)
        return 0;
    OpenValuesPanel(parameters, "Parameters", x, y, 1);
    return 1;
}

void POLYGON_FIGURE::followOutline(bool pulse)
{
    if (!polyhedron || !parameters)
        return;
    for (int i = 0; i < polyhedron->vertexCount; ++i) {
        DEVORU2 p(0, 0);
        if (parameters->getPoint(i, &p))
            p = DEVORU2(0, 0);
        polyhedron->vertices[i] = DEVORU(0, p.x, p.y);
    }
    polyhedron->computeSidePlanes();
    if (pulse)
        QueueObjectStateUpdate(this);
}

POLYGON_FIGURE* CreateOutlinePolygonFigure(void*)
{
    auto* parameters = new OUTLINE_PARAMETERS;
    parameters->addRef();
    int n = 0;
    if (parameters->getValue(4096, PROPERTY_INT, &n) || n < 3 || n > OUTLINE_POINT_COUNT)
        n = 4;
    std::vector<uint16_t> loops;
    for (int i = 0; i < n; ++i)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(0);
    for (int i = n - 1; i >= 0; --i)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(static_cast<uint16_t>(n - 1));
    loops.push_back(0xFFFF);
    auto* figure = new POLYGON_FIGURE(parameters, new POLYHEDRON(loops.data(), n, n, 2));
    parameters->release();
    figure->followOutline(false);
    RaiseObjectCreatedAlias(figure);
    NotifyColorPanels(figure);
    return figure;
}
