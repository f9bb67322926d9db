/*
 * Carries workspace settings between the running program and a project's record, and keeps a
 * registry of named object references. On saving, getSize takes the appraisers' names and puts
 * this build into the history, then write puts out what getSize counted. On loading, read parses
 * into a private record and awake applies it to the global state. The merge reader shares the
 * parsing through ReadSettingsRecord but keeps the result in references of its own. History and
 * named objects belong to the whole process: a loaded project replaces the first and updates the
 * second.
 */
#include "ui/settings/SystemSettings.h"

#include "mainlib/StationSettings.h"
#include "mainlib/Workspace.h"
#include "document/TypeRegistry.h"
#include "Photo/PhotoFrameSettings.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "document/GradingObject.h"
#include "document/Figures.h"
#include "mainlib/Stream.h"
#include "document/StreamFields.h"
#include "glue_vc/VersionText.h"
#include "mainlib/Console.h"
#include "mainlib/DiagnosticCommands.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Events.h"
#include "glue_vc/Print.h"
#include "ui/desktop/WorkspaceBar.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

SYSTEM_SETTINGS::~SYSTEM_SETTINGS()
{
    delete[] parameterAppraiser;
    delete[] optimisationAppraiser;
    delete[] diamondAppraiser;
    delete[] listedAppraiser;
}

int SYSTEM_SETTINGS::getType() const
{
    return SYSTEM_SETTINGS_TYPE;
}

const char* SYSTEM_SETTINGS::getTypeName() const
{
    return "SYSTEM_SETTINGS";
}

namespace {

constexpr char kTag[] = "SS05";
constexpr int kKnownSections = 5;
constexpr int kMarkingLists = 9;
// The word that opens the first block of every stamp, and the start of the
// running value that scrambles a block; both stay the same in every build
// that shares projects.
constexpr char kStampWord[] = "VKST";
constexpr uint32_t kScrambleStart = 0x6B2E94C7u;

// Eight slots at all times, those with count 0 being empty. Used entries stand together at the
// front, since awake copies them in from slot 0 and PutThisBuildFirst shifts the whole list.
std::array<BUILD_STAMP, BUILD_HISTORY_SIZE>& History()
{
    static std::array<BUILD_STAMP, BUILD_HISTORY_SIZE> history{};
    return history;
}

// Twelve little-endian words: each stored as (running value XOR word); the
// running value then grows by the stored word.
void Scramble(unsigned char* block)
{
    // Each block starts again from this value, so its result depends on its own 48 bytes alone. In
    // the first block "VKST" is the word 0x54534B56, stored as 0x3F7DDF91; the running value then
    // becomes 0xAAAC7458. Sums wrap at 32 bits.
    uint32_t running = kScrambleStart;
    for (int i = 0; i < 12; ++i) {
        unsigned char* b = block + 4 * i;
        // Shifts put the bytes together and take them apart, so the result does not depend on the
        // machine's byte order.
        const uint32_t word = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        const uint32_t stored = running ^ word;
        running += stored;
        for (int k = 0; k < 4; ++k)
            b[k] = static_cast<unsigned char>(stored >> (8 * k));
    }
}

BUILD_STAMP MakeCurrentStamp()
{
    BUILD_STAMP stamp{};
    std::memcpy(stamp.blocks, kStampWord, 4);
    const char* version = KavemVersionText();
    // A version text of 48 bytes or more fills the block without an ending zero. The zeros of
    // stamp{} pad a shorter one, so equal versions give equal blocks.
    std::memcpy(stamp.blocks + 48, version, std::min<size_t>(std::strlen(version), 48));
    Scramble(stamp.blocks);
    Scramble(stamp.blocks + 48);
    stamp.count = 1;
    return stamp;
}

int HistoryCount()
{
    int m = 0;
    for (const BUILD_STAMP& e : History())
        m += e.count != 0;
    return m;
}

// This build comes first: when entry 0 is another build's (or none), every
// entry moves down a place (the last falls off) and this build's stamp,
// count 1, takes its place. A load or save by the build already first
// changes nothing, so a project loaded and saved gives back its bytes.
void PutThisBuildFirst()
{
    auto& history = History();
    const BUILD_STAMP& current = CurrentBuildStamp();
    // The blocks decide, not the counts. An entry of this build further down is not looked for: a
    // history A, B saved by B becomes B, A, B.
    if (history[0].count != 0 && std::memcmp(history[0].blocks, current.blocks, BUILD_STAMP_BLOCKS) == 0)
        return;
    std::move_backward(history.begin(), history.end() - 1, history.end());
    history[0] = current;
}

char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

// Takes over the new text, which must come from new[] or be null. It must not be the pointer
// already held, as that one is freed first.
void Replace(char*& text, char* with)
{
    delete[] text;
    text = with;
}

void WriteFrame(STREAM& stream, void (*get)(int*, int*, int*, int*))
{
    int f[4];
    get(&f[0], &f[1], &f[2], &f[3]);
    for (int v : f)
        WriteI32(stream, v);
}

// The reference sits behind a pointer, so its address stays the same when the vector grows.
struct NAMED_ENTRY {
    std::string name;
    std::unique_ptr<OBJECT_REF> object;
};

// For the whole run (never destroyed: objects may still go at exit).
std::vector<NAMED_ENTRY>& NamedObjects()
{
    static auto* entries = new std::vector<NAMED_ENTRY>;
    return *entries;
}

// The result holds until the next new name: push_back in SetNamedObject may move the entries.
NAMED_ENTRY* FindEntry(const char* name)
{
    for (NAMED_ENTRY& e : NamedObjects())
        if (e.name == name)
            return &e;
    return nullptr;
}

}  // namespace

// Entries are not removed: a null object leaves the name in place, and getSize and write pass over
// it. A null name adds nothing and gives false, the same answer as for a new name.
bool SetNamedObject(const char* name, OBJECT* object)
{
    if (!name)
        return false;
    if (NAMED_ENTRY* entry = FindEntry(name)) {
        entry->object->set(object);
        return true;
    }
    NamedObjects().push_back({name, std::make_unique<OBJECT_REF>(object)});
    return false;
}

OBJECT* FindNamedObject(const char* name)
{
    NAMED_ENTRY* entry = name ? FindEntry(name) : nullptr;
    return entry ? entry->object->get() : nullptr;
}

// ---- The record --------------------------------------------------------------------------

const BUILD_STAMP* BuildHistory()
{
    return History().data();
}

const BUILD_STAMP& CurrentBuildStamp()
{
    // Made at the first call, which SystemSettingsInit makes at start-up, and unchanged from then
    // on.
    static const BUILD_STAMP stamp = MakeCurrentStamp();
    return stamp;
}

namespace {

OBJECT* NewSystemSettings()
{
    return new SYSTEM_SETTINGS();
}

OBJECT* NewSystemSettingsReader()
{
    return new SYSTEM_SETTINGS_READER();
}

}  // namespace

void SystemSettingsInit()
{
    CurrentBuildStamp();
    // Masses follow the station settings' density.
    SetDensitySource(static_cast<const double*>(RegistryValue("Density")));
    RegisterObjectType(&NewSystemSettings, SYSTEM_SETTINGS_TYPE, "System Settings", 0);
    RegisterObjectType(&NewSystemSettingsReader, SYSTEM_SETTINGS_READER_TYPE, "System Settings Reader", 0);
    SetWorkspaceRecordMaker(&NewSystemSettings, SYSTEM_SETTINGS_TYPE);
}

// Must run before write: it fills the four texts that write puts out and brings the history to the
// length it counts.
int SYSTEM_SETTINGS::getSize(STREAM& stream)
{
    GradingObject* parameter = CurrentParameterAppraiser();
    GradingObject* optimisation = OptimizationAppraiser();
    DiamondAppraiser* diamond = CurrentDiamondAppraiser();
    GradingObject* listed = CurrentSymmetryAppraiser();
    Replace(parameterAppraiser, CopyText(parameter ? parameter->title() : nullptr));
    Replace(optimisationAppraiser, CopyText(optimisation ? optimisation->title() : nullptr));
    Replace(diamondAppraiser, CopyText(diamond ? diamond->name() : nullptr));
    Replace(listedAppraiser, CopyText(listed ? listed->title() : nullptr));

    // 108 is the fixed part: tag 4, image size 8, zoom 8, three frames 48, count of named objects
    // 4 and nine list counts 36.
    int size = 108 + STREAM::sectionSizesLength(kKnownSections);
    for (NAMED_ENTRY& e : NamedObjects())
        if (OBJECT* object = e.object->get())
            size += stream.sizeofString(e.name.c_str()) + stream.sizeofObjectRef(object);
    size += stream.sizeofString(listedAppraiser) + stream.sizeofString(optimisationAppraiser);
    size += stream.sizeofString(parameterAppraiser) + stream.sizeofString(diamondAppraiser);
    PutThisBuildFirst();  // a project saved by this build names it
    // A count word, then 96 bytes of blocks and 4 of count for each used entry: two builds take 4
    // + 200 = 204 bytes.
    return size + 4 + 100 * HistoryCount();
}

// The order of the calls is the record's format. ReadSettingsRecord follows the same order, so a
// change here needs one there and in getSize.
void SYSTEM_SETTINGS::write(STREAM& stream)
{
    stream.write(kTag, 4);
    int x = 0, y = 0;
    GetGeneralImageSize(&x, &y);
    WriteI32(stream, x);
    WriteI32(stream, y);
    double zoom = 0;
    GetZoomFactor(&zoom);
    WriteF64(stream, zoom);
    WriteFrame(stream, &GetFrame1Pixels);
    // The count goes out before the entries, so those with a live object are gathered first, by
    // the same test as in getSize.
    std::vector<NAMED_ENTRY*> named;
    for (NAMED_ENTRY& e : NamedObjects())
        if (e.object->get())
            named.push_back(&e);
    WriteI32(stream, static_cast<int32_t>(named.size()));
    for (NAMED_ENTRY* e : named) {
        stream.writeString(e->name.c_str());
        stream.writeObjectRef(e->object->get());
    }
    WriteFrame(stream, &GetFrame2Pixels);
    WriteFrame(stream, &GetFrame3Pixels);

    PutThisBuildFirst();  // a project saved by this build names it
    // After getSize the call above finds this build already in place, so m is the number getSize
    // counted.
    const int m = HistoryCount();
    // The sizes run from section 1 to section 5, but the bodies follow from 5 down to 1: the
    // listed appraiser first, the history last.
    const int sizes[kKnownSections] = {
        4 + 100 * m,
        stream.sizeofString(parameterAppraiser) + stream.sizeofString(diamondAppraiser),
        4 * kMarkingLists,
        stream.sizeofString(optimisationAppraiser),
        stream.sizeofString(listedAppraiser),
    };
    stream.writeSectionSizes(kKnownSections, sizes);
    stream.writeString(listedAppraiser);
    stream.writeString(optimisationAppraiser);
    // The marking-out panel keeps none of the nine object lists: all are
    // empty.
    for (int i = 0; i < kMarkingLists; ++i)
        WriteI32(stream, 0);
    stream.writeString(parameterAppraiser);
    stream.writeString(diamondAppraiser);
    WriteI32(stream, m);
    for (const BUILD_STAMP& e : History())
        if (e.count != 0) {
            stream.write(e.blocks, BUILD_STAMP_BLOCKS);
            WriteI32(stream, e.count);
        }
}

namespace {

// Reads record "SS02" to "SS05" into record and the four texts (listed,
// optimisation, parameter, diamond appraiser), each replaced when read.
void ReadSettingsRecord(STREAM& stream, SETTINGS_RECORD& record, char** texts[4])
{
    // Fields nobody uses are still read, as skipping one would shift all that follow. Named
    // objects and lists are appended to the record; the history is cleared here.
    char tag[4];
    stream.read(tag, 4);
    const uint32_t version = TagValue(tag);
    ReadI32(stream);  // the image size values and the zoom factor are not applied
    ReadI32(stream);
    ReadF64(stream);
    auto readFrame = [&](int i) {
        for (int& v : record.frames[i])
            v = ReadI32(stream);
        record.hasFrames[i] = true;
    };
    if (version >= TagValue("SS02"))
        readFrame(0);
    if (version >= TagValue("SS03")) {
        const int32_t n = ReadI32(stream);
        for (int32_t i = 0; i < n; ++i) {
            char* name = nullptr;
            stream.readString(name);
            // The text is freed here once the record's string has copied it. An entry without a
            // name is dropped, but only after its object reference was read, so the next entry
            // starts in the right place.
            std::unique_ptr<char[]> owned(name);
            OBJECT* object = nullptr;
            stream.readObjectRef(object);
            if (name)
                record.named.push_back({name, object});
        }
    }
    if (version >= TagValue("SS04")) {
        readFrame(1);
        readFrame(2);
    }
    record.history.clear();
    // An "SS04" record ends here: it gives three frames and the named objects, leaves the texts as
    // they were and the history empty.
    if (version < TagValue("SS05"))
        return;
    int count = 0;
    stream.readSectionSizes(count, kKnownSections);
    auto readText = [&](char*& text) {
        char* value = nullptr;
        stream.readString(value);
        Replace(text, value);
    };
    char*& listed = *texts[0];
    char*& optimisation = *texts[1];
    char*& parameter = *texts[2];
    char*& diamond = *texts[3];
    // A record with fewer sections lacks the highest numbers, which come first in the stream. With
    // count 3 the reading starts at the lists, then takes the parameter and diamond names and the
    // history.
    if (count >= 5)
        readText(listed);
    if (count >= 4)
        readText(optimisation);
    if (count >= 3) {
        // All nine counts stand before the first object. A negative count is taken as 0.
        int32_t counts[kMarkingLists];
        for (int32_t& c : counts)
            c = std::max<int32_t>(ReadI32(stream), 0);
        for (int list = 0; list < kMarkingLists; ++list)
            for (int32_t i = 0; i < counts[list]; ++i) {
                OBJECT* object = nullptr;
                stream.readObjectRef(object);
                record.lists[list].push_back(object);
            }
    }
    if (count >= 2) {
        readText(parameter);
        readText(diamond);
        // Without section 4 the parameter appraiser's name serves for optimisation too. It is
        // copied because each text is freed on its own.
        if (count < 4)
            Replace(optimisation, CopyText(parameter));
    }
    if (count >= 1) {
        const int32_t m = ReadI32(stream);
        // All m entries are read to keep the stream in step, but no more than eight with a count
        // are kept. awake relies on that limit when it copies them into the eight slots.
        for (int32_t i = 0; i < m; ++i) {
            BUILD_STAMP e{};
            stream.read(e.blocks, BUILD_STAMP_BLOCKS);
            e.count = ReadI32(stream);
            if (record.history.size() < BUILD_HISTORY_SIZE && e.count != 0)
                record.history.push_back(e);
        }
    }
}

}  // namespace

void SYSTEM_SETTINGS::read(STREAM& stream)
{
    char** texts[4] = {&listedAppraiser, &optimisationAppraiser, &parameterAppraiser, &diamondAppraiser};
    ReadSettingsRecord(stream, record_, texts);
    // The marking panel keeps none of the lists: the objects are dropped.
    for (auto& list : record_.lists)
        list.clear();
    readRecord_ = true;
}

void SYSTEM_SETTINGS::awake()
{
    // False for an object that never went through read; frames, named objects and history then
    // stay as they are.
    if (readRecord_) {
        void (*const setFrame[3])(int, int, int, int) = {&SetFrame1Pixels, &SetFrame2Pixels, &SetFrame3Pixels};
        for (int i = 0; i < 3; ++i)
            if (record_.hasFrames[i])
                setFrame[i](record_.frames[i][0], record_.frames[i][1], record_.frames[i][2], record_.frames[i][3]);
        // Names missing from the record keep the object they had.
        for (const SETTINGS_NAME& e : record_.named)
            SetNamedObject(e.name.c_str(), e.object);
        auto& history = History();
        // Emptied first, as the record may bring fewer than eight entries. From an "SS04" record
        // none come, and this build is then the only entry.
        history.fill(BUILD_STAMP{});
        std::copy(record_.history.begin(), record_.history.end(), history.begin());
        PutThisBuildFirst();
    }
    // A name that is not found leaves the current appraiser in use. The optimisation appraiser is
    // looked up among the parameter appraisers and does not count towards the event.
    if (optimisationAppraiser)
        if (GradingObject* found = FindParameterAppraiser(optimisationAppraiser))
            SetOptimizationAppraiserValue(found);
    bool any = false;
    if (parameterAppraiser)
        if (GradingObject* found = FindParameterAppraiser(parameterAppraiser)) {
            SetCurrentParameterAppraiser(found);
            any = true;
        }
    if (diamondAppraiser)
        if (DiamondAppraiser* found = FindDiamondAppraiser(diamondAppraiser)) {
            SelectDiamondAppraiser(IndexOfDiamondAppraiser(found));
            any = true;
        }
    if (listedAppraiser)
        if (GradingObject* found = FindSymmetryAppraiser(listedAppraiser)) {
            SetCurrentSymmetryAppraiser(found);
            any = true;
        }
    if (any)
        RaiseEvent(EVENT_APPRAISERS_RESTORED, nullptr);
    // Put off, because this method is still running on the object.
    DeleteLater(this);
}

// ---- The merge reader --------------------------------------------------------------------

SYSTEM_SETTINGS_READER::~SYSTEM_SETTINGS_READER()
{
    clear();
    for (char* text : texts_)
        delete[] text;
}

// Deletes the references, not the objects behind them. awake calls it as well, so that a second
// awake does not lose the references of the first.
void SYSTEM_SETTINGS_READER::clear()
{
    for (auto& e : named_)
        delete e.second;
    named_.clear();
    for (auto& list : lists_) {
        for (OBJECT_REF* ref : list)
            delete ref;
        list.clear();
    }
}

int SYSTEM_SETTINGS_READER::getType() const
{
    return SYSTEM_SETTINGS_READER_TYPE;
}

const char* SYSTEM_SETTINGS_READER::getTypeName() const
{
    return "SYSTEM_SETTINGS_READER";
}

int SYSTEM_SETTINGS_READER::getSize(STREAM&)
{
    return 0;
}

void SYSTEM_SETTINGS_READER::write(STREAM&)
{
}

void SYSTEM_SETTINGS_READER::read(STREAM& stream)
{
    // ReadSettingsRecord appends to the named objects and lists, so a second read has to start
    // from an empty record.
    record_ = SETTINGS_RECORD{};
    // The four names are taken to move the stream on; this class does nothing more with them than
    // free them.
    char** texts[4] = {&texts_[0], &texts_[1], &texts_[2], &texts_[3]};
    ReadSettingsRecord(stream, record_, texts);
}

void SYSTEM_SETTINGS_READER::awake()
{
    clear();
    for (const SETTINGS_NAME& e : record_.named)
        named_.emplace_back(e.name, new OBJECT_REF(e.object));
    for (int code = 0; code < SETTINGS_OBJECT_LISTS; ++code)
        for (OBJECT* object : record_.lists[code])
            lists_[code].push_back(new OBJECT_REF(object));
    // The plain pointers are dropped once the references stand, as the objects may go while this
    // reader lives on.
    record_ = SETTINGS_RECORD{};
}

// The first entry of that name decides: when its object is gone the result is null, even if a
// later entry has the same name.
OBJECT* SYSTEM_SETTINGS_READER::findNamed(const char* name)
{
    if (!name)
        return nullptr;
    for (auto& e : named_)
        if (e.first == name)
            return e.second->get();
    return nullptr;
}

std::vector<OBJECT*> SYSTEM_SETTINGS_READER::listObjects(int code)
{
    std::vector<OBJECT*> objects;
    if (code < 0 || code >= SETTINGS_OBJECT_LISTS)
        return objects;
    // Objects that are gone are left out, so a position in the result need not match the one in
    // the stored list.
    for (OBJECT_REF* ref : lists_[code])
        if (OBJECT* object = ref->get())
            objects.push_back(object);
    return objects;
}

int ReadDefaultsCommand(int, char**)
{
    for (NAMED_ENTRY& e : NamedObjects()) {
        OBJECT* object = e.object->get();
        // A missing object and an object without a name print alike, as "name=<>".
        const char* objectName = object ? object->getName() : nullptr;
        GetPrintFunction()("%s=<%s>\n", e.name.c_str(), objectName ? objectName : "");
    }
    return 0;
}

namespace {

// The engine has no screen saver: the command is accepted and changes
// nothing.
CommandBinding gSystemSettingsBindings[] = {
    {"setscreensaver", &IgnoredCommand},
    {"readDefaults", &ReadDefaultsCommand},
};

}  // namespace
