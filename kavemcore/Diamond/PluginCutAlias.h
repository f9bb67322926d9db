#pragma once
// Replaced-cutting aliases: plug-in cut models registered under the
// identifier of a cutting that a plug-in replaces. Read from an old cut
// record, an alias keeps the record's bytes; command kind 0 then hands
// them to the plug-in through DC_StoredData and, when the plug-in takes
// them, gives an ordinary model of the new cutting.

#include "Diamond/PluginCut.h"

#include <vector>

class KAVEM_API PLUGIN_CUT_ALIAS : public PLUGIN_CUT {
public:
    // Kind 1: the next n bytes become the record bytes; kind 2: the
    // section bytes. Answers the alias for every kind. A short stream
    // throws the stream error with nothing kept.
    DIAMOND_PRICE* command(int kind, STREAM* stream, int size) override;
    // The replaced identifier.
    const GUID* originalCuttingGuid() override;
    // Once converted an ordinary model of the new cutting; before, a new
    // alias of the same class without the kept bytes.
    DIAMOND_PRICE* cloneSelf() override;
    DIAMOND_PRICE* cloneCutting() override;

    bool converted() const { return converted_; }
    const std::vector<unsigned char>& recordBytes() const { return recordBytes_; }
    const std::vector<unsigned char>& sectionBytes() const { return sectionBytes_; }
    const GUID& replacedId() const { return replacedId_; }

protected:
    explicit PLUGIN_CUT_ALIAS(const GUID& replacedId) : replacedId_(replacedId) {}
    // A new empty alias of the final class.
    virtual PLUGIN_CUT_ALIAS* newAlias() const = 0;
    // The list kind's data of the kept bytes.
    virtual std::vector<unsigned char> storedData() const = 0;
    virtual int listKind() const = 0;
    // The DC_StoredData conversion: the result (null when the plug-in does
    // not answer); the alias deletes itself either way.
    DIAMOND_PRICE* convert();
    // A new alias like this one (NewAliasLike).
    DIAMOND_PRICE* newAliasLike();

    std::vector<unsigned char> recordBytes_;
    std::vector<unsigned char> sectionBytes_;

private:
    bool converted_ = false;
    GUID replacedId_;
};

// List kind 1: the old record kept as its record and section bytes.
class KAVEM_API PLUGIN_CUT_ALIAS1 : public PLUGIN_CUT_ALIAS {
public:
    explicit PLUGIN_CUT_ALIAS1(const GUID& replacedId) : PLUGIN_CUT_ALIAS(replacedId) {}
    // Kind 0: the conversion.
    DIAMOND_PRICE* command(int kind, STREAM* stream, int size) override;

protected:
    PLUGIN_CUT_ALIAS* newAlias() const override;
    // u32 2, u32 record bytes, u32 section bytes, the section bytes, the
    // record bytes.
    std::vector<unsigned char> storedData() const override;
    int listKind() const override { return 1; }
};

// List kind 4: the old record read as a plug-in cut record, its parameter
// block kept as bytes.
class KAVEM_API PLUGIN_CUT_ALIAS4 : public PLUGIN_CUT_ALIAS {
public:
    explicit PLUGIN_CUT_ALIAS4(const GUID& replacedId) : PLUGIN_CUT_ALIAS(replacedId) {}
    // Kind 0: the conversion; kind 1: reads the old record (block bytes,
    // size, "APD1" table; nothing without a section).
    DIAMOND_PRICE* command(int kind, STREAM* stream, int size) override;

protected:
    PLUGIN_CUT_ALIAS* newAlias() const override;
    // u32 byte count, then the block bytes.
    std::vector<unsigned char> storedData() const override;
    int listKind() const override { return 4; }
};
