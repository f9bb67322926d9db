/*
 * Turns keys into edits of the one focused text field and moves the input focus between fields.
 * EditHandleKey finds that field by walking EditList for a box whose focus flag is set, then calls
 * the field's edit methods, which log an undo entry first and change the characters through the
 * text box second. The field owns the character buffer, while its box holds bare pointers into it
 * (cursor, anchor, view start), so a buffer may be freed only after the box has been pointed
 * elsewhere. Callbacks and events can delete a field, so code that goes on using one after such a
 * call checks an OBJECT_REF first.
 */
#include "ui/toolkit/Edit.h"
#include "glue_vc/HookTable.h"

#include "mainlib/EngineFonts.h"
#include "mainlib/KeyDispatch.h"
#include "glue_vc/Text.h"
#include "sysdeck/Input.h"
#include "mainlib/Events.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "mainlib/ScreenOutput.h"

#include <cstring>
#include <memory>

// Constant-initialised, so a field built by another static initialiser already finds a usable
// list.
constinit OBJECT EditList;

namespace {

constexpr int kBoxHeight = 20;
// Either of these bits held during Enter leaves the field focused.
constexpr int kAltFlags = 0x30;
constexpr int kEditShiftFlags = 0x03;

// One mode for all fields, not one per field; the Insert key and SetEditInsertMode change it.
int gInsertMode = 1;
std::unique_ptr<char[]> gClipboard;

// The focused field's box; null when there is none.
EDIT_TEXT_BOX* FocusedBox(EDIT* field)
{
    return field ? field->textBox : nullptr;
}

// Every field of EditList (the edit family 0x0900-0x09FF), newest link
// first.
template <typename Visit>
void ForEachEdit(Visit visit)
{
    // The lock stays held until the walk returns, so it also covers the visitor's calls.
    LINK_LOCK hold;
    for (OBJECT_LINK* link = EditList.firstLink(); link; link = link->next()) {
        OBJECT* target = link->target();
        // The mask drops the low byte: a type 0x0912 becomes 0x0900 and is visited. A link without
        // a target is skipped.
        if (target && (target->getType() & 0xFF00) == EDIT_TYPE)
            if (!visit(static_cast<EDIT*>(target)))
                return;
    }
}

// The view follows the cursor; the selection collapses to it.
void FollowCursor(EDIT* field)
{
    EDIT_TEXT_BOX* box = field->textBox;
    // Only a cursor to the left of the view moves the view. With the anchor set to the cursor
    // afterwards, DeleteSelection finds nothing marked.
    if (box->firstVisible > box->cursor)
        box->firstVisible = box->cursor;
    box->anchor = box->cursor;
    box->redraw();
}

// In insert mode the character before the cursor goes and the rest closes up: "abc" becomes "ab".
// In overwrite mode a space replaces it and the length stays.
void Backspace(EDIT* field)
{
    EDIT_TEXT_BOX* box = field->textBox;
    if (box->cursor == box->textStart)
        return;
    --box->cursor;
    if (gInsertMode) {
        field->deleteAtCursor();
    } else {
        field->overwrite(' ');
        // overwrite() steps past the character it wrote, so the cursor goes back onto the new
        // space.
        --box->cursor;
    }
}

// The marked characters (from the anchor to the cursor, both drawn marked,
// the trailing space never) go, each as an undoable deletion; the cursor
// stands where they were. False when nothing was marked.
bool DeleteSelection(EDIT* field)
{
    EDIT_TEXT_BOX* box = field->textBox;
    // An anchor equal to the cursor is a plain cursor, not a one-character selection.
    if (!box->anchor || box->anchor == box->cursor)
        return false;
    char* start = std::min(box->anchor, box->cursor);
    // The +1 takes in the character at the higher end, and the minimum keeps the trailing space
    // out. In "hello " with the anchor at 1 and the cursor at 3, end is 4 and n is 3, so "ell"
    // goes and "ho " stays.
    const char* end = std::min<const char*>(std::max(box->anchor, box->cursor) + 1,
                                            field->text + std::strlen(field->text) - 1);
    const std::ptrdiff_t n = end - start;
    box->cursor = start;
    box->anchor = start;
    if (box->firstVisible > start)
        box->firstVisible = start;
    // Each deletion pulls the rest of the text left, so the cursor stays put for all n of them.
    for (std::ptrdiff_t i = 0; i < n; ++i)
        field->deleteAtCursor();
    return n > 0;
}

// Runs the commit callback first and the change callback second, then passes the key on to the
// desktop whether or not the field survived.
void Enter(EDIT* field, int key)
{
    EDIT_TEXT_BOX* box = field->textBox;
    if (!(getkeyflags() & kAltFlags))
        box->flags &= ~EDIT_BOX_FOCUSED;
    RaiseEvent(EVENT_EDIT_FOCUS, nullptr);
    // A callback may delete the field: it is touched only while alive.
    OBJECT_REF alive(field);
    field->fireSecondCallback();
    if (alive.get()) {
        // The box dies with its field, so this pointer too may be used only after the check.
        box->cursor = box->textStart;
        box->firstVisible = box->textStart;
        box->anchor = box->textStart;
        field->fireCallback();
    }
    DesktopTick(key);
}

}  // namespace

// ---- EDIT ------------------------------------------------------------------------------------

EDIT::EDIT(EDIT_PANEL* panel, int x, int y, int w, int length, int fieldFlags)
{
    init(panel, x, y, w, nullptr, length, fieldFlags);
}

EDIT::EDIT(EDIT_PANEL* panel, int x, int y, int w, const char* initial, int length, int fieldFlags)
{
    init(panel, x, y, w, initial, length, fieldFlags);
}

// Shared by both constructors. The pointers are cleared before linkEdit and resetUndo run, because
// those read or fill them.
void EDIT::init(EDIT_PANEL* panel, int x, int y, int w, const char* initial, int length, int fieldFlags)
{
    contextMenuFill = nullptr;
    contextMenuArg = nullptr;
    changeCallback = nullptr;
    changeArg = nullptr;
    commitCallback = nullptr;
    commitArg = nullptr;
    owner = nullptr;
    flags = fieldFlags;
    ringPrev = nullptr;
    // A null ringNext means the field is in no ring; unlinkEdit and the panel's onKey test for it.
    ringNext = nullptr;
    maxLength = length < 0 ? 0 : length;
    undoEntry = nullptr;
    LinkObjects(&EditList, this);
    if (panel)
        panel->linkEdit(this);
    // Two bytes beyond the maximum hold the trailing space and the terminator: a field for 5
    // characters gets 7 bytes.
    text = new char[static_cast<size_t>(maxLength) + 2];
    text[0] = '\0';
    int n = 0;
    if (initial)
        for (; n < maxLength && initial[n]; ++n)
            text[n] = initial[n];
    text[n] = ' ';
    text[n + 1] = '\0';
    textBox = new EDIT_TEXT_BOX(panel ? panel->getWindow() : nullptr, x, y, w, kBoxHeight, text, this, 187, 180, 180,
                                187, 4, 4);
    // The box is built with its text already 4 pixels in, so only the flag is added. A later
    // setWideMargins(false) takes 4 pixels off each side of the width given here.
    textBox->flags |= EDIT_BOX_WIDE_MARGINS;
    resetUndo();
}

// Leaves the ring first so that no neighbour keeps a pointer to this field, and deletes the box
// before the buffer it points into.
EDIT::~EDIT()
{
    if (owner)
        owner->unlinkEdit(this);
    delete textBox;
    delete[] text;
    deleteUndoChain();
}

int EDIT::getType() const
{
    return EDIT_TYPE;
}

const char* EDIT::getTypeName() const
{
    return "EDIT_LINE";
}

void EDIT::moveTo(int x, int y)
{
    textBox->setBounds(x, y, textBox->width(), textBox->height());
}

void EDIT::attach()
{
    textBox->attach();
}

void EDIT::detach()
{
    textBox->detach();
}

void EDIT::fireCallback()
{
    if (changeCallback)
        changeCallback(changeArg);
}

void EDIT::fireSecondCallback()
{
    if (commitCallback)
        commitCallback(commitArg);
}

// A hook for derived fields. It runs before the focus flag is set, and again when a field that
// already has the focus is clicked.
void EDIT::onFocus() {}

int EDIT::showContextMenu()
{
    if (!contextMenuFill)
        return 0;
    ShowPopupMenuAtMouse(contextMenuFill, contextMenuArg);
    // A 1 tells the text box that the right press is used up, so the cursor does not move.
    return 1;
}

int EDIT::onDrop(WINDOW_MOUSE_EVENT*)
{
    return 0;
}

std::string EDIT::getValue() const
{
    // Only the field's own last space is cut off; typed spaces stay, so the buffer "ab  " gives
    // "ab ".
    const char* end = trailingSpace();
    return std::string(text, static_cast<size_t>(end - text));
}

// The rightmost place the cursor may stand, and the limit at which overwriting and deleting stop.
char* EDIT::trailingSpace() const
{
    const size_t n = std::strlen(text);
    return n ? text + n - 1 : text;
}

int EDIT::setText(const char* newText)
{
    // Recorded positions belong to the old text, so none of them may survive it.
    resetUndo();
    int n = 0;
    if (newText)
        for (; n < maxLength && newText[n]; ++n)
            text[n] = newText[n];
    text[n] = ' ';
    text[n + 1] = '\0';
    // The cursor and the selection never stay beyond the new text.
    char* end = text + n;
    // With the cursor at 5 in "hello", setting "hi" moves it to 2, onto the new trailing space. A
    // null anchor stays null.
    if (textBox->cursor > end)
        textBox->cursor = end;
    if (textBox->anchor && textBox->anchor > end)
        textBox->anchor = end;
    if (textBox->firstVisible > end)
        textBox->firstVisible = end;
    textBox->redraw();
    return n;
}

// Drops the present text. A negative count is taken as 0, which leaves room for the trailing space
// alone.
void EDIT::setMaxLength(int n)
{
    if (n < 0)
        n = 0;
    char* buffer = new char[static_cast<size_t>(n) + 2];
    buffer[0] = ' ';
    buffer[1] = '\0';
    // The box must let go of the old buffer before it is deleted.
    textBox->setBuffer(buffer);
    delete[] text;
    text = buffer;
    maxLength = n;
    resetUndo();
}

void EDIT::setHeight(int h)
{
    // The bottom edge is inclusive, hence the -1. A height of 20 with a 12-pixel font puts the
    // text 4 pixels down.
    textBox->box.bottom = textBox->box.top + h - 1;
    // A box lower than its font keeps the text at its top.
    const int fontHeight = textBox->getFont()->getHeight();
    textBox->textY = h > fontHeight ? (h - fontHeight) / 2 : 0;
}

void EDIT::setWideMargins(bool on)
{
    const bool wide = (textBox->flags & EDIT_BOX_WIDE_MARGINS) != 0;
    // Without this return, repeated calls would widen or narrow the box by another 4 pixels a
    // side.
    if (wide == on)
        return;
    const int grow = on ? 4 : -4;
    textBox->box.left -= grow;
    textBox->box.right += grow;
    textBox->textX = on ? 4 : 1;
    if (on)
        textBox->flags |= EDIT_BOX_WIDE_MARGINS;
    else
        textBox->flags &= ~EDIT_BOX_WIDE_MARGINS;
}

void EDIT::setColors(int textColour, int background, int cursorText, int cursorBackground)
{
    textBox->setColors(textColour, background);
    textBox->setCursorColors(cursorText, cursorBackground);
}

void EDIT::setGreyColors()
{
    setColors(178, 184, 190, 193);
}

void EDIT::setEnabled(bool on)
{
    if (on) {
        // The whole flags value is replaced, including what the constructor was given, since
        // isReadOnly compares all of it.
        flags = 0;
        setColors(187, 180, 180, 187);
    } else {
        flags = EDIT_READ_ONLY;
        setGreyColors();
    }
}

void EDIT::setContextMenu(MENU_FILL fill, void* arg)
{
    contextMenuFill = fill;
    contextMenuArg = arg;
}

void EDIT::setCallback(EDIT_CALLBACK callback, void* arg)
{
    // EditHandleKey reaches this callback only through Enter; typing does not run it.
    changeCallback = callback;
    changeArg = arg;
}

void EDIT::setSecondCallback(EDIT_CALLBACK callback, void* arg)
{
    commitCallback = callback;
    commitArg = arg;
}

bool EDIT::isFocused() const
{
    return textBox->isFocused();
}

// Leaves undoEntry pointing at a HEAD entry. record, undo and redo follow that pointer unchecked,
// so it must not be null between calls.
void EDIT::resetUndo()
{
    // A chain that is only its head stays as it is.
    if (undoEntry && !undoEntry->older && !undoEntry->newer && undoEntry->kind == EDIT_UNDO::HEAD)
        return;
    deleteUndoChain();
    undoEntry = new EDIT_UNDO{nullptr, nullptr, EDIT_UNDO::HEAD, 0, 0};
}

void EDIT::deleteUndoChain()
{
    if (!undoEntry)
        return;
    // After an undo the current entry can be in the middle of the chain, so the walk goes back to
    // the oldest before deleting forwards.
    EDIT_UNDO* e = undoEntry;
    while (e->older)
        e = e->older;
    while (e) {
        EDIT_UNDO* newer = e->newer;
        delete e;
        e = newer;
    }
    undoEntry = nullptr;
}

// Must run before the text changes, while the cursor still gives the position and the character
// concerned. After "abc" and one undo, typing "x" deletes the entry that could have brought back
// "c".
void EDIT::record(int kind, int position, char c)
{
    // A new entry discards what could have been redone.
    EDIT_UNDO* e = undoEntry->newer;
    while (e) {
        EDIT_UNDO* newer = e->newer;
        delete e;
        e = newer;
    }
    auto* entry = new EDIT_UNDO{nullptr, undoEntry, kind, position, c};
    undoEntry->newer = entry;
    undoEntry = entry;
}

int EDIT::insert(char c)
{
    // The length counts the trailing space. With a maximum of 5, "hell " has length 5 and takes
    // one more character, while "hello " has 6 and refuses.
    if (static_cast<int>(std::strlen(text)) > maxLength)
        return 0;
    EDIT_TEXT_BOX* box = textBox;
    record(EDIT_UNDO::INSERTION, box->cursorOffset(), c);
    box->insertAtCursor(c);
    ++box->cursor;
    return 1;
}

int EDIT::overwrite(char c)
{
    EDIT_TEXT_BOX* box = textBox;
    // The trailing space must not be overwritten, so at the end of the text this inserts, which a
    // full field can refuse.
    if (box->cursor >= trailingSpace())
        return insert(c);
    record(EDIT_UNDO::OVERWRITE, box->cursorOffset(), *box->cursor);
    box->overwriteAtCursor(c);
    ++box->cursor;
    return 1;
}

int EDIT::deleteAtCursor()
{
    EDIT_TEXT_BOX* box = textBox;
    // Refusing at the trailing space keeps the buffer's ending intact and also stops loops that
    // delete until 0.
    if (box->cursor >= trailingSpace())
        return 0;
    record(EDIT_UNDO::DELETION, box->cursorOffset(), *box->cursor);
    box->deleteAtCursor();
    return 1;
}

// undoEntry is the last change still in effect. Its effect is reversed directly in the box, which
// records nothing, and the entry stays reachable through newer for redo.
int EDIT::undo()
{
    EDIT_UNDO* e = undoEntry;
    if (!e->older)
        return 0;
    EDIT_TEXT_BOX* box = textBox;
    box->cursor = text + e->position;
    switch (e->kind) {
    case EDIT_UNDO::INSERTION:
        box->deleteAtCursor();
        break;
    case EDIT_UNDO::OVERWRITE: {
        // The two characters change places. If "b" overwrote "a", the entry holds "a"; undo writes
        // "a" back and keeps "b" for redo.
        const char replaced = *box->cursor;
        box->overwriteAtCursor(e->character);
        e->character = replaced;
        break;
    }
    case EDIT_UNDO::DELETION:
        // No length check is needed, because the text held this character before it was deleted.
        box->insertAtCursor(e->character);
        break;
    default:
        break;
    }
    undoEntry = e->older;
    return 1;
}

int EDIT::redo()
{
    EDIT_UNDO* e = undoEntry->newer;
    if (!e)
        return 0;
    // The entry being redone becomes the current one, the mirror of undo, which steps back after
    // its work.
    undoEntry = e;
    EDIT_TEXT_BOX* box = textBox;
    box->cursor = text + e->position;
    switch (e->kind) {
    case EDIT_UNDO::INSERTION:
        box->insertAtCursor(e->character);
        break;
    case EDIT_UNDO::OVERWRITE: {
        const char replaced = *box->cursor;
        box->overwriteAtCursor(e->character);
        e->character = replaced;
        break;
    }
    case EDIT_UNDO::DELETION:
        box->deleteAtCursor();
        break;
    default:
        break;
    }
    return 1;
}

// ---- EDIT_PANEL ---------------------------------------------------------------------------

EDIT_PANEL::EDIT_PANEL(OBJECT* parent, int x, int y, int w, int h, const char* titleText)
    : PANEL(parent, x, y, w, h, titleText), ringHead(nullptr)
{
}

EDIT_PANEL::EDIT_PANEL() : ringHead(nullptr) {}

EDIT_PANEL::~EDIT_PANEL()
{
    // Each field's destructor calls unlinkEdit, which moves ringHead on, so the loop ends once the
    // ring is empty.
    while (ringHead)
        delete ringHead;
}

void EDIT_PANEL::linkEdit(EDIT* field)
{
    field->owner = this;
    if (!ringHead) {
        field->ringNext = field;
        field->ringPrev = field;
    } else {
        // Adding A, B and C gives A to B to C and back to A with the head at C, so the head's
        // ringNext is the oldest field.
        field->ringPrev = ringHead;
        field->ringNext = ringHead->ringNext;
        ringHead->ringNext->ringPrev = field;
        ringHead->ringNext = field;
    }
    ringHead = field;
}

void EDIT_PANEL::unlinkEdit(EDIT* field)
{
    if (!field->ringNext)
        return;
    if (field->ringNext == field) {
        ringHead = nullptr;
    } else {
        field->ringPrev->ringNext = field->ringNext;
        field->ringNext->ringPrev = field->ringPrev;
        // The head falls back to the field added before it, which keeps later additions at the end
        // of the order.
        if (ringHead == field)
            ringHead = field->ringPrev;
    }
    // Cleared links make a second unlink harmless.
    field->ringNext = nullptr;
    field->ringPrev = nullptr;
    field->owner = nullptr;
}

void EDIT_PANEL::onKey(int key)
{
    if (key != KEY_FOCUS_MOVE)
        return;
    EDIT* focused = GetFocusedEdit();
    if (!focused || !focused->ringNext)
        return;
    const bool backwards = (getkeyflags() & kEditShiftFlags) != 0;
    EDIT* target = backwards ? focused->ringPrev : focused->ringNext;
    // Skips read-only fields and those without a window. Coming round to the focused field ends
    // the search and leaves the focus alone.
    while (target != focused && (target->isReadOnly() || !target->textBox->getWindow()))
        target = backwards ? target->ringPrev : target->ringNext;
    if (target == focused)
        return;
    OBJECT_REF oldField(focused);
    OBJECT_REF newField(target);
    // The flag goes before the commit callback, so the field no longer counts as focused while the
    // callback runs.
    focused->textBox->flags &= ~EDIT_BOX_FOCUSED;
    focused->textBox->redraw();
    focused->fireSecondCallback();
    // The target is fetched anew after each call that could have deleted it.
    if (auto* next = static_cast<EDIT*>(newField.get())) {
        next->onFocus();
        if ((next = static_cast<EDIT*>(newField.get()))) {
            next->textBox->flags |= EDIT_BOX_FOCUSED;
            next->textBox->redraw();
        }
    }
}

// ---- Focus and keys -------------------------------------------------------------------------

EDIT* GetFocusedEdit()
{
    EDIT* found = nullptr;
    ForEachEdit([&](EDIT* field) {
        if (field->textBox && field->textBox->isFocused()) {
            found = field;
            // A false answer ends the walk at the first focused field.
            return false;
        }
        return true;
    });
    return found;
}

void SetEditFocus(EDIT* field)
{
    if (!field)
        return;
    EDIT* previous = GetFocusedEdit();
    if (previous && previous != field) {
        // The old holder gives up the focus before its callback runs; that callback may delete the
        // new field, which is why a reference is taken first.
        previous->textBox->flags &= ~EDIT_BOX_FOCUSED;
        previous->textBox->redraw();
        OBJECT_REF alive(field);
        previous->fireSecondCallback();
        RaiseEvent(EVENT_EDIT_FOCUS, nullptr);
        if (!alive.get())
            return;
    }
    OBJECT_REF alive(field);
    field->onFocus();
    // onFocus has run even for a read-only field, but such a field stops here, after the others
    // have lost the focus.
    if (!alive.get() || field->isReadOnly())
        return;
    RaiseEvent(EVENT_EDIT_FOCUS, field);
    // An event handler may have given this field the focus already.
    if (!alive.get() || field->textBox->isFocused())
        return;
    field->textBox->flags |= EDIT_BOX_FOCUSED;
    // The most recently focused field is the newest of EditList.
    UnlinkObjects(&EditList, field);
    LinkObjects(&EditList, field);
    field->textBox->redraw();
}

// Visits every field rather than stopping at the first. No commit callback runs, and the event is
// raised even if nothing had the focus.
void ClearEditFocus()
{
    ForEachEdit([](EDIT* field) {
        if (field->textBox && field->textBox->isFocused()) {
            field->textBox->flags &= ~EDIT_BOX_FOCUSED;
            field->textBox->redraw();
        }
        return true;
    });
    RaiseEvent(EVENT_EDIT_FOCUS, nullptr);
}

int GetEditInsertMode()
{
    return gInsertMode;
}

void SetEditInsertMode(int insert)
{
    gInsertMode = insert ? 1 : 0;
}

namespace {

void (*gAboutOpener)() = nullptr;

}  // namespace

void SetEditAboutOpener(void (*open)())
{
    gAboutOpener = open;
}

const HookEntry kHookEditAboutOpener("EditAboutOpener", [] { return gAboutOpener != nullptr; });

// In the switch, break leads to FollowCursor, which redraws and collapses the selection; return
// leaves the cursor state as the case left it. A new case must choose between them.
void EditHandleKey(int key)
{
    EDIT* field = GetFocusedEdit();
    EDIT_TEXT_BOX* box = FocusedBox(field);
    if (!field) {
        // Key 1 (Ctrl+A) away from any field opens the about panel.
        if (key == 1 && gAboutOpener)
            gAboutOpener();
        else
            DesktopTick(key);
        return;
    }
    // The named editing keys start at 264, above this range, and control codes lie below 32.
    if (key >= 32 && key <= 255) {
        const char c = static_cast<char>(key);
        // Typing replaces the marked text, in either mode.
        const bool replaced = DeleteSelection(field);
        // Even if the insertion is refused, the marked text has gone and the box must be redrawn.
        if (replaced && !field->insert(c)) {
            FollowCursor(field);
            return;
        }
        if (!replaced && !(gInsertMode ? field->insert(c) : field->overwrite(c)))
            return;
        FollowCursor(field);
        return;
    }
    switch (key) {
    case 1:
        // In a field Ctrl+A selects its whole text, as in any editor.
        box->anchor = box->textStart;
        box->cursor = field->text + std::strlen(field->text) - 1;
        box->firstVisible = box->textStart;
        box->redraw();
        // Going through FollowCursor would collapse the selection just made.
        return;
    case 3:
        SetClipboardText(box->cursor, box->anchor);
        return;
    case 4:
        // Deletes from the cursor to the end of the text, one undo entry per character.
        while (field->deleteAtCursor()) {
        }
        break;
    case 17:
        if (!field->undo())
            return;
        break;
    case 23:
        if (!field->redo())
            return;
        break;
    case 22:
        if (const char* clip = GetClipboardText()) {
            DeleteSelection(field);
            // The field may refuse some characters; the copy keeps the text
            // safe from its own changes.
            std::unique_ptr<char[]> copy(StrDup(clip));
            // Pasting inserts in either mode. With a maximum of 5, "xyz" pasted after "abc" gives
            // "abcxy".
            for (const char* p = copy.get(); *p; ++p)
                field->insert(*p);
        }
        break;
    case KEY_BACKSPACE:
        if (!DeleteSelection(field))
            Backspace(field);
        break;
    case KEY_DELETE:
        if (!DeleteSelection(field))
            field->deleteAtCursor();
        break;
    case KEY_ENTER:
        Enter(field, key);
        // The callbacks may have deleted the field, so nothing after the switch may touch it.
        return;
    case 9:
        DesktopTick(key);
        return;
    case KEY_LEFT:
        if (box->cursor == box->textStart)
            return;
        // Stepping left from the first visible character scrolls the view by one.
        if (box->firstVisible >= box->cursor)
            box->firstVisible = box->cursor - 1;
        --box->cursor;
        break;
    case KEY_RIGHT:
        // The trailing space is the last stop.
        if (box->cursor >= field->text + std::strlen(field->text) - 1)
            return;
        ++box->cursor;
        break;
    case KEY_HOME:
        box->cursor = box->textStart;
        box->firstVisible = box->textStart;
        break;
    case KEY_END:
        box->cursor = field->text + std::strlen(field->text) - 1;
        break;
    case KEY_INSERT:
        gInsertMode = !gInsertMode;
        return;
    default:
        return;
    }
    FollowCursor(field);
}

// ---- Clipboard -------------------------------------------------------------------------------

int SetClipboardText(const char* a, const char* b)
{
    if (!a || !b)
        return 0;
    const char* from = a < b ? a : b;
    const char* to = a < b ? b : a;
    const size_t n = static_cast<size_t>(to - from);
    // The copy is finished before the old text is released, so both positions may lie inside the
    // current clipboard text. Equal positions keep an empty text, not null.
    std::unique_ptr<char[]> copy(new char[n + 1]);
    std::memcpy(copy.get(), from, n);
    copy[n] = '\0';
    gClipboard = std::move(copy);
    return static_cast<int>(n);
}

// The pointer is good only until the next SetClipboardText; pasting copies the text first.
const char* GetClipboardText()
{
    return gClipboard.get();
}

namespace {

// The main loop's key step hands its other keys to the focused field.
struct KeyHandlerInstaller {
    // Runs during static initialisation, so no explicit set-up call is needed.
    KeyHandlerInstaller() { SetKeyHandler(&EditHandleKey); }
} gKeyHandlerInstaller;

}  // namespace
