// The stone recognition run through the stand-in recognition library: the
// holder plane check, the sample, rough and polished paths, the wrong-start
// warning, the side loops of the results and the start time.

#include "../ContourShapes.h"
#include "../modules/QuellarSetup.h"
#include "ScopedProgramDir.h"
#include "TerminalText.h"
#include "Geometry/Body.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/ParameterBag.h"
#include "mainlib/LinkList.h"
#include "platform/Library.h"
#include "scan/ContourPrism.h"
#include "scan/ModelBuildSettings.h"
#include "scan/recognition/QuellarBinding.h"
#include "scan/recognition/QuellarCall.h"
#include "scan/recognition/StoneRecognition.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace stone_recognition_test {

using ::testing::HasSubstr;

struct BOX_CALL {
    std::string title, text;
    int count = 0;
};
BOX_CALL gBox;

int RecordBox(const char* title, const char* text, int)
{
    gBox.title = title;
    gBox.text = text;
    ++gBox.count;
    return 0;
}

int SettingsFromStation(MODEL_BUILD_SETTINGS&, DISTORTION_MAP**) { return 1; }

// Runs in a program folder of the stand-in library, registered as at the
// start, with the warning box recorded.
class StoneRecognition : public ::testing::Test {
protected:
    void use(const char* folder)
    {
        dir_ = std::make_unique<vt_test::ScopedProgramDir>(std::string(QUELLAR_TEST_ROOT) + "/" + folder);
        RegisterQuellarExports();
        setup_ = LoadQuellarSetup();
        vt_test::TakeTerminalText();
    }
    void SetUp() override
    {
        ClearQuellarEntries();
        gBox = BOX_CALL();
        SetRecognitionMessageBoxHook(&RecordBox);
        previous_ = SetModelBuildSettingsSource(&SettingsFromStation);
    }
    void TearDown() override
    {
        SetModelBuildSettingsSource(previous_);
        SetRecognitionMessageBoxHook(nullptr);
        if (setup_)
            *setup_ = QUELLAR_SETUP();
        ClearQuellarEntries();
        vt_test::TakeTerminalText();
    }
    // The holder plane z = -0.5, and the shape.
    static void Fill(PARAMETER_BAG& bag, int shape, bool withOffset = true)
    {
        const double plane[4] = {0, 0, 1, 0.5};
        for (int k = 0; k < (withOffset ? 4 : 3); ++k)
            SetDoubleParameter(bag, plane[k], 28 + k);
        SetIntParameter(bag, shape, 0);
    }
    // Six named contours around the stone; their list. Closed inside the
    // photo, or open: up from its bottom edge and down to it again.
    void Contours(bool open = false)
    {
        const std::vector<PIXEL_POINT> closed = {{256, 100}, {106, 100}, {106, 456}, {406, 456}, {406, 100}, {257, 100}};
        const std::vector<PIXEL_POINT> arch = {{106, 511}, {106, 100}, {406, 100}, {406, 511}};
        for (int i = 0; i < 6; ++i) {
            contours_.push_back(contourshapes::MakeContour(open ? arch : closed, i * 0.5));
            contours_.back()->setName(("c" + std::to_string(i)).c_str());
            list_.add(contours_.back().get());
        }
    }

    std::unique_ptr<vt_test::ScopedProgramDir> dir_;
    QUELLAR_SETUP* setup_ = nullptr;
    MODEL_BUILD_SETTINGS_SOURCE previous_ = nullptr;
    std::vector<std::unique_ptr<CONTOUR>> contours_;
    LinkList list_;
};

TEST_F(StoneRecognition, WithoutTheHolderOffsetNothingRuns)
{
    use("quellar-program");
    ASSERT_NE(setup_, nullptr);
    for (const int shape : {0, 13, 21}) {
        SCOPED_TRACE(shape);
        PARAMETER_BAG bag;
        Fill(bag, shape, false);
        EXPECT_EQ(RecognizeStone(&list_, bag), nullptr);
        double start = 0;
        EXPECT_FALSE(GetDoubleParameter(bag, start, RECOGNITION_START_TIME));
        double plane[4];
        EXPECT_FALSE(ReadHolderPlane(bag, plane));
    }
    EXPECT_EQ(setup_->calls, 0);
    EXPECT_EQ(vt_test::TakeTerminalText(), "");
    PARAMETER_BAG bag;
    Fill(bag, 0);
    double plane[4] = {};
    ASSERT_TRUE(ReadHolderPlane(bag, plane));
    EXPECT_EQ(plane[2], 1);
    EXPECT_EQ(plane[3], 0.5);
}

TEST_F(StoneRecognition, SampleRunNeedsASample)
{
    use("quellar-program");
    PARAMETER_BAG bag;
    Fill(bag, 21);
    EXPECT_EQ(RecognizeStone(&list_, bag), nullptr);
    EXPECT_EQ(vt_test::TakeTerminalText(), "Error: need sample !!!\n");
    // An int under id 2 is no sample either.
    SetIntParameter(bag, 4096, PARAMETER_SAMPLE_MODEL);
    EXPECT_EQ(RecognizeStone(&list_, bag), nullptr);
    EXPECT_EQ(vt_test::TakeTerminalText(), "Error: need sample !!!\n");
    double start = 0;
    EXPECT_FALSE(GetDoubleParameter(bag, start, RECOGNITION_START_TIME));
    EXPECT_EQ(setup_->calls, 0);
}

TEST_F(StoneRecognition, WrongStartIsShownAndASmallFitIsRefused)
{
    use("quellar-program");
    ASSERT_NE(setup_, nullptr);
    Contours();
    POLYHEDRON cube;
    {
        BODY body;
        const int items[1] = {};
        PLANE holder(DEVORU(0, 0, 1), 0);
        ASSERT_TRUE(CallMakeRoughPYH(items, 0, holder, body));
        std::unique_ptr<POLYHEDRON> made(BodyToPolyhedron(body));
        made->copyTo(cube);
    }
    struct CASE {
        double angle;
        const char* text;
    };
    for (const CASE& c : {CASE{0, "Incorrect starting stone position.\n Please turn motor right on 0 degree and rescan. \n"},
                          CASE{-30, "Incorrect starting stone position.\n Please turn motor left on 30 degree and rescan. \n"}}) {
        SCOPED_TRACE(c.angle);
        gBox = BOX_CALL();
        setup_->turnAngle = c.angle;
        PARAMETER_BAG bag;
        Fill(bag, 21);
        bag.setAddress(PARAMETER_SAMPLE_MODEL, &cube);
        SetDoubleParameter(bag, 0.125, 23);
        // The stand-in answers the cube: 6 sides are too few.
        EXPECT_EQ(RecognizeStone(&list_, bag), nullptr);
        EXPECT_EQ(gBox.count, 1);
        EXPECT_EQ(gBox.title, "Warning !");
        EXPECT_EQ(gBox.text, c.text);
        EXPECT_EQ(setup_->heartCount, 6);
        EXPECT_EQ(setup_->heartConstant, 2);
        EXPECT_EQ(setup_->heartTolerance, 0.125);
        double start = 0;
        EXPECT_TRUE(GetDoubleParameter(bag, start, RECOGNITION_START_TIME));
        // The library's contours 2, 5, 3 and 4 by name.
        EXPECT_EQ(vt_test::TakeTerminalText(), "select1: c2 \nselect2: c5 \ncut c3 \ncut c4 \n");
    }
    // Without a box (a batch run) the warning goes to the terminal; an
    // index outside the list prints nothing.
    SetRecognitionMessageBoxHook(nullptr);
    list_.removeAt(5);
    list_.removeAt(4);
    setup_->turnAngle = 12;
    PARAMETER_BAG bag;
    Fill(bag, 21);
    bag.setAddress(PARAMETER_SAMPLE_MODEL, &cube);
    EXPECT_EQ(RecognizeStone(&list_, bag), nullptr);
    EXPECT_EQ(vt_test::TakeTerminalText(),
              "Warning ! Incorrect starting stone position.\n Please turn motor right on 12 degree and rescan. \n"
              "select1: c2 \ncut c3 \n");
}

TEST_F(StoneRecognition, SampleFitGivesTheModelAndItsReport)
{
    use("quellar-program");
    ASSERT_NE(setup_, nullptr);
    setup_->heartSides = 10;
    setup_->heartTilted = true;
    POLYHEDRON sample;
    {
        BODY body;
        const int items[1] = {};
        ASSERT_TRUE(CallMakeRoughPYH(items, 0, PLANE(DEVORU(0, 0, 1), 0), body));
        std::unique_ptr<POLYHEDRON> made(BodyToPolyhedron(body));
        made->copyTo(sample);
    }
    for (const bool withReport : {false, true}) {
        SCOPED_TRACE(withReport);
        PARAMETER_BAG bag, report;
        Fill(bag, 21);
        bag.setAddress(PARAMETER_SAMPLE_MODEL, &sample);
        if (withReport)
            bag.setAddress(PARAMETER_REPORT_BAG, &report);
        std::unique_ptr<POLYHEDRON> model(RecognizeStone(nullptr, bag));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->sideCount, 12);
        EXPECT_EQ(model->vertexCount, 20);
        // Back in the library's placement: the bottom at y = 0, the top at
        // y = -1.
        double low = 1e9, high = -1e9;
        for (int v = 0; v < model->vertexCount; ++v) {
            low = std::min(low, model->vertices[v].y);
            high = std::max(high, model->vertices[v].y);
        }
        EXPECT_NEAR(low, -1, 1e-12);
        EXPECT_NEAR(high, 0, 1e-12);
        for (const int id : {38, 39, 80, 81}) {
            int v = -1;
            EXPECT_TRUE(GetIntParameter(bag, v, id)) << id;
            EXPECT_EQ(v, 0);
        }
        EXPECT_EQ(report.entries().empty(), !withReport);
    }
    vt_test::TakeTerminalText();
}

TEST_F(StoneRecognition, RoughRunWithoutSilhouettesStillAsksTheLibrary)
{
    use("quellar-program");
    ASSERT_NE(setup_, nullptr);
    CONTOUR open;  // status 0: not used
    list_.add(&open);
    PARAMETER_BAG bag;
    Fill(bag, 13);
    setup_->roughCount = -1;
    std::unique_ptr<POLYHEDRON> model(RecognizeStone(&list_, bag));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(setup_->roughCount, 0);
    EXPECT_EQ(setup_->holderOffset, 0.5);
    EXPECT_EQ(model->sideCount, 6);
    for (int s = 0; s < model->sideCount; ++s)
        EXPECT_LE(model->sides[s].loop[0], model->sides[s].loop[1]) << s;
    double start = 0;
    EXPECT_FALSE(GetDoubleParameter(bag, start, RECOGNITION_START_TIME));
    // Without the simplification module the model stays as it is.
    EXPECT_THAT(vt_test::TakeTerminalText(), HasSubstr("Tessane.so"));

    // Silhouettes give their outlines, the unused contour none.
    Contours(true);
    setup_->readItems = true;
    setup_->calls = 0;
    std::unique_ptr<POLYHEDRON> outlined(RecognizeStone(&list_, bag));
    ASSERT_NE(outlined, nullptr);
    EXPECT_EQ(setup_->roughCount, 6);
    EXPECT_GT(setup_->roughPoints, 6 * 3);
    EXPECT_GT(setup_->roughDistance, 0);
    vt_test::TakeTerminalText();

    // Without settings from the station nothing is asked; a call without a
    // model gives none.
    SetModelBuildSettingsSource(nullptr);
    setup_->calls = 0;
    EXPECT_EQ(RecognizeStone(&list_, bag), nullptr);
    EXPECT_EQ(setup_->calls, 0);
    SetModelBuildSettingsSource(&SettingsFromStation);
    setup_->mode = QUELLAR_MODE_EMPTY;
    EXPECT_EQ(RecognizeStone(&list_, bag), nullptr);
    EXPECT_EQ(setup_->calls, 1);
    vt_test::TakeTerminalText();
}

TEST_F(StoneRecognition, PolishedRunGivesTheCubeAndTheReportOnlyWithItsBag)
{
    use("quellar-program");
    ASSERT_NE(setup_, nullptr);
    Contours(true);
    for (const bool withReport : {false, true}) {
        SCOPED_TRACE(withReport);
        PARAMETER_BAG bag, report;
        Fill(bag, 1);
        if (withReport)
            bag.setAddress(PARAMETER_REPORT_BAG, &report);
        else
            SetIntParameter(bag, 1234, PARAMETER_REPORT_BAG);  // an int is no report bag
        std::unique_ptr<POLYHEDRON> model(RecognizeStone(&list_, bag));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->sideCount, 6);
        EXPECT_EQ(model->boneCount, 12);
        EXPECT_EQ(model->vertexCount, 8);
        double start = 0;
        EXPECT_TRUE(GetDoubleParameter(bag, start, RECOGNITION_START_TIME));
        EXPECT_EQ(report.entries().empty(), !withReport);
    }
    // A failing library gives no model.
    setup_->mode = QUELLAR_MODE_EMPTY;
    PARAMETER_BAG bag;
    Fill(bag, 0);
    EXPECT_EQ(RecognizeStone(&list_, bag), nullptr);
    vt_test::TakeTerminalText();
}

TEST(StoneRecognitionLoops, RotateAndNormalise)
{
    uint16_t loop[4] = {5, 3, 7, 5};
    RotateSideLoop(loop);
    EXPECT_EQ(std::vector<uint16_t>(loop, loop + 4), (std::vector<uint16_t>{3, 7, 5, 3}));
    uint16_t two[3] = {1, 2, 1};
    RotateSideLoop(two);
    EXPECT_EQ(std::vector<uint16_t>(two, two + 3), (std::vector<uint16_t>{2, 1, 2}));

    // Sides of class 0, 9, 10 and 11 start at their larger index, the
    // others at their smaller one.
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1, 2, 3, 7, 6, 2,
                                     3, 0, 4, 7, 3, 4, 5, 6, 7, 4, 0xFFFF};
    POLYHEDRON cube(loops);
    for (int i = 0; i < 8; ++i)
        cube.vertices[i] = DEVORU(i == 1 || i == 2 || i == 5 || i == 6, i == 2 || i == 3 || i == 6 || i == 7, i >= 4);
    cube.computeSidePlanes();
    BODY body;
    PolyhedronToBody(cube, body);
    const int classes[6] = {0, 1, 0x209, 6, 10, 11};
    int k = 0;
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        s->key = classes[k++];
    std::unique_ptr<POLYHEDRON> model(NormalizeSideLoops(body));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->sideCount, 6);
    for (int s = 0; s < 6; ++s) {
        const uint16_t* l = model->sides[s].loop;
        const int c = classes[s] & 0xFF;
        if (c == 0 || c == 9 || c == 10 || c == 11)
            EXPECT_GE(l[0], l[1]) << s;
        else
            EXPECT_LE(l[0], l[1]) << s;
        EXPECT_EQ(l[SideLoopLength(l) - 1], l[0]) << s;
    }
    BODY empty;
    EXPECT_EQ(NormalizeSideLoops(empty), nullptr);
}

}  // namespace stone_recognition_test
