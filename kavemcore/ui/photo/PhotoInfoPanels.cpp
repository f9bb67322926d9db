/*
 * Plots grey-level profiles of the current photo in one panel, and in another shows the photo
 * device's frame reports beside two position sliders. Check boxes, zoom fields and two events lead
 * to updateGraph, which resizes the graph and picks its curves from a constant table; the graph
 * then gets its values through InfoCurveValue. Slider moves go to the device and are read back
 * from it, while frame reports arrive through a sink. Two file-level pointers are shared: the
 * background source and the open system panel, which the constructor sets and the destructor
 * clears.
 */
#include "ui/photo/PhotoInfoPanels.h"

#include "Device/PanelPositions.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoInformation.h"
#include "Photo/ScenePanels.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "ui/toolkit/Buttons.h"
#include "ui/photo/CameraPanel.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/Panel.h"
#include "ui/photo/PhotoSharpnessPanel.h"
#include "ui/toolkit/PlotView.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/WorkspaceActions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kInfoPanelSide = 256;
// Besides SCENE_EVENT_PHOTO, the event that redraws an information panel. The constructor and
// destructor must name the same two events, or a listener would outlive its panel.
constexpr int kInfoEventCamera = 7937;

// The source is kept rather than a photo and is asked again for each non-constant sample, so a
// changed background shows at the next sampling.
PHOTO_BACKGROUND_SOURCE gInfoBackground = nullptr;
PHOTO_SYSTEM_PANEL* gOpenPhotoSystem = nullptr;

// What a curve of the information graph shows.
enum InfoCurveKind {
    kInfoConstant,
    kInfoTop,
    kInfoBottom,
    kInfoBackgroundTop,
    kInfoUpper,
    kInfoLower,
    kInfoBackgroundUpper,
    kInfoBackgroundLower
};

// One row of the curve table. The constant counts only for kInfoConstant; the other kinds carry 0
// there.
struct InfoCurve {
    int check;  // the check box that shows it
    InfoCurveKind kind;
    double constant;
    int red, green, blue;
};

// Several rows may hang on one check box: GRID switches twelve lines, ROUND two curves. The rows
// at 0.49609375 and 0.50390625 lie 1/256 either side of 0.5, the level at which a background
// difference is zero.
constexpr InfoCurve kInfoCurves[] = {
    {PHOTO_INFORMATION_PANEL::GRID, kInfoConstant, 0.1, 64, 64, 64},
    {PHOTO_INFORMATION_PANEL::GRID, kInfoConstant, 0.2, 64, 64, 64},
    {PHOTO_INFORMATION_PANEL::GRID, kInfoConstant, 0.3, 64, 64, 64},
    {PHOTO_INFORMATION_PANEL::GRID, kInfoConstant, 0.4, 64, 64, 64},
    {PHOTO_INFORMATION_PANEL::GRID, kInfoConstant, 0.49609375, 32, 32, 32},
    {PHOTO_INFORMATION_PANEL::GRID, kInfoConstant, 0.5, 64, 64, 64},
    {PHOTO_INFORMATION_PANEL::GRID, kInfoConstant, 0.50390625, 32, 32, 32},
    {PHOTO_INFORMATION_PANEL::GRID, kInfoConstant, 0.6, 64, 64, 64},
    {PHOTO_INFORMATION_PANEL::GRID, kInfoConstant, 0.7, 64, 64, 64},
    {PHOTO_INFORMATION_PANEL::GRID, kInfoConstant, 0.78125, 0, 128, 0},
    {PHOTO_INFORMATION_PANEL::GRID, kInfoConstant, 0.8, 64, 64, 64},
    {PHOTO_INFORMATION_PANEL::GRID, kInfoConstant, 0.9, 64, 64, 64},
    {PHOTO_INFORMATION_PANEL::UP, kInfoTop, 0, 0, 255, 255},
    {PHOTO_INFORMATION_PANEL::DOWN, kInfoBottom, 0, 255, 0, 255},
    {PHOTO_INFORMATION_PANEL::BACKGROUND_UP, kInfoBackgroundTop, 0, 255, 255, 0},
    {PHOTO_INFORMATION_PANEL::ROUND, kInfoUpper, 0, 0, 200, 200},
    {PHOTO_INFORMATION_PANEL::ROUND, kInfoLower, 0, 200, 0, 200},
    {PHOTO_INFORMATION_PANEL::BACKGROUND_ROUND, kInfoBackgroundUpper, 0, 0, 140, 140},
    {PHOTO_INFORMATION_PANEL::BACKGROUND_ROUND, kInfoBackgroundLower, 0, 140, 0, 140},
};

// Half the height, at t, of a circle of diameter 1 centred in the unit square. For t = 0.1 it is
// sqrt(0.09) = 0.3, so the circle passes through 0.2 and 0.8. The test keeps a t outside 0..1 from
// reaching sqrt with a negative number.
double InfoHalfCircle(double t)
{
    const double v = t * (1 - t);
    return v > 0 ? std::sqrt(v) : 0.0;
}

// Called back by the graph with a table row as data. Constant rows return before any photo is
// looked up, so grid lines need neither a photo nor a background.
double InfoCurveValue(int column, int width, void* data)
{
    const auto* c = static_cast<const InfoCurve*>(data);
    if (c->kind == kInfoConstant)
        return c->constant;
    // Dividing by width + 1 keeps t below 1 for every column of the graph: at width 118 the last
    // column, 117, gives 117 / 119, about 0.983.
    const double t = static_cast<double>(column) / (width + 1);
    const OBJECT* photo = CurrentCameraPhoto();
    const OBJECT* background = gInfoBackground ? gInfoBackground() : nullptr;
    const double up = 0.5 - InfoHalfCircle(t), down = 0.5 + InfoHalfCircle(t);
    switch (c->kind) {
    case kInfoTop:
        return SamplePhotoInFrame(t, 0, photo);
    case kInfoBottom:
        return SamplePhotoInFrame(t, 1, photo);
    case kInfoBackgroundTop:
        // Differences are shifted by 0.5 so that both signs can be seen: equal samples give 0.5,
        // and a background of 0.7 over a photo of 0.6 gives 0.6.
        return SamplePhotoInFrame(t, 0, background) - SamplePhotoInFrame(t, 0, photo) + 0.5;
    case kInfoUpper:
        return SamplePhotoInFrame(t, up, photo);
    case kInfoLower:
        return SamplePhotoInFrame(t, down, photo);
    case kInfoBackgroundUpper:
        return SamplePhotoInFrame(t, up, background) - SamplePhotoInFrame(t, up, photo) + 0.5;
    case kInfoBackgroundLower:
        return SamplePhotoInFrame(t, down, background) - SamplePhotoInFrame(t, down, photo) + 0.5;
    default:
        return c->constant;
    }
}

// The listener key is the panel itself, so the key alone is enough to find the panel to redraw.
void InfoEvent(void* key, void*) { static_cast<PHOTO_INFORMATION_PANEL*>(key)->updateGraph(); }

int InfoToggled(void* panel)
{
    static_cast<PHOTO_INFORMATION_PANEL*>(panel)->updateGraph();
    return 1;
}

void InfoZoomTyped(void* panel) { static_cast<PHOTO_INFORMATION_PANEL*>(panel)->updateGraph(); }

void SystemSliderMoved(void* panel) { static_cast<PHOTO_SYSTEM_PANEL*>(panel)->positionFromSliders(); }

void SystemFrameShown(const PHOTO_FRAME_READOUTS& readouts, void* panel)
{
    static_cast<PHOTO_SYSTEM_PANEL*>(panel)->showFrame(readouts);
}

NUMBER_DISPLAY* SystemReadout(PHOTO_SYSTEM_PANEL* panel, int x, int y, int width, int decimals)
{
    auto* r = new NUMBER_DISPLAY(panel, x, y, width);
    r->setHeight(20);
    r->setDecimals(decimals);
    r->attach();
    return r;
}

// Half of kInfoPanelSide is taken off x, which centres the panel on the position: (600, 300)
// becomes (472, 292). A new panel side needs a new 128 here.
void PanelAtDefault(int& x, int& y)
{
    GetPanelPosition(&x, &y, 0);
    x -= 128;
    y -= 8;
}

}  // namespace

// Nothing is redrawn here; open panels take up the new source when their curves are next sampled.
void SetPhotoInformationBackground(PHOTO_BACKGROUND_SOURCE source) { gInfoBackground = source; }

// ---- Photo information -------------------------------------------------------------------------

PHOTO_INFORMATION_PANEL::PHOTO_INFORMATION_PANEL(int x, int y)
{
    setRect(x, y, kInfoPanelSide, kInfoPanelSide);
    setTitle("Photo information");
    DesktopWindow* w = window;
    // Names and tips are in the order of the panel's enum, because the curve table finds its box
    // by that index.
    const char* names[CHECK_COUNT] = {"Up", "Down", "Grid", "Bkg-Up", "Round", "Bkg-R"};
    const char* tips[CHECK_COUNT] = {"The profile along the top edge of the frame",
                                     "The profile along the bottom edge of the frame",
                                     "Horizontal grid lines",
                                     "The background less the photo along the top edge",
                                     "The profiles along the circle inscribed in the frame",
                                     "The background less the photo along the circle"};
    // The boxes stand at y = 28 to 128 in steps of 20, and the first zoom field follows at 148, so
    // a seventh box would cover it.
    for (int i = 0; i < CHECK_COUNT; ++i) {
        checks[i] = new CHECK_BOX(w, 8, 28 + 20 * i, &InfoToggled, &InfoToggled, this, names[i]);
        checks[i]->tipText = tips[i];
        checks[i]->attach();
    }
    // The start value goes in before the callback, so setting it cannot reach updateGraph while
    // the graph does not exist yet.
    NUMBER_EDIT** zooms[2] = {&zoomX, &zoomY};
    for (int i = 0; i < 2; ++i) {
        *zooms[i] = new NUMBER_EDIT(this, 8, 148 + 20 * i, 64);
        (*zooms[i])->setHeight(20);
        (*zooms[i])->setValue(1.0);
        (*zooms[i])->setChangeCallback(&InfoZoomTyped, this);
        (*zooms[i])->attach();
    }
    view = new SCROLL_VIEW(w, 80, 28, 168, 220);
    view->background = static_cast<unsigned char>(NearestPaletteIndex(0, 0, 0));
    view->attach();
    graph = new GRAPH_VIEW(w, 0, 0, 118, 218);
    graph->setBackground(NearestPaletteIndex(0, 0, 0));
    graph->wholeRows = true;
    view->addChild(graph, nullptr);
    view->setContentSize(118, 218);
    view->layout();
    // Listening starts last, when every control that updateGraph touches has been made.
    AddEventListener(kInfoEventCamera, this, &InfoEvent);
    AddEventListener(SCENE_EVENT_PHOTO, this, &InfoEvent);
}

PHOTO_INFORMATION_PANEL::~PHOTO_INFORMATION_PANEL()
{
    RemoveEventListener(kInfoEventCamera, this);
    RemoveEventListener(SCENE_EVENT_PHOTO, this);
    // The view lets go of its child before the window's controls go.
    delete view;
    view = nullptr;
    delete graph;
    graph = nullptr;
}

void PHOTO_INFORMATION_PANEL::updateGraph()
{
    PhotoFrameSettingsRef frames;
    // Without frame settings the graph keeps its previous size, but the curves below are still
    // rebuilt.
    if (frames.attach()) {
        int width = 0, height = 0;
        PhotoInformationGraphSize(zoomX->getValue(), zoomY->getValue(), frames.getFrame1(), width, height);
        graph->setBounds(0, 0, width, height);
        // The corners are inclusive: a width of 118 spans 0 to 117.
        const Gr_box box{0, 0, width - 1, height - 1};
        view->setChildRect(graph, &box);
        view->setContentSize(width, height);
        view->layout();
    }
    // The list is built from nothing each time; without the clear, every update would add the
    // checked curves once more.
    graph->curves.clear();
    // The graph gets pointers into the constant table, which lives as long as the program. The
    // cast only fits the callback's void pointer; InfoCurveValue reads the row as const.
    for (const InfoCurve& c : kInfoCurves)
        if (checks[c.check]->isChecked())
            graph->addCurve(&InfoCurveValue, NearestPaletteIndex(c.red, c.green, c.blue), const_cast<InfoCurve*>(&c));
    graph->sampleCurves();
    view->redrawAll();
}

// Each call makes another panel, unlike the system panel. The constructor adds no curves, so
// updateGraph has to follow for the graph to show anything.
PHOTO_INFORMATION_PANEL* OpenPhotoInformationPanel()
{
    int x = 0, y = 0;
    PanelAtDefault(x, y);
    auto* panel = new PHOTO_INFORMATION_PANEL(x, y);
    RepaintDesktop();
    panel->show(1);
    panel->updateGraph();
    return panel;
}

// ---- Photo system --------------------------------------------------------------------------------

PHOTO_SYSTEM_PANEL::PHOTO_SYSTEM_PANEL(int x, int y)
{
    setRect(x, y, kInfoPanelSide, kInfoPanelSide);
    setTitle("Photo system");
    DesktopWindow* w = window;
    new TEXT_LABEL(w, 8, 34, "X");
    new TEXT_LABEL(w, 8, 54, "Y");
    INT_SLIDER** sliders[2] = {&sliderX, &sliderY};
    // Zero is set before the callback is installed, so building the panel does not move the
    // device's capture position.
    for (int i = 0; i < 2; ++i) {
        *sliders[i] = new INT_SLIDER(this, 48, 32 + 20 * i, 64, 0);
        (*sliders[i])->setStandardHeight();
        (*sliders[i])->setRange(-4096, 4096);
        (*sliders[i])->setValue(0);
        (*sliders[i])->setCallback(&SystemSliderMoved, this);
        (*sliders[i])->attach();
    }
    // The order and decimals must match the values array in showFrame: two values with three
    // decimals, the counter with none, then two rates with two.
    readouts[0] = SystemReadout(this, 8, 134, 80, 3);
    readouts[1] = SystemReadout(this, 8, 154, 80, 3);
    readouts[2] = SystemReadout(this, 8, 174, 80, 0);
    readouts[3] = SystemReadout(this, 8, 194, 40, 2);
    readouts[4] = SystemReadout(this, 48, 194, 40, 2);
    // The panel becomes the frame sink only after its readouts exist, since showFrame writes to
    // all five.
    gOpenPhotoSystem = this;
    SetPhotoFrameSink(&SystemFrameShown, this);
}

PHOTO_SYSTEM_PANEL::~PHOTO_SYSTEM_PANEL()
{
    // A panel made later takes over both the pointer and the sink; destroying the earlier one must
    // then leave them alone.
    if (gOpenPhotoSystem == this) {
        gOpenPhotoSystem = nullptr;
        SetPhotoFrameSink(nullptr, nullptr);
    }
}

void PHOTO_SYSTEM_PANEL::positionFromSliders()
{
    PhotoDevice* device = GetPhotoDevice();
    if (!device || !device->getPhotoDriver())
        return;
    double fx = 0, fy = 0;
    device->toDriverUnits(fx, fy, sliderX->getValue(), sliderY->getValue());
    refreshSliders();
}

// Shows the shift the device holds, not what was last dragged. Without a driver the sliders stay
// where they are.
void PHOTO_SYSTEM_PANEL::refreshSliders()
{
    PhotoDevice* device = GetPhotoDevice();
    if (!device || !device->getPhotoDriver())
        return;
    sliderX->setValue(device->shiftX);
    sliderY->setValue(device->shiftY);
}

void PHOTO_SYSTEM_PANEL::showFrame(const PHOTO_FRAME_READOUTS& r)
{
    // The counter is widened to double so that all five readouts can share one loop.
    const double values[5] = {r.value1, r.value2, static_cast<double>(r.counter), r.rate100, r.rate};
    for (int i = 0; i < 5; ++i)
        readouts[i]->setValueText(values[i]);
}

PHOTO_SYSTEM_PANEL* OpenPhotoSystemPanel()
{
    if (gOpenPhotoSystem) {
        FlashPanel(gOpenPhotoSystem);
        return gOpenPhotoSystem;
    }
    int x = 0, y = 0;
    PanelAtDefault(x, y);
    auto* panel = new PHOTO_SYSTEM_PANEL(x, y);
    RepaintDesktop();
    panel->show(1);
    // The constructor left the sliders at 0; this brings them to the device's present shift.
    panel->refreshSliders();
    return panel;
}

PHOTO_SYSTEM_PANEL* OpenedPhotoSystemPanel() { return gOpenPhotoSystem; }

void InstallPhotoToolPanels()
{
    SetWorkspaceAction(
        "Tune: Photo information...", [] { OpenPhotoInformationPanel(); },
        "Grey-level profiles of the photo along its frame and inscribed circle");
    SetWorkspaceAction(
        "Photo system...", [] { OpenPhotoSystemPanel(); },
        "The camera's capture position and the frame rate of the photo device");
}
