#pragma once
// The zoom calibration with cylinders: per cylinder its record (use flag,
// diameter, scene lines and photos), the scan page that turns it through
// a series of photos and checks with contours that it did not move, the
// listing of photos of an earlier calibration, and the result page that
// calculates the zoom factor and, left forward, sets it and keeps or
// removes the photos.
//
// The pages belong to the main thread; their procedures run on the tuning
// worker.

#include "KavemApi.h"
#include "ui/station/ImageBufferStore.h"
#include "ui/station/SettingsForm.h"
#include "ui/station/TuneRecords.h"
#include "ui/station/WizardPage.h"
#include "ui/station/ZoomCalibration.h"

#include <memory>
#include <string>
#include <vector>

class CHECK_BOX;
class CONTOUR;
class PHOTO_IMAGE;
class PHOTO_WIDTH_MEASURER;

struct KAVEM_API ZOOM_CYLINDER_RECORD {
    // Cylinders 1-3: zoom values 32-34 and the caliber's own use flag;
    // later ones their own holders.
    explicit ZOOM_CYLINDER_RECORD(int number);

    int number;  // from 1
    INT_VALUE* use;
    DOUBLE_VALUE* diameter;
    FRAME_RECORD frame;  // the scene lines: the yellow frame
    INT_HOLDER imageCount{400};
    // The scan's count: its own, or the chain's shared one.
    INT_VALUE* images = &imageCount;
    ZOOM_PHOTO_SOURCE source;  // the scan's photos, taken through its cache
    std::vector<int> photos;  // numbers in the page's store
    std::vector<std::string> files;  // loaded photos
    bool scanned = false;

    INT_HOLDER ownUse{1};
    DOUBLE_HOLDER ownDiameter;
    ZOOM_DOUBLE_VALUE zoomDiameter;
};

// ".bmp" files, then ".jpg" files of the folder (either case), each sorted
// by name. A folder with a drive letter is refused (false).
KAVEM_API bool ListZoomPhotos(const std::string& folder, std::vector<std::string>& files);
// The record's folder under the base folder: base + "/C%i" (base empty:
// "C%i"); relative folders lie in the working folder.
KAVEM_API std::string ZoomLoadFolder(const std::string& base, int number);

enum : int {
    ZOOM_SCAN_NONE = 0,
    ZOOM_SCAN_ACCEPTABLE = 1,
    ZOOM_SCAN_SMALL = 2,
    ZOOM_SCAN_LARGE = 3,
};

// The scan page of one cylinder ("Scan images for %s caliber.").
class KAVEM_API ZOOM_CYLINDER_SCAN_PAGE : public WIZARD_PAGE {
public:
    ZOOM_CYLINDER_SCAN_PAGE(const char* ordinal, ZOOM_CYLINDER_RECORD* cylinder, IMAGE_BUFFER_STORE** store,
                            TUNE_TASK_ITEM* taskEntry = nullptr);
    ~ZOOM_CYLINDER_SCAN_PAGE() override;

    const char* nextText() override;
    int buttonFlags() override;
    void run() override;
    // After an acceptable scan the chain moves on by itself.
    void runEnded() override;

    // A contour of the cylinder as it stands (the caller's), or null; on
    // the worker. The default makes the marking panel's contour station on
    // the main thread and waits for its contour on the worker.
    typedef CONTOUR* (*CONTOUR_FN)(void* data);
    // Photo i of n (the motor at i x 360 / n degrees), or null.
    typedef const PHOTO_IMAGE* (*PHOTO_FN)(int index, int count, void* data);
    CONTOUR_FN takeContour;
    PHOTO_FN takePhoto;
    void* hookData = nullptr;

    ZOOM_CYLINDER_RECORD* cylinder;
    IMAGE_BUFFER_STORE** store;
    std::string ordinal;
    std::atomic<int> skip{0};
    std::atomic<int> result{ZOOM_SCAN_NONE};
    std::atomic<int> advancePending{0};
};

// The lines of a scan check: message lines 2, 3 and 4 for the comparison's
// answer, the shift (mm) and which contours were missing.
KAVEM_API void ZoomScanLines(int comparison, double shift, bool before, bool after, std::string lines[3]);

// The result page ("Result of tuning zoom calibration process."). Its
// procedure is the calculation, started by the calculation page.
class KAVEM_API ZOOM_CALIBRATION_PAGE : public WIZARD_PAGE {
public:
    // count cylinders; the calibration folder is named by the local time.
    explicit ZOOM_CALIBRATION_PAGE(int count, TUNE_TASK_ITEM* taskEntry = nullptr);
    ~ZOOM_CALIBRATION_PAGE() override;

    void create(EDIT_PANEL* frame) override;
    const char* nextText() override;
    WIZARD_STEP* runStep() override;
    void run() override;
    // The boxes enabled as the result and the photos allow.
    void updateBoxes();

    // Width of photo j of cylinder k at the row; default: the photo
    // source's width measurer over the cylinder's photos.
    ZOOM_PHOTO_WIDTH_FN width = nullptr;
    void* widthData = nullptr;

    std::vector<std::unique_ptr<ZOOM_CYLINDER_RECORD>> cylinders;
    std::vector<std::unique_ptr<ZOOM_CYLINDER_RECORD>> loaded;
    // The chain's source choice: 1 for the loaded photos.
    INT_HOLDER useLoaded{0};
    // Every cylinder's scan count and photo preview.
    INT_HOLDER imageCount{400};
    INT_HOLDER previewPhoto{0};
    INT_HOLDER previewContour{0};
    INT_HOLDER byHandle{0};
    DOUBLE_HOLDER handleOffset;
    INT_HOLDER incline{0};
    IMAGE_BUFFER_STORE* store;
    std::string folder;  // "Calibration/Zoom/<date>"
    std::string reportFile;  // default: ZoomReportPath()
    ZOOM_CYLINDER_RESULT result;
    std::atomic<int> found{0};
    CHECK_BOX* removeBox = nullptr;
    CHECK_BOX* setBox = nullptr;
    int photosWritten = 0;

private:
    std::vector<PHOTO_WIDTH_MEASURER*> measurers_;
    void dropMeasurers();
};

class FOLDER_PAGE;
class WIZARD_HOST;
namespace zoom_cylinder_detail {
class FOLDER_ENTRY;
}

// The load page ("Load images."): its texts and the "Select folder:"
// field. Next lists each loaded record's photos under the folder's "C%i"
// (the working folder without one), shows the first in the scene and makes
// the calculation use the loaded photos.
class KAVEM_API ZOOM_LOAD_PAGE : public SETTINGS_FORM_STEP {
public:
    ZOOM_LOAD_PAGE(const char* title, ZOOM_CALIBRATION_PAGE* result);
    ~ZOOM_LOAD_PAGE() override;
    void create(EDIT_PANEL* frame) override;
    WIZARD_STEP* runStep() override;
    FOLDER_PAGE* folderPage();

    ZOOM_CALIBRATION_PAGE* result;

private:
    zoom_cylinder_detail::FOLDER_ENTRY* folder_;
    OBJECT_REF preview_;
};

class METHOD_CHOICE_STEP;

// The pages of a cylinder calibration chain, registered with the host.
struct ZOOM_CYLINDER_CHAIN {
    METHOD_CHOICE_STEP* choice = nullptr;  // the chain's first page
    SETTINGS_FORM_STEP* imageCount = nullptr;
    ZOOM_CALIBRATION_PAGE* result = nullptr;
    SETTINGS_FORM_STEP* calculation = nullptr;
    ZOOM_LOAD_PAGE* load = nullptr;
    WIZARD_STEP* loadLines = nullptr;
    std::vector<WIZARD_STEP*> caliberPages, linePages;
    std::vector<ZOOM_CYLINDER_SCAN_PAGE*> scanPages;
};

// "1st", "2nd", "3rd", then "%ith".
KAVEM_API std::string ZoomOrdinal(int k);

// The chain of count cylinders under the title, registered in this order:
// the photo-source choice (going back to back) and the image count step;
// per cylinder its caliber page, scene-line step and scan page; then the
// calculation page, the load page and the load scene-line step; the
// result page last. The choice "Snapshot new series of photo." leads to
// the image count and the scans, "Load photo series from folders." to the
// load page; the calculation goes back to the branch taken, and uses the
// loaded photos after the load branch. The host owns the pages.
KAVEM_API ZOOM_CYLINDER_CHAIN BuildZoomCylinderChain(WIZARD_HOST* host, const char* title, int count,
                                                     WIZARD_STEP* back = nullptr);
