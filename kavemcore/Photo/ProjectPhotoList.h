#pragma once
// The photo files of a project: PROJECT_PHOTO_LIST, one per project
// (linked to the process objects, so that a project save keeps it),
// holds their names in order and is stored as record "PPL1". Also the
// record object of three integer pairs (type 1282) and the registration of
// the photo objects' types.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/LinkList.h"
#include "mainlib/Object.h"

#include <cstdint>

enum : int {
    PROJECT_PHOTO_LIST_TYPE = 1317,
    INT_PAIRS_RECORD_TYPE = 1282,
};

class KAVEM_API PROJECT_PHOTO_LIST : public OBJECT {
public:
    // Linked to the process objects.
    PROJECT_PHOTO_LIST();
    // Deletes its entries.
    ~PROJECT_PHOTO_LIST() override;

    int getType() const override;
    const char* getTypeName() const override;  // "PROJECT_PHOTO_LIST"

    // "PPL1", the slot count, then each slot's name as a stream text
    // ("empty" for a slot whose entry is gone).
    int getSize(STREAM& stream) override;
    // The tag is not checked. Every name is read before any entry is
    // appended; a count that cannot fit the record is the stream error.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    // The entry named name (ignoring case), or null.
    OBJECT* find(const char* name) const;
    // Appends a new entry unless find finds the name (or name is null).
    void addName(const char* name);
    // Takes the found entry out and deletes it.
    void removeName(const char* name);
    // The slots in order: an entry, or null for one that is gone.
    int count() const { return entries_.getCount(); }
    OBJECT* entry(int i) const { return entries_.get(i); }

private:
    LinkList entries_;
};

// The project's list: the first one linked to the process objects, else a
// new one.
KAVEM_API PROJECT_PHOTO_LIST* GetProjectPhotoList();

// Once the folder was scanned, an entry of the name joins the photo file
// registry when it has none (ignoring case); then the name joins the
// project's list and the open photo list panels are refreshed. For the
// photo files a project saves.
KAVEM_API void AddPhotoToProject(const char* name);

// What refreshes the open photo list panels (the panels install it); null:
// none.
typedef void (*PHOTO_LIST_REFRESH)();
KAVEM_API void SetPhotoListRefresh(PHOTO_LIST_REFRESH refresh);
KAVEM_API void RefreshPhotoListPanels();

// Three pairs of signed 32-bit integers (all 0 at first), set and read as
// a whole; stored as the six integers. Goes with its last link.
class KAVEM_API INT_PAIRS_RECORD : public OBJECT {
public:
    INT_PAIRS_RECORD();

    int getType() const override;
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    void get(int32_t values[6]) const;
    void set(const int32_t values[6]);

private:
    int32_t values_[6] = {};
};

// Registers 1285 "Photo name", 1317 "Photo list" and 1282 with the object
// types (once).
KAVEM_API void RegisterPhotoListTypes();
