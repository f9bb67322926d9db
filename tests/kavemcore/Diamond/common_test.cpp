// What every built-in cut does alike: a sound solid, records that read
// back, an STL export an outside checker accepts, and blocks of NaN or
// infinity refused without harm.

#include "BuiltinCutChecks.h"
#include "RandomWalk.h"
#include "Diamond/BaguetteCut.h"
#include "Diamond/BrilliantCut2.h"
#include "Diamond/BuiltinCut.h"
#include "Diamond/ElongatedBrilliants.h"
#include "Diamond/EmeraldCut.h"
#include "Diamond/HeartCut.h"
#include "Diamond/OctagonBrilliants.h"
#include "Diamond/PrinceCut.h"
#include "Diamond/Princess3sCut.h"
#include "Diamond/RadiantCut.h"
#include "GeometryModels/BrilliantCut.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace cutcheck;

namespace {

struct CutCase {
    std::string name;
    std::function<DIAMOND_PRICE*()> make;
    bool framed;  // commands 4 and 3
};

void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<CutCase> Cases()
{
    return {
        {"Pear", [] { return new PEAR_CUT(); }, false},
        {"Marquise", [] { return new MARQUISE_CUT(); }, false},
        {"Oval", [] { return new OVAL_CUT(); }, false},
        {"Heart", [] { return new HEART_CUT(); }, false},
        {"Emerald", [] { return new EMERALD_CUT(); }, true},
        {"SquareEmerald", [] { return new SQUARE_EMERALD_CUT(); }, true},
        {"Baguette", [] { return new BAGUETTE_CUT(); }, true},
        {"SquareBaget", [] { return new SQUARE_BAGET_CUT(); }, true},
        {"Radiant", [] { return new RADIANT_CUT(); }, true},
        {"SquareRadiant", [] { return new SQUARE_RADIANT_CUT(); }, true},
        {"Princess3s", [] { return new PRINCESS_3S_CUT(); }, true},
        {"Prince", [] { return new PRINCE_CUT(); }, false},
        {"Happy8", [] { return new HAPPY8_CUT(); }, false},
        {"Flanders", [] { return new FLANDERS_CUT(); }, false},
    };
}

class EveryCut : public ::testing::TestWithParam<CutCase> {
protected:
    void SetUp() override
    {
        prototype_.reset(GetParam().make());
        model_.reset(prototype_->cloneSelf());
    }
    // Some parameter moved off its default, so that a read is seen.
    static void Change(DIAMOND_PRICE& model)
    {
        double crown = 0.66;
        model.setValueById(3, &crown);
        double size = 7.25;
        model.setValueById(1, &size);
    }
    std::unique_ptr<DIAMOND_PRICE> prototype_;
    std::unique_ptr<DIAMOND_PRICE> model_;
};

TEST_P(EveryCut, DefaultIsAClosedPlanarSolid)
{
    EXPECT_EQ(model_->isCorrect(), 1);
    ExpectSoundSolid(*model_, model_->size());
    EXPECT_GT(model_->mass(), 0);
}

TEST_P(EveryCut, ChangedShapeStaysPlanar)
{
    Change(*model_);
    ASSERT_EQ(model_->isCorrect(), 1);
    model_->recalculate();
    ExpectSoundSolid(*model_, model_->size());
}

TEST_P(EveryCut, RecordReadsBackEqual)
{
    Change(*model_);
    model_->recalculate();
    auto stream = WriteRecord(*model_);
    std::unique_ptr<DIAMOND_PRICE> reader(prototype_->cloneSelf());
    ReadRecord(*reader, *stream);
    reader->recalculate();
    EXPECT_DOUBLE_EQ(reader->size(), model_->size());
    auto again = WriteRecord(*reader);
    EXPECT_EQ(std::vector<unsigned char>(again->data(), again->data() + again->size()),
              std::vector<unsigned char>(stream->data(), stream->data() + stream->size()));
    EXPECT_DOUBLE_EQ(reader->volume(), model_->volume());
}

class FramedCut : public EveryCut {};

TEST_P(FramedCut, FramedFormReadsBackEqual)
{
    Change(*model_);
    MEMORY_STREAM out(256);
    EXPECT_EQ(model_->command(4, &out, 0), model_.get());
    std::unique_ptr<DIAMOND_PRICE> reader(prototype_->cloneSelf());
    MEMORY_STREAM in(out.size());
    in.write(out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(reader->command(3, &in, static_cast<int>(out.size())), reader.get());
    EXPECT_EQ(in.readPosition(), out.size());
    auto* a = dynamic_cast<BUILTIN_CUT*>(model_.get());
    auto* b = dynamic_cast<BUILTIN_CUT*>(reader.get());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(std::vector<double>(a->block(), a->block() + a->blockCount()),
              std::vector<double>(b->block(), b->block() + b->blockCount()));
    EXPECT_DOUBLE_EQ(b->size(), 7.25);
    // A header announcing no section leaves the model.
    MEMORY_STREAM empty(8);
    empty.writeSectionSizes(0, nullptr);
    std::unique_ptr<DIAMOND_PRICE> untouched(prototype_->cloneSelf());
    untouched->command(3, &empty, 4);
    EXPECT_DOUBLE_EQ(untouched->size(), 6.0);
}

TEST_P(EveryCut, StlExportPassesAnOutsideCheck)
{
    ExpectAdmeshAgrees(*model_);
}

TEST_P(EveryCut, NonFiniteParametersAreRefusedAndRebuildSafely)
{
    for (double bad : {kNaN, kInf, -kInf}) {
        for (int id : {1, 3, 4, 7, 10, 2}) {
            std::unique_ptr<DIAMOND_PRICE> model(prototype_->cloneSelf());
            double v = bad;
            if (!model->setValueById(id, &v)) {
                continue;
            }
            EXPECT_EQ(model->isCorrect(), 0) << "id " << id << " value " << bad;
            model->recalculate();
        }
    }
}

// The bytes of the model's record: its block, size and values.
std::vector<unsigned char> RecordBytes(DIAMOND_PRICE& model)
{
    const auto stream = WriteRecord(model);
    return {stream->data(), stream->data() + stream->size()};
}

// Every built-in cut, the two brilliants too: each id the model reads,
// written with values that are no number or far out of any cut's range.
// A write is refused, the record and every value as they were, or taken
// with a stone that is still valid; non-finite values and sizes of zero or
// below are always refused.
TEST(EveryBuiltinCut, AWriteThatLeavesNoValidStoneIsRefusedAndTheStoneKept)
{
    std::vector<CutCase> cuts = Cases();
    cuts.push_back({"Brilliant", [] { return new BRILLIANT_CUT(); }, false});
    cuts.push_back({"Brilliant2", [] { return new BRILLIANT_CUT2(); }, false});
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double values[] = {kNaN, inf, -inf, -1e6, -2.4, -0.5, 0, 0.5, 2.4, 1e6};
    for (const CutCase& cut : cuts) {
        SCOPED_TRACE(cut.name);
        std::unique_ptr<DIAMOND_PRICE> prototype(cut.make());
        ASSERT_EQ(prototype->isCorrect(), 1);
        int refused = 0;
        int taken = 0;
        for (int id = 1; id < 512; ++id) {
            double start = 0;
            if (!prototype->getValue(id, &start))
                continue;
            for (double v : values) {
                SCOPED_TRACE("id " + std::to_string(id) + " = " + std::to_string(v));
                std::unique_ptr<DIAMOND_PRICE> model(prototype->cloneCutting());
                const std::vector<unsigned char> before = RecordBytes(*model);
                const int answer = model->setValue(id, &v);
                if (!std::isfinite(v) || (id == DIAMOND_PARAMETER_SIZE && v <= 0)) {
                    EXPECT_EQ(answer, 0);
                }
                if (answer == 0) {
                    ++refused;
                    EXPECT_EQ(RecordBytes(*model), before);
                    double back = 0;
                    ASSERT_EQ(model->getValue(id, &back), 1);
                    EXPECT_EQ(back, start);
                } else {
                    ++taken;
                    EXPECT_EQ(model->isCorrect(), 1);
                }
            }
        }
        EXPECT_GT(refused, 0);
        EXPECT_GT(taken, 0);
    }
}

// Writes that would leave a stone of no mass, or of a mass that is no
// number, are refused with one line and the stone as it was.
TEST(EveryBuiltinCut, AWriteThatWouldLeaveNoMassIsRefusedWithOneLine)
{
    struct Case {
        const char* name;
        std::function<DIAMOND_PRICE*()> make;
        int id;
        double value;
    };
    const Case cases[] = {
        {"Baguette", [] { return new BAGUETTE_CUT(); }, 37, -0.5},
        {"Baguette", [] { return new BAGUETTE_CUT(); }, DIAMOND_PARAMETER_SIZE, 1e300},
        {"Brilliant", [] { return new BRILLIANT_CUT(); }, DIAMOND_PARAMETER_SIZE, 1e300},
        {"Heart", [] { return new HEART_CUT(); }, DIAMOND_PARAMETER_SIZE, 1e200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " id " + std::to_string(c.id));
        std::unique_ptr<DIAMOND_PRICE> prototype(c.make());
        std::unique_ptr<DIAMOND_PRICE> model(prototype->cloneSelf());
        const std::vector<unsigned char> before = RecordBytes(*model);
        cutwalk::CountedLines lines;
        EXPECT_EQ(model->setValue(c.id, &c.value), 0);
        EXPECT_EQ(lines.count(), 1);
        EXPECT_NE(cutwalk::CountedLines::last().find("refused"), std::string::npos) << cutwalk::CountedLines::last();
        EXPECT_EQ(RecordBytes(*model), before);
        model->recalculate();
        EXPECT_GT(model->mass(), 0);
    }
}

// A random walk of 1,000 writes per parameter on every built-in cut
// leaves no taken write with a mass of zero or below or no number.
TEST(EveryBuiltinCut, ARandomWalkOfWritesLeavesNoStoneWithoutMass)
{
    std::vector<CutCase> cuts = Cases();
    cuts.push_back({"Brilliant", [] { return new BRILLIANT_CUT(); }, false});
    cuts.push_back({"Brilliant2", [] { return new BRILLIANT_CUT2(); }, false});
    unsigned seed = 472;
    for (const CutCase& cut : cuts) {
        SCOPED_TRACE(cut.name);
        std::unique_ptr<DIAMOND_PRICE> prototype(cut.make());
        std::vector<int> ids;
        for (int id = 1; id < 512; ++id) {
            double v = 0;
            if (prototype->getValue(id, &v))
                ids.push_back(id);
        }
        const cutwalk::WalkResult walk = cutwalk::WalkParameters(*prototype, ids, 1000, seed++);
        EXPECT_EQ(walk.firstFault, "");
        EXPECT_GT(walk.taken, 0);
        EXPECT_GT(walk.refused, 0);
    }
}

// Values written together reach a valid stone whose first value alone
// would leave none: a crown height the default crown angle cannot give,
// with the flatter crown that gives it. Alone the height is refused;
// together, in that order, both are taken.
TEST(EveryBuiltinCut, ValuesWrittenTogetherAreTakenWhateverTheirOrder)
{
    BRILLIANT_CUT prototype;
    std::unique_ptr<DIAMOND_PRICE> built(prototype.cloneSelf());
    const int32_t ids[] = {5, 3};
    const double values[] = {0.09, 20 * M_PI / 180};
    std::unique_ptr<DIAMOND_PRICE> alone(built->cloneSelf());
    EXPECT_EQ(alone->setValue(ids[0], &values[0]), 0);
    std::unique_ptr<DIAMOND_PRICE> model(built->cloneSelf());
    ASSERT_EQ(model->setValues(ids, values, 2), 1);
    EXPECT_EQ(model->isCorrect(), 1);
    EXPECT_NEAR(Get(*model, ids[0]), values[0], 1e-12);
    EXPECT_DOUBLE_EQ(Get(*model, ids[1]), values[1]);
    // A value no order makes valid is refused; an id the cut does not
    // know is passed over.
    const int32_t more[] = {2, 9999};
    const double far[] = {-0.5, 1};
    std::unique_ptr<DIAMOND_PRICE> kept(built->cloneSelf());
    EXPECT_EQ(kept->setValues(more, far, 2), 0);
    EXPECT_EQ(kept->isCorrect(), 1);
    const double fair[] = {0.03, 1};
    EXPECT_EQ(kept->setValues(more, fair, 2), 1);
    EXPECT_DOUBLE_EQ(Get(*kept, 2), 0.03);
}

std::vector<CutCase> FramedCases()
{
    std::vector<CutCase> framed;
    for (CutCase& c : Cases()) {
        if (c.framed) {
            framed.push_back(std::move(c));
        }
    }
    return framed;
}

std::string CaseName(const ::testing::TestParamInfo<CutCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cuts, EveryCut, ::testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Cuts, FramedCut, ::testing::ValuesIn(FramedCases()), CaseName);

}  // namespace
