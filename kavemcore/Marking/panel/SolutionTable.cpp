/*
 * Shows a marking panel's solutions as grid rows, with columns chosen by a script value, and
 * handles sorting, selection, colour drops and drags. A row reaches its marking through an object
 * link, while the table keeps the rows, a map from row ids and parallel lists of column ids and
 * roles. Cell texts and comparisons follow from a column's role. A header click sorts, recomputes
 * the price comparison between neighbours and redraws. A row click changes the selection flags,
 * mirrors them to the panel's list and posts a call that applies them later.
 */
#include "Marking/panel/SolutionTable.h"

#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Photo/ObjectDrag.h"
#include "appraise/AppraiserRegistry.h"
#include "document/Bag.h"
#include "document/DiamondAppraiser.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/GradingObject.h"
#include "glue_vc/Text.h"
#include "mainlib/MainLoop.h"
#include "mainlib/ScreenLock.h"
#include "mainlib/ValueLists.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr size_t kSolutionLettersMost = 79;
constexpr int kSolutionNameIndent = 8;
// Stands for a grade that could not be obtained. compareBy subtracts it like a real grade.
constexpr int kSolutionUnanswered = 1000;

// One screen lock around a redraw of many cells: the screen is shown once.
struct SolutionTablePaint {
    // The result of LockScreen is kept so that the destructor releases just a lock that was
    // obtained. Copying is barred, as two copies would unlock twice.
    SolutionTablePaint() : held(LockScreen()) {}
    ~SolutionTablePaint()
    {
        if (held)
            UnlockScreen();
    }
    SolutionTablePaint(const SolutionTablePaint&) = delete;
    SolutionTablePaint& operator=(const SolutionTablePaint&) = delete;
    int held;
};

// The object list a drag of solutions carries.
class SolutionDragList final : public BAG {
public:
    int getType() const override { return CALLBACK_BAG_OBJECT_TYPE; }
};

// Frees the list of a drag that did start. data must be the SolutionDragList pointer passed by
// startDrag, since the cast is unchecked.
void SolutionDragEnded(void* data)
{
    delete static_cast<SolutionDragList*>(data);
}

std::string SolutionTableTrim(const std::string& s)
{
    const char* blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Yields at least one piece, even for an empty text, so callers may read pieces[0]. A trailing
// separator adds an empty last piece: "a; b;" gives "a", "b" and "".
std::vector<std::string> SolutionTableSplit(const std::string& s, char at)
{
    std::vector<std::string> pieces;
    size_t from = 0;
    for (;;) {
        const size_t to = s.find(at, from);
        pieces.push_back(SolutionTableTrim(s.substr(from, to == std::string::npos ? std::string::npos : to - from)));
        if (to == std::string::npos)
            return pieces;
        from = to + 1;
    }
}

// The leading decimal number of a text as the C library's atoi reads it;
// 0 without digits or beyond an int.
int SolutionTableAtoi(const std::string& s)
{
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand; it
    // reads a minus itself. " 40px" gives 40.
    if (*p == '+')
        ++p;
    int value = 0;
    const auto [end, error] = std::from_chars(p, s.c_str() + s.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}

// "%.*f" in the C locale, with "+" before a positive value when asked.
std::string SolutionTableFixed(double v, int decimals, bool plus = false)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    std::string text(buffer, r.ptr);
    // A text that does not begin with a minus gets the plus, zero included: 12.5 with 2 decimals
    // becomes "+12.50".
    if (plus && !text.empty() && text[0] != '-')
        text.insert(text.begin(), '+');
    return text;
}

int SolutionTableSign(double d)
{
    // Differences up to a millionth count as equal, so rounding noise in prices or masses does not
    // decide an order and the next criterion gets its turn.
    return d > 0.000001 ? 1 : d < -0.000001 ? -1 : 0;
}

DIAMOND_STORAGE* SolutionDiamond(const MARKING* m, int diamond)
{
    // diamond counts from 1, as in the column names d1 to d4, while getDiamond counts from 0. A
    // missing marking or a number out of range gives null.
    return m && diamond >= 1 && diamond <= m->diamondCount() ? m->getDiamond(diamond - 1) : nullptr;
}

const char* SolutionCutting(DIAMOND_STORAGE* d)
{
    const char* name = d && d->model ? d->model->cuttingName() : nullptr;
    return name ? name : "";
}

// Adds the first character of a diamond's cutting name, or a dash when the diamond or its model is
// missing; an empty name adds nothing. A Round, a missing diamond and a Princess with 2 layers
// give "R-P.2". The cap cuts from the end, so an overlong text loses its layer count first.
std::string SolutionLetters(const MARKING* m)
{
    std::string letters;
    for (int i = 0; i < m->diamondCount(); ++i) {
        DIAMOND_STORAGE* d = m->getDiamond(i);
        if (!d || !d->model)
            letters += '-';
        else if (const char* cut = d->model->cuttingName(); cut && *cut)
            letters += cut[0];
    }
    if (m->layerCount() > 0)
        letters += "." + std::to_string(m->layerCount());
    if (letters.size() > kSolutionLettersMost)
        letters.resize(kSolutionLettersMost);
    return letters;
}

std::string SolutionAlgorithm(const MARKING* m)
{
    const char* name = nullptr;
    return m->getAlgorithmName(name) && name ? name : "";
}

// d must not be null. Clarity comes from the current diamond appraiser, the grade from the
// optimisation appraiser. The unanswered value is set again after a failure, because value was
// preset to 1 for the grade question and a failed call may have written to it.
int SolutionGradeNumber(DIAMOND_STORAGE* d, bool clarity)
{
    int value = kSolutionUnanswered;
    if (clarity) {
        DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
        if (!appraiser || !d->model || !appraiser->gradeValue(value, 2, d->model))
            value = kSolutionUnanswered;
    } else {
        GradingObject* appraiser = OptimizationAppraiser();
        value = 1;
        if (!appraiser || !d->model || !appraiser->query(value, KIND_GRADE, d->model))
            value = kSolutionUnanswered;
    }
    return value;
}

int SolutionRoleOfName(const std::string& name, int* diamond)
{
    *diamond = 0;
    static const struct {
        const char* name;
        int role;
    } kFixed[] = {{"ID", SOLUTION_ROLE_ID},       {"", SOLUTION_ROLE_MARKER},       {"Price", SOLUTION_ROLE_PRICE},
                  {"ct", SOLUTION_ROLE_MASS},     {"BBB", SOLUTION_ROLE_LETTERS},   {"Algorithm", SOLUTION_ROLE_ALGORITHM}};
    for (const auto& f : kFixed)
        if (name == f.name)
            return f.role;
    // *diamond is set before the comparisons so that a match can return at once: "d2, ct" gives
    // the mass role with diamond 2. The spellings must agree with DefaultSolutionColumns, or a
    // column ends up as SOLUTION_ROLE_NONE.
    for (int n = 1; n <= 4; ++n) {
        const std::string d = "d" + std::to_string(n);
        *diamond = n;
        if (name == d)
            return SOLUTION_ROLE_DIAMOND_NAME;
        if (name == d + ", ct")
            return SOLUTION_ROLE_DIAMOND_MASS;
        if (name == d + " clarity")
            return SOLUTION_ROLE_DIAMOND_CLARITY;
        if (name == d + " grade")
            return SOLUTION_ROLE_DIAMOND_GRADE;
    }
    *diamond = 0;
    return SOLUTION_ROLE_NONE;
}

// Starts as a dot, not empty, so that an unset script value still differs from it on the first
// call and the column list gets built.
std::string gSolutionColumnsText = ".";
std::vector<SOLUTION_COLUMN> gSolutionColumns;
int gSolutionColumnBuilds = 0;

// Collects the selected solutions of the panel's table and applies them,
// unless the panel went in between.
void SolutionTableApply(void* data)
{
    OBJECT* target = static_cast<OBJECT_REF*>(data)->get();
    if (!target || !IsMarkingPanel(target))
        return;
    auto* panel = static_cast<MarkingOutPanel*>(target);
    SOLUTION_TABLE* table = panel->solutionTable();
    if (!table)
        return;
    // The selection is read when the posted call runs, so after several quick clicks the latest
    // state is applied.
    std::vector<MARKING*> chosen;
    table->collect(chosen, true);
    panel->showSelectedSolutions(std::vector<OBJECT*>(chosen.begin(), chosen.end()));
}

struct SolutionSortKey {
    int column;
    int direction;
};

struct SolutionSortContext {
    const SOLUTION_TABLE* table;
    std::vector<SolutionSortKey> keys;
};

bool SolutionCollectKey(int columnId, int state, void* data)
{
    // Sort state 1 flips the sign of the comparison, other states keep it.
    static_cast<SolutionSortContext*>(data)->keys.push_back({columnId, state == 1 ? -1 : 1});
    return false;
}

// Keys are tried in the order collected and the first nonzero result wins. Just the last key may
// use its tie-breakers; otherwise a hidden criterion would overrule a later sort column. The
// difference of row ids ends the chain, so two different rows do not tie.
int SolutionCompareRows(int rowA, int rowB, void* data)
{
    const auto* c = static_cast<const SolutionSortContext*>(data);
    const SOLUTION_ROW* a = c->table->rowOfId(rowA);
    const SOLUTION_ROW* b = c->table->rowOfId(rowB);
    for (size_t i = 0; i < c->keys.size(); ++i)
        if (const int r = c->table->compareBy(c->keys[i].column, a, b, i + 1 == c->keys.size()) * c->keys[i].direction)
            return r;
    return rowA - rowB;
}

}  // namespace

std::string AppraiserTextOf(DIAMOND_PRICE* model, int kind)
{
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    const char* text = nullptr;
    if (!appraiser || !model || appraiser->gradeText(text, kind, model) != 1 || !text)
        return "n/a";
    return text;
}

// The first question fills grade and the second turns grade and mass into a text, so their order
// in the condition matters. A failure at either step gives "n/a".
std::string GradeTextOf(DIAMOND_PRICE* model, double mass)
{
    GradingObject* appraiser = OptimizationAppraiser();
    int grade = 1;
    const char* text = nullptr;
    if (!appraiser || !model || !appraiser->query(grade, KIND_GRADE, model) ||
        !appraiser->text(text, KIND_QUALITY_NAME, mass, grade) || !text)
        return "n/a";
    return text;
}

// ---- Column list ---------------------------------------------------------------------------------

const std::vector<SOLUTION_COLUMN>& DefaultSolutionColumns()
{
    // Built once, on first use. Width 0 leaves the column's width to the grid. Six fixed columns
    // and four for each of four diamonds make 22.
    static const std::vector<SOLUTION_COLUMN> columns = [] {
        std::vector<SOLUTION_COLUMN> c = {{"ID", 40}, {"", 20}, {"Price", 68}, {"ct", 0}, {"BBB", 0}, {"Algorithm", 160}};
        for (int n = 1; n <= 4; ++n) {
            const std::string d = "d" + std::to_string(n);
            c.push_back({d, 72});
            c.push_back({d + ", ct", 0});
            c.push_back({d + " clarity", 0});
            c.push_back({d + " grade", 0});
        }
        return c;
    }();
    return columns;
}

// Reads items such as "column(Price|90);column(ct|disable)". Listed columns come first in the
// order of the text, the others follow in default order: here Price at width 90, then 20 defaults,
// and no ct. An item without a width keeps the default; items of another shape or with an unknown
// name are ignored.
std::vector<SOLUTION_COLUMN> ConfigureSolutionColumns(const char* text)
{
    std::vector<SOLUTION_COLUMN> rest = DefaultSolutionColumns();
    std::vector<SOLUTION_COLUMN> result;
    std::vector<std::string> items = SolutionTableSplit(text ? text : "", ';');
    if (!items.empty() && items.back().empty())
        items.pop_back();
    for (const std::string& item : items) {
        if (item.compare(0, 6, "column") != 0)
            continue;
        const std::string call = SolutionTableTrim(item.substr(6));
        if (call.size() < 2 || call.front() != '(' || call.back() != ')')
            continue;
        const std::vector<std::string> pieces = SolutionTableSplit(call.substr(1, call.size() - 2), '|');
        for (size_t i = 0; i < rest.size(); ++i) {
            if (rest[i].name != pieces[0])
                continue;
            SOLUTION_COLUMN column = rest[i];
            // Taken out of rest at its first mention, so a column cannot appear twice and a
            // disabled one does not come back with the defaults below.
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
            if (pieces.size() >= 2)
                column.width = pieces[1] == "disable" ? -1 : SolutionTableAtoi(pieces[1]);
            if (column.width >= 0)
                result.push_back(column);
            break;
        }
    }
    result.insert(result.end(), rest.begin(), rest.end());
    return result;
}

// The parsed list is kept until the script value's text changes. The returned reference is to this
// shared list, whose contents are then replaced, so copy what must outlast a later call.
const std::vector<SOLUTION_COLUMN>& SolutionTableColumns()
{
    const char* value = GetScriptValue("MarkingOutPanel");
    const std::string text = value ? value : "";
    if (text != gSolutionColumnsText) {
        gSolutionColumns = ConfigureSolutionColumns(text.c_str());
        gSolutionColumnsText = text;
        ++gSolutionColumnBuilds;
    }
    return gSolutionColumns;
}

int SolutionColumnBuilds()
{
    return gSolutionColumnBuilds;
}

// ---- Rows -------------------------------------------------------------------------------------------

SOLUTION_ROW::SOLUTION_ROW(SOLUTION_TABLE* owner, MARKING* marking) : OBJECT(OBJECT_DELETE_UNLINKED), table(owner)
{
    if (marking)
        LinkObjects(marking, this);
    compare.value = marking ? marking->totalPrice() : 0;
}

// The table clears this pointer before it deletes a row itself. A row destroyed from elsewhere
// still has it and reports to rowGone, so that no dangling pointer stays in the table.
SOLUTION_ROW::~SOLUTION_ROW()
{
    if (table)
        table->rowGone(this);
}

MARKING* SOLUTION_ROW::marking() const
{
    // The lock covers reading both the link and its target. Callers must expect null: the row may
    // have no link, or one to something that is not a marking.
    LINK_LOCK hold;
    OBJECT_LINK* link = firstLink();
    OBJECT* target = link ? link->target() : nullptr;
    return IsMarking(target) ? static_cast<MARKING*>(target) : nullptr;
}

int SOLUTION_ROW::markerColour() const
{
    return SolutionColour(marking());
}

// Returns how many rows the colour reaches: the whole selection if this row belongs to it,
// otherwise this row alone. Without apply it counts and changes nothing.
int SOLUTION_ROW::colourDrop(int paletteIndex, bool apply)
{
    std::vector<SOLUTION_ROW*> targets;
    if (selected) {
        for (SOLUTION_ROW* r : table->rows)
            if (r->selected)
                targets.push_back(r);
    } else {
        targets.push_back(this);
    }
    if (apply) {
        // The mask clears bits 1 to 12; then bit 4 is set and the palette index goes into bits 5
        // to 12. Index 3 gives 0x60, with bit 4 0x70. Other flag bits are kept.
        for (SOLUTION_ROW* r : targets)
            if (MARKING* m = r->marking())
                m->flags = (m->flags & ~0x1FFEu) | 0x10u | (static_cast<uint32_t>(paletteIndex & 0xFF) << 5);
        if (table->panel)
            table->panel->colourSolutionRows();
        table->refresh();
    }
    return static_cast<int>(targets.size());
}

bool SOLUTION_ROW::startDrag()
{
    if (!selected)
        return false;
    auto* list = new SolutionDragList;
    for (SOLUTION_ROW* r : table->rows)
        if (MARKING* m = r->marking(); m && r->selected)
            list->add(m, 0);
    // Once the drag has started, SolutionDragEnded frees the list, so it must not be touched here
    // again. On a failed start it is deleted at once.
    if (!StartDragEx(list, &SolutionDragEnded, list)) {
        delete list;
        return false;
    }
    return true;
}

int SOLUTION_ROW::CELL::textColour()
{
    return marker_ ? row_->markerColour() : row_->textColour();
}

int SOLUTION_ROW::CELL::markColour()
{
    return marker_ ? row_->markerColour() : row_->backColour();
}

void SOLUTION_ROW::CELL::onClick(int plain, int shift)
{
    // Shift asks for a range, a plain click without it selects one row, and a click that is
    // neither toggles the row.
    row_->table->rowClick(row_->rowId, plain && !shift, shift != 0);
}

int SOLUTION_ROW::CELL::onDrop(int colour, int released)
{
    return row_->colourDrop(colour, released != 0);
}

void SOLUTION_ROW::CELL::onDrag()
{
    row_->startDrag();
}

// ---- Table --------------------------------------------------------------------------------------------

SOLUTION_TABLE::SOLUTION_TABLE(GRID_VIEW* view, MarkingOutPanel* owner) : grid(view), panel(owner)
{
    grid->owner = this;
    grid->setStyle(grid->style | GRID_STYLE_TEXT_CELLS | GRID_STYLE_ROW_SELECT);
    for (const SOLUTION_COLUMN& c : SolutionTableColumns()) {
        if (c.width < 0)
            continue;
        const int id = grid->addColumn(c.name.c_str());
        if (c.width > 0)
            grid->setColumnWidth(id, c.width);
        grid->updateHeader(id);
        ROLE role{};
        role.role = SolutionRoleOfName(c.name, &role.diamond);
        // columns and roles_ must grow together, because roleOf and columnOf use one index for
        // both.
        columns.push_back(id);
        roles_.push_back(role);
    }
    // columnOf gives 0 when the price column was disabled. This just marks the sort column; rows
    // are ordered by a later sort().
    if (const int price = columnOf(SOLUTION_ROLE_PRICE))
        grid->setColumnSortState(price, 1);
    refresh();
}

SOLUTION_TABLE::~SOLUTION_TABLE()
{
    // Keeps rowGone from refreshing while the table is taken apart. The loop also clears the rows'
    // table pointers, so their destructors do not call back.
    deleting_ = true;
    while (!rows.empty()) {
        SOLUTION_ROW* r = rows.back();
        rows.pop_back();
        rowIds_.erase(r->rowId);
        r->table = nullptr;
        grid->removeRow(r->rowId);
        delete r;
    }
    for (int id : columns)
        grid->removeColumn(id);
    if (grid->owner == this)
        grid->owner = nullptr;
}

// Solutions come in the order their rows were added, not as displayed; rows without a marking are
// passed over.
void SOLUTION_TABLE::collect(std::vector<MARKING*>& out, bool selectedOnly) const
{
    for (SOLUTION_ROW* r : rows)
        if (MARKING* m = r->marking(); m && (!selectedOnly || r->selected))
            out.push_back(m);
}

// With both flags set, rows are first selected and then inverted, which clears the selection. The
// result is the number of rows, not of selected ones.
int SOLUTION_TABLE::select(bool all, bool invert)
{
    for (SOLUTION_ROW* r : rows) {
        if (all)
            r->selected = 1;
        if (invert)
            r->selected = !r->selected;
    }
    fillCells();
    return static_cast<int>(rows.size());
}

int SOLUTION_TABLE::appendRow(MARKING* marking, bool selected)
{
    auto* row = new SOLUTION_ROW(this, marking);
    row->selected = selected ? 1 : 0;
    // While addRow runs, creating points at the new row, which has no id yet; cellDelegate uses it
    // to connect the new cells. It must be cleared afterwards, or cells requested later would be
    // tied to this row.
    creating = row;
    row->rowId = grid->addRow(nullptr);
    creating = nullptr;
    rows.push_back(row);
    rowIds_[row->rowId] = row;
    for (int id : columns)
        if (auto* cell = dynamic_cast<TEXT_BOX*>(grid->cellAt(id, row->rowId)); cell && roleOf(id) == SOLUTION_ROLE_MARKER)
            cell->setMark(true);
    return row->rowId;
}

int SOLUTION_TABLE::addRow(MARKING* marking, bool selected)
{
    if (!marking)
        return 0;
    const int id = appendRow(marking, selected);
    refresh();
    return id;
}

// Refreshes once after the last row, so a long list costs one redraw here but one per row through
// addRow.
void SOLUTION_TABLE::addRows(const std::vector<MARKING*>& markings, bool selected)
{
    bool added = false;
    for (MARKING* marking : markings)
        if (marking) {
            appendRow(marking, selected);
            added = true;
        }
    if (added)
        refresh();
}

void SOLUTION_TABLE::removeRowsOf(const OBJECT* object)
{
    for (size_t i = 0; i < rows.size();) {
        // After an erase the next row has moved to index i, so i advances just past rows that
        // stay. A null object would match rows that have no marking.
        SOLUTION_ROW* r = rows[i];
        if (r->marking() != object) {
            ++i;
            continue;
        }
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        rowIds_.erase(r->rowId);
        // Cleared first, so that the destructor does not call rowGone and remove the row a second
        // time.
        r->table = nullptr;
        grid->removeRow(r->rowId);
        delete r;
    }
    refresh();
}

// Runs inside the row's destructor, so the row is taken out of the table and the grid but not
// deleted here.
void SOLUTION_TABLE::rowGone(SOLUTION_ROW* row)
{
    rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
    rowIds_.erase(row->rowId);
    grid->removeRow(row->rowId);
    if (!deleting_)
        refresh();
}

std::vector<SOLUTION_ROW*> SOLUTION_TABLE::displayed() const
{
    std::vector<SOLUTION_ROW*> out;
    for (int i = 0; i < grid->rowCount(); ++i)
        if (SOLUTION_ROW* r = rowOfId(grid->rowIdAt(i)))
            out.push_back(r);
    return out;
}

void SOLUTION_TABLE::recompute()
{
    const std::vector<SOLUTION_ROW*> shown = displayed();
    const MARKING* previous = nullptr;
    // Walks up from the bottom of the display and sets a row against the nearest one below that
    // has a marking. With prices 300, 200 and 150 from top to bottom, 150 is the base, 200 is
    // compared with 150 and 300 with 200.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        SOLUTION_ROW* r = *it;
        const MARKING* m = r->marking();
        r->compare.owner = previous ? 0 : 1;
        SetPriceCell(&r->compare, m ? m->totalPrice() : 0, previous ? previous->totalPrice() : 0);
        if (m)
            previous = m;
    }
    refresh();
}

void SOLUTION_TABLE::sort()
{
    SolutionSortContext context{this, {}};
    grid->forEachSortedColumn(&SolutionCollectKey, &context);
    grid->sortRows(&SolutionCompareRows, &context);
    // Sorting changes the neighbours, so their price comparisons must be redone; this also redraws
    // the table.
    recompute();
}

void SOLUTION_TABLE::refresh()
{
    const SolutionTablePaint paint;
    fillCells();
    grid->layout();
    grid->placeCells();
    grid->redrawAll();
}

bool SOLUTION_TABLE::sortRequest(int columnId, int argument)
{
    headerClick(columnId, argument != 0);
    return true;
}

TEXT_BOX_DELEGATE* SOLUTION_TABLE::cellDelegate(int columnId, int)
{
    if (!creating)
        return nullptr;
    return roleOf(columnId) == SOLUTION_ROLE_MARKER ? &creating->markerCell : &creating->cell;
}

void SOLUTION_TABLE::headerClick(int columnId, bool exclusive)
{
    const int state = grid->columnSortState(columnId);
    // The state goes 0, 1, 2 and then back to 0, or to 1 on an exclusive click, so a sole sort
    // column changes direction but stays sorted.
    grid->setColumnSortState(columnId, state == 1 ? 2 : state == 0 ? 1 : exclusive ? 1 : 0);
    if (exclusive)
        for (int id : columns)
            if (id != columnId)
                grid->setColumnSortState(id, 0);
    sort();
}

void SOLUTION_TABLE::rowClick(int rowId, bool exclusive, bool extend)
{
    SOLUTION_ROW* row = rowOfId(rowId);
    if (!row)
        return;
    if (exclusive) {
        for (SOLUTION_ROW* r : rows) {
            r->selected = r == row ? 1 : 0;
            r->anchor = r == row ? 1 : 0;
        }
    } else if (extend) {
        // The range runs in display order from the anchor, set by an exclusive click, to the
        // clicked row; without an anchor it is that row alone. Anchor at 2 and click at 5 select
        // positions 2 to 5 and deselect the other displayed rows. The anchor stays, so the next
        // extension starts from the same row.
        SOLUTION_ROW* anchor = row;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if ((*it)->anchor) {
                anchor = *it;
                break;
            }
        const std::vector<SOLUTION_ROW*> shown = displayed();
        const auto at = [&](const SOLUTION_ROW* r) { return std::find(shown.begin(), shown.end(), r) - shown.begin(); };
        const auto low = std::min(at(anchor), at(row));
        const auto high = std::max(at(anchor), at(row));
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i]->selected = static_cast<std::ptrdiff_t>(i) >= low && static_cast<std::ptrdiff_t>(i) <= high;
    } else {
        row->selected = !row->selected;
    }
    mirrorSelection();
    {
        const SolutionTablePaint paint;
        fillCells();
        grid->redrawAll();
    }
    // The panel is passed as an OBJECT_REF, not a plain pointer, so that SolutionTableApply can
    // notice if it has gone by then.
    if (panel)
        PostCallEx(&SolutionTableApply, nullptr, new OBJECT_REF(panel), 1);
}

void SOLUTION_TABLE::mirrorSelection()
{
    if (!panel)
        return;
    // Copies the row flags to the panel's own list nodes, matched by marking. Rows without a
    // marking are skipped, so they cannot match a node without an object.
    for (LIST_NODE* n = panel->solutions.first(); n; n = n->next)
        for (SOLUTION_ROW* r : rows)
            if (r->marking() && r->marking() == n->getObject())
                n->selected = r->selected;
}

SOLUTION_ROW* SOLUTION_TABLE::rowOfId(int rowId) const
{
    const auto it = rowIds_.find(rowId);
    return it == rowIds_.end() ? nullptr : it->second;
}

int SOLUTION_TABLE::columnOf(int role, int diamond) const
{
    // The diamond number matters from SOLUTION_ROLE_DIAMOND_NAME upwards, which relies on the
    // diamond roles following the fixed ones in the enumeration. 0 means that there is no such
    // column.
    for (size_t i = 0; i < columns.size(); ++i)
        if (roles_[i].role == role && (role < SOLUTION_ROLE_DIAMOND_NAME || roles_[i].diamond == diamond))
            return columns[i];
    return 0;
}

int SOLUTION_TABLE::roleOf(int columnId, int* diamond) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == columnId) {
            if (diamond)
                *diamond = roles_[i].diamond;
            return roles_[i].role;
        }
    if (diamond)
        *diamond = 0;
    return SOLUTION_ROLE_NONE;
}

std::string SOLUTION_TABLE::cellText(int columnId, int rowId) const
{
    return cellText(columnId, rowOfId(rowId));
}

std::string SOLUTION_TABLE::cellText(int columnId, const SOLUTION_ROW* row) const
{
    const MARKING* m = row ? row->marking() : nullptr;
    if (!m)
        return {};
    int n = 0;
    const int role = roleOf(columnId, &n);
    if (role >= SOLUTION_ROLE_DIAMOND_NAME) {
        DIAMOND_STORAGE* d = SolutionDiamond(m, n);
        if (!d)
            return {};
        switch (role) {
        case SOLUTION_ROLE_DIAMOND_NAME:
            return SolutionCutting(d);
        case SOLUTION_ROLE_DIAMOND_MASS:
            return SolutionTableFixed(d->roundedMass, 2);
        case SOLUTION_ROLE_DIAMOND_CLARITY:
            return AppraiserTextOf(d->model, 2);
        default:
            return GradeTextOf(d->model, d->roundedMass);
        }
    }
    switch (role) {
    case SOLUTION_ROLE_ID:
        return m->getNumber() > 0 ? std::to_string(m->getNumber()) : std::string();
    case SOLUTION_ROLE_PRICE: {
        // Without a comparison the plain price is shown. Otherwise the base row reads "base", a
        // clamped value carries its sign behind the number, as in "500.00+", and the rest show a
        // signed difference such as "+12.50", or "same" below 0.01.
        const PRICE_CELL& c = row->compare;
        if (!c.difference)
            return SolutionTableFixed(c.value, 2);
        if (c.owner)
            return "base";
        if (c.clamped)
            return SolutionTableFixed(std::fabs(c.value), 2) + (c.value > 0 ? "+" : c.value < 0 ? "-" : "");
        return std::fabs(c.value) < 0.01 ? "same" : SolutionTableFixed(c.value, 2, true);
    }
    case SOLUTION_ROLE_MASS:
        return SolutionTableFixed(m->totalMass(), 2);
    case SOLUTION_ROLE_LETTERS:
        return SolutionLetters(m);
    case SOLUTION_ROLE_ALGORITHM:
        return SolutionAlgorithm(m);
    default:
        return {};
    }
}

// Rows without a marking compare lowest. Tie-breakers are chained through assignments, so the
// first nonzero one stays in c and stops the chain: equal ids with prices 100 and 120 give -1, and
// the masses are not looked at.
int SOLUTION_TABLE::compareBy(int columnId, const SOLUTION_ROW* ra, const SOLUTION_ROW* rb, bool last) const
{
    const MARKING* a = ra ? ra->marking() : nullptr;
    const MARKING* b = rb ? rb->marking() : nullptr;
    if (!a || !b)
        return !a && !b ? 0 : !a ? -1 : 1;
    const auto price = [&] { return SolutionTableSign(a->totalPrice() - b->totalPrice()); };
    const auto mass = [&] { return SolutionTableSign(a->totalMass() - b->totalMass()); };
    const auto geometric = [&] { return SolutionTableSign(a->totalGeometricMass() - b->totalGeometricMass()); };
    int n = 0;
    const int role = roleOf(columnId, &n);
    int c = 0;
    switch (role) {
    case SOLUTION_ROLE_ID:
        c = a->getNumber() - b->getNumber();
        if (!c && last && !(c = price()) && !(c = mass()))
            c = geometric();
        return c;
    case SOLUTION_ROLE_PRICE:
        if (!(c = price()) && last && !(c = mass()))
            c = geometric();
        return c;
    case SOLUTION_ROLE_MASS:
        if (!(c = mass()) && last && !(c = geometric()))
            c = price();
        return c;
    case SOLUTION_ROLE_LETTERS:
        return StrCompareNoCase(SolutionLetters(a).c_str(), SolutionLetters(b).c_str());
    case SOLUTION_ROLE_ALGORITHM:
        return StrCompareNoCase(SolutionAlgorithm(a).c_str(), SolutionAlgorithm(b).c_str());
    case SOLUTION_ROLE_MARKER:
        // Compares bits 1 to 3 of the flags. colourDrop clears these, so two rows coloured by a
        // drop tie here.
        return static_cast<int>((a->flags >> 1) & 7) - static_cast<int>((b->flags >> 1) & 7);
    case SOLUTION_ROLE_NONE:
        return 0;
    default:
        break;
    }
    DIAMOND_STORAGE* da = SolutionDiamond(a, n);
    DIAMOND_STORAGE* db = SolutionDiamond(b, n);
    const bool late = role == SOLUTION_ROLE_DIAMOND_CLARITY || role == SOLUTION_ROLE_DIAMOND_GRADE;
    // A missing diamond compares low for names and masses, high for clarity and grade. Those two
    // are also subtracted the other way round below: grade 3 for a and 5 for b give 5 - 3 = 2.
    if (!da || !db)
        return !da && !db ? 0 : (!da ? -1 : 1) * (late ? -1 : 1);
    if (role == SOLUTION_ROLE_DIAMOND_NAME)
        c = StrCompareNoCase(SolutionCutting(da), SolutionCutting(db));
    else if (role == SOLUTION_ROLE_DIAMOND_MASS)
        c = SolutionTableSign(da->roundedMass - db->roundedMass);
    else
        c = SolutionGradeNumber(db, role == SOLUTION_ROLE_DIAMOND_CLARITY) -
            SolutionGradeNumber(da, role == SOLUTION_ROLE_DIAMOND_CLARITY);
    // The unrounded mass can still separate diamonds whose rounded masses agree.
    if (!c && last)
        c = SolutionTableSign(da->mass - db->mass);
    return c;
}

void SOLUTION_TABLE::fillCells()
{
    for (SOLUTION_ROW* r : rows)
        for (int id : columns) {
            auto* cell = dynamic_cast<TEXT_BOX*>(grid->cellAt(id, r->rowId));
            if (!cell)
                continue;
            const int role = roleOf(id);
            cell->setTextWithColor(cellText(id, r).c_str(), r->textColour());
            // Passes the cell's present alignment back in, so that just the indent changes.
            if (role == SOLUTION_ROLE_ALGORITHM || role == SOLUTION_ROLE_DIAMOND_NAME)
                cell->setStyle(cell->textPart->alignment, kSolutionNameIndent);
        }
}
