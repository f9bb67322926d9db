// The stored records of the movement panel ("MP01" after the panel record)
// and of the movement tool ("MPI0", read by a panel that hosts the tool):
// the first byte picks the reader, the rest is the record.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "mainlib/Stream.h"
#include "ui/station/Movement.h"

#include <cstdint>
#include <string>

namespace rf = record_fuzzing;

namespace movement_records_fuzz {

// A panel whose record is its tool's.
class ToolHost : public EDIT_PANEL {
public:
    ToolHost() : EDIT_PANEL(nullptr, 10, 10, 300, 240, "host"), tool(new BUTTON_MOVEMENT_TOOL)
    {
        tool->create(this);
        tool->attach(this);
    }
    ~ToolHost() override { tool->release(); }
    int getSize(STREAM&) override { return tool->recordSize(); }
    void write(STREAM& stream) override { tool->write(stream); }
    void read(STREAM& stream) override { tool->read(stream); }
    BUTTON_MOVEMENT_TOOL* tool;
};

}  // namespace movement_records_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    rf::QuietWithFonts();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    rf::QuietWithFonts();
    auto* panel = new MOVEMENT_PANEL(100, 100);
    VtFuzzWriteSeed(dir, "mp01", rf::Record(0, *panel));
    PANEL::destroy(panel);
    auto* host = new movement_records_fuzz::ToolHost;
    host->tool->layoutFlags = MOVEMENT_TOOL_UPRIGHT;
    VtFuzzWriteSeed(dir, "mpi0", rf::Record(1, *host));
    PANEL::destroy(host);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const rf::RecordReader readers[] = {
        {&rf::Make<MOVEMENT_PANEL>, true},
        {&rf::Make<movement_records_fuzz::ToolHost>, true},
    };
    rf::ReadPickedRecord(data, size, readers);
    return 0;
}
