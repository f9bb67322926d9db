// Convex hulls of point sets and simple polygons, and random polygons.
#include "Geometry/base/Hulls.h"
#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/base/RandomDraws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves the declaration of environ to the program. runFreshProcess passes it on so that the
// child gets the same environment.
extern char** environ;

namespace hulls_test {

namespace {

using Ring = std::vector<DEVORU2>;

int size(const Ring& r) { return static_cast<int>(r.size()); }

// Exact comparison is right for hull corners, because they are copies of input points and not
// computed values. A NaN coordinate is not the same as itself.
bool same(const DEVORU2& a, const DEVORU2& b) { return a.x == b.x && a.y == b.y; }

// The centre (0.5, 0.5) and the edge point (0.5, 0) must both be dropped from the hull. The
// corners are out of order, so the expected indices differ from a simple count.
const Ring squareWithExtras{{0.5, 0.5}, {1, 1}, {0, 1}, {0.5, 0}, {1, 0}, {0, 0}};
// Counter-clockwise, with the reflex vertex (1, 1) at index 3 as the one vertex that is not on the
// hull.
const Ring lHexagon{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

// Cross product of the edges a to b and b to c: positive for a left turn, negative for a right
// turn, 0 for collinear points. (0, 0), (1, 0), (1, 1) gives 1 * 1 - 0 * 0 = 1.
double turn(const DEVORU2& a, const DEVORU2& b, const DEVORU2& c)
{
    return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

// Every turn strictly left, every point of the set inside or on the hull,
// every hull point one of the set.
void expectHullOf(const Ring& hull, const Ring& points)
{
    const int h = size(hull);
    ASSERT_GE(h, 1);
    // Hulls of one or two points have no turns, so the loop is skipped for them. From three
    // corners on the indices wrap, so the turns at the closing edge are checked too.
    for (int i = 0; i < h && h >= 3; ++i)
        ASSERT_GT(turn(hull[i], hull[(i + 1) % h], hull[(i + 2) % h]), 0) << "corner " << i;
    for (const DEVORU2& q : hull)
        ASSERT_TRUE(std::any_of(points.begin(), points.end(), [&](const DEVORU2& p) { return same(p, q); }));
    for (const DEVORU2& p : points) {
        if (h >= 3) {
            // The set includes the hull corners themselves, so this relies on PointInPolygon2D
            // counting the boundary as inside.
            ASSERT_TRUE(PointInPolygon2D(p, hull.data(), h)) << p.x << " " << p.y;
        } else if (h == 2) {
            ASSERT_EQ(turn(hull[0], hull[1], p), 0);
        } else {
            ASSERT_TRUE(same(p, hull[0]));
        }
    }
}

// The four monotone-chain forms agree; returns the points.
Ring monotoneHull(const Ring& points)
{
    const int n = size(points);
    // The collector starts with three elements and the index buffer below with two. Stale entries
    // left in front of the hull would make the counts differ from those of the array forms.
    DEVORU2_BUFFER collector(4, 3);  // cleared by the call
    ConvexHull2D(points.data(), n, collector);
    INDEX_BUFFER indices(2, 2);
    ConvexHullIndexes(points.data(), n, indices);
    // At least one slot, so that data() points to real storage even for an empty set.
    Ring array(std::max(n, 1), DEVORU2(-9, -9));
    const int count = ConvexHullToArray(n, points.data(), array.data());
    std::vector<int> plain(std::max(n, 1), -1);
    const int indexCount = ConvexHullIndexesToArray(n, points.data(), plain.data());
    EXPECT_EQ(collector.count, static_cast<uint32_t>(count));
    EXPECT_EQ(indices.count, static_cast<uint32_t>(count));
    EXPECT_EQ(indexCount, count);
    Ring hull(collector.data, collector.data + collector.count);
    for (int k = 0; k < count; ++k) {
        EXPECT_TRUE(same(array[k], hull[k]));
        // Indices refer to the input, where a repeated point has several. Against the hull they
        // are therefore compared by coordinates, while the two index forms must agree on the index
        // itself.
        EXPECT_TRUE(same(points[indices.data[k]], hull[k]));
        EXPECT_EQ(plain[k], static_cast<int>(indices.data[k]));
    }
    return hull;
}

Ring giftWrapHull(const Ring& points)
{
    // This form works in place: the buffer holds the whole set before the call and only the hull
    // after it, its count cut down to match.
    DEVORU2_BUFFER buffer(0, static_cast<uint32_t>(points.size()));
    std::copy(points.begin(), points.end(), buffer.data);
    ConvexHullGiftWrap(buffer);
    // The array form also works in place but has no count to change. It returns the number of hull
    // corners, which stand at the front, with the other input points behind them.
    Ring array = points;
    const int count = ConvexHullGiftWrapArray(size(array), array.data());
    EXPECT_EQ(buffer.count, static_cast<uint32_t>(count));
    for (int k = 0; k < count; ++k)
        EXPECT_TRUE(same(array[k], buffer.data[k]));
    // The array is a permutation of the input.
    Ring sorted = array, original = points;
    // Ordering by x and then y leaves only equal points tied, so after sorting, two arrays match
    // element by element exactly when one is a permutation of the other, repeats included.
    auto less = [](const DEVORU2& a, const DEVORU2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    std::sort(sorted.begin(), sorted.end(), less);
    std::sort(original.begin(), original.end(), less);
    for (size_t k = 0; k < sorted.size(); ++k)
        EXPECT_TRUE(same(sorted[k], original[k]));
    return Ring(buffer.data, buffer.data + buffer.count);
}

void expectRing(const Ring& got, const Ring& expected)
{
    // A fatal check, since the loop below would otherwise read past the end of the shorter ring.
    // The comparison goes position by position, so the starting corner matters as well as the
    // cyclic order.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k)
        EXPECT_TRUE(same(got[k], expected[k])) << k << ": " << got[k].x << " " << got[k].y;
}

// ------------------------------------------------------------------------
// Simple polygons for the property tests

bool isSimple(const Ring& r)
{
    const int n = size(r);
    for (int i = 0; i < n; ++i)
        for (int j = i + 2; j < n; ++j) {
            // Neighbouring edges share a vertex and would always count as meeting. Starting at i +
            // 2 skips most such pairs; the first and the last edge are neighbours through the
            // closing of the ring and need this test.
            if (i == 0 && j == n - 1)
                continue;
            if (SegmentsIntersect2D(r[i], r[i + 1], r[j], r[(j + 1) % n]))
                return false;
        }
    return true;
}

Ring counterClockwise(Ring r)
{
    // The signed area is negative for a clockwise ring. Reversing the copy turns it into the
    // counter-clockwise order expected of the simple-polygon hulls.
    if (PolygonArea2D(r.data(), size(r)) < 0)
        std::reverse(r.begin(), r.end());
    return r;
}

// Random points joined into a simple polygon by undoing crossings (each
// reversal shortens the ring, so it ends); full of pockets.
Ring untangledPolygon(std::mt19937& gen, int n)
{
    std::uniform_real_distribution<double> coord(0, 1);
    Ring r(n);
    for (DEVORU2& p : r)
        p = DEVORU2(coord(gen), coord(gen));
    // A reversal can create new crossings with edges that this sweep has already tested, so sweeps
    // repeat until one finds nothing to change.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < n; ++i)
            for (int j = i + 2; j < n; ++j) {
                if (i == 0 && j == n - 1)
                    continue;
                if (SegmentsIntersect2D(r[i], r[i + 1], r[j], r[(j + 1) % n])) {
                    // Replaces the crossing edges i to i + 1 and j to j + 1 by i to j and i + 1 to
                    // j + 1. With i = 0 and j = 2 the ring p0 p1 p2 p3 becomes p0 p2 p1 p3.
                    std::reverse(r.begin() + i + 1, r.begin() + j + 1);
                    changed = true;
                }
            }
    }
    // The reversals may have left the ring running in either direction, so the orientation is
    // settled only at the end.
    return counterClockwise(r);
}

// A star-shaped polygon around the origin with random radii.
Ring starPolygon(std::mt19937& gen, int n)
{
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> angles(n);
    for (double& a : angles)
        a = 2 * std::numbers::pi * unit(gen);
    // Visiting the vertices by increasing angle is what gives the star its shape; unsorted angles
    // would send edges across each other.
    std::sort(angles.begin(), angles.end());
    Ring r;
    for (double a : angles) {
        // The radius lies between 0.1 and 1.1, which keeps the vertices off the origin while still
        // letting neighbours differ enough to make pockets.
        const double radius = 0.1 + unit(gen);
        r.push_back(DEVORU2(radius * std::cos(a), radius * std::sin(a)));
    }
    return r;
}

// Polygons whose pockets wind round a hull vertex; a plain stack scan of
// the ring loses hull vertices on them.
const Ring windingPocketsA{
    {0.23247384066781007, 0.4446974551196967},  {0.9341303186968067, 0.9945252332595031},
    {0.5082591840356436, 0.9834660940475277},   {0.09587194363318319, 0.6350756975386669},
    {0.018033219124926614, 0.5579501238390799}, {0.03355624624864695, 0.16116501518123416},
    {0.14056937896133426, 0.0567809958231964},  {0.10204910504969822, 0.44782186141915115},
    {0.5849556981106074, 0.3929525501051674},   {0.6060779390535027, 0.4197555456557469},
    {0.6608284986570139, 0.3163059267282592},   {0.4727795120983127, 0.22552757034788762},
    {0.5148026967641771, 0.14382946397694396},  {0.8747630413479673, 0.12753646461878787},
    {0.9597311864871608, 0.2590964232522055},   {0.8624457763254278, 0.7053451400507655}};
const Ring windingPocketsB{
    {0.7218400435491829, 0.2249619380348825},   {0.9811507895687213, 0.18120672475340494},
    {0.8750996998113961, 0.6388803489994201},   {0.8975805983946068, 0.9705874696744737},
    {0.24174122036759804, 0.8454272849244967},  {0.24216375156581516, 0.8113667789759307},
    {0.030379118792678184, 0.4934655587374951}, {0.09444898071329944, 0.018440174643468255},
    {0.7141637929317431, 0.05125051743842379},  {0.6122681224911701, 0.1659392813889522},
    {0.575093226161381, 0.22295138791866642},   {0.5859675069781638, 0.2381449073399139},
    {0.5036939323959332, 0.573179478697296},    {0.4653795269331018, 0.2793880409440953},
    {0.3298218951061124, 0.4784061957252759},   {0.30319953546651446, 0.8301951094815732},
    {0.5681256100390577, 0.7262021488381087},   {0.8628290091886132, 0.5874414682651452},
    {0.9191124009740113, 0.44467900607791266},  {0.5997712051883839, 0.4023420484365501}};

// Indices in ring order: increasing except for one wrap.
bool inRingOrder(const std::vector<int>& indices)
{
    // The list is read as a cycle, so the step from the last index back to the first counts too. 2
    // 4 5 0 1 has one descent, 5 to 0. An equal neighbour counts as a descent, so a repeated index
    // uses up the one allowed wrap.
    int descents = 0;
    for (size_t k = 0; k < indices.size(); ++k)
        if (indices[(k + 1) % indices.size()] <= indices[k])
            ++descents;
    return descents <= 1;
}

// The vertex SimplePolygonHullIndexes must start from: largest x, then largest y among ties. In
// lHexagon (2, 0) and (2, 1) tie on x, and index 2 wins.
int largestX(const Ring& r)
{
    int a = 0;
    for (int i = 1; i < size(r); ++i)
        if (r[i].x > r[a].x || (r[i].x == r[a].x && r[i].y > r[a].y))
            a = i;
    return a;
}

// The vertex SimplePolygonHullByStack must start from: smallest y, then largest x among ties,
// which is index 1 in lHexagon.
int lowest(const Ring& r)
{
    int a = 0;
    for (int i = 1; i < size(r); ++i)
        if (r[i].y < r[a].y || (r[i].y == r[a].y && r[i].x > r[a].x))
            a = i;
    return a;
}

// All simple-polygon hull forms against the monotone chain.
void expectSimplePolygonHull(const Ring& poly)
{
    // Corners are matched by index, so the polygon should have no repeated hull vertex, for which
    // either index would be a right answer. CollinearRepeatedAndPocketVertices compares
    // coordinates for that reason.
    const int n = size(poly);
    INDEX_BUFFER reference;
    ConvexHullIndexes(poly.data(), n, reference);
    std::vector<int> expected(reference.data, reference.data + reference.count);
    // The monotone chain starts at a different corner than the other forms, so indices are
    // compared as sorted lists. The start and the cyclic order are checked separately.
    std::sort(expected.begin(), expected.end());
    const int h = size(Ring(expected.size()));

    INDEX_BUFFER buffer(3, 3);
    SimplePolygonHullIndexes(poly.data(), n, buffer);
    std::vector<int> fromA(buffer.data, buffer.data + buffer.count);
    ASSERT_EQ(size(Ring(fromA.size())), h);
    EXPECT_EQ(fromA[0], largestX(poly));
    EXPECT_TRUE(inRingOrder(fromA));
    std::vector<int> sorted = fromA;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);

    // The array gets room for every vertex, because on a convex polygon all n of them are corners.
    // It is cut to the h entries in use afterwards.
    std::vector<int> fromLowest(n, -1);
    ASSERT_EQ(SimplePolygonHullByStack(n, poly.data(), fromLowest.data()), h);
    fromLowest.resize(h);
    EXPECT_EQ(fromLowest[0], lowest(poly));
    EXPECT_TRUE(inRingOrder(fromLowest));
    sorted = fromLowest;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);

    DEVORU2_ARRAY array(1);
    ASSERT_EQ(SimplePolygonHull(poly.data(), n, array), h);
    ASSERT_EQ(array.count, h);
    Ring copy(n);
    ASSERT_EQ(SimplePolygonHullByStackCopy(n, poly.data(), copy.data()), h);
    for (int k = 0; k < h; ++k) {
        // The forms that return points keep the order of the input ring from its smallest hull
        // index on, so the sorted indices give their exact sequence, unlike that of the two index
        // forms above.
        EXPECT_TRUE(same(array.data[k], poly[expected[k]]));
        EXPECT_TRUE(same(copy[k], poly[expected[k]]));
    }
}

// ------------------------------------------------------------------------
// A fresh run of this program

struct ChildRun {
    // Stays -1 when the pipe or the spawn fails. On Linux WIFEXITED is false for that value, so
    // the caller reports a failure instead of taking it for a clean exit.
    int status = -1;
    std::string output;
};

// The random polygon functions carry their state from call to call within a process, so the start
// of their sequence can only be seen again in a new one. This runs the same executable with a test
// filter and collects its standard output.
ChildRun runFreshProcess(const char* filter)
{
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its standard output into the pipe. It has no use for the read end, which is
    // closed in the child only.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // argv points into this string, so it has to stay alive and unchanged until posix_spawn has
    // returned.
    std::string filterArg = std::string("--gtest_filter=") + filter;
    // On Linux this path names the running executable, so the child is this same test program
    // wherever it was started from.
    char exe[] = "/proc/self/exe";
    char disabled[] = "--gtest_also_run_disabled_tests";
    char* argv[] = {exe, filterArg.data(), disabled, nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, exe, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end before reading. As long as one stays open, read
    // never reports the end of the data and the loop below would wait forever.
    close(fds[1]);
    if (spawned == 0) {
        char block[4096];
        ssize_t got;
        // Reads to the end before waiting for the child. If waitpid came first, a child with more
        // output than the pipe holds would block on writing while the parent blocks on its exit.
        while ((got = read(fds[0], block, sizeof block)) > 0)
            run.output.append(block, static_cast<size_t>(got));
        waitpid(pid, &run.status, 0);
    }
    close(fds[0]);
    return run;
}

std::string linesStartingWith(const std::string& text, const std::string& prefix)
{
    std::string kept;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        // A tail shorter than the prefix compares unequal, so this cannot run past the text. Kept
        // lines always end in a newline, even if the last one of the text had none.
        if (text.compare(pos, prefix.size(), prefix) == 0)
            kept += text.substr(pos, end - pos) + "\n";
        pos = end + 1;
    }
    return kept;
}

}  // namespace

// ------------------------------------------------------------------------

TEST(ConvexHull2D, SquareWithCentreAndEdgePoint)
{
    const Ring corners{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    expectRing(monotoneHull(squareWithExtras), corners);
    INDEX_BUFFER indices;
    ConvexHullIndexes(squareWithExtras.data(), 6, indices);
    ASSERT_EQ(indices.count, 4u);
    // Input indices of the corners (0, 0), (1, 0), (1, 1), (0, 1): the monotone chain starts at
    // the smallest x, then the smallest y, and runs counter-clockwise.
    const unsigned expected[] = {5, 4, 1, 2};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(indices.data[k], expected[k]);
}

TEST(ConvexHull2D, DegenerateSets)
{
    EXPECT_TRUE(monotoneHull(Ring{}).empty());
    expectRing(monotoneHull(Ring{{3, 4}}), Ring{{3, 4}});
    expectRing(monotoneHull(Ring(5, DEVORU2(2, 2))), Ring{{2, 2}});
    // Collinear points: the two ends, also vertical and with repeats.
    expectRing(monotoneHull(Ring{{1, 1}, {2, 2}, {0, 0}}), Ring{{0, 0}, {2, 2}});
    expectRing(monotoneHull(Ring{{0, 3}, {0, 1}, {0, 2}, {0, 1}}), Ring{{0, 1}, {0, 3}});
    // Repeated hull corners appear once.
    expectRing(monotoneHull(Ring{{1, 0}, {0, 0}, {0, 1}, {1, 0}, {0, 0}, {0, 1}}), Ring{{0, 0}, {1, 0}, {0, 1}});
}

TEST(ConvexHullGiftWrap, SquareStartsAtTheLowestRightmostCorner)
{
    const Ring hull = giftWrapHull(squareWithExtras);
    // Gift wrapping starts at the lowest point, the rightmost one among ties, so the same square
    // begins at (1, 0) here and not at (0, 0) as in the monotone chain.
    expectRing(hull, Ring{{1, 0}, {1, 1}, {0, 1}, {0, 0}});
    expectRing(giftWrapHull(Ring{{2, 2}, {0, 0}, {1, 1}}), Ring{{0, 0}, {2, 2}});
    expectRing(giftWrapHull(Ring(4, DEVORU2(-1, 5))), Ring{{-1, 5}});
    expectRing(giftWrapHull(Ring{{3, 4}}), Ring{{3, 4}});
    EXPECT_TRUE(giftWrapHull(Ring{}).empty());
    // Points on a hull edge are passed over for the farther one.
    expectRing(giftWrapHull(Ring{{0, 0}, {2, 0}, {1, 0}, {0, 2}, {0, 1}, {1, 1}}),
               Ring{{2, 0}, {0, 2}, {0, 0}});
}

// Random sets, in general position and on a coarse grid (repeats and
// collinear points): the hulls are convex, hold every point, and the two
// algorithms find the same corners.
TEST(ConvexHulls, PropertiesOnRandomSets)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 gen(seed);
        // Even seeds draw up to 60 points from only 25 grid cells, which makes repeats and
        // collinear runs common. The small whole coordinates keep turn() exact, so its checks
        // against 0 hold without a tolerance.
        const bool grid = seed % 2 == 0;
        std::uniform_real_distribution<double> coord(-5, 5);
        std::uniform_int_distribution<int> cell(0, 4);
        Ring points(1 + gen() % 60);
        for (DEVORU2& p : points)
            p = grid ? DEVORU2(cell(gen), cell(gen)) : DEVORU2(coord(gen), coord(gen));
        const Ring chain = monotoneHull(points);
        expectHullOf(chain, points);
        const Ring wrap = giftWrapHull(points);
        expectHullOf(wrap, points);
        ASSERT_EQ(chain.size(), wrap.size());
        // The same corners, each starting at its own first one.
        const auto start = std::find_if(chain.begin(), chain.end(), [&](const DEVORU2& p) { return same(p, wrap[0]); });
        ASSERT_NE(start, chain.end());
        // Both hulls run counter-clockwise without repeats, so once the first gift-wrap corner is
        // found in the chain, the rest must follow at a constant offset, modulo the hull size.
        const size_t offset = static_cast<size_t>(start - chain.begin());
        for (size_t k = 0; k < wrap.size(); ++k)
            ASSERT_TRUE(same(wrap[k], chain[(offset + k) % chain.size()]));
    }
}

TEST(SimplePolygonHull, LShapedHexagon)
{
    DEVORU2_ARRAY out;
    ASSERT_EQ(SimplePolygonHull(lHexagon.data(), 6, out), 5);
    expectRing(Ring(out.data, out.data + out.count), Ring{{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 2}});
    // Starting the ring at the reflex vertex, the hull starts at index 1.
    const Ring turned{{1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 1}};
    ASSERT_EQ(SimplePolygonHull(turned.data(), 6, out), 5);
    expectRing(Ring(out.data, out.data + out.count), Ring{{1, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 1}});

    INDEX_BUFFER indices;
    SimplePolygonHullIndexes(lHexagon.data(), 6, indices);
    // Starts at (2, 1), the rightmost vertex with the larger y, and skips the reflex index 3. The
    // stack form below starts at (2, 0), the lowest vertex with the larger x.
    EXPECT_EQ(std::vector<unsigned>(indices.data, indices.data + indices.count),
              (std::vector<unsigned>{2, 4, 5, 0, 1}));
    int byStack[6];
    ASSERT_EQ(SimplePolygonHullByStack(6, lHexagon.data(), byStack), 5);
    EXPECT_EQ(std::vector<int>(byStack, byStack + 5), (std::vector<int>{1, 2, 4, 5, 0}));
    DEVORU2 copy[6];
    ASSERT_EQ(SimplePolygonHullByStackCopy(6, turned.data(), copy), 5);
    expectRing(Ring(copy, copy + 5), Ring{{1, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 1}});
}

TEST(SimplePolygonHull, SmallAndConvexPolygonsAreKept)
{
    DEVORU2_ARRAY out;
    const Ring triangle{{0, 0}, {1, 0}, {2, 0}};  // taken as it is
    ASSERT_EQ(SimplePolygonHull(triangle.data(), 3, out), 3);
    expectRing(Ring(out.data, out.data + 3), triangle);
    INDEX_BUFFER indices;
    SimplePolygonHullIndexes(triangle.data(), 3, indices);
    EXPECT_EQ(indices.count, 3u);
    // out still holds three points from the call above, so the count of 0 shows that an empty
    // polygon clears the old result.
    EXPECT_EQ(SimplePolygonHull(triangle.data(), 0, out), 0);
    EXPECT_EQ(out.count, 0);

    const Ring square{{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    ASSERT_EQ(SimplePolygonHull(square.data(), 4, out), 4);
    expectRing(Ring(out.data, out.data + 4), square);
    // A point in the middle of an edge is not a corner.
    const Ring withEdgePoint{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}};
    // With more than three vertices the hull is really computed: (1, 0) is dropped here, while the
    // flat triangle above kept its middle point.
    ASSERT_EQ(SimplePolygonHull(withEdgePoint.data(), 5, out), 4);
    expectRing(Ring(out.data, out.data + 4), Ring{{0, 0}, {2, 0}, {2, 2}, {0, 2}});
}

TEST(SimplePolygonHull, PocketsWindingRoundHullVertices)
{
    ASSERT_TRUE(isSimple(windingPocketsA));
    ASSERT_TRUE(isSimple(windingPocketsB));
    expectSimplePolygonHull(counterClockwise(windingPocketsA));
    expectSimplePolygonHull(counterClockwise(windingPocketsB));
}

TEST(SimplePolygonHull, MatchesTheHullOfRandomSimplePolygons)
{
    std::mt19937 gen(17);
    for (int k = 0; k < 400; ++k) {
        SCOPED_TRACE(k);
        // Odd rounds use untangled polygons of 4 to 24 vertices, even rounds stars of 4 to 63.
        // Both draw from the same generator, so a change to one kind also changes the later
        // polygons of the other.
        const Ring poly = k % 2 ? untangledPolygon(gen, 4 + static_cast<int>(gen() % 21))
                                : starPolygon(gen, 4 + static_cast<int>(gen() % 60));
        ASSERT_TRUE(isSimple(poly));
        expectSimplePolygonHull(poly);
    }
    for (int n = 4; n <= 8; ++n) {
        Ring points(n);
        DEVORU2_ARRAY_REF view{};
        RandomSimplePolygon(view, points.data(), n);
        expectSimplePolygonHull(points);
    }
}

// Convex polygons of grid points with vertices added on their edges,
// repeated, or pushed in to make pockets: the hull is the convex polygon.
TEST(SimplePolygonHull, CollinearRepeatedAndPocketVertices)
{
    std::mt19937 gen(29);
    // Whole coordinates make the edge midpoints exact multiples of one half, so the added points
    // are exactly collinear with their corners and the hull must drop them without any tolerance.
    std::uniform_int_distribution<int> cell(0, 16);
    for (int k = 0; k < 300; ++k) {
        SCOPED_TRACE(k);
        Ring grid(3 + gen() % 12);
        for (DEVORU2& p : grid)
            p = DEVORU2(cell(gen), cell(gen));
        DEVORU2_BUFFER convex;
        ConvexHull2D(grid.data(), size(grid), convex);
        // Coincident or collinear grid points have no area and so no convex polygon to decorate.
        if (convex.count < 3)
            continue;
        const Ring corners(convex.data, convex.data + convex.count);
        DEVORU2 centre;
        Centroid2D(size(corners), corners.data(), centre);
        Ring poly;
        for (size_t i = 0; i < corners.size(); ++i) {
            const DEVORU2& a = corners[i];
            const DEVORU2& b = corners[(i + 1) % corners.size()];
            const DEVORU2 mid((a.x + b.x) / 2, (a.y + b.y) / 2);
            poly.push_back(a);
            // Each edge gets one of four treatments: 0 adds nothing, 1 adds the midpoint, 2
            // repeats the corner and 3 makes a pocket.
            switch (gen() % 4) {
            case 1:
                poly.push_back(mid);
                break;
            case 2:
                poly.push_back(a);
                break;
            case 3:
                // Goes in halfway to the centre and back out to the midpoint. For the edge (0, 0)
                // to (4, 0) with centre (2, 2) the ring runs (0, 0), (2, 1), (2, 0), (4, 0), so it
                // does not cross itself.
                poly.push_back(DEVORU2((mid.x + centre.x) / 2, (mid.y + centre.y) / 2));
                poly.push_back(mid);
                break;
            }
        }
        const int n = size(poly);
        DEVORU2_ARRAY out;
        ASSERT_EQ(SimplePolygonHull(poly.data(), n, out), n > 3 ? size(corners) : n);
        expectRing(Ring(out.data, out.data + out.count), n > 3 ? corners : poly);
        // Three vertices remain only when a triangle got no additions. Such a ring is returned as
        // it is, and the stack form is not tried on it.
        if (n <= 3)
            continue;
        std::vector<int> indices(n);
        const int count = SimplePolygonHullByStack(n, poly.data(), indices.data());
        ASSERT_EQ(count, size(corners));
        const int first = lowest(corners);
        // Compared by coordinates, because a repeated corner may be reported under either of its
        // indices. The stack form begins at the lowest corner, hence the offset.
        for (int c = 0; c < count; ++c)
            EXPECT_TRUE(same(poly[indices[c]], corners[(first + c) % count]));
    }
}

TEST(SimplePolygonHull, CrossingRingsStayWithinTheArray)
{
    std::mt19937 gen(23);
    std::uniform_real_distribution<double> coord(-1, 1);
    for (int k = 0; k < 300; ++k) {
        Ring r(4 + gen() % 20);
        for (DEVORU2& p : r)
            p = DEVORU2(coord(gen), coord(gen));
        // Every third ring gets a NaN coordinate. Comparisons with it are false, so the scan
        // cannot count on a consistent order of the points. No particular hull is expected for
        // these rings, only a count and indices within bounds.
        if (k % 3 == 0)
            r[gen() % r.size()] = DEVORU2(NAN, 0);
        // Filled with -1 so that a slot counted as a corner but never written fails the range
        // check below.
        std::vector<int> indices(r.size(), -1);
        const int count = SimplePolygonHullByStack(size(r), r.data(), indices.data());
        ASSERT_LE(count, size(r));
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(indices[i] >= 0 && indices[i] < size(r));
    }
}

TEST(RandomConvexPolygon, ConvexPolygonsThatDiffer)
{
    DEVORU2_BUFFER first(0, 20), second(0, 20);
    // Takes the number of points to draw from the buffer and leaves their hull in it, so the count
    // ends between 3 and the original 20.
    RandomConvexPolygon(first);
    RandomConvexPolygon(second);
    for (const DEVORU2_BUFFER* b : {&first, &second}) {
        ASSERT_GE(b->count, 3u);
        ASSERT_LE(b->count, 20u);
        const Ring ring(b->data, b->data + b->count);
        EXPECT_TRUE(IsConvexPolygon2D(ring.data(), size(ring)));
        EXPECT_GT(PolygonArea2D(ring.data(), size(ring)), 0);
        for (const DEVORU2& p : ring)
            EXPECT_TRUE(p.x >= -1 && p.x < 1 && p.y >= -1 && p.y < 1);
    }
    // The second call must go on in the random sequence; starting over would give the same polygon
    // twice.
    EXPECT_FALSE(first.count == second.count && same(first.data[0], second.data[0]));
}

TEST(RandomSimplePolygon, SimpleCounterClockwisePolygons)
{
    for (int n = 0; n <= 9; ++n) {
        SCOPED_TRACE(n);
        // The filler (5, 5) lies outside the range tested below, so a point that was never written
        // is noticed.
        Ring points(std::max(n, 1), DEVORU2(5, 5));
        // Starts with values that are wrong on purpose: the call must set both the pointer and the
        // count, also for n = 0.
        DEVORU2_ARRAY_REF view{nullptr, 77};
        RandomSimplePolygon(view, points.data(), n);
        EXPECT_EQ(view.data, points.data());
        EXPECT_EQ(view.count, static_cast<uint32_t>(n));
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(points[i].x >= -1 && points[i].x <= 1 && points[i].y >= -1 && points[i].y < 1);
        // With fewer than three points there is no area and no orientation to test.
        if (n >= 3) {
            points.resize(n);
            EXPECT_TRUE(isSimple(points));
            EXPECT_GT(PolygonArea2D(points.data(), n), 0);
        }
    }
    Ring a(6), b(6);
    DEVORU2_ARRAY_REF view{};
    RandomSimplePolygon(view, a.data(), 6);
    RandomSimplePolygon(view, b.data(), 6);
    EXPECT_FALSE(same(a[0], b[0]) && same(a[1], b[1]));
}

// Run alone in a fresh process by NewRunRepeatsTheSequence: the first
// polygons of a run follow the fixed sequence from the states 0 and 1.
TEST(RandomPolygons, DISABLED_FirstPolygonsOfARun)
{
    // The reference source is stepped alongside the hidden state of RandomConvexPolygon. It is
    // created once, outside the loop, so the second call is checked against draws 13 to 24 and not
    // against the first twelve again.
    LCG_SQUARE_SOURCE reference(0, 1);
    for (int call = 0; call < 2; ++call) {
        DEVORU2_BUFFER made(0, 12), expected(0, 12);
        RandomConvexPolygon(made);
        for (uint32_t i = 0; i < expected.count; ++i)
            reference.next(expected.data[i]);
        // Applying the same hull algorithm to the same draws must give equal corners in equal
        // order, so the points are compared exactly and by position.
        ConvexHullGiftWrap(expected);
        ASSERT_EQ(made.count, expected.count);
        for (uint32_t i = 0; i < made.count; ++i) {
            ASSERT_TRUE(same(made.data[i], expected.data[i]));
            // %a prints the exact binary value in hexadecimal, so equal text from two runs means
            // equal doubles, with no rounding to hide a difference.
            std::printf("convex %d %a %a\n", call, made.data[i].x, made.data[i].y);
        }
    }
    for (int call = 0; call < 2; ++call) {
        DEVORU2 points[7];
        DEVORU2_ARRAY_REF view{};
        RandomSimplePolygon(view, points, 7);
        for (const DEVORU2& p : points)
            std::printf("simple %d %a %a\n", call, p.x, p.y);
    }
    std::fflush(stdout);
}

TEST(RandomPolygons, NewRunRepeatsTheSequence)
{
    // Must match the suite and test name above, including the DISABLED_ prefix. A rename there has
    // to be repeated here.
    const char* filter = "RandomPolygons.DISABLED_FirstPolygonsOfARun";
    const ChildRun first = runFreshProcess(filter);
    const ChildRun second = runFreshProcess(filter);
    for (const ChildRun* run : {&first, &second}) {
        ASSERT_TRUE(WIFEXITED(run->status)) << run->output;
        EXPECT_EQ(WEXITSTATUS(run->status), 0) << run->output;
        // A filter that matches no test can also end with exit status 0, so the summary line is
        // needed to show that the one test really ran.
        EXPECT_NE(run->output.find("[  PASSED  ] 1 test"), std::string::npos) << run->output;
    }
    // Only the polygon lines are compared, since the other output of the test program holds
    // running times that differ from run to run.
    const std::string polygons = linesStartingWith(first.output, "convex ") + linesStartingWith(first.output, "simple ");
    // Two empty texts would also be equal. Finding the last kind of line printed shows that the
    // child got through both loops.
    EXPECT_NE(linesStartingWith(first.output, "simple 1 "), "");
    EXPECT_EQ(polygons,
              linesStartingWith(second.output, "convex ") + linesStartingWith(second.output, "simple "));
}

}  // namespace hulls_test
