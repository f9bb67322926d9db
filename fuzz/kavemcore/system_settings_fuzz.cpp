// The workspace record of a project ("SS02" to "SS05"): the input read as
// the record, and again by the merge reader; what they read is not applied
// (awake), so no state is left.
#include "FuzzSeeds.h"

#include "document/MemoryStream.h"
#include "Photo/PhotoFrameSettings.h"
#include "mainlib/EngineError.h"
#include "glue_vc/Print.h"
#include "ui/settings/SystemSettings.h"

#include <cstdint>
#include <string>

void VtFuzzWriteSeeds(const std::string& dir)
{
    SetPrintFunction(nullptr);
    SetFrame1Pixels(7, 8, 9, 10);
    SetNamedObject("Model3", nullptr);
    SYSTEM_SETTINGS settings;
    MEMORY_STREAM record(256);
    settings.getSize(record);
    settings.write(record);
    VtFuzzWriteSeed(dir, "ss05", record.data(), record.size());
    std::string older(reinterpret_cast<const char*>(record.data()), record.size());
    older.replace(0, 4, "SS03");
    VtFuzzWriteSeed(dir, "ss03", older);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MEMORY_STREAM record(size);
    if (size)
        record.write(data, static_cast<int>(size));
    SYSTEM_SETTINGS settings;
    try {
        settings.read(record);
    } catch (const _ErrorState&) {
        // A short or damaged record.
    }
    MEMORY_STREAM again(size);
    if (size)
        again.write(data, static_cast<int>(size));
    SYSTEM_SETTINGS_READER reader;
    try {
        reader.read(again);
    } catch (const _ErrorState&) {
    }
    return 0;
}
