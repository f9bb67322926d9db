/*
 * Reads project files of the old format and turns their records into live objects. The directory
 * comes first; its entries then carry the state between the passes, each pass storing what it
 * built in the entry's object field, where later passes find it through the links. Figures must
 * therefore come before defects and layers, those before actions, and panels last. Messages raised
 * during the passes are held back until the file is accepted. The same directory reader serves
 * defect library files, whose entries also have a stream form here.
 */
#include "document/OldProjectFile.h"

#include "document/Figures.h"
#include "document/FileHandle.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "document/ObjectNames.h"
#include "document/Project.h"
#include "document/StreamFields.h"
#include "document/TypeRegistry.h"
#include "glue_vc/Files.h"
#include "glue_vc/HookTable.h"
#include "mainlib/Events.h"
#include "mainlib/Terminal.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace {

constexpr char kOldMagic[] = "TITLE 01";
constexpr uint32_t kOldEntrySize = 20;
constexpr uint32_t kOldLinkSize = 8;

enum : uint32_t {
    OLD_FIGURE_FIRST = 0x0A00,
    OLD_FIGURE_LAST = 0x0AFF,
    OLD_ACTION_TYPE = 0x0B01,
    OLD_ACTION_CONTROL_TYPE = WINDOW_CONTROL_TYPE,
    OLD_FIGURE_PANEL_TYPE = 0x0420,
    OLD_FIGURE_PANEL_2_TYPE = 0x0480,
    OLD_DEFECT_PANEL_TYPE = 0x0421,
    OLD_LAYER_PANEL_TYPE = 0x0422,
    OLD_TYPED_PANEL_TYPE = 0x0428,
};

bool IsOldFigure(uint32_t type)
{
    return type >= OLD_FIGURE_FIRST && type <= OLD_FIGURE_LAST;
}

// The length is given explicitly because the four bytes carry no terminating zero.
std::string Tag(RECORD_INPUT& in)
{
    char tag[4];
    in.read(tag, 4);
    return std::string(tag, 4);
}

}  // namespace

// ---- Directory ----------------------------------------------------------------------------

bool ReadOldProjectDirectory(FILE_STREAM& file, std::vector<OLD_PROJECT_ENTRY>& entries)
{
    entries.clear();
    const int64_t length = GetFileLength(file.handle());
    // The shortest file has the 8 bytes of magic and two 4-byte words, the first of which is the
    // entry count.
    if (length < 16 || file.seek(8, 0) != 8)
        return false;
    std::vector<OLD_PROJECT_ENTRY> read;
    try {
        RECORD_INPUT in(file, uint64_t(length) - 8);
        const uint32_t count = in.u32();
        in.u32();
        // An entry takes at least five words, so 1000 entries need 20000 bytes. A count that
        // cannot fit is refused before anything is read for it; the 64-bit product cannot wrap.
        if (uint64_t(count) * kOldEntrySize > in.left())
            return false;
        // Entries grow as they are read; slot order is the reverse.
        for (uint32_t i = 0; i < count; ++i) {
            OLD_PROJECT_ENTRY& e = read.emplace_back();
            e.offset = in.u32();
            in.u32();
            e.type = in.u32();
            e.size = in.u32();
            const uint32_t links = in.count(kOldLinkSize);
            in.items(e.links, links, kOldLinkSize, [](const unsigned char* p) {
                return OLD_PROJECT_LINK{LoadLE32(p), LoadLE32(p + 4)};
            });
            // Added in 64 bits: in 32, offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 and
            // pass. Only this entry is marked, so the others can still be loaded.
            if (uint64_t(e.offset) + e.size > uint64_t(length))
                e.damaged = true;
            // Link numbers start at 1, so 0 is out of range as well.
            for (const OLD_PROJECT_LINK& l : e.links)
                if (l.entry < 1 || l.entry > count)
                    e.damaged = true;
        }
    } catch (...) {
        // The caller's vector was emptied at the start and is filled only by the swap below, so a
        // failure leaves it empty.
        return false;
    }
    // Links count from the end of the file: of records A, B, C, link 1 means C. After the
    // reversal, link n is slot n - 1, and a loop from the last slot down follows file order.
    std::reverse(read.begin(), read.end());
    entries.swap(read);
    return true;
}

OLD_PROJECT_ENTRY* OldLinkedEntry(std::vector<OLD_PROJECT_ENTRY>& entries, const OLD_PROJECT_LINK& link)
{
    if (link.entry < 1 || link.entry > entries.size())
        return nullptr;
    return &entries[link.entry - 1];
}

bool SeekOldRecord(FILE_STREAM& file, const OLD_PROJECT_ENTRY& entry)
{
    return file.seek(entry.offset, 0) == int64_t(entry.offset);
}

// ---- Records ------------------------------------------------------------------------------

OLD_FIGURE_HEAD ReadOldFigureHead(RECORD_INPUT& in)
{
    OLD_FIGURE_HEAD head;
    in.read(head.tag, 4);
    head.name = in.text();
    head.values[0] = in.u32();
    head.values[1] = in.u32();
    head.placement = ReadBasis(in);
    // Only tags above this one carry colours. For the others the head ends with the placement, and
    // reading on would eat into the figure's body.
    if (TagValue(head.tag) > TagValue("FE01")) {
        head.colour = in.i32();
        const uint32_t n = in.count(2);
        in.items(head.sideColours, n, 2, [](const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); });
    }
    return head;
}

OLD_GROUP_DEFECT ReadOldGroupDefect(RECORD_INPUT& in)
{
    OLD_GROUP_DEFECT defect;
    // The tag's value is not used, but its four bytes have to be consumed to reach the name.
    Tag(in);
    defect.name = in.text();
    in.read(defect.colours, 4);
    defect.placement = ReadBasis(in);
    const uint32_t n = in.count(24);
    // Each point is three little-endian doubles, 8 bytes apiece.
    in.items(defect.points, n, 24, [](const unsigned char* p) {
        return DEVORU(LoadLEDouble(p), LoadLEDouble(p + 8), LoadLEDouble(p + 16));
    });
    return defect;
}

OLD_LAYER ReadOldLayer(RECORD_INPUT& in)
{
    OLD_LAYER layer;
    Tag(in);
    layer.name = in.text();
    layer.plane1 = ReadPlane(in);
    layer.plane2 = ReadPlane(in);
    return layer;
}

OLD_ACTION ReadOldAction(RECORD_INPUT& in)
{
    OLD_ACTION action;
    // The extended part is optional. When it is there, a second tag follows it and is consumed
    // below; otherwise the tag just read was already the one in front of the rectangle.
    if (Tag(in) == "CN01") {
        action.extended = true;
        action.kind = in.u32();
        action.sizes[0] = in.u32();
        action.sizes[1] = in.u32();
        action.placement = ReadBasis(in);
        action.name = in.text();
        Tag(in);
    }
    for (int32_t& v : action.rectangle)
        v = in.i32();
    action.title = in.text();
    return action;
}

OLD_PANEL ReadOldPanel(RECORD_INPUT& in, uint32_t type, uint32_t size)
{
    OLD_PANEL panel;
    Tag(in);
    for (int32_t& w : panel.words)
        w = in.i32();
    // These 24 bytes are read only to use up the record; nothing from them is kept.
    if (type == 0x042A) {
        unsigned char rest[24];
        in.read(rest, sizeof rest);
    } else if (type == 0x0481 && size > 20) {
        panel.text = in.text();
    }
    return panel;
}

std::string OldSizeMessage(const char* section)
{
    return std::string("Size write != Size read at \"") + section + "\"";
}

namespace {

// While a file is read its messages wait here: they are shown once the
// file is taken, and dropped for the one line of a file refused whole.
std::vector<std::string>* gHeldOldMessages = nullptr;

}  // namespace

void OldProjectMessage(const std::string& text)
{
    if (gHeldOldMessages)
        gHeldOldMessages->push_back(text);
    else
        TerminalWriteLine(text.c_str(), 1, OLD_PROJECT_MESSAGE_COLOUR);
}

// ---- Building -----------------------------------------------------------------------------

namespace {

// Where a record is: a cut model reads its file form from the descriptor
// itself.
struct RecordPlace {
    FILE_STREAM& file;
    uint64_t end;  // file offset just past the record
};

// A diamond's cut, the record's last part, read through the descriptor: it
// must take exactly the rest of the record.
FIGURE_ENTRY* ReadDiamondCut(RECORD_INPUT& in, const RecordPlace& place, int kind, const int32_t* grades,
                             bool& known)
{
    // The file offset of the next unread byte: a record ending at 1200 with 150 bytes left
    // continues at 1050.
    const int64_t start = int64_t(place.end - in.left());
    if (SeekFile(place.file.handle(), start, 0) != start)
        ThrowStreamError();
    // The cut is read from the descriptor, past the record reader, which therefore does not see
    // these bytes go by.
    std::unique_ptr<FIGURE_ENTRY> diamond(ReadOldDiamond(kind, grades, place.file.handle()));
    const int64_t stop = SeekFile(place.file.handle(), 0, 1);
    // An unknown cutting is no stream error: the position is put back, and the caller skips the
    // rest of the record.
    if (!diamond) {
        known = false;
        place.file.seek(start, 0);
        return nullptr;
    }
    if (stop < start || uint64_t(stop - start) != in.left())
        ThrowStreamError();
    // Back to where the record reader believes it is, so that skipping the rest brings reader and
    // file to the record's end together.
    place.file.seek(start, 0);
    in.skipRest();
    return diamond.release();
}

// Reads the body of a figure of the given type and makes the figure (null,
// with known false, for a kind of figure or a cutting the reader does not
// know).
FIGURE_ENTRY* ReadFigureBody(RECORD_INPUT& in, uint32_t type, const RecordPlace& place, bool& known)
{
    in.u32();
    switch (type) {
    case DIAMOND_ENTRY_TYPE: {
        const int kind = in.i32();
        int32_t grades[3];
        for (int32_t& g : grades)
            g = in.i32();
        return ReadDiamondCut(in, place, kind, grades, known);
    }
    case OCTAHEDRON_ENTRY_TYPE: {
        double d[8];
        for (double& v : d)
            v = in.f64();
        return MakeOldCrystal(d);
    }
    case POLYHEDRON_ENTRY_TYPE:
        return ReadOldFragment(in);
    // Clearing known tells this case from a null figure of a known type, which ReadFigures reports
    // as a size error.
    default:
        known = false;
        return nullptr;
    }
}

void DressFigure(FIGURE_ENTRY& figure, const OLD_FIGURE_HEAD& head)
{
    if (figure.placed)
        figure.placed->placement = head.placement;
    SetObjectName(&figure, head.name.c_str());
    if (figure.placed) {
        // The common colour is applied first, then the sides that have one of their own.
        figure.placed->resetColours(head.colour);
        for (size_t i = 0; i < head.sideColours.size(); ++i)
            figure.placed->setSideColour(static_cast<int>(i), head.sideColours[i]);
    }
}

void ReadFigures(FILE_STREAM& file, std::vector<OLD_PROJECT_ENTRY>& entries)
{
    // The decrement sits in the test because k is unsigned: the body sees the last slot down to 0,
    // and the loop ends without wrapping into it.
    for (size_t k = entries.size(); k-- > 0;) {
        OLD_PROJECT_ENTRY& e = entries[k];
        if (!IsOldFigure(e.type))
            continue;
        OLD_FIGURE_HEAD head;
        std::unique_ptr<FIGURE_ENTRY> figure;
        bool known = true;
        const RecordPlace place{file, uint64_t(e.offset) + e.size};
        const bool whole = ReadOldRecord(file, e, [&](RECORD_INPUT& in) {
            head = ReadOldFigureHead(in);
            figure.reset(ReadFigureBody(in, e.type, place, known));
            if (!known)
                in.skipRest();
        });
        // Tested before the size result, so that an unknown kind gets its own message whatever the
        // record read answered.
        if (!known) {
            OldProjectMessage("Bad loaded FIGURE_ENTRY...");
            continue;
        }
        if (!whole || !figure) {
            OldProjectMessage(OldSizeMessage("ANALYSIS FIGURE"));
            continue;
        }
        DressFigure(*figure, head);
        // From here the entry holds a bare pointer. On the failure paths above, the unique_ptr
        // deletes a figure that was already made.
        e.object = figure.release();
    }
}

// The figure a defect or layer entry belongs to: its last kind-2 link to a
// figure entry.
OBJECT* OwnerFigure(std::vector<OLD_PROJECT_ENTRY>& entries, const OLD_PROJECT_ENTRY& e)
{
    for (size_t i = e.links.size(); i-- > 0;) {
        if (e.links[i].kind != 2)
            continue;
        const OLD_PROJECT_ENTRY* target = OldLinkedEntry(entries, e.links[i]);
        // This answer may be null, when the figure's own record could not be read. The search
        // still ends here, so the defect or layer is reported and not attached to some other
        // figure.
        if (target && IsOldFigure(target->type))
            return target->object;
    }
    return nullptr;
}

void ReadDefectsAndLayers(FILE_STREAM& file, std::vector<OLD_PROJECT_ENTRY>& entries)
{
    for (size_t k = entries.size(); k-- > 0;) {
        OLD_PROJECT_ENTRY& e = entries[k];
        const bool defect = e.type == GROUP_DEFECT_TYPE;
        if (!defect && e.type != OBJECT_LAYER_TYPE)
            continue;
        const char* section = defect ? "ANALYSIS GROUP DEFECT" : "ANALYSIS LAYER";
        // Checked before the owner is looked up, because a damaged entry may have links that lead
        // nowhere, and the size message is the one that applies.
        if (e.damaged) {
            OldProjectMessage(OldSizeMessage(section));
            continue;
        }
        OBJECT* figure = OwnerFigure(entries, e);
        if (!figure) {
            OldProjectMessage("Not find FIGURE in loaded GROUP DEFECT or LAYER");
            continue;
        }
        if (defect) {
            OLD_GROUP_DEFECT record;
            if (!ReadOldRecord(file, e, [&](RECORD_INPUT& in) { record = ReadOldGroupDefect(in); })) {
                OldProjectMessage(OldSizeMessage(section));
                continue;
            }
            GROUP_DEFECT* built = BuildOldGroupDefect(record);
            // Linked before it is announced, so whoever is told finds the defect already under its
            // figure.
            LinkParentChild(figure, built);
            AnnounceObjectCreated(built);
            e.object = built;
        } else {
            OLD_LAYER record;
            if (!ReadOldRecord(file, e, [&](RECORD_INPUT& in) { record = ReadOldLayer(in); })) {
                OldProjectMessage(OldSizeMessage(section));
                continue;
            }
            // The figure is passed to the constructor, so there is no separate parent link as for
            // a defect. Planes and name are set before the announcement.
            auto* built = new OBJECT_LAYER(figure);
            built->setPlane1(record.plane1);
            built->setPlane2(record.plane2);
            built->update();
            built->setName(record.name.c_str());
            AnnounceObjectCreated(built);
            e.object = built;
        }
    }
}

OLD_ACTION_BUILDERS gActionBuilders;

// Action windows, each with the window control of its linked control
// record holding the objects of the control's kind-1 links (last first).
void ReadActions(FILE_STREAM& file, std::vector<OLD_PROJECT_ENTRY>& entries)
{
    // Goes up the slots, so the action stored last in the file is handled first, unlike the passes
    // for figures, defects and layers.
    for (OLD_PROJECT_ENTRY& e : entries) {
        if (e.type != OLD_ACTION_TYPE)
            continue;
        OLD_ACTION action;
        if (!ReadOldRecord(file, e, [&](RECORD_INPUT& in) { action = ReadOldAction(in); })) {
            OldProjectMessage(OldSizeMessage("ANALYSIS ACTION"));
            continue;
        }
        // Without a window builder the object stays null, yet the records are still read, so that
        // their errors are reported.
        if (gActionBuilders.window)
            e.object = gActionBuilders.window(action);
        OLD_PROJECT_ENTRY* control = nullptr;
        // The first kind-3 link to a control record decides; later ones are not looked at.
        for (const OLD_PROJECT_LINK& l : e.links) {
            OLD_PROJECT_ENTRY* target = OldLinkedEntry(entries, l);
            if (l.kind == 3 && target && target->type == OLD_ACTION_CONTROL_TYPE) {
                control = target;
                break;
            }
        }
        if (!control) {
            OldProjectMessage("Not find CONTROL in loaded ACTION SPHERE");
            continue;
        }
        OLD_PANEL record;
        if (!ReadOldRecord(file, *control,
                           [&](RECORD_INPUT& in) { record = ReadOldPanel(in, control->type, control->size); })) {
            OldProjectMessage(OldSizeMessage("ANALYSIS ACTION"));
            continue;
        }
        std::vector<OBJECT*> objects;
        for (auto l = control->links.rbegin(); l != control->links.rend(); ++l) {
            const OLD_PROJECT_ENTRY* target = l->kind == 1 ? OldLinkedEntry(entries, *l) : nullptr;
            // Links to records that gave no object are left out, so the builder gets no null
            // pointers.
            if (target && target->object)
                objects.push_back(target->object);
        }
        // A control is built only for a window that exists.
        if (e.object && gActionBuilders.control)
            control->object = gActionBuilders.control(e.object, record, objects);
    }
}

OLD_PANEL_OPENER gPanelOpener = nullptr;

const HookEntry kHookOldPanelOpener("OldPanelOpener", [] { return gPanelOpener != nullptr; });

// The object of the entry's first link (from the last link record back,
// kind-1 links only when kindOne) to an entry of the wanted type (any
// figure for OLD_FIGURE_FIRST); null without one.
OBJECT* PanelObject(std::vector<OLD_PROJECT_ENTRY>& entries, const OLD_PROJECT_ENTRY& e, uint32_t wanted, bool kindOne)
{
    for (size_t i = e.links.size(); i-- > 0;) {
        if (kindOne && e.links[i].kind != 1)
            continue;
        const OLD_PROJECT_ENTRY* target = OldLinkedEntry(entries, e.links[i]);
        // An entry without an object does not end this search, unlike in OwnerFigure: an earlier
        // link may still give one.
        if (target && target->object &&
            (wanted == OLD_FIGURE_FIRST ? IsOldFigure(target->type) : target->type == wanted))
            return target->object;
    }
    return nullptr;
}

// The panel records in file order, each opening its panel.
void OpenOldPanels(FILE_STREAM& file, std::vector<OLD_PROJECT_ENTRY>& entries)
{
    for (size_t k = entries.size(); k-- > 0;) {
        OLD_PROJECT_ENTRY& e = entries[k];
        OBJECT* object = nullptr;
        switch (e.type) {
        case OLD_FIGURE_PANEL_TYPE:
        case OLD_FIGURE_PANEL_2_TYPE:
        case GENERAL_DIAMOND_PANEL_TYPE:
            object = PanelObject(entries, e, OLD_FIGURE_FIRST, false);
            break;
        case OLD_DEFECT_PANEL_TYPE:
            object = PanelObject(entries, e, GROUP_DEFECT_TYPE, true);
            break;
        case OLD_LAYER_PANEL_TYPE:
            object = PanelObject(entries, e, OBJECT_LAYER_TYPE, true);
            break;
        // This type shows no object, so it passes the test below with a null one.
        case OLD_TYPED_PANEL_TYPE:
            break;
        default:
            continue;  // 0x042A and the other records open nothing
        }
        // No message here: a panel whose object could not be loaded is simply not opened.
        if (e.type != OLD_TYPED_PANEL_TYPE && !object)
            continue;
        OLD_PANEL record;
        if (!ReadOldRecord(file, e, [&](RECORD_INPUT& in) { record = ReadOldPanel(in, e.type, e.size); })) {
            OldProjectMessage(OldSizeMessage("ANALYSIS PANEL"));
            continue;
        }
        // Tested after the record is read, so a wrong size is reported even when no opener is
        // installed.
        if (!gPanelOpener)
            continue;
        const int32_t* w = record.words;
        if (e.type == OLD_TYPED_PANEL_TYPE)
            gPanelOpener(nullptr, e.type, w[0], w[1], record.text);
        else
            gPanelOpener(object, e.type, w[0] + w[3] / 2, w[1] + 8, record.text);
    }
}

}  // namespace

namespace {

// Opens the file and checks its magic; false (reported when it cannot be
// opened) otherwise.
bool HasOldMagic(int fd)
{
    char magic[8];
    // The length test comes first, so a file shorter than 8 bytes is never compared against
    // unfilled bytes. Letter case does not matter.
    return ::read(fd, magic, 8) == 8 && ::strncasecmp(magic, kOldMagic, 8) == 0;
}

bool OpenOldFile(const char* path, FileHandle& fd)
{
    fd.fd = path ? OpenFileRead(path) : -1;
    if (fd.fd < 0) {
        OldProjectMessage(std::string("Cannot open file ") + (path ? path : ""));
        return false;
    }
    // A file that opens but has another magic is refused without a message.
    return HasOldMagic(fd.fd);
}

}  // namespace

GROUP_DEFECT* BuildOldGroupDefect(const OLD_GROUP_DEFECT& record)
{
    auto* built = new GROUP_DEFECT();
    built->setName(record.name.c_str());
    built->placement = record.placement;
    // Leaves only the record's points in the defect, whatever the constructor put there.
    built->removeAllPoints();
    for (const DEVORU& p : record.points)
        built->addPoint(p);
    // The stored bytes go in swapped within each pair: 10, 20, 30, 40 become (20, 10) here and
    // (40, 30) in the next call.
    built->setColours(record.colours[1], record.colours[0]);
    built->setColours2(record.colours[3], record.colours[2]);
    return built;
}

bool IsOldProjectFile(const char* path)
{
    FileHandle fd(path ? OpenFileRead(path) : -1);
    // Stays silent on failure, unlike OpenOldFile, so it can be used to probe a file's kind.
    return fd.fd >= 0 && HasOldMagic(fd.fd);
}

void SetOldActionBuilders(const OLD_ACTION_BUILDERS& builders)
{
    gActionBuilders = builders;
}

void SetOldPanelOpener(OLD_PANEL_OPENER opener)
{
    gPanelOpener = opener;
}

int OpenOldProjectFile(const char* path)
{
    FileHandle fd(-1);
    if (!OpenOldFile(path, fd))
        return 0;
    FILE_STREAM file(fd.fd);
    std::vector<OLD_PROJECT_ENTRY> entries;
    // Reports the reason and gives the 0 that the caller returns.
    const auto refuse = [path](const char* reason) {
        OldProjectMessage(std::string("Cannot load project '") + path + "': " + reason);
        return 0;
    };
    if (!ReadOldProjectDirectory(file, entries))
        return refuse("its directory does not fit the file");
    // Everything is read beside the open project, which then goes: a file
    // of which nothing could be read leaves it as it was.
    std::vector<std::string> held;
    // Clears the global pointer even when a pass throws; otherwise it would go on pointing at the
    // local vector after this function has ended.
    struct Holding {
        explicit Holding(std::vector<std::string>* h) { gHeldOldMessages = h; }
        ~Holding() { gHeldOldMessages = nullptr; }
    } holding(&held);
    ReadFigures(file, entries);
    ReadDefectsAndLayers(file, entries);
    ReadActions(file, entries);
    // Direct output must be back before anything below reports: a refusal has to reach the
    // terminal, and the replay loop would otherwise append to the vector it walks.
    gHeldOldMessages = nullptr;
    std::unordered_set<const OBJECT*> made;
    for (const OLD_PROJECT_ENTRY& e : entries)
        if (e.object)
            made.insert(e.object);
    // Refused only if figures were listed and no object at all came out. A directory without
    // figure entries is accepted, and the open project is cleared for it.
    if (made.empty() && std::any_of(entries.begin(), entries.end(), [](const OLD_PROJECT_ENTRY& e) {
            return IsOldFigure(e.type);
        }))
        return refuse("none of its figures could be read");
    // The new objects already exist beside the old project, so they are named here as the ones to
    // keep.
    ClearProjectKeeping(made);
    for (const std::string& message : held)
        OldProjectMessage(message);
    // Opened after the clearing, since panels are not in the set of objects to keep.
    OpenOldPanels(file, entries);
    return 1;
}

// ---- Defect library -------------------------------------------------------------------------

OBJECT DefectLibrary;

namespace {

constexpr char kLibraryEntryTag[4] = {'D', 'L', 'E', '1'};

OBJECT* NewLibraryEntry()
{
    return new DEFECT_LIBRARY_ENTRY;
}

}  // namespace

DEFECT_LIBRARY_ENTRY::DEFECT_LIBRARY_ENTRY() : defect(nullptr) {}

DEFECT_LIBRARY_ENTRY::DEFECT_LIBRARY_ENTRY(GROUP_DEFECT* defect, const std::string& name)
    : defect(defect), name(name)
{
}

DEFECT_LIBRARY_ENTRY::~DEFECT_LIBRARY_ENTRY()
{
    // The entry owns its defect, so a defect given to the constructor must not be deleted
    // elsewhere.
    delete defect;
}

int DEFECT_LIBRARY_ENTRY::getType() const
{
    return DEFECT_LIBRARY_ENTRY_TYPE;
}

const char* DEFECT_LIBRARY_ENTRY::getName() const
{
    return name.c_str();
}

const char* DEFECT_LIBRARY_ENTRY::getTypeName() const
{
    return "DEFECT_LIBRARY_ENTRY";
}

int DEFECT_LIBRARY_ENTRY::getSize(STREAM& stream)
{
    // Has to match write part by part: tag, name, 4-byte kind, then the defect if there is one. A
    // change to one needs the same change in the other.
    return 4 + stream.sizeofString(name.c_str()) + 4 + (defect ? defect->getSize(stream) : 0);
}

void DEFECT_LIBRARY_ENTRY::write(STREAM& stream)
{
    stream.write(kLibraryEntryTag, 4);
    stream.writeString(name.c_str());
    // Kind 0 stands for an entry without a defect, and read accepts it as such.
    WriteI32(stream, defect ? defect->getType() : 0);
    if (defect)
        defect->write(stream);
}

void DEFECT_LIBRARY_ENTRY::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    char* text = nullptr;
    stream.readString(text);
    std::string newName(text ? text : "");
    // readString hands over an array that the caller must free; a null one has become an empty
    // name.
    delete[] text;
    const int32_t kind = ReadI32(stream);
    // The defect is read into a separate object first. If the kind is unknown or the stream
    // throws, the copy is freed and the entry keeps its old defect and name.
    std::unique_ptr<GROUP_DEFECT> copy;
    if (kind == GROUP_DEFECT_TYPE)
        copy = std::make_unique<GROUP_DEFECT>();
    else if (kind == ELLIPSE_DEFECT_TYPE)
        copy = std::make_unique<ELLIPSE_DEFECT>();
    else if (kind != 0)
        ThrowStreamError();
    if (copy)
        copy->read(stream);
    delete defect;
    defect = copy.release();
    name = std::move(newName);
}

void DEFECT_LIBRARY_ENTRY::awake()
{
    LINK_LOCK lock;
    // Checked first, so that waking an entry already in the library does not link it twice.
    if (!FindLinkTo(&DefectLibrary, this))
        LinkObjects(&DefectLibrary, this);
}

void RegisterDefectLibraryType()
{
    RegisterObjectType(&NewLibraryEntry, DEFECT_LIBRARY_ENTRY_TYPE, "Defect library entry", 0);
}

int ReadDefectLibraryFile(OBJECT* library, const char* path)
{
    FileHandle fd(-1);
    if (!library || !OpenOldFile(path, fd))
        return 0;
    FILE_STREAM file(fd.fd);
    std::vector<OLD_PROJECT_ENTRY> entries;
    if (!ReadOldProjectDirectory(file, entries))
        return 0;
    for (const OLD_PROJECT_ENTRY& e : entries) {
        if (e.type != DEFECT_LIBRARY_ENTRY_TYPE)
            continue;
        // Read up to the end of the file, so that a record whose stored
        // size is wrong still gives its entry; the size is then compared.
        std::string name;
        bool withDefect = false;
        bool read = false;
        OLD_GROUP_DEFECT record;
        if (!e.damaged && SeekOldRecord(file, e)) {
            try {
                RECORD_INPUT in(file);
                // Only this tag announces a defect after the name; with any other, the entry has a
                // name alone.
                withDefect = Tag(in) == "GDS1";
                name = in.text();
                if (withDefect)
                    record = ReadOldGroupDefect(in);
                read = true;
            } catch (const _ErrorState&) {
                // A defect read halfway must not be built. The entry is still added below, with
                // the name if that had been read.
                withDefect = false;
            }
        }
        // The position after reading must be exactly the stored end: offset 400 with size 120
        // means 520. A mismatch is reported, but the entry is kept.
        if (!read || file.tell() != int64_t(e.offset) + int64_t(e.size))
            OldProjectMessage("Problems with size, row 514");
        LinkObjects(library,
                    new DEFECT_LIBRARY_ENTRY(read && withDefect ? BuildOldGroupDefect(record) : nullptr, name));
    }
    return 1;
}
