#pragma once
// The tuning wizard's texts (titles, instructions, file and picture names,
// result messages), looked up by number. The table is filled into its
// lookup when the library loads and freed when it unloads.

#include "KavemApi.h"

#include <memory>

class HashTable;

struct WIZARD_TEXT_ENTRY {
    int id;
    const char* text;  // null: an entry without text
};

enum : int { WIZARD_TEXTS_END = 158 };

// The engine's hash table with integer keys over an array of entries,
// taken in array order up to the entry of id WIZARD_TEXTS_END (not taken
// in); a later entry of the same id replaces the text.
class KAVEM_API WIZARD_TEXT_LOOKUP {
public:
    explicit WIZARD_TEXT_LOOKUP(const WIZARD_TEXT_ENTRY* entries);
    ~WIZARD_TEXT_LOOKUP();
    WIZARD_TEXT_LOOKUP(const WIZARD_TEXT_LOOKUP&) = delete;
    WIZARD_TEXT_LOOKUP& operator=(const WIZARD_TEXT_LOOKUP&) = delete;
    // The text of the id; null for an id not in the table or an entry
    // without text.
    const char* text(int id) const;
    int count() const;

private:
    std::unique_ptr<HashTable> texts_;
};

// The wizard's text of the id, as the lookup answers. Any thread.
KAVEM_API const char* WizardText(int id);
// How many texts the table holds.
KAVEM_API int WizardTextCount();
