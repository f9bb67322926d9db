/*
 * Gathers the contours that the tuning searches work on, either by taking images over one full
 * turn of motor 1 or by loading a project file. CONTOUR_SOURCE_STEP sets the source's mode and
 * leads into the chosen branch. In the file branch, CONTOUR_FILE_STEP replaces the set and
 * compares its first contour with the station; on a difference, CONTOUR_SETTINGS_STEP can place
 * the contours anew. A search then calls acquire, which scans in the scan mode and otherwise lists
 * what was loaded. The source owns the set: clear deletes the objects, on the main thread
 * whichever thread asked.
 */
#include "ui/station/ContourSource.h"
#include "ui/station/TunePhotos.h"

#include "Device/EngineDevice.h"
#include "Device/StationPose.h"
#include "document/Contour.h"
#include "document/DeleteObjects.h"
#include "document/FullBasis.h"
#include "document/Project.h"
#include "glue_vc/Files.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/ProjectFilters.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "scan/ContourStation.h"
#include "scan/HolderHeight.h"
#include "ui/contours/ContourCheck.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Panel.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include <unistd.h>

namespace {

// How long one wait of the scan lasts before it looks at the running flag
// again (engine milliseconds).
constexpr int kWaitSlice = 50;

bool Stopped(const std::atomic<int>* running)
{
    // Without a flag the scan cannot be stopped and goes through all its images.
    return running && running->load() == 0;
}

void ClearOnMain(void* source)
{
    static_cast<TUNE_CONTOUR_SOURCE*>(source)->clear();
}

// The station is made where the camera placement and frame are read.
void MakeStationOnMain(void* station)
{
    *static_cast<CONTOUR_STATION**>(station) = MakeContourStation(1);
}


}  // namespace

// ---- TUNE_CONTOUR_SOURCE ---------------------------------------------------------------------

TUNE_CONTOUR_SOURCE::TUNE_CONTOUR_SOURCE() = default;

TUNE_CONTOUR_SOURCE::~TUNE_CONTOUR_SOURCE()
{
    clear();
}

void TUNE_CONTOUR_SOURCE::clear()
{
    // A call from a worker is repeated on the main thread through ClearOnMain, where this check
    // lets it through to the deletion.
    if (!IsMainThread()) {
        RunOnMainThread(&ClearOnMain, this);
        return;
    }
    if (contours.getCount() == 0)
        return;
    // The pointers are copied out and the list is emptied first, so that it no longer names the
    // objects while they are being deleted.
    std::vector<OBJECT*> held;
    for (int i = 0; i < contours.getCount(); ++i)
        if (OBJECT* o = contours.get(i))
            held.push_back(o);
    contours.clear();
    DeleteObjectsTogether(held);
}

void TUNE_CONTOUR_SOURCE::setContours(const std::vector<OBJECT*>& objects)
{
    // The old objects are deleted here, so the new ones must not come from the present set. An
    // empty vector simply empties the source.
    clear();
    for (OBJECT* o : objects)
        contours.add(o);
}

void TUNE_CONTOUR_SOURCE::acquire(std::vector<CONTOUR*>& out, const std::atomic<int>* running)
{
    if (mode == CONTOUR_SOURCE_SCAN)
        scan(running);
    list(out);
}

void TUNE_CONTOUR_SOURCE::list(std::vector<CONTOUR*>& out) const
{
    // Entries that are null or no contour are skipped, so out can grow by fewer than count(). It
    // is appended to, not cleared.
    for (int i = 0; i < contours.getCount(); ++i)
        if (OBJECT* o = contours.get(i); IsContour(o))
            out.push_back(static_cast<CONTOUR*>(o));
}

void TUNE_CONTOUR_SOURCE::write(int line, const char* text)
{
    if (progress)
        progress->write(line, text);
}

void TUNE_CONTOUR_SOURCE::scan(const std::atomic<int>* running)
{
    // The old set goes before the station is asked for, so a scan without a station ends with an
    // empty set and a stopped one with a partial set.
    clear();
    write(0, "Getting image process.");
    const int n = imageCount.get();
    CONTOUR_STATION* station = nullptr;
    if (IsMainThread())
        MakeStationOnMain(&station);
    else
        RunOnMainThread(&MakeStationOnMain, &station);
    if (!station)
        return;
    double start = 0;
    const bool known = EngineGetPosition(1, &start);
    // The state's end and the motors' settling are waited for in slices, so
    // that Stop ends a wait that never would; the state's end may then come
    // after this scan.
    MOTION_WAIT before;
    before.arm();
    EngineRunState("_BeforeTune", false, nullptr, &MOTION_WAIT::Released, before.hold());
    while (!before.wait(EngineClockMs(kWaitSlice / 1000.0)) && !Stopped(running)) {
    }
    const ENGINE_ITEM rotation{1, 0};
    double settle = 0;
    // The settling time is slept off in slices to notice Stop: 0.12 s gives 120 ms, slept as 50,
    // 50 and 20, each converted by EngineClockMs.
    if (!Stopped(running) && EngineMotorWaitTime(&settle, false, &rotation, 1)) {
        const int ms = static_cast<int>(std::lround(settle * 1000));
        for (int waited = 0; waited < ms && !Stopped(running); waited += kWaitSlice)
            std::this_thread::sleep_for(
                std::chrono::milliseconds(EngineClockMs(std::min(kWaitSlice, ms - waited) / 1000.0)));
    }
    // With 400 images the step is 0.9 degrees and the last target 359.1, so the full turn does not
    // repeat the first view. A count of zero gives step 0 and no pass of the loop.
    const double step = n > 0 ? 360.0 / n : 0;
    double pixelSize = 0, pixelRatio = 1;
    GetCameraPixelSize(&pixelSize, &pixelRatio);
    for (int i = 0; i < n && !Stopped(running); ++i) {
        const MotorTarget target{1, i * step};
        if (station->request(&target, 1, 0)) {
            bool served = false;
            // The wait ends either served or stopped. After Stop served stays false and no result
            // is asked for.
            while (!(served = station->wait(kWaitSlice)) && !Stopped(running)) {
            }
            if (CONTOUR* c = served ? station->result() : nullptr) {
                // The camera's pixel size and ratio as the contour was taken.
                c->halfSize = pixelSize;
                c->zoom = pixelRatio;
                contours.add(c);
            }
        }
        // The line counts passes, not contours: a refused request or a null result is counted too.
        // The first of 400 reads "Now getting image 1 (leave 399)."
        char text[96];
        std::snprintf(text, sizeof text, "Now getting image %i (leave %i).", i + 1, n - 1 - i);
        write(1, text);
    }
    // Stop ends the loops without returning, so the move back to the starting angle and the
    // station's release below happen then too. If the angle could not be read, there is no move.
    if (known) {
        const ENGINE_ITEM back{1, start};
        EngineMove(&back, 1, false, nullptr, nullptr, nullptr);
    }
    write(1, nullptr);
    station->stopAndRelease();
}

// ---- TWO_CHOICE_STEP -------------------------------------------------------------------------

namespace {

void ChoiceMade(void* step, int)
{
    // The notification does not carry the choice; choice() reads it from the buttons.
    auto* s = static_cast<TWO_CHOICE_STEP*>(step);
    s->link.notify(s);
}

}  // namespace

// Null labels become empty text, since a std::string cannot be built from a null pointer.
TWO_CHOICE_STEP::TWO_CHOICE_STEP(const char* title, const char* description, const char* a, const char* b)
    : TUNE_STEP(title, description), first(a ? a : ""), second(b ? b : ""), radios(std::make_unique<RADIO_GROUP>(1))
{
    groupX = 24;
    groupY = 72;
}

TWO_CHOICE_STEP::~TWO_CHOICE_STEP()
{
    // The body runs before the members are destroyed, so the buttons go while the radio group they
    // were made with still exists.
    delete button1;
    delete button2;
}

void TWO_CHOICE_STEP::create(EDIT_PANEL* frame)
{
    TUNE_STEP::create(frame);
    button1 = new RADIO_BUTTON(frame->getWindow(), radios.get(), 0, 0, &ChoiceMade, this, 1, first.c_str());
    button2 = new RADIO_BUTTON(frame->getWindow(), radios.get(), 0, 0, &ChoiceMade, this, 2, second.c_str());
    group.addControl(button1, 0, 0);
    group.addControl(button2, 0, 24);
}

int TWO_CHOICE_STEP::choice() const
{
    // The answers equal CONTOUR_SOURCE_SCAN (1) and CONTOUR_SOURCE_FILE (2), which lets
    // CONTOUR_SOURCE_STEP use them as modes. Before create has made the buttons the answer is 1.
    return button2 && button2->isChecked() ? 2 : 1;
}

void TWO_CHOICE_STEP::choose(int which)
{
    // A value other than 2 means the first button. Before create there is no button and the call
    // does nothing.
    RADIO_BUTTON* on = which == 2 ? button2 : button1;
    if (!on || on->isChecked())
        return;
    on->press();
    radios->select(&on->link);
    on->redraw();
}

// ---- CONTOUR_SOURCE_STEP ---------------------------------------------------------------------

CONTOUR_SOURCE_STEP::CONTOUR_SOURCE_STEP(const char* title, const char* description, const char* scanText,
                                         const char* fileText, TUNE_CONTOUR_SOURCE* source)
    : TWO_CHOICE_STEP(title, description, scanText, fileText), source(source)
{
}

void CONTOUR_SOURCE_STEP::entered()
{
    // Taken from the source at each entry. A branch without a first step has its button disabled
    // but may still be the chosen one; buttonFlags then withholds Next.
    choose(source && source->getMode() == CONTOUR_SOURCE_FILE ? 2 : 1);
    if (button1)
        button1->enable(scanFirst != nullptr);
    if (button2)
        button2->enable(fileFirst != nullptr);
}

int CONTOUR_SOURCE_STEP::buttonFlags()
{
    const bool branch = choice() == CONTOUR_SOURCE_FILE ? fileFirst != nullptr : scanFirst != nullptr;
    // The two masks differ only in bit 0x20, which is Next.
    return branch ? 0xFC : 0xDC;
}

WIZARD_STEP* CONTOUR_SOURCE_STEP::runStep()
{
    const int chosen = choice();
    // Coming back and choosing the same mode again keeps the contours already there; only a change
    // empties the set.
    if (source && source->getMode() != chosen) {
        source->setContours({});
        source->setMode(chosen);
    }
    WIZARD_STEP* first = chosen == CONTOUR_SOURCE_FILE ? fileFirst : scanFirst;
    if (!first)
        return this;
    // Back from the procedure page must lead to the end of the branch actually taken, so the
    // holder is set anew at each pass.
    if (processBack)
        processBack->set(chosen == CONTOUR_SOURCE_FILE ? fileLast : scanLast);
    return first;
}

// ---- CONTOUR_FILE_STEP -----------------------------------------------------------------------

CONTOUR_FILE_STEP::CONTOUR_FILE_STEP(const char* title, const char* description, const char* label,
                                     const char* browseTitle, TUNE_CONTOUR_SOURCE* source)
    : TUNE_STEP(title, description), file(FILE_PAGE_EXPORT_DATA, label, "", browseTitle, 492, false),
      source(source)
{
}

// create, attach, layout and forEachControl each hand the call on to the embedded file page as
// well. Its changes come back through pageChanged and are passed on as this step's own.
void CONTOUR_FILE_STEP::create(EDIT_PANEL* frame)
{
    TUNE_STEP::create(frame);
    file.create(frame);
    file.setListener(this);
}

void CONTOUR_FILE_STEP::attach(EDIT_PANEL* frame)
{
    TUNE_STEP::attach(frame);
    file.attach(frame);
}

void CONTOUR_FILE_STEP::layout(GROUP_PLACE_FN place, int x, int y, void* data)
{
    file.layout(place, x, y + 192, data);
    TUNE_STEP::layout(place, x, y, data);
}

void CONTOUR_FILE_STEP::forEachControl(GROUP_VISIT_FN fn, void* data)
{
    TUNE_STEP::forEachControl(fn, data);
    file.forEachControl(fn, data);
}

int CONTOUR_FILE_STEP::buttonFlags()
{
    return file.getPath().empty() ? 0xDC : 0xFC;
}

int CONTOUR_FILE_STEP::load(const char* path)
{
    std::vector<CONTOUR*> contours;
    if (!LoadFileContours(path, contours)) {
        error_printf("Cannot read the contours of file <%s>\n", path);
        return 0;
    }
    // The loaded objects become the source's, to be deleted by its next clear. An unreadable file
    // and one without contours both answer 0, which keeps runStep on this step.
    const std::vector<OBJECT*> loaded(contours.begin(), contours.end());
    // A file without contours leaves the set as it was.
    if (!loaded.empty())
        source->setContours(loaded);
    message_printf("Load %i contours from file <%s>\n", static_cast<int>(loaded.size()), path);
    return static_cast<int>(loaded.size());
}

WIZARD_STEP* CONTOUR_FILE_STEP::runStep()
{
    const std::string& path = file.getPath();
    if (path.empty() || !source)
        return this;
    if (platform::hasDriveLetter(path)) {
        error_printf("Drive letters have no meaning here: %s\n", path.c_str());
        return this;
    }
    if (load(path.c_str()) == 0)
        return this;
    // The first contour stands for the whole file. The cast holds because load has just filled the
    // set with contours alone.
    auto* first = static_cast<CONTOUR*>(source->contours.get(0));
    bool differ = false;
    if (const FULL_BASIS* basis = first ? first->basis() : nullptr) {
        double zoom = 1;
        GetZoomFactor(&zoom);
        // The placement's scale is compared with the reciprocal of the zoom factor: at zoom 2 a
        // scale of 0.5 agrees, while 0.4 leads to the settings step.
        differ = std::fabs(basis->placement.scale - 1 / zoom) > 1e-6;
    }
    if (!differ && first) {
        double size = 0, ratio = 1;
        GetCameraPixelSize(&size, &ratio);
        // halfSize and zoom hold the camera's pixel size and ratio, as scan stores them.
        differ = std::fabs(first->halfSize - size) > 1e-6 || std::fabs(first->zoom - ratio) > 1e-6;
    }
    return differ ? settingsStep : nextStep;
}

// ---- CONTOUR_SETTINGS_STEP -------------------------------------------------------------------

CONTOUR_SETTINGS_STEP::CONTOUR_SETTINGS_STEP(const char* title, const char* description,
                                             TUNE_CONTOUR_SOURCE* source)
    : TWO_CHOICE_STEP(title, description, "Use contours \"as is\".",
                      "To apply the current system settings to contours (recommended)."),
      source(source)
{
}

void CONTOUR_SETTINGS_STEP::entered()
{
    // Later entries keep whatever the user picked.
    if (!laidOut)
        choose(2);
    laidOut = true;
}

bool PlaceContourAt(CONTOUR* contour, double angle)
{
    FULL_BASIS* basis = contour ? contour->basis() : nullptr;
    if (!basis)
        return false;
    // The angle goes through the engine's rounding first, and the placement is computed from the
    // rounded value.
    ENGINE_ITEM at{1, angle};
    EngineRoundPositions(&at, 1);
    double zoom = 1;
    GetZoomFactor(&zoom);
    basis->placement = ContourStationPlacement(CameraBasis(), &at, 1, zoom);
    GetCameraPixelSize(&contour->halfSize, &contour->zoom);
    // Checked last, when the new placement and pixel values are both in.
    CheckContour(contour);
    return true;
}

WIZARD_STEP* CONTOUR_SETTINGS_STEP::runStep()
{
    if (!source)
        return this;
    if (choice() != 2)
        return nullptr;
    std::vector<CONTOUR*> list;
    source->list(list);
    const int n = static_cast<int>(list.size());
    // The list is taken as one full turn in equal steps, in its own order, starting at motor 1's
    // present angle. With four contours and the motor at 10 they are placed at 10, 100, 190 and
    // 280. An unreadable position counts as 0.
    const double step = n > 0 ? 360.0 / n : 0;
    double p0 = 0;
    if (!EngineGetPosition(1, &p0))
        p0 = 0;
    for (int i = 0; i < n; ++i)
        PlaceContourAt(list[i], p0 + i * step);
    if (n > 0)
        message_printf("Apply new settings to %i contours\n", n);
    return nullptr;
}
