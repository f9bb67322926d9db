#include "ui/figures/LayerPanel.h"

#include "Diamond/SampleStatistics.h"
#include "Geometry/polyhedron/PlaneSection.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "mainlib/Stream.h"
#include "document/TypeRegistry.h"
#include "glue_vc/Print.h"
#include "mainlib/MainLoop.h"
#include "mainlib/NumberText.h"
#include "mainlib/TerminalOutput.h"
#include "scan/InscribedCircle.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectField.h"
#include "mainlib/ScreenOutput.h"
#include "ui/figures/StateUpdates.h"
#include "ui/toolkit/ValueFields.h"

#include <cmath>
#include <exception>
#include <memory>

namespace {

constexpr char kLayerTag[4] = {'L', 'P', '0', '1'};
constexpr double kDegrees = 180.0 / M_PI;
constexpr double kArcSecond = 4.8481368110953604e-6;

struct MODE_ITEM {
    const char* text;
    int mode;
};

constexpr MODE_ITEM kModes[] = {
    {"Nothing", LAYER_PREVIEW_NOTHING},          {"Partial mass (ct)", LAYER_PREVIEW_MASS},
    {"Partial mass (yield)", LAYER_PREVIEW_YIELD}, {"Internal diameter", LAYER_PREVIEW_DIAMETER},
    {"Circle information", LAYER_PREVIEW_CIRCLE}, {"Find minimum", LAYER_PREVIEW_FIND_MINIMUM},
};

int FirstLayer(const OBJECT* object)
{
    return IsLayer(object);
}

double FoldedAngle(double component)
{
    const double a = std::acos(std::max(-1.0, std::min(1.0, component))) * kDegrees;
    return a > 90 ? 180 - a : a;
}

void ModeChosen(void* panel, int mode)
{
    static_cast<LAYER_PANEL*>(panel)->setMode(mode);
}

void FillPreviewMenu(MENU* menu, void* argument)
{
    auto* panel = static_cast<LAYER_PANEL*>(argument);
    for (const MODE_ITEM& item : kModes)
        menu->addCheckValueItem(&ModeChosen, panel, item.mode, item.text, panel->mode == item.mode ? 1 : 0);
}

void Colour1(void* panel)
{
    static_cast<LAYER_PANEL*>(panel)->colourChosen(0);
}

void Colour2(void* panel)
{
    static_cast<LAYER_PANEL*>(panel)->colourChosen(1);
}

void Colour3(void* panel)
{
    static_cast<LAYER_PANEL*>(panel)->colourChosen(2);
}

void ThicknessEntered(void* panel)
{
    static_cast<LAYER_PANEL*>(panel)->thicknessEntered();
}

LAYER_PANEL* LayerPanelOf(void* data)
{
    OBJECT* target = static_cast<OBJECT_REF*>(data)->get();
    return target && target->getType() == LAYER_PANEL_TYPE ? static_cast<LAYER_PANEL*>(target) : nullptr;
}

void ApplyThickness(void* data)
{
    LAYER_PANEL* panel = LayerPanelOf(data);
    OBJECT_LAYER* layer = panel ? panel->layer() : nullptr;
    OBJECT* figure = layer ? FindOwnerFigure(layer) : nullptr;
    if (!IsFigure(figure) || !static_cast<FIGURE_ENTRY*>(figure)->placed)
        return;
    const double v = std::max(0.001, std::min(1000000.0, panel->thickness->getValue()));
    const double d = static_cast<FIGURE_ENTRY*>(figure)->placed->placement.scale * layer->thickness;
    if (d > 1e-6 && v / d != 1.0) {
        layer->transform(BASIS(SPIN().setIdentity(), DEVORU(0, 0, 0), v / d, 0));
        layer->setSectionState(4);
    }
}

void ReleaseThickness(void* data)
{
    if (LAYER_PANEL* panel = LayerPanelOf(data))
        if (OBJECT_LAYER* layer = panel->layer())
            layer->setSectionState(0);
}

OBJECT* NewLayerPanel()
{
    return new LAYER_PANEL;
}

// The contours of a section; empty without section.
struct CONTOURS {
    explicit CONTOURS(PLANE_SECTION* section) : count(section ? section->contours(list) : 0) {}
    ~CONTOURS() { delete[] list; }
    CONTOURS(const CONTOURS&) = delete;
    CONTOURS& operator=(const CONTOURS&) = delete;
    SECTION_CONTOUR* list = nullptr;
    int count;
};

void LayerPanelRelease(SampleStatistics* s)
{
    if (s)
        s->release();
}

}  // namespace

void RadiusSamples(SampleStatistics* statistics, const SECTION_CONTOUR& contour, const DEVORU& centre)
{
    const int n = contour.pointCount();
    for (int i = 0; i < n; ++i) {
        const DEVORU& p = contour.point(i);
        const DEVORU& q = contour.point((i + 1) % n);
        const DEVORU v = p - centre;
        const double length = abs(v);
        statistics->add(length);
        const DEVORU e = q - p;
        const double ee = e | e;
        statistics->add(ee <= 1e-8 ? length : abs(v - e * ((v | e) / ee)));
        debug_printf("Point: %.6f %.6f angle %.6f: dist %.6f\n", v.x, v.y, std::atan2(v.x, v.y) * kDegrees, length);
    }
}

void MinimumWidthScan(const SECTION_CONTOUR& contour, const DEVORU& centre, const DEVORU& axis)
{
    const int n = contour.pointCount();
    if (n == 0)
        return;
    DEVORU w = contour.point(0) - centre;
    const double wl = abs(w);
    if (wl > 0)
        w = w / wl;
    const double al = abs(axis);
    const DEVORU u = al > 0 ? axis / al : axis;
    for (int k = 0; k <= 64800; k += 360) {
        const double a = k * kArcSecond;
        SPIN turn;
        turn.w = std::cos(a);
        turn.x = std::sin(a) * u.x;
        turn.y = std::sin(a) * u.y;
        turn.z = std::sin(a) * u.z;
        const DEVORU d = turn(w);
        double lo = 1e300;
        double hi = -1e300;
        for (int i = 0; i < n; ++i) {
            const double t = (contour.point(i) - centre) | d;
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
        debug_printf("Angle %.6f min %.6f %.6f (dir %.3f %.3f %.3f )\n", k / 180.0, lo, hi, d.x, d.y, d.z);
    }
}

LAYER_PANEL::LAYER_PANEL(int x, int y, OBJECT_LAYER* target) : EDIT_PANEL(nullptr, x - 40, y - 8, 96, 232, "LAYER")
{
    build();
    attachLayer(target);
}

LAYER_PANEL::LAYER_PANEL() : EDIT_PANEL()
{
    build();
}

void LAYER_PANEL::build()
{
    field = new OBJECT_FIELD(this, 8, 32, 80, nullptr);
    field->attach();
    thickness = new NUMBER_EDIT(this, 8, 56, 80);
    thickness->setChangeCallback(&ThicknessEntered, this);
    thickness->attach();
    for (int i = 0; i < 3; ++i) {
        angles[i] = new NUMBER_DISPLAY(this, 8, 80 + 24 * i, 80);
        angles[i]->attach();
        values[i] = new NUMBER_DISPLAY(this, 8, 152 + 24 * i, 68);
        values[i]->attach();
    }
    values[0]->setDecimals(3);
    values[1]->setDecimals(4);
    values[2]->setDecimals(3);
    void (*chosen[3])(void*) = {&Colour2, &Colour1, &Colour3};
    for (int i = 0; i < 3; ++i) {
        swatches[i] = new COLOR_SWATCH(window, 76, 153 + 24 * i, 12, 22);
        swatches[i]->setCallback(chosen[i], this);
    }
}

void LAYER_PANEL::attachLayer(OBJECT_LAYER* target)
{
    if (!target)
        return;
    LinkObjects(this, target);
    field->setObject(target);
    values[0]->setColors(target->colour2, 180, 180, 242);
    values[2]->setColors(target->colour3, 180, 180, 254);
    swatches[0]->setColor(target->colour2);
    swatches[1]->setColor(target->colour1);
    swatches[2]->setColor(target->colour3);
    refresh();
}

int LAYER_PANEL::getType() const
{
    return LAYER_PANEL_TYPE;
}

const char* LAYER_PANEL::getTypeName() const
{
    return "LAYER_PANEL";
}

OBJECT_LAYER* LAYER_PANEL::layer() const
{
    LINK_LOCK lock;
    OBJECT_LINK* link = FindLinked(this, &FirstLayer);
    return link ? static_cast<OBJECT_LAYER*>(link->target()) : nullptr;
}

int LAYER_PANEL::getSize(STREAM& stream)
{
    return EDIT_PANEL::getSize(stream) + 4 + stream.sizeofObjectRef(layer());
}

void LAYER_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kLayerTag, 4);
    stream.writeObjectRef(layer());
}

void LAYER_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);
    OBJECT* target = nullptr;
    stream.readObjectRef(target);
    field->setObject(IsLayer(target) ? target : nullptr);
}

void LAYER_PANEL::awake()
{
    OBJECT* target = field->getObject();
    if (IsLayer(target))
        attachLayer(static_cast<OBJECT_LAYER*>(target));
    else
        AddToProject(this);
    field->updateText();
    EDIT_PANEL::awake();
}

void LAYER_PANEL::fillSystemMenu(MENU* menu)
{
    menu->addSubmenu(&FillPreviewMenu, this, "Preview status", 0);
    EDIT_PANEL::fillSystemMenu(menu);
}

void LAYER_PANEL::setMode(int newMode)
{
    mode = newMode;
    refresh();
    redraw();
}

void LAYER_PANEL::redraw()
{
    thickness->textBox->redraw();
    for (int i = 0; i < 3; ++i) {
        angles[i]->textBox->redraw();
        values[i]->textBox->redraw();
    }
}

void LAYER_PANEL::colourChosen(int which)
{
    OBJECT_LAYER* target = layer();
    if (!target)
        return;
    // Swatch 0 is colour2 beside value 1, swatch 1 colour1 beside value 2,
    // swatch 2 colour3 beside value 3.
    int32_t* colours[3] = {&target->colour2, &target->colour1, &target->colour3};
    const int c = swatches[which]->getColor();
    if (c == *colours[which])
        return;
    values[which]->setColors(c, 180, 180, c);
    values[which]->textBox->redraw();
    *colours[which] = c;
    QueueLayerStateUpdate(target);
}

void LAYER_PANEL::thicknessEntered()
{
    PostCall(&ApplyThickness, &ReleaseThickness, new OBJECT_REF(this));
}

void LAYER_PANEL::refresh()
{
    OBJECT_LAYER* target = layer();
    OBJECT* owner = target ? FindOwnerFigure(target) : nullptr;
    if (!target || !IsFigure(owner) || !static_cast<FIGURE_ENTRY*>(owner)->placed)
        return;
    auto* figure = static_cast<FIGURE_ENTRY*>(owner);
    const double s = figure->placed->placement.scale;
    thickness->setValue(s * target->thickness);
    DEVORU n = target->plane1.normal;
    const double length = abs(n);
    if (length > 0)
        n = n / length;
    angles[0]->setValueText(FoldedAngle(n.x));
    angles[1]->setValueText(FoldedAngle(n.y));
    angles[2]->setValueText(FoldedAngle(n.z));

    bool shown[3] = {false, false, false};
    bool failed[3] = {false, false, false};
    auto show = [&](int i, double v) {
        values[i]->setValueText(v);
        shown[i] = true;
    };
    auto format = [&](int decimals, NUMBER_FORMATTER formatter) {
        for (NUMBER_DISPLAY* d : values) {
            d->setDecimals(decimals);
            d->setFormatter(formatter);
        }
    };
    const int current = mode;
    switch (current) {
    case LAYER_PREVIEW_MASS:
    case LAYER_PREVIEW_YIELD: {
        const bool yield = current == LAYER_PREVIEW_YIELD;
        format(yield ? 2 : 4, yield ? &FormatPercent : &FormatNumber);
        double m[3];
        if (target->masses(&m[0], &m[1], &m[2])) {
            double whole = figure->placed->mass;
            if (std::fabs(whole) < 1e-6)
                whole = 1e-6;
            for (int i = 0; i < 3; ++i)
                show(i, yield ? m[i] / whole : m[i]);
        }
        break;
    }
    case LAYER_PREVIEW_DIAMETER: {
        format(1, &FormatNumber);
        PLANE_SECTION* sections[2] = {target->section1, target->section2};
        const PLANE* planes[2] = {&target->plane1, &target->plane2};
        for (int k = 0; k < 2; ++k) {
            const int slot = k == 0 ? 0 : 2;
            try {
                CONTOURS contours(sections[k]);
                double result[5];
                if (contours.count > 0 &&
                    InscribedCircle(contours.list, contours.count, *planes[k], result, 0, -1.0)) {
                    show(slot, result[0] * s * 2000);
                    if (k == 0)
                        GetPrintFunction()("Inscribe circle: %.3f, %.3f\n", result[0], result[1]);
                }
            } catch (const std::exception&) {
                failed[slot] = true;
            }
        }
        break;
    }
    case LAYER_PREVIEW_CIRCLE: {
        format(1, &FormatNumber);
        try {
            CONTOURS contours(target->section1);
            double result[5];
            if (contours.count > 0 && InscribedCircle(contours.list, contours.count, target->plane1, result, 0, -1.0)) {
                const double r = result[0];
                const DEVORU centre(result[2], result[3], result[4]);
                std::unique_ptr<SampleStatistics, void (*)(SampleStatistics*)> all(MakeStoredSampleStatistics(),
                                                                                   &LayerPanelRelease);
                std::unique_ptr<SampleStatistics, void (*)(SampleStatistics*)> core(MakeSampleStatistics(), &LayerPanelRelease);
                const SECTION_CONTOUR& first = contours.list[0];
                RadiusSamples(all.get(), first, centre);
                MinimumWidthScan(first, centre, target->plane1.normal);
                TrimSampleStatistics(core.get(), all.get(), 0.3);
                show(0, r * s * 1000);
                show(1, core->mean() * s * 1000);
                show(2, (all->maximum() - all->minimum()) * s * 1000);
                const double area = first.area();
                const double circle = M_PI * r * r;
                const double relative = std::fabs(circle) > 1e-6 ? area / circle - 1 : 0;
                GetPrintFunction()("Section area %.4f (%.4f, %+.2f%%). Radius: 30%% avg %.4f (minmax %.4f %.4f). "
                                   "Full avg %.4f (minmax %.4f %.4f) Max-Min %.4f\n",
                                   area, area - circle, relative * 100, core->mean(), core->minimum(),
                                   core->maximum(), all->mean(), all->minimum(), all->maximum(),
                                   all->maximum() - all->minimum());
            }
        } catch (const std::exception&) {
            failed[0] = true;
        }
        break;
    }
    case LAYER_PREVIEW_FIND_MINIMUM:
        mode = LAYER_PREVIEW_CIRCLE;
        break;
    default:
        format(4, &FormatNumber);
        for (NUMBER_DISPLAY* d : values)
            d->setText("");
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (!shown[i])
            values[i]->setText(failed[i] ? "error" : "n/a");
}

LAYER_PANEL* OpenLayerPanel(OBJECT_LAYER* target)
{
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    return OpenLayerPanelAt(target, x, y);
}

LAYER_PANEL* OpenLayerPanelAt(OBJECT_LAYER* target, int x, int y)
{
    auto* panel = new LAYER_PANEL(x, y, target);  // owned by the desktop's panel list
    panel->show(1);
    return panel;
}

void RegisterLayerPanelType()
{
    RegisterObjectType(&NewLayerPanel, LAYER_PANEL_TYPE, "Layer Panel", 0);
}
