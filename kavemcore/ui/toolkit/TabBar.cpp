/*
 * Lays out a linked list of tabs in a row or column, draws them and calls a tab's callback when a
 * press selects it. Tab boxes are relative to barX and barY, start from a scrolling origin and
 * serve both drawing and hit testing. layoutTabs sets them, so adding a tab, removing one or
 * changing the style needs a layout before the boxes are right. When the tabs outgrow the area,
 * layout attaches two arrow buttons and narrows the bar; their repeats scroll the origin and their
 * release lays the bar out again.
 */
#include "ui/toolkit/TabBar.h"

#include "mainlib/GrayImage.h"
#include "mainlib/EngineFonts.h"
#include "report/Sounds.h"
#include "ui/toolkit/MouseInput.h"

#include <algorithm>

namespace {

// One counter for every bar: each repeat of an arrow scrolls one pixel
// further than the last.
int gRepeat = 0;

// The row for a style is style - 1. Rows come in pairs that differ only in arrowsAtStart; resetX
// and resetY are the origin when nothing is scrolled.
struct StyleRow {
    int currentStyle;
    int tabStyle;
    int slantX;
    int alignment;
    int resetX;
    int resetY;
    bool arrowsAtStart;
};

const StyleRow kStyles[8] = {
    {2843, 15, 4, 11, 3, 0, false},  {2843, 15, 4, 11, 3, 0, true},  {1815, 15, -4, 11, 3, 3, false},
    {1815, 15, -4, 11, 3, 3, true},  {3614, 287, 0, 9, 3, 0, false}, {3614, 287, 0, 9, 3, 0, true},
    {3357, 15, 0, 8, 3, 0, false},   {3357, 15, 0, 8, 3, 0, true},
};

// Tabs that fit after scrolling are pulled back to the start by the layout, and the counter
// returns to 0 so that the next hold begins at one pixel.
int Release(void* bar)
{
    auto* b = static_cast<TAB_BAR*>(bar);
    b->layout(true);
    b->redrawAll();
    gRepeat = 0;
    return 1;
}

// Counts up, so three repeats move the origin by 1 + 2 + 3 = 6 pixels and bring earlier tabs into
// view. RepeatRight counts down and moves it the other way.
int RepeatLeft(void* bar)
{
    static_cast<TAB_BAR*>(bar)->scrollBy(++gRepeat);
    static_cast<TAB_BAR*>(bar)->redraw();
    return 1;
}

int RepeatRight(void* bar)
{
    static_cast<TAB_BAR*>(bar)->scrollBy(--gRepeat);
    static_cast<TAB_BAR*>(bar)->redraw();
    return 1;
}

bool Inside(const Gr_box& inner, const Gr_box& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

bool Meets(const Gr_box& a, const Gr_box& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

TAB_BAR::TAB_BAR(DesktopWindow* window, int x, int y, int width, int height)
    : Control(window, x, y, width, height),
      currentText(std::make_unique<SHADOW_TEXT>("main")),
      tabText(std::make_unique<CONTROL_TEXT>("plain")),
      disabledText(std::make_unique<CONTROL_TEXT>("plain")),
      currentLook(std::make_unique<CONTROL_LOOK>()),
      tabLook(std::make_unique<CONTROL_LOOK>()),
      barLook(std::make_unique<CONTROL_LOOK>()),
      leftButton(std::make_unique<IMAGE_BUTTON>(window, nullptr, x + width - 2 * height, y, height, height, nullptr,
                                                WIDGET_CALLBACK(Release), RepeatLeft, this)),
      rightButton(std::make_unique<IMAGE_BUTTON>(window, nullptr, x + width - height, y, height, height, nullptr,
                                                 WIDGET_CALLBACK(Release), RepeatRight, this)),
      arrowsShown(-1),
      leftArrow(new ARROW_LOOK),   // owned by leftButton (setLook below)
      rightArrow(new ARROW_LOOK),  // owned by rightButton
      fullArea{0, 0, width - 1, height - 1},
      narrowArea{0, 0, width - 2 * height - 1, height - 1},
      style(1),
      originX(3),
      originY(0),
      resetX(3),
      resetY(0),
      minTabWidth(4),
      tabHeight(height - 3),
      tabs(nullptr),
      current(nullptr),
      background(180),
      currentColour(186),
      tabColour(184),
      barX(x),
      barY(y)
{
    tabText->setColors(176, 176);
    disabledText->setColors(179, 179);
    currentLook->setSlant(4, 0);
    currentLook->setStyle(2843);
    tabLook->setSlant(4, 0);
    tabLook->setStyle(15);
    barLook->setStyle(2843);
    leftArrow->setArrow(height / 2, height / 2, ARROW_LEFT, height / 3);
    rightArrow->setArrow(height / 2, height / 2, ARROW_RIGHT, height / 3);
    leftButton->setLook(leftArrow);
    rightButton->setLook(rightArrow);
    attach();
}

TAB_BAR::~TAB_BAR()
{
    detach();
    while (tabs) {
        TAB_NODE* next = tabs->next;
        delete tabs;
        tabs = next;
    }
}

// The first tab becomes current without its callback being called. The bar owns the returned node,
// which is valid until removeTab or the destructor deletes it.
TAB_NODE* TAB_BAR::addTab(const char* name, TAB_CALLBACK callback, void* argument)
{
    auto* node = new TAB_NODE{nullptr, name ? name : "", callback, argument, {0, 0, 0, 0}, 0};
    TAB_NODE** end = &tabs;
    while (*end)
        end = &(*end)->next;
    *end = node;
    if (!current)
        current = node;
    return node;
}

void TAB_BAR::removeTab(TAB_NODE* node)
{
    TAB_NODE* previous = nullptr;
    TAB_NODE** link = &tabs;
    while (*link && *link != node) {
        previous = *link;
        link = &(*link)->next;
    }
    if (!*link)
        return;
    *link = node->next;
    // The next tab takes over, the previous one when the last goes, or none when it was the only
    // tab.
    if (current == node)
        current = node->next ? node->next : previous;
    delete node;
}

bool TAB_BAR::removeCurrent()
{
    if (current) {
        removeTab(current);
        layout(true);
        redrawAll();
    }
    // This is the callback of the tab that took over. The result is read after it, so it also
    // reflects tabs the callback added or removed.
    if (current && current->callback)
        current->callback(current->argument);
    return current != nullptr;
}

// Tabs count from 1, and an n below 1 picks the first. An n past the end or a disabled tab leaves
// the selection alone. No redraw or callback follows.
void TAB_BAR::selectIndex(int n)
{
    TAB_NODE* tab = tabs;
    for (int i = 1; tab && i < n; ++i)
        tab = tab->next;
    if (tab && !(tab->flags & TAB_DISABLED))
        current = tab;
}

int TAB_BAR::currentIndex() const
{
    int i = 1;
    for (const TAB_NODE* tab = tabs; tab; tab = tab->next, ++i)
        if (tab == current)
            return i;
    return 0;
}

int TAB_BAR::count() const
{
    int n = 0;
    for (const TAB_NODE* tab = tabs; tab; tab = tab->next)
        ++n;
    return n;
}

int TAB_BAR::layoutTabs()
{
    const FontMetrics* font = GetDefaultFont();
    int x = originX;
    int y = originY;
    for (TAB_NODE* tab = tabs; tab; tab = tab->next) {
        const int w = std::max(font->textWidth(tab->name.c_str()) + tabPadding, minTabWidth);
        const int h = std::max(font->getHeight(), tabHeight);
        tab->box = Gr_box{x, y, x + w - 1, y + h - 1};
        // Tabs in a column have one pixel between them, tabs in a row overlap by 5. Two tabs of
        // width 60 from x = 3 cover 3 to 62 and 58 to 117, and the result is 113, where a third
        // would start.
        if (vertical())
            y += h + 1;
        else
            x += w - 5;
    }
    return vertical() ? y : x;
}

void TAB_BAR::layout(bool withArrows)
{
    int end = layoutTabs();
    if (!withArrows)
        return;
    // The length is measured from the origin, so scrolling does not affect it. With a right edge
    // of 199, an origin of -40 and an end of 100 give 140, so the tabs return to 3 and end at 143.
    const bool fits =
        vertical() ? end - originY < fullArea.bottom : end - originX < fullArea.right;
    if (fits) {
        originX = resetX;
        originY = resetY;
        end = layoutTabs();
    }
    const bool needed = vertical() ? (originY < fullArea.top || end > fullArea.bottom)
                                   : (originX < fullArea.left || end > fullArea.right);
    // arrowsShown starts at -1, which equals neither 0 nor 3, so the first call gets past this
    // test and sets the buttons and bounds.
    if ((needed ? 3 : 0) == arrowsShown)
        return;
    arrowsShown = needed ? 3 : 0;
    if (needed) {
        leftButton->attach();
        rightButton->attach();
    } else {
        leftButton->detach();
        rightButton->detach();
    }
    const Gr_box& a = needed ? narrowArea : fullArea;
    Control::setBounds(barX + a.left, barY + a.top, a.right - a.left + 1, a.bottom - a.top + 1);
}

int TAB_BAR::scrollBy(int n)
{
    if (vertical()) {
        originY += n;
    } else {
        const int x = originX + n;
        const int width = fullArea.right - fullArea.left + 1;
        // For a width of 200 the origin stays within -199 and 3, where 3 is the unscrolled
        // position.
        originX = x >= 4 ? 3 : std::max(x, -(width - 1));
    }
    layoutTabs();
    return 1;
}

void TAB_BAR::redrawAll()
{
    redraw();
    if (arrowsShown == 3) {
        leftButton->redraw();
        rightButton->redraw();
    }
}

void TAB_BAR::setOrientation(int newStyle)
{
    if (newStyle == style || newStyle < 1 || newStyle > 8)
        return;
    style = newStyle;
    const StyleRow& row = kStyles[style - 1];
    currentLook->setStyle(row.currentStyle);
    barLook->setStyle(row.currentStyle);
    tabLook->setStyle(row.tabStyle);
    setSlant(row.slantX, 0);
    resetX = row.resetX;
    resetY = row.resetY;
    const int fullW = fullArea.right - fullArea.left + 1;
    const int fullH = fullArea.bottom - fullArea.top + 1;
    // Side of a square arrow button. In a column the two share the width, so 80 pixels give 40
    // each.
    const int l = vertical() ? fullW / 2 : fullH;
    if (vertical()) {
        tabHeight = GetDefaultFont()->getHeight() + 4;
        minTabWidth = style <= 6 ? fullArea.right - 2 : 4;
    } else {
        tabHeight = l - 3;
        minTabWidth = 4;
    }
    originX = resetX;
    originY = resetY;
    currentText->alignment = row.alignment;
    tabText->alignment = row.alignment;
    leftArrow->setArrow(l / 2, l / 2, vertical() ? ARROW_UP : ARROW_LEFT, l / 3);
    rightArrow->setArrow(l / 2, l / 2, vertical() ? ARROW_DOWN : ARROW_RIGHT, l / 3);
    // The buttons side by side at the end the style names.
    int x;
    int y;
    if (!vertical()) {
        x = row.arrowsAtStart ? barX + fullArea.left : barX + fullArea.right + 1 - 2 * l;
        y = barY + fullArea.top;
    } else {
        x = barX + fullArea.left;
        y = row.arrowsAtStart ? barY + fullArea.top : barY + fullArea.bottom + 1 - l;
    }
    leftButton->setBounds(x, y, l, l);
    rightButton->setBounds(x + l, y, l, l);
}

void TAB_BAR::setSlant(int dx, int dy)
{
    currentLook->setSlant(dx, dy);
    tabLook->setSlant(dx, dy);
}

// The position is relative to barX and barY. setOrientation takes its sizes from fullArea, so the
// area has to be set before it.
void TAB_BAR::setArea(int x, int y, int width, int height)
{
    fullArea = Gr_box{x, y, x + width - 1, y + height - 1};
    narrowArea = Gr_box{x, y, x + width - 1 - 2 * height, y + height - 1};
}

int TAB_BAR::onMouse(WINDOW_MOUSE_EVENT* event)
{
    const bool left = (event->buttons & 0x4) && (event->buttons & 0x400);
    const bool right = (event->buttons & 0x1) && (event->buttons & 0x100);
    if (!left && !right)
        return 1;
    const int x = event->x - barX;
    const int y = event->y - barY;
    for (TAB_NODE* tab = tabs; tab; tab = tab->next) {
        const Gr_box& b = tab->box;
        // Border pixels do not count, and where tabs overlap the earlier one in the list wins:
        // with tabs at 3 to 62 and 58 to 117, a press at 60 goes to the first.
        if (x <= b.left || x >= b.right || y <= b.top || y >= b.bottom)
            continue;
        if (tab->flags & TAB_DISABLED) {
            PlaySoundSync("System\\Button.wav");
        } else if (tab != current) {
            // Set before the callback, so that currentIndex already gives the new tab there. The
            // loop breaks afterwards and does not read the tab again, even if the callback removed
            // it.
            current = tab;
            redraw();
            if (tab->callback)
                tab->callback(tab->argument);
        }
        break;
    }
    return 1;
}

void TAB_BAR::draw(IMAGE_CANVAS* canvas)
{
    canvas->fill(background);
    // The current tab is left for last, to lie over its neighbours' edges and what barLook draws.
    for (TAB_NODE* tab = tabs; tab; tab = tab->next)
        if (tab != current) {
            const bool off = (tab->flags & TAB_DISABLED) != 0;
            drawTab(canvas, tab, off ? disabledText.get() : tabText.get(), tabLook.get(), off ? 182 : tabColour);
        }
    barLook->draw(canvas, 1);
    if (current)
        drawTab(canvas, current, currentText.get(), currentLook.get(), currentColour);
}

void TAB_BAR::drawTab(IMAGE_CANVAS* canvas, TAB_NODE* tab, CONTROL_TEXT* text, CONTROL_LOOK* look, int colour)
{
    // The canvas starts at the bar's box, which the area places.
    const Gr_box& a = arrowsShown == 3 ? narrowArea : fullArea;
    // Shift from bar to canvas coordinates. If the bar's box starts 40 pixels after barX, ox is 40
    // and a tab at 45 is drawn at 5.
    const int ox = box.left - barX;
    const int oy = box.top - barY;
    const Gr_box area{a.left - ox, a.top - oy, std::min(a.right - ox, canvas->width - 1),
                      std::min(a.bottom - oy, canvas->height - 1)};
    const Gr_box b{tab->box.left - ox, tab->box.top - oy, tab->box.right - ox, tab->box.bottom - oy};
    if (!Meets(b, area))
        return;
    const int w = b.right - b.left + 1;
    const int h = b.bottom - b.top + 1;
    auto paint = [&](IMAGE_CANVAS* c) {
        text->setText(tab->name.c_str());
        text->place(Gr_box{3, 0, w - 1, h - 1});
        look->fillShape(c, colour);
        text->draw(c, 0);
        look->draw(c, 0);
    };
    if (Inside(b, area)) {
        IMAGE_CANVAS on(*canvas, b.left, b.top, b.right, b.bottom);
        paint(&on);
        return;
    }
    // A tab cut by the area's edge is painted whole off screen and its visible part copied. One at
    // -20 to 39, with the area starting at 0, copies 40 columns from image column 20. If the image
    // has no pixels, the tab is left out.
    GRAY_IMAGE image(w, h);
    if (!image.pixels())
        return;
    IMAGE_CANVAS off(&image);
    off.fill(background);
    paint(&off);
    const int left = std::max(b.left, area.left);
    const int top = std::max(b.top, area.top);
    const int right = std::min(b.right, area.right);
    const int bottom = std::min(b.bottom, area.bottom);
    canvas->copyRect(left, top, off, left - b.left, top - b.top, right - left + 1, bottom - top + 1);
}
