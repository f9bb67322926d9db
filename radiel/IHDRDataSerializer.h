// Turns a host scene's HDR set-up into the HDR data file text and back.
#pragma once

#include "radiel/RefCount.h"

#include <cstdint>

class IHDRData;

class IHDRDataSerializer : public IRefCount {
public:
    // Each answers 0 or kHDRDataFail. A failed load leaves the data as it
    // was.
    virtual int32_t LoadStored(IHDRData* data) = 0;
    virtual int32_t LoadText(IHDRData* data, const char* text, int32_t length) = 0;
    virtual int32_t Save(IHDRData* data) = 0;
    // The stored text; null when empty.
    virtual int32_t GetText(const char** text) = 0;
    virtual int32_t GetLength(int32_t* length) = 0;
    // Relative paths inside the file resolve against its folder.
    virtual int32_t LoadFile(IHDRData* data, const char* path) = 0;
    virtual int32_t SaveFile(IHDRData* data, const char* path) = 0;
};

constexpr int32_t kHDRDataFail = int32_t(0x80004005u);
