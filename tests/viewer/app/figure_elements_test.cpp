// The figure elements: the factory's kinds, the points, layers, the
// geometric model in its three modes and the diamond's edges and traced
// stone, drawn off screen (skipped without a display) or onto a recording
// device context.
#include "EngineStones.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/AllocationStatus.h"
#include "api/DiamondImp.h"
#include "api/PolyhedronExports.h"
#include "api/KavemModelImp.h"
#include "api/ModelFill.h"
#include "platform/GlxContext.h"
#include "viewer/scene/FigureElements.h"
#include "viewer/scene/Scene2DDraw.h"
#include "viewer/scene/Scene3DDraw.h"
#include "document/Inclusion.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/ZoneCalc.h"
#include "viewer/shell/FigureElementFactory.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/stereo/RenderEntry.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace figure_elements_test {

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
    bool IsSelectedItem() const override { return selected; }
    void MoveObject(const CONFORM&) override {}

    // Read by the elements when they draw; the tests switch it between two draws to get the
    // highlight colours.
    bool current = false;
    bool selected = false;
    std::vector<SceneItem*> children;
};

// An engine object that answers no interface, or a parametric cut.
class FakeObject final : public Kavem::IQueryGuid {
public:
    bool QueryGuid(const GUID& id, void** out) override
    {
        // A counted reference, as the engine's objects hand out.
        *out = cut && id == Kavem::IID_IParametricObject ? cut : nullptr;
        if (cut && *out)
            cut->AddRef();
        return *out != nullptr;
    }
    // Borrowed. While it is null the object answers no interface at all, which stands for a stone
    // without a parametric cut.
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
    // Keeps the pen position, from which the next LineTo takes the start of its line.
    void MoveTo(int x, int y) override { at_ = {x, y}; }
    bool LineTo(int x, int y) override
    {
        // The colour is that of the pen set at this moment, so a pen must have been set before the
        // first line.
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
    // Like the other shapes here it reports success without recording, so that a draw carries on
    // and the tests see the lines and circles alone.
    bool Path(const std::vector<ScenePointF>&, const ScenePen*, const SceneBrush*, bool) override { return true; }
    // The points are drawn as full circles, hence the sweep of 360. The colour is taken from the
    // pen, which must not be null; the brush is left out of the record.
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
    // The cube is freed when this function returns, so the model has to hold its own geometry from
    // here on.
    Kavem::FillModelGeometry(model, *cube);
    Kavem::SetModelPlacement(model, CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
    // Colours have red in the low byte: 0x0000FF draws red and 0xFF0000 blue.
    model.colour = colour;
    return model;
}

// The models the elements reach, by object and kind.
std::map<std::pair<const void*, uint32_t>, const Kavem::GeometricModel*>& Models()
{
    // Static, so that the access callback can reach it without capturing anything. The models are
    // borrowed from the running test, so old entries must be cleared before another test draws.
    static std::map<std::pair<const void*, uint32_t>, const Kavem::GeometricModel*> models;
    return models;
}

// Installs the test's model access while it lives; the access it replaced
// (the application's, when one is running) comes back after it.
class TestAccess {
public:
    // The former access is read before the body replaces it; the destructor needs it.
    TestAccess() : previous_(GetFigureModelAccess())
    {
        FigureModelAccess access;
        // An unknown pair of object and kind gives null, which is how a test leaves an element
        // without a model. In these tests kind 1 is the model for source 0 and kind 2 the one for
        // source 1.
        access.geometricModel = [](Kavem::IQueryGuid* object, uint32_t kind) -> const Kavem::GeometricModel* {
            auto it = Models().find({object, kind});
            return it == Models().end() ? nullptr : it->second;
        };
        access.modelPolyhedron = MakeModelPolyhedron;
        SetFigureModelAccess(std::move(access));
    }
    ~TestAccess() { SetFigureModelAccess(previous_); }
    // A copy would put the former access back a second time, possibly over a newer one.
    TestAccess(const TestAccess&) = delete;
    TestAccess& operator=(const TestAccess&) = delete;

private:
    FigureModelAccess previous_;
};

// A 64 x 64 off-screen context showing [-1, 1] squared, lit by light 0.
class FigureElementDrawing : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        // Clearing and installing come before the possible skip, so the access is there for
        // TearDown in either case and no model of an earlier test remains.
        Models().clear();
        access_.emplace();
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        std::string error;
        ASSERT_TRUE(context.Create(kSize, kSize, error, false)) << error;
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is 32 pixels, and a coordinate v falls on pixel 32 * (v + 1). The cube from
        // -0.5 to 0.5 thus covers 16 to 48, about 1024 of the 4096 pixels.
        glOrtho(-1, 1, -1, 1, -50, 50);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_NORMALIZE);
        // Source times alpha is added to what is there. It takes effect once an element enables
        // blending; the call itself does not.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        // With this placement model coordinates are also view coordinates; tests that need a turn
        // or a scale set their own.
        camera.SetConform(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
    }
    void TearDown() override { access_.reset(); }

    void Clear(float r, float g, float b)
    {
        glClearColor(r, g, b, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    std::vector<unsigned char> Pixels()
    {
        std::vector<unsigned char> p(size_t(kSize * kSize * 3));
        // Rows are packed without padding to fit the buffer of 64 * 64 * 3 bytes. With the default
        // of 4 a size whose rows are no multiple of 4 bytes would be written past the end.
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
        // The buffer has to be named before feedback mode is entered. In that mode nothing is
        // rasterised, so the picture stays as it was.
        glFeedbackBuffer(GLsizei(buffer.size()), GL_2D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        // Leaving feedback mode returns the number of values written, not of primitives: a
        // triangle with 2D vertices takes 8. The number is negative if the buffer of 65536 values
        // was too small.
        const GLint n = glRenderMode(GL_RENDER);
        return n;
    }

    std::optional<TestAccess> access_;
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
    // The tree learns of a model through its observer face. This one message gives it the top item
    // whose scan, solutions and inclusions are used below.
    tree.ObserverFace()->OnUpdate(nullptr, message);
    message->Release();
    ModelTreeItem* model = tree.GetTopItem();
    SolutionsGroupTreeItem* group = model->AddSolutionsGroup("Imported");

    // The factory returns a raw pointer that the caller owns, so every result is wrapped at once.
    // Null means that the item has no element.
    auto made = [](TreeItem* item) { return std::unique_ptr<FigureViewportElement>(MakeFigureElement(item)); };
    for (TreeItem* item : std::vector<TreeItem*>{tree.GetRootItem(), model->GetScan(), model->GetSolutions(), group})
        EXPECT_FALSE(made(item)) << item->GetName();
    EXPECT_FALSE(made(nullptr));

    std::unique_ptr<FigureViewportElement> element = made(model);
    EXPECT_TRUE(dynamic_cast<GeometricModelElement*>(element.get()));
    EXPECT_EQ(element->GetItem(), model);
    EXPECT_TRUE(dynamic_cast<DefectsElement*>(made(model->GetInclusions()).get()));
    auto* container = new C3DInclusionContainer();
    InclusionTreeItem inclusion(container);
    EXPECT_TRUE(dynamic_cast<DefectElement*>(made(&inclusion).get()));
    delete container;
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
    // A group's element is found through the scene children of its item, so it also answers for a
    // member; a point's element answers for its own item alone.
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
    // The first id with its last byte changed from 0x33 to 0x34, which shows that the whole id is
    // compared and not just its beginning.
    const GUID other = {0xFE6BC6EC, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x34}};
    FakeObject object;
    EXPECT_FALSE(IsStepCut(nullptr));
    // Without a cut the object answers no interface, which must count as no step cut and not as an
    // error.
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
    // Mode 2 is the 2D view, in which the elements draw on the device context and not through
    // OpenGL.
    camera.mode = 2;
    camera.SetConform(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
    struct Case {
        int mode;
        bool current, photo;
        size_t arcs;
        float radius;
        SceneColour colour;
    };
    // In mode 1 the current point is larger and has the highlight colour: radius 2.5 against 2.0.
    // Modes 4 and 0 hide the points, and a photo hides them in mode 2.
    const Case cases[] = {{1, true, false, 1, 2.5f, 0x55FF}, {1, false, false, 1, 2.0f, 0x55FFFF},
                          {4, true, false, 0, 0, 0},         {0, false, false, 0, 0, 0},
                          {2, false, true, 0, 0, 0}};
    for (const Case& c : cases) {
        RecordingDC dc;
        camera.SetRenderMode(3, c.mode);
        // Any address that is not null will do as a photo here. It is no real photo item, so this
        // works as long as drawing merely asks whether there is one.
        camera.photoProjection = c.photo ? reinterpret_cast<IPhotoItem*>(&dc) : nullptr;
        item.current = c.current;
        element.Draw(&dc, camera);
        ASSERT_EQ(dc.arcs.size(), c.arcs) << c.mode;
        if (!c.arcs)
            continue;
        // Projected: x = 256 + 256 y, y = 256 - 256 z.
        EXPECT_FLOAT_EQ(dc.arcs[0].rect.x + c.radius, 384);
        // The rectangle is the box around the circle, so its corner plus the radius is the centre.
        // For y = 0.5 that is 256 + 128 = 384, for z = -0.25 it is 256 + 64 = 320.
        EXPECT_FLOAT_EQ(dc.arcs[0].rect.y + c.radius, 320);
        EXPECT_FLOAT_EQ(dc.arcs[0].rect.width, 2 * c.radius);
        EXPECT_EQ(dc.arcs[0].colour, c.colour);
    }
    element.Draw(nullptr, camera);  // no device context: nothing
}

TEST(FigureElements2D, ModelEdgesHiddenOnesFirstInHalfColourNothingUnderAPhoto)
{
    // This test has no fixture, so it clears the models and installs the access itself.
    Models().clear();
    const TestAccess access;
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
    // A cube has 12 edges, and each is drawn once although two faces share it.
    ASSERT_EQ(dc.lines.size(), 12u);
    // Every channel is halved by itself: 0x20 to 0x10, 0x40 to 0x20 and 0x80 to 0x40.
    const SceneColour half = 0x102040;
    size_t hidden = 0;
    // Counts the leading lines in half colour. After them the full colour is expected to the end,
    // so visible edges are painted over hidden ones where they cross.
    while (hidden < dc.lines.size() && dc.lines[hidden].colour == half)
        ++hidden;
    EXPECT_GT(hidden, 0u);
    for (size_t i = hidden; i < dc.lines.size(); ++i)
        EXPECT_EQ(dc.lines[i].colour, 0x204080u);
    item.current = true;
    RecordingDC highlighted;
    element.Draw(&highlighted, camera);
    // The visible edges come last, so the last line shows the highlight of the current item.
    EXPECT_EQ(highlighted.lines.back().colour, 0xAA00FFu);

    RecordingDC underPhoto;
    camera.photoProjection = reinterpret_cast<IPhotoItem*>(&dc);
    element.Draw(&underPhoto, camera);
    EXPECT_TRUE(underPhoto.lines.empty());
}

// ---- 3D drawing ------------------------------------------------------------------------

TEST_F(FigureElementDrawing, PointsHiddenByDefectModeFour)
{
    const DEVORU at(0, 0, 0);
    PointElement element(&item, &at);
    camera.SetRenderMode(3, 4);
    // Feedback returns 0 values when a draw sends nothing at all, a stricter test than looking for
    // unchanged pixels.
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
    // Sorts the strongly blue pixels by whether red is still there. Blue added to the red
    // background gives both channels, while blue that replaces it leaves red at 0.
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
        // The draw leaves the polygon mode as it set it, but switches blending off again. Whatever
        // is drawn next must choose its own polygon mode.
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
    // Mode 0 hides the layer, so the black background stays untouched.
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
    // Picks the model source: 0 takes the model of kind 1, 1 that of kind 2.
    camera.renderModes[4] = 0;
    Clear(0, 0, 0);
    element.Draw(nullptr, camera);
    const unsigned list = element.DisplayList();
    // A fresh context's first name would be 1, the traced stone's.
    EXPECT_GT(list, kTraceListNames);
    auto redGreenBlue = [&] {
        const std::vector<unsigned char> p = Pixels();
        // The pixel in row 32 and column 32, at byte (32 * 64 + 32) * 3 = 6240, well inside the
        // cube's front face.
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
    // Still red although first.colour is now blue. The list is tied to the model object and not to
    // its contents, so a model changed in place keeps its old look.
    EXPECT_EQ(redGreenBlue(), red);

    // Another model object: compiled anew.
    const Kavem::GeometricModel second = CubeModel(0xFF0000);
    // Another address for the same object and kind is what makes the element compile again.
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
    // Two elements for the same item and object: the one drawn first in a frame hands over the
    // faces, and the other must stay out.
    GeometricModelElement element(&item, &object), second(&item, &object);
    camera.SetRenderMode(0, 3);
    camera.renderModes[4] = 0;
    // The camera's own list, shared by the elements of one frame. It has to be cleared between
    // frames, or the old owner would still hold it.
    TransparentFaceList& list = camera.GetFaceList();

    element.Draw(nullptr, camera);
    EXPECT_EQ(element.FaceCache().size(), 6u);
    // The list points at the element's own cache and copies nothing, so the element must outlive
    // the drawing of the list and must not empty its cache before that.
    EXPECT_EQ(list.ownerFaces, &element.FaceCache());
    // The matrix is applied when the faces are drawn, unlike the diamond's translucent faces,
    // which are already in view space.
    EXPECT_TRUE(list.currentMaterial.useMatrix);
    EXPECT_FLOAT_EQ(list.currentMaterial.diffuse[3], 0.5f);
    second.Draw(nullptr, camera);
    // The second element finds an owner in the list. It fills no cache and adds no faces of its
    // own.
    EXPECT_TRUE(second.FaceCache().empty());
    EXPECT_EQ(list.FaceCount(), 0);
    EXPECT_EQ(list.ownerFaces, &element.FaceCache());
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // The scene view draws the owner's faces with the current material.
    Clear(0, 0, 0);
    DrawTransparentFaces(list);
    // More than 512 pixels; the cube's front covers about 1024.
    EXPECT_GT(Changed(0, 0, 0), kSize * kSize / 8);

    // Next frame, same source: the cache is handed over as it is.
    list.Clear();
    // The address of the cache's buffer, compared after the next draw to see that it was not
    // allocated anew.
    const TransparentFace* before = element.FaceCache().data();
    element.Draw(nullptr, camera);
    EXPECT_EQ(element.FaceCache().data(), before);

    // Another model source rebuilds it.
    list.Clear();
    // Switches to the model of kind 2, the one that lost a side above, so five faces tell that the
    // cache was rebuilt.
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
    // The corner at (0.4, 0.4) turns inwards, and that makes the face non-convex.
    model.vertices = {DEVORU(0, 0, 0), DEVORU(0.8, 0, 0), DEVORU(0.8, 0.4, 0),
                      DEVORU(0.4, 0.4, 0), DEVORU(0.4, 0.8, 0), DEVORU(0, 0.8, 0)};
    Kavem::PHSide side;
    // The normal points along +z, and the offset 0 puts the plane through the origin.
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
        // OpenGL defines GL_POLYGON for convex outlines only, so a face with a notch has to arrive
        // in other primitives.
        EXPECT_NE(face.primitive, GL_POLYGON);
        // -1 refers to no entry in the list's materials, unlike the diamond's faces further down,
        // which use entry 0.
        EXPECT_EQ(face.material, -1);
        vertices += face.vertices.size();
    }
    // Every corner of the outline must appear at least once; pieces that share a corner repeat it,
    // so there may be more.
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
    // 0.2 of 255 is 51, the grey that Changed is asked about below. Bright edges and black traced
    // parts both differ from it.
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
    // Changed counts the pixels that are not black, so this difference is the number of black
    // ones. It must stay below 3686 of the 4096, which means that the trace has lit more than a
    // tenth of the picture.
    const int lit = kSize * kSize - Changed(0, 0, 0);
    EXPECT_LT(lit, kSize * kSize * 9 / 10);
    // The whole picture is kept, since the two qualities may light a similar number of pixels and
    // differ just in their values.
    const std::vector<unsigned char> deeper = Pixels();
    // ... else 0: the shallower trace lights the stone too, differently.
    camera.renderQuality = 1;
    element.Draw(nullptr, camera);
    EXPECT_GT(Changed(0, 0, 0), 0);
    EXPECT_NE(Pixels(), deeper);
    // Only the current diamond in defects mode 5.
    item.current = false;
    camera.SetRenderMode(1, 1);
    // The edges are still chosen by mode 1 of the diamonds, but mode 5 of the defects overrides
    // that for a diamond that is not current.
    camera.SetRenderMode(3, 5);
    Clear(0.2f, 0.2f, 0.2f);
    element.Draw(nullptr, camera);
    EXPECT_EQ(Changed(51, 51, 51), 0);
}

// ---- Diamond zones and translucent faces -------------------------------------------------

TEST(ZoneSides, MaterialByDistanceNearUpTo002CloseUpTo001)
{
    // Each bound belongs to the nearer class: 0.02 gives 1 while 0.020001 gives 0, and 0.01 gives
    // 2 while 0.010001 gives 1. A negative distance counts as close too.
    const std::pair<double, int> cases[] = {{1e20, 0}, {0.020001, 0}, {0.02, 1}, {0.015, 1},
                                            {0.010001, 1}, {0.01, 2}, {0.0, 2}, {-0.5, 2}};
    for (const auto& [distance, material] : cases)
        EXPECT_EQ(ZoneSideMaterial(distance), material) << distance;
}

namespace {

// A square [-0.8, 0.8]^2 at z = 0.5 facing the viewer, split at x = 0 into
// a left side at the first distance and a right one at the second.
std::unique_ptr<ZoneCalc::ZoneModel> SplitSquare(double left, double right)
{
    auto zones = std::make_unique<ZoneCalc::ZoneModel>();
    zones->vertices = {DEVORU(-0.8, -0.8, 0.5), DEVORU(0, -0.8, 0.5), DEVORU(0.8, -0.8, 0.5),
                       DEVORU(0.8, 0.8, 0.5),   DEVORU(0, 0.8, 0.5),  DEVORU(-0.8, 0.8, 0.5)};
    ZoneCalc::ZoneSide a, b;
    // Both sides lie in the plane z = 0.5: with the normal (0, 0, 1) the offset is -0.5, so that z
    // - 0.5 = 0 on the plane.
    a.plane = b.plane = PLANE(DEVORU(0, 0, 1), -0.5);
    // Vertices run counterclockwise as seen from +z, to agree with the normal. The two sides share
    // the edge between vertices 1 and 4 at x = 0.
    a.vertices = {0, 1, 4, 5};
    b.vertices = {1, 2, 3, 4};
    a.distance = left;
    b.distance = right;
    zones->sides = {a, b};
    zones->placement = SIMILARITY(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
    zones->colour = 0x808080;
    return zones;
}

}  // namespace

TEST_F(FigureElementDrawing, DiamondModeTwoDrawsZoneSidesNearYellowCloseRed)
{
    const Kavem::GeometricModel cube = CubeModel(0xFFFFFF);
    Models()[{&object, 1}] = &cube;
    // Exactly on the two bounds: 0.02 makes the left side near and 0.01 the right side close.
    std::unique_ptr<ZoneCalc::ZoneModel> zones = SplitSquare(0.02, 0.01);
    // A copy of the fixture's access, so that the geometric models stay reachable while the zones
    // are added.
    FigureModelAccess access = GetFigureModelAccess();
    // Borrows the local zones and item, so nothing may be drawn with it after the test body.
    // TearDown then puts the former access back.
    access.zones = [&](SceneItem* of) { return of == &item ? zones.get() : nullptr; };
    SetFigureModelAccess(access);
    DiamondElement element(&item, &object);
    camera.SetRenderMode(1, 2);
    camera.brightness = 0.1;  // near (0.6, 0.6, 0.2), close (0.9, 0.1, 0.1)
    // The square lies in the plane of the cube's front face, where a depth test could favour
    // either. Without it the order of drawing decides.
    glDisable(GL_DEPTH_TEST);
    Clear(0, 0, 0);
    element.Draw(nullptr, camera);
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    const std::vector<unsigned char> p = Pixels();
    auto at = [&](int x, int y) { return &p[size_t((y * kSize + x) * 3)]; };
    // Column 16 is x = -0.5 and column 48 is x = 0.5, the middle parts of the left and the right
    // side, away from the border and from the split.
    const unsigned char* near = at(kSize / 4, kSize / 2);
    const unsigned char* close = at(3 * kSize / 4, kSize / 2);
    EXPECT_NEAR(near[0], near[1], 3);
    // Yellow shows as equal red and green well above blue: 0.6 against 0.2 is about 100 steps of
    // 255. Red at 0.9 against 0.1 is about 200.
    EXPECT_GT(near[1], near[2] + 60);
    EXPECT_GT(close[0], close[1] + 120);
    EXPECT_NEAR(close[1], close[2], 3);

    // Without zones only the edges, in line mode.
    access.zones = [](SceneItem*) -> ZoneCalc::ZoneModel* { return nullptr; };
    SetFigureModelAccess(access);
    Clear(0, 0, 0);
    element.Draw(nullptr, camera);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    EXPECT_LT(kSize * kSize - Changed(0, 0, 0), kSize * kSize);
    EXPECT_EQ(Pixels()[size_t((kSize / 2 * kSize + kSize / 4) * 3)], 0);
}

TEST_F(FigureElementDrawing, DiamondModeThreeGivesItsSidesAsTranslucentFacesInViewSpace)
{
    const Kavem::GeometricModel cube = CubeModel(0x102030);
    Models()[{&object, 1}] = &cube;
    DiamondElement element(&item, &object);
    camera.SetRenderMode(1, 3);
    // A quarter turn about z, half the size and a shift of 0.1 along x. The cube's half side of
    // 0.5 becomes 0.25, which the vertices are checked against.
    camera.SetConform(CONFORM(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(0.1, 0, 0), 0.5));
    TransparentFaceList& list = camera.GetFaceList();
    list.Clear();
    element.Draw(nullptr, camera);
    ASSERT_EQ(list.FaceCount(), 6);
    // The six faces share a single material, entry 0.
    ASSERT_EQ(list.Materials().size(), 1u);
    const FaceMaterial& material = list.Materials()[0];
    // A diffuse channel is 0.025 times the colour byte: red 0x30 = 48 gives 1.2 and blue 0x10 = 16
    // gives 0.4.
    EXPECT_FLOAT_EQ(material.diffuse[0], 0.025f * 0x30);
    EXPECT_FLOAT_EQ(material.diffuse[2], 0.025f * 0x10);
    EXPECT_FLOAT_EQ(material.diffuse[3], 0.3f);
    // The vertices have been transformed already; applying the matrix again would turn, shrink and
    // shift them twice.
    EXPECT_FALSE(material.useMatrix);
    const SIMILARITY view = camera.GetSimilarity();
    for (const TransparentFace& face : list.Faces()) {
        EXPECT_EQ(face.material, 0);
        EXPECT_EQ(face.primitive, GL_POLYGON);
        // The normal keeps unit length although the view halves the cube.
        EXPECT_NEAR(abs(face.normal), 1.0, 1e-12);
        ASSERT_EQ(face.vertices.size(), 4u);
        // Vertices within the turned, halved and shifted cube.
        for (const DEVORU& v : face.vertices) {
            EXPECT_NEAR(std::abs(v.x - 0.1), 0.25, 1e-12);
            EXPECT_NEAR(std::abs(v.y), 0.25, 1e-12);
        }
        // The normal points from the cube's centre to the face's.
        EXPECT_GT(face.normal | (face.centroid - view(DEVORU(0, 0, 0))), 0);
    }
    // The current diamond takes the highlight.
    item.current = true;
    // Without clearing, the faces and the material of the first draw would still be in the list
    // and there would be two materials.
    list.Clear();
    element.Draw(nullptr, camera);
    ASSERT_EQ(list.Materials().size(), 1u);
    EXPECT_FLOAT_EQ(list.Materials()[0].diffuse[1], 0.025f * 0x55);
}

// ---- Inclusions --------------------------------------------------------------------------

TEST(InclusionColours, StatusTablesAuxCodesAndSelection)
{
    C3DInclusionContainer container;
    // Aux code -2 has its own colour whatever the status, and selecting brightens it. Codes 0 and
    // 5 go by the status. An unlisted status such as 9 and an unlisted code such as -7 still give
    // a colour.
    struct Case {
        int aux, status;
        bool selected;
        FigureColour colour;
    } cases[] = {{-2, 0, false, 0x802380}, {-2, 3, false, 0x802380}, {-2, 1, true, 0xFC4DF4},
                 {0, 2, false, 0x191980},  {0, 2, true, 0x1919FF},   {5, 0, false, 0x198019},
                 {-3, 1, false, 0x808004}, {-1, 1, true, 0xFA4614},  {0, 3, false, 0x505050},
                 {0, 9, false, 0x643737},  {-7, 0, true, 0x9B6464}};
    for (const Case& c : cases) {
        container.SetAuxCode(c.aux);
        container.SetAllocationStatus(c.status);
        EXPECT_EQ(InclusionStatusColour(InclusionColourKey(container), c.selected), c.colour)
            << c.aux << " " << c.status;
    }
    // Engine defects have a table of their own: status 0 is 0x199600 here but 0x198019 for an
    // inclusion. An unknown status, selected, gives the same 0x9B6464 as above.
    EXPECT_EQ(DefectStatusColour(0, false), 0x199600u);
    EXPECT_EQ(DefectStatusColour(2, true), 0x4B4BFFu);
    EXPECT_EQ(DefectStatusColour(3, false), 0x969696u);
    EXPECT_EQ(DefectStatusColour(-1, true), 0x9B6464u);
}

TEST(InclusionColours, FacetTransmissionAtNormalIncidenceAndGrazing)
{
    // The reflected part at normal incidence is the square of (n - 1) / (n + 1): 1.42 / 3.42 is
    // about 0.415, so some 17 percent is reflected and 83 percent passes.
    const double r = (2.42 - 1) / (2.42 + 1);
    EXPECT_NEAR(FacetTransmission(1.0, 2.42), 1 - r * r, 1e-9);
    // The sign of the cosine does not matter, so a facet may be met from either side.
    EXPECT_NEAR(FacetTransmission(-1.0, 2.42), 1 - r * r, 1e-9);
    EXPECT_LT(FacetTransmission(0.0, 2.42), 0.5);  // skipped
}

namespace {

// A convex inclusion container holding a cube of half size h at c.
void FillContainer(C3DInclusionContainer& container, double h, const DEVORU& c = DEVORU(0, 0, 0))
{
    std::unique_ptr<POLYHEDRON> cube = enginestones::Cube(h);
    for (int i = 0; i < cube->vertexCount; ++i)
        cube->vertices[i] = cube->vertices[i] + c;
    // Moving the vertices leaves the side planes where they were, about the origin, so they have
    // to be computed again before the cube is used as a solid.
    cube->computeSidePlanes();
    IInclusion* solid = MakeConvexInclusion();
    // The cube is freed at the end of this function, so the inclusion must not depend on it
    // afterwards.
    static_cast<PolyhedronInclusion*>(solid)->setPolyhedron(cube.get());
    // A failed ASSERT in a helper ends the helper and not the test that called it.
    ASSERT_TRUE(container.SetInclusion(solid));
}

class FakeDefect final : public Kavem::IQueryGuid, public Kavem::IAllocationStatus {
public:
    // The class has two interface bases, so the pointer is cast to the one asked for before it
    // becomes untyped. Without the cast the caller could get the address of the other base.
    bool QueryGuid(const GUID& id, void** out) override
    {
        *out = id == Kavem::IID_IAllocationStatus && answers ? static_cast<Kavem::IAllocationStatus*>(this) : nullptr;
        return *out != nullptr;
    }
    int getAllocationStatus() override { return status; }
    void setAllocationStatus(int s) override { status = s; }
    bool answers = true;
    int status = 2;
};

}  // namespace

TEST_F(FigureElementDrawing, InclusionSolidFollowsHiddenAlternateSpecialTypeAndColourKey)
{
    C3DInclusionContainer container;
    FillContainer(container, 0.3);
    // No engine object, just the container, so what is drawn comes from the inclusion and its
    // flags.
    DefectElement element(&item, nullptr, &container);
    int workMode = 0;
    FigureModelAccess access = GetFigureModelAccess();
    // Reads the local variable at every draw, so the test can change the work mode without
    // installing the access again.
    access.workMode = [&] { return workMode; };
    SetFigureModelAccess(access);
    camera.SetRenderMode(3, 2);
    auto drawn = [&] {
        Clear(0, 0, 0);
        element.Draw(nullptr, camera);
        return Changed(0, 0, 0);
    };
    EXPECT_GT(drawn(), 100);
    float diffuse[4];
    container.SetAuxCode(-2);
    // Set to show that aux code -2 wins: this status does not change the colour.
    container.SetAllocationStatus(1);
    drawn();
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    // Read from the material and not from the picture: 0.04 * 0x80 is 5.12, which a pixel would
    // clamp to full brightness.
    EXPECT_NEAR(diffuse[1], 0.04 * 0x23, 1e-5);  // 0x802380 whatever the status
    EXPECT_NEAR(diffuse[2], 0.04 * 0x80, 1e-5);
    EXPECT_NEAR(diffuse[3], 0.6, 1e-6);
    container.SetAuxCode(0);
    container.SetAllocationStatus(2);
    drawn();
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    EXPECT_NEAR(diffuse[0], 0.04 * 0x80, 1e-5);  // 0x191980
    EXPECT_NEAR(diffuse[2], 0.04 * 0x19, 1e-5);

    camera.SetRenderMode(3, 0);
    EXPECT_EQ(drawn(), 0);
    camera.SetRenderMode(3, 2);
    // The mode would draw the inclusion, but its own hidden flag comes first.
    container.SetHidden(true);
    EXPECT_EQ(drawn(), 0);
    container.SetHidden(false);
    // The alternate set only in the alternate pass, the others only outside it.
    container.SetInAlternateSet(true);
    EXPECT_EQ(drawn(), 0);
    camera.alternatePass = true;
    EXPECT_GT(drawn(), 0);
    container.SetInAlternateSet(false);
    EXPECT_EQ(drawn(), 0);
    // Switched back, because outside the alternate set nothing is drawn during that pass and the
    // checks below would see an empty picture.
    camera.alternatePass = false;
    // A photo-made type (also as a child's parent type) only in work mode 0.
    const GUID photo = {0x71FA50DB, 0x0C04, 0x4475, {0x92, 0xA2, 0xDD, 0x1D, 0x3A, 0x2E, 0x00, 0x00}};
    container.SetCustomParameter(&PARAMETER_PARENT_TYPE, &photo, sizeof photo);
    EXPECT_TRUE(container.IsSpecialType());
    EXPECT_GT(drawn(), 0);
    // The same container vanishes when the work mode leaves 0, although no flag of its own has
    // changed.
    workMode = 2;
    EXPECT_EQ(drawn(), 0);
    // Nothing in a 2D view.
    workMode = 0;
    camera.mode = 2;
    RecordingDC dc;
    element.Draw(&dc, camera);
    camera.mode = 1;
    EXPECT_TRUE(dc.arcs.empty());
}

TEST_F(FigureElementDrawing, DividedInclusionPartShowsItsToothedDiscOnlyWithEngineGeometry)
{
    C3DInclusionContainer owner, part, other;
    FillContainer(part, 0.3);
    ASSERT_TRUE(part.SetGeometryState(GEOMETRY_PART));
    part.SetOwner(&owner);
    // Takes index 0, so the part under test has index 1 and belongs to the second plane, with
    // radius 0.5. Using the first plane by mistake would give a radius of 9.
    owner.AddPart(&other);
    owner.AddPart(&part);
    owner.AddPlane(new DividingPlane{PLANE(DEVORU(1, 0, 0), 0), DEVORU(0.5, 0.5, 0.5), 9.0});
    // The normal has length 2 on purpose; the disc must still come out with radius 0.5.
    owner.AddPlane(new DividingPlane{PLANE(DEVORU(0, 0, 2), 0), DEVORU(0, 0, 0), 0.5});
    bool engineGeometry = true;
    FigureModelAccess access = GetFigureModelAccess();
    access.engineGeometry = [&] { return engineGeometry; };
    SetFigureModelAccess(access);
    const SIMILARITY view = camera.GetSimilarity();
    // The disc of plane 1 (the part's), 50 triangles each way, beyond what
    // the same cube as a whole inclusion gives.
    C3DInclusionContainer alone;
    FillContainer(alone, 0.3);
    const int cube = Primitives([&] { EXPECT_TRUE(DrawInclusionSolid(alone, view, false)); });
    const int withDisc = Primitives([&] { EXPECT_TRUE(DrawInclusionSolid(part, view, false)); });
    // In 2D feedback a triangle takes a token, a vertex count and three pairs of coordinates, 8
    // values in all. The 100 triangles of the disc add 800 to what the cube gives alone.
    EXPECT_EQ(withDisc - cube, 100 * (2 + 3 * 2));  // feedback values of 100 triangles
    Clear(0, 0, 0);
    DrawInclusionSolid(part, view, false);
    EXPECT_GT(Changed(0, 0, 0), 0);
    // The disc's teeth: radius 0.5 on odd points, 0.45 on even ones.
    std::vector<GLfloat> buffer(1 << 16);
    // Now with three values per vertex, which the loop below steps over by 3.
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    DrawInclusionSolid(part, view, false);
    const GLint n = glRenderMode(GL_RENDER);
    double far = 0, nearest = 1e9;
    for (GLint i = 0; i < n;) {
        const int token = int(buffer[size_t(i++)]);
        // For a polygon the vertex count follows the token. Other tokens are stepped over by one
        // value without their data, so the walk relies on the draw sending polygons alone.
        const int count = token == GL_POLYGON_TOKEN ? int(buffer[size_t(i++)]) : 0;
        for (int k = 0; k < count; ++k, i += 3) {
            // Window coordinates of the ortho view [-1, 1] on 64 pixels.
            const double x = buffer[size_t(i)] / 32.0 - 1, y = buffer[size_t(i + 1)] / 32.0 - 1;
            const double r = std::hypot(x, y);
            // The cube's corners are at radius 0.424 and would pass for the inner points of the
            // disc, expected at 0.45, so they are left out. The limit of 0.01 leaves out the
            // disc's centre.
            const bool cubeCorner = std::abs(std::abs(x) - 0.3) < 1e-3 && std::abs(std::abs(y) - 0.3) < 1e-3;
            if (count == 3 && r > 0.01 && !cubeCorner) {
                far = std::max(far, r);
                nearest = std::min(nearest, r);
            }
        }
    }
    EXPECT_NEAR(far, 0.5, 1e-3);
    EXPECT_NEAR(nearest, 0.45, 1e-3);
    // Without the engine-geometry flag a part draws nothing.
    engineGeometry = false;
    // The part's disc and cube both need the engine geometry, and the result tells the caller that
    // nothing was drawn.
    EXPECT_FALSE(DrawInclusionSolid(part, view, false));
    // A whole container then draws its own list.
    C3DInclusionContainer whole;
    FillContainer(whole, 0.1);
    std::unique_ptr<POLYHEDRON> big = enginestones::Cube(0.6);
    // The container's own polyhedron is made much larger than its inclusion, 0.6 against 0.1, so
    // the covered area tells which of the two was drawn.
    whole.SetPolyhedron(big.get());
    Clear(0, 0, 0);
    EXPECT_TRUE(DrawInclusionSolid(whole, view, false));
    const int withList = Changed(0, 0, 0);
    engineGeometry = true;
    Clear(0, 0, 0);
    EXPECT_TRUE(DrawInclusionSolid(whole, view, false));
    // With the flag on, the small inclusion is drawn, about 6 pixels wide; with it off, the large
    // list is, about 38 pixels wide.
    EXPECT_LT(Changed(0, 0, 0), withList);
}

TEST_F(FigureElementDrawing, ReflectionsInModeFiveSkipOutsideClipCrossingAndKeepInside)
{
    std::unique_ptr<POLYHEDRON> stone = enginestones::Brilliant();
    ASSERT_TRUE(stone);
    camera.SetConform(CONFORM(SPIN(DEVORU(1, 0, 0), 0.4), DEVORU(0, 0, 0), 0.8));
    const CONFORM view = camera.GetConform();
    // Returns the raw feedback values of one draw, which allow comparing two draws image by image.
    // The result of the call itself goes out through drawn.
    auto vertices = [&](const C3DInclusionContainer& container, int mode, bool* drawn) {
        std::vector<GLfloat> buffer(1 << 20);
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        *drawn = DrawInclusionReflections(container, view, stone.get(), 2.42, mode);
        const GLint n = glRenderMode(GL_RENDER);
        // An overflow gives a negative count, which becomes an empty result here and not an
        // invalid range.
        return std::vector<GLfloat>(buffer.begin(), buffer.begin() + std::max(n, 0));
    };
    bool drawn = false;
    PolyhedronBoundsRecord bounds;
    ASSERT_TRUE(PolyhedronBounds(stone.get(), &bounds));
    // The inclusions are placed relative to the stone's mean point, so the test does not depend on
    // where the stone lies.
    const DEVORU mean(bounds.mean[0], bounds.mean[1], bounds.mean[2]);
    C3DInclusionContainer inside, outside, crossing;
    FillContainer(inside, 0.05, mean);
    FillContainer(outside, 0.1, mean + DEVORU(3, 0, 0));
    // Centred half the stone's width from the mean and 0.2 in half size, so that it reaches
    // through the surface.
    FillContainer(crossing, 0.2, mean + DEVORU(bounds.size[0] / 2, 0, 0));
    POLYHEDRON* own = nullptr;
    ASSERT_TRUE(static_cast<PolyhedronInclusion*>(inside.GetInclusion())->getPolyhedron(&own));
    // Checks the test's own setup: 1 is the answer for an inclusion inside the stone, 2 below for
    // one that crosses its surface.
    ASSERT_EQ(InclusionPosition(stone.get(), own), 1);

    EXPECT_TRUE(vertices(outside, 5, &drawn).empty());
    EXPECT_FALSE(drawn);
    const std::vector<GLfloat> whole = vertices(inside, 5, &drawn);
    EXPECT_TRUE(drawn);
    EXPECT_FALSE(whole.empty());
    // Mode 4 has only the pass with flag 0.
    EXPECT_LT(vertices(inside, 4, &drawn).size(), whole.size());

    // Mode 5 ends with mode 4's pass: the same images for one inside...
    const std::vector<GLfloat> inside4 = vertices(inside, 4, &drawn);
    // Compared from the back: the shorter mode 4 record must be the tail of the mode 5 record.
    // This needs the latter to be at least as long, as the size check above expects.
    EXPECT_TRUE(std::equal(inside4.rbegin(), inside4.rend(), whole.rbegin()));
    // ... but not for one crossing the surface, clipped in mode 5 only.
    ASSERT_TRUE(static_cast<PolyhedronInclusion*>(crossing.GetInclusion())->getPolyhedron(&own));
    ASSERT_EQ(InclusionPosition(stone.get(), own), 2);
    const std::vector<GLfloat> cut = vertices(crossing, 5, &drawn);
    EXPECT_TRUE(drawn);
    EXPECT_FALSE(cut.empty());
    const std::vector<GLfloat> crossing4 = vertices(crossing, 4, &drawn);
    EXPECT_FALSE(crossing4.empty());
    // The size is tested first, because std::equal would otherwise run past the front of a shorter
    // record.
    EXPECT_FALSE(cut.size() >= crossing4.size() && std::equal(crossing4.rbegin(), crossing4.rend(), cut.rbegin()));
    // No stone: nothing.
    EXPECT_FALSE(DrawInclusionReflections(inside, view, nullptr, 2.42, 5));
}

TEST_F(FigureElementDrawing, EngineDefectPointsAsSpheresAndCircles)
{
    Kavem::GeometricModel points;
    // Vertices without sides: the engine's defect is a set of points, and each one gets its own
    // sphere or circle.
    points.vertices = {DEVORU(0, 0, 0), DEVORU(0, 0.5, 0.25), DEVORU(0, -0.5, 0)};
    Kavem::SetModelPlacement(points, CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
    FakeDefect defect;
    FigureModelAccess access = GetFigureModelAccess();
    // Answers for this one defect, so an element asking with another object would get no model.
    access.defectModel = [&](Kavem::IQueryGuid* of) { return of == &defect ? &points : nullptr; };
    SetFigureModelAccess(access);
    DefectElement element(&item, &defect, nullptr);
    camera.SetRenderMode(3, 2);
    // A scale of 2 moves the second point from (0, 0.5, 0.25) to (0, 1, 0.5), which the 2D
    // positions below depend on.
    camera.SetConform(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 2.0));
    Clear(0, 0, 0);
    element.Draw(nullptr, camera);
    EXPECT_GT(Changed(0, 0, 0), 0);
    float emission[4];
    glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
    EXPECT_EQ(emission[0], 0);
    EXPECT_EQ(emission[3], 1);
    // 3 spheres of 4 x 4 quads.
    const int status2 = Primitives([&] { element.Draw(nullptr, camera); });
    EXPECT_GT(status2, 0);

    camera.mode = 2;
    struct Case {
        int mode;
        bool current, photo;
        size_t arcs;
        float radius;
        SceneColour colour;
    };
    // The same colours as for single points, but each radius is 0.5 smaller: 1.5, or 2.0 for the
    // current item.
    const Case cases[] = {{2, false, false, 3, 1.5f, 0x55FFFF}, {2, true, false, 3, 2.0f, 0x55FF},
                          {4, false, false, 0, 0, 0},           {2, false, true, 0, 0, 0}};
    for (const Case& c : cases) {
        RecordingDC dc;
        camera.SetRenderMode(3, c.mode);
        camera.photoProjection = c.photo ? reinterpret_cast<IPhotoItem*>(&dc) : nullptr;
        item.current = c.current;
        element.Draw(&dc, camera);
        ASSERT_EQ(dc.arcs.size(), c.arcs) << c.mode;
        if (!c.arcs)
            continue;
        // The second point: x = 256 + 256 * 2 * 0.5, y = 256 - 256 * 2 * 0.25.
        EXPECT_FLOAT_EQ(dc.arcs[1].rect.x + c.radius, 512);
        EXPECT_FLOAT_EQ(dc.arcs[1].rect.y + c.radius, 128);
        // The size of the circle is in pixels and does not follow the camera's scale of 2.
        EXPECT_FLOAT_EQ(dc.arcs[1].rect.width, 2 * c.radius);
        EXPECT_EQ(dc.arcs[1].colour, c.colour);
    }
    // The last case left this pointing at a device context that is gone by now, so it must be
    // reset before the next draw.
    camera.photoProjection = nullptr;
    camera.mode = 1;
    // The last case already had mode 2, but setting it here makes clear that the missing model
    // alone keeps the picture empty.
    camera.SetRenderMode(3, 2);
    access.defectModel = [](Kavem::IQueryGuid*) -> const Kavem::GeometricModel* { return nullptr; };
    SetFigureModelAccess(access);
    Clear(0, 0, 0);
    element.Draw(nullptr, camera);
    EXPECT_EQ(Changed(0, 0, 0), 0);
}

}  // namespace figure_elements_test
