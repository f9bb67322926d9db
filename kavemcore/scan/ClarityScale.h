#pragma once
// Clarity grades as sizes: every clarity grade of a diamond appraiser gets
// a size in millimetres and a group ("VVS", "VS", ...), and two grades set
// the limits between the green, yellow and red part statuses. The scale
// maps sizes to positions 0..1 on a horizontal ruler and back, either by
// grade index (the rows spread evenly) or linearly in size, snaps
// positions to grade sizes and prepares the marks of the ruler.
//
// Grade names are compared with A-Z/a-z taken as one case. Main thread.

#include "KavemApi.h"
#include "optimise/PiecewiseLinear.h"

#include <string>
#include <vector>

class DiamondAppraiser;

struct KAVEM_API ClarityGrade {
    std::string name;
    std::string group;  // may be empty
    double size = 0;    // millimetres
    bool listed = false;  // the size comes from the built-in table
};

// A position on the ruler with its text (empty: none).
struct KAVEM_API RulerMark {
    double position = 0;
    std::string text;
};

class KAVEM_API ClarityScale {
public:
    ClarityScale() = default;
    virtual ~ClarityScale() = default;

    // Rows from the appraiser's clarity values (kind 2) in its order: a
    // name of the built-in table takes its size and group; the others get
    // sizes spread geometrically between their listed neighbours (or the
    // bounds) and the group of the listed row before them. An appraiser
    // that gives no name (or none at all) gives the rows of the built-in
    // table. Then the maps, the top (1.1 x the last size) and the status
    // limits from the zoom system's values 145 and 146.
    void build(DiamondAppraiser* appraiser);
    // Selects the maps (index or linear positions) and rebuilds the grade,
    // limit and number marks.
    void setMode(bool indexMode);
    // The position of the grade size nearest to the position (of the first
    // row at or above its size and the one before); unchanged beyond the
    // last row.
    virtual double snapToGrade(double position) const;
    // The number texts and the whole, tenth and fine millimetre ticks.
    void buildNumberRuler(bool indexMode);

    const std::vector<ClarityGrade>& rows() const { return rows_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // The row named name, ignoring case; -1 when none (or for null).
    int findRow(const char* name) const;
    double top() const { return top_; }
    // 0: green up to this size, 1: yellow up to this size (millimetres).
    double limit(int i) const { return limits_[i == 0 ? 0 : 1]; }
    bool indexMode() const { return indexMode_; }

    // The selected maps.
    double sizeToPosition(double size) const;
    double positionToSize(double position) const;

    const std::vector<std::string>& numberTexts() const { return numberTexts_; }
    const std::vector<RulerMark>& gradeMarks() const { return gradeMarks_; }
    const std::vector<double>& limitMarks() const { return limitMarks_; }
    const std::vector<RulerMark>& wholeTicks() const { return wholeTicks_; }
    const std::vector<RulerMark>& tenthTicks() const { return tenthTicks_; }
    const std::vector<RulerMark>& fineTicks() const { return fineTicks_; }

private:
    void spreadSizes(double lo, double hi);
    void buildMaps();
    void readLimits();

    std::vector<ClarityGrade> rows_;
    PiecewiseLinearFunction sizeToIndex_;
    PiecewiseLinearFunction sizeToLinear_;
    PiecewiseLinearFunction indexToSize_;
    PiecewiseLinearFunction linearToSize_;
    bool indexMode_ = true;
    double top_ = 0;
    std::vector<std::string> numberTexts_;
    double limits_[2] = {0, 0};
    std::vector<RulerMark> gradeMarks_;
    std::vector<double> limitMarks_;
    std::vector<RulerMark> wholeTicks_;
    std::vector<RulerMark> tenthTicks_;
    std::vector<RulerMark> fineTicks_;
};
