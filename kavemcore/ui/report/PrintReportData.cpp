/*
 * Supplies a diamond report with its texts, values and model from a property object, and draws the
 * diamond's facets as seen through its own sides. The constructor takes the values bag and the
 * model once, while the expert, date and weight texts are fetched from the property object on each
 * call. The setters only trace. A polyhedron from CreateModelPolyhedron belongs to the caller and
 * goes back through DestroyModelPolyhedron.
 */
#include "ui/report/PrintReportData.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "devoru/Devoru.h"
#include "document/CurrentProject.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/Workspace.h"
#include "report/ReportPicture.h"
#include "scan/FacetViews.h"

#include <memory>
#include <vector>

// properties is kept as a plain pointer and read again by text(), so it must outlive this object.
// A model put into it later is not noticed, since model_ is read here alone.
CReportDataImplPrintReport::CReportDataImplPrintReport(CALLBACK_LIST* properties)
        : BAG_REPORT_DATA(nullptr), properties_(properties)
{
    if (!properties)
        return;
    // The bag's address is pointer-sized: an int would cut it.
    void* values = nullptr;
    if (properties->getValue(PRINT_REPORT_VALUES, PROPERTY_POINTER, &values) == 0 && values)
        setValues(static_cast<CALLBACK_LIST*>(values));
    void* model = nullptr;
    if (properties->getValue(PRINT_REPORT_MODEL, PROPERTY_POINTER, &model) == 0)
        model_ = static_cast<FIGURE_ENTRY*>(model);
}

// getValue returns 0 on success. Without a property object the answer is false and out is left as
// it was.
bool CReportDataImplPrintReport::text(int id, const char*& out)
{
    return properties_ && properties_->getValue(id, PROPERTY_TEXT, &out) == 0;
}

bool CReportDataImplPrintReport::GetWatermarkText(const char*&) { return false; }

bool CReportDataImplPrintReport::GetModelName(const char*& text)
{
    if (!model_)
        return false;
    text = GetObjectName(model_);
    return true;
}

bool CReportDataImplPrintReport::GetExpertName(const char*& out) { return text(PRINT_REPORT_EXPERT, out); }
bool CReportDataImplPrintReport::GetReportDate(const char*& out) { return text(PRINT_REPORT_DATE, out); }
bool CReportDataImplPrintReport::GetRealWeight(const char*& out) { return text(PRINT_REPORT_REAL_WEIGHT, out); }

bool CReportDataImplPrintReport::GetStoneID(const char*& text)
{
    const char* id = GetStoneId();
    if (!id)
        return false;
    text = id;
    return true;
}

namespace {

void TraceSet(const char* name, const char* text)
{
    // A null text is printed as empty, because passing null for %s is undefined.
    error_printf("CReportDataImplPrintReport::%s(%s)\n", name, text ? text : "");
}

}  // namespace

void CReportDataImplPrintReport::SetWatermarkText(const char* text) { TraceSet("SetWatermarkText", text); }
void CReportDataImplPrintReport::SetModelName(const char* text) { TraceSet("SetModelName", text); }
void CReportDataImplPrintReport::SetExpertName(const char* text) { TraceSet("SetExpertName", text); }
void CReportDataImplPrintReport::SetReportDate(const char* text) { TraceSet("SetReportDate", text); }
void CReportDataImplPrintReport::SetRealWeight(const char* text) { TraceSet("SetRealWeight", text); }
void CReportDataImplPrintReport::SetStoneID(const char* text) { TraceSet("SetStoneID", text); }

POLYHEDRON* CReportDataImplPrintReport::CreateModelPolyhedron()
{
    // The bag's polyhedron takes precedence over the model's.
    if (POLYHEDRON* built = buildPolyhedronFromValues())
        return built;
    if (!model_ || !model_->placed || !model_->placed->polyhedron)
        return nullptr;
    // A copy is handed out so that DestroyModelPolyhedron can delete the result without touching
    // the model's own polyhedron; until release() the unique_ptr frees it if copying throws.
    auto copy = std::make_unique<POLYHEDRON>();
    model_->placed->polyhedron->copyTo(*copy);
    return copy.release();
}

void CReportDataImplPrintReport::DestroyModelPolyhedron(POLYHEDRON* polyhedron) { delete polyhedron; }

void CReportDataImplPrintReport::DrawDiamondRefract(REPORT_PICTURE* device, double x0, double y0, double sx, double sy,
                                                    POLYHEDRON* diamond, const BASIS& placement)
{
    if (!diamond || !device)
        return;
    const MATRIX turn(placement.spin);
    // The model direction the rotation turns onto x: the first row.
    const DEVORU view = (~placement.spin)(DEVORU(1, 0, 0));
    const double index = GetRefractiveIndex();
    std::vector<FacetPolygon> polygons;
    for (int side = 0; side < diamond->sideCount; ++side) {
        // Leaves out the sides turned away and those almost edge-on: for unit normals 0.001 is the
        // cosine of about 89.94 degrees.
        if ((diamond->sides[side].plane.normal | view) < 0.001)
            continue;
        // The vector is reused from side to side and emptied first, so outlines of an earlier side
        // are not drawn again.
        polygons.clear();
        RefractedViewPolygons(side, *diamond, *diamond, view, 1, index, polygons);
        for (const FacetPolygon& polygon : polygons) {
            const size_t n = polygon.size();
            for (size_t i = 0; i < n; ++i) {
                const DEVORU a = (turn | polygon[i]) * placement.scale + placement.shift;
                // The modulo closes the outline: with four points, point 3 is joined to point 0.
                // An empty polygon never gets here, so n is not 0.
                const DEVORU b = (turn | polygon[(i + 1) % n]) * placement.scale + placement.shift;
                // After the turn x is the depth along the view and is dropped. With x0 = 100, sx =
                // 2 and a.y = 5 the line starts at 110 across the picture.
                device->drawLine(x0 + sx * a.y, y0 + sy * a.z, x0 + sx * b.y, y0 + sy * b.z);
            }
        }
    }
}

bool CReportDataImplPrintReport::CalcInitialOrientationBasis(BASIS& out)
{
    return InitialOrientationFromValues(*this, out);
}
