#pragma once
// The bridge to the outside report module "ledrin.dll", which fills the
// station's diamond reports. The engine never loads the module: it uses it
// when the program's folder holds it and the process has loaded it. The
// module gets a report printer, a report-data object and two appraiser
// links; when it numbers its report values differently from the engine,
// it gets a table of the values in its own numbering instead.
//
// The appraiser link and the module's entries are shared with the module:
// it calls the link's operations through their slots, in this order.

#include "KavemApi.h"

#include <cstdint>

class DIAMOND_PRICE;
class GradingObject;
class POLYHEDRON;
class REPORT_DATA;
class REPORT_PRINTER;
struct STATION_REPORT_SETTINGS;

inline constexpr char REPORT_MODULE_LIBRARY[] = "ledrin.dll";

// Four half-open id ranges: real values, integer values, real arrays,
// integer arrays.
struct REPORT_MODULE_NUMBERING {
    int32_t realFirst, realEnd;
    int32_t intFirst, intEnd;
    int32_t realArrayFirst, realArrayEnd;
    int32_t intArrayFirst, intArrayEnd;
};

// The engine's own numbering.
inline constexpr REPORT_MODULE_NUMBERING ENGINE_REPORT_NUMBERING = {0, 4525, 4526, 4555, 4559, 4669, 4670, 4698};

struct REPORT_MODULE_VERSION {
    int major, minor, build, revision;
};

// Report value ids the bridge writes.
enum : int {
    REPORT_OPTIONS_ID = 7,           // the options word
    REPORT_RAKE_GIRDLE_ANGLE_ID = 8,
    REPORT_OLD_MODULE_TABLE = 4707,  // ids of an old module's table
};

// Options word bits.
enum : int {
    REPORT_OPTION_PEAR_POINT_DOWN = 0x01,
    REPORT_OPTION_GIA_HEIGHTS = 0x02,
    REPORT_OPTION_DIGITS_ONE = 0x04,  // bit 0 of the digits offset's size
    REPORT_OPTION_DIGITS_TWO = 0x40,  // bit 1 of it
    REPORT_OPTION_DIGITS_NEGATIVE = 0x80,
};

// The link through which the module reaches an engine appraiser and a
// report diamond. It starts with no references; release at 0 deletes it.
class KAVEM_API APPRAISER_LINK {
public:
    // Neither is owned.
    explicit APPRAISER_LINK(GradingObject* appraiser, DIAMOND_PRICE* diamond = nullptr);

    // 3.
    virtual int version();
    virtual int addRef();
    virtual int release();
    // The appraiser's query 9 on *out starting from value, for the diamond;
    // its answer (0 without an appraiser).
    virtual int queryIndexed(int* out, int value);
    // The appraiser's text 12 for the index at the diamond's third value.
    virtual int describeIndexed(const char** out, int index);
    // The appraiser's title; null without one.
    virtual const char* appraiserName();
    virtual bool hasAppraiser();
    // The value of the appraiser's query 35 (no diamond) when it answers,
    // else 0.
    virtual int query35();
    // Without a diamond: a new report diamond from the data, owned.
    virtual void makeDiamond(REPORT_DATA* data);
    // The diamond's values; null or 0.0 without a diamond.
    virtual const char* diamondCuttingName();
    virtual double diamondMass();
    virtual double diamondFirstValue();
    virtual double diamondThirdValue();
    virtual int query(int* out, int value, int code);
    virtual bool describe(const char** out, int index, int code);
    // Deletes an owned diamond.
    virtual ~APPRAISER_LINK();
    virtual void destroy();
    // An owned diamond is deleted; the given one is kept, not owned.
    virtual void attachDiamond(DIAMOND_PRICE* diamond);
    virtual bool hasDiamond();

    int referenceCount() const { return count_; }
    DIAMOND_PRICE* diamond() const { return diamond_; }

    APPRAISER_LINK(const APPRAISER_LINK&) = delete;
    APPRAISER_LINK& operator=(const APPRAISER_LINK&) = delete;

private:
    GradingObject* appraiser_;
    DIAMOND_PRICE* diamond_;
    int count_ = 0;
    bool ownsDiamond_ = false;
};

// The module's entries.
extern "C" {
typedef const REPORT_MODULE_NUMBERING* (*GET_REPORT_DLL_DATA)(int code);
typedef int (*FILL_DIAMOND_REPORT)(REPORT_DATA* data, REPORT_PRINTER* printer, int facetClassShow, int colourReport,
                                   APPRAISER_LINK* optimisation, APPRAISER_LINK* current);
}

// The report diamond of report data: kind from integer 4531, size from
// real 11 (1.0 when absent), mass from real 4087 (0.0 when absent). It
// reads the data while it lives.
KAVEM_API DIAMOND_PRICE* MakeReportDiamond(REPORT_DATA& data);

// The module's file version; false when the module is not loaded or its
// file has no version record.
KAVEM_API bool ReadReportModuleVersion(REPORT_MODULE_VERSION& version);
// Below 2.2.37.
KAVEM_API bool IsOldReportModule(const REPORT_MODULE_VERSION& version);
// The module's numbering: false when the module is not loaded, has no
// numbering entry, answers the engine's numbering, or answers one that
// is no numbering (a negative id, a range that ends before it starts, an
// id past REPORT_MODULE_MOST_ID): the engine's numbering serves then.
KAVEM_API bool GetReportModuleNumbering(REPORT_MODULE_NUMBERING& numbering);
inline constexpr int32_t REPORT_MODULE_MOST_ID = 1 << 20;
// The ids of the module's table: max(integer-array end, 4698) + 9, or more
// when a range writes beyond that.
KAVEM_API int ReportModuleTableSize(const REPORT_MODULE_NUMBERING& numbering);

// The value copies between the engine's numbering and the module's; a
// value the source does not have is not written.
KAVEM_API void MapValuesToModule(REPORT_DATA& engine, const REPORT_MODULE_NUMBERING& numbering, REPORT_DATA& module);
KAVEM_API void MapValuesFromModule(REPORT_DATA& module, const REPORT_MODULE_NUMBERING& numbering,
                                   REPORT_DATA& engine);
// An old module's numbering: real ids 1 to 4512 as they are; integers,
// real arrays and integer arrays 12 lower.
KAVEM_API void MapValuesToOldModule(REPORT_DATA& engine, REPORT_DATA& module);
KAVEM_API void MapValuesFromOldModule(REPORT_DATA& module, REPORT_DATA& engine);

// The options word from the previous one and the station's settings: bits
// 0, 1, 2, 6 and 7 set as the settings give them (the offset clamped to
// -3 .. 3), the others kept.
KAVEM_API int ReportOptionsWord(int previous, bool pearPointDown, bool giaHeights, int digitsOffset);
// The data's options word made from the station's report settings.
KAVEM_API void WriteReportOptions(REPORT_DATA& data, const STATION_REPORT_SETTINGS& settings);

// Loads the definition into the printer (a definition it cannot load
// prints "Could not open file "<definition>" as a report template" and
// nothing else happens), writes the options word and the version values,
// lets the module fill the report when it is there, and runs the printer.
KAVEM_API void FillDiamondReport(REPORT_DATA& data, REPORT_PRINTER& printer, const char* definition);
// Prepares the data for the module's calculation: the options word, the
// rake girdle angle (value 8), and the copies to and from the module's
// numbering. The calculation itself is not part of this system.
KAVEM_API void CalculateWithReportModule(POLYHEDRON* model, REPORT_DATA& data);

// The station's report actions: each entry of the report lists (console
// AddDiamondReport, AddDiamondReportExport, AddDiamondReportExportCompare)
// filled from the data, in list order. A report entry is shown, or saved
// to its document name when it has one; an export entry writes the
// definition's parameter file; a compare-export entry adds a column to the
// definition's parameter table.
KAVEM_API void RunStationDiamondReports(REPORT_DATA& data);
