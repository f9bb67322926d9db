#pragma once
// Cutting lists: per list the cuttings a planner may use, each with an
// expected yield interval and the main ("white", bit 0) and additional
// ("black", bit 1) list marks; a process-wide collection of named lists
// with a current one, stored inside the station's settings record.
//
// Stored form (section header of three sections, newest first):
//   3: u32 list count L; per list u32 n and the n entries' yieldMax (f64);
//   2: u32 L, u32 current index (-1: none); per list its name (stream text)
//      and an entry block;
//   1: the current list's entry block (count 0 when none).
// Entry block: u32 count; per entry u32 flags, f64 yieldMin, name.
//
// Main thread; no lock.

#include "KavemApi.h"
#include "document/ObjectNames.h"

#include <cstdint>
#include <vector>

class DIAMOND_STORAGE;
class PtrArray;
class STREAM;

enum : uint32_t {
    CUTTING_MAIN_LIST = 1,
    CUTTING_ADDITIONAL_LIST = 2,
};

// One cutting of a list with its yield interval. The stored diamond of
// the cutting is looked up on first demand and kept; a failed look-up is
// remembered and not repeated.
class KAVEM_API CuttingListItem {
public:
    // Copies the name (null allowed); takes over the stored diamond.
    CuttingListItem(const char* name, double yieldMin, double yieldMax, DIAMOND_STORAGE* storage);
    CuttingListItem(const CuttingListItem&) = delete;
    CuttingListItem& operator=(const CuttingListItem&) = delete;
    virtual ~CuttingListItem();

    virtual double yieldMin();
    virtual double yieldMax();
    virtual const char* name();
    // The kept stored diamond, else a new one of the registered cutting of
    // that name (kept); null when there is none.
    virtual DIAMOND_STORAGE* storage();

    // The kept stored diamond only (no look-up); null when none.
    DIAMOND_STORAGE* storedDiamond() const { return storage_; }
    void setYieldMin(double v) { yieldMin_ = v; }
    void setYieldMax(double v) { yieldMax_ = v; }

protected:
    char* name_;
    double yieldMin_;
    double yieldMax_;
    DIAMOND_STORAGE* storage_;
    bool unavailable_ = false;
};

// The expected maximum yield of a cutting by its name (case ignored):
// "Prince" 0.92, "Brilliant" 0.62, "Pear" and "Marquise" 0.65, else 1.0.
KAVEM_API double DefaultYieldMax(const char* name);

// A cutting of a list: named by the cutting, with its list marks.
class KAVEM_API CUTTING_ENTRY : public NAMED_OBJECT, public CuttingListItem {
public:
    // A negative or not-a-number yieldMax takes the name default.
    CUTTING_ENTRY(const char* name, uint32_t flags, double yieldMin, double yieldMax, DIAMOND_STORAGE* storage);
    // Both yields -1.
    CUTTING_ENTRY(const char* name, DIAMOND_STORAGE* storage, uint32_t flags);

    // The entry's object name.
    const char* name() override;

    uint32_t flags;
};

// A named list that owns its entries.
class KAVEM_API CUTTING_LIST : public NAMED_OBJECT {
public:
    explicit CUTTING_LIST(const char* name) : NAMED_OBJECT(name) {}
    ~CUTTING_LIST() override;

    // Takes the entry over.
    void add(CUTTING_ENTRY* entry) { entries.push_back(entry); }
    void clear();

    std::vector<CUTTING_ENTRY*> entries;
};

// The collection and its current list (null when none).
KAVEM_API const std::vector<CUTTING_LIST*>& CuttingLists();
KAVEM_API CUTTING_LIST* CurrentCuttingList();

// Appends the list; the collection owns it from then on.
KAVEM_API void AddCuttingList(CUTTING_LIST* list);
// Makes a list of the collection (or none) current; another list is
// ignored.
KAVEM_API void SetCurrentCuttingList(CUTTING_LIST* list);
// Takes the list out of the collection (the caller's from then on); when
// it was current, the first remaining list (or none) becomes current.
// False, nothing changed, for a list not in the collection.
KAVEM_API bool TakeCuttingList(CUTTING_LIST* list);

// New items (the caller's, see DeleteCuttingListItems) of the current
// list's entries whose flags share a bit with request bits 0-1 and none
// with request bits 2-3 (shifted down by 2), without stored diamonds.
KAVEM_API PtrArray* ListCuttingInformationItems(int request);
// Deletes the items and the array; null is allowed.
KAVEM_API void DeleteCuttingListItems(PtrArray* items);
// "Standard cutting list" (current: Brilliant, Pear, Marquise, Prince)
// and "Brilliant" (one entry).
KAVEM_API void ResetCuttingLists();
KAVEM_API void ClearCuttingLists();
// A current list, "Standard cutting list" appended when there is none.
KAVEM_API void EnsureCurrentCuttingList();
KAVEM_API void FillStandardCuttingList();
KAVEM_API void ClearCurrentCuttingList();
// One default entry per registered cutting, named by its title.
KAVEM_API void FillFullCuttingList();
// Appends a copy of every list (names and flags, yields 0) to out;
// answers the number of lists.
KAVEM_API int CopyCuttingLists(std::vector<CUTTING_LIST*>& out);
// Deletes the lists and empties the array.
KAVEM_API void DeleteObjectsOfArray(std::vector<CUTTING_LIST*>& lists);

// The stored form. Reading builds the new collection apart and takes it
// in only when the record was read whole; a short record, or a count that
// cannot fit in its section, throws the stream error with the collection
// as it was.
KAVEM_API void ReadCuttingLists(STREAM& stream);
KAVEM_API void WriteCuttingLists(STREAM& stream);
KAVEM_API int CuttingListsSize(STREAM& stream);
// Refreshes the open cutting-information panels (type 1115) through the
// hook those panels install; nothing without one.
KAVEM_API void RefreshCuttingListPanels();
// Returns the hook it replaces; null refreshes nothing.
typedef void (*CUTTING_LIST_PANELS_REFRESH)();
KAVEM_API CUTTING_LIST_PANELS_REFRESH SetCuttingListPanelsRefreshHook(CUTTING_LIST_PANELS_REFRESH hook);
