/*
 * Builds user diamonds and their binary records by hand, so tests can set the reading and writing
 * of USERDIAMOND against bytes put together separately. Bytes appends one field after another, and
 * Cut6Parts keeps the fields apart until cut6, cut5 or cut4 joins them, so a test replaces a part
 * first and asks for the record afterwards. The box stone exists both as a live stone in
 * SetBoxStone and as the defaults of Cut6Parts. Both draw on the same vertices and loops but spell
 * out the side lists, classes and names themselves, so a change to one must be made in the other.
 */
#pragma once
// Stones, record bytes and helpers for the user diamond tests.

#include "document/MemoryStream.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "sysdeck/Assert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace udtest {

// Little-endian record bytes written by hand.
class Bytes {
public:
    // Writes the bare characters, with neither length nor closing zero, as record tags need; str
    // is the one with a length.
    Bytes& text(const char* t)
    {
        bytes_.insert(bytes_.end(), t, t + std::strlen(t));
        return *this;
    }
    Bytes& u8(uint8_t v)
    {
        bytes_.push_back(v);
        return *this;
    }
    Bytes& u32(uint32_t v)
    {
        unsigned char b[4];
        // Fixes the byte order whatever the machine: 0x3256 becomes 56 32 00 00.
        StoreLE32(b, v);
        return raw(b, sizeof b);
    }
    // The cast keeps the bit pattern, so -1 is written as FF FF FF FF.
    Bytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    Bytes& f64(double v)
    {
        unsigned char b[8];
        StoreLEDouble(b, v);
        return raw(b, sizeof b);
    }
    // A u32 length and the bytes.
    Bytes& str(const std::string& s)
    {
        u32(static_cast<uint32_t>(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& ints(std::initializer_list<int> list)
    {
        // The count goes first, so an empty list is four zero bytes and a list of one number takes
        // eight.
        u32(static_cast<uint32_t>(list.size()));
        for (int v : list) {
            i32(v);
        }
        return *this;
    }
    Bytes& doubles(const std::vector<double>& list)
    {
        u32(static_cast<uint32_t>(list.size()));
        for (double v : list) {
            f64(v);
        }
        return *this;
    }
    // The bytes must not come from this object's own buffer, because a vector cannot insert a
    // range of itself; add therefore needs another object too.
    Bytes& raw(const unsigned char* p, size_t n)
    {
        bytes_.insert(bytes_.end(), p, p + n);
        return *this;
    }
    Bytes& add(const Bytes& other) { return raw(other.bytes_.data(), other.bytes_.size()); }
    size_t size() const { return bytes_.size(); }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

inline std::unique_ptr<MEMORY_STREAM> StreamOf(const std::vector<unsigned char>& bytes)
{
    auto s = std::make_unique<MEMORY_STREAM>(0);
    // The data pointer of an empty vector may be null, so nothing is written then.
    if (!bytes.empty()) {
        s->write(bytes.data(), static_cast<int>(bytes.size()));
    }
    return s;
}

inline std::vector<unsigned char> Written(const MEMORY_STREAM& s)
{
    // A copy, so the bytes outlive the stream.
    return std::vector<unsigned char>(s.data(), s.data() + s.size());
}

// The "CUT6" record a model writes.
inline std::vector<unsigned char> RecordOf(USERDIAMOND& m)
{
    MEMORY_STREAM s(0);
    m.writeCut(s);
    return Written(s);
}

// A box stone of edge 2 about the origin. Stored sides: 0 the +z side (the
// pavilion's end), 1 to 4 the vertical sides, 5 the -z side (the table);
// loops counter-clockwise seen from outside, closed.
inline const std::vector<DEVORU>& BoxVertices()
{
    // Corners 0 to 3 lie at z = -1 and 4 to 7 at z = 1; the loops and all vertex lists below rely
    // on this order.
    static const std::vector<DEVORU> v = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                          {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    return v;
}

inline const std::vector<std::vector<int>>& BoxLoops()
{
    static const std::vector<std::vector<int>> loops = {{4, 5, 6, 7, 4}, {0, 1, 5, 4, 0}, {2, 3, 7, 6, 2},
                                                        {0, 4, 7, 3, 0}, {1, 2, 6, 5, 1}, {0, 3, 2, 1, 0}};
    return loops;
}

// The box as a fixed stone of reference diameter 2, classified and named.
inline void SetBoxStone(USERDIAMOND& m, bool adjustable = false)
{
    // A reference into the model: the stone is changed in place, and nothing here recalculates the
    // geometry.
    STORED_STONE& s = m.stone();
    s.adjustable = adjustable;
    s.referenceDiameter = 2.0;
    s.vertices = BoxVertices();
    s.loops = BoxLoops();
    s.pavilionSides = {0};
    s.girdleSides = {1, 2, 3, 4};
    s.crownSides = {5};
    s.pavilionVertices = {4, 5, 6, 7};
    // The vertical sides reach both ends, so the girdle shares its vertices with the crown and the
    // pavilion.
    s.girdleVertices = {0, 1, 2, 3, 4, 5, 6, 7};
    s.crownVertices = {0, 1, 2, 3};
    // Classes and names are listed by stored side, so entry 0 belongs to the pavilion and entry 5
    // to the crown.
    s.sideClasses = {SIDE_CLASS_PAVILION, SIDE_CLASS_GIRDLE, SIDE_CLASS_GIRDLE,
                     SIDE_CLASS_GIRDLE,   SIDE_CLASS_GIRDLE, SIDE_CLASS_CROWN};
    s.sideNames = {"P", "G1", "G2", "G3", "G4", "T"};
    // One correction for each of the six sides; a box with more loops needs longer lists.
    m.offsetCorrections().assign(6, 0.0);
    m.inclinationCorrections().assign(6, 0.0);
    m.azimuthCorrections().assign(6, 0.0);
}

// The parts of a "CUT6" record, each replaceable by a test. The defaults
// are the record of a new user diamond holding the box stone, size 2.
struct Cut6Parts {
    // Keyed by section number; cut6 writes them from the highest down.
    std::map<int, Bytes> sections;
    Bytes transformation, adjustable, measures, vertices, loops;
    Bytes crownSides, pavilionSides, girdleSides, crownVertices, pavilionVertices, girdleVertices;
    Bytes classes, names, design, corrections;
    double size = 2.0;
    Bytes tail = Bytes().text("APD1").u32(0);
    // Overrides of the stored header word and body size.
    uint32_t headerWord = 0;
    // A flag of its own, so a test can also store a body size of 0. A header word of 0, by
    // contrast, means the computed one is used.
    bool customBodySize = false;
    uint32_t bodySize = 0;

    Cut6Parts()
    {
        // With these defaults sections 6 down to 1 take 40, 1, 4, 13, 32 and 18 bytes.
        sections[6] = Bytes().u32(0).f64(0).f64(0).f64(0).f64(1.0).u32(0);
        sections[5] = Bytes().u8(0);
        sections[4] = Bytes().u32(0);
        sections[3] = Bytes().u8(0).i32(0).f64(0);
        sections[2] = Bytes().f64(1).f64(1).f64(1).f64(1.0);
        sections[1] = Bytes().str("_User_Diamond_");
        for (double v : {1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0}) {
            transformation.f64(v);
        }
        adjustable.u8(0);
        // The first of the ten is the reference diameter, 2 as in SetBoxStone.
        for (double v : {2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}) {
            measures.f64(v);
        }
        vertices.u32(8);
        for (const DEVORU& p : BoxVertices()) {
            vertices.f64(p.x).f64(p.y).f64(p.z);
        }
        // The count of loops, then each loop's length and indexes. Lengths include the repeated
        // first index, so each is 5 and the field takes 4 + 6 x 24 = 148 bytes.
        loops.u32(6);
        for (const auto& loop : BoxLoops()) {
            loops.u32(static_cast<uint32_t>(loop.size()));
            for (int i : loop) {
                loops.i32(i);
            }
        }
        crownSides.ints({5});
        pavilionSides.ints({0});
        girdleSides.ints({1, 2, 3, 4});
        crownVertices.ints({0, 1, 2, 3});
        pavilionVertices.ints({4, 5, 6, 7});
        girdleVertices.ints({0, 1, 2, 3, 4, 5, 6, 7});
        // In stored side order: 3 for the pavilion side, 1 for the four girdle sides, 2 for the
        // crown side.
        classes.ints({3, 1, 1, 1, 1, 2});
        names.u32(6).str("P").str("G1").str("G2").str("G3").str("G4").str("T");
        design.f64(5.0).i32(360).u8(0).f64(0.0).i32(1).u8(0).f64(2.418);
        // Three lists, one for each kind of correction, with a zero for each side.
        for (int i = 0; i < 3; ++i) {
            corrections.doubles({0, 0, 0, 0, 0, 0});
        }
    }

    // Fields 11 to 24 (no corrections).
    Bytes stoneFields() const
    {
        Bytes b;
        // This is the order in the record, not the order of SetBoxStone: here the crown comes
        // before the pavilion. Moving one entry shifts the fields behind it.
        for (const Bytes* p : {&transformation, &adjustable, &measures, &vertices, &loops, &crownSides,
                               &pavilionSides, &girdleSides, &crownVertices, &pavilionVertices, &girdleVertices,
                               &classes, &names, &design}) {
            b.add(*p);
        }
        return b;
    }
    Bytes body() const { return Bytes().add(stoneFields()).add(corrections); }
    // Fields 10 to 27.
    Bytes fromBodySize() const
    {
        const Bytes b = body();
        // The stored size covers the body alone, not the stone size or the tail. By default that
        // is 693 bytes of stone fields and 156 of corrections, 849 in all. The chain works on a
        // temporary, so the result must be returned by value.
        return Bytes()
            .u32(customBodySize ? bodySize : static_cast<uint32_t>(b.size()))
            .add(b)
            .f64(size)
            .add(tail);
    }
    std::vector<unsigned char> cut6() const
    {
        Bytes r;
        r.text("CUT6");
        // The highest section number, not how many there are. All six give (6 << 16) + 0x3256 =
        // 0x63256; without section 3 the word stays the same but only five lengths follow.
        const int n = sections.empty() ? 0 : sections.rbegin()->first;
        r.u32(headerWord ? headerWord : (static_cast<uint32_t>(n) << 16) + 0x3256);
        // All lengths come before the first content, and both loops must run in the same
        // descending order for a length to match its section.
        for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
            r.u32(static_cast<uint32_t>(it->second.size()));
        }
        for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
            r.add(it->second);
        }
        return r.add(fromBodySize()).bytes();
    }
    // The same from the body size on, but with no header word and no sections.
    std::vector<unsigned char> cut5() const { return Bytes().text("CUT5").add(fromBodySize()).bytes(); }
    std::vector<unsigned char> cut4() const
    {
        // The oldest layout here in structure: a zero word follows the tag, no body size is stored
        // and the corrections are left out.
        return Bytes().text("CUT4").u32(0).add(stoneFields()).f64(size).add(tail).bytes();
    }
};

// Answers every assertion box with No and counts them while it lives.
class AssertCounter {
public:
    // The asker keeps this object's address, which is why the counter can be neither copied nor
    // moved.
    AssertCounter() { SetAssertBoxAsker(&Answer, this); }
    // Clears the asker instead of restoring an earlier one, so only one counter should live at a
    // time.
    ~AssertCounter() { SetAssertBoxAsker(nullptr, nullptr); }
    AssertCounter(const AssertCounter&) = delete;
    AssertCounter& operator=(const AssertCounter&) = delete;
    int count = 0;

private:
    static AssertButton Answer(const char*, const char*, void* context)
    {
        ++static_cast<AssertCounter*>(context)->count;
        return AssertButton::No;
    }
};

}  // namespace udtest
