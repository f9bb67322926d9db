/*
 * Builds and runs the panel that lists contours and rotates camera placements among the selected
 * ones. The constructor fills a list model from ListedContours, and contours that turn up later
 * arrive through addContour. A change of selection comes back through a plain callback to
 * selectionChanged, which rewrites the summary button. The Offset button goes through PressOffset
 * to offset(), which hands the selection and the field's value to OffsetContourPlacements. That
 * function works on links alone and needs no panel.
 */
#include "ui/contours/ContourControl.h"

#include "document/Contour.h"
#include "document/FullBasis.h"
#include "Photo/ObjectDrag.h"
#include "glue_vc/Print.h"
#include "mainlib/Desktop.h"
#include "mainlib/NumberText.h"
#include "sysdeck/Input.h"
#include "ui/toolkit/Buttons.h"
#include "ui/contours/ContourList.h"
#include "ui/toolkit/ListControl.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <string>
#include <vector>

OBJECT ContourControlList;

namespace {

int Ignore(void*)
{
    return 1;
}

int PressOffset(void* panel)
{
    static_cast<CONTOUR_CONTROL*>(panel)->offset();
    return 1;
}

// The key flags are read at the moment of the press and passed on, which is how a held Alt reaches
// the list.
int SelectAll(void* panel)
{
    auto* p = static_cast<CONTOUR_CONTROL*>(panel);
    return p->list->pressSelectButton(true, getkeyflags());
}

int SelectNone(void* panel)
{
    auto* p = static_cast<CONTOUR_CONTROL*>(panel);
    return p->list->pressSelectButton(false, getkeyflags());
}

// The summary button drags the list model, that is the selection.
int DragSelection(void* model)
{
    StartDrag(static_cast<OBJECT*>(model));
    return 1;
}

void ContourControlSelectionChanged(void* panel)
{
    static_cast<CONTOUR_CONTROL*>(panel)->selectionChanged();
}

INT_SLIDER* Slider(CONTOUR_CONTROL* panel, int x, int y, int width, int low, int high, int value)
{
    auto* slider = new INT_SLIDER(panel, x, y, width, 0);
    slider->setStandardHeight();
    slider->setRange(low, high);
    slider->setValue(value);
    slider->attach();
    return slider;
}

}  // namespace

// Works in two passes. Handing placements on one by one would leave a contour with its old and its
// new placement at once, and a later lookup could return the wrong one. A contour without a
// placement still counts as a place, so the contour that takes from it ends up with none.
int OffsetContourPlacements(CONTOUR* const* contours, int n, int offset)
{
    if (n <= 0) {
        GetPrintFunction()("Not found selected object.\n");
        return 0;
    }
    if (n == 1) {
        GetPrintFunction()("Only one object selected.\n");
        return 0;
    }
    int k = offset;
    // Raises a negative offset first, because % keeps the sign in C++. With n = 4 an offset of -5
    // becomes -1, then 3, and contour 0 takes the placement of contour 3; an offset of 6 becomes
    // 2.
    while (k < 0)
        k += n;
    k %= n;
    if (k == 0) {
        GetPrintFunction()("Offset is zero per count ([%i]%i)\n", offset, n);
        return 0;
    }
    // The holder keeps every placement alive while none is linked to a
    // contour.
    OBJECT holder;
    std::vector<FULL_BASIS*> placements(static_cast<size_t>(n), nullptr);
    // Held over both passes, so that code which also takes the lock does not meet contours
    // stripped of their placements.
    LINK_LOCK lock;
    for (int j = 0; j < n; ++j) {
        FULL_BASIS* basis = FindLinkedFullBasis(contours[j]);
        placements[static_cast<size_t>(j)] = basis;
        // The holder's link is made before the contour's is cut, so the placement is at no moment
        // without a link.
        if (basis) {
            LinkObjects(&holder, basis);
            UnlinkObjects(contours[j], basis);
        }
    }
    for (int j = 0; j < n; ++j)
        if (FULL_BASIS* basis = placements[static_cast<size_t>((k + j) % n)])
            LinkObjects(contours[j], basis);
    return k;
}

CONTOUR_CONTROL::CONTOUR_CONTROL(int x, int y) : EDIT_PANEL(nullptr, x, y, 256, 240, "CONTOUR CONTROL")
{
    LinkObjects(&ContourControlList, this);
    new TEXT_LABEL3(window, 200, 30, "NEW CONTOUR");
    // Built before the list control, whose constructor takes it.
    mask = new EDIT(this, 8, 136, 108, "*.*", 14, 0);
    mask->attach();
    contours = new LIST_MODEL();
    // The first call has no room for output and just returns the count, which sizes the vector for
    // the second. The loop below checks against both numbers, since the list may change between
    // the two calls.
    std::vector<CONTOUR*> listed(static_cast<size_t>(ListedContours(nullptr, 0)));
    const int count = ListedContours(listed.data(), static_cast<int>(listed.size()));
    for (int i = 0; i < count && i < static_cast<int>(listed.size()); ++i)
        contours->add(listed[static_cast<size_t>(i)]);
    list = new LIST_CONTROL(this, 10, 34, 124, 6, mask);
    list->setModel(contours);
    list->setCallback(&ContourControlSelectionChanged, this);
    selectAll = new TOGGLE_BUTTON(window, 0, 116, 136, 18, 24, &SelectAll, &SelectNone, this);
    selectAll->tipText = "Select every contour; with Alt held, invert the selection";
    const char* labels[] = {"Margins", "Top", "Bottom", "Left", "Right"};
    const int labelY[] = {48, 66, 90, 114, 138};
    for (int i = 0; i < 5; ++i)
        new TEXT_LABEL(window, 140, labelY[i], labels[i]);
    // Rows 24 apart put the sliders at y 65, 89, 113 and 137, level with the labels from Top to
    // Right.
    for (int i = 0; i < 4; ++i)
        margins[i] = Slider(this, 194, 65 + 24 * i, 36, 1, 512, 5);
    // The model, not the panel, is the callback's data here, since DragSelection casts its
    // argument to an object and drags that.
    summary = new IMAGE_BUTTON(window, nullptr, 8, 160, 126, 24, &DragSelection, nullptr, nullptr, contours);
    summary->tipText = "The selected contours; press to drag them";
    new TEXT_LABEL(window, 140, 165, "Sensitivity level");
    sensitivity = Slider(this, 182, 182, 48, 1, 10000, 107);
    MakeCaptionButton(window, 140, 182, 40, 24, "RUN", &Ignore, this, "Run the contour search");
    offsetField = Slider(this, 8, 184, 48, -1000000, 1000000, 0);
    offsetButton = MakeCaptionButton(window, 72, 184, 62, 24, "Offset", &PressOffset, this,
                                     "Hand each selected contour the camera placement of the contour this many "
                                     "places further on");
    MakeCaptionButton(window, 140, 208, 40, 24, "RID", &Ignore, this, "Remove the contour");
    MakeCaptionButton(window, 182, 208, 66, 24, "ADD", &Ignore, this, "Add a contour");
    MakeCaptionButton(window, 8, 208, 126, 24, "Set", &Ignore, this, "Set the contour");
    list->refresh();
}

CONTOUR_CONTROL::~CONTOUR_CONTROL()
{
    // The list control was given the model to show, so it goes first and is not left pointing at a
    // deleted one.
    delete list;
    delete contours;
}

int CONTOUR_CONTROL::getType() const
{
    return CONTOUR_CONTROL_TYPE;
}

void CONTOUR_CONTROL::show(int full)
{
    EDIT_PANEL::show(full);
    list->refresh();
}

void CONTOUR_CONTROL::addContour(CONTOUR* contour)
{
    if (!contour)
        return;
    // A contour already in the model is left alone, because AddContourToControl calls this even
    // for one that was linked before.
    for (LIST_NODE* node = contours->first(); node; node = node->next)
        if (node->getObject() == contour)
            return;
    contours->add(contour);
    list->refresh();
}

std::vector<CONTOUR*> CONTOUR_CONTROL::selected() const
{
    std::vector<CONTOUR*> out;
    for (LIST_NODE* node = contours->firstSelected(); node; node = contours->nextSelected(node))
        if (OBJECT* object = node->getObject(); IsContour(object))
            out.push_back(static_cast<CONTOUR*>(object));
    return out;
}

// Several contours show their count, a single one its name. With nothing selected, or one contour
// without a name, the text becomes empty, so no old summary stays behind.
void CONTOUR_CONTROL::selectionChanged()
{
    const std::vector<CONTOUR*> chosen = selected();
    const int n = static_cast<int>(chosen.size());
    std::string text;
    if (n > 1) {
        char count[16] = {};
        FormatIntFixed(count, n, 8);
        text = std::string(count) + " items";
    } else if (n == 1 && chosen[0]->getName()) {
        text = chosen[0]->getName();
    }
    summary->setText(text.c_str());
}

void CONTOUR_CONTROL::offset()
{
    // The field's own callback runs first, so the value read below is the one it leaves behind.
    offsetField->fireCallback();
    const std::vector<CONTOUR*> chosen = selected();
    OffsetContourPlacements(chosen.data(), static_cast<int>(chosen.size()), offsetField->getValue());
}

CONTOUR_CONTROL* FindContourControl()
{
    LINK_LOCK lock;
    OBJECT_LINK* link = ContourControlList.findLinkOfType(CONTOUR_CONTROL_TYPE);
    return link ? static_cast<CONTOUR_CONTROL*>(link->target()) : nullptr;
}

CONTOUR_CONTROL* OpenContourControl()
{
    if (CONTOUR_CONTROL* open = FindContourControl()) {
        FlashPanel(open);
        return open;
    }
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    // Half the panel's width of 256 is 128, so the mouse ends up in the middle, 8 below the top
    // edge.
    auto* panel = new CONTOUR_CONTROL(x - 128, y - 8);
    panel->show(1);
    return panel;
}
