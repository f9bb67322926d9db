/*
 * Keeps the live rough classification in one process-wide state and moves it to and from streams
 * and project files. A load reads the record into a ROUGH_CLASSIFICATION first, and
 * InstallRoughClassification then replaces the live state with copies of it; a save captures such
 * an object and writes that. The current group and list are pointers into the owning lists, so
 * they travel as indexes and are looked up again after a replacement. RebuildWorkingSet joins that
 * pair into the working set, from which ListCuttingItems answers. Section headers precede their
 * contents, so the size functions must count exactly the bytes the write functions put out.
 */
#include "Diamond/RoughClassification.h"
#include "glue_vc/HookTable.h"

#include "Diamond/CuttingRegistry.h"
#include "document/DiamondStorage.h"
#include "document/Project.h"
#include "document/RecordInput.h"
#include "mainlib/Stream.h"
#include "glue_vc/Text.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/StationSettings.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int kRecordSections = 4;
constexpr int kEntrySections = 3;
// Stands for a yield that is not given, in entries read without yields as well as in entries made
// here.
constexpr double kUnset = -1.0;
// Lower yield of the default list entries. RebuildWorkingSet does not carry it over: it takes the
// group's yields, or kUnset when the group lacks the name.
constexpr double kListYieldMin = 0.45;

// The lists vector owns its elements. currentGroup and currentList own nothing and are either null
// or point into RoughGroupList() and lists, so code that deletes elements there must reset or
// reassign them before they are used again.
struct State {
    ROUGH_GROUP* currentGroup = nullptr;
    std::vector<CUTTING_LIST*> lists;
    CUTTING_LIST* currentList = nullptr;
    // Allocated at first need, then emptied and refilled in place: a pointer from WorkingSet()
    // stays good across a rebuild, but pointers to its entries do not.
    CUTTING_LIST* workingSet = nullptr;
    CUTTING_LIST edited{nullptr};
    CUTTING_LIST applied{nullptr};
};

// The state is built on the first call, so it does not depend on the order in which static objects
// of different source files are initialised.
State& Live()
{
    static State state;
    return state;
}

// A null name counts as the empty name, so two null names are equal.
bool SameName(const char* a, const char* b)
{
    return StrCompareNoCase(a ? a : "", b ? b : "") == 0;
}

// The elements are moved to a local vector first, so the list is already empty while their
// destructors run.
template <class T>
void DeleteAll(std::vector<T*>& list)
{
    std::vector<T*> gone;
    gone.swap(list);
    for (T* element : gone) {
        delete element;
    }
}

// ---- copies ----------------------------------------------------------------

ROUGH_GROUP* CopyGroup(const ROUGH_GROUP& group)
{
    // Entries that are not ROUGH_ITEMs are left out, so the copy can be shorter than the source.
    auto* copy = new ROUGH_GROUP(group.getName());
    for (size_t i = 0; i < group.entries.size(); ++i) {
        if (ROUGH_ITEM* item = RoughItemAt(group, i)) {
            copy->add(new ROUGH_ITEM(item->getName(), item->yieldMin, item->yieldMax));
        }
    }
    return copy;
}

// Entries with both yields (the construction rule applies), or with
// copies of the stored diamonds and yields unset.
void CopyEntries(const CUTTING_LIST& from, CUTTING_LIST& to, bool withYields)
{
    // The target is emptied before the source is walked, so the two must be different lists.
    to.clear();
    to.setName(from.getName());
    for (CUTTING_ENTRY* entry : from.entries) {
        if (withYields) {
            to.add(new CUTTING_ENTRY(entry->getName(), entry->flags, entry->yieldMin(), entry->yieldMax(), nullptr));
        } else {
            // Each stored diamond is cloned because the new entry takes ownership of the storage
            // it is given; an entry without one passes null.
            DIAMOND_STORAGE* storage = nullptr;
            if (DIAMOND_STORAGE* kept = entry->storedDiamond()) {
                storage = kept->clone();
            }
            to.add(new CUTTING_ENTRY(entry->getName(), storage, entry->flags));
        }
    }
}

// Copies with yields, so stored diamonds of the entries are not carried along.
CUTTING_LIST* CopyList(const CUTTING_LIST& list)
{
    auto* copy = new CUTTING_LIST(list.getName());
    CopyEntries(list, *copy, true);
    return copy;
}

// Compares addresses only and does not look into the element. The result is -1 for null or a
// stranger, which At turns back into null.
template <class T>
int IndexOf(const std::vector<T*>& list, const T* element)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == element) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Accepts any index, including one read from a record: negative or too large gives null.
template <class T>
T* At(const std::vector<T*>& list, int index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : nullptr;
}

// ---- record ----------------------------------------------------------------

int EntrySize(STREAM& stream, CUTTING_ENTRY* entry, bool withYields, bool withDiamond)
{
    // The yield section takes 17 bytes with yields (one marker byte and two 8-byte doubles) and 1
    // without; the final 1 is the marker byte of the diamond section. Any change here must be
    // matched in WriteEntry.
    int size = STREAM::sectionSizesLength(kEntrySections) + (withYields ? 17 : 1) + 1;
    if (withDiamond) {
        if (DIAMOND_STORAGE* storage = entry->storedDiamond()) {
            size += storage->getSize(stream);
        }
    }
    return size + 4 + stream.sizeofString(entry->getName());
}

void WriteEntry(STREAM& stream, CUTTING_ENTRY* entry, bool withYields, bool withDiamond)
{
    DIAMOND_STORAGE* storage = withDiamond ? entry->storedDiamond() : nullptr;
    // Sizes are indexed by section number, while the bodies below go out from the highest section
    // down to 0. An entry with yields and no diamond has the sizes {4 + name, 1, 17} and writes
    // the 17 bytes first.
    const int sizes[kEntrySections] = {4 + stream.sizeofString(entry->getName()),
                                       1 + (storage ? storage->getSize(stream) : 0), withYields ? 17 : 1};
    stream.writeSectionSizes(kEntrySections, sizes);
    WriteU8(stream, withYields ? 1 : 0);
    if (withYields) {
        WriteF64(stream, entry->yieldMin());
        WriteF64(stream, entry->yieldMax());
    }
    WriteU8(stream, storage ? 1 : 0);
    if (storage) {
        storage->write(stream);
    }
    // Bit 2 is a result of joining a list with a group, not a property of the entry, so it is
    // masked out here and again in ReadEntry.
    WriteU32(stream, entry->flags & ~uint32_t(CUTTING_NOT_IN_ROUGH_GROUP));
    stream.writeString(entry->getName());
}

// Bytes behind the list's own header: the name, the 4-byte count and the entries. WriteList puts
// this number into the header, and ListSize adds the header's length for the enclosing section.
int ListBody(STREAM& stream, const CUTTING_LIST& list, bool withYields, bool withDiamond)
{
    int size = stream.sizeofString(list.getName()) + 4;
    for (CUTTING_ENTRY* entry : list.entries) {
        size += EntrySize(stream, entry, withYields, withDiamond);
    }
    return size;
}

int ListSize(STREAM& stream, const CUTTING_LIST& list, bool withYields, bool withDiamond)
{
    return STREAM::sectionSizesLength(1) + ListBody(stream, list, withYields, withDiamond);
}

void WriteList(STREAM& stream, const CUTTING_LIST& list, bool withYields, bool withDiamond)
{
    const int size = ListBody(stream, list, withYields, withDiamond);
    stream.writeSectionSizes(1, &size);
    WriteU32(stream, static_cast<uint32_t>(list.entries.size()));
    stream.writeString(list.getName());
    for (CUTTING_ENTRY* entry : list.entries) {
        WriteEntry(stream, entry, withYields, withDiamond);
    }
}

// Counts the same entries WriteGroup writes, each as a one-section header, 16 bytes for two
// doubles, and the name.
int GroupBody(STREAM& stream, const ROUGH_GROUP& group)
{
    int size = stream.sizeofString(group.getName()) + 4;
    for (size_t i = 0; i < group.entries.size(); ++i) {
        if (ROUGH_ITEM* item = RoughItemAt(group, i)) {
            size += STREAM::sectionSizesLength(1) + 16 + stream.sizeofString(item->getName());
        }
    }
    return size;
}

void WriteGroup(STREAM& stream, const ROUGH_GROUP& group)
{
    const int size = GroupBody(stream, group);
    stream.writeSectionSizes(1, &size);
    // The stored count covers ROUGH_ITEMs only. Using entries.size() would announce records that
    // the loop below skips, and the reader would run out of step.
    uint32_t count = 0;
    for (size_t i = 0; i < group.entries.size(); ++i) {
        count += RoughItemAt(group, i) ? 1 : 0;
    }
    WriteU32(stream, count);
    stream.writeString(group.getName());
    for (size_t i = 0; i < group.entries.size(); ++i) {
        if (ROUGH_ITEM* item = RoughItemAt(group, i)) {
            const int itemSize = 16 + stream.sizeofString(item->getName());
            stream.writeSectionSizes(1, &itemSize);
            WriteF64(stream, item->yieldMin);
            WriteF64(stream, item->yieldMax);
            stream.writeString(item->getName());
        }
    }
}

// The smallest stored element: a header of no section.
constexpr uint32_t kMinElement = 4;

// The header tells how many sections the record has, and the tests on n let a shorter record load:
// with two sections the yields stay kUnset, with one there is no diamond either. The sections must
// be consumed from the highest down, as WriteEntry lays them out.
std::unique_ptr<CUTTING_ENTRY> ReadEntry(RECORD_INPUT& in)
{
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, kEntrySections);
    const size_t n = sizes.size();
    double yieldMin = kUnset, yieldMax = kUnset;
    std::unique_ptr<DIAMOND_STORAGE> storage;
    if (n >= 3) {
        RECORD_INPUT section(in, sizes[2]);
        if (section.u8()) {
            yieldMin = section.f64();
            yieldMax = section.f64();
        }
        section.skipRest();
    }
    if (n >= 2) {
        RECORD_INPUT section(in, sizes[1]);
        if (section.u8()) {
            storage = std::make_unique<DIAMOND_STORAGE>();
            storage->read(section);
        }
        section.skipRest();
    }
    // Section 0 holds the flags and the name; without it there is no entry to make, and callers
    // skip the null.
    if (n < 1) {
        return nullptr;
    }
    RECORD_INPUT section(in, sizes[0]);
    const uint32_t flags = section.u32() & ~uint32_t(CUTTING_NOT_IN_ROUGH_GROUP);
    const std::string name = section.text();
    section.skipRest();
    auto entry = std::make_unique<CUTTING_ENTRY>(name.c_str(), storage.release(), flags);
    // This constructor takes no yields, so they are set afterwards; those missing from the record
    // are set to kUnset.
    entry->setYieldMin(yieldMin);
    entry->setYieldMax(yieldMax);
    return entry;
}

// False for a header of no section (nothing read into list).
bool ReadList(RECORD_INPUT& in, CUTTING_LIST& list)
{
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, 1);
    if (sizes.empty()) {
        return false;
    }
    RECORD_INPUT section(in, sizes[0]);
    // The count comes before the name, as in WriteList. Entries with an empty header use up one
    // count but add nothing, so the list may end up shorter than the count.
    const uint32_t count = section.count(kMinElement);
    list.setName(section.text().c_str());
    for (uint32_t i = 0; i < count; ++i) {
        if (std::unique_ptr<CUTTING_ENTRY> entry = ReadEntry(section)) {
            list.add(entry.release());
        }
    }
    section.skipRest();
    return true;
}

// Null for a header of no section, which ReadElements then skips. Items with an empty header are
// passed over in the same way, without ending the group.
std::unique_ptr<ROUGH_GROUP> ReadGroup(RECORD_INPUT& in)
{
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, 1);
    if (sizes.empty()) {
        return nullptr;
    }
    RECORD_INPUT section(in, sizes[0]);
    const uint32_t count = section.count(kMinElement);
    auto group = std::make_unique<ROUGH_GROUP>(section.text().c_str());
    for (uint32_t i = 0; i < count; ++i) {
        const std::vector<uint32_t> itemSizes = ReadSectionHeader(section, 1);
        if (itemSizes.empty()) {
            continue;
        }
        RECORD_INPUT item(section, itemSizes[0]);
        const double yieldMin = item.f64();
        const double yieldMax = item.f64();
        const std::string name = item.text();
        item.skipRest();
        group->add(new ROUGH_ITEM(name.c_str(), yieldMin, yieldMax));
    }
    section.skipRest();
    return group;
}

// A list of elements: a header of one size, a count, the element records.
template <class T, class READ>
void ReadElements(RECORD_INPUT& in, std::vector<T*>& out, READ&& readOne)
{
    // An empty header leaves out untouched. The caller goes on reading after this record, so
    // skipRest at the end must pass over whatever the elements did not use.
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, 1);
    if (sizes.empty()) {
        return;
    }
    RECORD_INPUT section(in, sizes[0]);
    const uint32_t count = section.count(kMinElement);
    for (uint32_t i = 0; i < count; ++i) {
        if (std::unique_ptr<T> element = readOne(section)) {
            out.push_back(element.release());
        }
    }
    section.skipRest();
}

// Also hands back the body sizes of the two element lists, since write needs them for the inner
// headers. Each starts at 4 for the element count; the two further 4s in the result are the rough
// index and the list index.
int Section0Size(STREAM& stream, ROUGH_CLASSIFICATION& c, int& groups, int& lists)
{
    groups = 4;
    for (ROUGH_GROUP* group : c.roughGroups) {
        groups += STREAM::sectionSizesLength(1) + GroupBody(stream, *group);
    }
    lists = 4;
    for (CUTTING_LIST* list : c.cuttingLists) {
        lists += ListSize(stream, *list, false, false);
    }
    return 4 + STREAM::sectionSizesLength(1) + groups + 4 + STREAM::sectionSizesLength(1) + lists;
}

// Callback of MakeSemipolishedGroup, with the group being filled in user. It returns false so that
// the walk goes on to the next cutting.
bool RegisteredCuttingItem(DIAMOND_STORAGE* storage, void* user)
{
    const char* name = storage ? storage->getCutName() : nullptr;
    static_cast<ROUGH_GROUP*>(user)->add(new ROUGH_ITEM(name, 1.0, 1.0));
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------

ROUGH_ITEM* RoughItemAt(const ROUGH_GROUP& group, size_t i)
{
    // Null also for an index past the end, so callers need only test the result.
    return i < group.entries.size() ? dynamic_cast<ROUGH_ITEM*>(group.entries[i]) : nullptr;
}

ROUGH_CLASSIFICATION::ROUGH_CLASSIFICATION() = default;

ROUGH_CLASSIFICATION::~ROUGH_CLASSIFICATION()
{
    clear();
}

// Both indexes go back to -1, because nothing is left for them to refer to.
void ROUGH_CLASSIFICATION::clear()
{
    DeleteAll(roughGroups);
    DeleteAll(cuttingLists);
    roughIndex = listIndex = -1;
    appliedCustom.clear();
    editedCustom.clear();
    workingSet.clear();
    hasWorkingSet = 0;
}

// Exchanges contents without copying elements, which makes it the last step of read: the old
// contents end up in the local object and die with it.
void ROUGH_CLASSIFICATION::swap(ROUGH_CLASSIFICATION& other)
{
    roughGroups.swap(other.roughGroups);
    std::swap(roughIndex, other.roughIndex);
    cuttingLists.swap(other.cuttingLists);
    std::swap(listIndex, other.listIndex);
    appliedCustom.entries.swap(other.appliedCustom.entries);
    editedCustom.entries.swap(other.editedCustom.entries);
    std::swap(hasWorkingSet, other.hasWorkingSet);
    workingSet.entries.swap(other.workingSet.entries);
}

int ROUGH_CLASSIFICATION::getSize(STREAM& stream)
{
    int groups = 0, lists = 0;
    return STREAM::sectionSizesLength(kRecordSections) + Section0Size(stream, *this, groups, lists) +
           ListSize(stream, editedCustom, false, true) + ListSize(stream, appliedCustom, false, true) +
           ListSize(stream, workingSet, true, false);
}

void ROUGH_CLASSIFICATION::write(STREAM& stream)
{
    int groups = 0, lists = 0;
    // Section0Size also fills groups and lists here, and the inner headers further down use them.
    const int sizes[kRecordSections] = {
        Section0Size(stream, *this, groups, lists),
        ListSize(stream, editedCustom, false, true) + ListSize(stream, appliedCustom, false, true),
        ListSize(stream, workingSet, true, false), 0};
    stream.writeSectionSizes(kRecordSections, sizes);
    WriteList(stream, workingSet, true, false);
    WriteList(stream, editedCustom, false, true);
    WriteList(stream, appliedCustom, false, true);
    WriteI32(stream, roughIndex);
    stream.writeSectionSizes(1, &groups);
    WriteU32(stream, static_cast<uint32_t>(roughGroups.size()));
    for (ROUGH_GROUP* group : roughGroups) {
        WriteGroup(stream, *group);
    }
    WriteI32(stream, listIndex);
    stream.writeSectionSizes(1, &lists);
    WriteU32(stream, static_cast<uint32_t>(cuttingLists.size()));
    for (CUTTING_LIST* list : cuttingLists) {
        // Cutting lists are stored with names and flags alone, without yields or diamonds.
        WriteList(stream, *list, false, false);
    }
}

void ROUGH_CLASSIFICATION::read(STREAM& stream)
{
    RECORD_INPUT in(stream);
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, kRecordSections);
    const size_t k = sizes.size();
    // Everything is read into this local object; if a read throws, it is destroyed and the members
    // of this one have not been touched.
    ROUGH_CLASSIFICATION fresh;
    if (k >= 4) {
        RECORD_INPUT section(in, sizes[3]);
        section.skipRest();
    }
    if (k >= 3) {
        RECORD_INPUT section(in, sizes[2]);
        ReadList(section, fresh.workingSet);
        fresh.workingSet.setName(nullptr);
        // Tells a stored working set, even one without entries, from a record that has none;
        // InstallRoughClassification rebuilds only in the second case.
        fresh.hasWorkingSet = 1;
        section.skipRest();
    }
    if (k >= 2) {
        RECORD_INPUT section(in, sizes[1]);
        ReadList(section, fresh.editedCustom);
        ReadList(section, fresh.appliedCustom);
        section.skipRest();
    }
    if (k >= 1) {
        RECORD_INPUT section(in, sizes[0]);
        fresh.roughIndex = section.i32();
        ReadElements(section, fresh.roughGroups, [](RECORD_INPUT& s) { return ReadGroup(s); });
        fresh.listIndex = section.i32();
        ReadElements(section, fresh.cuttingLists, [](RECORD_INPUT& s) {
            auto list = std::make_unique<CUTTING_LIST>(nullptr);
            if (!ReadList(s, *list)) {
                list.reset();
            }
            return list;
        });
        section.skipRest();
    }
    // Records of fewer than four sections get the "Semipolished" group when no group has that name
    // in any case. It is appended at the end, so the rough index read above still refers to the
    // same group.
    if (k < 4) {
        bool found = false;
        for (ROUGH_GROUP* group : fresh.roughGroups) {
            found = found || SameName(group->getName(), "Semipolished");
        }
        if (!found) {
            fresh.roughGroups.push_back(MakeSemipolishedGroup());
        }
    }
    swap(fresh);
}

// ---------------------------------------------------------------------------

ROUGH_GROUP* CurrentRoughGroup()
{
    return Live().currentGroup;
}

// Null deselects; a group that is not in RoughGroupList() is ignored and the old choice stays. The
// working set is not touched, so a caller that wants it to follow must call RebuildWorkingSet.
void SetCurrentRoughGroup(ROUGH_GROUP* group)
{
    const RoughGroupListType& groups = RoughGroupList();
    if (!group || IndexOf<ROUGH_GROUP>(groups, group) >= 0) {
        Live().currentGroup = group;
    }
}

std::vector<CUTTING_LIST*>& RoughCuttingLists()
{
    return Live().lists;
}

CUTTING_LIST* CurrentRoughCuttingList()
{
    return Live().currentList;
}

// Follows the same rule as SetCurrentRoughGroup, against the live cutting lists.
void SetCurrentRoughCuttingList(CUTTING_LIST* list)
{
    if (!list || IndexOf(Live().lists, list) >= 0) {
        Live().currentList = list;
    }
}

CUTTING_LIST* WorkingSet()
{
    return Live().workingSet;
}

CUTTING_LIST& EditedCustomSet()
{
    return Live().edited;
}

CUTTING_LIST& AppliedCustomSet()
{
    return Live().applied;
}

void ClearRoughClassification()
{
    State& s = Live();
    DeleteAll<ROUGH_GROUP>(RoughGroupList());
    DeleteAll(s.lists);
    // Both pointers referred to elements deleted just above and would dangle otherwise. The
    // working set object itself is kept and only emptied.
    s.currentGroup = nullptr;
    s.currentList = nullptr;
    if (s.workingSet) {
        s.workingSet->clear();
    }
    s.edited.clear();
    s.applied.clear();
}

namespace {

void (*gRefresher)() = nullptr;

}  // namespace

ROUGH_GROUP* MakeSemipolishedGroup()
{
    auto* group = new ROUGH_GROUP("Semipolished");
    ForEachRegisteredCutting(RegisteredCuttingItem, group);
    return group;
}

// Without a current list or group the set ends up empty but not null. Otherwise the list gives
// names, order and flags, and the group gives the yields.
void RebuildWorkingSet()
{
    State& s = Live();
    if (s.workingSet) {
        s.workingSet->clear();
    } else {
        s.workingSet = new CUTTING_LIST(nullptr);
    }
    if (!s.currentList || !s.currentGroup) {
        return;
    }
    for (CUTTING_ENTRY* entry : s.currentList->entries) {
        bool seen = false;
        for (CUTTING_ENTRY* held : s.workingSet->entries) {
            // Of several list entries with the same name the first wins, along with its flags.
            seen = seen || SameName(held->getName(), entry->getName());
        }
        if (seen) {
            continue;
        }
        // The first item of that name in the group is taken. With the defaults, "Pear" gets 0.411
        // and 0.6 from the group, not the 0.45 of its list entry.
        ROUGH_ITEM* match = nullptr;
        for (size_t i = 0; i < s.currentGroup->entries.size() && !match; ++i) {
            ROUGH_ITEM* item = RoughItemAt(*s.currentGroup, i);
            if (item && SameName(item->getName(), entry->getName())) {
                match = item;
            }
        }
        if (match) {
            s.workingSet->add(
                new CUTTING_ENTRY(entry->getName(), entry->flags, match->yieldMin, match->yieldMax, nullptr));
        } else {
            s.workingSet->add(new CUTTING_ENTRY(entry->getName(), entry->flags | CUTTING_NOT_IN_ROUGH_GROUP, kUnset,
                                                DefaultYieldMax(entry->getName()), nullptr));
        }
    }
}

// Request 9 (binary 1001) wants bit 0 and refuses bits 1 and 2: an entry with flags 1 is listed,
// one with flags 3 is not. A request with neither of its low two bits set lists nothing. The
// result is a new array, empty rather than null when nothing fits.
PtrArray* ListCuttingItems(int request)
{
    auto* items = new PtrArray();
    const uint32_t r = static_cast<uint32_t>(request);
    const uint32_t want = r & 3;
    uint32_t refuse = CUTTING_NOT_IN_ROUGH_GROUP;
    refuse |= (r & 4) ? 1u : 0u;
    refuse |= (r & 8) ? 2u : 0u;
    if (CUTTING_LIST* set = Live().workingSet) {
        for (CUTTING_ENTRY* entry : set->entries) {
            if ((entry->flags & want) && !(entry->flags & refuse)) {
                items->add(new CuttingListItem(entry->getName(), entry->yieldMin(), entry->yieldMax(), nullptr));
            }
        }
    }
    return items;
}

PtrArray* ListCuttingItemsFor(int request)
{
    // The spelling is part of the registry key and has to stay as it is. A missing value means the
    // working set is used.
    const auto* setting = static_cast<const int32_t*>(RegistryValue("Obsollete Cutting Information"));
    if (setting && *setting == 1) {
        return ListCuttingInformationItems(request);
    }
    return ListCuttingItems(request);
}

// A null name or list gives null, so the result of WorkingSet() can be passed before the set
// exists.
CUTTING_ENTRY* FindWorkingCutting(const char* name, CUTTING_LIST* list)
{
    if (!name || !list) {
        return nullptr;
    }
    for (CUTTING_ENTRY* entry : list->entries) {
        if ((entry->flags & CUTTING_MAIN_LIST) && SameName(entry->getName(), name)) {
            return entry;
        }
    }
    return nullptr;
}

ROUGH_CLASSIFICATION* CaptureRoughClassification()
{
    State& s = Live();
    auto* c = new ROUGH_CLASSIFICATION();
    for (ROUGH_GROUP* group : RoughGroupList()) {
        c->roughGroups.push_back(CopyGroup(*group));
    }
    // Groups are copied one for one and in order, so an index taken in the live list fits the
    // copy; -1 records that none is current.
    c->roughIndex = IndexOf<ROUGH_GROUP>(RoughGroupList(), s.currentGroup);
    for (CUTTING_LIST* list : s.lists) {
        c->cuttingLists.push_back(CopyList(*list));
    }
    c->listIndex = IndexOf(s.lists, s.currentList);
    CopyEntries(s.edited, c->editedCustom, false);
    CopyEntries(s.applied, c->appliedCustom, false);
    if (s.workingSet) {
        CopyEntries(*s.workingSet, c->workingSet, true);
    }
    return c;
}

// Copies everything, so the argument may be destroyed right after the call.
void InstallRoughClassification(ROUGH_CLASSIFICATION& c)
{
    State& s = Live();
    DeleteAll<ROUGH_GROUP>(RoughGroupList());
    for (ROUGH_GROUP* group : c.roughGroups) {
        RoughGroupList().push_back(CopyGroup(*group));
    }
    DeleteAll(s.lists);
    for (CUTTING_LIST* list : c.cuttingLists) {
        s.lists.push_back(CopyList(*list));
    }
    // The lookup has to follow the refilling of both lists, since the old pointers refer to
    // deleted elements. An index out of range leaves nothing selected.
    s.currentGroup = At<ROUGH_GROUP>(RoughGroupList(), c.roughIndex);
    s.currentList = At(s.lists, c.listIndex);
    CopyEntries(c.editedCustom, s.edited, false);
    CopyEntries(c.appliedCustom, s.applied, false);
    if (!s.workingSet) {
        s.workingSet = new CUTTING_LIST(nullptr);
    }
    CopyEntries(c.workingSet, *s.workingSet, true);
    // Must come after the current group and list are set, because the rebuild joins those two.
    if (!c.hasWorkingSet) {
        RebuildWorkingSet();
    }
    RefreshRoughClassificationViews();
}

// The defaults are built in a local object and then swapped into the live lists instead of going
// through InstallRoughClassification, which would replace the custom sets too.
void ResetRoughClassification()
{
    ROUGH_CLASSIFICATION c;
    static const std::pair<const char*, std::pair<double, double>> kItems[] = {
        {"Brilliant", {0.496, 0.6}}, {"Pear", {0.411, 0.6}}, {"Marquise", {0.369, 0.6}}, {"Prince", {0.703, 0.9}}};
    for (const char* name : {"Stones", "Shapes"}) {
        auto* group = new ROUGH_GROUP(name);
        for (const auto& [item, yields] : kItems) {
            group->add(new ROUGH_ITEM(item, yields.first, yields.second));
        }
        c.roughGroups.push_back(group);
    }
    auto* main = new CUTTING_LIST("Main list");
    for (const auto& item : kItems) {
        main->add(new CUTTING_ENTRY(item.first, CUTTING_MAIN_LIST, kListYieldMin, kUnset, nullptr));
    }
    c.cuttingLists.push_back(main);
    auto* brilliant = new CUTTING_LIST("Brilliant");
    brilliant->add(new CUTTING_ENTRY("Brilliant", CUTTING_MAIN_LIST, kListYieldMin, kUnset, nullptr));
    c.cuttingLists.push_back(brilliant);
    CopyCuttingLists(c.cuttingLists);
    State& s = Live();
    // The live lists are emptied before the swap, so the local object is left holding empty lists
    // and its destructor deletes nothing that is now live.
    DeleteAll<ROUGH_GROUP>(RoughGroupList());
    RoughGroupList().swap(c.roughGroups);
    DeleteAll(s.lists);
    s.lists.swap(c.cuttingLists);
    // Selects "Stones" and "Main list", which were put in first; changing the order of creation
    // above changes the default selection.
    s.currentGroup = At<ROUGH_GROUP>(RoughGroupList(), 0);
    s.currentList = At(s.lists, 0);
    RebuildWorkingSet();
    RefreshRoughClassificationViews();
}

void SetRoughClassificationRefresher(void (*refresh)())
{
    gRefresher = refresh;
}

// The lambda reads gRefresher when it is called, so it reflects a refresher set after this object
// was built.
const HookEntry kHookRoughClassificationRefresher("RoughClassificationRefresher", [] { return gRefresher != nullptr; });

void RefreshRoughClassificationViews()
{
    if (gRefresher) {
        gRefresher();
    }
}

// If the read throws, the install is not reached and the live state stays as it was.
void ReadRoughClassification(STREAM& stream)
{
    ROUGH_CLASSIFICATION c;
    c.read(stream);
    InstallRoughClassification(c);
}

void WriteRoughClassification(STREAM& stream)
{
    std::unique_ptr<ROUGH_CLASSIFICATION> c(CaptureRoughClassification());
    c->write(stream);
}

// Captures a copy of its own, so the number fits a later WriteRoughClassification only if the live
// state does not change in between.
int RoughClassificationSize(STREAM& stream)
{
    std::unique_ptr<ROUGH_CLASSIFICATION> c(CaptureRoughClassification());
    return c->getSize(stream);
}

bool LoadRoughClassificationFileFor(const char* command, const char* path)
{
    ROUGH_CLASSIFICATION c;
    if (!ReadProjectObjectFor(command, path, &c, "rough classification"))
        return false;
    InstallRoughClassification(c);
    return true;
}

// The object is filled first and installed only on success, so a failed read returns before the
// live state is touched.
bool LoadRoughClassificationFile(const char* path)
{
    ROUGH_CLASSIFICATION c;
    if (!path || !ReadProjectObject(path, &c)) {
        return false;
    }
    InstallRoughClassification(c);
    return true;
}
