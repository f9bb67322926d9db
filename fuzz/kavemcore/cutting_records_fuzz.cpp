// The stored cutting reference, ".tsm" images (calculator-compatible
// records, also read for report parameters) and the stored cutting lists.
// The first byte picks the reader.
#include "FuzzSeeds.h"

#include "Diamond/BrilliantCut2.h"
#include "Diamond/CalculatorRecords.h"
#include "Diamond/CuttingLists.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/EmeraldCut.h"
#include "Diamond/HeartCut.h"
#include "document/MemoryStream.h"
#include "GeometryModels/BrilliantCut.h"
#include "Diamond/RecordBufferArray.h"
#include "Diamond/CalculatorRecordConverter.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/EngineError.h"
#include "mainlib/TerminalOutput.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds stored cuttings, "TITLE 02" images and cutting lists to their readers, where the first
// input byte is one of these values and the rest is the body. The last enumerator is the number of
// readers and bounds that byte. Both entry points register the built-in cuttings before anything
// is looked up or read, as the registry is shared by the whole process. Seeds carry the same
// leading byte through Tagged, so the numbering must stay in step with stored inputs.
enum CuttingReader : uint8_t { kReference, kTitleImage, kCuttingLists, kCuttingReaderCount };

// The Brilliant and its first-class alias, and a cut of each other payload
// form (stored by kind, converting itself by kind and by identifier),
// registered once.
// A cutting the running engine already holds is not registered twice.
void RegisterOrDrop(DIAMOND_PRICE* model)
{
    // A false result leaves the model with the caller, which deletes it here; after a true one it
    // must not be freed.
    if (!RegisterBuiltinCutting(model))
        delete model;
}

void RegisterCuttingsOnce()
{
    // The initialiser of a function static runs once, so later calls register nothing more.
    static const bool registered = [] {
        RegisterOrDrop(new BRILLIANT_CUT2());
        RegisterCuttingAlias(new BRILLIANT_CUT(), BRILLIANT_KIND, BrilliantCuttingGuid);
        RegisterOrDrop(new EMERALD_CUT());
        RegisterOrDrop(new HEART_CUT());
        RegisterOrDrop(new SQUARE_EMERALD_CUT());
        return true;
    }();
    (void)registered;
}

std::vector<uint8_t> Tagged(CuttingReader reader, const unsigned char* data, size_t size)
{
    // Braces make one element that holds the reader's number; parentheses would take that number
    // as a count of zero bytes.
    std::vector<uint8_t> bytes{reader};
    bytes.insert(bytes.end(), data, data + size);
    return bytes;
}

// The "TITLE 02" image of the model's records of a selection.
void WriteImageSeed(const std::string& dir, const char* name, int selection, DIAMOND_PRICE* model)
{
    RECORD_BUFFER_ARRAY records;
    FindObjectsByFamily(&records, selection, model);
    const int n = records.count();
    // One 16-byte head and one 16-byte entry a record come before the data. With two records that
    // is 48 bytes, so the first record's data starts at offset 48.
    std::vector<unsigned char> image(16 * static_cast<size_t>(n + 1));
    std::memcpy(image.data(), "TITLE 02", 8);
    StoreLE32(image.data() + 8, static_cast<uint32_t>(n));
    for (int i = 0; i < n; ++i) {
        CALCULATOR_RECORD* record = records.record(i);
        // Taken anew for each record, because the insert below can move the image's storage and
        // leave an older pointer dangling.
        unsigned char* entry = image.data() + 16 * (i + 1);
        // The current size is the offset at which this record's data will land, so it must be
        // stored before the data is appended.
        StoreLE32(entry, static_cast<uint32_t>(image.size()));
        StoreLE32(entry + 4, static_cast<uint32_t>(i + 1));
        StoreLE32(entry + 8, static_cast<uint32_t>(record->kind()));
        StoreLE32(entry + 12, static_cast<uint32_t>(record->length()));
        const auto* p = static_cast<const unsigned char*>(record->data());
        image.insert(image.end(), p, p + record->length());
    }
    VtFuzzWriteSeed(dir, name, Tagged(kTitleImage, image.data(), image.size()));
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    RegisterCuttingsOnce();
    std::unique_ptr<DIAMOND_PRICE> brilliant(FindCuttingByName("Brilliant"));
    {
        MEMORY_STREAM stream(256);
        WriteCutting(stream, brilliant.get());
        VtFuzzWriteSeed(dir, "reference", Tagged(kReference, stream.data(), stream.size()));
    }
    WriteImageSeed(dir, "tsm", 1, brilliant.get());
    for (const char* name : {"Emerald", "Heart", "Square Emerald"}) {
        std::unique_ptr<DIAMOND_PRICE> cut(FindCuttingByName(name));
        if (cut) {
            WriteImageSeed(dir, (std::string("tsm-") + name).c_str(), 2, cut.get());
        }
    }
    {
        // A user cut: kind-code records of code 416.
        RECORD_BUFFER_ARRAY forms;
        // The records of the Brilliant are turned into a form and then into a model, which gives a
        // cut that is not among the registered ones. The conversion may yield none, and then the
        // seed is left out.
        FindObjectsByFamily(&forms, 6, brilliant.get());
        CALCULATOR_RECORD_CONVERTER converter;
        std::unique_ptr<DIAMOND_PRICE> user(converter.formToModel(ThreeDFormOfRecords(&forms)));
        if (user) {
            WriteImageSeed(dir, "tsm-user", 3, user.get());
        }
    }
    {
        // The lists are process-wide: they are reset before they are written and cleared
        // afterwards, so the seed does not depend on earlier state.
        ResetCuttingLists();
        MEMORY_STREAM stream(256);
        WriteCuttingLists(stream);
        ClearCuttingLists();
        VtFuzzWriteSeed(dir, "cutting-lists", Tagged(kCuttingLists, stream.data(), stream.size()));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The size test comes first, so an empty input is never indexed.
    if (size < 1 || data[0] >= kCuttingReaderCount) {
        return 0;
    }
    RegisterCuttingsOnce();
    const uint8_t* body = data + 1;
    const size_t n = size - 1;
    if (data[0] == kReference) {
        // With one byte over, the requested capacity stays above zero when the body is empty.
        MEMORY_STREAM stream(n + 1);
        stream.write(body, static_cast<int>(n));
        try {
            std::unique_ptr<DIAMOND_PRICE> model(ReadCutting(stream));
        } catch (const _ErrorState&) {
        }
    } else if (data[0] == kTitleImage) {
        std::unique_ptr<DIAMOND_PRICE> model(LoadCutFromRecordBuffer(body, static_cast<int64_t>(n)));
        RECORD_BUFFER_ARRAY records;
        // The same body is parsed a second time, now into records for the report parameters,
        // whether or not a model came out of it.
        ReadTitleRecords(&records, body, static_cast<int64_t>(n));
        RECORD_BUFFER_ARRAY result;
        CalculateParametersForReport(&result, &records, 0);
    } else {
        MEMORY_STREAM stream(n + 1);
        stream.write(body, static_cast<int>(n));
        try {
            ReadCuttingLists(stream);
        } catch (const _ErrorState&) {
        }
        // Runs after a failed read too, so lists read in part do not carry over into the next
        // input.
        ClearCuttingLists();
    }
    // The lines the readers printed are dropped, not kept.
    int colour = 0;
    std::string line;
    // Each pop takes one line off; the loop ends when the queue has none left.
    while (GetTerminalQueue().pop(&colour, &line)) {
    }
    return 0;
}
