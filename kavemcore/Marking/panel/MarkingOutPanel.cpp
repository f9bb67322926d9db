/*
 * Builds the marking-out panel and its pages, keeps its solutions, stores it in a project and
 * answers the code beneath through installed hooks. Controls are made once in the constructor, and
 * other code later finds many of them again by name. The solution list, the table rows and the
 * object links describe the same markings, so adding and removing update the three together and
 * tell the listener last. Loading goes in stages: read() gathers a PANEL_RECORD, takeRecord()
 * applies it, and awake() files the solutions. getSize(), write() and the readRecord functions
 * follow one layout and have to change together.
 */
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/SolutionCache.h"
#include "Marking/panel/MarkingRequests.h"
#include "Marking/process/BrightnessSampler.h"
#include "Marking/panel/ProcessMenu.h"
#include "Marking/panel/OptimizePageRuns.h"
#include "Marking/panel/MarkingCommands.h"
#include "Marking/panel/MarkingRoughReport.h"
#include "Marking/panel/MarkingPanelServices.h"
#include "Marking/process/ProcessStatistics.h"
#include "Marking/panel/MarkingPanelPhoto.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/panel/LinkedPrograms.h"
#include "Marking/programs/MethodFiles.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/ProcessObserver.h"
#include "Marking/panel/ProcessPage.h"
#include "Marking/panel/DrawLinePage.h"
#include "Marking/panel/MarkingResultView.h"
#include "Photo/PhotoImage.h"
#include "Marking/process/RunContext.h"
#include "Marking/process/RunMessages.h"
#include "Marking/panel/SolutionTable.h"
#include "document/RecordInput.h"

#include "document/TypeRegistry.h"
#include "Geometry/ReservedBlock.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "document/DiamondStorage.h"
#include "document/Inclusion3D.h"
#include "mainlib/Stream.h"
#include "Diamond/CalculatorRecords.h"
#include "appraise/FormCalculation.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Console.h"
#include "mainlib/MainLoop.h"
#include "optimise/PlacementComparator.h"
#include "platform/Paths.h"
#include "Device/MarkingPanelView.h"
#include "mainlib/TerminalOutput.h"
#include "ui/rough/GradeClassSection.h"
#include "Device/PanelPositions.h"
#include "document/CurrentProject.h"
#include "document/Layer.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ColorMenu.h"
#include "ui/toolkit/GridView.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/photo/PhotoInfoPanels.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/WorkspaceActions.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <unordered_map>

namespace {

// Packs four characters into a word with the first character in the lowest byte: "MP01" gives
// 0x3130504D. The last character lands in the top byte, so tags that differ in their final digit
// compare in the order of that digit, which read() relies on.
constexpr uint32_t Tag(const char (&t)[5])
{
    // The step through uint8_t keeps a char with its high bit set from being sign-extended over
    // the other bytes.
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
}

// These tags act as layout levels: read() takes the fields above MP01, the targets above MP02, the
// scan word from MP04 and the sections from MP05. write() emits MP05.
constexpr uint32_t TAG_MP01 = Tag("MP01");
constexpr uint32_t TAG_MP02 = Tag("MP02");
constexpr uint32_t TAG_MP04 = Tag("MP04");
constexpr uint32_t TAG_MP05 = Tag("MP05");
constexpr uint32_t TAG_DIR0 = Tag("Dir0");

// The reader counts its program references with this constant while write() walks rows_, so it has
// to equal the length of rows_.
constexpr int kProgramRows = 8;
// Three unused blocks, one for the layer selector and one for each of the eight program rows: 3 +
// 1 + 8 = 12.
constexpr int kHistoryBlocks = 12;
constexpr int kPanelSections = 6;
constexpr int kUnusedDoubles = RESERVED_BLOCK_BYTES / 8;

// Factory given to RegisterObjectType, which lets the type registry make a panel from its type
// number.
OBJECT* NewMarkingPanelObject()
{
    return new MarkingOutPanel;
}

// The resolver of the run's host: MarkingHostOf has checked the type.
MARKING_HOST* MarkingPanelHost(OBJECT* panel)
{
    // The cast to the panel and the conversion to its MARKING_HOST base may both move the pointer,
    // so a reinterpreting cast would not do here.
    return static_cast<MarkingOutPanel*>(panel);
}

}  // namespace

// ---- MarkingOutPanel -------------------------------------------------------------------------

const char* const MarkingOutPanel::kObjectFieldNames[kObjectFieldCount] = {
    "photoObject",      "contourObject",   "modelObject",  "optimizeDiamond1", "optimizeDiamond2",
    "optimizeProgram", "simpleObject",    "defectObject", "environObject",
};

// The controls are built before the report button, field callbacks, run buttons and context menu
// are connected, because those calls are given a panel that already has its pages.
MarkingOutPanel::MarkingOutPanel()
{
    // The run beneath reaches the panel through its host.
    SetMarkingHostResolver(&MarkingPanelHost);
    for (int i = 0; i < kObjectFieldCount; ++i)
        fields_[i].name = kObjectFieldNames[i];
    // fields_ has one slot more than kObjectFieldCount. This extra slot is found by name like the
    // others, but the record loops stop before it and its object is stored as a reference in the
    // record's head.
    fields_[kObjectFieldCount].name = "model3Object";
    solutions.compare = &CompareSolutions;
    self_ = std::make_unique<OBJECT_REF>(this);
    setRect(0, 0, 256, 316);
    setTitle("Marking-out");
    buildControls();
    WatchLinkedProgramSources(this, true);
    ConnectMarkingReportButton(this);
    InstallMarkingFieldCallbacks(this);
    ConnectSpecialRunButtons(this);
    InstallProcessContextMenu(this);
}

namespace {

// Row captions in record order, and the source group of each.
const char* const kMarkingPanelRowNames[MARKING_PROGRAM_ROWS] = {
    "D1->D1", "D1->L", "D1->L+D2", "D2->D2", "D2->L", "L->L+D1+D2", "L->D1", "L->D2",
};
// Rows 0 to 2 share group 0, rows 3 and 4 group 1, rows 5 to 7 group 2. The number indexes
// groups_.
const int kMarkingPanelRowGroup[MARKING_PROGRAM_ROWS] = {0, 0, 0, 1, 1, 2, 2, 2};
// Screen order is not record order: row 5 stands at 168, below rows 6 and 7 at 128 and 148. The
// row tables are indexed by the record's row number, so reordering one of them means reordering
// them all.
const int kMarkingPanelRowY[MARKING_PROGRAM_ROWS] = {28, 48, 68, 88, 108, 168, 128, 148};
const char* const kMarkingPanelRowLabels[MARKING_PROGRAM_ROWS] = {"D1", "Layer", "L+D2", "D2",
                                                                  "Layer", "D1<>D2", "D1", "D2"};

// Page indexes of the named panel: the legacy list first (no tab), then
// the five tabbed pages.
constexpr int kMarkingPanelLegacyPage = 1;
// Turns a page number 1 to 5 into the index 2 to 6 that NAMED_PANEL uses, one further because of
// the legacy page. Page 3 gives 4; a number out of range, such as 9, gives 2, the first tabbed
// page.
int MarkingPanelPageIndex(int k)
{
    return (k >= 1 && k <= 5 ? k : 1) + 1;
}

BUTTON* MarkingPanelColourButton(DesktopWindow* window, int x, int y, int w, int h, int colour,
                                 WIDGET_CALLBACK callback, void* argument)
{
    auto* b = new BUTTON(window, x, y, w, h, nullptr, callback, argument);
    b->setLook(nullptr);  // the colour alone, edge to edge
    b->setColors(colour, colour);
    return b;
}

// The callback may be null, as it is for the "R" and "Report" buttons.
BUTTON* MarkingPanelTextButton(DesktopWindow* window, int x, int y, int w, int h, const char* text,
                               WIDGET_CALLBACK callback, void* argument)
{
    auto* b = new BUTTON(window, x, y, w, h, nullptr, callback, argument);
    b->setText(text);
    return b;
}

// A void pointer carries no type, so the callbacks below have to be registered with a
// MarkingOutPanel pointer; a pointer to one of its bases could be cast back to a wrong address.
MarkingOutPanel* MarkingPanelOf(void* argument)
{
    return static_cast<MarkingOutPanel*>(argument);
}

// The buttons' click callbacks (WIDGET_CALLBACK) of this file each answer
// 0: a button's click hands the answer back, and no caller reads it.
int MarkingPanelNew(void* p)
{
    MarkingPanelOf(p)->addToolSolution(nullptr);
    return 0;
}
int MarkingPanelApply(void* p)
{
    MarkingPanelOf(p)->replaceSelectedSolutions(nullptr);
    return 0;
}
int MarkingPanelClear(void* p)
{
    // Empties the marking being edited in the model. The filed solutions stay, although the legacy
    // page's button carries the name "clearSolutionList".
    MARKING empty;
    MarkingPanelOf(p)->markingModel()->setMarking(empty);
    return 0;
}
int MarkingPanelDelete(void* p)
{
    MarkingPanelOf(p)->deleteSelectedSolutions();
    return 0;
}

int MarkingPanelRelease(void* p)
{
    MarkingPanelOf(p)->releaseSelected();
    return 0;
}
int MarkingPanelSelect(void* p)
{
    MarkingOutPanel* panel = MarkingPanelOf(p);
    panel->selectAllSolutions(true, false);
    panel->refreshSolutionList(false);
    panel->postSelectionApply();
    return 0;
}
int MarkingPanelColour1(void* p)
{
    MarkingPanelOf(p)->toggleSolutionColour(1);
    return 0;
}
int MarkingPanelColour2(void* p)
{
    MarkingPanelOf(p)->toggleSolutionColour(2);
    return 0;
}
// Passes the button's own number 3, although the two buttons that use this callback are painted
// with entry 4 of kMarkingColourTable.
int MarkingPanelColour3(void* p)
{
    MarkingPanelOf(p)->toggleSolutionColour(3);
    return 0;
}

// The colour popup's choice becomes the selected solutions' colour.
class MarkingPanelColourReceiver final : public COLOR_RECEIVER {
public:
    // The panel is held through an OBJECT_REF rather than a plain pointer, since the popup can
    // still be open when the panel goes away.
    explicit MarkingPanelColourReceiver(MarkingOutPanel* panel) : panel_(panel) {}
    // Choices that are not final are ignored, so the solutions change once. The colour is unpacked
    // with red in the high byte: 0xFF8000 becomes 255, 128, 0 before the nearest palette entry is
    // looked up.
    void colorChosen(int rgb, int final) override
    {
        if (final && panel_.get())
            static_cast<MarkingOutPanel*>(panel_.get())->setSolutionPaletteColour(
                NearestPaletteIndex((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255));
    }
    // The receiver deletes itself here, so it has to be made with new and must not be touched
    // after this call.
    void release() override { delete this; }

private:
    OBJECT_REF panel_;
};

// Places the popup one pixel right of the ">" button, adding the button's box to the window's
// origin. If the button is not found the box stays zero and the menu opens at the window's top
// left corner.
int MarkingPanelColourMenu(void* p)
{
    MarkingOutPanel* panel = MarkingPanelOf(p);
    int left = 0, top = 0, right = 0, bottom = 0;
    Control* button = panel->findControl("markColorMenu");
    if (button)
        button->getBox(&left, &top, &right, &bottom);
    ShowPaletteColorMenu(panel->getWindow()->left + right + 1, panel->getWindow()->top + top,
                         new MarkingPanelColourReceiver(panel));
    return 0;
}

int IsMarkingPanelLayer(const OBJECT* object)
{
    return object && object->getType() == OBJECT_LAYER_TYPE;
}

// The choice is also stored as the named object "Layer1", from which CreateMarkingPanel fills the
// layer selector of the next panel. The model gets the layer before the linked group is started
// and the program selectors are loaded.
void MarkingPanelLayerChosen(void* p, OBJECT* layer)
{
    SetNamedObject("Layer1", layer);
    MarkingOutPanel* panel = MarkingPanelOf(p);
    panel->markingModel()->setFigure(MODEL_FIGURE_LAYER, 0, layer);
    StartLinkedLayerGroup(panel);
    panel->loadProgramSelectors();
}

// The argument is unused because the setting is not kept in the panel: both "Links" boxes, on the
// legacy page and on Prog, switch the same one.
int MarkingPanelLinksOn(void*)
{
    SetLinkedProgramsEnabled(true);
    return 0;
}
int MarkingPanelLinksOff(void*)
{
    SetLinkedProgramsEnabled(false);
    return 0;
}
int MarkingPanelStopContext(void* p)
{
    MarkingPanelOf(p)->stopContext();
    return 0;
}

// The rows' edit buttons carry the row's selector.
int MarkingPanelEditProgram(void* combo)
{
    OpenMethodOptions(static_cast<OBJECT_COMBO*>(combo));
    return 0;
}

CHECK_BOX* MarkingPanelLinksBox(DesktopWindow* w, int x, int y)
{
    auto* box = new CHECK_BOX(w, x, y, &MarkingPanelLinksOn, &MarkingPanelLinksOff, nullptr, "Links");
    // The flag is set directly, so the box starts out showing the current setting without going
    // through press().
    if (LinkedProgramsEnabled())
        box->flags |= WIDGET_PRESSED;
    return box;
}

// "Use Layer in Marking" of the marking panel for its marking model:
// operation 0 reads the check (1 without the box), 1 sets it.
int MarkingPanelLayerSwitch(int operation, int value)
{
    // The panel is looked up afresh on each call, so the model holds no pointer to it. This is the
    // panel GetMarkingPanel() finds, which need not be the one whose model asks.
    MarkingOutPanel* panel = GetMarkingPanel();
    auto* box = panel ? dynamic_cast<CHECK_BOX*>(panel->findControl("#useLayer")) : nullptr;
    if (!box)
        return operation == 0 ? 1 : 0;
    if (operation == 0)
        return box->isChecked() ? 1 : 0;
    // Pressed or released only on a difference, with the value reduced to yes or no: asking for 5
    // when the box is checked does nothing.
    if (box->isChecked() != (value != 0))
        value ? box->press() : box->release();
    return 0;
}

int IsMarkingPanelProgram(const OBJECT* object)
{
    return object && object->getType() == FULL_OPTIMIZATION_METHOD_TYPE;
}

}  // namespace

namespace {

// The bar's index is used as the page number without conversion, so the five tabs count from 1. An
// index outside 1 to 5 ends on page 1 in showPage().
void MarkingPanelTabShown(void* argument)
{
    auto* panel = static_cast<MarkingOutPanel*>(argument);
    if (TAB_BAR* bar = panel->getTabBar())
        panel->showPage(bar->currentIndex(), false);
}

}  // namespace

// selectPage() decides which page receives the controls added after it, so the blocks below cannot
// be reordered freely. The legacy page is added before the tab bar exists, which leaves it without
// a tab and at index 1, where kMarkingPanelLegacyPage expects it.
void MarkingOutPanel::buildControls()
{
    DesktopWindow* w = getWindow();
    // The legacy solution-list page: never shown.
    addPage("legacy");
    selectPage(kMarkingPanelLegacyPage);
    layerSelector_ = new OBJECT_COMBO(this, 146, 32, 102);
    layerSelector_->addFilter(&IsMarkingPanelLayer);
    layerSelector_->setSelectCallback(&MarkingPanelLayerChosen, this);
    addValueField(layerSelector_, "#layerSelector");
    addControl(new TEXT_LABEL(w, 106, 34, "Layer"), "#layerLabel");
    addControl(MarkingPanelTextButton(w, 62, 128, 18, 18, "R", nullptr, this), "#layerR");
    addControl(MarkingPanelColourButton(w, 8, 128, 18, 18, kMarkingColourTable[1], &MarkingPanelColour1, this),
               "markColor1");
    addControl(MarkingPanelColourButton(w, 26, 128, 18, 18, kMarkingColourTable[2], &MarkingPanelColour2, this),
               "markColor2");
    addControl(MarkingPanelColourButton(w, 44, 128, 18, 18, kMarkingColourTable[4], &MarkingPanelColour3, this),
               "markColor3");
    addControl(MarkingPanelLinksBox(w, 189, 28), "setAllLinks");
    auto* stop = MarkingPanelTextButton(w, 240, 28, 9, 9, nullptr, &MarkingPanelStopContext, this);
    stop->enable(false);
    addControl(stop, "StopTmpContext");
    addControl(MarkingPanelTextButton(w, 189, 126, 59, 20, "Clear", &MarkingPanelClear, this), "clearSolutionList");
    auto* defect = new OBJECT_COMBO(this, 188, 194, 59);
    addValueField(defect, "defectObject");
    // From here on the combo holds this field's object; getFieldObject() and the record read the
    // combo and no longer the field's own reference.
    bindFieldCombo("defectObject", defect);

    createTabBar(8, 288, 240);
    static const char* const kTabs[5] = {"Marking", "Prog", "Process", "Env", "Crystal"};
    // Tabs as wide as their texts with a narrow margin, so that the five
    // fit the bar without arrows.
    getTabBar()->minTabWidth = 0;
    getTabBar()->tabPadding = 6;
    for (const char* tab : kTabs)
        addPage(tab);
    // Laid out after the pages are added, because the tab widths come from their texts.
    getTabBar()->layout(true);
    // A click on a tab shows its page as showPage does: the step pages and
    // the environment list follow.
    for (int k = 1; k <= 5; ++k)
        NAMED_PANEL::page(MarkingPanelPageIndex(k))->setOnShow(&MarkingPanelTabShown, this);

    // Marking.
    selectPage(MarkingPanelPageIndex(1));
    // The suffix "a" keeps these names apart from the legacy page's colour buttons, since controls
    // are looked up by name across the panel.
    addControl(MarkingPanelColourButton(w, 189, 29, 14, 18, kMarkingColourTable[1], &MarkingPanelColour1, this),
               "markColor1a");
    addControl(MarkingPanelColourButton(w, 204, 29, 14, 18, kMarkingColourTable[2], &MarkingPanelColour2, this),
               "markColor2a");
    addControl(MarkingPanelColourButton(w, 219, 29, 14, 18, kMarkingColourTable[4], &MarkingPanelColour3, this),
               "markColor3a");
    // MarkingPanelColourMenu finds this button by its name to place the popup, so the two strings
    // have to stay equal.
    addControl(MarkingPanelTextButton(w, 234, 29, 14, 18, ">", &MarkingPanelColourMenu, this), "markColorMenu");
    // The colour buttons follow the right edge when the panel is resized.
    for (const char* name : {"markColor1a", "markColor2a", "markColor3a", "markColorMenu"})
        findControl(name)->setAnchor(ANCHOR_ON | ANCHOR_LEFT | ANCHOR_RIGHT);
    grid_ = new GRID_VIEW(w, 8, 48, 240, 116);
    addControl(grid_, "#solutionGrid");
    buildSolutionTable(w);
    struct STRIP {
        const char* text;
        WIDGET_CALLBACK action;
    };
    // Report comes with its page.
    const STRIP strip[7] = {{"New", &MarkingPanelNew},         {"Apply", &MarkingPanelApply},
                            {"Clear", &MarkingPanelClear},     {"Delete", &MarkingPanelDelete},
                            {"Report", nullptr},               {"Release", &MarkingPanelRelease},
                            {"Select", &MarkingPanelSelect}};
    // The strip begins at (8, 28) beside the colour buttons and goes on
    // above the tab bar.
    for (int i = 0; i < 7; ++i) {
        // The first three buttons go on the upper line at x 8, 68 and 128, the other four on the
        // lower line starting again at 8. "Report", index 4, therefore stands at x 68, y 266.
        const int x = i < 3 ? 8 + 60 * i : 8 + 60 * (i - 3), y = i < 3 ? 28 : 266;
        BUTTON* b = MarkingPanelTextButton(w, x, y, 60, 20, strip[i].text, strip[i].action, this);
        // A button without an action is greyed out. "Report" is the one here; the constructor
        // calls ConnectMarkingReportButton once the controls exist.
        if (!strip[i].action)
            b->enable(false);
        // The lower line alone is anchored vertically, so that it moves with the tab bar while the
        // upper line stays at the top.
        if (y > 28)
            b->setAnchor(ANCHOR_ON | ANCHOR_TOP | ANCHOR_BOTTOM);
        // The names come out as "#stripNew", "#stripApply" and so on, so changing a caption also
        // changes the name by which the button is found.
        addControl(b, (std::string("#strip") + strip[i].text).c_str());
    }

    // Prog.
    selectPage(MarkingPanelPageIndex(2));
    buildProgramPage(w);

    // Process: the step boxes and the run buttons.
    selectPage(MarkingPanelPageIndex(3));
    BuildProcessPage(this, MarkingPanelPageIndex(3));

    // Env.
    selectPage(MarkingPanelPageIndex(4));
    buildEnvironmentPage(w);

    // Crystal.
    selectPage(MarkingPanelPageIndex(5));
    // This box is stored as bit 9 of the program flags, beside the bits of the eight program rows.
    handlePrice_ = new CHECK_BOX(w, 152, 96, nullptr, nullptr, this, "Handle");
    addControl(handlePrice_, "useHandlePrice");
    const struct {
        const char* name;
        int x, y;
        const char* text;
    } labels[7] = {{"s_groupForm", 60, 34, "Form"},     {"s_groupColor", 60, 54, "Color"},
                   {"s_groupMass", 168, 54, "Mass"},    {"s_groupIndex", 60, 74, "Index"},
                   {"s_modelMass", 60, 96, "Mass"},     {"s_modelPricePC", 60, 116, "PPC"},
                   {"s_modelPrice", 60, 136, "Price"}};
    // Each label ends just left of its field.
    for (const auto& l : labels)
        addControl(new TEXT_LABEL2(w, l.x, l.y, l.text), l.name);
    buildCrystalPage(w);
    hookDiamondPlacement();

    // Comes last because it refreshes the step pages, the environment list and the tab bar, which
    // have to exist by now.
    showPage(1, false);
}

// Makes the eight program rows, each a toggle, a label, a program selector and an edit button.
void MarkingOutPanel::buildProgramPage(DesktopWindow* w)
{
    // A group of size 3 lets up to three of its rows be checked together. The panel owns the
    // groups while the toggles keep plain pointers to them.
    for (int g = 0; g < 3; ++g)
        groups_[g] = std::make_unique<RADIO_GROUP>(3);
    constexpr int x = 78;
    for (int i = 0; i < MARKING_PROGRAM_ROWS; ++i) {
        const int y = kMarkingPanelRowY[i];
        toggles_[i] = new GROUP_BUTTON(w, groups_[kMarkingPanelRowGroup[i]].get(), nullptr, x + 2, y + 2, 16, 16,
                                       nullptr, nullptr, nullptr, this);
        toggles_[i]->setColors(186, 201);
        addControl(toggles_[i], (std::string("#row ") + kMarkingPanelRowNames[i]).c_str());
        addControl(new TEXT_LABEL2(w, x - 2, y + 2, kMarkingPanelRowLabels[i]),
                   (std::string("#label ") + kMarkingPanelRowNames[i]).c_str());
        rows_[i] = new OBJECT_COMBO(this, x + 20, y, 128);
        rows_[i]->addFilter(&IsMarkingPanelProgram);
        addValueField(rows_[i], (std::string("#program ") + kMarkingPanelRowNames[i]).c_str());
        // The button carries the row's selector as its argument, so the selector has to be made
        // first and must live as long as the button.
        auto* edit = MarkingPanelTextButton(w, x + 150, y, 20, 20, "...", &MarkingPanelEditProgram, rows_[i]);
        addControl(edit, (std::string("#edit ") + kMarkingPanelRowNames[i]).c_str());
    }
    // MarkingPanelLayerSwitch finds this box by its name, and without it the layer counts as used.
    addControl(new CHECK_BOX(w, 80, 188, nullptr, nullptr, this, "Use Layer in Marking"), "#useLayer");
    addControl(MarkingPanelLinksBox(w, 8, 208), "LinkOnProgPage");
}

// Single way to change the page: shownPage_, the visible page, the selected tab and the public
// member page are brought to the same number here. Callers that are still building or loading pass
// false for redraw, so that nothing is shown too early.
void MarkingOutPanel::showPage(int k, bool redraw)
{
    shownPage_ = k >= 1 && k <= 5 ? k : 1;
    NAMED_PANEL::showPage(MarkingPanelPageIndex(shownPage_));
    RefreshStepPages(this);
    // The environment list belongs to page 4 and is hidden on the others.
    showEnvironmentList(shownPage_ == 4);
    if (TAB_BAR* bar = getTabBar())
        bar->selectIndex(shownPage_);
    page = shownPage_;
    if (redraw)
        show(1);
}

void MarkingOutPanel::onLayout()
{
    NAMED_PANEL::onLayout();
    PANEL_WINDOW* w = getWindow();
    // Without a usable window nothing is laid out, and the last known panelWidth and panelHeight
    // are kept for the record.
    if (!w || w->width < 1)
        return;
    if (TAB_BAR* bar = getTabBar()) {
        bar->setArea(0, 0, w->width - 17, 19);
        bar->layout(true);
    }
    if (grid_) {
        // The subtracted margins match the built layout: a 256 x 316 window gives a grid of 240 x
        // 116, the size it is created with. Changing one place without the other makes the grid
        // jump at the first layout.
        grid_->setBounds(8, 48, w->width - 16, w->height - 200);
        grid_->layout();
    }
    panelWidth = w->width;
    panelHeight = w->height;
}

// Each listed marking's pairs with the panel are made anew in list order,
// so that the panel's links to them follow the list: found in one walk of
// the panel's links, removed, and linked again. When a removal could
// delete an object (one that goes with its last link), pair by pair.
void MarkingOutPanel::relinkSolutions()
{
    // The list nodes without an object are left out; the order of this vector becomes the order of
    // the links.
    std::vector<OBJECT*> listed;
    for (LIST_NODE* n = solutions.first(); n; n = n->next)
        if (OBJECT* m = n->getObject())
            listed.push_back(m);
    // Maps each marking to its last place in the list. For A, B, A the map holds A at 2 and B at
    // 1, so the final loop links B and then A, once each.
    std::unordered_map<const OBJECT*, size_t> last;
    for (size_t i = 0; i < listed.size(); ++i)
        last[listed[i]] = i;
    // The quick way takes away all the links before making new ones, which is ruled out if the
    // panel or a listed marking goes with its last link.
    bool pairwise = (flags & OBJECT_DELETE_UNLINKED) != 0;
    for (OBJECT* m : listed)
        pairwise = pairwise || (m->flags & OBJECT_DELETE_UNLINKED) != 0;
    if (pairwise) {
        for (OBJECT* m : listed) {
            UnlinkObjects(this, m);
            LinkObjects(this, m);
        }
        return;
    }
    {
        LINK_LOCK lock;
        // The links are collected first and deleted afterwards, because deleting one during the
        // walk would destroy the link whose next() is needed. The lock covers both steps and is
        // given up before the new links are made.
        std::vector<OBJECT_LINK*> gone;
        for (OBJECT_LINK* link = firstLink(); link; link = link->next())
            if (last.count(link->target()))
                gone.push_back(link);
        for (OBJECT_LINK* link : gone)
            delete link;
    }
    // A marking listed twice takes the place of its last entry.
    for (size_t i = 0; i < listed.size(); ++i)
        if (last[listed[i]] == i)
            LinkObjects(this, listed[i]);
}

OBJECT_COMBO* MarkingOutPanel::programSelector(int row) const
{
    return row >= 0 && row < MARKING_PROGRAM_ROWS ? rows_[row] : nullptr;
}

GROUP_BUTTON* MarkingOutPanel::programToggle(int row) const
{
    return row >= 0 && row < MARKING_PROGRAM_ROWS ? toggles_[row] : nullptr;
}

bool MarkingOutPanel::rowChecked(int row) const
{
    GROUP_BUTTON* t = programToggle(row);
    return t && t->isChecked();
}

// Bit 0 is set in every result, bits 1 to 8 stand for rows 0 to 7 and bit 9 for "Handle". With
// rows 0 and 3 checked the value is 1 + 2 + 16 = 19, and "Handle" makes it 531.
uint32_t MarkingOutPanel::gatherProgramFlags() const
{
    uint32_t flags = 1;
    for (int i = 0; i < MARKING_PROGRAM_ROWS; ++i)
        if (rowChecked(i))
            flags |= 1u << (i + 1);
    if (handlePrice_ && handlePrice_->isChecked())
        flags |= 1u << 9;
    return flags;
}

// Each row whose bit is set is toggled as by a click, which enters it into
// its group; a cleared bit unchecks the row.
void MarkingOutPanel::applyProgramFlags(uint32_t flags)
{
    for (int i = 0; i < MARKING_PROGRAM_ROWS; ++i) {
        GROUP_BUTTON* t = toggles_[i];
        if (!t)
            continue;
        const bool want = (flags >> (i + 1)) & 1;
        // A checked row is first taken out of its group and unpressed. Otherwise the click below
        // would switch it off instead of entering it, and the group's count would not match what
        // is shown.
        if (t->isChecked()) {
            t->link.group->unselect(&t->link);
            t->flags &= ~WIDGET_PRESSED;
        }
        if (want)
            t->click();
    }
    // Clicked only when the state differs, since a click flips it.
    if (handlePrice_ && handlePrice_->isChecked() != (((flags >> 9) & 1) != 0))
        handlePrice_->click();
    // Read back from the controls rather than copied from the argument, so the stored value shows
    // what the groups accepted, with bit 0 set and bits above 9 dropped.
    programFlags = gatherProgramFlags();
}

// The model is made on first use, so callers get a non-null one without a check. Loading a record
// may replace and delete it, so the pointer should be asked for again rather than kept.
MARKING_MODEL* MarkingOutPanel::markingModel()
{
    if (!markingModel_) {
        markingModel_.reset(MakeMarkingModel());
        // Lets the model read and set the "Use Layer in Marking" box without knowing the panel.
        markingModel_->setLayerSwitch(&MarkingPanelLayerSwitch);
        hookMarkingModel();
    }
    return markingModel_.get();
}

MARKING* MarkingOutPanel::getCurrentMarkingCopy()
{
    return markingModel()->getMarking(false);
}

void MarkingOutPanel::setCurrentMarking(const MARKING& marking)
{
    markingModel()->setMarking(marking);
}

// Made and reset on first use. The panel holds one counted reference, given back in the
// destructor, so a holder with a reference of its own can outlast the panel.
PROCESS_VALUES* MarkingOutPanel::processValues()
{
    if (!processValues_) {
        processValues_ = new PROCESS_VALUES;
        processValues_->addRef();
        processValues_->reset();
    }
    return processValues_;
}

// The order matters: watchers and page helpers are let go first, then the listener, then the
// markings, and the groups last.
MarkingOutPanel::~MarkingOutPanel()
{
    WatchLinkedProgramSources(this, false);
    releaseCrystalPage();
    dropOptimizationEnvironmentCache();
    deleteSolutionTable();
    showEnvironmentList(false);
    envRows_.clear();
    targetRows_.clear();
    // The listener is detached and cleared, here and on the list, before the solutions go, so it
    // is not told about markings that are being deleted.
    if (model)
        model->detach();
    model = nullptr;
    solutions.listener = nullptr;
    // The panel owns its markings. They are gathered and the list is emptied before the deletion,
    // so that no list node points to a deleted marking.
    std::vector<MARKING*> owned;
    getSolutions(owned);
    solutions.clear();
    for (MARKING* m : owned)
        delete m;
    shown_.reset();
    markingModel_.reset();
    RemoveParameterListener(this);
    processPage.reset();
    if (processValues_)
        processValues_->release();
    targets_.clear();
    self_.reset();
    run_.reset();
    // A window without a width was never laid out and would store a meaningless position for
    // CreateMarkingPanel to use.
    if (getWindow() && getWindow()->width > 0)
        SavePanelPosition(getWindow(), MARKING_PANEL_TYPE);
    // The row buttons (deleted with the named controls) stay without a group.
    for (std::unique_ptr<RADIO_GROUP>& g : groups_)
        g.reset();
}

// A marking given to showMarking() wins; otherwise it is the first in the list. The result is null
// for an empty list, and it stays the panel's own, so callers must not delete it or keep it past
// the next showMarking().
MARKING* MarkingOutPanel::currentMarking() const
{
    if (shown_)
        return shown_.get();
    LIST_NODE* first = solutions.first();
    OBJECT* object = first ? first->getObject() : nullptr;
    return IsMarking(object) ? static_cast<MARKING*>(object) : nullptr;
}

// Keeps a clone, so the caller's marking may be changed or deleted afterwards. Null drops the
// clone, and currentMarking() falls back to the first solution.
void MarkingOutPanel::showMarking(const MARKING* marking, const char* label)
{
    shown_.reset(marking ? marking->clone() : nullptr);
    shownLabel_ = label ? label : "";
    // Called after the change, because the section gets its cuts back through ShownMarkingCut,
    // which asks currentMarking().
    RefreshGradeSectionCuts();
}

int MarkingOutPanel::getType() const
{
    return MARKING_PANEL_TYPE;
}

const char* MarkingOutPanel::getTypeName() const
{
    return "Marking Panel";
}

// The panel and its list keep the same listener. Null is allowed, as the places that notify it
// test for it.
void MarkingOutPanel::setListener(MARKING_PANEL_LISTENER* listener)
{
    model = listener;
    solutions.listener = listener;
}

// Files many markings with a single relink at the end and returns how many were new. Prefer it to
// repeated addSolutionRow() calls, each of which rebuilds the links of the whole list.
int MarkingOutPanel::addSolutionRows(const std::vector<OBJECT*>& objects, bool selected)
{
    // Starts with what is already listed and grows with the batch, so it catches both kinds of
    // duplicate: with A listed, the batch A, B, B files B once.
    std::unordered_set<const OBJECT*> held;
    for (LIST_NODE* n = solutions.first(); n; n = n->next)
        held.insert(n->getObject());
    std::vector<MARKING*> filed;
    std::vector<MARKING*> shown;
    for (OBJECT* object : objects) {
        if (!IsMarking(object) || !held.insert(object).second)
            continue;
        MARKING* marking = static_cast<MARKING*>(object);
        // A marking for which the list returns no node gets no table row, but it is still linked,
        // counted and reported.
        if (LIST_NODE* node = solutions.add(marking)) {
            node->selected = selected ? 1 : 0;
            node->setColors(180, SolutionColour(marking));
            shown.push_back(marking);
        }
        LinkObjects(this, marking);
        filed.push_back(marking);
    }
    if (filed.empty())
        return 0;
    if (table_)
        table_->addRows(shown, selected);
    relinkSolutions();
    // The listener is told last, when list, table and links agree, so it may look at the panel
    // from inside the call.
    if (solutions.listener)
        for (MARKING* marking : filed)
            solutions.listener->solutionAdded(marking);
    return static_cast<int>(filed.size());
}

// Returns null for an object that is not a marking and for one already listed, so null does not by
// itself mean a failure.
LIST_NODE* MarkingOutPanel::addSolutionRow(OBJECT* object, bool selected)
{
    if (!IsMarking(object))
        return nullptr;
    MARKING* marking = static_cast<MARKING*>(object);
    if (holds(marking))
        return nullptr;
    LIST_NODE* node = solutions.add(marking);
    if (node) {
        node->selected = selected ? 1 : 0;
        node->setColors(180, SolutionColour(marking));
    }
    if (node && table_)
        table_->addRow(marking, selected);
    // Linked, so that a project save reaches the marking from the panel;
    // the links follow the list's order, so that a save after a load
    // meets the solutions in the order the first save did.
    LinkObjects(this, marking);
    relinkSolutions();
    if (solutions.listener)
        solutions.listener->solutionAdded(marking);
    return node;
}

// The list decides: if the marking is not in it, 0 is returned and the table, links and listener
// are left alone.
int MarkingOutPanel::removeSolution(MARKING* marking)
{
    if (!marking || !solutions.remove(marking))
        return 0;
    if (table_)
        table_->removeRowsOf(marking);
    UnlinkObjects(this, marking);
    if (solutions.listener)
        solutions.listener->solutionRemoved(marking);
    return 1;
}

// Compares addresses, not contents: a clone of a listed marking is not held. The cost grows with
// the list, which is why addSolutionRows() uses a set instead.
bool MarkingOutPanel::holds(const OBJECT* marking) const
{
    for (LIST_NODE* n = solutions.first(); n; n = n->next)
        if (n->getObject() == marking)
            return true;
    return false;
}

// Appends to out without clearing it, in list order. The markings still belong to the panel.
void MarkingOutPanel::getSolutions(std::vector<MARKING*>& out, int) const
{
    for (LIST_NODE* n = solutions.first(); n; n = n->next)
        if (OBJECT* o = n->getObject(); IsMarking(o))
            out.push_back(static_cast<MARKING*>(o));
}

// Searches the named slots including "model3Object". A null or unknown name gives null, which the
// callers turn into an empty result.
MarkingOutPanel::FIELD* MarkingOutPanel::field(const char* name)
{
    if (!name)
        return nullptr;
    for (FIELD& f : fields_)
        if (std::strcmp(f.name, name) == 0)
            return &f;
    return nullptr;
}

OBJECT* MarkingOutPanel::getFieldObject(const char* name)
{
    FIELD* f = field(name);
    if (!f) {
        // An object chooser of a page ("drawLineTemplate").
        auto* combo = name ? dynamic_cast<OBJECT_COMBO*>(findValueField(name)) : nullptr;
        return combo ? combo->getObject() : nullptr;
    }
    // Once a combo is bound it is the one source for the object; the field's own reference is then
    // out of date.
    return f->combo ? f->combo->getObject() : f->ref.get();
}

// The name of the chosen object comes before the typed text, so the text shows through only while
// no object is set.
std::string MarkingOutPanel::fieldText(const char* name)
{
    FIELD* f = field(name);
    if (!f)
        return {};
    if (OBJECT* object = getFieldObject(name)) {
        const char* shown = GetObjectName(object);
        return shown ? shown : "";
    }
    return f->text;
}

void MarkingOutPanel::setFieldText(const char* name, const char* text)
{
    FIELD* f = field(name);
    if (!f)
        return;
    // The text is remembered even when an object is chosen, but the combo displays it only without
    // one, so it does not cover the object's name.
    f->text = text ? text : "";
    if (f->combo && !f->combo->getObject())
        f->combo->setText(f->text.c_str());
}

// Returns 1 for an unknown name and 0 when done, the reverse of a success flag.
int MarkingOutPanel::setFieldObject(const char* name, OBJECT* object)
{
    FIELD* f = field(name);
    if (!f)
        return 1;
    if (f->combo) {
        f->combo->select(object, false, false);
        // With the object gone the remembered text is put back into the combo.
        if (!object)
            f->combo->setText(f->text.c_str());
    } else {
        f->ref.set(object);
        // The environment page has a chooser of its own that is not bound as the field's combo, so
        // it has to be updated by hand.
        if (envField_ && f == field("environObject"))
            envField_->select(object, false, false);
    }
    return 0;
}

// Hands the field over to a combo, taking along the object or, without one, the text already
// there. Binding late therefore loses nothing that was set before.
void MarkingOutPanel::bindFieldCombo(const char* name, OBJECT_COMBO* combo)
{
    FIELD* f = field(name);
    if (!f || !combo)
        return;
    f->combo = combo;
    if (OBJECT* object = f->ref.get())
        combo->select(object, false, false);
    else
        combo->setText(f->text.c_str());
}

OBJECT_COMBO* MarkingOutPanel::fieldCombo(const char* name)
{
    FIELD* f = field(name);
    return f ? f->combo : nullptr;
}

// ---- record ----------------------------------------------------------------------------------

namespace {

// Section 2: the extension blocks of the two medium diamonds.
int MarkingPanelExtensionSize(const std::vector<MarkingOutPanel::EXTENSION_ENTRY>& entries)
{
    // Four bytes for the count, then eight for the kind and size of an entry plus its bytes. An
    // empty list takes 4, a list with one entry of 10 bytes takes 4 + 8 + 10 = 22.
    int size = 4;
    for (const auto& e : entries)
        size += 8 + static_cast<int>(e.bytes.size());
    return size;
}

void MarkingPanelWriteExtension(STREAM& stream, const std::vector<MarkingOutPanel::EXTENSION_ENTRY>& entries)
{
    WriteU32(stream, static_cast<uint32_t>(entries.size()));
    for (const auto& e : entries) {
        WriteU32(stream, e.kind);
        WriteU32(stream, static_cast<uint32_t>(e.bytes.size()));
        if (!e.bytes.empty())
            stream.write(e.bytes.data(), static_cast<int>(e.bytes.size()));
    }
}

std::vector<MarkingOutPanel::EXTENSION_ENTRY> MarkingPanelReadExtension(RECORD_INPUT& in)
{
    std::vector<MarkingOutPanel::EXTENSION_ENTRY> entries;
    // The argument is the least number of bytes an entry takes, here its kind and size words.
    const uint32_t count = in.count(8);
    for (uint32_t i = 0; i < count; ++i) {
        MarkingOutPanel::EXTENSION_ENTRY e;
        e.kind = in.u32();
        const uint32_t size = in.count(1);
        e.bytes.resize(size);
        if (size)
            in.read(e.bytes.data(), static_cast<int>(size));
        entries.push_back(std::move(e));
    }
    return entries;
}

// A history block as OBJECT_COMBO::save writes it, read into a list.
std::vector<OBJECT*> MarkingPanelReadHistory(RECORD_INPUT& in)
{
    // Null references are kept in the list, so that the first element still tells whether the
    // combo had a current object.
    const uint32_t count = in.count(4);
    std::vector<OBJECT*> objects;
    for (uint32_t i = 0; i < count; ++i) {
        OBJECT* object = nullptr;
        in.readObjectRef(object);
        objects.push_back(object);
    }
    return objects;
}

// The combo takes the stored history, its first entry current.
void MarkingPanelSetHistory(OBJECT_COMBO* combo, const std::vector<OBJECT*>& history)
{
    // An empty history leaves the combo as it is. takeRecord() relies on this: a selector keeps
    // its single stored reference when no history came with it.
    if (!combo || history.empty())
        return;
    combo->clearHistory();
    combo->select(nullptr, false, false);
    // Each select() puts its object in front, so the list is walked backwards: a stored A, B, C is
    // selected as C, B, A, which leaves A current and the order unchanged. Nulls are passed over.
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        if (*it)
            combo->select(*it, false, false);
}

}  // namespace

// Has to give exactly the bytes write() produces, term by term. A change to one of the two without
// the other makes the stored length wrong.
int MarkingOutPanel::getSize(STREAM& stream)
{
    const int ref = stream.sizeofObjectRef(nullptr);
    int size = PANEL::getSize(stream);
    size += 4 + 4 + 4;                                    // tag, flags, page
    size += 3 * ref + ref + kProgramRows * ref;           // references, layer, rows
    size += 4 + ref * solutions.count();                  // solutions
    // The three unused histories take 4 bytes each, just a zero count.
    size += 3 * 4 + layerSelector_->historySize(stream);  // histories
    for (OBJECT_COMBO* row : rows_)
        size += row->historySize(stream);
    // Process page "MPP6".
    size += ProcessRecordHeadSize() + 4;
    for (FIELD* f = fields_; f != fields_ + kObjectFieldCount; ++f) {
        // A field without a combo is counted as a history of no or one entry: 4 bytes, or 4 plus
        // one reference.
        if (f->combo)
            size += f->combo->historySize(stream);
        else
            size += 4 + (f->ref.get() ? ref : 0);
        const std::string text = fieldText(f->name);
        size += stream.sizeofString(text.empty() ? nullptr : text.c_str());
    }
    size += ProcessRecordTailSize(this, stream);
    // The 8 covers the tag and the count; each target then takes a reference and a 4-byte state.
    size += 8 + static_cast<int>(targets().size()) * (ref + 4);  // target list
    size += 4;                                                  // scan objects
    size += STREAM::sectionSizesLength(kPanelSections);
    // The 1 is the result's presence byte and 24 its body: 8 for the value, 12 for the three
    // integers and 4 for the zero word. The last 8 bytes are the panel's width and height.
    size += 8 * kUnusedDoubles + 1 + (result_.present ? 24 : 0) + 8;
    size += 1;
    // 24 bytes for three doubles and 12 for the length words of the three texts, followed by the
    // texts themselves.
    if (import_.present)
        size += 24 + 12 + static_cast<int>(import_.importFile.size() + import_.importModel.size() +
                                           import_.sourceModel.size());
    size += MarkingPanelExtensionSize(medium_[0]) + MarkingPanelExtensionSize(medium_[1]);
    size += markingModel()->getSize(stream);
    return size;
}

void MarkingOutPanel::write(STREAM& stream)
{
    PANEL::write(stream);
    WriteU32(stream, TAG_MP05);
    // Taken from the controls at this moment, so that clicks since the last load are in the
    // record.
    programFlags = gatherProgramFlags();
    WriteU32(stream, programFlags);
    // The tab bar is asked first; if its index is not one of the five pages, the last page set by
    // showPage() is written instead.
    const int tab = getTabBar() ? getTabBar()->currentIndex() : shownPage_;
    WriteI32(stream, tab >= 1 && tab <= 5 ? tab : shownPage_);
    // Two places kept for the layout. readRecordHead() reads them and drops the result.
    stream.writeObjectRef(nullptr);
    stream.writeObjectRef(nullptr);
    OBJECT* model3 = getFieldObject("model3Object");
    stream.writeObjectRef(model3);
    stream.writeObjectRef(layerSelector_->getObject());
    for (OBJECT_COMBO* row : rows_)
        stream.writeObjectRef(row->getObject());
    WriteU32(stream, static_cast<uint32_t>(solutions.count()));
    for (LIST_NODE* n = solutions.first(); n; n = n->next)
        stream.writeObjectRef(n->getObject());
    // Histories 0 to 2 are written empty, which puts the layer selector at index 3 and the rows at
    // 4 to 11, where takeRecord() looks for them.
    for (int i = 0; i < 3; ++i)
        WriteU32(stream, 0);
    layerSelector_->save(stream);
    for (OBJECT_COMBO* row : rows_)
        row->save(stream);

    // Process page.
    WriteProcessRecordHead(this, stream);
    // The number of fields is stored, so a reader with a different number can still step through
    // them.
    WriteU32(stream, kObjectFieldCount);
    for (FIELD* f = fields_; f != fields_ + kObjectFieldCount; ++f) {
        if (f->combo) {
            f->combo->save(stream);
        } else {
            OBJECT* object = f->ref.get();
            // The zero or one doubles as the count of a history, so the reader handles fields with
            // and without a combo by the same function.
            WriteU32(stream, object ? 1 : 0);
            if (object)
                stream.writeObjectRef(object);
        }
        const std::string text = fieldText(f->name);
        stream.writeString(text.empty() ? nullptr : text.c_str());
    }
    WriteProcessRecordTail(this, stream);

    const auto listed = targets();
    WriteU32(stream, TAG_DIR0);
    WriteU32(stream, static_cast<uint32_t>(listed.size()));
    for (const auto& t : listed) {
        stream.writeObjectRef(t.first);
        WriteU32(stream, t.second);
    }
    // Scan objects: their data is the scanning station's; none are kept.
    WriteU32(stream, 0);

    // Sections, index i holding section i + 1.
    MARKING_MODEL* model = markingModel();
    // The presence byte is there in both cases, so a section without an import is 1 byte long and
    // not 0.
    const int importSize = import_.present ? 1 + 24 + 12 +
                                                 static_cast<int>(import_.importFile.size() +
                                                                  import_.importModel.size() +
                                                                  import_.sourceModel.size())
                                           : 1;
    // The sizes stand in section order, but the bodies below are written from section 6 down to
    // section 1, and the reader walks them the same way. Section 4 is the two window measures, 8
    // bytes; section 5 is 1 + 24 = 25 bytes with a result.
    const int sizes[kPanelSections] = {
        model->getSize(stream),
        MarkingPanelExtensionSize(medium_[0]) + MarkingPanelExtensionSize(medium_[1]),
        importSize,
        8,
        result_.present ? 25 : 1,
        8 * kUnusedDoubles,
    };
    stream.writeSectionSizes(kPanelSections, sizes);
    const double* reserved = ReservedFillBlock();
    unsigned char unused[RESERVED_BLOCK_BYTES];
    for (int i = 0; i < kUnusedDoubles; ++i)
        StoreLEDouble(unused + 8 * i, reserved[i]);
    // The size declared above is 8 * kUnusedDoubles, which equals this length as long as the block
    // is a whole number of doubles.
    stream.write(unused, RESERVED_BLOCK_BYTES);
    WriteU8(stream, result_.present ? 1 : 0);
    if (result_.present) {
        WriteF64(stream, result_.value);
        WriteI32(stream, result_.a);
        WriteI32(stream, result_.b);
        WriteI32(stream, result_.c);
        WriteU32(stream, 0);                              // the callback word: never a code address
    }
    WriteI32(stream, panelWidth);
    WriteI32(stream, panelHeight);
    WriteU8(stream, import_.present ? 1 : 0);
    if (import_.present) {
        WriteF64(stream, import_.coincidence);
        WriteF64(stream, import_.convexCoincidence);
        WriteF64(stream, import_.weightDifference);
        WriteText(stream, import_.importFile);
        WriteText(stream, import_.importModel);
        WriteText(stream, import_.sourceModel);
    }
    MarkingPanelWriteExtension(stream, medium_[0]);
    MarkingPanelWriteExtension(stream, medium_[1]);
    model->write(stream);
}

// What the record sets, held until the whole of it is read.
struct MarkingOutPanel::PANEL_RECORD {
    uint32_t tag = 0;
    uint32_t flagsRead = 0;
    int32_t pageRead = 0;
    OBJECT* model3 = nullptr;
    OBJECT* layer = nullptr;
    OBJECT* programs[kProgramRows] = {};
    std::vector<OBJECT*> solutionsRead;
    // Index 3 is the layer selector, 4 to 11 the program rows; 0 to 2 are read but not used.
    std::vector<OBJECT*> histories[kHistoryBlocks];
    // Stays false for a record of the first layout, and the selectors then get just the single
    // references of the head.
    bool historiesRead = false;
    std::vector<OBJECT*> fieldObjects[kObjectFieldCount];
    std::string fieldTexts[kObjectFieldCount];
    PROCESS_RECORD processRecord;
    bool processRead = false;
    std::vector<std::pair<OBJECT*, uint32_t>> targetsRead;
    int32_t width = 0;
    int32_t height = 0;
    RECOGNITION_RESULT result;
    RECOGNITION_IMPORT import;
    std::vector<EXTENSION_ENTRY> medium[2];
    // Stays null when the record has no model section, in which case the panel keeps the model it
    // has.
    std::unique_ptr<MARKING_MODEL> model;
};

// Values go into a local record first and reach the panel in takeRecord() at the end. If the
// stream fails before that, takeRecord() is skipped and none of the values held in r are applied.
void MarkingOutPanel::read(STREAM& stream)
{
    PANEL::read(stream);
    RECORD_INPUT in(stream);
    PANEL_RECORD r;
    readRecordHead(in, r);
    // Compared as numbers, not for equality. A record tagged MP02 has fields but no targets, one
    // tagged MP04 has targets and the scan word but no sections, and a tag above MP05 is read like
    // MP05.
    if (r.tag > TAG_MP01)
        readRecordFields(in, r);
    if (r.tag > TAG_MP02)
        readRecordTargets(in, r);
    // The present size, result, import and extension blocks serve as defaults, so a record without
    // sections leaves them as they were.
    r.width = panelWidth;
    r.height = panelHeight;
    // A count other than zero ends the load, because the length of the data behind it is not known
    // and the rest could not be found.
    if (r.tag >= TAG_MP04) {
        // The scan objects' data is the scanning station's, unknown here.
        if (in.u32() != 0)
            ThrowStreamError();
    }
    r.result = result_;
    r.import = import_;
    r.medium[0] = medium_[0];
    r.medium[1] = medium_[1];
    if (r.tag >= TAG_MP05)
        readRecordSections(in, r);
    takeRecord(r);
}

void MarkingOutPanel::readRecordHead(RECORD_INPUT& in, PANEL_RECORD& r)
{
    r.tag = in.u32();
    r.flagsRead = in.u32();
    r.pageRead = in.i32();
    // Receives the two unused references; they have to be read to move the stream on.
    OBJECT* dropped = nullptr;
    in.readObjectRef(dropped);
    in.readObjectRef(dropped);
    in.readObjectRef(r.model3);
    in.readObjectRef(r.layer);
    for (OBJECT*& program : r.programs)
        in.readObjectRef(program);
    // The solutions are stored as a count and references, the same form as a history. They are not
    // filed before awake().
    r.solutionsRead = MarkingPanelReadHistory(in);
}

void MarkingOutPanel::readRecordFields(RECORD_INPUT& in, PANEL_RECORD& r)
{
    for (auto& h : r.histories)
        h = MarkingPanelReadHistory(in);
    r.historiesRead = true;

    const uint32_t processTag = in.u32();
    ReadProcessRecordHead(in, processTag, r.processRecord);
    const uint32_t objects = in.count(8);
    for (uint32_t i = 0; i < objects; ++i) {
        std::vector<OBJECT*> history = MarkingPanelReadHistory(in);
        char* text = nullptr;
        in.readString(text);
        // The string comes as an array the caller owns; holding it at once frees it even if a
        // later read throws.
        std::unique_ptr<char[]> owned(text);
        // Fields beyond the known ones are read and dropped, which keeps the stream in step with a
        // record that holds more. Fields the record lacks stay empty.
        if (i < kObjectFieldCount) {
            r.fieldObjects[i] = history;
            if (text) {
                std::string t(text);
                // Trailing blanks are cut, so a text of blanks alone becomes an empty one.
                while (!t.empty() && t.back() == ' ')
                    t.pop_back();
                r.fieldTexts[i] = t;
            }
        }
    }
    ReadProcessRecordTail(this, in, r.processRecord);
    r.processRead = true;
}

void MarkingOutPanel::readRecordTargets(RECORD_INPUT& in, PANEL_RECORD& r)
{
    // The tag is read past without being compared.
    in.u32();  // "Dir0"
    const uint32_t m = in.count(8);
    for (uint32_t i = 0; i < m; ++i) {
        OBJECT* object = nullptr;
        in.readObjectRef(object);
        const uint32_t state = in.u32();
        r.targetsRead.push_back({object, state});
    }
}

void MarkingOutPanel::readRecordSections(RECORD_INPUT& in, PANEL_RECORD& r)
{
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, kPanelSections);
    // The number of sections the record really has, which may be below kPanelSections; missing
    // ones are simply not visited.
    const int known = static_cast<int>(sizes.size());
    // The result is cleared only if its section exists, while the import below is cleared in any
    // case. With four sections the panel keeps its result but loses its import unless section 3
    // brings one.
    if (known >= 5)
        r.result = RECOGNITION_RESULT{};
    r.import = RECOGNITION_IMPORT{};
    // Counts down because the bodies are stored with the highest section first. The sizes are in
    // ascending order, hence the index s - 1.
    for (int s = known; s >= 1; --s) {
        // Each section is read through an input limited to its own size, so reading one cannot run
        // into the next.
        RECORD_INPUT section(in, sizes[static_cast<size_t>(s - 1)]);
        if (s == kPanelSections) {
            unsigned char reserved[RESERVED_BLOCK_BYTES];
            // A section shorter than the block is not read at all, and null is passed on in its
            // place.
            const bool held = section.left() >= RESERVED_BLOCK_BYTES;
            if (held)
                section.read(reserved, RESERVED_BLOCK_BYTES);
            IgnoreReservedBlock(held ? reserved : nullptr);
        } else if (s == 5) {
            // Bit 0 alone says that a body follows; the other bits of the byte are ignored.
            if (section.u8() & 1) {
                r.result.present = true;
                r.result.value = section.f64();
                r.result.a = section.i32();
                r.result.b = section.i32();
                r.result.c = section.i32();
                section.u32();  // the callback word: dropped, never called
            }
        } else if (s == 4) {
            r.width = section.i32();
            r.height = section.i32();
        } else if (s == 3) {
            if (section.u8() & 1) {
                r.import.present = true;
                r.import.coincidence = section.f64();
                r.import.convexCoincidence = section.f64();
                r.import.weightDifference = section.f64();
                r.import.importFile = section.text();
                r.import.importModel = section.text();
                r.import.sourceModel = section.text();
            }
        } else if (s == 2) {
            r.medium[0] = MarkingPanelReadExtension(section);
            r.medium[1] = MarkingPanelReadExtension(section);
        } else if (s == 1) {
            r.model.reset(MakeMarkingModel());
            r.model->read(section);
        }
        // Skips what a longer section holds beyond the known values, so the next one starts at the
        // right place.
        section.skipRest();
    }
}

void MarkingOutPanel::takeRecord(PANEL_RECORD& r)
{
    // Everything read: the panel takes it. A stored size outside what a
    // screen can show opens the constructed size.
    if (r.width < 1 || r.width > 16384 || r.height < 1 || r.height > 16384) {
        // One bad measure replaces both: a stored 0 x 700 opens as 256 x 316.
        r.width = 256;
        r.height = 316;
    }
    result_ = r.result;
    import_ = r.import;
    medium_[0] = std::move(r.medium[0]);
    medium_[1] = std::move(r.medium[1]);
    // The replacement deletes the former model, and the new one has to be hooked to the panel
    // again.
    if (r.model) {
        markingModel_ = std::move(r.model);
        hookMarkingModel();
    }
    // Applied before the program selectors are filled below. Bit 0 is forced on, as
    // gatherProgramFlags() also does.
    applyProgramFlags(r.flagsRead | 1);
    showPage(r.pageRead >= 1 && r.pageRead <= 5 ? r.pageRead : 1, false);
    panelWidth = r.width;
    panelHeight = r.height;
    for (int i = 0; i < kObjectFieldCount; ++i) {
        FIELD& f = fields_[i];
        const std::vector<OBJECT*>& history = r.fieldObjects[i];
        OBJECT* first = history.empty() ? nullptr : history.front();
        // The stored text counts only when no object came with the field, since the object's name
        // takes its place.
        f.text = first ? std::string() : r.fieldTexts[i];
        if (f.combo) {
            f.combo->clearHistory();
            f.combo->select(nullptr, false, false);
            MarkingPanelSetHistory(f.combo, history);
            if (!first)
                f.combo->setText(f.text.c_str());
        } else {
            f.ref.set(first);
        }
    }
    // This slot lies past the end of the loop above and has its own reference in the record's
    // head.
    setFieldObject("model3Object", r.model3);
    if (r.processRead)
        ApplyProcessRecord(this, r.processRecord);
    // The head's single reference is selected first; if a history was read and is not empty, it
    // then replaces this choice, entries and current object together.
    layerSelector_->clearHistory();
    layerSelector_->select(r.layer, false, false);
    for (int i = 0; i < kProgramRows; ++i) {
        rows_[i]->clearHistory();
        rows_[i]->select(r.programs[i], false, false);
    }
    if (r.historiesRead) {
        MarkingPanelSetHistory(layerSelector_, r.histories[3]);
        for (int i = 0; i < kProgramRows; ++i)
            MarkingPanelSetHistory(rows_[i], r.histories[4 + i]);
    }
    targets_.clear();
    for (const auto& t : r.targetsRead)
        addTarget(t.first, t.second);
    refreshTargetList();
    if (envField_)
        envField_->select(getFieldObject("environObject"), false, false);
    // A plain link tells each marking, when it awakes, that a panel will
    // take it.
    for (OBJECT* s : r.solutionsRead)
        if (IsMarking(s))
            LinkObjects(this, s);
    // Kept aside because the objects may not be completely loaded yet. awake() decides which of
    // them this panel files itself and which it copies.
    pendingSolutions_ = std::move(r.solutionsRead);
    PANEL_WINDOW* w = getWindow();
    setRect(w->left, w->top, r.width, r.height);
    onLayout();
    // onLayout() overwrites both members with the window's size, so the record's numbers are set
    // once more after it.
    panelWidth = r.width;
    panelHeight = r.height;
}

void MarkingOutPanel::setRecognitionImport(const char* sourceModel, const char* importFile, const char* importModel,
                                           double coincidence, double convexCoincidence, double weightDifference)
{
    import_.present = true;
    import_.sourceModel = sourceModel ? sourceModel : "";
    import_.importFile = importFile ? importFile : "";
    import_.importModel = importModel ? importModel : "";
    import_.coincidence = coincidence;
    import_.convexCoincidence = convexCoincidence;
    import_.weightDifference = weightDifference;
}

// Returns false and leaves the outputs untouched when no import is stored. Outputs the caller does
// not want may be null.
bool MarkingOutPanel::getRecognitionImport(std::string* sourceModel, std::string* importFile,
                                           std::string* importModel, double* coincidence,
                                           double* convexCoincidence, double* weightDifference) const
{
    if (!import_.present)
        return false;
    if (sourceModel)
        *sourceModel = import_.sourceModel;
    if (importFile)
        *importFile = import_.importFile;
    if (importModel)
        *importModel = import_.importModel;
    if (coincidence)
        *coincidence = import_.coincidence;
    if (convexCoincidence)
        *convexCoincidence = import_.convexCoincidence;
    if (weightDifference)
        *weightDifference = import_.weightDifference;
    return true;
}

// Turning the result off clears the flag and leaves the old numbers in place; the getter checks
// the flag first, so they are not handed out.
void MarkingOutPanel::setRecognitionResult(bool present, double value, int32_t a, int32_t b, int32_t c)
{
    if (!present) {
        result_.present = false;
        return;
    }
    result_ = RECOGNITION_RESULT{true, value, a, b, c};
}

bool MarkingOutPanel::getRecognitionResult(double* value, int32_t* a, int32_t* b, int32_t* c) const
{
    if (!result_.present)
        return false;
    if (value)
        *value = result_.value;
    if (a)
        *a = result_.a;
    if (b)
        *b = result_.b;
    if (c)
        *c = result_.c;
    return true;
}

void MarkingOutPanel::awake()
{
    PANEL::awake();
    // Every row read checked goes through its group's selection again, so
    // that a group holds up to three checked rows.
    applyProgramFlags(gatherProgramFlags());
    // The solutions read are the project directory's until now: the panel
    // takes each that no other panel holds, and a copy of one that another
    // panel took first.
    std::vector<OBJECT*> read;
    // Swapped out before use, so a second awake() finds nothing to file again.
    read.swap(pendingSolutions_);
    std::vector<OBJECT*> taken;
    for (OBJECT* object : read) {
        if (!IsMarking(object))
            continue;
        bool heldElsewhere = false;
        {
            LINK_LOCK lock;
            // A link to another panel is not enough: a panel that is still waiting for its own
            // awake() is linked but holds nothing yet. If panels P and Q both stored a marking,
            // the one that awakes first takes it and the other gets a clone.
            for (OBJECT_LINK* l = object->firstLink(); l && !heldElsewhere; l = l->next())
                if (OBJECT* other = l->target(); other != this && IsMarkingPanel(other))
                    heldElsewhere = static_cast<MarkingOutPanel*>(other)->holds(object);
        }
        if (heldElsewhere) {
            // The original stays with the other panel, so the link made in takeRecord() is removed
            // before the clone is filed.
            UnlinkObjects(this, object);
            taken.push_back(static_cast<MARKING*>(object)->clone());
        } else {
            taken.push_back(object);
        }
    }
    addSolutionRows(taken);
    AwakeProcessPage(this);
}

// ---- services --------------------------------------------------------------------------------

MarkingOutPanel* NewMarkingOutPanel()
{
    MarkingOutPanel* panel = new MarkingOutPanel;
    panel->setRect(0, 0, 256, 316);
    panel->setTitle("Marking-out");
    // Taken out of PanelList, where GetMarkingPanel() searches, so the new panel does not count as
    // the open one until a caller links it.
    UnlinkObjects(&PanelList, panel);
    return panel;
}

// Gives the panel found in PanelList, or null when none is open. Most services below do nothing in
// that case.
MarkingOutPanel* GetMarkingPanel()
{
    OBJECT_LINK* link = PanelList.findLinkOfType(MARKING_PANEL_TYPE);
    return link ? static_cast<MarkingOutPanel*>(link->target()) : nullptr;
}

void UpdateMarkingPanel()
{
    if (MarkingOutPanel* panel = GetMarkingPanel()) {
        panel->updateSolutionTable();
        panel->refreshResultView();
    }
}

int AddSolutionToMarkingPanel(MARKING* marking, uint32_t flags, int numberOffset)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel || !marking)
        return 0;
    return panel->addSolution(marking, flags, numberOffset);
}

int AddFigureAsSolution(DIAMOND_STORAGE* diamond, uint32_t flags, int numberOffset)
{
    if (!GetMarkingPanel() || !diamond)
        return 0;
    // The marking is a local and ends with this function, so addSolution() must file a copy and
    // not keep the address. The diamond is cloned for the same reason: the marking gets one of its
    // own and the caller's stays untouched.
    MARKING marking;
    marking.addDiamond(diamond->clone());
    marking.updateName();
    return AddSolutionToMarkingPanel(&marking, flags, numberOffset);
}

// Makes a panel filled from the named objects but neither shown nor linked; OpenMarkingPanel()
// does both.
MarkingOutPanel* CreateMarkingPanel()
{
    auto* panel = new MarkingOutPanel;
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, MARKING_PANEL_TYPE);
    // The stored point is the middle of the panel's width: 500, 300 puts the left edge at 372 and
    // the top at 292.
    panel->setRect(x - 128, y - 8, 256, 316);
    panel->setTitle("Marking-out");
    panel->solutions.compare = &CompareSolutions;
    panel->layerSelector()->select(FindNamedObject("Layer1"), false, false);
    // In row order, since the index also chooses the selector. A program whose name is not found
    // leaves its selector empty.
    static const char* const kPrograms[MARKING_PROGRAM_ROWS] = {
        "Program: D1->D1", "Program: D1->L",        "Program: D1->L+D2", "Program: D2->D2",
        "Program: D2->L",  "Program: L->L+D1+D2", "Program: L->D1",     "Program: L->D2",
    };
    for (int i = 0; i < MARKING_PROGRAM_ROWS; ++i)
        if (OBJECT* program = FindNamedObject(kPrograms[i]))
            panel->programSelector(i)->select(program, false, false);
    if (OBJECT* full = FindNamedObject("Program: Full optimization"))
        panel->setFieldObject("optimizeProgram", full);
    panel->showPage(1, false);
    UnlinkObjects(&PanelList, panel);
    return panel;
}

MarkingOutPanel* OpenMarkingPanel()
{
    // An open panel is brought back instead of making a second one, so GetMarkingPanel() keeps
    // giving the same panel.
    if (MarkingOutPanel* open = GetMarkingPanel()) {
        open->getWindow()->attach(0);
        open->show(1);
        return open;
    }
    MarkingOutPanel* panel = CreateMarkingPanel();
    LinkObjects(&PanelList, panel);
    panel->show(1);
    return panel;
}

namespace {

// Files the marking handed over by FileComparedPlacements; the batch
// deletes it afterwards.
void FileHandedMarking(void* data)
{
    auto* marking = static_cast<MARKING*>(data);
    marking->updateName();
    AddSolutionToMarkingPanel(marking, 0, 0);
}

// A comparison's two placements become one solution, filed on the main
// thread: the panel is the main thread's, and the comparing thread may be
// a worker.
void FileComparedPlacements(DIAMOND_STORAGE* master, DIAMOND_STORAGE* slave)
{
    // The marking takes the two placements themselves, not clones, so the comparing code hands
    // them over with this call.
    auto* marking = new MARKING;
    marking->addDiamond(master);
    marking->addDiamond(slave);
    PostCallEx(&FileHandedMarking, nullptr, marking, 1);
}

// The constructor of the single object below runs during static initialisation, so the filer is in
// place without an explicit call. It just passes a function pointer and needs nothing else to be
// set up.
struct FilerInstaller {
    FilerInstaller() { SetPlacementSolutionFiler(&FileComparedPlacements); }
};
const FilerInstaller gFilerInstaller;

}  // namespace

void RegisterMarkingPanelType()
{
    RegisterObjectType(&NewMarkingPanelObject, MARKING_PANEL_TYPE, "Marking Panel", 0);
    SetWorkspaceAction("Marking...", [] { OpenMarkingPanel(); },
                       "Open the marking-out panel with the stone's solutions and programs");
}

// Writes the first diamond's model of the best solution to the file named by the first argument.
// It returns 0 on each path, so the answer does not tell whether a file was written.
int SaveBestTSMCommand(int argc, char** argv)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel || argc < 2)
        return 0;
    std::vector<MARKING*> solutions;
    panel->getSolutions(solutions);
    MARKING* best = nullptr;
    for (MARKING* m : solutions) {
        if (!best) {
            best = m;
            continue;
        }
        const double price = m->totalPrice();
        const double bestPrice = best->totalPrice();
        // Prices within 1e-6 count as equal, and the larger geometric mass then decides. At 100.0
        // with mass 2.0 against 100.0000005 with mass 1.9 the first stays best; on a complete tie
        // the earlier one in the list does.
        if (price > bestPrice + 1e-6 ||
            (std::fabs(price - bestPrice) <= 1e-6 && m->totalGeometricMass() > best->totalGeometricMass()))
            best = m;
    }
    if (!best || best->diamondCount() < 1 || !best->getDiamond(0)->model)
        return 0;
    SaveDiamondObjects(best->getDiamond(0)->model, platform::outputFilePath(argv[1]).c_str(), nullptr);
    return 0;
}

namespace {

CommandBinding gMarkingOutPanelBindings[] = {
    {"SaveBestTSM", &SaveBestTSMCommand},
};

// The form calculation's best figures become solutions of the panel.
[[maybe_unused]] const bool kFormSolutions = (SetFormSolutionSink(&AddFigureAsSolution), true);

}  // namespace

// ---- The marking panel as the areas beneath see it -----------------------------------------

namespace {

// An object that is not a marking is treated like null: the panel drops its shown marking and
// falls back to the first solution.
void ShowInMarkingPanel(OBJECT* marking, const char* label)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel) {
        error_printf("No marking panel is open: '%s' is not shown.\n", label ? label : "");
        return;
    }
    panel->showMarking(IsMarking(marking) ? static_cast<MARKING*>(marking) : nullptr, label);
}

OBJECT* MarkingOfDiamond(DIAMOND_STORAGE* diamond)
{
    auto* marking = new MARKING;
    marking->addDiamond(diamond);
    marking->updateName();
    return marking;
}

// Appends the diamonds without copying them; they still belong to the marking. Without a panel or
// a marking the loop does not start and out is unchanged.
void ShownMarkingDiamonds(std::vector<DIAMOND_STORAGE*>& out)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    MARKING* marking = panel ? panel->currentMarking() : nullptr;
    for (int i = 0; marking && i < marking->diamondCount(); ++i)
        out.push_back(marking->getDiamond(i));
}

// The diamond number starts at 1, so 1 gives the first diamond. Zero, a number past the end or an
// empty place gives null.
DIAMOND_PRICE* ShownMarkingCut(int diamond)
{
    std::vector<DIAMOND_STORAGE*> diamonds;
    ShownMarkingDiamonds(diamonds);
    if (diamond < 1 || diamond > static_cast<int>(diamonds.size()) || !diamonds[size_t(diamond - 1)])
        return nullptr;
    return diamonds[size_t(diamond - 1)]->model;
}

// The open marking panel's background photo (its process page's).
OBJECT* MarkingBackgroundPhoto()
{
    MarkingOutPanel* panel = GetMarkingPanel();
    return panel ? ProcessPageOf(panel)->background.get() : nullptr;
}

CONTOUR_THRESHOLD* MarkingBackgroundLevels()
{
    return MakeMarkingPanelBrightnessSampler(0, 0);
}

// The stone-position reference of the marking burns (the panel's).
std::unique_ptr<OBJECT>& StoneReference()
{
    // Made at the first call, so it is ready whatever the order of static initialisation, and it
    // owns the object until the program ends.
    static std::unique_ptr<OBJECT> reference;
    return reference;
}

OBJECT* PanelStoneReference() { return StoneReference().get(); }

// Takes over the object and deletes the reference held before; null just drops the old one.
void SetPanelStoneReference(OBJECT* reference) { StoneReference().reset(reference); }

}  // namespace

// ---- The run's host -------------------------------------------------------------------------

void MarkingOutPanel::chooseFieldObject(const char* name, OBJECT* object)
{
    ChooseFieldObject(this, name, object);
}

void MarkingOutPanel::collectFixedDiamonds(MARKING* out, int* flags, int flagCount, OBJECT* bag, double size,
                                           OBJECT* owner)
{
    markingModel()->collectFixedDiamonds(out, flags, flagCount, bag, size, owner);
}

DIAMOND_STORAGE* MarkingOutPanel::storedDiamond(int slot)
{
    return markingModel()->getStoredDiamond(slot);
}

void MarkingOutPanel::RUN_FIELDS_FREE::operator()(MARKING_PANEL_RUN* run) const
{
    // The deleter of run_, so that the run's fields are released through FreePanelRun and not by a
    // plain delete.
    FreePanelRun(run);
}

// With make false this only looks, and the result is null if no run has needed the fields yet. The
// panel keeps ownership.
MARKING_PANEL_RUN* MarkingOutPanel::runFields(bool make)
{
    if (make && !run_)
        run_.reset(new MARKING_PANEL_RUN);
    return run_.get();
}

void MarkingOutPanel::setProcessStatus(const char* text)
{
    SetProcessStatus(this, text);
}

void MarkingOutPanel::addContourRow(OBJECT* contour)
{
    AddContourRow(this, contour);
}

void MarkingOutPanel::clearContourRows()
{
    ClearContourRows(this);
}

void MarkingOutPanel::markedContourRows(std::vector<OBJECT*>& out)
{
    // Looks at processPage directly instead of through ProcessPageOf(), and without a page there
    // are simply no marked rows.
    if (!processPage)
        return;
    // Bit 0 of the state marks a row. Rows whose contour no longer exists are passed over.
    for (const MARKING_PROCESS_PAGE::ROW& row : processPage->contours)
        if (OBJECT* object = row.ref ? row.ref->get() : nullptr; object && (row.state & 1))
            out.push_back(object);
}

PHOTO_IMAGE* MarkingOutPanel::backgroundImage()
{
    return ProcessPageOf(this)->background.get();
}

OBJECT_REF& MarkingOutPanel::previewedContour()
{
    return *ProcessPageOf(this)->previousContour;
}

void MarkingOutPanel::setBaseContour(OBJECT* contour)
{
    ProcessPageOf(this)->baseContour->set(contour);
}

void MarkingOutPanel::showDrawLineRun(bool running)
{
    ShowDrawLineRun(this, running);
}

// Gives the code beneath its way to the panel. The hooks look up the open panel when they are
// called, so this can run before a panel exists.
void InstallMarkingPanelHooks()
{
    // The panel's constructor sets the same resolver; setting it here as well makes it available
    // before the first panel is made.
    SetMarkingHostResolver(&MarkingPanelHost);
    MARKING_PANEL_HOOKS hooks;
    hooks.show = &ShowInMarkingPanel;
    hooks.makeMarking = &MarkingOfDiamond;
    hooks.currentDiamonds = &ShownMarkingDiamonds;
    hooks.makeBackgroundLevels = &MarkingBackgroundLevels;
    hooks.solutionCache = &MarkingPanelSolutionData;
    hooks.stoneReference = &PanelStoneReference;
    hooks.setStoneReference = &SetPanelStoneReference;
    hooks.update = &UpdateMarkingPanel;
    // Handed over as one filled structure, so a new hook has to be set above this call.
    SetMarkingPanelHooks(hooks);
    SetGradeSectionCutSource(&ShownMarkingCut);
    SetPhotoInformationBackground(&MarkingBackgroundPhoto);
    InstallMarkingPanelPhotoLoader();
    InstallMarkingPanelServices();
    InstallMarkingRequestHooks();
    BindRunFileCommands();
    BindMarkingPanelCommands();
    CreateStatTimers();
}
