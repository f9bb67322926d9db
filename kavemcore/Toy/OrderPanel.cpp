/*
 * Picks contours by height fraction and lists them for dragging. Select corrects the number
 * fields, turns them into level fractions and passes these with the contour combo's history to the
 * level selection; the outcome fills one list model, which the list control and the drag button
 * share. Size, write and read describe the same sequence of fields, so a change to one has to be
 * made in all three.
 */
#include "Toy/OrderPanel.h"

#include "Geometry/numeric/streams/TextStream.h"
#include "Photo/ObjectDrag.h"
#include "Toy/Workbench.h"
#include "document/Contour.h"
#include "document/Figures.h"
#include "glue_vc/Clock.h"
#include "mainlib/Desktop.h"
#include "mainlib/Stream.h"
#include "scan/ContourLevels.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>

namespace {

constexpr char kOrderTag[4] = {'O', 'r', 'd', '1'};

int PressSelect(void* panel)
{
    static_cast<ORDER_PANEL*>(panel)->select();
    return 1;
}

int PressBuild(void* panel)
{
    static_cast<ORDER_PANEL*>(panel)->build();
    return 1;
}

int PressClear(void* panel)
{
    static_cast<ORDER_PANEL*>(panel)->clear();
    return 1;
}

int PressTest(void*) { return 1; }

// Receives the result list model, not the panel as the other button callbacks do; the constructor
// passes it as the button's data.
int StartResultDrag(void* model) { return StartObjectDrag(static_cast<OBJECT*>(model), nullptr, nullptr); }

OBJECT* NewOrderPanel() { return MakeOrderPanel(); }

// The field's value, not below 0 (a NaN too): a corrected field is redrawn.
double NotNegative(NUMBER_EDIT* field)
{
    const double v = field->getValue();
    if (v >= 0)
        return v;
    field->setValue(0);
    return 0;
}

}  // namespace

ORDER_PANEL::ORDER_PANEL() : EDIT_PANEL(nullptr, 650, 180, 267, 210, "Order Panel")
{
    contours = new OBJECT_COMBO(this, 8, 30, 144);
    contours->addFilter(&IsContour);
    contours->attach();
    figure = new OBJECT_COMBO(this, 156, 30, 104);
    figure->addFilter(&IsFigure);
    figure->attach();
    eps = AddLabelledNumber(this, 10, 60, "Eps (pix)", 90, 56, 62, 3, 1.0);
    precision = AddLabelledNumber(this, 10, 86, "Precision", 90, 82, 62, 1, 4.0);
    level = AddLabelledNumber(this, 10, 112, "Level    ", 90, 108, 62, 2, 0.5);
    levelCount = AddLabelledNumber(this, 10, 138, "Level count", 90, 134, 62, 0, 1);
    selectButton = MakeCaptionButton(window, 8, 160, 48, 21, "Select", &PressSelect, this,
                                     "Select the contours at the levels");
    buildButton = MakeCaptionButton(window, 56, 160, 48, 21, "Build", &PressBuild, this, "Time the build step");
    clearButton =
        MakeCaptionButton(window, 104, 160, 48, 21, "Clear", &PressClear, this, "Forget the chosen contours");
    testButton = MakeCaptionButton(window, 56, 182, 48, 21, "Test", &PressTest, this, "Not in use");
    // Made before the list control and the drag button, which are both given this pointer.
    results = new LIST_MODEL();
    resultList = new LIST_CONTROL(this, 158, 58, 102, 7, nullptr);
    resultList->setModel(results);
    listAction = new IMAGE_BUTTON(window, nullptr, 156, 175, 76, 27, &StartResultDrag, nullptr, nullptr, results);
    listAction->tipText = "Drag the selected contours";
    listAction->attach();
    listMode = new TOGGLE_BUTTON(window, 0, 232, 175, 27, 27, &PressSelectAll, &PressSelectNone, resultList);
    listMode->tipText = "Select all listed contours or none";
    listMode->attach();
}

ORDER_PANEL::~ORDER_PANEL()
{
    // The control goes first because it still refers to the model.
    delete resultList;
    delete results;
}

int ORDER_PANEL::getType() const { return ORDER_PANEL_TYPE; }

int ORDER_PANEL::getSize(STREAM& stream)
{
    // The 36 bytes are the 4-byte tag and four doubles of 8 bytes.
    return EDIT_PANEL::getSize(stream) + contours->historySize(stream) + figure->historySize(stream) + 36;
}

void ORDER_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kOrderTag, 4);
    contours->save(stream);
    figure->save(stream);
    for (NUMBER_EDIT* field : {eps, precision, level, levelCount}) {
        const double v = field->getValue();
        stream.write(&v, 8);
    }
}

void ORDER_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);  // not checked
    contours->load(stream);
    figure->load(stream);
    double v[4];
    // Takes in one block the 32 bytes that write() puts out as four doubles; the array of fields
    // below must keep the same order.
    stream.read(v, sizeof v);
    NUMBER_EDIT* fields[4] = {eps, precision, level, levelCount};
    for (int i = 0; i < 4; ++i)
        fields[i]->setValue(v[i]);
}

void ORDER_PANEL::awake()
{
    contours->updateText();
    figure->updateText();
    EDIT_PANEL::awake();
}

void ORDER_PANEL::select()
{
    const double e = NotNegative(eps);
    double f = NotNegative(level);
    if (f > 1) {
        f = 1;
        level->setValue(1);
    }
    // Whole levels only: 2.9 counts as 2, while 0.7 becomes 0 and is then raised to 1.
    const double count = std::trunc(levelCount->getValue());
    int n;
    // The negated test also catches a NaN, which would fail a plain "less than 1" and reach the
    // cast to int.
    if (!(count >= 1)) {
        n = 1;
        // The limits are tested on the double, before the cast, because converting a double
        // outside the int range is undefined.
        levelCount->setValue(1);
    } else if (count > static_cast<double>(ORDER_LEVEL_COUNT_LIMIT)) {
        n = ORDER_LEVEL_COUNT_LIMIT;
        levelCount->setValue(ORDER_LEVEL_COUNT_LIMIT);
    } else {
        n = static_cast<int>(count);
    }
    levels.clear();
    // The Level field counts only for a single level. Several levels are spread evenly and leave
    // out both ends: for n = 3 they are 0.25, 0.5 and 0.75.
    if (n == 1)
        levels.push_back(f);
    else
        for (int k = 1; k <= n; ++k)
            levels.push_back(static_cast<double>(k) / (n + 1));
    std::vector<OBJECT*> selected;
    // The vector is a member that keeps the last run's rows, so it is emptied before it is handed
    // over to be filled.
    rows.clear();
    SelectContoursByLevels(contours->history(), e, 0, n, levels.data(), selected, &rows);
    results->clear();
    // Rows start out selected, so the user takes contours away from the selection instead of
    // collecting them. A contour for which the model gives no node is passed over.
    for (OBJECT* o : selected)
        if (LIST_NODE* node = results->add(o))
            node->selected = 1;
    // Follows the marking, so the list is redrawn with the selection already set.
    resultList->refresh();
}

void ORDER_PANEL::build()
{
    // Called only to correct the fields; the returned values are not used.
    NotNegative(eps);
    NotNegative(precision);
    if (contours->history().empty() || !contours->getObject()) {
        TerminalTextOut << "no contours" << endl;
        return;
    }
    TerminalTextOut << "begin" << endl;
    const double start = GetPerformanceSeconds();
    const double end = GetPerformanceSeconds();
    TerminalTextOut << "Time " << end - start << endl;
}

void ORDER_PANEL::clear()
{
    // Empties the contour combo alone: the result list, the levels and the rows stay until the
    // next Select.
    ClearContourHistory(contours);
}

ORDER_PANEL* MakeOrderPanel() { return new ORDER_PANEL; }

int OpenOrderPanel(void*)
{
    ORDER_PANEL* panel = MakeOrderPanel();
    RepaintDesktop();
    panel->show(1);
    return 1;
}

void InstallOrderPanel()
{
    SetWorkbenchPanelType(ORDER_PANEL_TYPE, &NewOrderPanel);
    SetWorkbenchPanelKind("Order panel", &OpenOrderPanel);
}
