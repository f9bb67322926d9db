/*
 * Turns the members of an appraiser's cutting sets into document figures and tests which
 * parameters move the model's heights. For each quality one clone of the model is searched for
 * matches, and each match is then applied to a fresh clone of that clone. One query object carries
 * the state through the search, apply and release requests, in that order. The parameter check
 * maps a table row to a read id and a written id, probes that pair on the model, and ends by
 * walking three kinds of set.
 */
#include "appraise/SetFigures.h"

#include "document/ObjectNames.h"
#include "Diamond/ParameterTable.h"
#include "document/DiamondPrice.h"
#include "appraise/CuttingPresets.h"
#include "appraise/FixedOptimization.h"
#include "document/GradingObject.h"
#include "document/Figures.h"
#include "glue_vc/Print.h"
#include "mainlib/TerminalOutput.h"
#include "sysdeck/Input.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kFullHeight = 19;
constexpr int kUpHeight = 5;
constexpr int kUpHeightGia = 38;

struct MappedIds {
    int read;
    int written;
};

MappedIds MapRowId(int id, GradingObject* appraiser, DIAMOND_PRICE* model)
{
    // Both ids start as the row's own id and the query results are ignored, so an id the appraiser
    // leaves alone maps to itself: 5 gives {5, 5}.
    MappedIds ids{id, id};
    appraiser->query(ids.read, KIND_PRIMARY, model);
    appraiser->query(ids.written, KIND_SECONDARY, model);
    return ids;
}

void PrintMapping(const char* format, const char* suffix, const VORN_PARAMETER& row, MappedIds ids)
{
    char rowName[80], readName[80], writtenName[80];
    FormatParameterName(rowName, sizeof rowName, row.id);
    FormatParameterName(readName, sizeof readName, ids.read);
    FormatParameterName(writtenName, sizeof writtenName, ids.written);
    // With a suffix the format needs five %s, without one four; a new caller must match that.
    if (suffix)
        GetPrintFunction()(format, suffix, row.shortName, rowName, readName, writtenName);
    else
        GetPrintFunction()(format, row.shortName, rowName, readName, writtenName);
}

// One member of a set as a figure: checked against its quality, then kept
// or deleted.
void MakeMemberFigure(DIAMOND_PRICE* member, bool keep, int colour, const std::string& name, int quality)
{
    member->recalculate();
    DIAMOND_ENTRY* figure =
        keep ? new DIAMOND_ENTRY(member, new PLACED_POLYHEDRON(member, BASIS())) : new DIAMOND_ENTRY(member);
    if (colour >= 0 && figure->placed)
        figure->placed->resetColours(colour);
    SetObjectName(figure, name.c_str());
    figure->update();
    // A larger preset3 is worse: for quality 3 a figure with 3 passes and one with 4 is reported.
    if (figure->preset3 > quality)
        error_printf("Diamond %s is not in target group\n", figure->getName());
    if (!keep)
        delete figure;
}

}  // namespace

void MakeSetFigures(DIAMOND_PRICE* model, GradingObject* appraiser, int setKind, bool keep)
{
    int n = 0;
    if (!appraiser->info(n, KIND_CUT_SELECTION, model))
        n = 0;
    // The last two selections are left out: n = 6 walks qualities 1 to 4, and n of 2 or less walks
    // none.
    for (int i = 1; i <= n - 2; ++i) {
        const char* qualityName = nullptr;
        if (!appraiser->text(qualityName, KIND_QUALITY_NAME, 1.0, i) || !qualityName)
            qualityName = "n/a";
        const std::string quality = qualityName;
        // Goes in as the quality index and comes back as its colour; -1 makes MakeMemberFigure
        // leave the colours alone.
        int colour = i;
        if (!appraiser->query(colour, KIND_COLOUR, nullptr))
            colour = -1;
        std::unique_ptr<DIAMOND_PRICE> copy(model->cloneSelf());
        if (!copy)
            continue;
        FIXED_CUT_QUERY query;
        query.group = i;
        if (!appraiser->queryExtra(&query, setKind, copy.get()))
            continue;
        // Taken before the loop because the same query object is passed on again for each member.
        const int matches = query.matchCount;
        for (int j = 0; j < matches; ++j) {
            // Cloned from the searched copy, not from the previous member, so changes do not add
            // up.
            DIAMOND_PRICE* member = copy->cloneSelf();
            if (!member)
                continue;
            query.chosen = j;
            if (!appraiser->queryExtra(&query, KIND_SET_APPLY, member)) {
                delete member;
                continue;
            }
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, " # %i (set)", j + 1);
            MakeMemberFigure(member, keep, colour, quality + suffix, i);
        }
        appraiser->queryExtra(&query, KIND_SET_RELEASE, copy.get());
    }
}

int CheckFixedOptimizationParameters(DIAMOND_PRICE* model, GradingObject* appraiser)
{
    int result = 0;
    const VORN_PARAMETER* table = VornParameterTable();

    std::vector<int> rows;
    // When no row is collected there is nothing to find, and the result stays 0.
    if (CollectWatchedRows(rows, FixedHeightWatchList(), model, appraiser) > 0) {
        bool found = false;
        for (int row : rows) {
            const MappedIds ids = MapRowId(table[row].id, appraiser, model);
            if (KeepsValueUnderChange(model, ids.read, ids.written, kFullHeight, 0.01, 0.001)) {
                PrintMapping("FullHeight fixed optimization parameter. '%s' (%s) %s->%s\n", nullptr, table[row], ids);
                found = true;
            }
        }
        if (!found) {
            error_printf("FullHeight fixed parameter does not exist.\n");
            result = 2;
        }
    }

    const MappedIds ids = MapRowId(table[0].id, appraiser, model);
    const bool crown = ChangesValueBothWays(model, ids.read, ids.written, kUpHeight, 0.01, 0.001);
    const bool crownGia = ChangesValueBothWays(model, ids.read, ids.written, kUpHeightGia, 0.01, 0.001);
    if (crown || crownGia) {
        // The plain name wins when both ids respond; "_GIA" is printed only if id 38 alone does.
        PrintMapping("UpHeight%s optimization parameter: '%s' (%s) %s->%s\n", crown ? "" : "_GIA", table[0], ids);
    } else {
        error_printf("UpHeight parameter does not changed. Problem for Set algorithms.\n");
        result = 2;
    }

    const bool keep = (getkeyflags() & 3) != 0;
    // The sets are walked even after a missing finding, and they do not alter the result.
    for (int kind : {KIND_SET_VORN, KIND_SET_1, KIND_SET_2})
        MakeSetFigures(model, appraiser, kind, keep);
    return result;
}
