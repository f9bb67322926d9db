#pragma once
// Older project files ("TITLE 01"), read only. The file is interpreted by
// this reader: it knows figure, group defect, layer, action window and
// panel records and builds current objects from them.
//
// Layout, integers little-endian: "TITLE 01" (8 bytes, any case), u32
// entry count N, u32 (not used), then N directory entries of 20 bytes
// {u32 record offset, u32 (not used), u32 type code, u32 record size, u32
// link count L} each followed by L links of 8 bytes {u32 kind, u32 entry
// number}. Entries are numbered from 1 starting at the file's last entry;
// in memory slot k - 1 holds entry k. Strings are a u32 length and that
// many bytes.
//
// Every record is read through a bounded reader held to its size: a count
// that passes the record, a short record or a link number outside 1..N
// reports the section's size message and skips the entry. Messages are
// terminal lines in colour 139. Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/FileStream.h"
#include "mainlib/Object.h"
#include "document/RecordInput.h"

#include <cstdint>
#include <string>
#include <vector>

class GROUP_DEFECT;
class OBJECT;

enum : int { OLD_PROJECT_MESSAGE_COLOUR = 139 };

struct OLD_PROJECT_LINK {
    uint32_t kind;
    uint32_t entry;  // 1..N
};

struct OLD_PROJECT_ENTRY {
    uint32_t offset = 0;
    uint32_t type = 0;
    uint32_t size = 0;
    std::vector<OLD_PROJECT_LINK> links;
    // A link number outside 1..N or a record past the end of the file.
    bool damaged = false;
    OBJECT* object = nullptr;  // built for the entry; not owned
};

// The directory of an open "TITLE 01" file (the magic already read), in
// slot order (slot 0: the file's last entry). False, with entries empty,
// when the header or the directory does not fit the file.
KAVEM_API bool ReadOldProjectDirectory(FILE_STREAM& file, std::vector<OLD_PROJECT_ENTRY>& entries);

// The entry a link names; null outside 1..N.
KAVEM_API OLD_PROJECT_ENTRY* OldLinkedEntry(std::vector<OLD_PROJECT_ENTRY>& entries, const OLD_PROJECT_LINK& link);

// Runs parse on the entry's record held to its size. True when the entry
// is sound, parse did not throw and read the record exactly.
template <class PARSE>
bool ReadOldRecord(FILE_STREAM& file, const OLD_PROJECT_ENTRY& entry, PARSE&& parse);

// ---- Records ----------------------------------------------------------------------------

// The part every figure record begins with.
struct OLD_FIGURE_HEAD {
    char tag[4] = {};
    std::string name;
    uint32_t values[2] = {};
    BASIS placement;
    int32_t colour = 251;
    std::vector<uint16_t> sideColours;  // only with a tag above "FE01"
};
KAVEM_API OLD_FIGURE_HEAD ReadOldFigureHead(RECORD_INPUT& in);

// A group defect record.
struct OLD_GROUP_DEFECT {
    std::string name;
    uint8_t colours[4] = {};
    BASIS placement;
    std::vector<DEVORU> points;
};
KAVEM_API OLD_GROUP_DEFECT ReadOldGroupDefect(RECORD_INPUT& in);

struct OLD_LAYER {
    std::string name;
    PLANE plane1, plane2;
};
KAVEM_API OLD_LAYER ReadOldLayer(RECORD_INPUT& in);

// An action window record; without the tag "CN01" the kind is 0 and the
// sizes 256.
struct OLD_ACTION {
    bool extended = false;
    uint32_t kind = 0;
    uint32_t sizes[2] = {256, 256};
    BASIS placement;
    std::string name;
    int32_t rectangle[4] = {};
    std::string title;
};
KAVEM_API OLD_ACTION ReadOldAction(RECORD_INPUT& in);

// A panel position (also the action sphere control): tag and four words;
// type 0x042A has 24 more bytes, type 0x0481 a text when the record is
// longer than 20 bytes.
struct OLD_PANEL {
    int32_t words[4] = {};
    std::string text;
};
KAVEM_API OLD_PANEL ReadOldPanel(RECORD_INPUT& in, uint32_t type, uint32_t size);

// How action records become windows: the panel layer builds the scene
// window of an action record (null: none), and in it the window control of
// the linked control record holding the objects (in the order given).
struct OLD_ACTION_BUILDERS {
    OBJECT* (*window)(const OLD_ACTION& action) = nullptr;
    OBJECT* (*control)(OBJECT* window, const OLD_PANEL& control, const std::vector<OBJECT*>& objects) = nullptr;
};
// Replaces the builders; empty ones build nothing.
KAVEM_API void SetOldActionBuilders(const OLD_ACTION_BUILDERS& builders);

// Panel position records (0x0420, 0x0480, 0x0481 of a figure, 0x0421 of a
// group defect, 0x0422 of a layer, 0x0428 of no object) reopen their
// panels through the opener the panel layer installs: object is the
// record's figure, defect or layer (null for 0x0428), text the stored
// text of a 0x0481 record. Null uninstalls.
typedef void (*OLD_PANEL_OPENER)(OBJECT* object, uint32_t type, int x, int y, const std::string& text);
KAVEM_API void SetOldPanelOpener(OLD_PANEL_OPENER opener);

// A new group defect without owner with the record's name, placement,
// points and colours (bytes 1, 0 the first pair, 3, 2 the second).
KAVEM_API GROUP_DEFECT* BuildOldGroupDefect(const OLD_GROUP_DEFECT& record);

// "Size write != Size read at \"<section>\"".
KAVEM_API std::string OldSizeMessage(const char* section);
// A terminal line in colour 139.
KAVEM_API void OldProjectMessage(const std::string& text);

// ---- Whole files -------------------------------------------------------------------------

// True when the file opens and begins with the older magic (any case).
KAVEM_API bool IsOldProjectFile(const char* path);

// Reads an older project into the current one: 1 when read; 0, with the
// current project untouched, when the file cannot be opened ("Cannot open
// file <path>"), lacks the magic or has a directory that cannot be read.
// The current project is cleared only once the directory was read; then
// the panel records open their panels: a figure's, defect's or layer's at
// (w0 + w3 / 2, w1 + 8), a 0x0428 panel at (w0, w1).
KAVEM_API int OpenOldProjectFile(const char* path);

// ---- Defect library --------------------------------------------------------------------

enum : int { DEFECT_LIBRARY_ENTRY_TYPE = 0x0E80 };

// One defect of the library: an owned defect copy (may be null, never
// linked to a figure) and a name. Stored in project files as record
// "DLE1": the name, the copy's type code (0 for none) and the copy's own
// record; awakened, an entry links itself to DefectLibrary.
class KAVEM_API DEFECT_LIBRARY_ENTRY : public OBJECT {
public:
    DEFECT_LIBRARY_ENTRY();
    DEFECT_LIBRARY_ENTRY(GROUP_DEFECT* defect, const std::string& name);
    ~DEFECT_LIBRARY_ENTRY() override;
    int getType() const override;
    const char* getName() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    // A copy of a type other than the two defect kinds throws the stream
    // error; the entry changes only after the whole record was read.
    void read(STREAM& stream) override;
    void awake() override;

    GROUP_DEFECT* defect;
    std::string name;
};

// The defect library: its entries are linked to it.
KAVEM_API extern OBJECT DefectLibrary;
// Registers the entry's type (storable).
KAVEM_API void RegisterDefectLibraryType();

// Links a DEFECT_LIBRARY_ENTRY to library for every entry of type 0x0E80
// of the file (the file's last entry first): tag, name and, with the tag
// "GDS1", a group defect record. A record that does not match its
// directory size still gives its entry and prints "Problems with size,
// row 514"; one that cannot be read at all gives an entry without defect
// with the same line. 0 when the file cannot be opened ("Cannot open file
// <path>"), lacks the magic or its directory cannot be read.
KAVEM_API int ReadDefectLibraryFile(OBJECT* library, const char* path);
// The same routine under the name its panel uses.
inline int LoadDefectLibrary(OBJECT* library, const char* path)
{
    return ReadDefectLibraryFile(library, path);
}

// ---- Template ----------------------------------------------------------------------------

KAVEM_API bool SeekOldRecord(FILE_STREAM& file, const OLD_PROJECT_ENTRY& entry);

template <class PARSE>
bool ReadOldRecord(FILE_STREAM& file, const OLD_PROJECT_ENTRY& entry, PARSE&& parse)
{
    if (entry.damaged || !SeekOldRecord(file, entry))
        return false;
    try {
        RECORD_INPUT in(file, entry.size);
        parse(in);
        return in.left() == 0;
    } catch (...) {
        return false;
    }
}
