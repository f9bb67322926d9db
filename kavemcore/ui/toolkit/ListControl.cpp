/*
 * Shows a chain of objects as a fixed set of text rows that can be filtered, scrolled, selected
 * and dropped on. A LIST_MODEL holds the nodes and their selection, and several LIST_CONTROLs can
 * show it; model and lists find each other through object links. A mouse event goes from a row to
 * its node, which changes the selection, refreshes the linked lists and runs their hooks.
 * updateRows copies the model's state into the rows, so changes to nodes, filter or top appear
 * after a refresh. Rows and other parts clear the list's pointer to them when they are deleted
 * first.
 */
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/KindBitmaps.h"

#include "mainlib/GrayImage.h"
#include "Photo/ObjectDrag.h"
#include "ui/toolkit/DragMouse.h"
#include "mainlib/ScreenOutput.h"
#include "document/RecordInput.h"
#include "mainlib/CodePage866.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/HotArea.h"
#include "ui/toolkit/MouseInput.h"
#include "ui/toolkit/ScrollView.h"

#include "glue_vc/Text.h"
#include "sysdeck/Input.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Panel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Each of these key masks covers two bits, and the tests accept either one.
constexpr int kListControlAltFlags = 0x30;
constexpr int kListControlShiftFlags = 0x03;
constexpr int kCtrlFlags = 0x0C;
constexpr int kStyleBits = 0x1F;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// One pattern [p, pEnd) against a label [l, lEnd), both without leading
// and trailing blanks.
int MatchRange(const char* l, const char* lEnd, const char* p, const char* pEnd)
{
    // star means the rest of this name part is already matched, up to the next dot; blank means
    // the pattern's current run of blanks has been handled. With "a*.txt" and "abc.txt", 'a' takes
    // 'a', '*' skips "bc" and stops at the dot, and ".txt" matches the rest.
    bool star = false;
    bool blank = false;
    for (; p < pEnd; ++p) {
        const char c = *p;
        if (c == '*') {
            if (!star) {
                while (l < lEnd && *l != '.')
                    ++l;
                star = true;
                blank = false;
            }
            continue;
        }
        if (c == '.') {
            // A dot at the end of the label matches nothing and still succeeds, so "*.*" also
            // takes "abc", which has no extension.
            blank = false;
            if (l < lEnd) {
                if (*l != '.')
                    return 0;
                ++l;
            }
            star = false;
            continue;
        }
        // After a star, pattern characters up to the next dot are passed over without a
        // comparison, so "a*b.txt" takes "ac.txt".
        if (star)
            continue;
        if (c == '?') {
            blank = false;
            if (l >= lEnd || *l == '.')
                return 0;
            ++l;
            continue;
        }
        if (c == ' ' || c == '\t') {
            // A run of blanks in the pattern matches a run of any length in the label: "a b" takes
            // "a   b".
            if (blank)
                continue;
            blank = true;
            if (l < lEnd) {
                if (!IsBlank(*l))
                    return 0;
                while (l < lEnd && IsBlank(*l))
                    ++l;
            }
            continue;
        }
        blank = false;
        if (l >= lEnd || FoldCase(static_cast<unsigned char>(*l)) != FoldCase(static_cast<unsigned char>(c)))
            return 0;
        ++l;
    }
    // The pattern has to use up the whole label: "ab" does not take "abc".
    return l == lEnd ? 1 : 0;
}

// Trims leading and trailing blanks of [begin, end).
void Trim(const char*& begin, const char*& end)
{
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
}

// Label and pattern are UTF-8; they are compared as code page 866 bytes,
// whose Cyrillic letters the case folding knows.
int MatchPattern(const char* label, const char* p, const char* pEnd)
{
    // The order of these tests decides the edge cases: a missing label matches even a blank
    // pattern, a blank pattern matches no other label, and a blank label matches any pattern that
    // is not blank.
    if (!label)
        return 1;
    Trim(p, pEnd);
    if (p == pEnd)
        return 0;
    // These strings own the bytes that l and lEnd point into, so they have to live until
    // MatchRange returns.
    const std::string labelBytes = Utf8ToCp866(label);
    const std::string patternBytes = Utf8ToCp866(std::string(p, pEnd).c_str());
    const char* l = labelBytes.data();
    const char* lEnd = l + labelBytes.size();
    Trim(l, lEnd);
    if (l == lEnd)
        return 1;
    return MatchRange(l, lEnd, patternBytes.data(), patternBytes.data() + patternBytes.size());
}

// Callback of the filter field, given the list as its argument. It hands the field's text to
// setFilter, or null when the list has no field, which turns filtering off.
void ListFilterChanged(void* list)
{
    auto* control = static_cast<LIST_CONTROL*>(list);
    control->setFilter(control->filterField ? control->filterField->getText() : nullptr);
}

}  // namespace

// Button callback whose argument is the list. The key flags are read at the moment of the press,
// because the callback receives no event.
int PressSelectAll(void* list)
{
    return static_cast<LIST_CONTROL*>(list)->pressSelectButton(true, getkeyflags());
}

int PressSelectNone(void* list)
{
    return static_cast<LIST_CONTROL*>(list)->pressSelectButton(false, getkeyflags());
}

// A type 1 object is labelled with the name of the object it refers to, and gets a null label when
// it refers to none. The filter lets a null label pass.
const char* ListNodeLabel(OBJECT* object)
{
    if (!object)
        return nullptr;
    if (object->getType() == 1) {
        OBJECT* target = static_cast<OBJECT_REF*>(object)->get();
        return target ? target->getName() : nullptr;
    }
    return object->getName();
}

// Takes one pattern: a ';' is compared as an ordinary character here, while LIST_CONTROL::passes
// splits at it. A null pattern matches only a null label.
int WildcardMatch(const char* label, const char* pattern)
{
    if (!pattern)
        return label ? 0 : 1;
    return MatchPattern(label, pattern, pattern + std::char_traits<char>::length(pattern));
}

// ---- LIST_NODE ------------------------------------------------------------------------------

LIST_NODE::LIST_NODE(LIST_MODEL* owner, OBJECT* object)
    : OBJECT(OBJECT_DELETE_UNLINKED),
      previous(nullptr),
      next(nullptr),
      textColour(180),
      backgroundColour(187),
      model(owner),
      selected(0)
{
    // The link has to exist before insert runs, because insert compares nodes by getObject. Being
    // the first link made, it is also the one getObject looks for.
    if (object)
        LinkObjects(object, this);
    if (model)
        model->insert(this);
}

// Takes the node out of its model, which also clears it from the rows that show it, so a node may
// be deleted directly at any time.
LIST_NODE::~LIST_NODE()
{
    if (model)
        model->unlinkNode(this);
}

int LIST_NODE::getType() const
{
    return LIST_NODE_TYPE;
}

OBJECT* LIST_NODE::getObject() const
{
    // The lock is held for the whole walk so that the chain of links cannot change under it.
    LINK_LOCK hold;
    OBJECT_LINK* link = firstLink();
    if (!link)
        return nullptr;
    // The first link made is the oldest: the one to the object.
    while (link->next())
        link = link->next();
    return link->target();
}

void LIST_NODE::setColors(int text, int background)
{
    textColour = static_cast<uint8_t>(text);
    backgroundColour = static_cast<uint8_t>(background);
}

void LIST_NODE::activate()
{
    if (!model)
        return;
    // The object is fetched once, before any hook runs, and the same pointer goes to each linked
    // list that has an activate hook.
    OBJECT* object = getObject();
    for (LIST_CONTROL* list = model->firstList(); list; list = model->nextList(list))
        if (list->activateHook)
            list->activateHook(list->activateArgument, object);
}

// The handlers of the model's first list decide, even when the row belongs to another list of the
// same model. A node whose model has no list refuses the drop.
int LIST_NODE::drop(WINDOW_MOUSE_EVENT* event)
{
    LIST_CONTROL* list = model ? model->firstList() : nullptr;
    return list ? list->drop(GetDraggedObject(), this, event->buttons) : 0;
}

// With Shift the node is toggled and the others keep their state. Without it the others are
// cleared and this one is inverted, so a plain click on a selected node leaves nothing selected.
int LIST_NODE::click(int modifiers)
{
    if (modifiers & kListControlShiftFlags) {
        selected = !selected;
    } else {
        // The old state is saved first because the loop clears this node as well.
        const int old = selected;
        for (LIST_NODE* n = model ? model->head : nullptr; n; n = n->next)
            n->selected = 0;
        selected = !old;
    }
    if (model)
        for (LIST_CONTROL* list = model->firstList(); list; list = model->nextList(list)) {
            // The refresh comes before the hook, so the rows already show the new selection when
            // the hook runs.
            list->refresh();
            list->fireSelection();
        }
    return 1;
}

LIST_RADIO_NODE::LIST_RADIO_NODE(LIST_MODEL* owner, OBJECT* object) : LIST_NODE(owner, object) {}

// Keeps at most one node of the model selected, whatever keys are held. Choosing a node runs the
// selection hooks and returns 0; clicking the chosen one again clears it, refreshes the lists
// without running the hooks, and returns 1.
int LIST_RADIO_NODE::click(int)
{
    if (selected) {
        selected = 0;
        for (LIST_CONTROL* list = model ? model->firstList() : nullptr; list; list = model->nextList(list))
            list->refresh();
        return 1;
    }
    for (LIST_NODE* n = model ? model->head : nullptr; n; n = n->next)
        n->selected = 0;
    selected = 1;
    if (model)
        for (LIST_CONTROL* list = model->firstList(); list; list = model->nextList(list)) {
            list->refresh();
            list->fireSelection();
        }
    return 0;
}

// ---- LIST_MODEL -----------------------------------------------------------------------------

LIST_MODEL::LIST_MODEL(LIST_COMPARE order)
    : OBJECT(0), head(nullptr), tail(nullptr), nodeCount(0), label(&ListNodeLabel), compare(order)
{
}

LIST_MODEL::LIST_MODEL(OBJECT* object, int typeCode, LIST_COMPARE order, LIST_LABEL labelOfObject)
    : OBJECT(0),
      head(nullptr),
      tail(nullptr),
      nodeCount(0),
      label(labelOfObject ? labelOfObject : &ListNodeLabel),
      compare(order)
{
    // Runs after the members are set, since each added node is inserted with compare and changes
    // head, tail and nodeCount.
    fill(object, typeCode);
}

LIST_MODEL::~LIST_MODEL()
{
    // The nodes belong to the model and are deleted with it.
    clear();
}

int LIST_MODEL::getType() const
{
    return LIST_MODEL_TYPE;
}

namespace {

// The objects linked to object with the type code, in link order.
std::vector<OBJECT*> LinkedOfType(OBJECT* object, int typeCode)
{
    // The targets are copied out first because making a node adds a link to its object, which
    // would alter the links being walked. The lock is also released before any node is made.
    std::vector<OBJECT*> found;
    LINK_LOCK hold;
    for (OBJECT_LINK* link = object->findLinkOfType(typeCode); link; link = object->findNextLinkOfType(typeCode, link))
        found.push_back(link->target());
    return found;
}

}  // namespace

void LIST_MODEL::fill(OBJECT* object, int typeCode)
{
    if (!object)
        return;
    LinkObjects(object, this);
    for (OBJECT* o : LinkedOfType(object, typeCode))
        add(o);
}

void LIST_MODEL::fillRadio(OBJECT* object, int typeCode)
{
    if (!object)
        return;
    LinkObjects(object, this);
    for (OBJECT* o : LinkedOfType(object, typeCode))
        addRadio(o);
}

// The constructor inserts the node into the model, so the returned pointer is not the caller's to
// store in the chain again. Lists are not refreshed here; after adding, refresh them to show the
// node.
LIST_NODE* LIST_MODEL::add(OBJECT* object)
{
    return new LIST_NODE(this, object);
}

LIST_NODE* LIST_MODEL::addRadio(OBJECT* object)
{
    return new LIST_RADIO_NODE(this, object);
}

// Deletes each node of the object, since the same object may have been added more than once, and
// returns how many went. Null removes the nodes that have no object.
int LIST_MODEL::remove(OBJECT* object)
{
    int removed = 0;
    LIST_NODE* n = head;
    while (n) {
        // Read before the delete, which destroys the node and its next pointer.
        LIST_NODE* following = n->next;
        if (n->getObject() == object) {
            delete n;
            ++removed;
        }
        n = following;
    }
    return removed;
}

void LIST_MODEL::clear()
{
    // Deleting a node moves head on through unlinkNode, which is what ends this loop.
    while (head)
        delete head;
}

// A given order replaces the model's own and also places later inserts; null sorts again by the
// current one. It is stored even when there are too few nodes to sort. Lists need a refresh
// afterwards.
void LIST_MODEL::sort(LIST_COMPARE order)
{
    if (order)
        compare = order;
    if (!compare || nodeCount < 2)
        return;
    std::vector<LIST_NODE*> nodes;
    for (LIST_NODE* n = head; n; n = n->next)
        nodes.push_back(n);
    LIST_COMPARE by = compare;
    // A stable sort keeps equal objects in their present order, in keeping with insert, which puts
    // a new node after its equals.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [by](LIST_NODE* a, LIST_NODE* b) { return by(a->getObject(), b->getObject()) < 0; });
    head = nodes.front();
    tail = nodes.back();
    // Both pointers of each node are rewritten from the sorted positions, with null at the two
    // ends.
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i]->previous = i ? nodes[i - 1] : nullptr;
        nodes[i]->next = i + 1 < nodes.size() ? nodes[i + 1] : nullptr;
    }
}

// Expects a node with null previous and next, as the constructor leaves them, because the branches
// set only the pointers they need. Without a compare function nodes keep the order of insertion.
void LIST_MODEL::insert(LIST_NODE* node)
{
    ++nodeCount;
    if (!head) {
        head = tail = node;
        return;
    }
    // Objects that come in order (a project's load) go after the tail
    // without a walk.
    if (!compare || compare(node->getObject(), tail->getObject()) >= 0) {
        node->previous = tail;
        tail->next = node;
        tail = node;
        return;
    }
    OBJECT* object = node->getObject();
    if (compare(object, head->getObject()) < 0) {
        node->next = head;
        head->previous = node;
        head = node;
        return;
    }
    // The head is known not to come after the object, so the walk starts there and passes equal
    // objects. Inserting 20 into 10, 20, 30 stops at the old 20 and links the new one before 30.
    LIST_NODE* after = head;
    while (after->next && compare(object, after->next->getObject()) >= 0)
        after = after->next;
    node->previous = after;
    node->next = after->next;
    if (after->next)
        after->next->previous = node;
    else
        tail = node;
    after->next = node;
}

// Removes the node from the chain without deleting it; the node's destructor calls this.
void LIST_MODEL::unlinkNode(LIST_NODE* node)
{
    // Rows that showed the node forget it and their lists show the rest.
    std::vector<LIST_CONTROL*> showing;
    for (LIST_CONTROL* list = firstList(); list; list = nextList(list))
        if (list->forgetNode(node))
            showing.push_back(list);
    // The comparisons with head and tail keep the ends untouched when a node without neighbours is
    // not the one they point to.
    if (node->previous)
        node->previous->next = node->next;
    else if (head == node)
        head = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else if (tail == node)
        tail = node->previous;
    node->previous = nullptr;
    node->next = nullptr;
    node->model = nullptr;
    --nodeCount;
    // Refreshing waits until the chain is whole again, because updateRows walks it from head and
    // must not meet the departing node.
    for (LIST_CONTROL* list : showing)
        list->refresh();
}

LIST_NODE* LIST_MODEL::firstSelected() const
{
    for (LIST_NODE* n = head; n; n = n->next)
        if (n->selected)
            return n;
    return nullptr;
}

// Continues a walk begun with firstSelected. Null ends the walk and does not restart it at the
// head. The node has to be alive still, as its next pointer is read.
LIST_NODE* LIST_MODEL::nextSelected(const LIST_NODE* node) const
{
    for (LIST_NODE* n = node ? node->next : nullptr; n; n = n->next)
        if (n->selected)
            return n;
    return nullptr;
}

const char* LIST_MODEL::labelOf(OBJECT* object) const
{
    return label ? label(object) : ListNodeLabel(object);
}

LIST_CONTROL* LIST_MODEL::firstList() const
{
    LINK_LOCK hold;
    OBJECT_LINK* link = findLinkOfType(LIST_CONTROL_TYPE);
    return link ? static_cast<LIST_CONTROL*>(link->target()) : nullptr;
}

// Finds the link to the given list and goes on from there, so no position is kept between calls. A
// list no longer linked to the model gives null, which ends the caller's loop.
LIST_CONTROL* LIST_MODEL::nextList(const LIST_CONTROL* list) const
{
    LINK_LOCK hold;
    OBJECT_LINK* link = FindLinkTo(this, list);
    link = link ? findNextLinkOfType(LIST_CONTROL_TYPE, link) : nullptr;
    return link ? static_cast<LIST_CONTROL*>(link->target()) : nullptr;
}

// ---- LIST_ROW ----------------------------------------------------------------------------------

LIST_ROW::LIST_ROW(DesktopWindow* window, int left, int top, int right, int bottom, const char* text)
    : Control(window, left, top, right - left + 1, bottom - top + 1),
      font(nullptr),
      selectedText(180),
      selectedBack(187),
      normalText(187),
      normalBack(180),
      node(nullptr),
      list(nullptr),
      state(0),
      hasText_(false)
{
    // The row attaches itself to the window once its text is set; the destructor detaches it.
    setText(text);
    attach();
}

LIST_ROW::~LIST_ROW()
{
    // The window may delete a row before the list does, so the list's slot for it is set to null
    // here.
    if (list)
        list->forgetRow(this);
    detach();
}

void LIST_ROW::setColors(int st, int sb, int nt, int nb)
{
    selectedText = static_cast<uint8_t>(st);
    selectedBack = static_cast<uint8_t>(sb);
    normalText = static_cast<uint8_t>(nt);
    normalBack = static_cast<uint8_t>(nb);
}

void LIST_ROW::setText(const char* text)
{
    // Null and empty text both store an empty string; this flag tells them apart, and draw writes
    // text only when it is set.
    hasText_ = text != nullptr;
    text_ = text ? text : "";
}

void LIST_ROW::draw(IMAGE_CANVAS* canvas)
{
    canvas->fill(state ? selectedBack : normalBack);
    int textLeft = 1;
    if (kindPicture) {
        constexpr int kListKindSide = 14;
        // The picture holds two squares of 14 x 14 pixels, one after the other: the first for the
        // normal state, the second, 196 bytes on, for the selected state.
        const uint8_t* half = kindPicture + (state ? kListKindSide * kListKindSide : 0);
        for (int y = 0; y < kListKindSide; ++y)
            for (int x = 0; x < kListKindSide; ++x) {
                canvas->setColor(half[y * kListKindSide + x], CANVAS_SET);
                canvas->putPixel(1 + x, 1 + y);
            }
        // The picture covers columns 1 to 14, so the text starts at 17 and leaves two columns
        // free. Without a picture it starts at 1.
        textLeft = kListKindSide + 3;
    }
    if (hasText_)
        canvas->text(textLeft, 0, text_.c_str(), font ? font : GetDefaultFont(), state ? selectedText : normalText);
}

// The left button selects an unselected row and activates a selected one on a double or Ctrl
// click; the right button alone deselects. The start value of the time below is half of INT_MIN
// because subtracting INT_MIN itself from a time of zero or more would overflow.
int LIST_ROW::onMouse(WINDOW_MOUSE_EVENT* event)
{
    // The time of the last event seen with the left button held, by any row.
    static int lastLeftTime = INT_MIN / 2;
    const int buttons = event->buttons;
    if (!(buttons & MOUSE_ANY_BUTTON)) {
        // With no button down, the wheel moves the list by half its visible rows: 9 rows give 4
        // lines, towards the start for a positive wheel value.
        if (event->wheel && list) {
            const int half = list->rows / 2;
            list->scroll(event->wheel > 0 ? -half : half);
            return 1;
        }
        return 0;
    }
    if (!hits(event->x, event->y))
        return 1;
    const bool left = (buttons & MOUSE_LEFT_DOWN) != 0;
    const bool right = (buttons & MOUSE_RIGHT_DOWN) != 0;
    if (left && !right) {
        // This branch does not ask for a button change, so moving onto an unselected row with the
        // left button held selects that row too.
        if (!state) {
            if (node)
                node->click(event->keyFlags);
            redraw();
        } else if ((buttons & MOUSE_LEFT_CHANGED) && node &&
                   ((event->keyFlags & kCtrlFlags) || event->time - lastLeftTime < CLICK_AREA_DOUBLE_TICKS)) {
            node->activate();
        }
        // Recorded for selecting clicks as well, so a first click selects the row and a second one
        // soon after finds it selected and activates it.
        lastLeftTime = event->time;
    } else if (right && !left && state && node) {
        node->click(event->keyFlags);
        redraw();
    }
    return 1;
}

// A row that shows a node passes the drop through it, so the handler learns the target. An empty
// row drops on the list itself, with a null node.
int LIST_ROW::onDrop(WINDOW_MOUSE_EVENT* event)
{
    if (node)
        return node->drop(event);
    return list ? list->drop(GetDraggedObject(), nullptr, event->buttons) : 0;
}

// ---- LIST_CONTROL -------------------------------------------------------------------------------

namespace {

// A part of the list that its window may delete first: it then leaves the
// list.
template <class PART>
class LIST_PART : public PART {
public:
    // owner is the address of the list's pointer to this part; the remaining arguments go to the
    // part's own constructor.
    template <class... ARGS>
    explicit LIST_PART(PART** owner, ARGS... args) : PART(args...), owner(owner)
    {
    }
    // Runs when the window deletes the part first, and clears the list's pointer so that the list
    // neither uses nor deletes it again.
    ~LIST_PART() override
    {
        if (owner)
            *owner = nullptr;
    }

    PART** owner;
};

// Deletes a part from the list's side. The cast holds only for parts created as LIST_PART, as the
// constructor and showScrollBar do. Clearing owner first keeps the part's destructor from writing
// to the list.
template <class PART>
void DeletePart(PART*& part)
{
    if (part) {
        static_cast<LIST_PART<PART>*>(part)->owner = nullptr;
        delete part;
        part = nullptr;
    }
}

// With Alt held it moves a page less one row, so one line of the old view stays visible: 10 rows
// move by 9.
int ListScrollUp(void* list)
{
    auto* control = static_cast<LIST_CONTROL*>(list);
    control->scroll((getkeyflags() & kListControlAltFlags) ? -(control->rows - 1) : -1);
    return 1;
}

int ListScrollDown(void* list)
{
    auto* control = static_cast<LIST_CONTROL*>(list);
    control->scroll((getkeyflags() & kListControlAltFlags) ? control->rows - 1 : 1);
    return 1;
}

// Turns the thumb's percentage into the first shown line, the reverse of updateScrollBar. With 10
// lines in 4 rows there are 6 steps, so a value of 40 gives floor(2.4) + 1 = 3.
void ListThumbMoved(void* list, int*, int*)
{
    auto* control = static_cast<LIST_CONTROL*>(list);
    SCROLL_BAR* bar = control->getScrollBar();
    const int n = control->getFilteredCount();
    if (!bar || n <= control->rows)
        return;
    const int top = static_cast<int>(std::floor(bar->getValue() * (n - control->rows) * 0.01)) + 1;
    // Small thumb moves that stay on the same line cause no repaint.
    if (top != control->getTop()) {
        control->setTop(top);
        control->refresh();
    }
}

DesktopWindow* PanelWindow(PANEL* panel)
{
    return panel ? panel->getWindow() : nullptr;
}

}  // namespace

// Without a panel window the list still works on its model but has no controls. The rows are made
// later, by the first setModel that finds a window, so code that uses them checks for their
// absence.
LIST_CONTROL::LIST_CONTROL(PANEL* owner, int left, int topY, int w, int rowCount, EDIT* field)
    : OBJECT(0),
      rows(rowCount < 0 ? 0 : rowCount),
      x(left),
      y(topY),
      width(w),
      panel(owner),
      filterField(field),
      top(0),
      filter(nullptr),
      hook(nullptr),
      hookArgument(nullptr),
      filteredCount(0),
      style(0),
      activateHook(nullptr),
      activateArgument(nullptr),
      listDrop(&ListDefaultDrop),
      listDropArgument(this),
      objectDrop(nullptr),
      objectDropArgument(nullptr),
      dropMapper(nullptr),
      dropMapperArgument(nullptr),
      rowControls_(nullptr),
      frame_(nullptr),
      scrollBar_(nullptr),
      upArrow_(nullptr),
      downArrow_(nullptr)
{
    if (filterField)
        filterField->setCallback(&ListFilterChanged, this);
    DesktopWindow* window = PanelWindow(panel);
    if (!window)
        return;
    // The arrows show only with the scroll bar.
    const int arrowX = x + width - 18;
    const int arrowY = y + rows * LIST_ROW_HEIGHT;
    upArrow_ = new LIST_PART<IMAGE_BUTTON>(&upArrow_, window, SquareArrowImage(false), arrowX, arrowY - 32, 16, 16,
                                           nullptr, nullptr, &ListScrollUp, this);
    downArrow_ = new LIST_PART<IMAGE_BUTTON>(&downArrow_, window, SquareArrowImage(true), arrowX, arrowY - 16, 16,
                                             16, nullptr, nullptr, &ListScrollDown, this);
    // They are attached again when showScrollBar finds more lines than rows.
    upArrow_->detach();
    downArrow_->detach();
    // The frame lies two pixels outside the rows on each side: with x 10 and width 100 the rows
    // cover columns 10 to 107 and the frame 8 to 109.
    if (rows > 0)
        frame_ = new LIST_PART<FRAME_BOX>(&frame_, window, x - 2, y - 2, width + 2, rows * LIST_ROW_HEIGHT + 4);
}

LIST_CONTROL::~LIST_CONTROL()
{
    // The field's callback is removed only if it still points to this list, so one set later by
    // another user stays.
    if (filterField && filterField->changeArg == this)
        filterField->setCallback(nullptr, nullptr);
    if (rowControls_) {
        for (int i = 0; i < rows; ++i) {
            if (LIST_ROW* row = rowControls_[i]) {
                // Cleared first so that the row's destructor does not call back into the list that
                // is deleting it.
                row->list = nullptr;
                delete row;
            }
        }
        delete[] rowControls_;
    }
    DeletePart(frame_);
    DeletePart(scrollBar_);
    DeletePart(upArrow_);
    DeletePart(downArrow_);
}

LIST_ROW* LIST_CONTROL::getRow(int i) const
{
    return rowControls_ && i >= 0 && i < rows ? rowControls_[i] : nullptr;
}

void LIST_CONTROL::forgetRow(LIST_ROW* row)
{
    for (int i = 0; rowControls_ && i < rows; ++i)
        if (rowControls_[i] == row)
            rowControls_[i] = nullptr;
}

// Leaves the rows' text and colours as they are and returns whether a row showed the node, which
// tells the model whether this list needs a refresh.
bool LIST_CONTROL::forgetNode(const LIST_NODE* node)
{
    bool shown = false;
    for (int i = 0; rowControls_ && i < rows; ++i)
        if (LIST_ROW* row = rowControls_[i]; row && row->node == node) {
            row->node = nullptr;
            shown = true;
        }
    return shown;
}

void LIST_CONTROL::redrawRows()
{
    DesktopWindow* window = PanelWindow(panel);
    if (!window || !rowControls_)
        return;
    // While the window has a drag image, each row is redrawn at once and no damage is added.
    if (window->dragImage) {
        for (int i = 0; i < rows; ++i)
            if (rowControls_[i])
                rowControls_[i]->redraw();
        return;
    }
    // The rows paint together at the end of the turn: a list that changes
    // line by line (the terminal) paints once.
    const int left = window->left + x;
    const int topRow = window->top + y;
    AddDesktopDamage(Gr_box{left, topRow, left + width - 3, topRow + rows * LIST_ROW_HEIGHT - 1});
}

int LIST_CONTROL::getType() const
{
    return LIST_CONTROL_TYPE;
}

// Links the model to the list and shows it. The rows are created once and reused by later calls.
void LIST_CONTROL::setModel(LIST_MODEL* model)
{
    if (model)
        LinkObjects(model, this);
    DesktopWindow* window = PanelWindow(panel);
    if (!rowControls_ && window && rows > 0) {
        rowControls_ = new LIST_ROW*[static_cast<size_t>(rows)];
        for (int i = 0; i < rows; ++i) {
            const int rowTop = y + LIST_ROW_HEIGHT * i;
            rowControls_[i] = new LIST_ROW(window, x, rowTop, x + width - 3, rowTop + LIST_ROW_HEIGHT - 1, nullptr);
            rowControls_[i]->list = this;
        }
    }
    updateRows();
}

LIST_MODEL* LIST_CONTROL::getModel() const
{
    LINK_LOCK hold;
    OBJECT_LINK* link = findLinkOfType(LIST_MODEL_TYPE);
    return link ? static_cast<LIST_MODEL*>(link->target()) : nullptr;
}

void LIST_CONTROL::setCallback(LIST_HOOK h, void* argument)
{
    hook = h;
    hookArgument = argument;
}

// Goes back to the start and updates the rows without painting them. The text is not copied: the
// pointer has to stay valid for as long as it is the filter.
void LIST_CONTROL::setFilter(const char* text)
{
    top = 0;
    filter = text;
    updateRows();
}

// True when one of the patterns separated by ';' takes the object's label. For "*.bmp; *.txt" and
// "a.txt" the first piece fails; the second, trimmed of its blank, matches. No filter lets
// everything pass, while a blank piece takes only a null label.
int LIST_CONTROL::passes(OBJECT* object) const
{
    if (!filter)
        return 1;
    LIST_MODEL* model = getModel();
    const char* label = model ? model->labelOf(object) : ListNodeLabel(object);
    const char* p = filter;
    for (;;) {
        const char* end = p;
        while (*end && *end != ';')
            ++end;
        if (MatchPattern(label, p, end))
            return 1;
        if (!*end)
            return 0;
        p = end + 1;
    }
}

// Nodes hidden by the filter keep their selection. Rows and hooks are left to the caller, as
// pressSelectButton shows.
void LIST_CONTROL::setAllSelected(int mode)
{
    LIST_MODEL* model = getModel();
    if (!model)
        return;
    for (LIST_NODE* n = model->head; n; n = n->next) {
        if (!passes(n->getObject()))
            continue;
        if (mode == LIST_SELECT_ALL)
            n->selected = 1;
        else if (mode == LIST_SELECT_INVERT)
            n->selected = !n->selected;
        else if (mode == LIST_SELECT_NONE)
            n->selected = 0;
    }
}

// Changes each node of the object that passes the filter, so an object listed twice changes in
// both places. It neither refreshes nor runs the hook.
void LIST_CONTROL::setSelected(OBJECT* object, int mode)
{
    LIST_MODEL* model = getModel();
    if (!model)
        return;
    for (LIST_NODE* n = model->head; n; n = n->next) {
        if (n->getObject() != object || !passes(object))
            continue;
        if (mode == LIST_SELECT_ALL)
            n->selected = 1;
        else if (mode == LIST_SELECT_INVERT)
            n->selected = !n->selected;
        else if (mode == LIST_SELECT_NONE)
            n->selected = 0;
    }
}

int LIST_CONTROL::pressSelectButton(bool all, int keyFlags)
{
    // Alt turns either button into an inversion of the nodes that pass the filter.
    const int mode = (keyFlags & kListControlAltFlags) ? LIST_SELECT_INVERT : all ? LIST_SELECT_ALL : LIST_SELECT_NONE;
    setAllSelected(mode);
    refresh();
    fireSelection();
    return 1;
}

// Recounts the passing nodes, brings top into range, fills the rows and updates scroll bar and
// status, but paints nothing; refresh and scroll follow it with redrawRows. top counts passing
// nodes from 1, and is 0 when there are none.
void LIST_CONTROL::updateRows()
{
    LIST_MODEL* model = getModel();
    int n = 0;
    if (model) {
        if (!filter) {
            n = model->nodeCount;
        } else {
            for (LIST_NODE* node = model->head; node; node = node->next)
                if (passes(node->getObject()))
                    ++n;
        }
    }
    filteredCount = n;
    showScrollBar(n > rows);
    // Limits top so that the last line stays in the last row: 10 lines in 4 rows allow at most 7,
    // so a top of 9 becomes 7. With fewer lines than rows it falls to 0 and the next step makes it
    // 1.
    if (n - rows < top)
        top = std::max(n - rows + 1, 0);
    if (top == 0 && n > 0)
        top = 1;
    // The rows show the passing nodes from the top one on.
    LIST_NODE* node = nullptr;
    if (model && top > 0) {
        int index = 0;
        // The index rises only for passing nodes, because passes is tested first, so node ends on
        // the passing node numbered top.
        for (node = model->head; node; node = node->next)
            if (passes(node->getObject()) && ++index == top)
                break;
    }
    for (int i = 0; rowControls_ && i < rows; ++i) {
        LIST_ROW* row = rowControls_[i];
        if (!row)
            continue;
        if (node) {
            row->setText(model->labelOf(node->getObject()));
            row->kindPicture = GetKindBitmap(node->getObject());
            // The normal colours are the node's selected colours exchanged.
            row->setColors(node->textColour, node->backgroundColour, node->backgroundColour, node->textColour);
            row->node = node;
            row->state = node->selected ? 1 : 0;
            // Moves to the next node that passes, or to null, after which the remaining rows are
            // emptied.
            do
                node = node->next;
            while (node && !passes(node->getObject()));
        } else {
            row->setText(nullptr);
            row->kindPicture = nullptr;
            row->setColors(180, 187, 187, 180);
            row->node = nullptr;
            row->state = 0;
        }
    }
    updateScrollBar();
    updateStatus();
}

// Creates or deletes the bar and changes the width of the rows to match. It returns early when the
// bar is already as asked, so repeated updates do not narrow the rows again.
void LIST_CONTROL::showScrollBar(bool on)
{
    DesktopWindow* window = PanelWindow(panel);
    if (!window || on == (scrollBar_ != nullptr))
        return;
    if (on) {
        scrollBar_ = new LIST_PART<SCROLL_BAR>(&scrollBar_, window, x + width - 18, y, SCROLL_BAR_WIDTH,
                                               std::max(rows - 2, 0) * LIST_ROW_HEIGHT);
        scrollBar_->setCallback(&ListThumbMoved, this);
        if (style)
            scrollBar_->setAnchor(style);
        // The frame shows whether the list is attached at present; a detached list gets its new
        // bar detached as well.
        if (frame_ && frame_->isAttached()) {
            scrollBar_->attach();
            if (upArrow_)
                upArrow_->attach();
            if (downArrow_)
                downArrow_->attach();
        } else {
            scrollBar_->detach();
        }
    } else {
        DeletePart(scrollBar_);
        if (upArrow_)
            upArrow_->detach();
        if (downArrow_)
            downArrow_->detach();
    }
    // The rows give up (take back) the scroll bar's width.
    const int change = on ? -SCROLL_BAR_WIDTH : SCROLL_BAR_WIDTH;
    for (int i = 0; rowControls_ && i < rows; ++i)
        if (LIST_ROW* row = rowControls_[i])
            row->box.right += change;
}

void LIST_CONTROL::updateScrollBar()
{
    const int n = filteredCount;
    // Besides the missing bar, this rules out a division by zero when the lines just fill the
    // rows.
    if (!scrollBar_ || n <= rows)
        return;
    // The share of the way scrolled: with 10 lines, 4 rows and top 4 it is 3 / 6, so the value is
    // 50 and the thumb gets a length of 0.4.
    const double share = (top - 1) / static_cast<double>(n - rows);
    scrollBar_->value = share * 100.0;
    // The bar and arrows take their place from the first row's present box, so they sit right
    // beside the rows after their width changes.
    if (LIST_ROW* first = getRow(0)) {
        const int left = first->box.right + 1;
        scrollBar_->box = Gr_box{left, first->box.top, left + SCROLL_BAR_WIDTH - 1,
                                 first->box.top + std::max(rows - 2, 0) * LIST_ROW_HEIGHT - 1};
        for (IMAGE_BUTTON* arrow : {upArrow_, downArrow_})
            if (arrow) {
                arrow->box.left = left;
                arrow->box.right = left + SCROLL_BAR_WIDTH - 1;
            }
    }
    scrollBar_->placeThumb(static_cast<double>(rows) / n, 1.0 - share);
}

// Only the lower bound is set here; updateRows holds back a top that went too far down.
void LIST_CONTROL::scroll(int delta)
{
    top += delta;
    if (top < 1)
        top = 1;
    updateRows();
    redrawRows();
    if (scrollBar_)
        scrollBar_->redraw();
}

void LIST_CONTROL::setActivateCallback(LIST_ACTIVATE fn, void* argument)
{
    activateHook = fn;
    activateArgument = argument;
}

void LIST_CONTROL::setDropHandler(LIST_DROP fn, void* argument)
{
    listDrop = fn;
    listDropArgument = argument;
}

void LIST_CONTROL::setObjectDropHandler(LIST_DROP fn, void* argument)
{
    objectDrop = fn;
    objectDropArgument = argument;
}

void LIST_CONTROL::setDropMapper(LIST_DROP_MAP fn, void* argument)
{
    dropMapper = fn;
    dropMapperArgument = argument;
}

// Null is ignored, which lets acceptsDrop call each stored filter without a test.
void LIST_CONTROL::addDropFilter(LIST_DROP_FILTER filter)
{
    if (filter)
        dropFilters.push_back(filter);
}

// One accepting filter is enough. A list without filters accepts nothing.
bool LIST_CONTROL::acceptsDrop(OBJECT* object) const
{
    return std::any_of(dropFilters.begin(), dropFilters.end(), [object](LIST_DROP_FILTER f) { return f(object); });
}

// Called both while something is dragged over the list and when it is let go. Models and colour
// drag objects go to separate handlers, and a missing handler counts as taking one. The result is
// the number taken, and 0 refuses.
int LIST_CONTROL::drop(OBJECT* dragged, LIST_NODE* node, int buttons)
{
    if (!dragged)
        return 0;
    // Set when bit 0x100 is on with bit 0x001 off, or 0x400 with 0x004 off: 0x100 gives 1, 0x101
    // gives 0.
    const int released = (buttons & 0x101) == 0x100 || (buttons & 0x404) == 0x400 ? 1 : 0;
    int taken = 0;
    if (dragged->getType() == LIST_MODEL_TYPE)
        taken = listDrop ? listDrop(listDropArgument, dragged, node, released) : 1;
    else if (dragged->getType() == COLOR_DRAG_OBJECT_TYPE)
        taken = objectDrop ? objectDrop(objectDropArgument, dragged, node, released) : 1;
    else
        return 0;
    if (taken > 0)
        SetMouseCursor(GetDropCursor(taken > 1 ? 1 : 0));
    return taken;
}

int ListDefaultDrop(void* list, OBJECT* sourceModel, LIST_NODE*, int released)
{
    auto* target = static_cast<LIST_CONTROL*>(list);
    auto* source = static_cast<LIST_MODEL*>(sourceModel);
    // The accepted objects are collected before any is added, because source and target may be the
    // same model and adding during the walk would change its chain.
    std::vector<OBJECT*> taken;
    for (LIST_NODE* n = source->firstSelected(); n; n = source->nextSelected(n))
        if (OBJECT* object = n->getObject(); object && target->acceptsDrop(object))
            taken.push_back(object);
    // Before release nothing is added; the count tells drop which cursor to show.
    if (!released)
        return static_cast<int>(taken.size());
    LIST_MODEL* model = target->getModel();
    // An object that mapDrop turns into null is not added, though the returned count includes it.
    for (OBJECT* object : taken)
        if (OBJECT* mapped = target->mapDrop(object); mapped && model)
            model->add(mapped);
    target->refresh();
    return static_cast<int>(taken.size());
}

void LIST_CONTROL::setStyle(int bits)
{
    // The parts get the low five bits as they are, while the stored style may gain bit 1: 0x14
    // gives the parts 0x14 and the style 0x15, which a scroll bar created later receives.
    const int anchor = bits & kStyleBits;
    for (int i = 0; rowControls_ && i < rows; ++i)
        if (LIST_ROW* row = rowControls_[i])
            row->anchor = anchor;
    if (frame_)
        frame_->anchor = anchor;
    if (scrollBar_)
        scrollBar_->anchor = anchor;
    style = anchor;
    if ((anchor & 0x10) && (anchor & (1 | 4)))
        style |= 1;
}

// Writes the tag, the node count, then an object reference and selection value for each node,
// hidden ones included. Without a list or model the count is 0, so the record keeps its form.
// loadSelection reads the same order.
void LIST_CONTROL::saveSelection(LIST_CONTROL* list, STREAM& stream)
{
    stream.write("Dir0", 4);
    LIST_MODEL* model = list ? list->getModel() : nullptr;
    WriteI32(stream, model ? model->nodeCount : 0);
    for (LIST_NODE* n = model ? model->head : nullptr; n; n = n->next) {
        stream.writeObjectRef(n->getObject());
        WriteI32(stream, n->selected);
    }
}

void LIST_CONTROL::loadSelection(LIST_CONTROL* list, STREAM& stream)
{
    // Within the record's bounds when the stream has them; a negative count
    // is refused, one beyond the data fails when the data ends.
    auto* bounded = dynamic_cast<RECORD_INPUT*>(&stream);
    RECORD_INPUT whole(stream);
    RECORD_INPUT& in = bounded ? *bounded : whole;
    char tag[4];
    in.read(tag, 4);
    const uint32_t n = in.count(8);
    if (n > static_cast<uint32_t>(INT32_MAX))
        ThrowStreamError();
    // The record is read to its end before the model is touched, so a stream error part way adds
    // no nodes, and the stream moves past the record even when there is no model.
    std::vector<std::pair<OBJECT*, int>> read;
    for (uint32_t i = 0; i < n; ++i) {
        OBJECT* object = nullptr;
        in.readObjectRef(object);
        const int state = in.i32();
        read.emplace_back(object, state);
    }
    LIST_MODEL* model = list ? list->getModel() : nullptr;
    if (!model)
        return;
    // Null references are left out. The nodes join those already in the model, at the places its
    // order gives them, and appear after a refresh.
    for (const auto& [object, state] : read)
        if (object)
            model->add(object)->selected = state;
}

void LIST_CONTROL::refresh()
{
    updateRows();
    redrawRows();
}

// The status is updated after the hook so that it also reflects a selection the hook has changed.
void LIST_CONTROL::fireSelection()
{
    if (hook)
        hook(hookArgument);
    updateStatus();
}

// Counts selected nodes over the whole model, filtered ones too. One gives its label, three give
// "3 items", none gives empty text.
void LIST_CONTROL::updateStatus()
{
    LIST_MODEL* model = getModel();
    int selected = 0;
    LIST_NODE* only = nullptr;
    if (model)
        for (LIST_NODE* n = model->head; n; n = n->next)
            if (n->selected && ++selected == 1)
                only = n;
    if (selected == 0) {
        status.clear();
    } else if (selected == 1) {
        const char* label = model->labelOf(only->getObject());
        status = label ? label : "";
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "%i items", selected);
        status = text;
    }
}

// Does the same as PressSelectAll, including the inversion with Alt.
int SelectAllButton(void* list)
{
    return static_cast<LIST_CONTROL*>(list)->pressSelectButton(true, getkeyflags());
}

int SelectNoneButton(void* list)
{
    return static_cast<LIST_CONTROL*>(list)->pressSelectButton(false, getkeyflags());
}
