/*
 * Recognises six fixed inclusion kinds by identifier. The constructor enters every kind in a map
 * twice, in full and with its last two bytes zeroed, and both entries lead to the full form.
 * KindOf compares whole identifiers, so a shortened one has to pass through Canonical first.
 */
#include "rendering/inclusions/GUIDLibrary.h"

namespace rendering {
namespace {

// Assembles the bytes by shifts, so the result does not depend on the machine's byte order: A3 35
// 2E 67 gives 0x672E35A3.
uint32_t part32(const KindIdentifier& id) { return id[0] | uint32_t(id[1]) << 8 | uint32_t(id[2]) << 16 | uint32_t(id[3]) << 24; }
uint16_t part16(const KindIdentifier& id, int at) { return uint16_t(id[size_t(at)] | id[size_t(at) + 1] << 8); }

}  // namespace

KindIdentifier MakeIdentifier(uint32_t a, uint16_t b, uint16_t c, const std::array<uint8_t, 8>& rest)
{
    KindIdentifier id{};
    for (int i = 0; i < 4; ++i)
        id[size_t(i)] = uint8_t(a >> (8 * i));
    id[4] = uint8_t(b), id[5] = uint8_t(b >> 8);
    id[6] = uint8_t(c), id[7] = uint8_t(c >> 8);
    for (size_t i = 0; i < 8; ++i)
        id[8 + i] = rest[i];
    return id;
}

bool GuidLess::operator()(const KindIdentifier& a, const KindIdentifier& b) const
{
    // Compares numbers, not raw bytes: 0xFF sorts before 0x100, although its first stored byte is
    // the larger.
    if (part32(a) != part32(b))
        return part32(a) < part32(b);
    for (int at : {4, 6})
        if (part16(a, at) != part16(b, at))
            return part16(a, at) < part16(b, at);
    for (size_t i = 8; i < 16; ++i)
        if (a[i] != b[i])
            return a[i] < b[i];
    return false;
}

CGUIDLibrary::CGUIDLibrary()
    : kinds_{
          MakeIdentifier(0x672E35A3, 0x2288, 0x4FEB, {0xB3, 0xCE, 0xBE, 0x4F, 0xD9, 0xB0, 0x39, 0x18}),
          MakeIdentifier(0x0E6A08F2, 0xA0B9, 0x4E90, {0x96, 0x6D, 0x0C, 0x0C, 0xE7, 0x08, 0xD9, 0x16}),
          MakeIdentifier(0x4DDD705F, 0xC11D, 0x4E41, {0x91, 0xA8, 0x02, 0xAC, 0xCA, 0xE4, 0x6D, 0x93}),
          MakeIdentifier(0xC0158923, 0x75DA, 0x4942, {0xBF, 0xE1, 0xF4, 0x25, 0xEB, 0x8A, 0x93, 0x37}),
          MakeIdentifier(0x87609043, 0x9189, 0x4FD9, {0x9A, 0xBA, 0x40, 0x36, 0x18, 0x18, 0xEF, 0x1D}),
          MakeIdentifier(0x51C443DE, 0xB746, 0x4E90, {0x87, 0xFA, 0xA7, 0x0B, 0xC1, 0xAF, 0x83, 0x72}),
      }
{
    for (const KindIdentifier& id : kinds_) {
        canonical_[id] = id;
        // The first kind, ending in 39 18, is thus also found when it ends in 00 00.
        KindIdentifier cut = id;
        cut[14] = cut[15] = 0;
        canonical_[cut] = id;
    }
}

KindIdentifier CGUIDLibrary::Canonical(const KindIdentifier& id) const
{
    const auto found = canonical_.find(id);
    return found == canonical_.end() ? id : found->second;
}

int CGUIDLibrary::KindOf(const KindIdentifier& canonical) const
{
    // The kind number is the position in the constructor's list, so reordering that list renumbers
    // the kinds.
    for (int k = 0; k < kKindCount; ++k)
        if (kinds_[size_t(k)] == canonical)
            return k;
    return -1;
}

CGUIDLibrary& GetGUIDLibrary()
{
    static CGUIDLibrary* library = [] {
        auto* made = new CGUIDLibrary;
        // This reference is never released, so balanced AddRef and Release calls by users cannot
        // bring the count to 0 and delete the library.
        made->AddRef();
        return made;
    }();
    return *library;
}

}  // namespace rendering
