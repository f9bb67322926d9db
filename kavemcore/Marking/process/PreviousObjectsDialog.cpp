/*
 * Collects what earlier scans left behind on a marking panel, words a question about it and
 * carries out the answer. The constructor links the objects it finds into three holder objects and
 * counts them; the question methods then answer by item number from those holders and counts.
 * Buttons arrive in questionAction, which deletes through deleteHeld and then posts the run or
 * refuses it. The option bits are a single file-wide value shared by every dialog.
 * OpenPreviousObjectsDialog is the way in before a run: it shows the question, stops the run in
 * console mode, or performs "OK" unseen.
 */
#include "Marking/process/PreviousObjectsDialog.h"

#include "Marking/solution/MarkingHost.h"
#include "Marking/solution/Marking.h"
#include "ui/toolkit/NamedPanel.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/RunChecks.h"
#include "document/Contour.h"
#include "document/DeleteObjects.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "glue_vc/Print.h"
#include "mainlib/Events.h"
#include "ui/contours/ContourList.h"
#include "ui/toolkit/MessageBox.h"

#include <cstdio>
#include <vector>

namespace {

uint32_t g_autoDeleteOptions = 0;

constexpr const char* kPreviousObjectsChecks[4] = {
    "Automatically delete contours of the previous model",
    "Automatically delete previous models",
    "Automatically delete other objects",
    "Do not show this warning again",
};

// The option bit of check-box items 3-6.
uint32_t PreviousObjectsBit(int item)
{
    // The bits do not follow the item order: item 5 is bit 3 and item 6 is bit 2, so a shift
    // computed from the item number would swap them. Zero tells the callers that the item is no
    // option box.
    switch (item) {
    case 3: return AUTO_DELETE_CONTOURS;
    case 4: return AUTO_DELETE_MODELS;
    case 5: return AUTO_DELETE_OTHERS;
    case 6: return AUTO_DELETE_NO_DIALOG;
    default: return 0;
    }
}

// Asked before each link, so that an object reached by two ways is linked and counted once.
bool PreviousObjectsHolds(OBJECT* holder, OBJECT* object)
{
    return FindLinkTo(holder, object) != nullptr;
}

}  // namespace

uint32_t AutoDeleteOptions()
{
    return g_autoDeleteOptions;
}

void SetAutoDeleteOptions(uint32_t options)
{
    g_autoDeleteOptions = options;
}

PREVIOUS_OBJECTS_DIALOG::PREVIOUS_OBJECTS_DIALOG(MARKING_HOST* panel)
    : contours_(new OBJECT),
      models_(new OBJECT),
      others_(new OBJECT),
      panel_(new OBJECT_REF(panel ? panel->hostPanel() : nullptr))
{
    if (panel) {
        // The boxes checked now decide what is gathered: the photo step brings in contours and
        // other objects, the model step brings in models. With neither checked all three counts
        // stay 0.
        const uint32_t mask = ProcessStepMask(panel);
        const bool photo = mask & RUN_STEP_PHOTO;
        if (photo)
            for (OBJECT_LINK* l = ContourList.firstLink(); l; l = l->next())
                if (OBJECT* c = l->target(); IsContour(c) && !PreviousObjectsHolds(contours_.get(), c)) {
                    LinkObjects(contours_.get(), c);
                    ++contourCount;
                }
        // Without the photo step the model is built from the marked rows. If one of these is not a
        // contour, the panel's models are left out of the question.
        if (mask & RUN_STEP_MODEL) {
            bool nonContour = false;
            if (!photo) {
                std::vector<OBJECT*> rows;
                panel->markedContourRows(rows);
                for (OBJECT* o : rows)
                    if (!IsContour(o))
                        nonContour = true;
            }
            // Two of these fields can refer to the same object, as a delivered complex model is
            // put into both "modelObject" and "model3Object"; the holder check then counts it
            // once.
            if (!nonContour)
                for (const char* name : {"simpleObject", "modelObject", "model3Object"})
                    if (OBJECT* m = panel->getFieldObject(name); m && !PreviousObjectsHolds(models_.get(), m)) {
                        LinkObjects(models_.get(), m);
                        ++modelCount;
                    }
        }
        // Comes after the models, because polyhedrons already held in models_ are skipped here;
        // otherwise they would be counted and deleted as two kinds.
        if (photo) {
            std::vector<MARKING*> solutions;
            panel->collectSolutions(solutions, false);
            std::vector<OBJECT*> found(solutions.begin(), solutions.end());
            for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
                if (OBJECT* o = l->target(); IsPolyhedronEntry(o) && !PreviousObjectsHolds(models_.get(), o))
                    found.push_back(o);
            for (OBJECT* o : found)
                if (!PreviousObjectsHolds(others_.get(), o)) {
                    LinkObjects(others_.get(), o);
                    ++otherCount;
                }
        }
    }
    // The longest text, the one about other objects, has 62 fixed characters and at most 11 for
    // the number, so it fits with its end mark.
    char buffer[96];
    if (contourCount) {
        std::snprintf(buffer, sizeof buffer, "%i contours ", contourCount);
        header += buffer;
    }
    // With 3 contours and 2 models the header starts "3 contours and 2 models left after"; with
    // models alone the "and" is dropped.
    if (modelCount) {
        std::snprintf(buffer, sizeof buffer, "%s%i models ", contourCount ? "and " : "", modelCount);
        header += buffer;
    }
    if (contourCount || modelCount)
        header += "left after the previous scanning. Delete them?\n  OK (recommended) - delete objects and scan\n"
                  "  Run -  scan without deleting objects\n";
    else
        header = "Automatically delete objects options\n";
    if (otherCount > 0) {
        std::snprintf(buffer, sizeof buffer, "\nAnd %i other objects: contours, models or optimization results.",
                      otherCount);
        others = buffer;
    } else {
        others = "\n";
    }
}

PREVIOUS_OBJECTS_DIALOG::~PREVIOUS_OBJECTS_DIALOG()
{
    // Whoever asked for the run is told of the refusal even if the question just closes. This has
    // to come before panel_ is reset, since panel() reads it.
    if (forRun && !answered)
        if (MARKING_HOST* p = panel())
            OnRunRequestRefused(new OBJECT_REF(p->hostPanel()));
    contours_.reset();
    models_.reset();
    others_.reset();
    panel_.reset();
}

// Looked up anew at each call and possibly null, so callers test the result before use.
MARKING_HOST* PREVIOUS_OBJECTS_DIALOG::panel()
{
    OBJECT* p = panel_->get();
    return MarkingHostOf(p);
}

std::vector<int> PREVIOUS_OBJECTS_DIALOG::questionItems()
{
    // The text about other objects, item 2, is put in front of check box 5, the option it
    // concerns.
    std::vector<int> items = {1, 3, 4};
    if (panel() && otherCount > 0)
        items.push_back(2);
    items.push_back(5);
    items.push_back(6);
    return items;
}

const char* PREVIOUS_OBJECTS_DIALOG::questionText(int item)
{
    switch (item) {
    case 1: return header.c_str();
    case 2: return others.c_str();
    case 3: case 4: case 5: case 6: return kPreviousObjectsChecks[item - 3];
    case 12: return "Automatically save model in Vodedir";
    case QUESTION_TITLE: return "Autodelete objects";
    case QUESTION_FIRST_BUTTON: return "OK";
    case QUESTION_FIRST_BUTTON + 1: return "Run";
    case QUESTION_FIRST_BUTTON + 2: return "Cancel";
    default: return nullptr;
    }
}

int PREVIOUS_OBJECTS_DIALOG::questionStyle(int item)
{
    return item == 1 || item == 2 ? QUESTION_ITEM_TEXT : QUESTION_ITEM_CHECK;
}

bool PREVIOUS_OBJECTS_DIALOG::questionValue(int item, int& value)
{
    if (const uint32_t bit = PreviousObjectsBit(item)) {
        value = (g_autoDeleteOptions & bit) ? 1 : 0;
        return true;
    }
    // Item 7 answers whether the question needs showing. The missing panel is tested first, so the
    // options can still be edited when the no-dialog bit is set.
    if (item == 7) {
        value = !panel() ? 1
                : (g_autoDeleteOptions & AUTO_DELETE_NO_DIALOG) || (!contourCount && !modelCount && !otherCount) ? 0
                                                                                                                : 1;
        return true;
    }
    if (item == QUESTION_BUTTON_COUNT) {
        value = panel() ? 3 : 1;
        return true;
    }
    return false;
}

// Asking the panel whether it holds the object comes before the cast, because the holders also
// carry contours and models that are no MARKING.
void PREVIOUS_OBJECTS_DIALOG::deleteHeld(OBJECT* holder)
{
    // Solutions leave the panel's list before they go.
    if (MARKING_HOST* p = panel())
        for (OBJECT_LINK* l = holder->firstLink(); l; l = l->next())
            if (p->holds(l->target()))
                p->removeSolution(static_cast<MARKING*>(l->target()));
    DeleteObject(holder);
}

void PREVIOUS_OBJECTS_DIALOG::questionAction(int item, int value)
{
    const uint32_t o = g_autoDeleteOptions;
    if (const uint32_t bit = PreviousObjectsBit(item)) {
        g_autoDeleteOptions = value ? o | bit : o & ~bit;
        RaiseEvent(7953, nullptr);
    } else if (item >= 8 && item <= 11) {
        // Item 8 deletes all three kinds; 9, 10 and 11 delete contours, models and others singly.
        if (item == 8 || item == 9)
            deleteHeld(contours_.get());
        if (item == 8 || item == 10)
            deleteHeld(models_.get());
        if (item == 8 || item == 11)
            deleteHeld(others_.get());
    } else if (item == QUESTION_FIRST_BUTTON || item == QUESTION_FIRST_BUTTON + 1) {
        // Set before anything else, so that the destructor does not refuse a run that was
        // answered.
        answered = true;
        // With the contour and model bits set, "OK" deletes models and contours, while "Run"
        // deletes the contours and keeps the models.
        if (item == QUESTION_FIRST_BUTTON) {
            if (o & AUTO_DELETE_MODELS)
                questionAction(10, 1);
            if (o & AUTO_DELETE_OTHERS)
                questionAction(11, 1);
        }
        if (o & AUTO_DELETE_CONTOURS)
            questionAction(9, 1);
        // Posted after the deletions, so that the run starts without the deleted objects.
        PostPanelRun(panel_->get());
    } else if (item == QUESTION_FIRST_BUTTON + 2) {
        answered = true;
        if (MARKING_HOST* p = panel())
            OnRunRequestRefused(new OBJECT_REF(p->hostPanel()));
    } else {
        return;
    }
    if (MARKING_HOST* p = panel())
        p->refreshSolutionList(false);
}

void OpenPreviousObjectsDialog(OBJECT_REF* request)
{
    // Read before the request is deleted; this function owns the request from here on.
    OBJECT* target = request ? request->get() : nullptr;
    auto* dialog = new PREVIOUS_OBJECTS_DIALOG(MarkingHostOf(target));
    dialog->forRun = true;
    delete request;
    int shown = 1;
    dialog->questionValue(7, shown);
    if (shown && ConsoleOnly()) {
        // Nobody answers it in console mode: the run stops and says why.
        GetErrorPrintFunction()("The marking run stops: it asks what to do with the previous objects, which cannot "
                                "be answered in console mode.\n");
        if (IsMarkingPanel(target))
            OnRunRequestRefused(new OBJECT_REF(target));
        delete dialog;
        return;
    }
    if (shown) {
        OpenQuestionPanel(dialog);
        return;
    }
    // Even unseen, "OK" deletes just the kinds whose option bits are set. It also marks the dialog
    // as answered, so deleting it next refuses nothing.
    dialog->questionAction(QUESTION_FIRST_BUTTON, 1);
    delete dialog;
}
