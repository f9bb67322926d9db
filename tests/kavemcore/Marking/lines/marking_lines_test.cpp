// The burn lines of a marking from the template's form flags and lines.

#include "Marking/lines/MarkingLines.h"

#include "LineTestSupport.h"
#include "LoopTestSupport.h"
#include "Device/DrawLineTemplate.h"
#include "Diamond/CuttingRegistry.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/solution/Marking.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/GroupDefect.h"
#include "document/Inclusion.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/TerminalOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

namespace marking_lines_test {

using line_test::Rough;

class MarkingLines : public loop_test::EngineTest {};

// Two brilliants side by side in the box rough.
void AddTwoDiamonds(MARKING& marking)
{
    // The order of the positions fixes the numbering: the diamond at x = -1.5 becomes "Diamond 1"
    // and the one at x = 1.5 "Diamond 2".
    for (const DEVORU& at : {DEVORU(-1.5, 0, 0.1), DEVORU(1.5, 0, 0.1)}) {
        auto* diamond = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
        diamond->placement = BASIS(getIdentitySpin(), at, 0.3, 7);
        marking.addDiamond(diamond);
    }
}

// The set names; checks that flag 1 follows flags 2, 4, 16, 32 and that
// the summary sums the burned lines.
std::vector<std::string> CheckedNames(const LINE_SET_LIST& sets, const StringArray& names, int layers)
{
    // Sets and names run in parallel, name i belonging to set i. A mismatch is recorded without
    // stopping, so callers that index one by the other must check the sizes themselves.
    EXPECT_EQ(sets.count(), names.getCount());
    std::vector<std::string> got;
    for (int i = 0; i < names.getCount(); ++i)
        got.push_back(names.getString(i));
    double length = 0;
    for (int s = 0; s < sets.count(); ++s)
        for (int i = 0; i < sets.set(s)->lines.getCount(); ++i) {
            const auto& line = *static_cast<BURN_LINE*>(sets.set(s)->lines.get(i));
            // Flag 1 is the sum of the four reasons: flags of 3 (1 and 2) pass, 2 alone fails, and
            // so does 1 alone. Other bits, such as 8, may stand without it.
            EXPECT_EQ((line.flags & 1) != 0, (line.flags & (2 | 4 | 16 | 32)) != 0);
            if (!(line.flags & 1))
                length += abs(line.end - line.start);
        }
    // The comparison is on text, so the collected length must round to the same three decimals.
    // The count of 2 diamonds is fixed, which ties this helper to markings filled by
    // AddTwoDiamonds.
    char summary[96];
    std::snprintf(summary, sizeof summary, "Burned 2 diamonds and %i layers. Length %.3fmm.", layers, length);
    // The whole terminal is searched, so callers clear it before collecting; otherwise a summary
    // from the previous pass could satisfy the check.
    const std::vector<std::string> texts = loop_test::TerminalTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), summary), texts.end()) << summary;
    return got;
}

TEST_F(MarkingLines, DiamondSetsAreNamedPerTargetOrPerFormAndTheSummaryIsPrinted)
{
    Rough rough(MakeBoxPolyhedron(DEVORU(-4, -4, -3), DEVORU(4, 4, 4)));
    MARKING marking;
    AddTwoDiamonds(marking);
    DRAW_LINE_TEMPLATE record;
    // The test holds a reference to this object and gives it back with release() at the end, while
    // the record still exists.
    COUNTED_CALLBACK_LIST* values = record.runtimeObject();
    const int on = 1;
    // The same form lies 8 ids further on for the next diamond: culet form 2 for the first, 2 + 8
    // = 10 for the second.
    for (int id : {2, 6, 10})  // diamond 1: culet form, table plane; diamond 2: culet form
        ASSERT_EQ(values->setValue(id, PROPERTY_INT, &on), 0);

    // Both passes read the same three flags. Joined, the two forms of diamond 1 share one set,
    // giving two sets; separated, each form gets its own, giving three.
    for (int separate : {0, 1}) {
        SCOPED_TRACE(separate);
        ClearTerminal();
        LINE_SET_LIST sets;
        StringArray names;
        MARKING_LINE_OPTIONS options;
        options.separateSets = separate;
        // There is no bag here and the marking has no layers, hence the layer count of 0 in the
        // expected summary.
        const int answer = CollectMarkingLines(sets, names, marking, nullptr, *rough, *values, options);
        EXPECT_EQ(answer, 1);
        const std::vector<std::string> got = CheckedNames(sets, names, 0);
        const std::vector<std::string> expected =
            separate ? std::vector<std::string>{"Diamond 1 - Culet form", "Diamond 1 - Table plane",
                                                "Diamond 2 - Culet form"}
                     : std::vector<std::string>{"Diamond 1", "Diamond 2"};
        EXPECT_EQ(got, expected);
    }
    values->release();
}

TEMPLATE_LINE TemplateLine(const char* name, int targetKind, int target, int kind, int andFollowing = 0, int enabled = 1)
{
    // Target kinds are 0 for diamonds, 1 for layers and 2 for bounds. Target numbers count from
    // zero while the printed names count from one, so target 0 of kind 0 appears as "Diamond 1". A
    // name longer than the field is cut, but stays terminated.
    TEMPLATE_LINE line;
    std::snprintf(line.name, sizeof line.name, "%s", name);
    line.targetKind = targetKind;
    line.targetNumber = target;
    line.kind = kind;
    line.andFollowing = andFollowing;
    line.enabled = enabled;
    return line;
}

// The sample marking: a box rough, two diamonds, one layer, a bag with an
// inclusion just under the surface on the layer's middle plane, a group
// defect and a bound; template lines of all three kinds.
TEST_F(MarkingLines, TemplateLinesReachTheirTargetsAndTheSummaryCountsTheMarking)
{
    Rough rough(MakeBoxPolyhedron(DEVORU(-4, -4, -3), DEVORU(4, 4, 4)));
    MARKING marking;
    AddTwoDiamonds(marking);
    // The marking takes the layer, whereas the bound below is a local that reaches the collector
    // through the bag.
    auto* layer = new OBJECT_LAYER(rough.figure.get());
    // A plane holds the points where normal * p + d = 0, so d = 2.5 means z = -2.5 and d = 3 means
    // z = -3. The bound's negative values put it at z = 2 and 2.5 in the same way.
    layer->setPlane1(PLANE(DEVORU(0, 0, 1), 2.5));
    layer->setPlane2(PLANE(DEVORU(0, 0, 1), 3));
    marking.addLayer(layer);
    OBJECT_LAYER bound(rough.figure.get());
    bound.setPlane1(PLANE(DEVORU(0, 0, 1), -2));
    bound.setPlane2(PLANE(DEVORU(0, 0, 1), -2.5));
    GROUP_DEFECT defect;
    defect.addPoint(DEVORU(3, 3, 4));
    // The box spans z = -2.95 to -2.55 and so contains the layer's middle plane at -2.75. Its far
    // side at y = 3.95 is 0.05 from the rough's face at y = 4.
    std::unique_ptr<POLYHEDRON> body(MakeBoxPolyhedron(DEVORU(-0.2, 3.8, -2.95), DEVORU(0.2, 3.95, -2.55)));
    IInclusion* node = MakeNonConvexInclusion();
    AsPolyhedronInclusion(node)->setPolyhedron(body.get());
    auto inclusion = std::make_unique<INCLUSION_3D>();
    inclusion->setGeometry(node);
    BAG bag;
    bag.add(inclusion.get(), 0);
    bag.add(&defect, 0);
    // The bound is third in the bag yet is reported as "Bound 1": bounds are numbered among
    // themselves, not by their place in the bag.
    bag.add(&bound, 0);

    DRAW_LINE_TEMPLATE record;
    // Four of the seven lines yield sets. "Off" is disabled, and the two lines whose kind does not
    // suit their target add neither a set nor a name. "Culet" starts at diamond 1 and also reaches
    // diamond 2 through andFollowing, which makes five sets when separated.
    record.lines = {TemplateLine("Table", 0, 0, 95),
                    TemplateLine("Culet", 0, 0, 91, 1),  // and the later diamonds
                    TemplateLine("Off", 0, 1, 95, 0, 0),
                    TemplateLine("Middle", 1, 0, 108),
                    TemplateLine("Bound kind on a layer", 1, 0, 112),
                    TemplateLine("Layer kind on a bound", 2, 0, 108),
                    TemplateLine("Bound middle", 2, 0, 112)};
    COUNTED_CALLBACK_LIST* values = record.runtimeObject();
    for (int separate : {0, 1}) {
        SCOPED_TRACE(separate);
        ClearTerminal();
        LINE_SET_LIST sets;
        StringArray names;
        MARKING_LINE_OPTIONS options;
        // Source 2 selects the template lines; the test above leaves the default and gets its sets
        // from the form flags.
        options.source = 2;
        options.separateSets = separate;
        EXPECT_EQ(CollectMarkingLines(sets, names, marking, &bag, *rough, *values, options), 1);
        // The bound is not counted as a layer, so the summary says 1, but the length of its burned
        // lines is part of the total.
        const std::vector<std::string> got = CheckedNames(sets, names, 1);
        // This must stop the pass on a mismatch, because got[s] is indexed by set number below.
        ASSERT_EQ(sets.count(), static_cast<int>(got.size()));
        const std::vector<std::string> expected =
            separate ? std::vector<std::string>{"Diamond 1 - Table", "Diamond 1 - Culet", "Diamond 2 - Culet",
                                                "Layer 1 - Middle", "Bound 1 - Bound middle"}
                     : std::vector<std::string>{"Diamond 1", "Diamond 2", "Layer 1", "Bound 1"};
        EXPECT_EQ(got, expected);
        int nearInclusion = 0;
        for (int s = 0; s < sets.count(); ++s) {
            EXPECT_GT(sets.set(s)->lines.getCount(), 0) << got[s];
            for (int i = 0; i < sets.set(s)->lines.getCount(); ++i) {
                const auto& line = *static_cast<BURN_LINE*>(sets.set(s)->lines.get(i));
                // Searching backwards from position 0 is a prefix test, so it matches both "Bound
                // 1" and "Bound 1 - Bound middle".
                if (got[s].rfind("Bound 1", 0) == 0) {
                    EXPECT_NEAR(line.start.z, 2.25, 1e-9);  // the middle of the planes z = 2 and 2.5
                }
                if (got[s].rfind("Layer 1", 0) == 0) {
                    EXPECT_NEAR(line.start.z, -2.75, 1e-9);  // between z = -2.5 and -3
                    // Flag 2 marks a line near the inclusion. By the rule in CheckedNames such a
                    // line also carries flag 1 and is left out of the length.
                    nearInclusion += (line.flags & 2) != 0;
                }
            }
        }
        EXPECT_GT(nearInclusion, 0) << "the layer's line through the inclusion is flagged";
    }

    // A bound is reached by kind-112 lines whatever the source; a line of
    // target 1 without the flag reaches the second bound only.
    record.lines.push_back(TemplateLine("Second only", 2, 1, 112));
    // The bound's number counts from one against the zero-based target: number 1 meets "Bound
    // middle" (target 0) and number 2 "Second only" (target 1). Nothing targets number 3, so the
    // answer is 0 and no name is added. The line pushed after runtimeObject() must be visible
    // through the same values object.
    for (int number : {1, 2, 3}) {
        SCOPED_TRACE(number);
        LINE_SET_LIST sets;
        StringArray names;
        MARKING_LINE_OPTIONS options;
        EXPECT_EQ(CollectBoundLines(sets, names, bound, number, *rough, *values, options), number <= 2);
        ASSERT_EQ(names.getCount(), number <= 2 ? 1 : 0);
        if (number <= 2) {
            EXPECT_STREQ(names.getString(0), number == 1 ? "Bound middle" : "Second only");
        }
    }
    values->release();
    // The bag was given the addresses of objects this test owns, so it is emptied while they still
    // exist.
    bag.clear();
}

}  // namespace marking_lines_test
