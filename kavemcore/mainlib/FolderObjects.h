#pragma once
// Folders and files as document objects, the entries of a project file,
// the table of known file types, and the list of drives and folders that
// the file dialog offers for quick switching.
//
// Paths are kept in their stored form with backslashes ("\data\a.mmd");
// they become system names only at the call into the system. The root of
// the file system is "\".
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"

class ScreenBitmap;

enum : int {
    DIRECTORY_TYPE = 8194,
    PROJECT_ENTRY_TYPE = 8195,
    // Attribute bit of a folder (the engine attributes of a folder search).
    DIRECTORY_IS_FOLDER = 0x10,
    FILE_TYPE_COUNT = 10,
    DISK_PATH_SIZE = 1024,
};

// A folder or a file. Not stored in project files.
class KAVEM_API Directory : public OBJECT {
public:
    // Empty path and names, attributes 0, no icon.
    Directory();
    // Frees the texts and releases the icon.
    ~Directory() override;

    int getType() const override;
    // The display name; null when none was set.
    const char* getName() const override;
    void setName(const char* name) override;

    // Replaces the path by a copy (null: empty).
    void setPath(const char* path);
    // Never null.
    const char* getPath() const;
    void setFlags(int flags) { attributes = flags; }
    int getFlags() const { return attributes; }
    bool isFolder() const { return (attributes & DIRECTORY_IS_FOLDER) != 0; }
    bool isFile() const { return (attributes & DIRECTORY_IS_FOLDER) == 0; }

    // ".." cuts the path at its last backslash (the root "\" and a path
    // without backslash stay as they are); "." changes nothing; any other
    // name is appended after a backslash (an empty path becomes the name).
    void changeDir(const char* name);
    // A folder without an icon takes the picture "_Dir.bmp" inside it
    // through the icon loader; files get none.
    void loadIcon();
    ScreenBitmap* getIcon() const { return icon; }

    int attributes;
    ScreenBitmap* icon;  // one reference, released with the object

private:
    char* path_;
    char* displayName_;
};

// One object stored in a project file.
class KAVEM_API PROJECT_ENTRY : public OBJECT {
public:
    // The folder object is the caller's; the name is copied.
    PROJECT_ENTRY(Directory* folder, const char* name, int typeCode, int id, int version);
    // Frees the name and releases the picture.
    ~PROJECT_ENTRY() override;

    int getType() const override;
    const char* getName() const override;
    void setName(const char* name) override;

    Directory* folder;     // not owned
    ScreenBitmap* picture;  // one reference or null
    int typeCode;
    int id;
    int version;
    OBJECT links;  // holds the entry's links

private:
    char* name_;
};

// The entry's folder object; null for null.
KAVEM_API Directory* GetDirectoryOf(const PROJECT_ENTRY* entry);

// The text after the dot among the last five characters (searched from
// the end), so extensions of up to four characters; the empty text at the
// end of the name when none of them is a dot; null for null.
KAVEM_API const char* GetFileExtension(const char* text);

// A known kind of file: its extension, the console command that opens it
// (null: none) and its icon.
struct FILE_TYPE {
    const char* extension;
    const char* loadCommand;
    const char* icon;
};

KAVEM_API extern const FILE_TYPE FileTypes[FILE_TYPE_COUNT];
// The row whose extension is the name's (ignoring case); null when none.
KAVEM_API const FILE_TYPE* FindFileType(const char* fileName);

// Keeps a box of width x height centred horizontally on *x, its top at
// *y - height / 2, inside the engine screen: *x moves until both
// *x - width / 2 and *x + width / 2 lie on the screen, and *y becomes the
// box's top, moved to keep the box between the top and bottom edges.
KAVEM_API void ClampToScreen(int* x, int* y, int width, int height);

// The disk list: owned texts ended by a null pointer; null until setdisk
// or adddisk first runs.
KAVEM_API char* const* GetDiskList();
// The `setdisk` list: the file browser's starting folder (when the station
// set one), the program's folder (when it fits into 1024 bytes), then every
// word that is not a plain drive name ("D:"). Drive letters
// have no meaning here, so none is listed.
KAVEM_API void SetDiskList(int count, const char* const* words);
// The `adddisk` list: a copy of every word appended (the list is made when
// there is none).
KAVEM_API void AddToDiskList(int count, const char* const* words);
// Frees the list; null afterwards.
KAVEM_API void FreeDiskList();
