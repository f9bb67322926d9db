// Text files of the rough pricing and classification panels. The first
// byte picks the reader: even, the crystal price table (every leaf read
// back, the nearest code looked up); odd, the block-skipping line search of
// the parameter-appraiser files.
#include "FuzzSeeds.h"

#include "glue_vc/Print.h"
#include "mainlib/TextReader.h"
#include "ui/crystal/CrystalPriceTable.h"
#include "ui/rough/RoughClassification.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Puts the input behind its first byte into a scratch file and runs one of two text readers on it,
// since both open their file by path. Bit 0 of the first byte picks the reader, and bit 1 decides
// whether the line search gets the MapBegin callback. Printing is silenced during the run, and the
// previous printer is put back before the file is removed.
void VtFuzzWriteSeeds(const std::string& dir)
{
    // The length is given because a string made from the bare literal would end at its zero byte
    // and lose the reader choice.
    VtFuzzWriteSeed(dir, "prices",
                    std::string("\0", 1) +
                        "117 250.5 ST TOP 2C 8 CT\r\n118 10 CLFL 1C 9 CT\n"
                        "120 12 BLKCLIV/MB - 4 - CP 10 GR\n122 14 BRNREJ 1 1/2BLK BRN 5 CT\n124 16 CUBES 4 CT\n"
                        "126 18 ST TOP X 2C 8 CT\n-7 1e3 COATED Z 3 8 GR");
    VtFuzzWriteSeed(dir, "blocks",
                    "\x01[cut] a\nplain words\n; comment\n[inner] \"quoted word\"\n[end]\n[end] x\\\n y\n[end] last\n");
}

namespace {

// For the word "begin" it puts "end" into out and returns true; for another word it returns false
// and leaves out as it was.
bool MapBegin(std::string& out, const char* first)
{
    if (std::string(first) != "begin")
        return false;
    out = "end";
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The size is tested before data[0] is read; inputs over 1 MiB are skipped.
    if (size < 1 || size > (1u << 20))
        return 0;
    static const std::string path = VtFuzzScratchFile("rough", ".txt");
    if (!VtFuzzWriteScratch(path, data + 1, size - 1))
        return 0;
    const PRINT_FUNCTION previous = GetPrintFunction();
    SetPrintFunction(&PrintNothing);
    if ((data[0] & 1) == 0) {
        PRICE_TABLE_NODE* table = ReadPriceTable(path.c_str(), 1);
        int at[4];
        FindNearestPriceEntry(at, table, 117);
        float sum = 0;
        // The leaves lie four levels down, and each loop takes its bound from the node reached so
        // far, so a branch without children adds nothing.
        for (int f = 0; f < table->childCount(); ++f)
            for (int g = 0; g < table->child(f)->childCount(); ++g)
                for (int c = 0; c < table->child(f)->child(g)->childCount(); ++c)
                    for (int s = 0; s < table->child(f)->child(g)->child(c)->childCount(); ++s)
                        sum += PriceEntryAt(table, f, g, c, s)->price;
        (void)sum;
        FreePriceTable(table);
    } else if (FileReader* file = OpenFileReader(path.c_str())) {
        WordLineReader reader(file);
        // A first byte of 3 searches with the callback, a first byte of 1 without it.
        SeekLineByFirstWord(&reader, "[end]", (data[0] & 2) ? &MapBegin : nullptr, nullptr);
    }
    SetPrintFunction(previous);
    std::remove(path.c_str());
    return 0;
}
