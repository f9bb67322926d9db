#include "ui/station/TuneChains.h"

#include "Device/StationState.h"
#include "devoru/Devoru.h"
#include "ui/station/BackgroundPage.h"
#include "ui/station/BackgroundSteps.h"
#include "ui/station/CameraRotationPage.h"
#include "ui/station/ContourSource.h"
#include "ui/station/FourModelsPage.h"
#include "ui/station/GridPage.h"
#include "ui/station/HolderForm.h"
#include "ui/station/HolderPlanePages.h"
#include "ui/station/OffsetZoomPage.h"
#include "ui/station/PixelRatioPages.h"
#include "ui/station/PyramidPages.h"
#include "ui/station/SceneLineSteps.h"
#include "ui/station/SettingsForm.h"
#include "ui/station/TuneRecords.h"
#include "ui/station/TuneSteps.h"
#include "ui/station/VerticalFlipPage.h"
#include "ui/station/WizardFrame.h"
#include "ui/station/WizardPage.h"
#include "ui/station/WizardTexts.h"
#include "ui/station/ZoomCalibration.h"
#include "ui/station/ZoomCylinderPages.h"

#include <initializer_list>
#include <vector>

namespace {

constexpr const char* ChainkScanNew = "Scan new set of contours";
constexpr const char* ChainkFrameLines = "Set the position of the green and yellow lines in the scene.";
constexpr const char* ChainkRequiredImages = "Set the required number of images.";
constexpr const char* ChainkSourceOfContours = "Select the source of obtaining contours.";
constexpr const char* ChainkSettingsDiffer = "Settings of loaded contours differ from the current settings.";

// Deleted with the host's frame, after its pages.
template <class T>
T* ChainOwn(WIZARD_HOST* host, T* object)
{
    host->addCleanup([](void* p) { delete static_cast<T*>(p); }, object);
    return object;
}

const char* ChainText(const WIZARD_TEXT_LOOKUP* texts, int id) { return texts ? texts->text(id) : WizardText(id); }

void ChainAddPages(WIZARD_HOST* host, std::initializer_list<WIZARD_STEP*> pages)
{
    for (WIZARD_STEP* p : pages)
        host->addPage(p);
}

void ChainAppendLines(PICTURE_STEP* step, std::initializer_list<const char*> lines)
{
    for (const char* l : lines)
        step->appendLine(-1, l);
}

SCENE_LINE_STEP* ChainSceneStep(const char* picture, const char* title, const char* description,
                                HOLDER_LINE_RECORD* holderLine = nullptr)
{
    auto* s = new SCENE_LINE_STEP(picture, holderLine);
    s->header.setTexts(title, description);
    return s;
}

// The frames' step before a scan: view mode 1, frame 1 from the green
// frame or a plain record, frame 2 from yellow.
SCENE_LINE_STEP* ChainFrameLinesStep(const char* picture, const char* title, GREEN_FRAME_RECORD* green,
                                     FRAME_RECORD* frame1, FRAME_RECORD* yellow)
{
    SCENE_LINE_STEP* s = ChainSceneStep(picture, title, ChainkFrameLines);
    s->lines.viewMode = 1;
    s->lines.green = green;
    s->lines.frame1 = frame1;
    s->lines.yellow = yellow;
    return s;
}

// "Set the required number of images." for the count.
template <class STEP>
STEP* ChainImageCount(STEP* step, const char* title, INT_VALUE* count)
{
    step->header.setTexts(title, ChainkRequiredImages);
    step->addImageCount(count);
    return step;
}

// The photo-source choice of the zoom and rotation chains; see
// ChainOfferSeries.
METHOD_CHOICE_STEP* ChainPhotoChoice(const char* title, const char* description, WIZARD_STEP* back)
{
    auto* choice = new METHOD_CHOICE_STEP(title, description);
    choice->backPage = back;
    return choice;
}

// A new series from first (data for the observer) or a photo file, which
// has no pages here and stays disabled.
void ChainOfferSeries(METHOD_CHOICE_STEP* choice, WIZARD_STEP* first, WIZARD_STEP* data, PAGE_HOLDER* observer,
                      INT_VALUE* secondObserver)
{
    choice->addChoice("Snapshot new series of photo.", first, data);
    choice->addChoice("Load photo from file.", nullptr);
    choice->setObserver(observer);
    choice->secondObserver = secondObserver;
}

// A contour source step with its two branches (first and last steps).
CONTOUR_SOURCE_STEP* ChainSourceStep(const char* title, const char* description, const char* scanText,
                                     const char* fileText, TUNE_CONTOUR_SOURCE* contours, WIZARD_STEP* back,
                                     PAGE_HOLDER* processBack, WIZARD_STEP* scanFirst, WIZARD_STEP* scanLast,
                                     WIZARD_STEP* fileFirst, WIZARD_STEP* fileLast)
{
    auto* s = new CONTOUR_SOURCE_STEP(title, description, scanText, fileText, contours);
    s->backPage.set(back);
    s->processBack = processBack;
    s->scanFirst = scanFirst;
    s->scanLast = scanLast;
    s->fileFirst = fileFirst;
    s->fileLast = fileLast;
    return s;
}

// A chain end handed on through a result step's continuation. The holder
// plane and background result steps hand on no result text, so the
// mode's summary stays as it was.
class ChainTaskContinuation : public STEP_CONTINUATION, public PLANE_CONTINUATION {
public:
    explicit ChainTaskContinuation(TUNE_TASK_ITEM* end) : end_(end) {}
    virtual ~ChainTaskContinuation() = default;
    WIZARD_STEP* nextPage(int) override { return end_ ? end_->finish(nullptr) : nullptr; }
    WIZARD_STEP* next(void*) override { return end_ ? end_->finish(nullptr) : nullptr; }

private:
    TUNE_TASK_ITEM* end_;
};

// The result record starts with the station's holder plane, no part found.
void ChainStartWithHolderPlane(HOLDER_PLANE_RESULT_STEP* result)
{
    PLANE plane;
    GetHolderPlane(&plane);
    const double n[3] = {plane.normal.x, plane.normal.y, plane.normal.z};
    result->record.setPlane(n, plane.d);
    result->record.update(0, -1);
}

// The background page with its settings step (its starter and next).
struct ChainBackgroundPair {
    BACKGROUND_PAGE* page;
    SETTINGS_FORM_STEP* settings;
};

ChainBackgroundPair ChainMakeBackgroundPair(WIZARD_HOST* host, const char* title, WIZARD_STEP* back, WIZARD_STEP* next,
                                            int mode)
{
    auto* count = ChainOwn(host, new INT_HOLDER(20));
    auto* source = ChainOwn(host, new BACKGROUND_PHOTO_SOURCE);
    auto* page = new BACKGROUND_PAGE(count, source, nullptr, next);
    page->header.setTexts(title, "Calculating background image.");
    count->set(50);
    page->correctBackground.set(mode);
    auto* settings =
        new SETTINGS_FORM_STEP(title, "Empty screen and set number of images.", "Wizard\\BackgroundImage.bmp");
    settings->addItem(FORM_SLIDER, "Number of images", nullptr, count, 1, 1000);
    settings->starter = page;
    settings->nextPage = page;
    settings->backPage.set(back);
    return {page, settings};
}

}  // namespace

WIZARD_STEP* BuildBackgroundChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end)
{
    const char* title = "Find background and 2D-transformation.";
    auto* choice = new METHOD_CHOICE_STEP(title, "Select photo source for background.");
    choice->backPage = back;
    auto* file = new PHOTO_FILE_STEP;
    file->header.setTexts(title, "Select the file containing background image.");
    file->backPage.set(choice);
    ChainBackgroundPair pair = ChainMakeBackgroundPair(host, title, choice, nullptr, 0);
    auto* result = new BACKGROUND_RESULT_STEP;
    file->nextPage = result;

    auto* grid = new GRID_PAGE(end);
    grid->header.setTexts("The results of the search of the 2D-transformation.",
                          "Please confirm to set and use the obtained 2D-transformation.");
    auto* choice2 = new METHOD_CHOICE_STEP(title, "Select photo source for 2D-transformation.");
    choice2->backPage = result;
    auto* snap = ChainSceneStep("Wizard\\2DTransformImage.bmp", title, "Insert grid caliber into the set.");
    snap->lines.viewMode = 2;
    snap->nextPage = grid;
    snap->starter = grid;
    snap->backPage.set(choice2);
    auto* file2 = new PHOTO_FILE_STEP(grid, grid);
    file2->header.setTexts(title, "Select the file containing 2D-transformation image.");
    file2->file.dialogTitle = "Select the file containing 2D-transformation image.";
    file2->backPage.set(choice2);

    choice->addChoice("Snapshot new photo.", pair.settings, pair.page);
    choice->addChoice("Load photo with background from file.", file, file);
    choice->setObserver(&result->backPage);
    choice2->addChoice("Snapshot new photo.", snap, snap);
    choice2->addChoice("Load photo with 2D-transformation from file.", file2, file2);
    choice2->setObserver(&grid->backPage);

    ChainAddPages(host, {choice, file, pair.settings, pair.page, result, choice2, snap, file2, grid});
    choice->selectChoice(0);
    choice2->selectChoice(1);
    return choice;
}

WIZARD_STEP* BuildZoomGaugeChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end)
{
    const char* title = "Find Zoom factor of scene.";
    auto* page = new ZOOM_GAUGE_PAGE(end);
    page->header.setTexts(title, "Result of tuning zoom calibration process.");

    auto* file = new PHOTO_FILE_STEP;
    file->header.setTexts(title, "Select the file containing caliber image.");
    file->file.dialogTitle = "Select the file containing caliber image.";
    auto* fileLines = ChainSceneStep("Wizard\\ZoomFrameScanImage.bmp", title, ChainkFrameLines);
    fileLines->backPage.set(file);
    fileLines->lines.green = &page->green;
    fileLines->lines.yellow = &page->frame;
    auto* choice = ChainPhotoChoice(title, "Select photo source for Zoom factor.", back);
    file->backPage.set(choice);
    auto* caliber = ChainSceneStep("Wizard\\ZoomCaliberImage.bmp", title, "Insert caliber into scanner.");
    caliber->backPage.set(choice);
    auto* lines =
        ChainFrameLinesStep("Wizard\\ZoomFrameScanImage.bmp", title, &page->green, nullptr, &page->frame);
    lines->backPage.set(caliber);
    auto* count = ChainImageCount(new NUMBER_STEP_NEXT(title, nullptr), title, &page->source.imageCount);
    auto* form = new SETTINGS_FORM_STEP(title, "Check the caliber diameters.", "Wizard\\ZoomCaliberSizeImage.bmp");
    const char* const uses[ZOOM_GAUGE_COUNT] = {"Use Small diameter for calibration",
                                                "Use Medium diameter for calibration",
                                                "Use Large diameter for calibration"};
    const char* const sizes[ZOOM_GAUGE_COUNT] = {"Small diameter:", "Medium diameter:", "Large diameter:"};
    for (int i = 0; i < ZOOM_GAUGE_COUNT; ++i)
        form->addItem(FORM_CHECK, uses[i], nullptr, &page->use[i]);
    for (int i = 0; i < ZOOM_GAUGE_COUNT; ++i)
        form->addItem(FORM_NUMBER, sizes[i], nullptr, &page->diameters[i]);
    auto* preview = ChainOwn(host, new INT_HOLDER(0));
    page->source.previewPhotoOption = preview;
    form->addItem(FORM_CHECK, "Preview image", nullptr, preview);
    form->lines.green = &page->green;
    form->lines.yellow = &page->frame;
    form->starter = page;
    form->nextPage = page;
    fileLines->nextPage = form;

    ChainOfferSeries(choice, caliber, count, &form->backPage, &page->source.useCurrentPhoto);
    ChainAddPages(host, {file, fileLines, choice, caliber, lines, count, form, page});
    choice->selectChoice(0);
    return choice;
}

WIZARD_STEP* BuildZoomCylinderChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end)
{
    ZOOM_CYLINDER_CHAIN set = BuildZoomCylinderChain(host, "Find Zoom factor of scene using cylinders.", 5, back);
    set.result->taskEntry = end;
    return set.choice;
}

WIZARD_STEP* BuildFlipChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end)
{
    const char* title = "Find vertical flip of camera.";
    auto* page = new VERTICAL_FLIP_PAGE(end);
    page->header.setTexts(title, "Result of tuning vertical flip process.");
    page->source.imageCount.set(100);
    auto* caliber = ChainSceneStep("Wizard\\ZoomCaliberImage.bmp", title, "Insert caliber into scanner.");
    auto* lines =
        ChainFrameLinesStep("Wizard\\ZoomFrameScanImage.bmp", title, nullptr, &page->cameraFrame, &page->guides);
    auto* count = ChainImageCount(new NUMBER_STEP_START(title, page, nullptr), title, &page->source.imageCount);
    auto* file =
        new CONTOUR_FILE_STEP(title, "Select the file containing the caliber contours.",
                              "Caliber source:", "Select the file containing the caliber contours.", &page->source);
    auto* settings = new CONTOUR_SETTINGS_STEP(title, WizardText(22), &page->source);
    auto* loaded = ChainSceneStep("Wizard\\ZoomFlipLoadFrameImage.bmp", title, ChainkFrameLines);
    loaded->backPage.set(file);
    loaded->lines.source = &page->source;
    loaded->lines.frame1 = &page->cameraFrame;
    loaded->lines.yellow = &page->guides;
    loaded->starter = page;
    loaded->nextPage = page;
    file->settingsStep = settings;
    file->nextStep = loaded;
    auto* source =
        ChainSourceStep(title, ChainkSourceOfContours, ChainkScanNew, "Load a set of contours of the caliber from file",
                        &page->source, back, &page->backPage, caliber, count, file, loaded);
    caliber->backPage.set(source);
    file->backPage.set(source);
    ChainAddPages(host, {source, caliber, lines, count, page, file, settings, loaded});
    return source;
}

WIZARD_STEP* BuildCameraRotationChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end)
{
    const char* title = "Find Camera rotation angle.";
    auto* page = new CAMERA_ROTATION_PAGE(end);
    page->header.setTexts(title, "Result of tuning Camera rotation calibration process.");
    auto* choice = ChainPhotoChoice(title, "Select photo source for Camera rotation.", back);
    auto* caliber = ChainSceneStep("Wizard\\CameraRotateImage.bmp", title, "Insert caliber into scanner.");
    caliber->backPage.set(choice);
    auto* lines = ChainFrameLinesStep("Wizard\\CameraRotateFrameScanImage.bmp", title, nullptr, &page->cameraFrame,
                                      &page->guides);
    lines->backPage.set(caliber);
    auto* count = ChainImageCount(new NUMBER_STEP_START(title, page, nullptr), title, &page->source.imageCount);
    ChainOfferSeries(choice, caliber, count, &page->backPage, &page->selection);
    ChainAddPages(host, {choice, caliber, lines, count, page});
    choice->selectChoice(0);
    return choice;
}

WIZARD_STEP* BuildPixelRatioChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end)
{
    const char* title = "Find height to width relationship of camera pixel.";
    auto* apply = new PIXEL_RATIO_APPLY_PAGE(end);
    apply->header.setTexts(title, "Result of tuning dx/dy process.");
    auto* choice = new METHOD_CHOICE_STEP(title, "Select photo or contour source.", true);
    choice->backPage = back;
    choice->secondObserver = &apply->sourceMode;
    // The cylinder pages, the choice, the table and the apply page.
    AddPixelRatioPages(host, apply, choice, [&](CYLINDER_PAGE* first, VERTICAL_SERIES_PAGE* lastSeries) {
        if (apply->snapshot)
            choice->addChoice("Snapshot new series of photo.", first, lastSeries, 2);
        else
            choice->addChoice("Snapshot new series of photo.", nullptr, nullptr, 0);
        // No load pages: both stay disabled.
        choice->addChoice("Load photo series from folders.", nullptr, nullptr, 3);
        choice->addChoice("Load contour series from mmd file.", nullptr, nullptr, 4);
        host->addPage(choice);
    });
    choice->selectChoice(apply->snapshot ? 0 : 2);
    return choice;
}

WIZARD_STEP* BuildLegacyPixelRatioChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end)
{
    // The setting "Use Pyramid for dx/dy", stored under this key.
    const bool pyramid = StationSettingInt("Use Pyramid for Dy/Dx", 0) != 0;
    TUNE_CONTOUR_SOURCE* contours;
    WIZARD_PAGE* page;
    PICTURE_STEP* picture;
    PICTURE_STEP* lines;
    NUMBER_STEP_NEXT* count;
    CONTOUR_FILE_STEP* file;
    SCENE_LINE_STEP* loaded;
    TUNE_STEP* last;
    PAGE_HOLDER* processBack;
    if (pyramid) {
        auto* p = new PYRAMID_RATIO_PAGE(end);
        p->header.setTexts(WizardText(38), nullptr);
        p->source.imageCount.set(400);
        contours = &p->source;
        page = p;
        picture = new PICTURE_STEP(WizardText(2), WizardText(10), WizardText(11));
        lines = new GREEN_LINE_STEP(WizardText(3), &p->green, &p->holderLine);
        lines->header.setTexts(WizardText(12), WizardText(13));
        ChainAppendLines(lines, {WizardText(14), WizardText(15)});
        file = new CONTOUR_FILE_STEP(WizardText(18), WizardText(19), "Pyramid source:", WizardText(20), contours);
        loaded =
            ChainSceneStep("Wizard\\PyramidDashedContourImage.bmp", WizardText(25), WizardText(26), &p->holderLine);
        ChainAppendLines(loaded, {WizardText(27), WizardText(28)});
        auto* angles = new PYRAMID_ANGLES_STEP(WizardText(35), WizardText(36), p);
        last = angles;
        processBack = &angles->backPage;
        count = new NUMBER_STEP_NEXT(WizardText(16), last);
        count->addImageCount(&contours->imageCount);
    } else {
        auto* p = new CYLINDER_RATIO_PAGE(end);
        p->header.setTexts(WizardText(38), nullptr);
        p->source.imageCount.set(1);
        p->lines.set(0.45, 3.0, 0.55, 3.0);
        p->lineCount.set(100);
        contours = &p->source;
        page = p;
        picture = new PICTURE_STEP(WizardText(4), WizardText(10), WizardText(30));
        auto* l = ChainSceneStep("Wizard\\DyDxCylinderGreenYellowImage.bmp", WizardText(12), WizardText(33));
        l->lines.green = &p->green;
        l->lines.yellow = &p->lines;
        lines = l;
        file = new CONTOUR_FILE_STEP(WizardText(18), WizardText(32), "Cylinder source:", WizardText(31), contours);
        loaded = ChainSceneStep("Wizard\\DyDxCylinderYellowImage.bmp", WizardText(25), WizardText(34));
        loaded->lines.yellow = &p->lines;
        auto* form = new SETTINGS_FORM_STEP(WizardText(35), WizardText(37), "Wizard\\DyDxCylinderSizeImage.bmp");
        form->addLabelEntry("Parameter of cylinder");
        form->addItem(FORM_NUMBER, "Diameter, mm", nullptr, ChainOwn(host, new ZOOM_DOUBLE_VALUE(38)));
        form->addLabelEntry("");
        form->addItem(FORM_SLIDER, "Number of lines:", nullptr, &p->lineCount, 1, 1000);
        form->starter = p;
        form->nextPage = p;
        last = form;
        processBack = &form->backPage;
        // A lying cylinder is taken once.
        count = new NUMBER_STEP_NEXT(WizardText(16), last);
        count->addItem("Number of images:", &contours->imageCount, 1, 1);
    }
    count->header.setTexts(WizardText(16), WizardText(17));
    loaded->lines.source = contours;
    loaded->backPage.set(file);
    auto* settings = new CONTOUR_SETTINGS_STEP(WizardText(21), WizardText(22), contours);
    file->settingsStep = settings;
    file->nextStep = loaded;
    auto* source = ChainSourceStep(WizardText(6), WizardText(7), WizardText(8), WizardText(pyramid ? 9 : 29), contours,
                                   back, processBack, picture, count, file, loaded);
    file->backPage.set(source);
    ChainAddPages(host, {source, picture, lines, count, file, settings, loaded, last, page});
    return source;
}

WIZARD_STEP* BuildHolderFormChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end)
{
    const char* title = "Adjustment of the holder form.";
    auto* page = new HOLDER_FORM_PAGE(end);
    page->header.setTexts(title, "Result of process.");
    page->name.set(1, "New Holder");
    page->holderFrame.set(0.01, 0.7, 0.99, 0.9);
    page->band.set(0.2, 0.3);
    page->lineCount.set(10);
    TUNE_CONTOUR_SOURCE* contours = &page->source;

    auto* select = new HOLDER_SELECT_STEP(&page->name);
    select->header.setTexts(title, "Create new holder or select existing.");
    select->backPage.set(back);
    auto* list = new HOLDER_LIST_STEP(title, "Select holder from list.", nullptr, nullptr, nullptr, select,
                                      &HolderChosenFromList, &page->name);
    select->existingNext = list;
    auto* picture = new PICTURE_STEP("Wizard\\CylinderImage.bmp", title, "Put cylinder into the scanner.");
    const std::initializer_list<const char*> blueLines = {
        "Change position of yellow and blue lines",  "in scene.",
        "Yellow lines must go across the calibr.",   "",
        "Blue lines. The top and bottom lines must", "go across the holder. The left and right",
        "lines must be outside of the holder."};
    auto blueTexts = [&](BLUE_LINE_STEP* step) {
        step->header.setTexts(title, "Setting yellow and blue lines.");
        int k = 1;
        for (const char* l : blueLines)
            step->appendLine(k++, l);
    };
    auto* blue = new BLUE_LINE_STEP("Wizard\\TuneHolderBlueImage.bmp", &page->band, &page->holderFrame);
    blueTexts(blue);
    auto* count = new NUMBER_STEP_START(title, page, page);
    count->header.setTexts(title, "Select number of images and lines on every image.");
    count->addItem("Number of images:", &contours->imageCount, 1, 3600);
    count->addItem("Number of lines:", &page->lineCount, 2, 100);
    auto* file =
        new CONTOUR_FILE_STEP(title, "Select the file containing the cylinder contours",
                              "Cylinder source:", "Select the file containing the cylinder contours", contours);
    auto* settings = new CONTOUR_SETTINGS_STEP(title, ChainkSettingsDiffer, contours);
    auto* blue2 =
        new BLUE_LINE_STEP_START("Wizard\\TuneHolderBlueImage.bmp", &page->band, &page->holderFrame, page, nullptr);
    blueTexts(blue2);
    file->settingsStep = settings;
    file->nextStep = blue2;
    auto* source = ChainSourceStep(title, ChainkSourceOfContours, ChainkScanNew,
                                   "Load a set of contours of the cylinder from file", contours, select,
                                   &page->backPage, picture, count, file, blue2);
    select->newNext = source;
    file->backPage.set(source);
    ChainAddPages(host, {select, list, source, picture, blue, count, file, settings, blue2, page});
    return select;
}

WIZARD_STEP* BuildFullHolderPlaneChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end)
{
    auto* result = new HOLDER_PLANE_RESULT_STEP;
    result->header.setTexts(WizardText(150), WizardText(151));
    ChainStartWithHolderPlane(result);
    result->mask = PLANE_NORMAL_SET | PLANE_DISTANCE_SET;
    auto* done = ChainOwn(host, new ChainTaskContinuation(end));
    result->continuation = done;
    PLANE_RESULT_RECORD* record = &result->record;

    auto* list = new HOLDER_LIST_STEP(WizardText(51), WizardText(52), "Do not use accuracy holder form control",
                                      &result->holderChoice, nullptr, back, nullptr, nullptr);
    auto* choice = new METHOD_CHOICE_STEP("Adjustment of the holder plane.",
                                          "Select one of 3 adjustment modes of the holder plane.");
    choice->backPage = list;
    auto* manual = new MANUAL_PLANE_STEP(record, choice, result);

    // By brilliant: the whole plane.
    auto* brilliant = new HOLDER_BRILLIANT_PAGE(record, BRILLIANT_PLANE_WHOLE, result);
    brilliant->header.setTexts(WizardText(81), WizardText(82));
    TUNE_CONTOUR_SOURCE* b = &brilliant->source;
    auto* bPicture = new PICTURE_STEP("Wizard\\DiamondImage.bmp", WizardText(62), WizardText(63));
    auto* bGreen =
        new GREEN_LINE_STEP("Wizard\\DiamondGreenDashedImage.bmp", &brilliant->green, &brilliant->holderLine);
    bGreen->header.setTexts(WizardText(64), WizardText(65));
    ChainAppendLines(bGreen, {WizardText(66), WizardText(67)});
    auto* bCount = new NUMBER_STEP_START("Select number of images for scanning diamond.", brilliant, brilliant);
    bCount->header.setTexts(WizardText(68), WizardText(69));
    bCount->addImageCount(&b->imageCount);
    auto* bFile = new CONTOUR_FILE_STEP(WizardText(70), WizardText(71), "Diamond source:", WizardText(72), b);
    auto* bSettings = new CONTOUR_SETTINGS_STEP(WizardText(73), WizardText(74), b);
    auto* bLoaded =
        new SCENE_LINE_STEP_AUTO("Wizard\\DiamondDashedContourImage.bmp", brilliant, &brilliant->holderLine);
    bLoaded->header.setTexts(WizardText(77), WizardText(78));
    ChainAppendLines(bLoaded, {WizardText(79), WizardText(80)});
    bLoaded->backPage.set(bFile);
    bLoaded->lines.source = b;
    bFile->settingsStep = bSettings;
    bFile->nextStep = bLoaded;
    auto* bSource = ChainSourceStep(WizardText(58), WizardText(59), WizardText(60), WizardText(61), b, choice,
                                    &brilliant->backPage, bPicture, bCount, bFile, bLoaded);
    bFile->backPage.set(bSource);

    // By pyramid (the slope), then by brilliant (the distance).
    const char* pairTitle = "Adjustment of the holder plane using pyramid and brilliant.";
    const char* slopeTitle = "Adjustment of the holder plane slope using pyramid.";
    const char* heightTitle = "Adjustment of the holder plane height using brilliant.";
    const char* dottedLines = "Set the position of the dotted line in the scene.";
    const char* greenDotted = "Set the position of the green and dotted line in the scene.";
    auto* slope = new HOLDER_SLOPE_PAGE(record);
    slope->header.setTexts(slopeTitle, "The process of searching of the holder plane slope.");
    TUNE_CONTOUR_SOURCE* s = &slope->source;
    auto* sPicture = new PICTURE_STEP("Wizard\\PyramidImage.bmp", slopeTitle, "Put the pyramid into the scanner.");
    auto* sGreen = new GREEN_LINE_STEP("Wizard\\PyramidGreenDashedImage.bmp", &slope->green, &slope->holderLine);
    sGreen->header.setTexts(slopeTitle, greenDotted);
    ChainAppendLines(sGreen, {"Dotted line should be placed slightly higher", "than holder."});
    auto* angles = new PYRAMID_ANGLES_STEP(slopeTitle, "Check the pyramid angles.", slope);
    auto* sCount = ChainImageCount(new NUMBER_STEP_NEXT(slopeTitle, angles), slopeTitle, &s->imageCount);
    auto* sFile = new CONTOUR_FILE_STEP(slopeTitle, "Select the file containing the pyramid contours.",
                                        "Pyramid source:", "Select the file containing the pyramid contours", s);
    auto* sSettings = new CONTOUR_SETTINGS_STEP(slopeTitle, ChainkSettingsDiffer, s);
    auto* sLoaded =
        ChainSceneStep("Wizard\\PyramidDashedContourImage.bmp", slopeTitle, dottedLines, &slope->holderLine);
    ChainAppendLines(sLoaded, {"Dotted line should be placed slightly higher", "than holder."});
    sLoaded->backPage.set(sFile);
    sLoaded->lines.source = s;
    sFile->settingsStep = sSettings;
    sFile->nextStep = sLoaded;
    auto* sSource = ChainSourceStep(pairTitle, ChainkSourceOfContours, ChainkScanNew,
                                    "Load a set of contours of the pyramid from file", s, choice, &angles->backPage, sPicture,
                                    sCount, sFile, sLoaded);
    sFile->backPage.set(sSource);

    auto* height = new HOLDER_BRILLIANT_PAGE(record, BRILLIANT_PLANE_DISTANCE, result);
    height->header.setTexts(WizardText(140), WizardText(141));
    TUNE_CONTOUR_SOURCE* h = &height->source;
    auto* hPicture =
        new PICTURE_STEP("Wizard\\DiamondImage.bmp", heightTitle, "Put into the scanner good cut brilliant.");
    auto* hGreen = new GREEN_LINE_STEP("Wizard\\DiamondGreenDashedImage.bmp", &height->green, &height->holderLine);
    hGreen->header.setTexts(heightTitle, greenDotted);
    ChainAppendLines(hGreen, {"Dotted line should be placed through the 'Star'", "facets of the brilliant."});
    auto* hCount = new NUMBER_STEP_START("Select number of images for scanning diamond.", height, height);
    hCount->header.setTexts(heightTitle, "Select number of images for scanning diamond.");
    hCount->addImageCount(&h->imageCount);
    auto* hFile = new CONTOUR_FILE_STEP(heightTitle, ChainkSourceOfContours,
                                        "Diamond source:", "Select the file containing the diamond contours", h);
    auto* hSettings = new CONTOUR_SETTINGS_STEP(heightTitle, ChainkSettingsDiffer, h);
    auto* hLoaded =
        ChainSceneStep("Wizard\\DiamondDashedContourImage.bmp", heightTitle, dottedLines, &height->holderLine);
    ChainAppendLines(hLoaded, {"Dotted line should be placed through the 'Star'", "facets of the brilliant."});
    hLoaded->backPage.set(hFile);
    hLoaded->lines.source = h;
    hLoaded->starter = height;
    hLoaded->nextPage = height;
    hFile->settingsStep = hSettings;
    hFile->nextStep = hLoaded;
    auto* hSource = ChainSourceStep(heightTitle, ChainkSourceOfContours, ChainkScanNew,
                                    "Load a set of contours of the diamond from file", h, nullptr, &height->backPage,
                                    hPicture, hCount, hFile, hLoaded);
    hFile->backPage.set(hSource);

    choice->addChoice("Searching the holder plane by brilliant", bSource, brilliant);
    choice->addChoice("Searching the holder plane by pyramid and brilliant", sSource, height);
    choice->addChoice("Manual set the holder plane", manual, manual);
    choice->setObserver(&result->backPage);

    ChainAddPages(host,
                  {list,      choice,   manual,   bSource, bPicture, bGreen,    bCount,    bFile,   bSettings, bLoaded,
                   brilliant, sSource,  sPicture, sGreen,  sCount,   sFile,     sSettings, sLoaded, angles,    slope,
                   hSource,   hPicture, hGreen,   hCount,  hFile,    hSettings, hLoaded,   height,  result});
    choice->selectChoice(1);
    return list;
}

WIZARD_STEP* BuildHorizontalOffsetChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end)
{
    const char* title = "Find temporary horisontal offset.";
    auto* page = new OFFSET_ZOOM_PAGE(end);
    page->header.setTexts(title, "Result of tuning temporary horisontal offset.");
    page->source.imageCount.set(20);
    auto* cylinder = ChainSceneStep("Wizard\\CylinderImage.bmp", title, "Put cylinder into the scanner.");
    auto* lines =
        ChainFrameLinesStep("Wizard\\ZoomFrameScanImage.bmp", title, nullptr, &page->cameraFrame, &page->guides);
    auto* form = new SETTINGS_FORM_STEP(title, "Set the diameter of cylinder.", "Wizard\\ExpressTuneImage.bmp");
    form->addLabelEntry("Parameter of cylinder");
    form->addItem(FORM_NUMBER, "Diameter, mm", nullptr, ChainOwn(host, new ZOOM_DOUBLE_VALUE(OFFSET_ZOOM_DIAMETER)));
    auto* count = ChainImageCount(new NUMBER_STEP_START(title, page, nullptr), title, &page->source.imageCount);
    auto* source =
        ChainSourceStep(title, ChainkSourceOfContours, ChainkScanNew, "Load a set of contours of the caliber from file",
                        &page->source, back, &page->backPage, cylinder, count, nullptr, nullptr);
    cylinder->backPage.set(source);
    ChainAddPages(host, {source, cylinder, lines, form, count, page});
    return source;
}

WIZARD_STEP* BuildHolderPlaneChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end,
                                   const WIZARD_TEXT_LOOKUP* texts, int flags)
{
    auto* result = new HOLDER_PLANE_RESULT_STEP;
    result->header.setTexts(ChainText(texts, 150), ChainText(texts, 151));
    result->mask = PLANE_NORMAL_SET | PLANE_DISTANCE_SET;
    result->continuation = ChainOwn(host, new ChainTaskContinuation(end));
    auto* list =
        new HOLDER_LIST_STEP(ChainText(texts, 51), ChainText(texts, 52), "Do not use accuracy holder form control",
                             &result->holderChoice, nullptr, back, nullptr, nullptr);
    auto* choice = new METHOD_CHOICE_STEP(ChainText(texts, 51), "Select one of adjustment modes of the holder plane.");
    choice->backPage = list;
    choice->setObserver(&result->backPage);
    std::vector<WIZARD_STEP*> optional;
    if (flags & TUNE_CHAIN_MANUAL_PLANE) {
        auto* manual = new MANUAL_PLANE_STEP(&result->record, choice, result);
        ChainAppendLines(manual, {"Use moving and rotating object in scene", "to find correct holder plane position."});
        choice->addChoice("Manual set the holder plane", manual, manual);
        optional.push_back(manual);
    }
    if (flags & TUNE_CHAIN_FOUR_MODELS) {
        auto* models = new FOUR_MODELS_PAGE(&result->record, texts);
        models->nextPage = result;
        auto* note = ChainSceneStep("Wizard\\I4Description.bmp", ChainText(texts, 51),
                                    "Find from 1 to 4 diamonds for adjust holder plane.");
        ChainAppendLines(note,
                         {"You need have 4 scanned models of diamond", "at 0, 90, 180 and 270 degrees.",
                          "Now you can load them from other files using", "Start\\Find models...' command."});
        note->backPage.set(choice);
        note->nextPage = models;
        choice->addChoice("Find holder plane using 4 previously scanned diamond", note, models);
        optional.push_back(note);
        optional.push_back(models);
    }
    ChainStartWithHolderPlane(result);
    for (WIZARD_STEP* p : optional)
        host->addPage(p);
    ChainAddPages(host, {result, list, choice});
    choice->selectChoice((flags >> TUNE_CHAIN_CHOICE_SHIFT) & 3);
    return list;
}

WIZARD_STEP* BuildStationBackgroundChain(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end,
                                         const WIZARD_TEXT_LOOKUP*, int flags)
{
    const char* title = "Find background.";
    auto* result = new BACKGROUND_RESULT_STEP(ChainOwn(host, new ChainTaskContinuation(end)));
    auto* choice = new METHOD_CHOICE_STEP(title, "Select one of adjustment modes of the background.");
    choice->backPage = back;
    choice->setObserver(&result->backPage);
    if (flags & TUNE_CHAIN_STANDARD_BACKGROUND) {
        ChainBackgroundPair pair = ChainMakeBackgroundPair(host, title, choice, result, 0);
        choice->addChoice("Standard snaps background", pair.settings, pair.page);
        ChainAddPages(host, {pair.page, pair.settings});
    }
    if (flags & TUNE_CHAIN_BEHIND_HOLDER) {
        ChainBackgroundPair pair = ChainMakeBackgroundPair(host, title, choice, result, 1);
        choice->addChoice("Correct background behind holder", pair.settings, pair.page);
        ChainAddPages(host, {pair.page, pair.settings});
    }
    ChainAddPages(host, {result, choice});
    choice->selectChoice((flags >> TUNE_CHAIN_CHOICE_SHIFT) & 3);
    return choice;
}
