#pragma once
// Ready-made parameter settings of cuttings, keyed by the cutting name of a
// diamond model: the process-wide preset store (named variants of a
// cutting, offered by the general diamond panel) and the fixed-cut list of
// a parameter appraiser. Main thread only.

#include "KavemApi.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DIAMOND_PRICE;

// Applies the parameters (setValue of each id in order) and answers the
// model when it is then valid, else null.
KAVEM_API DIAMOND_PRICE* ApplyCutParameters(DIAMOND_PRICE* model, const int32_t* ids, const double* values,
                                            int count);
// Writes the stored diamond's shape into a model of the same cutting class
// while the model keeps its size and its own values. Null, the model
// unchanged, for another class or when the shape cannot be written;
// otherwise the model when it is valid, else null.
KAVEM_API DIAMOND_PRICE* ApplyStoredDiamond(DIAMOND_PRICE* model, DIAMOND_PRICE* stored);

class KAVEM_API ParameterPresetStore {
public:
    ParameterPresetStore() = default;
    ParameterPresetStore(const ParameterPresetStore&) = delete;
    ParameterPresetStore& operator=(const ParameterPresetStore&) = delete;
    ~ParameterPresetStore();

    // Kind 6 only: the number of presets of the diamond's cutting.
    int count(int kind, DIAMOND_PRICE* diamond);
    // Kind 6 only: the 1-based selected index of the diamond's cutting, 0
    // for none.
    int selected(int kind, DIAMOND_PRICE* diamond);
    // Kind 6 only: the selected preset's name, "---" when none is selected
    // or the cutting has no presets; null for other kinds or no diamond.
    const char* selectedName(int kind, DIAMOND_PRICE* diamond);
    // Kind 6: selects index value (0 for none, at most the count) of the
    // diamond's cutting. Kind 7: applies the selected preset to the diamond
    // (ApplyStoredDiamond). 1 on success, else 0.
    int set(int value, int kind, DIAMOND_PRICE* diamond);
    // Makes a model of the cutting, sets the parameters and, when the model
    // is valid, recalculates it and stores a clone as the named preset.
    // 1 when stored, else 0.
    int add(const int32_t* ids, const double* values, int count, const char* cuttingName, const char* presetName);
    // Drops every preset.
    void clear();

private:
    struct Preset {
        DIAMOND_PRICE* model;
        std::string name;
    };
    struct PresetList {
        std::string cuttingName;
        int selected = 0;
        std::vector<Preset> presets;
    };
    PresetList* listOf(DIAMOND_PRICE* diamond);

    // Keyed by the cutting name folded to upper case.
    std::map<std::string, PresetList> lists_;
};

// The process-wide store.
KAVEM_API ParameterPresetStore& ParameterPresets();

struct FixedCutEntry;
class FixedCutList;

// The query of FixedCutList::select and the operations after it.
struct FIXED_CUT_QUERY {
    int group = 0;        // in: the group value to match
    int chosen = 0;       // in: 0-based index among the matches
    int resultGroup = 0;  // out: the chosen entry's group value
    int matchCount = 0;   // out
    // out: the matching entries, owned by the list; valid until release
    // and while the list lives.
    std::vector<const FixedCutEntry*> matches;
    // The list that selected (set by an appraiser's set query kinds); the
    // release, apply and group-of-choice kinds go to it.
    FixedCutList* list = nullptr;
};

class KAVEM_API FixedCutList {
public:
    FixedCutList();
    FixedCutList(const FixedCutList&) = delete;
    FixedCutList& operator=(const FixedCutList&) = delete;
    // Frees the entries, the last first.
    virtual ~FixedCutList();

    // Makes a model of the cutting and applies the stored diamond to it;
    // the list keeps that model as an entry and answers it. Null when the
    // cutting is unknown or the application fails. The caller keeps
    // stored.
    virtual DIAMOND_PRICE* addStoredDiamond(DIAMOND_PRICE* stored, const char* cuttingName, int group);
    // Checks the parameters on a model of the cutting (deleted afterwards)
    // and keeps copies of them as an entry when they make a valid model.
    // True when kept.
    virtual bool addParameters(const int32_t* ids, const double* values, int count, const char* cuttingName,
                               int group);
    // Collects, in list order, the entries with the query's group value
    // and the diamond's cutting name (ignoring case). 0 without query.
    virtual int select(FIXED_CUT_QUERY* query, DIAMOND_PRICE* diamond);
    // Empties the query's matches.
    virtual void release(FIXED_CUT_QUERY* query);
    // Applies the chosen match to the model: the model, or null when the
    // index is not below the match count or the application fails.
    virtual DIAMOND_PRICE* apply(FIXED_CUT_QUERY* query, DIAMOND_PRICE* model);
    // Copies the chosen match's group value into resultGroup: 1, or 0 when
    // the index is out of range.
    virtual int groupOfChoice(FIXED_CUT_QUERY* query);

    int count() const { return static_cast<int>(entries_.size()); }

private:
    std::vector<std::unique_ptr<FixedCutEntry>> entries_;
};
