// A key/value block as WriteDeviceDataBlock writes it, for fuzz seeds.
#pragma once

#include "mainlib/DeviceData.h"
#include "mainlib/HashTable.h"

#include <string>
#include <utility>
#include <vector>

// Collects the pairs in a temporary table, has the block writer append its text to a string, then
// frees the table and returns the text.
inline std::string VtDeviceDataSeedBlock(const std::vector<std::pair<std::string, std::string>>& entries,
                                         const char* indent)
{
    HashTable* table = new HashTable;
    // Set while the table is still empty, before a key is stored.
    table->useNoCaseKeys();
    for (const auto& [key, value] : entries)
        SetTableText(table, key.c_str(), "s", value.c_str());
    std::string out;
    // The lambda captures nothing; the string reaches it as target.
    WriteDeviceDataBlock(
        table, indent,
        [](void* target, const char* text) {
            *static_cast<std::string*>(target) += text;
            return 0;
        },
        &out);
    FreeDeviceDataTable(table);
    return out;
}
