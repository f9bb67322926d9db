/*
 * Finds the angle between two positions of motor 1 at which a caliber's silhouette looks
 * narrowest, once by its left and once by its right edge, and turns it into a camera distance for
 * the current zoom. Find hands the shared link to a worker, which runs two scans, measures each
 * contour on the main thread and writes the result into the panel's fields. Set sends the size and
 * distance to the zoom system as an undoable step. The run number in link->runState ties panel and
 * worker together: it is set before the worker starts and cleared by Stop, by closing or by the
 * worker's end.
 */
#include "ui/station/ParallaxTunePanel.h"

#include "Diamond/SampleStatistics.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomStates.h"
#include "document/Contour.h"
#include "document/SystemRegistry.h"
#include "glue_vc/Numbers.h"
#include "glue_vc/Print.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/MainThreadCalls.h"
#include "report/Sounds.h"
#include "scan/ContourStation.h"
#include "scan/PhotoTransformRef.h"
#include "scan/SliceHull.h"
#include "ui/desktop/UndoHistories.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kParallaxRows = 40;
constexpr int kParallaxRounds = 4;
constexpr double kParallaxFirstStep = 2.0;
// Serves both as the smallest size and as the angle up to which kParallaxFlatDistance is answered
// instead of a quotient.
constexpr double kParallaxMinSize = 1e-6;
constexpr double kParallaxFlatDistance = 1000000.0;
constexpr double kParallaxHalfDegree = 0.008726646259971648;  // half a degree in radians

// The zoom system's current zoom (value 9); 1 when it cannot be read.
int ParallaxZoom(COUNTED_CALLBACK_LIST* zoom)
{
    int n = 1;
    if (!zoom || zoom->getValue(ZOOM_VALUE_ZOOM, PROPERTY_INT, &n) != 0)
        return 1;
    return n;
}

bool ReadParallaxCaliber(COUNTED_CALLBACK_LIST* zoom, ZOOM_SIZE_RECORD& record)
{
    return zoom && zoom->getValue(ZOOM_VALUE_SIZE_AND_BASE, PROPERTY_POINTER, &record) == 0;
}

// One undoable store of a zoom's caliber record: applying it stores the
// record and answers a step of the values it replaced.
struct PARALLAX_STEP {
    ZOOM_SIZE_RECORD record{};
    std::string message;

    const char* text() const { return message.c_str(); }
    // Undo and redo are the same operation: the step answered holds the replaced values, and
    // applying that one swaps them back. The caller owns the step answered.
    PARALLAX_STEP* apply()
    {
        COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
        if (!zoom)
            return nullptr;
        // Copied from this step so that the message, zoom number and flags carry over; the read
        // then fills in the stored values. It has to come before setValue, which overwrites them.
        auto previous = std::make_unique<PARALLAX_STEP>(*this);
        const bool read = ReadParallaxCaliber(zoom, previous->record);
        if (zoom->setValue(ZOOM_VALUE_SIZE_AND_BASE, PROPERTY_POINTER, &record) != 0) {
            zoom->release();
            return nullptr;
        }
        RaiseEvent(EVENT_SETTINGS_CHANGED, nullptr);
        zoom->release();
        return read ? previous.release() : nullptr;
    }
};

// Carries one measurement from the worker to the main thread and back. It lies on the worker's
// stack and borrows the contour, so both must outlive the call.
struct PARALLAX_EDGE_CALL {
    const CONTOUR* contour;
    bool left;
    double value;
    bool found;
};

void ParallaxEdgeOnMain(void* argument)
{
    auto* call = static_cast<PARALLAX_EDGE_CALL*>(argument);
    call->found = ParallaxEdgeValue(*call->contour, call->left, &call->value);
}

void ParallaxStationOnMain(void* station)
{
    *static_cast<CONTOUR_STATION**>(station) = MakeContourStation(1);
}

// One scan of the search: rounds of seven positions about the centre, the
// best edge of each round the next centre; the centre reached.
double ParallaxScan(CONTOUR_STATION* station, double centre, bool left, const std::function<bool()>& running, int* taken)
{
    // The step is local to the scan, so the second scan starts coarse again even though its centre
    // comes from the first.
    double step = kParallaxFirstStep;
    for (int round = 0; round < kParallaxRounds && running(); ++round) {
        bool found = false;
        double best = 0, bestValue = 0;
        // The positions run from three steps below the centre to three above; a first round about
        // 10 tries 4, 6, 8, 10, 12, 14 and 16. The flag is tested before each, so a stopped search
        // still finishes the contour it is waiting for.
        for (int t = -3; t <= 3 && running(); ++t) {
            const double p = centre + t * step;
            const MotorTarget target{1, p};
            if (!station->request(&target, 1, 1))
                continue;
            station->wait(-1);
            std::unique_ptr<CONTOUR> contour(station->result());
            if (!contour)
                continue;
            // Counts every contour received, even one on which no edge is found.
            ++*taken;
            PARALLAX_EDGE_CALL call{contour.get(), left, 0, false};
            RunOnMainThread(&ParallaxEdgeOnMain, &call);
            if (!call.found)
                continue;
            // The left scan looks for the left edge farthest right, the right scan for the right
            // edge farthest left. The comparison is strict, so of equal values the lowest
            // position, tried first, wins.
            if (!found || (left ? call.value > bestValue : call.value < bestValue)) {
                found = true;
                best = p;
                bestValue = call.value;
            }
        }
        // A round without any edge keeps the old centre, and the next one searches closer about
        // it.
        if (found)
            centre = best;
        step *= 0.3333333333333333;
    }
    return centre;
}

PARALLAX_TUNE_PANEL* Parallax(TUNE_PANEL* panel)
{
    return static_cast<PARALLAX_TUNE_PANEL*>(panel);
}

// Heard from the zoom system. Other values and other kinds of notice are dropped, and the zoom is
// read afresh instead of being taken from the notice.
void ParallaxZoomHeard(void* data, int id, int kind)
{
    if (id != ZOOM_VALUE_ZOOM || kind != 2)
        return;
    auto* panel = static_cast<PARALLAX_TUNE_PANEL*>(data);
    panel->showZoom(panel->currentZoom());
}

void SetParallaxPanelLayer(void* panel, int value)
{
    auto* p = static_cast<PANEL*>(panel);
    p->getWindow()->setLayer(value);
    p->show(1);
}

BUTTON* ParallaxButton(PARALLAX_TUNE_PANEL* panel, int x, int width, const char* text, const char* name,
               WIDGET_CALLBACK click, int y = 228)
{
    auto* b = new BUTTON(panel->getWindow(), x, y, width, 20, nullptr, click, panel);
    b->setText(text);
    b->attach();
    panel->addControl(b, name);
    return b;
}

NUMBER_EDIT* ParallaxField(PARALLAX_TUNE_PANEL* panel, int n, int y, int decimals, const char* kind)
{
    auto* f = new NUMBER_EDIT(panel, 8 + 72 * (n - 1), y, 64);
    f->setDecimals(decimals);
    f->attach();
    const std::string name = std::string(kind) + std::to_string(n);
    panel->addValueField(f, name.c_str());
    return f;
}

// Clicks of the zoom buttons carry the panel; the zoom is the button's.
template <int N>
int ParallaxZoomClicked(void* panel)
{
    static_cast<PARALLAX_TUNE_PANEL*>(panel)->onZoomButton(N);
    return 1;
}
// A click receives only the panel, so each button needs a function of its own that knows its zoom;
// entry 0 is zoom 1.
const WIDGET_CALLBACK kParallaxZoomClicks[PARALLAX_ZOOMS] = {&ParallaxZoomClicked<1>, &ParallaxZoomClicked<2>, &ParallaxZoomClicked<3>,
                                                     &ParallaxZoomClicked<4>, &ParallaxZoomClicked<5>};

// Raised before use, so the first run is 1 and 0 stays free to mean idle. It is shared by all
// panels.
int gParallaxRuns = 0;  // main thread

// The deleter of STATISTICS: these objects are given back with release(), not with delete.
void ReleaseStatistics(SampleStatistics* s)
{
    if (s)
        s->release();
}
using STATISTICS = std::unique_ptr<SampleStatistics, void (*)(SampleStatistics*)>;

}  // namespace

bool ParallaxEdgeValue(const CONTOUR& contour, bool left, double* value)
{
    PhotoFrameSettingsRef settings;
    if (!settings.attach())
        return false;
    const PHOTO_FRAME& frame = settings.getFrame2();
    // The first row lies on the frame's top and the last on its bottom, so 40 rows span 39 gaps.
    const double top = frame.top * 512, bottom = frame.bottom * 512, d = (bottom - top) / (kParallaxRows - 1);
    // An offset that cannot be read stays 0; one that can is applied with its sign reversed.
    double offsetX = 0, offsetY = 0;
    if (GetZoomOpticsValue(&offsetX, 5))
        offsetX = -offsetX;
    if (GetZoomOpticsValue(&offsetY, 6))
        offsetY = -offsetY;
    // The contour's motor angle is 0 for station contours.
    DISTORTION_MAP* transform = GetCurrentPhotoTransform();
    STATISTICS samples(MakeStoredSampleStatistics(), &ReleaseStatistics);
    if (!samples)
        samples.reset(MakeSampleStatistics());
    if (!samples)
        return false;
    for (int i = 0; i < kParallaxRows; ++i) {
        const double y = top + i * d;
        double xMin = 0, xMax = 0;
        if (!ContourRowExtent(contour, RoundNearest(y), xMin, xMax))
            continue;
        // The transformation changes both coordinates in place, so each row passes its own shifted
        // copy of y. Only the resulting x is sampled.
        double x = (left ? xMin : xMax) + offsetX, y2 = y + offsetY;
        if (transform)
            TransformPhotoPoint(transform, x, y2);
        samples->add(x);
    }
    // Without samples there is no mean to give; value is left untouched.
    if (samples->count() == 0)
        return false;
    STATISTICS trimmed(MakeSampleStatistics(), &ReleaseStatistics);
    if (!trimmed)
        return false;
    TrimSampleStatistics(trimmed.get(), samples.get(), 0.3);
    *value = trimmed->mean();
    return true;
}

double ParallaxDistance(double size, double angle)
{
    if (size < kParallaxMinSize)
        size = kParallaxMinSize;
    if (std::fabs(angle) <= kParallaxMinSize)
        return kParallaxFlatDistance;
    // Half the size over the tangent of half the angle: size 10 at 1 degree gives 10 / (2 *
    // 0.008727), about 573. A negative angle gives a negative distance.
    return size / (2 * std::tan(angle * kParallaxHalfDegree));
}

int SetParallaxRecord(const ZOOM_SIZE_RECORD& record)
{
    PARALLAX_STEP step;
    step.record = record;
    char text[128];
    // Bit 2 of the flags says that the record carries a distance. Flags 3 with base 250 and zoom 3
    // read "Set Parallax distance 250.0mm for Zoom 3".
    if (record.flags & 2)
        std::snprintf(text, sizeof text, "Set Parallax distance %.1fmm for Zoom %i", record.cameraBase, record.zoom);
    else
        std::snprintf(text, sizeof text, "Set value for Zoom %i", record.zoom);
    step.message = text;
    return SWAP_STEPS<PARALLAX_STEP>::record(step);
}

PARALLAX_TUNE_PANEL::PARALLAX_TUNE_PANEL()
{
    // Each zoom has a column 72 wide, starting at x 8; the fifth begins at 296 and ends at 360.
    for (int n = 1; n <= PARALLAX_ZOOMS; ++n) {
        const std::string text = "Zoom " + std::to_string(n), name = "bt_Zoom" + std::to_string(n);
        zoomButtons[n - 1] = ParallaxButton(this, 8 + 72 * (n - 1), 64, text.c_str(), name.c_str(), kParallaxZoomClicks[n - 1], 28);
    }
    struct Label {
        int y;
        const char* text;
        const char* name;
    };
    static const Label kLabels[] = {{56, "Size of caliber:", "sc_SizeOfCaliber"},
                                    {104, "Current paralax value:", "sc_CurrentParalax"},
                                    {124, "Angle, \xF8", "sc_CurrentParalax"},
                                    {172, "Distance, mm", "sc_CurrentParalax"}};
    for (int i = 0; i < 4; ++i) {
        const Label& l = kLabels[i];
        auto* label = labels[i] = new TEXT_LABEL(getWindow(), 8, l.y, l.text);
        // Three labels share one name, and a later one takes it from the one before. The displaced
        // label is looked up before addControl and kept in unnamed_, so that the destructor can
        // delete it.
        if (Control* before = findControl(l.name))
            unnamed_.push_back(static_cast<TEXT_LABEL*>(before));
        addControl(label, l.name);
    }
    for (int n = 1; n <= PARALLAX_ZOOMS; ++n) {
        sizes[n - 1] = ParallaxField(this, n, 76, 3, "iv_Size");
        angles[n - 1] = ParallaxField(this, n, 144, 3, "iv_Parallax");
        distances[n - 1] = ParallaxField(this, n, 192, 1, "iv_Dist");
    }
    find = ParallaxButton(this, 8, 134, "Find parallax", "bt_Find", [](void* p) {
        static_cast<PARALLAX_TUNE_PANEL*>(p)->onFind();
        return 1;
    });
    stop = ParallaxButton(this, 152, 64, "Stop", "bt_Stop", [](void* p) {
        static_cast<PARALLAX_TUNE_PANEL*>(p)->onStop();
        return 1;
    });
    set = ParallaxButton(this, 296, 64, "Set", "bt_Set", [](void* p) {
        static_cast<PARALLAX_TUNE_PANEL*>(p)->onSet();
        return 1;
    });
    // Listening starts only after the buttons and fields exist, because a notice leads to
    // showZoom, which uses them all.
    zoom_ = AcquireZoomSystem();
    if (zoom_)
        zoom_->advise(&ParallaxZoomHeard, this);
    readCalibers();
}

PARALLAX_TUNE_PANEL::~PARALLAX_TUNE_PANEL()
{
    // The worker holds its own reference to the link, so it can still read the cleared flag after
    // the panel is gone.
    link->runState = 0;
    if (zoom_) {
        // Stops the notices before the reference is given up; a later one would reach a deleted
        // panel.
        zoom_->unadvise(&ParallaxZoomHeard, this);
        zoom_->release();
    }
    for (TEXT_LABEL* label : unnamed_)
        delete label;
}

int PARALLAX_TUNE_PANEL::currentZoom() const
{
    return ParallaxZoom(zoom_);
}

void PARALLAX_TUNE_PANEL::readCalibers()
{
    for (int n = 1; n <= PARALLAX_ZOOMS; ++n) {
        // The zoom number and flags go in with the request, and the size and distance come back in
        // the same record. A zoom that cannot be read keeps what its fields show.
        ZOOM_SIZE_RECORD record{PARALLAX_RECORD_SIZE, n, 3, 0, 0};
        if (!ReadParallaxCaliber(zoom_, record))
            continue;
        sizes[n - 1]->setValueText(record.zoomSize);
        distances[n - 1]->setValueText(record.cameraBase);
    }
}

void PARALLAX_TUNE_PANEL::showZoom(int zoom)
{
    for (int n = 1; n <= PARALLAX_ZOOMS; ++n) {
        zoomButtons[n - 1]->setState(n == zoom ? 1 : 0);
        zoomButtons[n - 1]->redraw();
        sizes[n - 1]->setEnabled(n == zoom);
        angles[n - 1]->setEnabled(n == zoom);
        distances[n - 1]->setEnabled(n == zoom);
    }
}

void PARALLAX_TUNE_PANEL::setSearching(bool searching)
{
    find->enable(!searching);
    stop->enable(searching);
    set->enable(!searching);
}

void PARALLAX_TUNE_PANEL::onZoomButton(int zoom)
{
    // The buttons are not touched here; they follow when the zoom system announces its new zoom.
    RunZoomStateTables(zoom, 0);
}

void PARALLAX_TUNE_PANEL::onFind()
{
    if (searching()) {
        PlaySoundSync("System\\Error.wav");
        return;
    }
    // Set before the worker starts, since the worker reads its run number from here first.
    link->runState = ++gParallaxRuns;
    setSearching(true);
    StartTuneWorker("Tune low", &RunParallaxSearch, link);
}

void PARALLAX_TUNE_PANEL::onStop()
{
    if (!searching()) {
        PlaySoundSync("System\\Error.wav");
        return;
    }
    link->runState = 0;
    setSearching(false);
}

void PARALLAX_TUNE_PANEL::onSet()
{
    int zoom = 0;
    // Reads the zoom itself rather than through currentZoom(), whose fallback of 1 would store the
    // values under zoom 1 after a failed read. The range test also guards the field index.
    if (!zoom_ || zoom_->getValue(ZOOM_VALUE_ZOOM, PROPERTY_INT, &zoom) != 0 || zoom < 1 || zoom > PARALLAX_ZOOMS)
        return;
    ZOOM_SIZE_RECORD record{PARALLAX_RECORD_SIZE, zoom, 3, sizes[zoom - 1]->getValue(),
                            distances[zoom - 1]->getValue()};
    if (SetParallaxRecord(record))
        return;
    PlaySoundSync("System\\WizardError.wav");
    GetPrintFunction()("Cannot setting parallax value to Registry.\n");
}

void PARALLAX_TUNE_PANEL::onActivate(int active)
{
    if (!title)
        return;
    const int colour = active ? NearestPaletteIndex(0, 255, 0) : NearestPaletteIndex(128, 128, 128);
    title->setColors(colour, colour);
    title->redraw();
}

void PARALLAX_TUNE_PANEL::fillSystemMenu(MENU* menu)
{
    // The item carries the layer to change to: 1 from layer 0, and 0 from any other.
    const int onTop = getWindow()->layer == 0 ? 1 : 0;
    menu->addValueItem(&SetParallaxPanelLayer, this, onTop, "Allways on top", onTop);
    TUNE_PANEL::fillSystemMenu(menu);
}

int RunParallaxSearch(std::shared_ptr<TUNE_LINK> link)
{
    // If Find, Stop and Find come before the first worker begins, both workers read run 2. The
    // exchange lets the first one claim it; the second finds 2 already in stop[0] and does not
    // search.
    const int run = link->runState.load();
    // A run is searched by one worker only.
    const bool mine = run != 0 && link->stop[0].exchange(run) != run;
    auto running = [&] { return mine && link->runState.load() == run; };
    CONTOUR_STATION* station = nullptr;
    RunOnMainThread(&ParallaxStationOnMain, &station);
    int taken = 0;
    if (station) {
        // 0 when the engine cannot tell.
        const double start = TuneMotorPosition(1);
        const double first = ParallaxScan(station, start, true, running, &taken);
        // Starts from the first scan's result, so the two positions are found near each other;
        // their difference is the angle.
        const double second = running() ? ParallaxScan(station, first, false, running, &taken) : first;
        const double angle = first - second;
        GetPrintFunction()("Best: (%.3f, %.3f), angle %.3f\n", first, second, angle);
        WithTunePanel(*link, [angle](TUNE_PANEL* p) {
            PARALLAX_TUNE_PANEL* panel = Parallax(p);
            const int zoom = panel->currentZoom();
            if (zoom < 1 || zoom > PARALLAX_ZOOMS)
                return;
            // Uses the size now in the field, so a caliber size typed in but not yet Set counts.
            const double distance = ParallaxDistance(panel->sizes[zoom - 1]->getValue(), angle);
            panel->angles[zoom - 1]->setValueText(angle);
            panel->distances[zoom - 1]->setValueText(distance);
        });
        // Sends motor 1 back to where the search found it, without waiting for it to arrive.
        const ENGINE_ITEM back{1, start};
        EngineMove(&back, 1, false, nullptr, nullptr, nullptr);
    }
    // The flag and the buttons change together on the main thread, so that
    // a Find clicked meanwhile keeps its own.
    auto end = [&link, run, mine] {
        // Clears the flag only if it still holds this run. When run 2 ends after run 3 has begun,
        // the exchange fails and the flag and buttons of run 3 stay as they are.
        int expected = run;
        return mine && link->runState.compare_exchange_strong(expected, 0);
    };
    // When the panel is gone the function is not run, so the flag is cleared directly.
    if (!WithTunePanel(*link, [&end](TUNE_PANEL* p) {
            if (end())
                Parallax(p)->setSearching(false);
        }))
        end();
    if (station)
        station->stopAndRelease();
    return taken;
}

int OpenParallaxTunePanel()
{
    auto* panel = new PARALLAX_TUNE_PANEL();
    const int shown = OpenTunePanel(panel, -1, 368, 256, "Tune paralax");
    // The window came to the front while it was being built.
    panel->onActivate(GetFrontWindow(panel->getWindow()->layer) == panel->getWindow());
    panel->showZoom(panel->currentZoom());
    panel->readCalibers();
    // A new panel starts idle, with Stop disabled and Find and Set enabled.
    panel->link->runState = 0;
    panel->setSearching(false);
    return shown;
}

void InstallParallaxTunePanel()
{
    SetWorkspaceAction(
        "Tune paralax...", [] { OpenParallaxTunePanel(); }, "Find the parallax angle and distance of each zoom");
}
