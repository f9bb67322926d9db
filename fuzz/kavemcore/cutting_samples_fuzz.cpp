// The cutting sample list record (.ccf): read into a fresh library and,
// when it reads, written again. Seeds are records of our writer: an empty
// library, groups with named samples and pictures, and a stored working
// copy.
#include "FuzzSeeds.h"
#include "FuzzTerminal.h"

#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ScreenBitmap.h"
#include "ui/diamond/CuttingSamples.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads a sample library record and, when that succeeds, writes it again; the second record is not
// compared with the input. Seeds are built through the library's own calls, from empty to two
// groups and then an edited working copy. Text printed on the way is dropped after each input,
// whether the read succeeded or not.
std::vector<uint8_t> CuttingSamplesRecord(const CUTTING_SAMPLE_LIBRARY& library)
{
    MEMORY_STREAM stream(64);
    library.writeRecord(stream);
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

// A width of zero makes a sample without a picture; otherwise w * h pixel bytes are set to 7, six
// of them for a 2 by 3 picture.
CUTTING_SAMPLE* CuttingSamplesSeedSample(const char* name, int w, int h)
{
    auto* sample = new CUTTING_SAMPLE;
    sample->setName(name);
    if (w > 0) {
        ScreenBitmap* picture = CreateScreenBitmap(w, h);
        std::memset(picture->pixels->pixels(), 7, static_cast<size_t>(w * h));
        sample->setPicture2(picture);
    }
    return sample;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    CUTTING_SAMPLE_LIBRARY library;
    VtFuzzWriteSeed(dir, "empty", CuttingSamplesRecord(library));
    auto* first = new CUTTING_GROUP;
    first->setName("Rounds");
    first->add(CuttingSamplesSeedSample("One", 2, 3));
    first->add(CuttingSamplesSeedSample("", 0, 0));
    library.append(first);
    auto* second = new CUTTING_GROUP;
    second->add(CuttingSamplesSeedSample("Two", 4, 1));
    library.append(second);
    // A group is selected before workingCopy() is used below, and the sample "Three" goes into
    // that copy.
    library.select(0);
    VtFuzzWriteSeed(dir, "active", CuttingSamplesRecord(library));
    library.workingCopy()->add(CuttingSamplesSeedSample("Three", 1, 1));
    library.setEdited(true);
    VtFuzzWriteSeed(dir, "edited_copy", CuttingSamplesRecord(library));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MEMORY_STREAM stream(size + 1);
    if (size > 0)
        stream.write(data, static_cast<int>(size));
    try {
        // Declared inside the try block, so a library read in part is destroyed before the handler
        // runs.
        CUTTING_SAMPLE_LIBRARY library;
        library.readRecord(stream);
        MEMORY_STREAM out(256);
        library.writeRecord(out);
    } catch (const _ErrorState&) {
    }
    VtFuzzDropPrintedText();
    return 0;
}
