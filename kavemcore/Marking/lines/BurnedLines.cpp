/*
 * Keeps the preview's line sets, their row states, a darkness value and a marking in one object,
 * and stores them as a single section of a stream or a project file. The sets and the states are
 * parallel lists that must stay equally long, because writing indexes both with the same number.
 * The size calculation, the writer and the reader share one field order and have to be changed
 * together. Reading collects the record in local holders first and replaces the object's content
 * at the end.
 */
#include "Marking/lines/BurnedLines.h"

#include "Marking/lines/BurnLine.h"
#include "Marking/lines/BurnPreview.h"
#include "Marking/solution/Marking.h"
#include "document/Project.h"
#include "document/StreamFields.h"
#include "document/TypeRegistry.h"
#include "mainlib/Stream.h"

#include <memory>

const char* const kBurnedLinesFilter = "Burned lines data files (*.bdl)\n*.bdl\nbdl\n2\n";

namespace {

// Stored size of a piece: four vectors of 24 bytes and a flags word of 4.
constexpr int kPieceBytes = 100;

OBJECT* NewBurnedLines()
{
    return new BURNED_LINES(1);
}

// Must add up to exactly what write puts out after the section sizes. The first 8 bytes are the
// set count and the darkness, the 8 per set its state and piece count, and the 4 the marking's
// size. One set of 3 pieces without a marking takes 8 + name + 8 + 300 + 4 bytes.
int SectionSize(STREAM& stream, const PtrArray& sets, MARKING* marking)
{
    int size = 8;
    for (int i = 0; i < sets.getCount(); ++i) {
        auto* set = static_cast<PREVIEW_LINE_SET*>(sets.get(i));
        size += stream.sizeofString(set->getName()) + 8 + kPieceBytes * set->pieceCount();
    }
    return size + 4 + (marking ? marking->getSize(stream) : 0);
}

}  // namespace

BURNED_LINES::BURNED_LINES(int owns) : owns_(owns) {}

BURNED_LINES::~BURNED_LINES()
{
    freeContent();
}

// Without ownership the lists are emptied but the sets and the marking live on with their real
// owner. owns_ covers both alike.
void BURNED_LINES::freeContent()
{
    if (owns_) {
        for (int i = 0; i < sets_.getCount(); ++i)
            delete static_cast<PREVIEW_LINE_SET*>(sets_.get(i));
        delete marking_;
    }
    sets_.clear();
    states_.clear();
    marking_ = nullptr;
}

int BURNED_LINES::getType() const
{
    return BURNED_LINES_TYPE;
}

int BURNED_LINES::getSize(STREAM& stream)
{
    return 8 + SectionSize(stream, sets_, marking_);
}

void BURNED_LINES::write(STREAM& stream)
{
    const int section = SectionSize(stream, sets_, marking_);
    stream.writeSectionSizes(1, &section);
    WriteU32(stream, static_cast<uint32_t>(sets_.getCount()));
    WriteI32(stream, darkness_);
    for (int i = 0; i < sets_.getCount(); ++i) {
        PREVIEW_LINE_SET* s = set(i);
        stream.writeString(s->getName());
        WriteU32(stream, states_[static_cast<size_t>(i)]);
        WriteU32(stream, static_cast<uint32_t>(s->pieceCount()));
        for (int k = 0; k < s->pieceCount(); ++k) {
            const BURN_LINE& p = *s->piece(k);
            WriteDevoru(stream, p.start);
            WriteDevoru(stream, p.end);
            WriteDevoru(stream, p.beamDirection);
            WriteDevoru(stream, p.surfaceNormal);
            WriteU32(stream, p.flags);
        }
    }
    // The size goes out even without a marking: a 0 tells read that none follows.
    WriteU32(stream, static_cast<uint32_t>(marking_ ? marking_->getSize(stream) : 0));
    if (marking_)
        marking_->write(stream);
}

void BURNED_LINES::read(STREAM& stream)
{
    int sections = 0;
    stream.readSectionSizes(sections, 1);
    // No section means there is nothing to take over, and the present content stays.
    if (sections == 0)
        return;
    std::vector<std::unique_ptr<PREVIEW_LINE_SET>> sets;
    std::vector<uint32_t> states;
    const uint32_t count = stream.readCount(12);  // a set is at least a length, a state and a count
    const int darkness = ReadI32(stream);
    for (uint32_t i = 0; i < count; ++i) {
        char* name = nullptr;
        stream.readString(name);
        // Takes over the name's buffer, so it is freed at the end of each turn, also when a later
        // read throws.
        std::unique_ptr<char[]> held(name);
        auto set = std::make_unique<PREVIEW_LINE_SET>(name);
        // The row state goes into the separate list. The set's own state word stays 0, which means
        // not chosen, and its side records stay empty because they are not stored.
        const uint32_t state = ReadU32(stream);
        const uint32_t pieces = stream.readCount(kPieceBytes);
        for (uint32_t k = 0; k < pieces; ++k) {
            const DEVORU start = ReadDevoru(stream);
            const DEVORU end = ReadDevoru(stream);
            const DEVORU beam = ReadDevoru(stream);
            const DEVORU normal = ReadDevoru(stream);
            auto* line = new BURN_LINE(start, end, beam, normal);
            line->flags = ReadU32(stream);
            set->pieces.add(line);
        }
        sets.push_back(std::move(set));
        states.push_back(state);
    }
    std::unique_ptr<MARKING> marking;
    const uint32_t markingSize = stream.readCount(1);
    if (markingSize != 0) {
        marking = std::make_unique<MARKING>();
        marking->read(stream);
    }
    // The whole record was read: the object takes it.
    freeContent();
    // Set after freeContent, which still has to follow the old ownership; set earlier, it would
    // make that call delete sets that belong to someone else. The sets just read belong to this
    // object.
    owns_ = 1;
    for (size_t i = 0; i < sets.size(); ++i) {
        sets_.add(sets[i].release());
        states_.push_back(states[i]);
    }
    darkness_ = darkness;
    marking_ = marking.release();
}

// Adds to what is already there and does not clear it. The pointers are taken as they are, so an
// owning object will delete these sets later and the caller must not.
void BURNED_LINES::setContent(const PtrArray& sets, const std::vector<uint32_t>& states, int darkness)
{
    for (int i = 0; i < sets.getCount(); ++i) {
        sets_.add(sets.get(i));
        // A missing state becomes 0, which keeps both lists equally long.
        states_.push_back(i < static_cast<int>(states.size()) ? states[static_cast<size_t>(i)] : 0);
    }
    darkness_ = darkness;
}

// Hands out the object's own pointers, appended to the caller's lists. Ownership does not move
// with them.
void BURNED_LINES::getContent(PtrArray& sets, std::vector<uint32_t>& states, int& darkness) const
{
    for (int i = 0; i < sets_.getCount(); ++i) {
        sets.add(sets_.get(i));
        states.push_back(states_[static_cast<size_t>(i)]);
    }
    darkness = darkness_;
}

bool WriteBurnedLinesFile(BURNED_LINES& lines, const char* path)
{
    // A null or empty path answers false before the project writer is called.
    return path && *path && SaveProjectObjects(&lines, path, 0, 1);
}

bool ReadBurnedLinesFile(const char* path, BURNED_LINES& lines)
{
    return ReadProjectObjectFor("Load burned lines", path, &lines, "burned lines") != 0;
}

void RegisterBurnedLinesType()
{
    RegisterObjectType(&NewBurnedLines, BURNED_LINES_TYPE, "OBJECT", 0);
}
