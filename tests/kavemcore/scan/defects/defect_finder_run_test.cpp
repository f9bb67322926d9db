// The defect finder run over block sets of prepared photos: its layers of
// chains across blocks, the pruning and naming of links, the names of the
// combined defects, the spreads and the end of the task.
#include "scan/defects/DefectFinderRun.h"

#include "LinkBlocks.h"

#include "CubePolyhedron.h"
#include "PreparedAreas.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "scan/defects/DefectChains.h"
#include "scan/defects/DefectFinderObjects.h"

#include "../../optimise/TerminalCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace defect_finder_run_test {
using namespace link_blocks;

// Block sets of link blocks; the photos have flags 0, so acquisition
// leaves their prepared areas alone.
struct FinderSet {
    FinderSet() : set(new DF_BLOCK_SET) { set->addRef(); }
    ~FinderSet() { set->release(); }
    DF_PHOTO_BLOCK* add(LinkBlock& block, const char* name)
    {
        block.block->addRef();
        block.block->setName(name);
        set->blocks.add(block.block);
        return block.block;
    }
    DF_BLOCK_SET* set;
};

// A link whose areas are prepared, each a box body (world frame) about the
// point with the half extents, its ray (model frame) through the point
// along the direction. A block without photos keeps such links.
DF_DEFECT* PreparedLink(DF_PHOTO_BLOCK& block, const DEVORU& point, const DEVORU& half,
                        const std::vector<DEVORU>& directions, const BASIS& placement = BASIS())
{
    const CONFORM& world = placement;
    auto* link = new DF_DEFECT;
    link->addRef();
    for (const DEVORU& ray : directions) {
        POLYHEDRON* box = vt_test::MakeCube(1.0);
        for (int i = 0; i < box->vertexCount; ++i) {
            const DEVORU& v = box->vertices[i];
            box->vertices[i] = world(point + DEVORU(v.x * half.x, v.y * half.y, v.z * half.z));
        }
        vt_test::AddPreparedArea(*link, point, ray, box, world(point));
    }
    block.links.add(link);
    return link;
}

const DEVORU kAlongX(1.5, 0.05, 0.05);
const DEVORU kAlongY(0.05, 1.5, 0.05);
const std::vector<DEVORU> kXRays = {DEVORU(1, 0.1, 0), DEVORU(1, -0.1, 0)};
const std::vector<DEVORU> kYRays = {DEVORU(0.1, 1, 0), DEVORU(-0.1, 1, 0)};

struct Completion {
    static void Done(void* data) { ++static_cast<Completion*>(data)->calls; }
    int calls = 0;
};

// Runs the task to its end and deletes it; the terminal's text.
std::string RunFinder(DEFECT_FINDER_TASK* task, int* steps = nullptr)
{
    polytest::TerminalCapture capture;
    int n = 1;
    while (task->step() != 1 && n < 100000)
        ++n;
    delete task;
    if (steps)
        *steps = n;
    return capture.received;
}

int Occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::vector<std::string> LinkNames(const DF_PHOTO_BLOCK& block)
{
    std::vector<std::string> out;
    for (int i = 0; i < block.links.getCount(); ++i)
        out.push_back(static_cast<DF_DEFECT*>(block.links.get(i))->getName());
    return out;
}

}  // namespace defect_finder_run_test

using namespace defect_finder_run_test;

TEST(DefectFinderRun, AnEmptySetEndsAtOnceAndTheEndIsToldOnce)
{
    LinkStone stone;
    LinkParameters p;
    p.with(25, 1);
    FinderSet s;
    Completion c;
    int steps = 0;
    const std::string out = RunFinder(MakeDefectFinderTask(s.set, &stone.figure, p.set, &Completion::Done, &c), &steps);
    EXPECT_LE(steps, 6);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(Occurrences(out, "Defect finder elapsed time: "), 1) << out;
    EXPECT_EQ(out.find("Photoblock"), std::string::npos);
    EXPECT_EQ(out.find("Out "), std::string::npos);
    EXPECT_EQ(s.set->references(), 1);
    EXPECT_EQ(p.set->references(), 1);
}

TEST(DefectFinderRun, TwoBlocksCombineOnlyWhenTheirPrismsMeetAndIntersectZeroCombinesNothing)
{
    LinkStone stone;
    struct Case {
        int intersect;
        DEVORU second;  // the point block 2 sees
        int combined;   // chains of the second layer
    } cases[] = {
        {1, DEVORU(0, 0, 0), 1},
        {1, DEVORU(0, 0, 0.5), 0},
        {0, DEVORU(0, 0, 0), -1},
    };
    for (const Case& c : cases) {
        LinkParameters p;
        p.with(25, c.intersect).with(31, 10.0);
        LinkBlock one({}, {});
        LinkBlock two({}, {});
        PreparedLink(*one.block, DEVORU(0, 0, 0), kAlongX, kXRays);
        PreparedLink(*two.block, c.second, kAlongY, kYRays);
        FinderSet s;
        DF_PHOTO_BLOCK* first = s.add(one, "one");
        s.add(two, "two");
        const std::string out = RunFinder(MakeDefectFinderTask(s.set, &stone.figure, p.set, nullptr, nullptr));
        EXPECT_NE(out.find("Photoblock one contain 0 defects, link 1\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Photoblock two contain 0 defects, link 1\n"), std::string::npos) << out;
        if (c.combined < 0) {
            EXPECT_EQ(out.find("Layer count"), std::string::npos) << out;
            EXPECT_EQ(out.find("Answer"), std::string::npos) << out;
            EXPECT_EQ(first->links.getCount(), 1);
            continue;
        }
        EXPECT_NE(out.find("Layer count 1 (2), middle 0\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Answer 0 (2):\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Answer 1 (" + std::to_string(c.combined) + "):\n"), std::string::npos) << out;
        // The combination joins the first block's links, named and measured.
        // Every kept chain of every layer joins it, the first layer's too.
        ASSERT_EQ(first->links.getCount(), 3 + c.combined) << out;
        int named = 0;
        for (const std::string& name : LinkNames(*first))
            named += name.rfind("Def 2 (1) ", 0) == 0 && name.find(" : ") != std::string::npos;
        EXPECT_EQ(named, c.combined) << out;
    }
}

TEST(DefectFinderRun, LinksTooShallowGoAndTheLabelsCountTheOnesThatStay)
{
    // Links A, B and C in that order: B lies 0.05 under the top of the
    // cube, shallower than the minimum 0.1. The depth is measured in the
    // model's frame and scaled with the placement.
    struct Case {
        BASIS placement;
        double scale;
    };
    SPIN turn;
    turn.setRotation(DEVORU(1, 0, 0), DEVORU(0, 1, 0));
    const Case cases[] = {{BASIS(), 1.0}, {BASIS(turn, DEVORU(3, -1, 2), 2.0, 7), 2.0}};
    for (const Case& c : cases) {
        LinkStone stone(c.placement);
        LinkParameters p;
        p.with(30, 0.1 * c.scale).with(31, 10.0);
        LinkBlock block({}, {});
        DF_DEFECT* a = PreparedLink(*block.block, DEVORU(0, -0.5, 0), kAlongX, kXRays, c.placement);
        DF_DEFECT* b = PreparedLink(*block.block, DEVORU(0, 0, 0.95), kAlongX, kXRays, c.placement);
        DF_DEFECT* cc = PreparedLink(*block.block, DEVORU(0, 0.5, -0.4), kAlongX, kXRays, c.placement);
        b->addRef();  // kept to read its name
        FinderSet s;
        s.add(block, "b");
        const std::string out = RunFinder(MakeDefectFinderTask(s.set, &stone.figure, p.set, nullptr, nullptr));
        EXPECT_NE(out.find("Remove 1 links without points\n"), std::string::npos) << out;
        ASSERT_EQ(block.block->links.getCount(), 2) << out;
        char name[64];
        std::snprintf(name, sizeof name, "Link 1 (8) %.3f (2) : ", 0.5 * c.scale);
        EXPECT_EQ(std::string(a->getName()).rfind(name, 0), 0u) << a->getName();
        std::snprintf(name, sizeof name, "Link 2 (8) %.3f (2)", 0.05 * c.scale);
        EXPECT_EQ(std::string(b->getName()), name);
        std::snprintf(name, sizeof name, "Link 2 (8) %.3f (2) : ", 0.5 * c.scale);  // 0.5 under y = 1
        EXPECT_EQ(std::string(cc->getName()).rfind(name, 0), 0u) << cc->getName();
        b->release();
        EXPECT_NE(out.find("Out "), std::string::npos);
    }
}

TEST(DefectFinderRun, CombinedDefectsAreMarkedByTheirSidesAndSortedBySpread)
{
    LinkStone stone;
    LinkParameters p;
    FinderSet s;
    LinkBlock b({}, {});
    s.add(b, "b");
    auto* task = MakeDefectFinderTask(s.set, &stone.figure, p.set, nullptr, nullptr);
    // A layer of three chains whose defects have 120, 201 and 0 sides.
    auto* layer = new PtrArray;
    const int sides[] = {120, 201, 0};
    for (int n : sides) {
        auto* chain = new DF_CHAIN;
        chain->addRef();
        chain->defect = new DF_DEFECT;
        chain->defect->addRef();
        chain->defect->result = new DF_BODY;
        chain->defect->result->addRef();
        if (n > 0)
            chain->defect->result->set(new POLYHEDRON(0, 0, n), DEVORU(0, 0, 0), BASIS(), true);
        layer->add(chain);
    }
    task->layers.add(layer);
    task->state = 8;
    const std::string out = RunFinder(task);
    EXPECT_NE(out.find("Answer 0 (3):\n"), std::string::npos) << out;
    EXPECT_EQ(LinkNames(*b.block),
              (std::vector<std::string>{"Def 1 (1)-- 0.00 (0.00 0.00) : 1000000.000",
                                        "Def 1 (2)--- 0.00 (0.00 0.00) : 1000000.000"}));
    EXPECT_NE(out.find("Out 2 links more than 0.500\n"), std::string::npos) << out;
}
