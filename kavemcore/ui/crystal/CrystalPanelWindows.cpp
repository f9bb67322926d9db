/*
 * Implements three panels that edit crystal and fragment figures: distances, mass, side extrusion,
 * cutting and colours. A panel finds its figure through an object link of the right type, looked
 * up afresh for each edit. A changed field posts a call to its changed(), which alters the figure
 * and has the displayed values refreshed. The step field is the shared step source of the other
 * number fields and must be built before them. Records come back in two stages: read() restores
 * the stored choices, then awake() brings the link and the controls into line.
 */
#include "ui/crystal/CrystalPanelWindows.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Octahedron.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/RecordInput.h"
#include "mainlib/Stream.h"
#include "document/StreamFields.h"
#include "document/TypeRegistry.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/StationSettings.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/figures/FigureActions.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/figures/StateUpdates.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr double kStepValues[9] = {0, 0.001, 0.003, 0.01, 0.03, 0.1, 0.3, 1, 3};
constexpr double kTiny = 1e-12;
constexpr unsigned kAllFields = 0xFFFFFFFFu;

// Orders of the octahedron fields: kinds 0..4 with their rows and masks.
struct DIST_ROW {
    const char* label;
    int y;
    int mask;
};
// Each mask is the field's own bit plus bit 5 for the mass: 33 is 1 + 32, and 48 is 16 + 32. A
// changed distance therefore refreshes itself and the mass. The order is that of the kinds, not of
// the screen, where Dist 1 at y 66 comes first.
constexpr DIST_ROW kDistRows[5] = {
    {"Dist 2", 92, 33}, {"Dist 3", 118, 34}, {"Dist 4", 144, 36}, {"Dist 1", 66, 40}, {"Prism", 170, 48}};
// The face pairs of the swatches at y 66, 92, 118, 144.
constexpr int kSwatchPairs[4][2] = {{0, 7}, {1, 6}, {2, 5}, {3, 4}};

int AcceptFigure(const OBJECT* object)
{
    return IsFigure(object);
}

int AcceptLayer(const OBJECT* object)
{
    // Null counts as type 0, which lies outside the range, so it is refused without a separate
    // test.
    const int type = object ? object->getType() : 0;
    return type >= 0x0D00 && type <= 0x0DFF;
}

FIGURE_ENTRY* LinkedFigure(const OBJECT* panel, int type)
{
    // The lookup goes by type, so the caller must pass a type whose objects are figures for the
    // cast to hold.
    OBJECT_LINK* link = panel->findLinkOfType(type);
    return link ? static_cast<FIGURE_ENTRY*>(link->target()) : nullptr;
}

void UnlinkAllOfType(OBJECT* panel, int type)
{
    // Starts again from the first link each time, because the link just found is gone once it is
    // unlinked.
    while (OBJECT_LINK* link = panel->findLinkOfType(type))
        UnlinkObjects(panel, link->target());
}

// The field's handler, when the field still exists.
void RunFieldChange(void* data)
{
    // The call runs later than the change that posted it, and the field may have been destroyed by
    // then; the reference then gives null.
    if (OBJECT* field = static_cast<OBJECT_REF*>(data)->get())
        static_cast<CRYSTAL_VALUE_FIELD*>(field)->changed();
}

void FieldTold(void* field)
{
    static_cast<CRYSTAL_VALUE_FIELD*>(field)->post();
}

void FormatMass(char* out, double x, int decimals)
{
    char number[FORMAT_NUMBER_SIZE];
    FormatNumber(number, x, decimals);
    std::snprintf(out, NUMBER_TEXT_SIZE, "%s cr", number);
}

// Needs a figure with a placement; neither pointer is checked here.
double ScaleOf(FIGURE_ENTRY* figure)
{
    return figure->placed->placement.scale;
}

OCTAHEDRON* OctahedronOf(FIGURE_ENTRY* figure)
{
    return figure && figure->getType() == OCTAHEDRON_ENTRY_TYPE ? static_cast<OCTAHEDRON_ENTRY*>(figure)->model
                                                               : nullptr;
}

// Getters of the octahedron fields, by kind.
template <int Kind>
int DistGetter(FIGURE_ENTRY* figure, CRYSTAL_VALUE_FIELD* field)
{
    if (!figure)
        return kDistRows[Kind].mask;
    OCTAHEDRON* model = OctahedronOf(figure);
    if (!model)
        return 0;
    const double* d = model->faceDistances();
    const double s = ScaleOf(figure);
    static constexpr int kPairs[4][2] = {{7, 0}, {6, 1}, {5, 2}, {4, 3}};
    const double value = Kind == 4 ? 4 * d[0] * s + PrismOffset() : (d[kPairs[Kind][0]] + d[kPairs[Kind][1]]) * s;
    field->setValue(value);
    return 0;
}

constexpr CRYSTAL_VALUE_FIELD::GETTER kDistGetters[5] = {&DistGetter<0>, &DistGetter<1>, &DistGetter<2>,
                                                        &DistGetter<3>, &DistGetter<4>};

int MassGetter(FIGURE_ENTRY* figure, CRYSTAL_VALUE_FIELD* field)
{
    // As a mask, -1 has all bits set: a new mass changes the scale, and with it every distance
    // shown.
    if (!figure)
        return -1;
    static_cast<CRYSTAL_MASS_FIELD*>(field)->showMass(figure->placed->mass);
    return 0;
}

// Fragment fields keep their values; nothing refreshes them from a getter.
int NoGetter(FIGURE_ENTRY* figure, CRYSTAL_VALUE_FIELD*)
{
    // 0x20 is bit 5, the mass, which is the one value a fragment edit makes stale in other panels.
    return figure ? 0 : 0x20;
}

FIGURE_ENTRY* PanelFigure(CRYSTAL_PANEL* panel)
{
    switch (panel->getType()) {
    case OCTAHEDRON_PANEL_TYPE:
        return LinkedFigure(panel, OCTAHEDRON_ENTRY_TYPE);
    // Both fragment panels come here, as they link to the same figure type.
    default:
        return LinkedFigure(panel, POLYHEDRON_ENTRY_TYPE);
    }
}

// The crystal and fragment panels (1040, 1041) linked to the figure.
std::vector<CRYSTAL_PANEL*> PanelsOn(FIGURE_ENTRY* figure)
{
    std::vector<CRYSTAL_PANEL*> out;
    LINK_LOCK lock;
    for (OBJECT_LINK* link = figure->firstLink(); link; link = link->next()) {
        OBJECT* target = link->target();
        const int type = target ? target->getType() : 0;
        if (type == OCTAHEDRON_PANEL_TYPE || type == POLYHEDRON_PANEL_TYPE)
            out.push_back(static_cast<CRYSTAL_PANEL*>(target));
    }
    return out;
}

void ReadTag(STREAM& stream, const char* tag)
{
    char read[4];
    stream.read(read, 4);
    if (std::memcmp(read, tag, 4) != 0)
        ThrowStreamError();
}

// The records of the crystal and fragment panels: the panel record, the
// tag, the combo's figure and the step.
int ComboStepSize(EDIT_PANEL& panel, STREAM& stream, OBJECT_COMBO* combo)
{
    return panel.EDIT_PANEL::getSize(stream) + stream.sizeofObjectRef(combo->getObject()) + 12;
}

void WriteComboStep(EDIT_PANEL& panel, STREAM& stream, const char* tag, OBJECT_COMBO* combo,
                    CRYSTAL_STEP_FIELD* step)
{
    panel.EDIT_PANEL::write(stream);
    stream.write(tag, 4);
    stream.writeObjectRef(combo->getObject());
    WriteF64(stream, step->getNumber());
}

// Everything is read before the combo and the step change.
void ReadComboStep(EDIT_PANEL& panel, STREAM& stream, const char* tag, OBJECT_COMBO* combo,
                   CRYSTAL_STEP_FIELD* step)
{
    panel.EDIT_PANEL::read(stream);
    ReadTag(stream, tag);
    OBJECT* figure = nullptr;
    stream.readObjectRef(figure);
    const double stepValue = ReadF64(stream);
    // A stored reference that is no figure becomes an empty choice. The panel is not linked yet;
    // awake() does that with the object the combo holds.
    combo->select(IsFigure(figure) ? figure : nullptr, false, false);
    step->setNumber(stepValue);
}

// After a scale change of the figure: the figure's layers, its update.
void Rescale(FIGURE_ENTRY* figure, double factor, double mass)
{
    figure->placed->placement.scale *= factor;
    figure->placed->mass = mass;
    figure->updateLayers();
    QueueObjectStateUpdate(figure);
}

// Button and swatch callbacks.
int OnMake(void* panel)
{
    auto* p = static_cast<CRYSTAL_PANEL*>(panel);
    if (p->getType() == POLYHEDRON_PANEL_TYPE)
        static_cast<POLYHEDRON_PANEL*>(p)->makeExtrusion();
    else
        static_cast<POLYHEDRON_ENTRY_PANEL*>(p)->makeExtrusion();
    return 1;
}

int OnBack(void* panel)
{
    auto* p = static_cast<CRYSTAL_PANEL*>(panel);
    if (p->getType() == POLYHEDRON_PANEL_TYPE)
        static_cast<POLYHEDRON_PANEL*>(p)->undoExtrusion();
    else
        static_cast<POLYHEDRON_ENTRY_PANEL*>(p)->undoExtrusion();
    return 1;
}

int OnCut(void* panel)
{
    static_cast<POLYHEDRON_ENTRY_PANEL*>(panel)->cut();
    return 1;
}

int OnSideUp(void* panel)
{
    static_cast<FRAGMENT_PANEL_BASE*>(panel)->stepSide(1);
    return 1;
}

int OnSideDown(void* panel)
{
    static_cast<FRAGMENT_PANEL_BASE*>(panel)->stepSide(-1);
    return 1;
}

void OnSideValue(void* panel)
{
    static_cast<FRAGMENT_PANEL_BASE*>(panel)->colourSide();
}

void OnSideSwatch(void* panel)
{
    static_cast<FRAGMENT_PANEL_BASE*>(panel)->colourSide();
}

void OnAllSwatch(void* panel)
{
    static_cast<FRAGMENT_PANEL_BASE*>(panel)->colourAll();
}

// The swatch callback receives just the panel, so each swatch gets its own instance with its index
// built in.
template <int Which>
void OnOctahedronSwatch(void* panel)
{
    static_cast<OCTAHEDRON_PANEL*>(panel)->swatchChanged(Which);
}

constexpr SWATCH_CALLBACK kSwatchCallbacks[5] = {&OnOctahedronSwatch<0>, &OnOctahedronSwatch<1>,
                                                 &OnOctahedronSwatch<2>, &OnOctahedronSwatch<3>,
                                                 &OnOctahedronSwatch<4>};

void OnOctahedronCombo(void* panel, OBJECT*)
{
    auto* p = static_cast<OCTAHEDRON_PANEL*>(panel);
    p->showColours();
    p->getWindow()->redraw();
}

void OnFragmentCombo(void* panel, OBJECT* choice)
{
    auto* p = static_cast<POLYHEDRON_PANEL*>(panel);
    // Attached first, because showColours reads the figure through the link that attach makes.
    p->attach(choice);
    p->showColours();
    p->getWindow()->redraw();
}

void OnEntryFigure(void* panel, OBJECT* choice)
{
    static_cast<POLYHEDRON_ENTRY_PANEL*>(panel)->figureChosen(choice);
}

// The cut button and the toggle depend on the chosen layer, so the whole panel is brought up to
// date.
void OnEntryLayer(void* panel, OBJECT*)
{
    static_cast<POLYHEDRON_ENTRY_PANEL*>(panel)->refreshPanel();
}

OBJECT* NewOctahedronPanel()
{
    return new OCTAHEDRON_PANEL;
}

OBJECT* NewFragmentPanel()
{
    return new POLYHEDRON_PANEL;
}

OBJECT* NewFragmentEntryPanel()
{
    return new POLYHEDRON_ENTRY_PANEL;
}

}  // namespace

// Looked up at each call, so a changed setting takes effect at the next one; 10 applies when the
// row or its storage is missing. The getter adds this value and apply() subtracts it again, so
// both must use the same one.
double PrismOffset()
{
    const REGISTRY_ROW* row = FindRegistryRow("PrismValue");
    return row && row->storage ? *static_cast<const double*>(row->storage) : 10.0;
}

// ---- Value fields ----------------------------------------------------------

CRYSTAL_VALUE_FIELD::CRYSTAL_VALUE_FIELD(CRYSTAL_PANEL* owner, int x, int y, GETTER get)
    : NUMBER_SLIDER(owner, x, y, 60, 0), panel(owner), getter(get)
{
    setDecimals(2);
    setRange(0, 1000000.0);
    setStandardHeight();
    setCallback(&FieldTold, this);
}

void CRYSTAL_VALUE_FIELD::refresh()
{
    // Without a figure the field keeps what it shows. The getter must not be called then, since it
    // would answer with a mask instead of a value.
    if (FIGURE_ENTRY* figure = PanelFigure(panel)) {
        getter(figure, this);
    }
}

// Defers changed() to a posted call, so the field's callback has returned before the figure is
// rebuilt. A reference travels along rather than a bare pointer, because the field can disappear
// in the meantime.
void CRYSTAL_VALUE_FIELD::post()
{
    PostCall(&RunFieldChange, nullptr, new OBJECT_REF(this));
}

void CRYSTAL_DIST_FIELD::changed()
{
    // The model changes before the refresh, so the other panels on the figure read the new
    // distances and mass. The cast relies on these fields being built by the crystal panel.
    static_cast<OCTAHEDRON_PANEL*>(panel)->apply();
    panel->refreshFields(mask());
}

CRYSTAL_MASS_FIELD::CRYSTAL_MASS_FIELD(CRYSTAL_PANEL* owner, int x, int y)
    : CRYSTAL_VALUE_FIELD(owner, x, y, &MassGetter)
{
    setDecimals(3);
    setFormatter(&FormatMass);
}

// Clamps to the field's range. A result of zero or less is not shown, and the previous mass stays.
void CRYSTAL_MASS_FIELD::showMass(double m)
{
    const double clamped = std::min(std::max(m, minimum), maximum);
    if (clamped <= 0)
        return;
    setValue(clamped);
}

// Parses the typed text itself. A number of zero or less puts the old value back and posts
// nothing, so it does not reach the figure; a valid one goes through post() like other field
// changes.
void CRYSTAL_MASS_FIELD::fireCallback()
{
    double typed = 0;
    ParseNumber(&typed, EDIT::getValue().c_str());
    const double before = value;
    showMass(typed);
    if (typed <= 0) {
        // Shows the mass kept, not what was typed.
        setValue(before);
        return;
    }
    post();
}

void CRYSTAL_MASS_FIELD::changed()
{
    // The entry panel scales its fragment by a move of its own, so the mass is handed over there.
    if (panel->getType() == POLYHEDRON_ENTRY_PANEL_TYPE) {
        static_cast<POLYHEDRON_ENTRY_PANEL*>(panel)->massTyped();
        return;
    }
    FIGURE_ENTRY* figure = PanelFigure(panel);
    if (!figure || !figure->placed)
        return;
    const double m0 = figure->placed->mass;
    const double m = value;
    // Keeps the division below away from zero and refuses a mass that would shrink the figure to
    // nothing.
    if (m0 <= kTiny || m <= kTiny)
        return;
    // Volume grows with the cube of the scale, so the factor is the cube root of the mass ratio:
    // going from 1 to 8 doubles the scale.
    Rescale(figure, std::cbrt(m / m0), m);
    panel->refreshFields(kAllFields);
}

FRAGMENT_VALUE_FIELD::FRAGMENT_VALUE_FIELD(CRYSTAL_PANEL* owner, int x, int y)
    : CRYSTAL_VALUE_FIELD(owner, x, y, &NoGetter)
{
}

void FRAGMENT_VALUE_FIELD::changed()
{
    // Calls the panel's own liveUpdate, so one field class serves both fragment panels.
    static_cast<FRAGMENT_PANEL_BASE*>(panel)->liveUpdate();
}

CRYSTAL_STEP_FIELD::CRYSTAL_STEP_FIELD(EDIT_PANEL* owner, int x, int y, int width)
    : VALUE_LIST_SLIDER(owner, x, y, width, 0)
{
    setValues(kStepValues, 9);
    setFormat(0, 7 | 3);
    setFormatter(&FormatNumber);
    setStandardHeight();
    // Starts with a step of 1. The other fields hold the address of this field's current value, so
    // a new choice reaches them without any call.
    setNumber(1.0);
}

// ---- Crystal panel ----------------------------------------------------------

OCTAHEDRON_PANEL::OCTAHEDRON_PANEL(int x, int y) : CRYSTAL_PANEL(nullptr, x, y, 152, 254, "CRYSTAL")
{
    build();
}

OCTAHEDRON_PANEL::OCTAHEDRON_PANEL() : CRYSTAL_PANEL()
{
    build();
}

// Shared by both constructors; the one without arguments makes the panel that a stored record is
// then read into.
void OCTAHEDRON_PANEL::build()
{
    DesktopWindow* window = getWindow();
    combo = new OBJECT_COMBO(this, 8, 32, 136);
    combo->addFilter(&AcceptFigure);
    combo->setSelectCallback(&OnOctahedronCombo, this);
    combo->attach();
    // Has to exist before the fields below, which take the address of its current value.
    step = new CRYSTAL_STEP_FIELD(this, 48, 222, 60);
    step->attach();
    (new TEXT_LABEL2(window, 8, 226, "STEP"))->attach();
    for (int k = 0; k < 5; ++k) {
        (new TEXT_LABEL2(window, 8, kDistRows[k].y, kDistRows[k].label))->attach();
        dist[k] = new CRYSTAL_DIST_FIELD(this, 48, kDistRows[k].y - 4, kDistGetters[k]);
        dist[k]->setStepSource(&step->current);
        dist[k]->attach();
    }
    (new TEXT_LABEL2(window, 8, 200, "Mass"))->attach();
    mass = new CRYSTAL_MASS_FIELD(this, 48, 196);
    mass->setStepSource(&step->current);
    mass->attach();
    // The first four rows belong to the face pairs. The fifth, beside the mass, shows the default
    // colour and repaints the whole figure.
    const int rows[5] = {66, 92, 118, 144, 196};
    for (int i = 0; i < 5; ++i) {
        swatches[i] = new COLOR_SWATCH(window, 128, rows[i], 16, 24);
        swatches[i]->setCallback(kSwatchCallbacks[i], this);
    }
    position = new NUMBER_EDIT(this, 128, 170, 16);
    // The starting value 1 lies in the range 1 to 3, so apply() also shifts the crystal when the
    // prism size changes.
    position->setValue(1);
    position->attach();
}

int OCTAHEDRON_PANEL::getType() const
{
    return OCTAHEDRON_PANEL_TYPE;
}

const char* OCTAHEDRON_PANEL::getTypeName() const
{
    return "OCTAHEDRON_PANEL";
}

int OCTAHEDRON_PANEL::getSize(STREAM& stream)
{
    return ComboStepSize(*this, stream, combo);
}

void OCTAHEDRON_PANEL::write(STREAM& stream)
{
    WriteComboStep(*this, stream, "OCP1", combo, step);
}

void OCTAHEDRON_PANEL::read(STREAM& stream)
{
    ReadComboStep(*this, stream, "OCP1", combo, step);
}

void OCTAHEDRON_PANEL::awake()
{
    // Links to the figure restored by read() and fills the fields before the base panel awakes.
    attach(combo->getObject());
    EDIT_PANEL::awake();
}

OCTAHEDRON_ENTRY* OCTAHEDRON_PANEL::crystal() const
{
    return static_cast<OCTAHEDRON_ENTRY*>(LinkedFigure(this, OCTAHEDRON_ENTRY_TYPE));
}

void OCTAHEDRON_PANEL::refreshField(int kind)
{
    if (kind >= 0 && kind < 5)
        dist[kind]->refresh();
    else if (kind == 5)
        mass->refresh();
}

void OCTAHEDRON_PANEL::refreshFields(unsigned bits)
{
    OCTAHEDRON_ENTRY* figure = crystal();
    if (figure) {
        // Bits 0 to 4 are the distances and bit 5 is the mass; higher bits are ignored, so
        // kAllFields is a valid argument. Each panel linked to the figure is refreshed, this one
        // included.
        for (int i = 0; i < 6; ++i) {
            if (!(bits & (1u << i)))
                continue;
            for (CRYSTAL_PANEL* other : PanelsOn(figure))
                other->refreshField(i);
        }
    }
    showColours();
}

void OCTAHEDRON_PANEL::showColours()
{
    OCTAHEDRON_ENTRY* figure = crystal();
    if (!figure || !figure->placed)
        return;
    // The first face of each pair stands for both, as swatchChanged gives the two the same colour.
    for (int i = 0; i < 4; ++i)
        swatches[i]->setColor(figure->placed->sideColour(i));
    swatches[4]->setColor(figure->placed->defaultColour);
    for (COLOR_SWATCH* swatch : swatches)
        swatch->redraw();
}

void OCTAHEDRON_PANEL::attach(OBJECT* figure)
{
    // Old links go first, because crystal() takes the first link of its type and might otherwise
    // still find the previous figure.
    UnlinkAllOfType(this, OCTAHEDRON_ENTRY_TYPE);
    if (figure && figure->getType() == OCTAHEDRON_ENTRY_TYPE) {
        LinkObjects(this, figure);
        for (int k = 0; k < 6; ++k)
            refreshField(k);
        showColours();
    }
    // A figure of another type stays visible in the combo but is not linked, so the edits of this
    // panel leave it alone.
    combo->select(figure, false, false);
}

// Carries the shown distances into the model, the reverse of the getters. Values on screen are in
// scaled units and are divided by the scale first. Mass, placement, layers and the queued update
// follow from the new shape, in that order.
void OCTAHEDRON_PANEL::apply()
{
    OCTAHEDRON_ENTRY* figure = crystal();
    if (!figure || !figure->model || !figure->placed)
        return;
    const double s = ScaleOf(figure);
    if (s <= kTiny)
        return;
    OCTAHEDRON& model = *figure->model;
    // Taken before the distances are replaced, since the shift below needs the old prism size.
    const double before = 4 * model.faceDistances()[0];
    // Undoes the getter for kind 4: a shown 22 with an offset of 10 and a scale of 1.5 gives 8,
    // which is four times a distance of 2.
    const double size = (dist[4]->getValue() - PrismOffset()) / s;
    model.setFaceDistances(dist[0]->getValue() / s, dist[1]->getValue() / s, dist[2]->getValue() / s,
                           dist[3]->getValue() / s, size);
    figure->placed->placement.flags = 4;
    figure->placed->mass = CaratsFromVolume(model.volume(), s);
    // Rounds to the nearest whole number, so 1.4 selects 1 and 2.5 selects 3. Anything outside 1
    // to 3 leaves the crystal where it is.
    const int n = static_cast<int>(std::floor(position->getValue() + 0.5));
    if (n >= 1 && n <= 3) {
        // Shifts in proportion to the loss of prism size: from 8 to 6 gives a delta of about
        // 0.866, and growth gives a negative one. The shift is built along one of the crystal's
        // own axes, then turned by its spin and scaled to match the placement.
        const double delta = (before - size) * 0.4330127018922193;
        const DEVORU local = n == 1 ? DEVORU(0, 0, delta) : n == 2 ? DEVORU(delta, 0, 0) : DEVORU(0, -delta, 0);
        const BASIS& placement = figure->placed->placement;
        const DEVORU shift = placement.spin(local) * placement.scale;
        figure->move(BASIS(SPIN().setIdentity(), shift, 1.0, 0));
    }
    figure->updateLayers();
    QueueObjectStateUpdate(figure);
}

void OCTAHEDRON_PANEL::swatchChanged(int which)
{
    OCTAHEDRON_ENTRY* figure = crystal();
    if (!figure || !figure->placed)
        return;
    PLACED_POLYHEDRON& placed = *figure->placed;
    const int colour = swatches[which]->getColor();
    if (which < 4) {
        const int a = kSwatchPairs[which][0], b = kSwatchPairs[which][1];
        // Nothing is queued when both faces already have the colour.
        if (placed.sideColour(a) == colour && placed.sideColour(b) == colour)
            return;
        placed.setSideColour(a, colour);
        placed.setSideColour(b, colour);
    } else {
        // The fifth swatch compares all sides first, and a figure already in one colour is not
        // updated again.
        bool all = true;
        for (int i = 0; i < placed.sideCount(); ++i)
            all = all && placed.sideColour(i) == colour;
        if (all)
            return;
        placed.resetColours(colour);
    }
    QueueObjectStateUpdate(figure);
    showColours();
}

OCTAHEDRON_PANEL* OpenCrystalPanel(OBJECT* figure, int x, int y)
{
    // Half the panel's width of 152 is 76, which centres it on the mouse. The figure is attached
    // before show, so the fields are filled when the panel appears.
    auto* panel = new OCTAHEDRON_PANEL(x - 76, y - 8);
    panel->attach(figure);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

// ---- Side extrusion ----------------------------------------------------------

int ExtrudeSide(POLYHEDRON_ENTRY* figure)
{
    if (!figure || !figure->pull || !figure->pull->savedPolyhedron || !figure->model)
        return 0;
    const FRAGMENT_PULL& pull = *figure->pull;
    const POLYHEDRON& saved = *pull.savedPolyhedron;
    POLYHEDRON& current = *figure->model;
    const int a = pull.side;
    if (a < 0 || a >= saved.sideCount || !saved.sides[a].loop)
        return 0;
    // The loop length is one more than the number of new vertices. A side with length 5 gives n =
    // 4, so a saved solid of 8 vertices needs a current one of 12, with the top at indices 8 to
    // 11.
    const int n = SideLoopLength(saved.sides[a].loop) - 1;
    if (current.vertexCount != saved.vertexCount + n)
        return 0;
    PLANE plane;
    ComputeSidePlane(plane, saved.vertices, saved.sides[a].loop);
    DEVORU normal = plane.normal;
    const double length = std::sqrt(normal | normal);
    // A side without area has no direction to extrude along and would make the next line divide by
    // zero.
    if (length <= 0)
        return 0;
    normal = normal * (1.0 / length);
    // Height is at least 0.001 and width stays within 0.001 to 0.999, whatever the fields hold: a
    // width of 0.5 passes unchanged, while 3 becomes 0.999.
    const double h = std::max(pull.p4, 0.001);
    const double w = std::min(std::max(pull.p3, 0.001), 0.999);
    PlaceSideTop(current.vertices + saved.vertexCount, saved, a, normal * h, pull.p1, pull.p2, w);
    // The vertices have moved, so the planes and the cached geometry no longer fit. Callers take
    // the volume right after this.
    current.computeSidePlanes();
    current.dropGeometryCaches();
    return 1;
}

// ---- Fragment panels: shared -------------------------------------------------

POLYHEDRON_ENTRY* FRAGMENT_PANEL_BASE::fragment() const
{
    return static_cast<POLYHEDRON_ENTRY*>(LinkedFigure(this, POLYHEDRON_ENTRY_TYPE));
}

void FRAGMENT_PANEL_BASE::buildSide(int x, int y, int fieldWidth, int arrowX, int swatchX)
{
    DesktopWindow* window = getWindow();
    side = new INT_SLIDER(this, x, y, fieldWidth, 0);
    // Sides count from 1 on screen and from 0 in the model. The upper limit is just a wide one;
    // correctedSide brings the number down to the figure's real count.
    side->setRange(1, 1000000);
    side->setValue(1);
    side->setStandardHeight();
    side->setCallback(&OnSideValue, this);
    side->attach();
    up = new IMAGE_BUTTON(window, ArrowImage(false), arrowX, y, 16, 10, nullptr, &OnSideUp, nullptr, this);
    down = new IMAGE_BUTTON(window, ArrowImage(true), arrowX, y + 10, 16, 10, nullptr, &OnSideDown, nullptr, this);
    up->attach();
    down->attach();
    sideColour = new COLOR_SWATCH(window, swatchX, y, 16, 20);
    sideColour->setCallback(&OnSideSwatch, this);
}

void FRAGMENT_PANEL_BASE::buildGeometry(int x, const double low[4], const double high[4])
{
    // The order must match that of the low and high arrays and of the labels. The rows lie at y
    // 116, 137, 158 and 179.
    FRAGMENT_VALUE_FIELD** fields[4] = {&height, &width, &posX, &posY};
    const double initial[4] = {1.0, 0.5, 0, 0};
    for (int i = 0; i < 4; ++i) {
        *fields[i] = new FRAGMENT_VALUE_FIELD(this, x, 116 + 21 * i);
        (*fields[i])->setRange(low[i], high[i]);
        (*fields[i])->setStepSource(&step->current);
        (*fields[i])->setValue(initial[i]);
        (*fields[i])->attach();
    }
}

// Returns the side number, counted from 1, and writes a corrected one back into the field. With 6
// sides a typed 9 becomes 6. Without a figure or sides the number is returned as it stands.
int FRAGMENT_PANEL_BASE::correctedSide()
{
    POLYHEDRON_ENTRY* figure = fragment();
    const int count = figure && figure->model ? figure->model->sideCount : 0;
    int s = side->getValue();
    if (count > 0) {
        s = s <= 0 ? 1 : std::min(s, count);
        if (s != side->getValue()) {
            side->setValue(s);
        }
    }
    return s;
}

// Looks for the next side in the given direction that faces nearly along one fixed axis, going
// round past the ends. The current side is tested last, so it is chosen again if it is the sole
// match; with no match nothing changes.
void FRAGMENT_PANEL_BASE::stepSide(int direction)
{
    POLYHEDRON_ENTRY* figure = fragment();
    if (!figure || !figure->model || !figure->placed)
        return;
    POLYHEDRON& model = *figure->model;
    const int count = model.sideCount;
    if (count == 0)
        return;
    const int h = correctedSide();
    const SPIN& q = figure->placed->placement.spin;
    // The negative z axis expressed in the fragment's own axes, so it can be compared with model
    // normals directly. For an unturned fragment it is (0, 0, -1).
    const DEVORU c(-2 * (q.x * q.z - q.w * q.y), -2 * (q.y * q.z + q.w * q.x),
                   -(q.w * q.w - q.x * q.x - q.y * q.y + q.z * q.z));
    // The field counts from 1, so h is already the index of the next side. With 6 sides, up from 6
    // gives 0; down from 1 gives -1, which the added count turns into 5.
    int candidate = direction > 0 ? h % count : ((h - 2) % count + count) % count;
    for (int i = 0; i < count; ++i) {
        PLANE plane;
        ComputeSidePlane(plane, model.vertices, model.sides[candidate].loop);
        const double length = std::sqrt(plane.normal | plane.normal);
        // The normal is divided by its length, so this compares a cosine: 0.98 allows about 11
        // degrees of tilt. A side without area is passed over.
        if (length > 0 && (plane.normal | c) / length > 0.98) {
            side->setValue(candidate + 1);
            colourSide();
            return;
        }
        candidate = ((candidate + direction) % count + count) % count;
    }
}

void FRAGMENT_PANEL_BASE::colourSide()
{
    POLYHEDRON_ENTRY* figure = fragment();
    if (!figure || !figure->placed)
        return;
    const int s = correctedSide();
    // All sides are reset before one is coloured, so the mark moves with the selection and the
    // previously marked side loses it.
    figure->placed->resetColours(allColour->getColor());
    figure->placed->setSideColour(s - 1, sideColour->getColor());
    QueueObjectStateUpdate(figure);
}

void FRAGMENT_PANEL_BASE::colourAll()
{
    POLYHEDRON_ENTRY* figure = fragment();
    if (!figure || !figure->placed)
        return;
    figure->placed->resetColours(allColour->getColor());
    QueueObjectStateUpdate(figure);
}

void FRAGMENT_PANEL_BASE::linkFragment(OBJECT* figure)
{
    // Anything but a fragment, null included, just leaves the panel without a link, and the edits
    // then find no figure.
    UnlinkAllOfType(this, POLYHEDRON_ENTRY_TYPE);
    if (IsPolyhedronEntry(figure))
        LinkObjects(this, figure);
}

// ---- Fragment panel -----------------------------------------------------------

POLYHEDRON_PANEL::POLYHEDRON_PANEL(int x, int y) : FRAGMENT_PANEL_BASE(nullptr, x, y, 136, 228, "FRAGMENT")
{
    build();
}

POLYHEDRON_PANEL::POLYHEDRON_PANEL() : FRAGMENT_PANEL_BASE()
{
    build();
}

void POLYHEDRON_PANEL::build()
{
    DesktopWindow* window = getWindow();
    combo = new OBJECT_COMBO(this, 8, 32, 100);
    combo->addFilter(&AcceptFigure);
    combo->setSelectCallback(&OnFragmentCombo, this);
    combo->attach();
    // Comes before the mass and the geometry fields, since both take their step from it.
    step = new CRYSTAL_STEP_FIELD(this, 48, 200, 60);
    step->attach();
    (new TEXT_LABEL2(window, 8, 202, "Step"))->attach();
    (new TEXT_LABEL2(window, 8, 55, "Mass"))->attach();
    mass = new CRYSTAL_MASS_FIELD(this, 48, 53);
    mass->setStepSource(&step->current);
    mass->attach();
    (new TEXT_LABEL2(window, 8, 97, "Side"))->attach();
    buildSide(48, 95, 42, 110, 92);
    const char* labels[4] = {"Height", "Width", "Pos x", "Pos y"};
    for (int i = 0; i < 4; ++i)
        (new TEXT_LABEL2(window, 8, 118 + 21 * i, labels[i]))->attach();
    const double low[4] = {0, 0, -10, -10};
    const double high[4] = {1000000.0, 1000000.0, 10, 10};
    buildGeometry(48, low, high);
    allColour = new COLOR_SWATCH(window, 110, 32, 16, 20);
    allColour->setCallback(&OnAllSwatch, this);
    make = new BUTTON(window, 48, 74, 60, 20, nullptr, &OnMake, this);
    make->setText("Make");
    make->attach();
    back = new BUTTON(window, 8, 74, 40, 20, nullptr, &OnBack, this);
    back->setText("Back");
    // Stays off until a pull exists; attach() and afterChange() switch it.
    back->enable(false);
    back->attach();
}

int POLYHEDRON_PANEL::getType() const
{
    return POLYHEDRON_PANEL_TYPE;
}

const char* POLYHEDRON_PANEL::getTypeName() const
{
    return "POLYHEDRON_PANEL";
}

int POLYHEDRON_PANEL::getSize(STREAM& stream)
{
    return ComboStepSize(*this, stream, combo);
}

void POLYHEDRON_PANEL::write(STREAM& stream)
{
    WriteComboStep(*this, stream, "POP1", combo, step);
}

void POLYHEDRON_PANEL::read(STREAM& stream)
{
    ReadComboStep(*this, stream, "POP1", combo, step);
}

void POLYHEDRON_PANEL::awake()
{
    attach(combo->getObject());
    showColours();
    EDIT_PANEL::awake();
}

void POLYHEDRON_PANEL::refreshField(int kind)
{
    // The distance kinds have no field here, so requests for them coming from a crystal panel's
    // refresh are ignored.
    if (kind == 5)
        mass->refresh();
}

void POLYHEDRON_PANEL::refreshFields(unsigned bits)
{
    POLYHEDRON_ENTRY* figure = fragment();
    // 0x20 is the mass bit, the one field this kind of panel refreshes for others.
    if (!figure || !(bits & 0x20))
        return;
    for (CRYSTAL_PANEL* other : PanelsOn(figure))
        other->refreshField(5);
}

void POLYHEDRON_PANEL::showColours()
{
    POLYHEDRON_ENTRY* figure = fragment();
    if (!figure || !figure->placed)
        return;
    allColour->setColor(figure->placed->defaultColour);
    sideColour->setColor(figure->placed->sideColour(side->getValue() - 1));
    allColour->redraw();
    sideColour->redraw();
}

void POLYHEDRON_PANEL::attach(OBJECT* figure)
{
    linkFragment(figure);
    POLYHEDRON_ENTRY* linked = fragment();
    if (linked)
        mass->refresh();
    // A side already pulled out puts its values into the fields, so further edits carry on from
    // it. The stored side counts from 0, hence the 1 added.
    if (linked && linked->pull && linked->pull->side >= 0) {
        const FRAGMENT_PULL& pull = *linked->pull;
        side->setValue(pull.side + 1);
        posX->setValue(pull.p1);
        posY->setValue(pull.p2);
        width->setValue(pull.p3);
        height->setValue(pull.p4);
        back->enable(true);
    } else {
        back->enable(false);
    }
    back->redraw();
}

// Needs a linked fragment with a placement, which it does not check. Callers set the mass
// beforehand, because the refreshes here display it.
void POLYHEDRON_PANEL::afterChange(bool backEnabled)
{
    POLYHEDRON_ENTRY* figure = fragment();
    figure->placed->placement.flags = 4;
    figure->updateLayers();
    RaiseObjectChanged(figure);
    RefreshCrystalPanels(figure);
    mass->refresh();
    back->enable(backEnabled);
    back->redraw();
    TransformSelection(CONFORM());
}

void POLYHEDRON_PANEL::makeExtrusion()
{
    POLYHEDRON_ENTRY* figure = fragment();
    if (!figure || !figure->model || !figure->placed)
        return;
    const int s = correctedSide();
    // One builder makes the new topology; the top face is this panel's.
    if (!PullFragmentSide(figure, posX->getValue(), posY->getValue(), width->getValue(), height->getValue(), s - 1))
        return;
    // Runs before the mass is taken, since it moves the top vertices and so changes the volume.
    ExtrudeSide(figure);
    figure->placed->mass = CaratsFromVolume(figure->model->volume(), ScaleOf(figure));
    afterChange(true);
}

void POLYHEDRON_PANEL::undoExtrusion()
{
    POLYHEDRON_ENTRY* figure = fragment();
    // A failed cancel leaves mass and button alone. After a successful one the model is the
    // restored shape, so its volume gives the former mass, and Back goes off.
    if (!figure || !figure->pull || !CancelSidePull(figure))
        return;
    figure->placed->mass = CaratsFromVolume(figure->model->volume(), ScaleOf(figure));
    afterChange(false);
}

void POLYHEDRON_PANEL::liveUpdate()
{
    POLYHEDRON_ENTRY* figure = fragment();
    // Before a pull exists the fields are just input for Make, and editing them changes nothing.
    if (!figure || !figure->pull || figure->pull->side < 0)
        return;
    FRAGMENT_PULL& pull = *figure->pull;
    // The pull is updated first, because ExtrudeSide reads its values from there and not from the
    // fields.
    pull.p1 = posX->getValue();
    pull.p2 = posY->getValue();
    pull.p3 = width->getValue();
    pull.p4 = height->getValue();
    if (!ExtrudeSide(figure))
        return;
    figure->placed->mass = CaratsFromVolume(figure->model->volume(), ScaleOf(figure));
    RaiseObjectChanged(figure);
    RefreshCrystalPanels(figure);
    mass->refresh();
    TransformSelection(CONFORM());
}

POLYHEDRON_PANEL* OpenFragmentPanel(OBJECT* figure, int x, int y)
{
    auto* panel = new POLYHEDRON_PANEL(x - 64, y - 8);
    // The figure is handed to the combo rather than to attach directly; linking is the task of the
    // combo's callback.
    if (figure)
        panel->combo->selectByUser(figure, 0);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

// ---- Fragment entry panel -------------------------------------------------------

POLYHEDRON_ENTRY_PANEL::POLYHEDRON_ENTRY_PANEL(int x, int y)
    : FRAGMENT_PANEL_BASE(nullptr, x, y, 144, 256, "Fragment")
{
    build();
}

POLYHEDRON_ENTRY_PANEL::POLYHEDRON_ENTRY_PANEL() : FRAGMENT_PANEL_BASE()
{
    build();
}

void POLYHEDRON_ENTRY_PANEL::build()
{
    DesktopWindow* window = getWindow();
    combo = new OBJECT_COMBO(this, 8, 32, 111);
    combo->addFilter(&AcceptFigure);
    combo->setSelectCallback(&OnEntryFigure, this);
    combo->attach();
    layers = new OBJECT_COMBO(this, 8, 53, 111);
    layers->addFilter(&AcceptLayer);
    layers->setSelectCallback(&OnEntryLayer, this);
    layers->attach();
    // Built ahead of buildGeometry and the mass field, which both use its current value.
    step = new CRYSTAL_STEP_FIELD(this, 56, 221, 63);
    step->attach();
    const char* labels[7] = {"Side", "Height", "Width", "Pos x", "Pos y", "Mass", "Step"};
    for (int i = 0; i < 7; ++i)
        (new TEXT_LABEL2(window, 8, 97 + 21 * i, labels[i]))->attach();
    buildSide(56, 95, 45, 101, 38);
    const double high[4] = {1000000.0, 100, 100, 100};
    const double low[4] = {0, 0, -100, -100};
    buildGeometry(56, low, high);
    mass = new CRYSTAL_MASS_FIELD(this, 56, 200);
    mass->setStepSource(&step->current);
    mass->attach();
    allColour = new COLOR_SWATCH(window, 119, 32, 16, 20);
    allColour->setCallback(&OnAllSwatch, this);
    back = new BUTTON(window, 8, 74, 48, 20, nullptr, &OnBack, this);
    back->setText("Back");
    back->attach();
    make = new BUTTON(window, 56, 74, 40, 20, nullptr, &OnMake, this);
    make->setText("Make");
    make->attach();
    cutButton = new BUTTON(window, 96, 74, 40, 20, nullptr, &OnCut, this);
    cutButton->setText("Cut");
    cutButton->attach();
    toggle = new TOGGLE_BUTTON(window, 0, 119, 53, 16, 20, nullptr, nullptr, this);
    toggle->attach();
    // Last, because it touches the buttons, the toggle and the number fields, so all of them must
    // exist.
    refreshPanel();
}

int POLYHEDRON_ENTRY_PANEL::getType() const
{
    return POLYHEDRON_ENTRY_PANEL_TYPE;
}

const char* POLYHEDRON_ENTRY_PANEL::getTypeName() const
{
    return "POLYHEDRON_ENTRY_PANEL";
}

int POLYHEDRON_ENTRY_PANEL::getSize(STREAM& stream)
{
    // The 4 is the tag. The parts must stay the same as those in write(), and read() must take
    // them in the same order.
    return EDIT_PANEL::getSize(stream) + stream.sizeofObjectRef(fragment()) + layers->historySize(stream) +
           combo->historySize(stream) + 4;
}

void POLYHEDRON_ENTRY_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write("PEP1", 4);
    stream.writeObjectRef(fragment());
    layers->save(stream);
    combo->save(stream);
}

void POLYHEDRON_ENTRY_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    ReadTag(stream, "PEP1");
    OBJECT* linked = nullptr;
    stream.readObjectRef(linked);
    layers->load(stream);
    combo->load(stream);
    // Linked after both combos have been loaded, so a record that breaks off earlier leaves the
    // old link in place.
    linkFragment(linked);
}

void POLYHEDRON_ENTRY_PANEL::awake()
{
    combo->updateText();
    layers->updateText();
    EDIT_PANEL::awake();
    // Choosing the linked fragment again refreshes the whole panel; being a fragment already, it
    // is not converted.
    if (POLYHEDRON_ENTRY* linked = fragment())
        figureChosen(linked);
}

OBJECT_LAYER* POLYHEDRON_ENTRY_PANEL::layer() const
{
    OBJECT* chosen = layers->getObject();
    return AcceptLayer(chosen) ? static_cast<OBJECT_LAYER*>(chosen) : nullptr;
}

// A fragment is linked as it is, and a choice that is no figure clears the link. Any other figure
// is first turned into a fragment, which replaces it in the combo; if that fails, the earlier link
// stays.
void POLYHEDRON_ENTRY_PANEL::figureChosen(OBJECT* choice)
{
    if (!IsFigure(choice) || IsPolyhedronEntry(choice)) {
        linkFragment(choice);
        refreshPanel();
        return;
    }
    POLYHEDRON_ENTRY* made = MakeFragmentFromFigure(static_cast<FIGURE_ENTRY*>(choice));
    if (!made)
        return;
    combo->removeFromHistory(choice);
    combo->selectByUser(made, 0);
}

void POLYHEDRON_ENTRY_PANEL::refill()
{
    refreshPanel();
}

void POLYHEDRON_ENTRY_PANEL::showColours()
{
    POLYHEDRON_ENTRY* figure = fragment();
    if (!figure || !figure->placed)
        return;
    allColour->setColor(figure->placed->defaultColour);
    sideColour->setColor(figure->placed->sideColour(side->getValue() - 1));
    allColour->redraw();
    sideColour->redraw();
}

void POLYHEDRON_ENTRY_PANEL::refreshPanel()
{
    POLYHEDRON_ENTRY* figure = fragment();
    if (figure && figure->placed) {
        mass->showMass(figure->placed->mass);
        if (figure->pull && figure->pull->side >= 0) {
            const FRAGMENT_PULL& pull = *figure->pull;
            posX->setValue(pull.p1);
            posY->setValue(pull.p2);
            width->setValue(pull.p3);
            height->setValue(pull.p4);
            side->setValue(pull.side + 1);
        }
        // The lower bound of 1 keeps the range valid even for a model without sides.
        if (figure->model)
            side->setRange(1, std::max<int>(1, figure->model->sideCount));
        showColours();
    }
    back->enable(figure && figure->pull);
    OBJECT_LAYER* chosen = layer();
    cutButton->enable(chosen != nullptr);
    toggle->enable(chosen != nullptr);
    // The low byte of each layer colour is used, and 184 fills in for both when no layer is
    // chosen.
    toggle->setColors(chosen ? chosen->colour1 & 0xFF : 184, chosen ? chosen->colour2 & 0xFF : 184);
    back->redraw();
    cutButton->redraw();
    toggle->redraw();
}

void POLYHEDRON_ENTRY_PANEL::afterChange()
{
    if (POLYHEDRON_ENTRY* figure = fragment())
        QueueObjectStateUpdate(figure);
    refreshPanel();
}

void POLYHEDRON_ENTRY_PANEL::makeExtrusion()
{
    POLYHEDRON_ENTRY* figure = fragment();
    if (!figure)
        return;
    PullFragmentSide(figure, posX->getValue(), posY->getValue(), width->getValue(), height->getValue(),
                     correctedSide() - 1);
    // Runs whether or not the pull succeeded, so the fields return to what the figure holds.
    afterChange();
}

void POLYHEDRON_ENTRY_PANEL::undoExtrusion()
{
    POLYHEDRON_ENTRY* figure = fragment();
    if (!figure)
        return;
    CancelSidePull(figure);
    afterChange();
}

void POLYHEDRON_ENTRY_PANEL::cut()
{
    POLYHEDRON_ENTRY* figure = fragment();
    OBJECT_LAYER* chosen = layer();
    if (!figure || !chosen)
        return;
    // The toggle selects the last argument: 0 when it is checked, otherwise 1.
    CutFragmentByLayer(figure, chosen, toggle->isChecked() ? 0 : 1);
    afterChange();
}

void POLYHEDRON_ENTRY_PANEL::liveUpdate()
{
    POLYHEDRON_ENTRY* figure = fragment();
    if (!figure)
        return;
    // The refresh that follows reloads the fields from the pull, so they show the values the
    // figure ended up with.
    AdjustSidePull(figure, posX->getValue(), posY->getValue(), width->getValue(), height->getValue());
    afterChange();
}

void POLYHEDRON_ENTRY_PANEL::massTyped()
{
    POLYHEDRON_ENTRY* figure = fragment();
    if (!figure || !figure->placed)
        return;
    const double m = mass->getValue();
    const double m0 = figure->placed->mass;
    // A mass too small to scale to, or a fragment with practically none to scale from, brings the
    // stored mass back into the field.
    if (m <= 1e-6 || m0 <= kTiny) {
        mass->showMass(m0);
        return;
    }
    if (m == m0)
        return;
    // Scaled about the fragment's origin, which stays in place.
    const double factor = std::cbrt(m / m0);
    // The added shift cancels the movement that scaling causes. With an origin at 10 and a factor
    // of 2, scaling gives 20 and the shift adds 10 * (1 - 2) = -10, so the origin is at 10 again.
    figure->move(BASIS(SPIN().setIdentity(), figure->placed->placement.shift * (1 - factor), factor, 0));
    QueueObjectStateUpdate(figure);
    refreshPanel();
}

POLYHEDRON_ENTRY_PANEL* OpenFragmentEntryPanel(OBJECT* figure, int x, int y)
{
    auto* panel = new POLYHEDRON_ENTRY_PANEL(x - 72, y - 8);
    if (figure)
        panel->combo->selectByUser(figure, 0);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

// Ties each type number to a function that makes an empty panel, which a stored record can then
// fill. It also hands over the refresh function for fragment panels, so it should run before
// figures are edited.
void RegisterCrystalPanels()
{
    RegisterObjectType(&NewOctahedronPanel, OCTAHEDRON_PANEL_TYPE, "Octa Panel", 0);
    RegisterObjectType(&NewFragmentPanel, POLYHEDRON_PANEL_TYPE, "Poly Panel", 0);
    RegisterObjectType(&NewFragmentEntryPanel, POLYHEDRON_ENTRY_PANEL_TYPE, "Poly Panel", 0);
    SetFragmentPanelsRefresh(&RefreshCrystalPanels);
}
