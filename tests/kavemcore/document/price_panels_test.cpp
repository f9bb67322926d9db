// Price texts of the price panels: every price at its full length.

#include "document/PricePanels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace price_panels_test {

// printf's "%.2f" (or "%+.2f") of x, as long as it is.
std::string Printed(const char* form, double x)
{
    // With no buffer, snprintf just returns the length the text needs.
    std::string text(static_cast<size_t>(std::snprintf(nullptr, 0, form, x)), '\0');
    // The extra 1 is for the closing zero, which lands on the string's own terminator.
    std::snprintf(text.data(), text.size() + 1, form, x);
    return text;
}

class PriceTexts : public ::testing::Test {
protected:
    // The flag is global; left at 1 it would make FormatPriceDifference clamp in later tests.
    void TearDown() override { SetPrivatePriceListLoaded(0); }
};

TEST_F(PriceTexts, EveryPriceIsWrittenWhole)
{
    ASSERT_EQ(0, IsPriceDifferenceMode());
    for (const double price : {0.0, -0.0, 0.125, 2.675, -12.5, 1234.567, 1e61, -1e61, 1e300}) {
        std::string text = "old";
        // The difference is returned, while the text gets the price itself and replaces "old".
        EXPECT_DOUBLE_EQ(price - 5, FormatPriceDifference(&text, price, 5)) << price;
        EXPECT_EQ(Printed("%.2f", price), text) << price;
    }
    std::string text;
    FormatPriceDifference(&text, 1e300, 0);
    // 1e300 has 301 digits before the point, and ".00" makes 304.
    EXPECT_EQ(304u, text.size());
    EXPECT_EQ("1000000000000000052504760255204420248704468581108159154915854115", text.substr(0, 64));
    EXPECT_EQ(".00", text.substr(301));
}

TEST_F(PriceTexts, AHugeDifferenceWithinTheLimitIsWrittenWhole)
{
    for (const double d : {1e61, -1e61, 1e300, -1e300}) {
        std::string text;
        EXPECT_DOUBLE_EQ(d, FormatClampedDifference(&text, d, 0, 1e308)) << d;
        EXPECT_EQ(Printed("%+.2f", d), text) << d;
    }
    std::string text;
    SetPrivatePriceListLoaded(1);
    // With the flag set the difference is cut to 300 and its sign follows the number.
    EXPECT_DOUBLE_EQ(300, FormatPriceDifference(&text, 1e300, 0));
    EXPECT_EQ("300.00+", text);
}

}  // namespace price_panels_test
