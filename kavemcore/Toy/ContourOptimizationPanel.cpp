/*
 * Fits a pear-prism cutting into the outline of a layer and offers the panel that drives it. Each
 * of the four rows gives either a fixed value or a from/to range, which rangeRecord packs into
 * eight doubles for the outline tests. Both buttons first gather the layer's projected outline,
 * plane and owner placement; the estimate then only shows the four results, while the run also
 * writes them into the cutting's model and moves it into the layer. The vp row is in degrees on
 * the panel and in radians everywhere behind it. Installation registers a factory and an opener
 * with the workbench.
 */
#include "Toy/ContourOptimizationPanel.h"

#include "Geometry/numeric/plane/PlaneProjection.h"
#include "Geometry/polyhedron/PlaneSection.h"
#include "GeometryModels/PearPrism.h"
#include "Toy/Workbench.h"
#include "document/DiamondPrice.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "mainlib/Desktop.h"
#include "mainlib/NumberText.h"
#include "mainlib/Stream.h"
#include "objects/OutlineTests.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"

#include <cmath>
#include <memory>

namespace {

constexpr char kContourTag[4] = {'O', 'i', 'C', '1'};
constexpr double kDegree = 0.017453292519943295;
constexpr double kRadian = 57.29577951308232;
constexpr double kSteps[4] = {0.001, 0.01, 0.1, 1.0};
enum { kL, kVp, kVs, kLhd };
constexpr const char* kRowNames[4] = {"L", "vp", "vs", "Lhd"};
// These tables and kRowNames are indexed by the row enum, so a new or moved row must change in all
// of them; vp is in degrees here. The limits lie 0.0001 beyond the round ends, so L accepts
// exactly 1.0 and 2.0.
constexpr double kLow[4] = {0.9999, -4.0001, -0.1001, 0.1001};
constexpr double kHigh[4] = {2.0001, 10.0001, 0.1001, 0.5001};
constexpr double kFixed[4] = {1.5, 0, 0, 0.34};
constexpr double kFrom[4] = {1.5, 0, 0, 0.33};
constexpr double kTo[4] = {1.75, 5.0, 0.02, 0.35};

// The cast to DIAMOND_ENTRY in run rests on this test, which is also the filter of the cutting
// combo.
int IsContourCutting(const OBJECT* object) { return IsPearPrismEntry(object) ? 1 : 0; }

NUMBER_SLIDER* ContourRowSlider(CONTOUR_OPTIMIZATION_PANEL* panel, int x, int row, double value)
{
    auto* slider = new NUMBER_SLIDER(panel, x, 66 + 30 * row, 50, 0);
    slider->setRange(kLow[row], kHigh[row]);
    // The slider gets the address of the step's current value, not a copy, so panel->step must
    // exist before any row slider is made.
    slider->setStepSource(&panel->step->current);
    if (row == kVp)
        slider->setFormatter(&FormatDegreesDecimal);
    slider->attach();
    slider->setValue(value);
    return slider;
}

int PressContourRun(void* panel)
{
    // The pointer must be cast back to the very type that the constructor passed as this; a base
    // class in between could shift the address.
    static_cast<CONTOUR_OPTIMIZATION_PANEL*>(panel)->run();
    return 1;
}

int PressContourEstimate(void* panel)
{
    static_cast<CONTOUR_OPTIMIZATION_PANEL*>(panel)->estimate();
    return 1;
}

// A function pointer returning the derived panel does not convert to one returning OBJECT*, hence
// this wrapper for the registration.
OBJECT* NewContourOptimizationPanel() { return MakeContourOptimizationPanel(); }

// What the fit needs of a layer: its outline in its plane, the plane, the
// middle offset and the placement of the figure that owns it.
struct ContourLayerFit {
    std::unique_ptr<DEVORU2[]> outline;
    int count = 0;
    PLANE plane{DEVORU(0, 0, 1), 0};
    double middle = 0;
    BASIS rough;
    FIGURE_ENTRY* owner = nullptr;
};

bool TakeContourLayer(OBJECT* chosen, ContourLayerFit& fit)
{
    if (!IsLayer(chosen))
        return false;
    auto* layer = static_cast<OBJECT_LAYER*>(chosen);
    // The array passes to the fit and is freed with it. It is null, with count 0, when the layer
    // yields no contour; the layer is still accepted, so callers test the outline themselves.
    fit.outline.reset(LayerOutlineInPlane(layer, &fit.count));
    fit.plane = layer->plane1;
    // The mean of the two offsets is used along plane1's normal: offsets -2 and -4 give -3, and
    // the placement then shifts by +3 along that normal.
    fit.middle = (layer->plane1.d + layer->plane2.d) / 2;
    // Without an owning figure the cast gives null and rough keeps its default value.
    fit.owner = dynamic_cast<FIGURE_ENTRY*>(FindOwnerFigure(layer));
    if (fit.owner)
        fit.owner->getBasis(fit.rough);
    return true;
}

// The cut placed in the layer: its axis onto the normal, turned by the
// angle about it and moved to the in-plane point at the middle height;
// in the rough's frame.
BASIS ContourPlacementInLayer(const ContourLayerFit& fit, double x, double y, double angle)
{
    const DEVORU n = fit.plane.normal;
    DEVORU u, v;
    // This must be the same frame that LayerOutlineInPlane projects with, since x and y are
    // coordinates along its u and v.
    OutlinePlaneFrame(n, u, v);
    const DEVORU z(0, 0, 1);
    const double c = z | n;
    SPIN onto;
    // When the normal is nearly parallel to z, the cross product vanishes and gives no usable
    // axis. A perpendicular axis is taken instead, with no turn for c near 1 and a half turn for c
    // near -1.
    if (std::fabs(c) > 0.999999999999) {
        DEVORU e1, e2;
        supplement_reper(z, e1, e2);
        onto = SPIN(e1, c > 0 ? 0.0 : M_PI);
    } else {
        onto = SPIN(z & n, std::acos(c));
    }
    // The tilt onto the normal is applied first, then the turn about it; in the other order the
    // angle would turn about the wrong axis.
    const SPIN turn = SPIN(n, angle) * onto;
    const DEVORU shift = x * u + y * v - fit.middle * n;
    return BASIS(turn, shift, 1.0, 3);
}

}  // namespace

CONTOUR_OPTIMIZATION_PANEL::CONTOUR_OPTIMIZATION_PANEL()
    : EDIT_PANEL(nullptr, 650, 150, 338, 220, "OPTIMIZATION in CONTOUR")
{
    new TEXT_LABEL(window, 20, 40, "Step");
    // Created ahead of the rows because their sliders keep a pointer into it.
    step = new VALUE_LIST_SLIDER(this, 70, 36, 50, 0);
    step->setValues(kSteps, 4);
    step->setFormat(3, 3);
    step->setFormatter(FormatNumber);
    step->setParser(ParseNumber);
    step->setValue(1);
    step->attach();
    new TEXT_LABEL(window, 140, 40, "  From ");
    new TEXT_LABEL(window, 210, 40, "   To  ");
    new TEXT_LABEL(window, 280, 40, " Result");
    resultButton = MakeCaptionButton(window, 260, 36, 20, 25, "", &PressContourEstimate, this,
                                     "Estimate the fit and show it without changing the cutting");
    for (int row = 0; row < 4; ++row) {
        const int y = 66 + 30 * row;
        new TEXT_LABEL(window, 20, y + 4, kRowNames[row]);
        switches[row] = new TOGGLE_BUTTON(window, 0, 42, y + 2, 20, 20, nullptr, nullptr, this);
        switches[row]->attach();
        fixed[row] = ContourRowSlider(this, 70, row, kFixed[row]);
        from[row] = ContourRowSlider(this, 140, row, kFrom[row]);
        to[row] = ContourRowSlider(this, 210, row, kTo[row]);
        results[row] = new NUMBER_EDIT(this, 280, y, 50);
        if (row == kVp)
            results[row]->setFormatter(&FormatDegreesDecimal);
        results[row]->attach();
    }
    new TEXT_LABEL(window, 20, 190, "Layer");
    layer = new OBJECT_COMBO(this, 70, 186, 70);
    layer->addFilter(&IsLayer);
    layer->attach();
    new TEXT_LABEL(window, 150, 190, "Cutting");
    cutting = new OBJECT_COMBO(this, 210, 186, 70);
    cutting->addFilter(&IsContourCutting);
    cutting->attach();
    runButton = MakeCaptionButton(window, 280, 186, 50, 25, "Run", &PressContourRun, this,
                                  "Fit the cutting into the layer's outline");
}

CONTOUR_OPTIMIZATION_PANEL::~CONTOUR_OPTIMIZATION_PANEL() = default;

int CONTOUR_OPTIMIZATION_PANEL::getType() const { return CONTOUR_OPTIMIZATION_PANEL_TYPE; }

int CONTOUR_OPTIMIZATION_PANEL::getSize(STREAM& stream)
{
    // The 100 bytes are the 4-byte tag plus 12 doubles of 8 bytes; whatever is added to write must
    // be added here too.
    return EDIT_PANEL::getSize(stream) + layer->historySize(stream) + cutting->historySize(stream) + 100;
}

void CONTOUR_OPTIMIZATION_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kContourTag, 4);
    // Four fixed values, then four from, then four to, in panel units, so vp is stored in degrees.
    // The switches, the step and the results are not written here. The read method relies on this
    // order.
    for (NUMBER_SLIDER* const* set : {fixed, from, to})
        for (int row = 0; row < 4; ++row) {
            const double v = set[row]->getValue();
            stream.write(&v, 8);
        }
    layer->save(stream);
    cutting->save(stream);
}

void CONTOUR_OPTIMIZATION_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);  // any tag is read the same way
    double values[12];
    stream.read(values, sizeof values);
    layer->load(stream);
    cutting->load(stream);
    int k = 0;
    for (NUMBER_SLIDER* const* set : {fixed, from, to})
        for (int row = 0; row < 4; ++row)
            set[row]->setValue(values[k++]);
}

void CONTOUR_OPTIMIZATION_PANEL::awake()
{
    layer->updateText();
    cutting->updateText();
    EDIT_PANEL::awake();
}

void CONTOUR_OPTIMIZATION_PANEL::rangeRecord(double out[8]) const
{
    for (int row = 0; row < 4; ++row) {
        // A row that is switched off yields equal ends: L fixed at 1.5 gives out[0] = out[4] =
        // 1.5. With vp ranged from 0 to 5 degrees, out[1] is 0 and out[5] about 0.0873.
        const bool ranged = switches[row]->isChecked();
        const double scale = row == kVp ? kDegree : 1.0;
        out[row] = (ranged ? from[row] : fixed[row])->getValue() * scale;
        out[row + 4] = (ranged ? to[row] : fixed[row])->getValue() * scale;
    }
}

void CONTOUR_OPTIMIZATION_PANEL::showResult(const double* result)
{
    // Takes the angle in radians, as the tests return it: 0.0873 shows as about 5.
    for (int row = 0; row < 4; ++row)
        results[row]->setValueText(row == kVp ? result[row] * kRadian : result[row]);
    show(false);
}

void CONTOUR_OPTIMIZATION_PANEL::run()
{
    OBJECT* chosenCut = cutting->getObject();
    ContourLayerFit fit;
    if (!IsContourCutting(chosenCut) || !TakeContourLayer(layer->getObject(), fit))
        return;
    auto* diamond = static_cast<DIAMOND_ENTRY*>(chosenCut);
    double range[8];
    rangeRecord(range);
    double result[4] = {0, 0, 0, 0};
    // Cosine and sine of the turn, then the in-plane shift; the start value means no turn and no
    // shift. For {0, 1, 3, 4} the cutting turns by 90 degrees and moves by 3u + 4v.
    double transform[4] = {1, 0, 0, 0};
    // A missing outline or a failed test leaves the cutting untouched, yet the result array is
    // still shown, with zeros if nothing filled it.
    if (fit.outline && OutlineLayerTest(range, result, fit.count, fit.outline.get(), fit.plane, fit.rough, transform)) {
        // Pairs of model value id and value: four come from the fit, three are constants. The
        // angle goes in as radians, without conversion.
        const double values[7][2] = {{10, result[0]}, {4, result[1]}, {2, result[2]}, {7, result[3]},
                                     {5, 0},          {3, 0.001},     {1, 2.0}};
        for (const auto& value : values)
            diamond->model->setValueById(static_cast<int>(value[0]), &value[1]);
        // Runs once, after all seven values are set, and before the entry is updated with its new
        // placement.
        diamond->model->recalculate();
        const BASIS inLayer = ContourPlacementInLayer(fit, transform[2], transform[3], std::atan2(transform[1], transform[0]));
        // The fitted placement is in the rough's frame, so it is combined with the owner's basis.
        diamond->placed->placement = fit.rough >> inLayer;
        diamond->update();
    }
    showResult(result);
}

void CONTOUR_OPTIMIZATION_PANEL::estimate()
{
    ContourLayerFit fit;
    if (!TakeContourLayer(layer->getObject(), fit) || !fit.outline)
        return;
    double range[8];
    rangeRecord(range);
    double result[4] = {0, 0, 0, 0};
    // Unlike the run, a failed estimate leaves the earlier results on display.
    if (!OutlineSectorTest(range, result, fit.count, fit.outline.get(), fit.plane, fit.rough))
        return;
    showResult(result);
}

// Returns a new[] array that the caller must release with delete[], or null with the count at 0
// when the layer, its first section or a non-empty largest contour is missing.
DEVORU2* LayerOutlineInPlane(OBJECT_LAYER* layer, int* count)
{
    *count = 0;
    if (!layer || !layer->section1)
        return nullptr;
    std::unique_ptr<SECTION_CONTOUR> ring(layer->section1->largestContour());
    if (!ring || ring->pointCount() == 0)
        return nullptr;
    DEVORU u, v;
    OutlinePlaneFrame(layer->plane1.normal, u, v);
    const int n = ring->pointCount();
    auto* out = new DEVORU2[n];
    ProjectRingToPlane(static_cast<uint32_t>(n), ring->points().data(), u, v, out);
    *count = n;
    return out;
}

CONTOUR_OPTIMIZATION_PANEL* MakeContourOptimizationPanel() { return new CONTOUR_OPTIMIZATION_PANEL; }

int OpenContourOptimizationPanel(void*)
{
    CONTOUR_OPTIMIZATION_PANEL* panel = MakeContourOptimizationPanel();
    RepaintDesktop();
    panel->show(1);
    return 1;
}

void InstallContourOptimizationPanel()
{
    // The type gets the plain factory, the name the opener that also shows the panel.
    SetWorkbenchPanelType(CONTOUR_OPTIMIZATION_PANEL_TYPE, &NewContourOptimizationPanel);
    SetWorkbenchPanelKind("Opti2 panel", &OpenContourOptimizationPanel);
}
