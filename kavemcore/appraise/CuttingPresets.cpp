/*
 * Applies ready-made settings to diamond models, either as parameter values or by copying the
 * cutting of a stored diamond, and keeps two collections of them. The preset store groups cloned
 * models under a case-folded cutting name, with one selection per cutting. The fixed-cut list
 * keeps its entries in order of addition: a caller fills a query with select, sets the chosen
 * index, then calls apply or groupOfChoice with the same query. Both collections try a setting on
 * a new model first and keep it only when that succeeds.
 */
#include "appraise/CuttingPresets.h"

#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "document/DiamondAppraiser.h"
#include "glue_vc/Text.h"

#include <cstring>

// Holds either a stored model, which it owns and deletes, or parallel ids and values. Copying is
// barred because two copies would delete the same model.
struct FixedCutEntry {
    FixedCutEntry() = default;
    FixedCutEntry(const FixedCutEntry&) = delete;
    FixedCutEntry& operator=(const FixedCutEntry&) = delete;
    ~FixedCutEntry() { delete stored; }

    DIAMOND_PRICE* stored = nullptr;  // a stored-diamond entry when set
    std::vector<int32_t> ids;
    std::vector<double> values;
    std::string cuttingName;
    int group = 0;
};

namespace {

constexpr const char* kNoPreset = "---";

std::string FoldedKey(const char* name)
{
    std::string key(name);
    for (char& c : key) {
        c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    }
    return key;
}

// Two models without a GUID count as the same class; one with and one without do not.
bool SameClass(DIAMOND_PRICE* a, DIAMOND_PRICE* b)
{
    const GUID* ga = a->originalCuttingGuid();
    const GUID* gb = b->originalCuttingGuid();
    if (!ga || !gb) {
        return ga == gb;
    }
    return ga->data1 == gb->data1 && ga->data2 == gb->data2 && ga->data3 == gb->data3 &&
           std::memcmp(ga->data4, gb->data4, sizeof ga->data4) == 0;
}

}  // namespace

// Changes the caller's model in place and answers that same pointer, so null signals failure but
// frees nothing. With ids or values null only the validity check runs.
DIAMOND_PRICE* ApplyCutParameters(DIAMOND_PRICE* model, const int32_t* ids, const double* values, int count)
{
    if (!model) {
        return nullptr;
    }
    // A value the model refuses for a parameter it has makes no valid
    // preset; an id it does not know is passed over.
    if (ids && values && !model->setValues(ids, values, count)) {
        return nullptr;
    }
    return model->isCorrect() ? model : nullptr;
}

DIAMOND_PRICE* ApplyStoredDiamond(DIAMOND_PRICE* model, DIAMOND_PRICE* stored)
{
    if (!model || !stored || !SameClass(model, stored)) {
        return nullptr;
    }
    // The size parameter, else the stored size values (kept by the copy).
    double size = 0;
    const bool sizeKnown = model->getValue(DIAMOND_PARAMETER_SIZE, &size) != 0;
    // The snapshot must come before copyCutting, which writes into the model; the model's own
    // values are put back from it.
    DIAMOND_COPY saved(*model);
    if (!stored->copyCutting(model)) {
        return nullptr;
    }
    DIAMOND_PRICE::copyValues(*model, saved);
    // When the model refuses its former size, the saved values are written again and the outcome
    // rests on isCorrect.
    if (sizeKnown && !model->setValue(DIAMOND_PARAMETER_SIZE, &size)) {
        DIAMOND_PRICE::copyValues(*model, saved);
    }
    return model->isCorrect() ? model : nullptr;
}

// --- Preset store.

ParameterPresetStore::~ParameterPresetStore()
{
    clear();
}

// Uses find, so asking about a cutting without presets adds no empty list. Null covers no diamond,
// no cutting name and no presets alike.
ParameterPresetStore::PresetList* ParameterPresetStore::listOf(DIAMOND_PRICE* diamond)
{
    const char* name = diamond ? diamond->cuttingName() : nullptr;
    if (!name) {
        return nullptr;
    }
    auto it = lists_.find(FoldedKey(name));
    return it == lists_.end() ? nullptr : &it->second;
}

int ParameterPresetStore::count(int kind, DIAMOND_PRICE* diamond)
{
    if (kind != GRADE_PARAMETER_SET) {
        return 0;
    }
    PresetList* list = listOf(diamond);
    return list ? static_cast<int>(list->presets.size()) : 0;
}

int ParameterPresetStore::selected(int kind, DIAMOND_PRICE* diamond)
{
    if (kind != GRADE_PARAMETER_SET) {
        return 0;
    }
    PresetList* list = listOf(diamond);
    return list ? list->selected : 0;
}

// A preset's name is answered as a pointer into the store, so it must not be held across add or
// clear.
const char* ParameterPresetStore::selectedName(int kind, DIAMOND_PRICE* diamond)
{
    if (kind != GRADE_PARAMETER_SET || !diamond) {
        return nullptr;
    }
    PresetList* list = listOf(diamond);
    if (!list || list->selected < 1 || list->selected > static_cast<int>(list->presets.size())) {
        return kNoPreset;
    }
    return list->presets[static_cast<size_t>(list->selected - 1)].name.c_str();
}

int ParameterPresetStore::set(int value, int kind, DIAMOND_PRICE* diamond)
{
    PresetList* list = listOf(diamond);
    if (!list) {
        return 0;
    }
    const int presets = static_cast<int>(list->presets.size());
    if (kind == GRADE_PARAMETER_SET) {
        if (value < 0 || value > presets) {
            return 0;
        }
        // With three presets, 0 to 3 are accepted: 2 picks presets[1] and 0 clears the choice.
        list->selected = value;
        return 1;
    }
    // Here value is ignored; the selection made earlier through GRADE_PARAMETER_SET decides.
    if (kind == GRADE_APPLY_SET) {
        if (list->selected < 1 || list->selected > presets) {
            return 0;
        }
        return ApplyStoredDiamond(diamond, list->presets[static_cast<size_t>(list->selected - 1)].model) ? 1 : 0;
    }
    return 0;
}

int ParameterPresetStore::add(const int32_t* ids, const double* values, int count, const char* cuttingName,
                              const char* presetName)
{
    if (!cuttingName) {
        return 0;
    }
    DIAMOND_PRICE* model = FindCuttingModelByName(cuttingName);
    if (!model) {
        return 0;
    }
    int stored = 0;
    if (ApplyCutParameters(model, ids, values, count)) {
        model->recalculate();
        PresetList& list = lists_[FoldedKey(cuttingName)];
        if (list.cuttingName.empty()) {
            list.cuttingName = cuttingName;
        }
        // The store owns the clone until clear, while the trial model is deleted below whether or
        // not it was accepted. The list's selection stays as it was.
        list.presets.push_back(Preset{model->cloneSelf(), presetName ? presetName : ""});
        stored = 1;
    }
    delete model;
    return stored;
}

void ParameterPresetStore::clear()
{
    for (auto& [key, list] : lists_) {
        for (Preset& p : list.presets) {
            delete p.model;
        }
    }
    lists_.clear();
}

ParameterPresetStore& ParameterPresets()
{
    static ParameterPresetStore store;
    return store;
}

// --- Fixed-cut list.

FixedCutList::FixedCutList() = default;

FixedCutList::~FixedCutList()
{
    while (!entries_.empty()) {
        entries_.pop_back();
    }
}

DIAMOND_PRICE* FixedCutList::addStoredDiamond(DIAMOND_PRICE* stored, const char* cuttingName, int group)
{
    if (!stored || !cuttingName) {
        return nullptr;
    }
    DIAMOND_PRICE* model = FindCuttingModelByName(cuttingName);
    if (!model) {
        return nullptr;
    }
    if (!ApplyStoredDiamond(model, stored)) {
        delete model;
        return nullptr;
    }
    auto entry = std::make_unique<FixedCutEntry>();
    // From here the entry owns the model; the caller gets a pointer to use but not to delete.
    entry->stored = model;
    entry->cuttingName = cuttingName;
    entry->group = group;
    entries_.push_back(std::move(entry));
    return model;
}

bool FixedCutList::addParameters(const int32_t* ids, const double* values, int count, const char* cuttingName,
                                 int group)
{
    // A count of 0 may come with null arrays; the entry then stands for the cutting's new model
    // with no parameter changed.
    if (!cuttingName || count < 0 || (count > 0 && (!ids || !values))) {
        return false;
    }
    DIAMOND_PRICE* model = FindCuttingModelByName(cuttingName);
    if (!model) {
        return false;
    }
    const bool valid = ApplyCutParameters(model, ids, values, count) != nullptr;
    delete model;
    if (!valid) {
        return false;
    }
    auto entry = std::make_unique<FixedCutEntry>();
    entry->ids.assign(ids, ids + count);
    entry->values.assign(values, values + count);
    entry->cuttingName = cuttingName;
    entry->group = group;
    entries_.push_back(std::move(entry));
    return true;
}

int FixedCutList::select(FIXED_CUT_QUERY* query, DIAMOND_PRICE* diamond)
{
    if (!query) {
        return 0;
    }
    // Clearing first lets a query be reused without mixing in old matches; chosen stays as the
    // caller set it.
    release(query);
    const char* name = diamond ? diamond->cuttingName() : nullptr;
    if (name) {
        for (const auto& entry : entries_) {
            if (entry->group == query->group && StrCompareNoCase(entry->cuttingName.c_str(), name) == 0) {
                // These raw pointers stay good while the list grows, since the vector moves only
                // the unique_ptrs and not the entries.
                query->matches.push_back(entry.get());
            }
        }
    }
    query->matchCount = static_cast<int>(query->matches.size());
    // Answers 1 even when nothing matched, so callers must look at matchCount.
    return 1;
}

void FixedCutList::release(FIXED_CUT_QUERY* query)
{
    if (!query) {
        return;
    }
    query->matches.clear();
    query->matchCount = 0;
}

namespace {

const FixedCutEntry* Chosen(const FIXED_CUT_QUERY* query)
{
    // The index must lie below both the count and the vector's size, as callers can write to
    // either field. A released query has no valid choice.
    if (!query || query->chosen < 0 || query->chosen >= query->matchCount ||
        query->chosen >= static_cast<int>(query->matches.size())) {
        return nullptr;
    }
    return query->matches[static_cast<size_t>(query->chosen)];
}

}  // namespace

DIAMOND_PRICE* FixedCutList::apply(FIXED_CUT_QUERY* query, DIAMOND_PRICE* model)
{
    const FixedCutEntry* entry = Chosen(query);
    if (!entry || !model) {
        return nullptr;
    }
    if (entry->stored) {
        return ApplyStoredDiamond(model, entry->stored);
    }
    return ApplyCutParameters(model, entry->ids.data(), entry->values.data(), static_cast<int>(entry->ids.size()));
}

int FixedCutList::groupOfChoice(FIXED_CUT_QUERY* query)
{
    const FixedCutEntry* entry = Chosen(query);
    if (!entry) {
        return 0;
    }
    query->resultGroup = entry->group;
    return 1;
}
