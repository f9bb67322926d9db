/*
 * Turns a property set into a computed rough-stone report and then previews or prints it.
 * MakeRoughReport finds the rough model and the markings, copies what it needs into a ROUGH_REPORT
 * and computes its parameters; RunRoughReport calls it, then picks the view, the template and the
 * printer. The properties carry untyped pointers, so whoever fills them must store exactly the
 * types that are cast to here. The marking panel reaches the code through the installed action.
 */
#include "api/RoughReport.h"

#include "Device/PanelPositions.h"
#include "Device/StationState.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Diamond/CuttingFigures.h"
#include "Marking/panel/MarkingRoughReport.h"
#include "Marking/solution/Marking.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/ObjectNames.h"
#include "document/ParameterBag.h"
#include "document/PropertySet.h"
#include "document/ReportParameters.h"
#include "document/RoughReport.h"
#include "document/RoughReportParameters.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/TerminalOutput.h"
#include "report/ReportPrinter.h"
#include "ui/report/RoughPictures.h"
#include "ui/report/RoughReportOutput.h"
#include "ui/report/RoughReportPreview.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Null for a null set, a missing id or a value of another type. The null test matters: with no
// property set the model lookup fails, and both public functions leave before they use the set
// directly.
void* PointerProperty(PROPERTY_SET* properties, int id)
{
    void* value = nullptr;
    return properties && properties->getValue(id, PROPERTY_POINTER, &value) == 0 ? value : nullptr;
}

bool DoubleProperty(PROPERTY_SET* properties, int id, double* value)
{
    return properties->getValue(id, PROPERTY_DOUBLE, value) == 0;
}

// True means that the property exists, but its text may still be null, so callers test the pointer
// as well.
bool TextProperty(PROPERTY_SET* properties, int id, const char** value)
{
    *value = nullptr;
    return properties->getValue(id, PROPERTY_TEXT, value) == 0;
}

void SetDouble(PARAMETER_BAG& bag, int id, double value) { bag.setValue(id, PROPERTY_DOUBLE, &value); }

// A new bag with the marking's totals against the rough mass.
PARAMETER_BAG* TotalsBag(const MARKING& marking, double roughMass)
{
    // The reference added here belongs to the caller, which must release it once the report has
    // taken its own.
    auto* bag = new PARAMETER_BAG;
    bag->addRef();
    const double total = marking.totalMass();
    SetDouble(*bag, RP_DIAMOND_WEIGHT2_TOTAL, total);
    SetDouble(*bag, RP_DIAMOND_WEIGHT4_TOTAL, marking.totalThirdValue());
    SetDouble(*bag, RP_DIAMOND_PRICE_TOTAL, marking.totalPrice());
    // The yield uses the rounded rough mass, the same figure the report shows as the rough weight:
    // a total of 1.20 from a rough of 3.00 gives 40 percent. A rough mass that rounds to zero
    // leaves the yield unset instead of dividing by zero.
    const double rough2 = RoundMass2(roughMass);
    SetDouble(*bag, RP_ROUGH_WEIGHT2_TOTAL, rough2);
    SetDouble(*bag, RP_ROUGH_WEIGHT4_TOTAL, RoundMass4(roughMass));
    if (rough2 > 0)
        SetDouble(*bag, RP_YIELD_TOTAL_PC, total / rough2 * 100);
    return bag;
}

// The marking's first 8 diamonds and saw layers into the part.
void AddMarking(ROUGH_REPORT& report, int part, const MARKING& marking, FIGURE_ENTRY* rough)
{
    // The limit counts positions, not diamonds found: with ten entries and a null at index 3,
    // seven figures are added and the ninth and tenth entries are still left out. The layers below
    // follow the same rule.
    for (int i = 0; i < std::min(marking.diamondCount(), static_cast<int>(REPORT_DIAMOND_SLOTS)); ++i)
        if (DIAMOND_STORAGE* stored = marking.getDiamond(i))
            if (DIAMOND_ENTRY* figure = MakeDefaultBrilliantFigure()) {
                // The stored diamond is written into a fresh brilliant figure, because the report
                // takes figures and the marking keeps its own record.
                stored->assignToFigure(*figure);
                report.addDiamond(part, figure);
            }
    for (int i = 0; i < std::min(marking.layerCount(), static_cast<int>(REPORT_DIAMOND_SLOTS)); ++i)
        if (OBJECT_LAYER* stored = marking.getLayer(i)) {
            // A new layer on the rough model receives the stored values, so the report does not
            // share the marking's layer.
            auto* layer = new OBJECT_LAYER(rough);
            layer->assignFrom(*stored);
            report.addSawPlane(part, layer);
        }
}

void ReadScanFigures(ROUGH_REPORT& report, PROPERTY_SET* properties)
{
    const char *source, *file, *model;
    double mismatch, convex, weight;
    // The six recognition values count only together: one missing property skips the whole block
    // and leaves hasRecognition as it was. The short-circuit also ensures that no local is read
    // before its property was found.
    if (TextProperty(properties, ROUGH_REPORT_REC_SOURCE_MODEL, &source) &&
        TextProperty(properties, ROUGH_REPORT_REC_IMPORT_FILE, &file) &&
        TextProperty(properties, ROUGH_REPORT_REC_IMPORT_MODEL, &model) &&
        DoubleProperty(properties, ROUGH_REPORT_REC_MISMATCH, &mismatch) &&
        DoubleProperty(properties, ROUGH_REPORT_REC_CONVEX, &convex) &&
        DoubleProperty(properties, ROUGH_REPORT_REC_WEIGHT, &weight)) {
        report.hasRecognition = true;
        report.modelMismatch = mismatch;
        report.convexMismatch = convex;
        report.weightDifference = weight;
        if (source)
            report.sourceModelName = source;
        if (model)
            report.importModelName = model;
        if (file)
            report.importFileName = file;
    }
    // The three estimates have consecutive ids, 18, 19 and 20, and are likewise taken all or none.
    double estimates[3];
    if (DoubleProperty(properties, ROUGH_REPORT_RESEMBLANCE, &estimates[0]) &&
        DoubleProperty(properties, ROUGH_REPORT_RESEMBLANCE + 1, &estimates[1]) &&
        DoubleProperty(properties, ROUGH_REPORT_RESEMBLANCE + 2, &estimates[2])) {
        report.hasResemblance = true;
        report.resemblance1 = estimates[0];
        report.resemblance2 = estimates[1];
        report.resemblance3 = estimates[2];
    }
}

}  // namespace

ROUGH_REPORT* MakeRoughReport(PROPERTY_SET* properties)
{
    auto* model = static_cast<FIGURE_ENTRY*>(PointerProperty(properties, ROUGH_REPORT_MODEL));
    if (!model || !model->placed || !model->placed->polyhedron) {
        error_printf("The model for rough report was not found.\n");
        return nullptr;
    }
    auto* marking = static_cast<MARKING*>(PointerProperty(properties, ROUGH_REPORT_SOLUTION));
    if (!marking) {
        error_printf("The marking for rough report was not found.\n");
        return nullptr;
    }
    // The report gets its own copy of the rough body, so the live model is not handed over.
    auto rough = std::make_unique<POLYHEDRON>();
    model->placed->polyhedron->copyTo(*rough);
    BASIS roughBasis;
    model->getBasis(roughBasis);

    // The position in this list is the part number: the main marking is part 0, the further ones
    // follow with nulls skipped. Repeats are not filtered, so a main marking that is also in the
    // further list gets a second part.
    std::vector<const MARKING*> markings{marking};
    if (auto* more = static_cast<PtrArray*>(PointerProperty(properties, ROUGH_REPORT_SOLUTIONS)))
        for (int i = 0; i < more->getCount(); ++i)
            if (auto* further = static_cast<const MARKING*>(more->get(i)))
                markings.push_back(further);
    // Bags are made in the order of the markings, so that bag i and part i describe the same
    // marking.
    std::vector<PARAMETER_BAG*> bags;
    for (const MARKING* m : markings)
        bags.push_back(TotalsBag(*m, model->placed->mass));
    PLANE holder;
    GetHolderPlane(&holder);
    auto report = std::make_unique<ROUGH_REPORT>(bags, rough.release(), roughBasis, holder);
    if (const char* name = GetObjectName(model))
        report->roughName = name;
    // The report holds its own references now.
    for (PARAMETER_BAG* bag : bags)
        bag->release();
    // Diamonds and layers must be in place before the parameters are computed below; the same
    // holds for the defects, inclusions and scan figures.
    for (size_t part = 0; part < markings.size(); ++part)
        AddMarking(*report, static_cast<int>(part), *markings[part], model);

    report->addGroupDefects(static_cast<PtrArray*>(PointerProperty(properties, ROUGH_REPORT_DEFECTS)));
    report->addInclusions(static_cast<PtrArray*>(PointerProperty(properties, ROUGH_REPORT_INCLUSIONS)));
    int type = 0;
    if (properties->getValue(ROUGH_REPORT_MODEL_TYPE, PROPERTY_INT, &type) != 0)
        type = 0;
    report->setModelType(type);
    ReadScanFigures(*report, properties);

    // On failure the unique_ptr destroys the report with what was added to it.
    if (!ComputeRoughReportParameters(*report)) {
        error_printf("Failed to calculate rough report parameters.\n");
        return nullptr;
    }
    return report.release();
}

void RunRoughReport(PROPERTY_SET* properties)
{
    // Ownership of a given printer is taken before anything can fail, so it is destroyed on each
    // early return, the preview included. The caller must not use or delete it afterwards.
    std::unique_ptr<REPORT_PRINTER> output(
        static_cast<REPORT_PRINTER*>(PointerProperty(properties, ROUGH_REPORT_OUTPUT)));
    std::unique_ptr<ROUGH_REPORT> report(MakeRoughReport(properties));
    if (!report)
        return;
    int preview = 0;
    if (properties->getValue(ROUGH_REPORT_PREVIEW, PROPERTY_INT, &preview) != 0)
        preview = 0;
    if (preview) {
        // Defects come first, then inclusions; a missing list adds nothing.
        std::vector<OBJECT*> others;
        for (int id : {ROUGH_REPORT_DEFECTS, ROUGH_REPORT_INCLUSIONS})
            if (auto* list = static_cast<PtrArray*>(PointerProperty(properties, id)))
                for (int i = 0; i < list->getCount(); ++i)
                    others.push_back(static_cast<OBJECT*>(list->get(i)));
        int x = 0, y = 0;
        GetPanelPosition(&x, &y, -1);
        auto* model = static_cast<FIGURE_ENTRY*>(PointerProperty(properties, ROUGH_REPORT_MODEL));
        // The preview takes over the report, so nothing is printed on this path and no template or
        // printer is set.
        OpenRoughReportPreview(report.release(), 0, x, y, model, others);
        return;
    }

    // Without a given view the default-constructed basis is the starting point for the report's
    // view basis.
    BASIS view;
    if (auto* given = static_cast<const BASIS*>(PointerProperty(properties, ROUGH_REPORT_VIEW)))
        view = BASIS(static_cast<const CONFORM&>(*given), 0);
    report->setViewBasis(MakeDefaultViewBasis(view, *report, 0));
    const char* definition = nullptr;
    if (TextProperty(properties, ROUGH_REPORT_INI, &definition) && definition) {
        report->setTemplateName(definition);
        // The definition's type chooses a printer only when the caller gave none. A type other
        // than these three sets no printer here.
        if (!output) {
            std::string type;
            ReadReportDefinition(definition, &type, nullptr, nullptr);
            if (type == "ROUGHRTFVIEW")
                report->setPrinter(CreateRtfDefinitionPrinter(false, nullptr));
            else if (type == "ROUGHRTFPRINT")
                report->setPrinter(CreateRtfDefinitionPrinter(true, nullptr));
            else if (type == "ROUGHEXPORT")
                report->setPrinter(CreateNumericalParametersPrinter(nullptr));
        }
    }
    if (output)
        report->setPrinter(output.release());
    // The report is only lent for printing and is destroyed when this function returns.
    PrintRoughReport(report.get());
}

void InstallRoughReportAction() { SetRoughReportAction(&RunRoughReport); }
