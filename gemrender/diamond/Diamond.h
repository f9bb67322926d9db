// The renderer's diamond: a cut polyhedron with a size, a mass, a price,
// values addressed by parameter codes and an open table of attached data
// objects saved as the "APD1" record.
#pragma once

#include "gemrender/Polyhedron.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/support/HashTable.h"

#include "devoru/Devoru.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gemrender {

class Archive;

// A data object attached to a diamond under its type id.
class DiamondAttachment {
public:
    virtual ~DiamondAttachment() = default;
    virtual std::unique_ptr<DiamondAttachment> Clone() const = 0;
    virtual int32_t TypeId() const = 0;
    virtual uint32_t RecordTypeCode() const = 0;
    virtual uint32_t DataSize() const = 0;
    virtual void WriteData(Archive& archive) const = 0;
};

// An attachment read back from a record: its type code and bytes, written
// back unchanged. Its type id is the record type code.
class OpaqueAttachment : public DiamondAttachment {
public:
    OpaqueAttachment(uint32_t code, std::string data) : code_(code), data_(std::move(data)) {}
    std::unique_ptr<DiamondAttachment> Clone() const override { return std::make_unique<OpaqueAttachment>(*this); }
    int32_t TypeId() const override { return int32_t(code_); }
    uint32_t RecordTypeCode() const override { return code_; }
    uint32_t DataSize() const override { return uint32_t(data_.size()); }
    void WriteData(Archive& archive) const override;
    const std::string& Data() const { return data_; }

private:
    uint32_t code_;
    std::string data_;
};

// {code, byte size, value} of the value record operations.
struct DiamondValueRecord {
    int32_t code;
    int32_t byteSize;
    double value;
};

struct DiamondPlacement {
    CONFORM placement;
    int32_t reserved;
};

class DIAMOND : public OBJECT, public POLYHEDRON {
public:
    DIAMOND();
    ~DIAMOND() override;

    // Codes 1 (size), 52 and 53 (codes 40 and 37 times size), 55 (size
    // over the cube root of the volume) and 69632 (360); false otherwise.
    virtual bool GetValue(int32_t code, double& out);
    // Codes 1, 52 and 53; false otherwise.
    virtual bool SetValue(int32_t code, double value);
    bool GetValueByCode(int32_t code, double& out) { return GetValue(code, out); }
    bool SetValueByCode(int32_t code, double value) { return SetValue(code, value); }
    // Through the code when the record holds at least a double.
    bool GetValueRecord(DiamondValueRecord& record);
    bool SetValueRecord(const DiamondValueRecord& record);

    bool HasSize() const { return size > 0.000001; }
    // The current price list's price of this diamond; 0 without one.
    double AppraiseWith() const;
    // "Mass", "Price" or "All".
    void UpdateMassAndPrice(const char* selector);
    // Rotation by pi about x, no shift, scale 1.
    static DiamondPlacement GetDefaultPlacement();

    // Owned from then on; replaces (and destroys) one with the same type id.
    void AddAttachment(std::unique_ptr<DiamondAttachment> attachment);
    DiamondAttachment* FindAttachment(int32_t typeId) const;
    int32_t AttachmentCount() const { return attachments ? attachments->Count() : 0; }
    // Destroys the destination's attachments and gives it clones of the source's.
    static void CopyAttachments(DIAMOND& destination, const DIAMOND& source);

    uint32_t AttachmentBodySize() const;
    uint32_t AttachmentRecordSize() const { return AttachmentBodySize() + 8; }
    void WriteAttachmentBody(Archive& archive) const;
    void WriteAttachmentRecord(Archive& archive) const;
    // The attachments of a record replace this diamond's only when the whole
    // record was good; otherwise false with a message and nothing changed.
    bool ReadAttachmentBody(Archive& archive, std::string& error);
    bool ReadAttachmentRecord(Archive& archive, std::string& error);

    int32_t settingA = 3, settingB = 3;
    int32_t settingC = 0, settingD = 0;
    double size = 6.0;
    double mass = 0;
    double roundedMass = 0;
    double price = -1;
    int32_t settingE = 0, settingF = 0;

private:
    using AttachmentTable = BucketTable<DiamondAttachment>;
    void destroyAttachments();

    std::unique_ptr<AttachmentTable> attachments;
};

}  // namespace gemrender
