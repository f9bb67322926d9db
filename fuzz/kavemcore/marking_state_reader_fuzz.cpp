// The recognition import's reader of a marking panel record ("MP01" to
// "MP05"): any input is read whole or refused with the stream error, and a
// refused record leaves the reader's references untouched.

#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/recognition/RecognitionImport.h"
#include "document/Bag.h"
#include "document/RecordInput.h"

#include <cstdint>
#include <string>

namespace rf = record_fuzzing;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    rf::QuietWithFonts();
    rf::UseEngineFigureServices();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    rf::QuietWithFonts();
    rf::UseEngineFigureServices();
    MarkingOutPanel* panel = NewMarkingOutPanel();
    VtFuzzWriteSeed(dir, "empty", rf::RecordBytes(*panel));
    BAG environment;
    OBJECT model;
    panel->setFieldObject("environObject", &environment);
    panel->setFieldObject("modelObject", &model);
    VtFuzzWriteSeed(dir, "fields", rf::RecordBytes(*panel));
    PANEL::destroy(panel);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rf::RecordStream in(size + 1);
    in.write(data, static_cast<int>(size));
    RECORD_INPUT record(in, size);
    MARKING_STATE_READER reader;
    try {
        reader.read(record);
        if (!reader.wasRead() || record.left() != 0)
            __builtin_trap();
    } catch (const _ErrorState&) {
        if (reader.wasRead() || reader.bagRef || reader.modelRef)
            __builtin_trap();
    }
    return 0;
}
