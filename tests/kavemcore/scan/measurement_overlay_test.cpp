// The measurement overlay of a scanned polished stone: its profile,
// diameter and angle read-outs, facet labels and proportion table drawn
// over fake measured values, and its sector and placement helpers.

#include "scan/MeasurementOverlay.h"

#include "Device/StationTables.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/ScenePanels.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"
#include "document/MeasuredArray.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/GrayImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace measurement_overlay_test {

// Draws the measurement overlay into a recording canvas and compares the recorded texts and lines
// with positions worked out by hand. A Stage ties together a simple body, a link with fake
// measured values and the overlay; a test fills in the values it needs, calls draw and searches
// the Recorder. Values are addressed by numeric id, and an id that was not set counts as not
// measured. At the default scale one unit is one pixel about (200, 200), so coordinates can be
// read off the body. Other tests call the sector, placement and naming helpers directly or check
// the state, the notices and the factory of the scene object.
constexpr double kPi = 3.14159265358979323846;

// Values from maps; arrays by id.
class FakeValues : public MeasuredValues {
public:
    // Answers 0 when the value exists and 1 when it does not. Testing with count first matters,
    // because operator[] on a map would create a missing entry as 0 and make it look measured.
    int getValue(int id, int type, void* buffer) override
    {
        if (type == PROPERTY_DOUBLE && doubles.count(id)) {
            *static_cast<double*>(buffer) = doubles[id];
            return 0;
        }
        if (type == PROPERTY_INT && ints.count(id)) {
            *static_cast<int32_t*>(buffer) = ints[id];
            return 0;
        }
        if (type == MEASURED_ARRAY_TYPE && id == MEASURED_ARRAY_REQUEST) {
            auto* request = static_cast<MEASURED_ARRAY*>(buffer);
            if (request->arrayId == MEASURED_FACET_CODES && !codes.empty()) {
                // The caller gets a pointer into the vector itself, not a copy, so the arrays must
                // not change while a draw is using them.
                request->elements = codes.data();
                request->count = static_cast<int32_t>(codes.size());
                return 0;
            }
            // An empty list of facet codes falls through to this test and is then normally
            // reported as missing.
            if (arrays.count(request->arrayId)) {
                request->elements = arrays[request->arrayId].data();
                request->count = static_cast<int32_t>(arrays[request->arrayId].size());
                return 0;
            }
        }
        return 1;
    }
    std::map<int, double> doubles;
    std::map<int, int32_t> ints;
    std::map<int, std::vector<double>> arrays;
    std::vector<int32_t> codes;
};

// A picture that records lines and texts.
struct Recorder : IMAGE_CANVAS {
    // Texts and real-valued lines are stored and not passed on to the picture. The colour is
    // remembered from setColor because lineReal is not told it; text receives its own.
    Recorder(GRAY_IMAGE* image) : IMAGE_CANVAS(image) {}
    void setColor(int value, int mode) override
    {
        colour = value;
        IMAGE_CANVAS::setColor(value, mode);
    }
    void text(int x, int y, const char* t, const FontMetrics*, int value) override
    {
        texts.push_back({x, y, t, value});
    }
    void lineReal(double x0, double y0, double x1, double y1) override
    {
        lines.push_back({x0, y0, x1, y1, colour});
    }
    struct Text {
        int x, y;
        std::string text;
        int colour;
    };
    struct Line {
        double x0, y0, x1, y1;
        int colour;
    };
    // Returns the first text that matches exactly, or null. The pointer reaches into this recorder
    // and dies with it at the next Stage::draw.
    const Text* find(const std::string& t) const
    {
        for (const Text& e : texts)
            if (e.text == t)
                return &e;
        return nullptr;
    }
    // The end points must come in the drawn order: the same line recorded from its other end does
    // not match.
    bool hasLine(double x0, double y0, double x1, double y1) const
    {
        for (const Line& l : lines)
            if (std::fabs(l.x0 - x0) < 1e-6 && std::fabs(l.y0 - y0) < 1e-6 && std::fabs(l.x1 - x1) < 1e-6 &&
                std::fabs(l.y1 - y1) < 1e-6)
                return true;
        return false;
    }
    int colour = -1;
    std::vector<Text> texts;
    std::vector<Line> lines;
};

// Measured with the default font, so the checks of right-aligned and centred texts hold for
// whatever widths it has.
int Width(const std::string& t)
{
    return GetDefaultFont()->textWidth(t.c_str());
}

// A box of half sizes (hx, hy, hz) about the origin, or only its +x side.
std::unique_ptr<POLYHEDRON> Box(double hx, double hy, double hz, bool frontOnly)
{
    static const uint16_t all[] = {1, 3, 7, 5, 1, 0, 4, 6, 2, 0, 0, 1, 5, 4, 0, 2, 6, 7, 3, 2,
                                   0, 2, 3, 1, 0, 4, 5, 7, 6, 4, 0xFFFF};
    static const uint16_t front[] = {1, 3, 7, 5, 1, 0xFFFF};
    // The plate uses vertices 1, 3, 5 and 7; the others sit on them.
    auto p = std::make_unique<POLYHEDRON>(frontOnly ? front : all);
    // The bits of the index choose the corner: bit 0 gives the sign of x, bit 1 of y and bit 2 of
    // z. Vertex 5 (binary 101) is (hx, -hy, hz). For the plate x is hx throughout, so vertex 4
    // falls on vertex 5.
    for (int i = 0; i < p->vertexCount; ++i)
        p->vertices[i] = DEVORU(i & 1 ? hx : (frontOnly ? hx : -hx), i & 2 ? hy : -hy, i & 4 ? hz : -hz);
    p->computeSidePlanes();
    return p;
}

SPIN TurnZ(double angle)
{
    SPIN s;
    s.setAxisAngle(DEVORU(0, 0, 1), angle);
    return s;
}

// The scene placement that views the stone at azimuth A (radians).
BASIS ViewAt(double azimuth)
{
    // At azimuth pi / 2 the turn is 0, which is why a draw with the plain BASIS() shows the stone
    // from azimuth pi / 2.
    return BASIS(TurnZ(kPi / 2 - azimuth), DEVORU(0, 0, 0), 1, 1);
}

// A scene holding a repaint box as value 61.
class BoxScene : public SCENE_PANEL {
public:
    int getValue(int id, int type, void* buffer) override
    {
        // Answers for the repaint box alone; all other requests go on to the base class.
        if (id == 61 && type == PROPERTY_POINTER) {
            *static_cast<Gr_box**>(buffer) = &box;
            return 0;
        }
        return SCENE_PANEL::getValue(id, type, buffer);
    }
    Gr_box box{};
};

intptr_t SceneCallback(SCENE_OBJECT*, void* user, void* data, int kind)
{
    // Hands over the scene stored as the user value when the overlay asks its owner for it. Other
    // kinds of notice are ignored.
    if (kind == SCENE_OWNER_SCENE)
        *static_cast<SCENE_PANEL**>(data) = static_cast<SCENE_PANEL*>(user);
    return 0;
}

// A link over a stone with fake values; the overlay shown, one pixel a unit,
// the picture centre at (200, 200).
struct Stage {
    // The values are created with a reference of the test's own. Once that is released they live
    // as long as the link holds them, and the plain pointer in the Stage is good for no longer.
    explicit Stage(std::unique_ptr<POLYHEDRON> body) : polyhedron(std::move(body))
    {
        figure.placed = new PLACED_POLYHEDRON(polyhedron.get(), BASIS());
        values = new FakeValues;
        link.setFigure(&figure);
        link.setMeasuredValues(values);
        values->release();  // the link holds it
        overlay.shown = &link;
        // State 3 shows the overlay; in state 1 it stays hidden and draws nothing.
        overlay.setState(3);
    }
    // The link is a member of the Stage, so the overlay is detached from it before the members are
    // destroyed.
    ~Stage() { overlay.shown = nullptr; }
    Recorder& draw(const BASIS& view = BASIS(), double pixelLength = 256)
    {
        // Replaces the recorder of the draw before. References to it and Text pointers found in it
        // are invalid from here on.
        recorder = std::make_unique<Recorder>(&image);
        overlay.drawer(nullptr)->drawScaled(*recorder, view, pixelLength, pixelLength, 200, 200, nullptr);
        return *recorder;
    }
    std::unique_ptr<POLYHEDRON> polyhedron;
    FIGURE_ENTRY figure;
    FakeValues* values;
    POLISHED_SCAN_LINK link;
    MeasurementSceneObject overlay;
    GRAY_IMAGE image{600, 600};
    std::unique_ptr<Recorder> recorder;
};

// A cube of half size 100: picture x 100..300, y 100..300, heights -100..100.
std::unique_ptr<POLYHEDRON> Cube()
{
    return Box(100, 100, 100, false);
}

// Gives each sector a different height, so a read-out reveals which sector was used: with the
// cube's top at 100, sector k shows 100 - k above the upper outline.
void SetSectors(FakeValues& v, int n)
{
    std::vector<double> up, lo;
    for (int k = 0; k < n; ++k) {
        up.push_back(k);
        lo.push_back(-10.0 - k);
    }
    v.arrays[4561] = up;
    v.arrays[4562] = lo;
}

TEST(MeasurementOverlay, SideViewDrawsTheRightProfileLineTicksAndDiameterLine)
{
    Stage s(Cube());
    SetSectors(*s.values, 8);
    s.values->arrays[4560] = {2.0, 2.0, 2.0, 2.0};
    Recorder& r = s.draw();
    const int normal = GetMeasurementColour(0);
    // Profile: x = xmax + 10 from ymin to ymax, ticks xmax + 5 .. xmax + 15.
    EXPECT_TRUE(r.hasLine(310, 100, 310, 300));
    EXPECT_TRUE(r.hasLine(305, 100, 315, 100));
    EXPECT_TRUE(r.hasLine(305, 300, 315, 300));
    // Mirrored on the other side.
    EXPECT_TRUE(r.hasLine(90, 100, 90, 300));
    EXPECT_TRUE(r.hasLine(85, 100, 95, 100));
    // Diameter at ymax + 23 from xmin to xmax, ticks ymax + 18 .. + 28.
    EXPECT_TRUE(r.hasLine(100, 323, 300, 323));
    EXPECT_TRUE(r.hasLine(100, 318, 100, 328));
    for (const Recorder::Line& l : r.lines)
        EXPECT_EQ(normal, l.colour);
    EXPECT_EQ(201, normal);  // blue, the default normal measurement colour
    // The three colours must differ, or the colour checks in the label tests would prove nothing.
    EXPECT_NE(normal, GetMeasurementColour(1));
    EXPECT_NE(normal, GetMeasurementColour(2));
    EXPECT_NE(GetMeasurementColour(1), GetMeasurementColour(2));
    const Recorder::Text* top = r.find("98.000 mm");  // zmax - Up of sector 2 at azimuth pi / 2
    // Azimuth pi / 2 is a quarter of 8 sectors, thus sector 2, and 100 - 2 = 98.
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(320, top->x);
    EXPECT_EQ(100, top->y);
}

TEST(MeasurementOverlay, AFlatViewDrawsNoProfileDiameterOrAngleButLabelsAndTable)
{
    Stage s(Cube());
    SetSectors(*s.values, 8);
    s.values->arrays[4560] = {2.0};
    // Enough values for an angle label to be possible, so its absence below comes from the tilt
    // and not from missing data.
    s.values->doubles = {{129, 40}, {130, 42}, {121, 41}, {133, 90}, {131, 41}};
    SPIN tilt;
    // The half angle is 30 degrees: 0.75 - 0.25 = 0.5, too far from a side view for the profile.
    tilt.setAxisAngle(DEVORU(0, 1, 0), 60 * kPi / 180);  // w^2 + z^2 - x^2 - y^2 = cos 60
    Recorder& r = s.draw(BASIS(tilt, DEVORU(0, 0, 0), 1, 1));
    EXPECT_TRUE(r.lines.empty());
    for (const Recorder::Text& t : r.texts)
        EXPECT_EQ(std::string::npos, t.text.find("Pav ")) << t.text;
    EXPECT_NE(nullptr, r.find("90.00"));        // the plain facet label of the tilted front
    EXPECT_NE(nullptr, r.find("Pavilion, \xB0"));  // the table
}

TEST(MeasurementOverlay, SectorsFollowTheAzimuth)
{
    // Through the draw: right side sector 7 (top 100 - 7), other side 3.
    Stage s(Cube());
    SetSectors(*s.values, 8);
    // 7.4 rounds to sector 7. The opposite side lies half a turn on, at 7 + 4 = 11, which wraps to
    // 3 and shows 100 - 3 = 97.
    Recorder& r = s.draw(ViewAt(2 * kPi * 7.4 / 8));
    EXPECT_NE(nullptr, r.find("93.000 mm"));
    EXPECT_NE(nullptr, r.find("97.000 mm"));
    // Just above 7.5 the rounding gives 8, which must wrap to sector 0; the other side becomes 4.
    // The reference r from the first draw must not be used any more.
    Recorder& q = s.draw(ViewAt(2 * kPi * 7.5 / 8 + 1e-9));
    EXPECT_NE(nullptr, q.find("100.000 mm"));
    EXPECT_NE(nullptr, q.find("96.000 mm"));
}

TEST(MeasurementOverlay, OutlineSectorIndex)
{
    // An outline too short to hold samples gives sector 0, and the null pointer is not read.
    EXPECT_EQ(0, OutlineSectorIndex(1.0, 2, nullptr, 8));
    // Four points as x, y pairs, so 8 counts the numbers and not the points. They are equally far
    // from the centre, and the azimuth alone decides by rounding: 7.6 becomes 8 and wraps to 0.
    const double round[] = {1, 0, 0, 1, -1, 0, 0, -1};
    EXPECT_EQ(0, OutlineSectorIndex(2 * kPi * 7.6 / 8, 8, round, 8));
    EXPECT_EQ(7, OutlineSectorIndex(2 * kPi * 7.4 / 8, 8, round, 8));
    EXPECT_EQ(0, OutlineSectorIndex(2 * kPi * 1.2 / 8, 8, round, 1));  // n < 2
    EXPECT_EQ(2, OutlineSectorIndex(2 * kPi * 2.2 / 8, 8, round, 8));
    // An oval: the sample nearest the azimuth decides (sample 1 of 4 is
    // sector 2 of 8).
    const double oval[] = {3, 0, 0, 1, -3, 0, 0, -1};
    EXPECT_EQ(2, OutlineSectorIndex(kPi / 2 + 0.2, 8, oval, 8));
    // Sample 2, at azimuth pi, is the nearest, and 2 of 4 samples is sector 4 of 8.
    EXPECT_EQ(4, OutlineSectorIndex(kPi - 0.3, 8, oval, 8));
}

TEST(MeasurementOverlay, NearestFacetAngleLabels)
{
    Stage s(Cube());
    const double near = 90 + 0.3 * 180 / kPi;  // 0.3 radian from the view azimuth pi / 2
    // Two mains at equal distance: the first wins, drawn right-aligned to
    // xmax at ymin - 18 in the normal colour.
    s.values->doubles = {{129, 40}, {130, 43}, {121, 41}, {133, near}, {122, 42}, {134, near}};
    {
        Recorder& r = s.draw();
        const Recorder::Text* t = r.find("Pav 41.00\xB0");
        ASSERT_NE(nullptr, t);
        // Right-aligned: the text ends at xmax = 300, so its start depends on its width.
        EXPECT_EQ(300 - Width(t->text), t->x);
        EXPECT_EQ(82, t->y);
        EXPECT_EQ(GetMeasurementColour(0), t->colour);
        EXPECT_EQ(nullptr, r.find("Pav 42.00\xB0"));
        EXPECT_EQ(static_cast<char>(0xB0), t->text.back());
    }
    // A nearer half wins and shows "Halv".
    s.values->doubles.insert({{309, 20}, {310, 22}, {293 + 3, 21}, {313 + 3, 91}});
    {
        Recorder& r = s.draw();
        const Recorder::Text* t = r.find("Halv 21.00\xB0");
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(300 - Width(t->text), t->x);
        EXPECT_EQ(82, t->y);
        // The other side (3 pi / 2) keeps the main.
        const Recorder::Text* left = r.find("Pav 41.00\xB0");
        ASSERT_NE(nullptr, left);
        EXPECT_EQ(100, left->x);
    }
    // All angles equal: the maximum colour; the crown label at ymax.
    s.values->doubles = {{553, 35}, {554, 35}, {545, 35}, {557, 90}};
    Recorder& r = s.draw();
    const Recorder::Text* c = r.find("Cr 35.00\xB0");
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(GetMeasurementColour(2), c->colour);
    EXPECT_EQ(300, c->y);
}

TEST(MeasurementOverlay, OverlappingReadoutsKeep36Pixels)
{
    Stage s(Cube());
    // With a single sector the index is 0 from any azimuth. The girdle is 6 high, from -96 to -90,
    // and 4 remain below it down to -100, which are the two texts looked up here.
    s.values->arrays[4561] = {-90};
    s.values->arrays[4562] = {-96};
    Recorder& r = s.draw();
    // y(Lo) 296, y(Up) 290, M 293: the middle moves to B - 72, the bottom
    // stays 36 below it.
    const Recorder::Text* middle = r.find("6.000 mm");
    const Recorder::Text* bottom = r.find("4.000 mm");
    ASSERT_TRUE(middle && bottom);
    // The bottom read-out belongs at ymax - 36 = 264 and the middle one another 36 higher, at 228.
    EXPECT_EQ(228, middle->y);
    EXPECT_EQ(264, bottom->y);
    EXPECT_EQ(320, middle->x);
}

TEST(MeasurementOverlay, FourDiametersRepeatEveryHalfTurn)
{
    Stage s(Cube());
    s.values->arrays[4560] = {1, 2, 3, 4};
    // The diameter that the difference in brackets is measured against: 3 - 1 gives +2.000 mm.
    s.values->doubles[9] = 1.0;
    // Four diameters cover half a turn in steps of 45 degrees. 0.3 radian is 0.38 of a step and
    // rounds to the first; the other three angles round to step 4 or 8, which are the first
    // diameter again.
    for (double a : {0.3, -0.3 + 2 * kPi, kPi + 0.3, kPi - 0.3}) {
        SCOPED_TRACE(a);
        Recorder& r = s.draw(ViewAt(a));
        EXPECT_NE(nullptr, r.find("1.000 mm (+0.000 mm)"));
    }
    EXPECT_NE(nullptr, s.draw(ViewAt(kPi / 2)).find("3.000 mm (+2.000 mm)"));
}

TEST(MeasurementOverlay, StonePlacementFromParameters)
{
    FakeValues* v = new FakeValues;
    // Without any parameters the placement is the identity.
    EXPECT_DOUBLE_EQ(1.0, StonePlacementFromParameters(v).spin.w);
    // Axis point (0, 0, 5), axis (0, 0, 1): a half turn; then 90 degrees about z.
    v->doubles = {{4129, 0}, {4130, 0}, {4131, 5}, {4132, 0}, {4133, 0}, {4134, 1}};
    const BASIS b = StonePlacementFromParameters(v);
    const DEVORU p = b(DEVORU(0, 0, 1));
    // Adding the axis point to (0, 0, 1) gives z = 6, and the half turn makes it -6.
    EXPECT_NEAR(-6, p.z, 1e-9);
    v->doubles[4134] = -1;  // already along (0, 0, -1)
    const DEVORU q = StonePlacementFromParameters(v)(DEVORU(1, 0, 0));
    EXPECT_NEAR(1, q.x, 1e-9);
    // No turn is needed now, so the axis point's 5 keeps its sign.
    EXPECT_NEAR(5, q.z, 1e-9);
    v->doubles[4135] = kPi / 2;
    const DEVORU t = StonePlacementFromParameters(v)(DEVORU(1, 0, 0));
    EXPECT_NEAR(1, t.y, 1e-9);
    // No link took these values over, so the test drops its own reference.
    v->release();
}

// ---- Facet labels ----

// The front plate of 4 x hy x hz square units seen face on: its projected
// area is its model area.
struct PlateCase {
    // The label mode given to the link; it decides what a label may contain, while the area
    // decides how much of it is written.
    int mode;
    double area;
    // The low byte is the kind of facet, the high byte its number: 0x0301 is kind 1, number 3.
    int32_t code;
    std::vector<std::string> lines;
};

TEST(MeasurementOverlay, FacetLabelsByMode)
{
    const PlateCase cases[] = {
        {2, 1280 + 3000, 0x0301, {"Pavilion-3", "90.00"}},
        {2, 1280 + 2000, 0x0301, {"P3: 90.00"}},
        {3, 2560 + 3000, 0x0301, {"P3: 90.00", "@0.00"}},
        {3, 2560 + 4000, 0x0301, {"Pavilion-3: 90.00", "@0.00"}},
        {3, 2560 + 1000, 0x0301, {"P3: 90.00"}},
        {4, 1280 + 1000, 0x0063, {"1000.00%"}},  // an unknown kind: no name
        {6, 5000, 0x0301, {}},
        {7, 5000, 0x0301, {}},
    };
    const int h = GetDefaultFont()->getHeight();
    for (const PlateCase& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.area);
        // hz = 25: heights of 50 over the diameter 5 give 1000 %.
        Stage s(Box(10, c.area / 100, 25, true));
        s.link.setFacetLabelMode(c.mode);
        // All three ids are needed before names and sizes are shown; a later test leaves one out.
        s.values->ints = {{4527, 1}, {4528, 1}, {4529, 1}};
        s.values->doubles[9] = 5.0;
        s.values->codes = {c.code};
        Recorder& r = s.draw();
        std::vector<const Recorder::Text*> labels;
        for (const Recorder::Text& t : r.texts)
            if (t.y >= 150 && t.y < 250 && t.x > 100 && t.x < 300)
                labels.push_back(&t);
        ASSERT_EQ(c.lines.size(), labels.size());
        for (size_t j = 0; j < labels.size(); ++j) {
            EXPECT_EQ(c.lines[j], labels[j]->text);
            // The block of lines is centred on y = 200: n lines start n * h / 2 above it and
            // follow at the font's height.
            EXPECT_EQ(static_cast<int>(std::floor(200 - c.lines.size() * h / 2.0 + 0.5)) + static_cast<int>(j) * h,
                      labels[j]->y);
        }
        const Recorder::Text* info = r.find("Facet info:");
        // The heading goes with modes up to 6. Mode 6 has it without any labels on the facets; in
        // mode 7 it is gone too.
        EXPECT_EQ(c.mode <= 6, info != nullptr);
        if (c.mode == 6) {
            EXPECT_NE(nullptr, r.find("Numberring"));
        }
    }
}

TEST(MeasurementOverlay, AnEdgeOnSideGetsNoLabel)
{
    Stage s(Box(10, 50, 50, true));
    EXPECT_NE(nullptr, s.draw().find("90.00"));  // the plain form face on
    // Turned by 80.5 degrees the plate shows about a sixth of its width, since cos 80.5 degrees is
    // 0.165.
    EXPECT_EQ(nullptr, s.draw(ViewAt(kPi / 2 - 80.5 * kPi / 180)).find("90.00"));
}

TEST(MeasurementOverlay, WithoutAllThreeLabelIdsOnlyTheAngleShows)
{
    Stage s(Box(10, 50, 50, true));
    s.link.setFacetLabelMode(2);
    s.values->ints = {{4527, 1}, {4528, 1}};  // 4529 missing
    s.values->codes = {0x0301};
    Recorder& r = s.draw();
    const Recorder::Text* t = r.find("90.00");
    ASSERT_NE(nullptr, t);
    // The fallback is one line, centred on the facet in both directions.
    EXPECT_EQ(200 - Width("90.00") / 2, t->x);
    EXPECT_EQ(200 - GetDefaultFont()->getHeight() / 2, t->y);
    EXPECT_EQ(nullptr, r.find("Pavilion-3"));
    EXPECT_EQ(nullptr, r.find("P3: 90.00"));
}

TEST(MeasurementOverlay, ASideWithoutCentreGetsNoLabel)
{
    // The ring runs against the side's normal: weights below 0.
    Stage s(Box(10, 50, 50, true));
    // The normal is set by hand and the ring reversed after it, so the two disagree; computing the
    // planes again would bring them back into line.
    s.polyhedron->sides[0].plane.normal = DEVORU(1, 0, 0);
    std::swap(s.polyhedron->sides[0].loop[1], s.polyhedron->sides[0].loop[3]);
    EXPECT_EQ(nullptr, s.draw().find("90.00"));
}

TEST(MeasurementOverlay, ADegenerateSideHasNoCentre)
{
    std::unique_ptr<POLYHEDRON> plate = Box(10, 50, 50, true);
    DEVORU centre(9, 9, 9);
    ASSERT_TRUE(FacetCentroid(*plate, 0, &centre));
    EXPECT_NEAR(10, centre.x, 1e-9);
    EXPECT_NEAR(0, centre.y, 1e-9);
    // The plate is 100 x 100 because the half sizes are 50.
    EXPECT_DOUBLE_EQ(100 * 100, FacetArea(*plate, 0) * 1.0);
    // All corners on one point: no centre, no label, no division by 0.
    for (int i = 0; i < plate->vertexCount; ++i)
        plate->vertices[i] = DEVORU(10, 0, 0);
    // The marker value 9 shows that a failed call does not write to its output.
    DEVORU untouched(9, 9, 9);
    EXPECT_FALSE(FacetCentroid(*plate, 0, &untouched));
    EXPECT_DOUBLE_EQ(9, untouched.x);
}

TEST(MeasurementOverlay, FormatFacetName)
{
    // Starts with an old text to show that it is replaced on success and emptied on failure, not
    // added to.
    std::string t = "old";
    EXPECT_TRUE(FormatFacetName(&t, 0x0301, true));
    EXPECT_EQ("P3", t);
    EXPECT_TRUE(FormatFacetName(&t, 0x0301, false));
    EXPECT_EQ("Pavilion-3", t);
    // Number 0 is left out of the name.
    EXPECT_TRUE(FormatFacetName(&t, 0x000D, false));
    EXPECT_EQ("CrnCorner", t);
    EXPECT_FALSE(FormatFacetName(&t, 0x0209, true));  // 9 is no kind
    EXPECT_EQ("", t);
}

// ---- Proportion table ----

TEST(MeasurementOverlay, TableWithoutShapeCode)
{
    Stage s(Cube());
    // The row shows values 9, 18 and 14, in that order. Its cells start at 106, which is 96 right
    // of the row's name, and follow 48 apart.
    s.values->doubles = {{9, 6.1}, {10, 6.3}, {11, 6.2}, {18, 7.0}, {14, 1.15}};
    s.values->ints = {{4141, 0}};
    Recorder& r = s.draw();
    const Recorder::Text* width = r.find("Width, Length");
    ASSERT_NE(nullptr, width);
    EXPECT_EQ(10, width->x);
    const Recorder::Text* a = r.find("6.100");
    const Recorder::Text* b = r.find("7.000");
    const Recorder::Text* c = r.find("1.150");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(width->y, a->y);
    EXPECT_EQ(106, a->x);
    EXPECT_EQ(154, b->x);
    EXPECT_EQ(202, c->x);
    // Diameter row: no average cell, min and max at + 144 and + 192.
    const Recorder::Text* diameter = r.find("Diameter, mm");
    ASSERT_NE(nullptr, diameter);
    EXPECT_EQ(width->y + 36, diameter->y);
    for (const Recorder::Text& t : r.texts)
        if (t.y == diameter->y) {
            // The place of the average, the first cell, must stay empty in this row.
            EXPECT_NE(106, t.x) << t.text;
        }
    EXPECT_NE(nullptr, r.find("No"));
    // The count appears in brackets when it is not 0. This draw replaces the recorder, so the
    // pointers found above end here.
    s.values->ints[4141] = 2;
    EXPECT_NE(nullptr, s.draw().find("Yes (2)"));
}

TEST(MeasurementOverlay, TableBlocksFollowTheRepaintBox)
{
    Stage s(Cube());
    s.values->doubles = {{131, 41}, {129, 40}, {130, 42}};
    BoxScene scene;
    scene.box.left = 50;
    scene.box.top = 20;
    scene.box.right = 450;  // 400 wide: block 2 at left + 274
    scene.box.bottom = 400;
    s.overlay.callback = &SceneCallback;
    s.overlay.callbackValue = &scene;
    const Recorder::Text* pavilion = s.draw().find("Pavilion, \xB0");
    ASSERT_NE(nullptr, pavilion);
    // Measured from the box's left edge: 50 + 274 = 324. The row starts 10 below its top, at 30.
    EXPECT_EQ(324, pavilion->x);
    EXPECT_EQ(30, pavilion->y);
    scene.box.right = 1050;
    pavilion = s.draw().find("Pavilion, \xB0");
    ASSERT_NE(nullptr, pavilion);
    // In a box 1000 wide the block moves right, to 753 from the left edge.
    EXPECT_EQ(803, pavilion->x);
    // Without a callback there is no scene and no box, so the table counts from the picture's own
    // corner. It also means the overlay cannot call into the scene, which is destroyed before the
    // Stage.
    s.overlay.callback = nullptr;
    pavilion = s.draw().find("Pavilion, \xB0");
    ASSERT_NE(nullptr, pavilion);
    EXPECT_EQ(518, pavilion->x);
    EXPECT_EQ(10, pavilion->y);
}

// ---- The scene object ----

struct Notices {
    std::vector<std::pair<int, void*>> calls;
};

// Keeps the notices in the order they arrive; the test relies on that order.
intptr_t RecordNotice(SCENE_OBJECT*, void* user, void* data, int kind)
{
    static_cast<Notices*>(user)->calls.push_back({kind, data});
    return 0;
}

TEST(MeasurementOverlay, StateActivationAndRelease)
{
    MeasurementSceneObject o;
    EXPECT_EQ(PLAIN_SCENE_OBJECT_TYPE, o.getType());
    int w = 0, h = 0;
    o.getRowSize(&w, &h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(-2, h);
    EXPECT_FALSE(o.isShown());
    EXPECT_EQ(1, o.stateFlags());
    o.setState(2);  // bit 0 clear: nothing
    EXPECT_FALSE(o.isShown());
    Notices n;
    o.callback = &RecordNotice;
    o.callbackValue = &n;
    SCENE_DRAWER* d = o.drawer(nullptr);
    // Turns the overlay on and reports it twice: first with the drawer as data, then as a change
    // of state.
    o.syncState();
    EXPECT_EQ(3, o.stateFlags());
    ASSERT_EQ(2u, n.calls.size());
    EXPECT_EQ(3, n.calls[0].first);
    EXPECT_EQ(d, n.calls[0].second);
    EXPECT_EQ(SCENE_OWNER_STATE, n.calls[1].first);
    o.setState(1);
    EXPECT_FALSE(o.isShown());
    // Emptied so that the first entry below is one sent by release.
    n.calls.clear();
    o.release();
    ASSERT_FALSE(n.calls.empty());
    EXPECT_EQ(SCENE_OWNER_INACTIVE, n.calls[0].first);
    EXPECT_EQ(d, n.calls[0].second);
    // After the release the drawer must ask for nothing more, neither a repaint nor a place in the
    // drawing order.
    EXPECT_EQ(0, d->needsRepaint());
    EXPECT_EQ(0, d->order());
}

TEST(MeasurementOverlay, NothingWithoutFigureOrValuesOrWhileHidden)
{
    Stage s(Cube());
    s.overlay.setState(1);
    EXPECT_TRUE(s.draw().texts.empty());
    s.overlay.setState(3);
    s.link.setFigure(nullptr);
    EXPECT_TRUE(s.draw().texts.empty());
    // Put back before the values are taken away, so each of the three conditions is tested by
    // itself.
    s.link.setFigure(&s.figure);
    s.link.setMeasuredValues(nullptr);
    EXPECT_TRUE(s.draw().texts.empty());
}

TEST(MeasurementOverlay, TheFactoryTakesScanLinks)
{
    // Registered at start-up; once here when the test runs alone.
    if (SCENE_OBJECT* registered = CreateSceneObjectByType(MEASUREMENT_OVERLAY_KIND))
        delete registered;
    else
        RegisterMeasurementSceneObject();
    POLISHED_SCAN_LINK link;
    SCENE_OBJECT* o = CreateSceneObjectFor(&link);
    ASSERT_NE(nullptr, o);
    // The link's type alone must lead to this class; no kind is given.
    EXPECT_NE(nullptr, dynamic_cast<MeasurementSceneObject*>(o));
    EXPECT_EQ(&link, o->shown);
    delete o;
    SCENE_OBJECT* byKind = CreateSceneObjectByType(MEASUREMENT_OVERLAY_KIND);
    EXPECT_NE(nullptr, dynamic_cast<MeasurementSceneObject*>(byKind));
    delete byKind;
}

}  // namespace measurement_overlay_test
