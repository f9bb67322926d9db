#pragma once
// Numbered text entries, the items of the recognition panels' choice
// lists, and the filling of a facet-choice list.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <cstdint>

class LinkList;
class OBJECT_COMBO;

enum : int {
    OBJ_STR_INT_TYPE = 7681,
    OBJ_STR_INT_TEXT_SIZE = 20
};

class KAVEM_API ObjStrInt : public OBJECT {
public:
    // Keeps at most 20 characters of text (null: empty).
    ObjStrInt(const char* text, int32_t value);

    int getType() const override { return OBJ_STR_INT_TYPE; }
    const char* getName() const override { return text_; }
    const char* getTypeName() const override { return "ObjStrInt"; }
    int32_t value() const { return value_; }

private:
    char text_[OBJ_STR_INT_TEXT_SIZE + 1];
    int32_t value_;
};

KAVEM_API int IsObjStrInt(const OBJECT* object);

// Refills the list with the facet choices of the cut class's parameter:
// "none" (value 0), then every choice as its number, the default marked
// with "*" ("none*" when the default is 0); the default chosen and first
// in the history, the text read-only. The entries the list held before are
// deleted.
KAVEM_API void FillFacetChoiceList(OBJECT_COMBO& list, int cutClass, int parameter);
// The same from other tables.
struct FACET_CHOICE_TABLES {
    int (*next)(int cutClass, int parameter, int current);  // 0 after the last
    int (*preset)(int cutClass, int parameter);
};
KAVEM_API void FillFacetChoiceList(OBJECT_COMBO& list, int cutClass, int parameter, const FACET_CHOICE_TABLES& tables);
// Chooses, as the user, the entry of that value nearest the end of the
// history; nothing when none has it.
KAVEM_API void SelectChoiceByValue(OBJECT_COMBO& list, int value);
// The value of the chosen entry; 0 without one.
KAVEM_API int ChosenChoiceValue(OBJECT_COMBO& list);
// Empties the list, nothing chosen, and deletes the numbered entries it
// held (the list's owner made them); nothing for a null list.
KAVEM_API void DeleteChoiceEntries(OBJECT_COMBO* list);

// A list's count and item, 0 and null for a null list.
KAVEM_API int ListCountOrZero(const LinkList* list);
KAVEM_API OBJECT* ListItemOrNull(const LinkList* list, int index);
