// Parameter discount files read by the loadParsDiscount command.

#include "GradingTestSupport.h"
#include "TempFolder.h"

#include "appraise/ParameterAppraiser.h"
#include "appraise/ParameterDiscount.h"
#include "appraise/ParameterDiscountFile.h"
#include "mainlib/Events.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace gtest_grading;

namespace {

// Runs the command on a file written by the test and looks at its three results: the current
// discount, the text printed and the count of 7947 events. The discount, print function and
// listener live outside the fixture, so SetUp and TearDown reset them around each test.
class DiscountFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCurrentParameterDiscount(nullptr);
        // The returned text is dropped: taking it empties the record, so output from earlier code
        // cannot show up in a later comparison.
        TakePrinted();
        previous_ = GetPrintFunction();
        SetPrintFunction(&terminal_printf);
        // The key is the address of events_, which the captureless lambda gets back as its first
        // argument and counts through. The same number and key remove the listener in TearDown,
        // which must happen before events_ is destroyed.
        AddEventListener(7947, &events_, [](void* key, void*) { ++*static_cast<int*>(key); });
    }
    void TearDown() override
    {
        RemoveEventListener(7947, &events_);
        SetPrintFunction(previous_);
        SetCurrentParameterDiscount(nullptr);
    }
    void Load(const std::string& text)
    {
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before the command opens it.
        std::ofstream(folder_.file("discount.txt")) << text;
        std::string command = "loadParsDiscount";
        std::string path = folder_.file("discount.txt");
        char* argv[] = {command.data(), path.data()};
        LoadParsDiscountCommand(2, argv);
    }
    // Answers -1 when no discount is current, so a failed load cannot pass for a looked-up
    // discount of 0.
    double Discount(const char* cutting, const char* name, double spread)
    {
        GradedModel stone(cutting, 1.0);
        // The spread is a fraction while the file's bounds are in percent: 0.07 lies between the
        // bounds 5 and 10.
        stone.parameters[87] = spread;
        ParameterDiscount* discount = CurrentParameterDiscount();
        return discount ? discount->lookup(&appraiser_, name, &stone) : -1.0;
    }

    vt_test::TempFolder folder_;
    ParameterAppraiser appraiser_{1, "Prices"};
    int events_ = 0;

private:
    PRINT_FUNCTION previous_ = nullptr;
};

const char* const kMain = "Table: Main\nBeginData\nVersion: 1\nEndData\n";

TEST_F(DiscountFileTest, SpreadIntervalsChooseTheDiscount)
{
    // Two bounds need three values. "PRICES" still matches the appraiser "Prices", so case is
    // ignored and a line may name several appraisers.
    Load(std::string("; discounts\n[ParameterDiscount]\n") + kMain +
         "[discount]\nAppraiser: Other PRICES\nIntervals: 5 10\nDiscount: Round Ex 0 2 4\n"
         "Discount: Round Vg 7 8\n"       // as many values as bounds: skipped
         "Discount: * Vg 1 1 1\nDiscount: * Ex 9 9 9\n[end]\n[end]\n");
    EXPECT_EQ(events_, 1);
    EXPECT_EQ(TakePrinted(), "");
    struct Case {
        const char* cutting;
        const char* name;
        double spread;
        double discount;
    };
    // A bound belongs to the interval below it: 0.05 still gives 0 and 0.10 still gives 2, while
    // 0.11 gives 4.
    const Case cases[] = {
        {"Round", "Ex", 0.03, 0}, {"Round", "Ex", 0.05, 0}, {"Round", "Ex", 0.07, 2},
        {"Round", "Ex", 0.10, 2}, {"Round", "Ex", 0.11, 4},
        {"Round", "Vg", 0.07, 1},  // the own cutting has no Vg entry: "*" serves
        {"Oval", "Ex", 0.07, 9},   // no Oval entry: "*" serves
        {"Round", "Gd", 0.07, 0},  // no entry for Gd in any cutting entry
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Discount(c.cutting, c.name, c.spread), c.discount) << c.cutting << " " << c.name << " " << c.spread;
}

TEST_F(DiscountFileTest, SectionsWithoutMainOrCutShort)
{
    struct Case {
        const char* what;
        std::string text;
        bool loaded;
        std::string printed;
    };
    // One bound, two values; the stars match any cutting and any name.
    const std::string block = "[discount]\nAppraiser: Prices\nIntervals: 5\nDiscount: * * 1 2\n[end]\n";
    // The last case must be one that loads, because the checks after the loop use the discount it
    // leaves behind.
    const std::vector<Case> cases = {
        {"no main table", "[ParameterDiscount]\nTable: Other\nBeginData\nEndData\n" + block + "[end]\n", false, ""},
        {"inside a discount block", "[ParameterDiscount]\n" + std::string(kMain) +
                                        "[discount]\nAppraiser: Prices\n", false,
         "Error in line 8 of " + folder_.file("discount.txt") + ": the file ends too early\n"},
        {"unknown word", "[ParameterDiscount]\n" + std::string(kMain) + "Bogus: 1\n" + block + "[end]\n", false,
         "Error in line Bogus: 1\n"},
        {"cut before its end", "[ParameterDiscount]\n" + std::string(kMain) + block, false,
         "Error in line 11 of " + folder_.file("discount.txt") + ": the file ends too early\n"},
        {"a word for a discount",
         "[ParameterDiscount]\n" + std::string(kMain) +
             "[discount]\nAppraiser: Prices\nIntervals: 5\nDiscount: * * 1 nan\n[end]\n[end]\n",
         false, "Error in line [end]: nan is not a number\n"},
        {"second section", "[ParameterDiscount]\n[end]\nstray\n[ParameterDiscount]\n" + std::string(kMain) + block +
                               "[end]\n", true, ""},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or a discount loaded by an earlier case would hide a failed load.
        SetCurrentParameterDiscount(nullptr);
        events_ = 0;
        Load(c.text);
        EXPECT_EQ(CurrentParameterDiscount() != nullptr, c.loaded) << c.what;
        EXPECT_EQ(TakePrinted(), c.printed) << c.what;
        // The event is sent once whether or not the section gave a discount.
        EXPECT_EQ(events_, 1) << c.what;
    }
    // 7 percent is above the single bound 5, so the second value, 2, applies.
    EXPECT_DOUBLE_EQ(Discount("Round", "Ex", 0.07), 2);

    std::string command = "loadParsDiscount";
    std::string path = folder_.file("missing.txt");
    char* argv[] = {command.data(), path.data()};
    events_ = 0;
    LoadParsDiscountCommand(2, argv);
    // A file that cannot be opened sends no event, unlike one that opens but fails to parse.
    EXPECT_EQ(events_, 0);
    EXPECT_NE(CurrentParameterDiscount(), nullptr);  // kept
    EXPECT_EQ(TakePrinted(), "loadParsDiscount: cannot open " + path + ": there is no such file\n");
}

}  // namespace
