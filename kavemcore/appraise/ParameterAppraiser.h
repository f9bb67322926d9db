#pragma once
// The parameter appraiser: grades a cut diamond by its cut parameters with
// per-cutting quality bounds tables, value grids for parameters graded by
// label, overall rules that lift a grade when few parameters miss it, and
// the parameter maps the optimisers follow.
//
// Quality 0 is the "unknown" quality of a diamond that fits no row; the
// file's qualities follow, best first. Cutting names and labels are
// compared without regard to case.

#include "KavemApi.h"
#include "document/GradingObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class FixedCutList;
class QUALITY_CODES;

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// The parameter maps of an appraiser: per cutting ("*" for any) the
// primary and the secondary parameter of a parameter id.
class KAVEM_API ParameterMaps {
public:
    // Ignored when from is 0 or both targets are; a zero target is not kept.
    void add(const char* cutting, int from, int primary, int secondary);
    // Replaces id by its primary (or secondary) parameter for the cutting,
    // else for "*"; false (id unchanged) when neither map holds it.
    bool map(int& id, bool primary, const char* cutting) const;

private:
    using IdMap = std::map<int, int>;
    std::map<std::string, IdMap, CaseInsensitiveLess> primary_;
    std::map<std::string, IdMap, CaseInsensitiveLess> secondary_;
};

// A parameter graded by labelled value intervals.
struct ValueGrid {
    struct Triple {
        double low;
        double high;
        double middle;
    };
    std::vector<std::string> labels;
    // Per cutting ("*" for any): one triple per label.
    std::map<std::string, std::vector<Triple>, CaseInsensitiveLess> values;
};

struct OverallRule {
    std::string cutting = "*";
    int target = 0;
    int limit2 = 0;
    int limit3 = 0;
    int maxCount = 0;
    std::vector<int> params;
    std::vector<std::pair<double, double>> tolerances;  // {low, high} per parameter
};

// A grade table as a "[cut]" section defines it: columns {id, flags,
// scale}, row qualities and, per mass range, raw {low, high} pairs row
// after row, column after column. A column of scale <= 0 counts labels of
// the parameter's value grid.
struct GradeTableDefinition {
    struct Column {
        int id;
        int flags;
        double scale;
    };
    struct Range {
        double low;
        double high;
        std::vector<std::pair<double, double>> raw;  // rows x columns
    };
    std::vector<Column> columns;
    std::vector<int> rowQualities;
    std::vector<Range> ranges;
};

class KAVEM_API ParameterAppraiser : public GradingObject {
public:
    // id = serial | 0x20000; one quality "Un" (60.0, colour 228) and the
    // default table.
    ParameterAppraiser(int serial, const char* title);
    // Removes the symmetry sub-appraiser from its list and deletes it.
    ~ParameterAppraiser() override;

    int valueText(const char*& out, int kind, DIAMOND_PRICE* diamond) override;
    int query(int& inout, int kind, DIAMOND_PRICE* diamond) override;
    int queryExtra(void* record, int kind, DIAMOND_PRICE* diamond) override;
    int assign(int value, int kind, DIAMOND_PRICE* diamond) override;
    int info(int& inout, int kind, DIAMOND_PRICE* diamond) override;
    int text(const char*& out, int kind, double mass, int value) override;
    double qualityValue(int index) override;
    int id() override { return id_; }
    const char* title() override { return title_.c_str(); }
    // The cutting's table, else the default cutting's, else the default
    // table; never null.
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE* diamond) override;
    void* reservedA() override { return nullptr; }
    int reservedB() override { return 1; }
    // The cutting's own table, null without one.
    QUALITY_BOUNDS_TABLE* entryFor(DIAMOND_PRICE* diamond) override;
    // The parameter appraiser keeps no options.
    bool setOption(intptr_t value, int code) override;
    bool getOption(void* out, int code) override;

    // --- Set-up (the loader's operations).

    // Replaces the quality list; count 0 leaves it empty.
    void setQualities(int count, const double* values, const char* const* names, const unsigned char* colours);
    // Ignored outside 0 .. count - 1.
    void setQuality(int index, double value, const char* name, int colour);
    void setDefaultCutting(const char* name);
    void setAssociatedAppraiser(const char* name);
    // Ignored when from is 0 or both targets are; a zero target is not kept.
    void addMaps(const char* cutting, int from, int primary, int secondary);
    // Replaces (and frees, when owned) an entry of the same name.
    void registerTable(QUALITY_BOUNDS_TABLE* table, const char* cutting, bool owned);
    // Replaces the parameter's grid.
    void defineGrid(int id, const std::vector<std::string>& labels);
    // An unknown label or parameter is ignored.
    void setGridValues(int id, const char* cutting, const char* label, double low, double high, double middle);
    void addOverallRule(const OverallRule& rule) { overallRules_.push_back(rule); }
    const std::vector<OverallRule>& overallRules() const { return overallRules_; }
    // The optimisers' fixed-cut lists: optimizationSet (0),
    // optimizationSet1 (1) and optimizationSet2 (2); null for another set.
    FixedCutList* fixedCutList(int set);
    // Takes the model; answers its index. A null name becomes
    // "_internal_<index>".
    int addStartDiamond(DIAMOND_PRICE* model, const char* name);
    // The index (and model) of the start model of that name (without
    // regard to case), or -1.
    int findStartDiamond(const char* name, DIAMOND_PRICE** model = nullptr) const;
    int startDiamondCount() override { return static_cast<int>(startDiamonds_.size()); }
    // Rebuilds every relative table of start index 0 against the model.
    int setStartDiamond(DIAMOND_PRICE* diamond) override;
    // Builds a table from the definition, relative to the base model's
    // values (none: 0), and registers it as owner under the cutting.
    QUALITY_BOUNDS_TABLE* buildTable(const GradeTableDefinition& definition, DIAMOND_PRICE* base,
                                     const char* cutting);
    // The same, kept so that setStartDiamond can rebuild it.
    QUALITY_BOUNDS_TABLE* buildRelativeTable(const GradeTableDefinition& definition, int startIndex,
                                             DIAMOND_PRICE* base, const char* cutting);
    // The symmetry sub-appraiser; made (with a copy of the qualities and
    // registered as a symmetry appraiser) when create is set.
    ParameterAppraiser* symmetryAppraiser(bool create);

    // --- Reading.

    int qualityCount() const { return static_cast<int>(qualities_.size()); }
    const char* qualityName(int index) const;
    // 1-based label of the value in the grid of the cutting (or "*"); 0
    // when no label holds it. False without a grid array.
    bool gridIndex(int& index, int id, const char* cutting, double value) const;
    // The triple of a label (0: the first label's low less 1000000).
    bool gridLabelValues(ValueGrid::Triple& out, int id, const char* cutting, int label) const;
    const ValueGrid* grid(int id) const;
    QUALITY_BOUNDS_TABLE* defaultTable() { return defaultTable_.get(); }

private:
    struct Quality {
        std::string name;
        unsigned char colour;
        double value;
    };
    struct TableEntry {
        QUALITY_BOUNDS_TABLE* table;
        bool owned;
    };
    const std::vector<ValueGrid::Triple>* gridArray(int id, const char* cutting) const;
    int gradeFromParameters(int& quality, int selector, DIAMOND_PRICE* diamond);
    int overallGrade(int& quality, DIAMOND_PRICE* diamond);
    QUALITY_CODES* cutRecord(DIAMOND_PRICE* diamond);

    struct StartDiamond {
        int index;
        DIAMOND_PRICE* model;
        std::string name;
    };
    struct RelativeTable {
        GradeTableDefinition definition;
        int startIndex;
        std::string cutting;
        QUALITY_BOUNDS_TABLE* table;
    };
    void fillTable(QUALITY_BOUNDS_TABLE& table, const GradeTableDefinition& definition, DIAMOND_PRICE* base,
                   const char* cutting) const;

    int id_;
    std::string title_;
    std::string defaultCutting_;
    bool hasDefaultCutting_ = false;
    std::string associatedAppraiser_;
    bool hasAssociatedAppraiser_ = false;
    std::vector<Quality> qualities_;
    ParameterMaps maps_;
    std::map<std::string, TableEntry, CaseInsensitiveLess> tables_;
    std::unique_ptr<QUALITY_BOUNDS_TABLE> defaultTable_;
    std::map<int, ValueGrid> grids_;
    std::vector<OverallRule> overallRules_;
    std::unique_ptr<FixedCutList> fixedCuts_[3];
    ParameterAppraiser* symmetry_ = nullptr;
    std::vector<StartDiamond> startDiamonds_;
    std::vector<RelativeTable> relativeTables_;
};

// The name of the cutting of a diamond, "" for none.
const char* CuttingNameOf(DIAMOND_PRICE* diamond);
