#include "api/RoughReport.h"

#include "Marking/panel/MarkingRoughReport.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/TerminalOutput.h"

namespace {

void* PointerProperty(PROPERTY_SET* properties, int id)
{
    void* value = nullptr;
    return properties && properties->getValue(id, PROPERTY_POINTER, &value) == 0 ? value : nullptr;
}

}  // namespace

void RunRoughReport(PROPERTY_SET* properties)
{
    auto* model = static_cast<FIGURE_ENTRY*>(PointerProperty(properties, ROUGH_REPORT_MODEL));
    if (!model || !model->placed || !model->placed->polyhedron) {
        error_printf("The model for rough report was not found.\n");
        return;
    }
    if (!PointerProperty(properties, ROUGH_REPORT_SOLUTION)) {
        error_printf("The marking for rough report was not found.\n");
        return;
    }
    // The report's parameters are not computed yet.
    error_printf("Failed to calculate rough report parameters.\n");
}

void InstallRoughReportAction()
{
    // The report's parameters are not computed yet, so that every report
    // from the panel would fail: its "Report" stays disabled until they are
    // (the host's rough reporter still reaches RunRoughReport).
    SetRoughReportAction(nullptr);
}
