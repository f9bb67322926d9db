// The photo transformation from a grid photo: its parameter set, its
// printout and what it leaves without a photo or without the marking panel.

#include "Marking/process/GridPhotoMeasure.h"
#include "FigurePanelsSupport.h"
#include "PricedMarking.h"
#include "PrintCapture.h"
#include "scan/GridPhotos.h"

#include "Geometry/DistortionMap.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "scan/GridPhotoTransform.h"
#include "ui/toolkit/ObjectEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace grid_photo_measure_test {

// Checks the transformation measured from a grid photo in two ways: by calling the functions with
// a hand-made parameter set or scene, and by running the console command on a desktop with the
// marking panel. PhotoScene acts as the current object: it hands out the picture to measure and
// collects what the measurement adds. CapturedPrinting redirects the print routine into a shared
// buffer, which the tests then search. The current object, the zoom system and the print routine
// are global, so each is put back once a test is done with it.
class PhotoScene : public SCENE_PANEL {
public:
    OBJECT* getPicture() override { return picture; }
    // Keeps the objects it is given.
    SCENE_OBJECT* addObject(OBJECT* object) override
    {
        // The scene owns the object from here and deletes it with itself; no scene entry is made
        // for it, hence the null result.
        added.emplace_back(object);
        return nullptr;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        // An object without a name is listed as an empty string, since a std::string cannot be
        // built from null.
        for (const auto& o : added)
            out.emplace_back(o->getName() ? o->getName() : "");
        return out;
    }
    // Not owned: it points at a photo local to the test, and null means that the scene shows no
    // photo.
    OBJECT* picture = nullptr;
    std::vector<std::unique_ptr<OBJECT>> added;
};

// The print routine captured while it lives.
struct CapturedPrinting {
    // The former routine is read before the body installs the capture, and the buffer is emptied
    // so that a test sees only its own output.
    CapturedPrinting() : previous(GetPrintFunction())
    {
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    ~CapturedPrinting() { SetPrintFunction(previous); }
    CapturedPrinting(const CapturedPrinting&) = delete;
    CapturedPrinting& operator=(const CapturedPrinting&) = delete;
    PRINT_FUNCTION previous;
};

class GridMeasure : public ::testing::Test {
protected:
    // The scene is a local of the test body, so the global pointer to it is cleared here, also
    // when an ASSERT left the body early.
    void TearDown() override { SetCurrentObject(nullptr); }
    CapturedPrinting printing;
};

TEST_F(GridMeasure, StepOfTenPixelsPrintsAngleZeroAndMagnifiers)
{
    PROPERTY_SET set;
    // The first step is the vector (10, 0) and the second (0, 10): both are 10 pixels long and lie
    // along the axes, which gives steps of 10.000 and an angle of 0.000.
    set.addDouble(GRID_FIRST_STEP_X, "Hx Step", 9, 10.0);
    set.addDouble(GRID_FIRST_STEP_X + 1, "Hy Step", 9, 0.0);
    set.addDouble(GRID_SECOND_STEP_X, "Vx Step", 9, 0.0);
    set.addDouble(GRID_SECOND_STEP_X + 1, "Vy Step", 9, 10.0);
    PrintPhotoTransformationResults(set);
    const std::string& out = vt_test::CapturedPrint();
    EXPECT_NE(out.find("Steps (10.000, 10.000). Angle 0.000.\n"), std::string::npos) << out;
    // Ten pixels to the 1 mm step give 10; a finer grid raises the figure: 10 / 0.5 = 20 and 10 /
    // 0.25 = 40.
    EXPECT_NE(out.find("\tMagnifier: 10.000000 (1mm grid) divided on (C.Zoom * Grid.Step). 20.000000 (0.5mm grid) "
                       "40.000000 (0.25mm grid) \n"),
              std::string::npos)
        << out;
}

TEST_F(GridMeasure, ParametersInOrderWithoutMarkingPanel)
{
    PHOTO_IMAGE photo;
    ASSERT_TRUE(photo.resize(64, 48));
    photo.offsetX = 10;
    photo.offsetY = 4;
    PhotoScene scene;
    scene.picture = &photo;
    PROPERTY_SET set;
    FillPhotoTransformationParameters(set, &scene, &photo);
    int ids[64];
    // Goes in as the room in the array and comes out as the number of ids.
    int count = 64;
    set.listIds(ids, &count);
    const std::vector<int> order(ids, ids + count);
    // The sequence counts, not only the set: 29 and 30 stand between 9 and 10, and 31 closes the
    // list.
    EXPECT_EQ(order, (std::vector<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  29, 30, 10,
                                       11, 12, 24, 25, 26, 27, 28, 15, 16, 17, 18, 31}));
    // Starts as a non-null pointer, so the null read back shows that the parameter exists but
    // holds no levels.
    void* level = &photo;
    ASSERT_EQ(set.getValue(GRID_LEVELS, PROPERTY_POINTER, &level), 0);
    EXPECT_EQ(level, nullptr);
    int startX = 0, startY = 0, method = 0;
    set.getValue(GRID_START_X, PROPERTY_INT, &startX);
    set.getValue(GRID_START_Y, PROPERTY_INT, &startY);
    set.getValue(GRID_METHOD, PROPERTY_INT, &method);
    // The start is the middle of the photo less its offset: 64 / 2 - 10 = 22 and 48 / 2 - 4 = 20.
    EXPECT_EQ(startX, 32 - 10);
    EXPECT_EQ(startY, 24 - 4);
    EXPECT_EQ(method, 2);
}

TEST_F(GridMeasure, NoPhotoPrintsNothingAndKeepsTheTransformation)
{
    CreateZoomSystem();
    // This may be null; what counts is that both calls below leave the same pointer.
    DISTORTION_MAP* before = GetCurrentPhotoTransform();
    PhotoScene scene;
    SetCurrentObject(&scene);
    EXPECT_EQ(MeasurePhotoTransformation(nullptr), 0);
    // The second case has no current object at all, as opposed to one whose getPicture gives null.
    SetCurrentObject(nullptr);
    EXPECT_EQ(MeasurePhotoTransformation(nullptr), 0);
    EXPECT_EQ(vt_test::CapturedPrint(), "");
    EXPECT_EQ(GetCurrentPhotoTransform(), before);
    SetZoomSystem(nullptr);
}

TEST_F(GridMeasure, WithoutMarkingPanelTheMeasurementFailsAndPrints)
{
    PHOTO_IMAGE photo;
    ASSERT_TRUE(photo.resize(64, 48));
    photo.clear();
    PhotoScene scene;
    scene.picture = &photo;
    SetCurrentObject(&scene);
    // The result is 0 as without a photo, but here the results are printed all the same.
    EXPECT_EQ(MeasurePhotoTransformation(nullptr), 0);
    const std::string& out = vt_test::CapturedPrint();
    EXPECT_NE(out.find("Transformations results\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Angle 0.000."), std::string::npos) << out;
}

// The console's MakePhotoTransformation on the desktop, with the marking
// panel open unless a test closes it, and a zoom system.
class GridCommand : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        panel = marking_test::OpenMarkingPanel();
        CreateZoomSystem();
        printing.emplace();  // after the desktop's print routine
    }
    void TearDown() override
    {
        SetCurrentObject(nullptr);
        SetZoomSystem(nullptr);
        // Ended by hand, before the base class takes the desktop down, so that the desktop's own
        // print routine is back by then; this is why the capture is an optional.
        printing.reset();
        PanelTest::TearDown();
    }
    static std::string Printed() { return vt_test::CapturedPrint(); }

    MarkingOutPanel* panel = nullptr;
    std::optional<CapturedPrinting> printing;
};

TEST_F(GridCommand, AGridOfTenPixelStepsIsMeasuredAndInstalled)
{
    grid_photos::GridPhoto photo;
    photo.grid(15, 10, 3);
    PhotoScene scene;
    scene.picture = &photo.image;
    SetCurrentObject(&scene);
    // Nothing is installed beforehand, so the pointer found after the command comes from the
    // command.
    ASSERT_EQ(GetCurrentPhotoTransform(), nullptr);
    RunCommandLine("MakePhotoTransformation", 0);
    const std::string out = Printed();
    EXPECT_NE(out.find("Transformations results\n\tDeviation: X 0.000, Y 0.000 (max 0.000, 0.000),Square 0.000. "
                       "Steps (10.000, 10.000). Angle 0.000.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\tMagnifier: 10.000000 (1mm grid) divided on (C.Zoom * Grid.Step). 20.000000 (0.5mm grid) "
                       "40.000000 (0.25mm grid) \n"),
              std::string::npos)
        << out;
    // The command starts its failure messages with its own name, so the absence of that prefix
    // means it went through.
    EXPECT_EQ(out.find("MakePhotoTransformation:"), std::string::npos) << out;
    EXPECT_NE(GetCurrentPhotoTransform(), nullptr);
    EXPECT_EQ(scene.names(), (std::vector<std::string>{"Source contour", "Transformation contour", "Center"}));
}

TEST_F(GridCommand, WithoutAPhotoOrTheMarkingPanelTheCommandSaysWhy)
{
    PhotoScene scene;
    SetCurrentObject(&scene);
    RunCommandLine("MakePhotoTransformation", 0);
    // The whole output is compared: without a photo no results are printed before the reason.
    EXPECT_EQ(Printed(), "MakePhotoTransformation: the current object shows no photo\n");

    // Without the panel there is no "Level": no cells, no contours and no
    // transformation.
    PANEL::destroy(panel);
    panel = nullptr;
    grid_photos::GridPhoto photo;
    photo.grid(15, 10, 3);
    scene.picture = &photo.image;
    // Emptied so that the second command is judged without the message of the first.
    vt_test::CapturedPrint().clear();
    RunCommandLine("MakePhotoTransformation", 0);
    const std::string out = Printed();
    // With a photo but no panel the results do come out, with zero steps, and the reason follows
    // them.
    EXPECT_NE(out.find("Steps (0.000, 0.000). Angle 0.000.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("MakePhotoTransformation: the grid photo gave no transformation; the current zoom has none "
                       "now\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(scene.added.empty());
    EXPECT_EQ(GetCurrentPhotoTransform(), nullptr);
}

}  // namespace grid_photo_measure_test
