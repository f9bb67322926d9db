/*
 * Photographs a stone as a numbered series of files while motor 1 steps through a range of angles,
 * and provides the panel that sets up and starts such a series. The settings live as numbered
 * values in the zoom system: the controls write them there, and its change callback brings them
 * back to the screen through showValue. A started series runs on a worker thread, which reads the
 * settings again, feeds the motor positions to the photo processing and saves each frame. The
 * worker reaches the panel only through functions run on the main thread and a shared link that
 * the panel clears when it is destroyed. A separate action runs the camera trigger test on its own
 * thread.
 */
#include "ui/station/PhotoSeriesPanel.h"

#include "C/Thread/Thread.h"
#include "Device/EngineDevice.h"
#include "Device/PanelKinds.h"
#include "Device/PanelPositions.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "Photo/ScenePhotoCommands.h"
#include "Photo/ZoomStates.h"
#include "Photo/ZoomSystem.h"
#include "document/FullBasis.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "report/Sounds.h"
#include "scan/PhotoProcessing.h"
#include "sysdeck/Input.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

// What the series worker and the panel share: the panel while it lives
// (main thread only).
struct PHOTO_SERIES_LINK {
    // Null once the panel is destroyed. The worker's task and its messages hold the link by
    // shared_ptr, so it can outlive the panel and must be tested before use.
    PHOTO_SERIES_PANEL* panel = nullptr;
};

namespace {

// Ids under which the zoom system stores the series settings. For count and range there are three
// each: the chosen box, the value the series uses, and the value typed in the field.
enum : int {
    kSeriesValueTurbo = 98,
    kSeriesValueLightSetUp = 149,
    kSeriesValueLightMode = 150,
    kSeriesValueCountChoice = 163,
    kSeriesValueCount = 164,
    kSeriesValueCountTyped = 165,
    kSeriesValueRangeChoice = 166,
    kSeriesValueRange = 167,
    kSeriesValueRangeTyped = 168,
    kSeriesValueFolder = 169,
    kSeriesValueMask = 170,
    kSeriesValueName = 171,
    kSeriesValueCounter = 172,
    kSeriesValueFormat = 173,
    kSeriesValueCheck = 174,
    // Not a value id but the number of check errors printed one by one before only the total goes
    // on counting.
    kSeriesErrorsShown = 10,
};

// The order matches the stored choice less one: "200" is choice 1 and "Other" is choice 5.
constexpr const char* kSeriesCountTexts[5] = {"200", "100", "50", "20", "Other"};
// The degree sign is byte 0xB0 of the engine's 8-bit text.
constexpr const char* kSeriesRangeTexts[4] = {"360\xB0", "90\xB0", "20\xB0", "Other"};
constexpr const char* kSeriesModeTexts[3] = {"Shadow scan", "Mode 1", "Mode 2"};
constexpr int kSeriesModeX[3] = {16, 56, 136};
constexpr int kSeriesModeY[3] = {212, 230, 230};

// Gives the fallback when there is no zoom system or the read fails; read tells such a fallback
// from a stored value that happens to equal it.
int ZoomInt(COUNTED_CALLBACK_LIST* zoom, int id, int fallback, bool* read = nullptr)
{
    int v = 0;
    const bool ok = zoom && zoom->getValue(id, PROPERTY_INT, &v) == 0;
    if (read)
        *read = ok;
    return ok ? v : fallback;
}

double ZoomDouble(COUNTED_CALLBACK_LIST* zoom, int id, double fallback, bool* read = nullptr)
{
    double v = 0;
    const bool ok = zoom && zoom->getValue(id, PROPERTY_DOUBLE, &v) == 0;
    if (read)
        *read = ok;
    return ok ? v : fallback;
}

// Null stands for a failed read. The settings then keep their default string, and the fields show
// "n/a".
const char* ZoomText(COUNTED_CALLBACK_LIST* zoom, int id)
{
    const char* text = nullptr;
    return zoom && zoom->getValue(id, PROPERTY_TEXT, &text) == 0 ? text : nullptr;
}

// Null when there is no device or its driver has faulted. The panel still opens then, but
// startSeries treats the exposure as not adjusted.
PHOTO_CAMERA* SeriesCamera()
{
    PhotoDevice* device = GetPhotoDevice();
    return device && !device->driverFaulted() ? device->getDriver() : nullptr;
}

// ---- Saving level -------------------------------------------------------------------

class PHOTO_SAVER final : public PHOTO_PROCESSOR {
public:
    // The settings are copied, so the saver keeps the folder, mask and counter the series began
    // with even if the panel's values change meanwhile.
    PHOTO_SAVER(const PHOTO_SERIES_SETTINGS& s, void (*progress)(double, void*), void* argument)
        : settings_(s), progress_(progress), argument_(argument)
    {
    }
    // Saves one frame under counter plus frame index, so the number follows the frame's place in
    // the series and not the order of saving: with counter 40, frame 3 becomes photo 43. A failed
    // save is printed and the series goes on.
    void process(PHOTO_FRAME_RECORD* frame) override
    {
        if (frame->index < 0)
            return;
        // Counted before the file is written, so a frame that fails to save still moves the
        // progress bar: the fifth of 20 frames reports 0.25.
        ++saved_;
        if (progress_)
            progress_(static_cast<double>(saved_) / settings_.count, argument_);
        std::string name =
            PhotoSeriesPath(settings_.folder, settings_.mask, settings_.counter + frame->index, settings_.format);
        if (name.empty()) {
            // Large enough for any index that gets here: 6 characters of prefix, at most 10
            // digits, 4 of extension and the terminator make 21.
            char fallback[32];
            std::snprintf(fallback, sizeof fallback, "Photo_%03i.bmp", frame->index);
            name = fallback;
        }
        // The folder has to exist before the file can be written, so a failure here skips the
        // write.
        if (!CreateFolderOfPath(name.c_str()))
            error_printf("Could not allocate file %s\n", name.c_str());
        else if (!WritePhotoFile(name.c_str(), frame->image, settings_.format))
            error_printf("Failed to save photo to file %s\n", name.c_str());
    }

private:
    PHOTO_SERIES_SETTINGS settings_;
    void (*progress_)(double, void*);
    void* argument_;
    int saved_ = 0;
};

// The angle in degrees between the x axes of two camera rotations.
double SeriesRotationAngle(const SPIN& a, const SPIN& b)
{
    // The first column of the rotation matrix, that is, where the rotation takes the x axis. A
    // quarter turn about z (w = z = 0.7071) gives (0, 1, 0), which is 90 degrees from the
    // unrotated axis; a turn about x itself gives 0 degrees.
    auto axis = [](const SPIN& q) {
        return DEVORU(q.w * q.w + q.x * q.x - q.y * q.y - q.z * q.z, 2 * (q.x * q.y + q.w * q.z),
                      2 * (q.x * q.z - q.w * q.y));
    };
    const DEVORU u = axis(a), v = axis(b);
    const double c = u.x * v.x + u.y * v.y + u.z * v.z;
    // Rounding can push the cosine slightly past 1, where acos returns NaN. The limit also makes
    // angles below about 0.008 degrees count as 0, and likewise near 180.
    if (std::fabs(c) >= 0.99999999)
        return c > 0 ? 0.0 : 180.0;
    return std::acos(c) * 57.29577951308232;
}

// Compares width times height bytes from the start of the pixel data, so it relies on one byte per
// pixel and rows without gaps.
bool SeriesSamePixels(const PHOTO_IMAGE* a, const PHOTO_IMAGE* b)
{
    if (a->width != b->width || a->height != b->height)
        return false;
    const unsigned char* p = a->getPixels();
    const unsigned char* q = b->getPixels();
    // Two images of equal size that both lack pixels count as the same; if only one lacks them,
    // they differ.
    if (!p || !q)
        return p == q;
    return std::memcmp(p, q, static_cast<size_t>(a->width) * a->height) == 0;
}

}  // namespace

// ---- Settings, names and positions --------------------------------------------------

PHOTO_SERIES_SETTINGS ReadPhotoSeriesSettings(COUNTED_CALLBACK_LIST* zoom)
{
    // With a null zoom each read falls back: one photo over 360 degrees, format 2, no check,
    // counter 0 and turbo on.
    PHOTO_SERIES_SETTINGS s;
    // At least 1, because the count later divides the range and the progress.
    s.count = std::max(1, ZoomInt(zoom, kSeriesValueCount, 1));
    s.range = ZoomDouble(zoom, kSeriesValueRange, 360);
    // Zero, tiny and negative ranges become a full turn, so the step between photos stays
    // positive.
    if (s.range < 0.001)
        s.range = 360;
    // 2 is BMP and 3 is JPEG, as the two format boxes write them.
    s.format = ZoomInt(zoom, kSeriesValueFormat, 2);
    s.check = ZoomInt(zoom, kSeriesValueCheck, 0) != 0;
    s.counter = ZoomInt(zoom, kSeriesValueCounter, 0);
    if (const char* folder = ZoomText(zoom, kSeriesValueFolder))
        s.folder = folder;
    if (const char* mask = ZoomText(zoom, kSeriesValueMask))
        s.mask = mask;
    bool read = false;
    const int turbo = ZoomInt(zoom, kSeriesValueTurbo, 1, &read);
    // Only a stored 0 that was really read switches turbo off.
    s.turbo = !read || turbo != 0;
    return s;
}

// Spreads count positions range / count apart, so the end of the range gets no photo. A full turn
// starts at 0 whatever the current position: 4 photos stand at 0, 90, 180 and 270, as 360 would
// repeat 0. A smaller range is laid round the current position: 4 photos over 20 degrees at 100
// give 90, 95, 100 and 105. A single photo of a smaller range stays at the current position.
std::vector<double> PhotoSeriesPositions(int count, double range, double current)
{
    const int n = std::max(1, count);
    double start = 0;
    if (std::fabs(range - 360) >= 1e-6)
        start = n >= 2 ? current - range / 2 : current;
    const double step = range / n;
    std::vector<double> out;
    // Each position is computed from the start, so rounding errors don't add up over a long
    // series.
    for (int i = 0; i < n; ++i)
        out.push_back(start + i * step);
    return out;
}

// Loads the saved files again and compares each with the one before it: the camera must have
// turned by one step and the pixels must differ. Returns the number of errors, or 0 without
// checking when the pool gives no two images.
int CheckSavedPhotos(PHOTO_CONTEXT* pool, const PHOTO_SERIES_SETTINGS& s)
{
    int errors = 0;
    // The format must take an int and then a string, in that order. Errors past the tenth are
    // counted but not printed.
    auto fail = [&errors](const char* format, int number, const char* name) {
        if (errors++ < kSeriesErrorsShown)
            error_printf(format, number, name);
    };
    const double step = s.range / std::max(1, s.count);
    // Only in a full turn are the last and the first photo one step apart. With 100 photos over
    // 360 degrees they stand at 356.4 and 0, a step of 3.6; over 90 degrees they are 89.1 apart
    // while the step is 0.9.
    const bool fullTurn = std::fabs(s.range - 360) < 0.1;
    PHOTO_IMAGE* previous = pool->takeImage();
    PHOTO_IMAGE* current = pool->takeImage();
    if (!previous || !current) {
        pool->giveImage(previous);
        pool->giveImage(current);
        return 0;
    }
    // The loop starts with the last photo as the predecessor of the first, which closes the
    // circle. With counter 12 and 5 photos this is number 16.
    const std::string last = PhotoSeriesPath(s.folder, s.mask, s.counter + s.count - 1, s.format);
    bool previousLoaded = !last.empty() && LoadPhotoFile(last.c_str(), previous, s.format);
    for (int i = 0; i < s.count; ++i) {
        const std::string name = PhotoSeriesPath(s.folder, s.mask, s.counter + i, s.format);
        bool loaded = false;
        if (name.empty()) {
            if (errors++ < kSeriesErrorsShown)
                error_printf("Name of photo %i is unknown. Photo could not be load.\n", i + 1);
        } else if (!(loaded = LoadPhotoFile(name.c_str(), current, s.format))) {
            fail("Photo %i (%s) could not be load.\n", i + 1, name.c_str());
        } else if (previousLoaded) {
            // Reached only when the photo before was loaded too. After an unreadable photo the
            // next one is passed over here and serves just as the new predecessor.
            const FULL_BASIS* mine = FindLinkedFullBasis(current);
            const FULL_BASIS* before = FindLinkedFullBasis(previous);
            if (!mine) {
                fail("Photo %i (%s) does not contain basis.\n", i + 1, name.c_str());
            } else if (before && (i > 0 || fullTurn)) {
                const double angle = SeriesRotationAngle(mine->placement.spin, before->placement.spin);
                // Allows 0.3 degrees either way: 200 photos over 360 degrees have a step of 1.8,
                // so about 1.5 to 2.1 passes.
                if (std::fabs(angle - step) > 0.3)
                    fail("Photo %i (%s) has wrong basis.\n", i + 1, name.c_str());
            }
            // Tested apart from the basis, so one photo can add two errors.
            if (SeriesSamePixels(current, previous))
                fail("Photo %i (%s) identical with previous.\n", i + 1, name.c_str());
        }
        // Swapping the pointers lets two images serve the whole series. After a failed load the
        // flag keeps the next round from using what is left in previous.
        std::swap(previous, current);
        previousLoaded = loaded;
    }
    // Both images go back before the caller frees the pool.
    pool->giveImage(previous);
    pool->giveImage(current);
    if (errors) {
        const std::string first = PhotoSeriesPath(s.folder, s.mask, s.counter, s.format);
        error_printf("Total %i error during check saved %i photo starting from %s.\n", errors, s.count,
                     first.empty() ? "Photo" : first.c_str());
    }
    return errors;
}

// Runs a whole series on the calling thread: builds the processing, gives it the saver and one
// motor position per photo, runs it, checks the files if asked and moves the counter on. Progress
// is called from within the run.
void RunPhotoSeries(const PHOTO_SERIES_SETTINGS& s, void (*progress)(double, void*), void* argument)
{
    PHOTO_CONTEXT* pool = CreatePhotoContext(0);
    if (!pool)
        return;
    PHOTO_PROCESSING* processing = CreatePhotoProcessing(pool, s.turbo);
    // The processing holds a pointer to this local saver, so it must be deleted before the
    // function returns, as happens below.
    PHOTO_SAVER saver(s, progress, argument);
    processing->addLevel(&saver);
    double current = 0;
    // An unreadable position counts as 0. It matters only for ranges below a full turn, which are
    // laid round it.
    if (!EngineGetPosition(1, &current))
        current = 0;
    for (double position : PhotoSeriesPositions(s.count, s.range, current)) {
        MotorTargetList targets;
        targets.add(1, position);
        processing->addPosition(targets);
    }
    processing->run(nullptr);
    // Must follow the run, since it reads the files the run has written.
    if (s.check)
        CheckSavedPhotos(pool, s);
    // The processing was created on the pool, so it goes first and the pool after it.
    delete processing;
    FreePhotoContext(pool);
    if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
        // Moves on by the full count even if some files failed, so the next series doesn't reuse
        // this one's numbers: 100 plus 50 photos gives 150.
        const int counter = s.counter + s.count;
        zoom->setValue(kSeriesValueCounter, PROPERTY_INT, &counter);
        zoom->release();
    }
}

// ---- The panel ------------------------------------------------------------------------

namespace {

// Modes 0 to 2 belong to the three boxes; 3 is used when a box is unchecked and leaves none
// pressed. Setting the set-up value to 1 keeps the next panel's constructor from resetting the
// light settings.
template <int Mode>
int SeriesModeChosen(void* panel)
{
    static_cast<PHOTO_SERIES_PANEL*>(panel)->writeInt(kSeriesValueLightMode, Mode);
    if (static_cast<PHOTO_SERIES_PANEL*>(panel)->zoom) {
        int one = 1;
        static_cast<PHOTO_SERIES_PANEL*>(panel)->zoom->setValue(kSeriesValueLightSetUp, PROPERTY_INT, &one);
        ApplyZoomStateSettings();
    }
    return 1;
}
// A callback receives only the panel, so the mode is built into a separate function for each box.
constexpr WIDGET_CALLBACK kSeriesModeCallbacks[3] = {&SeriesModeChosen<0>, &SeriesModeChosen<1>, &SeriesModeChosen<2>};

// Only stores the choice. The boxes are redrawn when the zoom system reports the change, or by
// writeInt if the store fails.
template <int Id, int Value>
int SeriesChoice(void* panel)
{
    static_cast<PHOTO_SERIES_PANEL*>(panel)->writeInt(Id, Value);
    return 1;
}
constexpr WIDGET_CALLBACK kSeriesCountCallbacks[5] = {&SeriesChoice<kSeriesValueCountChoice, 1>, &SeriesChoice<kSeriesValueCountChoice, 2>,
                                                &SeriesChoice<kSeriesValueCountChoice, 3>, &SeriesChoice<kSeriesValueCountChoice, 4>,
                                                &SeriesChoice<kSeriesValueCountChoice, 5>};
// The stored range choices are 0, 2, 3 and 4. No box writes 1, and showValue maps the same gap
// back.
constexpr WIDGET_CALLBACK kSeriesRangeCallbacks[4] = {&SeriesChoice<kSeriesValueRangeChoice, 0>, &SeriesChoice<kSeriesValueRangeChoice, 2>,
                                                &SeriesChoice<kSeriesValueRangeChoice, 3>, &SeriesChoice<kSeriesValueRangeChoice, 4>};

int SeriesCheckOn(void* panel) { return SeriesChoice<kSeriesValueCheck, 1>(panel); }
int SeriesCheckOff(void* panel) { return SeriesChoice<kSeriesValueCheck, 0>(panel); }
int SeriesJpeg(void* panel) { return SeriesChoice<kSeriesValueFormat, 3>(panel); }
int SeriesBmp(void* panel) { return SeriesChoice<kSeriesValueFormat, 2>(panel); }
// Un-checking a format box keeps the format: the box shows it again.
int SeriesFormatKept(void* panel)
{
    static_cast<PHOTO_SERIES_PANEL*>(panel)->showValue(kSeriesValueFormat);
    return 1;
}

// Writes the typed id, not the one the field displays; the field shows kSeriesValueCount. The
// range field works the same way.
void SeriesCountTyped(void* panel)
{
    auto* p = static_cast<PHOTO_SERIES_PANEL*>(panel);
    p->writeDouble(kSeriesValueCountTyped, p->countField->getValue());
}
void SeriesRangeTyped(void* panel)
{
    auto* p = static_cast<PHOTO_SERIES_PANEL*>(panel);
    p->writeDouble(kSeriesValueRangeTyped, p->rangeField->getValue());
}
void SeriesFolderTyped(void* panel)
{
    auto* p = static_cast<PHOTO_SERIES_PANEL*>(panel);
    p->writeText(kSeriesValueFolder, p->folderField);
}
void SeriesMaskTyped(void* panel)
{
    auto* p = static_cast<PHOTO_SERIES_PANEL*>(panel);
    p->writeText(kSeriesValueMask, p->maskField);
}

int SeriesPhotoPressed(void* panel)
{
    static_cast<PHOTO_SERIES_PANEL*>(panel)->takeSingle();
    return 1;
}
int SeriesStartPressed(void* panel)
{
    static_cast<PHOTO_SERIES_PANEL*>(panel)->startSeries();
    return 1;
}

void SeriesResetCounter(void* panel) { static_cast<PHOTO_SERIES_PANEL*>(panel)->writeInt(kSeriesValueCounter, 0); }

BITMAP_CONTROL* SeriesButton(DesktopWindow* w, int x, const char* text, WIDGET_CALLBACK pressed, void* panel)
{
    auto* button = new BITMAP_CONTROL(w, x, 228, 64, 20, pressed, panel);
    button->setText(text);
    return button;
}

EDIT* SeriesTextField(EDIT_PANEL* panel, int y)
{
    auto* field = new EDIT(panel, 328, y, 216, PHOTO_SERIES_FIELD_MAX, 0);
    field->setHeight(20);
    return field;
}

NUMBER_EDIT* SeriesNumberField(EDIT_PANEL* panel, int y)
{
    auto* field = new NUMBER_EDIT(panel, 416, y, 128);
    field->setHeight(20);
    field->setDecimals(0);
    return field;
}

// Cuts blanks and tabs at both ends and keeps those inside: "  a b " becomes "a b". Text of blanks
// alone becomes empty.
std::string SeriesTrimmed(const std::string& text)
{
    const size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos)
        return std::string();
    const size_t to = text.find_last_not_of(" \t");
    return text.substr(from, to - from + 1);
}

// The series task on the worker: its settings and the link to the panel.
struct SERIES_TASK {
    // Keeps the link alive until the worker is done, even if the panel has been closed meanwhile.
    std::shared_ptr<PHOTO_SERIES_LINK> link;
    PHOTO_SERIES_SETTINGS settings;
    std::atomic<int> reported{0};
};

// One heap object per progress step, deleted by SeriesProgressOnMain after use.
struct SERIES_PROGRESS {
    std::shared_ptr<PHOTO_SERIES_LINK> link;
    double fraction;
};

// The argument is a heap copy of the shared pointer, owned by this call and deleted here whether
// or not the panel still exists. SeriesEndsOnMain follows the same rule.
void SeriesBeginsOnMain(void* argument)
{
    auto* link = static_cast<std::shared_ptr<PHOTO_SERIES_LINK>*>(argument);
    if ((*link)->panel)
        (*link)->panel->seriesBegins();
    delete link;
}

void SeriesEndsOnMain(void* argument)
{
    auto* link = static_cast<std::shared_ptr<PHOTO_SERIES_LINK>*>(argument);
    if ((*link)->panel)
        (*link)->panel->seriesEnds();
    delete link;
}

void SeriesProgressOnMain(void* argument)
{
    auto* p = static_cast<SERIES_PROGRESS*>(argument);
    if (p->link->panel)
        p->link->panel->showProgress(p->fraction);
    delete p;
}

// Called on the worker, so it must not touch the panel itself; it hands the link and the fraction
// to the main thread.
void SeriesProgress(double fraction, void* argument)
{
    auto* task = static_cast<SERIES_TASK*>(argument);
    RunOnMainThread(&SeriesProgressOnMain, new SERIES_PROGRESS{task->link, fraction});
}

// Series from runSeries until their task is finished, summed over all panels and including those
// whose panel is already closed.
std::atomic<int> gSeriesRunning{0};

// The worker's task. It owns the argument from here on and frees it on return.
int SeriesTaskRun(void* argument)
{
    std::unique_ptr<SERIES_TASK> task(static_cast<SERIES_TASK*>(argument));
    RunOnMainThread(&SeriesBeginsOnMain, new std::shared_ptr<PHOTO_SERIES_LINK>(task->link));
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    const bool turbo = task->settings.turbo;
    // Reads the settings afresh, which overwrites turbo too. The value from runSeries is put back,
    // because the user may have chosen "Slow" against the stored setting.
    task->settings = ReadPhotoSeriesSettings(zoom);
    task->settings.turbo = turbo;
    if (zoom)
        zoom->release();
    RunPhotoSeries(task->settings, &SeriesProgress, task.get());
    RunOnMainThread(&SeriesEndsOnMain, new std::shared_ptr<PHOTO_SERIES_LINK>(task->link));
    // Comes after the last message and the last use of the zoom system, so a count of 0 means that
    // no task has such work left.
    --gSeriesRunning;
    return 0;
}

void SeriesSlowChosen(void* panel) { static_cast<PHOTO_SERIES_PANEL*>(panel)->runSeries(false); }
// Enables Start again after "Cancel". If "Slow" has started a series, the button stays off until
// seriesEnds. The link is used because the panel may be gone when the box closes.
void SeriesBoxClosed(void* link)
{
    auto* l = static_cast<std::shared_ptr<PHOTO_SERIES_LINK>*>(link);
    if ((*l)->panel && !(*l)->panel->running())
        (*l)->panel->startButton->enable(true);
    delete l;
}

}  // namespace

PHOTO_SERIES_PANEL::PHOTO_SERIES_PANEL()
    : modes{}, countBoxes{}, rangeBoxes{}, formatBoxes{}, camera(SeriesCamera()), engine(AcquireEngineSystem()),
      zoom(AcquireZoomSystem()), link_(std::make_shared<PHOTO_SERIES_LINK>())
{
    link_->panel = this;
    PANEL_WINDOW* w = getWindow();
    setRect(0, 0, PHOTO_SERIES_PANEL_WIDTH, PHOTO_SERIES_PANEL_HEIGHT);
    strip = new IMAGE_LIGHT_STRIP;
    strip->build(this, 16, 28, 240, 180, camera, static_cast<ENGINE_SYSTEM*>(EngineAsValueObject(engine)), this);
    strip->enableAll(true);
    for (int i = 0; i < 3; ++i) {
        // Unchecking a mode box selects mode 3, which has no box of its own.
        modes[i] = new CHECK_BOX(w, kSeriesModeX[i], kSeriesModeY[i], kSeriesModeCallbacks[i], &SeriesModeChosen<3>, this, kSeriesModeTexts[i]);
        modes[i]->setPictureFileIndexed("System\\RadioBtn.bmp", 1, 0, 0);
        modes[i]->layout();
    }
    new TEXT_LABEL(w, 264, 30, "Number of images:");
    countField = SeriesNumberField(this, 28);
    countField->setChangeCallback(&SeriesCountTyped, this);
    for (int i = 0; i < 5; ++i) {
        // Unchecking any count box selects "Other", the last callback, so one choice remains set.
        // The range boxes below do the same.
        countBoxes[i] = new CHECK_BOX(w, 288 + 48 * i, 50, kSeriesCountCallbacks[i], kSeriesCountCallbacks[4], this, kSeriesCountTexts[i]);
        countBoxes[i]->setPictureFileIndexed("System\\RadioBtn.bmp", 1, 0, 0);
        countBoxes[i]->layout();
    }
    new TEXT_LABEL(w, 264, 70, "Range:");
    rangeField = SeriesNumberField(this, 68);
    rangeField->setChangeCallback(&SeriesRangeTyped, this);
    for (int i = 0; i < 4; ++i) {
        rangeBoxes[i] = new CHECK_BOX(w, 288 + 48 * i, 90, kSeriesRangeCallbacks[i], kSeriesRangeCallbacks[3], this, kSeriesRangeTexts[i]);
        rangeBoxes[i]->setPictureFileIndexed("System\\RadioBtn.bmp", 1, 0, 0);
        rangeBoxes[i]->layout();
    }
    new TEXT_LABEL(w, 264, 110, "Format:");
    formatBoxes[0] = new CHECK_BOX(w, 336, 110, &SeriesJpeg, &SeriesFormatKept, this, "JPEG");
    formatBoxes[1] = new CHECK_BOX(w, 432, 110, &SeriesBmp, &SeriesFormatKept, this, "BMP");
    new TEXT_LABEL(w, 264, 130, "Folder:");
    folderField = SeriesTextField(this, 128);
    folderField->setCallback(&SeriesFolderTyped, this);
    new TEXT_LABEL(w, 264, 150, "Mask:");
    maskField = SeriesTextField(this, 148);
    maskField->setCallback(&SeriesMaskTyped, this);
    new TEXT_LABEL(w, 264, 170, "Name:");
    nameField = SeriesTextField(this, 168);
    // Display only: no callback writes the name back.
    nameField->setEnabled(false);
    progress = new PROGRESS_BAR(w, 264, 198, 280, 16);
    // The bar and the check box share one place in the window. The bar starts detached, and
    // seriesBegins and seriesEnds swap the two.
    progress->detach();
    checkBox = new CHECK_BOX(w, 264, 198, &SeriesCheckOn, &SeriesCheckOff, this, "Check images after scan");
    photoButton = SeriesButton(w, 308, "Photo", &SeriesPhotoPressed, this);
    photoButton->tipText = "Take a photo of the active scene and save it under the photo counter";
    startButton = SeriesButton(w, 468, "Start", &SeriesStartPressed, this);
    startButton->tipText = "Take and save a photo series while the holder turns";

    if (zoom) {
        // Registered with this as the argument, so the destructor has to unadvise with the same
        // pair before it releases the zoom system.
        zoom->advise(&onZoomChange, this);
        // Resets the light only when the stored value is 0; a value that can't be read counts as 1
        // and leaves the light alone.
        if (ZoomInt(zoom, kSeriesValueLightSetUp, 1) == 0)
            ResetZoomLightSettings();
    }
    // Fills the controls once by hand, as the callback reports only later changes. The counter is
    // absent because no control shows it.
    for (int id : {150, 164, 163, 167, 166, 169, 170, 173, 171, 174})
        showValue(id);
    for (int i = 0; i < strip->count(); ++i)
        strip->column(i)->sourceChanged();
}

PHOTO_SERIES_PANEL::~PHOTO_SERIES_PANEL()
{
    // Done first, so that begin, progress and end messages still to come find no panel and do
    // nothing.
    link_->panel = nullptr;
    delete worker_;  // a series still running ends on its own
    delete strip;
    strip = nullptr;
    if (camera)
        camera->release();
    if (zoom) {
        // Without this the zoom system would keep calling onZoomChange with a pointer to a
        // destroyed panel.
        zoom->unadvise(&onZoomChange, this);
        zoom->release();
    }
    if (engine)
        ReleaseEngineSystem(engine);
    for (CHECK_BOX*& box : modes) {
        delete box;
        box = nullptr;
    }
    delete checkBox;
    delete progress;
}

void PHOTO_SERIES_PANEL::fillSystemMenu(MENU* menu)
{
    if (MENU_ITEM* item = menu->addItem(&SeriesResetCounter, this, "Reset photo counter", 0))
        item->tipText = "The next photo gets number 0";
    menu->addSeparator();
    NAMED_PANEL::fillSystemMenu(menu);
}

// A change in the strip matches none of the three preset modes any more, so the mode becomes 3 and
// the boxes clear.
void PHOTO_SERIES_PANEL::stripChanged() { writeInt(kSeriesValueLightMode, 3); }

void PHOTO_SERIES_PANEL::onZoomChange(void* panel, int id, int kind)
{
    if (kind == 2)
        static_cast<PHOTO_SERIES_PANEL*>(panel)->showValue(id);
}

// Reads the value from the zoom system and sets the matching control, so the screen shows what is
// stored and not what was clicked. Ids without a control are ignored.
void PHOTO_SERIES_PANEL::showValue(int id)
{
    // Any index outside the row, such as -1 or mode 3 of three boxes, leaves all boxes unchecked.
    auto checkOnly = [](CHECK_BOX* const* boxes, int n, int chosen) {
        for (int i = 0; i < n; ++i) {
            boxes[i]->setState(i == chosen ? WIDGET_PRESSED : 0);
            boxes[i]->redraw();
        }
    };
    auto showNumber = [this](NUMBER_EDIT* field, int valueId) {
        bool read = false;
        const double v = ZoomDouble(zoom, valueId, 0, &read);
        if (read)
            field->setValue(v);
        else
            field->setText("n/a");
    };
    auto showText = [this](EDIT* field, int valueId) {
        const char* text = ZoomText(zoom, valueId);
        field->setText(text ? text : "n/a");
    };
    switch (id) {
    case kSeriesValueLightMode: {
        const int mode = ZoomInt(zoom, id, 3);
        checkOnly(modes, 3, mode);
        break;
    }
    case kSeriesValueCountChoice: {
        int choice = ZoomInt(zoom, id, 5);
        // Unknown choices are shown as "Other". Only that choice enables the number field.
        if (choice < 1 || choice > 5)
            choice = 5;
        checkOnly(countBoxes, 5, choice - 1);
        countField->setEnabled(choice == 5);
        break;
    }
    case kSeriesValueCount:
        showNumber(countField, id);
        break;
    case kSeriesValueRangeChoice: {
        int choice = ZoomInt(zoom, id, 4);
        if (choice < 0 || choice > 4 || choice == 1)
            choice = 4;
        // Closes the gap at 1: choices 0, 2, 3 and 4 become boxes 0, 1, 2 and 3.
        const int box = choice == 0 ? 0 : choice - 1;
        checkOnly(rangeBoxes, 4, box);
        rangeField->setEnabled(choice == 4);
        break;
    }
    case kSeriesValueRange:
        showNumber(rangeField, id);
        break;
    case kSeriesValueFolder:
        showText(folderField, id);
        break;
    case kSeriesValueMask:
        showText(maskField, id);
        break;
    case kSeriesValueName:
        showText(nameField, id);
        break;
    case kSeriesValueFormat: {
        const int format = ZoomInt(zoom, id, 0);
        // A format other than 3 or 2, or one that can't be read, checks neither box.
        checkOnly(formatBoxes, 2, format == 3 ? 0 : format == 2 ? 1 : -1);
        break;
    }
    case kSeriesValueCheck:
        checkBox->setState(ZoomInt(zoom, id, 0) ? WIDGET_PRESSED : 0);
        checkBox->redraw();
        break;
    default:
        break;
    }
}

// A failed write shows the stored value again, so the control doesn't keep a setting that was not
// taken.
void PHOTO_SERIES_PANEL::writeInt(int id, int value)
{
    if (!zoom || zoom->setValue(id, PROPERTY_INT, &value) != 0)
        showValue(id);
}

void PHOTO_SERIES_PANEL::writeDouble(int id, double value)
{
    // The typed ids have no case in showValue, so the count or range in use is shown instead.
    if (!zoom || zoom->setValue(id, PROPERTY_DOUBLE, &value) != 0)
        showValue(id == kSeriesValueCountTyped ? kSeriesValueCount : kSeriesValueRange);
}

void PHOTO_SERIES_PANEL::writeText(int id, EDIT* field)
{
    const std::string text = SeriesTrimmed(field->getValue());
    // The text property is passed as the address of a char pointer, so the trimmed string must
    // live until setValue returns.
    const char* p = text.c_str();
    if (!zoom || zoom->setValue(id, PROPERTY_TEXT, &p) != 0)
        showValue(id);
}

// Takes one photo into the picture of the current scene and saves it under the counter. The
// counter moves on only after a successful write, so a failed attempt leaves its number free.
void PHOTO_SERIES_PANEL::takeSingle()
{
    const PHOTO_SERIES_SETTINGS s = ReadPhotoSeriesSettings(zoom);
    SCENE_PANEL* scene = AsScenePanel(GetOrFindCurrentObject());
    // A scene without a picture, or with one of another type, is treated like no scene.
    auto* image = scene ? dynamic_cast<PHOTO_IMAGE*>(scene->getPicture()) : nullptr;
    if (!image) {
        error_printf("Active scene needed for take single image.\n");
        PlaySoundAsync("System\\Button.wav");
        return;
    }
    // The offset stays at 0, 0 when the frame settings can't be attached.
    int x = 0, y = 0;
    PhotoFrameSettingsRef frame;
    if (frame.attach())
        frame.getCaptureOffset(&x, &y);
    int w = 0, h = 0;
    image->getSize(w, h);
    // The new photo has the size of the picture already in the scene and goes into that same
    // image.
    TakePhotoArea(x, y, w, h, image, 1);
    scene->photoCommand(nullptr, PHOTO_KIND_LOADED);
    const std::string name = PhotoSeriesPath(s.folder, s.mask, s.counter, s.format);
    if (name.empty() || !CreateFolderOfPath(name.c_str())) {
        error_printf("Could not allocate file %s\n", name.empty() ? "Photo" : name.c_str());
        return;
    }
    if (!WritePhotoFile(name.c_str(), image, s.format)) {
        error_printf("Failed to save photo to file %s\n", name.c_str());
        return;
    }
    writeInt(kSeriesValueCounter, s.counter + 1);
}

// Starts at once when turbo is off or both exposure values can be read. Otherwise it asks first,
// and "Slow" runs the series without turbo.
void PHOTO_SERIES_PANEL::startSeries()
{
    if (running_)
        return;
    bool read = false;
    const int turbo = ZoomInt(zoom, kSeriesValueTurbo, 1, &read);
    const bool on = !read || turbo != 0;
    double exposure = 0;
    // Only the success of the two reads counts; the exposure values themselves are not used.
    const bool adjusted = camera && camera->getValue(CAMERA_EXPOSURE_1, CAMERA_VALUE_DOUBLE, &exposure) == 0 &&
        camera->getValue(CAMERA_EXPOSURE_2, CAMERA_VALUE_DOUBLE, &exposure) == 0;
    if (on && !adjusted) {
        // Keeps a second box from being opened while this one is up. SeriesBoxClosed enables the
        // button again.
        startButton->enable(false);
        static const char* const kTexts[2] = {"Slow", "Cancel"};
        const MESSAGE_CALLBACK callbacks[2] = {&SeriesSlowChosen, nullptr};
        void* const arguments[2] = {this, nullptr};
        ShowMessageBox("Warning !",
                       "Photo system is not adjustment for current exposure.\nPress 'Slow' for scan images in "
                       "non-turbo mode. Be sure that photo pause was set correctly.\n",
                       2, kTexts, callbacks, arguments, &SeriesBoxClosed,
                       new std::shared_ptr<PHOTO_SERIES_LINK>(link_));
        return;
    }
    runSeries(on);
}

void PHOTO_SERIES_PANEL::runSeries(bool turbo)
{
    if (running_)
        return;
    // Set here and not left to seriesBegins, since a second click could come before the worker's
    // first message.
    running_ = true;
    auto* task = new SERIES_TASK;
    task->link = link_;
    // The only setting taken from here; the worker reads the others itself.
    task->settings.turbo = turbo;
    if (!worker_)
        worker_ = new Thread("Scan photo series");
    worker_->setTask(&SeriesTaskRun, task);
    // Counted before the start, so that a very quick task can't take the number below zero.
    ++gSeriesRunning;
    worker_->start();
}

// Leaves the count, range, format and text controls usable. A running series works from the
// settings read at its start, so later changes there concern the next one.
void PHOTO_SERIES_PANEL::enableControls(bool on)
{
    strip->enableAll(on);
    for (CHECK_BOX* box : modes)
        box->enable(on);
    photoButton->enable(on);
    startButton->enable(on);
}

void PHOTO_SERIES_PANEL::seriesBegins()
{
    running_ = true;
    // Held for the length of the series; seriesEnds clears just this bit and leaves the other
    // protection flags.
    protection |= PANEL_UNSAVED_KEEP;
    enableControls(false);
    checkBox->detach();
    progress->setProgress(0);
    progress->attach();
    progress->redraw();
}

void PHOTO_SERIES_PANEL::seriesEnds()
{
    progress->detach();
    checkBox->attach();
    enableControls(true);
    running_ = false;
    protection &= ~static_cast<uint32_t>(PANEL_UNSAVED_KEEP);
    getWindow()->redraw();
}

void PHOTO_SERIES_PANEL::showProgress(double fraction)
{
    progress->setProgress(fraction);
    progress->redraw();
}

int PhotoSeriesWorkersRunning() { return gSeriesRunning; }

PHOTO_SERIES_PANEL* OpenPhotoSeriesPanel()
{
    auto* panel = new PHOTO_SERIES_PANEL;
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    // Centres the panel sideways on the given position, with its top edge 8 above it.
    panel->setRect(x - PHOTO_SERIES_PANEL_WIDTH / 2, y - 8, PHOTO_SERIES_PANEL_WIDTH, PHOTO_SERIES_PANEL_HEIGHT);
    panel->setTitle("Scan photo series panel");
    RepaintDesktop();
    panel->show(1);
    return panel;
}

// ---- The trigger test -----------------------------------------------------------------

namespace {

// Kept between tests and used again; WaitCameraTriggerTest deletes it.
Thread* gMotorThread = nullptr;
std::atomic<bool> gTriggerTestRunning{false};
int gTriggerTestCount = 0;

int TriggerTestRun(void*)
{
    RunCameraTriggerTest(gTriggerTestCount);
    // Cleared while the thread is still returning, which is why StartCameraTriggerTest waits for
    // the thread before giving it a new task.
    gTriggerTestRunning = false;
    return 0;
}

}  // namespace

bool StartCameraTriggerTest()
{
    // Tests and sets the flag in one step, so of two calls at the same time only one starts a
    // test. The other returns false.
    if (gTriggerTestRunning.exchange(true))
        return false;
    if (gMotorThread)
        gMotorThread->wait(-1);  // the last run's completion
    else
        gMotorThread = new Thread("motor");
    // Written only after the previous run has ended, since the test reads it on the other thread.
    // The keys held at this moment choose the count.
    gTriggerTestCount = CameraTriggerTestCount(getkeyflags());
    gMotorThread->setTask(&TriggerTestRun, nullptr);
    gMotorThread->start();
    return true;
}

// Waits for a test in progress and then deletes the thread. A later start creates a new one.
void WaitCameraTriggerTest()
{
    if (gMotorThread && gTriggerTestRunning)
        gMotorThread->wait(-1);
    if (gMotorThread) {
        delete gMotorThread;
        gMotorThread = nullptr;
    }
}

// Adds the two menu actions. Choosing the trigger test while one is running does nothing, as the
// false result is dropped.
void InstallPhotoSeriesPanel()
{
    SetWorkspaceAction(
        "Scan photo series panel...", [] { OpenPhotoSeriesPanel(); },
        "Single photos and photo series of the stone, saved as numbered files");
    SetWorkspaceAction(
        "Test camera HW trigger", [] { StartCameraTriggerTest(); },
        "A triggered photo series of motor 1 (Shift: 200 photos, Ctrl: 800); the frame rate goes to the terminal");
}
