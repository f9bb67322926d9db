/*
 * Bodies and contour silhouettes go into a model builder, which intersects them pair by pair and
 * hands the resulting models to a callback. A test makes the builder and calls step() until it
 * answers 1; meanwhile events and the delivery callback write names, progress, messages and
 * volumes into the Record that gRun points to, and the test compares these afterwards. gRun must
 * therefore point to a live Record whenever a listener can fire. Further tests cover what
 * surrounds the builder: the parameters for a contour's body, the order of the inputs, the stored
 * form of a body and the object queue.
 */
#include "scan/ContourModel.h"

#include "../LoopTestSupport.h"
#include "ContourShapes.h"

#include "Device/StationState.h"
#include "Photo/ZoomSystem.h"
#include "mainlib/StationState.h"
#include "Geometry/polyhedron/FaceMesh.h"
#include "document/Contour.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/MemoryStream.h"
#include "document/PropertySet.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/EngineError.h"
#include "mainlib/Events.h"
#include "mainlib/LinkList.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace contour_model_test {

using Bytes = std::vector<uint8_t>;

Bytes Written(OBJECT& object)
{
    MEMORY_STREAM out(64);
    object.write(out);
    return Bytes(out.data(), out.data() + out.size());
}

void ReadBytesInto(OBJECT& object, const Bytes& bytes)
{
    // The extra byte keeps the stream's size above zero for an empty record. Nothing rewinds
    // between write and read, so the helper relies on reading to start at the front.
    MEMORY_STREAM in(bytes.size() + 1);
    if (!bytes.empty())
        in.write(bytes.data(), static_cast<int>(bytes.size()));
    object.read(in);
}

// The box [-1, 1] x [0, 2] x [0, 2] moved by dx along x.
FaceMesh* BoxMesh(double dx)
{
    // The count names four corners while the list holds five points, the first repeated to close
    // the outline. The prism reaches 1 to either side of the outline's plane, which makes the box
    // 2 x 2 x 2 with volume 8.
    CONTOUR_POLYGON square;
    square.count = 4;
    square.points = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2), DEVORU2(0, 0)};
    BASIS placement;
    placement.shift = DEVORU(dx, 0, 0);
    FaceMesh* mesh = MakeEmptyFaceMesh();
    EXPECT_TRUE(InitContourPrism(*mesh, placement, square, 1, nullptr));
    return mesh;
}

BODY_OBJECT* Box(int k)
{
    auto* body = new BODY_OBJECT(BoxMesh(0.1 * k));
    body->setName(("B" + std::to_string(k)).c_str());
    return body;
}

double Volume(const POLYHEDRON& p)
{
    std::unique_ptr<FaceMesh> mesh(MakeFaceMesh(p));
    return mesh->volume();
}

using contourshapes::Chain;

// A closed contour seen at angle a, traced as photos are: up the right,
// across the top, down the left.
std::unique_ptr<CONTOUR> MakeContour(const std::vector<PIXEL_POINT>& corners, double a, const char* name)
{
    auto c = contourshapes::MakeContour(corners, a);
    c->setName(name);
    return c;
}

// The silhouette of the box |X|, |Y| <= h standing on the photo's bottom
// edge up to row 250, seen at angle a.
std::unique_ptr<CONTOUR> BoxSilhouette(double a, double h, const char* name)
{
    // A square of half side h turned by a has the half width h(|cos a| + |sin a|) in the picture.
    // For h = 80 at 30 degrees that is about 109.3, so the columns are 146 and 365.
    const double w = h * (std::fabs(std::cos(a)) + std::fabs(std::sin(a)));
    const auto left = static_cast<int16_t>(std::lround(255.5 - w)),
               right = static_cast<int16_t>(std::lround(255.5 + w));
    return MakeContour({{right, 511}, {right, 250}, {left, 250}, {left, 511}}, a, name);
}

struct Record {
    std::vector<std::string> pairs;  // "first+second" per intersection
    std::vector<int> progress;       // value 3 after each intersection
    std::vector<std::string> messages;
    std::vector<std::pair<int, double>> models;  // index, volume
    // Deliver needs the running builder to cancel it from inside a delivery.
    CONTOUR_MODEL_BUILDER* builder = nullptr;
    // The default -1 never equals a number of models, so nothing is cancelled.
    int cancelAfter = -1;  // cancel once this many models came
    PROPERTY_SET* values = nullptr;
};
// The callbacks are plain functions that ignore their context argument, so they find the current
// record here. NextIntersectNumber swaps the pointer for a while to keep its own pairs apart.
Record* gRun = nullptr;

void OnPair(void*, void* argument)
{
    // The event's argument is a list of the two bodies, first and second. Their names are copied
    // into a string at once, so the record does not depend on how long the bodies live.
    auto* both = static_cast<LinkList*>(argument);
    gRun->pairs.push_back(std::string(both->get(0)->getName()) + "+" + both->get(1)->getName());
}

void OnPairDone(void*, void*)
{
    // The -1 stays when there is no value set or the value cannot be read, so a missing progress
    // value shows up in the list.
    int32_t v = -1;
    if (gRun->values)
        gRun->values->getValue(3, PROPERTY_INT, &v);
    gRun->progress.push_back(v);
}

void OnMessage(void*, const char* event, void* data)
{
    // The data pointer is read as text only after the event's name has matched.
    if (std::string(event) == "message")
        gRun->messages.push_back(static_cast<const char*>(data));
}

int Deliver(void*, POLYHEDRON* model, int index)
{
    // The volume is taken during the call and the model's pointer is not kept. This callback
    // answers 0, whereas the one in ClosedModelFromSixSilhouettes answers 1 and its test owns the
    // model afterwards.
    gRun->models.emplace_back(index, Volume(*model));
    // The model just added is already counted, so cancelAfter = 1 cancels within the first
    // delivery.
    if (static_cast<int>(gRun->models.size()) == gRun->cancelAfter)
        gRun->builder->cancel();
    return 0;
}

class ContourModel : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The record is in place before the listeners are registered, and TearDown removes them
        // before clearing the pointer, so no callback meets a null gRun.
        gRun = &run;
        AddEventListener(EVENT_MODEL_PAIR, this, &OnPair);
        AddEventListener(EVENT_MODEL_PAIR_DONE, this, &OnPairDone);
        RegisterMainThreadHandler(this, &OnMessage);
    }
    void TearDown() override
    {
        RemoveEventListener(EVENT_MODEL_PAIR, this);
        RemoveEventListener(EVENT_MODEL_PAIR_DONE, this);
        UnregisterMainThreadHandler(this);
        gRun = nullptr;
        EngineTest::TearDown();
    }

    // Builds over the objects to the end; answers the steps taken.
    int Build(const std::vector<OBJECT*>& objects, int preview, uint32_t flags = 0, int frameMode = 0,
              COUNTED_CALLBACK_LIST* values = nullptr)
    {
        PtrArray in;
        for (OBJECT* o : objects)
            in.add(o);
        // The builder is kept in the record, not in a local variable, so that Deliver can reach it
        // while step() runs.
        run.builder =
            MakeContourModelBuilder(in, &Deliver, nullptr, preview, 4.0, frameMode, nullptr, flags, this, values);
        int steps = 0;
        // The bound turns a builder that never finishes into a failed state check instead of a
        // hanging test. The step that answers 1 is not counted.
        while (run.builder->step() != 1 && steps < 1000)
            ++steps;
        EXPECT_EQ(run.builder->state, 4);
        delete run.builder;
        run.builder = nullptr;
        return steps;
    }

    Record run;
};

// The counter value the builder gives its next intersection: the name of a
// delivered pair's body read back through a third input.
int NextIntersectNumber()
{
    Record probe;
    Record* saved = gRun;
    // The probe's pairs go to a record of its own, leaving the test's record as it was. The pair
    // listener must already be registered, so this works only inside a running fixture.
    gRun = &probe;
    PtrArray in;
    in.add(Box(0));
    in.add(Box(0));
    in.add(Box(0));
    CONTOUR_MODEL_BUILDER* b = MakeContourModelBuilder(in, nullptr, nullptr, 0, 4.0, 0, nullptr, 0, nullptr, nullptr);
    while (b->step() != 1) {
    }
    delete b;
    gRun = saved;
    // Pairs: B0+B0, then B0+Intersect n; the second is Intersect n + 1.
    const std::string& second = probe.pairs.at(1);
    // Three inputs need two intersections, which use up n and n + 1. If the second pair reads
    // "B0+Intersect 7", the next build starts at 9.
    return std::stoi(second.substr(second.rfind(' ') + 1)) + 2;
}

TEST_F(ContourModel, OneInputIsDeliveredOnceWithoutIntersecting)
{
    Build({Box(0)}, 0);
    EXPECT_TRUE(run.pairs.empty());
    ASSERT_EQ(run.models.size(), 1u);
    EXPECT_EQ(run.models[0].first, 0);
    EXPECT_NEAR(run.models[0].second, 8, 1e-9);
    ASSERT_FALSE(run.messages.empty());
    // In these tests the number in the message is the count of inputs plus one.
    EXPECT_EQ(run.messages[0], "Make model 2");
}

TEST_F(ContourModel, PlansPairTheInputsAndDeliverTheirModels)
{
    struct CASE {
        const char* name;
        int inputs;
        int preview;
        std::vector<std::vector<std::string>> pairs;  // per pair: names, "I<k>" the k-th intersection
        std::vector<std::pair<int, double>> models;
    };
    // Box k spans x in [-1 + 0.1k, 1 + 0.1k]: n boxes from 1 share 2.1 - 0.1n.
    const CASE cases[] = {
        {"two", 2, 0, {{"B1", "B2"}}, {{0, 4 * 1.9}}},
        {"four", 4, 0, {{"B1", "B2"}, {"B3", "B4"}, {"I1", "I2"}}, {{0, 4 * 1.7}}},
        {"six, preview 3",
         6,
         3,
         {{"B1", "B2"}, {"B3", "B4"}, {"I1", "I2"}, {"B5", "B6"}, {"I3", "I4"}},
         {{0, 4 * 1.7}, {1, 4 * 1.5}}},
    };
    for (const CASE& c : cases) {
        // The numbers run on from build to build, so the start is measured afresh right before
        // each case. The record is reset only afterwards.
        const int next = NextIntersectNumber();
        run = Record();
        std::vector<OBJECT*> boxes;
        for (int k = 1; k <= c.inputs; ++k)
            boxes.push_back(Box(k));
        Build(boxes, c.preview);
        ASSERT_EQ(run.pairs.size(), c.pairs.size()) << c.name;
        for (size_t i = 0; i < c.pairs.size(); ++i) {
            std::string want;
            for (const std::string& n : c.pairs[i]) {
                if (!want.empty())
                    want += "+";
                // "I<k>" counts from one within this build: with next = 9, "I3" becomes "Intersect
                // 11".
                want += n[0] == 'I' ? "Intersect " + std::to_string(next + std::stoi(n.substr(1)) - 1) : n;
            }
            EXPECT_EQ(run.pairs[i], want) << c.name << " pair " << i;
        }
        ASSERT_EQ(run.models.size(), c.models.size()) << c.name;
        // With a preview of 3 the first model is I3, the common part of boxes 1 to 4, which spans
        // x from -0.6 to 1.1 and has volume 4 * 1.7. The final model follows with index 1.
        for (size_t i = 0; i < c.models.size(); ++i) {
            EXPECT_EQ(run.models[i].first, c.models[i].first) << c.name;
            EXPECT_NEAR(run.models[i].second, c.models[i].second, 1e-9) << c.name;
        }
        EXPECT_EQ(run.messages.back(), "Make model " + std::to_string(c.inputs + 1)) << c.name;
    }
}

TEST_F(ContourModel, ProgressValueIsTheLogOfWhatIsLeft)
{
    auto* values = new PROPERTY_SET;
    // The test holds a reference of its own, so the values outlive the builder. The count of 1
    // checked at the end shows that the builder gave back whatever it took.
    values->addRef();
    values->addInt(3, "progress", -1);
    run.values = values;
    std::vector<OBJECT*> boxes;
    for (int k = 1; k <= 6; ++k)
        boxes.push_back(Box(k));
    Build(boxes, 0, 0, 0, values);
    // Left after each pairing: 4, 3, 2, 1, 0.
    EXPECT_EQ(run.progress, (std::vector<int>{2, 2, 1, 1, 0}));
    EXPECT_EQ(values->references(), 1);
    values->release();
}

TEST_F(ContourModel, DeletedAndForeignInputsAreSkipped)
{
    auto contour = MakeContour({{300, 511}, {300, 300}, {200, 300}, {200, 511}}, 0, "gone");
    OBJECT plain;
    auto* figure = new POLYHEDRON_ENTRY(FaceMeshToPolyhedron(std::unique_ptr<FaceMesh>(BoxMesh(0)).get()));
    figure->placed->placement.shift = DEVORU(0.5, 0, 0);
    PtrArray in;
    for (OBJECT* o : std::vector<OBJECT*>{Box(1), &plain, contour.get(), figure})
        in.add(o);
    run.builder = MakeContourModelBuilder(in, &Deliver, nullptr, 0, 4.0, 0, nullptr, 0, this, nullptr);
    // The contour dies after the builder has taken its inputs but before the first step, so the
    // builder has to notice a deletion in between. The plain object is of a kind it cannot turn
    // into a body.
    contour.reset();
    while (run.builder->step() != 1) {
    }
    delete run.builder;
    delete figure;
    // Box 1 and the figure moved by 0.5 share x in [-0.5, 1.1].
    ASSERT_EQ(run.pairs.size(), 1u);
    EXPECT_EQ(run.pairs[0], "B1+Body");
    ASSERT_EQ(run.models.size(), 1u);
    EXPECT_NEAR(run.models[0].second, 4 * 1.6, 1e-9);
}

// Values whose reads of the intersection's finish throw.
class ThrowingValues final : public COUNTED_CALLBACK_LIST {
public:
    int getValue(int id, int, void*) override
    {
        // Only the read of value 2 throws. Other reads answer 1 without touching the output, so
        // the failure comes in the middle of an intersection and not at its start.
        if (id == 2)
            throw _ErrorState(ERROR_STREAM);
        return 1;
    }
    int setValue(int, int, const void*) override { return 0; }
};

TEST_F(ContourModel, AThrowingIntersectionKeepsTheFirstBody)
{
    auto* values = new ThrowingValues;
    values->addRef();
    Build({Box(1), Box(5)}, 0, 0, 0, values);
    values->release();
    ASSERT_EQ(run.models.size(), 1u);
    // Volume 8 is the whole of B1. A completed intersection with B5 would have left x from -0.5 to
    // 1.1, a volume of 6.4.
    EXPECT_NEAR(run.models[0].second, 8, 1e-9);
    const std::vector<std::string> lines = loop_test::TerminalTexts();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("Critical Error in model building.") == 0; }),
              lines.end());
}

TEST_F(ContourModel, CancelKeepsFirstBodiesAndStopsLaterDeliveries)
{
    // Cancelled before the start: every pairing keeps its first body.
    PtrArray in;
    for (int k = 1; k <= 4; ++k)
        in.add(Box(k));
    run.builder = MakeContourModelBuilder(in, &Deliver, nullptr, 0, 4.0, 0, nullptr, 0, this, nullptr);
    // Cancelling does not cut the plan short: the three pairings of four inputs are still
    // announced and a model is still delivered, but it is B1 uncut with volume 8.
    run.builder->cancel();
    while (run.builder->step() != 1) {
    }
    EXPECT_EQ(run.builder->state, 4);
    delete run.builder;
    EXPECT_EQ(run.pairs.size(), 3u);
    ASSERT_EQ(run.models.size(), 1u);
    EXPECT_NEAR(run.models[0].second, 8, 1e-9);

    // Cancelled at the preview's delivery: no final model.
    run = Record();
    // Deliver cancels while the preview is being handed over. The remaining pairings still run,
    // which makes five for six inputs, yet the final model is held back.
    run.cancelAfter = 1;
    std::vector<OBJECT*> boxes;
    for (int k = 1; k <= 6; ++k)
        boxes.push_back(Box(k));
    Build(boxes, 3);
    ASSERT_EQ(run.models.size(), 1u);
    EXPECT_NEAR(run.models[0].second, 4 * 1.7, 1e-9);
    EXPECT_EQ(run.pairs.size(), 5u);
}

struct SETTING_GUARD {
    // The pointer is declared before the saved copy and is therefore initialised first; the other
    // way round, the copy would read through an unset pointer.
    explicit SETTING_GUARD(const char* key) : value(static_cast<int32_t*>(RegistryValue(key))), saved(*value) {}
    ~SETTING_GUARD() { *value = saved; }
    int32_t* value;
    int32_t saved;
};

TEST_F(ContourModel, SixBoxSilhouettesIntersectIntoTheCommonPartOfTheirBodies)
{
    SETTING_GUARD findHolder("findHolder");
    *findHolder.value = 1;
    double* row = static_cast<double*>(RegistryValue("CurrentHolder"));
    const std::vector<double> saved(row, row + 4);
    const double holder[4] = {0, 0, 1, 200};  // the plane z = -200, the stone above it
    SetHolderPlane(holder);
    PLANE plane;
    GetHolderPlane(&plane);

    std::vector<std::unique_ptr<CONTOUR>> contours;
    std::vector<OBJECT*> objects;
    for (int k = 0; k < 6; ++k) {
        // The views are 30 degrees apart, which spreads the six over a half turn. The vector of
        // contours owns them, while the builder's input holds bare pointers.
        contours.push_back(BoxSilhouette(k * M_PI / 6, 80, ("view " + std::to_string(k)).c_str()));
        objects.push_back(contours.back().get());
    }
    // The reference: the first body cut by every plane of the others and
    // by the holder plane.
    const double offsets[3] = {0, 0, 0};
    std::unique_ptr<FaceMesh> common;
    for (const auto& c : contours) {
        std::unique_ptr<FaceMesh> body(MakeContourBody(*c, offsets, 4.0, 3, 1, nullptr, nullptr, &plane));
        ASSERT_TRUE(body);
        if (!common) {
            common = std::move(body);
            continue;
        }
        // Cutting by side planes gives the common part only because each body is convex, and so is
        // the part of space inside all of its planes. The cut makes a new mesh from the old one
        // before reset frees the old.
        for (int j = 0; j < body->ns; ++j)
            common.reset(CutFaceMeshByPlane(*common, body->sides[j].plane));
    }
    common.reset(CutFaceMeshByPlane(*common, plane));
    const double want = common->volume();
    ASSERT_GT(want, 0);
    for (int i = 0; i < common->nv; ++i)
        EXPECT_GE(common->vertices[i].z, -200 - 1e-9);

    // The flags 3 and the frame mode 1 repeat those given to MakeContourBody above; with others
    // the two volumes would not be comparable.
    Build(objects, 0, 3, 1);
    ASSERT_EQ(run.models.size(), 1u);
    EXPECT_NEAR(run.models[0].second, want, 1e-9 * want);
    SetHolderPlane(saved.data());
}

TEST_F(ContourModel, ClosedModelFromSixSilhouettes)
{
    std::vector<std::unique_ptr<CONTOUR>> contours;
    PtrArray in;
    for (int k = 0; k < 6; ++k) {
        contours.push_back(BoxSilhouette(k * M_PI / 6, 60, "v"));
        in.add(contours.back().get());
    }
    POLYHEDRON* model = nullptr;
    // A lambda without captures converts to the plain callback type, so the model leaves through
    // the context pointer. Answering 1 goes with the test taking the polyhedron over.
    auto keep = [](void* out, POLYHEDRON* p, int) {
        *static_cast<POLYHEDRON**>(out) = p;
        return 1;
    };
    CONTOUR_MODEL_BUILDER* b = MakeContourModelBuilder(in, keep, &model, 0, 4.0, 1, nullptr, 0, nullptr, nullptr);
    while (b->step() != 1) {
    }
    delete b;
    ASSERT_TRUE(model);
    std::unique_ptr<POLYHEDRON> owned(model);
    std::unique_ptr<FaceMesh> mesh(MakeFaceMesh(*model));
    EXPECT_NE(CheckFaceMesh(*mesh, MESH_CHECK_EULER | MESH_CHECK_LOOP_INDICES | MESH_CHECK_BONE_SIDES, 0), 256);
    EXPECT_GT(mesh->volume(), 0);
}

TEST_F(ContourModel, ContoursOfSixtyPointsOrFewerAreRemoved)
{
    // The chain visits each corner once: 21 points up the right side, 19 more across and 20 more
    // down make 60. One column more in width gives 61, the smallest contour that is kept.
    auto sixty = MakeContour({{219, 511}, {219, 491}, {200, 491}, {200, 511}}, 0, "short");
    auto sixtyOne = MakeContour({{220, 511}, {220, 491}, {200, 491}, {200, 511}}, 0, "long");
    ASSERT_EQ(sixty->points.size(), 60u);
    ASSERT_EQ(sixtyOne->points.size(), 61u);
    EXPECT_EQ(MakeContourBody(*sixty, nullptr, 4.0, 0, 1, nullptr, nullptr, nullptr), nullptr);
    std::unique_ptr<FaceMesh> built(MakeContourBody(*sixtyOne, nullptr, 4.0, 0, 1, nullptr, nullptr, nullptr));
    EXPECT_TRUE(built);
    const std::vector<std::string> lines = loop_test::TerminalTexts();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Contour short was removed from model"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Contour long was removed from model"), lines.end());
}

TEST_F(ContourModel, DashedLineFlagsAndFrames)
{
    auto stone = MakeContour({{300, 511}, {300, 300}, {200, 300}, {200, 511}}, 0, "stone");
    PROPERTY_SET values;
    values.addBool(28, "dashed", true);
    values.addInt(29, "row", 480);
    // Bit 19 is one of the always-set 0xF0000; the limit shows in yMax.
    struct CASE {
        uint32_t F;
        bool limit;
    };
    // The two flag words differ only in 0x4000. Without it the bottom margin is cut to 511, with
    // it the margin stays at 1536; the dashed row 480 is taken in both cases.
    for (const CASE& c : {CASE{0x8002, true}, CASE{0xC002, false}}) {
        CONTOUR_BODY_PARAMS p;
        FillContourBodyParams(p, 4, 1000, nullptr, nullptr, 10, 0.5, c.F, 0, *stone, &values, nullptr);
        EXPECT_EQ(p.windowBottom, 480) << c.F;
        EXPECT_EQ(p.flags & 0xF0000u, 0xF0000u) << c.F;
        EXPECT_EQ(p.margins[3], c.limit ? 511 : 1536) << c.F;
    }
    const CAMERA_FRAME frame = CurrentCameraFrame();
    for (int mode : {0, 1, 2, 3}) {
        CONTOUR_BODY_PARAMS p;
        FillContourBodyParams(p, 4, 1000, nullptr, &frame, 10, 0.5, 0, mode, *stone, nullptr, nullptr);
        // The odd modes drop the camera frame, and the even ones pass on the very pointer they
        // were given.
        EXPECT_EQ(p.cameraFrame, mode == 1 || mode == 3 ? nullptr : &frame) << mode;
    }
    // With "findHolder" the line needs the holder below the frame, which
    // the station without a zoom cannot tell.
    {
        SETTING_GUARD findHolder("findHolder");
        *findHolder.value = 1;
        CONTOUR_BODY_PARAMS p;
        FillContourBodyParams(p, 4, 1000, nullptr, nullptr, 10, 0.5, 0x8002, 0, *stone, &values, nullptr);
        EXPECT_EQ(p.windowBottom, KEY_UNSET);
        EXPECT_EQ(p.margins[3], 1536);
    }
    // At the bottom row: reported and ignored.
    PROPERTY_SET low;
    low.addBool(28, "dashed", true);
    low.addInt(29, "row", 511);
    CONTOUR_BODY_PARAMS p;
    FillContourBodyParams(p, 4, 1000, nullptr, nullptr, 10, 0.5, 0, 0, *stone, &low, nullptr);
    EXPECT_EQ(p.windowBottom, KEY_UNSET);
    const std::vector<std::string> lines = loop_test::TerminalTexts();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Dashed line is lower than bottom of contour (green frame) stone"),
              lines.end());
}

// A zoom system that answers value 61 alone.
class Zoom61 final : public COUNTED_CALLBACK_LIST {
public:
    explicit Zoom61(double v) : v_(v) {}
    int getValue(int id, int type, void* out) override
    {
        // Other requests are refused with 1 and leave the output untouched, so this class supports
        // no other setting of the zoom.
        if (id != 61 || type != PROPERTY_DOUBLE)
            return 1;
        *static_cast<double*>(out) = v_;
        return 0;
    }

private:
    double v_;
};

TEST_F(ContourModel, WithFindHolderTheDashedLineNeedsTheHolderBelowTheFrame)
{
    SETTING_GUARD findHolder("findHolder");
    *findHolder.value = 1;
    double* row = static_cast<double*>(RegistryValue("CurrentHolder"));
    const std::vector<double> savedHolder(row, row + 4);
    double* magnification = static_cast<double*>(RegistryValue("GeneralMagn"));
    const double savedMagnification = *magnification;
    double savedSize = 0, savedRatio = 1;
    GetCameraPixelSize(&savedSize, &savedRatio);
    // This reference keeps the earlier zoom system alive while the test ones replace it. It may be
    // null, and it is released only after the system has been put back.
    COUNTED_CALLBACK_LIST* savedZoom = AcquireZoomSystem();

    // The holder top at z = -200 on the camera's axis: picture row
    // (1 + 200) / 2 = 100.5 against the third frame's bottom 0.99, pixel 1.
    const double holder[4] = {0, 0, 1, 200};
    SetHolderPlane(holder);
    *magnification = 1;
    SetCameraPixelSize(1, 1);
    auto stone = MakeContour({{300, 511}, {300, 300}, {200, 300}, {200, 511}}, 0, "stone");
    PROPERTY_SET values;
    values.addBool(28, "dashed", true);
    values.addInt(29, "row", 480);
    for (const double v : {0.0, 500.0}) {
        auto* zoom = new Zoom61(v);
        SetZoomSystem(zoom);
        // With value 0 the holder lies below the frame and the dashed row counts. With 500 it does
        // not, so the row stays unset and the margin keeps 1536.
        const bool below = v == 0;
        EXPECT_EQ(HolderBelowFrame(), below) << v;
        CONTOUR_BODY_PARAMS p;
        FillContourBodyParams(p, 4, 1000, nullptr, nullptr, 10, 0.5, 0x8002, 0, *stone, &values, nullptr);
        EXPECT_EQ(p.windowBottom, below ? 480 : KEY_UNSET) << v;
        EXPECT_EQ(p.margins[3], below ? 511 : 1536) << v;
    }
    SetZoomSystem(savedZoom);
    if (savedZoom)
        savedZoom->release();
    SetCameraPixelSize(savedSize, savedRatio);
    *magnification = savedMagnification;
    SetHolderPlane(savedHolder.data());
}

TEST(ContourModelOrder, SpreadTakesTheRightAngledViewSecond)
{
    OBJECT a, parallel, right;
    std::vector<DEVORU> d = {DEVORU(1, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0)};
    std::vector<OBJECT*> objects = {&a, &parallel, &right};
    // The directions and the objects run in parallel by index. Against the first view the products
    // are 1 for the parallel one and 0 for the right-angled one, and the smaller product comes
    // first.
    OrderBySpread(d, objects);
    EXPECT_EQ(objects, (std::vector<OBJECT*>{&a, &right, &parallel}));

    // By contours: the smallest chain area first (swapped with the front),
    // then the view across it before the one nearly along it.
    auto across = MakeContour({{350, 511}, {350, 300}, {150, 300}, {150, 511}}, M_PI / 2, "across");
    auto along = MakeContour({{400, 511}, {400, 300}, {100, 300}, {100, 511}}, 0.1, "along");
    auto narrow = MakeContour({{300, 511}, {300, 300}, {200, 300}, {200, 511}}, 0, "narrow");
    EXPECT_LT(ContourChainArea(*narrow), ContourChainArea(*along));
    // The area is height times width in pixel steps: 511 - 300 = 211 by 300 - 200 = 100. By the
    // same measure the others have 42200 and 63300, so the narrow contour leads.
    EXPECT_EQ(ContourChainArea(*narrow), 211 * 100);
    // The bar is the dot product of the two directions, which vanishes for views at 0 and 90
    // degrees.
    EXPECT_NEAR(ContourViewDirection(narrow.get()) | ContourViewDirection(across.get()), 0, 1e-12);
    LinkList source;
    source.add(across.get());
    source.add(nullptr);
    source.add(along.get());
    source.add(narrow.get());
    PtrArray out;
    OrderContoursForModel(out, source);
    // The null entry is dropped, leaving three of four. After the narrow contour, the view at 0.1
    // radians comes last because its product with the first is about 0.995.
    ASSERT_EQ(out.getCount(), 3);
    EXPECT_EQ(out.get(0), narrow.get());
    EXPECT_EQ(out.get(1), across.get());
    EXPECT_EQ(out.get(2), along.get());
}

TEST(BodyObject, RecordWithoutAndWithAMesh)
{
    BODY_OBJECT empty;
    MEMORY_STREAM sizing(16);
    EXPECT_EQ(Written(empty), (Bytes{0x43, 0x48, 0x53, 0x30, 4, 0, 0, 0, 0x42, 0x6F, 0x64, 0x79, 0, 0, 0, 0}));
    EXPECT_EQ(empty.getSize(sizing), 16);
    EXPECT_EQ(empty.getType(), 0x1200);
    EXPECT_STREQ(empty.getTypeName(), "Body");

    BODY_OBJECT full(BoxMesh(0.25));
    full.setName("Intersect 7");
    const Bytes bytes = Written(full);
    EXPECT_EQ(static_cast<int>(bytes.size()), full.getSize(sizing));
    BODY_OBJECT back;
    ReadBytesInto(back, bytes);
    EXPECT_STREQ(back.getName(), "Intersect 7");
    ASSERT_TRUE(back.mesh);
    EXPECT_NEAR(back.mesh->volume(), 8, 1e-12);
    EXPECT_EQ(Written(back), bytes);
    // This read goes into a body that already has a mesh and must replace it without leaving a
    // trace in the bytes.
    ReadBytesInto(back, Written(back));
    EXPECT_EQ(Written(back), bytes);

    // Every cut short throws the stream error and keeps name and mesh.
    const FaceMesh* mesh = back.mesh.get();
    // Each proper prefix is tried, the empty one included. The mesh is compared by pointer, so
    // rebuilding an equal mesh would fail too: a read may change the body only once the whole
    // record has arrived.
    for (size_t n = 0; n < bytes.size(); ++n) {
        try {
            ReadBytesInto(back, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)));
            ADD_FAILURE() << n << " bytes read";
        } catch (const _ErrorState& e) {
            EXPECT_EQ(e.code, 0x100300u) << n;
        }
        EXPECT_EQ(back.mesh.get(), mesh) << n;
        EXPECT_STREQ(back.getName(), "Intersect 7") << n;
    }
    // A record without a mesh replaces the mesh.
    ReadBytesInto(back, Written(empty));
    EXPECT_EQ(back.mesh, nullptr);
}

TEST(ObjectQueue, PositionsAndDeletedObjects)
{
    OBJECT_QUEUE queue;
    OBJECT a, b, c;
    auto* gone = new OBJECT;
    queue.insert(&a, 0);
    // A position past the end appends. The steps give a; a, b; a, gone, b; and finally c, a, gone,
    // b.
    queue.insert(&b, 5);
    queue.insert(gone, 1);
    queue.insert(&c, 0);
    delete gone;
    // A deleted object leaves its slot behind as null, so the places of the others do not shift.
    EXPECT_EQ(queue.count(), 4);
    std::vector<OBJECT*> popped;
    OBJECT* o = nullptr;
    // The answer of pop tells whether there was an entry, not whether the object is alive; a loop
    // that stopped at a null object would miss b.
    while (queue.pop(o))
        popped.push_back(o);
    EXPECT_EQ(popped, (std::vector<OBJECT*>{&c, &a, nullptr, &b}));
    EXPECT_EQ(FindLinkTo(&queue, &a), nullptr);
    EXPECT_EQ(queue.pop(o), 0);
}

TEST(ObjectQueue, HeldObjectsTakeTheirPlacesWithoutALink)
{
    OBJECT_QUEUE queue;
    OBJECT a, held;
    queue.insert(&a, 0);
    // A held entry has no link through which the queue could learn of a deletion, so the object
    // has to live until it is popped.
    queue.insertHeld(&held, 0);
    queue.insertHeld(nullptr, 5);
    EXPECT_EQ(FindLinkTo(&queue, &held), nullptr);
    EXPECT_NE(FindLinkTo(&queue, &a), nullptr);
    std::vector<OBJECT*> popped;
    OBJECT* o = nullptr;
    while (queue.pop(o))
        popped.push_back(o);
    EXPECT_EQ(popped, (std::vector<OBJECT*>{&held, &a, nullptr}));
    EXPECT_EQ(FindLinkTo(&queue, &a), nullptr);
}

}  // namespace contour_model_test
