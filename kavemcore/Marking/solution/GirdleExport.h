#pragma once
// The girdle of a planned diamond and the outline of its rough in the
// diamond's girdle plane, written as a sawing-laser text file (integer
// micrometres, CR LF lines), and the diamond with its rough written as a
// small exchange project. Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <string>
#include <vector>

class DIAMOND_PRICE;
class DIAMOND_STORAGE;
class FIGURE_ENTRY;

// The query kind of DIAMOND_PRICE::query that hands out a cutting's own
// girdle structure, and its record: asked with points null it fills the
// count; asked again with room for count points it fills them. 0 answers
// success.
enum : int { DIAMOND_QUERY_GIRDLE_STRUCTURE = 18 };
struct GIRDLE_STRUCTURE_QUERY {
    double accuracy;
    int32_t count;
    DEVORU* points;
};

// The "Export.GirdleAccuracy" setting in millimetres, at least 1e-6, and
// whether "Export.Origin Girdle Form" asks for the cutting's own girdle.
KAVEM_API double GirdleExportAccuracy();
KAVEM_API bool GirdleExportTryCutting();

// Appends the (x, y) of the cutting's own girdle structure: true. False,
// the list unchanged, when the model has none or refuses.
KAVEM_API bool GetCuttingGirdle(std::vector<DEVORU2>& out, DIAMOND_PRICE& model, double accuracy);

// The girdle of the diamond (the cutting's own when tryCutting and it has
// one: fromCutting) and the section of the rough, moved into the diamond's
// frame, by the girdle plane (z = 0 without a diamond). A diamond whose
// first side faces down is turned a half turn about y: x negated, the
// girdle reversed.
KAVEM_API void ComputeGirdleAndProjection(std::vector<DEVORU2>& girdle, std::vector<DEVORU2>& projection,
                                          bool& fromCutting, DIAMOND_STORAGE* diamond, FIGURE_ENTRY* rough,
                                          double accuracy, bool tryCutting);

// The seven block lines and one "L x0 y0 x1 y1 0 0" line per edge (the last
// back to point 0), then an empty line, appended to text.
KAVEM_API void WriteGirdleBlock(std::string& text, const char* title, int first, int second,
                                const char* description, int flag, const std::vector<DEVORU2>& points);
// The whole sawing-laser file.
KAVEM_API std::string GirdleFileText(DIAMOND_STORAGE* diamond, FIGURE_ENTRY* rough, double accuracy,
                                     bool tryCutting);
// Writes GirdleFileText through a temporary file and a rename. A failure
// prints an error line naming the path, leaves an old file as it was and
// answers false.
KAVEM_API bool ExportGirdleFile(const char* path, DIAMOND_STORAGE* diamond, FIGURE_ENTRY* rough, double accuracy,
                                bool tryCutting);

// A project holding the rough as an exchange model and a marking of a copy
// of the diamond as an exchange marking (either may be null); false when
// it could not be written (the project writer prints why).
KAVEM_API bool ExportDiamondAndRough(const char* path, DIAMOND_STORAGE* diamond, FIGURE_ENTRY* rough);
