// The stored window records: the first byte picks the reader ("IC01" of an
// icon, "SP01" of a plain window object, "OP01" of a panel), the rest is
// the record. Object references all resolve to one live object, so a read
// icon links to it; every object read is deleted again.
#include "FuzzSeeds.h"

#include "document/MemoryStream.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineError.h"
#include "optimise/EngineFonts.h"
#include "ui/Menu.h"
#include "ui/MinimisedIcons.h"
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
        object = &gTarget;
        return id;
    }
};

std::string Record(char kind, OBJECT& object)
{
    MEMORY_STREAM stream(64);
    object.write(stream);
    return std::string(1, kind) + std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

void Read(OBJECT* object, RecordStream& stream)
{
    try {
        object->read(stream);
    } catch (const _ErrorState&) {
        // A short or damaged record.
    }
    delete object;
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
    auto* panel = new PANEL(nullptr, 40, 50, 200, 120, "Stored panel");
    VtFuzzWriteSeed(dir, "op01", Record(2, *panel));
    PANEL::minimize(panel);
    VtFuzzWriteSeed(dir, "ic01", Record(0, *FindIcon(panel)));
    PANEL::destroy(panel);
    SYSTEM_PANEL window(10, 20, 120, 80);
    window.setText("A window");
    VtFuzzWriteSeed(dir, "sp01", Record(1, window));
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
        Read(new ICON, record);
        break;
    case 1:
        Read(new SYSTEM_PANEL(0, 0, 1, 1), record);
        break;
    default:
        Read(new PANEL, record);
        break;
    }
    return 0;
}
