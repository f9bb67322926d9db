// The six inclusion kinds the plug-in treats specially, and the mapping of
// the kind identifiers the viewer reports onto them.
#pragma once

#include "rendering/common/VitrelAutoImpl.h"
#include "rendering/inclusions/Sections.h"

#include <array>
#include <cstdint>
#include <map>

namespace rendering {

using KindIdentifier = std::array<uint8_t, kIdentifierBytes>;

// An identifier from its text parts, in the in-memory byte order (the first
// three parts little-endian).
KindIdentifier MakeIdentifier(uint32_t a, uint16_t b, uint16_t c, const std::array<uint8_t, 8>& rest);

// First 32-bit part, then the two 16-bit parts (all unsigned), then the
// last eight bytes in order.
struct GuidLess {
    bool operator()(const KindIdentifier& a, const KindIdentifier& b) const;
};

class CGUIDLibrary : public CVitrelAutoImpl {
public:
    enum { kKindCount = 6 };

    CGUIDLibrary();
    int GetVersion() override { return 0; }

    // The kind identifier the identifier stands for, else the identifier.
    KindIdentifier Canonical(const KindIdentifier& id) const;
    // The kind number 0-5 of a canonical identifier, -1 for other kinds.
    int KindOf(const KindIdentifier& canonical) const;
    const KindIdentifier& Kind(int kind) const { return kinds_[size_t(kind)]; }

private:
    ~CGUIDLibrary() override = default;
    std::array<KindIdentifier, kKindCount> kinds_;
    std::map<KindIdentifier, KindIdentifier, GuidLess> canonical_;
};

// The process's one library, made on first use and held until exit.
CGUIDLibrary& GetGUIDLibrary();

}  // namespace rendering
