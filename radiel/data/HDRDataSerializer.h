// The HDR data file: root "LumetData" with the environment, the observer,
// the show-observer switch and the extension data.
#pragma once

#include "radiel/IHDRDataSerializer.h"

#include <string>

class HDRDataSerializer : public IHDRDataSerializer, public qvl::SmartObject {
public:
    QVL_COUNTED_OBJECT
    int32_t LoadStored(IHDRData* data) override;
    int32_t LoadText(IHDRData* data, const char* text, int32_t length) override;
    int32_t Save(IHDRData* data) override;
    int32_t GetText(const char** text) override;
    int32_t GetLength(int32_t* length) override;
    int32_t LoadFile(IHDRData* data, const char* path) override;
    int32_t SaveFile(IHDRData* data, const char* path) override;

    static constexpr int32_t kVersion = 10;
    // The largest file read.
    static constexpr uint64_t kMaxFileBytes = uint64_t(64) << 20;

    const std::string& Text() const { return text_; }

private:
    // Reads text into data; with a backup, a failure restores the state the
    // data had before.
    int32_t load(IHDRData* data, const std::string& text, bool backup);
    // The parts of the document; throws or answers false on failure.
    // touched tells whether the data was changed before the failure.
    bool read(IHDRData* data, const std::string& text, bool& touched);

    std::string text_;
};
