/*
 * Turns a planned diamond and its rough into two kinds of file: sawing text and an exchange
 * project. For the text, the outlines are computed first, then formatted into one string, and only
 * the finished string reaches the disk. The girdle comes from the cutting's own structure or,
 * failing that, from the sampled outline of the model; the rough is sectioned by the same girdle
 * plane. The exchange path builds temporary objects, saves them and deletes them afterwards.
 */
#include "Marking/solution/GirdleExport.h"

#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/solution/ExchangeObjects.h"
#include "Marking/solution/GirdleOutline.h"
#include "Marking/solution/Marking.h"
#include "Photo/ExportBasis.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "document/Project.h"
#include "glue_vc/Files.h"
#include "glue_vc/Numbers.h"
#include "glue_vc/VersionText.h"
#include "mainlib/Format.h"
#include "mainlib/StationSettings.h"
#include "glue_vc/Print.h"
#include "document/DeleteObjects.h"
#include "scan/SectionPolyhedron.h"

#include <cmath>
#include <cstdarg>
#include <memory>

namespace {

// In millimetres. The accuracy also becomes the sampling step along the girdle curve, so a setting
// of 0 or below has to be raised to a positive value.
constexpr double kLeastAccuracy = 1e-6;

// printf in the C locale into text, then CR LF.
void AppendLine(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The line is formatted on its own before it is joined to text. Callers that need a bare string
// cut the two end characters off again.
void AppendLine(std::string& text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string line;
    FormatToString(line, format, args);
    va_end(args);
    text += line;
    text += "\r\n";
}

int Micrometres(double millimetres)
{
    // The file holds whole micrometres: 1.2346 mm gives 1234.6 and is written as 1235.
    return RoundNearest(millimetres * 1000);
}

const char* Text(const char* s)
{
    // Passing null to %s is undefined, so a missing name prints as an empty one.
    return s ? s : "";
}

}  // namespace

double GirdleExportAccuracy()
{
    // The cast relies on the setting being stored as a double. Without a stored value the accuracy
    // is 0.001 mm, one micrometre.
    const auto* value = static_cast<const double*>(RegistryValue("Export.GirdleAccuracy"));
    const double accuracy = value ? *value : 0.001;
    // Written so that a NaN fails the comparison and also ends at the least value.
    return accuracy >= kLeastAccuracy ? accuracy : kLeastAccuracy;
}

bool GirdleExportTryCutting()
{
    // A missing setting counts as yes; a stored 0 turns the cutting's own girdle off.
    const auto* value = static_cast<const int32_t*>(RegistryValue("Export.Origin Girdle Form"));
    return value ? *value != 0 : true;
}

bool GetCuttingGirdle(std::vector<DEVORU2>& out, DIAMOND_PRICE& model, double accuracy)
{
    GIRDLE_STRUCTURE_QUERY query{accuracy, 0, nullptr};
    // The first call has no room for points and only learns the count. The count is checked to lie
    // in 1 to 65535 before it sizes the buffer.
    if (model.query(&query, DIAMOND_QUERY_GIRDLE_STRUCTURE) != 0 || query.count <= 0 || query.count > 0xFFFF)
        return false;
    std::vector<DEVORU> points(static_cast<size_t>(query.count));
    // The second call gets the same record and may change its count, so the first answer is kept.
    // A different second answer means the buffer may not match and is refused.
    const int32_t count = query.count;
    query.points = points.data();
    if (model.query(&query, DIAMOND_QUERY_GIRDLE_STRUCTURE) != 0 || query.count != count)
        return false;
    // Runs only after both calls succeeded, which is why a refusal leaves out untouched. The z of
    // the points is dropped.
    for (const DEVORU& p : points)
        out.emplace_back(p.x, p.y);
    return true;
}

void ComputeGirdleAndProjection(std::vector<DEVORU2>& girdle, std::vector<DEVORU2>& projection, bool& fromCutting,
                                DIAMOND_STORAGE* diamond, FIGURE_ENTRY* rough, double accuracy, bool tryCutting)
{
    fromCutting = false;
    DEVORU normal(0, 0, 1);
    bool mirrored = false;
    if (diamond && diamond->model) {
        // The query needs a model it may modify, so the work is done on a clone that is freed at
        // the end of this block.
        std::unique_ptr<DIAMOND_PRICE> copy(diamond->model->cloneSelf());
        if (copy) {
            std::vector<DEVORU2> outline;
            if (tryCutting)
                fromCutting = GetCuttingGirdle(outline, *copy, accuracy);
            if (!fromCutting) {
                // The one accuracy serves twice: as the simplifier's tolerance from a chord and as
                // the distance between samples on the curve.
                GirdleSimplifier simplifier(accuracy);
                ComputeGirdleOutline(outline, *copy, simplifier, accuracy);
            }
            // This normal also gives the plane that cuts the rough below. A model without sides
            // keeps the upward default.
            if (copy->sideCount > 0)
                normal = copy->sides[0].plane.normal;
            // Only a normal whose z is within 1e-14 of 1 counts as facing up; the others take the
            // turned branch.
            if (std::fabs(normal.z - 1) <= 1e-14) {
                girdle.insert(girdle.end(), outline.begin(), outline.end());
            } else {
                mirrored = true;
                // Negating x alone would reverse the winding, so the points are also read
                // backwards. (1,0), (0,1), (-1,0) comes out as the same three points, still
                // counter-clockwise.
                for (auto p = outline.rbegin(); p != outline.rend(); ++p)
                    girdle.emplace_back(-p->x, p->y);
            }
        }
    }
    const POLYHEDRON* body = rough && rough->placed ? rough->placed->polyhedron : nullptr;
    if (body) {
        POLYHEDRON moved;
        // The vertices are moved in a copy, so the figure in the project keeps its own.
        body->copyTo(moved);
        BASIS placement;
        rough->getBasis(placement);
        CONFORM map = placement;
        // The inverse of the diamond's placement brings the rough into the diamond's frame, where
        // the girdle plane passes through the origin. Without a diamond the rough stays where its
        // own placement puts it.
        if (diamond)
            map = ~static_cast<const CONFORM&>(diamond->placement) >> map;
        const MATRIX turn = map.scale * MATRIX(map.spin);
        for (int i = 0; i < moved.vertexCount; ++i) {
            DEVORU p;
            moved.vertices[i] = MulMatrixDevoru(p, turn, moved.vertices[i]) + map.shift;
        }
        // The side planes still describe the body before the move; they must be renewed before it
        // is sectioned.
        moved.computeSidePlanes();
        const std::unique_ptr<SECTION_CONTOUR_LIST> section = SectionPolyhedron(moved, PLANE(normal, 0), normal);
        // When the plane cuts the rough into several pieces, only the one with the largest area is
        // exported. The contour points into section, which must outlive the loop.
        if (const std::vector<DEVORU>* contour = LargestContour(section.get()))
            for (const DEVORU& p : *contour)
                projection.emplace_back(mirrored ? -p.x : p.x, p.y);
    }
}

void WriteGirdleBlock(std::string& text, const char* title, int first, int second, const char* description,
                      int flag, const std::vector<DEVORU2>& points)
{
    const int n = static_cast<int>(points.size());
    AppendLine(text, "%s\r\n%i\r\n%i\r\n%s\r\n%i\r\n9\r\n%i", title, first, second, description, flag, n);
    for (int i = 0; i < n; ++i) {
        const DEVORU2& a = points[i];
        // The remainder closes the loop: three points give the edges 0-1, 1-2 and 2-0.
        // Neighbouring edges round the same point the same way, so their integer ends meet
        // exactly.
        const DEVORU2& b = points[(i + 1) % n];
        AppendLine(text, "L %i %i %i %i 0 0", Micrometres(a.x), Micrometres(a.y), Micrometres(b.x),
                   Micrometres(b.y));
    }
    text += "\r\n";
}

std::string GirdleFileText(DIAMOND_STORAGE* diamond, FIGURE_ENTRY* rough, double accuracy, bool tryCutting)
{
    std::vector<DEVORU2> girdle, projection;
    bool fromCutting = false;
    ComputeGirdleAndProjection(girdle, projection, fromCutting, diamond, rough, accuracy, tryCutting);
    // Fewer than three points enclose nothing, so that block is left out. The decision comes
    // before any output because the header states the number of blocks.
    const bool withGirdle = girdle.size() > 2;
    const bool withProjection = projection.size() > 2;

    std::string text;
    AppendLine(text, "Brenlow NorvetRough System. %s", KavemVersionText());
    AppendLine(text, "Brenlow main Vostrel office");
    AppendLine(text, "Export girdle structure and projection of model");
    AppendLine(text, "%i", int(withGirdle) + int(withProjection));
    if (withGirdle) {
        const char* cutting = diamond && diamond->model ? diamond->model->cuttingName() : nullptr;
        std::string description;
        AppendLine(description, "%s girdle form of '%s' diamond with '%s' cutting. Accuracy %.1f micron.",
                   fromCutting ? "Origin" : "Calculated", Text(GetObjectName(diamond)), Text(cutting),
                   accuracy * 1000);
        // Removes the CR LF that AppendLine added; the block writer ends the description line
        // itself, and a second line end would shift the lines after it.
        description.resize(description.size() - 2);
        WriteGirdleBlock(text, "This is 'Supplier info' for diamond", 327, 12478, description.c_str(), 1, girdle);
    }
    if (withProjection) {
        std::string description;
        AppendLine(description, "Projection for rough stone '%s' into diamond girdle plane",
                   Text(GetObjectName(rough)));
        description.resize(description.size() - 2);
        WriteGirdleBlock(text, "This is 'Supplier info' for rough stone", 111, 1212, description.c_str(), 1,
                         projection);
    }
    return text;
}

bool ExportGirdleFile(const char* path, DIAMOND_STORAGE* diamond, FIGURE_ENTRY* rough, double accuracy,
                      bool tryCutting)
{
    const std::string text = GirdleFileText(diamond, rough, accuracy, tryCutting);
    // A null path fails here without a write, and the message then shows an empty name.
    if (!path || !ReplaceFileContents(path, text.data(), text.size())) {
        GetErrorPrintFunction()("Cannot write the girdle file '%s'.\n", Text(path));
        return false;
    }
    return true;
}

bool ExportDiamondAndRough(const char* path, DIAMOND_STORAGE* diamond, FIGURE_ENTRY* rough)
{
    OBJECT owner;  // the temporary objects
    OBJECT saved;  // the objects to write
    if (rough) {
        auto* model = new IMPEX_MODEL;
        // The model only points at the rough, which has to stay alive until the save is done.
        model->setSource(rough);
        LinkObjects(&owner, model);
        LinkObjects(&saved, model);
    }
    if (diamond) {
        MARKING marking;
        // The marking receives a clone, so the caller's diamond stays with its present owner.
        marking.addDiamond(diamond->clone());
        // Must precede setMarking, which takes over the marking's name. The exchange object builds
        // its own data there, so the local marking may end with this block, before the save.
        marking.updateName();
        auto* exchange = new IMPEX_MARKING;
        exchange->setMarking(&marking, GetExportBasis());
        LinkObjects(&owner, exchange);
        LinkObjects(&saved, exchange);
    }
    // The save reads the temporary objects, so they are deleted only after it, whether it
    // succeeded or not.
    const bool written = SaveProjectObjectsAs(&saved, path, 0);
    DeleteObject(&owner);
    return written;
}
