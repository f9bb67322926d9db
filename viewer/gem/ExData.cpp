/*
 * Adapts the engine's EXTENDED_DATA container to the viewer's store interface. Lookup, type
 * matching and serialization happen in the container; the code here converts between signed and
 * unsigned ids and sizes, and packs conforms and vectors into fixed byte records on the way in and
 * out. One reference count governs the adapter and its container together: CreateExData hands out
 * the first reference, and the last Release gives up both.
 */
#include "ExData.h"

#include "document/ExtendedData.h"
#include "Geometry/numeric/streams/RecordBytes.h"

namespace {

// Three doubles of 8 bytes, x at offset 0, y at 8 and z at 16; SetDevoru and GetDevoru must keep
// the same layout.
constexpr int kDevoruSize = 24;

class ExDataSerializerImpl final : public IExDataSerializer {
public:
    // The container comes from the engine's replaceable factory; one that
    // makes none leaves the store with the built-in container.
    ExDataSerializerImpl() : data_(GetExtendedDataFactory()())
    {
        if (!data_)
            data_ = MakeExtendedData();
    }
    ~ExDataSerializerImpl() { data_->release(); }

    int AddRef() override { return ++references_; }
    int Release() override
    {
        // The new count is held in a local because the member is gone once the object has deleted
        // itself.
        const int left = --references_;
        if (left <= 0)
            delete this;
        return left;
    }
    int GetVersion() override { return data_->version(); }

    bool Load(const void* buffer, int size) override
    {
        // The sign is tested before the cast: a size of -1 would otherwise reach the parser as
        // 4294967295 bytes.
        return size >= 0 && data_->parse(buffer, static_cast<uint32_t>(size));
    }
    bool Save(void* out, int* size) override
    {
        if (!size)
            return false;
        // On entry room is the space available, on return the bytes needed or written. A negative
        // *size counts as no space.
        uint32_t room = *size > 0 ? static_cast<uint32_t>(*size) : 0;
        // On failure *size keeps the caller's value. A size above INT32_MAX is refused because the
        // interface could not report it.
        if (!data_->serialize(out, &room) || room > INT32_MAX)
            return false;
        *size = static_cast<int>(room);
        return true;
    }
    bool SetRaw(int id, int type, const void* data, int size) override
    {
        return size > 0 && data_->set(key(id), static_cast<uint32_t>(type), data, static_cast<uint32_t>(size));
    }
    bool GetRaw(int id, int type, const void** data, int* size) override
    {
        uint32_t length = 0;
        if (!data_->get(key(id), static_cast<uint32_t>(type), data, &length))
            return false;
        // A caller that needs just the pointer may pass a null size.
        if (size)
            *size = static_cast<int>(length);
        return true;
    }

    bool SetGuid(int id, const void* bytes16) override { return data_->set16(key(id), bytes16); }
    bool SetConform(int id, const CONFORM& value) override
    {
        // The value goes through a byte record, so the stored form does not depend on how CONFORM
        // lies in memory.
        unsigned char b[CONFORM_RECORD_SIZE];
        StoreConformRecord(b, value);
        return data_->set64(key(id), b);
    }
    bool SetDevoru(int id, const DEVORU& value) override
    {
        unsigned char b[kDevoruSize];
        StoreLEDouble(b, value.x);
        StoreLEDouble(b + 8, value.y);
        StoreLEDouble(b + 16, value.z);
        return data_->set24(key(id), b);
    }
    bool SetText(int id, const char* text) override { return data_->setText(key(id), text); }
    bool SetDouble(int id, double value) override { return data_->setDouble(key(id), value); }
    bool SetWord3(int id, int value) override { return data_->setValue3(key(id), static_cast<uint32_t>(value)); }
    bool SetWord2(int id, int value) override { return data_->setValue2(key(id), static_cast<uint32_t>(value)); }
    bool SetWord1(int id, int value) override { return data_->setInt(key(id), value); }
    bool SetBlob(int id, const void* data, int size) override { return SetRaw(id, EXDATA_BLOB, data, size); }

    bool GetGuid(int id, void* bytes16) override { return data_->get16(key(id), bytes16); }
    bool GetConform(int id, CONFORM& out) override
    {
        unsigned char b[CONFORM_RECORD_SIZE];
        // The value is unpacked after the lookup has succeeded, which is what leaves out untouched
        // on a miss.
        if (!data_->get64(key(id), b))
            return false;
        out = LoadConformRecord(b);
        return true;
    }
    bool GetDevoru(int id, DEVORU& out) override
    {
        unsigned char b[kDevoruSize];
        if (!data_->get24(key(id), b))
            return false;
        out = DEVORU(LoadLEDouble(b), LoadLEDouble(b + 8), LoadLEDouble(b + 16));
        return true;
    }
    bool GetText(int id, const char** text) override { return data_->getText(key(id), text); }
    bool GetDouble(int id, double& out) override { return data_->getDouble(key(id), &out); }
    bool GetWord3(int id, int& out) override { return getWord(id, EXDATA_WORD3, out); }
    bool GetWord2(int id, int& out) override { return getWord(id, EXDATA_WORD2, out); }
    bool GetWord1(int id, int& out) override { return data_->getInt(key(id), &out); }
    bool GetBlob(int id, const void** data, int* size) override { return GetRaw(id, EXDATA_BLOB, data, size); }

    bool Has(int id) override { return data_->contains(key(id)) != 0; }
    int GetCount() override { return data_->count(); }
    int GetIdAt(int index) override { return static_cast<int>(data_->keyAt(index)); }
    int GetTypeAt(int index) override { return static_cast<int>(data_->kindAt(index)); }
    bool MakeOwnCopy() override { return data_->makeOwnCopy(); }
    bool UsesOutsideBuffer() override { return data_->isBorrowed() != 0; }
    void Clear() override { data_->clear(); }

private:
    // Negative ids are usable: -1 is kept as 4294967295, and GetIdAt casts it back to -1.
    static uint32_t key(int id) { return static_cast<uint32_t>(id); }

    bool getWord(int id, int type, int& out)
    {
        uint32_t value = 0;
        // Any type but EXDATA_WORD3 is looked up as a two-word value, so a new caller with another
        // type needs its own branch.
        const bool found = type == EXDATA_WORD3 ? data_->getValue3(key(id), &value) : data_->getValue2(key(id), &value);
        if (found)
            out = static_cast<int>(value);
        return found;
    }

    // Starts at zero, so whoever creates the object must take the first reference.
    int references_ = 0;
    EXTENDED_DATA* data_;
};

}  // namespace

IExDataSerializer* CreateExData()
{
    IExDataSerializer* store = new ExDataSerializerImpl;
    store->AddRef();
    return store;
}
