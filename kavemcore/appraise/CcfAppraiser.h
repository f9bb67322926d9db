#pragma once
// The CCF appraiser: a diamond appraiser that grades colour, clarity and
// fluorescence within mass groups, grades the cut against per-cutting
// quality bounds tables, keeps named parameter sets per cutting and prices
// from per-cutting price rules. Its second face is the grading interface
// of the parameter appraisers.
//
// Quality level 0 is "Un". Cutting names are compared without regard to
// case, grade names with regard to it.

#include "KavemApi.h"
#include "document/DiamondAppraiser.h"
#include "document/GradingObject.h"
#include "appraise/ParameterAppraiser.h"

#include <map>
#include <string>
#include <vector>

class CUT_PRICING;
class PRICE_TABLE;
class QUALITY_CODES;

struct CcfMassGroup {
    double from = 0;  // the file value less 1e-6
    double to = 0;    // the file value plus 1e-6
    std::vector<std::string> colours;
    std::vector<std::string> clarities;
    std::vector<std::string> fluorescences;
    int defaultColour = 0;  // 1-based, 0 for none
    int defaultClarity = 0;
    int defaultFluorescence = 0;
    int clarityBound = 0;  // 1-based; the clarity count unless a file names one
};

struct CcfParameterSet {
    std::string name;
    std::vector<int> ids;
    std::vector<double> values;
};

class KAVEM_API CCFAppraiser final : public DiamondAppraiser, public GradingObject {
public:
    // Registers the appraiser (it becomes current).
    explicit CCFAppraiser(int number);
    ~CCFAppraiser() override;

    // --- Diamond appraiser.
    int gradeText(const char*& out, int kind, DIAMOND_PRICE* diamond) override;
    int gradeValue(int& out, int kind, DIAMOND_PRICE* diamond) override;
    int setGradeByText(const char* text, int kind, DIAMOND_PRICE* diamond) override;
    int setGradeValue(int value, int kind, DIAMOND_PRICE* diamond) override;
    int optionCount(int& count, int kind, DIAMOND_PRICE* diamond) override;
    int optionText(const char*& out, int kind, double mass, int index) override;
    double pricePerCarat(DIAMOND_PRICE* diamond) override;
    double qualityValue(int index) override;
    int cutDiscount(DIAMOND_PRICE*) override { return 0; }
    const char* qualityName(int index) override;
    QUALITY_BOUNDS_TABLE* gradeTable(DIAMOND_PRICE* diamond) override;
    int id() override { return number_; }
    const char* name() override { return title_.c_str(); }

    // --- Grading face.
    int valueText(const char*& out, int kind, DIAMOND_PRICE* diamond) override;
    int query(int& inout, int kind, DIAMOND_PRICE* diamond) override;
    int queryExtra(void*, int, DIAMOND_PRICE*) override { return 0; }
    int assign(int value, int kind, DIAMOND_PRICE* diamond) override;
    int info(int& inout, int kind, DIAMOND_PRICE* diamond) override;
    int text(const char*& out, int kind, double mass, int value) override;
    const char* title() override { return title_.c_str(); }
    // The cutting's own table, null without one.
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE* diamond) override;
    void* reservedA() override { return nullptr; }
    int reservedB() override { return 1; }
    QUALITY_BOUNDS_TABLE* entryFor(DIAMOND_PRICE* diamond) override { return tableFor(diamond); }

    // --- Set-up.
    void setTitle(const char* title) { title_ = title ? title : ""; }
    void setDefaultPriceList(const char* cutting) { defaultPriceList_ = cutting ? cutting : ""; }
    void setWordSeparator(const char* separator) { separator_ = separator ? separator : "-"; }
    const std::string& wordSeparator() const { return separator_; }
    void addMassGroup(const CcfMassGroup& group) { groups_.push_back(group); }
    const std::vector<CcfMassGroup>& massGroups() const { return groups_; }
    // Levels 1..n after "Un" (value 0 from then on).
    void setQualityLevels(const std::vector<std::string>& names, const std::vector<int>& values,
                          const std::vector<unsigned char>& colours);
    int qualityLevelCount() const { return static_cast<int>(levels_.size()) - 1; }
    // The appraiser takes the table; one of the same cutting is freed.
    void setGradeTable(const char* cutting, QUALITY_BOUNDS_TABLE* table);
    void addParameterSet(const char* cutting, const CcfParameterSet& set);
    // The appraiser takes the rule; one of the same cutting is freed.
    void setPriceList(const char* cutting, CUT_PRICING* pricing);
    CUT_PRICING* priceList(const char* cutting) const;
    void addMaps(const char* cutting, int from, int primary, int secondary)
    {
        maps_.add(cutting, from, primary, secondary);
    }

    // The mass group holding m, searched from the last: from <= m < to.
    const CcfMassGroup* groupAt(double mass) const;
    // The shared parameter-set index of every CCF appraiser.
    static int selectedParameterSet();

private:
    struct Level {
        std::string name;
        int value;
        unsigned char colour;
    };
    QUALITY_CODES* record(DIAMOND_PRICE* diamond);
    int recordValue(DIAMOND_PRICE* diamond, int kind);
    const std::vector<CcfParameterSet>* parameterSets(DIAMOND_PRICE* diamond) const;
    double roundedMassOf(DIAMOND_PRICE* diamond) const;

    int number_;
    std::string title_;
    std::string defaultPriceList_;
    std::string separator_ = "-";
    std::vector<CcfMassGroup> groups_;
    std::vector<Level> levels_;
    std::map<std::string, QUALITY_BOUNDS_TABLE*, CaseInsensitiveLess> tables_;
    QUALITY_BOUNDS_TABLE* defaultTable_;
    std::map<std::string, std::vector<CcfParameterSet>, CaseInsensitiveLess> sets_;
    std::map<std::string, CUT_PRICING*, CaseInsensitiveLess> priceLists_;
    ParameterMaps maps_;
};

// The keys of header labels against grade names: each label, its word
// separators turned into blanks, names a grade (first word) or a range of
// grades (first and second word); its first key is repeated once per grade
// covered. Stops at the first label that cannot be resolved, printing
// warning through the print routine. Ends the keys with -1 and answers the
// number of labels resolved.
KAVEM_API int ResolveGradeLabels(std::vector<int>& keys, const std::vector<std::string>& labels,
                                 const std::vector<std::string>& names, const std::string& separator,
                                 const char* warning);

// A price block for the masses from..to with its factor. values holds one
// row per row label with one value per column label; the columns are
// colours when columnsAreColours, clarities otherwise. Labels resolve
// against the mass group that holds the middle of the range; a block
// keeps the labels resolved before an unresolved one. Null without a group.
KAVEM_API PRICE_TABLE* BuildPriceBlock(const CCFAppraiser& appraiser, double from, double to, double factor,
                                       const std::vector<std::string>& rowLabels,
                                       const std::vector<std::string>& columnLabels, const std::vector<int>& values,
                                       bool columnsAreColours);
