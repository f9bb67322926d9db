#include "mainlib/KeyedLists.h"

#include "mainlib/HashTable.h"
#include "glue_vc/PtrArray.h"

#include <cstdint>

namespace {

HashTable* gKeyedLists = nullptr;

PtrArray* KeyedListOf(int key, bool make)
{
    if (!gKeyedLists) {
        if (!make)
            return nullptr;
        gKeyedLists = new HashTable;
        gKeyedLists->useIntKeys();
    }
    const auto k = static_cast<uintptr_t>(static_cast<intptr_t>(key));
    auto* list = reinterpret_cast<PtrArray*>(gKeyedLists->lookup(k));
    if (!list && make) {
        list = new PtrArray;
        gKeyedLists->insert(k, reinterpret_cast<uintptr_t>(list));
    }
    return list;
}

void* KeyedListSearch(int key, int* index, int from, KEYED_ENTRY_TEST test, void* data)
{
    PtrArray* list = KeyedListOf(key, false);
    if (list) {
        if (from >= list->getCount())
            from = list->getCount() - 1;
        for (int i = from; i >= 0; --i) {
            void* entry = list->get(i);
            if (!test || test(entry, data)) {
                if (index)
                    *index = i;
                return entry;
            }
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

int KeyedListAcceptsView(void* entry, void* object)
{
    const auto* f = static_cast<const OBJECT_VIEW_FACTORY*>(entry);
    return f && f->accepts && f->accepts(static_cast<OBJECT*>(object));
}

}  // namespace

int AddKeyedEntry(int key, void* entry)
{
    return KeyedListOf(key, true)->add(entry) - 1;
}

int GetKeyedEntryCount(int key)
{
    PtrArray* list = KeyedListOf(key, false);
    return list ? list->getCount() : 0;
}

void* GetKeyedEntry(int key, int i)
{
    PtrArray* list = KeyedListOf(key, false);
    return list ? list->get(i) : nullptr;
}

void* FindLastKeyedEntry(int key, int* index, KEYED_ENTRY_TEST test, void* data)
{
    return KeyedListSearch(key, index, GetKeyedEntryCount(key) - 1, test, data);
}

void* FindPreviousKeyedEntry(int key, int* index, KEYED_ENTRY_TEST test, void* data)
{
    return KeyedListSearch(key, index, index ? *index - 1 : -1, test, data);
}

void CountKeyedEntries(int key, int* count, KEYED_ENTRY_TEST test, void* data)
{
    int n = 0;
    int index = -1;
    for (FindLastKeyedEntry(key, &index, test, data); index >= 0; FindPreviousKeyedEntry(key, &index, test, data))
        ++n;
    if (count)
        *count = n;
}

const OBJECT_VIEW_FACTORY* FindObjectViewFactory(OBJECT* object)
{
    int index = -1;
    return static_cast<const OBJECT_VIEW_FACTORY*>(
        FindLastKeyedEntry(KEYED_LIST_OBJECT_VIEWS, &index, &KeyedListAcceptsView, object));
}
