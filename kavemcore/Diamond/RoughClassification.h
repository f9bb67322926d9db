#pragma once
// The rough classification: rough groups (kinds of rough, each a list of
// cuttings with a yield interval), cutting lists, the working set joined
// from the current list and group, and the two custom-cutting sets. One
// process-wide instance; main thread, no lock.
//
// Record (section header of four sections, newest first):
//   3: empty;
//   2: the working set (cutting list with yields, no stored diamonds);
//   1: the edited and the applied custom sets (stored diamonds, no yields);
//   0: i32 rough index, the rough groups, i32 list index, the cutting lists.
// Cutting entry (three sections): 2: u8 has-yields [f64 min, f64 max];
// 1: u8 has-diamond [stored diamond record]; 0: u32 flags (bit 2 never
// stored), name.

#include "KavemApi.h"
#include "Diamond/CuttingLists.h"
#include "Diamond/RoughGroup.h"

#include <cstdint>
#include <vector>

class PtrArray;
class STREAM;

enum : uint32_t { CUTTING_NOT_IN_ROUGH_GROUP = 4 };
enum : int { ROUGH_CLASSIFICATION_TYPE = 0x200E };

// One cutting of a rough group with its expected yield interval.
class KAVEM_API ROUGH_ITEM : public NAMED_OBJECT {
public:
    ROUGH_ITEM(const char* name, double yieldMin, double yieldMax)
        : NAMED_OBJECT(name), yieldMin(yieldMin), yieldMax(yieldMax)
    {
    }
    double yieldMin;
    double yieldMax;
};

// The items of a group (null when the entry is not a ROUGH_ITEM).
KAVEM_API ROUGH_ITEM* RoughItemAt(const ROUGH_GROUP& group, size_t i);

// A stored or captured classification; owns everything it holds.
class KAVEM_API ROUGH_CLASSIFICATION : public OBJECT {
public:
    ROUGH_CLASSIFICATION();
    ~ROUGH_CLASSIFICATION() override;

    int getType() const override { return ROUGH_CLASSIFICATION_TYPE; }
    int getSize(STREAM& stream) override;
    // Reads into a fresh state and takes it in only when the record was
    // read whole; a short record, a wrong header or a count that cannot
    // fit in its section throws the stream error and leaves this as it was.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    void clear();
    void swap(ROUGH_CLASSIFICATION& other);

    std::vector<ROUGH_GROUP*> roughGroups;
    int roughIndex = -1;
    std::vector<CUTTING_LIST*> cuttingLists;
    int listIndex = -1;
    CUTTING_LIST appliedCustom{nullptr};
    CUTTING_LIST editedCustom{nullptr};
    uint8_t hasWorkingSet = 0;
    CUTTING_LIST workingSet{nullptr};
};

// Process-wide state. The rough groups are RoughGroupList().
KAVEM_API ROUGH_GROUP* CurrentRoughGroup();
KAVEM_API void SetCurrentRoughGroup(ROUGH_GROUP* group);
KAVEM_API std::vector<CUTTING_LIST*>& RoughCuttingLists();
KAVEM_API CUTTING_LIST* CurrentRoughCuttingList();
KAVEM_API void SetCurrentRoughCuttingList(CUTTING_LIST* list);
// Null until first built.
KAVEM_API CUTTING_LIST* WorkingSet();
KAVEM_API CUTTING_LIST& EditedCustomSet();
KAVEM_API CUTTING_LIST& AppliedCustomSet();
// Deletes every group, list and entry of the process-wide state.
KAVEM_API void ClearRoughClassification();

// A new group "Semipolished": one item (1.0, 1.0) per registered cutting.
KAVEM_API ROUGH_GROUP* MakeSemipolishedGroup();

// The working set from the current list and group; each name once; an
// entry missing from the group gets bit 2, yieldMin -1 and the name's
// default yieldMax.
KAVEM_API void RebuildWorkingSet();
// New items (DeleteCuttingListItems) of the working-set entries sharing a
// flag with request bits 0-1 and none of bit 2, bit 0 (request bit 2) and
// bit 1 (request bit 3).
KAVEM_API PtrArray* ListCuttingItems(int request);
// ListCuttingInformationItems when "Obsollete Cutting Information" is 1.
KAVEM_API PtrArray* ListCuttingItemsFor(int request);
// The first entry of the name (case ignored) with bit 0; null when none.
KAVEM_API CUTTING_ENTRY* FindWorkingCutting(const char* name, CUTTING_LIST* list);

// A new object (the caller's) holding copies of the live state.
KAVEM_API ROUGH_CLASSIFICATION* CaptureRoughClassification();
// Replaces the live state with copies of the object's; without a stored
// working set the working set is rebuilt. Then the views are refreshed.
KAVEM_API void InstallRoughClassification(ROUGH_CLASSIFICATION& classification);
// Default groups and lists plus copies of the cutting-information lists;
// the custom sets stay. Then the views are refreshed.
KAVEM_API void ResetRoughClassification();
// What refreshes the open views of the live state (installed by the
// panel's code; null: none), and the call of it.
KAVEM_API void SetRoughClassificationRefresher(void (*refresh)());
KAVEM_API void RefreshRoughClassificationViews();

KAVEM_API void ReadRoughClassification(STREAM& stream);
KAVEM_API void WriteRoughClassification(STREAM& stream);
KAVEM_API int RoughClassificationSize(STREAM& stream);
// The first classification object of a project file, installed; false
// with the live state unchanged when the file cannot be read or holds
// none. A damaged record throws the stream error, also without a change.
KAVEM_API bool LoadRoughClassificationFile(const char* path);
// LoadRoughClassificationFile for a command: a file that cannot be read or
// is damaged changes nothing and prints the one line saying why.
KAVEM_API bool LoadRoughClassificationFileFor(const char* command, const char* path);
