/*
 * Builds numeric and list editors from a text field and a bar of two arrows with a drag thumb
 * between them. Arrow repeats and thumb drags come in through the part callbacks, typed text
 * through fireCallback(). Both stepBy() and fireCallback() set the value before tell() informs the
 * listener, while setting a value from code does not call tell(). Ranges are kept as given, so a
 * new one takes effect on the value at the next setValue().
 */
#include "ui/toolkit/ValueFields.h"

#include "ui/toolkit/Frames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kFieldNumberLength = 20;
constexpr int kSliderLength = 40;
constexpr int kStandardHeight = 20;
constexpr int kValueFieldsBarWidth = 16;

// Used for a null or empty list, so that items[0] can be read without a check.
const char* const kNoItems[] = {"***"};
const double kNoValues[] = {0.0};
const double kUnitStep = 1.0;

DesktopWindow* WindowOf(EDIT_PANEL* panel)
{
    return panel ? panel->getWindow() : nullptr;
}

// The sign of gap picks the side of the bar. With x 10 and width 50, gap 4 puts the field at 10
// and the bar at 64; gap -4 puts the bar at 10 and the field at 29.
int FieldX(int x, int gap)
{
    return gap >= 0 ? x : x - gap + 15;
}

int BarX(int x, int width, int gap)
{
    return gap >= 0 ? x + width + gap : x;
}

void GiveLook(BITMAP_CONTROL* part, int style)
{
    auto* look = new CONTROL_LOOK;
    if (style)
        look->setStyle(style);
    part->setLook(look);
}

// Part callbacks of the integer sliders.
int IntUp(void* field)
{
    // The pointer was stored as a SLIDER_FIELD by setOwner(), so this cast, like those below,
    // needs that base to begin at the same address as the derived class.
    static_cast<INT_SLIDER*>(field)->stepUp();
    return 1;
}

int IntDown(void* field)
{
    static_cast<INT_SLIDER*>(field)->stepDown();
    return 1;
}

int IntDrag(void* field, int dx, int dy)
{
    static_cast<INT_SLIDER*>(field)->dragBy(dx, dy);
    return 1;
}

int NumberUp(void* field)
{
    static_cast<NUMBER_SLIDER*>(field)->stepBy(1);
    return 1;
}

int NumberDown(void* field)
{
    static_cast<NUMBER_SLIDER*>(field)->stepBy(-1);
    return 1;
}

int NumberDrag(void* field, int dx, int dy)
{
    static_cast<NUMBER_SLIDER*>(field)->dragBy(dx, dy);
    return 1;
}

}  // namespace

// ---- NUMBER_DISPLAY ------------------------------------------------------------------------------

NUMBER_DISPLAY::NUMBER_DISPLAY(EDIT_PANEL* panel, int x, int y, int width)
    : EDIT(panel, x, y, width, kFieldNumberLength, EDIT_READ_ONLY), value(0), formatter(FormatNumber), decimals(3)
{
}

void NUMBER_DISPLAY::setValueText(double v)
{
    value = v;
    char shown[NUMBER_TEXT_SIZE] = "####";
    if (formatter)
        formatter(shown, v, decimals);
    setText(shown);
}

void NUMBER_DISPLAY::setValue(double v)
{
    // An unordered comparison counts as equal.
    if (v < value || v > value)
        setValueText(v);
}

// ---- SLIDER_BAR ------------------------------------------------------------------------------------

SLIDER_BAR::SLIDER_BAR(DesktopWindow* window, int x, int y)
    : up(new ARROW_BUTTON(window, x, y, nullptr)),
      thumb(new DRAG_BUTTON(window, x, y + 9, nullptr)),
      down(new ARROW_BUTTON(window, x, y + 15, nullptr, true))
{
    up->setBounds(x, y, kValueFieldsBarWidth, 9);
    thumb->setBounds(x, y + 9, kValueFieldsBarWidth, 6);
    down->setBounds(x, y + 15, kValueFieldsBarWidth, 9);
}

SLIDER_BAR::~SLIDER_BAR()
{
    delete up;
    delete thumb;
    delete down;
}

void SLIDER_BAR::setOwner(void* argument)
{
    up->setArgument(argument);
    thumb->setArgument(argument);
    down->setArgument(argument);
}

void SLIDER_BAR::setAll(WIDGET_CALLBACK callback)
{
    // Each part's present argument is passed back, so the owner given by setOwner() survives the
    // new callback.
    up->setClickCallback(callback, up->argument);
    thumb->setClickCallback(callback, thumb->argument);
    down->setClickCallback(callback, down->argument);
}

void SLIDER_BAR::setEnabled(bool on)
{
    for (BITMAP_CONTROL* part : {static_cast<BITMAP_CONTROL*>(up), static_cast<BITMAP_CONTROL*>(thumb),
                                 static_cast<BITMAP_CONTROL*>(down)}) {
        if (on)
            part->flags &= ~WIDGET_DISABLED;
        else
            part->flags |= WIDGET_DISABLED;
    }
}

void SLIDER_BAR::attach()
{
    up->attach();
    thumb->attach();
    down->attach();
}

void SLIDER_BAR::detach()
{
    up->detach();
    thumb->detach();
    down->detach();
}

int SLIDER_BAR::middle() const
{
    return (up->box.top + down->box.bottom + 1) / 2;
}

void SLIDER_BAR::layout()
{
    // Taken before the parts move, since both values come from their present boxes.
    const int m = middle();
    const int x = up->box.left < down->box.left ? up->box.left : down->box.left;
    down->setBounds(x, m - 10, 13, 20);
    thumb->setBounds(x + 13, m - 10, 10, 20);
    up->setBounds(x + 23, m - 10, 13, 20);
    for (BITMAP_CONTROL* part : {static_cast<BITMAP_CONTROL*>(up), static_cast<BITMAP_CONTROL*>(thumb),
                                 static_cast<BITMAP_CONTROL*>(down)})
        GiveLook(part, 0);
}

void SLIDER_BAR::layoutWidth(int width)
{
    const int m = middle();
    const int x = up->box.left < down->box.left ? up->box.left : down->box.left;
    // The thumb gets about a fifth and takes the rounding: width 36 gives arrows of 14 and a thumb
    // of 8, which fill it exactly.
    const int e = (width - width / 5) / 2;
    down->setBounds(x, m - 10, e, 20);
    thumb->setBounds(x + e, m - 10, width - 2 * e, 20);
    up->setBounds(x + width - e, m - 10, e, 20);
    for (BITMAP_CONTROL* part : {static_cast<BITMAP_CONTROL*>(up), static_cast<BITMAP_CONTROL*>(thumb),
                                 static_cast<BITMAP_CONTROL*>(down)})
        GiveLook(part, 0);
}

void SLIDER_BAR::layoutSmall()
{
    const int x = up->box.left;
    const int y = up->box.top;
    // 8 + 4 + 8 makes kStandardHeight, the height setStandardHeight() gives the field beside it.
    up->setBounds(x, y, kValueFieldsBarWidth, 8);
    thumb->setBounds(x, y + 8, kValueFieldsBarWidth, 4);
    down->setBounds(x, y + 12, kValueFieldsBarWidth, 8);
    GiveLook(up, 3870);
    GiveLook(thumb, 3858);
    GiveLook(down, 3870);
    for (BITMAP_CONTROL* part : {static_cast<BITMAP_CONTROL*>(up), static_cast<BITMAP_CONTROL*>(thumb),
                                 static_cast<BITMAP_CONTROL*>(down)}) {
        part->pixels = nullptr;
        part->setColors(184, 184);
    }
}

// ---- SLIDER_FIELD ----------------------------------------------------------------------------------

SLIDER_FIELD::SLIDER_FIELD(EDIT_PANEL* panel, int x, int y, int width, int gap, int maxLength)
    : EDIT(panel, FieldX(x, gap), y, width, maxLength, 0), bar(new SLIDER_BAR(WindowOf(panel), BarX(x, width, gap), y)),
      barOffset_(BarX(x, width, gap) - FieldX(x, gap))
{
    bar->setOwner(this);
}

SLIDER_FIELD::~SLIDER_FIELD()
{
    delete bar;
}

void SLIDER_FIELD::setStandardHeight()
{
    setHeight(kStandardHeight);
    bar->layoutSmall();
}

void SLIDER_FIELD::moveTo(int x, int y)
{
    EDIT::moveTo(x, y);
    // Stacked parts share a left edge, but in a row down comes first, so the corner is the minimum
    // over the parts. One shift for all keeps their arrangement: with barOffset_ 54 and the bar at
    // 64, a move to x 100 shifts it by 90.
    Control* parts[] = {bar->up, bar->thumb, bar->down};
    int left = parts[0]->box.left, top = parts[0]->box.top;
    for (const Control* part : parts) {
        left = std::min(left, part->box.left);
        top = std::min(top, part->box.top);
    }
    const int dx = x + barOffset_ - left, dy = y - top;
    for (Control* part : parts)
        part->setBounds(part->box.left + dx, part->box.top + dy, part->width(), part->height());
}

void SLIDER_FIELD::attach()
{
    textBox->attach();
    bar->attach();
}

void SLIDER_FIELD::detach()
{
    textBox->detach();
    bar->detach();
}

// ---- INT_SLIDER ------------------------------------------------------------------------------------

INT_SLIDER::INT_SLIDER(EDIT_PANEL* panel, int x, int y, int width, int gap)
    : SLIDER_FIELD(panel, x, y, width, gap, kSliderLength),
      value(0),
      callbackArg(nullptr),
      callback(nullptr),
      minimum(-1000000),
      maximum(1000000)
{
    bar->up->setRepeatCallback(IntUp);
    bar->down->setRepeatCallback(IntDown);
    bar->thumb->setDragCallback(IntDrag);
    // In a constructor the call stays in this class, so classes built on this one set their own
    // value again. The default range gives 0.
    setValue((minimum + maximum) / 2);
}

void INT_SLIDER::setValue(int v)
{
    value = v < minimum ? minimum : v > maximum ? maximum : v;
    char shown[16];
    std::snprintf(shown, sizeof shown, "%i", value);
    setText(shown);
}

void INT_SLIDER::fireCallback()
{
    int typed = 0;
    // Unreadable text counts as 0 and is then clamped, so a range of 5 to 10 gives 5.
    if (!ParseInteger(&typed, EDIT::getValue().c_str()))
        typed = 0;
    setValue(typed);
    tell();
}

void INT_SLIDER::stepBy(int n)
{
    // Widened so that the sum cannot overflow. A step beyond the range is refused, not shortened:
    // at 9 with maximum 10, a step of 3 leaves 9 and tells nobody.
    const long long next = static_cast<long long>(value) + n;
    if (next < minimum || next > maximum)
        return;
    setValue(static_cast<int>(next));
    tell();
}

void INT_SLIDER::dragBy(int, int dy)
{
    stepBy(-dy);
}

void INT_SLIDER::setRange(int low, int high)
{
    // The value is not clamped here; call setValue() afterwards, as setItems() does.
    minimum = low;
    maximum = high;
}

void INT_SLIDER::setCallback(SLIDER_CALLBACK c, void* argument)
{
    callback = c;
    callbackArg = argument;
}

void INT_SLIDER::tell()
{
    if (callback)
        callback(callbackArg);
}

// ---- LIST_SLIDER -----------------------------------------------------------------------------------

LIST_SLIDER::LIST_SLIDER(EDIT_PANEL* panel, int x, int y, int width, int gap)
    : INT_SLIDER(panel, x, y, width, gap), items(kNoItems)
{
    setRange(0, 0);
    setValue(0);
}

void LIST_SLIDER::setItems(const char* const* texts, int first, int last)
{
    if (!texts || last < first) {
        texts = kNoItems;
        first = last = 0;
    }
    // Kept by pointer, so the array must outlive its use here. Indices count from texts[0]: first
    // 2 with a value of 0 selects and shows texts[2].
    items = texts;
    setRange(first, last);
    setValue(value);
}

void LIST_SLIDER::setValue(int index)
{
    value = index < minimum ? minimum : index > maximum ? maximum : index;
    setText(items[value]);
}

void LIST_SLIDER::fireCallback()
{
    // Typed text is dropped: the current item is shown again.
    setValue(value);
    tell();
}

// ---- SPIN_SLIDER -----------------------------------------------------------------------------------

SPIN_SLIDER::SPIN_SLIDER(EDIT_PANEL* panel, int x, int y, int width, int gap)
    : INT_SLIDER(panel, x, y, width, gap), textCallback(nullptr), userData(nullptr)
{
    setStandardHeight();
}

void SPIN_SLIDER::setTextCallback(SPIN_TEXT c, void* data)
{
    textCallback = c;
    userData = data;
    setValue(value);
}

void SPIN_SLIDER::setValue(int v)
{
    if (!textCallback) {
        INT_SLIDER::setValue(v);
        return;
    }
    value = v < minimum ? minimum : v > maximum ? maximum : v;
    const char* shown = textCallback(userData, value);
    setText(shown ? shown : "");
}

void SPIN_SLIDER::fireCallback()
{
    // Replaces the parsing in the base, so typed digits give way to the old value even without a
    // text callback.
    setValue(value);
    tell();
}

// ---- VALUE_LIST_SLIDER -------------------------------------------------------------------------------

VALUE_LIST_SLIDER::VALUE_LIST_SLIDER(EDIT_PANEL* panel, int x, int y, int width, int gap)
    : INT_SLIDER(panel, x, y, width, gap),
      values(kNoValues),
      format(2050),
      current(0),
      formatter(FormatNumber),
      parser(ParseNumber)
{
    setRange(0, 0);
    setValue(0);
}

void VALUE_LIST_SLIDER::setValues(const double* array, int count)
{
    if (!array || count < 1) {
        array = kNoValues;
        count = 1;
    }
    // Borrowed, and to be sorted ascending with elements more than 1e-6 apart: setNumber() takes
    // the first match, so a repeated element would lead back to the earlier index.
    values = array;
    setRange(0, count - 1);
    setValue(value);
}

// Picks the first element not below x, or the last one if all are. With 1, 2 and 5, x 3 gives
// index 2 while current and the text become 3; the tolerance lets 2.0000005 still match 2.
void VALUE_LIST_SLIDER::setNumber(double x)
{
    int index = maximum;
    for (int i = minimum; i <= maximum; ++i)
        if (!(values[i] < x - 1e-6)) {
            index = i;
            break;
        }
    value = index;
    if (formatter) {
        current = x;
        char shown[NUMBER_TEXT_SIZE];
        // The low byte goes in as the decimals: the default 2050 gives 2.
        formatter(shown, x, format & 0xFF);
        setText(shown);
    }
}

void VALUE_LIST_SLIDER::setValue(int index)
{
    index = index < minimum ? minimum : index > maximum ? maximum : index;
    setNumber(values[index]);
}

void VALUE_LIST_SLIDER::fireCallback()
{
    double typed = 0;
    if (parser)
        parser(&typed, EDIT::getValue().c_str());
    setNumber(typed);
    tell();
}

void VALUE_LIST_SLIDER::stepBy(int n)
{
    // A value set between two elements goes up to the one above first.
    const bool between = values[value] - current > 1e-8;
    // With 1, 2, 5 and current 3, value is index 2: one step up shows 5, one step down shows 2.
    // Without the correction, the step up would pass the last index and be refused.
    const int next = n > 0 && between ? value + n - 1 : value + n;
    if (next < minimum || next > maximum)
        return;
    setValue(next);
    tell();
}

// ---- NUMBER_SLIDER ---------------------------------------------------------------------------------

NUMBER_SLIDER::NUMBER_SLIDER(EDIT_PANEL* panel, int x, int y, int width, int gap)
    : SLIDER_FIELD(panel, x, y, width, gap, kFieldNumberLength),
      value(0),
      formatter(FormatNumber),
      parser(ParseNumber),
      minimum(0),
      maximum(1000.0),
      stepSource(&kUnitStep),
      panelCallback(nullptr),
      decimals(3),
      callbackArg(nullptr),
      callback(nullptr),
      horizontal(false)
{
    bar->up->setRepeatCallback(NumberUp);
    bar->down->setRepeatCallback(NumberDown);
    bar->thumb->setDragCallback(NumberDrag);
    setValue(500);
}

void NUMBER_SLIDER::setValue(double x)
{
    x = x < minimum ? minimum : x > maximum ? maximum : x;
    // Without a formatter the field goes blank and the old value stays.
    if (!formatter) {
        setText("");
        return;
    }
    value = x;
    char shown[NUMBER_TEXT_SIZE];
    formatter(shown, x, decimals);
    setText(shown);
}

void NUMBER_SLIDER::fireCallback()
{
    double typed = 0;
    if (parser)
        parser(&typed, EDIT::getValue().c_str());
    setValue(typed);
    tell();
}

void NUMBER_SLIDER::stepBy(double n)
{
    if (!stepSource)
        return;
    // Read through the pointer at each step, so the step size can change while the slider lives; a
    // null pointer switches stepping off. At 999.5 with step 1 and maximum 1000, the next value
    // 1000.5 is refused and 999.5 stays.
    const double next = value + n * *stepSource;
    if (next < minimum || next > maximum)
        return;
    setValue(next);
    tell();
}

void NUMBER_SLIDER::dragBy(int dx, int dy)
{
    // In a row, moving right raises the value; stacked, moving up does.
    stepBy(horizontal ? dx : -dy);
}

void NUMBER_SLIDER::setRange(double low, double high)
{
    minimum = low;
    maximum = high;
}

void NUMBER_SLIDER::setCallback(SLIDER_CALLBACK c, void* argument)
{
    callback = c;
    callbackArg = argument;
}

void NUMBER_SLIDER::setHorizontal()
{
    // The layout and the flag go together: the flag turns drags from dy to dx.
    bar->layout();
    horizontal = true;
}

void NUMBER_SLIDER::setHorizontalWidth(int width)
{
    bar->layoutWidth(width);
    horizontal = true;
}

void NUMBER_SLIDER::tell()
{
    // The panel hears first, then the slider's own listener.
    if (panelCallback)
        panelCallback(owner);
    if (callback)
        callback(callbackArg);
}
