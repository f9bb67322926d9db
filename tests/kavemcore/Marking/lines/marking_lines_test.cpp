// The burn lines of a marking from the template's form flags.

#include "Marking/lines/MarkingLines.h"

#include "LineTestSupport.h"
#include "LoopTestSupport.h"
#include "Device/DrawLineTemplate.h"
#include "Diamond/CuttingRegistry.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/solution/Marking.h"
#include "document/DiamondStorage.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/TerminalOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace marking_lines_test {

using line_test::Rough;

class MarkingLines : public loop_test::EngineTest {};

TEST_F(MarkingLines, DiamondSetsAreNamedPerTargetOrPerFormAndTheSummaryIsPrinted)
{
    Rough rough(MakeBoxPolyhedron(DEVORU(-4, -4, -3), DEVORU(4, 4, 4)));
    MARKING marking;
    for (const DEVORU& at : {DEVORU(-1.5, 0, 0.1), DEVORU(1.5, 0, 0.1)}) {
        auto* diamond = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
        diamond->placement = BASIS(getIdentitySpin(), at, 0.3, 7);
        marking.addDiamond(diamond);
    }
    DRAW_LINE_TEMPLATE record;
    for (int id : {2, 6, 10})  // diamond 1: culet form, table plane; diamond 2: culet form
        record.flags[id / 32] |= 1u << (id % 32);
    COUNTED_CALLBACK_LIST* values = record.runtimeObject();

    for (int separate : {0, 1}) {
        SCOPED_TRACE(separate);
        ClearTerminal();
        LINE_SET_LIST sets;
        StringArray names;
        MARKING_LINE_OPTIONS options;
        options.separateSets = separate;
        const int answer = CollectMarkingLines(sets, names, marking, nullptr, *rough, *values, options);
        EXPECT_EQ(answer, 1);
        ASSERT_EQ(sets.count(), names.getCount());
        std::vector<std::string> got;
        for (int i = 0; i < names.getCount(); ++i)
            got.push_back(names.getString(i));
        const std::vector<std::string> expected =
            separate ? std::vector<std::string>{"Diamond 1 - Culet form", "Diamond 1 - Table plane",
                                                "Diamond 2 - Culet form"}
                     : std::vector<std::string>{"Diamond 1", "Diamond 2"};
        EXPECT_EQ(got, expected);
        double length = 0;
        for (int s = 0; s < sets.count(); ++s)
            for (int i = 0; i < sets.set(s)->lines.getCount(); ++i) {
                const auto& line = *static_cast<BURN_LINE*>(sets.set(s)->lines.get(i));
                EXPECT_EQ((line.flags & 1) != 0, (line.flags & (2 | 4 | 16 | 32)) != 0);
                if (!(line.flags & 1))
                    length += abs(line.end - line.start);
            }
        char summary[96];
        std::snprintf(summary, sizeof summary, "Burned 2 diamonds and 0 layers. Length %.3fmm.", length);
        const std::vector<std::string> texts = loop_test::TerminalTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), summary), texts.end()) << summary;
    }
    values->release();
}

}  // namespace marking_lines_test
