/*
 * Turns the grid photo of the current view into a photo transformation and reports the result on a
 * small panel. Execute enters through a plain callback into run(), which clears the previous
 * result, packs the photo, marking levels and panel fields into a property set, has the
 * transformation built from it, and reads the figures and contours back out of the same set. The
 * panel holds the transformation and three contour references between presses. Delete and the
 * destructor both go through clear(), so a result is dropped along one path.
 */
#include "ui/photo/TrueViewPanel.h"

#include "Device/MarkingPanelView.h"
#include "Geometry/ImageTracer.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "document/DeleteObjects.h"
#include "document/PropertySet.h"
#include "document/TypeRegistry.h"
#include "mainlib/Desktop.h"
#include "mainlib/Stream.h"
#include "scan/GridPhotoTransform.h"
#include "scan/PhotoTransformRef.h"
#include "ui/toolkit/Buttons.h"
#include "ui/photo/CameraPanel.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/TextLabel.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int kLineY[4] = {30, 60, 90, 120};
const char* const kEmptyLines[4] = {"X step", "Y step", "", ""};
// The three contours: parameter id and name, in the order they are shown.
constexpr int kContourIds[3] = {GRID_SOURCE_CONTOUR, GRID_CENTRE_CONTOUR, GRID_CORRECTED_CONTOUR};
const char* const kContourNames[3] = {"First grid", "Central ceil", "Last grid"};

// The void* is the this pointer given to MakeCaptionButton in the constructor, so the cast must
// name exactly TRUE_VIEW_PANEL; passing a base pointer there would break it.
int PressExecute(void* panel)
{
    static_cast<TRUE_VIEW_PANEL*>(panel)->run();
    return 1;
}

int PressDelete(void* panel)
{
    static_cast<TRUE_VIEW_PANEL*>(panel)->clear();
    return 1;
}

int TrueViewPressTest(void*)
{
    TerminalTextOut << "This button not work" << endl;
    return 1;
}

int TrueViewIgnore(void*) { return 1; }

// Makes a field 55 wide, which is why the paired fields sit at x 60 and 115: the second starts
// where the first ends. Decimals and value are set before the field is attached.
NUMBER_EDIT* NumberField(EDIT_PANEL* panel, int x, int y, int decimals, double value)
{
    auto* edit = new NUMBER_EDIT(panel, x, y, 55);
    edit->setDecimals(decimals);
    edit->setValue(value);
    edit->attach();
    return edit;
}

OBJECT* NewTrueViewPanel() { return new TRUE_VIEW_PANEL; }

// v starts at 0, so an id for which getValue writes nothing reads as 0 and not as garbage.
double ReadDouble(PROPERTY_SET& set, int id)
{
    double v = 0;
    set.getValue(id, PROPERTY_DOUBLE, &v);
    return v;
}

}  // namespace

TRUE_VIEW_PANEL::TRUE_VIEW_PANEL() : EDIT_PANEL(nullptr, 650, 150, 180, 284, "TRUE VIEW")
{
    // The references exist for the panel's whole life; clear() and run() change what they point
    // to, never the references themselves, so they need no null check.
    for (OBJECT_REF*& ref : contours_)
        ref = new OBJECT_REF;
    DesktopWindow* w = window;
    executeButton = MakeCaptionButton(w, 10, 226, 160, 24, "Execute", &PressExecute, this,
                                      "Build the photo transformation from the grid photo of the current view");
    deleteButton = MakeCaptionButton(w, 10, 250, 80, 24, "Delete", &PressDelete, this,
                                     "Remove the transformation and its contours");
    testButton = MakeCaptionButton(w, 90, 250, 80, 24, "Test", &TrueViewPressTest, this, "Not in use");
    // The four combos serve as read-only result lines: they are disabled here and their text comes
    // from setLines().
    for (int k = 0; k < 4; ++k) {
        lines[k] = new OBJECT_COMBO(this, 10, kLineY[k], 160);
        lines[k]->setEnabled(false);
        lines[k]->attach();
    }
    setLines(kEmptyLines);
    methodBox = new CHECK_BOX(w, 30, 150, &TrueViewIgnore, &TrueViewIgnore, this, "Method");
    methodBox->attach();
    handBox = new CHECK_BOX(w, 110, 150, &TrueViewIgnore, &TrueViewIgnore, this, "Hand");
    handBox->attach();
    new TEXT_LABEL(w, 10, 170, "Center");
    centreX = NumberField(this, 60, 170, 0, 0.0);
    centreY = NumberField(this, 115, 170, 0, 0.0);
    new TEXT_LABEL(w, 10, 196, "kx, ky");
    kxEdit = NumberField(this, 60, 196, 3, 1.0);
    kyEdit = NumberField(this, 115, 196, 3, 1.0);
}

TRUE_VIEW_PANEL::~TRUE_VIEW_PANEL()
{
    // Must precede the deletes, because clear() reads the contours through these references.
    clear();
    for (OBJECT_REF* ref : contours_)
        delete ref;
}

int TRUE_VIEW_PANEL::getType() const { return TRUE_VIEW_PANEL_TYPE; }

const char* TRUE_VIEW_PANEL::getTypeName() const { return "TRUE_VIEW_PANEL"; }

// The 4 is the word that write() puts after the base record and read() consumes; the three methods
// have to change together or whatever follows in the stream is read from the wrong place.
int TRUE_VIEW_PANEL::getSize(STREAM& stream) { return EDIT_PANEL::getSize(stream) + 4; }

void TRUE_VIEW_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    WriteU32(stream, 0);
}

void TRUE_VIEW_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    ReadU32(stream);
}

OBJECT* TRUE_VIEW_PANEL::sourceContour() const { return contours_[0]->get(); }

OBJECT* TRUE_VIEW_PANEL::centreContour() const { return contours_[1]->get(); }

OBJECT* TRUE_VIEW_PANEL::correctedContour() const { return contours_[2]->get(); }

// Reads four entries whatever it is given, so a caller must pass a full array; an unused line
// takes an empty string, not null.
void TRUE_VIEW_PANEL::setLines(const char* const texts[4])
{
    for (int k = 0; k < 4; ++k)
        lines[k]->setText(texts[k]);
}

void TRUE_VIEW_PANEL::clear()
{
    // The pointer is nulled straight after the deletion, so a second clear(), or the one in the
    // destructor, does not pass on a stale address.
    DeletePhotoTransformRef(transform_);
    transform_ = nullptr;
    OBJECT holder;
    bool any = false;
    // Each contour found is released from its reference first and then linked to one local holder,
    // so a single DeleteObject call covers one to three contours. With none found the call is
    // skipped.
    for (OBJECT_REF* ref : contours_)
        if (OBJECT* contour = ref->get()) {
            ref->set(nullptr);
            LinkObjects(&holder, contour);
            any = true;
        }
    if (any)
        DeleteObject(&holder);
}

void TRUE_VIEW_PANEL::run()
{
    // The old result goes before the checks below, so a press that stops at one of them still
    // leaves the panel without transformation and contours, while the lines keep their earlier
    // text.
    clear();
    OBJECT* active = GetCurrentObject();
    if (!active) {
        TerminalTextOut << "No active delegate" << endl;
        return;
    }
    OBJECT* photo = CurrentCameraPhoto();
    if (!photo || photo->getType() != PHOTO_IMAGE_TYPE) {
        TerminalTextOut << "No photo object" << endl;
        return;
    }
    std::unique_ptr<CONTOUR_THRESHOLD> levels(MakeMarkingPanelBackgroundLevels());
    if (!levels) {
        TerminalTextOut << "Is marking panel?" << endl;
        return;
    }
    GRID_INPUTS in;
    in.photo = photo;
    // Only lent to the build: levels keeps ownership and is freed right after
    // BuildGridPhotoTransform returns.
    in.levels = levels.get();
    // The cast to PHOTO_IMAGE relies on the type check above.
    GetPhotoFrameRect(&in.left, &in.top, &in.right, &in.bottom, static_cast<const PHOTO_IMAGE*>(photo));
    in.hand = handBox->isChecked();
    in.startX = centreX->getValue();
    in.startY = centreY->getValue();
    in.kx = kxEdit->getValue();
    in.ky = kyEdit->getValue();
    in.method = methodBox->isChecked() ? 2 : 0;
    PROPERTY_SET set;
    FillGridParameters(set, in);
    transform_ = BuildGridPhotoTransform(set);
    levels.reset();

    // Done whether or not the build gave a transformation, so contours left in the set by a failed
    // build are still held here, shown below and removed by the next clear(). A missing one stays
    // null and empties its reference.
    for (int k = 0; k < 3; ++k) {
        void* contour = nullptr;
        set.getValue(kContourIds[k], PROPERTY_POINTER, &contour);
        contours_[k]->set(static_cast<OBJECT*>(contour));
    }
    if (transform_) {
        GRID_RESULT r;
        // The y value of each pair has the id that follows its x value.
        r.firstStep = {ReadDouble(set, GRID_FIRST_STEP_X), ReadDouble(set, GRID_FIRST_STEP_X + 1)};
        r.secondStep = {ReadDouble(set, GRID_SECOND_STEP_X), ReadDouble(set, GRID_SECOND_STEP_X + 1)};
        r.centre = {ReadDouble(set, GRID_CENTRE_X), ReadDouble(set, GRID_CENTRE_X + 1)};
        GRID_STATISTICS* both[2] = {&r.before, &r.after};
        // Five consecutive ids fill the five members in declaration order, the first pass from
        // GRID_BEFORE and the second from GRID_AFTER. Reordering the members or the ids would
        // silently swap figures.
        for (int s = 0; s < 2; ++s) {
            const int first = s == 0 ? GRID_BEFORE : GRID_AFTER;
            *both[s] = {ReadDouble(set, first), ReadDouble(set, first + 1), ReadDouble(set, first + 2),
                        ReadDouble(set, first + 3), ReadDouble(set, first + 4)};
        }
        TerminalTextOut << "oldXmax" << r.before.maxAbsX << " oldYmax" << r.before.maxAbsY << endl;
        TerminalTextOut << "newXmax" << r.after.maxAbsX << " newYmax" << r.after.maxAbsY << endl;
        TerminalTextOut << endl;
        char texts[4][96];
        // snprintf cuts a text at 95 characters and a terminator, so very large values shorten the
        // line instead of overrunning it.
        std::snprintf(texts[0], sizeof texts[0], "hor %.3f %.3f", r.firstStep.x, r.firstStep.y);
        std::snprintf(texts[1], sizeof texts[1], "ver %.3f %.3f", r.secondStep.x, r.secondStep.y);
        std::snprintf(texts[2], sizeof texts[2], "old %.3f %.3f %.3f", r.before.rms, r.before.meanAbsX,
                      r.before.meanAbsY);
        std::snprintf(texts[3], sizeof texts[3], "new %.3f %.3f %.3f", r.after.rms, r.after.meanAbsX, r.after.meanAbsY);
        const char* const shown[4] = {texts[0], texts[1], texts[2], texts[3]};
        setLines(shown);
    } else {
        TerminalTextOut << "Not build PhotoTransformation" << endl;
        setLines(kEmptyLines);
    }
    // Null when the current object is no scene panel; the contours are then named but not added to
    // any view.
    SCENE_PANEL* scene = AsScenePanel(active);
    for (int k = 0; k < 3; ++k)
        if (OBJECT* contour = contours_[k]->get()) {
            contour->setName(kContourNames[k]);
            if (scene)
                scene->addObject(contour);
        }
    if (scene)
        scene->refresh();
    RepaintDesktop();
}

TRUE_VIEW_PANEL* MakeTrueViewPanel()
{
    auto* panel = new TRUE_VIEW_PANEL;
    RepaintDesktop();
    panel->show(1);
    return panel;
}

void RegisterTrueViewPanelType() { RegisterObjectType(&NewTrueViewPanel, TRUE_VIEW_PANEL_TYPE, "TRUE_VIEW_PANEL", 0); }
