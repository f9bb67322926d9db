/*
 * Keeps a version text and a table from type code to version, and moves both through a STREAM.
 * getSize has to follow the layout that write produces, and read takes the parts in the same
 * order.
 */
#include "api/VersionObjects.h"

#include "api/Version.h"
#include "document/Stream.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Text.h"

#include <cstdint>

namespace {

constexpr char kTag[4] = {'V', 'e', 'r', '0'};
constexpr int kTagSize = 4;

}  // namespace

KavemVersionObject::KavemVersionObject() : text_(StrDup(KavemVersionText()))
{
    table_.useIntKeys();
}

KavemVersionObject::~KavemVersionObject()
{
    delete[] text_;
}

int KavemVersionObject::getType() const
{
    return VERSIONS_TYPE;
}

int KavemVersionObject::getSize(STREAM& stream)
{
    // A text of 3 characters and two pairs give 4 + 7 + 4 + 16 = 31 bytes.
    return kTagSize + stream.sizeofString(text_) + 4 + 8 * table_.getCount();
}

void KavemVersionObject::read(STREAM& stream)
{
    delete[] text_;
    // Cleared before the first read can throw; otherwise the destructor would free the old text
    // again.
    text_ = nullptr;
    char tag[kTagSize];
    stream.read(tag, kTagSize);
    stream.readString(text_);
    const int32_t count = ReadI32(stream);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t type = ReadI32(stream);
        const int32_t version = ReadI32(stream);
        setVersion(type, version);
    }
}

void KavemVersionObject::write(STREAM& stream)
{
    stream.write(kTag, kTagSize);
    stream.writeString(text_);
    WriteI32(stream, table_.getCount());
    HashTable::Iterator it;
    table_.beginIteration(it);
    uintptr_t key, value;
    while (table_.next(it, &key, &value)) {
        WriteI32(stream, static_cast<int32_t>(key));
        WriteI32(stream, static_cast<int32_t>(value));
    }
}

void KavemVersionObject::awake()
{
    DeleteLater(this);
}

const char* KavemVersionObject::getTypeName() const
{
    return "VERSIONS";
}

void KavemVersionObject::setVersion(int type, int version)
{
    // Going through uint32_t keeps a negative number from being sign-extended in a wider table
    // word: -1 is stored as 0xFFFFFFFF, and getVersion narrows it back to -1.
    table_.insert(static_cast<uint32_t>(type), static_cast<uint32_t>(version));
}

int KavemVersionObject::getVersion(int type) const
{
    // A stored 0 looks like a missing code here; hasVersion tells them apart.
    return static_cast<int>(static_cast<uint32_t>(table_.lookup(static_cast<uint32_t>(type))));
}

bool KavemVersionObject::hasVersion(int type) const
{
    return table_.contains(static_cast<uint32_t>(type)) != 0;
}

int KavemSignatureObject::getType() const
{
    return SIGNATURE_TYPE;
}
