#pragma once
// A diamond appraiser with three colour names (D, E, F) and three clarity
// names (IF, VS1, VS2) and one colour and clarity grade shared by every
// diamond; a null diamond gets no answer. It registers itself (and becomes
// current) while it lives.

#include "document/DiamondAppraiser.h"

#include <string>
#include <utility>

class GradeNamesAppraiser final : public DiamondAppraiser {
public:
    explicit GradeNamesAppraiser(int id = 61, std::string name = "Grade test") : id_(id), name_(std::move(name)) {}

    int gradeText(const char*&, int, DIAMOND_PRICE*) override { return 0; }
    int gradeValue(int& out, int kind, DIAMOND_PRICE* diamond) override
    {
        if (!diamond || (kind != GRADE_CLARITY && kind != GRADE_COLOUR))
            return 0;
        out = kind == GRADE_CLARITY ? clarity : colour;
        return 1;
    }
    int setGradeByText(const char*, int, DIAMOND_PRICE*) override { return 0; }
    int setGradeValue(int value, int kind, DIAMOND_PRICE*) override
    {
        if (kind != GRADE_CLARITY)
            return 0;
        clarity = value;
        ++sets;
        return 1;
    }
    int optionCount(int& count, int kind, DIAMOND_PRICE*) override
    {
        count = 3;
        return kind == GRADE_CLARITY || kind == GRADE_COLOUR;
    }
    int optionText(const char*& out, int kind, double, int index) override
    {
        static const char* const clarities[] = {"IF", "VS1", "VS2"};
        static const char* const colours[] = {"D", "E", "F"};
        if (index < 1 || index > 3 || (kind != GRADE_CLARITY && kind != GRADE_COLOUR))
            return 0;
        out = (kind == GRADE_CLARITY ? clarities : colours)[index - 1];
        return 1;
    }
    double pricePerCarat(DIAMOND_PRICE*) override { return 0; }
    double qualityValue(int) override { return 0; }
    int cutDiscount(DIAMOND_PRICE*) override { return 0; }
    const char* qualityName(int) override { return ""; }
    QUALITY_BOUNDS_TABLE* gradeTable(DIAMOND_PRICE*) override { return nullptr; }
    int id() override { return id_; }
    const char* name() override { return name_.c_str(); }

    int clarity = 1;
    int colour = 2;
    int sets = 0;

private:
    int id_;
    std::string name_;
};
