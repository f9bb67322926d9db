#pragma once
// The station's settings registry as a document object (type 0x2004). A
// project carries one, made fresh for each save.
//
// Record: the version tag (4 bytes), then the named entries: u32 count and
// per entry {u32 name length with its NUL, the name with the NUL, u32 data
// size, the data}. A tag above "ET0" is followed by the section-size header
// and its sections. This version writes the tag "ET0" and no entries, and
// reads any record by passing over entries and sections it does not know.

#include "KavemApi.h"
#include "document/Object.h"

enum : int { SYSTEM_REGISTRY_CODE = 0x2004 };

class KAVEM_API SYSTEM_REGISTRY : public OBJECT {
public:
    // mode 1: the settings file; mode 0: project files.
    explicit SYSTEM_REGISTRY(int mode = 0) : mode(mode) {}

    int getType() const override;  // 0x2004
    int getSize(STREAM& stream) override;
    // A count or a length beyond the record's bytes throws the stream error.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    const char* getTypeName() const override;  // "SYSTEM_REGISTRY"

    int mode;
};

// The factory of the registered type: a registry in mode 0.
KAVEM_API OBJECT* NewSystemRegistry();
