// The intermediate solution list ("Intermediate.imd"): a list read from
// the bytes writes as many bytes as it sizes and gives them back when
// read again.
#include "FuzzSeeds.h"
#include "OwnedCutting.h"
#include "RecordFuzzing.h"

#include "Diamond/BrilliantCut2.h"
#include "Diamond/CuttingRegistry.h"
#include "Marking/solution/Marking.h"
#include "Marking/process/RunObjects.h"
#include "document/DiamondStorage.h"
#include "document/Layer.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Writes the list and traps unless its reported size equals the bytes written. Seeds, the list
// read and its second reading all pass through here, so each gets this check.
std::string IntermediateBytes(INTERMEDIATE_SOLUTION_LIST& list)
{
    record_fuzzing::RecordStream out(256);
    list.write(out);
    if (static_cast<int>(out.size()) != list.getSize(out))
        __builtin_trap();
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

void IntermediateRegisterCutting()
{
    // The flag lives as long as the process, so the cutting is registered on the first input only.
    static bool done = false;
    if (!done)
        vt_test::RegisterOwnedCutting(new BRILLIANT_CUT2());
    done = true;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    record_fuzzing::UseEngineFigureServices();
    IntermediateRegisterCutting();
    INTERMEDIATE_SOLUTION_LIST empty;
    VtFuzzWriteSeed(dir, "empty", IntermediateBytes(empty));
    INTERMEDIATE_SOLUTION_LIST list;
    // An entry with no marking and a line break in its text, beside the full entry below, so that
    // the seed holds both kinds.
    list.add(nullptr, 1.25, "First\nwithout a marking");
    MARKING marking;
    // The stone gets a cutting of its own, not the object that was registered.
    auto* d = new DIAMOND_STORAGE(new BRILLIANT_CUT2());
    d->price = 12;
    marking.addDiamond(d);
    marking.addLayer(new OBJECT_LAYER);
    list.add(&marking, 3.5, "Second");
    VtFuzzWriteSeed(dir, "two", IntermediateBytes(list));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    record_fuzzing::UseEngineFigureServices();
    IntermediateRegisterCutting();
    record_fuzzing::RecordStream in(size + 1);
    if (size)
        in.write(data, static_cast<int>(size));
    INTERMEDIATE_SOLUTION_LIST list;
    try {
        list.read(in);
    } catch (const _ErrorState&) {
        // A list that fails part way is dropped without being written.
        return 0;
    }
    const std::string bytes = IntermediateBytes(list);
    INTERMEDIATE_SOLUTION_LIST again;
    record_fuzzing::RecordStream back(bytes.size() + 1);
    back.write(bytes.data(), static_cast<int>(bytes.size()));
    // Outside any try block on purpose of the check: bytes the list wrote itself must read without
    // error, and an exception here ends the run as a failure.
    again.read(back);
    // Equal counts come first, so that each index in the loop exists in both lists.
    if (again.count() != list.count())
        __builtin_trap();
    for (int i = 0; i < list.count(); ++i) {
        const INTERMEDIATE_SOLUTION* a = list.entry(i);
        const INTERMEDIATE_SOLUTION* b = again.entry(i);
        // Markings are compared only by presence; their contents are left to the byte comparison
        // below.
        if ((a->marking != nullptr) != (b->marking != nullptr) || a->title != b->title || a->text != b->text)
            __builtin_trap();
    }
    // Writing the second list must give the same bytes, which also covers stored values the loop
    // doesn't look at.
    if (IntermediateBytes(again) != bytes)
        __builtin_trap();
    return 0;
}
