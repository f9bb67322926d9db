/*
 * Answers a diamond's parameter codes, refreshes its rounded mass and price, and keeps its
 * attachments in a table made on first use. The table holds raw pointers that the diamond owns, so
 * entries are deleted here explicitly. Saving writes a body of tag, count and one code, size and
 * data run per attachment; the record form puts a section header before it. Loading collects fresh
 * attachments in a local vector and swaps them in only after the parse has succeeded.
 */
#include "gemrender/diamond/Diamond.h"

#include "gemrender/Archive.h"
#include "gemrender/support/PriceList.h"
#include "gemrender/support/RecordFields.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace gemrender {

namespace {

constexpr uint32_t kSectionMagic = 12886;
// The high 16 bits count the size words that follow and the low 16 bits hold the magic: 65536 +
// 12886 = 78422 announces one size.
constexpr uint32_t kOneSizeSection = 1 * 65536 + kSectionMagic;
constexpr char kBodyTag[4] = {'A', 'P', 'D', '1'};

// Reads a body of at most limit bytes into fresh attachments.
bool readBody(FieldReader& in, size_t limit, std::vector<std::unique_ptr<DiamondAttachment>>& out,
              std::string& error)
{
    char tag[4];
    uint32_t count;
    if (limit < 8 || !in.bytes(tag, 4) || !in.u32(count)) {
        error = "The attached data record is truncated.";
        return false;
    }
    if (std::memcmp(tag, kBodyTag, 4) != 0) {
        error = "The attached data record does not start with \"APD1\".";
        return false;
    }
    size_t left = limit - 8;
    // Every attachment takes at least its two words.
    if (count > left / 8) {
        error = "The attached data record counts more attachments than it holds.";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t code, size;
        std::string data;
        // The test order matters: left < 8 comes first, so left - 8 cannot wrap around, and size
        // is bounded before its bytes are read.
        if (left < 8 || !in.u32(code) || !in.u32(size) || size > left - 8 || !in.text(data, size)) {
            error = "An attachment runs past the end of the attached data record.";
            return false;
        }
        left -= 8 + size_t(size);
        out.push_back(std::make_unique<OpaqueAttachment>(code, std::move(data)));
    }
    return true;
}

}  // namespace

void OpaqueAttachment::WriteData(Archive& archive) const { archive.Write(data_); }

DIAMOND::DIAMOND() = default;

DIAMOND::~DIAMOND() { destroyAttachments(); }

// The entries go before the table, because resetting the table pointer alone would not call delete
// on them here.
void DIAMOND::destroyAttachments()
{
    if (!attachments)
        return;
    attachments->ForEachMapEntry([](AttachmentTable::Key, DiamondAttachment* a) { delete a; });
    attachments.reset();
}

bool DIAMOND::GetValue(int32_t code, double& out)
{
    switch (code) {
    case 1:
        out = size;
        return true;
    case 52:
    case 53: {
        double v;
        // Goes through the virtual GetValue, so codes 40 and 37 must come from a derived class;
        // this class answers neither, and then 52 and 53 fail too.
        if (!GetValueByCode(code == 52 ? 40 : 37, v))
            return false;
        out = v * size;
        return true;
    }
    case 55: {
        const double v = volume();
        // Written as a negated comparison so that a NaN volume fails as well as a tiny one. Size 6
        // and volume 8 give 6 / 2 / 1.691233, about 1.774.
        if (!(v > 0.000001))
            return false;
        out = size / std::cbrt(v) / 1.691233;
        return true;
    }
    case 0x11000:
        out = 360;
        return true;
    default:
        return false;
    }
}

bool DIAMOND::SetValue(int32_t code, double value)
{
    switch (code) {
    case 1:
        size = value;
        return true;
    // The inverse of GetValue: the product is divided by the current size, so size has to be set
    // before codes 52 and 53.
    case 52:
        return SetValueByCode(40, value / size);
    case 53:
        return SetValueByCode(37, value / size);
    default:
        return false;
    }
}

bool DIAMOND::GetValueRecord(DiamondValueRecord& record)
{
    return record.byteSize >= 8 && GetValueByCode(record.code, record.value);
}

bool DIAMOND::SetValueRecord(const DiamondValueRecord& record)
{
    return record.byteSize >= 8 && SetValueByCode(record.code, record.value);
}

double DIAMOND::AppraiseWith() const { return CurrentPriceList ? CurrentPriceList->Appraise(*this) : 0; }

// A null selector updates nothing. The price becomes -1 without a price list, whereas AppraiseWith
// returns 0 then.
void DIAMOND::UpdateMassAndPrice(const char* selector)
{
    const std::string which = selector ? selector : "";
    if (which == "Mass" || which == "All")
        roundedMass = std::trunc(mass * 100 + 0.15) / 100;
    if (which == "Price" || which == "All")
        price = CurrentPriceList ? CurrentPriceList->Appraise(*this) : -1;
}

DiamondPlacement DIAMOND::GetDefaultPlacement()
{
    return {CONFORM(SPIN(DEVORU(1, 0, 0), M_PI), DEVORU(0, 0, 0), 1.0), 0};
}

void DIAMOND::AddAttachment(std::unique_ptr<DiamondAttachment> attachment)
{
    if (!attachment)
        return;
    if (!attachments) {
        attachments = std::make_unique<AttachmentTable>();
        attachments->UseIntegerKeys();
    }
    // The id is taken in its own statement because release() empties the pointer and the order in
    // which arguments are evaluated is not fixed.
    const int32_t id = attachment->TypeId();
    // Insert hands back the entry it displaced, which is deleted here; deleting null does nothing.
    delete attachments->Insert(id, attachment.release());
}

DiamondAttachment* DIAMOND::FindAttachment(int32_t typeId) const
{
    return attachments ? attachments->Find(typeId) : nullptr;
}

void DIAMOND::CopyAttachments(DIAMOND& destination, const DIAMOND& source)
{
    // Without this test a self-copy would destroy the attachments it is about to clone.
    if (&destination == &source)
        return;
    destination.destroyAttachments();
    if (source.attachments)
        source.attachments->ForEachMapEntry(
            [&](AttachmentTable::Key, DiamondAttachment* a) { destination.AddAttachment(a->Clone()); });
}

// Must agree with the bytes WriteAttachmentBody emits, as it becomes the section size. Attachments
// of 5 and 3 bytes give 8 + 13 + 11 = 32.
uint32_t DIAMOND::AttachmentBodySize() const
{
    uint32_t total = 8;
    if (attachments)
        attachments->ForEachMapEntry(
            [&](AttachmentTable::Key, DiamondAttachment* a) { total += a->DataSize() + 8; });
    return total;
}

void DIAMOND::WriteAttachmentBody(Archive& archive) const
{
    std::string head(kBodyTag, 4);
    putU32(head, uint32_t(AttachmentCount()));
    archive.Write(head);
    if (!attachments)
        return;
    attachments->ForEachMapEntry([&](AttachmentTable::Key, DiamondAttachment* a) {
        std::string words;
        putU32(words, a->RecordTypeCode());
        putU32(words, a->DataSize());
        archive.Write(words);
        a->WriteData(archive);
    });
}

void DIAMOND::WriteAttachmentRecord(Archive& archive) const
{
    std::string words;
    putU32(words, kOneSizeSection);
    putU32(words, AttachmentBodySize());
    archive.Write(words);
    WriteAttachmentBody(archive);
}

// Takes everything left in the archive as the limit. Codes that repeat in the body collapse to the
// last one, since AddAttachment replaces by type id.
bool DIAMOND::ReadAttachmentBody(Archive& archive, std::string& error)
{
    FieldReader in(archive);
    std::vector<std::unique_ptr<DiamondAttachment>> read;
    if (!readBody(in, in.left(), read, error))
        return false;
    destroyAttachments();
    for (std::unique_ptr<DiamondAttachment>& a : read)
        AddAttachment(std::move(a));
    return true;
}

bool DIAMOND::ReadAttachmentRecord(Archive& archive, std::string& error)
{
    FieldReader in(archive);
    uint32_t word;
    if (!in.u32(word)) {
        error = "The attached data record is truncated.";
        return false;
    }
    const uint32_t sizes = word >> 16;
    if ((word & 0xFFFF) != kSectionMagic || sizes < 1) {
        error = "The attached data record does not start with a section.";
        return false;
    }
    uint32_t sectionSize = 0;
    // Every announced size word is consumed to reach the body, but only the first one sets its
    // length.
    for (uint32_t i = 0; i < sizes; ++i) {
        uint32_t s;
        if (!in.u32(s)) {
            error = "The attached data record is truncated.";
            return false;
        }
        if (i == 0)
            sectionSize = s;
    }
    if (sectionSize > in.left()) {
        error = "The attached data record is longer than the bytes that are there.";
        return false;
    }
    // Taken after the size words and before the body, so it marks where the section ends however
    // much of it the attachments use.
    const size_t end = archive.Position() + sectionSize;
    std::vector<std::unique_ptr<DiamondAttachment>> read;
    if (!readBody(in, sectionSize, read, error))
        return false;
    // Bytes of the section after the attachments belong to no one; skip them.
    std::string rest;
    in.text(rest, end - archive.Position());
    destroyAttachments();
    for (std::unique_ptr<DiamondAttachment>& a : read)
        AddAttachment(std::move(a));
    return true;
}

}  // namespace gemrender
