// Plug-in chunks: the serializer registry, the adapters between the
// container and plug-in serializers, and a project round trip through them.

#include "viewer/automation/HostEvents.h"
#include "viewer/automation/SerializableVit.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/gem/VitrelStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace plugin_chunks_test {

// A factory that counts its references and makes serializers through make.
class CountingFactory : public ISerializableVitFactory {
public:
    // Left empty, it makes Create return null, which stands for a factory that is registered but
    // yields no serializer.
    std::function<ISerializableVit*(const GUID*)> make;
    // Starts at 0 and the factory never deletes itself, so it can live on the stack and a test can
    // read the balance after the last Release.
    long count = 0;
    long AddRef() override { return ++count; }
    long Release() override { return --count; }
    ISerializableVit* Create(const GUID* id) override { return make ? make(id) : nullptr; }
};

// A plug-in serializer: an int, a text, a versioned record of one section
// and a reference to the chunk whose key is `other`.
class NoteSerializer : public ISerializableVit {
public:
    // The key is an address that identifies the chunk; another chunk refers to this one by holding
    // the same address in other.
    explicit NoteSerializer(GUID id, void* key = nullptr) : id_(id), key_(key) {}
    int refs = 0;
    // Set by the last Release or by DestroySelf. Neither frees the memory, so a test can still
    // look at the object afterwards.
    bool destroyed = false;
    int value = 0;
    std::string text;
    int section = 0;
    void* other = nullptr;
    // Starts as a non-null address that is never followed, so a null found after reading must have
    // come from ReadChunkRef.
    void* otherRead = reinterpret_cast<void*>(1);
    bool afterRead = false;

    int AddRef() override { return ++refs; }
    int Release() override
    {
        if (--refs == 0)
            destroyed = true;
        return refs;
    }
    int QueryImpl(const GUID*, void** out) override
    {
        *out = nullptr;
        return -1;
    }
    GUID* GetChunkGuid(GUID* out) override
    {
        *out = id_;
        return out;
    }
    const char* GetDescription() override { return "note"; }
    int GetSize(IWriteStreamVit* s) override
    {
        // The sum has to match what Write puts out, part by part: value, text, the version record
        // for one section, the section's 4 bytes and the reference.
        return 4 + s->SizeOfString(text.c_str()) + s->SizeOfVersion(1) + 4 + s->SizeOfChunkRef();
    }
    void Write(IWriteStreamVit* s) override
    {
        s->Write(&value, 4);
        s->WriteString(text.c_str());
        // The version record states one section of 4 bytes, the size of the int written next.
        const int sizes[1] = {4};
        s->WriteVersion(1, sizes);
        s->Write(&section, 4);
        s->WriteChunkRef(other);
    }
    void Read(IReadStreamVit* s) override
    {
        // Reads in the same order as Write; a part left out or swapped would shift all that
        // follows.
        EXPECT_EQ(s->Read(&value, 4), 4);
        const char* t = s->ReadString();
        // ReadString may return null, and a std::string must not be assigned a null pointer.
        text = t ? t : "";
        int count = 0;
        s->ReadVersion(&count, 1);
        // The section is read only when the record says that it was written; otherwise section
        // keeps its value.
        if (count >= 1)
            s->Read(&section, 4);
        otherRead = s->ReadChunkRef();
    }
    void AfterRead() override { afterRead = true; }
    void* GetKey() override { return key_; }
    void DestroySelf() override { destroyed = true; }

private:
    GUID id_;
    void* key_;
};

// A host stream whose answers a test sets.
class ScriptedReadStream : public IReadStream {
public:
    // Both answers are returned whatever length is asked for, so a test can feed the adapter
    // negative or short results.
    int readAnswer = 0;
    int skipAnswer = 0;
    int RawRead(void*, int) override { return readAnswer; }
    // Fails without setting the reference, so the adapter has to come up with its null by itself.
    int ReadChunkRef(void*&) override { return -1; }
    const char* ReadString() override { return nullptr; }
    int Skip(int) override { return skipAnswer; }
    void ReadVersion(int& count, int) override { count = 0; }
    int64_t Available() override { return 0; }
};

// Keeps the raw bytes and drops strings, version records and references, so bytes.size() counts
// the plain fields alone. The negative default of sizeAnswer lets a test see how the adapter
// treats a size below zero.
class RecordingWriteStream : public IWriteStream {
public:
    std::string bytes;
    int sizeAnswer = -5;
    void RawWrite(const void* data, int length) override { bytes.append(static_cast<const char*>(data), length); }
    int WriteChunkRef(const void*) override { return 0; }
    void WriteString(const char*) override {}
    int SizeOfChunkRef() override { return sizeAnswer; }
    int SizeOfString(const char*) override { return sizeAnswer; }
    void WriteVersion(int, const int*) override {}
    int SizeOfVersion(int) override { return sizeAnswer; }
};

GUID Owner(uint8_t last)
{
    GUID id{};
    // Owners differ in their last byte alone, so ordering them depends on comparing the whole id.
    id.data4[7] = last;
    return id;
}

// Holds one reference to a registry for the length of a scope; the Release at its end also lets go
// of the factories still registered.
struct Registry {
    Registry() : registry(new CVitrelSerializableVitRegistrator()) { registry->AddRef(); }
    ~Registry() { registry->Release(); }
    CVitrelSerializableVitRegistrator* registry;
};

TEST(SerializerRegistry, SecondRegistrationReplacesAndReleasesTheFirst)
{
    // The factories are declared outside the inner block so that their counts can be read after
    // the registry has gone.
    CountingFactory first, second;
    const GUID chunk = GuidFromChunkType(0x4101);
    {
        Registry r;
        // A null factory is refused and leaves no entry behind; the next call registers the same
        // chunk normally.
        EXPECT_FALSE(r.registry->Register(&chunk, nullptr, &chunk));
        EXPECT_TRUE(r.registry->Register(&chunk, &first, &chunk));
        EXPECT_TRUE(r.registry->Register(&chunk, &second, &chunk));
        // The replaced factory went from 1 back to 0, while the new one holds the registry's
        // single reference.
        EXPECT_EQ(first.count, 0);
        EXPECT_EQ(second.count, 1);
        EXPECT_EQ(r.registry->Find(&chunk), &second);
        EXPECT_EQ(second.count, 1);  // Find adds no reference
        const GUID other = GuidFromChunkType(0x4102);
        EXPECT_EQ(r.registry->Find(&other), nullptr);
        // Clear releases the factories but leaves the registry usable, as the registration after
        // it shows.
        r.registry->Clear();
        EXPECT_EQ(second.count, 0);
        EXPECT_EQ(r.registry->Find(&chunk), nullptr);
        EXPECT_TRUE(r.registry->Register(&chunk, &first, &chunk));
    }
    EXPECT_EQ(first.count, 0);  // released with the registry
}

TEST(SerializerRegistry, OwnersAreDistinctInByteOrder)
{
    // Declared before the registry and so destroyed after it, because the registry still calls
    // Release on the factory when it goes.
    CountingFactory f;
    Registry r;
    const GUID a = Owner(0x20), b = Owner(0x10);
    const GUID c0 = GuidFromChunkType(0x4100), c1 = GuidFromChunkType(0x4101), c2 = GuidFromChunkType(0x4102);
    r.registry->Register(&c0, &f, &a);
    r.registry->Register(&c1, &f, &b);
    r.registry->Register(&c2, &f, &a);
    const std::vector<GUID>* owners = r.registry->GetOwnerIds();
    // Owner a registers twice but is listed once, and b comes first since 0x10 sorts before 0x20,
    // although a was registered earlier.
    ASSERT_EQ(owners->size(), 2u);
    EXPECT_EQ((*owners)[0], b);
    EXPECT_EQ((*owners)[1], a);
    void* face = nullptr;
    EXPECT_EQ(r.registry->QueryInterface(&IID_ISerializableVitRegistrator, &face), 0);
    EXPECT_EQ(face, static_cast<ISerializableVitRegistrator*>(r.registry));
    // A refused interface also overwrites face, which still held the registry from the call
    // before, with null.
    EXPECT_EQ(r.registry->QueryInterface(&IID_ISerializableVit, &face), -1);
    EXPECT_EQ(face, nullptr);
}

TEST(SerializerAdapters, NullSerializerHasNoTypeAndWritesNothing)
{
    CSerializableVitAdapterConst adapter(nullptr);
    RecordingWriteStream out;
    // An adapter around no serializer stays usable: it answers -1 for its type and adds nothing to
    // the stream.
    EXPECT_EQ(adapter.GetType(), -1);
    EXPECT_STREQ(adapter.Reserved(), "");
    EXPECT_EQ(adapter.GetSize(&out), 0);
    adapter.Write(&out);
    EXPECT_TRUE(out.bytes.empty());
    EXPECT_EQ(adapter.GetKey(), nullptr);
}

TEST(SerializerAdapters, StreamAnswersAreKeptInRange)
{
    ScriptedReadStream host;
    // Adapters are given up through DestroySelf, so the smart pointer gets a deleter that calls it
    // instead of delete.
    std::unique_ptr<IReadStreamVit, void (*)(IReadStreamVit*)> in(CreateReadStreamVitAdapter(&host),
                                                                   [](IReadStreamVit* s) { s->DestroySelf(); });
    // A negative answer from the host becomes 0, while 5 is passed on unchanged.
    host.skipAnswer = -3;
    EXPECT_EQ(in->Skip(8), 0);
    host.skipAnswer = 5;
    EXPECT_EQ(in->Skip(5), 5);
    // The bytes actually read, not the length asked for.
    host.readAnswer = 2;
    char buffer[8];
    EXPECT_EQ(in->Read(buffer, 8), 2);
    EXPECT_EQ(in->ReadChunkRef(), nullptr);

    // Without a host stream: the null stream's answers.
    std::unique_ptr<IReadStreamVit, void (*)(IReadStreamVit*)> none(CreateReadStreamVitAdapter(nullptr),
                                                                     [](IReadStreamVit* s) { s->DestroySelf(); });
    EXPECT_EQ(none->ReadChunkRef(), nullptr);
    EXPECT_EQ(none->Read(buffer, 8), 0);
    EXPECT_EQ(none->ReadString(), nullptr);
    // Starts at 7 so that the -1 below shows that the call wrote to it.
    int count = 7;
    none->ReadVersion(&count, 2);
    EXPECT_EQ(count, -1);

    RecordingWriteStream sink;
    std::unique_ptr<IWriteStreamVit, void (*)(IWriteStreamVit*)> out(CreateWriteStreamVitAdapter(&sink),
                                                                      [](IWriteStreamVit* s) { s->DestroySelf(); });
    // The host answers -5 to each of the three size questions and the adapter turns it into 0, so
    // a negative size can't reduce a chunk's total.
    EXPECT_EQ(out->SizeOfChunkRef(), 0);
    EXPECT_EQ(out->SizeOfString("abc"), 0);
    EXPECT_EQ(out->SizeOfVersion(2), 0);
    EXPECT_EQ(out->Write("xyz", 3), 3);
    EXPECT_EQ(sink.bytes, "xyz");
    std::unique_ptr<IWriteStreamVit, void (*)(IWriteStreamVit*)> nowhere(
        CreateWriteStreamVitAdapter(nullptr), [](IWriteStreamVit* s) { s->DestroySelf(); });
    // These answers differ from the zeros above: without a host stream the size of this string is
    // 1 and writing a reference gives -1.
    EXPECT_EQ(nowhere->SizeOfString("abc"), 1);
    EXPECT_EQ(nowhere->WriteChunkRef(&sink), -1);
}

TEST(SerializerAdapters, WriteAdapterFollowsTheStreamAtHand)
{
    NoteSerializer note(GuidFromChunkType(0x4103));
    note.value = 0x01020304;
    {
        CSerializableVitAdapterConst adapter(&note);
        // The adapter holds a reference from its construction to its destruction, hence 1 here and
        // 0 after the block.
        EXPECT_EQ(note.refs, 1);
        EXPECT_EQ(adapter.GetType(), 0x4103);
        RecordingWriteStream a, b;
        a.sizeAnswer = b.sizeAnswer = 0;
        // One adapter writes to two streams in turn; if it held on to the first, b would stay
        // empty and a would get 16 bytes.
        adapter.Write(&a);
        adapter.Write(&b);
        EXPECT_EQ(a.bytes.substr(0, 4), b.bytes.substr(0, 4));
        EXPECT_EQ(b.bytes.size(), 8u);  // the value and the section
        EXPECT_EQ(a.bytes.size(), 8u);  // not written twice into the first
    }
    EXPECT_EQ(note.refs, 0);
}

// A project with two plug-in chunks (the second refers to the first), an
// unregistered plug-in chunk and one whose factory makes no serializer.
TEST(PluginChunks, ProjectRoundTrip)
{
    // Only the addresses of these two matter: they are the chunks' keys, and the values are never
    // read.
    const int firstKey = 0, secondKey = 0;
    NoteSerializer first(GuidFromChunkType(0x4100), const_cast<int*>(&firstKey));
    NoteSerializer second(GuidFromChunkType(0x4101), const_cast<int*>(&secondKey));
    NoteSerializer stray(GuidFromChunkType(0x4105));
    NoteSerializer empty(GuidFromChunkType(0x4102));
    first.value = 11;
    first.text = "first";
    first.section = 7;
    second.value = -4;
    // The second chunk refers to the first by its key. first.other stays null, so both kinds of
    // reference are covered.
    second.other = const_cast<int*>(&firstKey);

    CMemFile file;
    {
        CVitrelStream out(file, CVitrelStream::STATE_WRITE);
        // The chunks are added in this order, and the types collected on reading come back in the
        // same order.
        for (NoteSerializer* s : {&first, &second, &stray, &empty})
            out.AddChunk(new CSerializableVitAdapterConst(s));
        ASSERT_TRUE(out.WriteFile());
        out.ForEachChunkFinish();
    }

    // Owns the serializers made on reading. Holding them by pointer keeps their addresses valid
    // while the vector grows, and being declared before the stream it outlives the adapters that
    // use them.
    std::vector<std::unique_ptr<NoteSerializer>> made;
    int keys[2] = {};
    CountingFactory notes;
    notes.make = [&](const GUID* id) {
        // The index is taken before the push, so the first serializer gets keys[0] and the second
        // keys[1]. There is room for two, one for each type registered with this factory.
        made.push_back(std::make_unique<NoteSerializer>(*id, &keys[made.size()]));
        return made.back().get();
    };
    // Has no make function, so its Create returns null for type 0x4102.
    CountingFactory nothing;
    Registry r;
    const GUID id0 = GuidFromChunkType(0x4100), id1 = GuidFromChunkType(0x4101), id2 = GuidFromChunkType(0x4102);
    r.registry->Register(&id0, &notes, &id0);
    r.registry->Register(&id1, &notes, &id0);
    r.registry->Register(&id2, &nothing, &id0);

    CMemFile in(file.bytes());
    CVitrelStream stream(in, 0);
    // The order is header, serializers, chunks: the chunk types must be known before serializers
    // can be attached, and these must be in place before the data is read.
    ASSERT_TRUE(stream.ReadHeader());
    std::vector<int> types;
    EXPECT_EQ(AttachChunkSerializers(stream, [&](int type) {
                  // For 0x4105 nothing is registered and the result is null, so that chunk is not
                  // counted. For 0x4102 the factory makes nothing, yet an adapter still comes
                  // back, with type -1; this gives 3 and not 2.
                  ISerializable* s = MakePluginChunkSerializer(r.registry, type);
                  if (s)
                      types.push_back(s->GetType());
                  return s;
              }),
              3);
    EXPECT_EQ(types, (std::vector<int>{0x4100, 0x4101, -1}));
    EXPECT_EQ(notes.count, 2);  // the registry's two; the loader gave its own back
    ASSERT_TRUE(stream.ReadChunks());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->value, 11);
    EXPECT_EQ(made[0]->text, "first");
    EXPECT_EQ(made[0]->section, 7);
    EXPECT_TRUE(made[0]->afterRead);
    EXPECT_EQ(made[1]->value, -4);
    EXPECT_EQ(made[1]->text, "");
    // A null reference written by the first chunk comes back as null and not as the starting value
    // of otherRead.
    EXPECT_EQ(made[0]->otherRead, nullptr);
    EXPECT_EQ(made[1]->otherRead, &keys[0]);  // the reference names the first chunk's new object
    // Called after the checks on the data; it gives up the serializers, which sets destroyed,
    // while made still owns their memory.
    stream.ForEachChunkFinish();
    EXPECT_TRUE(made[0]->destroyed);
    EXPECT_TRUE(made[1]->destroyed);
}

TEST(PluginChunks, UnknownTypesGiveNoSerializer)
{
    CountingFactory f;
    Registry r;
    const GUID id = GuidFromChunkType(0x4100);
    r.registry->Register(&id, &f, &id);
    EXPECT_EQ(MakePluginChunkSerializer(r.registry, 0x4105), nullptr);
    EXPECT_EQ(MakePluginChunkSerializer(r.registry, 0x4110), nullptr);
    EXPECT_EQ(MakePluginChunkSerializer(r.registry, 0x4005), nullptr);
    // A null registry gives null even for a type that is registered in r.
    EXPECT_EQ(MakePluginChunkSerializer(nullptr, 0x4100), nullptr);
}

TEST(PluginChunks, RootHandsOutTheRegistryAndClearsItAtUnload)
{
    auto* root = new CVitrelAutomation(nullptr);
    // The folder is meant not to exist, so no plug-in adds registrations of its own.
    root->SetPluginFolder("/nonexistent-plugin-folder");
    void* out = nullptr;
    ASSERT_TRUE(root->GetInterface(IID_ISerializableVitRegistrator, &out));
    ASSERT_EQ(out, static_cast<ISerializableVitRegistrator*>(root->GetSerializerRegistry()));
    CountingFactory f;
    const GUID id = GuidFromChunkType(0x4100);
    static_cast<ISerializableVitRegistrator*>(out)->Register(&id, &f, &id);
    EXPECT_EQ(f.count, 1);
    // Unloading releases the registered factories, but the registry lives on and the same pointer
    // takes the next registration.
    root->UnloadPlugins();
    EXPECT_EQ(f.count, 0);
    static_cast<ISerializableVitRegistrator*>(out)->Register(&id, &f, &id);
    // Releasing the root lets go of the factory registered after the unload. It has to happen
    // while f is still in scope, and out must not be used after it.
    root->Release();
    EXPECT_EQ(f.count, 0);
}

}  // namespace
