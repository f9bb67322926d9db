#include "document/VersionObjects.h"

#include "glue_vc/VersionText.h"
#include "document/ObjectNames.h"
#include "document/TypeRegistry.h"
#include "mainlib/Stream.h"
#include "mainlib/MainLoop.h"
#include "glue_vc/Text.h"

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
    return kTagSize + stream.sizeofString(text_) + 4 + 8 * table_.getCount();
}

void KavemVersionObject::read(STREAM& stream)
{
    delete[] text_;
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
    table_.insert(static_cast<uint32_t>(type), static_cast<uint32_t>(version));
}

int KavemVersionObject::getVersion(int type) const
{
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

// ---- NAMES ----------------------------------------------------------------------------

namespace {

constexpr char kNamesTag[4] = {'N', 'a', 'm', '0'};

std::unique_ptr<KavemVersionObject>& ProgramVersions()
{
    static std::unique_ptr<KavemVersionObject> versions;
    return versions;
}

}  // namespace

int KavemNamesObject::getType() const
{
    return NAMES_TYPE;
}

int KavemNamesObject::getSize(STREAM& stream)
{
    int size = kTagSize + 4;
    for (const auto& [id, name] : names_)
        size += 4 + stream.sizeofString(name.c_str());
    return size;
}

void KavemNamesObject::read(STREAM& stream)
{
    char tag[kTagSize];
    stream.read(tag, kTagSize);
    const int32_t count = ReadI32(stream);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t id = ReadU32(stream);
        char* text = nullptr;
        stream.readString(text);
        if (text)
            names_[id] = text;
        else
            names_.erase(id);
        delete[] text;
    }
}

void KavemNamesObject::write(STREAM& stream)
{
    stream.write(kNamesTag, kTagSize);
    WriteI32(stream, static_cast<int32_t>(names_.size()));
    for (const auto& [id, name] : names_) {
        WriteU32(stream, id);
        stream.writeString(name.c_str());
    }
}

void KavemNamesObject::awake()
{
    DeleteLater(this);
}

const char* KavemNamesObject::getTypeName() const
{
    return "NAMES";
}

void KavemNamesObject::storeName(uint32_t id, const OBJECT* object)
{
    const char* name = GetObjectName(object);
    if (name && name[0])
        names_[id] = name;
    else
        names_.erase(id);
}

const char* KavemNamesObject::findName(uint32_t id) const
{
    const auto it = names_.find(id);
    return it == names_.end() ? nullptr : it->second.c_str();
}

KavemVersionObject* GetProgramVersions()
{
    return ProgramVersions().get();
}

KavemVersionObject* CreateProgramVersions()
{
    ProgramVersions() = std::make_unique<KavemVersionObject>();
    return ProgramVersions().get();
}
