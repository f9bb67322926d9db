#pragma once

// What the fuzz targets of stored object and panel records share: a record
// in memory whose object references resolve to one plain object, the bytes
// an object writes, and reading into a fresh object that is freed again.

#include "appraise/AppraiserRegistry.h"
#include "document/MemoryStream.h"
#include "mainlib/Object.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineError.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Panel.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace record_fuzzing {

// A figure's record reads its cutting through the engine's figure
// services, which the appraiser registry's unit installs as it loads: a
// target that reads figures calls this so that the unit is linked in.
inline void UseEngineFigureServices()
{
    (void)CurrentDiamondAppraiser();
}

// The plain object every reference read resolves to; no reader takes it
// for a figure, layer, defect or panel.
inline OBJECT& Target()
{
    static OBJECT target;
    return target;
}

// With zeroIsNull, reference 0 stays null; otherwise it resolves too.
class RecordStream : public MEMORY_STREAM {
public:
    explicit RecordStream(size_t size, bool zeroIsNull = true) : MEMORY_STREAM(size), zeroIsNull_(zeroIsNull) {}
    int readObjectRef(OBJECT*& object) override
    {
        const int id = MEMORY_STREAM::readObjectRef(object);
        object = (id || !zeroIsNull_) ? &Target() : nullptr;
        return id;
    }

private:
    bool zeroIsNull_;
};

inline std::string RecordBytes(OBJECT& object)
{
    MEMORY_STREAM stream(64);
    object.write(stream);
    return std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

// A seed: the byte that picks the reader, then the record.
inline std::string Record(char kind, OBJECT& object)
{
    return std::string(1, kind) + RecordBytes(object);
}

// Reads the record into object (a short or damaged record is the stream's
// error), then frees it: a panel through PANEL::destroy, else by delete.
inline void ReadAndFree(OBJECT* object, MEMORY_STREAM& stream, bool panel)
{
    try {
        object->read(stream);
    } catch (const _ErrorState&) {
    }
    if (panel)
        PANEL::destroy(static_cast<PANEL*>(object));
    else
        delete object;
}

// One reader of a fuzz target's table: makes a fresh object; panel says
// how it is freed.
struct RecordReader {
    OBJECT* (*make)();
    bool panel;
};

template <class T>
OBJECT* Make()
{
    return new T;
}

// The first byte picks the reader (modulo the table's size), the rest is
// the record it reads.
template <size_t N>
void ReadPickedRecord(const uint8_t* data, size_t size, const RecordReader (&readers)[N])
{
    if (size < 1)
        return;
    RecordStream record(size);
    if (size > 1)
        record.write(data + 1, static_cast<int>(size - 1));
    const RecordReader& reader = readers[data[0] % N];
    ReadAndFree(reader.make(), record, reader.panel);
}

// Output off and the engine's fonts made, as the panels need.
inline void QuietWithFonts()
{
    SetPrintFunction(nullptr);
    CreateEngineFonts();
}

}  // namespace record_fuzzing
