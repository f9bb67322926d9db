/*
 * Turns a polyhedron or cut model into a GemCad design and writes it. Stones with a design of
 * their own keep it: it is copied, its tiers are rebuilt from the current sides, and its name
 * label is set. Other geometry goes through WriteBldfDesign, which makes a temporary user diamond
 * and writes a fresh design headed by the block from BlockLines. WriteModelGemCad chooses between
 * the two routes by the model's class. The block also draws on the current stone identifier and
 * scale weight, so the same polyhedron can give different text.
 */
#include "Diamond/UserDiamond/GemCadExport.h"

#include "Diamond/ImportedCut.h"
#include "Diamond/UserDiamond/GemCadDesign.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "report/CutKinds.h"
#include "document/CurrentProject.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Takes the low byte of a facet class. It shares no value with IsCrownClass, so a side is counted
// once at most, and class 0 counts for neither.
bool IsPavilionClass(int c)
{
    return c == 1 || c == 3 || c == 12;
}

bool IsCrownClass(int c)
{
    return c == 2 || c == 4 || c == 5 || c == 6 || c == 13;
}

// The text with control characters as blanks: a line end would start a
// record of its own.
std::string OneLine(const char* text)
{
    std::string line = text ? text : "";
    for (char& c : line) {
        // Without the unsigned cast, a byte of 0x80 or more could be negative where char is
        // signed, pass the test below 0x20 and blank out non-ASCII letters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            c = ' ';
        }
    }
    return line;
}

// The format must take exactly one double. Output beyond 63 characters is cut off, not overrun.
std::string Format(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The shape category a cutting's name tells, by the words of the
// categories' names (the longer first); 0 for none.
int CategoryOfCutting(const char* cutting)
{
    // The first row found anywhere in the name wins, so a longer phrase must stand before the word
    // it contains: "Square Emerald" gives 20, but would give 9 if "emerald" came first.
    static const struct {
        const char* word;
        int category;
    } kWords[] = {
        {"square radiant", 17}, {"square emerald", 20}, {"square baget", 20}, {"square step", 20},
        {"triangle", 14},       {"princess", 2},        {"brilliant", 1},     {"round", 1},
        {"oval", 4},            {"marquis", 5},         {"pear", 6},          {"emerald", 9},
        {"baguette", 9},        {"baget", 9},           {"step", 9},          {"radiant", 15},
        {"cushion", 16},
    };
    std::string name = cutting ? cutting : "";
    // The table's words are lower case, so the name is lowered first; the unsigned cast is needed
    // because tolower is undefined for negative values other than EOF.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& w : kWords)
        if (name.find(w.word) != std::string::npos)
            return w.category;
    return 0;
}

// The block's lines; where the classifier knows no category or classes,
// the category the cutting gives (else the stone's stored one) and the
// stone's own crown and pavilion sides.
std::vector<std::string> BlockLines(const POLYHEDRON* polyhedron, double correctedMass, const USERDIAMOND* stone,
                                    int cuttingCategory)
{
    int category = RecognizeCutKind(polyhedron);
    int pavilion = 0;
    int crown = 0;
    if (polyhedron && polyhedron->sideCount > 0) {
        // One entry per side, filled by ClassifyCutFacets; an entry left at 0 is counted in
        // neither total.
        std::vector<int> classes(static_cast<size_t>(polyhedron->sideCount), 0);
        ClassifyCutFacets(category, polyhedron, classes.data());
        // Only the low byte holds the class to compare: 0x103 would count as class 3, a pavilion
        // side.
        for (int c : classes) {
            pavilion += IsPavilionClass(c & 0xFF) ? 1 : 0;
            crown += IsCrownClass(c & 0xFF) ? 1 : 0;
        }
    }
    if (category == 0)
        category = cuttingCategory;
    if (category == 0 && stone && stone->stone().hasCuttingType)
        category = stone->stone().cuttingType;
    // Used only when both counts are zero; a classifier result such as 0 pavilion and 5 crown
    // sides stands as it is.
    if (pavilion == 0 && crown == 0 && stone) {
        pavilion = static_cast<int>(stone->stone().pavilionSides.size());
        crown = static_cast<int>(stone->stone().crownSides.size());
    }
    // Only the identifier needs OneLine, being free text: "A", a line end and "7" become "A 7" and
    // stay in one heading.
    return {
        "BLDF Brenlow Extension Data Format 1.0",
        "BLDF StoneId=" + OneLine(GetStoneId()),
        Format("BLDF BalanceWeight=%.2f", GetScaleWeight()),
        Format("BLDF CorrectedMass=%.5f", correctedMass),
        std::string("BLDF ShapeCategory=") + CutKindShortName(category),
        "BLDF Pavilion=" + std::to_string(pavilion),
        "BLDF Crown=" + std::to_string(crown),
    };
}

// The design of the polyhedron's stone with the block; cutting names the
// stone's cutting (null: none).
bool WriteBldfDesign(const char* path, const CONFORM* placement, const POLYHEDRON* polyhedron, double correctedMass,
                     const char* cutting)
{
    USERDIAMOND stone;
    const bool made = polyhedron && stone.setFromPolyhedron(polyhedron, nullptr, false, true, false);
    GEMCAD_DESIGN design;
    // The block and the tiers are both taken from the hull stone, so the counts describe the sides
    // that are written. When the stone was not made, null keeps BlockLines from reading its stored
    // type and side lists.
    design.setHeadings(BlockLines(&stone, correctedMass, made ? &stone : nullptr, CategoryOfCutting(cutting)));
    design.setTiersFromPolyhedron(&stone, nullptr, placement);
    return design.write(path);
}

}  // namespace

std::vector<std::string> BldfBlockLines(const POLYHEDRON* polyhedron, double correctedMass)
{
    // Without a stone or cutting there is no fallback: an unrecognized shape keeps category 0 and
    // unclassified sides leave both counts at 0.
    return BlockLines(polyhedron, correctedMass, nullptr, 0);
}

bool FormatBldfBlock(const char* path, const CONFORM* placement, const POLYHEDRON* polyhedron, double correctedMass)
{
    return WriteBldfDesign(path, placement, polyhedron, correctedMass, nullptr);
}

bool USERDIAMOND::writeGemCad(const char* path, const CONFORM* placement) const
{
    // Works on a copy, so the stored design stays unchanged. The copy's old tiers must still be
    // there when the new ones are set, since their instructions are carried over from them.
    GEMCAD_DESIGN design = stone().design;
    design.setTiersFromPolyhedron(this, &sideNames(), placement);
    const char* name = const_cast<USERDIAMOND*>(this)->cuttingName();
    design.nameLabel(name ? name : "");
    return design.write(path);
}

bool WriteModelGemCad(const char* path, DIAMOND_PRICE* model)
{
    // A copy works on the model's geometry.
    const std::unique_ptr<DIAMOND_PRICE> shown(model ? model->cloneSelf() : nullptr);
    // No solid has fewer than four vertices or four sides; a null model ends here too.
    if (!shown || shown->vertexCount < 4 || shown->sideCount < 4) {
        return false;
    }
    if (const auto* stone = dynamic_cast<const USERDIAMOND*>(shown.get())) {
        return stone->writeGemCad(path, nullptr);
    }
    if (auto* imported = dynamic_cast<IMPORTED_CUT*>(shown.get())) {
        GEMCAD_DESIGN design;
        std::vector<std::string> names;
        bool own = false;
        {
            // The lock is held only while the prototype is read. The design and names are copied
            // by value, so the slower export and file writing below run without it.
            SingleLock lock(&imported->holder()->lock(), 1);
            if (const auto* prototype = dynamic_cast<const USERDIAMOND*>(imported->holder()->prototype())) {
                design = prototype->stone().design;
                // Its names hold while the sides are the prototype's.
                if (prototype->sideCount == shown->sideCount) {
                    names = prototype->sideNames();
                }
                own = true;
            }
        }
        if (own) {
            // The tiers come from the shown model's sides, not the prototype's; the prototype
            // gives only its design and, where the side counts agree, the names.
            design.setTiersFromPolyhedron(shown.get(), &names, nullptr);
            const char* name = shown->cuttingName();
            design.nameLabel(name ? name : "");
            return design.write(path);
        }
    }
    // Also reached by an imported cut whose prototype is not a user diamond.
    return WriteBldfDesign(path, nullptr, shown.get(), shown->mass(), shown->cuttingName());
}
