/*
 * Implements folder and project entry objects that own their texts, looks up file types by
 * extension, fits boxes onto the screen and keeps the disk list. Stored paths use backslashes
 * throughout, and changeDir edits them as text without asking the file system. The disk list is
 * one null-ended array of owned copies; the setdisk and adddisk commands gather their entries and
 * swap in a whole new array through ReplaceDiskList.
 */
#include "mainlib/FolderObjects.h"

#include "mainlib/StationRoot.h"
#include "mainlib/Console.h"
#include "mainlib/ScreenBitmap.h"
#include "glue_vc/Text.h"
#include "platform/Paths.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/TerminalOutput.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Replaces *slot by a copy of text (null stays null).
void ReplaceText(char*& slot, const char* text)
{
    // The copy is made before the old text is freed, so the new text may be the old one or a part
    // of it, as in setPath(getPath()).
    char* copy = StrDup(text);
    delete[] slot;
    slot = copy;
}

}  // namespace

// ---- Directory --------------------------------------------------------------------------------

Directory::Directory() : OBJECT(0), attributes(0), icon(nullptr), path_(nullptr), displayName_(nullptr) {}

Directory::~Directory()
{
    delete[] path_;
    delete[] displayName_;
    ReleaseScreenBitmap(icon);
}

int Directory::getType() const
{
    return DIRECTORY_TYPE;
}

const char* Directory::getName() const
{
    return displayName_;
}

void Directory::setName(const char* name)
{
    ReplaceText(displayName_, name);
}

void Directory::setPath(const char* path)
{
    ReplaceText(path_, path);
}

const char* Directory::getPath() const
{
    return path_ ? path_ : "";
}

void Directory::changeDir(const char* name)
{
    if (!name || std::strcmp(name, ".") == 0)
        return;
    if (std::strcmp(name, "..") == 0) {
        if (!path_)
            return;
        char* cut = std::strrchr(path_, '\\');
        if (!cut)
            return;
        // The root keeps its backslash.
        cut[cut == path_ ? 1 : 0] = '\0';
        return;
    }
    const std::string old = getPath();
    std::string joined = old;
    // A path that already ends in a backslash (the root) takes the name
    // as it is; "\\x" would be a network name.
    if (!old.empty() && old.back() != '\\')
        joined += '\\';
    joined += name;
    setPath(joined.c_str());
}

void Directory::loadIcon()
{
    // An icon already present is kept. When the loader gives null, icon stays null and the next
    // call tries again.
    if (!isFolder() || icon)
        return;
    const std::string path = std::string(getPath()) + "\\_Dir.bmp";
    icon = LoadIconBitmap(path.c_str());
}

// ---- PROJECT_ENTRY ------------------------------------------------------------------------

PROJECT_ENTRY::PROJECT_ENTRY(Directory* folderObject, const char* name, int type, int objectId, int objectVersion)
    : OBJECT(0),
      folder(folderObject),
      picture(nullptr),
      typeCode(type),
      id(objectId),
      version(objectVersion),
      name_(StrDup(name))
{
}

PROJECT_ENTRY::~PROJECT_ENTRY()
{
    delete[] name_;
    ReleaseScreenBitmap(picture);
}

int PROJECT_ENTRY::getType() const
{
    return PROJECT_ENTRY_TYPE;
}

const char* PROJECT_ENTRY::getName() const
{
    return name_;
}

void PROJECT_ENTRY::setName(const char* name)
{
    ReplaceText(name_, name);
}

Directory* GetDirectoryOf(const PROJECT_ENTRY* entry)
{
    return entry ? entry->folder : nullptr;
}

// ---- File names and types ---------------------------------------------------------------

const char* GetFileExtension(const char* text)
{
    if (!text)
        return nullptr;
    const char* end = text + std::strlen(text);
    // The test comes before the step back, so the characters looked at are the last five. "a.mmd"
    // gives "mmd" and "a.jpeg" gives "jpeg", but in "a.html5" the dot is sixth from the end and
    // the result is the empty text.
    for (const char* p = end; p > text && end - p < 5;) {
        --p;
        if (*p == '.')
            return p + 1;
    }
    return end;
}

// The number of rows must match FILE_TYPE_COUNT: too many do not compile, and too few leave rows
// with a null extension that FindFileType would pass to the comparison. A null command, as for
// "mmp", marks a type that no command opens.
constinit const FILE_TYPE FileTypes[FILE_TYPE_COUNT] = {
    {"txt", "read", "TXT.BMP"},
    {"dat", "read", "DAT.BMP"},
    {"ini", "read", "INI.BMP"},
    {"cpp", "read", "CPP.BMP"},
    {"h", "read", "H.BMP"},
    {"frm", "initdiamondform", "FRM.BMP"},
    {"doc", "readdoc", "DOC.BMP"},
    {"mmd", "load", "MMD.BMP"},
    {"mmp", nullptr, "MMP.BMP"},
    {"bmp", "loadbmp", "BMP.BMP"},
};

const FILE_TYPE* FindFileType(const char* fileName)
{
    const char* extension = GetFileExtension(fileName);
    if (!extension)
        return nullptr;
    // A name without an extension arrives here as the empty text, equals no row and ends in null.
    for (const FILE_TYPE& row : FileTypes)
        if (StrCompareNoCase(row.extension, extension) == 0)
            return &row;
    return nullptr;
}

// ---- Screen placement ---------------------------------------------------------------------

void ClampToScreen(int* x, int* y, int width, int height)
{
    // The last column and row that still lie on the screen. On a screen 1024 wide, a box 200 wide
    // centred at 1000 would reach 1100, beyond 1023, so *x becomes 923.
    const int right = GetScreenWidth() - 1;
    const int bottom = GetScreenHeight() - 1;
    const int half = width / 2;
    // The left edge wins over the right one on a box wider than the screen.
    if (*x + half > right)
        *x = right - half;
    if (*x - half < 0)
        *x = half;
    *y -= height / 2;
    // From here *y is the top edge, and the box's last row is *y + height - 1. On a screen 768
    // high, a box 100 high with its top at 710 would end at 809, so the top moves to 668 and the
    // last row is 767.
    if (*y + height - 1 > bottom)
        *y = bottom - height + 1;
    // Tested last, so a box taller than the screen keeps its top visible and runs over the bottom.
    if (*y < 0)
        *y = 0;
}

// ---- Disk list ----------------------------------------------------------------------------

namespace {

char** gDiskList = nullptr;

// Frees the list when the library goes.
struct DiskListOwner {
    ~DiskListOwner() { FreeDiskList(); }
} gDiskListOwner;

// The new array is complete before the old one is freed, because AddToDiskList passes pointers to
// the old list's own texts. Freeing first would leave those entries dangling.
void ReplaceDiskList(const std::vector<const char*>& entries)
{
    char** list = new char*[entries.size() + 1];
    for (std::size_t i = 0; i < entries.size(); ++i)
        list[i] = StrDup(entries[i]);
    // The extra slot holds the ending null. Without entries the list is an array with just that
    // null, not a null pointer.
    list[entries.size()] = nullptr;
    FreeDiskList();
    gDiskList = list;
}

// Exactly two characters with a colon second: "D:" matches, while "D:\data" does not and stays a
// valid entry.
bool IsPlainDriveName(const char* word)
{
    return std::strlen(word) == 2 && word[1] == ':';
}

int SetDiskCommand(int argc, char** argv)
{
    // Drive names mean nothing here: each is passed over, and told.
    for (int i = 1; i < argc; ++i)
        if (argv[i] && IsPlainDriveName(argv[i]))
            error_printf("setdisk: %s is a drive name, which this system has not; passed over.\n", argv[i]);
    // argv[0] is the command's own name, so the list gets only the words after it.
    SetDiskList(argc - 1, argv + 1);
    return 0;
}

int AddDiskCommand(int argc, char** argv)
{
    AddToDiskList(argc - 1, argv + 1);
    return 0;
}

CommandBinding gFolderObjectsBindings[] = {
    {"setdisk", &SetDiskCommand},
    {"adddisk", &AddDiskCommand},
};

}  // namespace

// The array and its texts are good only until the list is next set, extended or freed, since each
// of these deletes them.
char* const* GetDiskList()
{
    return gDiskList;
}

void SetDiskList(int count, const char* const* words)
{
    std::vector<const char*> entries;
    // The file browser's starting folder first, when the station set one.
    const char* start = GetStartingFolder();
    if (start && *start)
        entries.push_back(start);
    // The program's folder in the stored form.
    std::string program = platform::programDir();
    // entries keeps a bare pointer into program, so the text is changed before the pointer is
    // taken, and program has to live until ReplaceDiskList has copied it.
    std::replace(program.begin(), program.end(), '/', '\\');
    if (!program.empty() && program.size() < DISK_PATH_SIZE)
        entries.push_back(program.c_str());
    for (int i = 0; i < count; ++i)
        if (words[i] && !IsPlainDriveName(words[i]))
            entries.push_back(words[i]);
    ReplaceDiskList(entries);
}

void AddToDiskList(int count, const char* const* words)
{
    std::vector<const char*> entries;
    // Existing entries come first and keep their order. A null list is skipped, so adddisk also
    // works before any setdisk.
    for (char* const* p = gDiskList; p && *p; ++p)
        entries.push_back(*p);
    for (int i = 0; i < count; ++i)
        if (words[i])
            entries.push_back(words[i]);
    ReplaceDiskList(entries);
}

void FreeDiskList()
{
    if (!gDiskList)
        return;
    for (char** p = gDiskList; *p; ++p)
        delete[] *p;
    delete[] gDiskList;
    // The null makes a second call do nothing, which matters because both ReplaceDiskList and the
    // owner object's destructor call this.
    gDiskList = nullptr;
}
