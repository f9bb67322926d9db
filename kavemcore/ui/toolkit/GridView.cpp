/*
 * Shows a scrollable grid of cells with draggable column headers, where an owner object decides
 * about sorting and selection. Lines (columns or rows) are owned by the creation lists, while
 * separate order lists hold plain pointers in shown order; cells refer to their lines by id, so
 * reordering touches no cell. Structural changes leave the screen alone: the caller runs layout to
 * clamp the scroll offset, then placeCells to move, clip and attach the controls, then redrawAll.
 * A header drag passes from mouseOver, which records the press, to onMouse, which installs a mouse
 * filter, and on to dragEvent, which resizes, moves or sorts until the button is released.
 */
#include "ui/toolkit/GridView.h"

#include "mainlib/GrayImage.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/MouseInput.h"
#include "mainlib/ScreenOutput.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kHoverLookStyle = 7952;  // bevel ring with the content inset
constexpr int kMarkerColour = 201;
constexpr int kMarkerLeft = 0x2;
constexpr int kMarkerRight = 0x4;
constexpr int kMarkers = kMarkerLeft | kMarkerRight;
// The flags of a line hold the two move markers in bits 1 and 2 and the sort state in bits 3 and
// 4, so flags 0x10 mean sort state 2.
constexpr int kSortShift = 3;
constexpr int kSortBits = 0x3 << kSortShift;
constexpr int kResizeEdge = 7;  // pixels left of the right edge that resize
// A header released at most this many pixels from where it was grabbed counts as clicked and sorts
// instead of moving.
constexpr int kClickDistance = 3;
constexpr int kGridViewCtrlFlags = 0x0C;

int Hover(int, void*, void* data, void*)
{
    auto* b = static_cast<BITMAP_CONTROL*>(data);
    b->background[0] = b->background[1] = 182;
    b->redraw();
    return 0;
}

int Leave(int, void*, void* data, void*)
{
    auto* b = static_cast<BITMAP_CONTROL*>(data);
    b->background[0] = b->background[1] = 184;
    // The pointer may leave from the resize edge of a header, so the cursor set there is taken
    // back here.
    SetMouseCursor(nullptr);
    b->redraw();
    return 0;
}

int HeaderOver(int, void* parameter, void* data, void*)
{
    static_cast<GRID_HEADER*>(data)->mouseOver(static_cast<WINDOW_MOUSE_EVENT*>(parameter));
    return 0;
}

int HeaderFilter(INPUT_EVENT* event, void* header)
{
    return static_cast<GRID_HEADER*>(header)->dragEvent(static_cast<WINDOW_MOUSE_EVENT*>(event));
}

int GridViewTextWidth(const char* text)
{
    return text && *text ? GetDefaultFont()->textWidth(text) : 0;
}

}  // namespace

// Shortens in steps. With characters and dots 6 pixels wide and a limit of 40, "Temperature" is
// first cut to "Tempera" (42, the first prefix too wide), becomes "Tempera..." (60), then loses
// characters before the dots until "Tem..." (36) fits.
std::string ELLIPSIS_TEXT(const char* text, int maxWidth, const FontMetrics* font)
{
    if (!text)
        return {};
    if (!font)
        font = GetDefaultFont();
    if (font->textWidth(text) <= maxWidth)
        return text;
    std::string cut;
    for (const char* p = text; *p; ++p) {
        cut.push_back(*p);
        if (font->textWidth(cut.c_str()) > maxWidth)
            break;
    }
    cut += "...";
    // Dots take the places of the last characters until it fits.
    size_t last = cut.size() - 4;
    // Stops at index 0, so the first character stays even if it and the dots are too wide
    // together.
    while (font->textWidth(cut.c_str()) > maxWidth && last > 0) {
        cut.erase(last, 1);
        --last;
    }
    // Too narrow for one character and three dots: the dots go one by one, but at least one
    // character is left.
    while (font->textWidth(cut.c_str()) > maxWidth && cut.size() > 1 && cut.back() == '.')
        cut.pop_back();
    return cut;
}

GRID_OWNER::~GRID_OWNER() = default;
// The default answers refuse: without an override sortBy and select return false and redraw
// nothing.
bool GRID_OWNER::sortRequest(int, int)
{
    return false;
}
void GRID_OWNER::cellCreated(int, int, Control*) {}
bool GRID_OWNER::selectRequest(int, int, int)
{
    return false;
}
void GRID_OWNER::headerChanged(int) {}
void GRID_OWNER::notify(int, int) {}
TEXT_BOX_DELEGATE* GRID_OWNER::cellDelegate(int, int)
{
    return nullptr;
}

// ---- Header buttons ---------------------------------------------------------------------------

HOVER_TEXT_BUTTON::HOVER_TEXT_BUTTON(DesktopWindow* window, const char* text)
    : BITMAP_CONTROL(window, 0, 0, text && *text ? GridViewTextWidth(text) + 24 : 64, GRID_HEADER_HEIGHT)
{
    setText(text);
    // The plain look the control was made with takes the hover style.
    CONTROL_LOOK* look = getLook();
    if (!look) {
        look = new CONTROL_LOOK();
        setLook(look);
    }
    look->setStyle(kHoverLookStyle);
    background[0] = background[1] = 184;
    addEventHandler(CONTROL_MOUSE_ENTER, &Hover, this, nullptr, nullptr);
    addEventHandler(CONTROL_MOUSE_LEAVE, &Leave, this, nullptr, nullptr);
}

GRID_HEADER::GRID_HEADER(GRID_VIEW* owner, int columnId, const char* name)
    : HOVER_TEXT_BUTTON(owner->getWindow(), name),
      grid(owner),
      id(columnId),
      dragState(GRID_HEADER_IDLE),
      grabOffset(0),
      filter_(nullptr),
      filterKind_(0)
{
    addEventHandler(CONTROL_MOUSE_OVER, &HeaderOver, this, nullptr, nullptr);
}

// The filter carries this header as its data, so it must go before the header does.
GRID_HEADER::~GRID_HEADER()
{
    delete filter_;
    detach();
}

// Picks the kind of drag at the moment of the press. With the right edge at 200, a press at x 195
// gives b = -5 and starts a resize, one at x 150 gives -50 and starts a move.
void GRID_HEADER::mouseOver(WINDOW_MOUSE_EVENT* event)
{
    if (dragState == GRID_HEADER_FIXED)
        return;
    const int b = event->x - box.right;
    const bool edge = b >= -kResizeEdge && b <= 0;
    SetMouseCursor(edge ? GetResizeCursor(WINDOW_STYLE_RESIZE_LEFT | WINDOW_STYLE_RESIZE_RIGHT) : nullptr);
    // Down and changed together mean the press itself; a button already held when the pointer
    // comes over the header starts nothing.
    if ((event->buttons & MOUSE_LEFT_DOWN) && (event->buttons & MOUSE_LEFT_CHANGED)) {
        dragState = edge ? GRID_HEADER_RESIZING : GRID_HEADER_MOVING;
        // Kept so that dragEvent can work out where the right edge would be under the moving
        // pointer, without a jump at the start.
        grabOffset = b;
    }
}

// Acts only after mouseOver has recorded a press. The state moves to filterKind_ and dragState
// returns to idle, so further events do not start the drag again.
int GRID_HEADER::onMouse(WINDOW_MOUSE_EVENT* event)
{
    if (dragState != GRID_HEADER_RESIZING && dragState != GRID_HEADER_MOVING)
        return 0;
    filterKind_ = dragState;
    dragState = GRID_HEADER_IDLE;
    if (!filter_ && GetDesktopMouseChain())
        filter_ = new MOUSE_FILTER(&HeaderFilter, GetDesktopMouseChain(), this);
    (void)event;
    return 1;
}

// Computes where the right edge should be. Grabbed at -5 from an edge at 200, a pointer at window
// x 215 gives along = 220, a change of 20. A resize applies this at once and placeCells moves the
// edge, so the next event measures from 220; a move leaves the header in place, so its distance
// stays the total since the press.
int GRID_HEADER::dragEvent(WINDOW_MOUSE_EVENT* event)
{
    const int along = event->x - (window ? window->left : 0) - grabOffset;
    const bool held = (event->buttons & MOUSE_LEFT_DOWN) != 0;
    if (filterKind_ == GRID_HEADER_RESIZING) {
        if (held) {
            if (along != box.right) {
                // resizeColumn may remove the column and with it this header. Grid and id are
                // therefore copied first, no member is used afterwards, and the column is looked
                // up again before its header is updated.
                GRID_VIEW* g = grid;
                const int columnId = id;
                g->resizeColumn(columnId, along - box.right);
                g->layout();
                g->placeCells();
                if (g->column(columnId))
                    g->updateHeader(columnId);
                g->redrawAll();
            }
            return 1;
        }
    } else {
        const int a = along - box.right;
        if (held) {
            // While the button is held only the marker of the target place is set; the order
            // changes on release.
            grid->moveColumn(id, a, false);
            grid->redrawAll();
            return 1;
        }
        if (std::abs(a) > kClickDistance) {
            grid->moveColumn(id, a, true);
            grid->layout();
            grid->placeCells();
            grid->redrawAll();
        } else {
            // The argument is 1 for a plain click and 0 when one of the kGridViewCtrlFlags bits is
            // set.
            grid->sortBy(id, (event->keyFlags & kGridViewCtrlFlags) == 0 ? 1 : 0);
        }
    }
    // The drag is over. The member is cleared as well, because onMouse makes a filter for the next
    // drag only while it is null.
    MOUSE_FILTER* done = filter_;
    filter_ = nullptr;
    delete done;
    return 1;
}

void GRID_HEADER::draw(IMAGE_CANVAS* canvas)
{
    BITMAP_CONTROL::draw(canvas);
    const int state = grid ? grid->columnSortState(id) : 0;
    if (state != 1 && state != 2)
        return;
    // A triangle 7 pixels wide, tip down for state 1 and up for state 2.
    const int cx = width() - 10;
    const int cy = height() / 2;
    for (int i = 0; i < 4; ++i) {
        // With cy = 10, state 1 draws its widest line at y 8 and the tip at y 11; state 2 has the
        // widest line at y 11 and the tip at y 8.
        const int y = state == 1 ? cy - 2 + i : cy + 1 - i;
        canvas->setColor(176 + 2 * i, CANVAS_SET);
        canvas->line(cx - 3 + i, y, cx + 3 - i, y);
    }
}

// ---- GRID_VIEW ----------------------------------------------------------------------------------

GRID_VIEW::GRID_VIEW(DesktopWindow* window, int x, int y, int width, int height)
    : Control(window, x + 2, y + 2, width - 4, height - 4), frame(new FRAME_BOX(window, x, y, width, height))
{
    frame->setLightColor(188);
    frame->setDarkColor(180);
    // A frame attaches itself when made; it is taken off again so that it appears only with
    // attach.
    frame->detach();
}

// Removing the columns deletes their headers and all cells, so the rows afterwards have only their
// own headers and lines to free.
GRID_VIEW::~GRID_VIEW()
{
    detach();
    while (!columns.empty())
        removeColumn(columns.back()->id);
    while (!rows.empty())
        removeRow(rows.back()->id);
    delete frame;
}

// The view must be attached before placeCells runs, because clipTo detaches headers and cells as
// long as the view is not attached.
void GRID_VIEW::attach()
{
    frame->attach();
    Control::attach();
    layout();
    placeCells();
}

void GRID_VIEW::detach()
{
    frame->detach();
    for (auto* order : {&columnOrder, &rowOrder})
        for (Line* line : *order)
            if (line->header)
                line->header->detach();
    for (const Cell& c : cells)
        if (c.control)
            c.control->detach();
    Control::detach();
}

void GRID_VIEW::draw(IMAGE_CANVAS* canvas)
{
    canvas->fill(182);
    // Headers and cells are controls of the window and paint themselves;
    // the move markers go over the headers' places.
    for (auto it = columnOrder.rbegin(); it != columnOrder.rend(); ++it) {
        const Line* line = *it;
        if (!(line->flags & kMarkers) || !line->header)
            continue;
        const int left = line->header->box.left - box.left;
        // Three pixels at the left or right end of the column: with left = 100 and size 64 the
        // right marker covers x 161 to 163.
        const int x = (line->flags & kMarkerLeft) ? left : left + line->size - 3;
        canvas->setColor(kMarkerColour, CANVAS_SET);
        canvas->fillRect(x, 0, x + 2, GRID_HEADER_HEIGHT - 1);
    }
}

bool GRID_VIEW::hasColumnHeaders() const
{
    return std::any_of(columnOrder.begin(), columnOrder.end(), [](const Line* l) { return l->header != nullptr; });
}

bool GRID_VIEW::hasRowHeaders() const
{
    return std::any_of(rowOrder.begin(), rowOrder.end(), [](const Line* l) { return l->header != nullptr; });
}

// One row with a header is enough to reserve the whole header strip; contentHeight treats column
// headers the same way.
int GRID_VIEW::contentWidth() const
{
    int w = hasRowHeaders() ? GRID_ROW_HEADER_WIDTH : 0;
    for (const Line* l : columnOrder)
        w += l->size;
    return w;
}

int GRID_VIEW::contentHeight() const
{
    int h = hasColumnHeaders() ? GRID_HEADER_HEIGHT : 0;
    for (const Line* l : rowOrder)
        h += l->size;
    return h;
}

// Keeps the offsets between 0 and the part of the content that does not fit. Content 500 wide in a
// view of 300 allows at most 200, and content that fits forces the offset to 0.
void GRID_VIEW::layout()
{
    const int maxX = std::max(contentWidth() - width(), 0);
    const int maxY = std::max(contentHeight() - height(), 0);
    offsetX = std::clamp(offsetX, 0, maxX);
    offsetY = std::clamp(offsetY, 0, maxY);
}

// Edges are inclusive. A control wholly outside the area is detached, one partly outside is
// clipped to the overlap: with the area starting at 100, a cell from 80 to 143 shows 100 to 143.
void GRID_VIEW::clipTo(Control* control, const Gr_box& area)
{
    const Gr_box& b = control->box;
    const bool meets = b.right >= area.left && b.left <= area.right && b.bottom >= area.top && b.top <= area.bottom;
    if (!meets || !isAttached()) {
        control->detach();
        return;
    }
    const bool inside = b.left >= area.left && b.right <= area.right && b.top >= area.top && b.bottom <= area.bottom;
    // Switches off the clipping that an earlier, partly hidden place may have set.
    if (inside)
        control->setClipBox(0, 0, 0, 0, 0);
    else
        control->setClipBox(1, std::max(b.left, area.left), std::max(b.top, area.top), std::min(b.right, area.right),
                            std::min(b.bottom, area.bottom));
    control->attach();
}

// Column headers scroll only sideways, row headers only up and down, cells both ways. Each kind
// has its own area, so scrolled cells are cut at the header strips instead of covering them.
void GRID_VIEW::placeCells()
{
    const int rowHeaders = hasRowHeaders() ? GRID_ROW_HEADER_WIDTH : 0;
    const int columnHeaders = hasColumnHeaders() ? GRID_HEADER_HEIGHT : 0;
    const Gr_box columnArea{box.left + rowHeaders, box.top, box.right, box.top + GRID_HEADER_HEIGHT - 1};
    const Gr_box rowArea{box.left, box.top + columnHeaders, box.left + GRID_ROW_HEADER_WIDTH - 1, box.bottom};
    const Gr_box cellArea{columnArea.left, rowArea.top, box.right, box.bottom};
    int position = rowHeaders;
    for (Line* c : columnOrder) {
        // Positions count from the view's edge, header strip included and before scrolling.
        // Without row headers, columns of 64 and 100 get positions 0 and 64; with offsetX 30 the
        // second is placed at box.left + 34.
        c->position = position;
        position += c->size;
        if (c->header) {
            c->header->setBounds(box.left + c->position - offsetX, box.top, c->size, GRID_HEADER_HEIGHT);
            clipTo(c->header, columnArea);
        }
    }
    position = columnHeaders;
    for (Line* r : rowOrder) {
        r->position = position;
        position += r->size;
        if (r->header) {
            r->header->setBounds(box.left, box.top + r->position - offsetY, GRID_ROW_HEADER_WIDTH + 1, r->size);
            clipTo(r->header, rowArea);
        }
    }
    for (const Cell& cell : cells) {
        const Line* c = column(cell.column);
        const Line* r = row(cell.row);
        if (!cell.control || !c || !r)
            continue;
        cell.control->setBounds(box.left + c->position - offsetX, box.top + r->position - offsetY, c->size, r->size);
        clipTo(cell.control, cellArea);
    }
}

void GRID_VIEW::redrawAll()
{
    redraw();
    for (Line* c : columnOrder)
        if (c->header)
            c->header->redraw();
    for (Line* r : rowOrder)
        if (r->header)
            r->header->redraw();
    for (const Cell& cell : cells)
        if (cell.control)
            cell.control->redraw();
}

// The sum may leave the valid range, as layout clamps it before the cells are placed: offsetY 10
// with dy -40 becomes -30 and then 0.
void GRID_VIEW::scrollBy(int dx, int dy)
{
    offsetX += dx;
    offsetY += dy;
    layout();
    placeCells();
}

namespace {

uint64_t GridCellKey(int columnId, int rowId)
{
    // The column fills the upper half and the row the lower. Going through uint32_t keeps a
    // negative row id from spreading its sign bits over the column half.
    return uint64_t(uint32_t(columnId)) << 32 | uint32_t(rowId);
}

}  // namespace

GRID_VIEW::Line* GRID_VIEW::column(int id)
{
    const auto it = columnIds_.find(id);
    return it == columnIds_.end() ? nullptr : it->second;
}

GRID_VIEW::Line* GRID_VIEW::row(int id)
{
    const auto it = rowIds_.find(id);
    return it == rowIds_.end() ? nullptr : it->second;
}

// Null means either that there is no such cell or that the cell was recorded without a control.
Control* GRID_VIEW::cellAt(int columnId, int rowId) const
{
    const auto it = cellIndex_.find(GridCellKey(columnId, rowId));
    return it == cellIndex_.end() ? nullptr : cells[it->second].control;
}

void GRID_VIEW::indexCell(const Cell& cell)
{
    cells.push_back(cell);
    // The index stores places in the cells list, so whatever moves a cell within that list must
    // correct its entry, as removeCells does.
    cellIndex_[GridCellKey(cell.column, cell.row)] = cells.size() - 1;
}

Control* GRID_VIEW::makeCell(int columnId, int rowId)
{
    // Without this style the cell is still recorded, with a null control; the owner learns of it
    // through cellCreated.
    if (!(style & GRID_STYLE_TEXT_CELLS))
        return nullptr;
    auto* cell = new TEXT_BOX(getWindow(), 0, 0, 64, GRID_HEADER_HEIGHT);
    // The new box has attached itself at (0, 0); it stays off the window until clipTo attaches it
    // at its real place.
    cell->detach();
    cell->setDelegate(owner ? owner->cellDelegate(columnId, rowId) : nullptr);
    return cell;
}

BITMAP_CONTROL* GRID_VIEW::makeColumnHeader(int id, const char* name)
{
    return new GRID_HEADER(this, id, name);
}

BITMAP_CONTROL* GRID_VIEW::makeRowHeader(int, const char*)
{
    return nullptr;
}

int GRID_VIEW::addColumnAt(int index, const char* name)
{
    // Columns and rows take their ids from the same counter, so an id given to a column is not
    // also given to a row.
    const int id = ++idCounter;
    auto line = std::make_unique<Line>(Line{nullptr, id, 64, 0, 0, name ? name : ""});
    line->header = makeColumnHeader(id, name);
    if (line->header) {
        line->header->detach();
        line->size = line->header->width();
    }
    Line* made = line.get();
    // The owning list keeps creation order, and columnOrder gets a plain pointer. The Line lives
    // on the heap, so growth of the list leaves that pointer valid.
    columns.push_back(std::move(line));
    columnIds_[id] = made;
    columnOrder.insert(columnOrder.begin() + std::clamp(index, 0, columnCount()), made);
    for (Line* r : rowOrder) {
        Control* cell = makeCell(id, r->id);
        // Called even for a null control, and before the cell is indexed, so cellAt does not find
        // the new cell during this call.
        if (owner)
            owner->cellCreated(id, r->id, cell);
        indexCell(Cell{cell, id, r->id});
    }
    return id;
}

int GRID_VIEW::addColumnWithWidth(const char* name, int width)
{
    const int id = addColumn(name);
    setColumnWidth(id, width);
    return id;
}

int GRID_VIEW::addRowAt(int index, const char* name)
{
    const int id = ++idCounter;
    auto line = std::make_unique<Line>(Line{nullptr, id, 20, 0, 0, name ? name : ""});
    line->header = makeRowHeader(id, name);
    if (line->header) {
        line->header->detach();
        line->size = line->header->height();
    }
    Line* made = line.get();
    rows.push_back(std::move(line));
    rowIds_[id] = made;
    rowOrder.insert(rowOrder.begin() + std::clamp(index, 0, rowCount()), made);
    for (Line* c : columnOrder) {
        Control* cell = makeCell(c->id, id);
        if (owner)
            owner->cellCreated(c->id, id, cell);
        indexCell(Cell{cell, c->id, id});
    }
    return id;
}

// The cells of the column (or row) go: each is looked up by its key, and
// the last cell of the list takes its place.
void GRID_VIEW::removeCells(int columnId, int rowId)
{
    // Controls are collected and deleted last, when the list and its index agree again.
    std::vector<Control*> gone;
    const auto take = [&](int c, int r) {
        const auto it = cellIndex_.find(GridCellKey(c, r));
        if (it == cellIndex_.end())
            return;
        const size_t i = it->second;
        gone.push_back(cells[i].control);
        cellIndex_.erase(it);
        // With five cells, taking the one at place 1 moves the cell from place 4 there and sets
        // its entry to 1. If the taken cell is the last one itself, this must be skipped, or its
        // erased key would be entered again for a place about to vanish.
        if (i + 1 != cells.size()) {
            cells[i] = cells.back();
            cellIndex_[GridCellKey(cells[i].column, cells[i].row)] = i;
        }
        cells.pop_back();
    };
    // An id of 0 means that this direction is not asked for.
    if (columnId)
        for (const auto& r : rows)
            take(columnId, r->id);
    if (rowId)
        for (const auto& c : columns)
            take(c->id, rowId);
    for (Control* c : gone)
        delete c;
}

void GRID_VIEW::removeColumn(int id)
{
    Line* line = column(id);
    if (!line)
        return;
    columnOrder.erase(std::remove(columnOrder.begin(), columnOrder.end(), line), columnOrder.end());
    removeCells(id, 0);
    columnIds_.erase(id);
    // The line holds its header as a plain pointer, so the header is deleted before the next
    // statement destroys the line.
    delete line->header;
    columns.erase(std::find_if(columns.begin(), columns.end(), [line](const auto& c) { return c.get() == line; }));
}

void GRID_VIEW::removeRow(int id)
{
    Line* line = row(id);
    if (!line)
        return;
    // Looked for from the end: a table empties from its last row.
    if (const auto shown = std::find(rowOrder.rbegin(), rowOrder.rend(), line); shown != rowOrder.rend())
        rowOrder.erase(std::next(shown).base());
    removeCells(0, id);
    rowIds_.erase(id);
    delete line->header;
    // A reverse iterator's base lies one element behind it, hence the step with next to get the
    // forward iterator of the same row.
    rows.erase(std::next(std::find_if(rows.rbegin(), rows.rend(), [line](const auto& r) { return r.get() == line; })).base());
}

// Answers the change that is allowed, not the new width. If the minimum were 10, a width of 64
// with delta -60 would give -54 and so end at exactly 10.
int GRID_VIEW::clampResize(int, int delta, int width)
{
    return width + delta > GRID_MINIMUM_WIDTH - 1 ? delta : GRID_MINIMUM_WIDTH - width;
}

void GRID_VIEW::resizeColumn(int id, int delta)
{
    Line* line = column(id);
    if (!line)
        return;
    line->size += clampResize(id, delta, line->size);
    // After this the line and its header are gone, so callers must look the id up again before
    // using either.
    if (line->size <= 0)
        removeColumn(id);
}

void GRID_VIEW::setColumnWidth(int id, int width)
{
    // Turns the wished width into a change, so the limits of clampResize hold here too: from 64 to
    // 100 is a delta of 36.
    if (const Line* line = column(id))
        resizeColumn(id, width - line->size);
}

void GRID_VIEW::updateHeader(int id)
{
    Line* line = column(id);
    if (!line)
        return;
    // The line keeps the full name and only the header's text is shortened, so a widened column
    // can show more of it again.
    if (line->header)
        line->header->setText(ELLIPSIS_TEXT(line->name.c_str(), line->size - 6, GetDefaultFont()).c_str());
    if (owner)
        owner->headerChanged(id);
}

// Counts the places crossed by a drag, taking off the size of each column from the dragged one
// onward. With sizes 50, 80 and 60, the first column dragged by 70 uses up 50, has 20 left for the
// 80 and moves one place; the last one dragged by -100 moves one place left.
int GRID_VIEW::movePlaces(int id, int delta) const
{
    const auto it = std::find_if(columnOrder.begin(), columnOrder.end(), [id](const Line* l) { return l->id == id; });
    if (it == columnOrder.end())
        return 0;
    const int start = static_cast<int>(it - columnOrder.begin());
    int j = start;
    int r = delta;
    const int last = columnCount() - 1;
    if (r >= 0) {
        while (j < last && columnOrder[static_cast<size_t>(j)]->size <= r) {
            r -= columnOrder[static_cast<size_t>(j)]->size;
            ++j;
        }
    } else {
        while (j > 0 && columnOrder[static_cast<size_t>(j)]->size <= -r) {
            r += columnOrder[static_cast<size_t>(j)]->size;
            --j;
        }
    }
    return j - start;
}

void GRID_VIEW::moveColumn(int id, int delta, bool final)
{
    const int n = movePlaces(id, delta);
    // Old markers go first, so at most one column is marked during a drag and none after the drop.
    for (Line* l : columnOrder)
        l->flags &= ~kMarkers;
    const auto it = std::find_if(columnOrder.begin(), columnOrder.end(), [id](const Line* l) { return l->id == id; });
    if (it == columnOrder.end())
        return;
    const int from = static_cast<int>(it - columnOrder.begin());
    if (!final) {
        // The index stays in range because movePlaces stops at the first and last column.
        columnOrder[static_cast<size_t>(from + n)]->flags |= delta < 2 ? kMarkerLeft : kMarkerRight;
        return;
    }
    if (n == 0)
        return;
    Line* moved = *it;
    columnOrder.erase(it);
    // The place counts in the list without the moved column: A, B, C with A moved by 1 becomes B,
    // C and then B, A, C.
    columnOrder.insert(columnOrder.begin() + from + n, moved);
}

int GRID_VIEW::columnSortState(int id) const
{
    for (const auto& c : columns)
        if (c->id == id)
            return (c->flags & kSortBits) >> kSortShift;
    return 0;
}

int GRID_VIEW::rowSortState(int id) const
{
    for (const auto& r : rows)
        if (r->id == id)
            return (r->flags & kSortBits) >> kSortShift;
    return 0;
}

void GRID_VIEW::setColumnSortState(int id, int state)
{
    if (Line* l = column(id))
        l->flags = (l->flags & ~kSortBits) | ((state & 3) << kSortShift);
}

void GRID_VIEW::setRowSortState(int id, int state)
{
    if (Line* l = row(id))
        l->flags = (l->flags & ~kSortBits) | ((state & 3) << kSortShift);
}

bool GRID_VIEW::sortBy(int columnId, int argument)
{
    // The sorting itself is the owner's work; after its consent only the markers are cleared and
    // the grid is redrawn, without placing the cells again.
    if (!owner || !owner->sortRequest(columnId, argument))
        return false;
    for (Line* l : columnOrder)
        l->flags &= ~kMarkers;
    redrawAll();
    return true;
}

bool GRID_VIEW::select(int columnId, int rowId, int flag)
{
    if (!owner || !owner->selectRequest(columnId, rowId, flag))
        return false;
    redrawAll();
    return true;
}

// Goes in shown order and counts the column at which the callback stopped with a nonzero answer. A
// null callback just counts the sorted columns.
int GRID_VIEW::forEachSortedColumn(GRID_SORTED_COLUMN_FN fn, void* data) const
{
    int visited = 0;
    for (const Line* l : columnOrder) {
        const int state = (l->flags & kSortBits) >> kSortShift;
        if (!state)
            continue;
        ++visited;
        if (fn && fn(l->id, state, data))
            break;
    }
    return visited;
}

void GRID_VIEW::sortRows(GRID_ROW_COMPARE compare, void* data)
{
    if (!compare)
        return;
    // Stable, so rows that compare equal keep their order and an earlier sort survives as the
    // second criterion. Only rowOrder changes; the controls stay where they are until placeCells
    // runs.
    std::stable_sort(rowOrder.begin(), rowOrder.end(),
                     [&](const Line* a, const Line* b) { return compare(a->id, b->id, data) < 0; });
}

int GRID_VIEW::forEachRow(GRID_ROW_FN fn, void* data) const
{
    int visited = 0;
    // The callback must not add, remove or sort rows, since the loop walks the live order list.
    for (const Line* l : rowOrder) {
        ++visited;
        if (fn && fn(l->id, data))
            break;
    }
    return visited;
}
