/*
 * Provides two editors for the marking panel's draw line template: a fixed grid of on/off flags
 * with dash styles, and a free list of lines with fields for the selected one. Both work on the
 * template's counted value list, reading and writing by numeric id. A change is written there
 * first, and the callback each editor advises then redraws from the stored values, so the controls
 * are a view and not the data. Each editor holds its own reference to the values and unadvises
 * before its controls go. OpenTemplateEditor decides which of the two is shown.
 */
#include "Marking/panel/TemplateEditors.h"

#include "Device/PanelPositions.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessValues.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "mainlib/TerminalOutput.h"
#include "report/Sounds.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The index is the stored style number, so the order must not change.
const char* const kDashStyleNames[8] = {"Solid",        "Dotted",        "Dashed",        "Long Dashed",
                                        "Double Solid", "Double Dotted", "Double Dashed", "Double Long Dashed"};

// The style picture: one tile of "System\LineModes.bmp".
class STYLE_TILE : public WIDGET {
public:
    STYLE_TILE(DesktopWindow* window, int x, int y, WIDGET_CALLBACK click, void* argument)
        : WIDGET(window, nullptr, x, y, 36, 20, click, argument, nullptr), tile("System\\LineModes.bmp", 36, 20)
    {
    }
    void draw(IMAGE_CANVAS* canvas) override
    {
        // The rectangle is taken from the widget's box at every draw, so the picture follows when
        // the box has moved.
        tile.setRect(box.left, box.top, 36, 20);
        tile.draw(canvas, 0);
    }
    BITMAP_TILE tile;
};

struct FORM_ROW_TEXT {
    const char* text;
    int flagId;  // of diamond 1 (the blocks after it add 8)
    int styleId;
};

// Ids for the first block; a block b adds 8 * b to both. "Culet form" in the third block has flag
// 2 + 16 = 18 and style 40 + 16 = 56. Four blocks use flags 2 to 33 and styles 40 to 71, and the
// layer rows go on from 34 and 72.
const FORM_ROW_TEXT kDiamondRows[8] = {
    {"Table plane", 6, 44},          {"Culet form", 2, 40},
    {"Culet plane", 3, 41},          {"Girdle form (crown)", 4, 42},
    {"Girdle form (pavilion)", 5, 43}, {"Girdle plane (pavilion)", 7, 45},
    {"Girdle plane (medium)", 8, 46},  {"Girdle plane (crown)", 9, 47},
};

// Blocks are 180 apart: 18 for the heading, eight rows of 20 and a gap of 2. The last one ends at
// 542 + 18 + 160 = 720, the content height given to the scroller.
const struct {
    const char* text;
    const char* name;
    int y;
} kDiamondHeadings[4] = {
    {"Burn lines for 1st diamond", "_diamond1", 2},
    {"Burn lines for 2nd diamond", "_diamond2", 182},
    {"Burn lines for 3rd diamond", "_diamond3", 362},
    {"Burn lines for other diamonds", "_diamond4", 542},
};

const struct {
    const char* text;
    const char* name;
    int y;
} kLayerHeadings[3] = {
    {"Burn lines for 1st Layer", "_layer1", 2},
    {"Burn lines for 2nd Layer", "_layer2", 62},
    {"Burn lines for other Layers", "_layer3", 122},
};

FORM_LINES_PANEL::ROW* FormRow(void* argument)
{
    return static_cast<FORM_LINES_PANEL::ROW*>(argument);
}

int FormBoxClicked(void* argument)
{
    FormRow(argument)->panel->setFlagFromBox(*FormRow(argument));
    return 0;
}

int FormDecrease(void* argument)
{
    FormRow(argument)->panel->stepStyle(*FormRow(argument), -1);
    return 0;
}

int FormIncrease(void* argument)
{
    FormRow(argument)->panel->stepStyle(*FormRow(argument), 1);
    return 0;
}

void SetArrowStyle(BUTTON* arrow, int style)
{
    // The look is made on the first call and kept by the arrow, so later hovers change only its
    // style.
    CONTROL_LOOK* look = arrow->getLook();
    if (!look) {
        look = new CONTROL_LOOK;
        arrow->setLook(look);
    }
    look->setStyle(style);
    arrow->redraw();
}

// The mouse over an arrow (data: the arrow) or over the style picture
// (data: the row, extra set: both arrows) raises them; leaving flattens.
int FormArrowHover(int event, void*, void* data, void* extra)
{
    // The handler is registered for enter and leave alone, so anything but enter means the mouse
    // has left.
    const int style = event == CONTROL_MOUSE_ENTER ? HOVER_STYLE : 0;
    if (extra) {
        SetArrowStyle(FormRow(data)->decrease, style);
        SetArrowStyle(FormRow(data)->increase, style);
    } else {
        SetArrowStyle(static_cast<BUTTON*>(data), style);
    }
    return 0;
}

void FormValuesChanged(void* data, int id, int type)
{
    auto* panel = static_cast<FORM_LINES_PANEL*>(data);
    // Only reports of type 2 lead to a redraw.
    if (type != 2)
        return;
    // Flags 2 to 39 cover every row the constructor makes. A row answers to either of its ids, so
    // a report for style 56 refreshes the row with flag 18.
    for (int flag = 2; flag <= 39; ++flag)
        if (FORM_LINES_PANEL::ROW* r = panel->row(flag); r && (r->flagId == id || r->styleId == id))
            panel->refreshRow(*r);
}

int ReadInt(COUNTED_CALLBACK_LIST* values, int id)
{
    int v = 0;
    // getValue answers 0 for success; a value that cannot be read counts as 0.
    return values->getValue(id, PROPERTY_INT, &v) == 0 ? v : 0;
}

}  // namespace

const char* DashStyleName(int style)
{
    // The range test comes before the table access, so a style of -1 or 8 reads as "n/a".
    return style >= 0 && style < 8 ? kDashStyleNames[style] : "n/a";
}

// ---- Form-lines panel ------------------------------------------------------------------------

FORM_LINES_PANEL::FORM_LINES_PANEL(COUNTED_CALLBACK_LIST* values) : values_(values)
{
    // The panel's own reference, given back at the end of the destructor; OpenTemplateEditor
    // releases the one it holds soon after construction.
    values_->addRef();
    setRect(0, 0, 512, 256);
    scroller_ = new SCROLL_VIEW(getWindow(), 8, 28, 496, 220);
    scroller_->attach();
    scroller_->setContentSize(488, 720);
    for (int b = 0; b < 4; ++b) {
        auto* heading = new TEXT_LABEL(getWindow(), 8, kDiamondHeadings[b].y, kDiamondHeadings[b].text);
        scroller_->addChild(heading, nullptr);
        headings_.push_back(heading);
        addControl(heading, kDiamondHeadings[b].name);
        for (int i = 0; i < 8; ++i)
            addRow(8, kDiamondHeadings[b].y + 18 + 20 * i, kDiamondRows[i].text, kDiamondRows[i].flagId + 8 * b,
                   kDiamondRows[i].styleId + 8 * b);
    }
    // The layer blocks form the right-hand column. Each takes two flags and two styles: layer
    // block 1 has flags 36 and 37 and styles 74 and 75.
    for (int l = 0; l < 3; ++l) {
        auto* heading = new TEXT_LABEL(getWindow(), 248, kLayerHeadings[l].y, kLayerHeadings[l].text);
        scroller_->addChild(heading, nullptr);
        headings_.push_back(heading);
        addControl(heading, kLayerHeadings[l].name);
        addRow(248, kLayerHeadings[l].y + 18, "Medium line", 34 + 2 * l, 72 + 2 * l);
        addRow(248, kLayerHeadings[l].y + 38, "Both lines", 35 + 2 * l, 73 + 2 * l);
    }
    scroller_->layout();
    // Advised last, when all rows exist and have been filled once by addRow.
    values_->advise(&FormValuesChanged, this);
}

FORM_LINES_PANEL::~FORM_LINES_PANEL()
{
    // Comes first, so that no change report can reach rows that are being deleted.
    values_->unadvise(&FormValuesChanged, this);
    for (ROW* r : rows_) {
        // These four controls were given no name in the panel, so they are deleted here, each
        // after leaving the scroller.
        for (Control* c : {static_cast<Control*>(r->box), static_cast<Control*>(r->decrease),
                           static_cast<Control*>(r->picture), static_cast<Control*>(r->increase)}) {
            scroller_->removeChild(c);
            delete c;
        }
        delete r;
    }
    for (TEXT_LABEL* h : headings_)
        scroller_->removeChild(h);  // the panel deletes them by name
    delete scroller_;
    // Has to follow unadvise, which still uses the list.
    values_->release();
}

void FORM_LINES_PANEL::addRow(int x, int y, const char* text, int flagId, int styleId)
{
    // The row is the argument of its own controls' callbacks, so it must stay at one address; that
    // is why rows_ holds pointers to separately allocated rows.
    auto* r = new ROW{this, flagId, styleId, nullptr, nullptr, nullptr, nullptr, 0, 0};
    DesktopWindow* w = getWindow();
    r->box = new CHECK_BOX(w, x, y + 2, &FormBoxClicked, &FormBoxClicked, r, text);
    r->decrease = new BUTTON(w, x + 168, y, 12, 20, nullptr, &FormDecrease, r);
    r->decrease->setText("<");
    // Arrow, picture and arrow sit edge to edge: 168 + 12 = 180 and 180 + 36 = 216.
    r->picture = new STYLE_TILE(w, x + 180, y, &FormBoxClicked, r);
    r->increase = new BUTTON(w, x + 216, y, 12, 20, nullptr, &FormIncrease, r);
    r->increase->setText(">");
    for (int event : {CONTROL_MOUSE_ENTER, CONTROL_MOUSE_LEAVE}) {
        for (BUTTON* arrow : {r->decrease, r->increase})
            arrow->addEventHandler(event, &FormArrowHover, arrow, nullptr, nullptr);
        // The row goes in as extra as well, purely as the mark by which FormArrowHover knows to
        // change both arrows; the arrows' own handlers pass null there.
        r->picture->addEventHandler(event, &FormArrowHover, r, r, nullptr);
    }
    SetArrowStyle(r->decrease, 0);
    SetArrowStyle(r->increase, 0);
    for (Control* c : {static_cast<Control*>(r->box), static_cast<Control*>(r->decrease),
                       static_cast<Control*>(r->picture), static_cast<Control*>(r->increase)})
        scroller_->addChild(c, nullptr);
    rows_.push_back(r);
    refreshRow(*r);
}

FORM_LINES_PANEL::ROW* FORM_LINES_PANEL::row(int flagId)
{
    for (ROW* r : rows_)
        if (r->flagId == flagId)
            return r;
    return nullptr;
}

void FORM_LINES_PANEL::refreshRow(ROW& r)
{
    const int flag = ReadInt(values_, r.flagId);
    const int style = ReadInt(values_, r.styleId);
    r.box->setState(flag ? WIDGET_PRESSED : 0);
    // The picture file has the switched-on look in column 0 and the switched-off one in column 1,
    // with the style as the row. Flag 1 with style 3 shows tile (0, 3), flag 0 with the same style
    // tile (1, 3).
    const int column = flag == 0 ? 1 : 0;
    static_cast<STYLE_TILE*>(r.picture)->tile.setSourceRect(column, style, column, style);
    r.tileColumn = column;
    r.tileRow = style;
    r.box->redraw();
    r.picture->redraw();
}

void FORM_LINES_PANEL::setFlagFromBox(ROW& r)
{
    // The box has already changed when this runs, so its state is the wanted value, not the one to
    // invert.
    const int on = r.box->isChecked() ? 1 : 0;
    values_->setValue(r.flagId, PROPERTY_INT, &on);
}

void FORM_LINES_PANEL::stepStyle(ROW& r, int delta)
{
    int style = 0;
    // Without a readable style there is nothing to step from, and the flag stays as it is too.
    if (values_->getValue(r.styleId, PROPERTY_INT, &style) != 0)
        return;
    const int next = style + delta;
    // No range is checked here; the value list decides by refusing. The row is then redrawn from
    // the stored style and the error sound played.
    if (values_->setValue(r.styleId, PROPERTY_INT, &next) != 0) {
        refreshRow(r);
        PlaySoundSync("System\\Error.wav");
    }
    // Stepping a style also switches its line on, so the chosen style becomes visible at once.
    // This follows a refused step as well.
    const int on = 1;
    values_->setValue(r.flagId, PROPERTY_INT, &on);
}

// ---- Line-list editor ------------------------------------------------------------------------

namespace {

LINE_LIST_PANEL* ListPanel(void* argument)
{
    return static_cast<LINE_LIST_PANEL*>(argument);
}

void ListValuesChanged(void* data, int id, int type)
{
    if (type != 2)
        return;
    LINE_LIST_PANEL* panel = ListPanel(data);
    // Id 83 carries one line's record, so the fields at the right are enough. Ids 84 to 90 can
    // alter the number, order or names of the lines and need the whole list.
    if (id == 83)
        panel->showSelectedLine();
    else if (id >= 84 && id <= 90)
        panel->rebuildList();
}

int ListRowToggled(void* argument)
{
    // The argument names the row by index, not by pointer, so it stays right as long as rows_
    // changes only at its end.
    auto* a = static_cast<LINE_LIST_PANEL::ROW_ARGUMENT*>(argument);
    a->panel->rowToggled(a->row);
    return 0;
}

int ListRowChosen(void* argument)
{
    auto* a = static_cast<LINE_LIST_PANEL::ROW_ARGUMENT*>(argument);
    a->panel->select(a->row);
    return 0;
}

int ListUp(void* p)
{
    ListPanel(p)->moveLine(-1);
    return 0;
}

int ListDown(void* p)
{
    ListPanel(p)->moveLine(1);
    return 0;
}

int ListRemove(void* p)
{
    ListPanel(p)->removeLine();
    return 0;
}

int ListNew(void* p)
{
    ListPanel(p)->addLine();
    return 0;
}

void ListNameTyped(void* p)
{
    ListPanel(p)->nameTyped();
}

void ListOffsetTyped(void* p)
{
    ListPanel(p)->offsetTyped();
}

void ListObjectStepped(void* p)
{
    ListPanel(p)->objectStepped();
}

void ListLineStepped(void* p)
{
    ListPanel(p)->lineStepped();
}

void ListDashStepped(void* p)
{
    ListPanel(p)->dashStepped();
}

const char* ListObjectText(void* p, int)
{
    return ListPanel(p)->objectText();
}

const char* ListLineText(void* p, int)
{
    return ListPanel(p)->lineText();
}

const char* ListDashText(void* p, int)
{
    return DashStyleName(ListPanel(p)->workingLine().style);
}

// Tells the three kind boxes apart in their common callback. Each box's argument is freed in the
// panel's destructor.
struct KIND_ARGUMENT {
    LINE_LIST_PANEL* panel;
    int kind;
};

int ListKindChosen(void* argument)
{
    auto* a = static_cast<KIND_ARGUMENT*>(argument);
    a->panel->targetKindChosen(a->kind);
    return 0;
}

// The offered styles of a kind and whether style is one of them (its
// index in pos).
bool OfferedStyle(const TEMPLATE_LINE_KIND* kind, int style, int* pos)
{
    if (!kind)
        return false;
    // The style table ends at the first negative entry. With styles 0, 2, -1 the style 2 is found
    // at position 1: sliders work with positions, the template stores styles. When nothing
    // matches, pos is left untouched, so callers preset it.
    for (int i = 0; kind->styles[i] >= 0; ++i)
        if (kind->styles[i] == style) {
            if (pos)
                *pos = i;
            return true;
        }
    return false;
}

int OfferedCount(const TEMPLATE_LINE_KIND* kind)
{
    int n = 0;
    // Uses the same negative end mark; a null kind offers 0 styles.
    while (kind && kind->styles[n] >= 0)
        ++n;
    return n;
}

// The row of the line's kind in its target kind's table, or -1.
int KindPosition(const TEMPLATE_LINE& line)
{
    // Searches only the table of the line's own target kind, so a code that belongs to another
    // target kind gives -1.
    int count = 0;
    const TEMPLATE_LINE_KIND* rows = TemplateLineKinds(line.targetKind, count);
    for (int i = 0; i < count; ++i)
        if (rows[i].code == line.kind)
            return i;
    return -1;
}

BUTTON* ListButton(LINE_LIST_PANEL* panel, int x, const char* text, WIDGET_CALLBACK action, const char* name)
{
    auto* b = new BUTTON(panel->getWindow(), x, 228, 64, 20, nullptr, action, panel);
    b->setText(text);
    b->attach();
    panel->addControl(b, name);
    return b;
}

SPIN_SLIDER* ListSpinner(LINE_LIST_PANEL* panel, int y, SPIN_TEXT text, SLIDER_CALLBACK stepped, const char* name)
{
    auto* s = new SPIN_SLIDER(panel, 336, y, 152, 0);
    s->setStandardHeight();
    // The slider shows the callback's text instead of its number, which lets it step through
    // names.
    s->setTextCallback(text, panel);
    s->setCallback(stepped, panel);
    panel->addValueField(s, name);
    return s;
}

void ListLabel(LINE_LIST_PANEL* panel, int y, const char* text, const char* name)
{
    auto* l = new TEXT_LABEL(panel->getWindow(), 272, y, text);
    l->attach();
    panel->addControl(l, name);
}

}  // namespace

LINE_LIST_PANEL::LINE_LIST_PANEL(COUNTED_CALLBACK_LIST* values) : values_(values)
{
    values_->addRef();
    setRect(0, 0, 512, 256);
    list_ = new SCROLL_VIEW(getWindow(), 8, 28, 256, 200);
    list_->attach();
    up_ = ListButton(this, 8, "Up", &ListUp, "lineUp");
    down_ = ListButton(this, 72, "Down", &ListDown, "lineDown");
    remove_ = ListButton(this, 136, "Remove", &ListRemove, "lineRemove");
    // The one button whose pointer is not kept: it is available whatever is selected, so
    // rebuildList has no state to set on it.
    ListButton(this, 200, "New", &ListNew, "lineNew");
    ListLabel(this, 30, "Name:", "s_lineName");
    name_ = new EDIT(this, 336, 28, 168, 79, 0);
    name_->setCallback(&ListNameTyped, this);
    addValueField(name_, "lineName");
    static const char* const kKindTexts[3] = {"Diamond", "Layer", "Bound"};
    static const char* const kKindNames[3] = {"lineDiamond", "lineLayer", "lineBound"};
    for (int k = 0; k < 3; ++k) {
        auto* a = new KIND_ARGUMENT{this, k};
        kinds_[k] = new CHECK_BOX(getWindow(), 272 + 80 * k, 50, &ListKindChosen, &ListKindChosen, a, kKindTexts[k]);
        // Check boxes drawn as radio buttons. They do not exclude each other by themselves;
        // showSelectedLine presses the one that matches the line and releases the rest.
        kinds_[k]->setPictureFileIndexed("System\\RadioBtn.bmp", 1, 0, 0);
        kinds_[k]->attach();
        addControl(kinds_[k], kKindNames[k]);
    }
    ListLabel(this, 70, "Object:", "s_lineObject");
    object_ = ListSpinner(this, 68, &ListObjectText, &ListObjectStepped, "lineObject");
    // The value serves mainly to show the direction of a step; objectStepped works out the new
    // target.
    object_->setRange(0, 1000);
    ListLabel(this, 90, "Line:", "s_lineKind");
    line_ = ListSpinner(this, 88, &ListLineText, &ListLineStepped, "lineKind");
    ListLabel(this, 110, "Dashed:", "s_lineDashed");
    dash_ = ListSpinner(this, 108, &ListDashText, &ListDashStepped, "lineDashed");
    ListLabel(this, 130, "Offset:", "s_lineOffset");
    offset_ = new NUMBER_EDIT(this, 336, 128, 168);
    offset_->setDecimals(3);
    offset_->setCallback(&ListOffsetTyped, this);
    addValueField(offset_, "lineOffset");
    values_->advise(&ListValuesChanged, this);
    // Fills the list and the fields for the first time, since no change report has come yet.
    rebuildList();
}

LINE_LIST_PANEL::~LINE_LIST_PANEL()
{
    values_->unadvise(&ListValuesChanged, this);
    delete list_;
    for (ROW& r : rows_) {
        delete r.box;
        delete r.text;
        delete r.argument;
    }
    // Read through the boxes, so this has to happen while they still exist.
    for (CHECK_BOX* k : kinds_)
        delete static_cast<KIND_ARGUMENT*>(k->argument);
    values_->release();
}

bool LINE_LIST_PANEL::readSelected(TEMPLATE_LINE& line)
{
    // Size and number are the request: they tell the value list which line to fill in. The
    // caller's line is reset even when the read fails, so it must not be used after a false
    // result.
    line = TEMPLATE_LINE{};
    line.size = DRAW_LINE_TEMPLATE_LINE_BYTES;
    line.number = selected_;
    return values_->getValue(83, PROPERTY_POINTER, &line) == 0;
}

bool LINE_LIST_PANEL::writeLine(const TEMPLATE_LINE& line)
{
    // The copy is stamped with the selected number, so an edit goes to the selected line whatever
    // number the caller's record carries.
    TEMPLATE_LINE record = line;
    record.size = DRAW_LINE_TEMPLATE_LINE_BYTES;
    record.number = selected_;
    return values_->setValue(83, PROPERTY_POINTER, &record) == 0;
}

const char* LINE_LIST_PANEL::rowText(int i) const
{
    // The index is not checked; it must be below the number of rows built.
    return rows_[static_cast<size_t>(i)].text->getText();
}

bool LINE_LIST_PANEL::rowChecked(int i) const
{
    return rows_[static_cast<size_t>(i)].box->isChecked();
}

void LINE_LIST_PANEL::rebuildList()
{
    int count = 0;
    // An unreadable or negative count empties the list instead of leaving old rows behind.
    if (values_->getValue(82, PROPERTY_INT, &count) != 0 || count < 0)
        count = 0;
    // Rows are reused and dropped only from the end. That keeps each argument's index equal to its
    // position, and a click that leads here through select does not delete the very button being
    // handled, because the count is unchanged.
    while (static_cast<int>(rows_.size()) > count) {
        ROW& r = rows_.back();
        list_->removeChild(r.box);
        list_->removeChild(r.text);
        delete r.box;
        delete r.text;
        delete r.argument;
        rows_.pop_back();
    }
    while (static_cast<int>(rows_.size()) < count) {
        const int i = static_cast<int>(rows_.size());
        const int y = 2 + 20 * i;
        auto* a = new ROW_ARGUMENT{this, i};
        auto* box = new SMALL_CHECK_BOX(getWindow(), 4, y, &ListRowToggled, &ListRowToggled, a);
        auto* text = new BUTTON(getWindow(), 24, y - 2, 192, 20, nullptr, &ListRowChosen, a);
        list_->addChild(box, nullptr);
        list_->addChild(text, nullptr);
        rows_.push_back(ROW{box, text, a});
    }
    for (int i = 0; i < count; ++i) {
        ROW& r = rows_[static_cast<size_t>(i)];
        TEMPLATE_LINE line{};
        line.size = DRAW_LINE_TEMPLATE_LINE_BYTES;
        line.number = i;
        // A line that cannot be read keeps its row, shown as "n/a" with the box disabled, so row
        // numbers still match line numbers.
        const bool read = values_->getValue(83, PROPERTY_POINTER, &line) == 0;
        r.text->setText(read ? line.name : "n/a");
        r.box->setState(read && line.enabled ? WIDGET_PRESSED : 0);
        r.box->enable(read);
        const int colour = i == selected_ ? 176 : 184;
        r.text->setColors(colour, colour);
    }
    list_->setContentSize(232, 20 * count + 2);
    list_->layout();
    up_->enable(selected_ > 0 && selected_ < count);
    down_->enable(selected_ >= 0 && selected_ < count - 1);
    remove_->enable(selected_ >= 0 && selected_ < count);
    showSelectedLine();
}

const char* LINE_LIST_PANEL::objectText()
{
    const char* kind = work_.targetKind == 0   ? "Diamond"
                       : work_.targetKind == 1 ? "Layer"
                       : work_.targetKind == 2 ? "Bound"
                                               : "Unknown";
    // Numbers are stored from 0 and shown from 1: target kind 1, number 2 with following reads
    // "Layer 3+".
    char text[64];
    std::snprintf(text, sizeof text, "%s %i%s", kind, work_.targetNumber + 1, work_.andFollowing ? "+" : "");
    // Kept in a member because the slider gets a bare pointer; it holds until the next call.
    objectText_ = text;
    return objectText_.c_str();
}

const char* LINE_LIST_PANEL::lineText()
{
    const int pos = KindPosition(work_);
    const TEMPLATE_LINE_KIND* kind = FindTemplateLineKind(work_.kind);
    // The style test also fails for a null kind, so the name below is read only from a kind that
    // was found.
    if (pos < 0 || !OfferedStyle(kind, work_.style, nullptr))
        return "n/a";
    return kind->name;
}

void LINE_LIST_PANEL::showSelectedLine()
{
    if (showing_)
        return;
    // While this is set, the three stepped handlers return at once, so setting the sliders here
    // cannot be taken for user input and written back. It also stops a nested call.
    showing_ = true;
    TEMPLATE_LINE line;
    // If the line cannot be read, the fields go on showing the last one that could.
    if (readSelected(line))
        work_ = line;
    name_->setText(work_.name);
    for (int k = 0; k < 3; ++k)
        kinds_[k]->setState(work_.targetKind == k ? WIDGET_PRESSED : 0);
    object_->setValue(work_.targetNumber);
    int count = 0;
    TemplateLineKinds(work_.targetKind, count);
    line_->setRange(0, count > 0 ? count - 1 : 0);
    // Both sliders take positions in the offered tables, not stored codes. A line whose kind or
    // style is not offered gives -1.
    line_->setValue(KindPosition(work_));
    const TEMPLATE_LINE_KIND* kind = FindTemplateLineKind(work_.kind);
    const int offered = OfferedCount(kind);
    dash_->setRange(0, offered > 0 ? offered - 1 : 0);
    int pos = -1;
    OfferedStyle(kind, work_.style, &pos);
    dash_->setValue(pos);
    offset_->setValueText(work_.offset);
    showing_ = false;
}

void LINE_LIST_PANEL::showAgain()
{
    showSelectedLine();
}

void LINE_LIST_PANEL::select(int index)
{
    // The index is taken as it comes; rebuildList recolours the rows and sets the buttons to suit
    // it.
    selected_ = index;
    rebuildList();
}

void LINE_LIST_PANEL::nameTyped()
{
    TEMPLATE_LINE line;
    if (!readSelected(line))
        return showAgain();
    // Cut to 79 characters, the limit given to the edit field, and then freed of trailing spaces:
    // "Girdle  " is stored as "Girdle".
    std::string text = name_->getValue().substr(0, 79);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // The whole field is cleared first, so a shorter name leaves no tail of the old one.
    std::memset(line.name, 0, sizeof line.name);
    std::memcpy(line.name, text.data(), text.size());
    if (writeLine(line)) {
        const int none = 0;
        // Id 90 falls in the range that ListValuesChanged answers by rebuilding the list, where
        // the name is shown too; id 83 refreshes only the fields.
        values_->setValue(90, PROPERTY_INT, &none);
    }
}

void LINE_LIST_PANEL::targetKindChosen(int kind)
{
    TEMPLATE_LINE line;
    // Nothing to edit: the clicked box is put back to match the line last shown.
    if (!readSelected(line))
        return showAgain();
    line.targetKind = kind;
    if (!writeLine(line))
        showAgain();
}

void LINE_LIST_PANEL::objectStepped()
{
    if (showing_)
        return;
    TEMPLATE_LINE line;
    if (!readSelected(line))
        return showAgain();
    const int p = object_->getValue();
    const int t = line.targetNumber;
    // One step goes through 3, 3+, 4, 4+. Up from "3" only sets the plus; up from "3+" moves to 4
    // and clears it. Down from "4" goes back to 3 and sets it, down from "3+" only clears it. At
    // the first object the slider cannot go below 0, so "1" stays.
    if (p > t && line.andFollowing)
        line.targetNumber = t + 1;
    else if (p < t && !line.andFollowing)
        line.targetNumber = t - 1;
    if (p != t)
        line.andFollowing = !line.andFollowing;
    if (!writeLine(line))
        showAgain();
    else
        showSelectedLine();
}

void LINE_LIST_PANEL::lineStepped()
{
    if (showing_)
        return;
    TEMPLATE_LINE line;
    if (!readSelected(line))
        return showAgain();
    int count = 0;
    const TEMPLATE_LINE_KIND* rows = TemplateLineKinds(line.targetKind, count);
    const int p = line_->getValue();
    // The position is turned into a code only if the line currently shows a valid kind and style;
    // a line shown as "n/a" is written back unchanged.
    if (p >= 0 && p < count && KindPosition(line) >= 0 && OfferedStyle(FindTemplateLineKind(line.kind), line.style, nullptr))
        line.kind = rows[p].code;
    if (!writeLine(line))
        showAgain();
    else
        showSelectedLine();
}

void LINE_LIST_PANEL::dashStepped()
{
    if (showing_)
        return;
    TEMPLATE_LINE line;
    if (!readSelected(line))
        return showAgain();
    const TEMPLATE_LINE_KIND* kind = FindTemplateLineKind(line.kind);
    const int p = dash_->getValue();
    // As in lineStepped, the slider gives a position: with offered styles 0, 2 the position 1
    // stores style 2.
    if (p >= 0 && p < OfferedCount(kind) && KindPosition(line) >= 0 && OfferedStyle(kind, line.style, nullptr))
        line.style = kind->styles[p];
    if (!writeLine(line))
        showAgain();
    else
        showSelectedLine();
}

void LINE_LIST_PANEL::offsetTyped()
{
    TEMPLATE_LINE line;
    if (!readSelected(line))
        return showAgain();
    line.offset = offset_->getValue();
    // A refused offset is replaced in the field by the stored one.
    if (!writeLine(line))
        showAgain();
}

void LINE_LIST_PANEL::rowToggled(int row)
{
    // A short record of three 4-byte fields, hence the size 12. It carries the index and the
    // switch alone, so the line's other values are not sent along, and the toggled row need not be
    // the selected one.
    struct {
        uint32_t size;
        int32_t index;
        int32_t enabled;
    } record{12, row, rows_[static_cast<size_t>(row)].box->isChecked() ? 1 : 0};
    if (values_->setValue(83, PROPERTY_POINTER, &record) == 0) {
        const int none = 0;
        values_->setValue(90, PROPERTY_INT, &none);
    }
}

void LINE_LIST_PANEL::addLine()
{
    struct {
        uint32_t size;
        int32_t index;
        int32_t enabled;
    } record{12, 1000, 1};
    if (values_->setValue(88, PROPERTY_POINTER, &record) == 0) {
        // The index is read back from the record after the call, so the selection follows what
        // setValue left there. It is set before id 90 is written, so the rebuild that follows
        // marks the new line.
        selected_ = record.index;
        const int none = 0;
        values_->setValue(90, PROPERTY_INT, &none);
    }
}

void LINE_LIST_PANEL::moveLine(int delta)
{
    int count = 0;
    if (values_->getValue(82, PROPERTY_INT, &count) != 0)
        return;
    const int old = selected_;
    selected_ += delta;
    struct {
        uint32_t size;
        int32_t index;
        int32_t pad;
    } record{12, old, 0};
    if (values_->setValue(delta < 0 ? 84 : 86, PROPERTY_POINTER, &record) != 0) {
        // A refused move takes the selection back and redraws, in case the list was drawn with the
        // new one.
        selected_ = old;
        rebuildList();
    }
}

void LINE_LIST_PANEL::removeLine()
{
    int count = 0;
    if (values_->getValue(82, PROPERTY_INT, &count) != 0)
        return;
    const int old = selected_;
    // Removing the last of four lines moves the selection from 3 to 2; elsewhere the index stays
    // and then names the line that moved up. Removing the only line leaves 0, which rebuildList
    // treats as outside an empty list.
    if (selected_ == count - 1 && selected_ > 0)
        --selected_;
    struct {
        uint32_t size;
        int32_t index;
        int32_t pad;
    } record{12, old, 0};
    if (values_->setValue(89, PROPERTY_POINTER, &record) != 0) {
        selected_ = old;
        rebuildList();
    }
}

// ---- Opening ---------------------------------------------------------------------------------

NAMED_PANEL* OpenTemplateEditor(MarkingOutPanel* panel)
{
    OBJECT* found = panel ? panel->getFieldObject("drawLineTemplate") : nullptr;
    if (!IsDrawLineTemplate(found)) {
        error_printf("System could not find 'Draw line template'.\n");
        return nullptr;
    }
    auto* line = static_cast<DRAW_LINE_TEMPLATE*>(found);
    COUNTED_CALLBACK_LIST* values = line->runtimeObject();
    if (!values) {
        error_printf("System could not find 'Draw line template'.\n");
        return nullptr;
    }
    int previous = 0;
    // A process value 44 that is unreadable or 0 gives the line list; any other value gives the
    // fixed grid.
    const bool old = panel->processValues()->getValue(44, PROPERTY_INT, &previous) == 0 && previous != 0;
    NAMED_PANEL* editor = old ? static_cast<NAMED_PANEL*>(new FORM_LINES_PANEL(values))
                              : static_cast<NAMED_PANEL*>(new LINE_LIST_PANEL(values));
    // Gives back the reference from runtimeObject. It has to come after the editor is made, which
    // by then holds its own.
    values->release();
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    // Centres the 512 wide editor on the position and sets its top 8 above: (600, 300) gives (344,
    // 292).
    editor->setRect(x - 256, y - 8, 512, 256);
    const char* name = GetObjectName(line);
    editor->setTitle(name ? name : "");
    RepaintDesktop();
    editor->show(1);
    return editor;
}
