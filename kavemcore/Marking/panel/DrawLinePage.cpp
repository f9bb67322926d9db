/*
 * Builds and runs the draw-line controls of the marking-out panel: mode and darkness sliders, a
 * template chooser and option boxes over the panel's process settings. Controls are filed in
 * groups nested in the step page, and changing the mode or starting a run hides one group and
 * shows another. Option clicks write to the settings, whose announcements come back through one
 * listener that refreshes the matching control. Templates come from the zoom system; drawing
 * collects their lines into sets that are previewed or burned at once. BuildDrawLinePage registers
 * the listener, so StopDrawLinePage has to run before the page is deleted.
 */
#include "Marking/panel/DrawLinePage.h"

#include "Device/DrawLineTemplate.h"
#include "Device/PanelPositions.h"
#include "Marking/lines/LaserReady.h"
#include "Marking/lines/LineListBurn.h"
#include "Marking/lines/LineSets.h"
#include "Marking/lines/MarkingOptions.h"
#include "Marking/panel/BurnPreviewPanel.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/ProcessPage.h"
#include "Marking/panel/TemplateEditors.h"
#include "Marking/process/ProcessValues.h"
#include "Photo/ZoomSystem.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/PanelPages.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/toolkit/Widgets.h"

#include <cstring>
#include <iterator>
#include <string>

namespace {

// The position in this list is the slider value that ApplyDrawLineMode tests, so reordering the
// texts would show the wrong group.
const char* const kDrawLineModeTexts[] = {"Marking", "Diamond 1", "Diamond 2", "Layer"};

struct DRAW_LINE_OPTION {
    int id;
    const char* name;
};

// The option ids and the boxes that show them.
const DRAW_LINE_OPTION kDrawLineOptionBoxes[] = {
    {16, "lmLayer_Middle"},    {17, "lmLayer_Both"},       {18, "lmDiamond_Table"},    {21, "lmDiamond_Crown"},
    {23, "lmDiamond_Girdle"},  {27, "lmDiamond_Culet"},    {30, "lmMarking_Layer"},    {31, "lmMarking_Diamond1"},
    {32, "lmMarking_Diamond2"}, {33, "lmMarking_Other"},
};

}  // namespace

// The step page is given pointers to the groups and the check boxes pointers into boxes, so the
// object must stay at one address while the controls exist.
struct DRAW_LINE_PAGE {
    MarkingOutPanel* panel = nullptr;
    PAGE_CONTROLS groups[DRAW_LINE_GROUPS];
    // True from advise to unadvise, so a second StopDrawLinePage does nothing.
    bool listening = false;
    // What each option box tells its callback.
    struct BOX_ARGUMENT {
        MarkingOutPanel* panel;
        const DRAW_LINE_OPTION* option;
    } boxes[std::size(kDrawLineOptionBoxes)] = {};
};

namespace {

// Null until the finished page has been stored in the process page; functions that look the page
// up here do nothing or answer null before that.
DRAW_LINE_PAGE* DrawLinePageOf(MarkingOutPanel* panel)
{
    MARKING_PROCESS_PAGE* p = panel ? panel->processPage.get() : nullptr;
    return p ? p->drawLine : nullptr;
}

PROCESS_VALUES* DrawLineSettings(MarkingOutPanel* panel)
{
    return panel->processValues();
}

// Registered with the panel and filed in the group only (the group is
// nested in the step page).
void DrawLineOnGroup(MarkingOutPanel* panel, PAGE_CONTROLS& group, Control* c, const char* name)
{
    c->attach();
    panel->addControl(c, name);
    if (PAGE_CONTROLS* list = panel->currentPageControls())
        list->remove(c);
    group.addControl(c);
}

void DrawLineFieldOnGroup(MarkingOutPanel* panel, PAGE_CONTROLS& group, EDIT* f, const char* name)
{
    panel->addValueField(f, name);
    if (PAGE_CONTROLS* list = panel->currentPageControls())
        list->remove(f);
    group.addEdit(f);
}

void DrawLineLabel(MarkingOutPanel* panel, PAGE_CONTROLS& group, int x, int y, const char* text, const char* name)
{
    DrawLineOnGroup(panel, group, new TEXT_LABEL(panel->getWindow(), x, y, text), name);
}

BUTTON* DrawLineButton(MarkingOutPanel* panel, PAGE_CONTROLS& group, int x, int y, int w, const char* text,
               const char* name, WIDGET_CALLBACK action)
{
    auto* b = new BUTTON(panel->getWindow(), x, y, w, 20, nullptr, action, panel);
    b->setText(text);
    DrawLineOnGroup(panel, group, b, name);
    return b;
}

MarkingOutPanel* DrawLinePanelOf(void* argument)
{
    return static_cast<MarkingOutPanel*>(argument);
}

void DrawLineModeChanged(void* argument)
{
    ApplyDrawLineMode(DrawLinePanelOf(argument));
}

void DrawLineDarknessChanged(void* argument)
{
    MarkingOutPanel* panel = DrawLinePanelOf(argument);
    ApplyDarknessSlider(dynamic_cast<LIST_SLIDER*>(panel->findValueField("drawLineDarkness")), DrawLineSettings(panel));
}

// A box writes its checked bit to its option; refused, the option is
// announced so that the box shows the stored value.
int DrawLineBoxClicked(void* argument)
{
    auto* a = static_cast<DRAW_LINE_PAGE::BOX_ARGUMENT*>(argument);
    const DRAW_LINE_OPTION* box = a->option;
    MarkingOutPanel* panel = a->panel;
    auto* c = dynamic_cast<CHECK_BOX*>(panel->findControl(box->name));
    if (!c)
        return 0;
    const int on = c->isChecked() ? 1 : 0;
    // Nonzero means refused. The notification then returns through DrawLineSettingsChanged to
    // RefreshDrawLineOption, which reads the setting again.
    if (DrawLineSettings(panel)->setValue(box->id, PROPERTY_INT, &on) != 0)
        DrawLineSettings(panel)->notify(box->id, PROPERTY_INT);
    return 0;
}

int DrawLineDrawPressed(void* argument)
{
    DrawTemplateLines(DrawLinePanelOf(argument));
    return 0;
}

int DrawLineDetailsPressed(void* argument)
{
    OpenDrawLineDetails(DrawLinePanelOf(argument));
    return 0;
}

int DrawLineCopyPressed(void* argument)
{
    CopyDrawLineTemplate(DrawLinePanelOf(argument));
    return 0;
}

int DrawLineEditorPressed(void* argument)
{
    OpenTemplateEditor(DrawLinePanelOf(argument));
    return 0;
}

void DrawLineSettingsChanged(void* data, int id, int type)
{
    auto* panel = static_cast<MarkingOutPanel*>(data);
    // The last argument is false because BuildDrawLinePage already put the texts into the slider.
    // The id is passed on below as well; one without an option box matches nothing there.
    if (id == 45 && type == PROPERTY_INT)
        ShowDarknessValue(dynamic_cast<LIST_SLIDER*>(panel->findValueField("drawLineDarkness")), DrawLineSettings(panel),
                          false);
    RefreshDrawLineOption(panel, id, type);
}

int DrawLineIsTemplate(const OBJECT* object)
{
    return IsDrawLineTemplate(object) ? 1 : 0;
}

CHECK_BOX* DrawLineOptionBox(DRAW_LINE_PAGE* page, PAGE_CONTROLS& group, int x, int y, const char* text, int id)
{
    size_t k = 0;
    // The search has no end test, so id must be in the table; 21, for example, stops at k = 3. The
    // same k picks the argument slot, the callback's option and the control name.
    while (kDrawLineOptionBoxes[k].id != id)
        ++k;
    page->boxes[k] = {page->panel, &kDrawLineOptionBoxes[k]};
    auto* c = new CHECK_BOX(page->panel->getWindow(), x, y, &DrawLineBoxClicked, &DrawLineBoxClicked, &page->boxes[k], text);
    DrawLineOnGroup(page->panel, group, c, kDrawLineOptionBoxes[k].name);
    return c;
}

}  // namespace

void DeleteDrawLinePage(DRAW_LINE_PAGE* page)
{
    delete page;
}

DRAW_LINE_PAGE* BuildDrawLinePage(MarkingOutPanel* panel, PAGE_CONTROLS* step)
{
    auto* page = new DRAW_LINE_PAGE;
    page->panel = panel;
    for (PAGE_CONTROLS& g : page->groups)
        step->addNested(&g);
    // The mode slider goes on the step page itself, not in a group, so it stays visible while
    // ApplyDrawLineMode hides the groups.
    PAGE_CONTROLS& own = *step;
    PAGE_CONTROLS& marking = page->groups[DRAW_LINE_GROUP_MARKING];
    PAGE_CONTROLS& diamond = page->groups[DRAW_LINE_GROUP_DIAMOND];
    PAGE_CONTROLS& layer = page->groups[DRAW_LINE_GROUP_LAYER];
    PAGE_CONTROLS& run = page->groups[DRAW_LINE_GROUP_RUN];
    PAGE_CONTROLS& details = page->groups[DRAW_LINE_GROUP_DETAILS];

    DrawLineLabel(panel, own, 106, 54, "Mode", "s_drawLineMode");
    auto* mode = new LIST_SLIDER(panel, 146, 52, 86, 0);
    mode->setStandardHeight();
    mode->setItems(kDrawLineModeTexts, 0, 3);
    // Set before the callback is connected, so the starting value does not run ApplyDrawLineMode
    // while the page cannot yet be looked up.
    mode->setValue(0);
    mode->setCallback(&DrawLineModeChanged, panel);
    DrawLineFieldOnGroup(panel, own, mode, "drawLineMode");

    DrawLineLabel(panel, marking, 108, 78, "Darkness:", "s_drawLineDarkness");
    auto* darkness = new LIST_SLIDER(panel, 146, 96, 86, 0);
    darkness->setStandardHeight();
    darkness->setCallback(&DrawLineDarknessChanged, panel);
    DrawLineFieldOnGroup(panel, marking, darkness, "drawLineDarkness");
    DrawLineLabel(panel, marking, 108, 118, "Mode", "s_drawLineTemplate");
    auto* copy = new BUTTON(panel->getWindow(), 184, 116, 64, 20, nullptr, &DrawLineCopyPressed, panel);
    copy->setText("Copy...");
    DrawLineOnGroup(panel, marking, copy, "drawLineTemplateLoad");
    auto* chooser = new OBJECT_COMBO(panel, 8, 138, 220);
    chooser->addFilter(&DrawLineIsTemplate);
    DrawLineFieldOnGroup(panel, marking, chooser, "drawLineTemplate");
    auto* editor = new BUTTON(panel->getWindow(), 228, 138, 20, 20, nullptr, &DrawLineEditorPressed, panel);
    editor->setText("...");
    DrawLineOnGroup(panel, marking, editor, "drawLineTemplateUI");

    // The diamond and layer boxes share positions, which works because ApplyDrawLineMode shows at
    // most one of the two groups. Ids 30 to 33 get no box here, and RefreshDrawLineOption skips a
    // name it finds no check box for.
    DrawLineOptionBox(page, diamond, 120, 80, "Table", 18);
    DrawLineOptionBox(page, diamond, 120, 98, "Crown", 21);
    DrawLineOptionBox(page, diamond, 120, 116, "Girdle", 23);
    DrawLineOptionBox(page, diamond, 120, 134, "Culet", 27);
    DrawLineOptionBox(page, layer, 120, 80, "Middle", 16);
    DrawLineOptionBox(page, layer, 120, 98, "Both", 17);

    DrawLineButton(panel, details, 146, 180, 102, "Details...", "drawLineDetails", &DrawLineDetailsPressed);
    DrawLineButton(panel, details, 8, 180, 102, "Draw lines", "drawLine", &DrawLineDrawPressed);
    // Lies exactly over the Draw lines button, as Stop lines does over Details; the run group is
    // therefore hidden below until ShowDrawLineRun swaps the two.
    auto* indicator = new BUTTON(panel->getWindow(), 8, 180, 102, 20, nullptr, nullptr, panel);
    indicator->setColors(184, 184);
    indicator->enable(false);
    DrawLineOnGroup(panel, run, indicator, "drawLineLaserIndicator");
    DrawLineButton(panel, run, 146, 180, 102, "Stop lines", "stopLine", nullptr);
    auto* progress = new PROGRESS_BAR(panel->getWindow(), 8, 160, 240, 16);
    DrawLineOnGroup(panel, run, progress, "drawLineIndicator");
    run.hideAll();

    // Registered once the controls exist, because the listener finds them by name. The matching
    // unadvise passes the same function and panel pointer.
    DrawLineSettings(panel)->advise(&DrawLineSettingsChanged, panel);
    page->listening = true;
    ShowDarknessValue(darkness, DrawLineSettings(panel), true);
    return page;
}

// Has to run while the panel can still reach the page and before DeleteDrawLinePage, which frees
// the page without unregistering the listener.
void StopDrawLinePage(MarkingOutPanel* panel)
{
    DRAW_LINE_PAGE* page = DrawLinePageOf(panel);
    if (page && page->listening) {
        DrawLineSettings(panel)->unadvise(&DrawLineSettingsChanged, panel);
        page->listening = false;
    }
}

PAGE_CONTROLS* DrawLineGroup(MarkingOutPanel* panel, int group)
{
    DRAW_LINE_PAGE* page = DrawLinePageOf(panel);
    return page && group >= 0 && group < DRAW_LINE_GROUPS ? &page->groups[group] : nullptr;
}

void ShowDrawLineRun(MarkingOutPanel* panel, bool running)
{
    DRAW_LINE_PAGE* page = DrawLinePageOf(panel);
    if (!page)
        return;
    // The group going away is hidden before the other is shown, as their buttons occupy the same
    // places. With running true that hides details and shows run.
    page->groups[running ? DRAW_LINE_GROUP_DETAILS : DRAW_LINE_GROUP_RUN].hideAll();
    page->groups[running ? DRAW_LINE_GROUP_RUN : DRAW_LINE_GROUP_DETAILS].showAll();
    page->groups[running ? DRAW_LINE_GROUP_RUN : DRAW_LINE_GROUP_DETAILS].redrawAll();
}

void ApplyDrawLineMode(MarkingOutPanel* panel)
{
    DRAW_LINE_PAGE* page = DrawLinePageOf(panel);
    if (!page)
        return;
    for (int g : {DRAW_LINE_GROUP_MARKING, DRAW_LINE_GROUP_DIAMOND, DRAW_LINE_GROUP_LAYER})
        page->groups[g].hideAll();
    auto* mode = dynamic_cast<LIST_SLIDER*>(panel->findValueField("drawLineMode"));
    // A missing slider counts as mode 0. Modes 1 and 2 share the diamond group, 3 shows the layer
    // group, and other values fall back to the marking group.
    const int m = mode ? mode->getValue() : 0;
    const int shown = m == 1 || m == 2 ? DRAW_LINE_GROUP_DIAMOND : m == 3 ? DRAW_LINE_GROUP_LAYER
                                                                           : DRAW_LINE_GROUP_MARKING;
    page->groups[shown].showAll();
    panel->onLayout();
}

void RefreshDrawLineOption(MarkingOutPanel* panel, int id, int type)
{
    if (!panel || type != PROPERTY_INT)
        return;
    for (const DRAW_LINE_OPTION& b : kDrawLineOptionBoxes) {
        if (b.id != id)
            continue;
        auto* box = dynamic_cast<CHECK_BOX*>(panel->findControl(b.name));
        if (!box)
            return;
        int value = 0;
        // An unreadable option is shown unchecked, even if the failed call has written something
        // into value.
        if (DrawLineSettings(panel)->getValue(id, PROPERTY_INT, &value) != 0)
            value = 0;
        box->setState(value ? WIDGET_PRESSED : 0);
        box->redraw();
        return;
    }
}

void RefreshDrawLineOptions(MarkingOutPanel* panel)
{
    for (const DRAW_LINE_OPTION& b : kDrawLineOptionBoxes)
        RefreshDrawLineOption(panel, b.id, PROPERTY_INT);
}

void LoadDrawLineTemplates(MarkingOutPanel* panel)
{
    auto* chooser = panel ? dynamic_cast<OBJECT_COMBO*>(panel->findValueField("drawLineTemplate")) : nullptr;
    ZOOM_SYSTEM* zoom = GetZoomSystem();
    if (!chooser || !zoom)
        return;
    int count = 0;
    // Value 102 gives the number of templates, 103 the index of the selected one and 104 a
    // template by index. Without a count the chooser is left as it was.
    if (zoom->getValue(102, PROPERTY_INT, &count) != 0)
        return;
    int selected = -1;
    if (zoom->getValue(103, PROPERTY_INT, &selected) != 0)
        selected = -1;
    DRAW_LINE_TEMPLATE* current = nullptr;
    for (int i = 0; i < count; ++i) {
        ZOOM_TEMPLATE_RECORD record{static_cast<int32_t>(sizeof(ZOOM_TEMPLATE_RECORD)), i, nullptr};
        if (zoom->getValue(104, PROPERTY_POINTER, &record) != 0 || !record.templ)
            continue;
        // Selecting is how a template gets into the chooser, so the wanted one is selected once
        // more at the end. With three templates and selected 1 the order is 0, 1, 2, 1; with
        // selected -1 the last one read stays chosen.
        chooser->selectByUser(record.templ);
        if (i == selected)
            current = record.templ;
    }
    if (current)
        chooser->selectByUser(current);
}

void CopyDrawLineTemplate(MarkingOutPanel* panel)
{
    auto* chooser = panel ? dynamic_cast<OBJECT_COMBO*>(panel->findValueField("drawLineTemplate")) : nullptr;
    OBJECT* chosen = chooser ? chooser->getObject() : nullptr;
    DRAW_LINE_TEMPLATE* copy = nullptr;
    if (IsDrawLineTemplate(chosen)) {
        auto* source = static_cast<DRAW_LINE_TEMPLATE*>(chosen);
        copy = source->clone();
        const char* name = GetObjectName(source);
        const std::string text = std::string("Copy of ") + (name ? name : "");
        SetObjectName(copy, text.c_str());
    } else {
        error_printf("System could not find 'Draw line template'. Create empty template.\n");
        copy = new DRAW_LINE_TEMPLATE;
        SetObjectName(copy, "Line template");
    }
    ZOOM_SYSTEM* zoom = GetZoomSystem();
    ZOOM_TEMPLATE_RECORD record{static_cast<int32_t>(sizeof(ZOOM_TEMPLATE_RECORD)), 0, copy};
    // On success the zoom system keeps the copy, so it is deleted here only when there is no zoom
    // system or the value is refused.
    if (!zoom || zoom->setValue(104, PROPERTY_POINTER, &record) != 0) {
        delete copy;
        return;
    }
    LoadDrawLineTemplates(panel);
}

void OpenDrawLineDetails(MarkingOutPanel* panel)
{
    if (!panel)
        return;
    CALLBACK_LIST* values = nullptr;
    // The pointer comes with a reference that is given back by release below, so the values panel
    // must hold its own for as long as it uses them.
    if (DrawLineSettings(panel)->getValue(77, PROPERTY_POINTER, &values) != 0 || !values)
        return;
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    OpenValuesPanel(values, "Line data details", x, y, 0);
    values->release();
}

void DrawTemplateLines(MarkingOutPanel* panel)
{
    if (!panel)
        return;
    WaitLaserReady(nullptr);
    LINE_SET_LIST sets;
    StringArray names;
    CollectTemplateLines(sets, names, panel);
    // A nonzero option 42 opens the preview even with no sets collected; otherwise the lines go
    // straight to BurnFormLines, and an empty list burns nothing.
    if (MarkingOption(42) != 0) {
        OpenLinePreview(sets, names, panel);
    } else if (sets.count() > 0) {
        BurnFormLines(sets, panel, nullptr, nullptr);
    }
    // Frees the collected lines on both paths. The preview can outlive this call because addSet
    // copies the lines it is given.
    sets.freeAll();
}
