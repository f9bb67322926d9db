// Parameter discounts: lookup by appraiser, cutting and quality name over
// spread intervals, and ExternalPriceOf behind the switch.

#include "Diamond/CutNotImplemented.h"
#include "document/GradingObject.h"
#include "appraise/ParameterDiscount.h"

#include <gtest/gtest.h>

namespace {

// A cut that reports a given spread (parameter 87), or none.
class SpreadCut : public CUT_NOT_IMPLEMENTED {
public:
    // A return of 0 means the cut has no such value, and out is then left alone. Other parameters
    // go to the base class.
    int getValueById(int id, double* out) override
    {
        if (id != PARAMETER_SPREAD)
            return CUT_NOT_IMPLEMENTED::getValueById(id, out);
        if (!hasSpread)
            return 0;
        *out = spread;
        return 1;
    }

    double spread = 0;
    bool hasSpread = true;
};

// Only title() and text() matter for the lookup: one names the appraiser, the other the quality.
// The rest are stubs that the interface requires.
class NamedAppraiser : public GradingObject {
public:
    explicit NamedAppraiser(const char* title) : title_(title) {}

    int valueText(const char*&, int, DIAMOND_PRICE*) override { return 0; }
    int query(int&, int, DIAMOND_PRICE*) override { return 0; }
    int queryExtra(void*, int, DIAMOND_PRICE*) override { return 0; }
    int assign(int, int, DIAMOND_PRICE*) override { return 0; }
    int info(int&, int, DIAMOND_PRICE*) override { return 0; }
    int text(const char*& out, int kind, double, int value) override
    {
        // Kind 12 asks for the quality name. Values other than 1 and 2 have none, which the tests
        // use to reach the entry for any name.
        if (kind != 12 || value < 1 || value > 2)
            return 0;
        out = value == 1 ? "Ideal" : "Good";
        return 1;
    }
    double qualityValue(int) override { return 0; }
    int id() override { return 0x20001; }
    const char* title() override { return title_; }
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return nullptr; }
    void* reservedA() override { return nullptr; }
    int reservedB() override { return 0; }
    QUALITY_BOUNDS_TABLE* entryFor(DIAMOND_PRICE*) override { return nullptr; }

private:
    const char* title_;
};

class Discounts : public ::testing::Test {
protected:
    void SetUp() override { cut_.recalculate(); }
    // The switch and the current tables are global, so they are reset to keep one test's discounts
    // out of the next.
    void TearDown() override
    {
        SetParameterDiscountSwitch(false);
        SetCurrentParameterDiscount(nullptr);
    }

    double priceAt(double spread, int quality = 1)
    {
        cut_.spread = spread;
        return ExternalPriceOf(&appraiser_, quality, &cut_);
    }

    SpreadCut cut_;
    NamedAppraiser appraiser_{"Pars"};
};

TEST_F(Discounts, SwitchOffGivesZeroWhateverIsLoaded)
{
    auto* discount = new ParameterDiscount();
    discount->add({"*"}, nullptr, nullptr, {5, 10}, {7, 7, 7});
    SetCurrentParameterDiscount(discount);
    // Tables are loaded but the switch is off, so the lookup must not be made. The same call gives
    // 7 once the switch is on.
    EXPECT_EQ(priceAt(0.01), 0);
    SetParameterDiscountSwitch(true);
    EXPECT_EQ(priceAt(0.01), 7);
    SetCurrentParameterDiscount(nullptr);
    EXPECT_EQ(priceAt(0.01), 0) << "no tables";
}

TEST_F(Discounts, IntervalsAreWidenedSoTheBoundStaysBelow)
{
    auto* discount = new ParameterDiscount();
    discount->add({"PARS"}, "CutNotImplemented", "ideal", {5, 10}, {0, 2, 4});
    SetCurrentParameterDiscount(discount);
    SetParameterDiscountSwitch(true);
    const struct {
        double spread;
        double discount;
    } cases[] = {{-0.2, 0}, {0.0, 0}, {0.05, 0}, {0.0500001, 2}, {0.06, 2}, {0.10, 2}, {0.11, 4}, {3.0, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(priceAt(c.spread), c.discount) << c.spread;
}

// Two bounds make three intervals, so two discounts are one short. The whole entry is refused, and
// its appraiser is not listed either.
TEST_F(Discounts, AnEntryWithTooFewDiscountsIsDropped)
{
    auto* discount = new ParameterDiscount();
    discount->add({"*"}, nullptr, nullptr, {5, 10}, {1, 2});
    SetCurrentParameterDiscount(discount);
    SetParameterDiscountSwitch(true);
    EXPECT_EQ(priceAt(0.2), 0);
    EXPECT_TRUE(discount->appraisers().empty());
}

// The cutting is decided before the name. Quality 1 is "Ideal", which the entry for any cutting
// names exactly with 9, yet the own cutting's entry for any name wins with 5.
TEST_F(Discounts, OwnCuttingBeforeAnyCuttingAndNamedEntryBeforeAnyName)
{
    auto* discount = new ParameterDiscount();
    discount->add({"Pars"}, nullptr, "Ideal", {50}, {9, 9});
    discount->add({"Pars"}, "cutnotimplemented", "Good", {50}, {3, 3});
    discount->add({"Pars"}, "CutNotImplemented", nullptr, {50}, {5, 5});
    SetCurrentParameterDiscount(discount);
    SetParameterDiscountSwitch(true);
    EXPECT_EQ(priceAt(0.1, 2), 3) << "own cutting, named entry";
    EXPECT_EQ(priceAt(0.1, 1), 5) << "own cutting, entry for any name";
    EXPECT_EQ(priceAt(0.1, 7), 5) << "\"n/a\" falls to the entry for any name";
}

// Here the own cutting has only "Good", with no entry for any name to fall back on. "Ideal"
// therefore goes on to the entry for any cutting and gets 9.
TEST_F(Discounts, AnyCuttingIsUsedWhenTheOwnCuttingHasNoEntry)
{
    auto* discount = new ParameterDiscount();
    discount->add({"Pars"}, "CutNotImplemented", "Good", {50}, {3, 3});
    discount->add({"Pars"}, nullptr, "Ideal", {50}, {9, 9});
    SetCurrentParameterDiscount(discount);
    SetParameterDiscountSwitch(true);
    EXPECT_EQ(priceAt(0.1, 1), 9);
    EXPECT_EQ(priceAt(0.1, 2), 3);
}

// The star entry is added first but serves only appraisers without an entry of their own. An
// appraiser without a title gets 0, not the star's discount, and so does a cut without a spread.
TEST_F(Discounts, NamedAppraiserBeforeStarAndNothingWithoutSpreadOrTitle)
{
    auto* discount = new ParameterDiscount();
    discount->add({"*"}, nullptr, nullptr, {50}, {1, 1});
    discount->add({"Other", "pars"}, nullptr, nullptr, {50}, {6, 6});
    SetCurrentParameterDiscount(discount);
    SetParameterDiscountSwitch(true);
    EXPECT_EQ(priceAt(0.1), 6);
    NamedAppraiser stranger("Stranger");
    EXPECT_EQ(ExternalPriceOf(&stranger, 1, &cut_), 1);
    NamedAppraiser untitled(nullptr);
    EXPECT_EQ(ExternalPriceOf(&untitled, 1, &cut_), 0);
    cut_.hasSpread = false;
    EXPECT_EQ(ExternalPriceOf(&appraiser_, 1, &cut_), 0);
}

}  // namespace
