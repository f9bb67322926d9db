#pragma once
// The photo files of the current folder: one PHOTO_FILE_ENTRY per file
// that looks like a photo, linked to PhotoFileRegistry. The photo list
// panel shows them.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "glue_vc/Files.h"

enum : int {
    PHOTO_FILE_ENTRY_TYPE = 1283,
    RAW_PHOTO_FILE_SIZE = 512 * 512,
};

// The name of a photo file. It goes with its last link.
class KAVEM_API PHOTO_FILE_ENTRY : public OBJECT {
public:
    // Keeps a copy of name (null: none).
    explicit PHOTO_FILE_ENTRY(const char* name);
    ~PHOTO_FILE_ENTRY() override;

    int getType() const override;
    const char* getName() const override;
    // Replaces the copy.
    void setName(const char* name) override;

private:
    char* name_;
};

// Every photo file found by the last scan is linked to it.
KAVEM_API extern OBJECT PhotoFileRegistry;

// 1 for an entry of exactly 262,144 bytes (a raw 512 x 512 photo), or one
// whose name has its first dot among its first nine characters with the
// letters b, m, p (either case) right after it; else 0.
KAVEM_API int IsPhotoFile(FIND_RECORD* record);

// Each entry of pattern that the filter accepts becomes a new
// PHOTO_FILE_ENTRY linked to owner (it goes with its last link). Answers the
// number made.
KAVEM_API int CollectFileNames(OBJECT* owner, int (*filter)(FIND_RECORD* record), const char* pattern);

// Deletes every entry of the registry, links one per photo file of the
// current folder, marks the folder scanned and refreshes the photo list
// panels.
KAVEM_API void ScanPhotoFolder();
// 1 once a scan has run.
KAVEM_API int IsPhotoFolderScanned();
