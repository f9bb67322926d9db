/*
 * Presents one grading of an outside module as a parameter appraiser. The constructor reads the
 * grade rows, then for the registered cuttings the replacement models, range tables and reference
 * diamonds; later queries answer from this data, while grading and flag requests call the module
 * each time. One numbering ties the parts together: the module's group index j is row j + 1, table
 * code j + 1 and option j + 2, because row 0 is the no-grade row and options 0 and 1 are Fixed and
 * Auto. Calls into the module run inside GradingModuleCall, and results are preset so that a
 * failed call reads as no answer.
 */
#include "appraise/GradingAppraiser.h"

#include "Diamond/ByteBlob.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondStorage.h"
#include "appraise/GradingModules.h"
#include "document/DiamondPrice.h"
#include "Geometry/QualityCodes.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/FixedOptimization.h"
#include "appraise/GradeRecords.h"
#include "mainlib/Bitmap8.h"

#include <cstdio>
#include <memory>
#include <strings.h>

namespace {

int PaletteIndexOf(unsigned colour)
{
    // The lowest byte is passed first and the top byte is ignored: 0x00FF8000 becomes (0, 128,
    // 255).
    return NearestPaletteIndex(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                               static_cast<int>((colour >> 16) & 0xFF));
}

std::string TextOr(const char* text, const std::string& otherwise)
{
    // Only a null pointer takes the fallback; an empty text is kept. The result is a copy, so the
    // module's string need not outlive the call.
    return text ? std::string(text) : otherwise;
}

void DeleteAppraiser(void* appraiser)
{
    // The cast is right only for a pointer that became void* as a GradingAppraiser*, which is how
    // RegisterGradingAppraiser passes it.
    delete static_cast<GradingAppraiser*>(appraiser);
}

}  // namespace

GradingAppraiser::GradingAppraiser(IGrading* grading, IGradingCollection* collection, GradingModule* module)
    : grading_(grading), collection_(collection), module_(module)
{
    // The stores must exist before readCuttings, since readReferences adds to them.
    for (auto& store : stores_) {
        store = std::make_unique<FixedCutList>();
    }
    GradingModuleCall(module_, "IGrading", [&] {
        // A module number of 5 becomes 0x20005. This id is also the key under which a diamond
        // keeps its option record.
        id_ = grading_->number() | 0x20000;
        name_ = TextOr(grading_->name(), "noname");
        description_ = TextOr(grading_->description(), "");
        // The no-grade row has to be pushed first: grade() answers 0 for it and group + 1 for the
        // others.
        rows_.push_back({TextOr(grading_->noGradeText(), "--"), grading_->noGradeValue(),
                         PaletteIndexOf(grading_->noGradeColour())});
        const int groups = grading_->groupCount();
        for (int j = 0; j < groups; ++j) {
            char fallback[32];
            std::snprintf(fallback, sizeof fallback, "Group-%i", j + 1);
            rows_.push_back({TextOr(grading_->groupName(j), fallback), grading_->groupValue(j),
                             PaletteIndexOf(grading_->groupColour(j))});
        }
    });
    // row() falls back to rows_[0], so the list must not stay empty even when the module call
    // failed.
    if (rows_.empty()) {
        rows_.push_back({"--", 0.0, 0});
    }
    readCuttings();
}

namespace {

// The names of the registered cuttings that have a model, in registry
// order.
std::vector<std::string> RegisteredCuttingNames()
{
    // Names are copied out first, so the walk over the registry has ended before readReplacements
    // looks models up by name.
    std::vector<std::string> names;
    ForEachRegisteredCutting(
        [](DIAMOND_STORAGE* storage, void* user) {
            if (storage && storage->model && storage->model->cuttingName())
                static_cast<std::vector<std::string>*>(user)->push_back(storage->model->cuttingName());
            return false;
        },
        &names);
    return names;
}

}  // namespace

void GradingAppraiser::readCuttings()
{
    // The call can succeed and still leave this null. The replacements then come from the grading
    // itself and no tables are read; a failed call skips both.
    IGradingTables* provider = nullptr;
    if (!GradingModuleCall(module_, "IGrading::Tables", [&] { provider = grading_->tables(); })) {
        return;
    }
    const std::vector<std::string> cuttings = RegisteredCuttingNames();
    for (const std::string& cutting : cuttings) {
        readReplacements(cutting, provider);
    }
    if (provider) {
        for (const std::string& cutting : cuttings) {
            readTable(cutting, provider);
        }
        // Released after the last table, because readTable and readReferences still call it.
        GradingModuleCall(module_, "IGradingTables::Release", [&] { provider->release(); });
    }
}

void GradingAppraiser::readReplacements(const std::string& cutting, IGradingTables* provider)
{
    OwnedItemDevoru items;
    if (!GradingModuleCall(module_, "Replacements", [&] {
            if (provider) {
                provider->replacementItems(&items, cutting.c_str());
            } else {
                grading_->replacementItems(&items, cutting.c_str());
            }
        })) {
        return;
    }
    // A copy of the registered model, the caller's to delete.
    const std::unique_ptr<DIAMOND_PRICE> registered(items.count() ? FindCuttingModelByName(cutting.c_str()) : nullptr);
    for (int i = 0; i < items.count(); ++i) {
        CuttingDescription description;
        if (!registered || !ReadCuttingDescription(*items.item(i), description)) {
            continue;  // engine object records are not searched here
        }
        // Each item starts from a fresh clone, so values set for one item cannot carry over into
        // the next. One refused value discards the item.
        std::unique_ptr<DIAMOND_PRICE> model(registered->cloneCutting());
        bool valid = model != nullptr;
        for (size_t k = 0; valid && k < description.ids.size(); ++k) {
            valid = model->setValue(description.ids[k], &description.values[k]) != 0;
        }
        if (!valid || !model->isCorrect()) {
            continue;
        }
        model->recalculate();
        AddCuttingReplacement(this, model.get(), cutting.c_str(), nullptr);
    }
}

// Collects ids, ranges and mappings inside one module call and builds the bounds view afterwards.
// The table is added only if the call succeeded and at least one group has a full set of ranges;
// otherwise the cutting has no entry and tableOf answers null for it.
void GradingAppraiser::readTable(const std::string& cutting, IGradingTables* provider)
{
    // Row 0 is not a group, so the fallback list with its single row gives 0 and no table is read.
    const int groupCount = static_cast<int>(rows_.size()) - 1;
    if (groupCount < 1) {
        return;
    }
    auto table = std::make_unique<Table>();
    std::vector<double> bounds;  // per recorded group, per id: low, high
    const char* name = cutting.c_str();
    bool failed = false;
    const bool called = GradingModuleCall(module_, "IGradingTables", [&] {
        for (int j = 0; j < groupCount && !failed; ++j) {
            if (!provider->hasTable(name, j)) {
                continue;
            }
            // Called without a buffer to learn the size. Counts outside 1 to 4096 skip the group
            // before any vector is sized from them.
            const int count = provider->parameterIds(nullptr, 0, name, j);
            if (count <= 0 || count > 4096) {
                continue;
            }
            // The first group with a usable id list sets the list for the whole cutting, because
            // the view holds one id array for all groups. Later groups with a different count are
            // left out.
            if (table->ids.empty()) {
                std::vector<int> ids(static_cast<size_t>(count));
                if (provider->parameterIds(ids.data(), count, name, j) != count) {
                    continue;
                }
                table->ids = std::move(ids);
            }
            if (count != static_cast<int>(table->ids.size())) {
                continue;
            }
            // Gathered apart so that bounds grows by whole groups. With 3 ids, the pair for
            // recorded group 1 and id index 2 lies at 2 * (1 * 3 + 2) = 10 and 11.
            std::vector<double> ranges;
            for (int id : table->ids) {
                double low = 0.0;
                double high = 0.0;
                if (!provider->range(&low, &high, id, name, j)) {
                    // One missing range gives up the whole cutting, not just this group; the flag
                    // also ends the outer loop.
                    failed = true;
                    break;
                }
                ranges.push_back(low);
                ranges.push_back(high);
            }
            if (!failed) {
                table->groups.push_back(j);
                bounds.insert(bounds.end(), ranges.begin(), ranges.end());
            }
        }
        const int mappings = failed ? 0 : provider->idMappings(nullptr, nullptr, nullptr, 0, name);
        if (mappings > 0 && mappings <= 4096) {
            table->mapIds.resize(static_cast<size_t>(mappings));
            table->mapSecond.resize(static_cast<size_t>(mappings));
            table->mapThird.resize(static_cast<size_t>(mappings));
            const int read = provider->idMappings(table->mapIds.data(), table->mapSecond.data(),
                                                  table->mapThird.data(), mappings, name);
            // The mappings are optional: a short read empties all three arrays, which must stay
            // equal in length, and keeps the table.
            if (read != mappings) {
                table->mapIds.clear();
                table->mapSecond.clear();
                table->mapThird.clear();
            }
        }
    });
    if (!called || failed || table->ids.empty() || table->groups.empty()) {
        return;
    }
    table->cutting = cutting;
    std::vector<int> codes;
    // Groups without a table leave gaps: recorded indices {0, 2} give codes {1, 3}, the same
    // numbers as their rows.
    for (int j : table->groups) {
        codes.push_back(j + 1);
    }
    const MASS_RANGE all{0.0, 1000000.0};
    SetBoundsTable(table->view, static_cast<int>(table->ids.size()), table->ids.data(), 1, &all,
                   static_cast<int>(codes.size()), codes.data(), bounds.data(), nullptr);
    readReferences(*table, provider);
    // From here tables_ owns the table and the destructor deletes it.
    tables_.push_back(table.release());
}

void GradingAppraiser::readReferences(const Table& table, IGradingTables* provider)
{
    const char* name = table.cutting.c_str();
    // The pairing must agree with the order in which queryExtra passes the stores.
    const struct {
        int kind;
        FixedCutList* store;
    } kinds[] = {{1, stores_[1].get()}, {3, stores_[2].get()}, {2, stores_[0].get()}};
    // A failed module call ends the reading for this cutting; references added before it stay in
    // the stores.
    for (int j : table.groups) {
        for (const auto& k : kinds) {
            int count = 0;
            if (!GradingModuleCall(module_, "IGradingTables::ReferenceCount",
                                   [&] { count = provider->referenceCount(name, j, k.kind); })) {
                return;
            }
            for (int index = 0; index < count; ++index) {
                OwnedItemDevoru items;
                if (!GradingModuleCall(module_, "IGradingTables::ReferenceItems",
                                       [&] { provider->referenceItems(&items, name, j, k.kind, index); })) {
                    return;
                }
                for (int i = 0; i < items.count(); ++i) {
                    CuttingDescription description;
                    // The items of one reference are tried in order and the first readable
                    // description is taken; the rest are skipped.
                    if (ReadCuttingDescription(*items.item(i), description)) {
                        k.store->addParameters(description.ids.data(), description.values.data(),
                                               static_cast<int>(description.ids.size()), name, j + 1);
                        break;
                    }
                }
            }
        }
    }
}

int GradingAppraiser::queryExtra(void* record, int kind, DIAMOND_PRICE* diamond)
{
    FixedCutList* const sets[3] = {stores_[0].get(), stores_[1].get(), stores_[2].get()};
    return QueryFixedCutSets(record, kind, diamond, sets, this);
}

GradingAppraiser::Table* GradingAppraiser::tableOf(DIAMOND_PRICE* diamond)
{
    const char* cutting = diamond ? diamond->cuttingName() : nullptr;
    if (!cutting) {
        return nullptr;
    }
    // The first table whose name matches wins.
    for (Table* table : tables_) {
        if (strcasecmp(table->cutting.c_str(), cutting) == 0) {
            return table;
        }
    }
    return nullptr;
}

QUALITY_BOUNDS_TABLE* GradingAppraiser::tableFor(DIAMOND_PRICE* diamond)
{
    Table* table = tableOf(diamond);
    // defaultView_ is never filled by this class. Callers that must tell a missing table from a
    // real one use entryFor, which answers null instead.
    return table ? &table->view : &defaultView_;
}

QUALITY_BOUNDS_TABLE* GradingAppraiser::entryFor(DIAMOND_PRICE* diamond)
{
    Table* table = tableOf(diamond);
    return table ? &table->view : nullptr;
}

GradingAppraiser::~GradingAppraiser()
{
    // This class holds its tables as raw pointers, so they are deleted by hand. The module is
    // released last because the two calls before it still run through it.
    for (Table* table : tables_) {
        delete table;
    }
    GradingModuleCall(module_, "IGrading::Release", [&] { grading_->release(); });
    if (collection_) {
        GradingModuleCall(module_, "IGradingCollection::Release", [&] { collection_->release(); });
    }
    if (module_) {
        module_->release();
    }
}

const GradingAppraiser::Row& GradingAppraiser::row(int index) const
{
    // Any index out of range reads as the no-grade row.
    return index >= 0 && index < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(index)] : rows_[0];
}

int GradingAppraiser::valueText(const char*& out, int kind, DIAMOND_PRICE* diamond)
{
    if (kind == KIND_ASSOCIATED) {
        if (description_.empty()) {
            out = nullptr;
            return 0;
        }
        out = description_.c_str();
        return 1;
    }
    // For a grade the input is the option, and 1 makes grade() use the module's automatic grading.
    // The answer is a row index, so a result of 3 is then looked up as the quality name of row 3.
    int value = kind == KIND_GRADE ? 1 : 0;
    if (!query(value, kind, diamond)) {
        return 0;
    }
    return text(out, kind == KIND_GRADE ? KIND_QUALITY_NAME : kind, 0.0, value);
}

int GradingAppraiser::option(DIAMOND_PRICE* diamond, int& out)
{
    // A new record starts with option 2, which is group index 0.
    const int32_t fresh[2] = {2, id_};
    QUALITY_CODES* record = GradeRecordOf(diamond, id_, GRADE_RECORD_CUT, fresh);
    if (!record || !record->values()) {
        return 0;
    }
    out = record->values()[0];
    return 1;
}

// inout carries the option in and the row index out. The diamond must not be null, which query()
// checks first. On failure inout keeps the option.
int GradingAppraiser::grade(int& inout, DIAMOND_PRICE* diamond)
{
    GradingCallDiamond callee(diamond);
    const char* cutting = diamond->cuttingName();
    int group = 0;
    int result = -1;
    const int option = inout;
    if (!GradingModuleCall(module_, "IGrading::Grade", [&] {
            result = option == 1 ? grading_->gradeAuto(&group, cutting, &callee)
                                 : grading_->gradeForOption(&group, cutting, &callee, option);
        })) {
        return 0;
    }
    // Result 0 means a group was found: group 2 is answered as row 3. Result 1 is answered as the
    // no-grade row 0, and other results count as failure.
    if (result == 0) {
        inout = group + 1;
        return 1;
    }
    if (result == 1) {
        inout = 0;
        return 1;
    }
    return 0;
}

int GradingAppraiser::query(int& inout, int kind, DIAMOND_PRICE* diamond)
{
    // This kind and the next need no diamond, so they come before the null check. Here inout is a
    // row index in and a palette index out.
    if (kind == KIND_COLOUR) {
        if (inout < 0 || inout >= static_cast<int>(rows_.size())) {
            return 0;
        }
        inout = rows_[static_cast<size_t>(inout)].colour;
        return 1;
    }
    if (kind == KIND_NO_ANSWER) {
        inout = tables_.empty() ? 0 : 1;
        return 1;
    }
    if (!diamond) {
        return 0;
    }
    switch (kind) {
    case KIND_CUT_SELECTION: {
        int value = 0;
        if (!option(diamond, value)) {
            return 0;
        }
        inout = value;
        // Answer 3 marks option 0, and with a table also option 1 and the options of groups that
        // table covers; the rest answer 1. With recorded groups {0, 2}, options 2 and 4 give 3
        // while option 3 gives 1.
        if (value == 0) {
            return 3;
        }
        const Table* table = tableOf(diamond);
        if (!table) {
            return 1;
        }
        if (value == 1) {
            return 3;
        }
        for (int j : table->groups) {
            if (value == j + 2) {
                return 3;
            }
        }
        return 1;
    }
    case KIND_SECONDARY:
    case KIND_PRIMARY: {
        const Table* table = tableOf(diamond);
        if (!table) {
            return 0;
        }
        // The three mapping arrays run in parallel: the id is searched in mapIds, and the same
        // position is read from the array the kind selects. An unmapped id answers 0 and leaves
        // inout alone.
        for (size_t i = 0; i < table->mapIds.size(); ++i) {
            if (table->mapIds[i] == inout) {
                inout = kind == KIND_SECONDARY ? table->mapThird[i] : table->mapSecond[i];
                return 1;
            }
        }
        return 0;
    }
    case KIND_GRADE:
    case KIND_GRADE_ALL:
        return grade(inout, diamond);
    default:
        return 0;
    }
}

int GradingAppraiser::assign(int value, int kind, DIAMOND_PRICE* diamond)
{
    if (kind != KIND_CUT_SELECTION || !diamond) {
        return 0;
    }
    const int32_t fresh[2] = {2, id_};
    QUALITY_CODES* record = GradeRecordOf(diamond, id_, GRADE_RECORD_CUT, fresh);
    // Key 3 is position 1 of this record type, the same value option() reads as values()[0].
    return record && record->set(value, 3) ? 1 : 0;
}

int GradingAppraiser::info(int& inout, int kind, DIAMOND_PRICE*)
{
    if (kind != KIND_CUT_SELECTION) {
        return 0;
    }
    // The number of options: 4 groups make 5 rows and 6 options, namely Fixed, Auto and the
    // groups, numbered 0 to 5.
    inout = static_cast<int>(rows_.size()) + 1;
    return 1;
}

int GradingAppraiser::text(const char*& out, int kind, double, int value)
{
    const int rowCount = static_cast<int>(rows_.size());
    if (kind == KIND_CUT_SELECTION) {
        return CutSelectionText(out, value, rowCount, [&](int i) { return rows_[static_cast<size_t>(i)].text.c_str(); })
                   ? 1
                   : 0;
    }
    if (kind == KIND_QUALITY_NAME) {
        // With 5 rows, values 1 to 4 name their own row and anything else gives the no-grade text.
        out = row(value < 1 || value > rowCount - 1 ? 0 : value).text.c_str();
        return 1;
    }
    return 0;
}

double GradingAppraiser::qualityValue(int index)
{
    // A stored value of 0.85 is answered as 85.
    return row(index).value * 100.0;
}

bool GradingAppraiser::flagRequest(int32_t (&pair)[2])
{
    // The module gets the address of this pointer and answers by changing pair in place. Since
    // result starts at -1, a call that fails counts as refused.
    int32_t* argument = pair;
    int result = -1;
    GradingModuleCall(module_, "IGrading::Request", [&] { result = grading_->request(IID_GradingFlagRequest, &argument); });
    return result == 0;
}

bool GradingAppraiser::setOption(intptr_t value, int code)
{
    if (code != GRADING_OPTION_RECORD) {
        return GradingObject::setOption(value, code);
    }
    const auto* record = reinterpret_cast<const GRADING_OPTION*>(value);
    if (!record) {
        return false;
    }
    // 40 is 0x28, so neither input value contains 0x10; finding that bit afterwards means the
    // module set it. The request must run before the test, which the order of the && ensures.
    int32_t pair[2] = {record->option, record->flag ? 40 : 8};
    return flagRequest(pair) && (pair[1] & 0x10) != 0;
}

bool GradingAppraiser::getOption(void* out, int code)
{
    if (code != GRADING_OPTION_RECORD) {
        return GradingObject::getOption(out, code);
    }
    auto* record = static_cast<GRADING_OPTION*>(out);
    if (!record) {
        return false;
    }
    // The input 1 has neither bit 2 nor bit 4, so both can come only from the answer. Flags of 7
    // store 1 in the record and flags of 3 store 0; without bit 2 the record stays unchanged.
    int32_t pair[2] = {record->option, 1};
    if (!flagRequest(pair) || (pair[1] & 2) == 0) {
        return false;
    }
    record->flag = (pair[1] & 4) != 0 ? 1 : 0;
    return true;
}

GradingAppraiser* RegisterGradingAppraiser(IGrading* grading, IGradingCollection* collection, GradingModule* module)
{
    // Nothing is taken over in this case, so the collection and module references remain with the
    // caller.
    if (!grading) {
        return nullptr;
    }
    auto* appraiser = new GradingAppraiser(grading, collection, module);
    // The registry receives the deleter along with the pointer, so callers must not delete the
    // returned appraiser themselves.
    AddParameterAppraiser(appraiser, &DeleteAppraiser, appraiser);
    return appraiser;
}

GradingAppraiser* MakeGradingAppraiser(IGrading* grading)
{
    // The destructor releases the grading once. This extra reference balances that, so the
    // caller's own reference stays intact.
    if (!grading || !GradingModuleCall(nullptr, "IGrading::AddRef", [&] { grading->addRef(); })) {
        return nullptr;
    }
    return RegisterGradingAppraiser(grading, nullptr, nullptr);
}
