#include "Diamond/CuttingRegistry.h"

#include "document/RecordInput.h"
#include "Geometry/DIAMOND/BrilliantCut.h"
#include "Geometry/DIAMOND/DiamondPrice.h"
#include "document/Object.h"
#include "document/Project.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/Text.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Entries in registration order; destroyed at unload.
struct Registry {
    std::vector<CUTTING_REGISTRATION> entries;
    ~Registry() { clear(); }
    void clear()
    {
        // Taken out first: a model's destructor must not see a half-cleared list.
        std::vector<CUTTING_REGISTRATION> gone;
        gone.swap(entries);
        for (CUTTING_REGISTRATION& entry : gone) {
            delete entry.model;
            delete[] entry.name;
            delete[] entry.title;
            delete[] entry.module;
        }
    }
};

Registry gRegistry;

constexpr int kKnownReferenceSections = 2;
constexpr int kWrittenReferenceSections = 5;
constexpr int kGuidBytes = 16;

std::vector<std::pair<void*, CUTTING_LISTENER>> gListeners;
bool gListenersUsed = false;
constexpr GUID kNoGuid{};

const char* Text(const char* text, const char* none)
{
    return text ? text : none;
}

GUID ReadGuid(RECORD_INPUT& in)
{
    GUID id{};
    id.data1 = in.u32();
    unsigned char b[4];
    in.read(b, 4);
    id.data2 = static_cast<uint16_t>(b[0] | b[1] << 8);
    id.data3 = static_cast<uint16_t>(b[2] | b[3] << 8);
    in.read(id.data4, 8);
    return id;
}

// The model reads its data of one section (identifier, size, bytes) within
// the stored size; the result of the command becomes the model. Without a
// model the bytes are skipped.
DIAMOND_PRICE* ReadModelSection(RECORD_INPUT& section, int kind, DIAMOND_PRICE* model)
{
    const uint32_t size = section.count(1);
    RECORD_INPUT data(section, size);
    if (model) {
        model = model->command(kind, &data, static_cast<int>(size));
    }
    data.skipRest();
    return model;
}

void WriteGuid(STREAM& stream, const GUID& id)
{
    unsigned char b[kGuidBytes];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(id.data1 >> (8 * i));
    b[4] = static_cast<unsigned char>(id.data2);
    b[5] = static_cast<unsigned char>(id.data2 >> 8);
    b[6] = static_cast<unsigned char>(id.data3);
    b[7] = static_cast<unsigned char>(id.data3 >> 8);
    for (int i = 0; i < 8; ++i)
        b[8 + i] = id.data4[i];
    stream.write(b, kGuidBytes);
}

// The module text of the model's registry entry; null when not registered.
const char* ModuleOf(DIAMOND_PRICE* model)
{
    const CUTTING_REGISTRATION* entry =
        FindRegistryEntry(model->cuttingGuid(), nullptr, 0, ~CUTTING_SHARED_ID, ~CUTTING_SHARED_ID);
    return entry ? entry->module : nullptr;
}

// Sizes of sections 1 to 5 of the model's reference record.
void ReferenceSectionSizes(STREAM& stream, DIAMOND_PRICE* model, int (&sizes)[kWrittenReferenceSections])
{
    sizes[0] = model->getCutSize(stream) + kGuidBytes + 4;
    sizes[1] = model->sectionsSize(stream) + kGuidBytes + 4;
    sizes[2] = kGuidBytes;
    sizes[3] = stream.sizeofString(ModuleOf(model)) + stream.sizeofString(model->cuttingName());
    sizes[4] = 4;  // no form records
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
                message_printf("Diamond (%s) {%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X} allways register "
                               "as (%s) from module %s\n",
                               Text(name, "(null)"), id.data1, id.data2, id.data3, id.data4[0], id.data4[1],
                               id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7],
                               Text(entry.name, "(null)"), Text(entry.module, "(null)"));
                return nullptr;
            }
        }
    }
    gRegistry.entries.push_back({model, StrDup(name), StrDup(title), StrDup(module), flags & 3});
    return model;
}

DIAMOND_PRICE* RegisterExternalCutting(DIAMOND_PRICE* model, const char* name, const char* title,
                                       const char* module)
{
    return RegisterCutting(model, name, title, module, 0);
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

DIAMOND_PRICE* FindCuttingModelById(const GUID* identifier)
{
    CUTTING_REGISTRATION* entry = FindRegistryEntry(identifier, nullptr, 0, ~CUTTING_ALIAS, ~CUTTING_ALIAS);
    return entry ? entry->model : nullptr;
}

// The entry to use in place of a found one; entries carry no
// replacements yet, so an entry stands for itself.
static CUTTING_REGISTRATION* ResolveEntry(CUTTING_REGISTRATION* entry)
{
    return entry;
}

DIAMOND_PRICE* FindCuttingByKind(int kind)
{
    CUTTING_REGISTRATION* entry =
        ResolveEntry(FindRegistryEntry(nullptr, nullptr, kind, ~CUTTING_SHARED_ID, ~CUTTING_SHARED_ID));
    return entry ? entry->model : nullptr;
}

DIAMOND_PRICE* FindCuttingByName(const char* name)
{
    CUTTING_REGISTRATION* entry =
        ResolveEntry(FindRegistryEntry(nullptr, name, 0, ~CUTTING_ALIAS, ~CUTTING_ALIAS));
    return entry ? entry->model->cloneSelf() : nullptr;
}

DIAMOND_PRICE* FindCuttingModelByName(const char* name)
{
    CUTTING_REGISTRATION* entry = FindRegistryEntry(nullptr, name, 0, ~CUTTING_ALIAS, ~CUTTING_ALIAS);
    return entry ? entry->model->cloneSelf() : nullptr;
}

int CuttingRegistrySize()
{
    return static_cast<int>(gRegistry.entries.size());
}

DIAMOND_PRICE* ReadCutting(STREAM& stream)
{
    RECORD_INPUT in(stream);
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, kKnownReferenceSections);
    const int sections = static_cast<int>(sizes.size());

    DIAMOND_PRICE* model = nullptr;
    GUID id{};
    bool idRead = false;
    try {
        // Section 2 (the newer) first, then section 1.
        for (int i = sections - 1; i >= 0; --i) {
            RECORD_INPUT section(in, sizes[static_cast<size_t>(i)]);
            id = ReadGuid(section);
            idRead = true;
            if (!model) {
                CUTTING_REGISTRATION* entry =
                    FindRegistryEntry(&id, nullptr, 0, ~CUTTING_SHARED_ID, ~CUTTING_SHARED_ID);
                model = entry ? entry->model->cloneSelf() : nullptr;
            }
            model = ReadModelSection(section, i == 1 ? 2 : 1, model);
            section.skipRest();
        }
    } catch (...) {
        delete model;
        throw;
    }
    if (model) {
        return model->command(0, nullptr, 0);
    }
    char idText[40];
    char originalText[40];
    message_printf("Cutting '%s' with uid={%s} and original uid={%s} could not be loaded.\nSource module '%s' "
                   "required.\n",
                   "Unknown", FormatCuttingId(idText, idRead ? id : kNoGuid), FormatCuttingId(originalText, kNoGuid),
                   "n/a");
    return nullptr;
}

void WriteCutting(STREAM& stream, DIAMOND_PRICE* model)
{
    int sizes[kWrittenReferenceSections];
    ReferenceSectionSizes(stream, model, sizes);
    const GUID original = *model->originalCuttingGuid();
    const GUID id = *model->cuttingGuid();
    if (original == kNoGuid)
        message_printf("Write Null Cutting UID.\n");
    stream.writeSectionSizes(kWrittenReferenceSections, sizes);
    WriteU32(stream, 0);
    stream.writeString(ModuleOf(model));
    stream.writeString(model->cuttingName());
    WriteGuid(stream, original);
    WriteGuid(stream, id);
    WriteU32(stream, static_cast<uint32_t>(sizes[1] - kGuidBytes - 4));
    model->writeSections(stream);
    WriteGuid(stream, id);
    WriteU32(stream, static_cast<uint32_t>(sizes[0] - kGuidBytes - 4));
    model->writeCut(stream);
}

int CuttingRecordSize(STREAM& stream, DIAMOND_PRICE* model)
{
    int sizes[kWrittenReferenceSections];
    ReferenceSectionSizes(stream, model, sizes);
    int total = STREAM::sectionSizesLength(kWrittenReferenceSections);
    for (int size : sizes)
        total += size;
    return total;
}

DIAMOND_PRICE* MakeDefaultBrilliantModel()
{
    BRILLIANT_CUT model;
    return model.cloneSelf();
}

void AddCuttingListener(void* key, CUTTING_LISTENER callback)
{
    gListenersUsed = true;
    for (auto& entry : gListeners) {
        if (entry.first == key) {
            entry.second = callback;
            return;
        }
    }
    gListeners.emplace_back(key, callback);
}

void RemoveCuttingListener(void* key)
{
    for (auto it = gListeners.begin(); it != gListeners.end(); ++it) {
        if (it->first == key) {
            gListeners.erase(it);
            return;
        }
    }
}

int NotifyCuttingListeners(OBJECT* figure)
{
    if (!gListenersUsed)
        return 0;
    if (figure && !FindLinkTo(figure, &FiguresRoot))
        return 0;
    // A copy: a listener may remove itself.
    const auto listeners = gListeners;
    for (const auto& entry : listeners) {
        if (entry.second)
            entry.second(entry.first, figure);
    }
    return 0;
}

char* FormatCuttingId(char* buffer, const GUID& id)
{
    std::snprintf(buffer, 37, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", id.data1, id.data2, id.data3,
                  id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6],
                  id.data4[7]);
    return buffer;
}

void DestroyAllCuttings()
{
    gRegistry.clear();
}
