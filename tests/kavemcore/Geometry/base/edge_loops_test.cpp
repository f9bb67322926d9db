// Directed edge lists: toggling against reverse edges, pooled items, loop
// assembly over index and identity ends, and the value orders.
#include "Geometry/base/EdgeLoops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

// Edges that count themselves, so that deleted items show.
struct CountedEdge : EDGE_ITEM {
    static inline int alive = 0;
    CountedEdge(int a, int b)
    {
        from = a;
        to = b;
        ++alive;
    }
    ~CountedEdge() override { --alive; }
};

typedef std::vector<std::pair<int, int>> Edges;

void fill(LIST& list, const Edges& edges)
{
    for (auto [a, b] : edges)
        list.addLast(new CountedEdge(a, b));
}

Edges edgesOf(const LIST& list)
{
    Edges out;
    for (const LIST_ITEM* p = list.fPtr; p; p = p->nextPtr)
        out.emplace_back(static_cast<const EDGE_ITEM*>(p)->from, static_cast<const EDGE_ITEM*>(p)->to);
    return out;
}

// Every loop closed: each edge ends where the next starts, the last where
// the first starts.
::testing::AssertionResult allClosed(const LIST& loops)
{
    for (const LIST_ITEM* l = loops.fPtr; l; l = l->nextPtr) {
        const Edges e = edgesOf(*static_cast<const LIST*>(l));
        if (e.empty())
            return ::testing::AssertionFailure() << "an empty loop";
        for (size_t i = 0; i < e.size(); ++i)
            if (e[i].second != e[(i + 1) % e.size()].first)
                return ::testing::AssertionFailure() << "a loop breaks after edge " << i;
    }
    return ::testing::AssertionSuccess();
}

// The loops, each turned to start at its smallest edge, in a sorted list.
std::vector<Edges> loopsOf(const LIST& loops)
{
    std::vector<Edges> out;
    for (const LIST_ITEM* l = loops.fPtr; l; l = l->nextPtr) {
        Edges e = edgesOf(*static_cast<const LIST*>(l));
        std::rotate(e.begin(), std::min_element(e.begin(), e.end()), e.end());
        out.push_back(e);
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct Chained {
    std::vector<Edges> loops;
    int aliveAfter = 0;  // items left alive once the loops are deleted
};

Chained chain(const Edges& edges)
{
    const int before = CountedEdge::alive;
    Chained result;
    {
        LIST list, loops;
        fill(list, edges);
        ChainEdgesIntoLoops(list, loops);
        EXPECT_EQ(list.listSize, 0u);
        EXPECT_EQ(list.check(), nullptr);
        EXPECT_EQ(loops.check(), nullptr);
        EXPECT_TRUE(allClosed(loops));
        result.loops = loopsOf(loops);
        int inLoops = 0;
        for (const Edges& e : result.loops)
            inLoops += static_cast<int>(e.size());
        // Whatever is not in a loop has been deleted.
        EXPECT_EQ(CountedEdge::alive - before, inLoops);
    }
    result.aliveAfter = CountedEdge::alive - before;
    return result;
}

TEST(ChainEdgesIntoLoops, TriangleInAnyOrderGivesOneLoop)
{
    Edges edges = {{0, 1}, {1, 2}, {2, 0}};
    std::sort(edges.begin(), edges.end());
    do {
        const Chained c = chain(edges);
        ASSERT_EQ(c.loops.size(), 1u);
        EXPECT_EQ(c.loops[0], (Edges{{0, 1}, {1, 2}, {2, 0}}));
        EXPECT_EQ(c.aliveAfter, 0);
    } while (std::next_permutation(edges.begin(), edges.end()));
}

TEST(ChainEdgesIntoLoops, CasesFromSeveralLoopsAndOpenChains)
{
    struct Case {
        const char* name;
        Edges edges;
        std::vector<Edges> loops;
    };
    const Case cases[] = {
        {"open chain", {{0, 1}, {1, 2}}, {}},
        {"two triangles in order", {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}},
         {{{0, 1}, {1, 2}, {2, 0}}, {{0, 3}, {3, 4}, {4, 0}}}},
        {"tail before a loop", {{0, 1}, {1, 2}, {2, 3}, {3, 1}}, {{{1, 2}, {2, 3}, {3, 1}}}},
        {"interleaved triangles", {{0, 1}, {5, 6}, {1, 2}, {6, 7}, {2, 0}, {7, 5}},
         {{{0, 1}, {1, 2}, {2, 0}}, {{5, 6}, {6, 7}, {7, 5}}}},
        {"closed at the front of a chain", {{1, 2}, {2, 3}, {3, 0}, {0, 1}}, {{{0, 1}, {1, 2}, {2, 3}, {3, 0}}}},
        // 1 -> 2 meets a chain at each end; the second goes back and is
        // chained again.
        {"two chains joined", {{0, 1}, {2, 3}, {1, 2}, {3, 0}}, {{{0, 1}, {1, 2}, {2, 3}, {3, 0}}}},
        // 0 -> 1 goes in front of the chain 1 -> 2 -> 0 -> 3 and closes its
        // first part.
        {"head chain closes inside", {{1, 2}, {2, 0}, {0, 3}, {0, 1}}, {{{0, 1}, {1, 2}, {2, 0}}}},
        {"loop on one point", {{4, 5}, {5, 5}}, {{{5, 5}}}},
        {"lone loop edge dropped", {{5, 5}}, {}},
        {"figure eight", {{0, 1}, {1, 0}, {0, 2}, {2, 0}}, {{{0, 1}, {1, 0}}, {{0, 2}, {2, 0}}}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Chained got = chain(c.edges);
        EXPECT_EQ(got.loops, c.loops);
        EXPECT_EQ(got.aliveAfter, 0);
    }
}

// A cycle through 2 to points distinct random points of 0 .. points - 1.
void addRandomCycle(std::mt19937& rng, int points, Edges& edges)
{
    std::vector<int> ring(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i)
        ring[static_cast<size_t>(i)] = i;
    std::shuffle(ring.begin(), ring.end(), rng);
    ring.resize(2 + rng() % static_cast<unsigned>(points - 1));
    for (size_t i = 0; i < ring.size(); ++i)
        edges.emplace_back(ring[i], ring[(i + 1) % ring.size()]);
}

// Unions of random cycles over few points (so that points repeat), fed in
// random order: the loops use every edge exactly once.
TEST(ChainEdgesIntoLoops, RandomCycleUnionsCloseCompletely)
{
    std::mt19937 rng(23);
    for (int round = 0; round < 300; ++round) {
        const int points = 3 + static_cast<int>(rng() % 6);
        const int cycles = 1 + static_cast<int>(rng() % 4);
        Edges edges;
        for (int c = 0; c < cycles; ++c)
            addRandomCycle(rng, points, edges);
        std::shuffle(edges.begin(), edges.end(), rng);
        const Chained got = chain(edges);
        Edges used;
        for (const Edges& loop : got.loops)
            used.insert(used.end(), loop.begin(), loop.end());
        std::sort(used.begin(), used.end());
        std::sort(edges.begin(), edges.end());
        ASSERT_EQ(used, edges) << "round " << round;
    }
}

// Random edges that need not close: whatever is handed out is closed and
// nothing leaks.
TEST(ChainEdgesIntoLoops, RandomEdgesGiveOnlyClosedLoops)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        Edges edges(rng() % 20);
        for (auto& e : edges)
            e = {static_cast<int>(rng() % 6), static_cast<int>(rng() % 6)};
        const Chained got = chain(edges);
        ASSERT_EQ(got.aliveAfter, 0);
    }
}

// Ends wrapped in a class, so that the chaining walks its chains without
// counting their points.
struct WRAPPED_POINT {
    int index;
    bool operator==(const WRAPPED_POINT&) const = default;
};
struct WRAPPED_ENDS {
    static WRAPPED_POINT from(const EDGE_ITEM* e) { return {e->from}; }
    static WRAPPED_POINT to(const EDGE_ITEM* e) { return {e->to}; }
};

// Loops (or chains) in their order, each from its first edge.
std::vector<Edges> inOrder(const LIST& lists)
{
    std::vector<Edges> out;
    for (const LIST_ITEM* l = lists.fPtr; l; l = l->nextPtr)
        out.push_back(edgesOf(*static_cast<const LIST*>(l)));
    return out;
}

// Many edges between indices: the points counted spare walks along the
// chains but give the loops and open chains, their order and their first
// edges, of the walks alone. Cycle unions over few points meet points
// twice; loose edges join and leave chains open.
TEST(ChainEdgesIntoLoops, CountedPointsChainAsTheWalks)
{
    std::mt19937 rng(471);
    for (int round = 0; round < 200; ++round) {
        const int points = 4 + static_cast<int>(rng() % 60);
        const size_t wanted = 64 + rng() % 200;
        Edges edges;
        while (edges.size() < wanted) {
            addRandomCycle(rng, points, edges);
            if (rng() % 3 == 0)
                edges.emplace_back(static_cast<int>(rng() % unsigned(points)), static_cast<int>(rng() % unsigned(points)));
        }
        std::shuffle(edges.begin(), edges.end(), rng);
        LIST counted, walked, countedLoops, walkedLoops, countedOpen, walkedOpen;
        fill(counted, edges);
        fill(walked, edges);
        ChainEdgesIntoLoops<EDGE_ITEM, LOOP_LIST>(counted, countedLoops, &countedOpen);
        ChainEdgesIntoLoops<EDGE_ITEM, LOOP_LIST, WRAPPED_ENDS>(walked, walkedLoops, &walkedOpen);
        ASSERT_TRUE(allClosed(countedLoops));
        ASSERT_EQ(inOrder(countedLoops), inOrder(walkedLoops)) << "round " << round;
        ASSERT_EQ(inOrder(countedOpen), inOrder(walkedOpen)) << "round " << round;
    }
}

// Segments whose ends are points compared by identity.
struct SEGMENT : LIST_ITEM {
    const double* from;
    const double* to;
    SEGMENT(const double* a, const double* b) : from(a), to(b) {}
};

TEST(ChainEdgesIntoLoops, ChainsOtherItemClassesByIdentity)
{
    const double p[4] = {1, 2, 3, 1};  // p[3] equals p[0] in value only
    LIST segments, loops;
    segments.addLast(new SEGMENT(&p[0], &p[1]));
    segments.addLast(new SEGMENT(&p[2], &p[0]));
    segments.addLast(new SEGMENT(&p[1], &p[2]));
    segments.addLast(new SEGMENT(&p[1], &p[3]));
    ChainEdgesIntoLoops<SEGMENT, LIST>(segments, loops);
    EXPECT_EQ(segments.listSize, 0u);
    ASSERT_EQ(loops.listSize, 1u);
    const LIST* loop = static_cast<const LIST*>(loops.fPtr);
    ASSERT_EQ(loop->listSize, 3u);
    for (const LIST_ITEM* s = loop->fPtr; s; s = s->nextPtr) {
        const LIST_ITEM* next = s->nextPtr ? s->nextPtr : loop->fPtr;
        EXPECT_EQ(static_cast<const SEGMENT*>(s)->to, static_cast<const SEGMENT*>(next)->from);
        EXPECT_NE(static_cast<const SEGMENT*>(s)->to, &p[3]);
    }
}

TEST(ToggleEdge, ReverseCancelsIntoPoolAndPoolIsReused)
{
    LIST list, pool;
    ToggleEdge(0, 1, list, pool);
    ASSERT_EQ(list.listSize, 1u);
    const LIST_ITEM* first = list.fPtr;
    EXPECT_EQ(first->key, KEY_UNSET);

    ToggleEdge(1, 0, list, pool);
    EXPECT_EQ(list.listSize, 0u);
    ASSERT_EQ(pool.listSize, 1u);
    EXPECT_EQ(pool.fPtr, first);

    ToggleEdge(3, 4, list, pool);
    EXPECT_EQ(pool.listSize, 0u);
    ASSERT_EQ(list.listSize, 1u);
    EXPECT_EQ(list.fPtr, first);
    EXPECT_EQ(edgesOf(list), (Edges{{3, 4}}));
    EXPECT_EQ(list.check(), nullptr);
    EXPECT_EQ(pool.check(), nullptr);
}

TEST(ToggleEdge, FaceBoundaryFromTwoTriangles)
{
    // Triangles (0, 1, 2) and (0, 2, 3) share the edge 0 - 2 in opposite
    // directions; the same direction twice stays twice until a reverse
    // cancels one of them.
    LIST list, pool;
    for (auto [a, b] : Edges{{0, 1}, {1, 2}, {2, 0}, {0, 2}, {2, 3}, {3, 0}, {3, 0}})
        ToggleEdge(a, b, list, pool);
    EXPECT_EQ(edgesOf(list), (Edges{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {3, 0}}));
    EXPECT_EQ(pool.listSize, 0u);
    EXPECT_EQ(list.cPtr, list.lPtr);
    ToggleEdge(0, 3, list, pool);
    EXPECT_EQ(edgesOf(list), (Edges{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
    EXPECT_EQ(pool.listSize, 1u);
}

TEST(ToggleEdge, TaggedEdgeKeepsTag)
{
    LIST list, pool;
    ToggleTaggedEdge(0, 1, 17, list, pool);
    ToggleTaggedEdge(1, 2, 18, list, pool);
    ToggleTaggedEdge(1, 0, 19, list, pool);
    ASSERT_EQ(list.listSize, 1u);
    EXPECT_EQ(list.fPtr->key, 18);
    ToggleTaggedEdge(5, 6, 20, list, pool);  // the pooled item, retagged
    EXPECT_EQ(list.lPtr->key, 20);
    EXPECT_EQ(pool.listSize, 0u);
}

TEST(EdgePool, AppendAndPrependTakeThePoolsLastItem)
{
    LIST list, pool;
    EDGE_ITEM* a = AppendEdgeFromPool(list, 1, 2, pool);  // a new item
    EDGE_ITEM* spare1 = new EDGE_ITEM;
    EDGE_ITEM* spare2 = new EDGE_ITEM;
    pool.addLast(spare1);
    pool.addLast(spare2);
    EDGE_ITEM* b = PrependEdgeFromPool(list, 0, 1, pool);
    EDGE_ITEM* c = AppendEdgeFromPool(list, 2, 3, pool);
    EXPECT_EQ(b, spare2);
    EXPECT_EQ(c, spare1);
    EXPECT_EQ(pool.listSize, 0u);
    EXPECT_EQ(list.fPtr, b);
    EXPECT_EQ(list.fPtr->nextPtr, a);
    EXPECT_EQ(list.lPtr, c);
    EXPECT_EQ(edgesOf(list), (Edges{{0, 1}, {1, 2}, {2, 3}}));
}

TEST(ListDeleteItem, RemovesAndDeletesTheItem)
{
    LIST list;
    fill(list, {{0, 1}, {1, 2}, {2, 3}});
    const int before = CountedEdge::alive;
    list.deleteItem(list.fPtr->nextPtr);
    EXPECT_EQ(CountedEdge::alive, before - 1);
    EXPECT_EQ(edgesOf(list), (Edges{{0, 1}, {2, 3}}));
    EXPECT_EQ(list.cPtr, list.lPtr);  // the successor became current
    list.deleteItem(list.lPtr);
    EXPECT_EQ(list.cPtr, list.fPtr);
    list.deleteItem(nullptr);
    EXPECT_EQ(list.listSize, 1u);
    EXPECT_EQ(list.check(), nullptr);
}

TEST(ValueOrders, SortStablyAscendingAndDescending)
{
    const double values[] = {2, 1, 2, 3, 1};
    LIST list;
    for (int i = 0; i < 5; ++i) {
        VALUE_ITEM* v = new VALUE_ITEM;
        v->value = values[i];
        v->key = i;
        list.addLast(v);
    }
    auto keys = [&] {
        std::vector<int> k;
        for (const LIST_ITEM* p = list.fPtr; p; p = p->nextPtr)
            k.push_back(p->key);
        return k;
    };
    list.sort(ValueAscending);
    EXPECT_EQ(keys(), (std::vector<int>{1, 4, 0, 2, 3}));
    list.sort(ValueDescending);
    EXPECT_EQ(keys(), (std::vector<int>{3, 0, 2, 1, 4}));
}

}  // namespace
