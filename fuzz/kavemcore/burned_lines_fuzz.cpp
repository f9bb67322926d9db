// The burned-lines record: a read that succeeds writes a record that reads
// back to the same bytes.
#include "FuzzSeeds.h"

#include "Marking/lines/BurnLine.h"
#include "Marking/lines/BurnPreview.h"
#include "Marking/lines/BurnedLines.h"
#include "Marking/solution/Marking.h"
#include "document/Layer.h"
#include "document/MemoryStream.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Tests that a burned-lines record is stable when rewritten. Input that reads without error is
// written to bytes, read into a second object and written again; a failed second read or differing
// bytes abort the run. Seeds grow from an empty object to one with line sets, then the same object
// with a marking.
std::string BurnedLinesBytes(BURNED_LINES& lines)
{
    MEMORY_STREAM out(64);
    lines.write(out);
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

// Turns the stream error into false, so the caller can skip bad input yet treat the same failure
// on its own output as fatal.
bool BurnedLinesRead(BURNED_LINES& lines, const void* data, size_t size)
{
    MEMORY_STREAM in(size);
    in.write(data, static_cast<int>(size));
    try {
        lines.read(in);
    } catch (const _ErrorState&) {
        return false;
    }
    return true;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    BURNED_LINES empty(1);
    VtFuzzWriteSeed(dir, "empty", BurnedLinesBytes(empty));

    BURNED_LINES lines(1);
    PtrArray sets;
    std::vector<uint32_t> states;
    for (int s = 0; s < 3; ++s) {
        auto* set = new PREVIEW_LINE_SET(s == 1 ? nullptr : "Diamond 1 - Table");
        // Set s gets s + 1 lines, six in all; the middle set has no name.
        for (int i = 0; i <= s; ++i) {
            auto* line = new BURN_LINE(DEVORU(i, 0, -1), DEVORU(i, 1, 3), DEVORU(0, 0, 1), DEVORU(1, 0, 0));
            // Gives 0x404, 0x202 and 0x101 for i = 0, 1 and 2.
            line->flags = 0x404u >> i;
            set->pieces.add(line);
        }
        sets.add(set);
        states.push_back(s % 2);
    }
    lines.setContent(sets, states, 2);
    VtFuzzWriteSeed(dir, "sets", BurnedLinesBytes(lines));
    auto* marking = new MARKING;
    auto* layer = new OBJECT_LAYER();
    layer->setPlane1(PLANE(DEVORU(0, 0, 1), -2));
    marking->addLayer(layer);
    lines.setMarking(marking);
    VtFuzzWriteSeed(dir, "marking", BurnedLinesBytes(lines));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // Kept so that the printer in place before the call is restored at the end.
    const PRINT_FUNCTION printer = GetErrorPrintFunction();
    SetErrorPrintFunction(PrintNothing);
    BURNED_LINES lines(1);
    if (BurnedLinesRead(lines, data, size)) {
        const std::string bytes = BurnedLinesBytes(lines);
        BURNED_LINES again(1);
        if (!BurnedLinesRead(again, bytes.data(), bytes.size()) || BurnedLinesBytes(again) != bytes)
            std::abort();
    }
    SetErrorPrintFunction(printer);
    return 0;
}
