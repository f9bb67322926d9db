/*
 * Saves small test objects to project files, checks or damages the bytes, loads them again and
 * compares what comes back. Item is the stored object: its behaviour value makes reading or
 * writing go wrong on purpose, and globals record what was read, awakened and printed. The fixture
 * registers the types and the event listener before a test and empties the roots after it. The
 * byte checks rely on one layout: a 16-byte header with the count at 8, then 16-byte entries of
 * offset, id, type and size, then the records.
 */
#include "document/TypeRegistry.h"
#include "document/SystemRegistry.h"
#include "document/VersionObjects.h"
#include "TempFolder.h"
#include "PrintCapture.h"
#include "document/ChecksumFileStream.h"
#include "document/Project.h"
#include "document/FileHandle.h"
#include "mainlib/Stream.h"
#include "mainlib/Console.h"
#include "document/DeleteObjects.h"
#include "mainlib/Events.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Print.h"
#include "ui/desktop/ProjectState.h"
#include "mainlib/ScreenOutput.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace project_file_test {

// Refers to the buffer shared with CapturePrint, so clearing gPrinted starts a new capture.
std::string& gPrinted = vt_test::CapturedPrint();

// Test objects: a figure type with a value, a reference and a name.
enum : int { ITEM = 0x0A10, SCENE = 0x2401, REGISTRY_PROBE = 0x2004 };
// The value is stored in the record, so the READ_ kinds also take effect in the new object that a
// load makes.
enum Behaviour { NORMAL, READ_SHORT, READ_THROWS, WRITE_LONG, WRITE_THROWS };

std::vector<int> gCreated;  // values, in creation order (set at read)
std::vector<int> gAwoken;
// Counts the Items that exist now. A count above 0 after cleanup means that a load or a save left
// objects behind.
int gLive = 0;

class Item : public OBJECT {
public:
    explicit Item(int type = ITEM) : type_(type) { ++gLive; }
    ~Item() override { --gLive; }
    int getType() const override { return type_; }
    const char* getName() const override { return name.empty() ? nullptr : name.c_str(); }
    // Four fields of 4 bytes (tag, value, behaviour, reference) and the name. READ_SHORT counts 4
    // bytes more, which write adds and read leaves unread; WRITE_LONG writes 4 more without
    // counting them here.
    int getSize(STREAM& s) override { return 4 * 4 + s.sizeofString(getName()) + (behaviour == READ_SHORT ? 4 : 0); }
    void write(STREAM& s) override
    {
        if (behaviour == WRITE_THROWS)
            throw std::runtime_error("write");
        s.write("Tst0", 4);
        WriteI32(s, value);
        WriteI32(s, behaviour);
        s.writeObjectRef(ref);
        s.writeString(getName());
        // Under READ_SHORT this number is part of the announced size, so the save succeeds and the
        // load notices. Under WRITE_LONG it goes past the size, so the save itself must fail.
        if (behaviour == WRITE_LONG || behaviour == READ_SHORT)
            WriteI32(s, 0);
    }
    void read(STREAM& s) override
    {
        char tag[4];
        s.read(tag, 4);
        value = ReadI32(s);
        behaviour = ReadI32(s);
        // Noted before the possible throw, so an item whose read fails is listed too.
        gCreated.push_back(value);
        if (behaviour == READ_THROWS)
            ThrowStreamError();
        // Fields are read in the order write stored them; the reference is to point to the loaded
        // object once the load is done.
        s.readObjectRef(ref);
        char* text = nullptr;
        s.readString(text);
        name = text ? text : "";
        // readString hands over a new array, which is freed here after the copy; a missing name
        // leaves text null and gives an empty name.
        delete[] text;
    }
    void awake() override
    {
        gAwoken.push_back(value);
        // Links a loaded item to the figures root, also one that was saved as the child of another
        // item. FindItem can therefore find it after a load.
        LinkObjects(&FiguresRoot, this);
    }

    int value = 0;
    int behaviour = NORMAL;
    OBJECT* ref = nullptr;
    std::string name;

private:
    int type_;
};

OBJECT* NewItem()
{
    return new Item(ITEM);
}
OBJECT* NewScene()
{
    return new Item(SCENE);
}
// Stands for a readable registry type: counts what the loader makes.
int gProbes = 0;
// Uses the type code of the registry record, so that record can be read as an object whose awake
// is counted.
class RegistryProbe : public OBJECT {
public:
    int getType() const override { return REGISTRY_PROBE; }
    void awake() override
    {
        ++gProbes;
        // The probe is linked to no root, so it ends itself once it has been counted.
        delete this;
    }
};

OBJECT* NewRegistryProbe()
{
    return new RegistryProbe;
}

// With a null root the item stays unlinked, and the caller must link it or delete it.
Item* MakeItem(int value, const char* name, OBJECT* root = &FiguresRoot)
{
    auto* item = new Item;
    item->value = value;
    item->name = name ? name : "";
    if (root)
        LinkObjects(root, item);
    return item;
}

std::vector<Item*> ItemsOn(const OBJECT& root)
{
    std::vector<Item*> items;
    // Goes through the direct links alone; items that hang below other items are not collected.
    for (OBJECT_LINK* l = root.firstLink(); l; l = l->next())
        if (auto* item = dynamic_cast<Item*>(l->target()))
            items.push_back(item);
    return items;
}

Item* FindItem(int value)
{
    for (Item* i : ItemsOn(FiguresRoot))
        if (i->value == value)
            return i;
    return nullptr;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t U32At(const std::string& bytes, size_t at)
{
    // A char may be signed: without the cast to uint8_t a byte F0 would widen to FFFFFFF0 and
    // spoil the higher bytes. The lowest byte comes first.
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The reverse of U32At, lowest byte first: 32 becomes the bytes 20 00 00 00.
std::string U32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = char(v >> (8 * i));
    return s;
}

int gLoadedEvents = 0;
void OnLoaded(void*, void*)
{
    ++gLoadedEvents;
}

class ProjectFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The type table is global and one test replaces it, so it is built anew before a test.
        ClearObjectTypes();
        CreateProgramVersions();
        RegisterModuleObjectTypes();
        // The last argument is the type's version: Item is saved with version 1, which the version
        // test relies on.
        RegisterObjectType(&NewItem, ITEM, "Item", 1);
        RegisterObjectType(&NewScene, SCENE, "Scene", 0);
        gPrinted.clear();
        gCreated.clear();
        gAwoken.clear();
        gLoadedEvents = 0;
        SetPrintFunction(&vt_test::CapturePrint);
        // The fixture's address serves as the key under which TearDown removes the listener again.
        AddEventListener(EVENT_PROJECT_LOADED, this, &OnLoaded);
    }
    void TearDown() override
    {
        RemoveEventListener(EVENT_PROJECT_LOADED, this);
        // Emptying the four roots deletes the items a test left linked. The count is checked after
        // this, when the locals of the test are gone too.
        for (OBJECT* root : {&FiguresRoot, &MethodsRoot, &ProcessObjectsRoot, &SaveLoadPanelRoot})
            DeleteObject(root);
        SetPrintFunction(nullptr);
        EXPECT_EQ(gLive, 0);
    }
    std::string saveCurrent(const std::string& name)
    {
        const std::string path = tmp.file(name);
        // A failed save is reported here, but the path is still returned and the test goes on.
        EXPECT_TRUE(SaveProject(path.c_str(), 0, 1));
        return path;
    }

    vt_test::TempFolder tmp;
};

// ---- Round trip -------------------------------------------------------------------------

TEST_F(ProjectFile, RoundTripRestoresObjectsReferencesAndOrder)
{
    Item* a = MakeItem(1, "first");
    Item* b = MakeItem(2, "second");
    Item* c = MakeItem(3, nullptr, nullptr);  // reachable only through a's links
    LinkParentChild(a, c);
    a->ref = b;
    c->ref = a;
    const std::string path = saveCurrent("p.mmd");

    // Directory: ids from 1, VERSIONS, NAMES and the registry last in the file.
    const std::string bytes = ReadBytes(path);
    const uint32_t n = U32At(bytes, 8);
    // The three items plus the records for versions, names and registry make six.
    ASSERT_EQ(n, 6u);
    std::vector<uint32_t> ids, types;
    for (uint32_t i = 0; i < n; ++i) {
        // Entry i starts at 16 + 16 * i; its id is 4 bytes in, its type 8 and its size 12.
        ids.push_back(U32At(bytes, 16 + 16 * i + 4));
        types.push_back(U32At(bytes, 16 + 16 * i + 8));
    }
    EXPECT_EQ(types[n - 1], uint32_t(VERSIONS_TYPE));
    EXPECT_EQ(ids[n - 1], 1u);
    EXPECT_EQ(types[n - 2], uint32_t(NAMES_TYPE));
    EXPECT_EQ(types[n - 3], 0x2004u);
    // Records begin right after the directory: 16 bytes of header and 6 * 16 of entries put the
    // first one at 112.
    EXPECT_EQ(U32At(bytes, 16), 16u * (n + 1));

    ClearProject();
    EXPECT_TRUE(ItemsOn(FiguresRoot).empty());
    EXPECT_EQ(gLive, 0);
    // Saved items were made without read, but the list is cleared so that it surely holds this
    // load alone.
    gCreated.clear();
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1);

    Item* la = FindItem(1);
    Item* lb = FindItem(2);
    // This item was not linked to the root before the save; its awake puts it there.
    Item* lc = FindItem(3);
    ASSERT_TRUE(la && lb && lc);
    EXPECT_EQ(la->name, "first");
    EXPECT_EQ(lb->name, "second");
    // The references must lead to the new objects, not to the ones deleted by ClearProject.
    EXPECT_EQ(la->ref, lb);
    EXPECT_EQ(lc->ref, la);
    // Read from the file's last entry to its first, awakened the other way.
    ASSERT_EQ(gCreated.size(), 3u);
    // Awakening starts after the reading is over, which is why the two lists can be exact mirror
    // images.
    EXPECT_EQ(gAwoken, std::vector<int>(gCreated.rbegin(), gCreated.rend()));
    EXPECT_EQ(gLoadedEvents, 1);
    EXPECT_STREQ(GetCurrentProjectFile(), path.c_str());
    EXPECT_EQ(IsProjectModified(), 0);
}

TEST_F(ProjectFile, SharedObjectsAreStoredOnceAndCyclesEnd)
{
    Item* a = MakeItem(1, "a");
    LinkObjects(&MethodsRoot, a);  // reachable from two roots
    Item* b = MakeItem(2, "b", nullptr);
    LinkObjects(a, b);
    LinkObjects(b, a);
    const std::string bytes = ReadBytes(saveCurrent("c.mmd"));
    int items = 0;
    for (uint32_t i = 0; i < U32At(bytes, 8); ++i)
        items += U32At(bytes, 16 + 16 * i + 8) == uint32_t(ITEM);
    // The first item can be reached from two roots and from the second item, yet it takes one
    // record.
    EXPECT_EQ(items, 2);
    // The second root and the cycle are undone by hand before TearDown empties the roots.
    UnlinkObjects(&MethodsRoot, a);
    delete b;
}

TEST_F(ProjectFile, ModuleRecordsAreReadWithTwoChecksumLanes)
{
    MakeItem(1, "first");
    MakeItem(2, "second");
    const std::string path = saveCurrent("k.mmd");
    const std::string bytes = ReadBytes(path);
    // What the two lanes hold after the record of that type: the CRCs of
    // its bytes at even and at odd positions.
    const auto expected = [&bytes](int type) {
        for (uint32_t i = 0; i < U32At(bytes, 8); ++i) {
            const size_t entry = 16 + 16 * i;
            if (U32At(bytes, entry + 8) != uint32_t(type))
                continue;
            uint32_t lanes[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
            const uint32_t offset = U32At(bytes, entry), size = U32At(bytes, entry + 12);
            // Positions count from the start of the record: its bytes 0, 2, 4 go to lane 0 and 1,
            // 3, 5 to lane 1. Both lanes start at FFFFFFFF, and the end values are not inverted.
            for (uint32_t k = 0; k < size; ++k)
                lanes[k % 2] = ChecksumFileStream::update(lanes[k % 2], static_cast<unsigned char>(bytes[offset + k]));
            char line[64];
            std::snprintf(line, sizeof line, "Record %04X checksums %08X %08X\n", type, lanes[0], lanes[1]);
            return std::string(line);
        }
        return std::string("no record");
    };
    ClearProject();
    gPrinted.clear();
    DebugOutputSwitch = 1;
    const int loaded = LoadProjectFile(path.c_str());
    // Switched off before the assertion, since a failed ASSERT leaves the test at once and would
    // keep the global switch on.
    DebugOutputSwitch = 0;
    ASSERT_EQ(loaded, 1);
    for (int type : {int(NAMES_TYPE), int(VERSIONS_TYPE)})
        EXPECT_NE(gPrinted.find(expected(type)), std::string::npos) << expected(type) << gPrinted;
    // The rest of the file is read as before.
    ASSERT_TRUE(FindItem(1) && FindItem(2));
    EXPECT_EQ(FindItem(2)->name, "second");
}

TEST_F(ProjectFile, EmptyWorkspaceWritesThreeHeaderRecords)
{
    const std::string bytes = ReadBytes(saveCurrent("e.mmd"));
    ASSERT_GE(bytes.size(), 64u);
    EXPECT_EQ(bytes.substr(0, 8), "TITLE 02");
    EXPECT_EQ(U32At(bytes, 8), 3u);
    // The header and three entries take 16 + 3 * 16 = 64 bytes, and the first record follows them.
    EXPECT_EQ(U32At(bytes, 16), 64u);
    // N = 0 on disk: nothing loads, the event still comes.
    const std::string empty = tmp.write("zero.mmd", "title 02" + U32(0) + U32(0));
    MakeItem(9, "kept");
    EXPECT_EQ(LoadProjectFile(empty.c_str()), 1);
    // A file without objects still counts as a whole load, so the open item is cleared. Its magic
    // in small letters is accepted as well.
    EXPECT_TRUE(ItemsOn(FiguresRoot).empty());
    EXPECT_EQ(gLoadedEvents, 1);
}

// ---- Damage and versions ----------------------------------------------------------------

TEST_F(ProjectFile, NewerTypeVersionIsSkippedWithMessage)
{
    MakeItem(1, "fresh");
    const std::string path = saveCurrent("v.mmd");
    ClearProject();
    GetProgramVersions()->setVersion(ITEM, 0);  // the file's version 1 is newer
    // The load as a whole succeeds; the newer object is left out and named in the message.
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1);
    EXPECT_NE(gPrinted.find("\tVersion of object named 'fresh' is more later than current program.\n"),
              std::string::npos);
    EXPECT_TRUE(ItemsOn(FiguresRoot).empty());
}

TEST_F(ProjectFile, ShortRecordIsReportedAndTheNextLoads)
{
    Item* a = MakeItem(1, "shorty");
    // The record is announced and written with 4 bytes that read does not take, hence the offset
    // of -4.
    a->behaviour = READ_SHORT;
    MakeItem(2, "next");
    const std::string path = saveCurrent("s.mmd");
    ClearProject();
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1);
    EXPECT_NE(gPrinted.find("Offset -4 in read object shorty!\n"), std::string::npos);
    // The next record must be read from its own start, whatever the short one left unread.
    ASSERT_NE(FindItem(2), nullptr);
    EXPECT_EQ(FindItem(2)->name, "next");
}

TEST_F(ProjectFile, EntryPastTheEndIsReportedAndSkippedAndTheRestLoads)
{
    MakeItem(1, "one");
    MakeItem(2, "two");
    std::string bytes = ReadBytes(saveCurrent("d.mmd"));
    // The file's first entry (an item) gets a size that runs far past the end.
    const uint32_t offset = U32At(bytes, 16);
    // Five entries put the first record at 96, or 60 hex. In 32 bits 60 + FFFFFFF0 gives 50, which
    // lies inside the file, so a check of the wrapped sum would let the entry pass.
    bytes.replace(16 + 12, 4, U32(0xFFFFFFF0u));  // offset + size wraps in 32 bits
    const std::string path = tmp.write("damaged.mmd", bytes);
    EXPECT_EQ(LoadProjectFile(path.c_str()), 1);
    EXPECT_EQ(gPrinted.find("Cannot load project"), std::string::npos) << gPrinted;
    ASSERT_EQ(ItemsOn(FiguresRoot).size(), 1u);  // the intact item replaced the open project

    // The directory reader itself reports the entry and skips it.
    gPrinted.clear();
    // Calling the reader directly shows that a damaged entry is no failure: it answers true and
    // prints the type, start and size of that entry.
    FileHandle fd(OpenProjectFile(path.c_str()));
    std::vector<ObjectDirectoryEntry> entries;
    ASSERT_TRUE(ReadProjectDirectory(fd.fd, entries, nullptr));
    char expected[128];
    std::snprintf(expected, sizeof expected, "Object damaged: %X, started from %x, size %x\n", ITEM, offset,
                  0xFFFFFFF0u);
    EXPECT_NE(gPrinted.find(expected), std::string::npos) << gPrinted;
    EXPECT_NE(gPrinted.find(" bytes lost\n"), std::string::npos);
}

TEST_F(ProjectFile, BadFilesFailBeforeTheProjectIsCleared)
{
    MakeItem(7, "current");
    const std::string good = ReadBytes(saveCurrent("g.mmd"));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // In the second case 10000000 hex entries of 16 bytes make exactly 2^32, which is 0 in 32
    // bits. The third file ends after 12 of the 16 header bytes.
    const Case cases[] = {
        {"wrong magic", "TITLE 01" + good.substr(8)},
        {"directory past the end", "TITLE 02" + U32(0x10000000u) + U32(0)},
        {"short header", "TITLE 02" + U32(1)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        const std::string path = tmp.write("bad.mmd", c.bytes);
        EXPECT_EQ(LoadProjectFile(path.c_str()), 0) << c.what;
        EXPECT_FALSE(LoadProjectForApi(path.c_str())) << c.what;
        // The item survives because the file is checked before the open project is cleared; both
        // ways of loading keep to that order.
        ASSERT_NE(FindItem(7), nullptr) << c.what;
    }
    EXPECT_EQ(LoadProjectFile(tmp.file("missing.mmd").c_str()), 0);
    EXPECT_EQ(gLoadedEvents, 0);
}

TEST_F(ProjectFile, ThrowingRecordEndsTheLoadAndLeavesNothingBehind)
{
    MakeItem(1, "ok");
    Item* bad = MakeItem(2, "bad");
    bad->behaviour = READ_THROWS;
    MakeItem(3, "ok too");
    const std::string path = saveCurrent("t.mmd");
    ClearProject();
    MOUSE_CURSOR mine{};
    SetMouseCursor(&mine);
    // The error goes through to the caller, unlike the damaged entries above, which are reported
    // and skipped.
    EXPECT_THROW(LoadProjectFile(path.c_str()), _ErrorState);
    // The load may change the cursor while it runs but has to put back the one it found, also when
    // it ends by a throw.
    EXPECT_EQ(GetMouseCursor(), &mine);
    // Items made before the bad record are deleted again, and none of them was awakened.
    EXPECT_EQ(gLive, 0);
    EXPECT_TRUE(gAwoken.empty());
    // The cursor is a local variable, so the global must not keep its address.
    SetMouseCursor(nullptr);
}

// ---- Entry points -----------------------------------------------------------------------

TEST_F(ProjectFile, ApiLoadSkipsScenesAndOpenProjectSkipsTheRegistry)
{
    MakeItem(5, "scene");
    MakeItem(1, "model");
    std::string bytes = ReadBytes(saveCurrent("api0.mmd"));
    // The item of value 5 becomes a scene object of the file.
    for (uint32_t i = 0; i < U32At(bytes, 8); ++i) {
        const uint32_t offset = U32At(bytes, 16 + 16 * i);
        // The value stands 4 bytes into a record, after the tag. Changing the type in the
        // directory alone is enough, as the two types share the same record form.
        if (U32At(bytes, 16 + 16 * i + 8) == uint32_t(ITEM) && U32At(bytes, offset + 4) == 5)
            bytes.replace(16 + 16 * i + 8, 4, U32(SCENE));
    }
    const std::string path = tmp.write("api.mmd", bytes);
    ClearProject();
    DeleteObject(&FiguresRoot);
    ASSERT_TRUE(LoadProjectForApi(path.c_str()));
    // The scene type is registered and could be read, so it is the API load that leaves it out.
    EXPECT_EQ(FindItem(5), nullptr);
    EXPECT_NE(FindItem(1), nullptr);
    EXPECT_EQ(gLoadedEvents, 0);
    DeleteObject(&FiguresRoot);

    // A readable registry type shows what the flag keeps out.
    ClearObjectTypes();
    RegisterObjectType(&NewItem, ITEM, "Item", 1);
    RegisterObjectType(&NewRegistryProbe, REGISTRY_PROBE, "Registry", 0);
    gProbes = 0;
    // The fourth argument is the flag under test: 1 keeps the registry record from being made, and
    // 0 below lets the probe through once.
    ASSERT_EQ(OpenProject(path.c_str(), nullptr, nullptr, 1, 0), 1);
    EXPECT_EQ(gProbes, 0);
    EXPECT_EQ(gLoadedEvents, 1);
    ASSERT_EQ(OpenProject(path.c_str(), nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(gProbes, 1);
}

TEST_F(ProjectFile, ReadProjectObjectTakesTheLastEntryOfItsType)
{
    OBJECT holder;
    Item* first = MakeItem(1, "first", nullptr);
    Item* second = MakeItem(2, "second", nullptr);
    LinkObjects(&holder, second);
    LinkObjects(&holder, first);  // newest link: added first, so last in the file
    const std::string path = tmp.file("objs.mmd");
    ASSERT_TRUE(SaveProjectObjectsAs(&holder, path.c_str(), 1));
    // The object to fill belongs to the caller; the file's values are read into it.
    Item into;
    ASSERT_EQ(ReadProjectObject(path.c_str(), &into), 1);
    EXPECT_EQ(into.value, 1);
    // The file holds no record of this type, so the answer is 0.
    Item scene(SCENE);
    EXPECT_EQ(ReadProjectObject(path.c_str(), &scene), 0);
    DeleteObject(&holder);
}

TEST_F(ProjectFile, LoadNamedObjectsLoadsOnlyThoseNames)
{
    MakeItem(1, "alpha");
    MakeItem(2, "beta");
    MakeItem(3, "gamma");
    const std::string path = saveCurrent("n.mmd");
    ClearProject();
    const char* names[] = {"gamma", "alpha", "Beta"};
    // The answer counts the objects loaded: "Beta" differs from "beta" in case, which leaves two.
    EXPECT_EQ(LoadNamedObjects(path.c_str(), names, 3), 2);
    EXPECT_NE(FindItem(1), nullptr);
    EXPECT_EQ(FindItem(2), nullptr);
    EXPECT_NE(FindItem(3), nullptr);
}

TEST_F(ProjectFile, OrphansAreRemovedAfterAWholeLoad)
{
    MakeItem(1, "kept");
    const std::string path = saveCurrent("o.mmd");
    ClearProject();
    // These two are added to the project but linked to no root, so after the load they are the two
    // unlinked objects to remove.
    AddToProject(new Item);
    AddToProject(new Item);
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1);
    EXPECT_NE(gPrinted.find("Remove Unlinked (fantom) objects: 2\n"), std::string::npos);
    // The global count must return to 0 along with the removal.
    EXPECT_EQ(ObjectsAddedToProject, 0);
    EXPECT_EQ(ItemsOn(FiguresRoot).size(), 1u);
}

// ---- Failed saves -------------------------------------------------------------------------

TEST_F(ProjectFile, FailedSaveAnswersFalseAndKeepsTheOldFile)
{
    Item* a = MakeItem(1, "a");
    const std::string path = saveCurrent("keep.mmd");
    const std::string before = ReadBytes(path);
    for (Behaviour b : {WRITE_LONG, WRITE_THROWS}) {
        // WRITE_LONG goes 4 bytes past the announced size, and WRITE_THROWS throws out of write.
        // Both must come back as a plain false.
        a->behaviour = b;
        EXPECT_FALSE(SaveProject(path.c_str(), 0, 1)) << b;
        // The old file must be untouched byte for byte, so a save that breaks off halfway does not
        // cost the last good one.
        EXPECT_EQ(ReadBytes(path), before) << b;
    }
    EXPECT_NE(gPrinted.find("Offset 4 in write a!!!\n"), std::string::npos);
    EXPECT_NE(gPrinted.find("Error in write object: index"), std::string::npos);
    a->behaviour = NORMAL;
    const std::string blocked = tmp.write("plain", "x") + "/sub.mmd";  // a file as folder
    EXPECT_FALSE(SaveProject(blocked.c_str(), 1, 1));
    EXPECT_NE(gPrinted.find("Cannot create file '" + blocked + "': Not a directory.\n"), std::string::npos);
    EXPECT_FALSE(SaveProject("C:\\a.mmd", 0, 0));
}

// ---- Autosave -----------------------------------------------------------------------------

TEST_F(ProjectFile, AutosaveTakesTheFirstFreeSlotThenTheOverflowName)
{
    const std::string base = tmp.path() + "/auto/Conts";
    // The folder has to exist before the slot files can be written into it.
    ASSERT_EQ(CreateFolderOfPath((base + "000.mmd").c_str()), 1);
    tmp.write("auto/Conts000.mmd", "x");
    tmp.write("auto/Conts001.mmd", "x");
    // Slots 000 and 001 are taken, so the first free one is 002.
    EXPECT_TRUE(AutosaveProject(nullptr, base.c_str(), 100, 0, 1));
    EXPECT_TRUE(std::filesystem::exists(base + "002.mmd"));
    EXPECT_NE(gPrinted.find("Autosave data to file " + base + "002.mmd\n"), std::string::npos);
    // Starts at 3 because the autosave above made 002; after this loop the slots 000 to 099 are
    // taken.
    for (int i = 3; i < 100; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "auto/Conts%03i.mmd", i);
        tmp.write(name, "x");
    }
    gPrinted.clear();
    EXPECT_TRUE(AutosaveProject(nullptr, base.c_str(), 100, 0, 1));
    // With 100 slots in use the save still succeeds, under the base name followed by 1100, and a
    // warning is printed.
    EXPECT_TRUE(std::filesystem::exists(base + "1100.mmd"));
    EXPECT_NE(gPrinted.find("Warning! Number of files for autosave " + base +
                            " defined as 100.\nAll files are used.\n"),
              std::string::npos);
}

TEST(ProjectFolders, CreateFolderPathMakesParentsAndRefusesDrives)
{
    vt_test::TempFolder tmp;
    // Mixed separators: the backslashes must part folders too, giving a/b/c.
    const std::string deep = tmp.path() + "/a\\b\\c";
    EXPECT_EQ(CreateFolderPath(deep.c_str()), 1);
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() + "/a/b/c"));
    EXPECT_EQ(CreateFolderPath("D:\\x"), 0);
    // A bare file name has no folder part, so there is nothing to make and the answer is 1.
    EXPECT_EQ(CreateFolderOfPath("name.mmd"), 1);
    EXPECT_EQ(FileExists(tmp.write("f", "free").c_str()), 1);
    // Uses the file written by the line before. Of the three contents tried, "TITL" gives 1, while
    // "free" and the two bytes "TI" give 0.
    EXPECT_EQ(IsFreeSlotFile(tmp.file("f").c_str()), 0);
    EXPECT_EQ(IsFreeSlotFile(tmp.write("g", "TITL").c_str()), 1);
    EXPECT_EQ(IsFreeSlotFile(tmp.write("h", "TI").c_str()), 0);
}

}  // namespace
