/*
 * Builds the optimiser test panel, keeps its state in a stream, and turns that state into a record
 * on which the chosen test runs. The test and version choosers are filled from static tables
 * through component groups shared by the panels, so a chosen entry leads straight back to its
 * table row. Pressing "Run" goes through a static callback to the panel, which finds the row,
 * packs the fields into a record and calls the row's function. Writing, reading and the size count
 * must agree on one layout. Reading selects the test by its stored name, so the chooser has to be
 * filled first.
 */
#include "Marking/workbench/OptimisationTestPanel.h"

#include "Geometry/ParameterBlocks.h"
#include "Marking/workbench/OptimiserTestHarness.h"
#include "Marking/workbench/TwoDiamondsWorkbench.h"
#include "Toy/Workbench.h"
#include "document/Bag.h"
#include "document/Figures.h"
#include "document/TypeRegistry.h"
#include "mainlib/Desktop.h"
#include "mainlib/Stream.h"
#include "objects/ObjComp.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <cstring>
#include <memory>

namespace {

// Four characters without a closing zero, written as exactly 4 bytes. The last one tells the
// reader whether a second diamond is stored.
constexpr char kOptiTag[4] = {'O', 'p', 't', '2'};

using OPTI_TEST = int (*)(TREE_NODE* record);

// One row of the test chooser. The chooser entry carries the row's address, and run() casts it
// back to this type.
struct OptiTest {
    const char* name;
    OPTI_TEST run;  // null: listed, not built here
};

// Gives the timing comparison the signature of OPTI_TEST; the record is handed on unchanged.
int OptiTimeTest(TREE_NODE* record)
{
    return TimeOptimizeDiamond(record);
}

int OptiTestTwoD(TREE_NODE* record)
{
    return CompareTwoDiamondMethods(record);
}

// The names also serve as stored keys, because a panel writes the name of its test and not an
// index. Rows can be reordered freely, but after a rename a stored panel no longer finds its test
// and falls back to the empty entry.
OptiTest gOptiTests[] = {
    {"", nullptr},
    {"deftest", &DefaultOptimiserTest},
    {"timeTest", &OptiTimeTest},
    {"testOneD", &OneDiamondTimingTest},
    {"testTwoD", &OptiTestTwoD},
    {"section 1", &SectionOneTest},
    {"optiRot2a", &RotationTestTwoAxes},
    {"optiRot3a", &RotationTestA},
    {"optiRot3b", &RotationTestB},
    {"section 2", &SolveTwoDiamondsWithDefects},
};

// The number, not the name, goes into the record, where the tests use it as the optimiser's search
// kind.
struct OptiVersion {
    const char* name;
    int number;
};

// Made in list order: the chooser lists 0, 1, 2, 3 with "0" chosen.
const OptiVersion kOptiVersions[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}};

// The test list and the version entries, made once, components before
// their groups go.
struct OptiGroups {
    OBJECT tests;
    OBJECT versions;
    std::vector<std::unique_ptr<ObjComp>> entries;
    OptiGroups()
    {
        // Each entry keeps a pointer to its table row, so the tables must outlive the entries;
        // both are static.
        for (OptiTest& test : gOptiTests)
            entries.push_back(std::make_unique<ObjComp>(&tests, &test, test.name));
        for (const OptiVersion& v : kOptiVersions)
            entries.push_back(
                std::make_unique<ObjComp>(&versions, const_cast<OptiVersion*>(&v), v.name));
    }
    ~OptiGroups() { entries.clear(); }
};

OptiGroups& Groups()
{
    // Built when the first panel asks for it, then shared by later panels, so the entries must not
    // be changed on behalf of a single panel.
    static OptiGroups groups;
    return groups;
}

struct OptiSwitchPlace {
    const char* name;
    int x, y, width;
};

// In the record's order.
const OptiSwitchPlace kOptiSwitches[OPTI_SWITCH_COUNT] = {
    {"A", 15, 190, 30},  {"B", 45, 190, 30},   {"h", 75, 190, 30},   {"Dp", 105, 190, 30},       {"Rt", 135, 190, 30},
    {"Cir", 15, 160, 30}, {"Surface", 105, 160, 60}, {"Rev", 75, 160, 30}, {"Dob", 45, 160, 30},
};

void OptiGrey(void* argument, bool grey)
{
    // The argument is one of the panel's own exclusion records, so it stays valid as long as the
    // switches that carry it. The other switch is looked up at the click, when the array is
    // complete.
    auto* e = static_cast<OPTI_PANEL::Exclusion*>(argument);
    TOGGLE_BUTTON* other = e->panel->switches[e->other];
    if (grey)
        other->flags |= WIDGET_DISABLED;
    else
        other->flags &= ~WIDGET_DISABLED;
}

int OptiSwitchedOn(void* argument)
{
    // Only the other switch's disabled bit changes. Its pressed bit is left alone and would still
    // go into the record.
    OptiGrey(argument, true);
    return 1;
}

int OptiSwitchedOff(void* argument)
{
    OptiGrey(argument, false);
    return 1;
}

int OptiRunPressed(void* argument)
{
    static_cast<OPTI_PANEL*>(argument)->run();
    return 1;
}

// This and the next two functions give the document's type checks the form a chooser's filter
// takes.
int OptiIsDiamond(const OBJECT* object)
{
    return IsDiamondEntry(object);
}

int OptiIsFigure(const OBJECT* object)
{
    return IsFigure(object);
}

int OptiIsBag(const OBJECT* object)
{
    return IsBag(object);
}

}  // namespace

OPTI_PANEL::OPTI_PANEL()
{
    setRect(650, 150, 180, 290);
    setTitle("OPTIMIZATION");
    DesktopWindow* w = window;
    // A label joins the controls of the page selected at that moment, if there is one, so the
    // order of selectPage and label calls decides where it belongs. The panel keeps ownership in
    // labels_.
    const auto label = [this, w](int x, int y, const char* text) {
        auto* l = labels_.emplace_back(std::make_unique<TEXT_LABEL>(w, x, y, text)).get();
        if (PAGE_CONTROLS* page = currentPageControls())
            page->addControl(l);
        l->attach();
    };
    // A null filter adds no restriction. The method and version choosers pass null because they
    // are filled with components, not document objects.
    const auto combo = [this](int x, int y, OBJECT_COMBO::FILTER filter, const char* name) {
        auto* c = new OBJECT_COMBO(this, x, y, 100);
        if (filter)
            c->addFilter(filter);
        c->attach();
        addValueField(c, name);
        return c;
    };
    const auto number = [this](int x, int y, int width, int decimals, double value, const char* name) {
        auto* e = new NUMBER_EDIT(this, x, y, width);
        e->setDecimals(decimals);
        e->setValueText(value);
        e->attach();
        addValueField(e, name);
        return e;
    };
    createTabBar(8, 290 - 28, 180 - 16);

    selectPage(addPage("    Page 1    "));
    label(10, 40, "Diamond");
    label(10, 70, "Diamond");
    label(10, 100, "Crystal");
    label(10, 130, "Defect");
    label(13, 227, "Angle");
    diamond = combo(70, 36, &OptiIsDiamond, "diamond");
    diamond2 = combo(70, 66, &OptiIsDiamond, "diamond2");
    crystal = combo(70, 96, &OptiIsFigure, "crystal");
    defect = combo(70, 126, &OptiIsBag, "defect");
    angle = number(59, 224, 43, 0, 0, "Angle");
    // Slot 0 serves "Rt" and greys "Cir"; slot 1 serves "Cir" and greys "Rt". The other switches
    // get no callbacks.
    exclusions_[0] = {this, OPTI_CIR};
    exclusions_[1] = {this, OPTI_RT};
    for (int i = 0; i < OPTI_SWITCH_COUNT; ++i) {
        const OptiSwitchPlace& p = kOptiSwitches[i];
        Exclusion* exclusion = i == OPTI_RT ? &exclusions_[0] : i == OPTI_CIR ? &exclusions_[1] : nullptr;
        switches[i] = new TOGGLE_BUTTON(w, 0, p.x, p.y, p.width, 30, exclusion ? &OptiSwitchedOn : nullptr,
                                        exclusion ? &OptiSwitchedOff : nullptr, exclusion);
        switches[i]->setText(p.name);
        switches[i]->attach();
        addControl(switches[i], p.name);
    }

    selectPage(addPage("    Page 2    "));
    label(10, 40, "Bufsize");
    label(10, 70, "Bound");
    label(10, 100, "Epsilon");
    label(10, 130, "Method");
    label(10, 160, "Version");
    bufsize = number(70, 36, 100, 0, 1000, "Bufsize");
    bound = number(70, 66, 100, 0, 99, "Bound");
    epsilon = number(70, 96, 100, 5, 0.003, "Epsilon");
    method = combo(70, 126, nullptr, "Method");
    // The list must be filled before a name can be chosen. The empty name selects the first row,
    // which has no function, so "Run" does nothing until a test is picked.
    FillObjCompChooser(*method, &Groups().tests);
    chooseMethod("");
    version = combo(70, 156, nullptr, "Version");
    FillObjCompChooser(*version, &Groups().versions);
    planeValue = number(70, 186, 100, 3, 0, "planeValue");

    // Page 2 is still selected here; without this the button would be added under that selection.
    selectPage(0);
    runButton = new BITMAP_CONTROL(w, 105, 220, 60, 28, &OptiRunPressed, this);
    runButton->setText("Run");
    runButton->attach();
    addControl(runButton, "Run");
    showPage(1);
}

OPTI_PANEL::~OPTI_PANEL() = default;

// The result belongs to the chosen entry and must not be deleted. It is never null, so it can go
// straight into the stream.
const char* OPTI_PANEL::methodName() const
{
    OBJECT* chosen = method->getObject();
    const char* name = chosen ? chosen->getName() : nullptr;
    return name ? name : "";
}

// Null counts as the empty name, which lets read() pass on whatever the stream gave.
void OPTI_PANEL::chooseMethod(const char* name)
{
    SelectObjCompByName(*method, name ? name : "");
}

TREE_NODE* OPTI_PANEL::makeRecord() const
{
    auto* record = new TREE_NODE(&SadOptiPanelData1Type);
    // The tests look at bit 0 of these ints, so WIDGET_PRESSED has to be that bit.
    for (int i = 0; i < OPTI_SWITCH_COUNT; ++i)
        record->ints[i] = switches[i]->flags & WIDGET_PRESSED;
    OBJECT* v = version->getObject();
    record->ints[TEST_PANEL_VERSION] =
        IsObjComp(v) ? static_cast<const OptiVersion*>(static_cast<ObjComp*>(v)->value())->number : 0;
    record->doubles[TEST_PANEL_BUFSIZE] = bufsize->getValue();
    record->doubles[TEST_PANEL_EPSILON] = epsilon->getValue();
    record->doubles[TEST_PANEL_BOUND] = bound->getValue();
    record->doubles[TEST_PANEL_ANGLE] = angle->getValue();
    record->doubles[TEST_PANEL_NUMBER] = planeValue->getValue();
    record->pointers[TEST_PANEL_DIAMOND] = diamond->getObject();
    record->pointers[TEST_PANEL_CRYSTAL] = crystal->getObject();
    record->pointers[TEST_PANEL_DEFECT] = defect->getObject();
    record->pointers[TEST_PANEL_DIAMOND2] = diamond2->getObject();
    return record;
}

void OPTI_PANEL::run()
{
    OBJECT* chosen = method->getObject();
    if (!IsObjComp(chosen))
        return;
    // The cast holds because the method chooser is filled only with entries whose value is an
    // OptiTest row.
    const auto* test = static_cast<const OptiTest*>(static_cast<ObjComp*>(chosen)->value());
    if (!test || !test->run)
        return;
    // The record lives only for the call, so a test must not keep a pointer to it.
    std::unique_ptr<TREE_NODE> record(makeRecord());
    test->run(record.get());
}

int OPTI_PANEL::getSize(STREAM& stream)
{
    // The 48 bytes are the tag (4), five doubles (40) and the switch word (4). Any field added to
    // write() must be counted here too.
    return NAMED_PANEL::getSize(stream) + 48 + diamond->historySize(stream) + crystal->historySize(stream) +
           defect->historySize(stream) + diamond2->historySize(stream) + stream.sizeofString(methodName());
}

void OPTI_PANEL::write(STREAM& stream)
{
    NAMED_PANEL::write(stream);
    stream.write(kOptiTag, 4);
    // read() relies on this order, which differs from the order of the fields on the pages.
    const double numbers[5] = {epsilon->getValue(), angle->getValue(), bufsize->getValue(), bound->getValue(),
                               planeValue->getValue()};
    stream.write(numbers, sizeof numbers);
    diamond->save(stream);
    crystal->save(stream);
    defect->save(stream);
    // Bit i is switch i: with only "B" and "Dp" pressed, bits 1 and 3 are set and the word is 10.
    uint32_t word = 0;
    for (int i = 0; i < OPTI_SWITCH_COUNT; ++i)
        word |= static_cast<uint32_t>(switches[i]->flags & WIDGET_PRESSED) << i;
    WriteU32(stream, word);
    stream.writeString(methodName());
    diamond2->save(stream);
}

void OPTI_PANEL::read(STREAM& stream)
{
    NAMED_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);
    double numbers[5];
    stream.read(numbers, sizeof numbers);
    NUMBER_EDIT* fields[5] = {epsilon, angle, bufsize, bound, planeValue};
    for (int i = 0; i < 5; ++i)
        fields[i]->setValueText(numbers[i]);
    diamond->load(stream);
    crystal->load(stream);
    defect->load(stream);
    const uint32_t word = ReadU32(stream);
    for (int i = 0; i < OPTI_SWITCH_COUNT; ++i)
        if (word >> i & 1)
            switches[i]->flags |= WIDGET_PRESSED;
        else
            switches[i]->flags &= ~WIDGET_PRESSED;
    // The string read belongs to the caller and is freed with delete[] once the test is chosen.
    char* name = nullptr;
    stream.readString(name);
    chooseMethod(name);
    delete[] name;
    // The second diamond is the last item, so a stream with another final tag character is simply
    // read without it.
    if (tag[3] == '2')
        diamond2->load(stream);
}

void OPTI_PANEL::awake()
{
    for (OBJECT_COMBO* c : {diamond, crystal, defect, diamond2})
        c->updateText();
    NAMED_PANEL::awake();
}

int OpenOptiPanel(void*)
{
    auto* panel = new OPTI_PANEL;
    RepaintDesktop();
    panel->show(1);
    return 1;
}

OBJECT* NewOptiPanel()
{
    return new OPTI_PANEL;
}

void InstallOptiPanel()
{
    SetWorkbenchPanelType(OPTIMIZATION_PANEL_TYPE, &NewOptiPanel);
    SetWorkbenchPanelKind("Opti panel", &OpenOptiPanel);
}
