#pragma once
// OBJECT_COMBO: an object field that remembers the objects chosen in it
// before (most recent first), accepts only what its filters allow, and
// tells its owner of a new choice.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/ObjectField.h"

#include <memory>
#include <vector>

class OBJECT_REF;

class KAVEM_API OBJECT_COMBO : public OBJECT_FIELD {
public:
    typedef int (*FILTER)(const OBJECT* object);
    typedef void (*SELECT_CALLBACK)(void* argument, OBJECT* object);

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
    void removeFromHistory(OBJECT* object);
    void setSelectCallback(SELECT_CALLBACK callback, void* argument);
    // Filters are asked in turn: an object is accepted when one answers 1.
    void addFilter(FILTER filter);
    // True without filters.
    bool accepts(const OBJECT* object) const;
    // The remembered objects still alive, most recent first.
    std::vector<OBJECT*> history() const;

    SELECT_CALLBACK selectCallback = nullptr;
    void* selectArgument = nullptr;

private:
    std::vector<std::unique_ptr<OBJECT_REF>> history_;
    std::vector<FILTER> filters_;
};
