// The frozen copy: mass and size in proportion, without geometry.

#include "../Diamond/DiamondTestSupport.h"

#include "Geometry/QualityCodes.h"
#include "appraise/GradeRecords.h"

#include <cmath>
#include <limits>
#include <memory>

using namespace dtest;

namespace {

class DiamondCopyTest : public RegistryTest {
protected:
    // A 1.00 ct model of size 6.5.
    static std::unique_ptr<CubeModel> OneCarat()
    {
        auto m = std::make_unique<CubeModel>();
        const double size = 6.5;
        m->setValue(1, &size);
        m->setMassForTest(1.0);
        // Comes last, so that the rounded mass and, if an appraiser exists, the price are derived
        // from the 1.0 set above.
        m->invalidate("All");
        return m;
    }
};

// A model of kind 0 that is no frozen copy.
class KindZeroModel : public CubeModel {
public:
    // Kind 0 is also what a frozen copy reports, so copyCutting cannot tell the two apart by
    // cutKind() alone.
    KindZeroModel() { kind = 0; }
};

}  // namespace

// Mass goes with the cube of the size, measured from the reference pair taken at construction.
// Eight times the mass doubles the size, 6.5 to 13.0; half the size, 3.25, leaves an eighth of the
// mass, 0.125, which is cut to 0.12 when rounded.
TEST_F(DiamondCopyTest, MassAndSizeMoveTogether)
{
    auto source = OneCarat();
    DIAMOND_COPY copy(*source);
    EXPECT_EQ(copy.referenceSize(), 6.5);
    EXPECT_EQ(copy.referenceMass(), 1.0);
    EXPECT_EQ(copy.cutKind(), 0);
    EXPECT_EQ(copy.vertexCount, 0);

    copy.setMass(8.0);
    EXPECT_DOUBLE_EQ(copy.size(), 13.0);
    EXPECT_EQ(copy.mass(), 8.0);
    EXPECT_DOUBLE_EQ(copy.roundedMass(), 8.0);

    copy.setSize(3.25);
    EXPECT_DOUBLE_EQ(copy.mass(), 0.125);
    EXPECT_EQ(copy.size(), 3.25);
    EXPECT_DOUBLE_EQ(copy.roundedMass(), 0.12);
}

TEST_F(DiamondCopyTest, TooSmallOrBrokenInputIsRaisedToTheLeast)
{
    auto source = OneCarat();
    DIAMOND_COPY copy(*source);
    // The least mass is 1e-6, and the size still follows it: the cube root of 1e-6 is 0.01, and
    // 6.5 * 0.01 = 0.065. The value 1e-9 is positive but below the limit, so it is raised too.
    for (double m : {0.0, -3.0, 1e-9, std::numeric_limits<double>::quiet_NaN()}) {
        copy.setMass(m);
        EXPECT_EQ(copy.mass(), 1e-6) << m;
        EXPECT_DOUBLE_EQ(copy.size(), 0.065) << m;
    }
    // At the least size the mass is about 3.6e-12, below the least that setMass accepts, so only
    // its being finite is checked.
    for (double s : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        copy.setSize(s);
        EXPECT_EQ(copy.size(), 0.001) << s;
        EXPECT_TRUE(std::isfinite(copy.mass())) << s;
    }
}

// A reference mass of 0 or a size of 1e-13 gives no usable ratio. The setter then stores its own
// value and leaves the other as it was.
TEST_F(DiamondCopyTest, WithoutReferenceOnlyTheGivenFieldChanges)
{
    CubeModel weightless;  // mass 0, size 6
    DIAMOND_COPY copy(weightless);
    copy.setMass(2.0);
    EXPECT_EQ(copy.mass(), 2.0);
    EXPECT_EQ(copy.size(), 6.0);

    CubeModel tiny;
    const double size = 1e-13;
    tiny.setValue(1, &size);
    tiny.setMassForTest(1.0);
    DIAMOND_COPY tinyCopy(tiny);
    tinyCopy.setSize(5.0);
    EXPECT_EQ(tinyCopy.size(), 5.0);
    EXPECT_EQ(tinyCopy.mass(), 1.0);
}

TEST_F(DiamondCopyTest, CopyingPricesThroughTheSource)
{
    // Declared first, so it is registered when OneCarat() invalidates the price and is destroyed
    // after both models.
    TestAppraiser appraiser("Test", 1000.0);
    auto source = OneCarat();
    DIAMOND_COPY copy(*source);
    EXPECT_DOUBLE_EQ(copy.price(), 1000.0);
    copy.setMass(2.0);
    EXPECT_DOUBLE_EQ(copy.price(), 2000.0);
}

TEST_F(DiamondCopyTest, ClonesOwnTheirNameAndValues)
{
    auto source = OneCarat();
    source->setCutting(GUID{1, 2, 3, {}}, "Cube");
    QUALITY_CODES* record = MakeGradeRecord(GRADE_RECORD_CUT);
    // The last value, 50, is the key that findValue() uses.
    const int32_t values[] = {2, 50};
    record->setValues(values);
    source->attachValue(record);

    auto* original = new DIAMOND_COPY(*source);
    original->setMass(8.0);
    DIAMOND_PRICE* self = original->cloneSelf();
    DIAMOND_PRICE* cutting = original->cloneCutting();
    for (DIAMOND_PRICE* clone : {self, cutting}) {
        auto* copy = dynamic_cast<DIAMOND_COPY*>(clone);
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy->cuttingName(), "Cube");
        EXPECT_NE(copy->cuttingName(), original->cuttingName());
        EXPECT_EQ(copy->mass(), 8.0);
        EXPECT_DOUBLE_EQ(copy->size(), 13.0);
        EXPECT_EQ(copy->referenceSize(), 6.5);
        EXPECT_EQ(copy->referenceMass(), 1.0);
        ASSERT_NE(copy->findValue(50), nullptr);
        EXPECT_NE(copy->findValue(50), original->findValue(50));
    }
    // The original goes before the last checks, so a clone that shared its name or record would be
    // left with freed memory.
    delete original;
    EXPECT_STREQ(self->cuttingName(), "Cube");
    EXPECT_EQ(self->findValue(50)->values()[0], 2);
    delete self;
    delete cutting;
}

TEST_F(DiamondCopyTest, CopyCuttingNeedsAFrozenCopy)
{
    auto source = OneCarat();
    DIAMOND_COPY from(*source);
    from.setMass(8.0);

    CubeModel other;
    DIAMOND_COPY into(other);
    EXPECT_EQ(from.copyCutting(&into), 1);
    EXPECT_EQ(into.mass(), 8.0);
    // The target takes the source's present size and mass as its new reference, 13.0 and 8.0. A
    // clone differs: it keeps the old reference, 6.5 and 1.0.
    EXPECT_DOUBLE_EQ(into.referenceSize(), 13.0);
    EXPECT_EQ(into.referenceMass(), 8.0);
    EXPECT_EQ(from.copyCutting(&from), 1);

    KindZeroModel kindZero;
    EXPECT_EQ(kindZero.cutKind(), from.cutKind());
    // A refused target must be left untouched, here with mass 0 and the default size 6.
    EXPECT_EQ(from.copyCutting(&kindZero), 0);
    EXPECT_EQ(kindZero.mass(), 0.0);
    EXPECT_EQ(kindZero.size(), 6.0);
    EXPECT_EQ(from.copyCutting(nullptr), 0);
}

TEST_F(DiamondCopyTest, InitVertexOnlyReports)
{
    auto source = OneCarat();
    DIAMOND_COPY copy(*source);
    PrintCapture capture;
    copy.recalculate();
    // The whole text is compared, including the file name and number inside it, so it has to stay
    // as it is printed.
    EXPECT_EQ(capture.text(), "ASSERT: File DiamondCopy.cpp, line 604: DIAMOND_PRICE:: initvertex()\n");
    EXPECT_EQ(copy.mass(), 0.0) << "no geometry, no mass";
}
