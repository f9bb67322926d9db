/*
 * Draws a grid of colour cells and shows it in a popup menu that reports hovered and chosen
 * colours to a receiver. The Show functions build the menu, fill its grid and then open it; the
 * cells must come first, because show takes the popup's size from the column and row counts. Mouse
 * events reach the grid, which calls colorChosen, and the menu's destructor sends the final
 * release.
 */
#include "ui/toolkit/ColorMenu.h"

#include "mainlib/GrayImage.h"
#include "mainlib/Bitmap8.h"
#include "ui/toolkit/MouseInput.h"
#include "ui/toolkit/ScrollView.h"

#include <algorithm>

namespace {

constexpr int kCellSide = 16;
constexpr int kLineColour = 176;
constexpr int kGreyCell = 0x808080;

constexpr int kBasicOrder[64] = {
    208, 216, 240, 198, 194, 226, 202, 234, 210, 242, 218, 250, 211, 243, 214, 222,
    215, 254, 246, 247, 255, 199, 248, 192, 200, 193, 201, 217, 209, 233, 249, 241,
    203, 235, 195, 227, 219, 251, 223, 239, 225, 197, 205, 213, 221, 253, 237, 245,
    224, 232, 196, 204, 212, 220, 228, 236, 244, 252, 229, 206, 230, 238, 207, 231};

int NearestOf(int rgb)
{
    return NearestPaletteIndex((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
}

int GridEvents(int event, void*, void* data, void*)
{
    auto* grid = static_cast<COLOR_GRID*>(data);
    if (event == CONTROL_MOUSE_LEAVE && grid->hovered) {
        grid->hovered = false;
        grid->redraw();
    }
    return 0;
}

}  // namespace

COLOR_RECEIVER::~COLOR_RECEIVER() = default;

COLOR_GRID::COLOR_GRID(DesktopWindow* owner, int x, int y, int w, int h, COLOR_RECEIVER* r)
    : Control(owner, x, y, w, h), receiver(r), hovered(false), hoverX(0), hoverY(0), columns(0), rows(0)
{
    look.setStyle(0x0F10);
    addEventHandler(CONTROL_MOUSE_LEAVE, &GridEvents, this, nullptr, nullptr);
    attach();
}

COLOR_GRID::~COLOR_GRID()
{
    detach();
}

void COLOR_GRID::fillPalette()
{
    makeGrid(16, 16);
    // Each cell stores i itself instead of searching for the nearest entry, so it shows its own
    // entry even where two entries share a colour.
    for (int i = 0; i < 256; ++i)
        cells[static_cast<size_t>(i)] = Cell{i % 16, i / 16, PaletteColor(i), i};
}

void COLOR_GRID::makeGrid(int c, int r)
{
    // Negative counts become 0 and give an empty grid. cells always holds rows * columns items in
    // row order, which cellAt relies on when it computes an index.
    columns = std::max(c, 0);
    rows = std::max(r, 0);
    cells.clear();
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            cells.push_back(Cell{j, i, kGreyCell, NearestOf(kGreyCell)});
}

void COLOR_GRID::setCell(int n, int rgb)
{
    if (n >= 0 && n < static_cast<int>(cells.size())) {
        cells[static_cast<size_t>(n)].rgb = rgb;
        cells[static_cast<size_t>(n)].index = NearestOf(rgb);
    }
}

int COLOR_GRID::cellWidth() const
{
    // The 1-pixel lines are taken off before dividing: 16 columns in 271 pixels give (271 - 16 +
    // 2) / 16 = 16.
    return columns > 0 ? (width() - columns + 2) / columns : 0;
}

int COLOR_GRID::cellHeight() const
{
    return rows > 0 ? (height() - rows + 2) / rows : 0;
}

const COLOR_GRID::Cell* COLOR_GRID::cellAt(int x, int y) const
{
    const int cw = cellWidth();
    const int ch = cellHeight();
    // Points left of or above the grid must be refused before the division, which rounds towards
    // zero and would put an offset of -5 in column 0. With cells of 16, offsets 0 to 16 are column
    // 0, its line included, and 17 starts column 1.
    if (cw < 1 || ch < 1 || x < box.left || y < box.top)
        return nullptr;
    const int c = (x - box.left) / (cw + 1);
    const int r = (y - box.top) / (ch + 1);
    if (c >= columns || r >= rows)
        return nullptr;
    return &cells[static_cast<size_t>(r * columns + c)];
}

void COLOR_GRID::draw(IMAGE_CANVAS* canvas)
{
    canvas->fill(184);
    const int cw = cellWidth();
    const int ch = cellHeight();
    if (cw < 1 || ch < 1)
        return;
    canvas->setColor(kLineColour, CANVAS_SET);
    for (int c = 1; c < columns; ++c)
        canvas->line(c * (cw + 1) - 1, 0, c * (cw + 1) - 1, height() - 1);
    for (int r = 1; r < rows; ++r)
        canvas->line(0, r * (ch + 1) - 1, width() - 1, r * (ch + 1) - 1);
    for (const Cell& cell : cells) {
        const int x = cell.column * (cw + 1);
        const int y = cell.row * (ch + 1);
        canvas->setColor(cell.index, CANVAS_SET);
        canvas->fillRect(x, y, x + cw - 1, y + ch - 1);
    }
    if (!hovered)
        return;
    const Cell* cell = cellAt(box.left + hoverX, box.top + hoverY);
    if (!cell)
        return;
    // One and a half cells, centred on the pointer and pushed back inside the grid: with cells of
    // 16 it is 24 wide, and at hoverX 5 the left edge -7 becomes 0. The inner max keeps the upper
    // bound from falling below 0, which std::clamp does not allow.
    const int mw = cw * 3 / 2;
    const int mh = ch * 3 / 2;
    const int l = std::clamp(hoverX - mw / 2, 0, std::max(width() - mw, 0));
    const int t = std::clamp(hoverY - mh / 2, 0, std::max(height() - mh, 0));
    IMAGE_CANVAS magnified(*canvas, l, t, l + mw - 1, t + mh - 1);
    magnified.fill(cell->index);
    look.draw(&magnified, 0);
}

int COLOR_GRID::onMouse(WINDOW_MOUSE_EVENT* event)
{
    hovered = true;
    hoverX = event->x - box.left;
    hoverY = event->y - box.top;
    const Cell* cell = cellAt(event->x, event->y);
    redraw();
    if (!cell || !receiver)
        return 1;
    const int rgb = cell->rgb;
    // Both bits together mean the button went down with this event; a button merely held while
    // moving still sends previews. The receiver is told before the popups close, and no member is
    // used afterwards, since the grid can go with its menu.
    if ((event->buttons & (MOUSE_LEFT_DOWN | MOUSE_LEFT_CHANGED)) == (MOUSE_LEFT_DOWN | MOUSE_LEFT_CHANGED)) {
        receiver->colorChosen(rgb, 1);
        CloseAllPopupMenus();
        return 1;
    }
    receiver->colorChosen(rgb, 0);
    return 1;
}

COLOR_MENU::COLOR_MENU(int x, int y, COLOR_RECEIVER* r)
    : MENU(x, y), grid(new COLOR_GRID(this, 0, 0, 2, 2, r)), receiver(r)
{
}

COLOR_MENU::~COLOR_MENU()
{
    // Until shown the grid is a control of the window and goes with the
    // menu's controls. Once shown it is a child of the view, which only
    // detaches its children: the menu deletes it.
    if (hasItems) {
        view->removeChild(grid);
        delete grid;
    }
    if (receiver)
        receiver->release();
}

bool COLOR_MENU::show()
{
    // 16 columns give 16 * 17 - 1 = 271 pixels, as no line follows the last cell; an empty grid
    // still gets 1.
    const int w = std::max(grid->columns * (kCellSide + 1) - 1, 1);
    const int h = std::max(grid->rows * (kCellSide + 1) - 1, 1);
    grid->setBounds(0, 0, w, h);
    // The grid joins the view only at the first show; the flag also tells the destructor who
    // deletes it.
    if (!hasItems) {
        const Gr_box box{0, 0, w - 1, h - 1};
        view->addChild(grid, &box);
        hasItems = true;
    }
    menuWidth = w;
    contentHeight = h;
    return MENU::show();
}

namespace {

COLOR_MENU* OpenColorMenu(COLOR_MENU* menu)
{
    if (menu->show())
        return menu;
    // Deleting the menu also releases the receiver, so after a null result the caller has already
    // had that call.
    delete menu;
    return nullptr;
}

}  // namespace

COLOR_MENU* ShowPaletteColorMenu(int x, int y, COLOR_RECEIVER* receiver)
{
    auto* menu = new COLOR_MENU(x, y, receiver);
    menu->grid->fillPalette();
    return OpenColorMenu(menu);
}

COLOR_MENU* ShowBasicColorMenu(int x, int y, COLOR_RECEIVER* receiver)
{
    auto* menu = new COLOR_MENU(x, y, receiver);
    // The cells must exist before the loop, as setCell ignores numbers outside the grid.
    menu->grid->makeGrid(8, 8);
    for (int i = 0; i < 64; ++i)
        menu->grid->setCell(i, PaletteColor(kBasicOrder[i]));
    return OpenColorMenu(menu);
}

const int* BasicColorOrder()
{
    return kBasicOrder;
}
