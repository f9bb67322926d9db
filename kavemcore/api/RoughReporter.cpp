/*
 * Lets an API client choose a report kind, a model, solutions and inclusions and then run a
 * rough-stone report on them. RoughReporter lists the kinds found among the definition files,
 * keeps the inputs between calls, and in makeReport packs them into a property set for its report
 * routine, which is RunRoughReport unless another was given. Kinds are shared by reference count
 * between the list, the current choice and the client, so a kind can outlive a reload of the list.
 */
#include "api/RoughReporter.h"

#include "api/SolutionImp.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/PropertySet.h"
#include "glue_vc/PtrArray.h"
#include "report/ReportPrinter.h"
#include "api/RoughReport.h"
#include "document/Inclusion.h"

#include <memory>

namespace Kavem {

const GUID IID_IRoughReporter = {0x2027CF7C, 0x750E, 0x4952, {0xA6, 0x9A, 0x8E, 0xAE, 0x09, 0x53, 0xC0, 0x54}};

namespace {

// The engine object of an API solution; null for none.
void* EngineObjectOf(Solution* solution)
{
    // The cast gives null for a null solution and also for one of another implementation, so
    // callers must expect null.
    auto* imp = dynamic_cast<SolutionImp*>(solution);
    return imp ? static_cast<void*>(imp->marking()) : nullptr;
}

}  // namespace

// ---- RoughReportKind ------------------------------------------------------------------------

RoughReportKind::RoughReportKind(const char* definition, const char* visibleName, int kind)
    : definition_(definition ? definition : ""), visibleName_(visibleName ? visibleName : ""), kind_(kind)
{
}

uint32_t RoughReportKind::Release()
{
    const uint32_t left = --count_;
    if (left == 0)
        delete this;
    return left;
}

bool RoughReportKind::getDefinition(String& out) const
{
    out.initFrom(definition_.c_str());
    return true;
}

bool RoughReportKind::getVisibleName(String& out) const
{
    out.initFrom(visibleName_.c_str());
    return true;
}

// An export kind needs no printer from makeReport, which builds one for print kinds only; mode 4
// is the one it accepts. makeReport does not ask this function, so the client has to.
bool RoughReportKind::supports(int mode) const
{
    if (kind_ == ROUGH_REPORT_KIND_PRINT)
        return mode >= 1 && mode <= 4;
    if (kind_ == ROUGH_REPORT_KIND_EXPORT)
        return mode == 4;
    return false;
}

// ---- RoughReporter --------------------------------------------------------------------------

RoughReporter::RoughReporter(ROUGH_REPORT_ROUTINE routine) : routine_(routine ? routine : &RunRoughReport) {}

// Releases nothing held through plain pointers. Release does that before it deletes the object, so
// destruction has to go through Release.
RoughReporter::~RoughReporter() = default;

uint32_t RoughReporter::Release()
{
    const uint32_t left = --count_;
    if (left == 0) {
        setReportKind(nullptr);
        clearInputs();
        releaseKinds();
        delete this;
    }
    return left;
}

void RoughReporter::releaseKinds()
{
    // Drops the list's references only; a kind that is also current or held by a client stays
    // alive.
    for (RoughReportKind* kind : kinds_)
        kind->Release();
    kinds_.clear();
}

void RoughReporter::setReportKind(RoughReportKind* kind)
{
    // Without this test, setting the current kind again could release its last reference before
    // AddRef and leave a deleted object.
    if (kind == current_)
        return;
    if (current_)
        current_->Release();
    current_ = kind;
    if (current_)
        current_->AddRef();
}

void RoughReporter::setFileName(const String& name)
{
    fileName_ = static_cast<const char*>(name);
}

int RoughReporter::clearInputs()
{
    setModel(nullptr);
    setInclusions(nullptr);
    setSolution(nullptr);
    // A count of zero frees the solution array, which Release relies on before the object is
    // deleted.
    return setSolutions(nullptr, 0);
}

int RoughReporter::setSolutions(Solution* const* solutions, int count)
{
    if (count < 0)
        count = 0;
    // The array is reallocated only when the count changes; three solutions replaced by three
    // others reuse it.
    if (count != solutionCount_) {
        delete[] solutions_;
        solutions_ = count > 0 ? new Solution*[count] : nullptr;
        solutionCount_ = count;
    }
    // Only the pointers are stored and no reference is added, so the solutions must live until
    // makeReport has run or the inputs are cleared. A null array with a positive count gives null
    // entries.
    for (int i = 0; i < count; ++i)
        solutions_[i] = solutions ? solutions[i] : nullptr;
    return count;
}

int RoughReporter::reloadReportKinds()
{
    // Indexes from before a reload may now mean other kinds, or none.
    releaseKinds();
    for (const std::string& file : ListReportDefinitions(ReportDefinitionFolder().c_str())) {
        std::string type, name, cutting;
        ReadReportDefinition(file.c_str(), &type, &name, &cutting);
        int kind = 0;
        if (type == "ROUGHRTFPRINT")
            kind = ROUGH_REPORT_KIND_PRINT;
        else if (type == "ROUGHEXPORT")
            kind = ROUGH_REPORT_KIND_EXPORT;
        // Definitions of other types are left out, including ROUGHRTFVIEW, which RunRoughReport
        // itself can print.
        if (kind)
            kinds_.push_back(new RoughReportKind(file.c_str(), name.c_str(), kind));
    }
    return static_cast<int>(kinds_.size());
}

RoughReportKind* RoughReporter::reportKind(int index)
{
    if (index < 0 || index >= static_cast<int>(kinds_.size()))
        return nullptr;
    // The caller gets a reference of its own and must release it.
    kinds_[index]->AddRef();
    return kinds_[index];
}

void RoughReporter::makeReport(int mode, IReportProgress* progress)
{
    PROPERTY_SET properties;
    properties.addBool(ROUGH_REPORT_PREVIEW, "Preview", false);
    properties.addPointer(ROUGH_REPORT_MODEL, "Model", model_);
    // Without a solution the property stays absent, and RunRoughReport stops with its message
    // about the missing marking.
    if (solution_)
        properties.addPointer(ROUGH_REPORT_SOLUTION, "Solution", EngineObjectOf(solution_));

    std::unique_ptr<REPORT_PRINTER> printer;
    if (current_ && current_->kind() == ROUGH_REPORT_KIND_PRINT) {
        const char* document = fileName_.empty() ? "Report.doc" : fileName_.c_str();
        // Modes 2 and 3 pass the document name, modes 1 and 4 do not. Any other mode makes no
        // printer, and RunRoughReport then chooses one by the definition's type.
        switch (mode) {
        case 4:
            printer.reset(MakeReportPrinter(0, progress));
            break;
        case 1:
            printer.reset(MakeReportPrinter(1, progress));
            break;
        case 2:
            printer.reset(MakeReportPrinter(0, document, 0, 0, progress));
            break;
        case 3:
            printer.reset(MakeReportPrinter(1, document, 0, 0, progress));
            break;
        default:
            break;
        }
        // The report routine owns the printer it is given.
        if (printer)
            properties.addPointer(ROUGH_REPORT_OUTPUT, "Output", printer.release());
    }
    String definition;
    if (current_)
        current_->getDefinition(definition);
    const char* ini = static_cast<const char*>(definition);
    properties.addText(ROUGH_REPORT_INI, "INI", ini && *ini ? ini : "Report.ini");

    PtrArray solutions;
    // Solutions without an engine object enter as null; MakeRoughReport skips them.
    for (int i = 0; i < solutionCount_; ++i)
        solutions.add(EngineObjectOf(solutions_[i]));
    properties.addPointer(ROUGH_REPORT_SOLUTIONS, "Solutions", &solutions);

    PtrArray defects;
    PtrArray inclusions;
    // Owns the inclusions made below, while the pointer array only refers to them. Both are
    // locals, as is the defect array, so the routine must not keep these pointers after it
    // returns.
    std::vector<std::unique_ptr<INCLUSION_3D>> made;
    if (inclusions_) {
        const int n = inclusions_->count();
        for (int i = 0; i < n; ++i) {
            void* item = inclusions_->item(i);
            IInclusionGeometry* geometry = inclusions_->geometryOf(item);
            // An item without geometry is reported as a group defect; the others are wrapped as 3D
            // inclusions. Each item therefore lands in exactly one list.
            if (!geometry) {
                defects.add(inclusions_->defectOf(item));
                continue;
            }
            auto inclusion = std::make_unique<INCLUSION_3D>();
            // The cast relies on the non-convex kind producing a PolyhedronInclusion; another kind
            // here would need another cast.
            auto* node = static_cast<PolyhedronInclusion*>(MakeInclusionNode(INCLUSION_NON_CONVEX));
            node->setPolyhedron(geometry->body());
            inclusion->setGeometry(node);
            inclusions.add(inclusion.get());
            made.push_back(std::move(inclusion));
        }
    }
    if (defects.getCount() > 0)
        properties.addPointer(ROUGH_REPORT_DEFECTS, "Defects", &defects);
    if (inclusions.getCount() > 0)
        properties.addPointer(ROUGH_REPORT_INCLUSIONS, "Inclusions", &inclusions);

    routine_(&properties);

    if (progress) {
        progress->text("Report not yet emplemented\n");
        progress->done();
    }
}

}  // namespace Kavem
