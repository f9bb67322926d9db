// The ".vtw" window-layout file, read as the main frame reads it.
#include "FuzzSeeds.h"

#include "viewer/shell/LayoutFile.h"

#include <cstdint>
#include <string>
#include <vector>

// Parses arbitrary bytes into a fresh layout record, and makes its two seeds by writing one record
// at two stages of filling.
void VtFuzzWriteSeeds(const std::string& dir)
{
    LayoutFileRecord record;
    record.barSizes = InitialBarSizes();
    record.frameDockState = "layout2|name=workmodes;caption=;state=2099196;dir=1;layer=10;row=0;pos=0|";
    const std::string empty = WriteLayoutFile(record);
    VtFuzzWriteSeed(dir, "no-panel", std::vector<uint8_t>(empty.begin(), empty.end()));
    // The same record is filled further, so the second file keeps the bar sizes and frame dock
    // state set above.
    record.documentName = "stone.vtr";
    record.movePanelVisible = 1;
    record.moveRight = 200;
    record.moveBottom = 120;
    record.sceneFrameDockState = "layout2|";
    const std::string full = WriteLayoutFile(record);
    VtFuzzWriteSeed(dir, "panel", std::vector<uint8_t>(full.begin(), full.end()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LayoutFileRecord record;
    // Passed with its length, so a zero byte inside the input does not cut it short.
    ReadLayoutFile(std::string(reinterpret_cast<const char*>(data), size), record);
    return 0;
}
