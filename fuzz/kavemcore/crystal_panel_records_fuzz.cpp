// The stored records of the crystal and fragment panels: the first byte
// picks the reader ("OCP1" of the crystal panel, "POP1" of the fragment
// panel, "PEP1" of the fragment entry panel), the rest is the record.
// Object references all resolve to one plain object, which no panel takes
// for a figure; every panel read is destroyed again.
#include "FuzzSeeds.h"

#include "document/MemoryStream.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineError.h"
#include "optimise/EngineFonts.h"
#include "ui/CrystalPanelWindows.h"
#include "ui/Panel.h"

#include <cstdint>
#include <string>

namespace {

OBJECT gTarget;

class RecordStream : public MEMORY_STREAM {
public:
    explicit RecordStream(size_t size) : MEMORY_STREAM(size) {}
    int readObjectRef(OBJECT*& object) override
    {
        const int id = MEMORY_STREAM::readObjectRef(object);
        object = id ? &gTarget : nullptr;
        return id;
    }
};

std::string Record(char kind, PANEL* panel)
{
    MEMORY_STREAM stream(64);
    panel->write(stream);
    PANEL::destroy(panel);
    return std::string(1, kind) + std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

void Read(PANEL* panel, RecordStream& stream)
{
    try {
        panel->read(stream);
    } catch (const _ErrorState&) {
        // A short or damaged record.
    }
    PANEL::destroy(panel);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetPrintFunction(nullptr);
    CreateEngineFonts();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    SetPrintFunction(nullptr);
    CreateEngineFonts();
    VtFuzzWriteSeed(dir, "ocp1", Record(0, new OCTAHEDRON_PANEL(40, 50)));
    VtFuzzWriteSeed(dir, "pop1", Record(1, new POLYHEDRON_PANEL(40, 50)));
    VtFuzzWriteSeed(dir, "pep1", Record(2, new POLYHEDRON_ENTRY_PANEL(40, 50)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    RecordStream record(size);
    if (size > 1)
        record.write(data + 1, static_cast<int>(size - 1));
    switch (data[0] % 3) {
    case 0:
        Read(new OCTAHEDRON_PANEL, record);
        break;
    case 1:
        Read(new POLYHEDRON_PANEL, record);
        break;
    default:
        Read(new POLYHEDRON_ENTRY_PANEL, record);
        break;
    }
    return 0;
}
