#pragma once
// The line sets of the burned-lines preview: the categories a burn line's
// flags give (with their legend texts and display colours), the pieces a
// line is cut into at the layer planes of a marking, the lengths per
// category over the chosen sets, the operator's switching off of the lines
// in layers that polished diamonds overlap, and the sets a "Draw" burns.

#include "KavemApi.h"
#include "Marking/lines/BurnLine.h"
#include "devoru/Devoru.h"
#include "document/ObjectNames.h"
#include "glue_vc/PtrArray.h"

#include <cstdint>
#include <string>
#include <vector>

class LINE_SET_LIST;
class MARKING;
class POLYHEDRON;

enum : int {
    PREVIEW_LINE_SET_TYPE = 1320,
    BURN_LINE_OPERATOR_OFF = 0x40,  // switched off by the operator
};

// The categories in the order the flags are tested (blocked ones from 2).
enum LINE_CATEGORY : int {
    LINE_REGULAR = 0,
    LINE_LOW_ACCURACY = 1,
    LINE_NEAR_POLISHED = 2,
    LINE_DEVICE_RESTRICTED = 3,
    LINE_FACET_COVERED = 4,
    LINE_SMALL_ANGLE = 5,
    LINE_OPERATOR_OFF = 6,
    LINE_CATEGORY_COUNT = 7,
};

// The category of a flags word: bit 1, 2, 5, 4, 6 (blocked), then bit 3 or
// 10 (low accuracy), else regular.
KAVEM_API int LineCategory(uint32_t flags);
// "regular lines", "low accuracy lines", "close to polished diamonds or
// inclusions", ...; null out of range.
KAVEM_API const char* LineCategoryText(int category);
// The flags word with its lowest byte replaced by the palette index
// nearest to the category's colour (looked up once).
KAVEM_API uint32_t LineCategoryColour(uint32_t flags);
// "Red", "Orange", "Magenta", "Blue", "Yellow", "Dark Green", "Green".
KAVEM_API void LineCategoryColourName(uint32_t flags, std::string& out);

// The line cut at the planes: at the first plane whose end distances
// differ by at least 1e-8 with opposite signs the line splits, and both
// pieces go on against the later planes only. New copies in order from
// start to end are appended to pieces (the line itself when nothing cuts).
// An end within 1e-8 of a plane is on it and not cut there.
KAVEM_API void CutLineAtPlanes(const BURN_LINE& line, const PLANE* planes, int count, PtrArray& pieces);
// Per plane two bits (1 an end above 1e-8, 2 an end below -1e-8), 16
// planes a word, appended to words.
KAVEM_API void AppendLineSides(const BURN_LINE& line, const PLANE* planes, int count,
                               std::vector<uint32_t>& words);

// One row of the preview: named, owning its pieces.
class KAVEM_API PREVIEW_LINE_SET : public NAMED_OBJECT {
public:
    explicit PREVIEW_LINE_SET(const char* name = nullptr) : NAMED_OBJECT(name) {}
    // Frees the pieces.
    ~PREVIEW_LINE_SET() override;

    int getType() const override;
    const char* getTypeName() const override;

    // Copies of each line cut at the planes, with their sides records.
    void addLines(const PtrArray& lines, const std::vector<PLANE>& planes);
    bool chosen() const { return state & 1; }
    int pieceCount() const { return pieces.getCount(); }
    BURN_LINE* piece(int i) const { return static_cast<BURN_LINE*>(pieces.get(i)); }

    PtrArray pieces;               // owned BURN_LINE copies
    std::vector<uint32_t> sides;   // one packed record per piece
    uint32_t state = 0;            // bit 0: chosen
    void (*changeHook)(void* argument) = nullptr;  // the panel's statistics
    void* hookArgument = nullptr;
};

// Lengths per category over the chosen sets.
struct KAVEM_API PREVIEW_STATISTICS {
    double lengths[LINE_CATEGORY_COUNT] = {};
    double drawn() const { return lengths[LINE_REGULAR] + lengths[LINE_LOW_ACCURACY]; }
    double blocked() const;
    bool ticked(int category) const { return lengths[category] > 1e-8; }
};
KAVEM_API PREVIEW_STATISTICS PreviewStatistics(const std::vector<PREVIEW_LINE_SET*>& sets);

// The two planes of each layer of the marking in the station frame (the
// layer's figure placement), in layer order: plane 1, then plane 2.
KAVEM_API std::vector<PLANE> MarkingLayerPlanes(const MARKING* marking);

// Sets bit 6 on every piece of the chosen sets that lies in a hit cell and
// in no free cell: the rough polyhedron (station frame) is cut into the
// slabs between each layer's two planes (plane 1 kept, plane 2 reversed),
// the slabs are made disjoint, and a cell is hit when a diamond overlaps it
// by more than 1e-6 of volume. Answers how many pieces were switched off.
KAVEM_API int SwitchOffOverlappedLines(const std::vector<PREVIEW_LINE_SET*>& sets, const POLYHEDRON& rough,
                                       const std::vector<PLANE>& layerPlanes,
                                       const std::vector<const POLYHEDRON*>& diamonds);
// Clears bit 6 on every piece of the chosen sets.
KAVEM_API void RestoreSwitchedOffLines(const std::vector<PREVIEW_LINE_SET*>& sets);
// For each chosen set a set (style -1) of copies of its pieces, a piece
// with bit 6 also getting bit 0 (not burned), appended to out.
KAVEM_API void AppendDrawSets(const std::vector<PREVIEW_LINE_SET*>& sets, LINE_SET_LIST& out);

KAVEM_API void RegisterPreviewLineSetType();
