// Engine objects as optimiser input and optimiser answers back as engine
// models: stored diamonds and markings as results, a cut model as a placed
// source list, and the conversion of results to upright models at scale 1.

#include "Marking/placement/OptimiserConversion.h"

#include "../../../common/GradingStub.h"
#include "../../Diamond/DiamondTestSupport.h"
#include "Marking/solution/Marking.h"
#include "document/DiamondAppraiser.h"
#include "document/DiamondStorage.h"
#include "document/GradingObject.h"
#include "glue_vc/PtrArray.h"
#include "appraise/DiamondSources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace optimiser_conversion_test {

// A cube of the given edge; its first side faces down.
DIAMOND_PRICE* Cube(double edge)
{
    auto* cube = new dtest::CubeModel;
    cube->parameters = {{7, 0.5}};
    // The edge must be set before recalculate(), which works the geometry out from it. The caller
    // owns the new cube.
    cube->setValue(1, &edge);
    cube->recalculate();
    return cube;
}

DIAMOND_STORAGE* Stored(double edge, const CONFORM& placement, double price)
{
    auto* stored = new DIAMOND_STORAGE(Cube(edge));
    stored->placement = BASIS(placement, 7);
    stored->price = price;
    return stored;
}

CONFORM Placement(double angle, DEVORU shift, double scale)
{
    // The axis lies along none of the coordinate axes, so a swapped axis or a wrong sign in a
    // composition shows up in ExpectSameMap().
    return CONFORM(SPIN(DEVORU(0.3, -0.5, 0.8), angle), shift, scale);
}

// Both placements move a few points alike.
void ExpectSameMap(const CONFORM& a, const CONFORM& b)
{
    // The origin and one point on each axis do not lie in one plane, so maps of this kind that
    // agree on all four agree everywhere. Comparing moved points also accepts two different spins
    // that describe the same turn.
    for (const DEVORU& p : {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 2, 0), DEVORU(0, 0, 3)}) {
        const DEVORU u = a(p), v = b(p);
        EXPECT_NEAR(u.x, v.x, 1e-9);
        EXPECT_NEAR(u.y, v.y, 1e-9);
        EXPECT_NEAR(u.z, v.z, 1e-9);
    }
}

// Deleter that gives back a reference with Release() instead of calling delete, which a counted
// class with a private destructor, such as QuietResult, does not allow.
template <class T>
struct Releaser {
    void operator()(T* p) const
    {
        if (p)
            p->Release();
    }
};
// Owns exactly one reference. The raw pointer put in must carry a reference that nobody else will
// release.
template <class T>
using Held = std::unique_ptr<T, Releaser<T>>;

// A diamond result that answers no identifier.
class QuietResult final : public CountedFace<IDiamondResult> {
public:
    // Takes over the caller's reference to the object, and the destructor releases it. A null
    // object is allowed and gives a result without an object.
    QuietResult(IDiamondObject* object, double scale) : object_(object), scale_(scale) {}
    // Hands out the pointer without adding a reference, so the caller must not release it and must
    // not use it after the result is gone.
    IDiamondObject* diamondObject() override { return object_; }
    bool placement(CONFORM* out) override
    {
        *out = CONFORM();
        // Everything but the scale stays at its default, so a change in the converted size comes
        // from scale_ alone.
        out->scale = scale_;
        return true;
    }
    bool volume(double*) override { return false; }
    bool value(double*) override { return false; }

private:
    // Private, so that the object can end only through its reference count and not by a direct
    // delete or as a local variable.
    ~QuietResult() override
    {
        if (object_)
            object_->Release();
    }
    IDiamondObject* object_;
    double scale_;
};

// Adds nothing to the counted base. In a result list it is an element that yields no diamond and
// has to be passed over.
class Silent final : public CountedAdapter {};

// Counts the variant requests (command 29) and refuses them.
class VariantCounter : public vt_test::GradingStub {
public:
    int queryExtra(void*, int kind, DIAMOND_PRICE*) override
    {
        // The comparison adds 1 for command 29 and 0 for any other; the answer is a refusal in
        // both cases.
        calls += kind == 29;
        return 0;
    }
    int calls = 0;
};

// Writes the grades it is given into the model: colour first, clarity
// second; answers the rough's colour 5 and clarity 7.
class GradeWriter : public dtest::TestAppraiser {
public:
    GradeWriter() : TestAppraiser("Grades") {}
    // Without a model there is nothing to write to and the answer is 0. A kind that is neither
    // colour nor clarity changes nothing but is still answered with 1. Reading is not overridden
    // here, so the rough's 5 and 7 come from TestAppraiser.
    int setGradeValue(int value, int kind, DIAMOND_PRICE* model) override
    {
        if (!model)
            return 0;
        if (kind == GRADE_COLOUR)
            model->setFirstGrade(value);
        else if (kind == GRADE_CLARITY)
            model->setSecondGrade(value);
        return 1;
    }
};

// Grade 2 for every model, priced 1234.4.
class PriceOfGrade : public vt_test::GradingStub {
public:
    // Refuses kinds other than the grade and leaves inout alone. The 2 it sets is the number for
    // which qualityValue() has a price; other numbers are worth 0.
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind != KIND_GRADE)
            return 0;
        inout = 2;
        return 1;
    }
    double qualityValue(int n) override { return n == 2 ? 1234.4 : 0; }
};

TEST(OptimiserInput, AStoredDiamondBecomesANormalisedResultAtTheRealPlacement)
{
    const CONFORM placement = Placement(0.7, {1, -2, 3}, 1);
    std::unique_ptr<DIAMOND_STORAGE> stored(Stored(3, placement, 1250));
    CONFORM normalising;
    bool mirrored = false;
    Held<IDiamondResult> result(MakeDiamondResult(&normalising, &mirrored, stored.get()));
    ASSERT_TRUE(result);
    EXPECT_TRUE(mirrored);  // the cube's first side faces down
    EXPECT_EQ(normalising.spin.x, 1);
    // Normalising brings the edge from 3 to 6, a factor of 2. The result holds a model of its own,
    // as the stored one still measures 3 afterwards.
    EXPECT_EQ(normalising.scale, 2);
    DIAMOND_PRICE* model = DiamondModelOf(result->diamondObject());
    ASSERT_NE(model, nullptr);
    EXPECT_NEAR(model->size(), 6, 1e-12);
    EXPECT_EQ(stored->model->size(), 3);
    double value = 0;
    ASSERT_TRUE(result->value(&value));
    EXPECT_EQ(value, 1250);
    // The real placement composed with the normalising one is the stored one.
    CONFORM real;
    ASSERT_TRUE(result->placement(&real));
    // The stored placement has scale 1 and the normalising one scale 2, so the real placement has
    // to shrink by half for the two to compose to the stored one.
    ExpectSameMap(real >> normalising, placement);

    DIAMOND_STORAGE empty;
    // A storage without a model and a null storage both give null. The output pointers may be null
    // as well.
    EXPECT_EQ(MakeDiamondResult(nullptr, nullptr, &empty), nullptr);
    EXPECT_EQ(MakeDiamondResult(nullptr, nullptr, nullptr), nullptr);
}

TEST(OptimiserInput, MarkingsBecomeSolutionListsInOrder)
{
    MARKING first, second;
    first.addDiamond(Stored(2, CONFORM(), 10));
    first.addDiamond(Stored(3, CONFORM(), 20));
    second.addDiamond(Stored(4, CONFORM(), 30));
    PtrArray others;
    // The array holds a plain pointer to a local marking, which has to stay alive until the list
    // has been built.
    others.add(&second);
    // The first marking becomes item 0 and the others follow, each with its diamonds in the order
    // they were added.
    Held<DiamondSourceList> list(MakeSolutionResultList(&first, &others));
    ASSERT_EQ(list->count(), 2);
    // The -1 only fills the slot of a diamond the second marking does not have; the inner loop
    // stops at count() and never compares it.
    const double want[2][2] = {{10, 20}, {30, -1}};
    for (int i = 0; i < 2; ++i) {
        void* found = nullptr;
        // This Query answers 0 on success, so the result must not be read as a truth value.
        ASSERT_EQ(list->item(i)->Query(IID_SolutionResult, &found), 0);
        auto* solution = static_cast<ISolutionResult*>(found);
        ASSERT_EQ(solution->count(), i == 0 ? 2 : 1);
        for (int k = 0; k < solution->count(); ++k) {
            double value = 0;
            solution->GetDiamond(k)->value(&value);
            EXPECT_EQ(value, want[i][k]);
        }
    }
    // Without any marking the list is empty but not null, so a caller can ask for its count
    // directly.
    Held<DiamondSourceList> none(MakeSolutionResultList(nullptr, nullptr));
    EXPECT_EQ(none->count(), 0);
}

TEST(OptimiserInput, APlacedSourceListHoldsOneSourceAndTheRealPlacement)
{
    std::unique_ptr<DIAMOND_PRICE> cube(Cube(3));
    const CONFORM placement = Placement(-0.4, {0.5, 0, -1}, 1);
    CONFORM real;
    Held<DiamondSourceList> list(
        MakePlacedSourceList(&real, cube.get(), placement, false, 0, 1, 10, nullptr, nullptr, true));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 1);
    auto* source = dynamic_cast<DiamondSource*>(list->item(0));
    ASSERT_NE(source, nullptr);
    // The source carries the normalising placement. Composed with the real one it must give back
    // the placement of the cut model, as with a stored diamond.
    ExpectSameMap(real >> source->placement(), placement);
    // A null model gives no list at all, not an empty one.
    EXPECT_EQ(MakePlacedSourceList(nullptr, nullptr, placement, false, 1, 1, 10, nullptr, nullptr, true), nullptr);
}

TEST(OptimiserInput, VariantsAreAskedForOnlyWhenAllowedMaskedAndWanted)
{
    struct Case {
        bool withoutVariants;
        int mask;
        bool wanted;
        int calls;
    };
    // The first case meets all three conditions and asks once. Each of the others changes a single
    // condition, and that alone is enough to stop the question.
    const Case cases[] = {{false, 1, true, 1}, {true, 1, true, 0}, {false, 0, true, 0}, {false, 1, false, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<DIAMOND_PRICE> cube(Cube(6));
        VariantCounter appraiser;
        Held<DiamondSourceList> list(MakePlacedSourceList(nullptr, cube.get(), CONFORM(), c.withoutVariants, c.mask, 1,
                                                          10, &appraiser, nullptr, c.wanted));
        // The list is made in all four cases. The refused variant request in the first case does
        // not make the call fail either.
        ASSERT_TRUE(list);
        EXPECT_EQ(appraiser.calls, c.calls) << c.withoutVariants << c.mask << c.wanted;
    }
}

TEST(OptimiserResults, AMirroredResultOfScaleTwoComesBackUprightAtScaleOne)
{
    struct Case {
        bool mirror;
        double scale;
    };
    const Case cases[] = {{false, 1}, {false, 2}, {true, 1}, {true, 2}};
    for (const Case& c : cases) {
        // The result takes a cube of edge 6, shifted by (1, 2, 3). Mirroring belongs to the object
        // and the scale to the placement, so the two can be varied separately.
        Held<IDiamondResult> result(new DiamondResult(MakeDiamondObject(Cube(6), c.mirror),
                                                      CONFORM(SPIN().setIdentity(), {1, 2, 3}, c.scale), 0));
        DIAMOND_PRICE* model = nullptr;
        CONFORM placement;
        ASSERT_TRUE(ConvertDiamondResult(&model, &placement, result.get()));
        std::unique_ptr<DIAMOND_PRICE> owned(model);
        // The scale moves from the placement into the model: a cube of 6 at scale 2 comes back as
        // one of 12 at scale 1.
        EXPECT_NEAR(model->size(), 6 * c.scale, 1e-9) << c.scale;
        EXPECT_EQ(placement.scale, 1);
        // The answer is a separate model owned by the caller, hence the unique_ptr above. The
        // result keeps its own.
        EXPECT_NE(model, DiamondModelOf(result->diamondObject()));
        // The model's first side faces down; a mirrored result shows it
        // upright in the returned placement.
        const DEVORU up = placement.spin(model->sides[0].plane.normal);
        EXPECT_EQ(up.z > 0, c.mirror) << c.mirror;
        // The y shift of 2 must survive in all four cases, mirrored or scaled.
        EXPECT_NEAR(placement.shift.y, 2, 1e-12);
    }
}

// With appraisers the converted model carries the grades it has in the
// rough and the parameter appraiser's price; without, the result's own.
TEST(OptimiserResults, TheConvertedModelIsGradedAndPricedByTheAppraisersGiven)
{
    GradeWriter grades;
    PriceOfGrade prices;
    // The storage of the rough is passed only in the call with appraisers, where the grades are
    // taken from it.
    DIAMOND_STORAGE rough(Cube(20));
    for (bool withAppraisers : {true, false}) {
        Held<IDiamondResult> result(
            new DiamondResult(MakeDiamondObject(Cube(6), false), CONFORM(SPIN().setIdentity(), {1, 2, 3}, 1), 0));
        DIAMOND_PRICE* model = nullptr;
        CONFORM placement;
        // Both calls convert an equal cube; the short form leaves out the appraisers and the
        // rough, and the model then keeps the grades and price group of the result's own model.
        ASSERT_TRUE(withAppraisers
                        ? ConvertDiamondResult(&model, &placement, result.get(), &grades, nullptr, &rough, &prices)
                        : ConvertDiamondResult(&model, &placement, result.get()));
        std::unique_ptr<DIAMOND_PRICE> owned(model);
        const DIAMOND_PRICE* given = DiamondModelOf(result->diamondObject());
        EXPECT_EQ(model->firstGrade(), withAppraisers ? 5 : given->firstGrade()) << "the rough's colour";
        EXPECT_EQ(model->secondGrade(), withAppraisers ? 7 : given->secondGrade())
            << "no inclusion: the rough's clarity";
        // The appraised price 1234.4 is stored as the whole number 1234.
        EXPECT_EQ(model->priceGroup(), withAppraisers ? 1234 : given->priceGroup());
    }
}

TEST(OptimiserResults, AStoredDiamondComesBackAsItWas)
{
    const CONFORM placement = Placement(1.1, {2, 1, -3}, 1);
    std::unique_ptr<DIAMOND_STORAGE> stored(Stored(3, placement, 0));
    // Full round trip: the edge 3 is normalised to 6 with a real placement at half scale, and the
    // conversion has to bring back edge 3, scale 1 and the stored placement.
    Held<IDiamondResult> result(MakeDiamondResult(nullptr, nullptr, stored.get()));
    DIAMOND_PRICE* model = nullptr;
    CONFORM back;
    ASSERT_TRUE(ConvertDiamondResult(&model, &back, result.get()));
    std::unique_ptr<DIAMOND_PRICE> owned(model);
    EXPECT_NEAR(model->size(), 3, 1e-9);
    EXPECT_EQ(back.scale, 1);
    ExpectSameMap(back, placement);
}

TEST(OptimiserResults, ResultsWithoutObjectOrModelGiveNothing)
{
    // The scale 3 is a marker. A conversion that failed but had already written its output would
    // normally change it.
    CONFORM untouched(SPIN().setIdentity(), {9, 9, 9}, 3);
    DIAMOND_PRICE* model = nullptr;
    Held<IDiamondResult> noObject(new QuietResult(nullptr, 1));
    // An object that exists but has no form, so the search for a model fails one step later than
    // with the null object.
    struct NoModelObject final : CountedFace<IDiamondObject> {
        IDiamondForm* GetDiamondForm() override { return nullptr; }
        bool values(double*, const int32_t*, int) override { return false; }
        bool value(double*, int32_t) override { return false; }
    };
    Held<IDiamondResult> noModel(new QuietResult(new NoModelObject, 1));
    // The cast gives the null element the same type as the other two, without which the type of
    // the braced list could not be deduced.
    for (IDiamondResult* r : {static_cast<IDiamondResult*>(nullptr), noObject.get(), noModel.get()}) {
        EXPECT_FALSE(ConvertDiamondResult(&model, &untouched, r));
        EXPECT_EQ(model, nullptr);
        EXPECT_EQ(untouched.scale, 3);
    }
}

TEST(OptimiserResults, TheFirstElementThatConvertsIsTaken)
{
    Held<DiamondSourceList> results(new DiamondSourceList);
    Held<SolutionResult> emptySolution(new SolutionResult);
    Held<IAdapterObject> silent(new Silent);
    // Neither a solution list nor answering the result id, yet a result.
    Held<IDiamondResult> quiet(new QuietResult(MakeDiamondObject(Cube(6), false), 2));
    // The empty solution and the silent adapter come first, so the search has to go past two
    // elements that yield nothing.
    results->add(emptySolution.get());
    results->add(silent.get());
    results->add(quiet.get());
    DIAMOND_PRICE* model = nullptr;
    CONFORM placement;
    ASSERT_TRUE(FindConvertedResult(&model, &placement, results.get()));
    std::unique_ptr<DIAMOND_PRICE> owned(model);
    // Size 6 at scale 2 gives 12, which only the quiet result could have produced.
    EXPECT_NEAR(model->size(), 12, 1e-9);

    // A solution list is searched diamond by diamond.
    Held<SolutionResult> solution(new SolutionResult);
    Held<IDiamondResult> inside(new DiamondResult(MakeDiamondObject(Cube(6), false), CONFORM(), 0));
    solution->add(inside.get());
    Held<DiamondSourceList> nested(new DiamondSourceList);
    nested->add(silent.get());
    nested->add(solution.get());
    DIAMOND_PRICE* second = nullptr;
    ASSERT_TRUE(FindConvertedResult(&second, &placement, nested.get()));
    std::unique_ptr<DIAMOND_PRICE> owned2(second);
    // This diamond has scale 1, so its size stays 6. It was found inside the solution, behind an
    // element that yields nothing.
    EXPECT_NEAR(second->size(), 6, 1e-9);

    Held<DiamondSourceList> nothing(new DiamondSourceList);
    nothing->add(silent.get());
    nothing->add(emptySolution.get());
    DIAMOND_PRICE* none = nullptr;
    // A list in which nothing converts and a null list are both answered with false, and the model
    // pointer stays null.
    EXPECT_FALSE(FindConvertedResult(&none, &placement, nothing.get()));
    EXPECT_FALSE(FindConvertedResult(&none, &placement, nullptr));
    EXPECT_EQ(none, nullptr);
}

}  // namespace optimiser_conversion_test
