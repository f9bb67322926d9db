#pragma once
// The project header records of the engine's versions.
//
// KavemVersionObject (VERSIONS) holds a version text and a table from
// object type code to the version of its record. KavemSignatureObject is
// the same record stored under type code 0x2007. Record, integers 32-bit
// little-endian: tag "Ver0" (not compared when read), the text as a stream
// text (length 0: none), the count of pairs, then each pair as type code
// and version in the table's order.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "mainlib/HashTable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

enum : int {
    VERSIONS_TYPE = 0x2000,
    SIGNATURE_TYPE = 0x2007,
};

class KAVEM_API KavemVersionObject : public OBJECT {
public:
    // The program's version text and an empty table.
    KavemVersionObject();
    // Frees the text and the table.
    ~KavemVersionObject() override;

    int getType() const override;  // 0x2000
    // 8 + (4 + text length) + 8 per pair.
    int getSize(STREAM& stream) override;
    // Replaces the text by the stored one (none for length 0) and enters
    // every stored pair, a later pair of a code replacing an earlier one;
    // a count that is not positive reads no pair. A short record throws
    // the stream error.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Leaves the object to the main loop's deferred deletion.
    void awake() override;
    const char* getTypeName() const override;  // "VERSIONS"

    const char* versionText() const { return text_; }
    // Stores the version of the type code (replacing an older one).
    void setVersion(int type, int version);
    // The stored version; 0 when the code has none.
    int getVersion(int type) const;
    bool hasVersion(int type) const;
    int getCount() const { return table_.getCount(); }

private:
    char* text_;
    HashTable table_;
};

// The record under type code 0x2007; everything else is the version
// object's.
class KAVEM_API KavemSignatureObject : public KavemVersionObject {
public:
    int getType() const override;  // 0x2007
};

enum : int { NAMES_TYPE = 0x2001 };

// NAMES: object id -> the object's name when the table was filled. Record,
// integers 32-bit little-endian: tag "Nam0" (not compared when read), the
// count of ids with a name, then each id and its name as a stream text.
class KAVEM_API KavemNamesObject : public OBJECT {
public:
    int getType() const override;  // 0x2001
    // 8 + per named id 4 + (4 + name length).
    int getSize(STREAM& stream) override;
    // Enters every stored pair (a later pair of an id replacing an earlier
    // one; an empty name stores none). A short record throws the stream
    // error.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Leaves the object to the main loop's deferred deletion.
    void awake() override;
    const char* getTypeName() const override;  // "NAMES"

    // Stores a copy of the object's name (GetObjectName) under id; an
    // object without a name leaves the id without one.
    void storeName(uint32_t id, const OBJECT* object);
    // The name stored under id; null when none.
    const char* findName(uint32_t id) const;
    int getCount() const { return static_cast<int>(names_.size()); }

private:
    std::map<uint32_t, std::string> names_;
};

// The running program's own version table, filled by every type
// registration; null until CreateProgramVersions.
KAVEM_API KavemVersionObject* GetProgramVersions();
// Makes a new, empty program version table (the old one is freed).
KAVEM_API KavemVersionObject* CreateProgramVersions();

