// The list's selection record ("Dir0"): read into a list's model, whole or
// within the record's bounds (the first byte picks which). Object
// references all resolve to one live object; the model is emptied again.
#include "FuzzSeeds.h"

#include "document/MemoryStream.h"
#include "document/ObjectNames.h"
#include "document/RecordInput.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineError.h"
#include "ui/toolkit/ListControl.h"

#include <cstdint>
#include <string>

namespace {

NAMED_OBJECT gTarget("target");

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

// The record of a list of n nodes, every other one selected.
std::string Record(char kind, int n)
{
    LIST_MODEL model;
    for (int i = 0; i < n; ++i)
        model.add(&gTarget)->selected = i % 2;
    LIST_CONTROL list(nullptr, 0, 0, 100, 0, nullptr);
    list.setModel(&model);
    MEMORY_STREAM stream(64);
    LIST_CONTROL::saveSelection(&list, stream);
    return std::string(1, kind) + std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetPrintFunction(nullptr);
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    VtFuzzWriteSeed(dir, "empty_whole", Record(0, 0));
    VtFuzzWriteSeed(dir, "three_whole", Record(0, 3));
    VtFuzzWriteSeed(dir, "three_bounded", Record(1, 3));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    RecordStream stream(size);
    stream.write(data + 1, static_cast<int>(size - 1));
    LIST_MODEL model;
    LIST_CONTROL list(nullptr, 0, 0, 100, 0, nullptr);
    list.setModel(&model);
    try {
        if (data[0] & 1) {
            RECORD_INPUT record(stream, size - 1);
            LIST_CONTROL::loadSelection(&list, record);
        } else {
            LIST_CONTROL::loadSelection(&list, stream);
        }
    } catch (const _ErrorState&) {
        // A short or damaged record.
    }
    return 0;
}
