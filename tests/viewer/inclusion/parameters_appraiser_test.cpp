// The parameter appraiser bound to a diamond's parametric object.

#include "api/DiamondImp.h"
#include "viewer/gem/ParametersAppraiser.h"

#include <gtest/gtest.h>

namespace {

// A parametric object of a given volume (mm3) and parameter 1.
class FixedParametricObject final : public Kavem::IParametricObject {
public:
    explicit FixedParametricObject(double volume) : volume_(volume) {}
    void cuttingGuid(GUID* out) override { *out = GUID{}; }
    bool cuttingName(Kavem::String& out) override
    {
        out.initFrom("Round");
        return true;
    }
    bool getParameter(int id, double* out) override
    {
        // Parameter 1 is the one this object knows, with the value 57.5; another id fails and
        // leaves the output untouched.
        if (id != 1)
            return false;
        *out = 57.5;
        return true;
    }
    bool setParameter(int, double) override { return false; }
    bool isValid() override { return true; }
    bool enumerate(Kavem::IParameterSink*) override { return true; }
    void recalculate() override { ++recalculated; }
    bool volume(double* out) override
    {
        *out = volume_;
        // A negative volume reports failure, although the number has already been written to the
        // output.
        return volume_ >= 0;
    }
    bool apply() override { return false; }

    int recalculated = 0;

private:
    double volume_;
};

// Inverts the mass formula. A gram is 5 carats and a cubic centimetre is 1000 mm3, so carats = mm3
// * density * 0.005, and dividing by that factor gives the volume that weighs the wanted carats.
double VolumeOf(double carats)
{
    return carats / (DiamondDensity * 0.005);
}

TEST(ParametersAppraiser, RoundedMassRoundsUpFromFifteenHundredthsOfAHundredth)
{
    // 0.2549 lies 0.49 of a hundredth above 0.25 and goes down; 0.2586 lies 0.86 above it and goes
    // up to 0.26. An exact 1.0 must stay as it is.
    for (auto [carats, rounded] : {std::pair{0.2549, 0.25}, std::pair{0.2586, 0.26}, std::pair{1.0, 1.0}}) {
        SCOPED_TRACE(carats);
        auto* object = new FixedParametricObject(VolumeOf(carats));
        auto* appraiser = new CVitrelParametersAppraiser();
        appraiser->BindDiamond(object);
        // The test gives up its own reference but still reads the object's counter below, so the
        // binding has to keep the object alive until the appraiser is released.
        object->Release();
        EXPECT_NEAR(appraiser->GetMass(), carats, 1e-12);
        EXPECT_DOUBLE_EQ(appraiser->GetRoundedMass(), rounded);
        EXPECT_GE(object->recalculated, 2);
        EXPECT_STREQ(appraiser->GetDiamondText(), "Round");
        EXPECT_EQ(appraiser->GetValue(), 57.5);
        appraiser->Release();
    }
}

TEST(ParametersAppraiser, UnboundAnswersNothing)
{
    auto* appraiser = new CVitrelParametersAppraiser();
    // A marker value: a refused GetValueText must leave the caller's pointer as it was.
    const char* text = "kept";
    EXPECT_EQ(appraiser->GetVersion(), 1);
    EXPECT_FALSE(appraiser->IsValid());
    EXPECT_FALSE(appraiser->GetValueText(&text, 1));
    EXPECT_STREQ(text, "kept");
    EXPECT_FALSE(appraiser->Evaluate(1, 2));
    EXPECT_EQ(appraiser->GetMass(), 0);
    EXPECT_EQ(appraiser->GetRoundedMass(), 0);
    EXPECT_EQ(appraiser->GetValue(), 0);
    EXPECT_STREQ(appraiser->GetName(), "");
    // A volume the object cannot give is no mass.
    auto* object = new FixedParametricObject(-1);
    appraiser->BindDiamond(object);
    object->Release();
    EXPECT_EQ(appraiser->GetMass(), 0);
    appraiser->Release();
}

}  // namespace
