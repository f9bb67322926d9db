/*
 * Fills, searches and empties combo lists whose items pair a text with an integer. The entries are
 * heap objects the list's history refers to, so refilling and emptying both copy the history,
 * detach the entries from the list and only then delete them. Items of another type are left
 * undeleted. The value 0 stands for "none" and also for no choice at all.
 */
#include "Toy/NumberedEntries.h"

#include "mainlib/LinkList.h"
#include "scan/recognition/FacetChoices.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/ObjectCombo.h"

#include <cstdio>
#include <cstring>

ObjStrInt::ObjStrInt(const char* text, int32_t value) : value_(value)
{
    std::memset(text_, 0, sizeof text_);
    // The array is zeroed and one byte longer than the copy limit, so a text of 20 or more
    // characters is cut but still ends in a null.
    if (text)
        std::strncpy(text_, text, OBJ_STR_INT_TEXT_SIZE);
}

int IsObjStrInt(const OBJECT* object) { return object && object->getType() == OBJ_STR_INT_TYPE ? 1 : 0; }

void FillFacetChoiceList(OBJECT_COMBO& list, int cutClass, int parameter)
{
    FillFacetChoiceList(list, cutClass, parameter, FACET_CHOICE_TABLES{&NextFacetChoice, &DefaultFacetChoice});
}

void FillFacetChoiceList(OBJECT_COMBO& list, int cutClass, int parameter, const FACET_CHOICE_TABLES& tables)
{
    std::vector<OBJECT*> old = list.history();
    list.clearHistory();
    list.addFilter(&IsObjStrInt);
    int choice = tables.next(cutClass, parameter, 0);
    const int preset = tables.preset(cutClass, parameter);
    // Stays the choice when the walk never meets the preset. With choices 2 and 3 and preset 3 the
    // texts are "none", "2" and "3*", and "3*" replaces it.
    auto* chosen = new ObjStrInt(preset == 0 ? "none*" : "none", 0);
    list.selectByUser(chosen);
    // The walk ends back at 0; a table never holds more choices than values.
    for (int guard = 0; choice != 0 && guard < 65536; ++guard) {
        char text[OBJ_STR_INT_TEXT_SIZE + 1];
        std::snprintf(text, sizeof text, choice == preset ? "%d*" : "%d", choice);
        auto* entry = new ObjStrInt(text, choice);
        list.selectByUser(entry);
        if (choice == preset)
            chosen = entry;
        choice = tables.next(cutClass, parameter, choice);
    }
    list.selectByUser(chosen);
    list.flags = EDIT_READ_ONLY;
    // Comes after the new choice is made, so the list never has a deleted entry chosen.
    for (OBJECT* o : old)
        if (IsObjStrInt(o))
            delete o;
}

void SelectChoiceByValue(OBJECT_COMBO& list, int value)
{
    const std::vector<OBJECT*> entries = list.history();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (IsObjStrInt(*it) && static_cast<ObjStrInt*>(*it)->value() == value) {
            list.selectByUser(*it);
            return;
        }
}

int ChosenChoiceValue(OBJECT_COMBO& list)
{
    OBJECT* chosen = list.getObject();
    return IsObjStrInt(chosen) ? static_cast<ObjStrInt*>(chosen)->value() : 0;
}

void DeleteChoiceEntries(OBJECT_COMBO* list)
{
    if (!list)
        return;
    const std::vector<OBJECT*> entries = list->history();
    list->clearHistory();
    // The choice is dropped apart from the history, and before the deletes, or the list could keep
    // pointing at a freed entry.
    list->select(nullptr, false, false);
    for (OBJECT* o : entries)
        if (IsObjStrInt(o))
            delete o;
}

int ListCountOrZero(const LinkList* list) { return list ? list->getCount() : 0; }

OBJECT* ListItemOrNull(const LinkList* list, int index) { return list ? list->get(index) : nullptr; }
