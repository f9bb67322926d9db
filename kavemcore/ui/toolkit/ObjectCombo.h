#pragma once
// OBJECT_COMBO: an object field that remembers the objects chosen in it
// before (most recent first), accepts only what its filters allow, and
// tells its owner of a new choice.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/ObjectField.h"

#include <memory>
#include <vector>

class OBJECT_REF;
class PtrArray;
class STREAM;
class MENU;

class KAVEM_API OBJECT_COMBO : public OBJECT_FIELD {
public:
    typedef int (*FILTER)(const OBJECT* object);
    typedef void (*SELECT_CALLBACK)(void* argument, OBJECT* object);
    // A drop handler replacing the filters' drop: asked with perform 0
    // while the drag is over the field (1: it would take the drag), with 1
    // at the release; keyFlags are the modifiers of the event.
    typedef int (*DROP_HANDLER)(OBJECT_COMBO* combo, OBJECT* dragged, int perform, int keyFlags);

    // Empty, no history.
    OBJECT_COMBO(EDIT_PANEL* panel, int x, int y, int width);
    ~OBJECT_COMBO() override;

    // Nothing when the object is the current one; otherwise the object
    // leaves the history (and the current one too with dropPrevious), is
    // put first and becomes current; the select callback runs when asked;
    // the text shows it.
    void select(OBJECT* object, bool dropPrevious, bool callBack);
    // select with the callback; Ctrl held drops the previous choice.
    void selectByUser(OBJECT* object);
    // The same with the modifier flags given (0x0C Ctrl).
    void selectByUser(OBJECT* object, int keyFlags);
    void removeFromHistory(OBJECT* object);
    // Forgets every remembered object; the current one stays.
    void clearHistory() { history_.clear(); }
    void setSelectCallback(SELECT_CALLBACK callback, void* argument);
    // Filters are asked in turn: an object is accepted when one answers 1.
    void addFilter(FILTER filter);
    // True without filters.
    bool accepts(const OBJECT* object) const;
    // The remembered objects still alive, most recent first.
    std::vector<OBJECT*> history() const;

    // The history as int32 count, then count object references, most
    // recent first.
    int historySize(STREAM& stream) const;
    void save(STREAM& stream) const;
    // Replaces the history by the stored one and makes its first entry the
    // current object (no callback). A short record throws the stream error
    // with the history unchanged.
    void load(STREAM& stream);

    // A selection of a LIST_MODEL dragged over the field: the drop cursor
    // while a filter accepts one of its objects; at the release every
    // accepted object is selected in turn as by the user (null without a
    // selection or without filters). With a drop handler, the handler
    // decides.
    int onDrop(WINDOW_MOUSE_EVENT* event) override;
    void setDropHandler(DROP_HANDLER handler) { dropHandler_ = handler; }
    // The history by name, the current one emphasised; choosing one
    // selects it as by the user.
    static void fillHistoryMenu(MENU* menu, void* combo);

    SELECT_CALLBACK selectCallback = nullptr;
    void* selectArgument = nullptr;

private:
    std::vector<std::unique_ptr<OBJECT_REF>> history_;
    std::vector<FILTER> filters_;
    DROP_HANDLER dropHandler_ = nullptr;
};

// Reads an int32 count and that many object references; appends the
// objects to list when one is given (null entries too). Answers the count.
// A count beyond the bytes left throws the stream error before any
// reference is read.
KAVEM_API int LoadObjectRefList(STREAM& stream, PtrArray* list);
// The field's updateText when the field exists.
KAVEM_API void UpdateFieldTextIfAny(OBJECT_FIELD* field);
