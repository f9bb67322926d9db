/*
 * Cuts a square by a list of half-planes, each an angle and a distance, and puts the resulting
 * prism in place of the chosen figure's polyhedron. Changing a field or switch posts a build
 * instead of running it; build clips the square by each enabled row, passes the polygon to
 * BuildPolygonPrism and then announces the entry. The Add button and read both make their rows
 * through addRow, so these get the same layout and callbacks.
 */
#include "ui/figures/PolygonPanel.h"

#include "Device/PanelPositions.h"
#include "Geometry/numeric/plane/PlaneClipping.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/TypeRegistry.h"
#include "glue_vc/Print.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/NumberText.h"
#include "mainlib/Stream.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstring>

namespace {

constexpr char kPolygonTag[4] = {'P', 'S', 'M', '1'};
constexpr double kPolygonRadians = 0.017453292519943295;
constexpr int kPolygonViewX = 10;
constexpr int kPolygonViewY = 54;
constexpr int kPolygonFollowAll = ANCHOR_ON | ANCHOR_RIGHT | ANCHOR_BOTTOM;
constexpr int kPolygonFollowBottom = ANCHOR_ON | ANCHOR_BOTTOM;
constexpr int kPolygonFollowRight = ANCHOR_ON | ANCHOR_RIGHT;

int PolygonAcceptsFigure(const OBJECT* object) { return IsPolyhedronEntry(object); }

void PolygonRunBuild(void* data)
{
    // The build runs after postBuild has returned, so the panel is fetched through the reference
    // and a null result skips the work.
    if (OBJECT* panel = static_cast<OBJECT_REF*>(data)->get())
        static_cast<POLYGON_PANEL*>(panel)->build();
}

void PolygonFieldChanged(void* panel) { static_cast<POLYGON_PANEL*>(panel)->postBuild(); }

int PolygonSwitchChanged(void* panel)
{
    static_cast<POLYGON_PANEL*>(panel)->postBuild();
    return 1;
}

int PolygonAddPressed(void* panel)
{
    static_cast<POLYGON_PANEL*>(panel)->addRow();
    return 1;
}

OBJECT* NewPolygonPanel() { return new POLYGON_PANEL; }

}  // namespace

// In the scroll view at (x, y) of its content.
template <class CONTROL>
CONTROL* POLYGON_PANEL::inView(CONTROL* control)
{
    view->addChild(control, nullptr);
    // The view does not delete its children, so the destructor finds them through this list.
    viewControls_.push_back(control);
    return control;
}

NUMBER_EDIT* POLYGON_PANEL::inView(NUMBER_EDIT* field)
{
    // Only the text box goes into the view. The field is left out of viewControls_ because its
    // edit ring deletes it, and listing it would delete it twice.
    view->addChild(field->textBox, nullptr);
    return field;
}

// Describes the prism as closed vertex loops, one per side, each repeating its first index, with
// 0xFFFF after the last. Vertices 0 to n - 1 lie at x = c and n to 2n - 1 at x = -c. It needs n of
// at least 3, and 2n must stay within 16-bit indices below 0xFFFF.
void BuildPolygonPrism(POLYHEDRON& polyhedron, const DEVORU2* points, int n, double c)
{
    std::vector<uint16_t> loops;
    // Two end loops of n + 1, n side loops of 5 and the terminator: 31 entries for a square.
    loops.reserve(7 * n + 3);
    for (int j = 0; j < n; ++j)
        loops.push_back(static_cast<uint16_t>(j));
    loops.push_back(0);
    loops.push_back(static_cast<uint16_t>(n));
    // The far end runs backwards so that it faces the other way: 4, 7, 6, 5, 4 for a square.
    for (int j = n - 1; j >= 1; --j)
        loops.push_back(static_cast<uint16_t>(n + j));
    loops.push_back(static_cast<uint16_t>(n));
    for (int j = 0; j < n; ++j) {
        // Wraps the last side round to the first vertex; for a square, j = 3 gives 3, 7, 4, 0, 3.
        // Neighbouring loops walk their shared edge in opposite directions, which keeps the facing
        // consistent.
        const int k = (j + 1) % n;
        for (int v : {j, n + j, n + k, k, j})
            loops.push_back(static_cast<uint16_t>(v));
    }
    loops.push_back(0xFFFF);
    // For a square this is 8 vertices, 12 bones and 6 sides.
    POLYHEDRON prism(loops.data(), 2 * n, 3 * n, n + 2);
    for (int j = 0; j < n; ++j) {
        prism.vertices[j] = DEVORU(c, points[j].x, points[j].y);
        prism.vertices[n + j] = DEVORU(-c, points[j].x, points[j].y);
    }
    // The planes come from the vertices, so this has to follow the loop that fills them.
    prism.computeSidePlanes();
    polyhedron.clearForRebuild();
    prism.copyTo(polyhedron);
}

POLYGON_PANEL::POLYGON_PANEL(int x, int y) : POLYGON_PANEL()
{
    setRect(x - 128, y - 8, 256, 256);
    setTitle("Polygon");
}

POLYGON_PANEL::POLYGON_PANEL() { makeControls(); }

void POLYGON_PANEL::makeControls()
{
    DesktopWindow* w = getWindow();
    new TEXT_LABEL2(w, 58, 34, "Figure");
    figure = new OBJECT_COMBO(this, 60, 32, 188);
    // No select callback is set, so choosing a figure builds nothing by itself; the next change of
    // a field or switch does.
    figure->addFilter(&PolygonAcceptsFigure);
    figure->textBox->setAnchor(kPolygonFollowRight);
    figure->attach();
    frame = new FRAME_BOX(w, 8, 52, 240, 174);
    frame->setAnchor(kPolygonFollowAll);
    frame->attach();
    view = new SCROLL_VIEW(w, kPolygonViewX, kPolygonViewY, 236, 170);
    view->setAnchor(kPolygonFollowAll);
    inView(new TEXT_LABEL2(w, 48, 2, "Height"));
    height = inView(new NUMBER_EDIT(this, 50, 0, 64));
    height->setDecimals(4);
    height->setValue(0.001);
    height->setChangeCallback(&PolygonFieldChanged, this);
    view->setContentSize(200, 21);
    view->attach();
    const char* faces[3] = {"Add", "Insert", "Remove"};
    BUTTON** buttons[3] = {&add, &insert, &remove};
    for (int i = 0; i < 3; ++i) {
        auto* b = new BUTTON(w, 8 + 64 * i, 228, 64, 20, nullptr, i == 0 ? &PolygonAddPressed : nullptr, this);
        b->setText(faces[i]);
        b->setAnchor(kPolygonFollowBottom);
        if (i > 0)
            b->enable(false);
        b->attach();
        *buttons[i] = b;
    }
    add->tipText = "Add a side to the polygon";
}

POLYGON_PANEL::~POLYGON_PANEL()
{
    // The view has to go first: it still refers to the controls deleted below.
    delete view;  // detaches the controls in it
    view = nullptr;
    for (Control* control : viewControls_)
        delete control;
    viewControls_.clear();
}

int POLYGON_PANEL::getType() const { return POLYGON_PANEL_TYPE; }

const char* POLYGON_PANEL::getTypeName() const { return "Polar model"; }

void POLYGON_PANEL::addRow(double angle, double distance, bool reverse, bool enabled)
{
    DesktopWindow* w = getWindow();
    // The height field takes the first 21 units, so row 0 sits at y = 21 and row 2 at 63, where
    // the content then ends at 84. It must be worked out before the row is appended.
    const int y = 21 * static_cast<int>(rows.size()) + 21;
    POLYGON_SIDE_ROW row;
    row.label = inView(new TEXT_LABEL2(w, 30, y + 2, "Side"));
    row.enabled = inView(new TOGGLE_BUTTON(w, enabled ? WIDGET_PRESSED : 0, 32, y + 2, 16, 16,
                                                  &PolygonSwitchChanged, &PolygonSwitchChanged, this));
    row.angle = inView(new NUMBER_EDIT(this, 50, y, 64));
    row.angle->setFormatter(&FormatDegreesDecimal);
    row.angle->setValue(angle);
    // Set after the value, so filling in a new row does not post a build through this callback.
    row.angle->setChangeCallback(&PolygonFieldChanged, this);
    row.distance = inView(new NUMBER_EDIT(this, 116, y, 64));
    row.distance->setDecimals(3);
    row.distance->setValue(distance);
    row.distance->setChangeCallback(&PolygonFieldChanged, this);
    row.reverse = inView(new TOGGLE_BUTTON(w, reverse ? WIDGET_PRESSED : 0, 182, y + 2, 16, 16,
                                                  &PolygonSwitchChanged, &PolygonSwitchChanged, this));
    row.reverse->setText("-");
    rows.push_back(row);
    view->setContentSize(200, y + 21);
    view->layout();
    view->redrawAll();
}

void POLYGON_PANEL::postBuild() { PostCall(&PolygonRunBuild, nullptr, new OBJECT_REF(this)); }

void POLYGON_PANEL::build()
{
    OBJECT* chosen = figure->getObject();
    if (!IsPolyhedronEntry(chosen))
        return;
    auto* entry = static_cast<POLYHEDRON_ENTRY*>(chosen);
    if (!entry->placed || !entry->placed->polyhedron)
        return;
    // The corners run counter-clockwise in (y, z), which makes the end at x = c face along +x.
    // They lie about 141.4 from the centre, so an unreversed row with a larger distance cuts
    // nothing.
    const DEVORU2 square[4] = {DEVORU2(100, 100), DEVORU2(-100, 100), DEVORU2(-100, -100), DEVORU2(100, -100)};
    DEVORU2_BUFFER polygon;
    polygon.append(square, 4);
    for (const POLYGON_SIDE_ROW& row : rows) {
        // Clipping can only take area away, so once fewer than three points are left no later row
        // can bring the polygon back.
        if (polygon.count < 3)
            break;
        if (!row.enabled->isChecked())
            continue;
        const double a = row.angle->getValue() * kPolygonRadians;
        const double s = row.reverse->isChecked() ? -1.0 : 1.0;
        // The side kept is where the line's expression is negative. Angle 0 and distance 30 keep y
        // from -100 to 30; with the reverse switch all three terms change sign and y from 30 to
        // 100 stays.
        ClipPolygonByLine(polygon, s * std::cos(a), s * std::sin(a), -s * row.distance->getValue());
    }
    // Leaves before the polyhedron is touched, so the figure keeps its former shape.
    if (polygon.count < 3) {
        GetPrintFunction()("Intersection is empty\n");
        return;
    }
    // A zero or negative height still gives a prism with some thickness, since the two ends may
    // not coincide.
    const double c = std::fmax(height->getValue() / 2, 1e-6);
    BuildPolygonPrism(*entry->placed->polyhedron, polygon.data, static_cast<int>(polygon.count), c);
    entry->placed->resetColours(entry->placed->defaultColour);
    entry->setBasisFlags(4);
    // Read before the first move, which may change it. The two factors below multiply to 1 /
    // former: with a former scale of 4 they are 2 and 0.125, together 0.25.
    const double former = entry->placed->placement.scale;
    entry->move(BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 2.0, 0));
    entry->move(BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 0.5 / former, 0));
    // Comes last, so that listeners see the new shape, colours and placement together.
    RaiseObjectChanged(entry);
}

int POLYGON_PANEL::getSize(STREAM& stream)
{
    // The 16 is the tag (4), the height (8) and the row count (4); each row adds two doubles and a
    // flag word, 20 bytes. Three rows make 76 on top of the base and the history.
    return NAMED_PANEL::getSize(stream) + figure->historySize(stream) + 16 + 20 * static_cast<int>(rows.size());
}

void POLYGON_PANEL::write(STREAM& stream)
{
    // The tag stands before the base record here, and read relies on that order.
    stream.write(kPolygonTag, 4);
    NAMED_PANEL::write(stream);
    figure->save(stream);
    const double h = height->getValue();
    stream.write(&h, 8);
    WriteU32(stream, static_cast<uint32_t>(rows.size()));
    for (const POLYGON_SIDE_ROW& row : rows) {
        const double values[2] = {row.angle->getValue(), row.distance->getValue()};
        stream.write(values, 16);
        // Bit 0 is reverse and bit 1 is enabled, so a plain enabled row stores 2 and a reversed
        // one 3.
        WriteU32(stream, (row.reverse->isChecked() ? 1u : 0u) | (row.enabled->isChecked() ? 2u : 0u));
    }
}

void POLYGON_PANEL::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    NAMED_PANEL::read(stream);
    figure->load(stream);
    double h = 0;
    stream.read(&h, 8);
    // The 20 is the stored size of a row, against which the count is checked before the vector is
    // allocated.
    const uint32_t count = stream.readCount(20);
    struct Stored {
        double angle, distance;
        uint32_t flags;
    };
    std::vector<Stored> stored(count);
    for (Stored& s : stored) {
        // Read member by member, because the struct may be padded beyond the 20 stored bytes.
        stream.read(&s.angle, 8);
        stream.read(&s.distance, 8);
        s.flags = ReadU32(stream);
    }
    height->setValue(h);
    // Rows are made only after the whole list has been read, so a stream error leaves no partial
    // set of controls.
    for (const Stored& s : stored)
        addRow(s.angle, s.distance, s.flags & 1, s.flags & 2);
}

void POLYGON_PANEL::awake()
{
    figure->updateText();
    NAMED_PANEL::awake();
}

POLYGON_PANEL* OpenPolygonPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* panel = new POLYGON_PANEL(x, y);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

void RegisterPolygonPanelType() { RegisterObjectType(&NewPolygonPanel, POLYGON_PANEL_TYPE, "Polar model", 0); }
