/*
 * Shows a chain of object nodes in a fixed stack of row controls, with wildcard filtering,
 * selection and a status text. A model holds the nodes and their order; lists are tied to it by
 * object links, so several lists can show one model and share the selection kept in its nodes.
 * Filter, top position and status belong to the list. updateRows copies the visible nodes into the
 * rows, redrawRows paints them, and refresh does both. Adding, removing or sorting nodes does not
 * reach the lists, so a refresh has to follow.
 */
#include "ui/ListControl.h"

#include "Photo/GrayImage.h"
#include "mainlib/EngineFonts.h"
#include "ui/Frames.h"

#include "mainlib/Text.h"
#include "sysdeck/Input.h"
#include "ui/Edit.h"
#include "ui/Panel.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kAltFlags = 0x30;
constexpr int kShiftFlags = 0x03;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// One pattern [p, pEnd) against a label [l, lEnd), both without leading
// and trailing blanks.
int MatchRange(const char* l, const char* lEnd, const char* p, const char* pEnd)
{
    // star: the rest of the current dot-separated part is already accepted. blank: a run of
    // pattern blanks is being consumed.
    bool star = false;
    bool blank = false;
    for (; p < pEnd; ++p) {
        const char c = *p;
        if (c == '*') {
            if (!star) {
                // A star takes the label up to its next dot, and pattern text after it is ignored
                // until a dot: "ab*x.c" matches "abz.c".
                while (l < lEnd && *l != '.')
                    ++l;
                star = true;
                blank = false;
            }
            continue;
        }
        if (c == '.') {
            blank = false;
            // A dot also matches the end of the label, so "gem*.*" accepts "gem" as well as
            // "gem.old".
            if (l < lEnd) {
                if (*l != '.')
                    return 0;
                ++l;
            }
            star = false;
            continue;
        }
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
            if (blank)
                continue;
            blank = true;
            // One run of blanks in the pattern stands for one or more in the label: "a b" matches
            // "a   b" but not "ab". At the label's end the run is skipped.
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

// A null label passes before the pattern is looked at. After trimming, an empty pattern matches
// nothing; that test comes first, so a blank label is accepted by a pattern with text and refused
// by an empty one.
int MatchPattern(const char* label, const char* p, const char* pEnd)
{
    if (!label)
        return 1;
    Trim(p, pEnd);
    if (p == pEnd)
        return 0;
    const char* l = label;
    const char* lEnd = label + std::char_traits<char>::length(label);
    Trim(l, lEnd);
    if (l == lEnd)
        return 1;
    return MatchRange(l, lEnd, p, pEnd);
}

void ListFilterChanged(void* list)
{
    auto* control = static_cast<LIST_CONTROL*>(list);
    control->setFilter(control->filterField ? control->filterField->getText() : nullptr);
}

}  // namespace

// Type 1 is a reference object: the label is the name of its target, or null when it has none.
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
    // The link to the object comes before the insertion, because an ordered insert compares
    // through getObject, which follows the node's links.
    if (object)
        LinkObjects(object, this);
    if (model)
        model->insert(this);
}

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

int LIST_NODE::click(int modifiers)
{
    if (modifiers & kShiftFlags) {
        selected = !selected;
    } else {
        // The old state is saved because the loop clears this node as well. With A and B selected,
        // a plain click on A leaves nothing selected, and one on C leaves just C.
        const int old = selected;
        for (LIST_NODE* n = model ? model->head : nullptr; n; n = n->next)
            n->selected = 0;
        selected = !old;
    }
    if (model)
        for (LIST_CONTROL* list = model->firstList(); list; list = model->nextList(list)) {
            list->refresh();
            list->fireSelection();
        }
    return 1;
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
    fill(object, typeCode);
}

LIST_MODEL::~LIST_MODEL()
{
    clear();
}

int LIST_MODEL::getType() const
{
    return LIST_MODEL_TYPE;
}

void LIST_MODEL::fill(OBJECT* object, int typeCode)
{
    if (!object)
        return;
    LinkObjects(object, this);
    // The targets are gathered first and added afterwards, so that no new nodes and links are made
    // while the chain is walked under the lock.
    std::vector<OBJECT*> found;
    {
        LINK_LOCK hold;
        for (OBJECT_LINK* link = object->findLinkOfType(typeCode); link;
             link = object->findNextLinkOfType(typeCode, link))
            found.push_back(link->target());
    }
    for (OBJECT* o : found)
        add(o);
}

LIST_NODE* LIST_MODEL::add(OBJECT* object)
{
    return new LIST_NODE(this, object);
}

// Deletes each node of the object, so one that was added twice gives 2. The rows of the lists are
// left alone until a refresh.
int LIST_MODEL::remove(OBJECT* object)
{
    int removed = 0;
    LIST_NODE* n = head;
    while (n) {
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
    // Each delete runs unlinkNode, which moves head on to the next node; that is what ends the
    // loop.
    while (head)
        delete head;
}

void LIST_MODEL::sort(LIST_COMPARE order)
{
    // A new order is kept even when there is nothing to sort yet, so later inserts follow it. A
    // null order sorts again by the stored one.
    if (order)
        compare = order;
    if (!compare || nodeCount < 2)
        return;
    std::vector<LIST_NODE*> nodes;
    for (LIST_NODE* n = head; n; n = n->next)
        nodes.push_back(n);
    LIST_COMPARE by = compare;
    std::stable_sort(nodes.begin(), nodes.end(),
                     [by](LIST_NODE* a, LIST_NODE* b) { return by(a->getObject(), b->getObject()) < 0; });
    head = nodes.front();
    tail = nodes.back();
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i]->previous = i ? nodes[i - 1] : nullptr;
        nodes[i]->next = i + 1 < nodes.size() ? nodes[i + 1] : nullptr;
    }
}

void LIST_MODEL::insert(LIST_NODE* node)
{
    ++nodeCount;
    if (!head) {
        head = tail = node;
        return;
    }
    if (!compare) {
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
    LIST_NODE* after = head;
    // Equal objects go after those present: inserting 3 into 1, 3, 5 stops behind the old 3, since
    // 3 compares below 5. This relies on the chain already being sorted by the same order.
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

// Takes the node out without deleting it. Clearing its model keeps the destructor from unlinking
// it, and counting it down, a second time.
void LIST_MODEL::unlinkNode(LIST_NODE* node)
{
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
}

// Walks the whole model whatever the lists filter, so a selected node hidden from view is returned
// too.
LIST_NODE* LIST_MODEL::firstSelected() const
{
    for (LIST_NODE* n = head; n; n = n->next)
        if (n->selected)
            return n;
    return nullptr;
}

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

// Continues from the link to the given list, which must still be linked to the model; without that
// link the walk ends.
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
    setText(text);
    attach();
}

// A window may delete a row before the list goes. The list then drops its pointer, so its
// destructor does not delete the row again.
LIST_ROW::~LIST_ROW()
{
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
    hasText_ = text != nullptr;
    text_ = text ? text : "";
}

void LIST_ROW::draw(IMAGE_CANVAS* canvas)
{
    canvas->fill(state ? selectedBack : normalBack);
    if (hasText_)
        canvas->text(1, 0, text_.c_str(), font ? font : GetDefaultFont(), state ? selectedText : normalText);
}

// ---- LIST_CONTROL -------------------------------------------------------------------------------

namespace {

// The list's frame; it leaves the list when its window deletes it first.
class LIST_FRAME : public FRAME_BOX {
public:
    LIST_FRAME(DesktopWindow* window, int x, int y, int w, int h, FRAME_BOX** owner)
        : FRAME_BOX(window, x, y, w, h), owner(owner)
    {
    }
    ~LIST_FRAME() override
    {
        // owner points at the list's own frame pointer; clearing it keeps the list from deleting
        // the frame twice. The list nulls owner before deleting the frame itself.
        if (owner)
            *owner = nullptr;
    }

    FRAME_BOX** owner;
};

DesktopWindow* PanelWindow(PANEL* panel)
{
    return panel ? panel->getWindow() : nullptr;
}

}  // namespace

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
      rowControls_(nullptr),
      frame_(nullptr)
{
    if (filterField)
        filterField->setCallback(&ListFilterChanged, this);
    // The frame leaves two pixels on each side of the rows: with x 10 and width 100 it covers 8 to
    // 109 and the rows 10 to 107. Without a window there is no frame.
    if (DesktopWindow* window = PanelWindow(panel); window && rows > 0)
        frame_ = new LIST_FRAME(window, x - 2, y - 2, width + 2, rows * LIST_ROW_HEIGHT + 4, &frame_);
}

LIST_CONTROL::~LIST_CONTROL()
{
    // The field must still exist here. It is unhooked only while its callback argument is this
    // list, so a list that took the field over later keeps its callback.
    if (filterField && filterField->changeArg == this)
        filterField->setCallback(nullptr, nullptr);
    if (rowControls_) {
        for (int i = 0; i < rows; ++i) {
            if (LIST_ROW* row = rowControls_[i]) {
                row->list = nullptr;
                delete row;
            }
        }
        delete[] rowControls_;
    }
    if (frame_) {
        static_cast<LIST_FRAME*>(frame_)->owner = nullptr;
        delete frame_;
    }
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

void LIST_CONTROL::redrawRows()
{
    DesktopWindow* window = PanelWindow(panel);
    if (!window || !rowControls_)
        return;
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
    // Desktop coordinates with inclusive edges: the span from x to x + width - 3 that setModel
    // gives the rows, shifted by the window's corner.
    AddDesktopDamage(Gr_box{left, topRow, left + width - 3, topRow + rows * LIST_ROW_HEIGHT - 1});
}

int LIST_CONTROL::getType() const
{
    return LIST_CONTROL_TYPE;
}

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

// Keeps the pointer and not a copy, so the text must stay valid while it is the filter. Resetting
// top makes updateRows start again at the first passing node.
void LIST_CONTROL::setFilter(const char* text)
{
    top = 0;
    filter = text;
    updateRows();
}

int LIST_CONTROL::passes(OBJECT* object) const
{
    if (!filter)
        return 1;
    LIST_MODEL* model = getModel();
    const char* label = model ? model->labelOf(object) : ListNodeLabel(object);
    const char* p = filter;
    // Patterns are separated by semicolons and one match is enough: "a*;b*" passes "apple" and
    // "bar". An empty piece matches no label except a null one.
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

// Nodes hidden by the filter keep their state, so selecting none under a filter can leave hidden
// nodes selected. Nothing is redrawn here; pressSelectButton does that afterwards.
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

// Acts on each node of the object when there is more than one, provided it passes the filter. A
// mode other than the three changes nothing.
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
    const int mode = (keyFlags & kAltFlags) ? LIST_SELECT_INVERT : all ? LIST_SELECT_ALL : LIST_SELECT_NONE;
    setAllSelected(mode);
    refresh();
    fireSelection();
    return 1;
}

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
    // top counts passing nodes from 1, and 0 means there are none. The last page stays full: 10
    // nodes in 4 rows with top 9 give 10 - 4 + 1 = 7, showing 7 to 10. With 3 nodes the result is
    // 0, which the next test raises to 1.
    if (n - rows < top)
        top = std::max(n - rows + 1, 0);
    if (top == 0 && n > 0)
        top = 1;
    // The rows show the passing nodes from the top one on.
    LIST_NODE* node = nullptr;
    if (model && top > 0) {
        int index = 0;
        for (node = model->head; node; node = node->next)
            if (passes(node->getObject()) && ++index == top)
                break;
    }
    for (int i = 0; rowControls_ && i < rows; ++i) {
        LIST_ROW* row = rowControls_[i];
        // A slot emptied by forgetRow takes no node, so the next row shows it and none is skipped.
        if (!row)
            continue;
        if (node) {
            row->setText(model->labelOf(node->getObject()));
            // The unselected pair is the selected one swapped: with a node's defaults 180 and 187,
            // a selected row has text 180 on 187, an unselected one 187 on 180.
            row->setColors(node->textColour, node->backgroundColour, node->backgroundColour, node->textColour);
            row->node = node;
            row->state = node->selected ? 1 : 0;
            do
                node = node->next;
            while (node && !passes(node->getObject()));
        } else {
            row->setText(nullptr);
            row->setColors(180, 187, 187, 180);
            row->node = nullptr;
            row->state = 0;
        }
    }
    updateStatus();
}

void LIST_CONTROL::refresh()
{
    updateRows();
    redrawRows();
}

void LIST_CONTROL::fireSelection()
{
    if (hook)
        hook(hookArgument);
    // Done after the hook, so the status includes selection changes the hook made.
    updateStatus();
}

// Counts selected nodes in the whole model, hidden ones too. None gives an empty status, one gives
// its label (empty when null), and three give "3 items".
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

int SelectAllButton(void* list)
{
    // The key flags are read when the button calls, so holding Alt turns either button into an
    // invert.
    return static_cast<LIST_CONTROL*>(list)->pressSelectButton(true, getkeyflags());
}

int SelectNoneButton(void* list)
{
    return static_cast<LIST_CONTROL*>(list)->pressSelectButton(false, getkeyflags());
}
