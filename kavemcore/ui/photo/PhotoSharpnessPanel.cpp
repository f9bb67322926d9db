/*
 * Shows the grey-level histogram of the current photo and starts a focus search from a button.
 * Both event listeners lead to updateHistogram, which refills the one shared histogram, writes the
 * read-outs and has the graph sample its curves again; the curve callback and pointAt read that
 * same histogram. The search gets its photos through RenewCurrentPhotoLevels, whose photo event
 * comes back to the panel, so the display follows a running search.
 */
#include "ui/photo/PhotoSharpnessPanel.h"

#include "Device/PanelPositions.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/ScenePanels.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "ui/photo/CameraPanel.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/PlotView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kSharpnessPanelWidth = 288;
constexpr int kSharpnessPanelHeight = 256;
constexpr int kSharpnessEventCamera = 7937;

// Trailing blanks are cut so that the sign follows the digits: 0.125 with one decimal becomes
// "12.5 %".
void SharpnessPercent(char* out, double value, int decimals)
{
    FormatNumber(out, value * 100, decimals);
    size_t n = std::strlen(out);
    while (n > 0 && out[n - 1] == ' ')
        out[--n] = 0;
    // The three bytes are the blank, the percent sign and the closing zero. A number that leaves
    // no room for them stays without the sign.
    if (n + 3 <= static_cast<size_t>(NUMBER_TEXT_SIZE))
        std::memcpy(out + n, " %", 3);
}

NUMBER_DISPLAY* SharpnessReadout(PHOTO_SHARPNESS_PANEL* panel, int x, int y, int width, int decimals)
{
    auto* r = new NUMBER_DISPLAY(panel, x, y, width);
    r->setHeight(20);
    r->setDecimals(decimals);
    r->attach();
    return r;
}

void SharpnessEvent(void* key, void*) { static_cast<PHOTO_SHARPNESS_PANEL*>(key)->updateHistogram(); }

// Maps the column to the nearest grey level and its count to 0..1 between the smallest and largest
// count. Column 92 of 184 gives floor(127.5 + 0.5) = level 128. A flat histogram gives 0.5, which
// also avoids a division by zero.
double SharpnessHistogramCurve(int column, int width, void* data)
{
    const PHOTO_HISTOGRAM& h = static_cast<PHOTO_SHARPNESS_PANEL*>(data)->histogram;
    const int c = width > 0 ? std::clamp(static_cast<int>(std::floor(255.0 * column / width + 0.5)), 0, 255) : 0;
    if (h.maximum <= h.minimum)
        return 0.5;
    return (static_cast<double>(h.counts[c]) - h.minimum) / (static_cast<double>(h.maximum) - h.minimum);
}

double SharpnessProfileCurve(int column, int width, void* data)
{
    return static_cast<PHOTO_SHARPNESS_PANEL*>(data)->search.profileAt(width > 0 ? double(column) / width : 0.0);
}

void SharpnessPointer(double fx, double fy, void* data) { static_cast<PHOTO_SHARPNESS_PANEL*>(data)->pointAt(fx, fy); }

int SharpnessPressed(void* data)
{
    static_cast<PHOTO_SHARPNESS_PANEL*>(data)->startSearch();
    return 1;
}

}  // namespace

// Without a device the existing pixels are measured as they are. The event goes out before the
// levels are collected, so listeners have already seen the new photo when the search gets its
// numbers.
bool RenewCurrentPhotoLevels(void*, SampleStatistics* levels)
{
    OBJECT* photo = CurrentCameraPhoto();
    if (!photo)
        return false;
    if (GetPhotoDevice()) {
        TakePhoto(photo, nullptr, 1);
        if (SCENE_PANEL* scene = AsScenePanel(GetCurrentObject()))
            scene->refresh();
        RaiseEvent(SCENE_EVENT_PHOTO, photo);
    }
    return CollectFrameGreyLevels(photo, nullptr, levels) > 0;
}

PHOTO_SHARPNESS_PANEL::PHOTO_SHARPNESS_PANEL(int x, int y) : histogram{}, search(&RenewCurrentPhotoLevels, nullptr)
{
    setRect(x, y, kSharpnessPanelWidth, kSharpnessPanelHeight);
    setTitle("Photo sharpness");
    DesktopWindow* w = window;
    new TEXT_LABEL(w, 8, 30, "x");
    readX = SharpnessReadout(this, 16, 28, 46, 0);
    new TEXT_LABEL(w, 8, 50, "y");
    readY = SharpnessReadout(this, 16, 48, 46, 0);
    readCount = SharpnessReadout(this, 8, 68, 54, 0);
    const char* names[] = {"Black", "White", "Gray", "Avg", "Disp"};
    // Runs parallel to names; updateHistogram lists the same five fields in the same order.
    NUMBER_DISPLAY** fields[] = {&black, &white, &gray, &average, &spread};
    for (int i = 0; i < 5; ++i) {
        new TEXT_LABEL(w, 8, 92 + 20 * i, names[i]);
        *fields[i] = SharpnessReadout(this, 48, 90 + 20 * i, 46, 3);
    }
    // These three are fractions shown as percentages, with one decimal in place of the three set
    // above.
    for (NUMBER_DISPLAY* share : {black, white, gray}) {
        share->setFormatter(&SharpnessPercent);
        share->setDecimals(1);
    }
    sharpness = new BITMAP_CONTROL(w, 8, 190, 86, 20, &SharpnessPressed, this);
    sharpness->setText("Sharpness");
    sharpness->tipText = "Focus the camera: motor 4 is moved over 10 degrees and the sharpest position searched";
    sharpness->attach();
    graph = new GRAPH_VIEW(w, 96, 28, 184, 220);
    graph->setBackground(NearestPaletteIndex(0, 0, 0));
    graph->addCurve(&SharpnessHistogramCurve, NearestPaletteIndex(255, 0, 255), this);
    graph->addCurve(&SharpnessProfileCurve, NearestPaletteIndex(0, 255, 0), this);
    graph->addClickCallback(&SharpnessPointer, this);
    graph->attach();
    // The panel itself is the listener key, which SharpnessEvent casts back, so both listeners
    // must be gone before the panel is.
    AddEventListener(kSharpnessEventCamera, this, &SharpnessEvent);
    AddEventListener(SCENE_EVENT_PHOTO, this, &SharpnessEvent);
}

PHOTO_SHARPNESS_PANEL::~PHOTO_SHARPNESS_PANEL()
{
    // The search's last photo may still raise the photo event meanwhile.
    RemoveEventListener(kSharpnessEventCamera, this);
    RemoveEventListener(SCENE_EVENT_PHOTO, this);
    search.stop();
}

void PHOTO_SHARPNESS_PANEL::updateHistogram()
{
    ComputePhotoHistogram(CurrentCameraPhoto(), histogram);
    const double values[] = {histogram.black, histogram.white, histogram.gray, histogram.mean, histogram.deviation};
    NUMBER_DISPLAY* fields[] = {black, white, gray, average, spread};
    for (int i = 0; i < 5; ++i) {
        if (histogram.total > 0)
            fields[i]->setValueText(values[i]);
        else
            fields[i]->setText("n/a");
    }
    graph->sampleCurves();
    graph->redraw();
}

// Uses the rounding of SharpnessHistogramCurve, so the level read is the one drawn there. The
// height undoes the curve's scaling: with counts from 20 to 220, fy 0.25 reads 70. A flat
// histogram has no such scale and shows fy itself.
void PHOTO_SHARPNESS_PANEL::pointAt(double fx, double fy)
{
    const int level = std::clamp(static_cast<int>(std::floor(fx * 255 + 0.5)), 0, 255);
    readX->setValueText(level);
    const double low = histogram.minimum, high = histogram.maximum;
    readY->setValueText(high > low ? low + (high - low) * fy : fy);
    readCount->setValueText(histogram.counts[level]);
}

bool PHOTO_SHARPNESS_PANEL::startSearch() { return search.start(); }

PHOTO_SHARPNESS_PANEL* OpenPhotoSharpnessPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    // 144 is half the panel width, which centres the panel on the position: x 400 becomes 256.
    auto* panel = new PHOTO_SHARPNESS_PANEL(x - 144, y - 8);
    RepaintDesktop();
    panel->show(1);
    // The constructor leaves the read-outs unfilled; this first update fills them without waiting
    // for an event.
    panel->updateHistogram();
    return panel;
}
