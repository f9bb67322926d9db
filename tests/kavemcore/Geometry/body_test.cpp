/*
 * Runs BODY through its list handling, its copying by assign and its consistency checker, using
 * cubes, boxes and spheres built by the support helpers. A body holds lists of vertices, bones and
 * sides, and a side is itself a list of references that are members of the bones, so a test that
 * drops a side or reorders a list unlinks items with forget before relinking or deleting them. The
 * assign tests compare by value, through Boundaries, keys and positions, and mostly finish by
 * running TestBody on the copy. Tests that spoil the links or counts of a source restore them
 * before the source is compared or destroyed. The BodyCheck tests spoil a cube in known ways and
 * compare the printed report or the items handed to the hooks.
 */
#include "BodyTestSupport.h"

#include "Geometry/Body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

using body_test::AddBox;
using body_test::AddPolyhedron;
using body_test::BoneAt;
using body_test::MakeUnitCube;
using body_test::PrintCapture;
using body_test::SideAt;
using body_test::Items;

namespace {

// The destructors below write through this pointer without a null test, so it has to point to a
// live log whenever a logged item is destroyed.
std::vector<std::string>* gLog = nullptr;

// The three logged types add nothing but a destructor that records its kind, so the log shows the
// order in which a body deletes its items, though not which of two equal kinds went first.
struct LoggedVertex : BODY_VERTEX {
    ~LoggedVertex() override { gLog->push_back("vertex"); }
};
struct LoggedBone : BODY_BONE {
    ~LoggedBone() override { gLog->push_back("bone"); }
};
struct LoggedSide : BODY_SIDE {
    ~LoggedSide() override { gLog->push_back("side"); }
};

// Every side's boundary as the positions of its start vertices.
std::vector<std::vector<std::array<double, 3>>> Boundaries(const BODY& body)
{
    // Holds positions rather than pointers, so the boundaries of a copy can be compared with those
    // of its source. A side without references still adds an empty entry, which keeps the entries
    // in step with the list of sides.
    std::vector<std::vector<std::array<double, 3>>> out;
    for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        out.emplace_back();
        for (const LIST_ITEM* r = static_cast<const BODY_SIDE*>(s)->fPtr; r; r = r->nextPtr)
            out.back().push_back({RefStart(r)->position.x, RefStart(r)->position.y, RefStart(r)->position.z});
    }
    return out;
}

// Turns every side of the body inside out: bones reversed, boundaries
// walked backwards, planes negated.
void Invert(BODY& body)
{
    // Goes over the bones rather than the references, so a bone shared by two sides is swapped
    // once and not twice.
    for (LIST_ITEM* p = body.bones.fPtr; p; p = p->nextPtr) {
        BODY_BONE* b = static_cast<BODY_BONE*>(p);
        std::swap(b->vertex0, b->vertex1);
    }
    for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        BODY_SIDE* s = static_cast<BODY_SIDE*>(p);
        // With the bones swapped, a -> b, b -> c, c -> a has become b -> a, c -> b, a -> c, which
        // no longer chains. Reversing the list gives a -> c, c -> b, b -> a, which does.
        s->reverse();
        // The plane has to turn with the boundary. If it stayed, the area measured against its
        // normal would be negative, as in the "negated plane" case of the checker test.
        s->plane = -s->plane;
    }
}

} // namespace

TEST(Body, DestroysSidesThenBonesThenVertices)
{
    // Declared outside the inner block, so the log is still there when the body's destructor fills
    // it.
    std::vector<std::string> log;
    gLog = &log;
    {
        BODY body;
        LoggedVertex* a = new LoggedVertex;
        LoggedVertex* b = new LoggedVertex;
        body.vertices.addLast(a);
        body.vertices.addLast(b);
        LoggedBone* bone = new LoggedBone;
        bone->vertex0 = a;
        bone->vertex1 = b;
        body.bones.addLast(bone);
        LoggedSide* s0 = new LoggedSide;
        LoggedSide* s1 = new LoggedSide;
        body.sides.addLast(s0);
        body.sides.addLast(s1);
        bone->side0 = s0;
        bone->side1 = s1;
        // The references are members of the bone, so the sides link them without owning them.
        // Deleting the bone first would leave both sides linked to freed memory.
        s0->addLast(&bone->ref0);
        s1->addLast(&bone->ref1);
    }
    // Cleared after the block has ended, because the logging destructors run at its closing brace.
    gLog = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"side", "side", "bone", "vertex", "vertex"}));
}

TEST(Body, SwapMovesNoItem)
{
    BODY a, b;
    MakeUnitCube(a);
    // Two boxes against one cube give the bodies different counts, 24 bones against 12, so a swap
    // that forgot the counts would show.
    AddBox(b, DEVORU(5, 5, 5), DEVORU(6, 6, 6));
    AddBox(b, DEVORU(8, 8, 8), DEVORU(9, 9, 9));
    const auto av = Items(a.vertices), bv = Items(b.vertices);
    const auto as = Items(a.sides), bs = Items(b.sides);
    // The list's current item is part of its state and has to travel with the items.
    const LIST_ITEM* aCurrent = a.bones.cPtr;
    a.swap(b);
    EXPECT_EQ(Items(a.vertices), bv);
    EXPECT_EQ(Items(b.vertices), av);
    EXPECT_EQ(Items(a.sides), bs);
    EXPECT_EQ(Items(b.sides), as);
    EXPECT_EQ(b.bones.cPtr, aCurrent);
    EXPECT_EQ(a.bones.listSize, 24u);
    EXPECT_EQ(b.bones.listSize, 12u);
}

TEST(Body, MoveAllToLeavesEmptySides)
{
    BODY source, dest;
    MakeUnitCube(source);
    AddBox(dest, DEVORU(5, 5, 5), DEVORU(6, 6, 6));
    const auto destSides = Items(dest.sides);
    const auto movedSides = Items(source.sides);
    const auto movedBones = Items(source.bones);
    source.moveAllTo(dest);

    EXPECT_EQ(source.vertices.listSize, 0u);
    EXPECT_EQ(source.bones.listSize, 0u);
    EXPECT_EQ(source.sides.listSize, 0u);
    // 8 vertices from each body make 16, and 12 bones from each make 24.
    EXPECT_EQ(dest.vertices.listSize, 16u);
    EXPECT_EQ(dest.bones.listSize, 24u);
    // The expected order is built from item addresses, so the test also shows that the sides
    // themselves were moved and not copied.
    std::vector<const LIST_ITEM*> expected = destSides;
    expected.insert(expected.end(), movedSides.begin(), movedSides.end());
    EXPECT_EQ(Items(dest.sides), expected);
    // The destination's own sides keep their boundaries; the moved ones
    // arrive empty, after the destination's items.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(static_cast<const BODY_SIDE*>(expected[i])->listSize, i < 6 ? 4u : 0u) << i;
    // The last bone is the source's own last bone, so the bones too were appended by moving.
    EXPECT_EQ(Items(dest.bones).back(), movedBones.back());
}

TEST(Body, AssignOntoItselfOrFromEmpty)
{
    BODY body;
    MakeUnitCube(body);
    // Addresses are recorded as well as boundaries: assigning a body to itself has to leave the
    // very same items in place, not an equal set of new ones.
    const auto vertices = Items(body.vertices), bones = Items(body.bones), sides = Items(body.sides);
    const auto boundaries = Boundaries(body);
    body.assign(body);
    EXPECT_EQ(Items(body.vertices), vertices);
    EXPECT_EQ(Items(body.bones), bones);
    EXPECT_EQ(Items(body.sides), sides);
    EXPECT_EQ(Boundaries(body), boundaries);

    BODY empty;
    // An empty source has to empty the destination, which still holds the whole cube here.
    body.assign(empty);
    EXPECT_EQ(body.vertices.listSize, 0u);
    EXPECT_EQ(body.bones.listSize, 0u);
    EXPECT_EQ(body.sides.listSize, 0u);
}

// The bones in the order their second side is met, then the open ones by
// the list position of the vertex they start from, named by their keys.
std::vector<int> ExpectedBoneKeys(const BODY& source)
{
    // For example, if the bone with key 7 is met twice and the bones with keys 9 and 8 once,
    // starting from list positions 4 and 2, the result is 7, 8, 9. A bone that no side refers to
    // does not appear.
    std::vector<int> closed;
    std::vector<std::pair<int, int>> opened;  // start position, key
    std::set<const BODY_BONE*> seen;
    for (const LIST_ITEM* s = source.sides.fPtr; s; s = s->nextPtr)
        for (const LIST_ITEM* r = static_cast<const BODY_SIDE*>(s)->fPtr; r; r = r->nextPtr) {
            const BODY_BONE* b = RefBone(r);
            // The insert fails when the bone was met before, so this reference is its second and
            // the bone is complete here.
            if (!seen.insert(b).second) {
                closed.push_back(b->key);
                continue;
            }
            // The position is counted by walking to the start vertex. The walk has no other end,
            // so that vertex must be in the source's list.
            int position = 0;
            for (const LIST_ITEM* v = source.vertices.fPtr; v != RefStart(r); v = v->nextPtr)
                ++position;
            // Each bone is entered at its first meeting, whether or not a second follows. The last
            // loop leaves out those that turned out closed.
            opened.emplace_back(position, b->key);
        }
    // The sort is stable, so open bones that start from the same vertex stay in the order in which
    // they were met.
    std::stable_sort(opened.begin(), opened.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    for (const auto& o : opened)
        if (std::find(closed.begin(), closed.end(), o.second) == closed.end())
            closed.push_back(o.second);
    return closed;
}

TEST(Body, AssignCopiesKeysPlanesAndOrder)
{
    struct Case {
        const char* name;
        int sides;  // of the unit cube, the rest left open
    };
    for (const Case c : {Case{"closed", 6}, Case{"open", 5}}) {
        BODY source;
        MakeUnitCube(source);
        // For the open case this runs once, from 6 sides to 5, and leaves four bones with one side
        // each.
        while (source.sides.listSize > static_cast<uint32_t>(c.sides)) {
            // Drop the last side and open its bones.
            BODY_SIDE* s = static_cast<BODY_SIDE*>(source.sides.lPtr);
            // The bones outlive the side, so their pointers to it are cleared before it is
            // deleted.
            for (LIST_ITEM* r = s->fPtr; r; r = r->nextPtr)
                (IsRef0(r) ? RefBone(r)->side0 : RefBone(r)->side1) = nullptr;
            // Unlinks the references without deleting them, since they belong to bones that stay
            // in the body.
            s->forget();
            source.sides.deleteItem(s);
        }
        // The keys run on through the lists, so no two items share one: vertices take 100 to 107,
        // bones 108 to 119, the first side 120 and its four references 121 to 124, the next side
        // 125.
        int k = 100;
        for (LIST_ITEM* p = source.vertices.fPtr; p; p = p->nextPtr)
            p->key = k++;
        for (LIST_ITEM* p = source.bones.fPtr; p; p = p->nextPtr)
            p->key = k++;
        for (LIST_ITEM* p = source.sides.fPtr; p; p = p->nextPtr) {
            p->key = k++;
            for (LIST_ITEM* r = static_cast<BODY_SIDE*>(p)->fPtr; r; r = r->nextPtr)
                r->key = k++;
        }

        // The destination holds items of its own to be reused or deleted.
        BODY copy;
        // The two boxes hold 16 vertices, 24 bones and 12 sides, more than the source has of each,
        // so the copy has to get rid of the surplus.
        AddBox(copy, DEVORU(5, 5, 5), DEVORU(6, 6, 7));
        AddBox(copy, DEVORU(8, 8, 8), DEVORU(9, 9, 9));
        const auto former = Items(copy.vertices);
        copy.assign(source);

        ASSERT_EQ(copy.vertices.listSize, 8u) << c.name;
        ASSERT_EQ(copy.sides.listSize, source.sides.listSize) << c.name;
        // Still 12 in the open case: the bones of the dropped side each keep their other side, so
        // all of them are reached.
        ASSERT_EQ(copy.bones.listSize, 12u) << c.name;
        // Former vertices were reused.
        EXPECT_EQ(Items(copy.vertices), std::vector<const LIST_ITEM*>(former.begin(), former.begin() + 8));
        // Both lists are walked in step on the strength of the count checks above, which stop the
        // test if the lengths differ.
        for (const LIST_ITEM *p = source.vertices.fPtr, *q = copy.vertices.fPtr; p; p = p->nextPtr, q = q->nextPtr) {
            EXPECT_EQ(q->key, p->key);
            EXPECT_EQ(static_cast<const BODY_VERTEX*>(q)->position.z, static_cast<const BODY_VERTEX*>(p)->position.z);
        }
        for (const LIST_ITEM *p = source.sides.fPtr, *q = copy.sides.fPtr; p; p = p->nextPtr, q = q->nextPtr) {
            const BODY_SIDE* s = static_cast<const BODY_SIDE*>(p);
            const BODY_SIDE* t = static_cast<const BODY_SIDE*>(q);
            EXPECT_EQ(t->key, s->key);
            EXPECT_EQ(t->plane.normal.x, s->plane.normal.x);
            EXPECT_EQ(t->plane.d, s->plane.d);
            ASSERT_EQ(t->listSize, s->listSize);
            for (const LIST_ITEM *r = s->fPtr, *u = t->fPtr; r; r = r->nextPtr, u = u->nextPtr)
                EXPECT_EQ(u->key, r->key);
        }
        EXPECT_EQ(Boundaries(copy), Boundaries(source)) << c.name;
        // The order of the copied bones follows from the walk over the sides, not from the
        // source's bone list, so it is compared with a separately computed order.
        std::vector<int> keys;
        for (const LIST_ITEM* p = copy.bones.fPtr; p; p = p->nextPtr)
            keys.push_back(p->key);
        EXPECT_EQ(keys, ExpectedBoneKeys(source)) << c.name;

        // An independent copy: changing it leaves the source alone.
        static_cast<BODY_VERTEX*>(copy.vertices.fPtr)->position = DEVORU(7, 7, 7);
        // The first corner of the unit cube lies at x = 0, and would read 7 here if the copy
        // shared its vertices with the source.
        EXPECT_EQ(static_cast<BODY_VERTEX*>(source.vertices.fPtr)->position.x, 0);
        for (const LIST_ITEM* p = copy.bones.fPtr; p; p = p->nextPtr) {
            const BODY_BONE* b = static_cast<const BODY_BONE*>(p);
            // The copy's bones must name items of the copy. In the open case this also demands
            // that side0 is set for a bone with a single side, whichever of the two was cleared in
            // the source.
            EXPECT_TRUE(copy.sides.contains(b->side0));
            EXPECT_FALSE(source.vertices.contains(b->vertex0));
        }
    }
}

namespace {

// A sphere of kRound steps round and kBands from pole to pole: triangles
// at the poles, quadrilaterals between, counter-clockwise seen from outside.
void MakeSphere(BODY& body, int kRound = 24, int kBands = 12)
{
    // Point 0 is the upper pole, then come kBands - 1 rings of kRound points and last the lower
    // pole. The defaults give 2 + 11 * 24 = 266 points.
    std::vector<DEVORU> points{DEVORU(0, 0, 1)};
    for (int i = 1; i < kBands; ++i)
        for (int j = 0; j < kRound; ++j) {
            const double t = M_PI * i / kBands, f = 2 * M_PI * j / kRound;
            points.push_back(DEVORU(std::sin(t) * std::cos(f), std::sin(t) * std::sin(f), std::cos(t)));
        }
    points.push_back(DEVORU(0, 0, -1));
    const int bottom = static_cast<int>(points.size()) - 1;
    // Rings count from 1 and the step wraps round: with 24 steps at(2, 3) is 1 + 24 + 3 = 28, and
    // at(1, 24) is 1 again, which closes the ring.
    auto at = [kRound](int ring, int j) { return 1 + (ring - 1) * kRound + (j % kRound); };
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < kRound; ++j)
        faces.push_back({0, at(1, j), at(1, j + 1)});
    // The bands between the first and the last ring give 10 * 24 = 240 quadrilaterals by default.
    // With 24 triangles at each pole that makes 288 sides, or kRound * kBands.
    for (int i = 1; i + 1 < kBands; ++i)
        for (int j = 0; j < kRound; ++j)
            faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    for (int j = 0; j < kRound; ++j)
        faces.push_back({at(kBands - 1, j), bottom, at(kBands - 1, j + 1)});
    AddPolyhedron(body, points, faces);
}

// Drops side i and leaves its bones open.
void DropSide(BODY& body, int i)
{
    // The index is looked up afresh on each call, so dropping a side shifts the indices of those
    // after it.
    BODY_SIDE* s = SideAt(body, i);
    for (LIST_ITEM* r = s->fPtr; r; r = r->nextPtr)
        (IsRef0(r) ? RefBone(r)->side0 : RefBone(r)->side1) = nullptr;
    s->forget();
    body.sides.deleteItem(s);
}

// Every side's reference keys in boundary order.
std::vector<std::vector<int>> RefKeys(const BODY& body)
{
    // Keeps the grouping by side, so a reference that ended up in the wrong side shows even if the
    // keys as a whole are in order.
    std::vector<std::vector<int>> out;
    for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        out.emplace_back();
        for (const LIST_ITEM* r = static_cast<const BODY_SIDE*>(s)->fPtr; r; r = r->nextPtr)
            out.back().push_back(r->key);
    }
    return out;
}

}  // namespace

// The bone order, reference keys and boundaries of a copy of a sphere,
// closed and with three sides dropped, its vertex list shuffled.
TEST(Body, AssignKeepsTheOrderOfASphere)
{
    for (const bool open : {false, true}) {
        BODY source;
        MakeSphere(source);
        ASSERT_EQ(source.sides.listSize, 24u * 12);
        // Dropped from the highest index down, so that the lower indices still name the intended
        // sides. The three sides share no bone, so each bone they leave open keeps one side.
        if (open)
            for (const int i : {200, 100, 5})
                DropSide(source, i);
        // The order of open bones depends on the list position of their start vertex. Shuffling
        // makes that position differ from the order in which the vertices were made.
        std::vector<LIST_ITEM*> order;
        for (LIST_ITEM* p = source.vertices.fPtr; p; p = p->nextPtr)
            order.push_back(p);
        // A fixed seed repeats the same shuffle on each run with the same library.
        std::mt19937 random(24);
        std::shuffle(order.begin(), order.end(), random);
        // The items are only unlinked and stay alive, so the pointers gathered in order can be
        // linked again in the new sequence.
        source.vertices.forget();
        for (LIST_ITEM* p : order)
            source.vertices.addLast(p);
        int k = 1000;
        for (LIST_ITEM* p = source.bones.fPtr; p; p = p->nextPtr)
            p->key = k++;
        for (LIST_ITEM* p = source.sides.fPtr; p; p = p->nextPtr)
            for (LIST_ITEM* r = static_cast<BODY_SIDE*>(p)->fPtr; r; r = r->nextPtr)
                r->key = k++;

        BODY copy;
        AddBox(copy, DEVORU(5, 5, 5), DEVORU(6, 6, 7));
        copy.assign(source);
        ASSERT_EQ(copy.vertices.listSize, source.vertices.listSize);
        ASSERT_EQ(copy.bones.listSize, source.bones.listSize);
        EXPECT_EQ(Boundaries(copy), Boundaries(source)) << open;
        EXPECT_EQ(RefKeys(copy), RefKeys(source)) << open;
        std::vector<int> keys;
        int oneSided = 0;
        for (const LIST_ITEM* p = copy.bones.fPtr; p; p = p->nextPtr) {
            keys.push_back(p->key);
            const BODY_BONE* b = static_cast<const BODY_BONE*>(p);
            ASSERT_NE(b->side0, nullptr);
            EXPECT_TRUE(b->side0->contains(&b->ref0));
            // In the copy, the reference held by side0 runs from vertex0. For an open bone, this
            // and the check on side0 fix which way the copy stores it.
            EXPECT_EQ(RefStart(&b->ref0), b->vertex0);
            if (b->side1) {
                EXPECT_TRUE(b->side1->contains(&b->ref1));
            }
            oneSided += !b->side1;
        }
        EXPECT_EQ(keys, ExpectedBoneKeys(source)) << open;
        // A triangle and two quadrilaterals were dropped.
        EXPECT_EQ(oneSided, open ? 3 + 4 + 4 : 0);
        // An open bone has a null side, which the checker reports, so the closed copy alone is
        // expected to give 0.
        if (!open) {
            PrintCapture capture;
            EXPECT_EQ(::TestBody(copy, 1e-9, 1e-6), 0);
        }
    }
}

// A side whose count disagrees with its list is copied by its list.
TEST(Body, AssignFollowsTheListOfASideWithAWrongCount)
{
    BODY source;
    MakeUnitCube(source);
    BODY_SIDE* first = SideAt(source, 0);
    BODY_SIDE* second = SideAt(source, 1);
    // Both sides really hold four references. One count is too small and one too large, so a copy
    // that trusted the count would stop early or run past the end.
    first->listSize = 1;
    second->listSize = 9;
    BODY copy;
    copy.assign(source);
    // Put back so that the source agrees with itself again. Boundaries follows the links and would
    // not notice the counts.
    first->listSize = 4;
    second->listSize = 4;
    EXPECT_EQ(Boundaries(copy), Boundaries(source));
    for (const LIST_ITEM* s = copy.sides.fPtr; s; s = s->nextPtr)
        EXPECT_EQ(static_cast<const BODY_SIDE*>(s)->listSize, 4u);
    EXPECT_EQ(copy.bones.listSize, 12u);
    PrintCapture capture;
    EXPECT_EQ(::TestBody(copy, 1e-9, 1e-6), 0);
}

TEST(Body, AssignedCubePassesTheChecker)
{
    BODY source, copy;
    MakeUnitCube(source);
    copy.assign(source);
    PrintCapture capture;
    EXPECT_EQ(::TestBody(copy, 1e-9, 1e-6), 0);
    // The closing text has to be the sole output: any finding would add a line before it.
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"end test \n"});
}

// Copies into destinations holding no items, fewer or more than the source
// needs, and from sources whose list counts are too small or too large: new
// items come from a block sized by the counts, the rest alone.
TEST(Body, AssignWhateverTheDestinationHolds)
{
    struct Case {
        const char* name;
        int held;         // boxes already in the destination
        // Negative values work although the counts are unsigned, because the addition wraps round:
        // 266 - 50 gives 216. The error has to stay smaller than each count.
        int countError;   // added to the source's list counts during the copy
        int round = 24;   // steps round the sphere
    };
    // The small sphere has 266 vertices, 552 bones and 288 sides. 40 boxes bring 320 vertices,
    // which is more, but 480 bones and 240 sides, which is fewer, so that case both deletes items
    // and adds new ones. The large sphere has 79,602 vertices, 159,600 bones and 80,000 sides, so
    // taking off 60,000 leaves all the counts positive and still far too low.
    for (const Case c : {Case{"empty", 0, 0}, Case{"fewer", 1, 0}, Case{"more", 40, 0}, Case{"counts low", 1, -50},
                         Case{"counts high", 0, 70}, Case{"large, counts low", 0, -60000, 400}}) {
        BODY source;
        MakeSphere(source, c.round, c.round / 2);
        BODY copy;
        // Each box is one unit wide and starts two units after the last, so the boxes do not
        // touch.
        for (int i = 0; i < c.held; ++i)
            AddBox(copy, DEVORU(5 + 2 * i, 5, 5), DEVORU(6 + 2 * i, 6, 6));
        const auto former = Items(copy.vertices);
        // The true counts are kept for putting the source right after the copy and for judging the
        // copy itself.
        const uint32_t counts[3] = {source.vertices.listSize, source.bones.listSize, source.sides.listSize};
        source.vertices.listSize += c.countError;
        source.bones.listSize += c.countError;
        source.sides.listSize += c.countError;
        copy.assign(source);
        source.vertices.listSize = counts[0];
        source.bones.listSize = counts[1];
        source.sides.listSize = counts[2];

        ASSERT_EQ(copy.vertices.listSize, counts[0]) << c.name;
        ASSERT_EQ(copy.bones.listSize, counts[1]) << c.name;
        ASSERT_EQ(copy.sides.listSize, counts[2]) << c.name;
        EXPECT_EQ(Boundaries(copy), Boundaries(source)) << c.name;
        const auto vertices = Items(copy.vertices);
        // As many former vertices as fit must come first in the copy, in their old order: none for
        // "empty", 8 for "fewer" and all 266 for "more".
        const size_t reused = std::min(former.size(), vertices.size());
        EXPECT_TRUE(std::equal(former.begin(), former.begin() + reused, vertices.begin())) << c.name;
        PrintCapture capture;
        EXPECT_EQ(::TestBody(copy, 1e-9, 1e-6), 0) << c.name;
    }
}

// The source's sides are copied in the order of their forward links when
// their backward links or the list's last item disagree with them.
TEST(Body, AssignFollowsTheForwardLinksOfTheSides)
{
    struct Case {
        const char* name;
        void (*spoil)(BODY& source);
    };
    // Each case leaves the forward chain of the six sides whole and falsifies one other pointer.
    // In the first, side 4 points back to side 2 instead of 3, so a walk from the end would miss a
    // side.
    const Case cases[] = {
        {"a back link skips a side", [](BODY& b) { SideAt(b, 4)->prevPtr = SideAt(b, 2); }},
        {"the last side has no back link", [](BODY& b) { b.sides.lPtr->prevPtr = nullptr; }},
        {"the last item is in the middle", [](BODY& b) { b.sides.lPtr = SideAt(b, 2); }},
    };
    for (const Case& c : cases) {
        BODY source;
        MakeUnitCube(source);
        int key = 10;
        for (LIST_ITEM* p = source.sides.fPtr; p; p = p->nextPtr)
            p->key = key++;
        const auto boundaries = Boundaries(source);
        // All back links and the last item are saved before the damage, so the same restoring code
        // serves all the cases.
        std::vector<LIST_ITEM*> backLinks;
        for (LIST_ITEM* p = source.sides.fPtr; p; p = p->nextPtr)
            backLinks.push_back(p->prevPtr);
        LIST_ITEM* const last = source.sides.lPtr;
        c.spoil(source);

        BODY copy;
        copy.assign(source);
        // The source is mended as soon as the copy is made, since it still has to be destroyed
        // through these links.
        size_t i = 0;
        for (LIST_ITEM* p = source.sides.fPtr; p; p = p->nextPtr)
            p->prevPtr = backLinks[i++];
        source.sides.lPtr = last;

        std::vector<int> keys;
        for (const LIST_ITEM* p = copy.sides.fPtr; p; p = p->nextPtr)
            keys.push_back(p->key);
        // The keys were given along the forward links, so an unbroken run from 10 to 15 shows that
        // no side was lost, repeated or moved.
        EXPECT_EQ(keys, (std::vector<int>{10, 11, 12, 13, 14, 15})) << c.name;
        EXPECT_EQ(Boundaries(copy), boundaries) << c.name;
        PrintCapture capture;
        EXPECT_EQ(::TestBody(copy, 1e-9, 1e-6), 0) << c.name;
    }
}

// A large body's vertices are found by their addresses however the list
// orders them against the memory they lie in: in the order made, as runs
// interleaved on the same pages, runs in reverse, one vertex per page,
// reversed or shuffled, in a copy's block; a vertex missing from the list
// leaves out its bones.
TEST(Body, AssignFindsTheVerticesOfALargeBodyInAnyOrder)
{
    struct Case {
        const char* name;
        int order;  // 0 as made, 1 evens then odds, 2 by index mod 7, 3 blocks of 1000 from the last,
                    // 4 reversed, 5 shuffled
        bool spaced = false;   // each vertex made a page from the last
        bool copied = false;   // the source is a copy
        bool dropped = false;  // one vertex taken out of the list
    };
    const Case cases[] = {
        {"as made", 0},
        {"evens then odds", 1},
        {"by index mod 7", 2},
        {"blocks from the last", 3},
        {"reversed", 4},
        {"shuffled", 5},
        {"a page apart", 0, true},
        {"a page apart, by index mod 7", 2, true},
        {"in a copy's block", 0, false, true},
        {"a vertex missing", 0, false, false, true},
        {"a vertex missing, evens then odds", 1, false, false, true},
    };
    for (const Case& c : cases) {
        auto made = std::make_unique<BODY>();
        // 200 steps and 100 bands give 2 + 99 * 200 = 19,802 vertices, above the size that is
        // asserted further down.
        MakeSphere(*made, 200, 100);
        // Holds the blocks placed between the vertices until the end of the case, so their room
        // cannot be given to a later vertex.
        std::vector<std::unique_ptr<char[]>> spacers;
        if (c.spaced) {
            // Every vertex again, a page from the one before, the bones moved
            // over to them.
            std::unordered_map<const BODY_VERTEX*, BODY_VERTEX*> moved;
            LIST spacedList;
            for (LIST_ITEM* p = made->vertices.fPtr; p; p = p->nextPtr) {
                auto* v = new BODY_VERTEX(static_cast<BODY_VERTEX*>(p)->position);
                spacers.emplace_back(new char[4096]);
                moved[static_cast<BODY_VERTEX*>(p)] = v;
                spacedList.addLast(v);
            }
            // The bones are led to the new vertices before the old ones are deleted. A bone with
            // an end outside the map would make at throw.
            for (LIST_ITEM* p = made->bones.fPtr; p; p = p->nextPtr) {
                BODY_BONE* b = static_cast<BODY_BONE*>(p);
                b->vertex0 = moved.at(b->vertex0);
                b->vertex1 = moved.at(b->vertex1);
            }
            made->vertices.deleteAll();
            // The body takes over the new vertices, and spacedList is left with the emptied list,
            // so its own end deletes nothing.
            made->vertices.swap(spacedList);
        }
        BODY copied;
        if (c.copied)
            copied.assign(*made);
        // The copied source has its vertices where assign put them. The body it was copied from
        // stays alive beside it.
        BODY& source = c.copied ? copied : *made;
        ASSERT_GT(source.vertices.listSize, 16384u) << c.name;

        std::vector<LIST_ITEM*> madeOrder;
        for (LIST_ITEM* p = source.vertices.fPtr; p; p = p->nextPtr)
            madeOrder.push_back(p);
        std::vector<LIST_ITEM*> order;
        const size_t count = madeOrder.size();
        switch (c.order) {
        // Seven vertices would come out as 0 2 4 6 1 3 5.
        case 1:
            for (size_t parity : {0, 1})
                for (size_t i = parity; i < count; i += 2)
                    order.push_back(madeOrder[i]);
            break;
        // Takes 0, 7, 14 and so on, then 1, 8, 15, up to the run that starts at 6.
        case 2:
            for (size_t rest = 0; rest < 7; ++rest)
                for (size_t i = rest; i < count; i += 7)
                    order.push_back(madeOrder[i]);
            break;
        // With 19,802 vertices there are 20 blocks: 19000 to 19801 comes first, then 18000 to
        // 18999, down to 0 to 999. Within a block the order still ascends.
        case 3:
            for (size_t block = (count - 1) / 1000 + 1; block-- > 0;)
                for (size_t i = block * 1000; i < std::min(count, block * 1000 + 1000); ++i)
                    order.push_back(madeOrder[i]);
            break;
        case 4:
            order.assign(madeOrder.rbegin(), madeOrder.rend());
            break;
        case 5: {
            order = madeOrder;
            std::mt19937 random(7);
            std::shuffle(order.begin(), order.end(), random);
            break;
        }
        default:
            order = madeOrder;
        }
        // Owns the vertex while no list does. Bones of the source still point to it, so it has to
        // stay alive through the copying and the comparisons.
        std::unique_ptr<LIST_ITEM> missing;
        if (c.dropped) {
            missing.reset(order[5000]);
            order.erase(order.begin() + 5000);
        }
        source.vertices.forget();
        for (LIST_ITEM* p : order)
            source.vertices.addLast(p);

        // What the copy must hold: the source's boundaries and bones without
        // those of the missing vertex.
        auto touchesMissing = [&](const LIST_ITEM* ref) {
            return missing && (RefBone(ref)->vertex0 == missing.get() || RefBone(ref)->vertex1 == missing.get());
        };
        std::vector<std::vector<std::array<double, 3>>> boundaries;
        for (const LIST_ITEM* s = source.sides.fPtr; s; s = s->nextPtr) {
            boundaries.emplace_back();
            for (const LIST_ITEM* r = static_cast<const BODY_SIDE*>(s)->fPtr; r; r = r->nextPtr)
                if (!touchesMissing(r)) {
                    const DEVORU& q = RefStart(r)->position;
                    boundaries.back().push_back({q.x, q.y, q.z});
                }
        }
        // Any vertex but a pole has four bones, so taking one out lowers the sphere's 39,800 bones
        // to 39,796.
        uint32_t bones = 0;
        for (const LIST_ITEM* p = source.bones.fPtr; p; p = p->nextPtr)
            bones += !touchesMissing(&static_cast<const BODY_BONE*>(p)->ref0);

        BODY copy;
        copy.assign(source);
        ASSERT_EQ(copy.vertices.listSize, source.vertices.listSize) << c.name;
        EXPECT_EQ(copy.bones.listSize, bones) << c.name;
        // Gathered into one flag, so that a difference fails once and not for each of nearly
        // twenty thousand vertices.
        bool samePositions = true;
        for (const LIST_ITEM *p = source.vertices.fPtr, *q = copy.vertices.fPtr; p; p = p->nextPtr, q = q->nextPtr) {
            const DEVORU& a = static_cast<const BODY_VERTEX*>(p)->position;
            const DEVORU& b = static_cast<const BODY_VERTEX*>(q)->position;
            samePositions &= a.x == b.x && a.y == b.y && a.z == b.z;
        }
        EXPECT_TRUE(samePositions) << c.name;
        EXPECT_TRUE(Boundaries(copy) == boundaries) << c.name;
        // Sides that lost bones have gaps in their boundaries, so the checker is run on complete
        // copies only.
        if (missing) {
            // The missing vertex goes back to the source, which deletes it.
            source.vertices.addLast(missing.release());
        } else {
            PrintCapture capture;
            EXPECT_EQ(::TestBody(copy, 1e-9, 1e-6), 0) << c.name;
        }
    }
}

// Items of a copy handed to another body live on after the copy is gone,
// through later copies that reuse freed memory; small and large copies.
TEST(Body, AssignedItemsOutliveTheirCopy)
{
    for (const int round : {24, 400}) {
        BODY source;
        MakeSphere(source, round, round / 2);
        // Reads out values, so that the result can still be compared after the memory behind the
        // vertices may have changed.
        auto positions = [](const BODY& body) {
            std::vector<std::array<double, 3>> out;
            for (const LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr) {
                const DEVORU& p = static_cast<const BODY_VERTEX*>(v)->position;
                out.push_back({p.x, p.y, p.z});
            }
            return out;
        };
        // Declared outside the block, so that it outlives the copy whose items the cut hands to
        // it.
        BODY spare;
        {
            BODY copy;
            copy.assign(source);
            copy.cutByPlane(PLANE{DEVORU(0, 0, 1), -0.3}, spare, 7);
            // The cut has to divide the vertices. If spare held none or all of them, the case of
            // items parted from their copy would not arise.
            ASSERT_GT(spare.vertices.listSize, 0u) << round;
            ASSERT_LT(spare.vertices.listSize, source.vertices.listSize) << round;
        }
        const auto kept = positions(spare);
        // The vertices handed over are the sphere's own. A point made on the cut would lie at z =
        // 0.3, on a chord inside the sphere, and would fail these checks.
        for (const auto& p : kept) {
            EXPECT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1.0, 1e-12) << round;
            EXPECT_GT(p[2], 0.3) << round;
        }
        // Each round makes a full copy, overwrites its vertices and frees it. If memory still used
        // by spare had been given back, its positions would now read 0, -1 or -2.
        for (int i = 0; i < 3; ++i) {
            BODY other;
            other.assign(source);
            for (LIST_ITEM* v = other.vertices.fPtr; v; v = v->nextPtr)
                static_cast<BODY_VERTEX*>(v)->position = DEVORU(-i, -i, -i);
        }
        EXPECT_EQ(positions(spare), kept) << round;
    }
}

// Copies of copies, of a cut copy and over a copy's own items match what
// they copied, and outlive the bodies they came from; small and large.
TEST(Body, AssignFromCopiesAndCutCopies)
{
    for (const int round : {24, 400}) {
        BODY source;
        MakeSphere(source, round, round / 2);
        // Held by pointer so that it can be destroyed in the middle of the test, while its copies
        // live on.
        auto first = std::make_unique<BODY>();
        first->assign(source);
        BODY second, third;
        second.assign(*first);
        EXPECT_EQ(Boundaries(second), Boundaries(source)) << round;

        auto spare = std::make_unique<BODY>();
        first->cutByPlane(PLANE{DEVORU(0.3, 0.4, 0.866), -0.1}, *spare, 7);
        ASSERT_GT(spare->sides.listSize, 0u) << round;
        // The same cut body is copied into an empty destination and over an earlier copy of the
        // whole sphere, so new and reused items have to give the same result.
        third.assign(*first);
        second.assign(*first);
        const auto cut = Boundaries(*first);
        EXPECT_EQ(Boundaries(third), cut) << round;
        EXPECT_EQ(Boundaries(second), cut) << round;
        // The cut may leave slivers below the area limit: the copies are
        // checked against the cut body's own findings.
        PrintCapture capture;
        // Taken before the cut body is destroyed, as the number its copies have to match.
        const int findings = ::TestBody(*first, 1e-9, 1e-6);

        first.reset();
        spare.reset();
        // Copied after both halves are gone, so it may be given their memory. Copies that still
        // leaned on that memory would change.
        BODY later;
        later.assign(source);
        EXPECT_EQ(Boundaries(third), cut) << round;
        EXPECT_EQ(Boundaries(second), cut) << round;
        EXPECT_EQ(::TestBody(third, 1e-9, 1e-6), findings) << round;
        EXPECT_EQ(::TestBody(second, 1e-9, 1e-6), findings) << round;
    }
}

// A body deleted with items of two copies and items made alone, interleaved,
// hands back only its own: the copies' other items stay intact through
// later copies that reuse freed memory; small and large copies, by
// destruction and by deleteAll.
TEST(Body, DeletingMixedItemsLeavesTheOthersIntact)
{
    auto positions = [](const LIST& list) {
        std::vector<std::array<double, 3>> out;
        for (const LIST_ITEM* v = list.fPtr; v; v = v->nextPtr) {
            const DEVORU& p = static_cast<const BODY_VERTEX*>(v)->position;
            out.push_back({p.x, p.y, p.z});
        }
        return out;
    };
    for (const int round : {24, 400})
        for (const bool byDeleteAll : {false, true}) {
            BODY source;
            MakeSphere(source, round, round / 2);
            BODY a, b;
            a.assign(source);
            b.assign(source);
            // The odd vertices of both copies go into mixed, alternately and
            // with a vertex made alone after each pair.
            auto mixed = std::make_unique<BODY>();
            LIST keptA, keptB;
            // Both copies come from one source and hold equally many vertices, so testing a's list
            // is enough to keep the two removals in step.
            for (int i = 0; a.vertices.fPtr; ++i) {
                LIST_ITEM* va = a.vertices.removeFirst();
                LIST_ITEM* vb = b.vertices.removeFirst();
                // For 266 vertices the odd steps 1 to 265 put 133 from each copy and 133 made
                // alone into mixed, 399 in all. The even ones are kept aside.
                if (i % 2) {
                    mixed->vertices.addLast(va);
                    mixed->vertices.addLast(vb);
                    mixed->vertices.addLast(new BODY_VERTEX(DEVORU(i, i, i)));
                } else {
                    keptA.addLast(va);
                    keptB.addLast(vb);
                }
            }
            // The loop has emptied both lists, so the kept vertices go back as their whole
            // content, still in the original order.
            a.vertices.takeAllToEnd(keptA);
            b.vertices.takeAllToEnd(keptB);
            const auto expectedA = positions(a.vertices);
            const auto expectedB = positions(b.vertices);
            ASSERT_GT(mixed->vertices.listSize, 0u);
            // After deleteAll the destructor meets an empty body. In the other case the destructor
            // has to delete the mixed items itself.
            if (byDeleteAll) {
                mixed->deleteAll();
                EXPECT_EQ(mixed->vertices.listSize, 0u);
                EXPECT_EQ(mixed->vertices.fPtr, nullptr);
            }
            mixed.reset();
            // Copies made and overwritten after the deletion may reuse what was freed. A vertex of
            // a or b that was freed by mistake would show their values.
            for (int i = 0; i < 3; ++i) {
                BODY other;
                other.assign(source);
                for (LIST_ITEM* v = other.vertices.fPtr; v; v = v->nextPtr)
                    static_cast<BODY_VERTEX*>(v)->position = DEVORU(-i, -i, -i);
            }
            EXPECT_EQ(positions(a.vertices), expectedA) << round << byDeleteAll;
            EXPECT_EQ(positions(b.vertices), expectedB) << round << byDeleteAll;
            // The bones of a and b name vertices that are gone: the bodies
            // are let go without a walk over them.
        }
}

// ---------------------------------------------------------------------------
// The checker's report.

TEST(BodyCheck, Reports)
{
    struct Case {
        const char* name;
        void (*spoil)(BODY&);
        std::vector<std::string> report;
    };
    // The numbers follow from the unit cube. A negated plane gives its side the area -1. Moving
    // the last corner from (0, 1, 1) to (-0.01, 1.01, 1.01) puts it 0.01 off each of its three
    // planes, hence three deviations of 0.010. Inverting everything keeps boundaries and planes in
    // agreement, so the volume of -1 is the sole finding.
    const Case cases[] = {
        {"consistent", [](BODY&) {}, {"end test \n"}},
        {"negated plane",
         [](BODY& b) { SideAt(b, 1)->plane = -SideAt(b, 1)->plane; },
         {"sideIntersect 1 \n", "smallAreaN = 1 minArea = -1.000 \n", "end test \n"}},
        {"swapped references",
         [](BODY& b) {
             BODY_SIDE* s = SideAt(b, 1);
             // Taking out the first reference and putting it back after the new first turns 0 1 2
             // 3 into 1 0 2 3. Three of the four joints round the side break, and the one between
             // 2 and 3 holds.
             s->cPtr = s->fPtr;
             LIST_ITEM* first = s->removeCurrent();
             s->insertAfter(first);
         },
         {"sideHasNotOrder 3 \n", "sideIntersect 1 \n", "end test \n"}},
        {"bone without sides",
         [](BODY& b) {
             // Both side pointers are null and therefore also equal, so this one bone gives two
             // findings. The body owns it from here on.
             b.bones.addLast(new BODY_BONE(static_cast<BODY_VERTEX*>(b.vertices.fPtr),
                                           static_cast<BODY_VERTEX*>(b.vertices.lPtr)));
         },
         {"boneHasNullSide 1 \n", "boneHasEqualSides 1 \n", "end test \n"}},
        {"null bone, foreign vertex",
         [](BODY& b) {
             // Both bones name sides that do not hold their references.
             static BODY_VERTEX stranger;
             // The vertex above is static because the bones still name it when the checker runs,
             // after this function has returned.
             BODY_VERTEX* first = static_cast<BODY_VERTEX*>(b.vertices.fPtr);
             for (BODY_BONE* bone : {new BODY_BONE(first, first), new BODY_BONE(first, &stranger)}) {
                 // Two bones each name two sides that lack their references, which makes the four
                 // sideHasNotBone findings.
                 bone->side0 = SideAt(b, 0);
                 bone->side1 = SideAt(b, 1);
                 b.bones.addLast(bone);
             }
         },
         {"boneIsNull 1 \n", "boneHasOutVert 1 \n", "sideHasNotBone 4 \n", "end test \n"}},
        {"vertex off its planes",
         [](BODY& b) { static_cast<BODY_VERTEX*>(b.vertices.lPtr)->position = DEVORU(-0.01, 1.01, 1.01); },
         {"deviationN = 3 maxDeviation = 0.010 \n", "end test \n"}},
        {"inverted", Invert, {"volume = -1.000 \n", "end test \n"}},
    };
    for (const Case& c : cases) {
        // A fresh cube for each case, since the damage is never undone.
        BODY body;
        MakeUnitCube(body);
        c.spoil(body);
        PrintCapture capture;
        ::TestBody(body, 1e-9, 1e-6);
        // The whole list is compared, so an extra line, a missing one or a changed order fails as
        // well as a wrong number.
        EXPECT_EQ(capture.texts(), c.report) << c.name;
    }
}

namespace {

// Collects what the hooks are handed.
class CollectingTest : public BODY_TEST {
public:
    CollectingTest() : BODY_TEST(1e-9, 1e-6) {}
    // Filled in step with outVertices: the same index in both belongs to one call.
    std::vector<const BODY_BONE*> nullSide, outBones;
    std::vector<const BODY_VERTEX*> outVertices;
    // Pairs of the expected and the found start vertex, with the side of each at the same index in
    // orderSides.
    std::vector<std::pair<const BODY_VERTEX*, const BODY_VERTEX*>> order;
    std::vector<const BODY_SIDE*> orderSides, intersecting, deviationSides;
    std::vector<const BODY_VERTEX*> deviationVertices;
    // Raised by all five hooks about bones, so zero afterwards shows that none of them was called.
    int boneHooks = 0;
    int printed = 0;

    void boneHasNullSide(const BODY_BONE* b) override
    {
        nullSide.push_back(b);
        ++boneHooks;
    }
    void boneHasEqualSides(const BODY_BONE*) override { ++boneHooks; }
    void boneIsNull(const BODY_BONE*) override { ++boneHooks; }
    void sideHasNotBone(const BODY_SIDE*, const BODY_BONE*) override { ++boneHooks; }
    void boneHasOutVert(const BODY_BONE* b, const BODY_VERTEX* v) override
    {
        outBones.push_back(b);
        outVertices.push_back(v);
        ++boneHooks;
    }
    void sideHasNotOrder(const BODY_SIDE* s, const BODY_VERTEX* expected, const BODY_VERTEX* found) override
    {
        orderSides.push_back(s);
        order.emplace_back(expected, found);
    }
    void sideIntersect(const BODY_SIDE* s) override { intersecting.push_back(s); }
    void addDeviation(const BODY_SIDE* s, const BODY_VERTEX* v, double) override
    {
        deviationSides.push_back(s);
        deviationVertices.push_back(v);
    }
    // Returns the number of calls, so a result of 1 from test shows both that print ran once and
    // that its value was handed on.
    int print() override { return ++printed; }
};

std::pair<const BODY_VERTEX*, const BODY_VERTEX*> VertexPair(const BODY_VERTEX* a, const BODY_VERTEX* b)
{
    // Gives the exact pair type that the collected vector holds, from pointers that are not const.
    // A braced pair written straight into the macro would be split at its comma.
    return {a, b};
}

} // namespace

TEST(BodyCheck, DerivedTestReceivesTheItems)
{
    BODY body;
    MakeUnitCube(body);
    // A bone of no side, an out-of-list vertex, swapped references in the
    // side 0 -> 1 -> 5 -> 4 and the corner 7 moved off its three planes.
    BODY_BONE* loose = new BODY_BONE(static_cast<BODY_VERTEX*>(body.vertices.fPtr), nullptr);
    BODY_VERTEX stranger;
    // Set after construction. The vertex is in no list of the body, so the bone has one end that
    // counts as foreign.
    loose->vertex1 = &stranger;
    body.bones.addLast(loose);
    BODY_SIDE* side = SideAt(body, 2);
    side->cPtr = side->fPtr;
    // The argument is evaluated first, so the first reference is already out of the list when it
    // is inserted after the current one.
    side->insertAfter(side->removeCurrent());
    BODY_VERTEX* corner = static_cast<BODY_VERTEX*>(body.vertices.lPtr);
    // The corner belongs to sides 1, 3 and 5 and not to the reordered side 2, so the two kinds of
    // damage do not mix.
    corner->position = DEVORU(-0.5, 1.5, 1.5);

    CollectingTest test;
    EXPECT_EQ(body.test(test), 1);
    EXPECT_EQ(test.nullSide, std::vector<const BODY_BONE*>{loose});
    EXPECT_EQ(test.outBones, std::vector<const BODY_BONE*>{loose});
    EXPECT_EQ(test.outVertices, std::vector<const BODY_VERTEX*>{&stranger});
    // Four joints are tested and the one from 5 -> 4 to 4 -> 0 still fits, which leaves three.
    ASSERT_EQ(test.order.size(), 3u);
    EXPECT_EQ(test.orderSides, std::vector<const BODY_SIDE*>(3, side));
    // Now 1 -> 5, 0 -> 1, 5 -> 4, 4 -> 0: expected 0 found 1 first.
    std::vector<BODY_VERTEX*> v;
    for (LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr)
        v.push_back(static_cast<BODY_VERTEX*>(p));
    // The first joint joins the last reference to the first: 4 -> 0 ends at 0, but 1 -> 5 starts
    // at 1. Then 1 -> 5 ends at 5 while 0 -> 1 starts at 0, and 0 -> 1 ends at 1 while 5 -> 4
    // starts at 5.
    EXPECT_EQ(test.order[0], VertexPair(v[0], v[1]));
    EXPECT_EQ(test.order[1], VertexPair(v[5], v[0]));
    EXPECT_EQ(test.order[2], VertexPair(v[1], v[5]));
    EXPECT_EQ(test.intersecting, std::vector<const BODY_SIDE*>{side});
    EXPECT_EQ(test.deviationVertices, std::vector<const BODY_VERTEX*>(3, corner));
    EXPECT_EQ(test.deviationSides,
              (std::vector<const BODY_SIDE*>{SideAt(body, 1), SideAt(body, 3), SideAt(body, 5)}));
    // The foreign vertex is declared after the body and so dies before it. Deleting the bone here
    // means that no bone names a dead vertex when the body goes.
    body.bones.deleteItem(loose);
}

TEST(BodyCheck, UnsoundListIsReportedNotWalked)
{
    BODY body;
    MakeUnitCube(body);
    // A bone of no side that only a walk of the bone list would find, in a
    // list that claims one bone more than it links.
    body.bones.addLast(new BODY_BONE(static_cast<BODY_VERTEX*>(body.vertices.fPtr),
                                     static_cast<BODY_VERTEX*>(body.vertices.lPtr)));
    // The links stay whole and only the count is wrong, so the list can be put right below by
    // lowering it again.
    ++body.bones.listSize;
    const char* text = body.bones.check();
    ASSERT_NE(text, nullptr);
    {
        CollectingTest test;
        body.test(test);
        // The added bone has no sides and would have called at least two hooks, so zero means the
        // bones were not walked.
        EXPECT_EQ(test.boneHooks, 0);
        EXPECT_EQ(test.boneListError, text);
    }
    {
        PrintCapture capture;
        ::TestBody(body, 1e-9, 1e-6);
        // The text from the list's own check stands in for the findings about bones, and the
        // closing line still follows.
        EXPECT_EQ(capture.texts(), (std::vector<std::string>{std::string("boneList ") + text + " \n", "end test \n"}));
    }
    // With the count right again, the bone list is no longer a cause of errors in the second half.
    --body.bones.listSize;

    // A broken side list is neither walked nor measured.
    LIST_ITEM* last = body.sides.lPtr;
    // The list's last item is now its first, although more items are linked after it.
    body.sides.lPtr = body.sides.fPtr;
    {
        CollectingTest test;
        body.test(test);
        EXPECT_NE(test.sideListError, nullptr);
        EXPECT_TRUE(test.orderSides.empty());
        EXPECT_TRUE(test.intersecting.empty());
    }
    // Restored before the body is destroyed, so that its sides are deleted from a consistent list.
    body.sides.lPtr = last;
}
