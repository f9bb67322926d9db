// The marking panel's process values and marking model records: the first
// byte picks the reader ("MUI2"/"MUI1", the 23-section block, the model's
// record), the rest is the record.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "Diamond/AlgorithmList.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/process/ProcessValues.h"
#include "document/DiamondStorage.h"
#include "document/Layer.h"
#include "Diamond/CuttingRegistry.h"
#include "document/CurrentProject.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <string>

namespace {

std::string ProcessValuesBytes(const MEMORY_STREAM& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

std::string ProcessValuesSeed(char kind, PROCESS_VALUES& values, int part)
{
    MEMORY_STREAM out(256);
    values.writeRecord(out, part);
    return std::string(1, kind) + ProcessValuesBytes(out);
}

// What was read writes as many bytes as it sizes, and a second read of
// those bytes gives them back.
void ProcessValuesCheck(PROCESS_VALUES& values, int part)
{
    record_fuzzing::RecordStream out(256);
    values.writeRecord(out, part);
    if (static_cast<int>(out.size()) != values.recordSize(out, part))
        __builtin_trap();
    PROCESS_VALUES again;
    record_fuzzing::RecordStream in(out.size());
    in.write(out.data(), static_cast<int>(out.size()));
    again.readRecord(in, part);
    record_fuzzing::RecordStream twice(256);
    again.writeRecord(twice, part);
    if (ProcessValuesBytes(twice) != ProcessValuesBytes(out))
        __builtin_trap();
}

// The model read from the record writes as many bytes as it sizes, its
// reader takes them (a refusal propagates: a saved model that cannot be
// read again is lost) and writes them again (references all resolve to
// the one target, so the lists are compared by their counts).
void MarkingModelCheck(MARKING_MODEL& model)
{
    record_fuzzing::RecordStream out(256);
    model.write(out);
    if (static_cast<int>(out.size()) != model.getSize(out))
        __builtin_trap();
    MARKING_MODEL again;
    record_fuzzing::RecordStream in(out.size());
    in.write(out.data(), static_cast<int>(out.size()));
    again.read(in);
    if (again.current().diamondCount() != model.current().diamondCount() ||
        again.diamondFigures.getCount() != model.diamondFigures.getCount())
        __builtin_trap();
    record_fuzzing::RecordStream twice(256);
    again.write(twice);
    if (ProcessValuesBytes(twice) != ProcessValuesBytes(out))
        __builtin_trap();
    again.diamondFigures.clear();
    again.layerFigures.clear();
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    PROCESS_VALUES values;
    VtFuzzWriteSeed(dir, "mui2", ProcessValuesSeed('0', values, 0));
    VtFuzzWriteSeed(dir, "block", ProcessValuesSeed('1', values, 1));
    SetStoneId("SEED-1");
    CurrentAlgorithmList().createStandard();
    OBJECT* process = new OBJECT;
    values.setValue(157, PROPERTY_POINTER, &process);
    VtFuzzWriteSeed(dir, "block_filled", ProcessValuesSeed('1', values, 1));

    record_fuzzing::UseEngineFigureServices();
    MARKING_MODEL empty;
    MEMORY_STREAM first(64);
    empty.write(first);
    VtFuzzWriteSeed(dir, "model_empty", "2" + ProcessValuesBytes(first));
    MARKING_MODEL model;
    MARKING marking;
    marking.addDiamond(new DIAMOND_STORAGE(MakeDefaultBrilliantModel()));
    marking.addLayer(new OBJECT_LAYER);
    marking.setLayerData(0, 0, -1);
    model.setMarkingKeepVisibility(marking);
    MEMORY_STREAM second(256);
    model.write(second);
    VtFuzzWriteSeed(dir, "model_filled", "2" + ProcessValuesBytes(second));
    for (int i = 0; i < model.diamondFigures.getCount(); ++i)
        delete model.diamondFigures.get(i);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    record_fuzzing::RecordStream in(size);
    if (size > 1)
        in.write(data + 1, static_cast<int>(size - 1));
    const int part = data[0] == '0' ? 0 : data[0] == '1' ? 1 : -1;
    if (part >= 0) {
        PROCESS_VALUES values;
        try {
            values.readRecord(in, part);
        } catch (const _ErrorState&) {
            return 0;
        }
        ProcessValuesCheck(values, part);
    } else if (data[0] == '2') {
        record_fuzzing::UseEngineFigureServices();
        MARKING_MODEL model;
        try {
            model.read(in);
        } catch (const _ErrorState&) {
            return 0;
        }
        MarkingModelCheck(model);
        model.diamondFigures.clear();
        model.layerFigures.clear();
    }
    return 0;
}
