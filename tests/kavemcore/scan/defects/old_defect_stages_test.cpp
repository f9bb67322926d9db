// The old defect process's stages, each fed through its controller: the
// photo set from photo files, the area link over prepared sets and the
// locate stage on a cube stone.
#include "scan/defects/OldDefectStages.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "scan/FacetTables.h"
#include "scan/defects/DefectPrisms.h"
#include "scan/defects/DefectProcessParameters.h"
#include "scan/defects/DefectRefresh.h"
#include "scan/defects/ImageAreas.h"

#include "../../optimise/TerminalCapture.h"
#include "OldDefectScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace old_defect_stages_test {

using namespace old_defect_scenes;

// Keeps one parameter set for the length of a test. The set is reference counted, so the
// destructor releases it instead of deleting it.
struct Parameters {
    Parameters() : p(MakeDefectProcessParameters()) {}
    ~Parameters() { p->release(); }
    DEFECT_PROCESS_PARAMETERS* p;
};

// A stage over its own controller and environment, stepped outside a
// queue until it ends.
struct Driver {
    // Takes over the node. Controller and environment are set before the first step, because the
    // stages look for their inputs and their model there.
    explicit Driver(ProcessNode* node_) : node(node_)
    {
        node->setController(&controller);
        node->setEnvironment(&environment);
    }
    ~Driver()
    {
        // The node goes first, while the controller and the environment it points to still exist;
        // members are destroyed only after this body. The posted results follow, so a test must
        // read them before its driver ends.
        delete node;
        for (int i = 0; i < posted().getCount(); ++i)
            delete static_cast<OBJECT*>(posted().get(i));
    }
    void put(const char* key, void* value)
    {
        // The table holds plain integers, so the value goes in as an address and nothing is
        // copied. The object behind it must stay alive while the stage runs.
        environment.insert(reinterpret_cast<uintptr_t>(key), reinterpret_cast<uintptr_t>(value));
    }
    int run(std::initializer_list<OBJECT*> inputs)
    {
        for (OBJECT* o : inputs)
            controller.addInput(o);
        // The input is filled and closed before the first step, so the stage meets the end of its
        // input and can finish by itself.
        controller.closeInput();
        int steps = 0;
        // A step answering 0 asks for another one. The bound of 10000 turns a stage that never
        // ends into a failed expectation instead of a hanging test run.
        while (node->step() == 0 && ++steps < 10000) {
        }
        return steps;
    }
    PtrArray& posted() const { return *controller.outbox(); }
    ProcessNode* node;
    ProcessController controller;
    HashTable environment;
};

// ---- Photo set --------------------------------------------------------------

TEST(PhotoSetStage, WindowFromTheMargins)
{
    // The order is left, right, top, bottom, which differs from the order of the window's results.
    const int margins[4] = {10, 20, 30, 40};
    struct Case {
        double k;
        int size;
        int left, top, right, bottom;
    };
    // Right and bottom are counted back from 511: 511 - 20 = 491 and 511 - 40 = 471. At k = 2 they
    // become 982 and 942. In an image of 256 pixels both lie outside and are cut to 255.
    const Case cases[] = {
        {1.0, 512, 10, 30, 491, 471},
        {2.0, 1024, 20, 60, 982, 942},  // (511 - margin) scaled once
        {1.0, 256, 10, 30, 255, 255},
    };
    for (const Case& c : cases) {
        int l = 0, t = 0, r = 0, b = 0;
        PhotoSetWindow(margins, c.k, c.size, &l, &t, &r, &b);
        EXPECT_EQ(l, c.left) << c.size;
        EXPECT_EQ(t, c.top) << c.size;
        EXPECT_EQ(r, c.right) << c.size;
        EXPECT_EQ(b, c.bottom) << c.size;
    }
    // Margins beyond the image. Left is cut from 600 to 511; right would be 511 - 600 = -89 but
    // comes out as 511, so it never falls below left. In the same way top is raised from -5 to 0
    // and bottom from -189 to 0. One pixel remains each way.
    const int wide[4] = {600, 600, -5, 700};
    int l = 0, t = 0, r = 0, b = 0;
    PhotoSetWindow(wide, 1.0, 512, &l, &t, &r, &b);
    EXPECT_EQ(l, 511);
    EXPECT_EQ(r, 511);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(b, 0);

    Parameters parameters;
    for (int i = 0; i < 4; ++i)
        parameters.p->margins[i] = margins[i];
    PHOTO_SET_METHOD stage(parameters.p);
    ASSERT_EQ(stage.start(), 1);
    EXPECT_EQ(stage.left, 10);
    EXPECT_EQ(stage.top, 30);
    EXPECT_EQ(stage.right, 491);
    EXPECT_EQ(stage.bottom, 471);
    // Both edges belong to the window, hence the added one: 491 - 10 + 1 = 482 columns and 471 -
    // 30 + 1 = 442 rows.
    EXPECT_EQ(stage.levels.size(), 482u * 442u);
    EXPECT_EQ(stage.image->width, 512);
    EXPECT_EQ(stage.nameTemplate, "Photo%03i.bmp");
}

TEST(PhotoSetStage, NameTemplatesAreNumberPatternsOnly)
{
    struct Case {
        const char* text;
        bool accepted;
    };
    // A template is accepted when it has exactly one %d or %i, with flags and a width allowed and
    // %% counted as plain text. One number is all that gets formatted, so a second conversion or
    // one of another type would read an argument that was never passed. Precision and length
    // modifiers are refused too.
    const Case cases[] = {{"Photo%03i.bmp", true}, {"p%d", true},     {"%%%-5i%%", true}, {"plain", false},
                          {"%s", false},          {"%i%i", false},   {"%n", false},       {"%x", false},
                          {"%5.2i", false},       {"end%", false},   {"%ld", false},      {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsPhotoNameTemplate(c.text), c.accepted) << c.text;
    EXPECT_FALSE(IsPhotoNameTemplate(nullptr));
    EXPECT_EQ(PhotoFileName("x%05d.bmp", 7), "x00007.bmp");
    // A refused template is replaced by the default one, so a file name comes out in either case.
    EXPECT_EQ(PhotoFileName("%s%s%n", 7), "Photo007.bmp");
    // Formatted within twice the template's length plus 16 bytes.
    EXPECT_EQ(PhotoFileName("%99i", 7).size(), 2 * 4 + 15u);

    auto* hostile = new PROPERTY_SET;
    // The test holds its own reference and gives it back only after the inner block has destroyed
    // the stage that uses the set.
    hostile->addRef();
    hostile->addText(0, "Name", "%s%s%s%n");
    {
        PHOTO_SET_METHOD stage(hostile);
        polytest::TerminalCapture capture;
        stage.start();
        // The refused name from the parameters never becomes the stage's template; start() puts
        // the default in its place.
        EXPECT_EQ(stage.nameTemplate, "Photo%03i.bmp");
    }
    hostile->release();
}

// A bright photo with a dark square of 30 x 20 pixels, as a file entry.
struct PhotoFiles : ::testing::Test {
    void SetUp() override
    {
        // The file carries the name of the running test, so two tests of this fixture do not
        // overwrite or remove each other's photo.
        path = ::testing::TempDir() + "old_defect_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               ".bmp";
        PHOTO_IMAGE photo;
        photo.resize(512, 512);
        // The background of 230 lies above levelTo = 100 and the square's 20 lies inside the range
        // 0 to 100, so the square is the one thing the level limits pick out.
        std::fill(photo.getPixels(), photo.getPixels() + 512 * 512, 230);
        for (int y = 200; y < 220; ++y)
            for (int x = 300; x < 330; ++x)
                photo.getPixels()[y * 512 + x] = 20;
        ASSERT_TRUE(WritePhotoBitmap(path.c_str(), &photo));
        entry.setPath(path.c_str());
        // Two separate entries name the same file, which gives a run two photos while only one is
        // written to disk.
        second.setPath(path.c_str());
        parameters.p->levelFrom = 0;
        parameters.p->levelTo = 100;
        parameters.p->convertPhoto = 0;
        // With -1 the object filter takes nothing away, so the tests see the plain result of the
        // level limits unless they set a range themselves.
        parameters.p->objectFrom = -1;
        for (int i = 0; i < 4; ++i)
            parameters.p->margins[i] = 10;
    }
    void TearDown() override { std::remove(path.c_str()); }
    // The sets the stage posts for the entry, twice.
    const AREA_SET* run(Driver& driver)
    {
        driver.run({&entry, &entry});
        return driver.posted().getCount() > 0 ? static_cast<AREA_SET*>(driver.posted().get(0)) : nullptr;
    }
    std::string path;
    Directory entry;
    Directory second;
    Parameters parameters;
};

TEST_F(PhotoFiles, RawLevelsGiveTheSquareNamedByItsCount)
{
    Driver driver(MakePhotoSetMethod(parameters.p, 0));
    // An input that is no photo file, put between two that are. It must be passed over without
    // using up a number: three inputs give two sets, named 1 and 2.
    IMAGE_AREA other;
    polytest::TerminalCapture capture;
    driver.run({&entry, &other, &second});
    ASSERT_EQ(driver.posted().getCount(), 2);
    const auto* set = static_cast<AREA_SET*>(driver.posted().get(0));
    ASSERT_EQ(set->areaCount(), 1);
    EXPECT_EQ(set->area(0)->pixels, 600);
    // The mean of the columns 300 to 329 is 314.5 and that of the rows 200 to 219 is 209.5. The
    // centre is thus counted from the edge of the image, not from the window that starts at 10.
    EXPECT_DOUBLE_EQ(set->area(0)->centreX, 314.5);
    EXPECT_DOUBLE_EQ(set->area(0)->centreY, 209.5);
    // The name is made of the photo's running number and, in brackets, the number of areas found.
    EXPECT_STREQ(set->getName(), "1: (1)");
    EXPECT_STREQ(static_cast<AREA_SET*>(driver.posted().get(1))->getName(), "2: (1)");
    EXPECT_EQ(set->resolution, 4);
    EXPECT_EQ(capture.received, "");
}

TEST_F(PhotoFiles, MonoConversionsSayTheyAreNotDone)
{
    for (int convert : {1, 2, 3, 4}) {
        parameters.p->convertPhoto = convert;
        Driver driver(MakePhotoSetMethod(parameters.p, 0));
        polytest::TerminalCapture capture;
        driver.run({&entry});
        // The message must appear for modes 2 and 4 and stay away for 1 and 3, so the comparison
        // checks both directions.
        const bool mono = convert == 2 || convert == 4;
        EXPECT_EQ(capture.received.find("'Mono' image not yet emplemented\n") != std::string::npos, mono) << convert;
    }
}

TEST_F(PhotoFiles, LevelLimitsAndTheObjectFilter)
{
    struct Case {
        int levelFrom, levelTo, objectFrom, objectTo;
        int areas;
    };
    // The object range includes its ends and needs pixels of the area within it. The square is 20
    // throughout, so 10 to 20 keeps it and 21 to 100 drops it.
    const Case cases[] = {
        {-1, 100, -1, -1, 1},    // from -1000000 up
        {0, 100, 0, 100, 1},     // the object range is the level range: nothing removed
        {0, 100, 21, 100, 0},    // no pixel of the square reaches 21
        {0, 100, 10, 20, 1},
        {-1, -1, -1, -1, 1},     // every level: the whole window, one area
    };
    for (const Case& c : cases) {
        parameters.p->levelFrom = c.levelFrom;
        parameters.p->levelTo = c.levelTo;
        parameters.p->objectFrom = c.objectFrom;
        parameters.p->objectTo = c.objectTo;
        Driver driver(MakePhotoSetMethod(parameters.p, 0));
        driver.run({&entry});
        // A photo whose areas were all filtered out still posts its set, only empty, so the number
        // of sets keeps in step with the number of photos.
        ASSERT_EQ(driver.posted().getCount(), 1) << c.levelFrom << " " << c.objectFrom;
        EXPECT_EQ(static_cast<AREA_SET*>(driver.posted().get(0))->areaCount(), c.areas)
            << c.levelFrom << " " << c.objectFrom;
    }
}

TEST(PhotoSetStage, FactoriesRefuseNullParameters)
{
    EXPECT_EQ(MakePhotoSetMethod(nullptr, 0), nullptr);
    EXPECT_EQ(MakeAreaLinkMethod(nullptr, 0), nullptr);
    EXPECT_EQ(MakeLocateMethod(nullptr, 0), nullptr);
    Parameters parameters;
    // A stage that is made and deleted without ever being started must leave the reference count
    // where it was.
    const int before = parameters.p->references();
    delete MakeLocateMethod(parameters.p, 0);
    EXPECT_EQ(parameters.p->references(), before);
}

// ---- Area links -------------------------------------------------------------

// Previews as the run's listener receives them.
struct Previews {
    std::vector<std::string> names;
    // A static function, since the registry takes a plain function pointer. The key it was
    // registered under comes back as the first argument and leads to the object that collects the
    // names.
    static void handle(void* key, const char* event, void* data)
    {
        auto* self = static_cast<Previews*>(key);
        self->names.push_back(std::string(event) + " " + static_cast<OBJECT*>(data)->getName());
    }
};

// Three photos along the three axes, each with one area over the origin, so that the lines of
// sight meet in one point and every linker finds a single link. The scene keeps ownership of the
// sets; the stage only receives them as input.
struct LinkScene {
    LinkScene()
    {
        owned.push_back(SquareSet(Camera(DEVORU(1, 0, 0)), {DEVORU(0, 0, 0)}, 6));
        owned.push_back(SquareSet(Camera(DEVORU(0, 1, 0)), {DEVORU(0, 0, 0)}, 6));
        owned.push_back(SquareSet(Camera(DEVORU(0, 0, 1)), {DEVORU(0, 0, 0)}, 6));
    }
    ~LinkScene()
    {
        for (AREA_SET* s : owned)
            delete s;
    }
    std::vector<AREA_SET*> owned;
    Stone stone;
};

TEST(AreaLinkStage, RayAngleGivesTheCosineLimit)
{
    Parameters parameters;
    parameters.p->rayAngle = 60;
    // The angle is in degrees: cos 60 = 0.5. Without the property, or without a set, the limit is
    // -1. No cosine lies below that, so it refuses no view.
    EXPECT_NEAR(AreaLinkCosineLimit(parameters.p), 0.5, 1e-12);
    PROPERTY_SET none;
    EXPECT_EQ(AreaLinkCosineLimit(&none), -1.0);
    EXPECT_EQ(AreaLinkCosineLimit(nullptr), -1.0);
}

TEST(AreaLinkStage, BothLinkersPhotoLinksFirst)
{
    LinkScene scene;
    Parameters parameters;
    // Bit 3 turns on the photo linker and bit 4 the model linker. The next tests leave out one or
    // both.
    parameters.p->flags |= (1u << 3) | (1u << 4);
    parameters.p->squareFrom = 0;
    Driver driver(MakeAreaLinkMethod(parameters.p, 0));
    driver.put("Model2", &scene.stone.figure);
    Previews previews;
    // Previews are delivered to a handler of the main thread, so this thread is declared the main
    // one and the handler registered before the run. The key must be the same address that Owner
    // carries.
    SetEngineMainThread();
    RegisterMainThreadHandler(&previews, &Previews::handle);
    driver.put("Owner", &previews);
    polytest::TerminalCapture capture;
    driver.run({scene.owned[0], scene.owned[1], scene.owned[2]});
    // Done before previews goes out of scope, since the registry would otherwise keep the address
    // of a dead object.
    UnregisterMainThreadHandler(&previews);
    ASSERT_EQ(driver.posted().getCount(), 2);
    const auto* photo = static_cast<AREA_LINK*>(driver.posted().get(0));
    const auto* model = static_cast<AREA_LINK*>(driver.posted().get(1));
    EXPECT_STREQ(photo->getName(), "Link 1");
    // The numbering runs on across both linkers, so the model linker's first link is number 2.
    EXPECT_STREQ(model->getName(), "Link 2");
    ASSERT_EQ(model->setCount(), 3);
    for (int j = 0; j < 3; ++j) {
        char name[16];
        std::snprintf(name, sizeof name, "Area %i", j + 1);
        EXPECT_STREQ(model->set(j)->getName(), name);
    }
    // The model linker's sets run from the last photo back.
    const DEVORU last = model->set(0)->camera.spin(DEVORU(1, 0, 0));
    // Turning the x axis by a camera gives its direction of view. The third photo looks along z,
    // so a z of 1 identifies it as the first set of the link.
    EXPECT_NEAR(last.z, 1, 1e-12);
    const std::string centre = "(256.0 256.0; 169)";
    EXPECT_NE(capture.received.find("Old ndefs 1\n"), std::string::npos) << capture.received;
    EXPECT_NE(capture.received.find("All ndefs 2\n"), std::string::npos) << capture.received;
    EXPECT_NE(capture.received.find("Center 1 " + centre + ", " + centre + ", " + centre + "\n"), std::string::npos)
        << capture.received;
    EXPECT_EQ(previews.names, (std::vector<std::string>{"photoLinkPreview Link 1", "photoLinkPreview Link 2"}));
}

TEST(AreaLinkStage, NeitherLinkerPrintsNothing)
{
    LinkScene scene;
    Parameters parameters;
    // The flags stay as the parameters are made, which selects neither linker. The stage still
    // collects its input and ends.
    Driver driver(MakeAreaLinkMethod(parameters.p, 0));
    polytest::TerminalCapture capture;
    driver.run({scene.owned[0], scene.owned[1]});
    EXPECT_EQ(driver.posted().getCount(), 0);
    EXPECT_EQ(capture.received, "");
    // The collected sets stay the process's.
    EXPECT_EQ(scene.owned[0]->areaCount(), 1);
}

TEST(AreaLinkStage, TheModelLinkerWithoutAModelCountsNone)
{
    LinkScene scene;
    Parameters parameters;
    parameters.p->flags |= 1u << 4;
    Driver driver(MakeAreaLinkMethod(parameters.p, 0));
    polytest::TerminalCapture capture;
    driver.run({scene.owned[0], scene.owned[1]});
    // The whole output is compared: no count from the photo linker, which is off, and a total of 0
    // because no model was put into the environment.
    EXPECT_EQ(capture.received, "All ndefs 0\n");
}

// ---- Locate -----------------------------------------------------------------

// The link's rays as the locate stage builds them.
DEFECT_RAYS RaysOf(const AREA_LINK& link)
{
    DEFECT_RAYS rays;
    CameraRaysOfLink(link, BASIS(), rays);
    return rays;
}

TEST(LocateStage, SinusWeightsOfTwoRaysAreTheLeastSquaresPoint)
{
    Stone stone;
    AREA_LINK link;
    link.addSet(SquareSet(Camera(DEVORU(1, 0, 0)), {DEVORU(0.2, 0.1, 0)}, 3));
    link.addSet(SquareSet(Camera(DEVORU(0, 1, 0.3)), {DEVORU(0.2, 0.1, 0)}, 3));
    DEFECT_RAYS plain = RaysOf(link);
    DEVORU expected;
    ASSERT_EQ(NearestPointToRefractedRays(expected, *stone.polyhedron(), plain.camera.data(), plain.use.data(),
                                          plain.refracted.data(), plain.planes.data(), 2),
              1);
    Parameters parameters;
    parameters.p->flags |= 1u << 2;
    DEFECT_RAYS rays = RaysOf(link);
    DEVORU found;
    ASSERT_EQ(LocateBySinusWeights(found, *stone.polyhedron(), rays, parameters.p), 1);
    // Two rays have just one crossing point. A weighted mean of one point is that point, whatever
    // its weight, so the result must agree with the least-squares one.
    EXPECT_NEAR(std::sqrt((found - expected) | (found - expected)), 0, 1e-9);

    // Three rays: the weighted crossings differ from the least-squares
    // point; a negative power is 1, another power changes the mean.
    link.addSet(SquareSet(Camera(DEVORU(0.3, 0.2, 1)), {DEVORU(0.25, 0.05, 0.1)}, 3));
    DEVORU least;
    DEFECT_RAYS three = RaysOf(link);
    ASSERT_EQ(NearestPointToRefractedRays(least, *stone.polyhedron(), three.camera.data(), three.use.data(),
                                          three.refracted.data(), three.planes.data(), 3),
              1);
    // The power is written into the shared parameters and stays there after the call, so each use
    // names the power it wants.
    auto weighted = [&](double power) {
        parameters.p->sinusPower = power;
        DEFECT_RAYS r = RaysOf(link);
        DEVORU out;
        EXPECT_EQ(LocateBySinusWeights(out, *stone.polyhedron(), r, parameters.p), 1);
        return out;
    };
    const DEVORU one = weighted(1.0), negative = weighted(-2.0), cubed = weighted(3.0);
    // These lower bounds only show that the results differ at all; the size of the difference is
    // not fixed here. The check between them is strict, because a negative power has to act
    // exactly like 1.
    EXPECT_GT(std::sqrt((one - least) | (one - least)), 1e-6);
    EXPECT_NEAR(std::sqrt((negative - one) | (negative - one)), 0, 1e-12);
    EXPECT_GT(std::sqrt((cubed - one) | (cubed - one)), 1e-9);
}

TEST(LocateStage, StartPaintsTheSteepClustersByTheirIndex)
{
    // A prism over a 64-gon: two caps and 64 steep sides; the caps are the
    // largest clusters.
    std::vector<DEVORU> ring;
    // The step of pi / 32 closes the circle after 64 points, so the normals of neighbouring sides
    // are 360 / 64 = 5.625 degrees apart.
    for (int k = 0; k < 64; ++k)
        ring.push_back(DEVORU(std::cos(k * M_PI / 32), std::sin(k * M_PI / 32), -0.5));
    POLYHEDRON_ENTRY figure(MakeRingPrism(ring, DEVORU(0, 0, 1)));
    Parameters parameters;
    // Small enough to keep neighbouring sides in clusters of their own. Were some merged, the
    // count of 66, two caps and 64 sides, would not come out.
    parameters.p->sideEpsilon = 1e-6;
    // Built directly and not through the factory, as the test reads the stage's directions after
    // start() without stepping it.
    LOCATE_METHOD stage(parameters.p);
    HashTable environment;
    environment.insert(reinterpret_cast<uintptr_t>("Model1"), reinterpret_cast<uintptr_t>(&figure));
    stage.setEnvironment(&environment);
    polytest::TerminalCapture capture;
    ASSERT_EQ(stage.start(), 1);
    EXPECT_EQ(stage.directions.size(), 64u);
    EXPECT_NE(capture.received.find("Cluster 66 ("), std::string::npos) << capture.received;
    EXPECT_NE(capture.received.find(") 64\n"), std::string::npos) << capture.received;
    FACET_TABLE clusters;
    // The clusters are computed again with the same epsilon, so that their indices agree with
    // those the stage painted by.
    ClusterPolyhedronSides(clusters, *figure.placed->polyhedron, 0, 1e-6);
    ASSERT_EQ(clusters.count, 66);
    ASSERT_GT(clusters.sideCount[65], 0);
    // The colour is 0xC0 plus the cluster index modulo 64: index 65 gives 1 and so 0xC1, index 2
    // gives 0xC2.
    EXPECT_EQ(figure.placed->sideColour(clusters.sides[65][0]), 0xC1);
    EXPECT_EQ(figure.placed->sideColour(clusters.sides[2][0]), 0xC2);
    // The table does not clear itself up at the end of the scope; its arrays are freed by this
    // call.
    FreeFacetTable(clusters);

    // None steep enough or large enough: no direction.
    parameters.p->sideSquare = 1e6;
    LOCATE_METHOD none(parameters.p);
    none.setEnvironment(&environment);
    // The capture collects everything since it was made, so the text of the first stage is dropped
    // before the second one is checked.
    capture.received.clear();
    // Finding no direction is not an error and start() still answers 1. Having no model is one,
    // and the last stage below answers 0.
    ASSERT_EQ(none.start(), 1);
    EXPECT_TRUE(none.directions.empty());
    EXPECT_NE(capture.received.find(") 0\n"), std::string::npos) << capture.received;

    LOCATE_METHOD modelless(parameters.p);
    HashTable empty;
    modelless.setEnvironment(&empty);
    EXPECT_EQ(modelless.start(), 0);
}

TEST(LocateStage, LinksWithoutSetsPrintNothingAndMakeDefectZeroOnlyReports)
{
    Stone stone;
    Parameters parameters;
    Driver driver(MakeLocateMethod(parameters.p, 0));
    driver.put("Model", &stone.figure);
    AREA_LINK empty;
    AREA_LINK link;
    link.addSet(SquareSet(Camera(DEVORU(1, 0, 0)), {DEVORU(0, 0, 0)}, 3));
    link.addSet(SquareSet(Camera(DEVORU(0, 1, 0)), {DEVORU(0, 0, 0)}, 3));
    // The stage must accept a reference to a link as well as a link itself, so this input is
    // wrapped and the other one is not.
    OBJECT_REF reference(&link);
    polytest::TerminalCapture capture;
    driver.run({&empty, &reference});
    // The first line comes from start(). The located line must follow it directly, which shows
    // that the link without sets, given first, printed nothing.
    const size_t line = capture.received.find('\n');
    ASSERT_NE(line, std::string::npos);
    const std::string located = capture.received.substr(line + 1);
    EXPECT_EQ(located.rfind("Locate 'in' 0.996mm: ", 0), 0u) << capture.received;
    EXPECT_EQ(located.find("Maximum answer"), std::string::npos) << capture.received;
    // Bit 1 is not set here, so the point is reported but no defect is hung on the stone.
    EXPECT_EQ(stone.figure.firstLink() ? IsGroupDefect(stone.figure.firstLink()->target()) : 0, 0);
}

// The figures on the global list now.
std::vector<OBJECT*> Figures()
{
    std::vector<OBJECT*> out;
    // The list of figures is global, so it is walked under the lock. The result is a copy of the
    // pointers and can be used after the lock is gone.
    LINK_LOCK lock;
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (IsFigure(l->target()))
            out.push_back(l->target());
    return out;
}

TEST(LocateStage, APointInsideMakesThePointDefectAndTheDefectFigure)
{
    Stone stone;
    Parameters parameters;
    // Bit 1 asks the stage to make the defect objects, which the test before this one left off.
    parameters.p->flags |= 1u << 1;
    // Figures of other origin may already be on the global list, so the new one is found by
    // comparing the list before and after the run.
    const std::vector<OBJECT*> before = Figures();
    {
        // The driver ends with this block and deletes what was posted. The point and the figure
        // checked further down outlive it, so the test has to delete them itself.
        Driver driver(MakeLocateMethod(parameters.p, 0));
        driver.put("Model3", &stone.figure);
        AREA_LINK link;
        link.addSet(SquareSet(Camera(DEVORU(1, 0, 0)), {DEVORU(0, 0, 0)}, 3));
        link.addSet(SquareSet(Camera(DEVORU(0, 1, 0)), {DEVORU(0, 0, 0)}, 3));
        polytest::TerminalCapture capture;
        driver.run({&link});
        EXPECT_NE(capture.received.find("Maximum answer "), std::string::npos) << capture.received;
        EXPECT_NE(capture.received.find("Locate 'in' 0.996mm: "), std::string::npos) << capture.received;
    }
    std::vector<OBJECT*> points;
    // The points are gathered first and deleted later, because deleting a linked object during the
    // walk could take away the link being followed.
    for (OBJECT_LINK* l = stone.figure.firstLink(); l; l = l->next())
        if (IsGroupDefect(l->target()))
            points.push_back(l->target());
    ASSERT_EQ(points.size(), 1u);
    EXPECT_STREQ(points[0]->getName(), "Point 0.996");
    delete points[0];
    std::vector<OBJECT*> made;
    for (OBJECT* o : Figures())
        if (std::find(before.begin(), before.end(), o) == before.end() && o != &stone.figure)
            made.push_back(o);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_STREQ(made[0]->getName(), "Defect 0.996");
    delete made[0];
}

}  // namespace old_defect_stages_test
