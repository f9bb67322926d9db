#pragma once
// The text appraiser: a diamond appraiser with two grades (colour and
// defect) per mass group, a price table of mass blocks, cut-quality levels
// and per-cutting entries (a quality bounds table and discounts by mass);
// its tab-separated text format (console commands saveApp and
// loadAppraiser); and the built-in "Russian" appraiser made at engine
// start, a placeholder that the first loaded appraiser replaces.

#include "KavemApi.h"
#include "document/DiamondAppraiser.h"
#include "GeometryModels/PriceTables.h"
#include "appraise/ParameterAppraiser.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class GRADE_TABLE_SET;
class QUALITY_CODES;

struct TextMassGroup {
    double from = 0;  // as stored: the file's bounds widened by 1e-6
    double to = 0;
    std::vector<std::string> colours;
    std::vector<std::string> defects;
};

struct TextCutEntry {
    TextCutEntry();
    ~TextCutEntry();
    TextCutEntry(const TextCutEntry&) = delete;
    TextCutEntry& operator=(const TextCutEntry&) = delete;

    std::string cutting;
    std::unique_ptr<QUALITY_BOUNDS_TABLE> table;
    // Per column: the unit factor of its text (pi/180 for degrees, 0.01
    // for per cent, 1.0 otherwise); the table holds internal units.
    std::vector<double> units;
    std::vector<MASS_RANGE> discountRanges;  // widened by 1e-6
    std::vector<int> discounts;              // per cent
};

class KAVEM_API TextAppraiser final : public DiamondAppraiser {
public:
    // Registers the appraiser (it becomes current). placeholder is
    // answered for grade kind 16.
    TextAppraiser(int number, int placeholder);
    ~TextAppraiser() override;

    int gradeText(const char*& out, int kind, DIAMOND_PRICE* diamond) override;
    int gradeValue(int& out, int kind, DIAMOND_PRICE* diamond) override;
    int setGradeByText(const char*, int, DIAMOND_PRICE*) override { return 0; }
    int setGradeValue(int value, int kind, DIAMOND_PRICE* diamond) override;
    int optionCount(int& count, int kind, DIAMOND_PRICE* diamond) override;
    int optionText(const char*& out, int kind, double mass, int index) override;
    // (1 - own discount x 0.01) x table value x (100 - cut discount).
    double pricePerCarat(DIAMOND_PRICE* diamond) override;
    double qualityValue(int index) override;
    int cutDiscount(DIAMOND_PRICE* diamond) override;
    const char* qualityName(int index) override;
    QUALITY_BOUNDS_TABLE* gradeTable(DIAMOND_PRICE* diamond) override;
    int id() override { return number_; }
    const char* name() override { return title_.c_str(); }

    void setTitle(const char* title) { title_ = title ? title : ""; }
    std::vector<TextMassGroup>& groups() { return groups_; }
    // The appraiser takes the set (null: no price table).
    void setPriceTable(GRADE_TABLE_SET* table);
    GRADE_TABLE_SET* priceTable() const { return priceTable_.get(); }
    struct Level {
        std::string name;
        int value;
    };
    std::vector<Level>& levels() { return levels_; }
    TextCutEntry& defaultEntry() { return *defaultEntry_; }
    // Takes the entry; one of the same cutting is replaced.
    void addCutEntry(std::unique_ptr<TextCutEntry> entry);
    // In the order of their names (without regard to case).
    const std::map<std::string, std::unique_ptr<TextCutEntry>, CaseInsensitiveLess>& cutEntries() const
    {
        return entries_;
    }
    TextCutEntry* cutEntry(const char* cutting) const;

    // The appraiser in the text format, lines ended by "\n".
    std::string text();

private:
    QUALITY_CODES* record(DIAMOND_PRICE* diamond);
    const TextMassGroup* groupAt(double mass) const;

    int number_;
    int placeholder_;
    std::string title_;
    std::vector<TextMassGroup> groups_;
    std::unique_ptr<GRADE_TABLE_SET> priceTable_;
    std::vector<Level> levels_;
    std::unique_ptr<TextCutEntry> defaultEntry_;
    std::map<std::string, std::unique_ptr<TextCutEntry>, CaseInsensitiveLess> entries_;
};

// The built-in appraiser: number 1, "Russian", placeholder flag 1.
KAVEM_API TextAppraiser* MakeBuiltInAppraiser();

// Reads every appraiser of the text; errors are printed through the print
// routine and end the reading (what was built stays). Answers the number
// of appraisers completed.
KAVEM_API int ReadTextAppraisers(const std::string& text);
// The same from a file (code page 866 unless valid UTF-8); -1 when it
// cannot be opened.
KAVEM_API int LoadTextAppraisers(const char* path);

// The console commands.
KAVEM_API int SaveAppCommand(int argc, char** argv);
KAVEM_API int LoadAppraiserCommand(int argc, char** argv);
