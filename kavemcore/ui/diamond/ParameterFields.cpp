/*
 * Connects edit controls to the page that owns them and carries values both ways. For display,
 * update asks a field's reader or text callback for the value and rewrites the control only when
 * something changed. For input, the callbacks in the unnamed namespace turn typing, arrows and
 * drags into fieldStepped, applyValue or applyText calls on the page; applyDelta and a choice
 * field's applyText bring a change to a given diamond. FIELD_EDITED joins the two paths: an edit
 * sets it, so the next update writes even an unchanged value. Fields enter the page's list on
 * construction and leave it on destruction.
 */
#include "ui/diamond/ParameterFields.h"

#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/PanelPages.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstring>

namespace {

DesktopWindow* WindowOfPage(PARAMETER_PAGE* page)
{
    return page->getWindow();
}

// The bar's three parts call the link with a step count; the release of
// any part is the final step.
template <int Steps>
int StepLink(void* argument)
{
    auto* link = static_cast<FIELD_LINK*>(argument);
    link->page->fieldStepped(link, Steps, 0);
    return 1;
}

int ReleaseLink(void* argument)
{
    auto* link = static_cast<FIELD_LINK*>(argument);
    link->page->fieldStepped(link, 0, 1);
    return 1;
}

// A dy of -3 gives 3 steps, or -3 on a reversed display field. The direction is looked up at each
// drag because this one callback serves both wirings; a dy of 0 is not reported to the page.
int DragLink(void* argument, int, int dy)
{
    auto* link = static_cast<FIELD_LINK*>(argument);
    int steps = -dy;
    if (auto* display = dynamic_cast<NUMBER_DISPLAY_FIELD*>(link))
        steps = display->direction < 0 ? dy : -dy;
    if (steps)
        link->page->fieldStepped(link, steps, 0);
    return 1;
}

// Press and repeat have to be swapped together, or a held arrow would turn round after its first
// step. The drag callback is the same either way, since DragLink finds the direction itself. The
// link is passed as a FIELD_LINK pointer, the type the callbacks cast back to.
void WireBar(SLIDER_BAR* bar, FIELD_LINK* link, bool reversed)
{
    bar->setOwner(link);
    bar->up->setPressCallback(reversed ? &StepLink<-1> : &StepLink<1>);
    bar->up->setRepeatCallback(reversed ? &StepLink<-1> : &StepLink<1>);
    bar->down->setPressCallback(reversed ? &StepLink<1> : &StepLink<-1>);
    bar->down->setRepeatCallback(reversed ? &StepLink<1> : &StepLink<-1>);
    bar->thumb->setDragCallback(&DragLink);
    bar->up->setClickCallback(&ReleaseLink, link);
    bar->down->setClickCallback(&ReleaseLink, link);
    bar->thumb->setClickCallback(&ReleaseLink, link);
}

// The argument must have been a PARAMETER_FIELD pointer when it became void, which is why the
// constructors cast this before registering the callback.
void ApplyField(void* argument)
{
    static_cast<PARAMETER_FIELD*>(argument)->apply();
}

void ApplyChoice(void* argument)
{
    auto* field = static_cast<SLIDER_PARAMETER_FIELD*>(argument);
    // A field without a parse callback, such as a read-only one, stops here, before the page is
    // told of any change.
    if (!field->parse)
        return;
    // Set before the page is called, so that an update made from there already rewrites the text;
    // input that was refused is then replaced by the diamond's own text.
    field->flags |= FIELD_EDITED;
    field->page->beginChange();
    field->page->applyText(field, field->field->getValue().c_str());
}

void SourceChosen(void* argument, int index)
{
    auto* field = static_cast<PARAMETER_FIELD*>(argument);
    // The source has to be current before the page hears of it, because the page's update reads
    // through the current source.
    field->chooseSource(index);
    field->page->sourceChosen(field);
}

int FieldToggled(void* argument)
{
    auto* field = static_cast<NUMBER_DISPLAY_FIELD*>(argument);
    if (field->toggled)
        field->toggled(field->toggledUser, field->toggle->isChecked() ? 1 : 0);
    return 1;
}

}  // namespace

// A null and an empty string count as different here; callers that want them equal turn the null
// into "" first.
bool SameText(const char* a, const char* b)
{
    if (a == b)
        return true;
    return a && b && std::strcmp(a, b) == 0;
}

// ---- FIELD_LINK / PARAMETER_PAGE -------------------------------------------------------------------

FIELD_LINK::FIELD_LINK(PARAMETER_PAGE* owner) : page(owner)
{
    // The page must not be null here. Only the list pointers are touched, as the derived field is
    // not yet constructed and its virtual methods cannot be used.
    page->insertLink(this);
}

FIELD_LINK::~FIELD_LINK()
{
    if (page)
        page->removeLink(this);
}

int FIELD_LINK::applyText(DIAMOND_ENTRY*, DIAMOND_PRICE*, const char*)
{
    return 0;
}

void FIELD_LINK::setLabelFont(const FontMetrics*) {}

PARAMETER_PAGE::PARAMETER_PAGE(int x, int y, int width, int height, const char* title)
    : EDIT_PANEL(nullptr, x, y, width, height, title)
{
}

PARAMETER_PAGE::PARAMETER_PAGE() = default;

DIAMOND_ENTRY* PARAMETER_PAGE::shownEntry()
{
    return nullptr;
}

void PARAMETER_PAGE::sourceChosen(FIELD_LINK* link)
{
    link->flags |= FIELD_EDITED;
    // The diamond is left null, so the value comes from the entry. With the base shownEntry both
    // are null, and a reader has to answer 0 for that.
    link->update(shownEntry(), nullptr);
}

PARAMETER_PAGE::~PARAMETER_PAGE()
{
    // Each delete unlinks the head through ~FIELD_LINK and removeLink, which moves fieldLinks on
    // and ends the loop. Following next instead would read a deleted field. This runs before the
    // panel base is destroyed, so the controls go while their panel still exists.
    while (fieldLinks)
        delete fieldLinks;
}

void PARAMETER_PAGE::insertLink(FIELD_LINK* link)
{
    link->previous = nullptr;
    link->next = fieldLinks;
    if (fieldLinks)
        fieldLinks->previous = link;
    fieldLinks = link;
}

// With A, B, C in the list, removing B joins A and C; removing A makes B the head. A link that is
// in no list has null neighbours and is not the head, so the call changes nothing.
void PARAMETER_PAGE::removeLink(FIELD_LINK* link)
{
    if (link->previous)
        link->previous->next = link->next;
    else if (fieldLinks == link)
        fieldLinks = link->next;
    if (link->next)
        link->next->previous = link->previous;
    link->previous = link->next = nullptr;
}

// ---- PARAMETER_FIELD -------------------------------------------------------------------------------

PARAMETER_FIELD::PARAMETER_FIELD(PARAMETER_PAGE* owner, int x, int y, const char* text)
    : FIELD_LINK(owner), label(new TEXT_LABEL2(WindowOfPage(owner), x - 2, y + 4, text))
{
}

PARAMETER_FIELD::~PARAMETER_FIELD()
{
    delete label;
}

// The source is copied, but its user pointer is not owned and must stay valid as long as the field
// can call it. The menu is attached once, at the second source; later ones need nothing more,
// since FillSourceMenu reads the list whenever it runs.
void PARAMETER_FIELD::addSource(const NUMBER_SOURCE& source)
{
    // Growing the vector can move the sources, so a pointer from currentSource must not be kept
    // across this call.
    sources.push_back(source);
    if (sources.size() == 1) {
        current = 0;
        label->setText(source.name.c_str());
        if (edit())
            edit()->setEnabled(source.kind != 0);
    }
    // With a second source the field's menu chooses among them.
    if (sources.size() == 2 && edit())
        edit()->setContextMenu(&FillSourceMenu, this);
}

NUMBER_SOURCE* PARAMETER_FIELD::currentSource()
{
    return current >= 0 && current < static_cast<int>(sources.size()) ? &sources[current] : nullptr;
}

const NUMBER_SOURCE* PARAMETER_FIELD::currentSource() const
{
    return current >= 0 && current < static_cast<int>(sources.size()) ? &sources[current] : nullptr;
}

void PARAMETER_FIELD::chooseSource(int i)
{
    if (i < 0 || i >= static_cast<int>(sources.size()))
        return;
    current = i;
    label->setText(sources[i].name.c_str());
    edit()->setEnabled(sources[i].kind != 0);
    // The old source's text is still in the control; the flag makes the next update replace it
    // even if the number is the same.
    flags |= FIELD_EDITED;
}

// A source named "Depth" with short name "pct" and shown text 61.2 gives "Depth : 61.2 : pct", or
// "Depth: 61.2" in a text field. "n/a" also stands for a reader that answers 0. The colours are
// read only because the reader needs somewhere to put them.
std::string PARAMETER_FIELD::sourceMenuText(int i, DIAMOND_ENTRY* entry)
{
    if (i < 0 || i >= static_cast<int>(sources.size()))
        return "";
    const NUMBER_SOURCE& source = sources[i];
    std::string shown = "n/a";
    double v = 0;
    int text = FIELD_TEXT_COLOUR;
    int back = FIELD_BACKGROUND;
    if (source.reader && source.formatter && source.reader(entry, nullptr, source.user, &v, &text, &back)) {
        char out[NUMBER_TEXT_SIZE];
        source.formatter(out, v, source.decimals);
        shown = out;
    }
    if (dynamic_cast<const TEXT_PARAMETER_FIELD*>(this))
        return source.name + ": " + shown;
    std::string item = source.name.empty() ? shown : source.name + " : " + shown;
    if (!source.shortName.empty())
        item += " : " + source.shortName;
    return item;
}

void PARAMETER_FIELD::setLabelFont(const FontMetrics* font)
{
    label->setFont(font ? font : GetDefaultFont());
}

// The index given with each item comes back to SourceChosen, so it has to be the position in
// sources.
void FillSourceMenu(MENU* menu, void* argument)
{
    auto* field = static_cast<PARAMETER_FIELD*>(argument);
    if (field->sources.size() < 2)
        return;
    DIAMOND_ENTRY* entry = field->page->shownEntry();
    for (int i = 0; i < static_cast<int>(field->sources.size()); ++i)
        menu->addCheckValueItem(&SourceChosen, field, i, field->sourceMenuText(i, entry).c_str(),
                                i == field->current ? 1 : 0);
}

void PARAMETER_FIELD::setSourceValue(double v)
{
    // Kept at full precision and before the formatter check, so currentValue is right even when no
    // text can be written and is not rounded to the decimals shown.
    value = v;
    const NUMBER_SOURCE* source = currentSource();
    if (!source || !source->formatter)
        return;
    char shown[NUMBER_TEXT_SIZE];
    source->formatter(shown, v, source->decimals);
    edit()->setText(shown);
}

void PARAMETER_FIELD::apply()
{
    const NUMBER_SOURCE* source = currentSource();
    double typed = 0;
    // The text is read before beginChange, so nothing the page does to the field there can alter
    // the value that is applied.
    if (source && source->parser)
        source->parser(&typed, edit()->getValue().c_str());
    flags |= FIELD_EDITED;
    page->beginChange();
    page->applyValue(this, typed);
}

int PARAMETER_FIELD::applyDelta(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta)
{
    NUMBER_SOURCE* source = currentSource();
    // Kind 0 is refused even when a stepper is present: the bar is wired for every source, and
    // this check is what keeps a read-only one unchanged by steps. The delta goes on unscaled;
    // ApplyRowValue, for one, converts it itself.
    if (!source || !source->stepper || source->kind == 0)
        return 0;
    return source->stepper(entry, diamond, delta, source->user);
}

void PARAMETER_FIELD::update(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond)
{
    const NUMBER_SOURCE* source = currentSource();
    if (!source || !source->reader)
        return;
    double v = 0;
    int text = FIELD_TEXT_COLOUR;
    int back = FIELD_BACKGROUND;
    const bool present = source->reader(entry, diamond, source->user, &v, &text, &back) != 0;
    // Leaving here without touching the control keeps half-typed text alive through a refresh that
    // brings nothing new. When there was no value before and is none now, the numbers are not
    // compared.
    if (!(flags & FIELD_EDITED) && present == hasValue && (!present || v == value) && text == textColour &&
        back == background)
        return;
    textColour = text;
    background = back;
    hasValue = present;
    EDIT* field = edit();
    field->setColors(text, back, back, text);
    if (present) {
        setSourceValue(v);
    } else {
        // The empty text tells a missing value from a real zero, while currentValue answers 0 for
        // both.
        value = 0;
        field->setText("");
    }
    field->textBox->redraw();
    flags &= ~FIELD_EDITED;
}

// ---- NUMBER_PARAMETER_FIELD ------------------------------------------------------------------------

NUMBER_PARAMETER_FIELD::NUMBER_PARAMETER_FIELD(PARAMETER_PAGE* owner, int x, int y, const char* text, int width)
    : PARAMETER_FIELD(owner, x, y, text), slider(new NUMBER_SLIDER(owner, x, y, width, 0))
{
    slider->setStandardHeight();
    // Practically no limit in the control itself; bounds belong to the source's stepper, as in
    // ParameterRowApply.
    slider->setRange(-1e300, 1e300);
    slider->setText("");
    slider->setCallback(&ApplyField, static_cast<PARAMETER_FIELD*>(this));
    WireBar(slider->bar, this, false);
}

NUMBER_PARAMETER_FIELD::~NUMBER_PARAMETER_FIELD()
{
    delete slider;
}

double NUMBER_PARAMETER_FIELD::stepSize() const
{
    // Read through the pointer at each call, so a new step choice takes effect at once; the value
    // pointed to must outlive the field.
    return stepSource ? *stepSource : 1.0;
}

EDIT* NUMBER_PARAMETER_FIELD::edit() const
{
    return slider;
}

void NUMBER_PARAMETER_FIELD::show()
{
    label->attach();
    slider->attach();
}

void NUMBER_PARAMETER_FIELD::addToPage(PAGE_CONTROLS& list)
{
    list.addControl(label);
    list.addEdit(slider);
}

void NUMBER_PARAMETER_FIELD::hide()
{
    label->detach();
    slider->detach();
}

// ---- NUMBER_DISPLAY_FIELD --------------------------------------------------------------------------

NUMBER_DISPLAY_FIELD::NUMBER_DISPLAY_FIELD(PARAMETER_PAGE* owner, int x, int y, const char* text, int w, TOGGLED fn,
                                           void* user)
    : NUMBER_PARAMETER_FIELD(owner, x + w + 24, y, text, w),
      display(new NUMBER_DISPLAY(owner, x, y, w)),
      toggle(new TOGGLE_BUTTON(WindowOfPage(owner), 0, x + w + 2, y + 2, 20, 20, &FieldToggled, &FieldToggled, this)),
      toggled(fn),
      toggledUser(user)
{
    display->setDecimals(0);
    display->setValueText(0);
    // The base put the label before the number field, and it belongs before the display. With x =
    // 10 and w = 64 the display starts at 10, the toggle at 76 and the number field at 98, and the
    // label moves from 96 to 8.
    label->setBounds(x - 2, y + 4, label->width(), label->height());
}

NUMBER_DISPLAY_FIELD::~NUMBER_DISPLAY_FIELD()
{
    delete toggle;
    delete display;
}

void NUMBER_DISPLAY_FIELD::update(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond)
{
    // Taken first because the base update clears the flag when it writes; the display would
    // otherwise miss the forced rewrite after an edit.
    const bool edited = (flags & FIELD_EDITED) != 0;
    NUMBER_PARAMETER_FIELD::update(entry, diamond);
    if (displayText) {
        int text = FIELD_TEXT_COLOUR;
        int back = FIELD_BACKGROUND;
        const char* shown = displayText(entry, diamond, displayUser, &text, &back);
        if (edited || !SameText(shown, display->getText()) || text != displayColour || back != displayBackground) {
            displayColour = text;
            displayBackground = back;
            display->setColors(text, back, back, text);
            display->setText(shown ? shown : "");
            display->textBox->redraw();
        }
    }
    if (toggleState) {
        // Only the lowest bit counts, so an answer of 2 is off and 3 is on.
        const int on = toggleState(entry, diamond, displayUser) & 1;
        if (on != (toggle->isChecked() ? 1 : 0)) {
            toggle->setState(on ? WIDGET_PRESSED : 0);
            toggle->redraw();
        }
    }
}

void NUMBER_DISPLAY_FIELD::show()
{
    NUMBER_PARAMETER_FIELD::show();
    display->attach();
    toggle->attach();
}

void NUMBER_DISPLAY_FIELD::addToPage(PAGE_CONTROLS& list)
{
    NUMBER_PARAMETER_FIELD::addToPage(list);
    list.addEdit(display);
    list.addControl(toggle);
}

void NUMBER_DISPLAY_FIELD::hide()
{
    NUMBER_PARAMETER_FIELD::hide();
    display->detach();
    toggle->detach();
}

void NUMBER_DISPLAY_FIELD::reverseDirection()
{
    // Both statements are needed: the direction turns drags round, the wiring turns the arrows. A
    // second call leaves the field reversed.
    direction = -1;
    WireBar(slider->bar, this, true);
}

// ---- TEXT_PARAMETER_FIELD --------------------------------------------------------------------------

TEXT_PARAMETER_FIELD::TEXT_PARAMETER_FIELD(PARAMETER_PAGE* owner, int x, int y, const char* text, int width)
    : PARAMETER_FIELD(owner, x, y, text), field(new EDIT(owner, x, y, width, 32, 0))
{
    field->setHeight(20);
    field->setCallback(&ApplyField, static_cast<PARAMETER_FIELD*>(this));
}

TEXT_PARAMETER_FIELD::~TEXT_PARAMETER_FIELD()
{
    delete field;
}

void TEXT_PARAMETER_FIELD::show()
{
    label->attach();
    field->attach();
}

void TEXT_PARAMETER_FIELD::addToPage(PAGE_CONTROLS& list)
{
    list.addControl(label);
    list.addEdit(field);
}

void TEXT_PARAMETER_FIELD::hide()
{
    label->detach();
    field->detach();
}

// ---- SLIDER_PARAMETER_FIELD ------------------------------------------------------------------------

SLIDER_PARAMETER_FIELD::SLIDER_PARAMETER_FIELD(PARAMETER_PAGE* owner, int x, int y, const char* text)
    : FIELD_LINK(owner),
      field(new EDIT(owner, x, y, 64, 32, 0)),
      bar(new SLIDER_BAR(WindowOfPage(owner), x + 66, y)),
      label(new TEXT_LABEL2(WindowOfPage(owner), x - 2, y + 4, text))
{
    field->setHeight(20);
    bar->layoutSmall();
    field->setCallback(&ApplyChoice, this);
    WireBar(bar, this, false);
}

SLIDER_PARAMETER_FIELD::~SLIDER_PARAMETER_FIELD()
{
    delete label;
    delete bar;
    delete field;
}

// Replaces all the callbacks, parse included, so setReadOnly has to come after this call or typing
// would be accepted again.
void SLIDER_PARAMETER_FIELD::setCallbacks(FIELD_TEXT textFn, FIELD_STEPPER stepFn, FIELD_PARSE parseFn, void* data)
{
    text = textFn;
    step = stepFn;
    parse = parseFn;
    user = data;
}

void SLIDER_PARAMETER_FIELD::setReadOnly()
{
    // The step callback stays, so the arrows can still change the value.
    field->setEnabled(false);
    parse = nullptr;
}

void SLIDER_PARAMETER_FIELD::setLabelFont(const FontMetrics* font)
{
    label->setFont(font ? font : GetDefaultFont());
}

void SLIDER_PARAMETER_FIELD::update(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond)
{
    if (!text)
        return;
    int colour = FIELD_TEXT_COLOUR;
    int back = FIELD_BACKGROUND;
    const char* shown = text(entry, diamond, user, &colour, &back);
    std::string now = field->getValue();
    // The comparison is with the text now in the control, not with a remembered one, so typed text
    // that differs is overwritten even without the flag. A null answer counts as empty text.
    if (!(flags & FIELD_EDITED) && SameText(shown ? shown : "", now.c_str()) && colour == textColour &&
        back == background)
        return;
    textColour = colour;
    background = back;
    field->setColors(colour, back, back, colour);
    field->setText(shown ? shown : "");
    field->textBox->redraw();
    flags &= ~FIELD_EDITED;
}

int SLIDER_PARAMETER_FIELD::applyText(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, const char* typed)
{
    return parse ? parse(entry, diamond, typed, user) : 0;
}

int SLIDER_PARAMETER_FIELD::applyDelta(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta)
{
    // Halves round away from zero: 1.5 becomes 2 and -1.5 becomes -2, while 0.4 becomes 0 and is
    // still passed on.
    return step ? step(entry, diamond, std::round(delta), user) : 0;
}

void SLIDER_PARAMETER_FIELD::show()
{
    label->attach();
    field->attach();
    bar->attach();
}

void SLIDER_PARAMETER_FIELD::addToPage(PAGE_CONTROLS& list)
{
    list.addControl(label);
    list.addEdit(field);
    list.addControl(bar->up);
    list.addControl(bar->thumb);
    list.addControl(bar->down);
}

void SLIDER_PARAMETER_FIELD::hide()
{
    label->detach();
    field->detach();
    bar->detach();
}
