/*
 * Shows a marking as a grid of diamonds, one row each, with a price and mass summary beside it.
 * MARKING_RESULT_VIEW is itself the summary and owns the rows and headers; the calls go build,
 * place, setMarking, refresh, and refresh does nothing to rows or summary not yet placed. Data is
 * copied in by setMarking, and the cells then fetch their text through callbacks that end in
 * ResultShow or ResultTotal. When the user switches a cell to another column, the row reports it
 * to the view, which switches that slot in all rows and retitles its header.
 */
#include "Marking/panel/MarkingResultView.h"

#include "Marking/panel/SolutionTable.h"
#include "Marking/panel/ValueChoiceField.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/GradingObject.h"
#include "document/PricePanels.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/ScreenLock.h"
#include "mainlib/ScreenOutput.h"
#include "optimise/AppraisalBySize.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/GridView.h"
#include "ui/toolkit/TextLabel.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kResultRowHeight = 20;
constexpr int kResultHeaderHeight = 18;
constexpr int kResultFieldWidth = 90;
constexpr int kResultMostChoices = 5;

// Column ids, also used to name slots. They start at 1 because 0 ends the column table, marks
// unused choices and means "no slot" in cellChanged.
enum : int {
    kResultMass4 = 1,
    kResultMass = 2,
    kResultDiameter = 3,
    kResultPrice = 4,
    kResultClarity = 5,
    kResultColor = 6,
    kResultFluor = 7,
    kResultGrade = 8,
    kResultCutting = 9,
    kResultName = 10,
    kResultPpc = 11,
    kResultPriceStar = 12,
};

void ResultShow(VALUE_CHOICE_FIELD* field, DIAMOND_RESULT_ROW* row, int column);

// The value callback receives only the field and the row, so the column id is built into the
// function itself: one instance per entry of kResultColumns.
template <int ID>
void ResultValue(VALUE_CHOICE_FIELD* field, void* row)
{
    ResultShow(field, static_cast<DIAMOND_RESULT_ROW*>(row), ID);
}

template <int DECIMALS>
void ResultDecimals(VALUE_CHOICE_FIELD* field, void*)
{
    field->setDecimals(DECIMALS);
}

// One column a cell can show. A null format belongs to columns that ResultShow writes as text,
// where decimals mean nothing.
struct ResultColumn {
    int id;
    const char* title;
    VALUE_CHOICE_FN value;
    VALUE_CHOICE_FN format;
};

const ResultColumn kResultColumns[] = {
    {kResultName, "Name", &ResultValue<kResultName>, nullptr},
    {kResultCutting, "Cutting", &ResultValue<kResultCutting>, nullptr},
    {kResultPrice, "Price", &ResultValue<kResultPrice>, &ResultDecimals<2>},
    {kResultPpc, "PPC", &ResultValue<kResultPpc>, &ResultDecimals<2>},
    {kResultPriceStar, "Price*", &ResultValue<kResultPriceStar>, &ResultDecimals<2>},
    {kResultMass, "Mass", &ResultValue<kResultMass>, &ResultDecimals<2>},
    {kResultMass4, "Mass 4", &ResultValue<kResultMass4>, &ResultDecimals<4>},
    {kResultDiameter, "Diameter", &ResultValue<kResultDiameter>, &ResultDecimals<3>},
    {kResultGrade, "Grade", &ResultValue<kResultGrade>, nullptr},
    {kResultClarity, "Clarity", &ResultValue<kResultClarity>, nullptr},
    {kResultColor, "Color", &ResultValue<kResultColor>, nullptr},
    {kResultFluor, "Fluor", &ResultValue<kResultFluor>, nullptr},
    {0, nullptr, nullptr, nullptr},
};

// Searches up to the entry with id 0 and answers null for an unknown id.
const ResultColumn* ResultColumnOf(int id)
{
    for (const ResultColumn* c = kResultColumns; c->id; ++c)
        if (c->id == id)
            return c;
    return nullptr;
}

// One position in a row. The slot keeps the id of its first column as its name, even while it
// shows another of its choices.
struct ResultSlot {
    int slot;
    int width;
    int choices[kResultMostChoices];  // 0 ends
};

const ResultSlot kResultSlots[] = {
    {kResultName, 120, {kResultName, kResultCutting}},
    {kResultPrice, 65, {kResultPrice, kResultPpc}},
    {kResultMass4, 65, {kResultMass, kResultMass4, kResultDiameter}},
    {kResultGrade, 65, {kResultGrade, kResultClarity, kResultColor, kResultFluor}},
    {kResultClarity, 65, {kResultClarity, kResultGrade, kResultColor, kResultFluor}},
    {kResultColor, 65, {kResultColor, kResultClarity, kResultGrade, kResultFluor}},
};

// The grade's colour of the diamond, when the optimisation appraiser
// answers both queries.
bool ResultGradeColour(DIAMOND_PRICE* model, int* colour)
{
    // Two queries in turn, the grade first and then its colour. On any failure *colour is left
    // untouched, so the caller's grey stays.
    GradingObject* appraiser = OptimizationAppraiser();
    int grade = 1;
    if (!appraiser || !model || !appraiser->query(grade, KIND_GRADE, model))
        return false;
    int answer = grade;
    if (!appraiser->query(answer, KIND_COLOUR, model))
        return false;
    *colour = answer & 0xFF;
    return true;
}

// Writes one cell of a row. The colours are set before any early return, so a cell that turns to
// "n/a" does not keep the colours of the diamond shown before.
void ResultShow(VALUE_CHOICE_FIELD* field, DIAMOND_RESULT_ROW* row, int column)
{
    DIAMOND_STORAGE* d = row->diamond();
    DIAMOND_PRICE* model = d ? d->model : nullptr;
    // The engine's palette is fixed: its two greys are looked up once.
    static const int kCellGrey = NearestPaletteIndex(184, 184, 184), kGrey = NearestPaletteIndex(72, 72, 72);
    int cell = kCellGrey;
    const int grey = kGrey;
    // The mass and grade columns take the grade's colour, the name and cutting columns the
    // diamond's own; the rest stay grey.
    if (model && (column == kResultMass4 || column == kResultMass || column == kResultGrade))
        ResultGradeColour(model, &cell);
    else if (d && (column == kResultName || column == kResultCutting))
        cell = d->colour & 0xFF;
    field->setColors(cell, grey, grey, cell);
    if (!model) {
        field->setText("n/a");
        return;
    }
    const bool hidden = IsPriceDifferenceMode() != 0;
    const char* cut = model->cuttingName();
    double value = 0;
    switch (column) {
    case kResultName:
        // First letter of the cutting, a dash, then the cut's name: cutting "Round" with cut name
        // "A" gives "R-A". Without a cutting name a space replaces the letter.
        field->setText((std::string(1, cut && *cut ? cut[0] : ' ') + "-" + (d->cutName ? d->cutName : "")).c_str());
        return;
    case kResultCutting:
        field->setText(cut ? cut : "");
        return;
    case kResultGrade:
        field->setText(GradeTextOf(model, model->mass()).c_str());
        return;
    case kResultClarity:
    case kResultColor:
    case kResultFluor:
        field->setText(AppraiserTextOf(model, column == kResultClarity ? 2 : column == kResultColor ? 1 : 5).c_str());
        return;
    case kResultDiameter:
        if (!model->getValue(DIAMOND_PARAMETER_SIZE, &value)) {
            field->setText("n/a");
            return;
        }
        break;
    case kResultMass:
        value = d->roundedMass;
        break;
    case kResultMass4:
        value = d->mass;
        break;
    default: {
        // The default branch holds the three price columns, so hiding prices leaves masses,
        // diameter and texts readable.
        if (hidden) {
            field->setText("***");
            return;
        }
        if (column == kResultPrice) {
            value = d->price;
        } else if (column == kResultPpc) {
            // Divides by the rounded mass, the one the Mass column shows: price 500 at 0.50 gives
            // 1000. A mass of 0 gives 0 instead of a division by zero.
            value = d->roundedMass > 0 ? d->price / d->roundedMass : 0;
        } else {
            // Price* is looked up by size at the unrounded mass. The table is made for this one
            // lookup and must be deleted here; without a table the value is 0.
            AppraisalBySizeTable2* table = MakeAppraisalBySizeTable2(*model);
            value = table ? table->priceAt(d->mass) : 0;
            DeleteAppraisalBySizeTable2(table);
        }
        break;
    }
    }
    field->setValueText(value);
}

// The summary's fields.
void ResultTotal(VALUE_CHOICE_FIELD* field, const MARKING_SUMMARY* s, bool price, bool yield)
{
    // Serves all four summary choices. With prices hidden the price yield is masked too, since it
    // would give away the ratio of the prices.
    const MARKING& m = s->marking();
    if (price && IsPriceDifferenceMode()) {
        field->setText("***");
        return;
    }
    const double total = price ? m.totalPrice() : m.totalMass();
    const double reference = price ? s->referencePrice : s->referenceMass;
    if (!yield) {
        field->setValueText(total);
        return;
    }
    // Written as a negation so that a NaN reference also reads "n/a", not just zero or a negative
    // one.
    if (!(reference > 0)) {
        field->setText("n/a");
        return;
    }
    // The yield is a plain fraction, not a percentage: mass 1.2 from a reference of 3.0 shows
    // 0.400.
    field->setValueText(total / reference);
}

template <bool PRICE, bool YIELD>
void ResultSummaryValue(VALUE_CHOICE_FIELD* field, void* summary)
{
    ResultTotal(field, static_cast<const MARKING_SUMMARY*>(summary), PRICE, YIELD);
}

void ResultCellChanged(VALUE_CHOICE_FIELD* field, void* row)
{
    static_cast<DIAMOND_RESULT_ROW*>(row)->cellChanged(field);
}

// The cast is exact because the view's constructor stores its own this as columnArgument.
void ResultPropagate(void* view, int slot, int column)
{
    static_cast<MARKING_RESULT_VIEW*>(view)->propagate(slot, column);
}

// Comparing columnChanged with ResultPropagate proves that columnArgument is a view before it is
// cast. A row wired to another listener ignores the event.
int ResultNameCellEvent(int, void* parameter, void* data, void*)
{
    auto* row = static_cast<DIAMOND_RESULT_ROW*>(data);
    if (row->columnChanged == &ResultPropagate && row->columnArgument)
        static_cast<MARKING_RESULT_VIEW*>(row->columnArgument)
            ->nameCellEvent(row->index, static_cast<WINDOW_MOUSE_EVENT*>(parameter));
    return 0;
}

// right and bottom are the last pixels inside the box, so callers pass x + w - 1. A missing placer
// or control is skipped.
void ResultPlace(RESULT_PLACE_FN placer, Control* control, int left, int top, int right, int bottom, void* argument)
{
    if (placer && control)
        placer(control, Gr_box{left, top, right, bottom}, argument);
}

// Takes the control out of its parent before deleting it, so the parent is not left with a
// dangling child.
void ResultFree(Control* control)
{
    if (!control)
        return;
    control->detach();
    delete control;
}

}  // namespace

RESULT_LAYOUT::~RESULT_LAYOUT() = default;

// Fallback size of 1 by 1 for layouts that do not override it; either pointer may be null.
int RESULT_LAYOUT::getSize(int* width, int* height)
{
    if (width)
        *width = 1;
    if (height)
        *height = 1;
    return 1;
}

// ---- Row ------------------------------------------------------------------------------------------

DIAMOND_RESULT_ROW::DIAMOND_RESULT_ROW() = default;

DIAMOND_RESULT_ROW::~DIAMOND_RESULT_ROW()
{
    for (VALUE_CHOICE_FIELD* c : cells)
        delete c;
}

// The row keeps its own copy, so the caller's diamond may go afterwards. Null empties the row. The
// cells show the change only after refresh.
void DIAMOND_RESULT_ROW::showDiamond(DIAMOND_STORAGE* diamond)
{
    copy_.reset();
    if (diamond) {
        copy_ = std::make_unique<DIAMOND_STORAGE>();
        diamond->copyTo(*copy_);
    }
}

// Choosing the current choice again makes each cell fetch its value from the new diamond while
// keeping the column the user picked.
void DIAMOND_RESULT_ROW::refresh()
{
    if (!placed)
        return;
    for (VALUE_CHOICE_FIELD* c : cells)
        if (const VALUE_CHOICE_FIELD::CHOICE* choice = c->currentChoice())
            c->choose(choice->value, false);
}

// Creates the cells in the order of kResultSlots. cells and slots stay parallel, and place relies
// on the same order for the widths. The callbacks hold this, so the row must not move in memory.
void DIAMOND_RESULT_ROW::build(EDIT_PANEL* panel)
{
    for (const ResultSlot& s : kResultSlots) {
        auto* cell = new VALUE_CHOICE_FIELD(panel, 0, 0, s.width);
        cell->setHeight(kResultRowHeight);
        cell->choices.reserve(kResultMostChoices);
        // Unused places in choices are 0 and are skipped: the name slot holds 10, 9, 0, 0, 0 and
        // gets two choices.
        for (int id : s.choices)
            if (const ResultColumn* c = id ? ResultColumnOf(id) : nullptr)
                cell->addChoice(c->format, c->value, this, c->title, c->id);
        // The choices must exist before one is chosen, and the callback is set only afterwards, so
        // this first choice is not reported as a user's change.
        cell->choose(s.slot, false);
        cell->setChangeCallback(&ResultCellChanged, this);
        if (s.slot == kResultName && cell->textBox)
            cell->textBox->addEventHandler(CONTROL_MOUSE_OVER, &ResultNameCellEvent, this, nullptr, nullptr);
        cells.push_back(cell);
        slots.push_back(s.slot);
    }
}

// Lays the cells side by side: from x = 1 the name cell covers 1 to 120 and the next one 121 to
// 185.
void DIAMOND_RESULT_ROW::place(RESULT_PLACE_FN placer, int x, int y, void* argument)
{
    for (size_t i = 0; i < cells.size(); ++i) {
        const int w = kResultSlots[i].width;
        ResultPlace(placer, cells[i]->textBox, x, y, x + w - 1, y + kResultRowHeight - 1, argument);
        x += w;
    }
    placed = true;
}

void DIAMOND_RESULT_ROW::unplace(RESULT_REMOVE_FN remover, void* argument)
{
    for (VALUE_CHOICE_FIELD* c : cells)
        if (remover && c->textBox)
            remover(c->textBox, argument);
    placed = false;
}

// Looks up by the slot's fixed name, not by the column the cell shows now; null when no slot
// matches.
VALUE_CHOICE_FIELD* DIAMOND_RESULT_ROW::cellOfSlot(int slot) const
{
    for (size_t i = 0; i < cells.size(); ++i)
        if (slots[i] == slot)
            return cells[i];
    return nullptr;
}

// Finds the slot of the changed cell and passes the new column on. For a cell of a view's row this
// leads to MARKING_RESULT_VIEW::propagate, which brings the other rows into line.
void DIAMOND_RESULT_ROW::cellChanged(VALUE_CHOICE_FIELD* cell)
{
    const VALUE_CHOICE_FIELD::CHOICE* choice = cell->currentChoice();
    int slot = 0;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i] == cell)
            slot = slots[i];
    if (!choice || !slot)
        return;
    cell->choose(choice->value, false);
    if (columnChanged)
        columnChanged(columnArgument, slot, choice->value);
}

// ---- Summary ----------------------------------------------------------------------------------------

MARKING_SUMMARY::MARKING_SUMMARY() = default;

MARKING_SUMMARY::~MARKING_SUMMARY()
{
    delete priceField;
    delete massField;
    ResultFree(priceLabel);
    ResultFree(massLabel);
}

// Copies the marking and keeps the reference values that the yields are divided by. Nothing is
// redrawn until refresh.
void MARKING_SUMMARY::setMarking(const MARKING& marking, double mass, double price)
{
    marking.copyTo(marking_);
    referenceMass = mass;
    referencePrice = price;
}

void MARKING_SUMMARY::refresh()
{
    if (!placed)
        return;
    for (VALUE_CHOICE_FIELD* f : {priceField, massField})
        if (f && f->currentChoice())
            f->choose(f->currentChoice()->value, false);
}

// Each field offers its total as choice 0 and its yield as choice 1. The labels are detached at
// once, as they get their parent only from the placer.
void MARKING_SUMMARY::build(EDIT_PANEL* panel)
{
    priceField = new VALUE_CHOICE_FIELD(panel, 0, 0, kResultFieldWidth);
    massField = new VALUE_CHOICE_FIELD(panel, 0, 0, kResultFieldWidth);
    for (VALUE_CHOICE_FIELD* f : {priceField, massField})
        f->setHeight(kResultRowHeight);
    priceField->addChoice(&ResultDecimals<2>, &ResultSummaryValue<true, false>, this, "Price", 0);
    priceField->addChoice(&ResultDecimals<3>, &ResultSummaryValue<true, true>, this, "Yield", 1);
    massField->addChoice(&ResultDecimals<2>, &ResultSummaryValue<false, false>, this, "Mass", 0);
    massField->addChoice(&ResultDecimals<3>, &ResultSummaryValue<false, true>, this, "Yield", 1);
    priceLabel = new TEXT_LABEL(panel->getWindow(), 0, 0, "Price / yield");
    massLabel = new TEXT_LABEL(panel->getWindow(), 0, 0, "Mass / yield");
    priceLabel->detach();
    massLabel->detach();
}

// Stacks label, field, label, field in 80 pixels, the height of four rows. Each label box reaches
// two pixels into the field below it: the price label ends at y + 21 and its field starts at y +
// 20.
void MARKING_SUMMARY::place(RESULT_PLACE_FN placer, int x, int y, void* argument)
{
    const int w = priceField ? priceField->textBox->width() : 60;
    // A label keeps at least its text's width.
    const auto wide = [w](const TEXT_LABEL* l) { return l ? std::max(w, l->width()) : w; };
    ResultPlace(placer, priceLabel, x, y + 2, x + wide(priceLabel) - 1, y + 21, argument);
    if (priceField)
        ResultPlace(placer, priceField->textBox, x, y + 20, x + w - 1, y + 39, argument);
    ResultPlace(placer, massLabel, x, y + 42, x + wide(massLabel) - 1, y + 61, argument);
    if (massField)
        ResultPlace(placer, massField->textBox, x, y + 60, x + w - 1, y + 79, argument);
    placed = true;
}

// Only takes the controls out; they still belong to the summary and can be placed again.
void MARKING_SUMMARY::unplace(RESULT_REMOVE_FN remover, void* argument)
{
    if (remover) {
        for (Control* c : {static_cast<Control*>(priceLabel), static_cast<Control*>(massLabel)})
            if (c)
                remover(c, argument);
        for (VALUE_CHOICE_FIELD* f : {priceField, massField})
            if (f)
                remover(f->textBox, argument);
    }
    placed = false;
}

// ---- View -------------------------------------------------------------------------------------------

MARKING_RESULT_VIEW::MARKING_RESULT_VIEW(int rowCount)
{
    // Rows are held by pointer, so their addresses stay valid for the cell callbacks while the
    // vector grows. Each row points back to this view, which therefore must not be moved.
    for (int i = 0; i < rowCount; ++i) {
        auto row = std::make_unique<DIAMOND_RESULT_ROW>();
        row->index = i;
        row->columnChanged = &ResultPropagate;
        row->columnArgument = this;
        rows.push_back(std::move(row));
    }
}

// Rows and headers go here; the summary's fields and labels follow in the base destructor.
MARKING_RESULT_VIEW::~MARKING_RESULT_VIEW()
{
    rows.clear();
    for (HEADER& h : headers)
        ResultFree(h.button);
}

// Rows past the last diamond are emptied and read "n/a". With 6 diamonds and 4 rows the last two
// are not listed, yet the summary still counts them in its totals.
void MARKING_RESULT_VIEW::setMarking(const MARKING& marking, double mass, double price)
{
    MARKING_SUMMARY::setMarking(marking, mass, price);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->showDiamond(static_cast<int>(i) < marking.diamondCount() ? marking.getDiamond(static_cast<int>(i))
                                                                          : nullptr);
}

void MARKING_RESULT_VIEW::refresh()
{
    // The cells redraw under one screen lock: the screen is shown once.
    const int held = LockScreen();
    MARKING_SUMMARY::refresh();
    for (auto& r : rows)
        r->refresh();
    // Unlocks only when LockScreen answered nonzero, so that the calls stay paired.
    if (held)
        UnlockScreen();
}

void MARKING_RESULT_VIEW::setRowCallback(RESULT_ROW_FN fn, void* argument)
{
    rowCallback = fn;
    rowArgument = argument;
}

void MARKING_RESULT_VIEW::setNameCellCallback(RESULT_NAME_CELL_FN fn, void* argument)
{
    nameCellCallback = fn;
    nameCellArgument = argument;
}

// A positive answer from the callback also switches the mouse cursor; without a callback the
// answer is 0.
int MARKING_RESULT_VIEW::nameCellEvent(int row, WINDOW_MOUSE_EVENT* event)
{
    const int answer = nameCellCallback ? nameCellCallback(row, nameCellArgument, event) : 0;
    if (answer > 0)
        SetMouseCursor(GetCursorShape(CURSOR_SHAPE_ONE_OBJECT));
    return answer;
}

// Each header starts with the title of its slot's first column, matching what the rows choose in
// their own build.
void MARKING_RESULT_VIEW::build(EDIT_PANEL* panel)
{
    MARKING_SUMMARY::build(panel);
    for (const ResultSlot& s : kResultSlots) {
        const ResultColumn* c = ResultColumnOf(s.slot);
        auto* button = new HOVER_TEXT_BUTTON(panel->getWindow(), c ? c->title : "");
        button->detach();
        headers.push_back({button, s.slot, s.width});
    }
    for (auto& r : rows)
        r->build(panel);
}

// Headers run across the top, rows follow below, and the summary stands 5 pixels right of the last
// header. From 0, 0 the headers take 445 pixels, the fourth row starts at 18 + 3 * 20 = 78 and the
// summary at x = 450.
void MARKING_RESULT_VIEW::place(RESULT_PLACE_FN placer, int x, int y, void* argument)
{
    int sum = 0;
    for (const HEADER& h : headers) {
        ResultPlace(placer, h.button, x + sum, y, x + sum + h.width - 1, y + kResultHeaderHeight - 1, argument);
        sum += h.width;
    }
    for (size_t j = 0; j < rows.size(); ++j)
        rows[j]->place(placer, x + 1, y + kResultRowHeight * static_cast<int>(j) + kResultHeaderHeight, argument);
    MARKING_SUMMARY::place(placer, x + sum + 5, y + kResultHeaderHeight, argument);
}

void MARKING_RESULT_VIEW::unplace(RESULT_REMOVE_FN remover, void* argument)
{
    for (const HEADER& h : headers)
        if (remover)
            remover(h.button, argument);
    for (auto& r : rows)
        r->unplace(remover, argument);
    MARKING_SUMMARY::unplace(remover, argument);
}

// Shows the column in this slot of each row, then retitles the header. If slot kResultMass4
// switches to the diameter, the third cell of all rows changes and the header reads "Diameter".
// The rows are built from one table, so each of them offers the column.
void MARKING_RESULT_VIEW::propagate(int slot, int column)
{
    const int held = LockScreen();
    for (auto& r : rows)
        if (VALUE_CHOICE_FIELD* cell = r->cellOfSlot(slot))
            cell->choose(column, false);
    if (HOVER_TEXT_BUTTON* header = headerOfSlot(slot)) {
        const ResultColumn* c = ResultColumnOf(column);
        header->setText(c ? c->title : "");
        header->redraw();
    }
    if (held)
        UnlockScreen();
}

HOVER_TEXT_BUTTON* MARKING_RESULT_VIEW::headerOfSlot(int slot) const
{
    for (const HEADER& h : headers)
        if (h.slot == slot)
            return h.button;
    return nullptr;
}

MARKING_RESULT_VIEW* MakeMarkingResultView()
{
    // Four rows of 20 pixels under the 18-pixel header match the 80-pixel summary, so both end at
    // the same height.
    return new MARKING_RESULT_VIEW(4);
}
