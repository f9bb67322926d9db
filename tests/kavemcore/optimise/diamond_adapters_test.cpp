// The adapters optimisers see: queries and counts, diamond objects with
// their forms, diamond results and lists, and the diamond source with its
// normalisation, parameter ranges, class check and variants.

#include "optimise/DiamondAdapters.h"
#include "appraise/DiamondSources.h"

#include "../../common/GradingStub.h"
#include "../Diamond/DiamondTestSupport.h"
#include "appraise/QualityBoundsTable.h"
#include "appraise/VariantSources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace diamond_adapters_test {

// A cube of edge size(): as the test support builds it (first side facing
// down), or turned a half turn about x (first side facing up); optionally
// of the stored-data class.
class SourceCube : public dtest::CubeModel {
public:
    // Id 1 is the size, ids 7 and 3 are the table and the crown angle. All are set before
    // recalculate, so the first geometry already has them.
    explicit SourceCube(double edge = 1, bool upright_ = false) : upright(upright_)
    {
        setValue(1, &edge);
        parameters = {{7, 0.5}, {3, 0.6}};
        recalculate();
    }
    int initVertex() override
    {
        // Negating both y and z is a rotation, not a reflection, so the corner loops keep their
        // sense and the side normals still point outward.
        CubeModel::initVertex();
        if (upright)
            for (int i = 0; i < vertexCount; ++i) {
                vertices[i].y = -vertices[i].y;
                vertices[i].z = -vertices[i].z;
            }
        return 1;
    }
    SourceCube* cloneCutting() override
    {
        // The new cube was built by the default constructor with upright false, so this class's
        // own two flags are copied by hand. Nothing is recalculated here; whoever needs the
        // geometry of the flag must do so afterwards.
        auto* clone = new SourceCube;
        copyCutting(clone);
        clone->upright = upright;
        clone->storedData = storedData;
        return clone;
    }
    DIAMOND_PRICE* cloneSelf() override
    {
        SourceCube* clone = cloneCutting();
        // Recalculates only after cloneCutting has copied upright, because initVertex reads the
        // flag. Without this step the clone of an upright cube could still have the corners its
        // constructor made.
        clone->recalculate();
        return clone;
    }
    const GUID* originalCuttingGuid() override
    {
        return storedData ? &CLSID_StoredDataDiamond : DIAMOND_PRICE::originalCuttingGuid();
    }
    ~SourceCube() override { ++destroyed; }
    // A size of 0 makes the cut incorrect.
    bool upright;
    bool storedData = false;
    // Counts over the whole test program and is not set back, so a test must compare it with a
    // reading taken beforehand.
    static inline int destroyed = 0;
};

// Grades by a rule (query 34) and maps read and write ids (queries 11,
// 10); ranges from its bounds table.
class ClassAppraiser : public vt_test::GradingStub {
public:
    // An id without an entry in the map passes through unchanged and still counts as answered. The
    // two maps are separate, so a test can redirect where a parameter is written while it is read
    // under its old id.
    int query(int& inout, int kind, DIAMOND_PRICE* diamond) override
    {
        if (kind == KIND_PRIMARY || kind == KIND_SECONDARY) {
            auto& map = kind == KIND_PRIMARY ? readIds : writeIds;
            if (auto it = map.find(inout); it != map.end())
                inout = it->second;
            return 1;
        }
        if (kind != KIND_GRADE_ALL)
            return 0;
        inout = grade(diamond);
        return 1;
    }
    // One table serves whatever diamond is asked about; the appraiser keeps ownership, so it must
    // outlive the sources that use it.
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return &bounds; }

    QUALITY_BOUNDS_TABLE bounds;
    std::map<int, int> readIds, writeIds;
    // Grade 1 lies within every class from 1 up, so the class check passes unless a test puts in
    // its own rule.
    std::function<int(DIAMOND_PRICE*)> grade = [](DIAMOND_PRICE*) { return 1; };
};

// Class 1 ranges of the table (id 7) and the crown angle (id 3), one
// size level.
void SetTableAndCrownRanges(ClassAppraiser& appraiser)
{
    const int ids[2] = {7, 3};
    const MASS_RANGE level{0, 100};
    // Pairs of lower and upper limit in the order of ids: 0.4 to 0.7 for id 7, then 0.5 to 0.8 for
    // id 3.
    const double values[4] = {0.4, 0.7, 0.5, 0.8};
    const int code = 1;
    SetBoundsTable(appraiser.bounds, 2, ids, 1, &level, 1, &code, values, nullptr);
}

double ValueOf(DIAMOND_PRICE* d, int id)
{
    // The return value of getValue is ignored, so the start value -1, which no test expects, makes
    // a read that wrote nothing show up in the comparison.
    double v = -1;
    d->getValue(id, &v);
    return v;
}

// No reference comes with the pointer, so the caller must keep the object held while it uses the
// polyhedron.
POLYHEDRON* FormPolyhedron(IDiamondObject* object)
{
    POLYHEDRON* p = nullptr;
    intptr_t information = 0;
    EXPECT_TRUE(object->GetDiamondForm()->polyhedron(&p, &information));
    return p;
}

// Adapter objects that answer nothing.
class Silent final : public CountedAdapter {};

// Claims success for any value but has no engine model behind it. It serves as the template that a
// source must turn down, however willing its answers look.
class NotEngineObject final : public CountedFace<IDiamondObject> {
public:
    IDiamondForm* GetDiamondForm() override { return nullptr; }
    bool values(double*, const int32_t*, int) override { return true; }
    bool value(double*, int32_t) override { return true; }
};

template <class T> struct Releaser {
    // Gives back one reference instead of deleting, so an object that a list or bundle also holds
    // lives on after its Held is gone.
    void operator()(T* p) const
    {
        if (p)
            p->Release();
    }
};
template <class T> using Held = std::unique_ptr<T, Releaser<T>>;

// The count of an object, read by a reference added and taken back.
int CountOf(IAdapterObject* object)
{
    // Adding first keeps the count from touching zero, so reading it cannot destroy the object;
    // Release then returns the count as it was before the call.
    object->AddRef();
    return object->Release();
}

}  // namespace diamond_adapters_test

using namespace diamond_adapters_test;

TEST(AdapterProtocol, QueriesAnswerTheirOwnIdOnlyAndNeverCount)
{
    ClassAppraiser appraiser;
    DiamondObject* object = MakeDiamondObject(new SourceCube, false);
    // The result built on the next line takes over the reference that came with the making. This
    // second one belongs to the test, which still uses the object at the end and releases it
    // there.
    object->AddRef();
    Held<IAdapterObject> result(new DiamondResult(object, CONFORM(), 1));
    Held<SolutionResult> solution(new SolutionResult);
    Held<DiamondSourceList> sources(new DiamondSourceList);
    Held<IAdapterObject> holder(ServiceHolder::make(result.get()));
    SourceCube cube;
    Held<DiamondSource> source(DiamondSource::make(&cube, 0, 1, &appraiser, &appraiser, nullptr, 10));
    ASSERT_TRUE(source);
    struct Case {
        IAdapterObject* object;
        const GUID* own;  // null: answers nothing
    };
    const Case cases[] = {
        {object, &IID_DiamondModel},    {result.get(), &IID_DiamondResult}, {solution.get(), &IID_SolutionResult},
        {sources.get(), nullptr},       {holder.get(), nullptr},            {source.get(), &IID_SourcePlacement},
        {object->GetDiamondForm(), nullptr},
    };
    const GUID* ids[] = {&IID_DiamondModel, &IID_DiamondResult, &IID_SolutionResult, &IID_SourcePlacement,
                         &IID_ObjectBundle};
    for (size_t c = 0; c < std::size(cases); ++c) {
        IAdapterObject* o = cases[c].object;
        // Compared again after all queries: an answer is a plain pointer without a reference, so a
        // caller must not release what it got from Query.
        const int count = CountOf(o);
        int mark = 0;
        for (const GUID* id : ids) {
            // Starts at a non-null address, so that a refusal which cleared the out-pointer would
            // be noticed as well as one that filled it.
            void* first = &mark;
            void* second = nullptr;
            if (cases[c].own && *cases[c].own == *id) {
                ASSERT_EQ(o->Query(*id, &first), 0) << c;
                ASSERT_EQ(o->Query2(*id, &second), 0) << c;
                EXPECT_EQ(first, second) << c;
                EXPECT_NE(first, nullptr);
            } else {
                EXPECT_EQ(o->Query(*id, &first), -1) << c;
                EXPECT_EQ(first, &mark) << c;  // left alone
            }
        }
        EXPECT_EQ(CountOf(o), count) << c;
    }
    void* model = nullptr;
    // The answer is the engine's own model, not an adapter around it; in the same way the source
    // answers with the address of its placement.
    object->Query(IID_DiamondModel, &model);
    EXPECT_EQ(model, object->model());
    void* placement = nullptr;
    source->Query(IID_SourcePlacement, &placement);
    EXPECT_EQ(placement, &source->placement());
    object->Release();
}

TEST(AdapterProtocol, ABundleAnswersWithTheMemberThatAnswers)
{
    auto* a = new Silent;
    auto* b = new DiamondResult(MakeDiamondObject(new SourceCube, false), CONFORM(), 0);
    Held<IAdapterObject> bundle(CombineOptimiserObjects(a, b));
    void* out = nullptr;
    ASSERT_EQ(bundle->Query(IID_DiamondResult, &out), 0);
    // The cast matters because out is a void pointer: where a class has several bases, the address
    // of an interface can differ from that of the object, and the comparison must use the
    // interface's.
    EXPECT_EQ(out, static_cast<IDiamondResult*>(b));

    Held<IAdapterObject> quiet(CombineOptimiserObjects(new Silent, new DiamondSourceList));
    // Neither member answers here, so the bundle returns -1 and must leave the pointer as it found
    // it, just as a single adapter does.
    void* untouched = &out;
    EXPECT_EQ(quiet->Query(IID_DiamondResult, &untouched), -1);
    EXPECT_EQ(untouched, &out);
}

TEST(DiamondAdapters, AResultReportsTheCubeOfItsScaleTimesTheFormVolume)
{
    for (double scale : {1.0, 2.0, 0.5}) {
        Held<DiamondResult> result(
            new DiamondResult(MakeDiamondObject(new SourceCube(1.5), false), CONFORM(SPIN().setIdentity(), {1, 2, 3}, scale), 42));
        double form = 0, volume = 0, value = 0;
        ASSERT_TRUE(result->diamondObject()->GetDiamondForm()->volume(&form));
        EXPECT_NEAR(form, 1.5 * 1.5 * 1.5, 1e-9);  // mass / density x 200 is the model's volume
        ASSERT_TRUE(result->volume(&volume));
        // With edge 1.5 the form has 3.375; scale 2 gives 8 times that, 27, and scale 0.5 an
        // eighth, about 0.42. The value of 42 is passed through without any scaling.
        EXPECT_NEAR(volume, scale * scale * scale * form, 1e-9) << scale;
        ASSERT_TRUE(result->value(&value));
        EXPECT_EQ(value, 42);
        CONFORM p;
        ASSERT_TRUE(result->placement(&p));
        EXPECT_EQ(p.scale, scale);
        EXPECT_EQ(p.shift.y, 2);
    }
}

TEST(DiamondAdapters, AMirroredFormIsTheModelTurnedAboutX)
{
    Held<DiamondObject> plain(MakeDiamondObject(new SourceCube(2), false));
    Held<DiamondObject> mirrored(MakeDiamondObject(new SourceCube(2), true));
    EXPECT_EQ(FormPolyhedron(plain.get()), plain->model());  // the model itself
    // A separate polyhedron, because the engine's model must stay as it is. Changing a sign is
    // exact in floating point, so the corners below can be compared with EXPECT_EQ.
    POLYHEDRON* turned = FormPolyhedron(mirrored.get());
    DIAMOND_PRICE* model = mirrored->model();
    ASSERT_NE(turned, model);
    ASSERT_EQ(turned->vertexCount, model->vertexCount);
    for (int i = 0; i < model->vertexCount; ++i) {
        EXPECT_EQ(turned->vertices[i].x, model->vertices[i].x);
        EXPECT_EQ(turned->vertices[i].y, -model->vertices[i].y);
        EXPECT_EQ(turned->vertices[i].z, -model->vertices[i].z);
    }
    // Planes recomputed: the first side faced down and now faces up.
    EXPECT_LT(model->sides[0].plane.normal.z, 0);
    EXPECT_GT(turned->sides[0].plane.normal.z, 0);
    EXPECT_NEAR(turned->volume(), model->volume(), 1e-9);
}

TEST(DiamondAdapters, AFormOwnsWhatItIsHandedOnly)
{
    struct Case {
        bool mirror, handOver;
        int destroyedAtMaking, destroyedAtRelease;  // of the model
    };
    // With both flags set the model goes at once, since the form needs only its turned copy; with
    // a hand-over alone the form uses the model itself and destroys it on release. The turned copy
    // is no SourceCube, as releasing it leaves the counter alone.
    const Case cases[] = {{false, false, 0, 0}, {false, true, 0, 1}, {true, false, 0, 0}, {true, true, 1, 1}};
    for (const Case& c : cases) {
        auto* model = new SourceCube(2);
        const int before = SourceCube::destroyed;
        auto* form = new DiamondForm(model, c.mirror, c.handOver);
        EXPECT_EQ(SourceCube::destroyed - before, c.destroyedAtMaking) << c.mirror << c.handOver;
        POLYHEDRON* p = nullptr;
        intptr_t information = 0;
        ASSERT_TRUE(form->polyhedron(&p, &information));
        EXPECT_EQ(information, 1);  // the cube answers no information query
        EXPECT_EQ(p == model, !c.mirror);
        EXPECT_EQ(p->vertexCount, 8);
        form->Release();
        EXPECT_EQ(SourceCube::destroyed - before, c.destroyedAtRelease) << c.mirror << c.handOver;
        // Without a hand-over the model still belongs to the test. After a hand-over a delete here
        // would free it a second time.
        if (c.destroyedAtRelease == 0)
            delete model;
    }
    // A cut that answers the query hands its word on.
    SourceCube cube(2);
    cube.symmetry = 6;
    Held<DiamondForm> form(new DiamondForm(&cube, false, false));
    POLYHEDRON* p = nullptr;
    intptr_t information = 0;
    ASSERT_TRUE(form->polyhedron(&p, &information));
    EXPECT_EQ(information, 6);
}

TEST(DiamondAdapters, ValuesStopAtTheFirstRefusedParameter)
{
    Held<DiamondObject> object(MakeDiamondObject(new SourceCube, false));
    double out[3] = {-1, -1, -1};
    const int32_t known[2] = {7, 3};
    EXPECT_TRUE(object->values(out, known, 2));
    EXPECT_EQ(out[0], 0.5);
    EXPECT_EQ(out[1], 0.6);
    const int32_t refused[3] = {3, 9999, 7};
    out[0] = out[1] = out[2] = -1;
    EXPECT_FALSE(object->values(out, refused, 3));
    // So a false answer does not mean an untouched array: entries before the refused id are
    // already overwritten, those after it keep what they had.
    EXPECT_EQ(out[0], 0.6);  // written before the failure
    EXPECT_EQ(out[2], -1);
    EXPECT_TRUE(object->values(nullptr, nullptr, 0));
    EXPECT_TRUE(object->values(nullptr, known, 2));  // no out-array: only asked
    // A missing id list is accepted only with a count of 0, as two lines above; with a count of 1
    // there would be an id to read.
    EXPECT_FALSE(object->values(out, nullptr, 1));
}

TEST(DiamondAdapters, ListsHoldTheirEntriesAndAnswerNullOutsideTheCount)
{
    auto* result = new DiamondResult(MakeDiamondObject(new SourceCube, false), CONFORM(), 0);
    Held<SolutionResult> solution(new SolutionResult);
    Held<DiamondSourceList> sources(new DiamondSourceList);
    solution->add(result);
    // A null entry is dropped, not stored, which is why the count below is 1 and not 2.
    solution->add(nullptr);
    sources->add(solution.get());
    // Two references each: the one the test got from the making and the one the list added for
    // itself.
    EXPECT_EQ(CountOf(result), 2);
    EXPECT_EQ(CountOf(solution.get()), 2);
    // From here the solution alone keeps the result alive, and the lookup below still finds it.
    result->Release();
    ASSERT_EQ(solution->count(), 1);
    EXPECT_EQ(solution->GetDiamond(0), result);
    EXPECT_EQ(sources->item(0), solution.get());
    for (int i : {-1, 1, 1 << 30}) {
        EXPECT_EQ(solution->GetDiamond(i), nullptr) << i;
        EXPECT_EQ(sources->item(i), nullptr) << i;
    }
    // The holder keeps an algorithm alive and gives it back.
    auto* algorithm = new Silent;
    ServiceHolder* holder = ServiceHolder::make(algorithm);
    EXPECT_EQ(holder->algorithm(), algorithm);
    EXPECT_EQ(CountOf(algorithm), 2);
    holder->Release();
    EXPECT_EQ(CountOf(algorithm), 1);
    algorithm->Release();
    // No algorithm gives no holder, so a caller has to test the pointer before it uses the holder.
    EXPECT_EQ(ServiceHolder::make(nullptr), nullptr);
}

TEST(DiamondSourceMaking, ModelsAreNormalisedToSizeSix)
{
    struct Case {
        double size, scale;
    };
    // The scale is 6 / size. A size of 6 + 1e-9 would give about 1 - 1.7e-10, which the bound of
    // 1e-12 would reject, so a size this close to 6 must be taken as 6 and get exactly the scale
    // 1.
    const Case cases[] = {{3, 2}, {6, 1}, {6 + 1e-9, 1}, {12, 0.5}};
    ClassAppraiser appraiser;
    for (const Case& c : cases) {
        SourceCube cube(c.size, true);
        Held<DiamondSource> source(DiamondSource::make(&cube, 0, 1, &appraiser, &appraiser, nullptr, 10));
        ASSERT_TRUE(source);
        EXPECT_NEAR(source->placement().scale, c.scale, 1e-12) << c.size;
        auto* object = static_cast<DiamondObject*>(source->GetDiamondObject());
        EXPECT_NEAR(object->model()->size(), c.size * c.scale, 1e-8) << c.size;
        EXPECT_NE(object->model(), &cube);
        EXPECT_EQ(cube.size(), c.size);  // the caller's model is left alone
        EXPECT_FALSE(source->mirrored());
        // The upright cube needs no turn, so the spin is the identity, with w equal to 1.
        EXPECT_EQ(source->placement().spin.w, 1);
    }
}

TEST(DiamondSourceMaking, AFirstSideFacingDownGivesTheHalfTurnAndTheMirrorFlag)
{
    ClassAppraiser appraiser;
    SourceCube cube(6, false);
    Held<DiamondSource> source(DiamondSource::make(&cube, 0, 1, &appraiser, &appraiser, nullptr, 10));
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->mirrored());
    const SPIN& q = source->placement().spin;
    // w = 0 with x = 1 is the quaternion of a half turn about the x axis, the same turn a mirrored
    // form applies to its model.
    EXPECT_EQ(q.w, 0);
    EXPECT_EQ(q.x, 1);
    EXPECT_EQ(q.y, 0);
    EXPECT_EQ(q.z, 0);
    for (IDiamondObject* object : {source->GetDiamondObject(), source->GetDiamondBase(0)}) {
        POLYHEDRON* p = FormPolyhedron(object);
        EXPECT_GT(p->sides[0].plane.normal.z, 0);  // the form shows it upright
    }
    // Diamonds it makes carry the mirror too.
    Held<IDiamondObject> made(source->MakeDiamond(nullptr, nullptr, nullptr, 0, source->GetDiamondObject()));
    ASSERT_TRUE(made);
    EXPECT_TRUE(static_cast<DiamondObject*>(made.get())->mirrored());
}

TEST(DiamondSourceMaking, MaskZeroGivesNoParameters)
{
    ClassAppraiser appraiser;
    SetTableAndCrownRanges(appraiser);
    // Two ways to end up with no parameters: an appraiser with the mask 0, or a full mask without
    // the first appraiser that would supply ids and ranges.
    for (bool withAppraiser : {true, false}) {
        SourceCube cube(6, true);
        Held<DiamondSource> source(DiamondSource::make(&cube, withAppraiser ? 0 : 0xFFFF, 1,
                                                       withAppraiser ? &appraiser : nullptr, &appraiser, nullptr, 10));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->parameterCount(), 0);
        EXPECT_EQ(source->parameterId(0), 0);
        double lo = -1, hi = -1;
        EXPECT_FALSE(source->limits(&lo, &hi, 0));
        EXPECT_EQ(lo, -1);
        EXPECT_EQ(source->baseCount(), 1);
        double none = -1;
        EXPECT_TRUE(source->valuesFrom(&none, source->GetDiamondObject()));
        // Values are ignored without a list: a plain clone of the template.
        const double values[1] = {0.9};
        // Index 0 would be out of range with no parameters, yet the call does not fail on it,
        // because the lists are not looked at in this case.
        const int32_t indices[1] = {0};
        int32_t parametric = -1;
        Held<IDiamondObject> made(source->MakeDiamond(&parametric, values, indices, 1, source->GetDiamondBase(0)));
        if (!withAppraiser) {
            EXPECT_FALSE(made);  // the class check needs both appraisers
            continue;
        }
        ASSERT_TRUE(made);
        // 0.5 is the template's table, so the 0.9 went nowhere; the object is a new model all the
        // same, as the last check shows.
        EXPECT_EQ(ValueOf(DiamondModelOf(made.get()), 7), 0.5);
        EXPECT_EQ(parametric, 1);
        EXPECT_NE(DiamondModelOf(made.get()), DiamondModelOf(source->GetDiamondBase(0)));
    }
}

class RangedSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTableAndCrownRanges(appraiser);
        // Class 3 is the poorest grade the made diamonds may have. Both the id and the range of
        // each parameter come from the appraiser, so the ranges have to be set before this call.
        source.reset(DiamondSource::make(&cube, 0x07, 3, &appraiser, &appraiser, nullptr, 10));
        ASSERT_TRUE(source);
        ASSERT_EQ(source->parameterCount(), 2);
    }
    // Uses the checked call when a valid pointer or a check is given, otherwise the plain one,
    // which refuses by class itself. The caller owns what comes back and must release it; null
    // means refused.
    IDiamondObject* make(double table, int32_t* valid = nullptr, int32_t check = 0)
    {
        const double values[1] = {table};
        const int32_t indices[1] = {0};
        if (valid || check)
            return source->MakeDiamondChecked(nullptr, valid, values, indices, 1, source->GetDiamondObject(), check);
        return source->MakeDiamond(nullptr, values, indices, 1, source->GetDiamondObject());
    }

    ClassAppraiser appraiser;
    SourceCube cube{6, true};
    // Declared last and therefore destroyed first, while the appraiser and the cube it was made
    // from still exist.
    Held<DiamondSource> source;
};

TEST_F(RangedSource, ParametersComeWithTheirLimitsAndCurrentValues)
{
    EXPECT_EQ(source->parameterId(0), 7);
    EXPECT_EQ(source->parameterId(1), 3);
    double lo = 0, hi = 0;
    ASSERT_TRUE(source->limits(&lo, &hi, 1));
    EXPECT_EQ(lo, 0.5);
    EXPECT_EQ(hi, 0.8);
    for (int i : {-1, 2})
        EXPECT_FALSE(source->limits(&lo, &hi, i)) << i;
    EXPECT_EQ(source->parameterId(2), 0);
    // The values of the template in the order of the parameter ids, table first, then crown angle;
    // valuesFrom writes the same order for any engine object.
    EXPECT_EQ(source->currentValues(), (std::vector<double>{0.5, 0.6}));
    double values[2] = {};
    ASSERT_TRUE(source->valuesFrom(values, source->GetDiamondObject()));
    EXPECT_EQ(values[1], 0.6);

    Held<IDiamondObject> made(make(0.65));
    ASSERT_TRUE(made);
    EXPECT_EQ(ValueOf(DiamondModelOf(made.get()), 7), 0.65);
    EXPECT_EQ(ValueOf(DiamondModelOf(source->GetDiamondObject()), 7), 0.5);  // the template is left alone
}

TEST_F(RangedSource, TheClassCheckRefusesOrReportsGradesOutsideOneToTheClass)
{
    struct Case {
        int grade;
        bool valid;
    };
    const Case cases[] = {{0, false}, {1, true}, {3, true}, {4, false}};
    for (const Case& c : cases) {
        appraiser.grade = [&](DIAMOND_PRICE*) { return c.grade; };
        Held<IDiamondObject> refused(make(0.6));
        EXPECT_EQ(refused != nullptr, c.valid) << c.grade;
        // A marker that is neither 0 nor 1, so a flag that was written can be told from one left
        // alone.
        int32_t valid = 7;
        Held<IDiamondObject> reported(make(0.6, &valid, 1));
        // With a valid pointer and check set, a grade of 0 or 4 no longer costs the object: it is
        // made anyway and only the flag tells that it lies outside 1 to 3.
        EXPECT_TRUE(reported) << c.grade;
        EXPECT_EQ(valid, c.valid ? 1 : 0) << c.grade;
        valid = 7;
        Held<IDiamondObject> unchecked(make(0.6, &valid, 0));
        EXPECT_TRUE(unchecked);
        EXPECT_EQ(valid, 7);  // left alone without check
    }
}

TEST_F(RangedSource, BadTemplatesIndicesAndCutsGiveNothing)
{
    auto* foreign = new NotEngineObject;
    const double values[1] = {0.6};
    const int32_t indices[1] = {0};
    EXPECT_EQ(source->MakeDiamond(nullptr, values, indices, 1, foreign), nullptr);
    EXPECT_EQ(source->MakeDiamondChecked(nullptr, nullptr, values, indices, 1, nullptr, 1), nullptr);
    foreign->Release();
    // A source with two parameters takes the indices 0 and 1. The first index outside on either
    // side and a far one are refused by both calls.
    for (int32_t index : {-1, 2, 1 << 20}) {
        const int32_t bad[1] = {index};
        EXPECT_EQ(source->MakeDiamond(nullptr, values, bad, 1, source->GetDiamondObject()), nullptr) << index;
        EXPECT_EQ(source->MakeDiamondChecked(nullptr, nullptr, values, bad, 1, source->GetDiamondObject(), 1), nullptr);
    }
    EXPECT_EQ(source->MakeDiamond(nullptr, nullptr, indices, 1, source->GetDiamondObject()), nullptr);
    // A value the cut cannot take (the table written as the size, 0).
    appraiser.writeIds[7] = 1;
    ClassAppraiser& a = appraiser;
    SourceCube cube2(6, true);
    Held<DiamondSource> sizing(DiamondSource::make(&cube2, 0x01, 3, &a, &a, nullptr, 10));
    ASSERT_TRUE(sizing);
    const double zero[1] = {0};
    // Size 0 leaves the cut incorrect, and then there is no object at all; the checked call is
    // lenient about the class only.
    EXPECT_EQ(sizing->MakeDiamondChecked(nullptr, nullptr, zero, indices, 1, sizing->GetDiamondObject(), 1), nullptr);
    // 5 lies far outside the table's range of 0.4 to 0.7 and is still accepted, so the source
    // hands out the limits but does not clamp or refuse by them when it makes a diamond.
    const double five[1] = {5};
    Held<IDiamondObject> resized(sizing->MakeDiamond(nullptr, five, indices, 1, sizing->GetDiamondObject()));
    ASSERT_TRUE(resized);
    EXPECT_EQ(DiamondModelOf(resized.get())->size(), 5);
}

TEST_F(RangedSource, AStoredDataTemplateIsNotParametric)
{
    for (bool stored : {false, true}) {
        // Cloned, because the flag must not change on the source's own template. The object made
        // from the clone takes it over, so the test does not delete it.
        auto* model = static_cast<SourceCube*>(DiamondModelOf(source->GetDiamondObject())->cloneSelf());
        model->storedData = stored;
        Held<DiamondObject> templ(MakeDiamondObject(model, false));
        int32_t parametric = -1;
        Held<IDiamondObject> made(source->MakeDiamondChecked(&parametric, nullptr, nullptr, nullptr, 0, templ.get(), 0));
        ASSERT_TRUE(made);
        EXPECT_EQ(parametric, stored ? 0 : 1);
    }
}

namespace diamond_adapters_test {

// Variant 0 sets the table, 1 is refused, 2 makes the cut incorrect.
class ThreeVariants : public VariantSource {
public:
    int32_t count() override { return 3; }
    // The two ways a variant can drop out: index 1 reports failure itself, while index 2 changes
    // the size and leaves it to the source to notice that the cut is no longer correct.
    bool apply(DIAMOND_PRICE* diamond, int index) override
    {
        const double table = 0.45, size = 0;
        if (index == 0)
            return diamond->setValue(7, &table) != 0;
        if (index == 2)
            return diamond->setValue(1, &size) != 0;
        return false;
    }
    int32_t kind() override { return 1; }
    VariantSource* active(int) override { return this; }
};

}  // namespace diamond_adapters_test

TEST(DiamondSourceMaking, CorrectVariantsBecomeBases)
{
    ClassAppraiser appraiser;
    SetTableAndCrownRanges(appraiser);
    SourceCube cube(6, true);
    ThreeVariants variants;
    Held<DiamondSource> source(DiamondSource::make(&cube, 0x07, 3, &appraiser, &appraiser, &variants, 10));
    ASSERT_TRUE(source);
    // The template is base 0 and variant 0 becomes base 1; the other two variants leave no gap, so
    // an index of a base is not the index of its variant.
    ASSERT_EQ(source->baseCount(), 2);
    // The variant sets the table only, so the crown angle 0.6 is still the template's.
    EXPECT_EQ(*source->baseValues(1), (std::vector<double>{0.45, 0.6}));
    EXPECT_EQ(ValueOf(DiamondModelOf(source->GetDiamondBase(1)), 7), 0.45);
    EXPECT_EQ(*source->baseValues(0), source->currentValues());
    EXPECT_EQ(source->GetDiamondBase(2), nullptr);
    EXPECT_EQ(source->GetDiamondBase(-1), nullptr);
    EXPECT_EQ(source->baseValues(2), nullptr);
}
