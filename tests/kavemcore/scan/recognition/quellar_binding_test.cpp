#include "../modules/QuellarSetup.h"
#include "ScopedProgramDir.h"
#include "TerminalText.h"
#include "Geometry/Body.h"
#include "Geometry/base/Arrays.h"
#include "platform/Library.h"
#include "scan/recognition/QuellarBinding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::HasSubstr;

struct BOX_CALL {
    std::string title, text;
    int timeout = -1;
    int count = 0;
};
BOX_CALL gBox;

int RecordBox(const char* title, const char* text, int timeoutMs)
{
    gBox.title = title;
    gBox.text = text;
    gBox.timeout = timeoutMs;
    ++gBox.count;
    return 0;
}

// The stand-in library of a test program folder, registered as at start.
class QuellarBinding : public ::testing::Test {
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
    }
    void TearDown() override
    {
        SetRecognitionMessageBoxHook(nullptr);
        ClearQuellarEntries();
        vt_test::TakeTerminalText();
    }

    std::unique_ptr<vt_test::ScopedProgramDir> dir_;
    QUELLAR_SETUP* setup_ = nullptr;
    PLANE holder{DEVORU(0, 0, 1), -2.5};
};

TEST_F(QuellarBinding, WithoutLibraryPolishedShowsTheBoxAndTheOthersFailSilently)
{
    use("quellar-none");
    BODY body;
    EXPECT_FALSE(CallMakeQuellar(nullptr, nullptr, nullptr, body));
    EXPECT_EQ(gBox.count, 1);
    EXPECT_EQ(gBox.title, "Error !!!");
    EXPECT_EQ(gBox.text, "  Not load Quellar.so  \n");
    EXPECT_EQ(gBox.timeout, 0);
    HEART_FIT_RESULT result;
    EXPECT_FALSE(CallMakeNonConvexHeart(nullptr, 0, nullptr, 0, 0.1, 2, body, result));
    EXPECT_FALSE(CallMakeRoughPYH(nullptr, 0, holder, body));
    DEVORU2_ARRAY points;
    EXPECT_FALSE(CallFindFractVMKPix(1, 2, 3, 4, points));
    EXPECT_EQ(vt_test::TakeTerminalText(), "");
    EXPECT_EQ(gBox.count, 1);
}

TEST_F(QuellarBinding, RegisteredRoughEntryNeedsNoLookup)
{
    use("quellar-program");
    ASSERT_NE(setup_, nullptr);
    BODY body;
    const int items[3] = {};
    EXPECT_TRUE(CallMakeRoughPYH(items, 3, holder, body));
    EXPECT_EQ(body.sides.listSize, 6u);
    EXPECT_EQ(body.vertices.listSize, 8u);
    EXPECT_EQ(body.bones.listSize, 12u);
    EXPECT_EQ(setup_->roughCount, 3);
    EXPECT_EQ(setup_->holderOffset, -2.5);
    EXPECT_EQ(vt_test::TakeTerminalText(), "");
    // A call that gives no model still answers the entry's success.
    setup_->mode = QUELLAR_MODE_EMPTY;
    BODY empty;
    EXPECT_TRUE(CallMakeRoughPYH(items, 3, holder, empty));
    EXPECT_EQ(empty.sides.listSize, 0u);
}

TEST_F(QuellarBinding, RegisteredHeartEntryFillsTheResultRecord)
{
    use("quellar-program");
    ASSERT_NE(setup_, nullptr);
    BODY sample;
    const int items[3] = {};
    ASSERT_TRUE(CallMakeRoughPYH(items, 3, holder, sample));
    HEART_FIT_RESULT result;
    EXPECT_TRUE(CallMakeNonConvexHeart(items, 4, items, 99, 0.25, 2, sample, result));
    EXPECT_EQ(setup_->heartCount, 4);
    EXPECT_EQ(setup_->heartConstant, 2);
    EXPECT_EQ(setup_->heartTolerance, 0.25);
    EXPECT_TRUE(setup_->sampleIsModel);
    EXPECT_EQ(result.firstContour, 2);
    EXPECT_EQ(result.firstContourSet, 1);
    EXPECT_EQ(result.secondContour, 5);
    EXPECT_EQ(result.secondContourSet, 1);
    EXPECT_EQ(result.block[0], 1);
    EXPECT_EQ(result.block[4], 5);
    EXPECT_EQ(result.blockSet, 1);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.statusSet, 1);
    EXPECT_EQ(result.cutContours, (std::vector<int>{3, 4}));
    EXPECT_EQ(result.turnAngle, -12.5);
    EXPECT_EQ(result.wrongStart, 1);
    EXPECT_EQ(sample.sides.listSize, 6u);
    EXPECT_EQ(vt_test::TakeTerminalText(), "");
}

TEST_F(QuellarBinding, MissingEntryIsNamed)
{
    use("quellar-bare");
    BODY body;
    EXPECT_FALSE(CallMakeRoughPYH(nullptr, 0, holder, body));
    EXPECT_EQ(vt_test::TakeTerminalText(), "Not get 'makeRoughPYH' in Quellar.so\n");
    HEART_FIT_RESULT result;
    EXPECT_FALSE(CallMakeNonConvexHeart(nullptr, 0, nullptr, 0, 0.1, 2, body, result));
    EXPECT_EQ(vt_test::TakeTerminalText(), "");
}

TEST_F(QuellarBinding, PointSearchLeavesTheReportedPoints)
{
    use("quellar-bare");
    ASSERT_NE(setup_, nullptr);
    DEVORU2_ARRAY points;
    points.resize(7);
    setup_->pointCount = 3;
    setup_->pointsHeld = 5;
    EXPECT_TRUE(CallFindFractVMKPix(11, 22, 33, 44, points));
    ASSERT_EQ(points.count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(points.data[i].x, i);
        EXPECT_EQ(points.data[i].y, 10 + i);
    }
    EXPECT_EQ(setup_->first, 11);
    EXPECT_EQ(setup_->second, 22);
    EXPECT_EQ(setup_->third, 33);
    EXPECT_FALSE(setup_->fourthAsked);

    struct CASE {
        int count, held;
        bool ok;
        int left;
    };
    for (const CASE& c : {CASE{0, 3, true, 0}, CASE{-1, 3, false, 3}, CASE{4, 3, false, 3}}) {
        SCOPED_TRACE(c.count);
        points.resize(3);
        setup_->pointCount = c.count;
        setup_->pointsHeld = c.held;
        EXPECT_EQ(CallFindFractVMKPix(1, 2, 3, 4, points), c.ok);
        EXPECT_EQ(points.count, c.left);
    }
}

TEST_F(QuellarBinding, PolishedCallReadsTheWrittenModel)
{
    use("quellar-bare");
    ASSERT_NE(setup_, nullptr);
    BODY body;
    EXPECT_TRUE(CallMakeQuellar(nullptr, nullptr, nullptr, body));
    EXPECT_EQ(body.sides.listSize, 6u);
    EXPECT_EQ(body.bones.listSize, 12u);
    setup_->mode = QUELLAR_MODE_EMPTY;
    BODY none;
    EXPECT_FALSE(CallMakeQuellar(nullptr, nullptr, nullptr, none));
    EXPECT_EQ(vt_test::TakeTerminalText(), "");
    EXPECT_EQ(gBox.count, 0);
}

TEST_F(QuellarBinding, ThrowAndFaultAreReportedAndAFaultedLibraryIsNotCalledAgain)
{
    use("quellar-bare");
    ASSERT_NE(setup_, nullptr);
    BODY body;
    setup_->mode = QUELLAR_MODE_THROW;
    EXPECT_FALSE(CallMakeQuellar(nullptr, nullptr, nullptr, body));
    EXPECT_EQ(vt_test::TakeTerminalText(), "error in makeQuellar ( Quellar.so )\n");
    setup_->mode = QUELLAR_MODE_FAULT;
    DEVORU2_ARRAY points;
    EXPECT_FALSE(CallFindFractVMKPix(1, 2, 3, 4, points));
    EXPECT_EQ(vt_test::TakeTerminalText(), "error in findFractVMKPix ( Quellar.so )\n");
    setup_->mode = QUELLAR_MODE_MODEL;
    const int calls = setup_->calls;
    EXPECT_FALSE(CallMakeQuellar(nullptr, nullptr, nullptr, body));
    EXPECT_FALSE(CallFindFractVMKPix(1, 2, 3, 4, points));
    EXPECT_EQ(setup_->calls, calls);
    EXPECT_THAT(vt_test::TakeTerminalText(), HasSubstr("faulted before"));
}

}  // namespace
