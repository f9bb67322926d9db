/*
 * Holds the process's cutting lists and converts them to and from their stored form. A single
 * Collection owns the lists, and its current pointer refers to one of them or is null; the free
 * functions act on that instance. Entries are created without a stored diamond here and find one
 * through the cutting registry when first asked. Sizing, writing and reading spell out the same
 * layout separately, so a change to one needs the others.
 */
#include "Diamond/CuttingLists.h"

#include "Diamond/CuttingRegistry.h"
#include "document/RecordInput.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "mainlib/Stream.h"
#include "glue_vc/PtrArray.h"
#include "glue_vc/Text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int kListSections = 3;
std::atomic<CUTTING_LIST_PANELS_REFRESH> gCuttingListPanelsRefresh{nullptr};
constexpr double kDefaultYieldMin = 0.45;
constexpr const char* kStandardListName = "Standard cutting list";

// A collection of lists with its current one; owns the lists.
struct Collection {
    std::vector<CUTTING_LIST*> lists;
    // Not owned separately: it points at an element of lists, and only lists is walked for
    // deletion.
    CUTTING_LIST* current = nullptr;
    Collection() = default;
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;
    ~Collection() { clear(); }
    void clear()
    {
        // The pointer and the vector are emptied before the first delete, so code reached from a
        // list's destructor finds an empty collection instead of dangling pointers.
        current = nullptr;
        std::vector<CUTTING_LIST*> gone;
        gone.swap(lists);
        for (CUTTING_LIST* list : gone) {
            delete list;
        }
    }
    void swap(Collection& other)
    {
        lists.swap(other.lists);
        std::swap(current, other.current);
    }
    CUTTING_LIST* append(const char* name)
    {
        lists.push_back(new CUTTING_LIST(name));
        return lists.back();
    }
    void ensureCurrent()
    {
        // Only the pointer is tested, not the names: with no current list, another standard list
        // is appended even if one of that name exists.
        if (!current) {
            current = append(kStandardListName);
        }
    }
    void fillStandard()
    {
        ensureCurrent();
        // The maxima repeat the numbers in DefaultYieldMax, and nothing links the two. Entries are
        // added to what the current list already holds, so filling an empty list twice leaves
        // eight.
        static const std::pair<const char*, double> kStandard[] = {
            {"Brilliant", 0.62}, {"Pear", 0.65}, {"Marquise", 0.65}, {"Prince", 0.92}};
        for (const auto& [name, yieldMax] : kStandard) {
            current->add(new CUTTING_ENTRY(name, CUTTING_MAIN_LIST, kDefaultYieldMin, yieldMax, nullptr));
        }
    }
    void reset()
    {
        clear();
        // After clear() there is no current list, so this creates the standard list at index 0 and
        // makes it current; the list appended next does not become current.
        fillStandard();
        append("Brilliant")->add(new CUTTING_ENTRY("Brilliant", CUTTING_MAIN_LIST, kDefaultYieldMin, 0.62, nullptr));
    }
};

Collection gCollection;

const char* NameOf(CUTTING_ENTRY* entry)
{
    // A null name becomes a text, so the comparison in ReadCuttingLists gets a real pointer on
    // both sides.
    const char* name = entry->getName();
    return name ? name : "";
}

int EntryBlockSize(STREAM& stream, const CUTTING_LIST* list)
{
    // Mirrors WriteEntryBlock: 4 bytes of count, then per entry 4 of flags, 8 of yieldMin and the
    // name. Two entries take 4 + 2 * 12 = 28 bytes plus their names; a null list takes 4.
    int size = 4;
    if (list) {
        for (CUTTING_ENTRY* entry : list->entries) {
            size += stream.sizeofString(entry->getName()) + 12;
        }
    }
    return size;
}

void WriteEntryBlock(STREAM& stream, const CUTTING_LIST* list)
{
    WriteU32(stream, list ? static_cast<uint32_t>(list->entries.size()) : 0);
    if (!list) {
        return;
    }
    for (CUTTING_ENTRY* entry : list->entries) {
        WriteU32(stream, entry->flags);
        WriteF64(stream, entry->yieldMin());
        stream.writeString(entry->getName());
    }
}

// An entry block into the list; each entry's maximum is its name default.
void ReadEntryBlock(RECORD_INPUT& in, CUTTING_LIST& list)
{
    // Each entry has 12 fixed bytes before its name; the 16 passed here lets the reader refuse a
    // count that the section cannot hold.
    const uint32_t count = in.count(16);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t flags = in.u32();
        const double yieldMin = in.f64();
        const std::string name = in.text();
        // The -1.0 selects the name's default maximum, which ReadCuttingLists may replace
        // afterwards from section 3.
        list.add(new CUTTING_ENTRY(name.c_str(), flags, yieldMin, -1.0, nullptr));
    }
}

}  // namespace

// ---------------------------------------------------------------------------

CuttingListItem::CuttingListItem(const char* name, double yieldMin, double yieldMax, DIAMOND_STORAGE* storage)
    : name_(StrDup(name)), yieldMin_(yieldMin), yieldMax_(yieldMax), storage_(storage)
{
}

CuttingListItem::~CuttingListItem()
{
    delete[] name_;
    delete storage_;
}

double CuttingListItem::yieldMin()
{
    return yieldMin_;
}

double CuttingListItem::yieldMax()
{
    return yieldMax_;
}

const char* CuttingListItem::name()
{
    return name_;
}

DIAMOND_STORAGE* CuttingListItem::storage()
{
    // When unavailable_ is set storage_ is still null, so one return serves both the kept diamond
    // and the remembered failure. A cutting registered after a failed look-up is not noticed by
    // this item.
    if (storage_ || unavailable_) {
        return storage_;
    }
    // The virtual name() is needed here, because a CUTTING_ENTRY leaves name_ unset and answers
    // its object name. The look-up returns a clone, not the registered model; a null name matches
    // the first registered cutting that is not an alias.
    DIAMOND_PRICE* model = FindCuttingByName(name());
    if (!model) {
        unavailable_ = true;
        return nullptr;
    }
    DIAMOND_ENTRY figure(model);
    figure.copyFromModel();
    storage_ = new DIAMOND_STORAGE();
    storage_->assignFromFigure(figure);
    return storage_;
}

double DefaultYieldMax(const char* name)
{
    if (!name) {
        return 1.0;
    }
    if (StrCompareNoCase(name, "Prince") == 0) {
        return 0.92;
    }
    if (StrCompareNoCase(name, "Brilliant") == 0) {
        return 0.62;
    }
    if (StrCompareNoCase(name, "Pear") == 0 || StrCompareNoCase(name, "Marquise") == 0) {
        return 0.65;
    }
    return 1.0;
}

// The test yieldMax >= 0 is false for a negative value and for not-a-number, so both take the
// default, while an explicit 0 stays 0. The item base gets no name because name() is overridden.
CUTTING_ENTRY::CUTTING_ENTRY(const char* name, uint32_t flags_, double yieldMin, double yieldMax,
                             DIAMOND_STORAGE* storage)
    : NAMED_OBJECT(name),
      CuttingListItem(nullptr, yieldMin, yieldMax >= 0 ? yieldMax : DefaultYieldMax(name), storage),
      flags(flags_)
{
}

CUTTING_ENTRY::CUTTING_ENTRY(const char* name, DIAMOND_STORAGE* storage, uint32_t flags_)
    : NAMED_OBJECT(name), CuttingListItem(nullptr, -1.0, -1.0, storage), flags(flags_)
{
}

const char* CUTTING_ENTRY::name()
{
    return getName();
}

CUTTING_LIST::~CUTTING_LIST()
{
    clear();
}

void CUTTING_LIST::clear()
{
    std::vector<CUTTING_ENTRY*> gone;
    gone.swap(entries);
    for (CUTTING_ENTRY* entry : gone) {
        delete entry;
    }
}

// ---------------------------------------------------------------------------

const std::vector<CUTTING_LIST*>& CuttingLists()
{
    // This is the live vector, so adding or taking a list can invalidate iterators that a caller
    // holds.
    return gCollection.lists;
}

CUTTING_LIST* CurrentCuttingList()
{
    return gCollection.current;
}

void AddCuttingList(CUTTING_LIST* list)
{
    // The list does not become current. It must not be in the collection already, since clear()
    // deletes once per slot.
    if (list) {
        gCollection.lists.push_back(list);
    }
}

void SetCurrentCuttingList(CUTTING_LIST* list)
{
    const auto& lists = gCollection.lists;
    // Membership is checked by address, not by name. This keeps current inside the collection,
    // which WriteCuttingLists relies on to find its index.
    if (!list || std::find(lists.begin(), lists.end(), list) != lists.end()) {
        gCollection.current = list;
    }
}

bool TakeCuttingList(CUTTING_LIST* list)
{
    auto& lists = gCollection.lists;
    const auto it = std::find(lists.begin(), lists.end(), list);
    if (!list || it == lists.end()) {
        return false;
    }
    lists.erase(it);
    // Runs after the erase, so front() is a list that remains: taking A from A, B while A is
    // current makes B current.
    if (gCollection.current == list) {
        gCollection.current = lists.empty() ? nullptr : lists.front();
    }
    return true;
}

PtrArray* ListCuttingInformationItems(int request)
{
    auto* items = new PtrArray();
    // Request 9 (binary 1001) gives want 1 and refuse 2: entries on the main list that are not
    // also on the additional one. Request 0 wants nothing and yields an empty array.
    const uint32_t want = static_cast<uint32_t>(request) & 3;
    const uint32_t refuse = (static_cast<uint32_t>(request) >> 2) & 3;
    if (CUTTING_LIST* list = gCollection.current) {
        for (CUTTING_ENTRY* entry : list->entries) {
            if ((entry->flags & want) && !(entry->flags & refuse)) {
                items->add(new CuttingListItem(entry->getName(), entry->yieldMin(), entry->yieldMax(), nullptr));
            }
        }
    }
    return items;
}

void DeleteCuttingListItems(PtrArray* items)
{
    if (!items) {
        return;
    }
    for (int i = 0; i < items->getCount(); ++i) {
        // The array holds untyped pointers, so they must have been stored as CuttingListItem. A
        // CUTTING_ENTRY pointer stored directly would be misread, as that base is not its first.
        delete static_cast<CuttingListItem*>(items->get(i));
    }
    delete items;
}

void ResetCuttingLists()
{
    gCollection.reset();
}

void ClearCuttingLists()
{
    gCollection.clear();
}

void EnsureCurrentCuttingList()
{
    gCollection.ensureCurrent();
}

void FillStandardCuttingList()
{
    gCollection.fillStandard();
}

void ClearCurrentCuttingList()
{
    if (gCollection.current) {
        gCollection.current->clear();
    }
}

void FillFullCuttingList()
{
    // The visitor captures nothing and adds through gCollection.current, so a current list must
    // exist before the walk. Its false result keeps the walk going, and existing entries stay in
    // the list.
    EnsureCurrentCuttingList();
    ForEachRegisteredCutting(
        [](DIAMOND_STORAGE* stored, void*) {
            gCollection.current->add(new CUTTING_ENTRY(stored->getName(), CUTTING_MAIN_LIST, kDefaultYieldMin, -1.0,
                                                       nullptr));
            return false;
        },
        nullptr);
}

int CopyCuttingLists(std::vector<CUTTING_LIST*>& out)
{
    for (CUTTING_LIST* list : gCollection.lists) {
        auto* copy = new CUTTING_LIST(list->getName());
        for (CUTTING_ENTRY* entry : list->entries) {
            // A maximum of 0.0 passes the constructor's >= 0 test, so the copy really holds 0 and
            // not the name default.
            copy->add(new CUTTING_ENTRY(entry->getName(), entry->flags, 0.0, 0.0, nullptr));
        }
        out.push_back(copy);
    }
    // Counts the lists copied, not the size of out: with two lists already in out and three in the
    // collection, out ends with five and the answer is 3.
    return static_cast<int>(gCollection.lists.size());
}

void DeleteObjectsOfArray(std::vector<CUTTING_LIST*>& lists)
{
    std::vector<CUTTING_LIST*> gone;
    gone.swap(lists);
    for (CUTTING_LIST* list : gone) {
        delete list;
    }
}

// ---------------------------------------------------------------------------
// Stored form.

void ReadCuttingLists(STREAM& stream)
{
    RECORD_INPUT in(stream);
    const std::vector<uint32_t> sizes = ReadSectionHeader(in, kListSections);
    // The sections lie in the stream highest first, so the blocks below must run from sizes[2]
    // down to sizes[0].
    const size_t n = sizes.size();
    Collection read;
    std::vector<std::vector<double>> maxima;
    // The maxima arrive before the entries they belong to, so they are held here until section 2
    // has built the lists.
    if (n >= 3) {
        RECORD_INPUT section(in, sizes[2]);
        const uint32_t lists = section.count(4);
        for (uint32_t b = 0; b < lists; ++b) {
            const uint32_t count = section.count(8);
            // Read as the values arrive: a section size past the data fails
            // at its end, before the whole count is allocated.
            std::vector<double> values;
            section.items(values, count, 8, [](const unsigned char* p) { return LoadLEDouble(p); });
            maxima.push_back(std::move(values));
        }
        section.skipRest();
    }
    // Without section 2 the two default lists are the starting point; a record with one section
    // then gets a third list, "Custom", which becomes current.
    if (n < 2) {
        read.reset();
    } else {
        RECORD_INPUT section(in, sizes[1]);
        const uint32_t lists = section.count(8);
        const uint32_t currentIndex = section.u32();
        for (uint32_t b = 0; b < lists; ++b) {
            const std::string name = section.text();
            CUTTING_LIST* list = read.append(name.c_str());
            ReadEntryBlock(section, *list);
            // A stored -1 reads back as the largest 32-bit value, which b never reaches, so
            // current stays null.
            if (b == currentIndex) {
                read.current = list;
            }
        }
        section.skipRest();
    }
    // Maxima are matched by position and bounded by both sides: of three values for a list of two
    // entries the last is dropped, and an entry without a value keeps its default.
    for (size_t b = 0; b < maxima.size() && b < read.lists.size(); ++b) {
        CUTTING_LIST* list = read.lists[b];
        for (size_t i = 0; i < maxima[b].size() && i < list->entries.size(); ++i) {
            const double v = maxima[b][i];
            // A stored maximum that is negative or not a number keeps the default.
            if (v >= 0) {
                list->entries[i]->setYieldMax(v);
            }
        }
    }
    if (n >= 1) {
        RECORD_INPUT section(in, sizes[0]);
        // Section 1 is read even when section 2 supplied the lists, which moves the stream past
        // the whole record; its entries are then discarded.
        CUTTING_LIST temporary(nullptr);
        ReadEntryBlock(section, temporary);
        section.skipRest();
        if (n == 1) {
            CUTTING_LIST* custom = read.append("Custom");
            for (size_t i = 0; i < temporary.entries.size(); ++i) {
                CUTTING_ENTRY* entry = temporary.entries[i];
                bool seen = false;
                // Only earlier entries are compared, so the first of a name wins: Pear, Brilliant,
                // PEAR keeps the first two.
                for (size_t j = 0; j < i && !seen; ++j) {
                    seen = StrCompareNoCase(NameOf(temporary.entries[j]), NameOf(entry)) == 0;
                }
                if (!seen) {
                    // A new entry is needed because temporary deletes its own at the end of this
                    // block.
                    custom->add(new CUTTING_ENTRY(entry->getName(), entry->flags, entry->yieldMin(), -1.0, nullptr));
                }
            }
            read.current = custom;
        }
    }
    // Everything that reads the stream is done by now. The old lists move into read and are
    // deleted on return, after the panels have refreshed, so list pointers taken earlier are
    // invalid afterwards.
    gCollection.swap(read);
    RefreshCuttingListPanels();
}

void WriteCuttingLists(STREAM& stream)
{
    // The starting values are the fixed parts: list count and current index (8) for section 2,
    // list count (4) for section 3. Lists of four and one entries make section 3 4 + 36 + 12 = 52
    // bytes.
    int sizes[kListSections] = {EntryBlockSize(stream, gCollection.current), 8, 4};
    for (CUTTING_LIST* list : gCollection.lists) {
        sizes[1] += stream.sizeofString(list->getName()) + EntryBlockSize(stream, list);
        sizes[2] += 4 + 8 * static_cast<int>(list->entries.size());
    }
    stream.writeSectionSizes(kListSections, sizes);
    // The bodies follow in the order 3, 2, 1, the reverse of the sizes array, and each must fill
    // exactly its announced size.
    WriteU32(stream, static_cast<uint32_t>(gCollection.lists.size()));
    for (CUTTING_LIST* list : gCollection.lists) {
        WriteU32(stream, static_cast<uint32_t>(list->entries.size()));
        for (CUTTING_ENTRY* entry : list->entries) {
            WriteF64(stream, entry->yieldMax());
        }
    }
    WriteU32(stream, static_cast<uint32_t>(gCollection.lists.size()));
    int32_t currentIndex = -1;
    for (size_t b = 0; b < gCollection.lists.size(); ++b) {
        if (gCollection.lists[b] == gCollection.current) {
            currentIndex = static_cast<int32_t>(b);
        }
    }
    WriteU32(stream, static_cast<uint32_t>(currentIndex));
    for (CUTTING_LIST* list : gCollection.lists) {
        stream.writeString(list->getName());
        WriteEntryBlock(stream, list);
    }
    WriteEntryBlock(stream, gCollection.current);
}

int CuttingListsSize(STREAM& stream)
{
    // Has to equal the header plus the three section sizes that WriteCuttingLists computes.
    int size = STREAM::sectionSizesLength(kListSections) + EntryBlockSize(stream, gCollection.current) + 8 + 4;
    for (CUTTING_LIST* list : gCollection.lists) {
        size += stream.sizeofString(list->getName()) + EntryBlockSize(stream, list);
        size += 4 + 8 * static_cast<int>(list->entries.size());
    }
    return size;
}

void RefreshCuttingListPanels()
{
    // The hook is loaded once, so the null test and the call use the same pointer even if it is
    // exchanged in between.
    if (CUTTING_LIST_PANELS_REFRESH refresh = gCuttingListPanelsRefresh.load())
        refresh();
}

CUTTING_LIST_PANELS_REFRESH SetCuttingListPanelsRefreshHook(CUTTING_LIST_PANELS_REFRESH hook)
{
    return gCuttingListPanelsRefresh.exchange(hook);
}
