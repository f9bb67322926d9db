#include "Diamond/UserDiamond/GemCadExport.h"

#include "Diamond/ImportedCut.h"
#include "Diamond/UserDiamond/GemCadDesign.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "report/CutKinds.h"
#include "document/CurrentProject.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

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
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            c = ' ';
        }
    }
    return line;
}

std::string Format(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

std::vector<std::string> BldfBlockLines(const POLYHEDRON* polyhedron, double correctedMass)
{
    const int category = RecognizeCutKind(polyhedron);
    int pavilion = 0;
    int crown = 0;
    if (polyhedron && polyhedron->sideCount > 0) {
        std::vector<int> classes(static_cast<size_t>(polyhedron->sideCount), 0);
        ClassifyCutFacets(category, polyhedron, classes.data());
        for (int c : classes) {
            pavilion += IsPavilionClass(c & 0xFF) ? 1 : 0;
            crown += IsCrownClass(c & 0xFF) ? 1 : 0;
        }
    }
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

bool FormatBldfBlock(const char* path, const CONFORM* placement, const POLYHEDRON* polyhedron, double correctedMass)
{
    USERDIAMOND stone;
    if (polyhedron) {
        stone.setFromPolyhedron(polyhedron, nullptr, false, true, false);
    }
    GEMCAD_DESIGN design;
    design.setHeadings(BldfBlockLines(&stone, correctedMass));
    design.setTiersFromPolyhedron(&stone, nullptr, placement);
    return design.write(path);
}

bool USERDIAMOND::writeGemCad(const char* path, const CONFORM* placement) const
{
    GEMCAD_DESIGN design = stone().design;
    design.setTiersFromPolyhedron(this, &sideNames(), placement);
    return design.write(path);
}

bool WriteModelGemCad(const char* path, DIAMOND_PRICE* model)
{
    // A copy works on the model's geometry.
    const std::unique_ptr<DIAMOND_PRICE> shown(model ? model->cloneSelf() : nullptr);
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
            design.setTiersFromPolyhedron(shown.get(), &names, nullptr);
            return design.write(path);
        }
    }
    return FormatBldfBlock(path, nullptr, shown.get(), shown->mass());
}
