// The draw-line template's stored record: a read that succeeds writes a
// record that reads back to the same bytes.
#include "FuzzSeeds.h"

#include "Device/DrawLineTemplate.h"
#include "document/MemoryStream.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Checks that the template record is stable: an input that reads is written, read into a second
// template and written again, and both writings must agree byte for byte. The input itself need
// not match them. Seeds cover an empty template, one with nine lines of different kinds, and the
// same one without lines.
std::string DrawLineTemplateBytes(DRAW_LINE_TEMPLATE& t)
{
    MEMORY_STREAM out(64);
    t.write(out);
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

// Returns false when the reader throws _ErrorState; t may then be filled in part and is not to be
// used.
bool DrawLineTemplateRead(DRAW_LINE_TEMPLATE& t, const void* data, size_t size)
{
    MEMORY_STREAM in(size);
    in.write(data, static_cast<int>(size));
    try {
        t.read(in);
    } catch (const _ErrorState&) {
        return false;
    }
    return true;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    DRAW_LINE_TEMPLATE empty;
    VtFuzzWriteSeed(dir, "empty", DrawLineTemplateBytes(empty));

    DRAW_LINE_TEMPLATE t;
    t.setName("Round lines");
    t.flags[0] = 0x000F000Fu;
    t.flags[1] = 0x1FFu;
    // The style values 44 to 47 get 0 to 3, so each one differs in the record.
    for (int id = 44; id < 48; ++id)
        *t.styleValue(id) = id - 44;
    t.girdleIncrease = 0.05;
    t.culetIncrease = 0.1;
    const int kinds[] = {91, 95, 93, 99, 100, 106, 108, 111, 112};
    for (int i = 0; i < static_cast<int>(sizeof kinds / sizeof kinds[0]); ++i) {
        TEMPLATE_LINE line;
        line.enabled = i % 2;
        std::snprintf(line.name, sizeof line.name, "Line #%i", i + 1);
        line.targetNumber = i % 3;
        // Kinds from 112 up get target 2, 108 to 111 target 1 and lower ones target 0; so 111
        // gives 1 and 100 gives 0.
        line.targetKind = kinds[i] >= 112 ? 2 : kinds[i] >= 108 ? 1 : 0;
        line.andFollowing = i == 4;
        line.kind = kinds[i];
        line.style = i % 4;
        // Runs from -1 for the first line to 1 for the ninth, so negative, zero and positive
        // offsets are all stored.
        line.offset = 0.25 * i - 1;
        t.lines.push_back(line);
    }
    VtFuzzWriteSeed(dir, "lines", DrawLineTemplateBytes(t));
    // Name, flags, styles and increases stay set; the lines alone are gone.
    t.lines.clear();
    VtFuzzWriteSeed(dir, "flags", DrawLineTemplateBytes(t));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const PRINT_FUNCTION printer = GetErrorPrintFunction();
    SetErrorPrintFunction(PrintNothing);
    DRAW_LINE_TEMPLATE t;
    if (DrawLineTemplateRead(t, data, size)) {
        const std::string bytes = DrawLineTemplateBytes(t);
        DRAW_LINE_TEMPLATE again;
        // The order matters: the second template is written only when its read succeeded. A failed
        // second read aborts as a difference does.
        if (!DrawLineTemplateRead(again, bytes.data(), bytes.size()) || DrawLineTemplateBytes(again) != bytes)
            std::abort();
    }
    SetErrorPrintFunction(printer);
    return 0;
}
