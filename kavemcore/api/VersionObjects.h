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
#include "document/Object.h"
#include "mainlib/HashTable.h"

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
