/*
 * Cuts simplices in 4 and 6 dimensions by half-spaces and checks the vertex graph that remains. A
 * cut row removes the side where its value is positive; removed vertices go to a pool, from which
 * later cuts draw their new ones. The small tests use cuts whose vertex counts can be worked out
 * by hand, while randomCuts runs long sequences. Both rely on expectSound, which needs the row of
 * every facet id in use, so each finished cut has to be recorded under the id it was given.
 */
#include "Geometry/numeric/space/SimplePolytope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace simple_polytope_test {

// The alias is the same vector type for every D, so D cannot be deduced from a Row argument, and
// the length D + 1 is up to whoever fills it.
template <int D>
using Row = std::vector<double>;  // d coefficients and a constant

// Positive means the cut removes the vertex, negative that it stays. For x0 - 5 the corner with x0
// = 10 gives 5 and goes, while the origin gives -5 and stays.
template <int D>
double valueAt(const Row<D>& row, const POLYTOPE_VERTEX_OF<D>* v)
{
    double value = row[D];
    for (int a = 0; a < D; ++a)
        value += row[a] * v->coords[a];
    return value;
}

template <int D>
std::vector<POLYTOPE_VERTEX_OF<D>*> verticesOf(const POLYTOPE_VERTEX_LIST_OF<D>& list)
{
    // A snapshot of the pointers in list order, so that a test can still compare them after a cut
    // has moved vertices to the pool.
    std::vector<POLYTOPE_VERTEX_OF<D>*> out;
    for (auto* v = list.first(); v; v = list.after(v))
        out.push_back(v);
    return out;
}

// The start simplex's facet rows: facet j < d is x_j + shift_j = 0, facet d
// is the sum of (x_a + shift_a) = size.
template <int D>
std::map<int32_t, Row<D>> startFacets(double size, const double* shift)
{
    std::map<int32_t, Row<D>> rows;
    Row<D> last(D + 1, 1.0);
    last[D] = -size;
    for (int j = 0; j < D; ++j) {
        Row<D> row(D + 1, 0.0);
        row[j] = 1;
        row[D] = shift[j];
        rows[j] = row;
        // The shifts add up in the constant: size 14 with shifts 0, 0, 2, 2, 2, 2 gives -14 + 8 =
        // -6.
        last[D] += shift[j];
    }
    rows[D] = last;
    return rows;
}

// Every vertex: d distinct neighbours, each pointing back across the one
// facet they do not share; ids strictly ascending; on each of its facets;
// inside every cut so far.
template <int D>
void expectSound(const SIMPLE_POLYTOPE_OF<D>& polytope, const std::map<int32_t, Row<D>>& facets,
                 const std::vector<Row<D>>& cuts)
{
    const auto all = verticesOf(polytope.vertices);
    // Membership shows up a neighbour pointer that still leads to a vertex no longer in the
    // polytope.
    const std::set<const POLYTOPE_VERTEX_OF<D>*> members(all.begin(), all.end());
    for (const auto* v : all) {
        std::set<const POLYTOPE_VERTEX_OF<D>*> seen;
        for (int k = 0; k < D; ++k) {
            if (k > 0) {
                ASSERT_LT(v->facets[k - 1], v->facets[k]);
            }
            ASSERT_LT(v->facets[k], polytope.nextFacet);
            const auto* w = v->neighbours[k];
            ASSERT_NE(w, nullptr);
            ASSERT_NE(w, v);
            ASSERT_TRUE(members.count(w));
            ASSERT_TRUE(seen.insert(w).second) << "repeated neighbour";
            // The slot of w that leads back to v; it need not be k, as the two vertices may hold
            // the shared facets at different places.
            int back = -1;
            for (int t = 0; t < D; ++t)
                if (w->neighbours[t] == v)
                    back = t;
            ASSERT_GE(back, 0) << "adjacency not symmetric";
            // Leaving out the slot of the edge on both sides must give the same D - 1 ids. They
            // are ascending, so the lists compare directly without sorting.
            std::vector<int32_t> mine, theirs;
            for (int s = 0; s < D; ++s) {
                if (s != k)
                    mine.push_back(v->facets[s]);
                if (s != back)
                    theirs.push_back(w->facets[s]);
            }
            ASSERT_EQ(mine, theirs) << "edge does not leave the facet of its slot";
        }
        for (int k = 0; k < D; ++k) {
            const auto it = facets.find(v->facets[k]);
            ASSERT_NE(it, facets.end());
            ASSERT_NEAR(valueAt<D>(it->second, v), 0, 1e-7);
        }
        // Redundant cuts may be passed too: they add no facet, but the vertices still have to
        // satisfy them.
        for (const auto& cut : cuts)
            ASSERT_LE(valueAt<D>(cut, v), 1e-9);
    }
}

// The start simplex of size 10 at the origin, with its facet rows; cut
// notes the new facet's row when the cut is done.
template <int D>
struct Simplex {
    // The polytope and its pool are kept together because each cut moves vertices between them.
    SIMPLE_POLYTOPE_OF<D> polytope;
    POLYTOPE_VERTEX_LIST_OF<D> pool;
    std::map<int32_t, Row<D>> facets;

    Simplex()
    {
        const double shift[D] = {};
        polytope.makeStartSimplex(10, shift, pool);
        facets = startFacets<D>(10, shift);
    }
    typename SIMPLE_POLYTOPE_OF<D>::CUT_RESULT cut(const Row<D>& row)
    {
        // Read the id before cutting, since a finished cut takes nextFacet for its own facet and
        // advances it. A redundant or emptying cut uses no id, so it must not enter the map.
        const int32_t id = polytope.nextFacet;
        const auto result = polytope.cut(row.data(), pool);
        if (result == SIMPLE_POLYTOPE_OF<D>::CUT_DONE)
            facets[id] = row;
        return result;
    }
};

// a x0 + b.
template <int D>
Row<D> axisCut(double a, double b)
{
    // The side a x0 + b > 0 is removed, so the sign of a picks the side: (1, -5) removes x0 > 5,
    // and (-1, 6) removes x0 < 6.
    Row<D> row(D + 1, 0.0);
    row[0] = a;
    row[D] = b;
    return row;
}

template <int D>
void redundantCutChangesNothing()
{
    // Compares the vertices by address, order and coordinates, so even a vertex replaced by an
    // equal one would show. The facet ids stay at 0 to D and nothing reaches the pool.
    Simplex<D> s;
    auto& polytope = s.polytope;
    const auto before = verticesOf(polytope.vertices);
    std::vector<double> coords;
    for (const auto* v : before)
        coords.insert(coords.end(), v->coords, v->coords + D);

    // Every vertex has x0 <= 10.
    EXPECT_EQ(s.cut(axisCut<D>(1, -10.5)), SIMPLE_POLYTOPE_OF<D>::CUT_REDUNDANT);
    EXPECT_EQ(polytope.nextFacet, D + 1);
    EXPECT_EQ(verticesOf(polytope.vertices), before);
    std::vector<double> after;
    for (const auto* v : before)
        after.insert(after.end(), v->coords, v->coords + D);
    EXPECT_EQ(after, coords);
    EXPECT_EQ(s.pool.listSize, 0u);
}

TEST(SimplePolytope, CutThatEveryVertexSatisfiesLeavesItUnchanged)
{
    redundantCutChangesNothing<4>();
    redundantCutChangesNothing<6>();
}

template <int D>
void cutOffOneVertex()
{
    Simplex<D> s;
    const auto& polytope = s.polytope;
    const auto corner = polytope.vertices.first();
    ASSERT_EQ(corner->coords[0], 10);
    const Row<D> cut = axisCut<D>(1, -5);  // x0 >= 5 goes: only vertex 0
    ASSERT_EQ(s.cut(cut), SIMPLE_POLYTOPE_OF<D>::CUT_DONE);
    EXPECT_EQ(polytope.nextFacet, D + 2);
    // D + 1 vertices, less the corner, plus one new vertex on each of its D edges: for D = 4 that
    // is 5 - 1 + 4 = 8.
    EXPECT_EQ(polytope.vertexCount(), 2 * D);
    EXPECT_EQ(s.pool.listSize, 1u);
    EXPECT_EQ(s.pool.first(), corner);

    int created = 0;
    for (const auto* v : verticesOf(polytope.vertices)) {
        // The new facet has the highest id, D + 1, and ids ascend within a vertex, so it can only
        // sit in the last slot. The neighbour in that slot lies off the new facet, which makes it
        // the kept end of the cut edge.
        if (v->facets[D - 1] != D + 1)
            continue;
        ++created;
        // The midpoint of the edge from the corner to its kept neighbour.
        const auto* kept = v->neighbours[D - 1];
        for (int a = 0; a < D; ++a)
            EXPECT_DOUBLE_EQ(v->coords[a], (kept->coords[a] + 10 * (a == 0)) / 2);
    }
    EXPECT_EQ(created, D);
    expectSound<D>(polytope, s.facets, {cut});
}

TEST(SimplePolytope, CuttingOneCornerOffTheStartSimplex)
{
    cutOffOneVertex<4>();
    cutOffOneVertex<6>();
}

// Keeping one corner: the walk runs over the kept side, and the result is
// again a simplex.
template <int D>
void keepOneVertex()
{
    // The corner at x0 = 10 has the value -4 and stays; the other D vertices have x0 = 0, value 6,
    // and go to the pool. One kept vertex and D new ones make D + 1.
    Simplex<D> s;
    const Row<D> cut = axisCut<D>(-1, 6);  // only x0 > 6 stays
    ASSERT_EQ(s.cut(cut), SIMPLE_POLYTOPE_OF<D>::CUT_DONE);
    EXPECT_EQ(s.polytope.vertexCount(), D + 1);
    EXPECT_EQ(s.pool.listSize, static_cast<uint32_t>(D));
    expectSound<D>(s.polytope, s.facets, {cut});
}

TEST(SimplePolytope, CutKeepingOneCornerLeavesASimplex)
{
    keepOneVertex<4>();
    keepOneVertex<6>();
}

TEST(SimplePolytope, CutThroughVertexReplacesItOncePerKeptNeighbour)
{
    // No vertex is clearly on the removed side: the corner counts as 0 and the others are at -5 or
    // -10. The cut is still done, so a vertex on the plane is removed, and its four replacements
    // share its exact position. The count is 5 - 1 + 4 = 8.
    Simplex<4> s;
    const auto& polytope = s.polytope;
    // -5e-11 at the corner (10, 0, 0, 0): within 1e-10 it counts as 0.
    const std::vector<double> cut = {1, 0.5, 0.5, 0.5, -10 - 5e-11};
    ASSERT_EQ(s.cut(cut), SIMPLE_POLYTOPE4::CUT_DONE);
    EXPECT_EQ(polytope.vertexCount(), 8);
    int created = 0;
    for (const auto* v : verticesOf(polytope.vertices))
        if (v->facets[3] == 5) {
            ++created;
            EXPECT_EQ(v->coords[0], 10);
            EXPECT_EQ(v->coords[1], 0);
            EXPECT_EQ(v->coords[2], 0);
            EXPECT_EQ(v->coords[3], 0);
        }
    EXPECT_EQ(created, 4);
    expectSound<4>(polytope, s.facets, {cut});
}

TEST(SimplePolytope, CutRemovingEveryVertexEmptiesIntoThePool)
{
    SIMPLE_POLYTOPE6 polytope;
    POLYTOPE_VERTEX_LIST6 pool;
    const double shift[6] = {0, 0, 2, 2, 2, 2};
    polytope.makeStartSimplex(14, shift, pool);
    const auto old = verticesOf(polytope.vertices);
    // With all coefficients 0 the value is 1 everywhere, so every vertex is removed whatever its
    // coordinates.
    const std::vector<double> everything = {0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(polytope.cut(everything.data(), pool), SIMPLE_POLYTOPE6::CUT_EMPTIED);
    EXPECT_EQ(polytope.vertexCount(), 0);
    EXPECT_EQ(polytope.nextFacet, 7);
    EXPECT_EQ(pool.listSize, 7u);

    // A fresh simplex of its own, cut with the filled pool: the new vertices
    // are the pooled ones.
    POLYTOPE_VERTEX_LIST6 ownPool;
    // Building from a separate pool leaves the seven old vertices in the first one, ready for the
    // cut to draw on.
    polytope.makeStartSimplex(14, shift, ownPool);
    const std::vector<double> corner = {1, 0, 0, 0, 0, 0, -7};
    ASSERT_EQ(polytope.cut(corner.data(), pool), SIMPLE_POLYTOPE6::CUT_DONE);
    // Only the vertex with x0 = 14 is beyond 7. The cut draws six vertices for its six edges and
    // returns the removed one, which leaves two.
    EXPECT_EQ(pool.listSize, 7u - 6u + 1u);
    const std::set<POLYTOPE_VERTEX6*> pooled(old.begin(), old.end());
    int reused = 0;
    for (auto* v : verticesOf(polytope.vertices))
        reused += static_cast<int>(pooled.count(v));
    EXPECT_EQ(reused, 6);
    // The pool also builds a whole start simplex.
    SIMPLE_POLYTOPE6 other;
    const auto inPool = verticesOf(pool);
    // Asking for exactly the two that are left empties the pool, and the list must take them over
    // in the same order.
    other.reserveVertices(2, pool);
    EXPECT_EQ(verticesOf(other.vertices), inPool);
    EXPECT_EQ(pool.listSize, 0u);
}

// Cuts tangent to a ball inside the start simplex, random directions.
template <int D>
void randomCuts(unsigned seed, int count, int32_t firstFacet)
{
    SIMPLE_POLYTOPE_OF<D> polytope;
    POLYTOPE_VERTEX_LIST_OF<D> pool;
    double shift[D];
    for (int a = 0; a < D; ++a)
        shift[a] = a < 2 ? 0 : 2;
    const double size = D == 4 ? 10 : 14;
    polytope.makeStartSimplex(size, shift, pool);
    auto facets = startFacets<D>(size, shift);
    // Raising the counter leaves a gap after the start simplex's ids 0 to D; ids need to ascend,
    // not to be consecutive.
    polytope.nextFacet = std::max(polytope.nextFacet, firstFacet);

    std::mt19937 random(seed);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> radius(0.8, 1.4);
    std::vector<Row<D>> cuts;
    const double centre = 1.2;
    int done = 0;
    for (int i = 0; i < count; ++i) {
        Row<D> row(D + 1);
        double length = 0;
        for (int a = 0; a < D; ++a) {
            row[a] = normal(random);
            length += row[a] * row[a];
        }
        length = std::sqrt(length);
        // The value at the centre becomes minus the radius, so a unit row is a plane at that
        // distance from it. Direction (1, 0, 0, 0) with radius 1 gives -1 - 1.2 = -2.2 and removes
        // x0 > 2.2.
        row[D] = -radius(random);
        for (int a = 0; a < D; ++a) {
            row[a] /= length;
            row[D] -= row[a] * centre;
        }
        if (i % 15 == 7) {
            // Now and then through the vertices' mean, keeping the ball's
            // centre: about half go, so either side may be the smaller one.
            row[D] = 0;
            const auto all = verticesOf(polytope.vertices);
            for (const auto* v : all)
                for (int a = 0; a < D; ++a)
                    row[D] -= row[a] * v->coords[a] / static_cast<double>(all.size());
            double atCentre = row[D];
            for (int a = 0; a < D; ++a)
                atCentre += row[a] * centre;
            // Negating the whole row keeps the same plane but swaps the sides, so that the centre
            // is on the kept one.
            if (atCentre > 0)
                for (double& x : row)
                    x = -x;
        }
        const int32_t id = polytope.nextFacet;
        const auto result = polytope.cut(row.data(), pool);
        ASSERT_NE(result, SIMPLE_POLYTOPE_OF<D>::CUT_EMPTIED);
        if (result == SIMPLE_POLYTOPE_OF<D>::CUT_DONE) {
            facets[id] = row;
            ++done;
        }
        cuts.push_back(row);
        // A full check compares every vertex with all cuts so far, so it runs after every tenth
        // cut and after the last.
        if (i % 10 == 9 || i + 1 == count)
            expectSound<D>(polytope, facets, cuts);
        // A failed ASSERT in expectSound leaves only that function, so the loop has to stop
        // itself.
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // More than a third of the cuts must change the polytope, or the run would mostly exercise the
    // redundant case. Only those cuts take an id, which is why nextFacet advances by done and not
    // by count.
    EXPECT_GT(done, count / 3);
    EXPECT_GE(polytope.vertexCount(), 2 * D) << done << " cuts";
    EXPECT_EQ(polytope.nextFacet, std::max<int32_t>(firstFacet, D + 1) + done);
}

TEST(SimplePolytope, RandomCutSequencesKeepTheStructure)
{
    for (unsigned seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        randomCuts<4>(seed, 120, 0);
        randomCuts<6>(seed, 40, 0);
    }
}

TEST(SimplePolytope, FacetIdsBeyondSixteenBitsStayOrdered)
{
    // The first new facet gets id 32760, so the ninth finished cut gets 32768, one more than a
    // signed 16-bit number holds. With 30 cuts at least eleven must be done, which passes that
    // point.
    randomCuts<4>(3, 30, 32760);
    randomCuts<6>(3, 20, 32760);
}

}  // namespace simple_polytope_test
