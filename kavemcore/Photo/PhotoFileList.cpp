/*
 * Keeps the photo files of the current folder as name entries linked to one registry object. A
 * scan empties the registry, links a new entry for each file that IsPhotoFile accepts, sets the
 * scanned flag and then refreshes the panels.
 */
#include "Photo/PhotoFileList.h"

#include "Photo/ProjectPhotoList.h"

#include "glue_vc/Text.h"
#include "mainlib/FileLists.h"

#include <cctype>
#include <cstring>

constinit OBJECT PhotoFileRegistry;

namespace {

int gScanned = 0;

}  // namespace

PHOTO_FILE_ENTRY::PHOTO_FILE_ENTRY(const char* name) : OBJECT(OBJECT_DELETE_UNLINKED), name_(StrDup(name)) {}

PHOTO_FILE_ENTRY::~PHOTO_FILE_ENTRY()
{
    delete[] name_;
}

int PHOTO_FILE_ENTRY::getType() const
{
    return PHOTO_FILE_ENTRY_TYPE;
}

const char* PHOTO_FILE_ENTRY::getName() const
{
    return name_;
}

void PHOTO_FILE_ENTRY::setName(const char* name)
{
    // Copied before the old text is freed, so name may be the entry's own current name.
    char* copy = StrDup(name);
    delete[] name_;
    name_ = copy;
}

int IsPhotoFile(FIND_RECORD* record)
{
    if (!record)
        return 0;
    if (record->data.size == RAW_PHOTO_FILE_SIZE)
        return 1;
    const char* name = record->data.name;
    // "photo1.bmp" passes; "longphoto.bmp" has its dot in tenth place and fails. The && chain
    // below stops at the terminator of a short extension.
    const char* dot = static_cast<const char*>(std::memchr(name, '.', strnlen(name, 9)));
    if (!dot)
        return 0;
    return std::tolower(static_cast<unsigned char>(dot[1])) == 'b' &&
                   std::tolower(static_cast<unsigned char>(dot[2])) == 'm' &&
                   std::tolower(static_cast<unsigned char>(dot[3])) == 'p'
               ? 1
               : 0;
}

void ScanPhotoFolder()
{
    for (;;) {
        OBJECT* entry = nullptr;
        {
            // The lock covers only the lookup and is released before the delete.
            LINK_LOCK hold;
            if (OBJECT_LINK* link = PhotoFileRegistry.findLinkOfType(PHOTO_FILE_ENTRY_TYPE))
                entry = link->target();
        }
        if (!entry)
            break;
        delete entry;
    }
    CollectFileNames(&PhotoFileRegistry, &IsPhotoFile, "*.*");
    // Set before the refresh, so a panel that asks during it already gets 1.
    gScanned = 1;
    RefreshPhotoListPanels();
}

int IsPhotoFolderScanned()
{
    return gScanned;
}

int CollectFileNames(OBJECT* owner, int (*filter)(FIND_RECORD* record), const char* pattern)
{
    if (!owner)
        return 0;
    return ForEachListedFile(filter, pattern, [&](const FIND_RECORD& record) {
        LinkObjects(owner, new PHOTO_FILE_ENTRY(record.data.name));
    });
}
