#pragma once
// The parameter appraiser of one grading of an outside grading module:
// grade rows from the module's groups, a target option per diamond
// ("Fixed", "Auto" or a group) and grading through the module.

#include "Diamond/GradingContract.h"
#include "appraise/QualityBoundsTable.h"
#include "KavemApi.h"
#include "appraise/CuttingPresets.h"
#include "document/GradingObject.h"

#include <memory>
#include <string>
#include <vector>

class GradingModule;

class KAVEM_API GradingAppraiser final : public GradingObject {
public:
    struct Row {
        std::string text;
        double value;
        int colour;  // palette index
    };

    // Takes over one reference each of the grading, the collection and
    // the module (the last two may be null).
    GradingAppraiser(IGrading* grading, IGradingCollection* collection, GradingModule* module);
    ~GradingAppraiser() override;

    int valueText(const char*& out, int kind, DIAMOND_PRICE* diamond) override;
    int query(int& inout, int kind, DIAMOND_PRICE* diamond) override;
    // The fixed-cut set kinds over the module's reference diamonds: the
    // vorn set holds reference kind 2, Set1 kind 1, Set2 kind 3.
    int queryExtra(void* record, int kind, DIAMOND_PRICE* diamond) override;
    int assign(int value, int kind, DIAMOND_PRICE* diamond) override;
    int info(int& inout, int kind, DIAMOND_PRICE* diamond) override;
    int text(const char*& out, int kind, double mass, int value) override;
    double qualityValue(int index) override;
    int id() override { return id_; }
    const char* title() override { return name_.c_str(); }
    // The table of the model's cutting (ignoring case), else the default.
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE* diamond) override;
    void* reservedA() override { return grading_; }
    int reservedB() override { return tables_.empty() ? 0 : 1; }
    QUALITY_BOUNDS_TABLE* entryFor(DIAMOND_PRICE* diamond) override;
    // Code 32 asks the grading with {option, 40 when the flag is set else
    // 8}: true when the answered flags carry 0x10.
    bool setOption(intptr_t value, int code) override;
    // Code 32 asks with {option, 1}: when the answered flags carry 2, the
    // record's flag becomes their bit 4 and the answer is true.
    bool getOption(void* out, int code) override;

    const std::vector<Row>& rows() const { return rows_; }

    // The module's ranges for one cutting: one mass group {0, 1000000},
    // the group numbers (index + 1) of the groups that have a table as
    // codes, one range per parameter id.
    struct Table {
        std::string cutting;
        std::vector<int> ids;
        std::vector<int> groups;  // indices, rising
        std::vector<int> mapIds, mapSecond, mapThird;
        QUALITY_BOUNDS_TABLE view;
    };

private:
    // Tables and replacement models of the registered cuttings.
    void readCuttings();
    void readReplacements(const std::string& cutting, IGradingTables* provider);
    void readTable(const std::string& cutting, IGradingTables* provider);
    void readReferences(const Table& table, IGradingTables* provider);
    Table* tableOf(DIAMOND_PRICE* diamond);

    // The option record under the appraiser id (option 2 when new).
    int option(DIAMOND_PRICE* diamond, int& out);
    int grade(int& inout, DIAMOND_PRICE* diamond);
    const Row& row(int index) const;
    // The grading's flag request over the pair (option, flags in and out).
    bool flagRequest(int32_t (&pair)[2]);

    IGrading* grading_;
    IGradingCollection* collection_;
    GradingModule* module_;
    int id_ = 0x20000;
    std::string name_ = "noname";
    std::string description_;
    std::vector<Row> rows_;
    QUALITY_BOUNDS_TABLE defaultView_;
    std::vector<Table*> tables_;
    std::unique_ptr<FixedCutList> stores_[3];
};

// A new grading appraiser over the grading (one reference taken),
// registered as a parameter appraiser; null for a null grading.
KAVEM_API GradingAppraiser* MakeGradingAppraiser(IGrading* grading);
// The same for the loaders: the appraiser takes over the references.
KAVEM_API GradingAppraiser* RegisterGradingAppraiser(IGrading* grading, IGradingCollection* collection,
                                                     GradingModule* module);
