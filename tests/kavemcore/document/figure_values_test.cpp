// A diamond figure's values from the optimisation appraiser and its model,
// and the update after a change of its geometry.

#include "FigureTestSupport.h"
#include "GradingStub.h"

#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "document/GradingObject.h"
#include "document/Figures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Answers its selection for value kind 9 (or nothing) and values each
// quality index at 100 times the index plus 0.4.
class SelectingAppraiser : public vt_test::GradingStub {
public:
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind != 9 || !answers)
            return 0;
        inout = selection;
        return 1;
    }
    double qualityValue(int index) override { return 100.0 * index + 0.4; }

    int selection = 3;
    bool answers = true;
};

std::vector<OBJECT*> gNotified;

class FigureValues : public figtest::FigureFixture {
protected:
    void SetUp() override
    {
        figtest::FigureFixture::SetUp();
        saved_ = OptimizationAppraiser();
        SetOptimizationAppraiserValue(&appraiser);
        gNotified.clear();
        AddCuttingListener(this, [](void*, OBJECT* figure) { gNotified.push_back(figure); });
        DIAMOND_PRICE* model = MakeDefaultBrilliantModel();
        diamond = new DIAMOND_ENTRY(model, new PLACED_POLYHEDRON(model, BASIS()));
    }
    void TearDown() override
    {
        delete diamond;
        RemoveCuttingListener(this);
        SetOptimizationAppraiserValue(saved_);
        figtest::FigureFixture::TearDown();
    }

    SelectingAppraiser appraiser;
    DIAMOND_ENTRY* diamond = nullptr;
    GradingObject* saved_ = nullptr;
};

TEST_F(FigureValues, TheAppraisersSelectionSetsThePresetAndItsPriceGroup)
{
    ASSERT_EQ(diamond->presetFlags, 4);
    diamond->refreshValues();
    EXPECT_EQ(diamond->preset3, 3);
    EXPECT_EQ(diamond->grade3, 300);  // the nearest integer of 300.4
    EXPECT_EQ(diamond->model->priceGroup(), 300);
    EXPECT_EQ(diamond->roundedMass, diamond->model->roundedMass());
    EXPECT_EQ(diamond->price, diamond->model->price());

    // No answer: preset 0 and its value.
    appraiser.answers = false;
    diamond->refreshValues();
    EXPECT_EQ(diamond->preset3, 0);
    EXPECT_EQ(diamond->grade3, 0);
}

TEST_F(FigureValues, WithoutTheFlagOrTheAppraiserOnlyThePresetIsStored)
{
    const int group = diamond->model->priceGroup();
    diamond->presetFlags = 0;
    diamond->refreshValues();
    EXPECT_EQ(diamond->preset3, 3);
    EXPECT_EQ(diamond->grade3, group);

    diamond->presetFlags = 4;
    SetOptimizationAppraiserValue(nullptr);
    diamond->refreshValues();
    EXPECT_EQ(diamond->preset3, 0);
    EXPECT_EQ(diamond->grade3, group);
}

TEST_F(FigureValues, AnUpdateTakesTheModelsMassAndTellsTheCuttingListeners)
{
    diamond->placed->mass = 123.0;
    diamond->model->scale(2.0);
    diamond->update();
    EXPECT_EQ(diamond->placed->mass, diamond->model->mass());
    EXPECT_EQ(diamond->preset3, 3);
    EXPECT_EQ(gNotified, std::vector<OBJECT*>{diamond});

    // Figures without appraised values update their layers and tell the
    // listeners too.
    auto* fragment = new POLYHEDRON_ENTRY(figtest::MakeCube());
    fragment->update();
    EXPECT_EQ(gNotified.back(), fragment);
    delete fragment;
}

}  // namespace
