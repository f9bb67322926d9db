/*
 * Drives stone recognition from one tabbed panel: its controls become numbered parameters in a
 * bag, the chosen contours become a list, and the recognised polyhedron becomes a new coloured
 * figure. Button and menu callbacks are free functions that cast their data pointer back to the
 * panel and call one of its methods. The cut class governs the other choices, since the facet
 * lists are refilled from its table, so it has to be set before them wherever values are restored.
 * The tables near the top link lists, stream slots and menu items by position. The same panel also
 * starts tests, saves and loads record bases, and simulates contours from a model.
 */
#include "Toy/QuellarPanel.h"

#include "Device/StationState.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/Body.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronRepair.h"
#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Toy/ExportPanel.h"
#include "Toy/HolderPlanePanel.h"
#include "Toy/NumberedEntries.h"
#include "Toy/PolyEditPanel.h"
#include "Toy/PyramidPanel.h"
#include "Toy/RecordBasePanel.h"
#include "Toy/RecognizedBodies.h"
#include "Toy/Workbench.h"
#include "document/Contour.h"
#include "document/Figures.h"
#include "document/ParameterBag.h"
#include "glue_vc/Clock.h"
#include "mainlib/Desktop.h"
#include "mainlib/LinkList.h"
#include "mainlib/Stream.h"
#include "scan/recognition/RecognitionRecords.h"
#include "scan/recognition/RecordBaseFiles.h"
#include "scan/recognition/RecognitionReport.h"
#include "scan/recognition/RecordTools.h"
#include "platform/Paths.h"
#include "scan/ContourPolyline.h"
#include "scan/ContourRegeneration.h"
#include "scan/MatchModels.h"
#include "scan/ReconSets.h"
#include "scan/Silhouettes.h"
#include "scan/recognition/StoneRecognition.h"
#include "ui/scene/ChangeNotifiers.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr int kQuellarReadOnly = 3599;

// The value, not the text or the position, is what the switches compare, what goes into the
// parameter bag and what is written to the stream, so a text can be reworded freely but a value
// cannot be renumbered.
struct QuellarChoice {
    const char* text;
    int value;
};

constexpr QuellarChoice kCutClasses[] = {
    {"Rough", 13},   {"Asian", 12},    {"POMHR", 6},
    {"Princess", 2}, {"PrincessVMK", 10}, {"Emerald", 7},
    {"StepCuts", 9}, {"PolishPolyhedron", 0}, {"RoughPolyhedron", 19},
    {"Cushion", 16}, {"CR57", 1},
};
// runAction also understands 3, 4, 7 and 13, which open other panels and are not offered in this
// list.
constexpr QuellarChoice kActions[] = {
    {"Refresh RBS", 14}, {"Print flags ...", 12}, {"Save & Load", 11}, {"Change contours", 9}, {"RBS test", 8},
};
constexpr QuellarChoice kSides[] = {{"merge", 3}, {"left", 1}, {"right", 0}, {"both", 2}};

// The facet parameter of each facet list.
constexpr int kFacetParameter[QF_COUNT] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 11, 12, 13, 14, 15, 6, 16};

// The controls of the bound values in table order: a facet list, a fixed
// list (-1 cut class, -2 contour side) or a field (-10 - field index).
constexpr int kBindings[QUELLAR_BOUND_VALUES] = {
    -10, -11, -12, -1, QF_PAVILION, QF_CROWN, QF_STAR, QF_SPECIFY_PAV, QF_SPECIFY_CRO, QF_GIRDLE, QF_CULET,
    QF_KNIFE_PAV, QF_KNIFE_CRO, QF_MAKE_SIDES, QF_SPARE, QF_CAVITY, QF_ABOUT_DEVIAT, -13, QF_ADD_FACET_PAV,
    QF_ADD_FACET_CRO, QF_REBUILD, -2, QF_GIRDLE_DIR, QF_POST_PROCESS,
};

// The position of an entry is the item number that QuellarTestFolders switches on, 0 to 21. An
// entry put in the middle shifts the items after it, so the switch has to follow.
const char* const kTestItems[] = {
    "test for Cr57",        "test for Cr57/semi",    "test for Pear",     "test for Pear/semi",
    "test for Oval",        "test for Oval/semi",    "test for Marquis",  "test for Marquis/semi",
    "test for Heart",       "test for Princess",     "test for Emerald",  "test for Fianit",
    "test for Asian",       "test for AnyCut",       "test for Cushion",  "test for Radiant",
    "test for POMHR",       "test for Polyhedron",   "test for Recognition", "test for all",
    "test for savr",        "test for round & fan",
};
// The position is the item number for runRecordBase: 0 and 1 save record files, 2 saves contours
// and 3 loads.
const char* const kRecordItems[] = {"save RBS file", "save recognRBS file", "save contours", "load RBS file"};

// The entries are allocated here and belong to the panel, whose destructor removes them with
// DeleteChoiceEntries.
void FillQuellarChoices(OBJECT_COMBO* list, const QuellarChoice* choices, int count)
{
    list->addFilter(&IsObjStrInt);
    for (int i = 0; i < count; ++i)
        list->selectByUser(new ObjStrInt(choices[i].text, choices[i].value));
    // This replaces the flags of the list as a whole; flags set on it earlier are lost.
    list->flags = kQuellarReadOnly;
}

// The pointer has to be the QUELLAR_PANEL pointer given when the control or menu was set up; the
// cast from void* cannot detect another type.
QUELLAR_PANEL* QuellarOf(void* panel) { return static_cast<QUELLAR_PANEL*>(panel); }

// The comma lets one expression call a void method and still return the 1 of a handled press. The
// four functions below work the same way.
int PressQuellarBuild(void* panel) { return QuellarOf(panel)->build(), 1; }
int PressQuellarClear(void* panel) { return QuellarOf(panel)->clear(), 1; }
int PressQuellarTest(void* panel) { return QuellarOf(panel)->test(), 1; }
int PressQuellarDoIt(void* panel) { return QuellarOf(panel)->doIt(), 1; }
int PressQuellarNone(void* panel) { return QuellarOf(panel)->chooseNone(), 1; }

// The chosen object is not used, because refillFacetLists reads the cut class from its list again.
void CutClassChosen(void* panel, OBJECT*) { QuellarOf(panel)->refillFacetLists(); }

void TestChosen(void* panel, int item) { QuellarOf(panel)->runTest(item); }
void RecordBaseChosen(void* panel, int item) { QuellarOf(panel)->runRecordBase(item); }

// The loop index travels with the menu item and comes back as the argument of TestChosen, so it
// doubles as the test number.
void FillTestMenu(MENU* menu, void* panel)
{
    for (int i = 0; i < static_cast<int>(std::size(kTestItems)); ++i)
        menu->addValueItem(&TestChosen, panel, i, kTestItems[i], 0);
}

void FillRecordBaseMenu(MENU* menu, void* panel)
{
    for (int i = 0; i < static_cast<int>(std::size(kRecordItems)); ++i)
        menu->addValueItem(&RecordBaseChosen, panel, i, kRecordItems[i], 0);
}

OBJECT* NewQuellarPanel() { return MakeQuellarPanel(); }

// The chosen figure's model, null without one.
PLACED_POLYHEDRON* QuellarChosenModel(OBJECT_COMBO* list)
{
    OBJECT* object = list->getObject();
    // The object's kind is tested before the cast. A figure without a placed model or without a
    // polyhedron also counts as no choice, so callers may use the polyhedron without a further
    // test.
    if (!object || !IsFigure(object))
        return nullptr;
    PLACED_POLYHEDRON* placed = static_cast<FIGURE_ENTRY*>(object)->placed;
    return placed && placed->polyhedron ? placed : nullptr;
}

// The contour list's history as a list of references.
void QuellarContourList(OBJECT_COMBO* list, LinkList& out)
{
    // Objects of other kinds are passed over and the order of the history is kept. The result can
    // be empty, which the callers test for.
    for (OBJECT* o : list->history())
        if (IsContour(o))
            out.add(o);
}

// The new entry receives the polyhedron pointer, so the caller must not delete it afterwards. The
// sides are coloured before the figure is updated.
void PlaceQuellarModel(POLYHEDRON* polyhedron)
{
    auto* figure = new POLYHEDRON_ENTRY(polyhedron);
    ColourRecognizedSides(*figure->placed, 254, 219);
    figure->update();
}

}  // namespace

QUELLAR_PANEL::QUELLAR_PANEL()
{
    setRect(650, 180, 160, 232);
    setTitle("Quellar Panel");
    DesktopWindow* w = getWindow();
    // The two-step helpers below create a control and then register it under a name. Build and
    // Clear are made before the first page is added, while the later controls follow a selectPage
    // call, so moving a line can move a control to another page.
    auto button = [&](int x, int y, const char* text, WIDGET_CALLBACK press, const char* name, const char* tip) {
        BITMAP_CONTROL* b = MakeCaptionButton(w, x, y, 48, 22, text, press, this, tip);
        addControl(b, name);
        return b;
    };
    auto combo = [&](int x, int y, int width, const char* name) {
        auto* list = new OBJECT_COMBO(this, x, y, width);
        list->attach();
        addValueField(list, name);
        return list;
    };
    auto field = [&](int y, double value, const char* name) {
        auto* edit = new NUMBER_EDIT(this, 100, y, 50);
        edit->setDecimals(4);
        edit->setValue(value);
        edit->attach();
        addValueField(edit, name);
        return edit;
    };
    buildButton = button(56, 180, "Build", &PressQuellarBuild, "Build", "Recognise the stone from the contours");
    clearButton = button(104, 180, "Clear", &PressQuellarClear, "Clear", "Forget the chosen contours");
    createTabBar(8, 232 - 28, 160 - 16);

    selectPage(addPage(" 1  "));
    testButton = button(8, 180, "Test", &PressQuellarTest, "Test", "Repair the diamond's polyhedron");
    doItButton = button(8, 156, "Do it", &PressQuellarDoIt, "DoIt", "Run the chosen action");
    noContours = new CHECK_BOX(w, 24, 134, nullptr, nullptr, this, "No contours");
    noContours->attach();
    addControl(noContours, "NoContours");
    contours = combo(8, 30, 144, "Contours");
    contours->addFilter(&IsContour);
    AddNamedLabel(this, "SampleLabel", 10, 60, "Sample");
    sample = combo(62, 56, 90, "Sample");
    sample->addFilter(&IsFigure);
    AddNamedLabel(this, "DiamondLabel", 10, 85, "Diamond");
    diamond = combo(62, 82, 90, "Diamond");
    diamond->addFilter(&IsFigure);
    AddNamedLabel(this, "CuttingLabel", 10, 110, "Cutting");
    cutClass = combo(62, 108, 90, "Cutting");
    FillQuellarChoices(cutClass, kCutClasses, static_cast<int>(std::size(kCutClasses)));
    actions = combo(58, 155, 94, "Action");
    FillQuellarChoices(actions, kActions, static_cast<int>(std::size(kActions)));

    selectPage(addPage(" 2  "));
    AddNamedLabel(this, "SpareLabel", 10, 33, "");
    spareLevel = field(29, RecognitionDefaultLevel(1), "Spare");
    AddNamedLabel(this, "DeviatLabel", 10, 58, "Deviat level");
    deviatLevel = field(54, RecognitionDefaultLevel(2), "Deviat");
    AddNamedLabel(this, "SkoLabel", 10, 83, "SKO level");
    // The field shows the square root of the level, and FillRecognitionParameters squares it
    // again. A level of 0.04 would be shown as 0.2 and passed on as 0.04.
    skoLevel = field(79, std::sqrt(RecognitionDefaultLevel(3)), "SKO");
    AddNamedLabel(this, "TestValueLabel", 10, 108, "Test value");
    testValue = field(104, 0, "TestValue");
    AddNamedLabel(this, "SideLabel", 10, 133, "Contour side");
    contourSide = combo(100, 129, 50, "ContourSide");
    FillQuellarChoices(contourSide, kSides, static_cast<int>(std::size(kSides)));
    AddNamedLabel(this, "AboutDeviatLabel", 10, 158, "AboutDeviat");
    facets[QF_ABOUT_DEVIAT] = combo(100, 154, 50, "AboutDeviat");

    struct Row {
        int page;
        int y;
        const char* label;
        int list;
    };
    // Rows of one page have to stand together, since the loop below opens a new page whenever the
    // number changes. With the about-deviat list on page 2, these rows create the whole facets
    // array.
    const Row rows[] = {
        {3, 29, "Pavilion", QF_PAVILION},       {3, 54, "Crown", QF_CROWN},
        {3, 79, "Star", QF_STAR},               {3, 104, "SpecifyPav", QF_SPECIFY_PAV},
        {3, 129, "SpecifyCro", QF_SPECIFY_CRO}, {3, 154, "Girdle", QF_GIRDLE},
        {4, 29, "Culet", QF_CULET},             {4, 54, "KnifePav", QF_KNIFE_PAV},
        {4, 79, "KnifeCro", QF_KNIFE_CRO},      {4, 104, "MakeSides", QF_MAKE_SIDES},
        {4, 129, "", QF_SPARE},                 {4, 154, "Cavity", QF_CAVITY},
        {5, 29, "AddFacetPav", QF_ADD_FACET_PAV}, {5, 54, "AddFacetCro", QF_ADD_FACET_CRO},
        {5, 79, "Rebuild", QF_REBUILD},         {5, 104, "Girdle dir", QF_GIRDLE_DIR},
        {5, 129, "PostProcess", QF_POST_PROCESS},
    };
    // No row has page 0, so the first row opens page 3.
    int page = 0;
    for (const Row& row : rows) {
        if (row.page != page) {
            page = row.page;
            char name[8];
            std::snprintf(name, sizeof name, " %d  ", page);
            selectPage(addPage(name));
            char buttonName[16];
            std::snprintf(buttonName, sizeof buttonName, "None%d", page);
            // Pages 3, 4 and 5 use the slots 0, 1 and 2 of noneButtons. A row for another page
            // would need a larger array or a different offset.
            noneButtons[page - 3] = button(8, 180, "None", &PressQuellarNone, buttonName, "No facet choices");
        }
        // The name is built from the list number and not from the label, so two lists cannot share
        // a name.
        const std::string key = std::string("Facet") + std::to_string(row.list);
        AddNamedLabel(this, (key + "Label").c_str(), 10, row.y + 4, row.label);
        facets[row.list] = combo(100, row.y, 50, key.c_str());
    }
    // Connected last because the callback goes through the entire facets array. While the cut
    // class list was being filled, those pointers had not been set yet.
    cutClass->setSelectCallback(&CutClassChosen, this);
    // The facet lists are still empty at this point; this gives them their first entries, for the
    // cut class now chosen.
    refillFacetLists();
    showPage(1);
}

// Frees the entries of the lists that are filled with choices of their own. The contour, sample
// and diamond choosers are left out, because they show document objects that this panel did not
// create.
QUELLAR_PANEL::~QUELLAR_PANEL()
{
    DeleteChoiceEntries(cutClass);
    DeleteChoiceEntries(actions);
    DeleteChoiceEntries(contourSide);
    for (OBJECT_COMBO* list : facets)
        DeleteChoiceEntries(list);
}

int QUELLAR_PANEL::getType() const { return QUELLAR_PANEL_TYPE; }

// Gives the number of the facet table for the chosen cut class. The numbers listed are their own
// table and anything else falls back to table 0: Emerald gives 7, while Rough, which is 13, gives
// 0.
int QUELLAR_PANEL::tableClass()
{
    const int v = ChosenChoiceValue(*cutClass);
    switch (v) {
    case 1: case 2: case 3: case 6: case 7: case 9: case 10: case 11: case 12: case 16: case 19:
        return v;
    default:
        return 0;
    }
}

// Needs every list in facets to exist. Since it fills them anew, facet choices that should last
// have to be selected after this call.
void QUELLAR_PANEL::refillFacetLists()
{
    const int table = tableClass();
    for (int i = 0; i < QF_COUNT; ++i)
        FillFacetChoiceList(*facets[i], table, kFacetParameter[i]);
}

// Acts on the facet lists of all pages, including the about-deviat list on page 2, whichever page
// the button was pressed on. The make-sides and spare lists keep their choice.
void QUELLAR_PANEL::chooseNone()
{
    for (int i = 0; i < QF_COUNT; ++i)
        if (i != QF_MAKE_SIDES && i != QF_SPARE)
            SelectChoiceByValue(*facets[i], 0);
}

void QUELLAR_PANEL::clear()
{
    ClearContourHistory(contours);
}

// The index must be from 0 to QUELLAR_BOUND_VALUES - 1, as it is not checked. A binding of -12
// turns into field -10 + 12 = 2, the SKO level; -1 and -2 stand for the two fixed lists, and a
// value from 0 up is an index into facets. A list's choice number is returned as a double, which
// holds an int exactly.
double QUELLAR_PANEL::boundValue(int i)
{
    const int b = kBindings[i];
    NUMBER_EDIT* fields[4] = {spareLevel, deviatLevel, skoLevel, testValue};
    if (b <= -10)
        return fields[-10 - b]->getValue();
    OBJECT_COMBO* list = b == -1 ? cutClass : b == -2 ? contourSide : facets[b];
    return ChosenChoiceValue(*list);
}

// The mirror of boundValue, with the same index rule. For a list the value is cut to an int and
// looked up among the entries, so the list must already be filled for the right cut class.
void QUELLAR_PANEL::setBoundValue(int i, double value)
{
    const int b = kBindings[i];
    NUMBER_EDIT* fields[4] = {spareLevel, deviatLevel, skoLevel, testValue};
    if (b <= -10) {
        fields[-10 - b]->setValue(value);
        return;
    }
    OBJECT_COMBO* list = b == -1 ? cutClass : b == -2 ? contourSide : facets[b];
    SelectChoiceByValue(*list, static_cast<int>(value));
}

// The 196 is the 4-byte count plus 24 slots of 8 bytes. A further bound value adds 8.
int QUELLAR_PANEL::getSize(STREAM& stream)
{
    return NAMED_PANEL::getSize(stream) + 196 + contours->historySize(stream) + diamond->historySize(stream);
}

void QUELLAR_PANEL::write(STREAM& stream)
{
    NAMED_PANEL::write(stream);
    const uint32_t count = QUELLAR_BOUND_VALUES;
    stream.write(&count, 4);
    for (int i = 0; i < QUELLAR_BOUND_VALUES; ++i) {
        // Slots have one size whatever they hold. A field fills its slot with a double; a list
        // uses the first 4 bytes for its number and leaves the other 4 zero.
        unsigned char slot[8] = {};
        if (kBindings[i] <= -10) {
            const double v = boundValue(i);
            std::memcpy(slot, &v, 8);
        } else {
            const int32_t v = static_cast<int32_t>(boundValue(i));
            std::memcpy(slot, &v, 4);
        }
        stream.write(slot, 8);
    }
    contours->save(stream);
    diamond->save(stream);
}

void QUELLAR_PANEL::read(STREAM& stream)
{
    NAMED_PANEL::read(stream);
    uint32_t count = 0;
    stream.read(&count, 4);
    // The first word tells the two layouts apart: up to 1000 it is a number of slots, above that
    // it is a tag. With 24 the slots follow, so the count must stay below this limit.
    if (count > 1000) {
        // The older layout: a tag, the histories, then 32 bytes.
        contours->load(stream);
        diamond->load(stream);
        unsigned char skipped[32];
        stream.read(skipped, sizeof skipped);
        return;
    }
    // The values are kept aside until the whole record has been read, because they cannot be
    // applied in stream order.
    std::vector<double> values;
    std::vector<bool> isField;
    for (uint32_t i = 0; i < count; ++i) {
        unsigned char slot[8];
        stream.read(slot, 8);
        // The slot has been consumed before this test, so a record with more slots than the panel
        // knows still leaves the stream at the start of the histories. With a count of 30, slots
        // 24 to 29 are read and dropped. A shorter record leaves the remaining controls as they
        // are.
        if (i >= QUELLAR_BOUND_VALUES)
            continue;
        if (kBindings[i] <= -10) {
            double v;
            std::memcpy(&v, slot, 8);
            values.push_back(v);
        } else {
            int32_t v;
            std::memcpy(&v, slot, 4);
            values.push_back(v);
        }
    }
    contours->load(stream);
    diamond->load(stream);
    // The cut class first: choosing it refills the facet lists.
    if (values.size() > 3)
        setBoundValue(3, values[3]);
    // Index 3 is the cut class in kBindings and has been set above. The facet values come after
    // it, so they are looked up in the lists of the restored class.
    for (size_t i = 0; i < values.size(); ++i)
        if (i != 3)
            setBoundValue(static_cast<int>(i), values[i]);
}

void QUELLAR_PANEL::awake()
{
    contours->updateText();
    diamond->updateText();
    NAMED_PANEL::awake();
}

// Copies the state of the panel into the bag under the numbers the recognition uses. The station's
// holder plane goes in as 28 to 31, and the scale comes from a contour. The spare list, the spare
// level and the test value are not passed on.
void FillRecognitionParameters(QUELLAR_PANEL& panel, PARAMETER_BAG& bag)
{
    auto setInt = [&](int id, OBJECT_COMBO* list) {
        const int v = ChosenChoiceValue(*list);
        bag.setValue(id, PROPERTY_INT, &v);
    };
    auto setDouble = [&](int id, double v) { bag.setValue(id, PROPERTY_DOUBLE, &v); };
    OBJECT_COMBO* const* f = panel.facets;
    setInt(0, panel.cutClass);
    const struct {
        int id;
        int list;
    } facetIds[] = {
        {5, QF_PAVILION},   {6, QF_CROWN},      {7, QF_STAR},          {8, QF_SPECIFY_PAV},     {9, QF_SPECIFY_CRO},
        {10, QF_GIRDLE},    {12, QF_CULET},     {13, QF_KNIFE_PAV},    {14, QF_KNIFE_CRO},      {15, QF_MAKE_SIDES},
        {17, QF_CAVITY},    {18, QF_ABOUT_DEVIAT}, {19, QF_ADD_FACET_PAV}, {20, QF_ADD_FACET_CRO}, {21, QF_REBUILD},
    };
    for (const auto& row : facetIds)
        setInt(row.id, f[row.list]);
    setInt(4, panel.contourSide);
    setInt(11, f[QF_GIRDLE_DIR]);
    setInt(22, f[QF_POST_PROCESS]);
    PLANE holder;
    GetHolderPlane(&holder);
    setDouble(28, holder.normal.x);
    setDouble(29, holder.normal.y);
    setDouble(30, holder.normal.z);
    setDouble(31, holder.d);
    const double sko = panel.skoLevel->getValue();
    // The field holds a deviation and the parameter its square: 0.03 is passed as 0.0009.
    // ApplyLoadedSettings takes the root on the way back.
    setDouble(26, sko * sko);
    setDouble(25, panel.deviatLevel->getValue());
    const std::vector<OBJECT*> history = panel.contours->history();
    // Goes back from the end of the history to the last contour with status 1 and looks at no
    // other. If its scale is 0.02, parameter 23 becomes 0.01 and 24 becomes 0.02. A scale of 1e-6
    // or less, or no such contour, leaves 23, 24 and 36 unset.
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        if (!IsContour(*it) || static_cast<CONTOUR*>(*it)->status != 1)
            continue;
        const double s = ContourScale(*it);
        if (s > 1e-6) {
            setDouble(23, 0.5 * s);
            setDouble(24, s);
            setDouble(36, ContourScaleTolerance(s));
        }
        break;
    }
    // A sample is optional. The bag gets the address of the figure's own polyhedron and not a
    // copy, so that polyhedron has to exist for as long as the bag is used.
    if (PLACED_POLYHEDRON* model = QuellarChosenModel(panel.sample))
        bag.setAddress(PARAMETER_SAMPLE_MODEL, model->polyhedron);
}

// The repaired shape is written into a new polyhedron and shown as a figure of its own. Until
// release hands it to the entry, the unique_ptr owns it and frees it if the repair throws.
void QUELLAR_PANEL::test()
{
    PLACED_POLYHEDRON* model = QuellarChosenModel(diamond);
    if (!model) {
        TerminalTextOut << "Need diamond" << endl;
        return;
    }
    auto repaired = std::make_unique<POLYHEDRON>();
    RepairPolyhedron(*model->polyhedron, *repaired);
    auto* figure = new POLYHEDRON_ENTRY(repaired.release());
    figure->update();
}

void QUELLAR_PANEL::build()
{
    TerminalTextOut << "begin" << endl;
    const double start = GetPerformanceSeconds();
    LinkList list;
    QuellarContourList(contours, list);
    if (list.getCount() == 0) {
        TerminalTextOut << "Need contours" << endl;
        return;
    }
    POLYHEDRON* model = nullptr;
    {
        // The inner block ends the life of the bags before the model is placed. Only the model
        // pointer leaves it, null when nothing was recognised, and then just the closing line with
        // the time is printed.
        RecognitionBagPair pair;
        FillRecognitionParameters(*this, pair.stone);
        model = RecognizeStone(&list, pair.stone);
    }
    if (model)
        PlaceQuellarModel(model);
    TerminalTextOut << "end " << GetPerformanceSeconds() - start << " sec" << endl;
}

void QUELLAR_PANEL::doIt() { runAction(ChosenChoiceValue(*actions)); }

// Needs at least one contour and a sample with a polyhedron, and tests for both before anything is
// handed over. The placement goes along with the polyhedron, so the sample is used where it
// stands.
void QUELLAR_PANEL::changeContours()
{
    LinkList list;
    QuellarContourList(contours, list);
    if (list.getCount() == 0) {
        TerminalTextOut << "Need contours" << endl;
        return;
    }
    const PLACED_POLYHEDRON* model = QuellarChosenModel(sample);
    if (!model) {
        TerminalTextOut << "Need sample" << endl;
        return;
    }
    regenerateContoursFromModel(list, *model->polyhedron, model->placement);
}

void QUELLAR_PANEL::runAction(int action)
{
    switch (action) {
    case 3:
        OpenPyramidPanel();
        break;
    case 4:
        OpenRecordBasePanel();
        break;
    case 7:
        OpenHolderPlanePanel();
        break;
    case 8:
        // The menu is filled by FillTestMenu with this panel as its data. The test itself starts
        // from TestChosen when an item is picked, not from here.
        ShowPopupMenuAtMouse(&FillTestMenu, this);
        break;
    case 9:
        changeContours();
        break;
    case 11:
        ShowPopupMenuAtMouse(&FillRecordBaseMenu, this);
        break;
    case 13:
        OpenPolyEditPanel();
        break;
    case 14:
        RefreshRecordBases("refresh/");
        break;
    default:
        // 1 and 12 do nothing; the others are not built here.
        break;
    }
}

// Translates a position in kTestItems into the folders to run. The strings are literals, so the
// returned pointers stay valid for the life of the program. An unknown number gives an empty
// vector.
std::vector<const char*> QuellarTestFolders(int item)
{
    static const char* const kSingle[] = {
        "QuellarTest/cr57/",     "QuellarTest/cr57/semi/",    "QuellarTest/pear/",    "QuellarTest/pear/semi/",
        "QuellarTest/oval/",     "QuellarTest/oval/semi/",    "QuellarTest/marquis/", "QuellarTest/marquis/semi/",
        "QuellarTest/heart/",
    };
    // Nine folders used by two items: item 16 returns them alone, and item 19 appends them to its
    // own twelve for 21 entries.
    const std::vector<const char*> fancy = {kSingle[2], kSingle[3], kSingle[4], kSingle[5], kSingle[6],
                                            kSingle[7], kSingle[8], "QuellarTest/radiant/", "QuellarTest/cushion/"};
    switch (item) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
        return {kSingle[item]};
    case 9:
        return {"QuellarTest/princess/sad/", "QuellarTest/princess/vmk/"};
    case 10:
        return {"QuellarTest/emerald/sad/", "QuellarTest/emerald/vmk/"};
    case 11:
        return {"QuellarTest/fianit/"};
    case 12:
        return {"QuellarTest/asian/"};
    case 13:
        return {"QuellarTest/anycut/"};
    case 14:
        return {"QuellarTest/cushion/"};
    case 15:
        return {"QuellarTest/radiant/"};
    case 16:
        return fancy;
    case 17:
        return {"QuellarTest/polyhedron/polish/", "QuellarTest/polyhedron/rough/"};
    case 18:
        return {""};
    case 19: {
        std::vector<const char*> all = {kSingle[0],
                                        kSingle[1],
                                        "QuellarTest/princess/sad/",
                                        "QuellarTest/princess/vmk/",
                                        "QuellarTest/emerald/sad/",
                                        "QuellarTest/emerald/vmk/",
                                        "QuellarTest/fianit/",
                                        "QuellarTest/asian/",
                                        "QuellarTest/anycut/",
                                        "QuellarTest/polyhedron/polish/",
                                        "QuellarTest/polyhedron/rough/",
                                        ""};
        all.insert(all.end(), fancy.begin(), fancy.end());
        return all;
    }
    case 20:
        return {"QuellarTest/savr/"};
    case 21:
        return {kSingle[0], kSingle[1], "QuellarTest/fianit/", "QuellarTest/asian/", kSingle[2], kSingle[3],
                kSingle[4], kSingle[5], kSingle[6], kSingle[7], kSingle[8]};
    default:
        return {};
    }
}

void QUELLAR_PANEL::runTest(int item)
{
    const double start = GetPerformanceSeconds();
    // The folders run one after another under a single clock, so the printed time is their sum. An
    // unknown item runs nothing and still prints a time.
    for (const char* folder : QuellarTestFolders(item)) {
        if (*folder)
            QuellarTest(folder);
        else
            RecognitionTest("QuellarTest/recogn/");
    }
    TerminalTextOut << "Total time = " << GetPerformanceSeconds() - start << endl;
}

namespace {

// The settings a record base gave, back into the panel that asked for them
// when it is still open.
void ApplyLoadedSettings(OBJECT* owned, PARAMETER_BAG& settings)
{
    // The first argument is the OBJECT_REFERENCE that runRecordBase created, so the cast is valid
    // for that caller. A reference whose target is gone ends the function without touching a
    // panel.
    OBJECT* target = owned ? static_cast<OBJECT_REFERENCE*>(owned)->target() : nullptr;
    if (!target || target->getType() != QUELLAR_PANEL_TYPE)
        return;
    auto* panel = static_cast<QUELLAR_PANEL*>(target);
    int v = 0;
    double d = 0;
    // The lists are refilled straight after the cut class and before the rebuild choice further
    // down, which would otherwise be looked up in the old class's entries. A setting missing from
    // the bag leaves its control unchanged.
    if (settings.getInt(0, &v)) {
        SelectChoiceByValue(*panel->cutClass, v);
        panel->refillFacetLists();
    }
    if (settings.getInt(4, &v))
        SelectChoiceByValue(*panel->contourSide, v);
    if (settings.getInt(21, &v))
        SelectChoiceByValue(*panel->facets[QF_REBUILD], v);
    if (settings.getDouble(25, &d))
        panel->deviatLevel->setValue(d);
    // Undoes the squaring: 0.0009 comes back as 0.03. A negative value is ignored, as its root
    // would be NaN.
    if (settings.getDouble(26, &d) && d >= 0)
        panel->skoLevel->setValue(std::sqrt(d));
}

}  // namespace

// Carries out an item of the record menu. Wherever a needed figure or contour is missing, it
// prints what it needs and returns before anything is written.
void QUELLAR_PANEL::runRecordBase(int item)
{
    switch (item) {
    case 0: {
        RecognitionBagPair pair;
        FillRecognitionParameters(*this, pair.stone);
        if (noContours->isChecked()) {
            PLACED_POLYHEDRON* model = QuellarChosenModel(diamond);
            if (!model) {
                TerminalTextOut << "Need diamond" << endl;
                return;
            }
            FIXED_ARRAY<PROJECTION_ENTRY> simulated;
            SPIN spin;
            PLANE plane;
            SimulateDiamondContours(*model, simulated, spin, plane);
            const double holder[4] = {plane.normal.x, plane.normal.y, plane.normal.z, plane.d};
            // Replaces the station's holder plane, which FillRecognitionParameters put under 28 to
            // 31, with the plane the simulated contours belong to. The two have to match, so this
            // must come after the filling and before the save.
            for (int k = 0; k < 4; ++k)
                pair.stone.setValue(28 + k, PROPERTY_DOUBLE, &holder[k]);
            SaveStoneRecord(simulated, pair.stone);
            return;
        }
        LinkList list;
        QuellarContourList(contours, list);
        if (list.getCount() == 0) {
            TerminalTextOut << "Need contours" << endl;
            return;
        }
        SaveContourRecord(&list, pair.stone);
        return;
    }
    case 1: {
        PLACED_POLYHEDRON* s = QuellarChosenModel(sample);
        PLACED_POLYHEDRON* d = QuellarChosenModel(diamond);
        if (!s) {
            TerminalTextOut << "Need sample" << endl;
            return;
        }
        if (!d) {
            TerminalTextOut << "Need diamond" << endl;
            return;
        }
        FACE_SET sampleFaces, diamondFaces;
        PolyhedronToFaceSet(*s->polyhedron, sampleFaces);
        PolyhedronToFaceSet(*d->polyhedron, diamondFaces);
        double placement[7];
        // The match supplies the seven placement numbers that go into the file, so without a match
        // no file is written.
        if (!MatchModels(sampleFaces, diamondFaces, placement)) {
            TerminalTextOut << "Match problem" << endl;
            return;
        }
        if (WriteModelPairFile(platform::dataFilePath("recogn.rbs"), sampleFaces, diamondFaces, placement, 7))
            TerminalTextOut << "OK" << endl;
        else
            TerminalTextOut << "write error" << endl;
        return;
    }
    case 2: {
        LinkList list;
        QuellarContourList(contours, list);
        PLACED_POLYHEDRON* s = QuellarChosenModel(sample);
        if (list.getCount() == 0 && !s) {
            TerminalTextOut << "Need contours or sample" << endl;
            return;
        }
        TerminalTextOut << "begin" << endl;
        // Contours win when both are present; the sample is used only if there are none. The test
        // above has already ruled out an empty list together with a null sample, so s can be used
        // in the other branch.
        if (list.getCount() > 0) {
            PLANE holder;
            GetHolderPlane(&holder);
            WriteContourSetFiles(STORED_PROJECTION_SET(&list, holder));
        } else {
            BODY body;
            WriteBodyContourFiles(PolyhedronToBody(*s->polyhedron, body));
        }
        TerminalTextOut << "end" << endl;
        return;
    }
    case 3: {
        // The bag and the reference are allocated because they are handed to LoadRecordBase along
        // with a callback and are not deleted here. Passing a reference instead of the bare panel
        // pointer lets the callback notice that the panel has been closed.
        auto* settings = new PARAMETER_BAG;
        FillRecognitionParameters(*this, *settings);
        LoadRecordBase(settings, new OBJECT_REFERENCE(this), &ApplyLoadedSettings);
        return;
    }
    default:
        return;
    }
}

// Makes the contours a scan would give of a diamond standing on one of its sides. It picks the
// side, finds the turn that points its normal straight down, and takes silhouettes around the
// vertical axis. The turn is applied to a copy of the placement, so the figure does not move.
// Returns 1 if the turn was applied and 0 if the side already faced down; spin is filled in both
// cases.
int SimulateDiamondContours(const PLACED_POLYHEDRON& diamond, FIXED_ARRAY<PROJECTION_ENTRY>& contours, SPIN& spin,
                            PLANE& plane)
{
    BODY body;
    PolyhedronToBody(*diamond.polyhedron, body);
    const DEVORU c = body.centroid().point;
    const BODY_SIDE* chosen = nullptr;
    double best = 0;
    for (LIST_ITEM* it = body.sides.fPtr; it; it = it->nextPtr) {
        const auto* side = static_cast<const BODY_SIDE*>(it);
        // The plane's value at the centroid. With outward normals it is negative inside, so the
        // greatest value belongs to the nearest side: of -3, -5 and -2 the last one wins. The test
        // for a null chosen accepts the first side even though best starts at 0.
        const double value = (side->plane.normal | c) + side->plane.d;
        if (!chosen || value > best) {
            chosen = side;
            best = value;
        }
    }
    BASIS basis = diamond.placement;
    // Stays in force for a body without sides: a downward normal through the origin.
    plane = PLANE(DEVORU(0, 0, -1), 0);
    if (chosen) {
        plane.normal = basis.spin(chosen->plane.normal);
        // Carries the plane through the placement. With normal (0, 0, -1), d = -2, scale 2, shift
        // (0, 0, 1) and no turn, the plane z = -2 moves to z = -3, and the formula gives 2 * -2 -
        // (-1) = -3.
        plane.d = basis.scale * chosen->plane.d - (plane.normal | basis.shift);
    }
    const DEVORU down(0, 0, -1);
    const double cosine = plane.normal | down;
    // When the normal is parallel to the vertical, the cross product used below shrinks to zero
    // and gives no axis. An axis from supplement_reper is used then, with no turn if the normal
    // points down and a half turn if it points up.
    if (std::fabs(cosine) > 0.999999999999) {
        DEVORU e1, e2;
        supplement_reper(plane.normal, e1, e2);
        spin = SPIN(e1, cosine > 0 ? 0.0 : M_PI);
    } else {
        // The axis is perpendicular to both directions. A normal of (1, 0, 0) gives cosine 0 and a
        // quarter turn about (0, 1, 0), which takes it to (0, 0, -1).
        spin = SPIN(plane.normal & down, std::acos(cosine));
    }
    int rotated = 0;
    if (plane.normal.z > -0.999999) {
        SPIN turned = spin * basis.spin;
        SPIN::normalized(basis.spin, turned);
        // Shift and normal get the same turn about the origin. Such a turn does not change a
        // plane's distance from the origin, so d needs no update.
        basis.shift = spin(basis.shift);
        plane.normal = spin(plane.normal);
        rotated = 1;
    }
    // With the normal pointing down the plane is z = d, so this raises it by 0.0001, and d = 2
    // becomes 2.0001. The raised height is used for clipping and is also what the caller receives.
    plane.d += 0.0001;
    contours.resize(SIMULATED_CONTOUR_COUNT);
    for (int i = 0; i < SIMULATED_CONTOUR_COUNT; ++i) {
        PROJECTION_ENTRY& record = contours.data[i];
        // Equal steps around one full turn, starting at 0 and ending one step short of 2 pi, so
        // the first view is not repeated.
        const double a = 2.0 * i * M_PI / static_cast<double>(SIMULATED_CONTOUR_COUNT);
        const BASIS view = BASIS(SPIN(DEVORU(0, 0, 1), a), DEVORU(0, 0, 0), 1, 0) >> basis;
        record.angle = a;
        record.tag = 0;
        // Emptied before the silhouette is taken. A view without one keeps its place in the array,
        // with its angle and no points, so the number of records stays fixed.
        record.points.resize(0);
        std::unique_ptr<CONTOUR_POLYGON> silhouette(PolyhedronSilhouette(*diamond.polyhedron, view, nullptr));
        if (!silhouette)
            continue;
        const std::vector<DEVORU2> simple = SimplifyContourPoints(ClipSilhouette(*silhouette, plane.d), 0.01);
        // std::copy writes through the raw pointer and cannot grow the array, so the size has to
        // be set first.
        record.points.resize(static_cast<int>(simple.size()));
        std::copy(simple.begin(), simple.end(), record.points.data);
    }
    return rotated;
}

QUELLAR_PANEL* MakeQuellarPanel() { return new QUELLAR_PANEL; }

int OpenQuellarPanel(void*)
{
    QUELLAR_PANEL* panel = MakeQuellarPanel();
    RepaintDesktop();
    panel->show(1);
    return 1;
}

// The type number gets the factory, which returns a panel not yet shown, and the kind name gets
// the opener.
void InstallQuellarPanel()
{
    SetWorkbenchPanelType(QUELLAR_PANEL_TYPE, &NewQuellarPanel);
    SetWorkbenchPanelKind("Quellar panel", &OpenQuellarPanel);
}
