/*
 * The zoom factor from cylinders of known diameter, from the photos to the set step. A scan page
 * copies its cylinder's photos into a shared store and keeps their numbers in the cylinder's
 * record; the load page lists files from folders into parallel records instead. The result page's
 * run turns either set of records into one setup for CalculateZoomByCylinders, and its runStep
 * sets the zoom, writes the photos to files if wanted and replaces the store.
 * BuildZoomCylinderChain joins both branches at the same calculation step. The scan pages hold the
 * address of the result page's store pointer, so that page must outlive their runs.
 */
#include "ui/station/ZoomCylinderPages.h"

#include "Device/EngineDevice.h"
#include "Device/MicroscopeBasis.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "document/Contour.h"
#include "document/DeleteObjects.h"
#include "document/Project.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "scan/ContourStation.h"
#include "ui/station/HolderPlanePages.h"
#include "ui/station/SceneLineSteps.h"
#include "ui/station/SettingsForm.h"
#include "ui/station/WizardFrame.h"
#include "ui/station/ZoomCaliberPage.h"
#include "ui/toolkit/Buttons.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>

namespace zoom_cylinder_detail {

// A cylinder's photos in the store as the photo cache's station: photo i
// lent from the store, given back to it.
class STORE_PHOTOS : public ZOOM_PHOTO_STATION {
public:
    // The numbers are a copy, so the record's list may change while the station lives. The store
    // is only borrowed and must outlive it.
    STORE_PHOTOS(IMAGE_BUFFER_STORE* store, std::vector<int> numbers) : store_(store), numbers_(std::move(numbers)) {}
    int count() const override { return static_cast<int>(numbers_.size()); }
    PHOTO_IMAGE* take(int index) override
    {
        return store_ && index >= 0 && index < count() ? store_->get(numbers_[index]) : nullptr;
    }
    void giveBack(int, PHOTO_IMAGE* photo) override
    {
        if (store_ && photo)
            store_->release(photo);
    }

private:
    IMAGE_BUFFER_STORE* store_;
    std::vector<int> numbers_;
};

std::string Lower(std::string s)
{
    // The cast matters: tolower is undefined for negative values other than EOF, which a signed
    // char gives for bytes above 127.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Main thread: the marking panel's contour station, null without a panel
// (the camera hook answers whether there is one).
void MakeCylinderStation(void* out)
{
    STATION_CAMERA camera;
    *static_cast<CONTOUR_STATION**>(out) = GetStationCamera(&camera) ? MakeContourStation(0) : nullptr;
}

// The stone-offset contour: its station made on the main thread, the
// contour waited for here on the worker.
CONTOUR* CylinderContour(void*)
{
    CONTOUR_STATION* station = nullptr;
    // The station's address lies on this worker's stack and is read right after, so the call has
    // to be finished when RunOnMainThread returns.
    RunOnMainThread(&MakeCylinderStation, &station);
    return TakeStationContour(station);
}

// Frees the contour by linking it to a local OBJECT and handing that owner to DeleteObject. Null
// is accepted, so the scan can pass both its contours unchecked.
void FreeContour(CONTOUR* contour)
{
    if (!contour)
        return;
    OBJECT owner;
    LinkObjects(&owner, contour);
    DeleteObject(&owner);
}

// Motor 1 is the one the scan turns. The position is left untouched when the read fails, so
// callers must check the answer before using it.
bool MotorPosition(double& position)
{
    MotorTarget item{1, 0};
    if (!ReadMotorTargets(&item, 1))
        return false;
    position = item.position;
    return true;
}

int CalibrationBoxToggled(void* page)
{
    static_cast<ZOOM_CALIBRATION_PAGE*>(page)->refreshButtons();
    return 0;
}

// The calculation's contours shown when the chain's option asks.
void PreviewMeasured(void* source, const PHOTO_IMAGE*, const CONTOUR* contour)
{
    static_cast<PHOTO_SOURCE*>(source)->previewContour(contour);
}

struct PAGE_WIDTHS {
    ZOOM_CALIBRATION_PAGE* page;
    std::vector<ZOOM_CYLINDER_RECORD*> records;
    // A pointer to the page's list, not a copy: run builds this struct before it adds the
    // measurers.
    std::vector<PHOTO_WIDTH_MEASURER*>* measurers;
};

// The cylinder number is an index into the measurers, so the list needs an entry for every record,
// null for an unused one. The single row goes in as an array of one, and out receives one value
// and weight pair. Value and weight are written only on success.
bool MeasureStoredPhoto(int cylinder, int photo, double row, bool incline, double* value, double* weight,
                        void* data)
{
    auto* w = static_cast<PAGE_WIDTHS*>(data);
    PHOTO_WIDTH_MEASURER* m = (*w->measurers)[cylinder];
    double out[2] = {0, 0};
    if (!m || !m->measure(out, &row, 1, photo, incline ? 1 : 0, 0))
        return false;
    *value = out[0];
    *weight = out[1];
    return true;
}

}  // namespace zoom_cylinder_detail
using namespace zoom_cylinder_detail;

// Cylinders 1 to 3 share the gauges' diameters in zoom values 32 to 34: cylinder 2 uses 31 + 2 =
// 33. From cylinder 4 on the record's own diameter is used, because value 35 is already a gauge's
// use check. Both pointers may point into the record itself, so a record must stay at its address;
// the page holds them by unique_ptr.
ZOOM_CYLINDER_RECORD::ZOOM_CYLINDER_RECORD(int number) : number(number), zoomDiameter(31 + number)
{
    use = &ownUse;
    diameter = number >= 1 && number <= 3 ? static_cast<DOUBLE_VALUE*>(&zoomDiameter) : &ownDiameter;
}

// False only for a path with a drive letter. A folder that cannot be opened gives true with an
// empty list, so callers look at files rather than at the answer.
bool ListZoomPhotos(const std::string& folder, std::vector<std::string>& files)
{
    files.clear();
    // A letter followed by a colon: "D:/zoom" is refused, "C1" passes.
    if (folder.size() >= 2 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':') {
        error_printf("Folder %s with a drive letter is not supported\n", folder.c_str());
        return false;
    }
    std::vector<std::string> bmp, jpg;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        if (!e.is_regular_file(ec))
            continue;
        // Compared in lower case, so "A.JPG" is taken; ".jpeg" is not.
        const std::string ext = Lower(e.path().extension().string());
        if (ext == ".bmp")
            bmp.push_back(e.path().string());
        else if (ext == ".jpg")
            jpg.push_back(e.path().string());
    }
    // Directory order is unspecified, so each kind is sorted by name, bitmaps first. The sort is
    // by text: "10.bmp" comes before "2.bmp", while zero-padded numbers such as Photo_0002 and
    // Photo_0010 keep their order.
    std::sort(bmp.begin(), bmp.end());
    std::sort(jpg.begin(), jpg.end());
    files = bmp;
    files.insert(files.end(), jpg.begin(), jpg.end());
    return true;
}

// Base "zoom" and number 3 give "zoom/C3"; an empty base gives "C3", relative to the working
// folder. The subfolders are named as in ZoomPhotoName, so a kept calibration folder can serve as
// the base.
std::string ZoomLoadFolder(const std::string& base, int number)
{
    const std::string leaf = "C" + std::to_string(number);
    return base.empty() ? leaf : base + "/" + leaf;
}

void ZoomScanLines(int comparison, double shift, bool before, bool after, std::string lines[3])
{
    char moved[64];
    std::snprintf(moved, sizeof moved, "Caliber was moved on %.3f mm.", shift);
    // All three lines are set for every outcome, so the caller can write them all and no row keeps
    // text from an earlier run.
    lines[0] = lines[1] = lines[2] = "";
    switch (comparison) {
    case ZOOM_SCAN_ACCEPTABLE: lines[0] = "Scanned images acceptable for tune zoom factor."; break;
    case ZOOM_SCAN_SMALL:
        lines[0] = "Small difference between position of caliber before and after scanning.";
        lines[1] = moved;
        break;
    case ZOOM_SCAN_LARGE:
        lines[0] = "Large difference between position of caliber before and after scanning.";
        lines[1] = moved;
        break;
    default:
        // Any other comparison value lands here. The reason is taken from which contour is
        // missing; with both present but not comparable it reads "unknown".
        lines[0] = "Position of caliber before and after scanning not available.";
        lines[1] = !before && !after ? "Reason: contours not present."
                   : !before        ? "Reason: contour before scanning not present."
                   : !after         ? "Reason: contour after scanning not present."
                                    : "Reason: unknown.";
        lines[2] = "Press Back for scan new images or ignore caliber.";
    }
}

// ---- the scan page ----

ZOOM_CYLINDER_SCAN_PAGE::ZOOM_CYLINDER_SCAN_PAGE(const char* ordinal, ZOOM_CYLINDER_RECORD* cylinder,
                                                 IMAGE_BUFFER_STORE** store, TUNE_TASK_ITEM* taskEntry)
    : WIZARD_PAGE(8, taskEntry), takeContour(&CylinderContour), takePhoto(nullptr), cylinder(cylinder),
      store(store), ordinal(ordinal ? ordinal : "")
{
}

ZOOM_CYLINDER_SCAN_PAGE::~ZOOM_CYLINDER_SCAN_PAGE()
{
    // The worker uses this class's members, so it has to end before they are destroyed; the base
    // destructor would be too late.
    stopRun();
}

const char* ZOOM_CYLINDER_SCAN_PAGE::nextText()
{
    if (isRunning())
        return "Stop";
    return skip.load() ? "Skip" : "Next >>";
}

int ZOOM_CYLINDER_SCAN_PAGE::buttonFlags()
{
    const int flags = WIZARD_PAGE::buttonFlags();
    // After a run that did not end acceptable the 0x20 bit is taken out. During a run the base's
    // flags stay, as Next then serves as Stop.
    return !isRunning() && skip.load() ? flags & ~0x20 : flags;
}

// Runs on the worker: contour, photos, motor back, contour again, then the comparison. A stop only
// ends the photo loop; the steps after it still run, so the motor returns and both contours are
// freed.
void ZOOM_CYLINDER_SCAN_PAGE::run()
{
    advancePending.store(0);
    skip.store(0);
    result.store(ZOOM_SCAN_NONE);
    double motor = 0;
    // Read before anything turns, as the scan has to come back to this angle for the second
    // contour.
    const bool motorRead = MotorPosition(motor);
    CONTOUR* before = takeContour ? takeContour(hookData) : nullptr;

    // Read afresh in each run, because the result page replaces its store when it is left.
    IMAGE_BUFFER_STORE* photos = store ? *store : nullptr;
    // Photos of an earlier scan are released by number before the list is cleared; afterwards
    // nothing would know their numbers.
    for (int number : cylinder->photos)
        if (photos)
            photos->releaseNumber(number);
    cylinder->photos.clear();
    cylinder->scanned = false;
    const int n = std::max(0, cylinder->images->get());
    ZOOM_PHOTO_CACHE* cache = nullptr;
    // With a photo hook the source builds no targets and the cache stays null.
    if (!takePhoto) {
        cylinder->source.imageCount.set(n);
        cylinder->source.rebuildTargets();
        cache = cylinder->source.cache();
    }
    for (int i = 0; i < n && isRunning(); ++i) {
        PHOTO_IMAGE* taken = nullptr;
        // Only a photo from the cache sets taken, so a hook's photo is not given back below.
        const PHOTO_IMAGE* photo = takePhoto ? takePhoto(i, n, hookData)
                                   : cache && cache->take(i, taken) ? taken
                                                                    : nullptr;
        int number = -1;
        PHOTO_IMAGE* kept = photo && photos ? photos->takeNew(&number) : nullptr;
        if (kept) {
            // The store gets a copy, so the source's photo can go back in the same pass. A number
            // is listed only when its copy succeeded, which is why the list can be shorter than n.
            if (CopyImage(kept, photo)) {
                cylinder->photos.push_back(number);
                cylinder->scanned = true;
            }
            // Ends this use only; the photo is fetched again later by its number.
            photos->release(kept);
        }
        if (photo)
            cylinder->source.previewPhoto(photo);
        if (taken)
            cache->release(i);
        char text[80];
        std::snprintf(text, sizeof text, "Scanning cylinder: %i images from %i.", i + 1, n);
        setMessageLine(2, text);
    }
    // The photos live on in the store.
    cylinder->source.dropPhotos();
    // The second contour has to be seen from the angle of the first, otherwise the turn would show
    // up as a shift of the caliber. Differences up to 0.001 are left alone, and without a start
    // position nothing is moved.
    double now = 0;
    if (motorRead && MotorPosition(now) && std::fabs(now - motor) > 0.001) {
        const ENGINE_ITEM back{1, motor};
        EngineMove(&back, 1, false, nullptr, nullptr, nullptr);
    }
    CONTOUR* after = takeContour ? takeContour(hookData) : nullptr;
    double shift = 0;
    const int comparison = CompareContours(&shift, before, after);
    std::string lines[3];
    ZoomScanLines(comparison, shift, before != nullptr, after != nullptr, lines);
    setMessageLine(2, lines[0].c_str());
    setMessageLine(3, lines[1].c_str());
    setMessageLine(4, lines[2].c_str());
    result.store(comparison);
    // Everything but an acceptable comparison changes the button to "Skip" and keeps the page from
    // moving on by itself.
    if (comparison != ZOOM_SCAN_ACCEPTABLE)
        skip.store(1);
    FreeContour(before);
    FreeContour(after);
    // Moved on once the run has ended: while it runs, Next is its Stop.
    advancePending.store(comparison == ZOOM_SCAN_ACCEPTABLE && isRunning() ? 1 : 0);
}

void ZOOM_CYLINDER_SCAN_PAGE::runEnded()
{
    // The exchange reads and clears the flag in one step, so a run advances at most once. A
    // stopped run has left it at 0.
    if (advancePending.exchange(0))
        link.advance();
}

// ---- the result page ----

ZOOM_CALIBRATION_PAGE::ZOOM_CALIBRATION_PAGE(int count, TUNE_TASK_ITEM* taskEntry)
    : WIZARD_PAGE(8, taskEntry), store(new IMAGE_BUFFER_STORE)
{
    // Two records per cylinder, scanned and loaded, at the same index in both lists; run picks one
    // list and relies on the matching order.
    for (int k = 1; k <= count; ++k) {
        cylinders.push_back(std::make_unique<ZOOM_CYLINDER_RECORD>(k));
        auto l = std::make_unique<ZOOM_CYLINDER_RECORD>(k);
        // The loaded photos share the cylinder's use flag and diameter.
        l->use = cylinders.back()->use;
        // This points into the scanned record or what it refers to, so that record must live as
        // long as the loaded one.
        l->diameter = cylinders.back()->diameter;
        loaded.push_back(std::move(l));
        ZOOM_CYLINDER_RECORD& c = *cylinders.back();
        // One image count and one pair of preview options serve all cylinders.
        c.images = &imageCount;
        c.source.previewPhotoOption = &previewPhoto;
        c.source.previewContourOption = &previewContour;
    }
    // Named once, when the page is made, so the swap files and the kept photos of this page share
    // one folder.
    folder = ZoomCalibrationFolder(static_cast<long long>(std::time(nullptr)));
    store->setSwapFolder((folder + "/Swap").c_str());
}

ZOOM_CALIBRATION_PAGE::~ZOOM_CALIBRATION_PAGE()
{
    // The order counts: the worker uses the measurers and the store, and the measurers read photos
    // lent from the store. So the run ends first, then the measurers go, then the store.
    stopRun();
    dropMeasurers();
    delete store;
    delete removeBox;
    delete setBox;
}

void ZOOM_CALIBRATION_PAGE::dropMeasurers()
{
    for (PHOTO_WIDTH_MEASURER* m : measurers_)
        delete m;
    measurers_.clear();
}

void ZOOM_CALIBRATION_PAGE::create(EDIT_PANEL* frame)
{
    WIZARD_PAGE::create(frame);
    removeBox = new CHECK_BOX(frame->getWindow(), 0, 0, &CalibrationBoxToggled, &CalibrationBoxToggled, this,
                              "Remove intermediate images");
    SetBoxChecked(removeBox, true);
    group.addControl(removeBox, 24, 100);
    setBox = new CHECK_BOX(frame->getWindow(), 0, 0, &CalibrationBoxToggled, &CalibrationBoxToggled, this,
                           "Set the obtained Zoom factor");
    SetBoxChecked(setBox, true);
    group.addControl(setBox, 24, 140);
    // Both boxes start checked, but without a result or a scan neither has anything to act on yet,
    // so they are disabled here.
    updateBoxes();
}

void ZOOM_CALIBRATION_PAGE::updateBoxes()
{
    if (setBox)
        setBox->enable(found.load() != 0);
    bool scanned = false;
    for (const auto& c : cylinders)
        scanned = scanned || c->scanned;
    // Only scanned photos are intermediate images. With loaded photos the box is disabled, and
    // runStep writes no files whatever its state.
    if (removeBox)
        removeBox->enable(!isRunning() && scanned && useLoaded.get() == 0);
}

const char* ZOOM_CALIBRATION_PAGE::nextText()
{
    // Asking for the text also updates the boxes, so a refresh of the buttons keeps both in step.
    // The boxes may still be null here, before create.
    updateBoxes();
    if (isRunning())
        return "Stop";
    return found.load() && setBox && setBox->isChecked() ? "Set" : "Skip";
}

WIZARD_STEP* ZOOM_CALIBRATION_PAGE::runStep()
{
    const bool wasRunning = isRunning();
    // Decided before the base step, which can start or stop a run and so change what isRunning
    // answers.
    const bool set = !wasRunning && found.load() && setBox && setBox->isChecked();
    if (set) {
        char text[64];
        std::snprintf(text, sizeof text, "Set Zoom factor %.4f\n", result.zoom);
        setResultText(text);
    }
    WIZARD_STEP* next = WIZARD_PAGE::runStep();
    // A step that stopped a run or stays on this page must keep the photos; setting and clearing
    // belong to really leaving it.
    if (wasRunning || next == this)
        return next;
    if (set)
        SetZoomResult(result.zoom, result.offsetChange);
    dropMeasurers();
    const bool scanned = useLoaded.get() == 0;
    if (scanned && removeBox && !removeBox->isChecked()) {
        // The flag picks both the file extension and the written kind, so the two agree: kind 3
        // where it can be written, otherwise kind 2.
        const bool bitmap = !CanWritePhotoKind(3);
        int number = 0;
        for (const auto& c : cylinders) {
            if (c->use->get() == 0)
                continue;
            for (int n : c->photos) {
                PHOTO_IMAGE* photo = store->get(n);
                if (!photo)
                    continue;
                // The number runs on across the cylinders: two photos in C1 make the first of C2
                // Photo_0003. It rises only after a successful write, so a failed name is used
                // again and no gap appears.
                const std::string path = platform::outputFilePath(ZoomPhotoName(folder, c->number, number + 1, bitmap));
                CreateFolderOfPath(path.c_str());
                if (WritePhotoFile(path.c_str(), photo, bitmap ? 2 : 3))
                    ++number;
                else
                    error_printf("Photo %s could not be written\n", path.c_str());
                // Balances the get above, whether or not the file was written.
                store->release(photo);
            }
        }
        photosWritten = number;
    }
    // The swap store cleared: its swap files go with it.
    for (const auto& c : cylinders) {
        c->photos.clear();
        c->scanned = false;
    }
    for (const auto& l : loaded)
        l->photos.clear();
    // Copied before the delete, as the new store goes on using the same folder. The photo numbers
    // were cleared above because they mean nothing in the new store.
    const std::string swap = store->swapFolder();
    delete store;
    store = new IMAGE_BUFFER_STORE;
    store->setSwapFolder(swap.c_str());
    return next;
}

void ZOOM_CALIBRATION_PAGE::run()
{
    // Cleared first, so during and after a failed run the page does not offer the previous zoom.
    found.store(0);
    setResultText(nullptr);
    dropMeasurers();
    auto& records = useLoaded.get() != 0 ? loaded : cylinders;
    // The loaded photos share the load step's scene lines.
    if (useLoaded.get() != 0)
        for (auto& l : loaded)
            l->frame = loaded.front()->frame;
    // Files are entered into the store only while a record has no photos, so a second calculation
    // reuses the entries. The load page clears the numbers to have a new folder read.
    if (useLoaded.get() != 0)
        for (auto& l : records)
            if (l->photos.empty())
                for (const std::string& f : l->files) {
                    int number = -1;
                    if (store->addFileEntry(&number, f.c_str()))
                        l->photos.push_back(number);
                }
    ZOOM_CYLINDER_SETUP setup;
    PAGE_WIDTHS widths{this, {}, &measurers_};
    // Each pass adds one entry to setup.cylinders and one to measurers_, even for an unused
    // cylinder. MeasureStoredPhoto depends on the equal indices.
    for (size_t k = 0; k < records.size(); ++k) {
        ZOOM_CYLINDER_RECORD& r = *records[k];
        ZOOM_CYLINDER c;
        c.used = r.use->get() != 0;
        c.diameter = std::fabs(r.diameter->get());
        double l = 0, t = 0, rr = 0, b = 0;
        r.frame.get(&l, &t, &rr, &b);
        // The middle of the yellow frame, scaled from a fraction to 512 rows: 0.25 and 0.75 give
        // 0.5 * 512 = 256.
        c.row = (t + b) / 2 * 512;
        c.photos = static_cast<int>(r.photos.size());
        setup.cylinders.push_back(c);
        // Measured through a photo cache over the store; the contours shown
        // through the cylinder's source when its option asks.
        PHOTO_WIDTH_MEASURER* m = nullptr;
        if (c.used) {
            // The photo station owns its cache (true) and the cache takes the store station. The
            // preview goes through the scanned record's source even for loaded photos, because
            // only those sources were given the preview options.
            auto* photos = new ZOOM_CACHE_PHOTOS(new ZOOM_PHOTO_CACHE(new STORE_PHOTOS(store, r.photos)), true);
            m = new PHOTO_WIDTH_MEASURER(photos, 100, &PreviewMeasured,
                                         static_cast<PHOTO_SOURCE*>(&cylinders[k]->source));
        }
        measurers_.push_back(m);
    }
    setup.byHandle = byHandle.get() != 0;
    setup.handleOffset = handleOffset.get();
    setup.incline = incline.get() != 0;
    // A width hook replaces function and data together, as each function expects its own data. The
    // local widths is enough, since the calculation ends within this call.
    setup.width = width ? width : &MeasureStoredPhoto;
    setup.data = width ? widthData : &widths;
    setup.page = this;
    const std::string report = reportFile.empty() ? ZoomReportPath() : reportFile;
    CalculateZoomByCylinders(setup, result, report.c_str());
    // The automatic offset is carried into the form as a starting point for a calculation by
    // handle; an offset entered by hand is not overwritten.
    if (result.found && !setup.byHandle)
        handleOffset.set(result.handleOffset);
    setMessageLine(0, ZoomCylinderResultRow(result).c_str());
    // Stored after the result is complete, because the main thread tests found before it reads the
    // zoom.
    found.store(result.found ? 1 : 0);
    dropMeasurers();
}

// ---- the chain ----

namespace zoom_cylinder_detail {

// The folder page as an entry of the form.
class FOLDER_ENTRY : public GROUP_COMPONENT {
public:
    void attach(EDIT_PANEL* panel) override { page.attach(panel); }
    void layOut(GROUP_PLACE_FN fn, int x, int y, void* user) override { page.layout(fn, x, y, user); }
    void leave(GROUP_VISIT_FN fn, void* user) override { page.forEachControl(fn, user); }
    FOLDER_PAGE page{"Select folder:", "", "Zoom", 492};
};

}  // namespace zoom_cylinder_detail

ZOOM_LOAD_PAGE::ZOOM_LOAD_PAGE(const char* title, ZOOM_CALIBRATION_PAGE* result)
    : SETTINGS_FORM_STEP(title, "Load images.", nullptr), result(result), folder_(new FOLDER_ENTRY)
{
    addLabelEntry("Choose the base folder with photo images.");
    addLabelEntry("Images will be taken from the subfolders 'C1'...'C5'.");
    addItem(FORM_SPACE, "", nullptr, nullptr, 8);
    addCustomEntry(folder_, nullptr, nullptr, 0, 0, 0, 26);
}

ZOOM_LOAD_PAGE::~ZOOM_LOAD_PAGE()
{
    delete folder_;
}

void ZOOM_LOAD_PAGE::create(EDIT_PANEL* frame)
{
    folder_->page.create(frame);
    SETTINGS_FORM_STEP::create(frame);
}

FOLDER_PAGE* ZOOM_LOAD_PAGE::folderPage()
{
    return &folder_->page;
}

WIZARD_STEP* ZOOM_LOAD_PAGE::runStep()
{
    // The form's values are taken over before the folder path is read.
    readBack();
    const std::string base = folder_->page.getPath();
    bool shown = false;
    for (auto& l : result->loaded) {
        // A refused or missing folder leaves the list empty, and that cylinder simply has no
        // photos. Clearing the numbers makes the next run enter the new files.
        ListZoomPhotos(ZoomLoadFolder(base, l->number), l->files);
        l->photos.clear();
        // One photo is previewed: the first file of the first cylinder where it loads. Both kinds
        // are tried whatever the extension says, and a failure passes on to the next cylinder.
        if (!shown && !l->files.empty()) {
            PHOTO_IMAGE photo;
            if (LoadPhotoFile(l->files.front().c_str(), &photo, 2) ||
                LoadPhotoFile(l->files.front().c_str(), &photo, 3)) {
                PhotoPreview(&photo, nullptr, &preview_);
                shown = true;
            }
        }
    }
    result->useLoaded.set(1);
    return SETTINGS_FORM_STEP::runStep();
}


std::string ZoomOrdinal(int k)
{
    static const char* const first[3] = {"1st", "2nd", "3rd"};
    if (k >= 1 && k <= 3)
        return first[k - 1];
    return std::to_string(k) + "th";
}

// Makes and links all pages of both branches. A null host leaves them linked but not added, and
// the first choice not selected.
ZOOM_CYLINDER_CHAIN BuildZoomCylinderChain(WIZARD_HOST* host, const char* title, int count, WIZARD_STEP* back)
{
    ZOOM_CYLINDER_CHAIN chain;
    chain.result = new ZOOM_CALIBRATION_PAGE(count);
    chain.result->header.setTexts(title, "Result of tuning zoom calibration process.");
    ZOOM_CALIBRATION_PAGE* r = chain.result;

    chain.choice = new METHOD_CHOICE_STEP(title, "Select photo source for Zoom factor.");
    chain.choice->backPage = back;
    chain.choice->secondObserver = &r->useLoaded;  // choice 1: the loaded photos
    auto* images =
        new SETTINGS_FORM_STEP(title, "Set the required number of images.", "Wizard\\ZoomNumberOfImage.bmp");
    images->addItem(FORM_SLIDER, "Number of images:", nullptr, &r->imageCount, 1, 400);
    images->addItem(FORM_SPACE, "", nullptr, nullptr, 10);
    images->addItem(FORM_CHECK, "Preview photo during scan", nullptr, &r->previewPhoto);
    images->addItem(FORM_CHECK, "Preview contour during calculation", nullptr, &r->previewContour);
    images->backPage.set(chain.choice);
    chain.imageCount = images;

    auto* calc = new SETTINGS_FORM_STEP(title, "Start calculation.", "Wizard\\ZoomCaliberSizeImage.bmp");
    calc->addItem(FORM_OPTIONAL_NUMBER, "Define pixel by handle", &r->byHandle, &r->handleOffset, 3, 1);
    calc->addItem(FORM_CHECK, "Consider cylinder incline", nullptr, &r->incline);
    chain.calculation = calc;

    for (int k = 1; k <= count; ++k) {
        ZOOM_CYLINDER_RECORD* c = r->cylinders[k - 1].get();
        const std::string ordinal = ZoomOrdinal(k);
        // The calculation form and the caliber page edit the same use flag and diameter through
        // the record's pointers, so a change in one holds for the other.
        calc->addItem(FORM_OPTIONAL_NUMBER, CaliberText("Use %s diameter:", ordinal.c_str()).c_str(), c->use,
                      c->diameter, 3, 1);
        auto* caliber = new ZOOM_CALIBER_PAGE(title, ordinal.c_str(), c->use, c->diameter);
        auto* lines = new SCENE_LINE_STEP("Wizard\\ZoomFrameScanImage.bmp");
        lines->header.setTexts(title, "Set the position of the green and yellow lines in the scene.");
        // The yellow lines write into the record's frame, from which the result page's run takes
        // the row to measure.
        lines->lines.yellow = &c->frame;
        // The address of the pointer, not the store itself, so the scan finds the new store after
        // the result page has replaced it.
        auto* scan = new ZOOM_CYLINDER_SCAN_PAGE(ordinal.c_str(), c, &r->store);
        scan->header.setTexts(title, CaliberText("Scan images for %s caliber.", ordinal.c_str()).c_str());
        caliber->nextPage = lines;
        lines->starter = scan;
        lines->nextPage = scan;
        chain.caliberPages.push_back(caliber);
        chain.linePages.push_back(lines);
        chain.scanPages.push_back(scan);
    }
    calc->starter = r;
    calc->nextPage = r;
    // With no cylinders the list is empty and front would be undefined.
    if (count > 0)
        images->nextPage = chain.caliberPages.front();

    auto* load = new ZOOM_LOAD_PAGE(title, r);
    chain.load = load;
    auto* loadLines = new SCENE_LINE_STEP("Wizard\\ZoomFrameScanImage.bmp");
    loadLines->header.setTexts(title, "Set the position of the green and yellow lines in the scene.");
    // One line step serves the whole loaded branch: it edits the first record's frame, and run
    // copies that to the others.
    if (!r->loaded.empty())
        loadLines->lines.yellow = &r->loaded.front()->frame;
    loadLines->nextPage = calc;
    load->nextPage = loadLines;
    load->backPage.set(chain.choice);
    chain.loadLines = loadLines;

    // The calculation goes back to the branch the choice took.
    chain.choice->addChoice("Snapshot new series of photo.", images,
                            count > 0 ? static_cast<WIZARD_STEP*>(chain.scanPages.back()) : images);
    chain.choice->addChoice("Load photo series from folders.", load, loadLines);
    // The third argument of each choice is the last page of its branch, so Back from the
    // calculation leads to the last scan page or to the load branch's lines.
    chain.choice->setObserver(&calc->backPage);

    if (host) {
        host->addPage(chain.choice);
        host->addPage(images);
        for (int k = 0; k < count; ++k) {
            host->addPage(chain.caliberPages[k]);
            host->addPage(chain.linePages[k]);
            host->addPage(chain.scanPages[k]);
        }
        host->addPage(calc);
        host->addPage(load);
        host->addPage(loadLines);
        host->addPage(r);
        chain.choice->selectChoice(0);  // made by the host: the snapshot checked
    }
    return chain;
}
