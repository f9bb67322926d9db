/*
 * Packs a run's intermediate solutions into one sized stream section and back, holds a model's
 * switch value on while its holder lives, and sorts diamonds into groups by cutting name and size.
 * getSize and write take the section size from the same function, so a change to the entry layout
 * has to reach that function, write and read together. The grouping only finds or makes a list and
 * returns a reference to it; it does not add the diamond.
 */
#include "Marking/process/RunObjects.h"

#include "Marking/solution/Marking.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "mainlib/Stream.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

// The smallest entry is 17 bytes: present byte, time and two text lengths, with no marking and
// both texts empty.
constexpr int kRunObjectsEntryMinimum = 1 + 8 + 4 + 4;
constexpr int kRunObjectsStorageSwitch = 0x11001;

// The first 4 is the entry count and the 9 is the present byte plus the time. One entry without a
// marking, titled "abc" and with no text, gives 4 + 0 + 3 + 4 + 0 + 4 + 9 = 24.
int RunObjectsSectionSize(STREAM& stream, const std::vector<std::unique_ptr<INTERMEDIATE_SOLUTION>>& entries)
{
    int size = 4;
    for (const std::unique_ptr<INTERMEDIATE_SOLUTION>& e : entries)
        size += (e->marking ? e->marking->getSize(stream) : 0) + static_cast<int>(e->title.size()) + 4 +
                static_cast<int>(e->text.size()) + 4 + 9;
    return size;
}

void RunObjectsWriteText(STREAM& stream, const std::string& text)
{
    WriteU32(stream, static_cast<uint32_t>(text.size()));
    if (!text.empty())
        stream.write(text.data(), static_cast<int>(text.size()));
}

std::string RunObjectsReadText(STREAM& stream)
{
    char* raw = nullptr;
    const int n = stream.readString(raw);
    // Frees the buffer on every way out, also when building the string throws.
    std::unique_ptr<char[]> owned(raw);
    return raw && n > 0 ? std::string(raw, static_cast<size_t>(n)) : std::string();
}

}  // namespace

INTERMEDIATE_SOLUTION_LIST::~INTERMEDIATE_SOLUTION_LIST()
{
    clear();
}

void INTERMEDIATE_SOLUTION_LIST::clear() { entries_.clear(); }

void INTERMEDIATE_SOLUTION_LIST::add(INTERMEDIATE_SOLUTION* entry)
{
    if (entry)
        entries_.emplace_back(entry);
}

void INTERMEDIATE_SOLUTION_LIST::add(const MARKING* marking, double time, const char* message)
{
    auto e = std::make_unique<INTERMEDIATE_SOLUTION>();
    e->marking.reset(marking ? marking->clone() : nullptr);
    e->time = time;
    const char* text = message ? message : "";
    // "Best\nA\nB" gives the title "Best" and the text "A\nB"; without a line feed the whole
    // message is the title.
    const char* feed = std::strchr(text, '\n');
    e->title = feed ? std::string(text, feed) : std::string(text);
    e->text = feed ? std::string(feed + 1) : std::string();
    entries_.push_back(std::move(e));
}

int INTERMEDIATE_SOLUTION_LIST::getSize(STREAM& stream)
{
    return RunObjectsSectionSize(stream, entries_) + 8;
}

void INTERMEDIATE_SOLUTION_LIST::write(STREAM& stream)
{
    // The size goes out ahead of the entries, so it is worked out in a pass of its own before
    // anything is written.
    const int sizes[1] = {RunObjectsSectionSize(stream, entries_)};
    stream.writeSectionSizes(1, sizes);
    WriteU32(stream, static_cast<uint32_t>(entries_.size()));
    for (const std::unique_ptr<INTERMEDIATE_SOLUTION>& e : entries_) {
        const unsigned char present = e->marking ? 1 : 0;
        stream.write(&present, 1);
        if (e->marking)
            e->marking->write(stream);
        stream.write(&e->time, 8);
        RunObjectsWriteText(stream, e->title);
        RunObjectsWriteText(stream, e->text);
    }
}

void INTERMEDIATE_SOLUTION_LIST::read(STREAM& stream)
{
    int count = 0;
    stream.readSectionSizes(count, 1);
    if (count < 1)
        return;
    const uint32_t n = stream.readCount(kRunObjectsEntryMinimum);
    // Entries gather here first, so a throw halfway drops them and leaves entries_ alone. A good
    // record is appended: reading 3 entries into a list of 2 leaves 5.
    std::vector<std::unique_ptr<INTERMEDIATE_SOLUTION>> read;
    read.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        read.push_back(std::make_unique<INTERMEDIATE_SOLUTION>());
        INTERMEDIATE_SOLUTION* e = read.back().get();
        unsigned char present = 0;
        stream.read(&present, 1);
        // The byte decides whether a marking record comes next, so other values than 0 and 1
        // cannot be read on from.
        if (present > 1)
            ThrowStreamError();
        if (present) {
            e->marking = std::make_unique<MARKING>();
            e->marking->read(stream);
        }
        stream.read(&e->time, 8);
        e->title = RunObjectsReadText(stream);
        e->text = RunObjectsReadText(stream);
    }
    for (auto& e : read)
        entries_.push_back(std::move(e));
}

// ---- Run-context holders --------------------------------------------------------------------

DIAMOND_STORAGE_ENTRY::DIAMOND_STORAGE_ENTRY(const char* name, DIAMOND_STORAGE* storage)
    : name_(name ? name : ""), storage_(storage)
{
    const double on = 1.0;
    if (storage_ && storage_->model)
        storage_->model->setValue(kRunObjectsStorageSwitch, &on);
}

DIAMOND_STORAGE_ENTRY::~DIAMOND_STORAGE_ENTRY()
{
    // The switch goes back before the delete because the model is reached through the storage.
    // Pointers taken from storage() end here too.
    const double off = 0.0;
    if (storage_ && storage_->model)
        storage_->model->setValue(kRunObjectsStorageSwitch, &off);
    delete storage_;
}

// ---- Grouping by cut ------------------------------------------------------------------------

namespace {

const char* RunObjectsCuttingName(DIAMOND_STORAGE* d)
{
    // Diamonds without a storage, model or name share the empty name and so compare as the same
    // cutting.
    const char* name = d && d->model ? d->model->cuttingName() : nullptr;
    return name ? name : "";
}

}  // namespace

std::vector<DIAMOND_STORAGE*>& GroupDiamondsByCut(DIAMOND_CUT_GROUPS& groups, DIAMOND_STORAGE* cut)
{
    double v = 1.0;
    // Here a zero answer means failure, unlike the property lists' getValue, where 0 is success.
    if (!cut || !cut->model || !cut->model->getValue(10, &v))
        v = 1.0;
    for (DIAMOND_CUT_GROUPS::GROUP& g : groups.groups) {
        // The group's name is that of its first diamond, so emptiness is checked before front() is
        // used.
        if (g.diamonds.empty())
            return g.diamonds;
        // The tolerance is a share of the reference: with reference 2.0 and tolerance 0.05, 2.08
        // fits (0.04) and 2.12 does not (0.06). A zero reference is passed over to avoid the
        // division.
        if (strcasecmp(RunObjectsCuttingName(g.diamonds.front()), RunObjectsCuttingName(cut)) == 0 &&
            g.reference != 0 && std::fabs(v / g.reference - 1) <= g.tolerance)
            return g.diamonds;
    }
    DIAMOND_CUT_GROUPS::GROUP g;
    // With step 0.1, 2.12 gives floor(21.7) = 21 steps, so reference 2.1 and tolerance 0.05. With
    // step 0 the value is its own reference and the tolerance is 0.
    g.reference = groups.step > 0 ? std::floor(v / groups.step + 0.5) * groups.step : v;
    g.tolerance = groups.step / 2;
    groups.groups.push_back(std::move(g));
    // A later push_back may move the groups, so the reference must not be kept across another
    // call.
    return groups.groups.back().diamonds;
}
