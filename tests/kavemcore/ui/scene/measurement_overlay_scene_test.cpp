// The measurement overlay in a "Scene" panel on the memory surface: a scan
// link over a cube seen from the side draws its right profile line with
// its ticks and the diameter line into the scene picture.

#include "FigurePanelsSupport.h"

#include "Device/StationTables.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/SceneObjects.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"
#include "document/MeasuredArray.h"
#include "document/PropertySet.h"
#include "mainlib/GrayImage.h"
#include "mainlib/SharedPicture.h"
#include "scan/MeasurementOverlay.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneViewWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace measurement_overlay_scene_test {

// Eight sectors of girdle heights and a four-entry diameter array.
class SideValues : public MeasuredValues {
public:
    int getValue(int id, int type, void* buffer) override
    {
        if (type != MEASURED_ARRAY_TYPE || id != MEASURED_ARRAY_REQUEST)
            return 1;
        auto* request = static_cast<MEASURED_ARRAY*>(buffer);
        const std::vector<double>* a = request->arrayId == 4561   ? &up_
                                       : request->arrayId == 4562 ? &lo_
                                       : request->arrayId == 4560 ? &diameter_
                                                                  : nullptr;
        if (!a)
            return 1;
        request->elements = a->data();
        request->count = static_cast<int32_t>(a->size());
        return 0;
    }

private:
    std::vector<double> up_ = std::vector<double>(8, 200.0);
    std::vector<double> lo_ = std::vector<double>(8, -200.0);
    std::vector<double> diameter_ = {2, 2, 2, 2};
};

// A cube of half size h about the origin.
std::unique_ptr<POLYHEDRON> Cube(double h)
{
    static const uint16_t loops[] = {1, 3, 7, 5, 1, 0, 4, 6, 2, 0, 0, 1, 5, 4, 0, 2, 6, 7, 3, 2,
                                     0, 2, 3, 1, 0, 4, 5, 7, 6, 4, 0xFFFF};
    auto p = std::make_unique<POLYHEDRON>(loops);
    for (int i = 0; i < p->vertexCount; ++i)
        p->vertices[i] = DEVORU(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h);
    p->computeSidePlanes();
    return p;
}

class MeasurementOverlaySceneTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        if (SCENE_OBJECT* registered = CreateSceneObjectByType(MEASUREMENT_OVERLAY_KIND))
            delete registered;
        else
            RegisterMeasurementSceneObject();  // as at engine start-up
    }
};

int At(const GRAY_IMAGE& image, int x, int y)
{
    return image.pixels()[y * image.width + x];
}

TEST_F(MeasurementOverlaySceneTest, TheSideViewShowsTheRightProfileAndTheDiameterLine)
{
    std::unique_ptr<POLYHEDRON> cube = Cube(1000.0);
    FIGURE_ENTRY figure;
    figure.placed = new PLACED_POLYHEDRON(cube.get(), BASIS());
    auto* values = new SideValues;
    POLISHED_SCAN_LINK link;
    link.setFigure(&figure);
    link.setMeasuredValues(values);
    values->release();

    auto* panel = new SCENE_HOST_PANEL(0, 0);
    SCENE_OBJECT* overlay = panel->addSceneObject(&link, 0);
    ASSERT_NE(nullptr, dynamic_cast<MeasurementSceneObject*>(overlay));
    SCENE_VIEW_WINDOW* view = panel->view();
    const GRAY_IMAGE& image = *view->picture->image();
    view->repaint(0, 0, image.width - 1, image.height - 1);

    // The longest vertical run of the normal colour is a profile line.
    const int normal = GetMeasurementColour(0);
    ASSERT_EQ(201, normal);
    int bestX = -1, bestTop = 0, bestLength = 0;
    for (int x = 0; x < image.width; ++x)
        for (int y = 0, run = 0; y < image.height; ++y) {
            run = At(image, x, y) == normal ? run + 1 : 0;
            if (run > bestLength || (run == bestLength && run > 0 && x > bestX)) {
                bestLength = run;
                bestX = x;
                bestTop = y - run + 1;
            }
        }
    ASSERT_GT(bestLength, 100);  // the stone is about 200 pixels high
    const int bottom = bestTop + bestLength - 1;
    // Ticks 5 either side at the ends; the diameter line 23 below the
    // stone from xmin to xmax, its ticks from 18 to 28 below.
    for (int dx = -5; dx <= 5; ++dx) {
        EXPECT_EQ(normal, At(image, bestX + dx, bestTop)) << dx;
        EXPECT_EQ(normal, At(image, bestX + dx, bottom)) << dx;
    }
    const int xmax = bestX - 10, size = bestLength - 1;
    const int xmin = xmax - size;
    for (int x = xmin; x <= xmax; ++x)
        ASSERT_EQ(normal, At(image, x, bottom + 23)) << x;
    for (int y = bottom + 18; y <= bottom + 28; ++y) {
        EXPECT_EQ(normal, At(image, xmin, y)) << y;
        EXPECT_EQ(normal, At(image, xmax, y)) << y;
    }
    // The other side's line 10 left of the stone.
    for (int y = bestTop; y <= bottom; ++y)
        ASSERT_EQ(normal, At(image, xmin - 10, y)) << y;

    overlay->release();
    panel->removeSceneObject(overlay);
    delete overlay;
    PANEL::destroy(panel);
}

}  // namespace measurement_overlay_scene_test
