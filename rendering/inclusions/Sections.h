// The sectioned layout of the inclusion record's objects and the byte
// helpers they share. A section is its 4-byte tag, an object word, "00CV",
// a directory of (block type, size) pairs and the blocks in directory
// order. A reader skips blocks of types it does not know, and a block that
// its reader left early is skipped to its end; one read past its end fails
// the section.
#pragma once

#include "devoru/Devoru.h"
#include "kavemcore/Geometry/numeric/streams/Serializable.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace rendering {

// A section that begins with another section's tag.
class SectionTagMismatch : public std::runtime_error {
public:
    SectionTagMismatch() : std::runtime_error("An unknown error occurred while accessing a section ID check routine.") {}
};

// Stored sizes of the fixed records.
constexpr int kConformBytes = 64;
constexpr int kDevoruBytes = 24;
constexpr int kPlaneBytes = 32;
constexpr int kIdentifierBytes = 16;

void PutU32(IWriteStream* s, uint32_t v);
void PutU16(IWriteStream* s, uint16_t v);
void PutF32(IWriteStream* s, float v);
void PutF64(IWriteStream* s, double v);
void PutDevoru(IWriteStream* s, const DEVORU& v);
void PutPlane(IWriteStream* s, const PLANE& p);
void PutConform(IWriteStream* s, const CONFORM& c);

// Each false when the bytes are not all there (the value is then
// unspecified).
bool GetU32(IReadStream* s, uint32_t& v);
bool GetI32(IReadStream* s, int32_t& v);
bool GetU16(IReadStream* s, uint16_t& v);
bool GetF32(IReadStream* s, float& v);
bool GetF64(IReadStream* s, double& v);
bool GetDevoru(IReadStream* s, DEVORU& v);
bool GetPlane(IReadStream* s, PLANE& p);
bool GetConform(IReadStream* s, CONFORM& c);
bool GetBytes(IReadStream* s, void* out, uint64_t count);
// Skips count bytes; false when they are not all there.
bool SkipBytes(IReadStream* s, uint64_t count);
// Whether count items of itemBytes each can still be read.
bool Fits(IReadStream* s, uint64_t count, uint64_t itemBytes);
// A text in the stream's form, up to its first zero; false on a damaged
// length.
bool GetText(IReadStream* s, std::string& text);

class CSection {
public:
    virtual ~CSection() = default;
    // The tag as stored, e.g. "0IGI".
    virtual const char* SectionTag() const = 0;
    int SectionSize(IWriteStream* stream) const;
    bool WriteSection(IWriteStream* stream) const;
    // Throws SectionTagMismatch, having read only the tag, when it differs;
    // false for a damaged directory or block.
    bool ReadSection(IReadStream* stream);

    uint32_t objectWord = 0;

protected:
    // The blocks this kind writes, in type order, with their sizes; a block
    // of size 0 is left out.
    virtual std::vector<std::pair<uint32_t, uint32_t>> KnownBlocks(IWriteStream* stream) const = 0;
    virtual bool WriteBlock(uint32_t type, IWriteStream* stream) const = 0;
    // False when the type is not known (the block is skipped); ok tells
    // whether a known block was read.
    virtual bool ReadBlock(uint32_t type, uint32_t size, IReadStream* stream, bool& ok) = 0;
    // After the tag, before the directory is read.
    virtual void StartRead() {}
    // With the directory's entry count, before the first block.
    virtual void StartBlocks(uint32_t entries) { (void)entries; }
    // After every block: the section's own check.
    virtual bool FinishRead() { return true; }
};

}  // namespace rendering
