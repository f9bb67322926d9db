/*
 * Sorts burn lines into categories by their flag bits, cuts them into pieces at layer planes, and
 * measures, switches off or copies those pieces for drawing. A preview set gets its pieces from
 * addLines; the functions that take a list of sets then pass over null entries and sets that are
 * not chosen. Switching off writes one flag bit into the pieces themselves, and that bit is what
 * the category, the colour, the statistics and the sets for drawing read later. The slab cells
 * that decide which pieces to switch off live for a single call.
 */
#include "Marking/lines/BurnPreview.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/lines/LineSets.h"
#include "Marking/solution/Marking.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/PolyhedronTools.h"
#include "document/TypeRegistry.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Object.h"

#include <atomic>
#include <cmath>
#include <memory>

namespace {

// The legend's colour word and the r, g, b values stand side by side without a check, so a change
// of one needs the other changed too.
struct CATEGORY_ROW {
    const char* text;
    const char* colourName;
    int r, g, b;
};

// In category order (LINE_CATEGORY).
const CATEGORY_ROW kCategories[LINE_CATEGORY_COUNT] = {
    {"regular lines", "Green", 0, 255, 0},
    {"low accuracy lines", "Dark Green", 0, 85, 0},
    {"close to polished diamonds or inclusions", "Red", 255, 0, 0},
    {"device restrictions (dead zone)", "Orange", 255, 85, 0},
    {"facet covered by other facet (dead zone)", "Magenta", 170, 0, 255},
    {"small angle between laser and facet (dead zone)", "Blue", 0, 0, 255},
    {"turned off by operator", "Yellow", 255, 255, 0},
};

// -1 marks a category whose palette index has not been looked up yet; the index is stored at its
// first use.
std::atomic<int> categoryPalette[LINE_CATEGORY_COUNT] = {-1, -1, -1, -1, -1, -1, -1};

// The category is not range-checked here: it must come from LineCategory, which answers 0 to 6.
// Two threads that both find -1 each do the look-up and store their result, so no lock is taken.
int CategoryPaletteIndex(int category)
{
    int index = categoryPalette[category].load();
    if (index < 0) {
        const CATEGORY_ROW& row = kCategories[category];
        index = NearestPaletteIndex(row.r, row.g, row.b);
        categoryPalette[category].store(index);
    }
    return index;
}

// Signed: positive on the side the normal points to. It is a length in millimetres only for a
// normal of length 1, which the 1e-8 tolerances count on.
double Distance(const PLANE& plane, const DEVORU& p)
{
    return (plane.normal | p) + plane.d;
}

void CutFrom(const BURN_LINE& line, const PLANE* planes, int count, int from, PtrArray& pieces)
{
    for (int i = from; i < count; ++i) {
        const double ds = Distance(planes[i], line.start);
        const double de = Distance(planes[i], line.end);
        // An end within 1e-8 of the plane lies on it: no cut there.
        if (std::fabs(de - ds) < 1e-8 || ds * de >= 0 || std::fabs(ds) < 1e-8 || std::fabs(de) < 1e-8)
            continue;
        // t is the crossing's share of the way from start to end: distances -4 and 6 give 4 / 10 =
        // 0.4. The tests above leave only ends on opposite sides, so the divisor cannot be zero.
        const double t = -ds / (de - ds);
        const DEVORU at = line.start + (line.end - line.start) * t;
        // Both halves start as full copies, so they keep the line's flags, beam direction and
        // surface normal.
        BURN_LINE first(line);
        first.end = at;
        BURN_LINE second(line);
        second.start = at;
        // The start half goes first, which keeps the pieces in order along the line. Plane i now
        // only touches both halves, so they go on from i + 1.
        CutFrom(first, planes, count, i + 1, pieces);
        CutFrom(second, planes, count, i + 1, pieces);
        return;
    }
    // No later plane cuts this stretch, so it is final. Whoever owns the pieces list must free the
    // copy.
    pieces.add(new BURN_LINE(line));
}

// A layer slab piece: its polyhedron and the planes that bound it (a point
// inside has n | p + d <= 0 for each).
struct SLAB_CELL {
    std::unique_ptr<POLYHEDRON> polyhedron;
    std::vector<PLANE> planes;

    // Takes ownership of body and copies the planes. Each of the four sources may be null; the
    // body must already lie inside the planes given, as nothing is cut here.
    SLAB_CELL(const SLAB_CELL* a, const SLAB_CELL* b, const PLANE* plane1, const PLANE* plane2,
              POLYHEDRON* body)
        : polyhedron(body)
    {
        if (a)
            planes.insert(planes.end(), a->planes.begin(), a->planes.end());
        if (b)
            planes.insert(planes.end(), b->planes.begin(), b->planes.end());
        if (plane1)
            planes.push_back(*plane1);
        if (plane2)
            planes.push_back(*plane2);
    }
};

using CELL_PTR = std::unique_ptr<SLAB_CELL>;

double Volume(const POLYHEDRON* p)
{
    return p ? std::fabs(p->volume()) : 0.0;
}

// The body cut by the planes, null without volume.
POLYHEDRON* CutWithVolume(const POLYHEDRON& body, const std::vector<PLANE>& planes)
{
    // Without planes the caller still gets a new body to free, just as it does from a real cut.
    if (planes.empty()) {
        auto* copy = new POLYHEDRON;
        body.copyTo(*copy);
        return copy;
    }
    POLYHEDRON* cut = IntersectPolyhedronWithPlanes(body, planes.data(), static_cast<int>(planes.size()));
    // Bodies that merely touch leave a sliver of almost no volume; dropping it keeps neighbouring
    // slabs from counting as overlapping.
    if (cut && Volume(cut) <= 1e-6) {
        delete cut;
        return nullptr;
    }
    return cut;
}

// The parts of cell beyond each of the planes in turn (beyond plane k and
// inside the planes before it), each bounded by the cell's planes, those
// earlier planes and plane k reversed.
void PartsBeyond(const SLAB_CELL& cell, const std::vector<PLANE>& planes, std::vector<CELL_PTR>& out)
{
    // Adding each plane to inside after its turn keeps the parts from overlapping. For a cell from
    // 0 to 10 and planes that bound 4 to 6, the first part is 0 to 4 and the second, already held
    // above 4, is 6 to 10.
    std::vector<PLANE> inside;
    for (const PLANE& plane : planes) {
        const PLANE reversed = OppositePlane(plane);
        std::vector<PLANE> bounds = inside;
        bounds.push_back(reversed);
        if (POLYHEDRON* part = CutWithVolume(*cell.polyhedron, bounds)) {
            auto piece = std::make_unique<SLAB_CELL>(&cell, nullptr, nullptr, nullptr, part);
            piece->planes.insert(piece->planes.end(), bounds.begin(), bounds.end());
            out.push_back(std::move(piece));
        }
        inside.push_back(plane);
    }
}

// Adds a cell while keeping the placed cells disjoint, by splitting at the first overlap found.
// With 0 to 10 placed and 6 to 15 coming in, the list ends with 0 to 6, 6 to 10 (bounded by both
// cells' planes) and 10 to 15.
void PlaceCell(CELL_PTR cell, std::vector<CELL_PTR>& placed)
{
    for (size_t i = 0; i < placed.size(); ++i) {
        SLAB_CELL& other = *placed[i];
        POLYHEDRON* overlap = CutWithVolume(*other.polyhedron, cell->planes);
        if (!overlap)
            continue;
        std::vector<CELL_PTR> replacing;
        PartsBeyond(other, cell->planes, replacing);
        replacing.push_back(std::make_unique<SLAB_CELL>(&other, cell.get(), nullptr, nullptr, overlap));
        std::vector<CELL_PTR> rest;
        PartsBeyond(*cell, other.planes, rest);
        // The erase frees the cell that other refers to, so both lists of parts have to be built
        // before it.
        placed.erase(placed.begin() + static_cast<long>(i));
        for (CELL_PTR& part : replacing)
            placed.push_back(std::move(part));
        // What is left of the new cell may still meet cells further on in the list, so each part
        // goes through the whole placement. The list has changed by then, hence the return instead
        // of more turns of the loop.
        for (CELL_PTR& part : rest)
            PlaceCell(std::move(part), placed);
        return;
    }
    placed.push_back(std::move(cell));
}

// Testing the two ends is enough: a cell is an intersection of half-spaces and so convex, and a
// segment with both ends inside lies inside.
bool PieceInCell(const BURN_LINE& piece, const SLAB_CELL& cell)
{
    for (const PLANE& plane : cell.planes)
        if (Distance(plane, piece.start) > 1e-8 || Distance(plane, piece.end) > 1e-8)
            return false;
    return true;
}

bool CellHit(const SLAB_CELL& cell, const std::vector<const POLYHEDRON*>& diamonds)
{
    for (const POLYHEDRON* diamond : diamonds) {
        if (!diamond)
            continue;
        std::unique_ptr<POLYHEDRON> common(IntersectPolyhedra(*cell.polyhedron, *diamond));
        if (Volume(common.get()) > 1e-6)
            return true;
    }
    return false;
}

OBJECT* NewPreviewLineSet()
{
    return new PREVIEW_LINE_SET;
}

}  // namespace

// The first matching test wins, so the order matters. Flags 0x42 stay "close to polished" although
// the operator bit is set, while 0x48 gives "turned off by operator" before low accuracy is looked
// at.
int LineCategory(uint32_t flags)
{
    if (flags & 2)
        return LINE_NEAR_POLISHED;
    if (flags & 4)
        return LINE_DEVICE_RESTRICTED;
    if (flags & 0x20)
        return LINE_FACET_COVERED;
    if (flags & 0x10)
        return LINE_SMALL_ANGLE;
    if (flags & BURN_LINE_OPERATOR_OFF)
        return LINE_OPERATOR_OFF;
    if (flags & (8 | 0x400))
        return LINE_LOW_ACCURACY;
    return LINE_REGULAR;
}

const char* LineCategoryText(int category)
{
    return category >= 0 && category < LINE_CATEGORY_COUNT ? kCategories[category].text : nullptr;
}

// The low byte holds the bits that most categories are read from, so the result must not go back
// into LineCategory. With palette index 9, flags 0x402 become 0x409.
uint32_t LineCategoryColour(uint32_t flags)
{
    const int index = CategoryPaletteIndex(LineCategory(flags));
    return (flags & ~0xFFu) | (static_cast<uint32_t>(index) & 0xFFu);
}

void LineCategoryColourName(uint32_t flags, std::string& out)
{
    const int category = LineCategory(flags);
    CategoryPaletteIndex(category);
    out = kCategories[category].colourName;
}

// A null plane array counts as no planes, and the result is one copy of the whole line.
void CutLineAtPlanes(const BURN_LINE& line, const PLANE* planes, int count, PtrArray& pieces)
{
    CutFrom(line, planes, planes ? count : 0, 0, pieces);
}

void AppendLineSides(const BURN_LINE& line, const PLANE* planes, int count, std::vector<uint32_t>& words)
{
    uint32_t word = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t bits = 0;
        for (const DEVORU* p : {&line.start, &line.end}) {
            const double d = Distance(planes[i], *p);
            if (d > 1e-8)
                bits |= 1;
            else if (d < -1e-8)
                bits |= 2;
        }
        // Plane 0 uses bits 0 and 1, plane 15 bits 30 and 31, and plane 16 starts the next word.
        // Twenty planes thus give two words per line, and no planes give none.
        word |= bits << (2 * (i % 16));
        if (i % 16 == 15 || i == count - 1) {
            words.push_back(word);
            word = 0;
        }
    }
}

PREVIEW_LINE_SET::~PREVIEW_LINE_SET()
{
    FreeLines(pieces);
}

int PREVIEW_LINE_SET::getType() const
{
    return PREVIEW_LINE_SET_TYPE;
}

const char* PREVIEW_LINE_SET::getTypeName() const
{
    return "Preview line set";
}

void PREVIEW_LINE_SET::addLines(const PtrArray& lines, const std::vector<PLANE>& planes)
{
    const int count = static_cast<int>(planes.size());
    for (int i = 0; i < lines.getCount(); ++i) {
        // The cut appends to pieces, so first marks where this line's own pieces begin. Their side
        // records follow in the same order; finding a record by piece number needs the same plane
        // count in each call on a set.
        const int first = pieces.getCount();
        CutLineAtPlanes(*static_cast<const BURN_LINE*>(lines.get(i)), planes.data(), count, pieces);
        for (int k = first; k < pieces.getCount(); ++k)
            AppendLineSides(*piece(k), planes.data(), count, sides);
    }
}

double PREVIEW_STATISTICS::blocked() const
{
    double sum = 0;
    for (int c = LINE_NEAR_POLISHED; c < LINE_CATEGORY_COUNT; ++c)
        sum += lengths[c];
    return sum;
}

PREVIEW_STATISTICS PreviewStatistics(const std::vector<PREVIEW_LINE_SET*>& sets)
{
    PREVIEW_STATISTICS s;
    for (const PREVIEW_LINE_SET* set : sets) {
        if (!set || !set->chosen())
            continue;
        for (int i = 0; i < set->pieceCount(); ++i) {
            const BURN_LINE& p = *set->piece(i);
            // A piece counts once, under the one category its flags give, so switching a piece off
            // moves its length instead of adding to the sum.
            s.lengths[LineCategory(p.flags)] += abs(p.end - p.start);
        }
    }
    return s;
}

std::vector<PLANE> MarkingLayerPlanes(const MARKING* marking)
{
    std::vector<PLANE> planes;
    if (!marking)
        return planes;
    for (int i = 0; i < marking->layerCount(); ++i) {
        OBJECT_LAYER* layer = marking->getLayer(i);
        // A missing layer adds no planes, so a position in the result cannot be turned back into a
        // layer number.
        if (!layer)
            continue;
        CONFORM placement;
        OBJECT* owner = FindOwnerFigure(layer);
        if (IsFigure(owner)) {
            BASIS basis;
            static_cast<FIGURE_ENTRY*>(owner)->getBasis(basis);
            placement = basis;
        }
        // The two planes go in as a pair because SwitchOffOverlappedLines reads the list two at a
        // time.
        planes.push_back(placement(layer->plane1));
        planes.push_back(placement(layer->plane2));
    }
    return planes;
}

int SwitchOffOverlappedLines(const std::vector<PREVIEW_LINE_SET*>& sets, const POLYHEDRON& rough,
                             const std::vector<PLANE>& layerPlanes, const std::vector<const POLYHEDRON*>& diamonds)
{
    std::vector<CELL_PTR> cells;
    for (size_t i = 0; i + 1 < layerPlanes.size(); i += 2) {
        const PLANE first = layerPlanes[i];
        // Turning the second plane round keeps the space between the two: with a shared normal and
        // offsets -6 and -2, the slab runs from 2 to 6 along that normal.
        const PLANE second = OppositePlane(layerPlanes[i + 1]);
        const std::vector<PLANE> bounds = {first, second};
        if (POLYHEDRON* slab = CutWithVolume(rough, bounds))
            PlaceCell(std::make_unique<SLAB_CELL>(nullptr, nullptr, &first, &second, slab), cells);
    }
    // These pointers look into cells, which must not change from here on.
    std::vector<const SLAB_CELL*> hit;
    std::vector<const SLAB_CELL*> free;
    for (const CELL_PTR& cell : cells)
        (CellHit(*cell, diamonds) ? hit : free).push_back(cell.get());
    int switched = 0;
    for (PREVIEW_LINE_SET* set : sets) {
        if (!set || !set->chosen())
            continue;
        for (int i = 0; i < set->pieceCount(); ++i) {
            BURN_LINE& p = *set->piece(i);
            bool inFree = false;
            // A free cell outweighs a hit one. A piece on the boundary between the two passes both
            // tests within the tolerance and therefore stays on.
            for (const SLAB_CELL* cell : free)
                inFree = inFree || PieceInCell(p, *cell);
            bool inHit = false;
            for (const SLAB_CELL* cell : hit)
                inHit = inHit || PieceInCell(p, *cell);
            if (!inFree && inHit) {
                p.flags |= BURN_LINE_OPERATOR_OFF;
                ++switched;
            }
        }
    }
    return switched;
}

// The other flag bits are untouched, so each piece falls back to the category it had before. A set
// that is no longer chosen keeps its switched-off bits.
void RestoreSwitchedOffLines(const std::vector<PREVIEW_LINE_SET*>& sets)
{
    for (PREVIEW_LINE_SET* set : sets)
        if (set && set->chosen())
            for (int i = 0; i < set->pieceCount(); ++i)
                set->piece(i)->flags &= ~static_cast<uint32_t>(BURN_LINE_OPERATOR_OFF);
}

void AppendDrawSets(const std::vector<PREVIEW_LINE_SET*>& sets, LINE_SET_LIST& out)
{
    for (const PREVIEW_LINE_SET* set : sets) {
        if (!set || !set->chosen())
            continue;
        auto* drawn = new LINE_SET(-1);
        for (int i = 0; i < set->pieceCount(); ++i) {
            auto* copy = new BURN_LINE(*set->piece(i));
            // Only the copy gets bit 0; the preview's own piece keeps its flags, so it can still
            // be restored.
            if (copy->flags & BURN_LINE_OPERATOR_OFF)
                copy->flags |= 1;
            drawn->lines.add(copy);
        }
        out.add(drawn);
    }
}

void RegisterPreviewLineSetType()
{
    RegisterObjectType(&NewPreviewLineSet, PREVIEW_LINE_SET_TYPE, "Preview line set", 0);
}
