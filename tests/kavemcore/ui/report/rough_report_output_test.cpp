// The rough report output: solution prefixes, price differences, value
// formats, appraiser grades, picture probing and the load failures.

#include "../../document/RoughReportSupport.h"
#include "GradeNamesAppraiser.h"
#include "GradingStub.h"
#include "RecordingPrinter.h"
#include "TempFolder.h"
#include "TerminalText.h"
#include "appraise/AppraiserRegistry.h"
#include "document/CurrentProject.h"
#include "document/GroupDefect.h"
#include "document/PricePanels.h"
#include "document/ReportParameters.h"
#include "glue_vc/PtrArray.h"
#include "ui/report/RoughReportOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace rough_report_test;
using report_test::RecordingPrinter;

PARAMETER_BAG* Bag(const std::vector<std::pair<int, double>>& values)
{
    auto* bag = new PARAMETER_BAG;
    bag->addRef();
    for (const auto& [id, v] : values)
        bag->setValue(id, PROPERTY_DOUBLE, &v);
    return bag;
}

class RoughReportOutput : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetPrivatePriceListLoaded(0);
        vt_test::TakeTerminalText();
    }

    // A report of one part per bag (the bags released), its printer the
    // recording one, its template a definition of the folder.
    std::unique_ptr<ROUGH_REPORT> report(const std::vector<PARAMETER_BAG*>& bags, const std::string& definition = "")
    {
        std::unique_ptr<ROUGH_REPORT> made(MakeReport(bags));
        for (PARAMETER_BAG* bag : bags)
            bag->release();
        printer = new RecordingPrinter;
        made->setPrinter(printer);
        made->setTemplateName(folder.write("rough.ini", definition).c_str());
        return made;
    }

    vt_test::TempFolder folder;
    RecordingPrinter* printer = nullptr;  // the report's
};

TEST_F(RoughReportOutput, LaterSolutionsAreSentUnderTheirPrefixes)
{
    auto made = report({Bag({{RP_DIAMOND_PRICE_TOTAL, 100}}), Bag({{RP_DIAMOND_PRICE_TOTAL, 80}}),
                        Bag({{RP_DIAMOND_PRICE_TOTAL, 50}})});
    PrintRoughReport(made.get());
    EXPECT_EQ(printer->runs, 1);
    EXPECT_EQ(printer->value("SOLUTION_QUANTITY"), "2");
    EXPECT_EQ(printer->value("DIAMOND_PRICE_TOTAL"), "100.00");
    EXPECT_EQ(printer->value("SOL0001_DIAMOND_PRICE_TOTAL"), "80.00");
    EXPECT_EQ(printer->value("SOL0002_DIAMOND_PRICE_TOTAL"), "50.00");
    EXPECT_EQ(printer->countPrefixed("SOL0003_"), 0);
    std::string prefix;
    AppendSolutionPrefix(prefix, 3);
    EXPECT_EQ(prefix, "SOL0003_");
}

// STONE_ID is the stone id when one is set, else the rough's name.
TEST_F(RoughReportOutput, TheStoneIdIsTheSetIdOrTheRoughsName)
{
    struct Case {
        const char* id;
        const char* expected;
    };
    for (const Case& c : {Case{nullptr, "Irregular rough"}, Case{"", "Irregular rough"}, Case{"A12", "A12"}}) {
        auto made = report({Bag({})});
        made->roughName = "Irregular rough";
        SetStoneId(c.id);
        PrintRoughReport(made.get());
        EXPECT_EQ(printer->value("STONE_ID"), c.expected) << (c.id ? c.id : "no id");
    }
    SetStoneId(nullptr);
}

TEST_F(RoughReportOutput, PriceDifferenceModeHidesPricesAndComparesWithTheNextSolution)
{
    SetPrivatePriceListLoaded(1);
    auto made = report({Bag({{RP_DIAMOND_PRICE_TOTAL, 100}, {RP_DIAMOND_PRICE, 40}}),
                        Bag({{RP_DIAMOND_PRICE_TOTAL, 80}, {RP_DIAMOND_PRICE + 1, 30}}),
                        Bag({{RP_DIAMOND_PRICE_TOTAL, 50}})});
    PrintRoughReport(made.get());
    EXPECT_EQ(printer->value("DIAMOND_PRICE_TOTAL"), "***");
    EXPECT_EQ(printer->value("SOL0001_DIAMOND_PRICE_TOTAL"), "+30.00");
    EXPECT_EQ(printer->value("SOL0002_DIAMOND_PRICE_TOTAL"), "base");
    EXPECT_EQ(printer->value("DIAMOND_PRICE_1"), "***");
    EXPECT_EQ(printer->value("SOL0001_DIAMOND_PRICE_2"), "***");

    // One solution: "***" alone.
    auto single = report({Bag({{RP_DIAMOND_PRICE_TOTAL, 100}})});
    PrintRoughReport(single.get());
    EXPECT_EQ(printer->value("DIAMOND_PRICE_TOTAL"), "***");
}

TEST_F(RoughReportOutput, ValuesCarryTheirDecimalsAndAbsentOnesAreNotSent)
{
    auto made = report({Bag({{RP_ROUGH_WEIGHT4_TOTAL, 1.23456}, {RP_DIAMOND_QUANTITY, 3}, {RP_DIAMETER_MM + 1, 6.54321}})});
    made->setModelType(13);
    PrintRoughReport(made.get());
    EXPECT_EQ(printer->value("ROUGH_WEIGHT4_TOTAL_CT"), "1.2346");
    EXPECT_EQ(printer->value("DIAMOND_QUANTITY"), "3");
    EXPECT_EQ(printer->value("DIAMETER_MM_2"), "6.543");
    EXPECT_FALSE(printer->value("DIAMETER_MM_1"));
    EXPECT_FALSE(printer->value("YIELD_TOTAL_PC"));
    EXPECT_EQ(printer->value("ROUGH_MODEL_TYPE_INT"), "13");
    EXPECT_EQ(printer->value("ROUGH_MODEL_TYPE_STR"), "Unknown");
    EXPECT_STREQ(RoughModelTypeText(8), "Laser Mapping Small");
    // The rough cube [-5, 5]^3 seen from the front.
    EXPECT_EQ(printer->value("ROUGH_REPORT_MODEL_FRONT_VIEW_WHD_WIDTH"), "10.000");

    EXPECT_EQ(ReportDateText(2025, 12, 17), "December 17, 2025");
    EXPECT_EQ(ReportDateText(2026, 1, 5), "January 05, 2026");
    const std::optional<std::string> date = printer->value("REPORT_DATE");
    ASSERT_TRUE(date);
    EXPECT_TRUE(std::regex_match(*date, std::regex("[A-Z][a-z]+ [0-3][0-9], 20[0-9][0-9]"))) << *date;
}

TEST_F(RoughReportOutput, InclusionsOfEveryGradeAreCountedTheLastIncluded)
{
    GradeNamesAppraiser appraiser;  // clarities IF, VS1, VS2
    auto made = report({Bag({})});
    PtrArray defects;
    std::vector<std::unique_ptr<GROUP_DEFECT>> kept;
    for (const char* grade : {"VS2", "vs2", "IF", "SI1"}) {
        kept.push_back(std::make_unique<GROUP_DEFECT>());
        kept.back()->addPoint(DEVORU(0, 0, 0));
        kept.back()->setGroupName(grade);
        defects.add(kept.back().get());
    }
    made->addGroupDefects(&defects);
    made->addDiamond(0, MakeDiamond(new BoxModel(0.5), DEVORU(0, 0, 0)));
    PrintRoughReport(made.get());
    EXPECT_EQ(printer->value("INCLUSION_QUANTITY"), "4");
    EXPECT_EQ(printer->value("VS2_INCLUSION_QUANTITY"), "2");
    EXPECT_EQ(printer->value("IF_INCLUSION_QUANTITY"), "1");
    EXPECT_FALSE(printer->value("VS1_INCLUSION_QUANTITY"));
    EXPECT_EQ(printer->value("PRICELIST_TITLE"), "Grade test");
    // No parameter appraiser: no cut grades, clarities or colours.
    EXPECT_FALSE(printer->value("APPRAISER_TITLE"));
    EXPECT_EQ(printer->countPrefixed("OVERALL_CUT_"), 0);
    EXPECT_EQ(printer->countPrefixed("DIAMOND_CLARITY_"), 0);
    EXPECT_EQ(printer->countPrefixed("DIAMOND_COLOR_"), 0);
    EXPECT_EQ(printer->value("DIAMOND_SHAPE_1"), "");
}

// Grades the crown angle (code 3, graded as 5) alone, quality "Good".
class CrownGrades final : public vt_test::GradingStub {
public:
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind == KIND_SECONDARY) {
            if (inout != 3)
                return 0;
            inout = 5;
            return 1;
        }
        if (kind == KIND_GRADE && inout == 5) {
            inout = 2;
            return 1;
        }
        return 0;
    }
    int text(const char*& out, int kind, double, int value) override
    {
        if (kind != KIND_QUALITY_NAME || value != 2)
            return 0;
        out = "Good";
        return 1;
    }
    const char* title() override { return "Crown only"; }
};

TEST_F(RoughReportOutput, AParameterAppraiserGradesTheDiamondsOfEachSolution)
{
    CrownGrades grades;
    AddParameterAppraiser(&grades, nullptr, nullptr);
    auto made = report({Bag({}), Bag({})});
    made->addDiamond(1, MakeDiamond(new BoxModel(0.5), DEVORU(0, 0, 0)));
    made->addDiamond(1, MakeDiamond(new BoxModel(0.5), DEVORU(1, 0, 0)));
    PrintRoughReport(made.get());
    RemoveParameterAppraiser(&grades);
    EXPECT_EQ(printer->value("APPRAISER_TITLE"), "Crown only");
    EXPECT_EQ(printer->value("SOL0001_CROWN_ANGLE_CUT_1"), "Good");
    EXPECT_EQ(printer->value("SOL0001_CROWN_ANGLE_CUT_2"), "Good");
    EXPECT_EQ(printer->countPrefixed("SOL0001_PAVILION_ANGLE_CUT_"), 0);
    EXPECT_EQ(printer->countPrefixed("CROWN_ANGLE_CUT_"), 0);
}

TEST_F(RoughReportOutput, PicturesAreProbedWhileFewerThanAHundredLieBeyondTheLastFound)
{
    struct Case {
        std::vector<std::string> sections;
        std::string kind;
        std::vector<std::string> inserted;
        std::string lastAsked;
    };
    const Case cases[] = {
        {{"Picture1", "Picture150"}, "ROUGH_REPORT_MODEL", {"Picture1"}, "Picture100"},
        {{"Picture1", "Picture90"}, "ROUGH_REPORT_MODEL", {"Picture1", "Picture90"}, "Picture189"},
        {{"Picture1"}, "NO_SUCH_KIND", {}, "Picture100"},
        // A known kind whose diamond does not exist goes in empty; a
        // diamond in no piece not at all.
        {{"Picture1"}, "DIAMOND_REPORT_MODEL", {"Picture1"}, "Picture100"},
        {{"Picture1"}, "DIAMOND_PIECE_REPORT_MODEL", {}, "Picture100"},
        {{}, "", {}, "Picture99"},
    };
    for (const Case& c : cases) {
        std::string definition;
        for (const std::string& s : c.sections)
            definition += "[" + s + "]\nPictureID=" + c.kind + "\nDiamondNumber=1\n";
        auto made = report({Bag({})}, definition);
        printer->pictureSections.insert(c.sections.begin(), c.sections.end());
        PrintRoughReport(made.get());
        EXPECT_EQ(printer->inserted, c.inserted) << c.kind << " " << c.lastAsked;
        ASSERT_FALSE(printer->asked.empty());
        EXPECT_EQ(printer->asked.back(), c.lastAsked) << c.kind;
        EXPECT_EQ(printer->released, printer->created) << c.kind;
    }
}

TEST_F(RoughReportOutput, AFailedLoadSendsNothingAndRunsNoPrinter)
{
    auto made = report({Bag({})});
    printer->loadAnswer = 6;
    made->setTemplateName("missing.ini");
    vt_test::TakeTerminalText();
    PrintRoughReport(made.get());
    EXPECT_EQ(vt_test::TakeTerminalText(), "Failed to open the file \"missing.ini\" as a rough report template.\n");
    EXPECT_TRUE(printer->values.empty());
    EXPECT_EQ(printer->runs, 0);

    made->setTemplateName("");
    PrintRoughReport(made.get());
    EXPECT_EQ(vt_test::TakeTerminalText(), "Rough report template name was not found.\n");
    EXPECT_EQ(printer->loaded, "missing.ini");

    made->setTemplateName("rough.ini");
    made->setPrinter(nullptr);
    PrintRoughReport(made.get());
    EXPECT_EQ(vt_test::TakeTerminalText(), "Rough report object was not found.\n");
}

}  // namespace
