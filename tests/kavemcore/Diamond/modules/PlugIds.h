#pragma once
// Identifiers shared by the test plug-ins and the tests.

#include "cutplugins/skeleton/CuttingContract.h"

namespace plugids {

constexpr GUID Id(uint32_t first, uint8_t last)
{
    return GUID{first, 0x0001, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, last}};
}

constexpr GUID CUBE = Id(0xA1B2C3D4, 1);
constexpr GUID PLAIN = Id(0xA1B2C3D4, 3);
constexpr GUID CUBE_ORIGINAL = Id(0xA1B2C3D4, 0x11);
constexpr GUID MINIMAL = Id(0xA1B2C3D4, 0x21);
// The cube replaces OLD1(0) .. OLD1(11) (list kind 1) and the internal
// brilliant and CLASH (list kind 4); it refuses the stored data of REFUSED.
constexpr GUID Old1(uint8_t i)
{
    return Id(0xB0000001, i);
}
constexpr GUID INTERNAL_BRILLIANT = {0xFE6BC6E6, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
constexpr GUID CLASH = Id(0xB0000004, 1);
constexpr GUID REFUSED = Id(0xB0000001, 11);
// The plain cutting replaces PLAIN_OLD(0 ..) of list kind 1, always
// answering five more than there is room for.
constexpr GUID PlainOld(uint8_t i)
{
    return Id(0xC0000001, i);
}

// The cube's block: eight-byte slots.
enum Slot {
    SLOT_VERSION,
    SLOT_EDGE,      // 4096
    SLOT_VALIDITY,  // 4097: what IsCorrect answers
    SLOT_MODE,      // 4098: the misbehaviour below
    SLOT_DIAMETER,  // 1: the sentinel is left while it is 0
    SLOT_STORED_COUNT,  // 4100: the DC_StoredData byte count
    SLOT_STORED_BYTES,  // 64 bytes of the data
    SLOT_COUNT = SLOT_STORED_BYTES + 8,
};
constexpr int CUBE_BLOCK_BYTES = SLOT_COUNT * 8;

enum Mode {
    MODE_NORMAL,
    MODE_VERTEX_THROWS,
    MODE_VERTEX_FAULTS,
    MODE_PARAMETER_THROWS,
    MODE_CHECK_THROWS,
};

// Parameters of the cube besides the slots: the mass through the engine
// services and its rounded value.
constexpr int PARAMETER_MASS = 4099;
constexpr int PARAMETER_ROUND_MASS = 4101;

// Stored block sizes the cube's InitDiamond treats specially.
constexpr int OLD_BLOCK_BYTES = 16;       // version, edge: converted
constexpr int REFUSED_BLOCK_BYTES = 24;   // refused (0)
constexpr int THROWING_BLOCK_BYTES = 32;  // throws

}  // namespace plugids
