/*
 * Stores, loads and edits the settings of the method that re-places diamonds, and makes the
 * process that runs with them. Writing and reading mirror each other field by field, so order and
 * byte count have to agree in both and in getSize. Reading fills a local settings object and
 * assigns it last, after the adjustments for older tags. The options object edits the flag word
 * inside its owner method, so a change there reaches the next record or process made from that
 * method.
 */
#include "Marking/programs/FindDiamond.h"

#include "glue_vc/ScopeGuards.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/Stream.h"
#include "document/StreamFields.h"
#include "glue_vc/Text.h"
#include "Marking/placement/FindDiamondProcess.h"

#include <algorithm>
#include <memory>

namespace {

const char kName[] = "Method find diamond";
const char kTag[] = "MFP4";
// Read as a little-endian int32, the last character of the tag is the top byte, so "MFP2" is
// 0x3250464D and "MFP3" 0x3350464D. Later versions compare greater, which the tests in read()
// depend on.
constexpr int32_t kTagMfp2 = 0x3250464D;
constexpr int32_t kTagMfp3 = 0x3350464D;
// The ten-parameter mask of records written before the sixteen-parameter
// one; a header whose first section is empty marks such a record.
constexpr int32_t kTenParameterMask = 0x3FF;
constexpr int32_t kFullParameterMask = 0xFFFF;

}  // namespace

void WritePlacementSettings(STREAM& stream, const PlacementSettings& s)
{
    // Five doubles and four int32 make 5 * 8 + 4 * 4 = 56 bytes, the PLACEMENT_SETTINGS_BYTES that
    // getSize counts; a new field has to change both functions and that constant.
    WriteF64(stream, s.initialStep);
    WriteF64(stream, s.minimumStep);
    WriteF64(stream, s.reduction);
    WriteF64(stream, s.momentum);
    WriteF64(stream, s.parameterFactor);
    WriteI32(stream, s.parameterMask);
    WriteI32(stream, s.directionMask);
    WriteI32(stream, s.options);
    WriteI32(stream, s.enabled);
}

PlacementSettings ReadPlacementSettings(STREAM& stream)
{
    PlacementSettings s{};
    s.initialStep = ReadF64(stream);
    s.minimumStep = ReadF64(stream);
    s.reduction = ReadF64(stream);
    s.momentum = ReadF64(stream);
    s.parameterFactor = ReadF64(stream);
    s.parameterMask = ReadI32(stream);
    s.directionMask = ReadI32(stream);
    s.options = ReadI32(stream);
    s.enabled = ReadI32(stream);
    return s;
}

// ---- FindDiamondMethod ----------------------------------------------------------------------

FindDiamondMethod::FindDiamondMethod() { setName(kName); }

int FindDiamondMethod::getSize(STREAM& stream)
{
    // Tag 4, three passes 168 and ten words 40 make 212 bytes, besides the base record and the
    // section header.
    return OPTIMIZATION_METHOD::getSize(stream) + 4 + 3 * PLACEMENT_SETTINGS_BYTES + 40 + STREAM::sectionSizesLength(1);
}

void FindDiamondMethod::write(STREAM& stream)
{
    OPTIMIZATION_METHOD::write(stream);
    stream.write(kTag, 4);
    for (const PlacementSettings& pass : settings.passes)
        WritePlacementSettings(stream, pass);
    for (int32_t word : settings.words)
        WriteI32(stream, word);
    const int sizes[1] = {0};
    stream.writeSectionSizes(1, sizes);
}

void FindDiamondMethod::read(STREAM& stream)
{
    // The base read works on this object itself and may have replaced the name before a later
    // field throws, so a copy is kept to put back.
    const std::unique_ptr<char[]> oldName(StrDup(getName()));
    {
        const OnThrow undoOnThrow([&] { setName(oldName.get()); });
        OPTIMIZATION_METHOD::read(stream);
        // Zeroed, so that words an older record lacks, such as the flags of a six-word one, come
        // out as 0.
        FindDiamondSettings s{};
        const int32_t tag = ReadI32(stream);
        for (PlacementSettings& pass : s.passes)
            pass = ReadPlacementSettings(stream);
        const int wordCount = tag < kTagMfp2 ? 6 : tag == kTagMfp2 ? 7 : 10;
        for (int i = 0; i < wordCount; ++i)
            s.words[i] = ReadI32(stream);
        // Older records carry one model number for all passes; it is copied to the three model
        // words that newer records store separately.
        if (wordCount < 10)
            for (int i = 0; i < 3; ++i)
                s.words[FIND_WORD_MODEL + i] = s.words[FIND_WORD_OLD_MODEL];
        if (tag > kTagMfp3) {
            int count = 0;
            int stored = 0;
            int sizes[1] = {0};
            stream.readSectionSizes(count, 1, &stored, sizes);
            if (stored < 1)
                ThrowStreamError();
            // Widening only the ten-parameter mask keeps every other stored
            // mask as the user set it.
            if (sizes[0] < 1)
                for (PlacementSettings& pass : s.passes)
                    if (pass.parameterMask == kTenParameterMask)
                        pass.parameterMask = kFullParameterMask;
        }
        settings = s;
    }
}

OPTIMIZATION_METHOD* FindDiamondMethod::clone() const
{
    auto* copy = new FindDiamondMethod;
    copy->setName(getName());
    copy->settings = settings;
    return copy;
}

CALLBACK_LIST2* FindDiamondMethod::createRuntime() { return new FindDiamondOptions(this); }

ProcessNode* FindDiamondMethod::makeProcess() const { return new FindDiamondProcess(settings); }

FindDiamondMethod* MakeDefaultFindDiamondMethod() { return new FindDiamondMethod; }

int IsFindDiamondMethod(const OBJECT* object)
{
    return object && object->getType() == FIND_DIAMOND_METHOD_TYPE ? 1 : 0;
}

// ---- FindDiamondOptions ---------------------------------------------------------------------

namespace {

struct OptionEntry {
    int id;
    const char* name;
    int32_t bit;
};

constexpr OptionEntry kOptions[] = {
    {1, "First diamond only", FIND_FIRST_ONLY},
    {2, "N-Diamond Vorn", FIND_N_DIAMOND},
    {0, "Details...", FIND_DETAILS},
};

const OptionEntry* FindOption(int id)
{
    for (const OptionEntry& entry : kOptions)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

}  // namespace

FindDiamondOptions::FindDiamondOptions(FindDiamondMethod* method) { setOwner(method); }

int32_t* FindDiamondOptions::flags()
{
    auto* method = static_cast<FindDiamondMethod*>(owner());
    return method ? &method->settings.words[FIND_WORD_FLAGS] : nullptr;
}

int FindDiamondOptions::listIds(int* ids, int* count)
{
    if (!count)
        return 0;
    // On entry count is the room in ids, on return the number written: with room for 2 the ids are
    // 1 and 2. A null ids gives count 0.
    int n = 0;
    for (const OptionEntry& entry : kOptions)
        if (n < *count && ids)
            ids[n++] = entry.id;
    *count = n;
    return 0;
}

int FindDiamondOptions::describe(int id, int kind, PROPERTY_DESCRIPTOR* out)
{
    const OptionEntry* entry = FindOption(id);
    const int32_t* word = flags();
    if (kind != 1 || !entry || !out || !word)
        return 1;
    // Flags 0x20 describe ids 1 and 0 but not 2; flags 0xA0 describe all three. Only the
    // description is held back: getValue and setValue still accept a hidden id.
    if (id != 0 && !(*word & FIND_DETAILS) && !(*word & entry->bit))
        return 1;
    *out = PROPERTY_DESCRIPTOR{};
    out->id = id;
    out->name = entry->name;
    out->type = PROPERTY_BOOL;
    return 0;
}

int FindDiamondOptions::getValue(int id, int type, void* out)
{
    const OptionEntry* entry = FindOption(id);
    const int32_t* word = flags();
    if (!entry || !word || !out)
        return 1;
    const int value = (*word & entry->bit) ? 1 : 0;
    return ConvertPropertyValue(out, type, &value, PROPERTY_BOOL);
}

int FindDiamondOptions::setValue(int id, int type, const void* in)
{
    const OptionEntry* entry = FindOption(id);
    int32_t* word = flags();
    int value = 0;
    // The conversion goes into a local, so a value that cannot be converted leaves the flag word
    // as it was and sends no notification.
    if (!entry || !word || !in || ConvertPropertyValue(&value, PROPERTY_BOOL, in, type) != 0)
        return 1;
    if (value)
        *word |= entry->bit;
    else
        *word &= ~entry->bit;
    notify(id, 2);
    return 0;
}
