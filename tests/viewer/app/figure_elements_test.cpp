// The figure elements: the factory's kinds, the points, layers, the
// geometric model in its three modes and the diamond's edges and traced
// stone, drawn off screen (skipped without a display) or onto a recording
// device context.
#include "EngineStones.h"

#include "Geometry/DIAMOND/Polyhedron.h"
#include "api/DiamondImp.h"
#include "api/KavemModelImp.h"
#include "api/ModelFill.h"
#include "platform/GlxContext.h"
#include "viewer/scene/FigureElements.h"
#include "viewer/scene/Scene2DDraw.h"
#include "viewer/scene/Scene3DDraw.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/shell/FigureElementFactory.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/stereo/RenderEntry.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// An item with nothing behind it but its current flag and children.
class FakeItem final : public SceneItem {
public:
    int GetDefaultVisibility() const override { return 2; }
    SceneItem* GetVisibilityParent() const override { return nullptr; }
    std::vector<SceneItem*> GetSceneChildren() const override { return children; }
    void NotifyObservers(Kavem::IMessage*) override {}
    Kavem::ISubject* GetSubject() override { return nullptr; }
    bool IsCurrentItem() const override { return current; }
    void MoveObject(const CONFORM&) override {}

    bool current = false;
    std::vector<SceneItem*> children;
};

// An engine object that answers no interface, or a parametric cut.
class FakeObject final : public Kavem::IQueryGuid {
public:
    bool QueryGuid(const GUID& id, void** out) override
    {
        *out = cut && id == Kavem::IID_IParametricObject ? cut : nullptr;
        return *out != nullptr;
    }
    Kavem::IParametricObject* cut = nullptr;
};

class FakeCut final : public Kavem::IParametricObject {
public:
    explicit FakeCut(const GUID& id) : id_(id) {}
    void cuttingGuid(GUID* out) override { *out = id_; }
    bool cuttingName(Kavem::String&) override { return false; }
    bool getParameter(int, double*) override { return false; }
    bool setParameter(int, double) override { return false; }
    bool isValid() override { return true; }
    bool enumerate(Kavem::IParameterSink*) override { return true; }
    void recalculate() override {}
    bool volume(double*) override { return false; }
    bool apply() override { return false; }

private:
    GUID id_;
};

// A 2D device context that records what is drawn.
class RecordingDC final : public SceneDC {
public:
    struct Circle {
        SceneRectF rect;
        SceneColour colour;
    };
    struct Line {
        int x0, y0, x1, y1;
        SceneColour colour;
    };
    void MoveTo(int x, int y) override { at_ = {x, y}; }
    bool LineTo(int x, int y) override
    {
        lines.push_back({at_.x, at_.y, x, y, pen->colour});
        at_ = {x, y};
        return true;
    }
    SceneColour SetPixel(int, int, SceneColour c) override { return c; }
    SceneColour GetPixel(int, int) override { return 0; }
    void FillRect(const SceneRect&, SceneColour) override {}
    bool Ellipse(const SceneRect&) override { return true; }
    bool Polygon(const std::vector<ScenePoint>&) override { return true; }
    bool Rectangle(const SceneRect&) override { return true; }
    bool RoundRect(const SceneRect&, int, int) override { return true; }
    bool TextOut(int, int, const std::string&) override { return true; }
    bool Path(const std::vector<ScenePointF>&, const ScenePen*, const SceneBrush*, bool) override { return true; }
    bool Arc(const SceneRectF& rect, float, float sweep, const ScenePen* with, const SceneBrush*, bool) override
    {
        EXPECT_EQ(sweep, 360);
        arcs.push_back({rect, with->colour});
        return true;
    }
    std::vector<Circle> arcs;
    std::vector<Line> lines;

private:
    ScenePoint at_{0, 0};
};

// A closed unit cube model [-0.5, 0.5]^3 of the given colour.
Kavem::GeometricModel CubeModel(uint32_t colour)
{
    Kavem::GeometricModel model;
    std::unique_ptr<POLYHEDRON> cube = enginestones::Cube(0.5);
    Kavem::FillModelGeometry(model, *cube);
    Kavem::SetModelPlacement(model, CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
    model.colour = colour;
    return model;
}

// The models the elements reach, by object and kind.
std::map<std::pair<const void*, uint32_t>, const Kavem::GeometricModel*>& Models()
{
    static std::map<std::pair<const void*, uint32_t>, const Kavem::GeometricModel*> models;
    return models;
}

void InstallTestAccess()
{
    SetFigureModelAccess({[](Kavem::IQueryGuid* object, uint32_t kind) -> const Kavem::GeometricModel* {
                              auto it = Models().find({object, kind});
                              return it == Models().end() ? nullptr : it->second;
                          },
                          MakeModelPolyhedron});
}

// A 64 x 64 off-screen context showing [-1, 1] squared, lit by light 0.
class FigureElementDrawing : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        Models().clear();
        InstallTestAccess();
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        std::string error;
        ASSERT_TRUE(context.Create(kSize, kSize, error, false)) << error;
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -50, 50);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_NORMALIZE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        camera.SetConform(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
    }
    void TearDown() override { SetFigureModelAccess({}); }

    void Clear(float r, float g, float b)
    {
        glClearColor(r, g, b, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    std::vector<unsigned char> Pixels()
    {
        std::vector<unsigned char> p(size_t(kSize * kSize * 3));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
    // Pixels that differ from (r, g, b).
    int Changed(unsigned char r, unsigned char g, unsigned char b)
    {
        const std::vector<unsigned char> p = Pixels();
        int n = 0;
        for (size_t i = 0; i < p.size(); i += 3)
            n += p[i] != r || p[i + 1] != g || p[i + 2] != b;
        return n;
    }
    // Primitives a draw sends, counted by feedback.
    template <class Draw>
    int Primitives(Draw draw)
    {
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(GLsizei(buffer.size()), GL_2D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint n = glRenderMode(GL_RENDER);
        return n;
    }

    platform::OffscreenGlx context;
    SceneCamera camera;
    FakeItem item;
    FakeObject object;
};

}  // namespace

// ---- The factory ---------------------------------------------------------------------

TEST(FigureElementFactory, OneElementPerKindNoneForTheGroups)
{
    TreeModel tree;
    Kavem::MessageKavemModelCreated* message = Kavem::MessageKavemModelCreated::make(Kavem::KavemModel::make());
    tree.ObserverFace()->OnUpdate(nullptr, message);
    message->Release();
    ModelTreeItem* model = tree.GetTopItem();
    SolutionsGroupTreeItem* group = model->AddSolutionsGroup("Imported");

    auto made = [](TreeItem* item) { return std::unique_ptr<FigureViewportElement>(MakeFigureElement(item)); };
    for (TreeItem* item : std::vector<TreeItem*>{tree.GetRootItem(), model->GetScan(), model->GetSolutions(), group})
        EXPECT_FALSE(made(item)) << item->GetName();
    EXPECT_FALSE(made(nullptr));

    std::unique_ptr<FigureViewportElement> element = made(model);
    EXPECT_TRUE(dynamic_cast<GeometricModelElement*>(element.get()));
    EXPECT_EQ(element->GetItem(), model);
    EXPECT_TRUE(dynamic_cast<DefectsElement*>(made(model->GetInclusions()).get()));
    const DEVORU at(1, 2, 3);
    PointTreeItem point(&at, "P");
    EXPECT_TRUE(dynamic_cast<PointElement*>(made(&point).get()));
    // A layer item without an engine layer is not visited.
    LayerTreeItem layer(nullptr, nullptr);
    EXPECT_FALSE(made(&layer));
}

TEST(FigureElementFactory, GroupElementAnswersForItsMembers)
{
    FakeItem group, member, stranger;
    group.children = {&member};
    DefectsElement element(&group);
    EXPECT_TRUE(element.IsFor(&group));
    EXPECT_TRUE(element.IsFor(&member));
    EXPECT_FALSE(element.IsFor(&stranger));
    PointElement point(&member, nullptr);
    EXPECT_TRUE(point.IsFor(&member));
    EXPECT_FALSE(point.IsFor(&group));
}

TEST(FigureElementFactory, StepCutsByTheirCuttingId)
{
    const GUID emerald = {0xFE6BC6EC, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
    const GUID last = {0x25DD8095, 0x5002, 0x4FC1, {0xBC, 0xA7, 0xE1, 0xAE, 0x01, 0xB3, 0x51, 0x7F}};
    const GUID other = {0xFE6BC6EC, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x34}};
    FakeObject object;
    EXPECT_FALSE(IsStepCut(nullptr));
    EXPECT_FALSE(IsStepCut(&object));
    for (const auto& [id, step] : {std::pair{emerald, true}, std::pair{last, true}, std::pair{other, false}}) {
        FakeCut cut(id);
        object.cut = &cut;
        EXPECT_EQ(IsStepCut(&object), step);
    }
}

// ---- 2D drawing ------------------------------------------------------------------------

TEST(FigureElements2D, PointsAreCirclesUnlessHiddenOrUnderAPhoto)
{
    FakeItem item;
    const DEVORU at(0, 0.5, -0.25);
    PointElement element(&item, &at);
    SceneCamera camera;
    camera.mode = 2;
    camera.SetConform(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
    struct Case {
        int mode;
        bool current, photo;
        size_t arcs;
        float radius;
        SceneColour colour;
    };
    const Case cases[] = {{1, true, false, 1, 2.5f, 0x55FF}, {1, false, false, 1, 2.0f, 0x55FFFF},
                          {4, true, false, 0, 0, 0},         {0, false, false, 0, 0, 0},
                          {2, false, true, 0, 0, 0}};
    for (const Case& c : cases) {
        RecordingDC dc;
        camera.SetRenderMode(3, c.mode);
        camera.photoProjection = c.photo ? reinterpret_cast<IPhotoItem*>(&dc) : nullptr;
        item.current = c.current;
        element.Draw(&dc, camera);
        ASSERT_EQ(dc.arcs.size(), c.arcs) << c.mode;
        if (!c.arcs)
            continue;
        // Projected: x = 256 + 256 y, y = 256 - 256 z.
        EXPECT_FLOAT_EQ(dc.arcs[0].rect.x + c.radius, 384);
        EXPECT_FLOAT_EQ(dc.arcs[0].rect.y + c.radius, 320);
        EXPECT_FLOAT_EQ(dc.arcs[0].rect.width, 2 * c.radius);
        EXPECT_EQ(dc.arcs[0].colour, c.colour);
    }
    element.Draw(nullptr, camera);  // no device context: nothing
}

TEST(FigureElements2D, ModelEdgesHiddenOnesFirstInHalfColourNothingUnderAPhoto)
{
    Models().clear();
    InstallTestAccess();
    FakeItem item;
    FakeObject object;
    const Kavem::GeometricModel cube = CubeModel(0x204080);
    Models()[{&object, 1}] = &cube;
    GeometricModelElement element(&item, &object);
    SceneCamera camera;
    camera.mode = 2;
    camera.renderModes[4] = 0;
    // Turned a little so that the hidden edges are those of the -x face.
    camera.SetConform(CONFORM(SPIN(DEVORU(0, 0, 1), 0.2), DEVORU(0, 0, 0), 1.0));
    RecordingDC dc;
    element.Draw(&dc, camera);
    ASSERT_EQ(dc.lines.size(), 12u);
    const SceneColour half = 0x102040;
    size_t hidden = 0;
    while (hidden < dc.lines.size() && dc.lines[hidden].colour == half)
        ++hidden;
    EXPECT_GT(hidden, 0u);
    for (size_t i = hidden; i < dc.lines.size(); ++i)
        EXPECT_EQ(dc.lines[i].colour, 0x204080u);
    item.current = true;
    RecordingDC highlighted;
    element.Draw(&highlighted, camera);
    EXPECT_EQ(highlighted.lines.back().colour, 0xAA00FFu);

    RecordingDC underPhoto;
    camera.photoProjection = reinterpret_cast<IPhotoItem*>(&dc);
    element.Draw(&underPhoto, camera);
    EXPECT_TRUE(underPhoto.lines.empty());
    SetFigureModelAccess({});
}

// ---- 3D drawing ------------------------------------------------------------------------

TEST_F(FigureElementDrawing, PointsHiddenByDefectModeFour)
{
    const DEVORU at(0, 0, 0);
    PointElement element(&item, &at);
    camera.SetRenderMode(3, 4);
    EXPECT_EQ(Primitives([&] { element.Draw(nullptr, camera); }), 0);
    camera.SetRenderMode(3, 1);
    EXPECT_GT(Primitives([&] { element.Draw(nullptr, camera); }), 0);
}

TEST_F(FigureElementDrawing, LayerBlendsAndFillsInModeThreeLinesInModeOne)
{
    // A blue edge over red: blended additively it keeps the red.
    const Kavem::GeometricModel cube = CubeModel(0xFF0000);
    Models()[{&object, 1}] = &cube;
    LayerElement element(&item, &object);
    auto redOnLines = [&] {
        const std::vector<unsigned char> p = Pixels();
        int blueRed = 0, blueOnly = 0;
        for (size_t i = 0; i < p.size(); i += 3)
            if (p[i + 2] > 200)
                (p[i] > 200 ? blueRed : blueOnly)++;
        return std::pair{blueRed, blueOnly};
    };
    for (int mode : {3, 1}) {
        Clear(1, 0, 0);
        camera.SetRenderMode(2, mode);
        element.Draw(nullptr, camera);
        GLint polygonMode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, polygonMode);
        EXPECT_EQ(polygonMode[0], mode == 1 ? GL_LINE : GL_FILL);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        const auto [blended, plain] = redOnLines();
        if (mode == 3) {
            EXPECT_GT(blended, 0);
            EXPECT_EQ(plain, 0);
        } else {
            EXPECT_EQ(blended, 0);
            EXPECT_GT(plain, 0);
        }
    }
    camera.SetRenderMode(2, 0);
    Clear(0, 0, 0);
    element.Draw(nullptr, camera);
    EXPECT_EQ(Changed(0, 0, 0), 0);
}

TEST_F(FigureElementDrawing, SolidModelIsCompiledOnceAndAgainForAnotherModel)
{
    Kavem::GeometricModel first = CubeModel(0x0000FF);
    Models()[{&object, 1}] = &first;
    GeometricModelElement element(&item, &object);
    camera.SetRenderMode(0, 2);
    camera.renderModes[4] = 0;
    Clear(0, 0, 0);
    element.Draw(nullptr, camera);
    const unsigned list = element.DisplayList();
    // A fresh context's first name would be 1, the traced stone's.
    EXPECT_GT(list, kTraceListNames);
    auto redGreenBlue = [&] {
        const std::vector<unsigned char> p = Pixels();
        const size_t centre = size_t((kSize / 2 * kSize + kSize / 2) * 3);
        return std::array<int, 3>{p[centre], p[centre + 1], p[centre + 2]};
    };
    // Ambient light adds a little of every colour.
    const std::array<int, 3> red = redGreenBlue();
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[2], 50);

    // The same model object in another colour: the list is replayed.
    first.colour = 0xFF0000;
    Clear(0, 0, 0);
    element.Draw(nullptr, camera);
    EXPECT_EQ(element.DisplayList(), list);
    EXPECT_EQ(redGreenBlue(), red);

    // Another model object: compiled anew.
    const Kavem::GeometricModel second = CubeModel(0xFF0000);
    Models()[{&object, 1}] = &second;
    Clear(0, 0, 0);
    element.Draw(nullptr, camera);
    const std::array<int, 3> blue = redGreenBlue();
    EXPECT_LT(blue[0], 50);
    EXPECT_GT(blue[2], 200);
}

TEST_F(FigureElementDrawing, TransparentFacesCachedOnceFirstElementOwnsTheFrame)
{
    const Kavem::GeometricModel rough = CubeModel(0x808080);
    Kavem::GeometricModel polished = CubeModel(0x808080);
    polished.sides.pop_back();  // five faces tell it apart
    Models()[{&object, 1}] = &rough;
    Models()[{&object, 2}] = &polished;
    GeometricModelElement element(&item, &object), second(&item, &object);
    camera.SetRenderMode(0, 3);
    camera.renderModes[4] = 0;
    TransparentFaceList& list = camera.GetFaceList();

    element.Draw(nullptr, camera);
    EXPECT_EQ(element.FaceCache().size(), 6u);
    EXPECT_EQ(list.ownerFaces, &element.FaceCache());
    EXPECT_TRUE(list.currentMaterial.useMatrix);
    EXPECT_FLOAT_EQ(list.currentMaterial.diffuse[3], 0.5f);
    second.Draw(nullptr, camera);
    EXPECT_TRUE(second.FaceCache().empty());
    EXPECT_EQ(list.FaceCount(), 0);
    EXPECT_EQ(list.ownerFaces, &element.FaceCache());
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // The scene view draws the owner's faces with the current material.
    Clear(0, 0, 0);
    DrawTransparentFaces(list);
    EXPECT_GT(Changed(0, 0, 0), kSize * kSize / 8);

    // Next frame, same source: the cache is handed over as it is.
    list.Clear();
    const TransparentFace* before = element.FaceCache().data();
    element.Draw(nullptr, camera);
    EXPECT_EQ(element.FaceCache().data(), before);

    // Another model source rebuilds it.
    list.Clear();
    camera.renderModes[4] = 1;
    element.Draw(nullptr, camera);
    EXPECT_EQ(element.FaceCache().size(), 5u);
    element.Invalidate();
    EXPECT_TRUE(element.FaceCache().empty());
}

TEST_F(FigureElementDrawing, NonConvexFacesGoThroughTheTessellator)
{
    // An L-shaped face in the z = 0 plane facing +z.
    Kavem::GeometricModel model;
    Kavem::SetModelPlacement(model, CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
    model.vertices = {DEVORU(0, 0, 0), DEVORU(0.8, 0, 0), DEVORU(0.8, 0.4, 0),
                      DEVORU(0.4, 0.4, 0), DEVORU(0.4, 0.8, 0), DEVORU(0, 0.8, 0)};
    Kavem::PHSide side;
    side.plane = PLANE(DEVORU(0, 0, 1), 0);
    side.vertices = {0, 1, 2, 3, 4, 5};
    model.sides = {side};
    EXPECT_FALSE(IsConvexSide(model, side));
    std::vector<TransparentFace> cache;
    TransparentFaceList list;
    CollectModelFaces(model, camera.GetConform(), false, 0, 1.0, list, &cache);
    ASSERT_FALSE(cache.empty());
    size_t vertices = 0;
    for (const TransparentFace& face : cache) {
        EXPECT_NE(face.primitive, GL_POLYGON);
        EXPECT_EQ(face.material, -1);
        vertices += face.vertices.size();
    }
    EXPECT_GE(vertices, 6u);
    // Drawn filled, the notch stays empty.
    Clear(0, 0, 0);
    glDisable(GL_LIGHTING);
    DrawModelFaces(model, camera.GetConform(), false, 0, 1.0);
    glEnable(GL_LIGHTING);
    EXPECT_GT(Changed(0, 0, 0), 0);
}

TEST_F(FigureElementDrawing, DiamondEdgesAndTheTracedCurrentDiamond)
{
    std::unique_ptr<POLYHEDRON> stone = enginestones::Brilliant();
    ASSERT_TRUE(stone);
    Kavem::GeometricModel model;
    Kavem::FillModelGeometry(model, *stone);
    Kavem::SetModelPlacement(model, CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 0.9));
    model.colour = 0xFFFFFF;
    Models()[{&object, 1}] = &model;
    DiamondElement element(&item, &object);
    camera.lightingType = 1;

    camera.SetRenderMode(1, 1);
    Clear(0.2f, 0.2f, 0.2f);
    element.Draw(nullptr, camera);
    EXPECT_GT(Changed(51, 51, 51), 0);
    GLint polygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_LINE);

    // Render mode 7: nothing for a diamond that is not current.
    camera.SetRenderMode(1, 7);
    Clear(0.2f, 0.2f, 0.2f);
    element.Draw(nullptr, camera);
    EXPECT_EQ(Changed(51, 51, 51), 0);
    // The current one is traced: quality 1 when the camera's is above 1...
    item.current = true;
    camera.renderQuality = 2;
    element.Draw(nullptr, camera);
    const int lit = kSize * kSize - Changed(0, 0, 0);
    EXPECT_LT(lit, kSize * kSize * 9 / 10);
    const std::vector<unsigned char> deeper = Pixels();
    // ... else 0: the shallower trace lights the stone too, differently.
    camera.renderQuality = 1;
    element.Draw(nullptr, camera);
    EXPECT_GT(Changed(0, 0, 0), 0);
    EXPECT_NE(Pixels(), deeper);
    // Only the current diamond in defects mode 5.
    item.current = false;
    camera.SetRenderMode(1, 1);
    camera.SetRenderMode(3, 5);
    Clear(0.2f, 0.2f, 0.2f);
    element.Draw(nullptr, camera);
    EXPECT_EQ(Changed(51, 51, 51), 0);
}
