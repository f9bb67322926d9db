// The next mass at which the price per carat steps up.

#include "optimise/PriceStep.h"

#include "../Diamond/DiamondTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace price_step_test {

// Prices per carat by rounded mass: bands of (from mass, price per carat);
// remembers the largest mass priced.
class BandAppraiser : public dtest::TestAppraiser {
public:
    explicit BandAppraiser(std::vector<std::pair<double, double>> bands)
        : dtest::TestAppraiser("bands"), bands_(std::move(bands))
    {
    }
    double pricePerCarat(DIAMOND_PRICE* diamond) override
    {
        const double m = diamond->roundedMass();
        largest = std::max(largest, m);
        double perCarat = 0;
        for (const auto& [from, value] : bands_)
            if (m >= from - 1e-9)
                perCarat = value;
        return perCarat;
    }
    // Without the rounding to cents, so that price / mass is the price per
    // carat.
    double price(DIAMOND_PRICE* diamond) override { return pricePerCarat(diamond) * diamond->roundedMass(); }
    double largest = 0;

private:
    std::vector<std::pair<double, double>> bands_;
};

// A cube model whose mass is set directly.
class MassCube : public dtest::CubeModel {
public:
    void setStartMass(double mass)
    {
        setMassValue(mass);
        invalidate("All");
    }
};

// A cube model of that mass priced by the appraiser.
struct PricedModel {
    PricedModel(BandAppraiser& appraiser, double mass)
    {
        model.setPriceSource(&appraiser);
        model.setStartMass(mass);
    }
    MassCube model;
};

TEST(FindPriceStepUp, FindsTheFirstMassOfTheNextBand)
{
    BandAppraiser appraiser({{0, 1000}, {0.5, 1500}, {1.0, 3000}});
    PricedModel start(appraiser, 0.3);
    const double priceBefore = start.model.price();
    double mass = -1, price = -1, perCarat = -1;
    ASSERT_EQ(FindPriceStepUp(start.model, &mass, &price, &perCarat), 1);
    EXPECT_NEAR(mass, 0.5, 1e-9);
    EXPECT_NEAR(perCarat, 1500, 1e-6);
    EXPECT_NEAR(price, 750, 1e-6);
    // Searched up to 1.0 ct (twice 0.3 is below 1); the model is unchanged.
    EXPECT_NEAR(appraiser.largest, 1.0, 1e-9);
    EXPECT_NEAR(start.model.roundedMass(), 0.3, 1e-12);
    EXPECT_EQ(start.model.price(), priceBefore);
}

TEST(FindPriceStepUp, SearchesUpToTwiceTheMass)
{
    BandAppraiser appraiser({{0, 1000}, {1.5, 2000}});
    PricedModel start(appraiser, 0.8);
    double mass = -1, price = -1, perCarat = -1;
    ASSERT_EQ(FindPriceStepUp(start.model, &mass, &price, &perCarat), 1);
    EXPECT_NEAR(mass, 1.5, 1e-9);
    EXPECT_NEAR(appraiser.largest, 1.6, 1e-9);
}

TEST(FindPriceStepUp, NoStepLeavesTheOutputs)
{
    const struct {
        const char* what;
        std::vector<std::pair<double, double>> bands;
        double mass;
    } cases[] = {
        {"falling price per carat", {{0, 1000}, {0.5, 900}}, 0.3},
        {"flat", {{0, 1000}}, 0.3},
        // From nothing to 0.1 per carat: q - r is 0.1 (or a hair below it).
        {"a jump of exactly 0.1", {{0, 0}, {0.9, 0.1}}, 0.5},
        {"step beyond the search", {{0, 1000}, {1.2, 2000}}, 0.3},
        {"mass below 0.001", {{0, 1000}, {0.5, 2000}}, 0.0004},
        {"mass above 100000", {{0, 1000}, {200000, 2000}}, 100001},
    };
    // Just beyond 0.1 is a step.
    {
        BandAppraiser appraiser({{0, 0}, {0.9, 0.11}});
        PricedModel start(appraiser, 0.5);
        double mass = -1, price = -2, perCarat = -3;
        EXPECT_EQ(FindPriceStepUp(start.model, &mass, &price, &perCarat), 1);
        EXPECT_NEAR(mass, 0.9, 1e-12);
    }
    for (const auto& c : cases) {
        BandAppraiser appraiser(c.bands);
        PricedModel start(appraiser, c.mass);
        double mass = -1, price = -2, perCarat = -3;
        EXPECT_EQ(FindPriceStepUp(start.model, &mass, &price, &perCarat), 0) << c.what;
        EXPECT_EQ(mass, -1) << c.what;
        EXPECT_EQ(price, -2) << c.what;
        EXPECT_EQ(perCarat, -3) << c.what;
    }
}

}  // namespace price_step_test
