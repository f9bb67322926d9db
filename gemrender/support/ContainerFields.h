// Counted container fields of the renderer's binary records: a 32-bit count,
// then the elements as they lie in memory, little-endian (sets ascending).
// The readers check the count against the bytes left before they size the
// container, and leave it unchanged when they fail.
#pragma once

#include "devoru/Devoru.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace gemrender {

class Archive;

void WriteDevoruArray(Archive& archive, const std::vector<DEVORU>& items);
void WriteIntArray(Archive& archive, const std::vector<int32_t>& items);
void WriteIntSet(Archive& archive, const std::set<int32_t>& items);
void WriteDoubleArray(Archive& archive, const std::vector<double>& items);
// A 32-bit length and the bytes, no terminator.
void WriteString(Archive& archive, const std::string& text);

bool ReadDevoruArray(Archive& archive, std::vector<DEVORU>& items);
bool ReadIntArray(Archive& archive, std::vector<int32_t>& items);
bool ReadIntSet(Archive& archive, std::set<int32_t>& items);
bool ReadDoubleArray(Archive& archive, std::vector<double>& items);
bool ReadString(Archive& archive, std::string& text);

}  // namespace gemrender
