/*
 * Answers parameters, queries and record input and output for a cut from what its form fills in,
 * and passes the rest to BUILTIN_CUT. A parameter goes through the form's own function first, then
 * the stored ids, then the ids handled here, and last the base. The record methods branch on the
 * form's layout; size, write and read have to agree on the branch, or the announced length and the
 * bytes part ways. The ring functions at the end only fill vertex arrays.
 */
#include "Diamond/RectangularCut.h"

#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Stream.h"

#include <cstring>

namespace {

// Finds the first entry in table order whose list holds id. A 0 ends a short list, so {5, 38, 0,
// 0} matches 5 and 38, and id 0 itself is never found.
const CUT_STORED_ENTRY* FindRectangularStoredId(std::span<const CUT_STORED_ENTRY> stored, int id)
{
    for (const CUT_STORED_ENTRY& s : stored) {
        for (int listed : s.ids) {
            if (listed == 0) {
                break;
            }
            if (listed == id) {
                return &s;
            }
        }
    }
    return nullptr;
}

}  // namespace

int RECTANGULAR_CUT::initVertex()
{
    if (!hasTopology()) {
        return 0;
    }
    form().build(*this);
    return 1;
}

bool RECTANGULAR_CUT::blockIsValid()
{
    return form().valid(block(), size());
}

// ---------------------------------------------------------------------------
// Parameters.

int RECTANGULAR_CUT::getValueById(int id, double* out)
{
    const RECTANGULAR_CUT_FORM& f = form();
    // Any answer but -1 is final, 0 included, so the form can refuse or override an id that its
    // stored list also names.
    const int derived = f.derived ? f.derived(block(), size(), id, out) : RECTANGULAR_NOT_DERIVED;
    if (derived != RECTANGULAR_NOT_DERIVED) {
        return derived;
    }
    if (const CUT_STORED_ENTRY* s = FindRectangularStoredId(f.stored, id)) {
        *out = entry(s->index);
        return 1;
    }
    if ((id == 5 || id == 38) && f.crownHeight) {
        *out = f.crownHeight(block());
        return 1;
    }
    if ((id == 6 || id == 39 || id == 48) && f.pavilionDepth) {
        *out = f.pavilionDepth(block());
        return 1;
    }
    // A ratio of 1.5 at a size of 6 answers 9; setting 9 at that size stores 1.5 again and leaves
    // the size alone.
    if (id == 32) {
        *out = entry(f.ratio) * size();
        return 1;
    }
    if ((id == 4 || id == 24) && f.diagonalDepth >= 0) {
        *out = DiagonalPavilionAngle(entry(f.ratio), entry(f.diagonalDepth));
        return 1;
    }
    if (id == 87 && f.spread) {
        return spread(out);
    }
    return BUILTIN_CUT::getValueById(id, out);
}

int RECTANGULAR_CUT::setValueById(int id, const double* in)
{
    const RECTANGULAR_CUT_FORM& f = form();
    const double v = *in;
    const int solved = f.solve ? f.solve(block(), size(), id, v) : RECTANGULAR_NOT_DERIVED;
    if (solved != RECTANGULAR_NOT_DERIVED) {
        return solved;
    }
    const CUT_STORED_ENTRY* s = FindRectangularStoredId(f.stored, id);
    // A read-only entry does not end the search: it falls through to the cases below and then to
    // the base.
    if (s && s->use == CUT_ID_STORED) {
        setEntry(s->index, v);
        return 1;
    }
    if (id == 32) {
        setEntry(f.ratio, v / size());
        return 1;
    }
    // Ids 4 and 24 read as the same angle but are set differently: 4 passes both the depth and the
    // step entry to the helper, 24 replaces the depth alone.
    if (id == 4 && f.diagonalDepth >= 0) {
        ScaleToDiagonalAngle(entry(f.ratio), v, block()[f.diagonalDepth], block()[f.diagonalStep]);
        return 1;
    }
    if (id == 24 && f.diagonalDepth >= 0) {
        setEntry(f.diagonalDepth, DepthForDiagonalAngle(entry(f.ratio), v));
        return 1;
    }
    return BUILTIN_CUT::setValueById(id, in);
}

int RECTANGULAR_CUT::query(void* out, int kind)
{
    const RECTANGULAR_CUT_FORM& f = form();
    if (kind == DIAMOND_QUERY_SYMMETRY_INFO && f.culet) {
        return AnswerOptimizationInfo(out, nullptr, f.culetFlag, 2, f.culet);
    }
    // The list points at the form's own ids, which are not copied, so they have to outlive the
    // caller's use of them.
    if (kind == DIAMOND_QUERY_EDITABLE_PARAMETERS && !f.editable.empty()) {
        auto* list = static_cast<CUT_PARAMETER_IDS*>(out);
        list->count = static_cast<intptr_t>(f.editable.size());
        list->ids = f.editable.data();
        return 0;
    }
    if (kind == DIAMOND_QUERY_SYMMETRY && f.symmetryByRatio) {
        return AnswerSymmetryByRatio(out, entry(f.ratio));
    }
    return BUILTIN_CUT::query(out, kind);
}

// ---------------------------------------------------------------------------
// Record.

int RECTANGULAR_CUT::getCutSize(STREAM& stream)
{
    const RECTANGULAR_CUT_FORM& f = form();
    switch (f.record) {
    case RECTANGULAR_RECORD::TAGGED:
    case RECTANGULAR_RECORD::CURRENT_TAG:
        return taggedRecordSize(f.storedCount);
    case RECTANGULAR_RECORD::TAGGED_BLOCK:
        // Tag, entries and size: with 18 entries, 4 + 144 + 8 = 156 bytes. The value table is
        // counted by sectionsSize instead.
        return 4 + 8 * f.storedCount + 8;
    default:
        return BUILTIN_CUT::getCutSize(stream);
    }
}

int RECTANGULAR_CUT::writeCut(STREAM& stream)
{
    const RECTANGULAR_CUT_FORM& f = form();
    switch (f.record) {
    case RECTANGULAR_RECORD::TAGGED:
    case RECTANGULAR_RECORD::CURRENT_TAG:
        writeTaggedRecord(stream, f.tag, f.storedCount);
        return 1;
    case RECTANGULAR_RECORD::TAGGED_BLOCK:
        writeTaggedBlock(stream, f.tag, f.storedCount);
        return 1;
    default:
        return BUILTIN_CUT::writeCut(stream);
    }
}

void RECTANGULAR_CUT::readCut(STREAM& stream)
{
    const RECTANGULAR_CUT_FORM& f = form();
    // This branch has to come before the tag is read below, since the helper gets the stream still
    // at the start of the record.
    if (f.record == RECTANGULAR_RECORD::TAGGED) {
        readTaggedRecord(stream, f.storedCount);
        return;
    }
    if (f.record == RECTANGULAR_RECORD::OWN) {
        BUILTIN_CUT::readCut(stream);
        return;
    }
    char tag[4] = {};
    stream.read(tag, 4);
    const bool older = std::memcmp(tag, "CUT1", 4) == 0;
    if (f.record == RECTANGULAR_RECORD::TAGGED_BLOCK) {
        // With a storedCount of 18, a "CUT1" record yields 17 entries and any other tag 18. The
        // last argument is false because the values come in their own section.
        readBlockAndValues(stream, older ? f.storedCount - 1 : f.storedCount, false);
    } else if (std::memcmp(tag, f.tag, 4) != 0) {
        setBlock(cutClass().defaults);
    } else {
        readBlockAndValues(stream, f.storedCount, true);
    }
}

void RECTANGULAR_CUT::writeSections(STREAM& stream)
{
    const RECTANGULAR_CUT_FORM& f = form();
    // The block layout wins over tiltSection; readSections and sectionsSize test in the same order
    // and must keep doing so.
    if (f.record == RECTANGULAR_RECORD::TAGGED_BLOCK) {
        writeValueSection(stream);
    } else if (f.tiltSection) {
        const int length = kTiltBytes;
        stream.writeSectionSizes(1, &length);
        unsigned char bytes[kTiltBytes];
        storeTilts(bytes);
        stream.write(bytes, kTiltBytes);
    } else {
        BUILTIN_CUT::writeSections(stream);
    }
}

void RECTANGULAR_CUT::readSections(STREAM& stream)
{
    const RECTANGULAR_CUT_FORM& f = form();
    if (f.record == RECTANGULAR_RECORD::TAGGED_BLOCK) {
        readValueSection(stream);
    } else if (f.tiltSection) {
        int count = 0;
        stream.readSectionSizes(count, 1);
        if (count >= 1) {
            unsigned char bytes[kTiltBytes];
            stream.read(bytes, kTiltBytes);
            loadTilts(bytes);
        }
    } else {
        BUILTIN_CUT::readSections(stream);
    }
}

int RECTANGULAR_CUT::sectionsSize(STREAM& stream)
{
    const RECTANGULAR_CUT_FORM& f = form();
    if (f.record == RECTANGULAR_RECORD::TAGGED_BLOCK) {
        return valueSectionSize();
    }
    if (f.tiltSection) {
        return STREAM::sectionSizesLength(1) + kTiltBytes;
    }
    return BUILTIN_CUT::sectionsSize(stream);
}

DIAMOND_PRICE* RECTANGULAR_CUT::command(int kind, STREAM* stream, int size)
{
    return form().framed ? framedCommand(kind, stream, size) : BUILTIN_CUT::command(kind, stream, size);
}

// Needs 16 bytes of room and a form with tilts set, as tilts and tilts + 1 are used directly as
// entry indexes.
void RECTANGULAR_CUT::storeTilts(unsigned char* bytes) const
{
    const int i = form().tilts;
    StoreLEDouble(bytes, entry(i));
    StoreLEDouble(bytes + 8, entry(i + 1));
}

void RECTANGULAR_CUT::loadTilts(const unsigned char* bytes)
{
    const int i = form().tilts;
    setEntry(i, LoadLEDouble(bytes));
    setEntry(i + 1, LoadLEDouble(bytes + 8));
}

// ---------------------------------------------------------------------------
// Outline rings.

void AxisOctagon(DEVORU* v, double ax, double ay, double cx, double cy, double z)
{
    v[0] = DEVORU(ax, 0, z);
    v[1] = DEVORU(cx, cy, z);
    v[2] = DEVORU(0, ay, z);
    v[3] = DEVORU(-cx, cy, z);
    v[4] = DEVORU(-ax, 0, z);
    v[5] = DEVORU(-cx, -cy, z);
    v[6] = DEVORU(0, -ay, z);
    v[7] = DEVORU(cx, -cy, z);
}

void MirroredRing(DEVORU* v, const DEVORU& a, const DEVORU& b)
{
    // With a = (3, 1) and b = (2, 2) the ring runs (3, 1), (2, 2), (-2, 2), (-3, 1), then (-3,
    // -1), (-2, -2), (2, -2), (3, -1): counterclockwise seen from positive z.
    v[0] = a;
    v[1] = b;
    v[2] = DEVORU(-b.x, b.y, b.z);
    v[3] = DEVORU(-a.x, a.y, a.z);
    v[4] = DEVORU(-a.x, -a.y, a.z);
    v[5] = DEVORU(-b.x, -b.y, b.z);
    v[6] = DEVORU(b.x, -b.y, b.z);
    v[7] = DEVORU(a.x, -a.y, a.z);
}

void CornerRing(DEVORU* v, double x, double y, double z)
{
    v[0] = DEVORU(x, y, z);
    v[1] = DEVORU(-x, y, z);
    v[2] = DEVORU(-x, -y, z);
    v[3] = DEVORU(x, -y, z);
}
