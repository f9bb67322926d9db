/*
 * Checks shown objects, dots and figures by their record bytes, by the strokes they draw and by
 * the lists they are linked in. Record tests turn an object into bytes, in some cases damage them,
 * and feed them back through ReadRecord. Drawing tests use a RecordingCanvas, which keeps strokes
 * in place of pixels. The ShownObjects fixture fills the type registry before each of its tests
 * and empties it afterwards, because making an object from its type number depends on it. The two
 * cube search tests at the end don't use the fixture.
 */
#include "ObjectRecordBytes.h"
#include "objects/ShownObjects.h"

#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/GrayImage.h"
#include "Photo/SceneObjects.h"
#include "Toy/WorkbenchTypes.h"
#include "document/Figures.h"
#include "document/MemoryStream.h"
#include "document/Project.h"
#include "document/TypeRegistry.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace shown_objects_test {

// Remembers what is drawn.
class RecordingCanvas final : public CANVAS {
public:
    struct Stroke {
        char kind;  // 'l' line, 'd' dotted, 'r' filled rectangle
        int colour, x0, y0, x1, y1;
    };
    std::vector<Stroke> strokes;
    // The colour in force, copied into each stroke as it is drawn; -1 shows that none was set yet.
    int colour = -1;

    void setColor(int value, int) override { colour = value; }
    // Calls with empty bodies leave no stroke, so pixels, texts and lines with real coordinates
    // are invisible to the counts in these tests.
    void fill(int) override {}
    void putPixel(int, int) override {}
    void line(int x0, int y0, int x1, int y1) override { strokes.push_back({'l', colour, x0, y0, x1, y1}); }
    void dottedLine(int x0, int y0, int x1, int y1) override { strokes.push_back({'d', colour, x0, y0, x1, y1}); }
    void fillRect(int l, int t, int r, int b) override { strokes.push_back({'r', colour, l, t, r, b}); }
    void text(int, int, const char*, const FontMetrics*, int) override {}
    void lineReal(double, double, double, double) override {}
    void dottedLineReal(double, double, double, double) override {}
    void copyRect(int, int, const IMAGE_CANVAS&, int, int, int, int) override {}
    void copyRectTranslated(int, int, const IMAGE_CANVAS&, int, int, int, int, const unsigned char*) override {}

    int count(char kind) const
    {
        int n = 0;
        for (const Stroke& s : strokes)
            n += s.kind == kind;
        return n;
    }
};

// No turn, no shift and scale 1, so world coordinates reach the screen mapping unchanged.
const CONFORM kIdentity(getIdentitySpin(), DEVORU(0, 0, 0), 1);

// Two triangles in the plane x = 0 sharing the edge 1-2, linked.
FACE_SET* TwoTriangles(double normalA, double normalB)
{
    auto* faces = new FACE_SET;
    const DEVORU points[4] = {DEVORU(0, 0, 0), DEVORU(0, 10, 0), DEVORU(0, 0, 10), DEVORU(0, 10, 10)};
    faces->setPoints(ARRAY_VIEW<DEVORU>(const_cast<DEVORU*>(points), 4));
    faces->faces.resize(2);
    // The rings run through the shared edge in opposite directions, 1 to 2 in the first and 2 to 1
    // in the second, as two neighbours with the same orientation do.
    const int rings[2][3] = {{0, 1, 2}, {1, 3, 2}};
    for (int f = 0; f < 2; ++f) {
        faces->faces.data[f].setCount(3);
        for (int j = 0; j < 3; ++j)
            faces->faces.data[f].ring()[j] = rings[f][j];
    }
    // Neighbours are found from the rings, so this has to come after they are filled.
    faces->linkNeighbours();
    // The planes are set by hand, whatever the rings would give, so a test can turn each face
    // towards or away from the viewer by the sign of x.
    faces->faces.data[0].plane = PLANE(DEVORU(normalA, 0, 0), 0);
    faces->faces.data[1].plane = PLANE(DEVORU(normalB, 0, 0), 0);
    return faces;
}

// The arguments are half sizes: the box measures 2 by 4 by 6, the volume of 48 that the save and
// load test expects. The caller owns the result.
FACE_SET* Box()
{
    auto* faces = new FACE_SET;
    faces->makeBox(1, 2, 3);
    faces->linkNeighbours();
    return faces;
}

// Reads straight after filling the stream, with no rewind, and lets exceptions through to the
// caller.
void ReadRecord(OBJECT& object, const std::vector<unsigned char>& bytes)
{
    MEMORY_STREAM stream(bytes.size());
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    object.read(stream);
}

std::string FileBytes(const std::string& path)
{
    // Binary mode, since text mode may translate line ends and the comparison is meant to be byte
    // for byte. A file that can't be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ShownObjects : public ::testing::Test {
protected:
    void SetUp() override { RegisterWorkbenchObjectTypes(); }
    void TearDown() override { ClearObjectTypes(); }
};

}  // namespace shown_objects_test

using namespace shown_objects_test;

TEST_F(ShownObjects, SurvivesProjectSaveAndLoadByteIdentical)
{
    vt_test::TempFolder tmp;
    OBJECT_SHOW show("mesh");
    // The key is wider than a byte on purpose: the record must keep all of 0x1234, although
    // drawing uses only the low byte.
    show.addSegment(DEVORU(1, 2, 3), DEVORU(4, 5, 6), 0x1234);
    show.addSegment(DEVORU(-1, 0, 0.5), DEVORU(0, 0, 0), 7);
    show.edgeColour = 33;
    // The object show takes the box over; nothing here deletes it.
    show.setFaces(Box());
    const std::string first = tmp.file("first.mmd");
    ASSERT_TRUE(SaveProjectObjectsAs(&show, first.c_str(), 0));

    // The registered type makes the object a loader reads.
    std::unique_ptr<OBJECT> made(CreateObjectOfType(OBJECT_SHOW_TYPE));
    ASSERT_TRUE(IsObjectShow(made.get()));
    EXPECT_STREQ(GetTypeName(OBJECT_SHOW_TYPE), "Object show");
    auto* loaded = static_cast<OBJECT_SHOW*>(made.get());
    ASSERT_EQ(ReadProjectObject(first.c_str(), loaded), 1);
    EXPECT_STREQ(loaded->getName(), "mesh");
    EXPECT_EQ(loaded->edgeColour, 33);
    ASSERT_EQ(loaded->segments.listSize, 2u);
    EXPECT_EQ(loaded->segments.fPtr->key, 0x1234);
    ASSERT_NE(loaded->faces(), nullptr);
    EXPECT_EQ(loaded->faces()->faces.count, 6);
    EXPECT_NEAR(loaded->faces()->volume(), 48, 1e-9);

    const std::string second = tmp.file("second.mmd");
    ASSERT_TRUE(SaveProjectObjectsAs(loaded, second.c_str(), 0));
    // Equal files show that loading lost nothing that saving writes. The record comparison after
    // it leaves out what the project file adds around the object.
    EXPECT_EQ(FileBytes(first), FileBytes(second));
    EXPECT_EQ(ObjectRecordBytes(show), ObjectRecordBytes(*loaded));
}

TEST_F(ShownObjects, WithoutFacesStoresImageSizeZero)
{
    OBJECT_SHOW show(nullptr);
    show.addSegment(DEVORU(0, 0, 0), DEVORU(1, 1, 1), 3);
    const std::vector<unsigned char> bytes = ObjectRecordBytes(show);
    // 16 bytes of header, 4 for the length of a name that isn't there, and 52 for the segment: six
    // doubles make 48 and the key 4.
    ASSERT_EQ(bytes.size(), 16u + 4u + 52u);
    EXPECT_EQ(LoadLE32(bytes.data()), 1u);
    // The header's second word counts the segments, the third holds the edge colour, here the
    // default 219, and the fourth the size of the faces' image, 0 without faces.
    EXPECT_EQ(LoadLE32(bytes.data() + 4), 1u);
    EXPECT_EQ(LoadLE32(bytes.data() + 8), 219u);
    EXPECT_EQ(LoadLE32(bytes.data() + 12), 0u);
    // Starts with a name so that the null expected below can only come from the read replacing it.
    OBJECT_SHOW back("old");
    ReadRecord(back, bytes);
    EXPECT_EQ(back.faces(), nullptr);
    EXPECT_EQ(back.getName(), nullptr);
    EXPECT_EQ(back.segments.listSize, 1u);
}

TEST_F(ShownObjects, ReadDeletesSurplusSegmentsFromTheEnd)
{
    OBJECT_SHOW source("two");
    source.addSegment(DEVORU(1, 0, 0), DEVORU(2, 0, 0), 1);
    source.addSegment(DEVORU(3, 0, 0), DEVORU(4, 0, 0), 2);
    OBJECT_SHOW target("five");
    // Remembers the addresses to show that the read reuses the first two segments in place. The
    // other three are deleted by it, so their pointers must not be followed afterwards.
    std::vector<SHOW_SEGMENT*> before;
    for (int i = 0; i < 5; ++i)
        before.push_back(target.addSegment(DEVORU(0, 0, 0), DEVORU(0, 0, 0), 9));
    ReadRecord(target, ObjectRecordBytes(source));
    ASSERT_EQ(target.segments.listSize, 2u);
    EXPECT_EQ(target.segments.fPtr, before[0]);
    EXPECT_EQ(target.segments.lPtr, before[1]);
    // The second kept segment now holds the values of the source's second one, not its old key of
    // 9.
    EXPECT_EQ(before[1]->key, 2);
    EXPECT_EQ(before[1]->b.x, 4);
}

TEST_F(ShownObjects, HostileOrShortRecordsThrowAndChangeNothing)
{
    OBJECT_SHOW source("src");
    source.addSegment(DEVORU(1, 0, 0), DEVORU(2, 0, 0), 1);
    source.setFaces(Box());
    const std::vector<unsigned char> good = ObjectRecordBytes(source);
    std::vector<std::vector<unsigned char>> bad;
    auto huge = good;
    // At 52 bytes each, this many segments would need about 111 GB, and the product doesn't fit in
    // 32 bits, so a size check has to be done in a wider type.
    StoreLE32(huge.data() + 4, 0x7FFFFFFF);  // segment count
    bad.push_back(huge);
    huge = good;
    // Close to the top of the range: adding the 16 bytes of the header wraps to 0 in 32-bit
    // arithmetic, which would make the record look short enough.
    StoreLE32(huge.data() + 12, 0xFFFFFFF0u);  // image size
    bad.push_back(huge);
    bad.emplace_back(good.begin(), good.end() - 1);  // one byte short
    // Ten bytes end inside the third word of the header.
    bad.emplace_back(good.begin(), good.begin() + 10);
    for (const auto& bytes : bad) {
        // The target has a name and a segment of its own, so the checks below notice a read that
        // changes anything before it has found the record to be bad.
        OBJECT_SHOW target("kept");
        target.addSegment(DEVORU(0, 0, 0), DEVORU(0, 0, 0), 5);
        EXPECT_THROW(ReadRecord(target, bytes), _ErrorState);
        EXPECT_STREQ(target.getName(), "kept");
        EXPECT_EQ(target.segments.listSize, 1u);
        EXPECT_EQ(target.faces(), nullptr);
    }
}

TEST_F(ShownObjects, DamagedImageLeavesNoFaces)
{
    OBJECT_SHOW source("src");
    source.setFaces(Box());
    std::vector<unsigned char> bytes = ObjectRecordBytes(source);
    // Header, name length and the three letters of "src" put the first byte of the image at offset
    // 23.
    const std::size_t image = 16 + 4 + 3;
    bytes[image] = 'X';  // the image's magic
    OBJECT_SHOW target(nullptr);
    // The target has faces before the read, so null afterwards means the old ones were dropped
    // too. Unlike a short record, a damaged image doesn't make the read throw, and the name still
    // arrives.
    target.setFaces(Box());
    ReadRecord(target, bytes);
    EXPECT_EQ(target.faces(), nullptr);
    EXPECT_STREQ(target.getName(), "src");
}

TEST_F(ShownObjects, WriteRebuildsAStaleImage)
{
    OBJECT_SHOW show("s");
    show.setFaces(Box());
    MEMORY_STREAM sizing(16);
    // The size query prepares the image of the box. Write must not reuse it once the faces have
    // changed, or the record would still carry the box.
    show.getSize(sizing);
    show.setFaces(nullptr);  // changed after the size query
    MEMORY_STREAM out(16);
    show.write(out);
    ASSERT_GE(out.size(), 16u);
    EXPECT_EQ(LoadLE32(out.data() + 12), 0u);
    // The record is 21 bytes long, 4 for the name's length and 1 for its letter after the header,
    // so the stream also has to grow past the 16 it was made with.
    EXPECT_EQ(out.size(), 16u + 5u);
}

TEST_F(ShownObjects, SharedEdgeDrawnOnceDottedOnlyWhenBothFaceAway)
{
    // The normals are the x parts given to the two planes; a positive one faces the viewer. The
    // counts are the expected solid and dotted strokes, and the last field is the kind expected
    // for the shared edge.
    struct Case {
        double normalA, normalB;
        int solid, dotted;
        char shared;
    };
    // Five edges: the shared one once, the four boundary edges (one of
    // them with decreasing ends) once each.
    const Case cases[] = {
        {-1, -1, 0, 5, 'd'},
        {1, -1, 3, 2, 'l'},
        {-1, 1, 3, 2, 'l'},
        {1, 1, 5, 0, 'l'},
    };
    // With normals 1 and -1, the two outer edges of the first face and the shared edge are solid,
    // which makes 3, and the two outer edges of the second are dotted. One face towards the viewer
    // is enough to make the shared edge solid.
    for (const Case& c : cases) {
        OBJECT_SHOW show("two");
        show.setFaces(TwoTriangles(c.normalA, c.normalB));
        show.edgeColour = 77;
        RecordingCanvas canvas;
        DrawObjectShow(canvas, &show, kIdentity, 1, 1, 100, 100);
        EXPECT_EQ(canvas.count('l'), c.solid) << c.normalA << c.normalB;
        EXPECT_EQ(canvas.count('d'), c.dotted) << c.normalA << c.normalB;
        int shared = 0;
        for (const auto& s : canvas.strokes) {
            EXPECT_EQ(s.colour, 77);
            // Points 1 (0, 10, 0) and 2 (0, 0, 10) on screen: (110, 100), (100, 90).
            const bool isShared = (s.x0 == 110 && s.y0 == 100 && s.x1 == 100 && s.y1 == 90) ||
                                  (s.x0 == 100 && s.y0 == 90 && s.x1 == 110 && s.y1 == 100);
            // Either direction counts, as the order of the two ends doesn't matter here.
            if (isShared) {
                ++shared;
                EXPECT_EQ(s.kind, c.shared);
            }
        }
        // Drawing face by face without care would give 2, once from each triangle.
        EXPECT_EQ(shared, 1);
    }
}

TEST_F(ShownObjects, SegmentsMapThroughViewAndTakeTheirColourByte)
{
    OBJECT_SHOW show("s");
    // The key is 0x1FF so that the masking shows: only the low byte, 0xFF, may reach the canvas.
    show.addSegment(DEVORU(0, 1, 2), DEVORU(0, -1, 0.5), 0x1FF);
    const CONFORM view(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(0, 3, 0), 2);
    RecordingCanvas canvas;
    DrawObjectShow(canvas, &show, view, 10, 10, 50, 60);
    ASSERT_EQ(canvas.strokes.size(), 1u);
    const auto& s = canvas.strokes[0];
    EXPECT_EQ(s.colour, 0xFF);
    // (0, 1, 2) turns to (-1, 0, 2), scaled (-2, 0, 4), shifted (-2, 3, 4).
    EXPECT_EQ(s.x0, 80);
    // Screen x comes from world y and grows to the right, 50 + 10 * 3 = 80; screen y comes from
    // world z and grows downwards, 60 - 10 * 4 = 20.
    EXPECT_EQ(s.y0, 20);
    // A null object draws nothing, so the count stays at 1.
    DrawObjectShow(canvas, nullptr, view, 10, 10, 50, 60);
    EXPECT_EQ(canvas.strokes.size(), 1u);
}

TEST_F(ShownObjects, DotsWithoutColoursDrawNothing)
{
    OBJECT_DOT2 dots("d");
    dots.count = 2;
    dots.points.reset(new DEVORU2[2]{DEVORU2(1, 2), DEVORU2(-1, 0)});
    RecordingCanvas canvas;
    DrawObjectDot2(canvas, &dots, kIdentity, 1, 1, 0, 0);
    EXPECT_TRUE(canvas.strokes.empty());
    // One colour byte per point. Until this array exists, the points alone draw nothing.
    dots.colours.reset(new uint8_t[2]{5, 6});
    const CONFORM view(getIdentitySpin(), DEVORU(0, 10, 20), 10);
    DrawObjectDot2(canvas, &dots, view, 1, 1, 0, 100);
    ASSERT_EQ(canvas.count('r'), 2);
    // x = 0.5 + (10 + 10 * 1), y = 100.5 - (20 + 10 * 2), h = 3.5.
    const auto& r = canvas.strokes[0];
    // The square reaches 3.5 to each side of the centre (20.5, 60.5), which gives 17 to 24 across
    // and 57 to 64 down.
    EXPECT_EQ(r.colour, 5);
    EXPECT_EQ(r.x0, 17);
    EXPECT_EQ(r.y0, 57);
    EXPECT_EQ(r.x1, 24);
    EXPECT_EQ(r.y1, 64);
}

TEST_F(ShownObjects, ShowFaceSetMakesFigureOrObjectShowOnBothRoots)
{
    // The test keeps the box, because ShowFaceSet works on a copy; setFaces, in contrast, takes
    // its argument over.
    std::unique_ptr<FACE_SET> box(Box());
    std::unique_ptr<OBJECT> figure(ShowFaceSet("ignored", box.get()));
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->getType(), POLYHEDRON_ENTRY_TYPE);
    ASSERT_NE(figure->getName(), nullptr);
    // rfind with position 0 is a test for a prefix. A closed set becomes a polyhedron figure with
    // a name of its own, and the name passed in goes unused.
    EXPECT_EQ(std::string(figure->getName()).rfind("Fragment ", 0), 0u);
    EXPECT_NE(FindLinkTo(&FiguresRoot, figure.get()), nullptr);

    // An open set: the box without its last face.
    std::unique_ptr<FACE_SET> open(Box());
    // Lowering the count drops the last face, and the links have to be rebuilt because its
    // neighbours still refer to it.
    open->faces.count = 5;
    open->linkNeighbours();
    std::unique_ptr<OBJECT> shown(ShowFaceSet("open", open.get()));
    ASSERT_TRUE(IsObjectShow(shown.get()));
    EXPECT_STREQ(shown->getName(), "open");
    // An open set can't become a polyhedron, so it is shown as an object show under the given name
    // and linked on both roots.
    EXPECT_NE(FindLinkTo(&ProcessObjectsRoot, shown.get()), nullptr);
    EXPECT_NE(FindLinkTo(&FiguresRoot, shown.get()), nullptr);
    const FACE_SET* copy = static_cast<OBJECT_SHOW*>(shown.get())->faces();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, open.get());
    EXPECT_EQ(copy->faces.count, 5);
    EXPECT_EQ(copy->points.count, open->points.count);
}

TEST_F(ShownObjects, MakeObjectShowTakesTheSegments)
{
    LIST segments;
    segments.addLast(new SHOW_SEGMENT);
    segments.addLast(new SHOW_SEGMENT);
    // The segments move rather than being copied: the caller's list ends up empty and the object
    // show owns them.
    std::unique_ptr<OBJECT_SHOW> show(MakeObjectShow("m", &segments));
    EXPECT_EQ(show->segments.listSize, 2u);
    EXPECT_EQ(segments.listSize, 0u);
    EXPECT_EQ(show->faces(), nullptr);
    EXPECT_EQ(show->edgeColour, 219);
    // Making the object doesn't show it; linking it to a root is a separate step.
    EXPECT_EQ(FindLinkTo(&FiguresRoot, show.get()), nullptr);
}

TEST_F(ShownObjects, FigureFromPlanesIsCutFromCube)
{
    // A plane holds the points where normal * p + d is 0, so these two lie at x = 0.5 and y = 0.
    const PLANE planes[2] = {PLANE(DEVORU(1, 0, 0), -0.5), PLANE(DEVORU(0, 1, 0), 0)};
    std::unique_ptr<OBJECT> figure(MakeFigureFromPlanes("cut", planes, 2, 1, sizeof(PLANE)));
    ASSERT_NE(figure, nullptr);
    EXPECT_STREQ(figure->getName(), "cut");
    auto* entry = static_cast<POLYHEDRON_ENTRY*>(figure.get());
    ASSERT_NE(entry->model, nullptr);
    EXPECT_EQ(MakeFragmentFigure(nullptr), nullptr);
}

TEST_F(ShownObjects, SceneViewsAreMadeForTheirObjectsAndDraw)
{
    // Views are looked up by the object's type, so both kinds have to be registered before
    // CreateSceneObjectFor can find them.
    RegisterObjectShowView();
    RegisterObjectDot2View();
    OBJECT_SHOW show("s");
    show.addSegment(DEVORU(0, 0, 0), DEVORU(0, 1, 1), 4);
    std::unique_ptr<SCENE_OBJECT> view(CreateSceneObjectFor(&show));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getType(), OBJECT_SHOW_VIEW_TYPE);
    // A plain pointer, since this drawer belongs to the view.
    SCENE_DRAWER* drawer = view->drawer(nullptr);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(view->drawer(nullptr), drawer);  // its own, every time
    EXPECT_EQ(drawer->query(1, nullptr), 0);
    RecordingCanvas canvas;
    drawer->draw(canvas, kIdentity, 1, 1, 0, 0);
    EXPECT_EQ(canvas.count('l'), 1);

    OBJECT_DOT2 dots("d");
    std::unique_ptr<SCENE_OBJECT> dotView(CreateSceneObjectFor(&dots));
    ASSERT_NE(dotView, nullptr);
    EXPECT_EQ(dotView->getType(), OBJECT_DOT2_VIEW_TYPE);
    // Unlike the object show's view, this one makes a new drawer when given none, and the caller
    // has to delete it. Given an existing drawer, it hands the same one back.
    std::unique_ptr<SCENE_DRAWER> made(dotView->drawer(nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(dotView->drawer(made.get()), made.get());
    EXPECT_TRUE(CanShowInScene(&dots));
    std::unique_ptr<SCENE_OBJECT> byType(CreateSceneObjectByType(OBJECT_DOT2_VIEW_TYPE));
    ASSERT_NE(byType, nullptr);
    EXPECT_EQ(CreateSceneObjectByType(0x7777), nullptr);
    OBJECT plain;
    // A type without a registered view gives null rather than some general view.
    EXPECT_EQ(CreateSceneObjectFor(&plain), nullptr);
}

TEST(WorkbenchCubeSearch, DefaultModelFindsSmoothMaximum)
{
    using namespace VornCubes;
    // The default model is shared state, so the test sets it before the search and puts it back to
    // null in its last line.
    InstallDefaultCubeSelectionModel();
    EXPECT_EQ(DefaultSelectionModel(), &DefaultCubeSelectionModel);
    struct Smooth final : Objective {
        void compute(Evaluation& e) override
        {
            const double x = e.point()[0];
            // A single smooth peak of 1 at x = -2.345, falling to 0.5 at a distance of 1, so the
            // place of the maximum is known exactly.
            e.setValue(1 / (1 + (x + 2.345) * (x + 2.345)));
        }
    } function;
    // Copies the centres out during the report, so they can be checked after the search has ended.
    struct Keep final : Reporter {
        void report(int, const CubeList& list) override
        {
            for (int i = 0; i < list.count(); ++i)
                centres.push_back(list[i].centre[0]);
        }
        std::vector<double> centres;
    } reporter;
    Point centre(1), half(1);
    half[0] = 5;
    CubeAllocator allocator(1);
    Initializer initializer(centre, half);
    StopRule stop(0, 0.01);
    Splitter splitter(21, 3, 0.01);
    Evaluator evaluator(function);
    Selector selector(3, 0.75, nullptr);
    Narrower narrower(-5, 5);
    search(allocator, initializer, stop, splitter, evaluator, selector, narrower, &reporter);
    // Stops the test before the index below when nothing was reported.
    ASSERT_FALSE(reporter.centres.empty());
    EXPECT_NEAR(reporter.centres[0], -2.345, 0.01);
    SetDefaultSelectionModel(nullptr);
}

TEST(WorkbenchCubeSearch, DravikWeightBounds)
{
    const SELECTION_WEIGHT dravik(0, 0.1, 1.5, 2.0);
    // With parP at 1.5 and a half width of 1, the weight stays 0 up to a distance of 0.5, and 0.2
    // lies within that.
    EXPECT_EQ(dravik.weight(0.2, 0, 1, 2), 0);    // within parP - 1 half widths
    // The upper bound is at 10.5, so 11 gets the full weight of 2.0, the last constructor
    // argument. The distance of 3 used next lies between the bounds and must give something
    // strictly between 0 and 2.0.
    EXPECT_EQ(dravik.weight(11, 0, 1, 2), 2.0);   // beyond parP + 9
    const double mid = dravik.weight(3, 0, 1, 2);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 2.0);
    // The plain weight of a small cube rises with the distance.
    EXPECT_EQ(DefaultCubeSelectionModel.weight(0, 0, 0.01, 0.02), 0);
    EXPECT_LT(DefaultCubeSelectionModel.weight(0.01, 0, 0.01, 0.02), DefaultCubeSelectionModel.weight(0.05, 0, 0.01, 0.02));
    // Far away, the plain weight levels off at 1 and doesn't grow further with the distance.
    EXPECT_EQ(DefaultCubeSelectionModel.weight(100, 0, 0.01, 0.02), 1);
}
