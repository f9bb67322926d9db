/*
 * Checks how found reflections are stored and flattened into views. Vertices and faces are
 * appended to a CInclRefl, whose BuildView writes one corner per face corner with new indices;
 * CInclReflInFacet adds the window's outline and path data, and CInclReflCollectionList gathers
 * the views of its windows. Views have to be built after the records are filled, and those in a
 * list point into the window objects, so they depend on the windows staying alive.
 */
#include "rendering/reflections/InclRefl.h"

#include <gtest/gtest.h>

namespace incl_refl_test {

using namespace gemrender;

namespace {

CInclVertex* Vertex(double x, double y, double z, double travel)
{
    auto* v = new CInclVertex;
    v->position = DEVORU(x, y, z);
    // Shifted by 10 from position, so a view that copied the wrong one of the two points would
    // show it.
    v->source = DEVORU(x + 10, y + 10, z + 10);
    v->travel = travel;
    return v;
}

InclReflFace* Face(std::initializer_list<int32_t> numbers)
{
    auto* f = new InclReflFace;
    // The corner arrays have to exist before the loop writes into them: one index and two texture
    // coordinates per corner.
    AllocateFace(*f, static_cast<int32_t>(numbers.size()));
    int j = 0;
    for (int32_t n : numbers) {
        f->cornerIndex[j] = n;
        f->texcoords[2 * j] = 0.1f * n;
        f->texcoords[2 * j + 1] = 0.2f * n;
        ++j;
    }
    return f;
}

// A square split into two triangles sharing the diagonal 0-2.
std::unique_ptr<CInclRefl> Square(int32_t inclusion)
{
    auto r = std::make_unique<CInclRefl>();
    r->inclusionIndex = inclusion;
    r->AppendVertex(Vertex(0, 0, 0, 1));
    r->AppendVertex(Vertex(1, 0, 0, 2));
    r->AppendVertex(Vertex(1, 1, 0, 3));
    r->AppendVertex(Vertex(0, 1, 0, 6));
    r->AppendFace(Face({0, 1, 2}));
    r->AppendFace(Face({0, 2, 3}));
    return r;
}

std::unique_ptr<ZRList> Outline(std::initializer_list<DEVORU> points)
{
    auto loop = std::make_unique<ZRList>();
    std::vector<DEVORU> p(points);
    // The modulo joins the last point to the first, so n points give n edges and a closed window.
    for (size_t i = 0; i < p.size(); ++i)
        loop->Append(new Rebro(p[i], p[(i + 1) % p.size()]));
    return loop;
}

}  // namespace

TEST(InclRefl, NewRecordHasDefaultOpticsAndPointsToItself)
{
    CInclRefl r;
    EXPECT_EQ(r.view.owner, &r);
    EXPECT_EQ(r.optics.mask, 255u);
    EXPECT_EQ(r.optics.word, 0u);
    EXPECT_DOUBLE_EQ(r.optics.refractiveIndex, 1.000293);
    EXPECT_DOUBLE_EQ(r.optics.colour[0], 1.0);
    EXPECT_EQ(r.vertexCount, 0);
    EXPECT_EQ(r.faceTotal, 0);
}

TEST(InclRefl, VerticesAreNumberedInOrderAndNullIsIgnored)
{
    CInclRefl r;
    // A null append must not use up a number: the next vertex is still 0. Faces refer to vertices
    // by these numbers, so a gap would misdirect them.
    r.AppendVertex(nullptr);
    r.AppendTestVertex(nullptr);
    CInclVertex* a = Vertex(0, 0, 0, 0);
    CInclVertex* b = Vertex(1, 0, 0, 0);
    r.AppendVertex(a);
    r.AppendVertex(b);
    r.AppendTestVertex(b);
    EXPECT_EQ(a->number, 0);
    EXPECT_EQ(b->number, 1);
    EXPECT_EQ(r.vertexCount, 2);
    EXPECT_EQ(r.testCount, 1);
    r.ClearVertices();
    EXPECT_EQ(r.vertexCount, 0);
    EXPECT_EQ(r.testCount, 0);
    EXPECT_EQ(r.firstTest, nullptr);
}

TEST(InclRefl, ViewRepeatsSharedCornersAndRenumbersFaces)
{
    auto r = Square(7);
    r->BuildView();
    const InclReflView& v = r->view;
    EXPECT_EQ(v.inclusion, 7);
    ASSERT_EQ(v.cornerTotal, 6);
    ASSERT_EQ(v.faceCount, 2);
    // The mean is over the four vertices, (1 + 2 + 3 + 6) / 4 = 3. Over the six corners, which
    // count 0 and 2 twice, it would be 16 / 6.
    EXPECT_FLOAT_EQ(v.meanTravel, 3.0f);

    // Vertex numbers 0 1 2 | 0 2 3 become corners 0..5; 0 and 2 appear twice.
    const int32_t vertexOf[6] = {0, 1, 2, 0, 2, 3};
    const double xs[4] = {0, 1, 1, 0}, ys[4] = {0, 0, 1, 1}, travel[4] = {1, 2, 3, 6};
    for (int k = 0; k < 6; ++k) {
        const InclReflCorner& c = v.cornerData[k];
        int n = vertexOf[k];
        EXPECT_FLOAT_EQ(c.x, xs[n]) << k;
        EXPECT_FLOAT_EQ(c.y, ys[n]) << k;
        EXPECT_FLOAT_EQ(c.travel, travel[n]) << k;
        EXPECT_FLOAT_EQ(c.u, 0.1f * n) << k;
        EXPECT_FLOAT_EQ(c.v, 0.2f * n) << k;
        EXPECT_DOUBLE_EQ(v.cornerSource[k][0], xs[n] + 10) << k;
    }
    // Both faces share the one corner array, so the second face's 0 2 3 becomes 3 4 5.
    for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(v.faces[f]->corners, v.cornerData);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(v.faces[f]->cornerIndex[j], 3 * f + j);
    }
}

TEST(InclRefl, FaceNamingAMissingVertexIsLeftOut)
{
    auto r = Square(0);
    // With vertices 0 to 3, both 9 and -1 are out of range. One bad number removes the whole face
    // with its corners, leaving 2 * 3 = 6, and a second build must not add to that.
    r->AppendFace(Face({1, 9, 2}));
    r->AppendFace(Face({-1, 0, 1}));
    r->BuildView();
    r->BuildView();
    EXPECT_EQ(r->view.faceCount, 2);
    EXPECT_EQ(r->view.cornerTotal, 6);
    for (int f = 0; f < r->view.faceCount; ++f)
        for (int j = 0; j < 3; ++j)
            EXPECT_LT(r->view.faces[f]->cornerIndex[j], r->view.cornerTotal);
}

TEST(InclRefl, RecordWithoutVerticesOrFacesBuildsNoView)
{
    CInclRefl noFaces;
    noFaces.AppendVertex(Vertex(0, 0, 0, 1));
    noFaces.BuildView();
    EXPECT_EQ(noFaces.view.cornerTotal, 0);
    EXPECT_EQ(noFaces.view.cornerData, nullptr);
    EXPECT_EQ(noFaces.view.faces, nullptr);

    CInclRefl noVertices;
    noVertices.AppendFace(Face({0, 1, 2}));
    noVertices.BuildView();
    EXPECT_EQ(noVertices.view.faceCount, 0);
}

TEST(InclReflInFacet, ViewCarriesPathOutlineAndFirstExtremes)
{
    CInclReflInFacet w;
    w.Append(Square(1).release());
    w.Append(Square(2).release());
    // Two points share the smallest x and two the largest y: the first stays.
    w.window = Outline({DEVORU(0, 0, 1), DEVORU(2, 0, 2), DEVORU(2, 3, 3), DEVORU(0, 3, 4)});
    w.depthLeft = 2;
    w.intensity = 0.25f;
    w.eyeDistance = 12.5;
    // The argument is the starting depth: 5 with 2 left means 3 reflections on the path.
    w.BuildView(5);

    const InclReflWindowView& v = w.view;
    EXPECT_EQ(v.reflectionCount, 3);
    EXPECT_FLOAT_EQ(v.weight, 0.25f);
    EXPECT_DOUBLE_EQ(v.distance, 12.5);
    ASSERT_EQ(v.outlineCount, 4);
    EXPECT_FLOAT_EQ(v.outline[3 * 2 + 1], 3.0f);
    // The z of a point tells which one was chosen. x = 0 occurs at z 1 and 4, and 1 came first; y
    // = 3 occurs at z 3 and 4, giving 3.
    EXPECT_DOUBLE_EQ(v.minX[2], 1);
    EXPECT_DOUBLE_EQ(v.maxX[2], 2);
    EXPECT_DOUBLE_EQ(v.minY[2], 1);
    EXPECT_DOUBLE_EQ(v.maxY[2], 3);
    ASSERT_EQ(v.reflCount, 2);
    EXPECT_EQ(v.refls[0]->inclusion, 1);
    EXPECT_EQ(v.refls[1]->inclusion, 2);
    EXPECT_EQ(v.refls[1]->cornerTotal, 6);
}

TEST(InclReflInFacet, WindowWithoutOutlineOrReflectionsHasNoView)
{
    CInclReflInFacet emptyOutline;
    emptyOutline.Append(Square(0).release());
    emptyOutline.window = std::make_unique<ZRList>();
    emptyOutline.BuildView(3);
    EXPECT_EQ(emptyOutline.view.outlineCount, 0);
    EXPECT_EQ(emptyOutline.view.refls, nullptr);
    // The window gives up before its reflections are built, so even a complete square keeps an
    // empty view.
    EXPECT_EQ(emptyOutline.First()->view.cornerTotal, 0);

    CInclReflInFacet noReflections;
    noReflections.window = Outline({DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0)});
    noReflections.BuildView(3);
    EXPECT_EQ(noReflections.view.outlineCount, 0);
    EXPECT_EQ(noReflections.view.reflCount, 0);
}

TEST(InclReflCollectionList, ViewsFollowWindowOrderAndAreRebuilt)
{
    CInclReflCollectionList list;
    list.BuildViews(2);
    EXPECT_EQ(list.viewCount, 0);
    EXPECT_EQ(list.views, nullptr);

    for (int i = 0; i < 2; ++i) {
        auto* w = new CInclReflInFacet;
        w->Append(Square(i).release());
        w->window = Outline({DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0)});
        w->depthLeft = i;
        list.Append(w);
    }
    list.BuildViews(2);
    // If the first build overwrote the numbers that the second reads as vertex numbers, {0, 2, 3}
    // would arrive as {3, 4, 5}, and the face would be dropped because 4 and 5 name no vertex.
    list.BuildViews(2);
    ASSERT_EQ(list.viewCount, 2);
    EXPECT_EQ(list.views[0], &list.First()->view);
    EXPECT_EQ(list.views[0]->reflectionCount, 2);
    EXPECT_EQ(list.views[1]->reflectionCount, 1);
    // Rebuilding keeps corner indices pointing into the corner array.
    const InclReflView* r = list.views[1]->refls[0];
    EXPECT_EQ(r->cornerTotal, 6);
    EXPECT_EQ(r->faces[1]->cornerIndex[2], 5);
}

}  // namespace incl_refl_test
