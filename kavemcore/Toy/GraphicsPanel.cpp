/*
 * Plots two global sample series as normalised curves, and builds the form of the Settings panel.
 * Filling a series draws nothing by itself: update copies both series into the panel's buffers,
 * one entry per graph column, and then has the graph sample them through CurveValue. The value -1
 * stands for a column without a sample, in the buffers as in CurveValue. The Graphics panel also
 * writes and reads its own record, while the Settings panel adds none here.
 */
#include "Toy/GraphicsPanel.h"

#include "Toy/Workbench.h"
#include "document/Figures.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/Stream.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/PlotView.h"

#include <algorithm>

PLOT_SERIES yellowSeries;
PLOT_SERIES greenSeries;

namespace {

constexpr char kGraphicsTag[4] = {'G', 'r', 'a', '0'};
constexpr int kBufferStart = 400;

// Settings nothing else reads.
bool gFindHolder = false;

// Curve callback: data is one of the panel's buffers. A column outside the buffer answers -1, so
// the graph may ask for more columns than the buffer holds.
double CurveValue(int column, int, void* data)
{
    const auto* buffer = static_cast<const std::vector<double>*>(data);
    return column >= 0 && static_cast<size_t>(column) < buffer->size() ? (*buffer)[column] : -1.0;
}

// The first values of the series into the buffer of n entries, normalised;
// the rest -1. Answers the range of the values taken (0 for none).
double FillCurve(const PLOT_SERIES& series, std::vector<double>& buffer, int n)
{
    if (static_cast<int>(buffer.size()) != n)
        buffer.assign(n, -1.0);
    // A negative count becomes 0, and a count above the capacity or the buffer size is cut.
    // Nothing is resampled: with 1200 values and n = 400 the first 400 are taken. n must not be
    // negative, or the bounds of the clamp would cross.
    const int k = std::clamp(series.count, 0, std::min(n, static_cast<int>(PLOT_SERIES::CAPACITY)));
    double max = -1e10;
    double min = 1e10;
    for (int i = 0; i < k; ++i) {
        buffer[i] = series.values[i];
        max = std::max(max, buffer[i]);
        min = std::min(min, buffer[i]);
    }
    for (int i = 0; i < k; ++i) {
        // A nonzero minimum is stretched away: 2, 4, 6 become 0, 0.5, 1. With a minimum of 0, or
        // with all values equal, the values are divided by the maximum: 0, 5, 10 become 0, 0.5, 1
        // and 5, 5 become 1, 1. Equal values must not reach the first branch, which would divide
        // by zero. Equal values of 0 or less stay as they are.
        if (min != 0 && min != max)
            buffer[i] = (buffer[i] - min) / (max - min);
        else if (max > 0)
            buffer[i] = buffer[i] / max;
    }
    std::fill(buffer.begin() + k, buffer.end(), -1.0);
    // max and min still describe the values before scaling. Without the test an empty series would
    // answer -2e10, the difference of the two starting values.
    return k == 0 ? 0.0 : max - min;
}

int PressUpdate(void* panel)
{
    static_cast<GRAPHICS_PANEL*>(panel)->update();
    return 1;
}

int PressSettingsSet(void*) { return 1; }

// Gives the factory the return type OBJECT*; a pointer to MakeGraphicsPanel would not convert to
// that function type.
OBJECT* NewGraphicsPanel() { return MakeGraphicsPanel(); }

NUMBER_EDIT* AddGraphicsNumber(NAMED_PANEL* panel, int x, int y, int width, double value, int decimals, const char* name)
{
    auto* field = new NUMBER_EDIT(panel, x, y, width);
    field->setDecimals(decimals);
    field->setValue(value);
    field->attach();
    panel->addValueField(field, name);
    return field;
}

}  // namespace

GRAPHICS_PANEL::GRAPHICS_PANEL()
{
    yellowBox = new CHECK_BOX(getWindow(), 10, 62, nullptr, nullptr, this, " Yellow");
    yellowBox->setState(1);
    yellowBox->attach();
    addControl(yellowBox, "yellow");
    greenBox = new CHECK_BOX(getWindow(), 10, 92, nullptr, nullptr, this, " Green");
    greenBox->setState(1);
    greenBox->attach();
    addControl(greenBox, "green");
    updateButton = MakeCaptionButton(getWindow(), 10, 28, 76, 28, "Update", &PressUpdate, this,
                                     "Plot the yellow and the green series");
    yellowRange = AddGraphicsNumber(this, 10, 122, 76, 0, 3, "yellowRange");
    greenRange = AddGraphicsNumber(this, 10, 152, 76, 0, 3, "greenRange");
    graph = new GRAPH_VIEW(getWindow(), 90, 28, 400, 220);
    graph->setBackground(NearestPaletteIndex(0, 0, 0));
    // The curve gets the address of the vector, not of its elements, so FillCurve may reallocate
    // the buffer without adding the curve again.
    graph->addCurve(&CurveValue, NearestPaletteIndex(250, 250, 0), &yellowBuffer);
    graph->addCurve(&CurveValue, NearestPaletteIndex(0, 250, 0), &greenBuffer);
    graph->attach();
    addControl(graph, "graph");
    figure = new OBJECT_COMBO(this, 10, -28, 76);
    figure->addFilter(&IsFigure);
    figure->attach();
    // Until the first update each column reads as -1; update then replaces this starting size by
    // the width of the graph.
    yellowBuffer.assign(kBufferStart, -1.0);
    greenBuffer.assign(kBufferStart, -1.0);
}

GRAPHICS_PANEL::~GRAPHICS_PANEL() = default;

int GRAPHICS_PANEL::getType() const { return GRAPHICS_PANEL_TYPE; }

// Must add up to exactly what write puts out: the base record, the 4 bytes of the tag and the
// combo's history. Change getSize, write and read together.
int GRAPHICS_PANEL::getSize(STREAM& stream) { return NAMED_PANEL::getSize(stream) + 4 + figure->historySize(stream); }

void GRAPHICS_PANEL::write(STREAM& stream)
{
    NAMED_PANEL::write(stream);
    stream.write(kGraphicsTag, 4);
    figure->save(stream);
}

void GRAPHICS_PANEL::read(STREAM& stream)
{
    NAMED_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);  // any tag is read the same way
    figure->load(stream);
}

void GRAPHICS_PANEL::awake()
{
    figure->updateText();
    NAMED_PANEL::awake();
}

void GRAPHICS_PANEL::update()
{
    // Both edges of the box count as columns, hence the + 1; the lower bound of 0 keeps the buffer
    // size valid for an inverted box.
    const int n = std::max(graph->box.right - graph->box.left + 1, 0);
    const double yellow = FillCurve(yellowSeries, yellowBuffer, n);
    // The series is blanked only after its range was taken, so an unchecked curve disappears while
    // its range is still shown.
    if (!yellowBox->isChecked())
        std::fill(yellowBuffer.begin(), yellowBuffer.end(), -1.0);
    const double green = FillCurve(greenSeries, greenBuffer, n);
    if (!greenBox->isChecked())
        std::fill(greenBuffer.begin(), greenBuffer.end(), -1.0);
    // Sampling reads the buffers through CurveValue, so both must be final, blanking included,
    // before this call.
    graph->sampleCurves();
    graph->redraw();
    yellowRange->setValueText(yellow);
    greenRange->setValueText(green);
}

SETTINGS_PANEL::SETTINGS_PANEL()
{
    constexpr int kWidth = 160;
    constexpr int kHeight = 232;
    setRect(650, 180, kWidth, kHeight);
    setTitle("Settings");
    createTabBar(8, kHeight - 28, kWidth - 16);
    // The labels, fields, box and button below are all created before the second page is added; a
    // new control for the first page belongs in the same stretch.
    selectPage(addPage(" 1  "));
    setButton = MakeCaptionButton(getWindow(), 68, 170, 48, 22, "Set", &PressSettingsSet, this, "Not in use");
    findHolder = new CHECK_BOX(getWindow(), 24, 134, nullptr, nullptr, this, "findHolder");
    findHolder->setState(gFindHolder ? 1 : 0);
    findHolder->attach();
    addControl(findHolder, "findHolder");
    AddNamedLabel(this, "s_eps", 10, 33, "eps");
    AddNamedLabel(this, "s_apprPass", 10, 58, "apprPass");
    AddNamedLabel(this, "s_apprLength", 10, 83, "apprLength");
    fields[0] = AddGraphicsNumber(this, 100, 29, 50, 3.0, 1, "eps");
    fields[1] = AddGraphicsNumber(this, 100, 54, 50, 3.0, 1, "apprPass");
    fields[2] = AddGraphicsNumber(this, 100, 79, 50, 10.0, 1, "apprLength");
    selectPage(addPage(" 2  "));
    selectPage(0);
    showPage(1);
}

SETTINGS_PANEL::~SETTINGS_PANEL() = default;

GRAPHICS_PANEL* MakeGraphicsPanel() { return new GRAPHICS_PANEL; }

int OpenGraphicsPanel(void*)
{
    GRAPHICS_PANEL* panel = MakeGraphicsPanel();
    // Place and title are set here and not in the constructor, so a panel made by the registered
    // factory does not get them. The Settings panel sets its own in its constructor.
    panel->setRect(100, 100, 496, 256);
    panel->setTitle("Graphics");
    RepaintDesktop();
    panel->show(1);
    return 1;
}

SETTINGS_PANEL* MakeSettingsPanel() { return new SETTINGS_PANEL; }

int OpenSettingsPanel(void*)
{
    SETTINGS_PANEL* panel = MakeSettingsPanel();
    RepaintDesktop();
    panel->show(1);
    return 1;
}

void InstallGraphicsPanels()
{
    // The type number leads to a factory that only makes the panel, the kind name to an opener
    // that also shows it. The Settings panel is registered by kind alone.
    SetWorkbenchPanelType(GRAPHICS_PANEL_TYPE, &NewGraphicsPanel);
    SetWorkbenchPanelKind("Graphics panel", &OpenGraphicsPanel);
    SetWorkbenchPanelKind("Settings panel", &OpenSettingsPanel);
}
