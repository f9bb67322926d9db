#pragma once
// The tuning wizard's texts (titles, instructions, file and picture names,
// result messages), looked up by number. The table is filled into its
// lookup when the library loads and freed when it unloads.

#include "KavemApi.h"

#include <unordered_map>

struct WIZARD_TEXT_ENTRY {
    int id;
    const char* text;  // null: an entry without text
};

enum : int { WIZARD_TEXTS_END = 158 };

// A hash table over an array of entries that ends with the entry of id
// WIZARD_TEXTS_END (not taken in).
class KAVEM_API WIZARD_TEXT_LOOKUP {
public:
    explicit WIZARD_TEXT_LOOKUP(const WIZARD_TEXT_ENTRY* entries);
    // The text of the id; null for an id not in the table or an entry
    // without text.
    const char* text(int id) const;

private:
    std::unordered_map<int, const char*> texts_;
};

// The wizard's text of the id, as the lookup answers. Any thread.
KAVEM_API const char* WizardText(int id);
