#pragma once
// The list box of the panel kit. A LIST_MODEL holds one LIST_NODE per
// listed object, in insertion order or kept sorted by a comparison, each
// with a selection flag; any number of LIST_CONTROLs show the same model
// through a wildcard filter, from a top item on. A node is linked to its
// object and dies with it.
//
// A list on a panel shows its items in rows of 16 pixels (LIST_ROW
// controls) inside a frame, with up and down arrows; a scroll bar appears
// beside the rows while the items do not fit. The list keeps the filtered
// count, the top item and the status text, and writes the model's
// selection as a "Dir0" record.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "mainlib/Desktop.h"

#include <cstdint>
#include <string>
#include <vector>

class EDIT;
class FRAME_BOX;
class IMAGE_BUTTON;
class SCROLL_BAR;
class STREAM;
class WINDOW_MOUSE_EVENT;
class FontMetrics;
class LIST_CONTROL;
class LIST_MODEL;
class LIST_NODE;
class PANEL;

enum : int {
    LIST_NODE_TYPE = 3968,     // 0xF80
    LIST_MODEL_TYPE = 3969,    // 0xF81
    LIST_CONTROL_TYPE = 3970,  // 0xF82
    LIST_ROW_HEIGHT = 16,
};

// Selection modes of LIST_CONTROL::setAllSelected.
enum : int {
    LIST_SELECT_ALL = 1,
    LIST_SELECT_INVERT = 2,
    LIST_SELECT_NONE = 3,
};

// The label of a listed object (may be null).
typedef const char* (*LIST_LABEL)(OBJECT* object);
// Orders two listed objects: below 0, 0 or above 0.
typedef int (*LIST_COMPARE)(OBJECT* a, OBJECT* b);
// The list's refresh hook.
typedef void (*LIST_HOOK)(void* argument);
// The list's activation callback: a double click on a selected row.
typedef void (*LIST_ACTIVATE)(void* argument, OBJECT* object);
// A drop on a list (node: the one under the pointer, or null; released:
// the button came up): how many objects it takes.
typedef int (*LIST_DROP)(void* argument, OBJECT* dragged, LIST_NODE* node, int released);
// What a dropped object becomes in the list (null: nothing).
typedef OBJECT* (*LIST_DROP_MAP)(void* argument, OBJECT* object);
// Whether a dropped object may come into the list.
typedef bool (*LIST_DROP_FILTER)(OBJECT* object);

// Select-button callbacks of a list (the argument): all on or all off,
// inverting with Alt held; as LIST_CONTROL::pressSelectButton.
KAVEM_API int PressSelectAll(void* list);
KAVEM_API int PressSelectNone(void* list);

// The object's name; for a reference (type code 1) its target's name.
KAVEM_API const char* ListNodeLabel(OBJECT* object);

// The filter's match of one label against one pattern: '*' skips up to
// the next '.', '?' takes one character that is not '.', a run of blanks
// takes a run of blanks, other characters match without regard to case
// (ASCII and code page 866 Cyrillic letters). A null or empty label
// matches; an empty pattern does not. Leading and trailing blanks of both
// are ignored. 1 or 0.
KAVEM_API int WildcardMatch(const char* label, const char* pattern);

class KAVEM_API LIST_NODE : public OBJECT {
public:
    // Links itself to the object and enters the model: appended, or in
    // order when the model has a comparison (equal items keep the order
    // they came in). Deleted when its object is.
    LIST_NODE(LIST_MODEL* model, OBJECT* object);
    // Leaves the model.
    ~LIST_NODE() override;

    int getType() const override;

    // A click on the node's row. With Shift (modifier bits 0-1) the node's
    // selection is inverted; otherwise every other node is deselected and
    // this one inverted. Every list of the model then reports the
    // selection.
    virtual int click(int modifiers);

    // The object shown; null once it is gone.
    OBJECT* getObject() const;
    void setColors(int text, int background);
    // Every list of the model calls its activation callback with the
    // object.
    void activate();
    // The dragged object offered to the first list of the model.
    int drop(WINDOW_MOUSE_EVENT* event);

    LIST_NODE* previous;
    LIST_NODE* next;
    uint8_t textColour;
    uint8_t backgroundColour;
    LIST_MODEL* model;
    int selected;
    // The node's own marks, set by its maker: bit 0 keeps its object from
    // deletion by a drop on the trash zone.
    uint32_t ownFlags = 0;
};

class KAVEM_API LIST_MODEL : public OBJECT {
public:
    explicit LIST_MODEL(LIST_COMPARE compare = nullptr);
    // Linked to object and filled with its links of the type code; a null
    // label means ListNodeLabel.
    LIST_MODEL(OBJECT* object, int typeCode, LIST_COMPARE compare, LIST_LABEL label);
    // Deletes its nodes.
    ~LIST_MODEL() override;

    int getType() const override;

    // Links the model to object and adds a node for every object linked to
    // it with the type code, in link order.
    virtual void fill(OBJECT* object, int typeCode);
    virtual LIST_NODE* add(OBJECT* object);
    // fill and add with radio nodes.
    void fillRadio(OBJECT* object, int typeCode);
    LIST_NODE* addRadio(OBJECT* object);
    // Deletes every node showing the object; answers how many.
    int remove(OBJECT* object);
    void clear();
    // Sorts by compare (null: the model's own comparison; nothing without
    // one).
    void sort(LIST_COMPARE compare);

    LIST_NODE* first() const { return head; }
    int count() const { return nodeCount; }
    LIST_NODE* firstSelected() const;
    LIST_NODE* nextSelected(const LIST_NODE* node) const;
    const char* labelOf(OBJECT* object) const;
    // The lists showing the model, newest first (null at the end).
    LIST_CONTROL* firstList() const;
    LIST_CONTROL* nextList(const LIST_CONTROL* list) const;

    LIST_NODE* head;
    LIST_NODE* tail;
    int nodeCount;
    LIST_LABEL label;
    LIST_COMPARE compare;

private:
    friend class LIST_NODE;
    void insert(LIST_NODE* node);
    void unlinkNode(LIST_NODE* node);
};

// A node of which at most one of the model is selected. A click on the
// selected one clears it (answer 1); on another, it becomes the only
// selected node (answer 0).
class KAVEM_API LIST_RADIO_NODE : public LIST_NODE {
public:
    LIST_RADIO_NODE(LIST_MODEL* model, OBJECT* object);
    int click(int modifiers) override;
};

// One row of a list: the text of one node on a background, in the
// selected or the normal colours.
class KAVEM_API LIST_ROW : public Control {
public:
    // The box (left, top)-(right, bottom) of the window; colours 180, 187,
    // 187, 180; attaches itself.
    LIST_ROW(DesktopWindow* window, int left, int top, int right, int bottom, const char* text);
    // Detaches itself and leaves its list.
    ~LIST_ROW() override;

    // Filled with the background of its state, the text at (1, 0) (after
    // the kind picture at (1, 1) when there is one).
    void draw(IMAGE_CANVAS* canvas) override;
    // A wheel turn scrolls the list by half its rows. With the left button
    // alone held inside, an unselected row toggles its node (with the
    // modifier keys); a selected row, on a fresh press, activates its node
    // with Ctrl or within the double-click time of the last left-held
    // event. With the right button alone a selected row toggles its node.
    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    // The dragged object goes to the node's lists, or to this row's list.
    int onDrop(WINDOW_MOUSE_EVENT* event) override;
    void setColors(int selectedText, int selectedBack, int normalText, int normalBack);
    // A copy of the text (null: none).
    void setText(const char* text);
    const char* getText() const { return hasText_ ? text_.c_str() : nullptr; }

    const FontMetrics* font;  // null: the default font
    uint8_t selectedText;
    uint8_t selectedBack;
    uint8_t normalText;
    uint8_t normalBack;
    LIST_NODE* node;
    LIST_CONTROL* list;
    int state;  // 1 when the node is selected
    // The node's kind picture (GetKindBitmap: 14 x 14 normal over 14 x 14
    // selected), drawn before the text; null: none, the text at the left.
    const uint8_t* kindPicture = nullptr;

private:
    std::string text_;
    bool hasText_;
};

class KAVEM_API LIST_CONTROL : public OBJECT {
public:
    // rows rows of 16 pixels at (x, y) of the panel's window, framed. A
    // filter field, when given, filters the list whenever it reports a
    // change.
    LIST_CONTROL(PANEL* panel, int x, int y, int width, int rows, EDIT* filterField);
    // Deletes its rows and frame; the model stays.
    ~LIST_CONTROL() override;

    int getType() const override;

    // Shows the model (linked to it); the rows are made on the first call.
    void setModel(LIST_MODEL* model);
    // Null when there is none or it was deleted.
    LIST_MODEL* getModel() const;
    void setCallback(LIST_HOOK hook, void* argument);
    // The filter text is not copied (null: none); the list starts again
    // from its first item.
    void setFilter(const char* text);
    // 1 when the object's label matches one of the ';'-separated patterns
    // of the filter (always without a filter).
    int passes(OBJECT* object) const;
    // On the nodes that pass the filter: 1 selects, 2 inverts, 3 clears.
    void setAllSelected(int mode);
    // The same on the nodes showing the object.
    void setSelected(OBJECT* object, int mode);
    // The select buttons: all (mode 1) or none (mode 3), inverting (mode
    // 2) with Alt in the key flags; then refresh and report.
    int pressSelectButton(bool all, int keyFlags);
    // Counts the passing items, keeps the top item in range, gives every
    // row its node's text and colours and sets the status text.
    void updateRows();
    // updateRows, then the rows are redrawn.
    void refresh();
    // The rows repaint at the end of the main loop's turn (at once into the
    // drag image of a window being moved).
    void redrawRows();
    // Row i of the shown ones; null outside.
    LIST_ROW* getRow(int i) const;
    // A row that goes leaves the list.
    void forgetRow(LIST_ROW* row);
    // Rows showing a node that goes forget it; whether one did.
    bool forgetNode(const LIST_NODE* node);
    // The refresh hook, then the status text.
    void fireSelection();
    void setActivateCallback(LIST_ACTIVATE fn, void* argument);
    // Drops of another list's model (by default ListDefaultDrop), of a
    // dragged colour object, the mapper of dropped objects and the filters
    // of which one must accept each.
    void setDropHandler(LIST_DROP fn, void* argument);
    void setObjectDropHandler(LIST_DROP fn, void* argument);
    void setDropMapper(LIST_DROP_MAP fn, void* argument);
    void addDropFilter(LIST_DROP_FILTER filter);
    bool acceptsDrop(OBJECT* object) const;
    OBJECT* mapDrop(OBJECT* object) const { return dropMapper ? dropMapper(dropMapperArgument, object) : object; }
    // The matching handler's answer (1 without one; 0 for anything else
    // dragged); the cursor shows one object or several.
    int drop(OBJECT* dragged, LIST_NODE* node, int buttons);
    // Moves the top item by delta (kept in range), refills and redraws the
    // rows and places the scroll bar's thumb.
    void scroll(int delta);
    // Thumb size rows / n at 1 - (top - 1) / (n - rows); nothing without a
    // scroll bar.
    void updateScrollBar();
    // The anchor bits (low five) go to every row, the frame, the scroll bar
    // and the list.
    void setStyle(int bits);
    SCROLL_BAR* getScrollBar() const { return scrollBar_; }
    IMAGE_BUTTON* getUpArrow() const { return upArrow_; }
    IMAGE_BUTTON* getDownArrow() const { return downArrow_; }
    FRAME_BOX* getFrame() const { return frame_; }

    // "Dir0": the count, then per node the object reference and the
    // selected flag. A null list writes no nodes.
    static void saveSelection(LIST_CONTROL* list, STREAM& stream);
    // Reads a "Dir0" record and adds a node per stored object, with its
    // state, to the list's model. A count the record cannot hold throws
    // the stream error before anything is added.
    static void loadSelection(LIST_CONTROL* list, STREAM& stream);

    int getTop() const { return top; }
    void setTop(int index) { top = index; }
    int getFilteredCount() const { return filteredCount; }
    int getRows() const { return rows; }
    // "" with no node selected, the label of the one selected, or
    // "%i items".
    const char* getStatusText() const { return status.c_str(); }

    int rows;
    int x;
    int y;
    int width;
    PANEL* panel;
    EDIT* filterField;
    int top;  // 1-based index of the first shown item among the filtered; 0 when empty
    const char* filter;
    LIST_HOOK hook;
    void* hookArgument;
    int filteredCount;
    std::string status;
    int style;
    LIST_ACTIVATE activateHook;
    void* activateArgument;
    LIST_DROP listDrop;
    void* listDropArgument;
    LIST_DROP objectDrop;
    void* objectDropArgument;
    LIST_DROP_MAP dropMapper;
    void* dropMapperArgument;
    std::vector<LIST_DROP_FILTER> dropFilters;

private:
    void updateStatus();
    void showScrollBar(bool on);

    LIST_ROW** rowControls_;  // rows entries, null before setModel
    FRAME_BOX* frame_;
    SCROLL_BAR* scrollBar_;  // while the items do not fit
    IMAGE_BUTTON* upArrow_;
    IMAGE_BUTTON* downArrow_;
};

// The list's default drop of another list's model: the selected objects
// of the source that a drop filter accepts (none without filters); on the
// release each, through the mapper, joins the list's model. Their number.
KAVEM_API int ListDefaultDrop(void* list, OBJECT* sourceModel, LIST_NODE* node, int released);

// Select-button callbacks for a LIST_CONTROL, reading Alt from the keys.
KAVEM_API int SelectAllButton(void* list);
KAVEM_API int SelectNoneButton(void* list);
