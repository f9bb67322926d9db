#pragma once
// The rough reporter: the engine's rough-stone report for a host that
// holds the station object. It lists the report kinds of the "Report"
// folder beside the program, takes the model, solutions and inclusions to
// report on, and hands them to the engine's rough-report routine as a
// property set.

#include "KavemApi.h"
#include "api/KavemTypes.h"
#include "report/ReportPrinter.h"

#include <string>
#include <vector>

class GROUP_DEFECT;
class POLYHEDRON;
class PROPERTY_SET;

namespace Kavem {

class Solution;

KAVEM_API extern const GUID IID_IRoughReporter;  // {2027CF7C-750E-4952-A69A-8EAE0953C054}

enum : int { ROUGH_REPORT_KIND_PRINT = 1001, ROUGH_REPORT_KIND_EXPORT = 1002 };

// Progress of a report: texts, then one completion call.
using IReportProgress = REPORT_STATUS_SINK;

// The geometry of a host's inclusion: a polyhedron body (the host's).
class KAVEM_API IInclusionGeometry {
public:
    virtual const POLYHEDRON* body() = 0;

protected:
    ~IInclusionGeometry() = default;
};

// The host's list of inclusions to report on.
class KAVEM_API IRoughInclusionList {
public:
    virtual int count() = 0;
    virtual void* item(int index) = 0;
    virtual GROUP_DEFECT* defectOf(void* item) = 0;
    // Null when the item has no geometry.
    virtual IInclusionGeometry* geometryOf(void* item) = 0;

protected:
    ~IRoughInclusionList() = default;
};

class KAVEM_API RoughReportKind {
public:
    RoughReportKind(const char* definition, const char* visibleName, int kind);

    uint32_t AddRef() { return ++count_; }
    uint32_t Release();
    int version() const { return 1; }
    int kind() const { return kind_; }
    bool getDefinition(String& out) const;
    bool getVisibleName(String& out) const;
    // 1001: modes 1-4; 1002: mode 4 only.
    bool supports(int mode) const;

private:
    ~RoughReportKind() = default;

    uint32_t count_ = 1;
    std::string definition_;
    std::string visibleName_;
    int kind_;
};

// The routine that makes the report (the engine's rough report by default).
typedef void (*ROUGH_REPORT_ROUTINE)(PROPERTY_SET* properties);

class KAVEM_API RoughReporter {
public:
    explicit RoughReporter(ROUGH_REPORT_ROUTINE routine = nullptr);

    uint32_t AddRef() { return ++count_; }
    uint32_t Release();
    int version() const { return 1; }
    // Keeps a reference to kind (null clears).
    void setReportKind(RoughReportKind* kind);
    void setFileName(const String& name);
    int clearInputs();
    void setModel(void* model) { model_ = model; }
    void setInclusions(IRoughInclusionList* inclusions) { inclusions_ = inclusions; }
    void setSolution(Solution* solution) { solution_ = solution; }
    // A new array only when the count changes (none for 0); answers count.
    int setSolutions(Solution* const* solutions, int count);
    void makeReport(int mode, IReportProgress* progress);
    // Rescans the report folder; answers the number of kinds.
    int reloadReportKinds();
    // A new reference, or null outside 0..count-1.
    RoughReportKind* reportKind(int index);

    // The stored solutions array (for checks of its reuse).
    Solution* const* solutionArray() const { return solutions_; }

private:
    ~RoughReporter();
    void releaseKinds();

    uint32_t count_ = 1;
    ROUGH_REPORT_ROUTINE routine_;
    std::vector<RoughReportKind*> kinds_;
    RoughReportKind* current_ = nullptr;
    std::string fileName_;
    void* model_ = nullptr;
    IRoughInclusionList* inclusions_ = nullptr;
    Solution* solution_ = nullptr;
    Solution** solutions_ = nullptr;
    int solutionCount_ = 0;
};

}  // namespace Kavem
