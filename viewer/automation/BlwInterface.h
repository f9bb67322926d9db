#pragma once
// The reference-counted interface family that crosses the plug-in
// boundary, and the identifier helpers the automation layer shares.

#include "cutplugins/skeleton/CuttingContract.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace guid_detail {
consteval uint32_t Hex(const char* text, int from, int digits)
{
    uint32_t value = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[from + i];
        const uint32_t d = c >= '0' && c <= '9' ? uint32_t(c - '0')
                         : c >= 'A' && c <= 'F' ? uint32_t(c - 'A' + 10)
                         : c >= 'a' && c <= 'f' ? uint32_t(c - 'a' + 10)
                                                : throw "not a hexadecimal digit";
        value = value * 16 + d;
    }
    return value;
}
}  // namespace guid_detail

// An identifier from its braced text form, at compile time.
consteval GUID MakeGuid(const char (&text)[39])
{
    using guid_detail::Hex;
    if (text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' || text[37] != '}')
        throw "not a braced identifier";
    GUID id{};
    id.data1 = Hex(text, 1, 8);
    id.data2 = static_cast<uint16_t>(Hex(text, 10, 4));
    id.data3 = static_cast<uint16_t>(Hex(text, 15, 4));
    id.data4[0] = static_cast<uint8_t>(Hex(text, 20, 2));
    id.data4[1] = static_cast<uint8_t>(Hex(text, 22, 2));
    for (int i = 0; i < 6; ++i)
        id.data4[2 + i] = static_cast<uint8_t>(Hex(text, 25 + 2 * i, 2));
    return id;
}

constexpr GUID IID_IBlwInterface = MakeGuid("{58C399A4-F0F1-4051-B036-E3D87023A83D}");

class IBlwInterface {
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual ~IBlwInterface() = default;
    // The result of QueryImpl: 0 and the object, or -1 and null. No
    // reference is added.
    virtual int QueryInterface(const GUID* id, void** out) { return QueryImpl(id, out); }
    virtual int QueryImpl(const GUID* id, void** out) = 0;
};

// AddRef and Release of an IBlwInterface object: the count starts at 0,
// the creator's first AddRef takes it to 1, the last Release deletes it.
// (Objects of other families that start at 1 give Start 1.)
template <class Interface, int Start = 0>
class TBlwRefCounted : public Interface {
public:
    int AddRef() override { return ++count_; }
    int Release() override
    {
        const int left = --count_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<int> count_{Start};
};

// A query answer: 0 and face when id is one of ids, else -1 and null.
inline int AnswerQuery(const GUID* id, void** out, void* face, std::initializer_list<GUID> ids)
{
    for (const GUID& known : ids)
        if (id && *id == known) {
            *out = face;
            return 0;
        }
    *out = nullptr;
    return -1;
}

// Byte-wise order of identifiers.
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

// "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", upper case.
std::string GuidToText(const GUID& id);
