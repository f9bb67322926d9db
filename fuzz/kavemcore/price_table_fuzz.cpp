// Diamond price files as the price panel loads them; every grid cell is
// read back and the table is reset after each input.
#include "FuzzSeeds.h"

#include "crystal/DiamondPriceTable.h"
#include "glue_vc/Print.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern const unsigned char BuiltInDiamondPrices[];
extern const std::size_t BuiltInDiamondPrices_size;

void VtFuzzWriteSeeds(const std::string& dir)
{
    VtFuzzWriteSeed(dir, "built-in", BuiltInDiamondPrices, BuiltInDiamondPrices_size);
    VtFuzzWriteSeed(dir, "one-block",
                    "[MASS]= 0 0.1\r\n1 2 3 4 5 6 7 8 9\r\n1 2 3 4 5 6 7 8 9\r\n1 2 3 4 5 6 7 8 9\r\n"
                    "1 2 3 4 5 6 7 8 9\r\n1 2 3 4 5 6 7 8 9\r\n1 2 3 4 5 6 7 8 9\r\n-1 +2 3 4 5 6 7 8 9\r\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static const std::string path = VtFuzzScratchFile("prices", ".txt");
    if (VtFuzzWriteScratch(path, data, size)) {
        const PRINT_FUNCTION previous = GetPrintFunction();
        SetPrintFunction(&PrintNothing);
        LoadPriceTable(path.c_str());
        SetPrintFunction(previous);
    }
    std::remove(path.c_str());
    for (int c = 0; c < MASS_CLASS_COUNT; ++c)
        for (int r = 0; r < PriceGridRows(c); ++r)
            for (int k = 0; k < PriceGridColumns(c); ++k)
                PriceGridValue(c, r, k);
    ResetPriceTable();
    return 0;
}
