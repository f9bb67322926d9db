/*
 * Leads the user through photographing calibrated cylinders lying and then standing, and turns the
 * two pixel diameters into a dx/dy value for the camera. AddPixelRatioPages makes and links the
 * pages around one shared record. Form pages write the user's choices into it, series pages
 * measure on their own run and store a ratio when left, the table page forms the total, and the
 * last page applies it and disposes of the photos and contours. A series page's lists are touched
 * by its run, so code outside it first stops the run or waits for it.
 */
#include "ui/station/PixelRatioPages.h"

#include "Device/EngineDevice.h"
#include "Diamond/SampleStatistics.h"
#include "Photo/PhotoImage.h"
#include "Photo/ZoomStates.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "ui/contours/ContourList.h"
#include "ui/photo/CameraPanel.h"
#include "ui/station/TunePhotos.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const char kPrpTitle[] = "Find height to width relationship of camera pixel.";
constexpr double kPrpSmallest = 1e-6;

// fn on the main thread, waited for.
void PrpOnMain(const std::function<void()>& fn)
{
    // On the main thread fn runs in place. From another thread it is passed by address, so the
    // caller's object must live until the call has returned.
    if (IsMainThread()) {
        fn();
        return;
    }
    RunOnMainThread([](void* f) { (*static_cast<const std::function<void()>*>(f))(); },
                    const_cast<std::function<void()>*>(&fn));
}

bool PrpChecked(const CHECK_BOX* box)
{
    // A box not yet made counts as unchecked, so pages can be asked about their state before
    // create.
    return box && box->isChecked();
}

NUMBER_EDIT* PrpNumberField(EDIT_PANEL* frame, int width, EDIT_CALLBACK changed, void* argument)
{
    auto* edit = new NUMBER_EDIT(frame, 0, 0, width);
    edit->setHeight(20);
    edit->setDecimals(4);
    if (changed)
        edit->setChangeCallback(changed, argument);
    return edit;
}

void PrpDeleteContours(std::vector<CONTOUR*>& contours)
{
    if (contours.empty())
        return;
    // The pointers move to a local list and the caller's list is emptied before the deletion, so
    // it does not hold deleted contours even for a moment.
    std::vector<OBJECT*> held(contours.begin(), contours.end());
    contours.clear();
    DeleteObjectsTogether(held);
}

void PrpDeleteImages(std::vector<PHOTO_IMAGE*>& images)
{
    if (images.empty())
        return;
    std::vector<OBJECT*> held(images.begin(), images.end());
    images.clear();
    DeleteObjectsTogether(held);
}

// For boxes whose state is read later, when the page is left, so a click has nothing to do.
int PrpNothing(void*)
{
    return 0;
}

int CylinderBoxToggled(void* page)
{
    static_cast<CYLINDER_PAGE*>(page)->boxToggled();
    return 0;
}

void CylinderDiameterChanged(void* page)
{
    static_cast<CYLINDER_PAGE*>(page)->diameterChanged();
}

int SetupBoxToggled(void* page)
{
    static_cast<VERTICAL_SETUP_PAGE*>(page)->boxToggled();
    return 0;
}

void SetupCountChanged(void* page)
{
    auto* p = static_cast<VERTICAL_SETUP_PAGE*>(page);
    // Stored at each change, so the series page finds the current count in the record without
    // asking this page.
    p->record->automaticCount = p->count->getValue();
}

int TakeOneMoreImage(void* page)
{
    auto* p = static_cast<PIXEL_RATIO_SERIES_PAGE*>(page);
    // The run calls takeOneImage itself and fills the same lists, so a click during a run is
    // dropped.
    if (p->isRunning())
        return 0;
    p->takeOneImage();
    p->refreshButtons();
    return 0;
}

int ResultRowToggled(void* row)
{
    static_cast<CYLINDER_RESULT_ROW*>(row)->changed();
    return 0;
}

void ResultRowEdited(void* row)
{
    // Tells the table without calling update(), which would set the fields again while the user is
    // typing in one.
    auto* r = static_cast<CYLINDER_RESULT_ROW*>(row);
    if (r->change)
        r->change(r->user);
}

int ManualBoxToggled(void* row)
{
    static_cast<MANUAL_RATIO_ROW*>(row)->refresh();
    return 0;
}

void TableRecompute(void* table)
{
    static_cast<PIXEL_RATIO_TABLE_PAGE*>(table)->recompute();
}

void TableRowRefresh(GROUP_COMPONENT* control, void*, int direction)
{
    // Directions other than 1 are ignored. The cast relies on this function being registered for
    // result rows alone.
    if (direction == 1)
        static_cast<CYLINDER_RESULT_ROW*>(control)->update();
}

void TableManualRefresh(GROUP_COMPONENT* control, void*, int direction)
{
    if (direction == 1)
        static_cast<MANUAL_RATIO_ROW*>(control)->refresh();
}

}  // namespace

std::string PixelRatioCylinderName(int index)
{
    static const char* const kFirst[] = {"1st Cylinder", "2nd Cylinder", "3rd Cylinder"};
    // The first three need their own endings; from index 3 on the number is built, so 3 gives "4th
    // Cylinder".
    if (index >= 0 && index < 3)
        return kFirst[index];
    char name[32];
    std::snprintf(name, sizeof name, "%ith Cylinder", index + 1);
    return name;
}

// ---- PIXEL_RATIO_FORM ----------------------------------------------------------------------

PIXEL_RATIO_FORM::PIXEL_RATIO_FORM(PIXEL_RATIO_CALIBRATION* record, int index, const char* subtitle,
                                   const char* picture)
    : SETTINGS_FORM_STEP(kPrpTitle, subtitle, picture), record(record), index(index)
{
}

void PIXEL_RATIO_FORM::entered()
{
    SETTINGS_FORM_STEP::entered();
    // Without a camera at the time the record was made, the page stays a plain form and the
    // overlay and zoom values are left alone.
    if (!record || !record->cameraPresent)
        return;
    // The call flips the overlay, so its state is asked first; otherwise entering with the overlay
    // on would turn it off.
    if (!CameraSwitch())
        ToggleCameraOverlay(nullptr);
    if (ZOOM_SYSTEM* zoom = GetZoomSystem()) {
        const int zero = 0;
        zoom->setValue(150, PROPERTY_INT, &zero);
    }
    ApplyZoomStateSettings();
}

void PIXEL_RATIO_FORM::leaving()
{
    SETTINGS_FORM_STEP::leaving();
    // The same test the other way round: the overlay is switched off if it is on, whoever switched
    // it on.
    if (record && record->cameraPresent && CameraSwitch())
        ToggleCameraOverlay(nullptr);
}

// ---- CYLINDER_PAGE -------------------------------------------------------------------------

CYLINDER_PAGE::CYLINDER_PAGE(PIXEL_RATIO_CALIBRATION* record, int index)
    : PIXEL_RATIO_FORM(record, index, "Insert horisontal cylinder and adjust frames",
                       "Wizard\\DyDxCylinderGreenYellowImage.bmp")
{
    for (const char* line :
         {"Insert a horisontal cylinder", "Adjust green and yellow frames", "Change the cylinder diameter if needed",
          "Turn off the cylinder to skip this stage", "", "Press \"Next\" to continue",
          "Press \"Skip\" to turn to other stage", "Press \"Finish\" to complete the calibration"})
        addLabelEntry(line);
    // The frames are the record's own, not copies, so moving them for one cylinder moves them for
    // the other lying cylinders too. The record must therefore outlive the page.
    if (record) {
        lines.frame1 = &record->fullFrames[0];
        lines.yellow = &record->verticalBand;
    }
}

CYLINDER_PAGE::~CYLINDER_PAGE()
{
    delete box;
    delete diameter;
}

void CYLINDER_PAGE::create(EDIT_PANEL* frame)
{
    PIXEL_RATIO_FORM::create(frame);
    box = new CHECK_BOX(frame->getWindow(), 0, 0, &CylinderBoxToggled, &CylinderBoxToggled, this,
                        PixelRatioCylinderName(index).c_str());
    group.addControl(box, 200, 18);
    diameter = PrpNumberField(frame, 64, &CylinderDiameterChanged, this);
    group.addEdit(diameter, 304, 16);
}

void CYLINDER_PAGE::entered()
{
    // The index is checked against the list because the list is a public member of the record and
    // its length is not fixed.
    if (record && index >= 0 && index < static_cast<int>(record->cylinders.size())) {
        const CYLINDER_ENTRY& entry = record->cylinders[index];
        SetBoxChecked(box, entry.enabled);
        if (diameter) {
            diameter->setValue(entry.diameter);
            diameter->setEnabled(entry.enabled);
        }
    }
    PIXEL_RATIO_FORM::entered();
}

bool CYLINDER_PAGE::checked() const
{
    return PrpChecked(box);
}

const char* CYLINDER_PAGE::nextText()
{
    // Matches runStep: an unchecked cylinder is skipped.
    return checked() ? "Next >>" : "Skip";
}

void CYLINDER_PAGE::boxToggled()
{
    // Goes to the record at once, since the table page and onFinish read it there and not from
    // this box.
    if (record && index >= 0 && index < static_cast<int>(record->cylinders.size()))
        record->cylinders[index].enabled = checked();
    if (diameter) {
        diameter->setEnabled(checked());
        diameter->textBox->redraw();
    }
    // The button text depends on the box, so the change has to be announced.
    link.notify(this);
}

void CYLINDER_PAGE::diameterChanged()
{
    if (record && diameter && index >= 0 && index < static_cast<int>(record->cylinders.size()))
        record->cylinders[index].diameter = diameter->getValue();
}

WIZARD_STEP* CYLINDER_PAGE::runStep()
{
    // Leaves out the three other pages of this cylinder and goes to the next cylinder, or to the
    // table after the last one.
    if (!checked())
        return skipPage;
    return PIXEL_RATIO_FORM::runStep();
}

WIZARD_STEP* CYLINDER_PAGE::onFinish()
{
    // From this cylinder on, those without a ratio are switched off so that the table does not
    // count them. Finishing at index 2 with nothing measured there or later turns off 2, 3 and 4;
    // a later cylinder that already has a ratio stays in, and earlier ones are not touched.
    if (record)
        for (int k = index; k >= 0 && k < static_cast<int>(record->cylinders.size()); ++k)
            if (!record->cylinders[k].hasRatio)
                record->cylinders[k].enabled = false;
    return tablePage;
}

// ---- VERTICAL_SETUP_PAGE -------------------------------------------------------------------

VERTICAL_SETUP_PAGE::VERTICAL_SETUP_PAGE(PIXEL_RATIO_CALIBRATION* record, int index)
    : PIXEL_RATIO_FORM(record, index, "Insert vertical cylinder and adjust frames",
                       "Wizard\\DyDxVCylinderGreenYellowImage.bmp")
{
    for (const char* line : {"Insert a vertical cylinder", "Adjust green and yellow frames",
                             "Select number of automatic scanned images", "", "Press \"Next\" to continue"})
        addLabelEntry(line);
    // A second pair of frames, shared by the standing cylinders, so adjusting them does not
    // disturb the frames for lying ones.
    if (record) {
        lines.frame1 = &record->fullFrames[1];
        lines.yellow = &record->horizontalBand;
    }
}

VERTICAL_SETUP_PAGE::~VERTICAL_SETUP_PAGE()
{
    delete box;
    delete count;
}

void VERTICAL_SETUP_PAGE::create(EDIT_PANEL* frame)
{
    PIXEL_RATIO_FORM::create(frame);
    box = new CHECK_BOX(frame->getWindow(), 0, 0, &SetupBoxToggled, &SetupBoxToggled, this,
                        "Scan automatic images");
    group.addControl(box, 192, 18);
    count = new INT_SLIDER(frame, 0, 0, 96, 0);
    count->setStandardHeight();
    // The lower limit of 1 keeps the count usable as a divisor for the turning step.
    count->setRange(1, 1000);
    count->setCallback(&SetupCountChanged, this);
    group.addSliderField(count, 354, 16);
}

void VERTICAL_SETUP_PAGE::entered()
{
    if (record) {
        SetBoxChecked(box, record->automaticScan);
        if (count) {
            count->setValue(record->automaticCount);
            count->setEnabled(record->automaticScan);
        }
    }
    PIXEL_RATIO_FORM::entered();
}

void VERTICAL_SETUP_PAGE::boxToggled()
{
    // With the box off the series page takes a single image and does not turn the motor.
    if (record)
        record->automaticScan = PrpChecked(box);
    if (count)
        count->setEnabled(PrpChecked(box));
    link.notify(this);
}

// ---- PIXEL_RATIO_SERIES_PAGE ---------------------------------------------------------------

PIXEL_RATIO_SERIES_PAGE::PIXEL_RATIO_SERIES_PAGE(PIXEL_RATIO_CALIBRATION* record, int index, bool standing)
    : WIZARD_PAGE(7, nullptr), record(record), index(index), standing(standing)
{
}

PIXEL_RATIO_SERIES_PAGE::~PIXEL_RATIO_SERIES_PAGE()
{
    // Comes first, because a run still going would add to the lists deleted below.
    stopRun();
    PrpDeleteImages(images);
    PrpDeleteContours(contours);
    if (statistics)
        statistics->release();
    delete button;
}

void PIXEL_RATIO_SERIES_PAGE::create(EDIT_PANEL* frame)
{
    WIZARD_PAGE::create(frame);
    header.setTexts(kPrpTitle,
                    standing ? "Take images for vertical cylinder" : "Take images for horisontal cylinder");
    button = new BITMAP_CONTROL(frame->getWindow(), 0, 0, 160, 24, &TakeOneMoreImage, this);
    button->setText("Take one more image");
    group.addControl(button, 300, 8);
}

const char* PIXEL_RATIO_SERIES_PAGE::nextText()
{
    // While a run goes on the button stops it, and runStep tests the same condition first.
    if (isRunning())
        return "Stop";
    return hasResult() ? "Next >>" : "Skip";
}

void PIXEL_RATIO_SERIES_PAGE::setButtonEnabled(bool on)
{
    // The run calls this from its own thread, while controls belong to the main thread. Capturing
    // this is sound because the call is waited for.
    PrpOnMain([this, on] {
        if (button) {
            button->enable(on);
            button->redraw();
        }
    });
}

void PIXEL_RATIO_SERIES_PAGE::clearResults()
{
    // paths holds files this page has written and not yet handed over, so repeating a series
    // deletes its earlier photos from disk. Their numbers are not used again, since the record's
    // counter is not lowered.
    for (const std::string& path : paths)
        std::remove(path.c_str());
    paths.clear();
    PrpDeleteImages(images);
    PrpDeleteContours(contours);
    if (statistics) {
        // The statistics object is given up and not emptied; takeOneImage makes a new one when it
        // finds null.
        statistics->release();
        statistics = nullptr;
    }
    median = 0;
}

// Takes, traces and measures one image, for the run and for the button alike. A step that fails
// yields null, which the next step accepts, so a failure ends in a message and not in an early
// return. The photo is kept even if it has no contour, and the contour even if it could not be
// measured.
void PIXEL_RATIO_SERIES_PAGE::takeOneImage()
{
    setMessageLine(0, "Take image...");
    PHOTO_IMAGE* image = record ? record->takeAveragedPhoto() : nullptr;
    if (image)
        images.push_back(image);
    setMessageLine(0, "Make image information...");
    CONTOUR* contour = record ? record->makeContour(image) : nullptr;
    if (contour)
        contours.push_back(contour);
    setMessageLine(0, "Caclulate diameter...");
    double d = 0;
    // A contour exists only if there is a record, so testing contour covers both pointers.
    const bool measuredOne =
        contour && (standing ? record->verticalDiameter(d, contour) : record->horizontalDiameter(d, contour));
    // Made even when this image failed, so the lines below need no null test.
    if (!statistics)
        statistics = MakeStoredSampleStatistics();
    char text[128];
    if (measuredOne) {
        statistics->add(d);
        // Stays true once one image has been measured. A later failure therefore leaves the median
        // of the good images standing and still shows it.
        found = true;
        // The figure shown as the average is the median, so a single bad image hardly moves it:
        // 100.1, 100.2 and 130 give 100.2.
        median = statistics->median();
        std::snprintf(text, sizeof text, "Diameter on last image: %.4f pix", d);
        setMessageLine(0, text);
    } else {
        setMessageLine(0, "Could not calculate diameter on last image");
    }
    if (found) {
        const int n = statistics->count();
        std::snprintf(text, sizeof text, "Average diameter on %i image%s %.4f pix", n, n > 1 ? "s" : "", median);
        setMessageLine(1, text);
    } else {
        setMessageLine(1, "Could not calculate average diameter");
    }
    // Gives the page for standing cylinders the chance to renew its ratio after each image, with
    // the median already up to date.
    measured(measuredOne);
}

void PIXEL_RATIO_SERIES_PAGE::saveImages(std::vector<PHOTO_IMAGE*>& list, const char* format)
{
    char prefix[96];
    // format must contain one %i and no other conversion. It receives the cylinder's number from
    // 1: index 0 turns "Horisontal_%i/Photo_" into "Horisontal_1/Photo_".
    std::snprintf(prefix, sizeof prefix, format, index + 1);
    if (record)
        record->savePhotos(&paths, list, prefix);
    // The images go whether or not they could be written, and the emptied list keeps a second
    // press from saving them twice.
    PrpDeleteImages(list);
}

void PIXEL_RATIO_SERIES_PAGE::nameContours(char letter)
{
    char name[64];
    for (size_t i = 0; i < contours.size(); ++i) {
        // The letter, the cylinder from 1 and the image from 1: the second lying image of the
        // first cylinder becomes "H1.002".
        std::snprintf(name, sizeof name, "%c%i.%03i", letter, index + 1, static_cast<int>(i + 1));
        SetObjectName(contours[i], name);
    }
}

void PIXEL_RATIO_SERIES_PAGE::collect(std::vector<std::string>& paths, std::vector<CONTOUR*>& contours,
                                      WIZARD_STEP* page)
{
    // The registered pointer has the general page type, so a page of another kind is passed over.
    auto* p = dynamic_cast<PIXEL_RATIO_SERIES_PAGE*>(page);
    if (!p)
        return;
    // The lists must not be moved while the run may still add to them.
    p->waitForRun();
    paths.insert(paths.end(), p->paths.begin(), p->paths.end());
    p->paths.clear();
    contours.insert(contours.end(), p->contours.begin(), p->contours.end());
    // Clearing completes the hand-over: the caller now owns the contours, and this page's
    // destructor will not delete them.
    p->contours.clear();
}

// ---- HORIZONTAL_SERIES_PAGE ----------------------------------------------------------------

HORIZONTAL_SERIES_PAGE::HORIZONTAL_SERIES_PAGE(PIXEL_RATIO_CALIBRATION* record, int index)
    : PIXEL_RATIO_SERIES_PAGE(record, index, false)
{
}

void HORIZONTAL_SERIES_PAGE::run()
{
    // Reset before the results are cleared; if it stayed true, a failed first image would report
    // an average over 0 images.
    found = false;
    setButtonEnabled(false);
    setMessageLine(0, "Clear images for stage...");
    clearResults();
    takeOneImage();
    refreshButtons();
    setButtonEnabled(true);
}

WIZARD_STEP* HORIZONTAL_SERIES_PAGE::runStep()
{
    if (isRunning())
        return WIZARD_PAGE::runStep();  // the stop request
    // isRunning may already be false while the run is still finishing, so its end is awaited
    // before the lists are used.
    waitForRun();
    saveImages(images, "Horisontal_%i/Photo_");
    nameContours('H');
    return nextPage;
}

// ---- VERTICAL_SERIES_PAGE ------------------------------------------------------------------

VERTICAL_SERIES_PAGE::VERTICAL_SERIES_PAGE(PIXEL_RATIO_CALIBRATION* record, int index)
    : PIXEL_RATIO_SERIES_PAGE(record, index, true)
{
}

VERTICAL_SERIES_PAGE::~VERTICAL_SERIES_PAGE()
{
    // The base destructor stops the run too, but by then intermediate and this class's overrides
    // are gone, so it has to happen here first.
    stopRun();
    PrpDeleteImages(intermediate);
}

void VERTICAL_SERIES_PAGE::measured(bool diameter)
{
    // Needs a measured lying diameter and a standing median large enough to divide by. If either
    // is missing, a ratio found from earlier images stays.
    if (diameter && horizontal && horizontal->found && median > kPrpSmallest) {
        ratioFound = true;
        // Lying over standing, scaled so that equal diameters give 256. Medians of 500 and 512
        // pixels give 500 / 512 * 256 = 250.
        ratio = horizontal->median / median * 256;
    }
    // An empty text is written when there is no ratio, which clears the line left by an earlier
    // run.
    char text[128] = "";
    if (ratioFound && record && index >= 0 && index < static_cast<int>(record->cylinders.size()))
        std::snprintf(text, sizeof text, "dx/dy on cylinder %.4f mm is %.4f", record->cylinders[index].diameter,
                      ratio);
    setMessageLine(3, text);
}

void VERTICAL_SERIES_PAGE::run()
{
    found = false;
    ratioFound = false;
    setButtonEnabled(false);
    setMessageLine(0, "Clear images for stage...");
    clearResults();
    // clearResults knows nothing of this extra list, so it is emptied separately.
    PrpDeleteImages(intermediate);
    const int n = record ? record->automaticCount : 0;
    if (record && record->automaticScan && n > 0) {
        // One photo before and one after the turn are kept apart from the series. They are saved
        // in a subfolder and not measured.
        if (PHOTO_IMAGE* photo = record->takeAveragedPhoto())
            intermediate.push_back(photo);
        double start = 0;
        // The position is noted so that the motor can be sent back; if it cannot be read, the
        // motor stays where the series ends.
        const bool known = EngineGetPosition(1, &start);
        // The stop request is noticed between images, so the image in progress is completed. The
        // return move and the last photo below still follow after a stop.
        for (int i = 0; i < n && isRunning(); ++i) {
            // Equal steps counted from 0 and not from the start position: 20 images give 0, 18 ..
            // 342. The 360.0 keeps the division from dropping fractions, as with 7 images.
            const ENGINE_ITEM target{1, i * 360.0 / n};
            EngineMove(&target, 1, true, nullptr, nullptr, nullptr);
            takeOneImage();
            refreshButtons();
        }
        if (known) {
            const ENGINE_ITEM back{1, start};
            EngineMove(&back, 1, true, nullptr, nullptr, nullptr);
        }
        if (PHOTO_IMAGE* photo = record->takeAveragedPhoto())
            intermediate.push_back(photo);
    } else {
        takeOneImage();
        refreshButtons();
    }
    setButtonEnabled(true);
}

WIZARD_STEP* VERTICAL_SERIES_PAGE::runStep()
{
    if (isRunning())
        return WIZARD_PAGE::runStep();  // the stop request
    waitForRun();
    saveImages(images, "Vertical_%i/Photo_");
    // These files are added to paths as well, so they are removed together with the series photos
    // if the user asks for that.
    saveImages(intermediate, "Vertical_%i/Intermediate/Photo_");
    nameContours('V');
    if (record && index >= 0 && index < static_cast<int>(record->cylinders.size())) {
        CYLINDER_ENTRY& entry = record->cylinders[index];
        // Written in both cases, so repeating the series without success withdraws a ratio
        // reported earlier.
        entry.hasRatio = ratioFound;
        if (ratioFound)
            entry.ratio = ratio;
    }
    return nextPage;
}

// ---- CYLINDER_RESULT_ROW -------------------------------------------------------------------

CYLINDER_RESULT_ROW::CYLINDER_RESULT_ROW(int index) : index(index) {}

CYLINDER_RESULT_ROW::~CYLINDER_RESULT_ROW()
{
    delete box;
    delete diameter;
    delete label;
    delete ratio;
    delete open;
    delete autoBox;
    delete close;
}

void CYLINDER_RESULT_ROW::create(EDIT_PANEL* frame)
{
    DesktopWindow* window = frame->getWindow();
    box = new CHECK_BOX(window, 0, 0, &ResultRowToggled, &ResultRowToggled, this,
                        PixelRatioCylinderName(index).c_str());
    group.addControl(box, 0, 2);
    diameter = PrpNumberField(frame, 64, &ResultRowEdited, this);
    group.addEdit(diameter, 104, 0);
    label = MakeWizardLabel(frame, "mm, produced dx/dy", 184, 184);
    group.addControl(label, 174, 2);
    ratio = PrpNumberField(frame, 80, &ResultRowEdited, this);
    group.addEdit(ratio, 306, 0);
    open = MakeWizardLabel(frame, "(", 184, 184);
    group.addControl(open, 390, 2);
    autoBox = new CHECK_BOX(window, 0, 0, &ResultRowToggled, &ResultRowToggled, this, "auto");
    // Starts on, so the row shows the measured ratio until the user chooses to type one.
    SetBoxChecked(autoBox, true);
    group.addControl(autoBox, 398, 2);
    close = MakeWizardLabel(frame, ")", 184, 184);
    group.addControl(close, 444, 2);
}

bool CYLINDER_RESULT_ROW::included() const
{
    return PrpChecked(box);
}

bool CYLINDER_RESULT_ROW::automatic() const
{
    return PrpChecked(autoBox);
}

void CYLINDER_RESULT_ROW::update()
{
    // The form may refresh a row before create has made its controls.
    if (!box)
        return;
    // A row that was not measured, or has "auto" off, keeps the number in its field.
    if (measured && automatic())
        ratio->setValue(measuredRatio);
    diameter->setEnabled(included());
    autoBox->enable(included());
    // The ratio can be typed only in a counted row with "auto" off; otherwise the next update
    // could overwrite it.
    ratio->setEnabled(included() && !automatic());
    for (Control* c : {static_cast<Control*>(box), static_cast<Control*>(autoBox)})
        c->redraw();
    diameter->textBox->redraw();
    ratio->textBox->redraw();
}

void CYLINDER_RESULT_ROW::changed()
{
    // Comes before the callback because the table reads the ratio field: ticking "auto" again must
    // restore the measured number before the mean is formed.
    update();
    if (change)
        change(user);
}

// ---- MANUAL_RATIO_ROW ----------------------------------------------------------------------

MANUAL_RATIO_ROW::~MANUAL_RATIO_ROW()
{
    delete box;
    delete value;
}

void MANUAL_RATIO_ROW::create(EDIT_PANEL* frame)
{
    box = new CHECK_BOX(frame->getWindow(), 0, 0, &ManualBoxToggled, &ManualBoxToggled, this,
                        "Manualy set dx/dy calibration value");
    group.addControl(box, 0, 2);
    // No change callback is needed: the table page reads this field when it is left.
    value = PrpNumberField(frame, 80, nullptr, nullptr);
    group.addEdit(value, 306, 0);
}

bool MANUAL_RATIO_ROW::manual() const
{
    return PrpChecked(box);
}

void MANUAL_RATIO_ROW::refresh()
{
    if (!value)
        return;
    // A value typed by hand is left alone. Unticking the box brings back the last computed one,
    // provided the rows gave a valid mean.
    if (computedValid && !manual())
        value->setValue(computed);
    value->setEnabled(manual());
    value->textBox->redraw();
}

// ---- PIXEL_RATIO_TABLE_PAGE ----------------------------------------------------------------

PIXEL_RATIO_TABLE_PAGE::PIXEL_RATIO_TABLE_PAGE(PIXEL_RATIO_CALIBRATION* record, Tune_Process* starter,
                                               WIZARD_STEP* applyPage)
    : SETTINGS_FORM_STEP(kPrpTitle, "Calculation dx/dy", nullptr), record(record)
{
    this->starter = starter;
    nextPage = applyPage;
    addCustomEntry(nullptr, nullptr, nullptr, 0, 0, 16, 0);
    addLabelEntry("Dx/dy measurements for calibrated cylinders:");
    for (int i = 0; i < PIXEL_RATIO_CYLINDERS; ++i) {
        // The rows are made by the page and deleted in its destructor; manualRow is a member, so
        // the form entry merely points to it.
        rows[i] = new CYLINDER_RESULT_ROW(i);
        // Any change in a row leads back to recompute, which keeps the result field in step with
        // the table.
        rows[i]->change = &TableRecompute;
        rows[i]->user = this;
        addCustomEntry(rows[i], &TableRowRefresh, this, 16, 0, 0, i == PIXEL_RATIO_CYLINDERS - 1 ? 40 : 20);
    }
    addLabelEntry("Result:");
    addCustomEntry(&manualRow, &TableManualRefresh, this, 16, 0, 0, 40);
}

PIXEL_RATIO_TABLE_PAGE::~PIXEL_RATIO_TABLE_PAGE()
{
    for (CYLINDER_RESULT_ROW* row : rows)
        delete row;
}

void PIXEL_RATIO_TABLE_PAGE::create(EDIT_PANEL* frame)
{
    for (CYLINDER_RESULT_ROW* row : rows)
        row->create(frame);
    manualRow.create(frame);
    SETTINGS_FORM_STEP::create(frame);
}

void PIXEL_RATIO_TABLE_PAGE::entered()
{
    for (int i = 0; i < PIXEL_RATIO_CYLINDERS; ++i) {
        CYLINDER_RESULT_ROW* row = rows[i];
        const bool known = record && i < static_cast<int>(record->cylinders.size());
        // A cylinder missing from the record is shown as an excluded row of zeros.
        const CYLINDER_ENTRY entry = known ? record->cylinders[i] : CYLINDER_ENTRY{false, 0, false, 0};
        row->measured = known && entry.hasRatio;
        row->measuredRatio = known ? entry.ratio : 0;
        // A ratio typed with "auto" off survives leaving the page and coming back, whereas the
        // diameter below is reloaded from the record. Diameters typed in this table act as weights
        // here and are not written back.
        if (row->automatic())
            row->ratio->setValue(row->measuredRatio);
        SetBoxChecked(row->box, known && entry.enabled);
        row->diameter->setValue(known ? entry.diameter : 0);
    }
    // Runs once the five rows are filled, so the mean does not mix old and new rows.
    recompute();
    SETTINGS_FORM_STEP::entered();
}

void PIXEL_RATIO_TABLE_PAGE::recompute()
{
    std::vector<PIXEL_RATIO_ROW> values;
    // Rows without controls have no fields to read. Excluded rows are passed on with their flag,
    // and CombinePixelRatios leaves them out.
    for (CYLINDER_RESULT_ROW* row : rows)
        if (row->box)
            values.push_back({row->included(), row->diameter->getValue(), row->ratio->getValue()});
    double total = 0;
    // When no mean can be formed, computed keeps its old value, and computedValid keeps refresh
    // from showing it.
    manualRow.computedValid = CombinePixelRatios(values, total);
    if (manualRow.computedValid)
        manualRow.computed = total;
    manualRow.refresh();
}

WIZARD_STEP* PIXEL_RATIO_TABLE_PAGE::runStep()
{
    if (record && manualRow.value) {
        // Read from the field, so the total is the computed mean or the typed value, whichever the
        // user sees.
        record->total = manualRow.value->getValue();
        // A total at or below 1e-6 would make the camera pixel's height 0.
        record->totalValid = PixelRatioTotalUsable(record->total);
    }
    return SETTINGS_FORM_STEP::runStep();
}

// ---- PIXEL_RATIO_APPLY_PAGE ----------------------------------------------------------------

PIXEL_RATIO_APPLY_PAGE::PIXEL_RATIO_APPLY_PAGE(TUNE_TASK_ITEM* taskEntry)
    : WIZARD_PAGE(7, taskEntry), shared(std::make_shared<PIXEL_RATIO_CALIBRATION>()), record(*shared)
{
}

PIXEL_RATIO_APPLY_PAGE::~PIXEL_RATIO_APPLY_PAGE()
{
    // The run reads the record and writes message lines, so it has to end before anything is
    // deleted.
    stopRun();
    delete removeImages;
    delete removeContours;
    delete apply;
}

void PIXEL_RATIO_APPLY_PAGE::create(EDIT_PANEL* frame)
{
    WIZARD_PAGE::create(frame);
    header.setTexts(kPrpTitle, "Result of tuning dx/dy process.");
    DesktopWindow* window = frame->getWindow();
    removeImages = new CHECK_BOX(window, 0, 0, &PrpNothing, &PrpNothing, this, "Remove intermediate images");
    SetBoxChecked(removeImages, true);
    group.addControl(removeImages, 24, 80);
    removeContours = new CHECK_BOX(window, 0, 0, &PrpNothing, &PrpNothing, this, "Remove intermediate contours");
    SetBoxChecked(removeContours, true);
    group.addControl(removeContours, 24, 100);
    // Both directions of the box refresh the buttons, because nextText switches between "Set" and
    // "Skip" with it.
    apply = new CHECK_BOX(
        window, 0, 0,
        [](void* page) {
            static_cast<PIXEL_RATIO_APPLY_PAGE*>(page)->refreshButtons();
            return 0;
        },
        [](void* page) {
            static_cast<PIXEL_RATIO_APPLY_PAGE*>(page)->refreshButtons();
            return 0;
        },
        this, "Set the obtained dx/dy calibration");
    group.addControl(apply, 24, 140);
}

void PIXEL_RATIO_APPLY_PAGE::layout(GROUP_PLACE_FN place, int x, int y, void* data)
{
    // Worked out anew at each layout, since the table page may have changed the total. A valid
    // total ticks the box and an unusable one clears and disables it.
    const bool valid = record.totalValid && PixelRatioTotalUsable(record.total);
    SetBoxChecked(apply, valid);
    if (apply)
        apply->enable(valid);
    WIZARD_PAGE::layout(place, x, y, data);
}

const char* PIXEL_RATIO_APPLY_PAGE::nextText()
{
    if (isRunning())
        return "Stop";
    return PrpChecked(apply) && record.totalValid ? "Set" : "Skip";
}

void PIXEL_RATIO_APPLY_PAGE::run()
{
    char text[96];
    // The run merely reports; the camera is changed in runStep, after the user has confirmed.
    if (record.totalValid && PixelRatioTotalUsable(record.total)) {
        std::snprintf(text, sizeof text, "Total dx/dy calibration: %.4f.", record.total);
        setMessageLine(0, text);
    } else {
        setMessageLine(0, "Could not calculate dx/dy calibration");
    }
}

WIZARD_STEP* PIXEL_RATIO_APPLY_PAGE::runStep()
{
    if (isRunning())
        return WIZARD_PAGE::runStep();  // the stop request
    waitForRun();
    std::string result;
    // applyTotal is not reached with the box off. If it refuses, result stays empty and the task
    // finishes without a text.
    if (PrpChecked(apply) && record.applyTotal()) {
        char text[96];
        std::snprintf(text, sizeof text, "Set dx/dy calibration %.4f.\n", record.total);
        result = text;
    }
    std::vector<std::string> paths;
    std::vector<CONTOUR*> contours;
    // Empties the series pages in the order of registration. From here on the contours belong to
    // this function, which must delete them or pass them on.
    for (const STAGE_ENTRY& stage : record.stages)
        if (stage.collect)
            stage.collect(paths, contours, stage.page);
    // Either way each contour leaves this list with a new fate: deleted, or handed to the contour
    // list for the user to keep.
    if (PrpChecked(removeContours))
        PrpDeleteContours(contours);
    else
        for (CONTOUR* c : contours)
            AddContourToControl(c);
    // With the box off the files simply stay in the record's folder.
    if (PrpChecked(removeImages))
        for (const std::string& path : paths)
            std::remove(path.c_str());
    return taskEntry ? taskEntry->finish(result.empty() ? nullptr : result.c_str()) : nullptr;
}

// ---- the chapter's pages -------------------------------------------------------------------

CYLINDER_PAGE* AddPixelRatioPages(WIZARD_HOST* host, PIXEL_RATIO_APPLY_PAGE* apply, WIZARD_STEP* back,
                                  const PIXEL_RATIO_INSERT& beforeTable)
{
    if (!host || !apply)
        return nullptr;
    // The record belongs to the apply page's shared pointer. The other pages hold plain pointers
    // to it and copy that pointer into keep, so the order in which pages are deleted does not
    // matter.
    PIXEL_RATIO_CALIBRATION* record = &apply->record;
    auto* table = new PIXEL_RATIO_TABLE_PAGE(record, apply, apply);
    table->keep = apply->shared;
    CYLINDER_PAGE* cylinders[PIXEL_RATIO_CYLINDERS];
    HORIZONTAL_SERIES_PAGE* lying[PIXEL_RATIO_CYLINDERS];
    VERTICAL_SETUP_PAGE* setups[PIXEL_RATIO_CYLINDERS];
    VERTICAL_SERIES_PAGE* standing[PIXEL_RATIO_CYLINDERS];
    // The pages are made in a loop of their own because the linking below refers forward to the
    // next cylinder's page.
    for (int j = 0; j < PIXEL_RATIO_CYLINDERS; ++j) {
        cylinders[j] = new CYLINDER_PAGE(record, j);
        lying[j] = new HORIZONTAL_SERIES_PAGE(record, j);
        setups[j] = new VERTICAL_SETUP_PAGE(record, j);
        standing[j] = new VERTICAL_SERIES_PAGE(record, j);
        cylinders[j]->keep = lying[j]->keep = setups[j]->keep = standing[j]->keep = apply->shared;
        // Lying before standing, cylinder by cylinder, which is the order of the contours
        // collected at the end.
        record->registerStage(&PIXEL_RATIO_SERIES_PAGE::collect, lying[j]);
        record->registerStage(&PIXEL_RATIO_SERIES_PAGE::collect, standing[j]);
    }
    for (int j = 0; j < PIXEL_RATIO_CYLINDERS; ++j) {
        // Where the chapter goes after cylinder j, whether it was measured or skipped: j = 0 leads
        // to cylinder 1, j = 4 to the table.
        WIZARD_STEP* after = j + 1 < PIXEL_RATIO_CYLINDERS ? static_cast<WIZARD_STEP*>(cylinders[j + 1]) : table;
        CYLINDER_PAGE* c = cylinders[j];
        // Going back moves between cylinder pages and passes over the series in between; from the
        // first one it leaves for the caller's page.
        c->backPage.set(j ? cylinders[j - 1] : back);
        c->skipPage = after;
        c->tablePage = table;
        c->starter = lying[j];
        c->nextPage = lying[j];
        lying[j]->nextPage = setups[j];
        setups[j]->backPage.set(cylinders[j]);
        setups[j]->starter = standing[j];
        setups[j]->nextPage = standing[j];
        // The standing page needs the lying diameter of the same cylinder to form its ratio;
        // without this link it finds none.
        standing[j]->horizontal = lying[j];
        standing[j]->nextPage = after;
        for (WIZARD_STEP* page : {static_cast<WIZARD_STEP*>(c), static_cast<WIZARD_STEP*>(lying[j]),
                                  static_cast<WIZARD_STEP*>(setups[j]), static_cast<WIZARD_STEP*>(standing[j])})
            host->addPage(page);
    }
    table->backPage.set(cylinders[PIXEL_RATIO_CYLINDERS - 1]);
    // Called while the table is not yet added, so pages the caller adds here come before it in the
    // host.
    if (beforeTable)
        beforeTable(cylinders[0], standing[PIXEL_RATIO_CYLINDERS - 1]);
    host->addPage(table);
    host->addPage(apply);
    // The first cylinder's page is the entry to the chapter.
    return cylinders[0];
}
