/*
 * Keeps the bytes of an old cut record and trades them for a model of the cutting that replaces
 * it. command() first fills the kept bytes from a stream; a later command of kind 0 runs
 * convert(), which packs them through the subclass's storedData() and asks the bound plug-in to
 * read them. On success the alias takes on the new cutting's identity, returns a clone of itself
 * as the result and is deleted. The two subclasses differ in how they read the record and in the
 * layout they pack.
 */
#include "Diamond/PluginCutAlias.h"

#include "Diamond/PluginCalls.h"
#include "document/RecordInput.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Stream.h"

#include <memory>

namespace {

// The next n bytes of the stream; grows as they arrive, so a count beyond
// the data fails at its end.
std::vector<unsigned char> NextBytes(STREAM& stream, int n)
{
    // The check must come before the cast below, which would turn -1 into 4294967295 items.
    if (n < 0) {
        ThrowStreamError();
    }
    RECORD_INPUT in(stream);
    std::vector<unsigned char> bytes;
    in.items(bytes, static_cast<uint32_t>(n), 1, [](const unsigned char* p) { return *p; });
    return bytes;
}

void AppendU32(std::vector<unsigned char>& data, size_t value)
{
    unsigned char b[4];
    StoreLE32(b, static_cast<uint32_t>(value));
    data.insert(data.end(), b, b + 4);
}

}  // namespace

// ---- PLUGIN_CUT_ALIAS -------------------------------------------------------------------

DIAMOND_PRICE* PLUGIN_CUT_ALIAS::command(int kind, STREAM* stream, int size)
{
    if (kind == 1 && stream) {
        // NextBytes builds its own vector, so a throw on a short stream leaves the earlier bytes
        // in place.
        recordBytes_ = NextBytes(*stream, size);
    } else if (kind == 2 && stream) {
        sectionBytes_ = NextBytes(*stream, size);
    }
    return this;
}

const GUID* PLUGIN_CUT_ALIAS::originalCuttingGuid()
{
    return &replacedId_;
}

DIAMOND_PRICE* PLUGIN_CUT_ALIAS::cloneSelf()
{
    // convert() sets converted_ just before calling this, which is how it gets an ordinary model
    // and not another alias.
    return converted_ ? PLUGIN_CUT::cloneSelf() : newAliasLike();
}

DIAMOND_PRICE* PLUGIN_CUT_ALIAS::cloneCutting()
{
    return newAliasLike();
}

DIAMOND_PRICE* PLUGIN_CUT_ALIAS::newAliasLike()
{
    std::unique_ptr<PLUGIN_CUT_ALIAS> alias(newAlias());
    alias->replacedId_ = replacedId_;
    alias->bind(binding_);
    alias->copyBinding(*this);
    copyValues(*alias, *this);
    return alias.release();
}

DIAMOND_PRICE* PLUGIN_CUT_ALIAS::convert()
{
    // The alias is gone when this returns, whatever happens.
    std::unique_ptr<PLUGIN_CUT_ALIAS> self(this);
    const std::vector<unsigned char> data = storedData();
    // The record borrows data's buffer, so data has to stay alive and unchanged until the plug-in
    // has returned.
    CuttingStoredData record{&instance_, replacedId_, listKind(), static_cast<uint32_t>(data.size()), data.data()};
    int answered = 0;
    PLUGIN_CUTTING& b = *binding_;
    if (!CallCutting(b, "CuttingInfo (DC_StoredData)", false,
                     [&] { answered = b.getCuttingInfo(&record, b.cuttingId, DC_StoredData); }) ||
        !answered) {
        return nullptr;
    }
    double size = 0;
    if (getValueById(DIAMOND_PARAMETER_SIZE, &size)) {
        setSizeValue(size);
    }
    // From here on originalCuttingGuid() and replacedId() answer the new cutting's class id.
    replacedId_ = b.classInfo.classId;
    setCutting(b.classInfo.classId, b.classInfo.name);
    converted_ = true;
    return cloneSelf();
}

// ---- PLUGIN_CUT_ALIAS1 ------------------------------------------------------------------

DIAMOND_PRICE* PLUGIN_CUT_ALIAS1::command(int kind, STREAM* stream, int size)
{
    return kind == 0 ? convert() : PLUGIN_CUT_ALIAS::command(kind, stream, size);
}

PLUGIN_CUT_ALIAS* PLUGIN_CUT_ALIAS1::newAlias() const
{
    return new PLUGIN_CUT_ALIAS1(replacedId());
}

std::vector<unsigned char> PLUGIN_CUT_ALIAS1::storedData() const
{
    std::vector<unsigned char> data;
    // With 3 record bytes and 5 section bytes the result is 12 header bytes holding 2, 3 and 5,
    // then the 5 section bytes, then the 3 record bytes: 20 in all.
    AppendU32(data, 2);
    AppendU32(data, recordBytes_.size());
    AppendU32(data, sectionBytes_.size());
    data.insert(data.end(), sectionBytes_.begin(), sectionBytes_.end());
    data.insert(data.end(), recordBytes_.begin(), recordBytes_.end());
    return data;
}

// ---- PLUGIN_CUT_ALIAS4 ------------------------------------------------------------------

DIAMOND_PRICE* PLUGIN_CUT_ALIAS4::command(int kind, STREAM* stream, int size)
{
    if (kind == 0) {
        return convert();
    }
    if (kind != 1 || !stream) {
        return PLUGIN_CUT_ALIAS::command(kind, stream, size);
    }
    RECORD_INPUT in(*stream);
    const std::vector<uint32_t> sections = ReadSectionHeader(in, 1);
    if (sections.empty()) {
        return this;
    }
    RECORD_INPUT section(in, sections[0]);
    const uint32_t n = section.count(1);
    std::vector<unsigned char> bytes;
    section.items(bytes, n, 1, [](const unsigned char* p) { return *p; });
    const double storedSize = section.f64();
    readValueTable(section);
    section.skipRest();
    // The bytes and the size are stored only after the whole section has been read, so a throw
    // before this point keeps the old ones.
    recordBytes_ = std::move(bytes);
    setSizeValue(storedSize);
    return this;
}

PLUGIN_CUT_ALIAS* PLUGIN_CUT_ALIAS4::newAlias() const
{
    return new PLUGIN_CUT_ALIAS4(replacedId());
}

std::vector<unsigned char> PLUGIN_CUT_ALIAS4::storedData() const
{
    std::vector<unsigned char> data;
    AppendU32(data, recordBytes_.size());
    data.insert(data.end(), recordBytes_.begin(), recordBytes_.end());
    return data;
}
