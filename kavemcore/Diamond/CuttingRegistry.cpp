#include "Diamond/CuttingRegistry.h"

#include "glue_vc/ScopeGuards.h"
#include "mainlib/StationState.h"
#include "Diamond/BrilliantCut2.h"
#include "Diamond/CalculatorRecords.h"
#include "Diamond/CutNotImplemented.h"
#include "Diamond/CuttingAlias.h"
#include "Diamond/CuttingFigures.h"
#include "GeometryModels/BrilliantCut.h"
#include "document/RecordInput.h"
#include "document/DiamondPrice.h"
#include "Diamond/RecordBufferArray.h"
#include "Diamond/ImportedCut.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Diamond/CalculatorRecordConverter.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "mainlib/Object.h"
#include "document/Project.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Console.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/MainLoop.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "glue_vc/Print.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

const GUID UserCuttingClassGuid = {0x5700E079, 0x2E26, 0x4C10, {0xA2, 0xD1, 0x9E, 0xF4, 0x0B, 0x0B, 0x55, 0x5C}};

namespace {

constexpr const char* kBuiltinModule = "Kavem.exe";

// Destroys an entry: its replacements first, the stored diamonds, the
// texts and, unless kept, the model.
void DestroyEntry(CUTTING_REGISTRATION& entry, bool keepModel)
{
    if (entry.replacements) {
        for (auto& replacement : *entry.replacements) {
            DestroyEntry(*replacement.second, false);
            delete replacement.second;
        }
        delete entry.replacements;
        entry.replacements = nullptr;
    }
    // Deleting an object unlinks it from every partner, so panels that
    // show it drop it.
    delete entry.shown;
    delete entry.storage;
    if (!keepModel) {
        delete entry.model;
    }
    delete[] entry.name;
    delete[] entry.title;
    delete[] entry.module;
    entry = CUTTING_REGISTRATION{};
}

// Entries in registration order, and the models of removed entries (they
// may still be held by callers of the lookups that hand out the registered
// model itself); all destroyed at unload.
struct Registry {
    std::vector<CUTTING_REGISTRATION> entries;
    std::vector<DIAMOND_PRICE*> retired;
    std::map<int, std::string> idNames;
    bool idNamesMade = false;  // once a name was stored
    int figureCount = 0;
    ~Registry() { clear(); }
    void clear()
    {
        // Taken out first: a model's destructor must not see a half-cleared list.
        std::vector<CUTTING_REGISTRATION> gone;
        gone.swap(entries);
        std::vector<DIAMOND_PRICE*> models;
        models.swap(retired);
        for (CUTTING_REGISTRATION& entry : gone) {
            DestroyEntry(entry, false);
        }
        for (DIAMOND_PRICE* model : models) {
            delete model;
        }
        idNames.clear();
        idNamesMade = false;
        figureCount = 0;
    }
};

Registry gRegistry;

constexpr int kWrittenReferenceSections = 5;
constexpr int kGuidBytes = 16;

// The cutting listeners in the order they came, and each one's place in
// that order: many panels come and go without a walk of the others.
struct CuttingListeners {
    std::map<uint64_t, std::pair<void*, CUTTING_LISTENER>> inOrder;
    std::unordered_map<void*, uint64_t> placeOf;
    uint64_t next = 0;
};
CuttingListeners gListeners;
bool gListenersUsed = false;
constexpr GUID kNoGuid{};

const char* Text(const char* text, const char* none)
{
    return text ? text : none;
}

void PrintAlreadyRegistered(const char* name, const GUID& id, const CUTTING_REGISTRATION& existing)
{
    message_printf("Diamond (%s) {%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X} allways register as (%s) from "
                   "module %s\n",
                   Text(name, "(null)"), id.data1, id.data2, id.data3, id.data4[0], id.data4[1], id.data4[2],
                   id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7], Text(existing.name, "(null)"),
                   Text(existing.module, "(null)"));
}

// The stored diamond of a model: a figure of its clone named name, copied
// into a stored diamond named title. Null when the model gives no clone.
DIAMOND_STORAGE* MakeStorage(DIAMOND_PRICE* model, const char* name, const char* title)
{
    DIAMOND_PRICE* clone = model->cloneSelf();
    if (!clone) {
        return nullptr;
    }
    DIAMOND_ENTRY figure(clone);
    figure.setName(name);
    auto* storage = new DIAMOND_STORAGE();
    storage->assignFromFigure(figure);
    storage->setName(title);
    return storage;
}

// The entry whose model is the given one; null when none.
CUTTING_REGISTRATION* EntryOfModel(const DIAMOND_PRICE* model)
{
    for (CUTTING_REGISTRATION& entry : gRegistry.entries) {
        if (entry.model == model) {
            return &entry;
        }
    }
    return nullptr;
}

// Appends an entry for the model; answers it.
CUTTING_REGISTRATION& AppendEntry(DIAMOND_PRICE* model, const char* name, const char* title, const char* module,
                                  int flags)
{
    CUTTING_REGISTRATION entry{model, StrDup(name), StrDup(title), StrDup(module), flags & 3, nullptr, nullptr,
                               nullptr};
    entry.storage = MakeStorage(model, name, title);
    entry.shown = entry.storage ? entry.storage->clone() : nullptr;
    gRegistry.entries.push_back(entry);
    return gRegistry.entries.back();
}

// The figure of step 3 of a registration with CUTTING_MAKE_FIGURE.
void MakeRegistrationFigure(const DIAMOND_PRICE* model)
{
    const CUTTING_REGISTRATION* entry = EntryOfModel(model);
    if (!entry) {
        return;
    }
    if (MakeFigureFromStorage(entry->shown ? entry->shown : entry->storage)) {
        PostCall(nullptr, nullptr, nullptr);
    }
}

// The registered model of an identifier for stored references: entries
// without CUTTING_SHARED_ID, replacements resolved; null when none.
DIAMOND_PRICE* ReferencedModel(const GUID& id)
{
    CUTTING_REGISTRATION* entry =
        ResolveCuttingEntry(FindRegistryEntry(&id, nullptr, 0, ~CUTTING_SHARED_ID, ~CUTTING_SHARED_ID));
    return entry ? entry->model : nullptr;
}

// Passes over n bytes by reading them; answers 1.
int SkipByReading(STREAM& stream, int n)
{
    unsigned char scratch[4096];
    for (int left = n; left > 0;) {
        const int step = std::min<int>(left, sizeof scratch);
        stream.read(scratch, step);
        left -= step;
    }
    return 1;
}

// A cut record whose first four bytes were taken to tell its form: they
// are read again first, then the rest of the record.
class CuttingLeadInput final : public STREAM {
public:
    CuttingLeadInput(const unsigned char (&lead)[4], RECORD_INPUT& rest) : rest_(rest)
    {
        std::memcpy(lead_, lead, sizeof lead_);
    }
    int read(void* buffer, int n) override
    {
        if (n < 0) {
            ThrowStreamError();
        }
        const int first = std::min(n, kLead - at_);
        std::memcpy(buffer, lead_ + at_, static_cast<size_t>(first));
        at_ += first;
        if (n > first) {
            rest_.read(static_cast<unsigned char*>(buffer) + first, n - first);
        }
        return n;
    }
    int readObjectRef(OBJECT*& object) override
    {
        // No cut record opens with a reference.
        if (at_ < kLead) {
            ThrowStreamError();
        }
        return rest_.readObjectRef(object);
    }
    int write(const void*, int) override { ThrowStreamError(); }
    int writeObjectRef(const OBJECT*) override { ThrowStreamError(); }
    int skip(int n) override { return SkipByReading(*this, n); }

protected:
    int64_t available() override { return static_cast<int64_t>(kLead - at_) + static_cast<int64_t>(rest_.left()); }

private:
    static constexpr int kLead = 4;
    RECORD_INPUT& rest_;
    unsigned char lead_[kLead];
    int at_ = 0;
};

// Reads through to a stream and keeps every byte read: the record of a
// stand-in is written again from them. A record that holds an object
// reference cannot be kept so.
class CapturingInput final : public STREAM {
public:
    explicit CapturingInput(STREAM& source) : source_(source) {}
    int read(void* buffer, int n) override
    {
        const int got = source_.read(buffer, n);
        if (n > 0) {
            const auto* p = static_cast<const unsigned char*>(buffer);
            bytes_.insert(bytes_.end(), p, p + n);
        }
        return got;
    }
    int readObjectRef(OBJECT*& object) override
    {
        sawReference_ = true;
        return source_.readObjectRef(object);
    }
    int write(const void*, int) override { ThrowStreamError(); }
    int writeObjectRef(const OBJECT*) override { ThrowStreamError(); }
    int skip(int n) override { return SkipByReading(*this, n); }
    bool kept() const { return !sawReference_; }
    std::vector<unsigned char> take() { return std::move(bytes_); }

private:
    STREAM& source_;
    std::vector<unsigned char> bytes_;
    bool sawReference_ = false;
};

// The user-cutting class has two forms whose cut records differ: the bare
// user diamond's opens with its tag, the shared user cut's with a section
// header. The model made from the registry takes the form of the record
// (shared: the record opens with a header), keeping its identifier and
// name; a model of another class is answered as it is.
DIAMOND_PRICE* UserCutOfRecordForm(DIAMOND_PRICE* model, bool shared)
{
    auto* own = dynamic_cast<IMPORTED_CUT*>(model);
    if (shared && !own) {
        auto* stone = dynamic_cast<USERDIAMOND*>(model);
        if (!stone) {
            return model;
        }
        // As a clone of the placeholder is: over a holder of its own.
        const std::unique_ptr<IMPORTED_CUT> wrapped(WrapAsImportedCut(stone));
        return wrapped->cloneSelf();
    }
    if (!shared && own) {
        DIAMOND_PRICE* bare = nullptr;
        {
            SingleLock lock(&own->holder()->lock(), 1);
            if (dynamic_cast<USERDIAMOND*>(own->prototype())) {
                bare = own->prototype()->cloneCutting();
            }
        }
        if (!bare) {
            return model;
        }
        bare->setCutting(*model->cuttingGuid(), model->cuttingName());
        delete model;
        return bare;
    }
    return model;
}

// The module text of the model's registry entry; null when not registered.
const char* ModuleOf(DIAMOND_PRICE* model)
{
    CUTTING_REGISTRATION* entry = ResolveCuttingEntry(
        FindRegistryEntry(model->cuttingGuid(), nullptr, 0, ~CUTTING_SHARED_ID, ~CUTTING_SHARED_ID));
    return entry ? entry->module : nullptr;
}

// The 3D-form records of a reference (selection 7, from a clone). The
// stand-in of a cutting that is not installed has none: its cube is no
// form of that cutting, and read back it would become a cut of the cube.
std::shared_ptr<RECORD_BUFFER_ARRAY> MadeFormRecords(DIAMOND_PRICE* model)
{
    auto records = std::make_shared<RECORD_BUFFER_ARRAY>();
    if (IsCutNotImplemented(model)) {
        return records;
    }
    std::unique_ptr<DIAMOND_PRICE> clone(model->cloneSelf());
    if (clone) {
        FindObjectsByFamily(records.get(), 7, clone.get());
    }
    return records;
}

// What a model's form records take in section 5: the count, then each
// record's kind, length and bytes.
int FormSectionSize(RECORD_BUFFER_ARRAY& records)
{
    int size = 4;
    for (int i = 0; i < records.count(); ++i)
        size += records.record(i)->length() + 8;
    return size;
}

// What the thread's save pass made of each model (no model changes in a
// pass): the size of its form section, and its form records from its
// sizing to its writing while the records kept stay under a bound.
struct FORM_MEMO {
    struct Entry {
        int sectionSize = 0;
        std::shared_ptr<RECORD_BUFFER_ARRAY> records;
    };
    uint64_t pass = 0;
    std::unordered_map<const DIAMOND_PRICE*, Entry> models;
    size_t bytes = 0;  // of the records kept
};
constexpr size_t kFormMemoBytes = size_t{16} << 20;
thread_local FORM_MEMO tFormMemo;

// The memo of the thread's pass; null outside a pass.
FORM_MEMO* PassMemo()
{
    FORM_MEMO& memo = tFormMemo;
    const uint64_t pass = CurrentSavePass();
    if (memo.pass != pass) {
        memo.models.clear();
        memo.bytes = 0;
        memo.pass = pass;
    }
    return pass ? &memo : nullptr;
}

// The model's form records. written: the record is being written, their
// last use in the pass.
std::shared_ptr<RECORD_BUFFER_ARRAY> FormRecords(DIAMOND_PRICE* model, bool written = false)
{
    FORM_MEMO* memo = PassMemo();
    if (!memo)
        return MadeFormRecords(model);
    FORM_MEMO::Entry& entry = memo->models[model];
    std::shared_ptr<RECORD_BUFFER_ARRAY> records = entry.records;
    if (!records) {
        records = MadeFormRecords(model);
        entry.sectionSize = FormSectionSize(*records);
        if (!written && memo->bytes + static_cast<size_t>(entry.sectionSize) <= kFormMemoBytes) {
            entry.records = records;
            memo->bytes += static_cast<size_t>(entry.sectionSize);
        }
    } else if (written) {
        entry.records.reset();
        memo->bytes -= static_cast<size_t>(entry.sectionSize);
    }
    return records;
}

// The size of the model's form section, sized once in a pass.
int FormSectionSize(DIAMOND_PRICE* model)
{
    if (FORM_MEMO* memo = PassMemo())
        if (const auto known = memo->models.find(model); known != memo->models.end())
            return known->second.sectionSize;
    return FormSectionSize(*FormRecords(model));
}

// True when the model's own 3D-form records read back as form: what the
// model wrote of itself matches it even where its planes are degenerate
// (a stone of size 0, planes that are not finite).
bool WritesThreeDForm(DIAMOND_PRICE* model, const POLYHEDRON& form)
{
    const std::shared_ptr<RECORD_BUFFER_ARRAY> own = FormRecords(model);
    const std::unique_ptr<POLYHEDRON> ownForm(ThreeDFormOfRecords(own.get()));
    return ownForm && SameThreeDForm(*ownForm, form);
}

// The 3D-form records of the model as the bytes section 5 holds.
std::vector<unsigned char> FormBytes(DIAMOND_PRICE* model)
{
    const std::shared_ptr<RECORD_BUFFER_ARRAY> made = FormRecords(model);
    RECORD_BUFFER_ARRAY& forms = *made;
    std::vector<unsigned char> bytes;
    for (int i = 0; i < forms.count(); ++i) {
        CALCULATOR_RECORD* record = forms.record(i);
        unsigned char head[8];
        StoreLE32(head, static_cast<uint32_t>(record->kind()));
        StoreLE32(head + 4, static_cast<uint32_t>(record->length()));
        bytes.insert(bytes.end(), head, head + 8);
        const auto* data = static_cast<const unsigned char*>(record->data());
        bytes.insert(bytes.end(), data, data + record->length());
    }
    return bytes;
}

// The kept reference of a stand-in that still has the name and 3D form it
// was read with; null otherwise (the model writes itself).
bool HoldsKeptReference(DIAMOND_PRICE* model, const KEPT_CUTTING_REFERENCE& kept)
{
    return kept.name == Text(model->cuttingName(), "") && FormBytes(model) == kept.form;
}

const KEPT_CUTTING_REFERENCE* KeptReferenceOf(DIAMOND_PRICE* model)
{
    const KEPT_CUTTING_REFERENCE* kept = model->keptReference().get();
    return kept && HoldsKeptReference(model, *kept) ? kept : nullptr;
}

// Sizes of sections 1 to 5 of the model's reference record.
void ReferenceSectionSizes(STREAM& stream, DIAMOND_PRICE* model, int formSection,
                           int (&sizes)[kWrittenReferenceSections])
{
    sizes[0] = model->getCutSize(stream) + kGuidBytes + 4;
    sizes[1] = model->sectionsSize(stream) + kGuidBytes + 4;
    sizes[2] = kGuidBytes;
    sizes[3] = stream.sizeofString(ModuleOf(model)) + stream.sizeofString(model->cuttingName());
    sizes[4] = formSection;
}

}  // namespace

DIAMOND_PRICE* RegisterCutting(DIAMOND_PRICE* model, const char* name, const char* title, const char* module,
                               int flags)
{
    if (!model) {
        return nullptr;
    }
    const GUID id = *model->cuttingGuid();
    if (!(flags & CUTTING_ALLOW_DUPLICATE)) {
        for (const CUTTING_REGISTRATION& entry : gRegistry.entries) {
            if (*entry.model->cuttingGuid() == id) {
                PrintAlreadyRegistered(name, id, entry);
                return nullptr;
            }
        }
    }
    AppendEntry(model, name, title, module, flags);
    if (flags & CUTTING_MAKE_FIGURE) {
        MakeRegistrationFigure(model);
    }
    return model;
}

DIAMOND_PRICE* RegisterExternalCutting(DIAMOND_PRICE* model, const char* name, const char* title,
                                       const char* module)
{
    return RegisterCutting(model, name, title, module, 0);
}

DIAMOND_PRICE* RegisterBuiltinCutting(DIAMOND_PRICE* model)
{
    if (!model) {
        return nullptr;
    }
    return RegisterCutting(model, model->cuttingName(), model->cuttingName(), kBuiltinModule, 0);
}

DIAMOND_PRICE* RegisterCuttingAlias(DIAMOND_PRICE* target, int kind, const GUID& identifier)
{
    auto* alias = new ALIAS_CUT(kind, target, identifier);
    if (!RegisterCutting(alias, "n/a", "n/a", kBuiltinModule, CUTTING_ALIAS)) {
        delete alias;
        return nullptr;
    }
    return alias;
}

DIAMOND_PRICE* RegisterCuttingWithMirror(DIAMOND_PRICE* model)
{
    if (!RegisterBuiltinCutting(model)) {
        return nullptr;
    }
    auto* mirror = new ALIAS_CUT(-model->cutKind(), model->cloneCutting(), *model->cuttingGuid());
    mirror->setCutting(*model->cuttingGuid(), model->cuttingName());
    if (!RegisterCutting(mirror, "n/a", "n/a", kBuiltinModule, CUTTING_ALIAS | CUTTING_ALLOW_DUPLICATE)) {
        delete mirror;
    }
    return model;
}

DIAMOND_PRICE* AddCuttingReplacement(const void* key, DIAMOND_PRICE* model, const char* name, const char* title)
{
    if (!model) {
        return nullptr;
    }
    CUTTING_REGISTRATION* entry = FindRegistryEntry(model->cuttingGuid(), model->cuttingName(), 0, -1, -1);
    if (!entry) {
        return nullptr;
    }
    if (!entry->replacements) {
        entry->replacements = new std::vector<std::pair<const void*, CUTTING_REGISTRATION*>>();
    }
    for (const auto& existing : *entry->replacements) {
        if (existing.first == key) {
            return nullptr;
        }
    }
    const char* ownName = name ? name : entry->name;
    const char* ownTitle = title ? title : entry->title;
    auto* replacement = new CUTTING_REGISTRATION{model->cloneCutting(), StrDup(ownName), StrDup(ownTitle),
                                                 StrDup(entry->module), entry->flags, nullptr, nullptr, nullptr};
    replacement->storage = MakeStorage(model, ownName, ownTitle);
    entry->replacements->emplace_back(key, replacement);
    return replacement->model;
}

CUTTING_REGISTRATION* FindRegistryEntry(const GUID* identifier, const char* name, int kind, int mask, int want)
{
    for (CUTTING_REGISTRATION& entry : gRegistry.entries) {
        if ((entry.flags | mask) != want) {
            continue;
        }
        if (identifier && !(*entry.model->cuttingGuid() == *identifier)) {
            continue;
        }
        if (name) {
            const char* own = entry.model->cuttingName();
            if (!own || StrCompareNoCase(own, name) != 0) {
                continue;
            }
        }
        if (kind && entry.model->cutKind() != kind) {
            continue;
        }
        return &entry;
    }
    return nullptr;
}

CUTTING_REGISTRATION* ResolveCuttingEntry(CUTTING_REGISTRATION* entry)
{
    if (!entry || !entry->replacements) {
        return entry;
    }
    DIAMOND_SERVICES* services = InstalledDiamondServices();
    const void* key = services ? services->currentParameterAppraiser() : nullptr;
    for (const auto& replacement : *entry->replacements) {
        if (replacement.first == key) {
            return replacement.second;
        }
    }
    return entry;
}

DIAMOND_PRICE* FindCuttingModelById(const GUID* identifier)
{
    CUTTING_REGISTRATION* entry = FindRegistryEntry(identifier, nullptr, 0, ~CUTTING_ALIAS, ~CUTTING_ALIAS);
    return entry ? entry->model : nullptr;
}

int CuttingRegistrySize()
{
    return static_cast<int>(gRegistry.entries.size());
}

CUTTING_REGISTRATION* CuttingRegistryEntry(int i)
{
    return i >= 0 && i < CuttingRegistrySize() ? &gRegistry.entries[static_cast<size_t>(i)] : nullptr;
}

DIAMOND_PRICE* FindCuttingByKind(int kind)
{
    CUTTING_REGISTRATION* entry =
        ResolveCuttingEntry(FindRegistryEntry(nullptr, nullptr, kind, ~CUTTING_SHARED_ID, ~CUTTING_SHARED_ID));
    return entry ? entry->model : nullptr;
}

DIAMOND_PRICE* FindCuttingByName(const char* name)
{
    CUTTING_REGISTRATION* entry =
        ResolveCuttingEntry(FindRegistryEntry(nullptr, name, 0, ~CUTTING_ALIAS, ~CUTTING_ALIAS));
    return entry ? entry->model->cloneSelf() : nullptr;
}

DIAMOND_PRICE* FindCuttingModelByName(const char* name)
{
    CUTTING_REGISTRATION* entry = FindRegistryEntry(nullptr, name, 0, ~CUTTING_ALIAS, ~CUTTING_ALIAS);
    return entry ? entry->model->cloneSelf() : nullptr;
}

DIAMOND_STORAGE* FindCuttingStorageByName(const char* name)
{
    if (const CUTTING_REGISTRATION* entry = FindRegistryEntry(nullptr, name, 0, ~CUTTING_ALIAS, ~CUTTING_ALIAS)) {
        if (entry->shown) {
            return entry->shown->clone();
        }
    }
    std::unique_ptr<DIAMOND_ENTRY> figure(MakeDefaultBrilliantFigure());
    if (!figure) {
        return nullptr;
    }
    auto* storage = new DIAMOND_STORAGE();
    storage->assignFromFigure(*figure);
    return storage;
}

DIAMOND_STORAGE* FindCuttingByIdName(int id)
{
    return FindCuttingStorageByName(id < 0 ? nullptr : CuttingIdName(id + 1));
}

int ForEachRegisteredCutting(CUTTING_VISITOR fn, void* user)
{
    int visited = 0;
    for (size_t i = 0; i < gRegistry.entries.size(); ++i) {
        CUTTING_REGISTRATION* entry = &gRegistry.entries[i];
        if (entry->flags & CUTTING_ALIAS) {
            continue;
        }
        entry = ResolveCuttingEntry(entry);
        DIAMOND_STORAGE* stored = entry->shown ? entry->shown : entry->storage;
        if (!stored) {
            continue;
        }
        ++visited;
        if (fn(stored, user)) {
            break;
        }
    }
    return visited;
}

int GroupRegisteredCuttings(CUTTING_GROUP_VISITOR fn, void* user)
{
    std::vector<DIAMOND_STORAGE*> all;
    ForEachRegisteredCutting(
        [](DIAMOND_STORAGE* stored, void* list) {
            static_cast<std::vector<DIAMOND_STORAGE*>*>(list)->push_back(stored);
            return false;
        },
        &all);
    auto classOf = [](DIAMOND_STORAGE* stored) { return stored->model ? *stored->model->originalCuttingGuid() : kNoGuid; };
    std::vector<bool> taken(all.size(), false);
    int groups = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (taken[i]) {
            continue;
        }
        const GUID cls = classOf(all[i]);
        std::vector<DIAMOND_STORAGE*> group{all[i]};
        taken[i] = true;
        if (!(cls == UserCuttingClassGuid)) {
            for (size_t j = i + 1; j < all.size(); ++j) {
                if (!taken[j] && classOf(all[j]) == cls) {
                    group.push_back(all[j]);
                    taken[j] = true;
                }
            }
        }
        ++groups;
        if (fn(group.data(), static_cast<int>(group.size()), user)) {
            break;
        }
    }
    return groups;
}

DIAMOND_PRICE* MakeDefaultBrilliantModel()
{
    BRILLIANT_CUT2 model;
    return model.cloneSelf();
}

DIAMOND_PRICE* NewDefaultBrilliant()
{
    return new BRILLIANT_CUT2();
}

void SetCuttingIdName(int id, const char* name)
{
    gRegistry.idNamesMade = true;
    if (name) {
        gRegistry.idNames[id] = name;
    } else {
        gRegistry.idNames.erase(id);
    }
}

const char* CuttingIdName(int id)
{
    const auto it = gRegistry.idNames.find(id);
    return it == gRegistry.idNames.end() ? nullptr : it->second.c_str();
}

DIAMOND_ENTRY* MakeFigureForCutting(int id)
{
    // With names stored, an id without one passes null: the first cutting.
    DIAMOND_PRICE* model = id > 0 && gRegistry.idNamesMade ? FindCuttingByName(CuttingIdName(id)) : nullptr;
    if (!model) {
        model = MakeDefaultBrilliantModel();
    }
    if (!model) {
        return nullptr;
    }
    // Made linked to the global figure list; the price panels hear of it.
    auto* figure = new DIAMOND_ENTRY(model, new PLACED_POLYHEDRON(model, BASIS()));
    return figure;
}

DIAMOND_ENTRY* MakeFigureOfFirstCutting()
{
    DIAMOND_ENTRY* figure = MakeFigureForCutting(0);
    const CUTTING_REGISTRATION* entry = FindRegistryEntry(nullptr, nullptr, 0, ~CUTTING_ALIAS, ~CUTTING_ALIAS);
    if (figure && entry && entry->shown) {
        entry->shown->assignToFigure(*figure);
    }
    return figure;
}

int ResetToRegisteredParameters(DIAMOND_ENTRY* figure)
{
    if (!figure || !figure->model) {
        return 0;
    }
    CUTTING_REGISTRATION* entry = ResolveCuttingEntry(
        FindRegistryEntry(figure->model->cuttingGuid(), nullptr, 0, ~CUTTING_SHARED_ID, ~CUTTING_SHARED_ID));
    if (!entry) {
        return 0;
    }
    std::unique_ptr<DIAMOND_PRICE> values(entry->model->cloneCutting());
    if (!values) {
        return 0;
    }
    DIAMOND_PRICE::copyValues(*values, *figure->model);
    if (!entry->model->copyCutting(figure->model)) {
        return 0;
    }
    DIAMOND_PRICE::copyValues(*figure->model, *values);
    figure->model->recalculate();
    figure->copyFromModel();
    return 1;
}

DIAMOND_ENTRY* MakeFigureFromStorage(DIAMOND_STORAGE* stored)
{
    DIAMOND_ENTRY* figure = MakeFigureForCutting(0);
    if (!figure) {
        return nullptr;
    }
    if (stored) {
        stored->assignToFigure(*figure);
    }
    figure->update();
    if (figure->placed) {
        figure->placed->resetColours(GetDistinctColor(gRegistry.figureCount));
    }
    ++gRegistry.figureCount;
    const std::string name = std::string(Text(figure->getName(), "")) + " " + std::to_string(gRegistry.figureCount);
    figure->setName(name.c_str());
    return figure;
}

int CuttingFigureCount()
{
    return gRegistry.figureCount;
}

namespace {

// One read of a cutting record: what its sections gave, then the model
// made of them.
class CuttingRecordRead {
public:
    explicit CuttingRecordRead(STREAM& stream) : in(stream), sizes(ReadSectionHeader(in, kWrittenReferenceSections)) {}

    DIAMOND_PRICE* run()
    {
        const size_t n = sizes.size();
        {
            const OnThrow undoOnThrow([&] { delete model; });
            if (n >= 5)
                readForms();
            if (n >= 4)
                readNames();
            if (n >= 3)
                readOriginal();
            if (n >= 2)
                readStoredModel();
            if (n >= 1)
                readCutting();
        }
        reportModel();
        standIn = !model;
        takeStoredForm();
        if (!model)
            makePlaceholder();
        return model;
    }

    // True when the cutting was not resolved and the model stands in for it.
    bool madeStandIn() const { return standIn; }

private:
    bool compatible(DIAMOND_PRICE* m) const { return !haveOriginal || *m->originalCuttingGuid() == original; }

    // Section 4: the calculator records, of which the forms are kept.
    void readForms()
    {
        RECORD_INPUT section(in, sizes[4]);
        const uint32_t count = section.count(8);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t kind = section.u32();
            const uint32_t length = section.count(1);
            // Read as the bytes arrive: a length past the data fails at
            // its end, before the whole length is allocated.
            std::vector<unsigned char> bytes;
            section.items(bytes, length, 1, [](const unsigned char* p) { return *p; });
            if (length > 0 && (kind == CALC_RECORD_FORM || kind == CALC_RECORD_FORM_SCRAMBLED)) {
                forms.add(static_cast<int>(kind), static_cast<int>(length), bytes.data());
            }
        }
        section.skipRest();
    }

    // Section 3: the module and the cutting name.
    void readNames()
    {
        RECORD_INPUT section(in, sizes[3]);
        module = section.text();
        name = section.text();
        haveModule = !module.empty();
        haveName = !name.empty();
        section.skipRest();
    }

    // Section 2: the original cutting identifier.
    void readOriginal()
    {
        RECORD_INPUT section(in, sizes[2]);
        original = ReadCuttingGuid(section);
        haveOriginal = true;
        section.skipRest();
    }

    // Section 1: the model by its identifier, or a clone of the original's,
    // and its data.
    void readStoredModel()
    {
        RECORD_INPUT section(in, sizes[1]);
        const GUID sectionId = ReadCuttingGuid(section);
        const uint32_t size = section.count(1);
        RECORD_INPUT data(section, size);
        DIAMOND_PRICE* candidate = ReferencedModel(sectionId);
        if (candidate && compatible(candidate)) {
            model = candidate->cloneSelf();
        } else if (haveOriginal) {
            DIAMOND_PRICE* originalModel = ReferencedModel(original);
            if (originalModel) {
                model = originalModel->cloneSelf();
                if (model) {
                    model->setCutting(sectionId, haveName ? name.c_str() : originalModel->cuttingName());
                    // A model that cannot take the stored identifier (a
                    // clone of the imported-cut placeholder answers the
                    // placeholder's prototype's, and reads into it) gives
                    // way to the stored 3D form, or for the user-cutting
                    // class to a model of its own (below).
                    if (!(*model->cuttingGuid() == sectionId)) {
                        delete model;
                        model = nullptr;
                    }
                }
            }
            // The user-cutting class is the engine's own, registered or
            // not: an imported cut over a user diamond with the stored
            // identifier reads the stored data, so that what was written
            // comes back whatever the registry holds.
            if (!model && original == UserCuttingClassGuid) {
                auto* stone = new USERDIAMOND();
                stone->setCutting(sectionId,
                                  haveName            ? name.c_str()
                                      : originalModel ? originalModel->cuttingName()
                                                      : stone->cuttingName());
                const std::unique_ptr<IMPORTED_CUT> own(WrapAsImportedCut(stone));
                model = own->cloneSelf();  // as a clone of the placeholder is
            }
            // So is the stand-in of a cutting that was not installed: it
            // comes back as the stand-in, not as a cut of its cube.
            if (!model && original == CUT_NOT_IMPLEMENTED_ID) {
                model = new CUT_NOT_IMPLEMENTED();
                model->setCutting(sectionId, haveName ? name.c_str() : model->cuttingName());
            }
        }
        if (model && compatible(model)) {
            model = model->command(2, &data, static_cast<int>(size));
        }
        data.skipRest();
        section.skipRest();
    }

    // Section 0: the cutting identifier and its data.
    void readCutting()
    {
        RECORD_INPUT section(in, sizes[0]);
        id = ReadCuttingGuid(section);
        haveId = true;
        const uint32_t size = section.count(1);
        RECORD_INPUT data(section, size);
        if (!model) {
            if (DIAMOND_PRICE* registered = ReferencedModel(id)) {
                model = registered->cloneSelf();
            }
        }
        if (model && compatible(model)) {
            if (*model->originalCuttingGuid() == UserCuttingClassGuid && size >= 4) {
                unsigned char lead[4];
                data.read(lead, 4);
                model = UserCutOfRecordForm(model, (LoadLE32(lead) & 0xFFFF) == SECTION_HEADER_MAGIC);
                CuttingLeadInput cut(lead, data);
                model = model->command(1, &cut, static_cast<int>(size));
            } else {
                model = model->command(1, &data, static_cast<int>(size));
            }
            if (model && haveName && *model->originalCuttingGuid() == UserCuttingClassGuid) {
                model->setCutting(*model->cuttingGuid(), name.c_str());
            }
        }
        data.skipRest();
        section.skipRest();
    }

    // Says what came of the sections; a model finishes its read.
    void reportModel()
    {
        char idText[CUTTING_ID_TEXT_SIZE];
        char originalText[CUTTING_ID_TEXT_SIZE];
        if (model) {
            if (haveOriginal && original == kNoGuid) {
                message_printf("Null Cutting UID.\n");
            }
            if (haveOriginal && !(*model->originalCuttingGuid() == original)) {
                char modelText[CUTTING_ID_TEXT_SIZE];
                message_printf(
                    "Loading of cutting '%s' from module '%s' with uid={%s}\nand original uid={%s} blocked by "
                    "non-compatible data.\nNow cutting '%s' registered with the same UID and original "
                    "uid={%s}.\n",
                    haveName ? name.c_str() : "noname", haveModule ? module.c_str() : "unknown",
                    FormatCuttingId(idText, id), FormatCuttingId(originalText, original),
                    Text(model->cuttingName(), ""), FormatCuttingId(modelText, *model->originalCuttingGuid()));
            }
            model = model->command(0, nullptr, 0);
        } else {
            message_printf("Cutting '%s' with uid={%s} and original uid={%s} could not be loaded.\nSource module '%s' "
                           "required.\n",
                           haveName ? name.c_str() : "Unknown", FormatCuttingId(idText, haveId ? id : kNoGuid),
                           FormatCuttingId(originalText, haveOriginal ? original : kNoGuid),
                           haveModule ? module.c_str() : "n/a");
        }
    }

    void takeStoredForm()
    {
        // The stored 3D form: a model whose geometry differs from it, or no
        // model, gives way to the user cut of the form when one can be made.
        if (forms.count() > 0) {
            std::unique_ptr<POLYHEDRON> form(ThreeDFormOfRecords(&forms));
            if (form) {
                if (model) {
                    model->recalculate();
                }
                if (!model || !(SameThreeDForm(*model, *form) || WritesThreeDForm(model, *form))) {
                    // A form the user diamond refuses leaves the model as it is.
                    const GUID rebuiltId = haveId ? id : haveOriginal ? original : UserCuttingClassGuid;
                    CALCULATOR_RECORD_CONVERTER converter;
                    if (DIAMOND_PRICE* rebuilt =
                            converter.formToModel(form.release(), &rebuiltId, haveName ? name.c_str() : "Imported")) {
                        message_printf(model ? "Change cutting due to different 3D-form.\n"
                                             : "Restore cutting only per 3D-form.\n");
                        delete model;
                        // Its clone works on the form's geometry, so that its
                        // mass and what it saves are the form's from the start.
                        const std::unique_ptr<DIAMOND_PRICE> made(rebuilt);
                        model = made->cloneSelf();
                    }
                }
            }
        }
    }

    // No model: the stand-in keeps what the record named.
    void makePlaceholder()
    {
        auto* placeholder = new CUT_NOT_IMPLEMENTED();
        placeholder->recalculate();
        if (haveModule) {
            placeholder->setStoredModule(module.c_str());
        }
        if (haveName) {
            placeholder->setStoredName(name.c_str());
        }
        if (haveOriginal) {
            placeholder->storedOriginalId = original;
        }
        if (haveId) {
            placeholder->storedId = id;
        }
        model = placeholder;
    }

    RECORD_INPUT in;
    const std::vector<uint32_t> sizes;
    RECORD_BUFFER_ARRAY forms;
    std::string module;
    std::string name;
    bool haveModule = false;
    bool haveName = false;
    GUID original{};
    bool haveOriginal = false;
    GUID id{};
    bool haveId = false;
    DIAMOND_PRICE* model = nullptr;
    bool standIn = false;
};

}  // namespace

DIAMOND_PRICE* ReadCutting(STREAM& stream)
{
    CapturingInput input(stream);
    CuttingRecordRead read(input);
    DIAMOND_PRICE* model = read.run();
    if (read.madeStandIn() && input.kept()) {
        auto kept = std::make_shared<KEPT_CUTTING_REFERENCE>();
        kept->record = input.take();
        kept->form = FormBytes(model);
        kept->name = Text(model->cuttingName(), "");
        kept->kind = model->cutKind();
        kept->holds = &HoldsKeptReference;
        model->keepReference(std::move(kept));
    }
    return model;
}

void WriteCutting(STREAM& stream, DIAMOND_PRICE* model)
{
    if (const KEPT_CUTTING_REFERENCE* kept = KeptReferenceOf(model)) {
        stream.write(kept->record.data(), static_cast<int>(kept->record.size()));
        return;
    }
    const std::shared_ptr<RECORD_BUFFER_ARRAY> made = FormRecords(model, true);
    RECORD_BUFFER_ARRAY& forms = *made;
    int sizes[kWrittenReferenceSections];
    ReferenceSectionSizes(stream, model, FormSectionSize(forms), sizes);
    const GUID original = *model->originalCuttingGuid();
    const GUID id = *model->cuttingGuid();
    if (original == kNoGuid)
        message_printf("Write Null Cutting UID.\n");
    stream.writeSectionSizes(kWrittenReferenceSections, sizes);
    WriteU32(stream, static_cast<uint32_t>(forms.count()));
    for (int i = 0; i < forms.count(); ++i) {
        CALCULATOR_RECORD* record = forms.record(i);
        WriteU32(stream, static_cast<uint32_t>(record->kind()));
        WriteU32(stream, static_cast<uint32_t>(record->length()));
        stream.write(record->data(), record->length());
    }
    stream.writeString(ModuleOf(model));
    stream.writeString(model->cuttingName());
    WriteCuttingGuid(stream, original);
    WriteCuttingGuid(stream, id);
    WriteU32(stream, static_cast<uint32_t>(sizes[1] - kGuidBytes - 4));
    model->writeSections(stream);
    WriteCuttingGuid(stream, id);
    WriteU32(stream, static_cast<uint32_t>(sizes[0] - kGuidBytes - 4));
    model->writeCut(stream);
}

int CuttingRecordSize(STREAM& stream, DIAMOND_PRICE* model)
{
    if (const KEPT_CUTTING_REFERENCE* kept = KeptReferenceOf(model))
        return static_cast<int>(kept->record.size());
    int sizes[kWrittenReferenceSections];
    ReferenceSectionSizes(stream, model, FormSectionSize(model), sizes);
    int total = STREAM::sectionSizesLength(kWrittenReferenceSections);
    for (int size : sizes)
        total += size;
    return total;
}

void AddCuttingListener(void* key, CUTTING_LISTENER callback)
{
    gListenersUsed = true;
    if (const auto it = gListeners.placeOf.find(key); it != gListeners.placeOf.end()) {
        gListeners.inOrder[it->second].second = callback;
        return;
    }
    const uint64_t place = gListeners.next++;
    gListeners.placeOf.emplace(key, place);
    gListeners.inOrder.emplace(place, std::make_pair(key, callback));
}

void RemoveCuttingListener(void* key)
{
    const auto it = gListeners.placeOf.find(key);
    if (it == gListeners.placeOf.end())
        return;
    gListeners.inOrder.erase(it->second);
    gListeners.placeOf.erase(it);
}

int NotifyCuttingListeners(OBJECT* figure)
{
    if (!gListenersUsed)
        return 0;
    if (figure && !FindLinkTo(figure, &FiguresRoot))
        return 0;
    // The places now: a listener may add or remove listeners, and one
    // removed before its turn is not called.
    std::vector<uint64_t> places;
    places.reserve(gListeners.inOrder.size());
    for (const auto& [place, entry] : gListeners.inOrder)
        places.push_back(place);
    for (const uint64_t place : places) {
        const auto it = gListeners.inOrder.find(place);
        if (it == gListeners.inOrder.end())
            continue;
        const auto [key, callback] = it->second;
        if (callback)
            callback(key, figure);
    }
    return 0;
}

void WriteCuttingGuid(STREAM& stream, const GUID& id)
{
    unsigned char b[kGuidBytes];
    StoreLE32(b, id.data1);
    b[4] = static_cast<unsigned char>(id.data2);
    b[5] = static_cast<unsigned char>(id.data2 >> 8);
    b[6] = static_cast<unsigned char>(id.data3);
    b[7] = static_cast<unsigned char>(id.data3 >> 8);
    std::memcpy(b + 8, id.data4, 8);
    stream.write(b, kGuidBytes);
}

GUID ReadCuttingGuid(STREAM& stream)
{
    unsigned char b[kGuidBytes];
    stream.read(b, kGuidBytes);
    GUID id{};
    id.data1 = LoadLE32(b);
    id.data2 = static_cast<uint16_t>(b[4] | b[5] << 8);
    id.data3 = static_cast<uint16_t>(b[6] | b[7] << 8);
    std::memcpy(id.data4, b + 8, 8);
    return id;
}

GUID ParseCuttingId(const char* text)
{
    GUID id{};
    if (!text) {
        return id;
    }
    const char* p = text;
    auto field = [&p](int width) {
        uint32_t value = 0;
        for (int i = 0; i < width && *p; ++i, ++p) {
            const char c = *p;
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else {
                break;
            }
            value = value << 4 | static_cast<uint32_t>(digit);
        }
        return value;
    };
    auto separator = [&p]() {
        if (*p) {
            ++p;
        }
    };
    id.data1 = field(8);
    separator();
    id.data2 = static_cast<uint16_t>(field(4));
    separator();
    id.data3 = static_cast<uint16_t>(field(4));
    separator();
    for (int i = 0; i < 8; ++i) {
        if (*p == '-') {
            ++p;
        }
        id.data4[i] = static_cast<uint8_t>(field(2));
    }
    return id;
}

int RemoveCuttingCommand(int argc, char** argv)
{
    if (argc < 2) {
        return 0;
    }
    GUID id{};
    if (StrCompareNoCase(argv[1], "-uid") != 0) {
        CUTTING_REGISTRATION* entry = ResolveCuttingEntry(
            FindRegistryEntry(nullptr, argv[1], 0, ~CUTTING_SHARED_ID, ~CUTTING_SHARED_ID));
        if (!entry) {
            GetPrintFunction()("RemoveCutting: there is no cutting named %s\n", argv[1]);
            return 0;
        }
        id = *entry->model->cuttingGuid();
    } else {
        if (argc < 3) {
            GetPrintFunction()("RemoveCutting: -uid needs the cutting's identifier\n");
            return 0;
        }
        id = ParseCuttingId(argv[2]);
    }
    for (auto it = gRegistry.entries.begin(); it != gRegistry.entries.end(); ++it) {
        if (*it->model->cuttingGuid() == id) {
            CUTTING_REGISTRATION entry = *it;
            gRegistry.entries.erase(it);
            // The prototype stays alive: lookups handed it out as it stands.
            gRegistry.retired.push_back(entry.model);
            DestroyEntry(entry, true);
            return 0;
        }
    }
    GetPrintFunction()("RemoveCutting: there is no cutting of that identifier\n");
    return 0;
}

int CopyCuttingCommand(int argc, char** argv)
{
    const bool byId = argc > 1 && StrCompareNoCase(argv[1], "-uid") == 0;
    const char* sourceText = byId ? (argc > 2 ? argv[2] : nullptr) : (argc > 1 ? argv[1] : nullptr);
    const char* destination = byId ? (argc > 3 ? argv[3] : nullptr) : (argc > 2 ? argv[2] : nullptr);
    const int idAt = byId ? 4 : 3;
    const CUTTING_REGISTRATION* source = nullptr;
    if (byId) {
        const GUID sourceId = ParseCuttingId(sourceText);
        source = FindRegistryEntry(&sourceId, nullptr, 0, ~CUTTING_ALIAS, ~CUTTING_ALIAS);
    } else if (sourceText) {
        source = FindRegistryEntry(nullptr, sourceText, 0, ~CUTTING_ALIAS, ~CUTTING_ALIAS);
    }
    if (!source) {
        error_printf("Could not found source cutting: %s.\n", Text(sourceText, "null"));
        return 0;
    }
    if (!destination) {
        error_printf("Wrong syntax. Could not found destination name. Source cutting: %s.\n", Text(sourceText, "null"));
        return 0;
    }
    const GUID destinationId = ParseCuttingId(argc > idAt ? argv[idAt] : nullptr);
    if (destinationId == kNoGuid) {
        error_printf("Wrong syntax. Could not found destination UID. Source cutting: %s.\n", Text(sourceText, "null"));
        return 0;
    }
    DIAMOND_PRICE* sourceModel = source->model;
    if (*sourceModel->cuttingGuid() == UserCuttingClassGuid) {
        error_printf("ASCII cutting (%s) could not be copy. Use different ini files.\n", Text(sourceText, "null"));
        return 0;
    }
    std::unique_ptr<DIAMOND_PRICE> copy(sourceModel->cloneCutting());
    if (!copy) {
        return 0;
    }
    copy->setCutting(destinationId, destination);
    const CUTTING_REGISTRATION* origin = ResolveCuttingEntry(
        FindRegistryEntry(sourceModel->cuttingGuid(), nullptr, 0, ~CUTTING_SHARED_ID, ~CUTTING_SHARED_ID));
    const std::string module = origin && origin->module ? origin->module : "";
    for (const CUTTING_REGISTRATION& entry : gRegistry.entries) {
        if (*entry.model->cuttingGuid() == destinationId) {
            PrintAlreadyRegistered(destination, destinationId, entry);
            return 0;
        }
    }
    AppendEntry(copy.release(), destination, destination, origin && origin->module ? module.c_str() : nullptr, 0);
    return 0;
}

namespace {

// `setDefaultDiamond` ("name [id]"): the name stored under the id.
int SetDefaultDiamondCommand(int argc, char** argv)
{
    const char* name = nullptr;
    int id = 1;
    if (!ReadDefaultDiamondArguments(argc, argv, &name, &id)) {
        error_printf("Error: setDefaultDiamond needs the name of a cutting.\n");
    } else if (!FindRegistryEntry(nullptr, name, 0, ~CUTTING_ALIAS, ~CUTTING_ALIAS)) {
        error_printf("Error: setDefaultDiamond: no cutting is registered as '%s'.\n", name);
    } else {
        SetCuttingIdName(id, name);
    }
    return 0;
}

CommandBinding gRemoveBinding{"RemoveCutting", &RemoveCuttingCommand};
CommandBinding gCopyBinding{"CopyCutting", &CopyCuttingCommand};
CommandBinding gDefaultBinding{"setDefaultDiamond", &SetDefaultDiamondCommand};

}  // namespace

void DestroyAllCuttings()
{
    gRegistry.clear();
}
