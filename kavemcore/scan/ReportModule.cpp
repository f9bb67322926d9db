#include "scan/ReportModule.h"

#include "Diamond/InfoCut.h"
#include "Geometry/numeric/streams/NumberWriters.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "appraise/AppraiserRegistry.h"
#include "document/GradingObject.h"
#include "document/ReportData.h"
#include "document/ReportValueTable.h"
#include "document/StationReportSettings.h"
#include "glue_vc/VersionText.h"
#include "glue_vc/EngineError.h"
#include "glue_vc/Fault.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Ini.h"
#include "platform/Library.h"
#include "platform/VersionRecord.h"
#include "report/ReportPrinter.h"
#include "scan/ScanCommands.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// The report diamond.

namespace {

// Report data as the description of a report diamond.
class ReportDataSource final : public CuttingInfoSource {
public:
    explicit ReportDataSource(REPORT_DATA& data) : data_(data) {}
    bool getInt(int id, int* out) override { return data_.getInt(id, *out); }
    bool getDouble(int id, double* out) override { return data_.getReal(id, *out); }

private:
    REPORT_DATA& data_;
};

// The report cut model with its description, which it lets go first.
class ReportDiamond final : public INFO_CUT {
public:
    ReportDiamond(std::unique_ptr<ReportDataSource> source, CUTTING_INFO_REF handle)
        : INFO_CUT(std::move(handle)), source_(std::move(source))
    {
    }
    ~ReportDiamond() override
    {
        if (handle())
            handle()->release();
    }

private:
    std::unique_ptr<ReportDataSource> source_;
};

}  // namespace

DIAMOND_PRICE* MakeReportDiamond(REPORT_DATA& data)
{
    auto source = std::make_unique<ReportDataSource>(data);
    CUTTING_INFO_REF handle = CUTTING_INFO_HANDLE::make(source.get());
    return new ReportDiamond(std::move(source), std::move(handle));
}

// ---------------------------------------------------------------------------
// The appraiser link.

APPRAISER_LINK::APPRAISER_LINK(GradingObject* appraiser, DIAMOND_PRICE* diamond)
    : appraiser_(appraiser), diamond_(diamond)
{
}

APPRAISER_LINK::~APPRAISER_LINK()
{
    if (ownsDiamond_)
        delete diamond_;
    appraiser_ = nullptr;
    diamond_ = nullptr;
    count_ = 0;
    ownsDiamond_ = false;
}

int APPRAISER_LINK::version()
{
    return 3;
}

int APPRAISER_LINK::addRef()
{
    return ++count_;
}

int APPRAISER_LINK::release()
{
    const int count = --count_;
    if (count == 0)
        destroy();
    return count;
}

int APPRAISER_LINK::queryIndexed(int* out, int value)
{
    return query(out, value, KIND_GRADE);
}

int APPRAISER_LINK::describeIndexed(const char** out, int index)
{
    if (!appraiser_ || !out)
        return 0;
    return appraiser_->text(*out, KIND_QUALITY_NAME, diamondThirdValue(), index);
}

const char* APPRAISER_LINK::appraiserName()
{
    return appraiser_ ? appraiser_->title() : nullptr;
}

bool APPRAISER_LINK::hasAppraiser()
{
    return appraiser_ != nullptr;
}

int APPRAISER_LINK::query35()
{
    int value = 0;
    if (appraiser_ && appraiser_->query(value, 35, nullptr))
        return value;
    return 0;
}

void APPRAISER_LINK::makeDiamond(REPORT_DATA* data)
{
    if (diamond_ || !data)
        return;
    diamond_ = MakeReportDiamond(*data);
    ownsDiamond_ = true;
}

const char* APPRAISER_LINK::diamondCuttingName()
{
    return diamond_ ? diamond_->cuttingName() : nullptr;
}

double APPRAISER_LINK::diamondMass()
{
    return diamond_ ? diamond_->mass() : 0.0;
}

double APPRAISER_LINK::diamondFirstValue()
{
    return diamond_ ? diamond_->size() : 0.0;
}

double APPRAISER_LINK::diamondThirdValue()
{
    return diamond_ ? diamond_->roundedMass() : 0.0;
}

int APPRAISER_LINK::query(int* out, int value, int code)
{
    if (!appraiser_)
        return 0;
    int v = value;
    const int answer = appraiser_->query(v, code, diamond_);
    if (out)
        *out = v;
    return answer;
}

bool APPRAISER_LINK::describe(const char** out, int index, int code)
{
    return appraiser_ && out && appraiser_->text(*out, code, diamondThirdValue(), index) != 0;
}

void APPRAISER_LINK::destroy()
{
    delete this;
}

void APPRAISER_LINK::attachDiamond(DIAMOND_PRICE* diamond)
{
    if (ownsDiamond_)
        delete diamond_;
    diamond_ = diamond;
    ownsDiamond_ = false;
}

bool APPRAISER_LINK::hasDiamond()
{
    return diamond_ != nullptr;
}

// ---------------------------------------------------------------------------
// The module.

namespace {

// The module's handle while the process has it loaded, never loading it.
class LoadedModule {
public:
    LoadedModule() : handle_(platform::findLoadedLibrary(REPORT_MODULE_LIBRARY)) {}
    ~LoadedModule() { platform::freeLibrary(handle_); }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    void* entry(const char* name) const { return platform::findSymbol(handle_, name); }
    void* handle() const { return handle_; }

private:
    void* handle_;
};

bool SameNumbering(const REPORT_MODULE_NUMBERING& a, const REPORT_MODULE_NUMBERING& b)
{
    return a.realFirst == b.realFirst && a.realEnd == b.realEnd && a.intFirst == b.intFirst && a.intEnd == b.intEnd &&
           a.realArrayFirst == b.realArrayFirst && a.realArrayEnd == b.realArrayEnd &&
           a.intArrayFirst == b.intArrayFirst && a.intArrayEnd == b.intArrayEnd;
}

// One range of the copies: engine ids engineBase + i and module ids
// first + i for i from 1 while i < min(end - first, limit).
struct RANGE {
    int32_t first;
    int32_t end;
    int engineBase;
    int limit;
};

enum KIND { REAL, INT, REAL_ARRAY, INT_ARRAY };

void Ranges(const REPORT_MODULE_NUMBERING& n, RANGE out[4])
{
    out[REAL] = {n.realFirst, n.realEnd, 0, 4525};
    out[INT] = {n.intFirst, n.intEnd, 4526, 29};
    out[REAL_ARRAY] = {n.realArrayFirst, n.realArrayEnd, 4559, 110};
    out[INT_ARRAY] = {n.intArrayFirst, n.intArrayEnd, 4670, 28};
}

int64_t RangeCount(const RANGE& r)
{
    return std::min<int64_t>(static_cast<int64_t>(r.end) - r.first, r.limit);
}

bool ValidNumbering(const REPORT_MODULE_NUMBERING& n)
{
    RANGE ranges[4];
    Ranges(n, ranges);
    for (const RANGE& r : ranges)
        if (r.first < 0 || r.end < r.first || r.end > REPORT_MODULE_MOST_ID)
            return false;
    return true;
}

// Copies one value of the kind from id `from` of source to id `to` of
// target when source has it.
void CopyValue(KIND kind, REPORT_DATA& source, int from, REPORT_DATA& target, int to)
{
    switch (kind) {
    case REAL: {
        double v = 0;
        if (source.getReal(from, v))
            target.setReal(to, v);
        break;
    }
    case INT: {
        int v = 0;
        if (source.getInt(from, v))
            target.setInt(to, v);
        break;
    }
    case REAL_ARRAY: {
        const double* data = nullptr;
        int count = 0;
        if (source.getRealArray(from, data, count))
            target.setRealArray(to, data, count);
        break;
    }
    case INT_ARRAY: {
        const int* data = nullptr;
        int count = 0;
        if (source.getIntArray(from, data, count))
            target.setIntArray(to, data, count);
        break;
    }
    }
}

void MapValues(REPORT_DATA& from, REPORT_DATA& to, const REPORT_MODULE_NUMBERING& numbering, bool toModule)
{
    RANGE ranges[4];
    Ranges(numbering, ranges);
    for (int k = REAL; k <= INT_ARRAY; ++k) {
        const RANGE& r = ranges[k];
        const int64_t count = RangeCount(r);
        for (int64_t i = 1; i < count; ++i) {
            const int engineId = static_cast<int>(r.engineBase + i);
            const int moduleId = static_cast<int>(r.first + i);
            if (toModule)
                CopyValue(static_cast<KIND>(k), from, engineId, to, moduleId);
            else
                CopyValue(static_cast<KIND>(k), from, moduleId, to, engineId);
        }
    }
}

// The old module's ids: the engine's ids of each kind and the shift.
constexpr struct {
    KIND kind;
    int first;
    int last;
    int shift;
} kOldRanges[] = {
    {REAL, 1, 4512, 0},
    {INT, 4527, 4554, 12},
    {REAL_ARRAY, 4560, 4668, 12},
    {INT_ARRAY, 4671, 4697, 12},
};

void MapOld(REPORT_DATA& from, REPORT_DATA& to, bool toModule)
{
    for (const auto& r : kOldRanges)
        for (int id = r.first; id <= r.last; ++id) {
            if (toModule)
                CopyValue(r.kind, from, id, to, id - r.shift);
            else
                CopyValue(r.kind, from, id - r.shift, to, id);
        }
}

// The files of modules whose call faulted: they are not called again.
std::vector<std::string>& FaultedModules()
{
    static std::vector<std::string> files;
    return files;
}

// Runs a call into the module. An exception or a processor fault is
// reported as "Error in external code: <what>" and answers false; after a
// fault the module is not called again.
template <class F>
bool CallModule(const LoadedModule& module, F&& call, const char* what)
{
    const std::string file = platform::loadedLibraryPath(module.handle());
    std::vector<std::string>& faulted = FaultedModules();
    if (std::find(faulted.begin(), faulted.end(), file) != faulted.end()) {
        error_printf("Error in external code: %s (the module faulted before)\n", what);
        return false;
    }
    const OUTSIDE_CALL end = CallOutsideCode(call);
    if (end == OUTSIDE_CALL::DONE)
        return true;
    if (end == OUTSIDE_CALL::FAULTED)
        faulted.push_back(file);
    error_printf("Error in external code: %s\n", what);
    return false;
}

// A table in the module's numbering over the data; destroyed with it.
struct TableDeleter {
    void operator()(REPORT_VALUE_TABLE* table) const { ReleaseReportValueTable(table); }
};
using TABLE = std::unique_ptr<REPORT_VALUE_TABLE, TableDeleter>;

}  // namespace

bool ReadReportModuleVersion(REPORT_MODULE_VERSION& version)
{
    LoadedModule module;
    if (!module)
        return false;
    const std::string path = platform::loadedLibraryPath(module.handle());
    platform::FileVersion file;
    if (path.empty() || !platform::readFileVersion(path, &file))
        return false;
    version = {file.major, file.minor, file.build, file.revision};
    return true;
}

bool IsOldReportModule(const REPORT_MODULE_VERSION& v)
{
    return v.major < 2 || (v.major == 2 && (v.minor < 2 || (v.minor == 2 && v.build < 37)));
}

bool GetReportModuleNumbering(REPORT_MODULE_NUMBERING& numbering)
{
    LoadedModule module;
    if (!module)
        return false;
    auto entry = reinterpret_cast<GET_REPORT_DLL_DATA>(module.entry("getReportDLLData"));
    if (!entry)
        return false;
    REPORT_MODULE_NUMBERING answer{};
    const bool answered = CallModule(
        module,
        [&] {
            if (const REPORT_MODULE_NUMBERING* given = entry(2))
                answer = *given;
            else
                answer = ENGINE_REPORT_NUMBERING;
        },
        "getReportDLLData");
    if (!answered || SameNumbering(answer, ENGINE_REPORT_NUMBERING) || !ValidNumbering(answer))
        return false;
    numbering = answer;
    return true;
}

int ReportModuleTableSize(const REPORT_MODULE_NUMBERING& numbering)
{
    int64_t size = std::max<int64_t>(numbering.intArrayEnd, 4698) + 9;
    RANGE ranges[4];
    Ranges(numbering, ranges);
    for (const RANGE& r : ranges) {
        const int64_t count = RangeCount(r);
        if (count > 1)
            size = std::max(size, r.first + count);
    }
    return static_cast<int>(size);
}

void MapValuesToModule(REPORT_DATA& engine, const REPORT_MODULE_NUMBERING& numbering, REPORT_DATA& module)
{
    MapValues(engine, module, numbering, true);
}

void MapValuesFromModule(REPORT_DATA& module, const REPORT_MODULE_NUMBERING& numbering, REPORT_DATA& engine)
{
    MapValues(module, engine, numbering, false);
}

void MapValuesToOldModule(REPORT_DATA& engine, REPORT_DATA& module)
{
    MapOld(engine, module, true);
}

void MapValuesFromOldModule(REPORT_DATA& module, REPORT_DATA& engine)
{
    MapOld(module, engine, false);
}

int ReportOptionsWord(int previous, bool pearPointDown, bool giaHeights, int digitsOffset)
{
    const int offset = std::clamp(digitsOffset, -3, 3);
    const int size = offset < 0 ? -offset : offset;
    int word = previous & ~(REPORT_OPTION_PEAR_POINT_DOWN | REPORT_OPTION_GIA_HEIGHTS | REPORT_OPTION_DIGITS_ONE |
                            REPORT_OPTION_DIGITS_TWO | REPORT_OPTION_DIGITS_NEGATIVE);
    if (pearPointDown)
        word |= REPORT_OPTION_PEAR_POINT_DOWN;
    if (giaHeights)
        word |= REPORT_OPTION_GIA_HEIGHTS;
    if (size & 1)
        word |= REPORT_OPTION_DIGITS_ONE;
    if (size & 2)
        word |= REPORT_OPTION_DIGITS_TWO;
    if (offset < 0)
        word |= REPORT_OPTION_DIGITS_NEGATIVE;
    return word;
}

void WriteReportOptions(REPORT_DATA& data, const STATION_REPORT_SETTINGS& settings)
{
    int word = 0;
    data.getInt(REPORT_OPTIONS_ID, word);
    data.setInt(REPORT_OPTIONS_ID, ReportOptionsWord(word, settings.pearPointDown(), settings.giaHeights(),
                                                     settings.decimalDigitsOffset()));
}

void FillDiamondReport(REPORT_DATA& data, REPORT_PRINTER& printer, const char* definition)
{
    const std::string file = definition ? definition : "";
    if (printer.load(definition) != 0) {
        const std::string line = "Could not open file \"" + file + "\" as a report template";
        WriteText(*TerminalTextOut.sink, line.c_str());
        TerminalTextOut.endl();
        return;
    }
    WriteReportOptions(data, StationReportSettings());
    printer.setParameter("VERSION_DATE", KavemBuildDate());
    printer.setParameter("VERSION_NUMBER", KAVEM_VERSION_WORDS);
    // The definition's file as the report definitions are read.
    const std::string path = ExistingReportFile(file).value_or(std::string());
    const int facetClassShow = static_cast<int>(platform::iniGetInt(path, "General", "FacetClassShow", 1));
    const int colourReport = static_cast<int>(platform::iniGetInt(path, "General", "ColorReport", 1));

    LoadedModule module;
    if (auto fill = reinterpret_cast<FILL_DIAMOND_REPORT>(module.entry("fillDiamondReport"))) {
        // The bridge holds a reference of each link for the call, so that
        // the module's own references never bring one to its end.
        auto* optimisation = new APPRAISER_LINK(OptimizationAppraiser());
        auto* current = new APPRAISER_LINK(CurrentParameterAppraiser());
        optimisation->addRef();
        current->addRef();
        REPORT_MODULE_NUMBERING numbering;
        TABLE table;
        REPORT_DATA* given = &data;
        if (GetReportModuleNumbering(numbering)) {
            table.reset(NewReportValueTable(ReportModuleTableSize(numbering), &data));
            MapValuesToModule(data, numbering, *table);
            given = table.get();
        }
        CallModule(
            module, [&] { fill(given, &printer, facetClassShow, colourReport, optimisation, current); },
            "fillDiamondReport");
        table.reset();
        delete current;
        delete optimisation;
    }
    printer.run();
}

void CalculateWithReportModule(POLYHEDRON*, REPORT_DATA& data)
{
    const STATION_REPORT_SETTINGS& settings = StationReportSettings();
    WriteReportOptions(data, settings);
    data.setReal(REPORT_RAKE_GIRDLE_ANGLE_ID, settings.rakeGirdleAngle);
    // The module's calculation over (model, values) is not part of this
    // system: the values go to its numbering and come back unchanged.
    REPORT_MODULE_VERSION version;
    REPORT_MODULE_NUMBERING numbering;
    if (ReadReportModuleVersion(version) && IsOldReportModule(version)) {
        TABLE table(NewReportValueTable(REPORT_OLD_MODULE_TABLE, &data));
        MapValuesToOldModule(data, *table);
        MapValuesFromOldModule(*table, data);
    } else if (GetReportModuleNumbering(numbering)) {
        TABLE table(NewReportValueTable(ReportModuleTableSize(numbering), &data));
        MapValuesToModule(data, numbering, *table);
        MapValuesFromModule(*table, numbering, data);
    }
}

// ---------------------------------------------------------------------------
// The station's report actions.

void RunStationDiamondReports(REPORT_DATA& data)
{
    for (int list = DIAMOND_REPORT; list <= DIAMOND_REPORT_EXPORT_COMPARE; ++list) {
        for (const DIAMOND_REPORT_ENTRY& entry : GetDiamondReportList(static_cast<DIAMOND_REPORT_LIST>(list))) {
            REPORT_PRINTER* printer = nullptr;
            if (list == DIAMOND_REPORT_EXPORT)
                printer = CreateNumericalParametersPrinter(nullptr);
            else if (list == DIAMOND_REPORT_EXPORT_COMPARE)
                printer = CreateParameterTablePrinter(nullptr);
            else if (!entry.documentName.empty())
                printer = CreateRtfNamedOutputPrinter(entry.documentName.c_str(), false, nullptr);
            else
                printer = CreateRtfDefinitionPrinter(false, nullptr);
            FillDiamondReport(data, *printer, entry.file.c_str());
            DestroyReportPrinter(printer);
        }
    }
}
