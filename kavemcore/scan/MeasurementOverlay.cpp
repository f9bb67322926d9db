/*
 * Draws a scanned stone's measurements over its picture: heights and nearest facet angles at both
 * sides, labels on the facets and a table of proportions. Both drawing calls of DRAWER end in
 * MeasurementSceneObject::draw, which gets the figure and the values from a POLISHED_SCAN_LINK and
 * fills an OVERLAY_PASS with placements, extents, colours and diameters. The helpers rely on that
 * pass being complete before they run. Values are looked up by number, and a missing one mostly
 * just drops its row or read-out.
 */
#include "scan/MeasurementOverlay.h"

#include "Device/StationTables.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/MeasuredArray.h"
#include "document/PropertySet.h"
#include "glue_vc/Numbers.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/GrayImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// ---- Measured values and the scan link ----------------------------------------------------

MeasuredValues::~MeasuredValues() = default;

// The last release deletes the object, so a caller must not touch it after giving up its
// reference.
void MeasuredValues::release()
{
    if (--references_ == 0)
        delete this;
}

// A status of 0 from getValue means success. The output is written only then, so a default set by
// the caller survives a missing value.
bool MeasuredValues::getDouble(int id, double* out)
{
    double v = 0;
    if (getValue(id, PROPERTY_DOUBLE, &v) != 0)
        return false;
    *out = v;
    return true;
}

bool MeasuredValues::getInt(int id, int32_t* out)
{
    int32_t v = 0;
    if (getValue(id, PROPERTY_INT, &v) != 0)
        return false;
    *out = v;
    return true;
}

// Success may still mean an empty array, with count 0 and possibly null elements, so callers must
// check the count before indexing. A negative count, or a positive one without elements, counts as
// failure and leaves both outputs untouched.
bool MeasuredValues::getArray(int arrayId, const void** elements, int* count)
{
    MEASURED_ARRAY request;
    request.arrayId = arrayId;
    if (getValue(MEASURED_ARRAY_REQUEST, MEASURED_ARRAY_TYPE, &request) != 0 || request.count < 0 ||
        (request.count > 0 && !request.elements))
        return false;
    *elements = request.elements;
    *count = request.count;
    return true;
}

POLISHED_SCAN_LINK::~POLISHED_SCAN_LINK()
{
    if (values_)
        values_->release();
}

int POLISHED_SCAN_LINK::getType() const
{
    return POLISHED_SCAN_LINK_TYPE;
}

FIGURE_ENTRY* POLISHED_SCAN_LINK::getFigure()
{
    return figure_;
}

// The returned pointer carries a reference of its own that the caller has to release; it is null
// when no values are set.
MeasuredValues* POLISHED_SCAN_LINK::getMeasuredValues()
{
    if (values_)
        values_->retain();
    return values_;
}

int POLISHED_SCAN_LINK::getFacetLabelMode()
{
    return labelMode_;
}

void POLISHED_SCAN_LINK::setMeasuredValues(MeasuredValues* values)
{
    // The new values are retained before the old ones are released, so setting the same object
    // again cannot drop its last reference in between.
    if (values)
        values->retain();
    if (values_)
        values_->release();
    values_ = values;
}

bool IsPolishedScanLink(const OBJECT* object)
{
    return object && object->getType() == POLISHED_SCAN_LINK_TYPE;
}

// ---- Geometry helpers ---------------------------------------------------------------------

int OutlineSectorIndex(double azimuth, int m, const double* outline, int n)
{
    // m counts doubles, two per outline point, so fewer than 4 means fewer than two points. Sector
    // 0 is the answer for such input.
    if (m < 4 || n < 2 || !outline)
        return 0;
    const int points = m / 2;
    double smallest = INFINITY, largest = 0;
    for (int i = 0; i < points; ++i) {
        const double r2 = outline[2 * i] * outline[2 * i] + outline[2 * i + 1] * outline[2 * i + 1];
        smallest = std::min(smallest, r2);
        largest = std::max(largest, r2);
    }
    // When the squared radii differ by less than 5 percent the outline counts as round and the
    // azimuth alone picks the sector. With n = 8 and azimuth pi/2 the sum is 2 + 0.5, cut to
    // sector 2. An outline of zero size also ends up here.
    if (largest - smallest < 0.05 * largest || !(largest > 0)) {
        const long k = static_cast<long>(azimuth / (2 * M_PI) * n + 0.5);
        // The second modulo brings negative sectors into range: with n = 8, -1 becomes 7.
        return static_cast<int>(((k % n) + n) % n);
    }
    const DEVORU want(std::cos(azimuth), std::sin(azimuth), 0);
    int best = 0;
    double bestCos = -INFINITY;
    for (int i = 0; i < points; ++i) {
        const double x = outline[2 * i], y = outline[2 * i + 1];
        const double r = std::sqrt(x * x + y * y);
        if (r <= 0)
            continue;
        // Cosine of the angle between the outline point and the wanted direction. Dividing by the
        // radius keeps distant corners from winning by their length.
        const double c = (x * want.x + y * want.y) / r;
        if (c > bestCos) {
            bestCos = c;
            best = i;
        }
    }
    // The point index is scaled to a sector index in proportion, not by angle: point 30 of 100
    // with 8 sectors gives 2.4, hence sector 2.
    const int k = RoundNearest(static_cast<double>(best) * n / points);
    return ((k % n) + n) % n;
}

// Builds the placement from values 4129 to 4131, a shift, and 4132 to 4134, a direction that is
// turned to point along -z. If one of these six is missing, or there are no values at all, the
// result is a default BASIS. Value 4135 is optional and adds a turn about z.
BASIS StonePlacementFromParameters(MeasuredValues* values)
{
    BASIS placement;
    double v[6];
    if (!values)
        return placement;
    for (int i = 0; i < 6; ++i)
        if (!values->getDouble(4129 + i, &v[i]))
            return placement;
    const DEVORU s(v[0], v[1], v[2]);
    DEVORU d(v[3], v[4], v[5]);
    const DEVORU down(0, 0, -1);
    SPIN turn;
    turn.setIdentity();
    const double length = abs(d);
    if (length > 0) {
        d = d / length;
        // Here | is the dot product and & the cross product. For opposite directions the cross
        // product vanishes, so some orthogonal axis serves for the half turn; for equal ones the
        // identity stays, which also keeps a dot product rounded above 1 away from acos. A
        // direction of (1, 0, 0) gives dot 0 and axis (0, 1, 0), a quarter turn that takes x to
        // -z.
        const double dot = d | down;
        if (dot < -0.999999999999)
            turn.setAxisAngle(d.orthogonal(), M_PI);
        else if (dot <= 0.999999999999)
            turn.setAxisAngle(d & down, std::acos(dot));
    }
    // p -> R (p + S).
    placement = BASIS(turn, turn(s), 1.0, 3);
    // The angle is in radians. In a >> b the right operand acts first, so this turn follows the
    // tilt and leaves the direction along -z.
    double about = 0;
    if (values->getDouble(4135, &about)) {
        SPIN z;
        z.setAxisAngle(DEVORU(0, 0, 1), about);
        placement = BASIS(z, DEVORU(0, 0, 0), 1.0, 1) >> placement;
    }
    return placement;
}

// Half the length of the summed cross products of neighbouring loop vertices; the position of the
// origin cancels out because the loop is closed. A unit square with a corner at the origin sums to
// 0 + 1 + 1 + 0 = 2, giving area 1. A side that is out of range or has no loop gives 0.
double FacetArea(const POLYHEDRON& polyhedron, int side)
{
    if (side < 0 || side >= polyhedron.sideCount || !polyhedron.sides[side].loop)
        return 0;
    const uint16_t* loop = polyhedron.sides[side].loop;
    const int n = SideLoopLength(loop);
    DEVORU sum(0, 0, 0);
    for (int i = 0; i < n; ++i)
        sum = sum + (polyhedron.vertices[loop[i]] & polyhedron.vertices[loop[(i + 1) % n]]);
    return abs(sum) / 2;
}

// Splits the facet into a fan of triangles around its first vertex and averages their centres,
// each weighted by twice its area, signed along the plane normal. The signs let triangles outside
// a concave outline cancel. Each f + g + h is three times a triangle's centre, hence the 3 in the
// final division.
bool FacetCentroid(const POLYHEDRON& polyhedron, int side, DEVORU* out)
{
    if (side < 0 || side >= polyhedron.sideCount || !polyhedron.sides[side].loop)
        return false;
    const uint16_t* loop = polyhedron.sides[side].loop;
    const int n = SideLoopLength(loop);
    if (n < 3)
        return false;
    const DEVORU& f = polyhedron.vertices[loop[0]];
    const DEVORU normal = polyhedron.sides[side].plane.normal;
    DEVORU sum(0, 0, 0);
    double weights = 0;
    for (int i = 1; i + 1 < n; ++i) {
        const DEVORU& g = polyhedron.vertices[loop[i]];
        const DEVORU& h = polyhedron.vertices[loop[i + 1]];
        const double w = ((g - f) & (h - f)) | normal;
        sum = sum + (f + g + h) * w;
        weights += w;
    }
    // Rejects degenerate loops and loops that run against the normal. The negated comparison makes
    // NaN fail too, and out stays unwritten.
    if (!(weights > 1e-9))
        return false;
    *out = sum / (3 * weights);
    return true;
}

namespace {

struct FACET_KIND_NAME {
    int code;
    const char* shortName;
    const char* longName;
};

// The row with code 0 ends the search, so kind 0 has no name.
const FACET_KIND_NAME FacetKindNames[] = {
    {1, "P", "Pavilion"},   {2, "B", "Bezel"},      {3, "L", "Lower"},      {4, "U", "Upper"},
    {5, "S", "Star"},       {6, "T", "Table"},      {7, "C", "Culet"},      {8, "G", "Girdle"},
    {10, "K", "Knife"},     {11, "Cv", "Cavity"},   {12, "PvC", "PavCorner"}, {13, "CrC", "CrnCorner"},
    {0, nullptr, nullptr},
};

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Format(const char* format, const char* name, double value)
{
    char text[96];
    std::snprintf(text, sizeof text, format, name, value);
    return text;
}

}  // namespace

// The low byte of the code is the kind and the next byte the number. 0x0301 gives "P3" in the
// short form and "Pavilion-3" in the long one; number 0 gives the bare name. On an unknown kind
// the text is left empty, not unchanged.
bool FormatFacetName(std::string* text, int32_t code, bool shortForm)
{
    text->clear();
    const int kind = code & 0xFF, number = (code >> 8) & 0xFF;
    for (const FACET_KIND_NAME* row = FacetKindNames; row->code != 0; ++row) {
        if (row->code != kind)
            continue;
        const char* name = shortForm ? row->shortName : row->longName;
        char buffer[48];
        if (number > 0)
            std::snprintf(buffer, sizeof buffer, shortForm ? "%s%i" : "%s-%i", name, number);
        else
            std::snprintf(buffer, sizeof buffer, "%s", name);
        *text = buffer;
        return true;
    }
    return false;
}

// ---- The overlay --------------------------------------------------------------------------

namespace {

constexpr int kOwnerAddDrawer = 3;  // the view's main drawer list
constexpr int kLineStep = 18;

// Everything one draw reads and works out before the read-outs.
struct OVERLAY_PASS {
    CANVAS& canvas;
    MeasuredValues& values;
    const FontMetrics* font;
    BASIS picture;      // model -> picture frame
    BASIS measurement;  // model -> measurement frame
    // Scales and canvas position of the picture frame's origin, as project uses them.
    double ax, ay, cx, cy;
    // The extents start inverted so that the first vertex sets both ends. Without vertices zmax -
    // zmin stays negative, and DrawProfile draws nothing.
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    double zmin = INFINITY, zmax = -INFINITY;
    int normal = 0, minimum = 0, maximum = 0;
    double percent = 1;
    double d9 = 1, d10 = 1, d11 = 1;

    // The picture's y axis runs to the right and its z axis up, while canvas y grows downwards,
    // hence the minus. The x coordinate is depth and is dropped.
    void project(const DEVORU& model, double* x, double* y) const
    {
        const DEVORU q = picture(model);
        *x = cx + ax * q.y;
        *y = cy - ay * q.z;
    }
    int width(const std::string& text) const { return font ? font->textWidth(text.c_str()) : 0; }
    void text(int x, int y, const std::string& text, int colour) const
    {
        canvas.text(x, y, text.c_str(), font, colour);
    }
    bool number(int id, double* out) const { return values.getDouble(id, out); }
    // Maximum colour near the largest value, minimum near the smallest.
    int colourOf(double v, double smallest, double largest) const
    {
        // The largest is tested first, so when smallest and largest nearly coincide the maximum
        // colour wins.
        if (std::fabs(v - largest) <= 0.002)
            return maximum;
        if (std::fabs(v - smallest) <= 0.002)
            return minimum;
        return normal;
    }
};

// Values under 1e-6 are replaced by the fallback because the result serves as a divisor for the
// percentages.
double Diameter(MeasuredValues& values, int id, double fallback)
{
    double v = 0;
    return values.getDouble(id, &v) && v >= 1e-6 ? v : fallback;
}

// Upper and lower girdle heights at the azimuth's sector; false without
// sector arrays of one length.
bool SectorHeights(OVERLAY_PASS& pass, double azimuth, double* lo, double* up)
{
    const void *lower = nullptr, *upper = nullptr, *outline = nullptr;
    int n = 0, nu = 0, m = 0;
    // The two arrays are paired by index, so differing lengths are refused.
    if (!pass.values.getArray(4562, &lower, &n) || !pass.values.getArray(4561, &upper, &nu) || n <= 0 || n != nu)
        return false;
    int index;
    // With an outline the sector follows the stone's shape; without one the sectors are taken as
    // evenly spread over the full turn.
    if (pass.values.getArray(4604, &outline, &m))
        index = OutlineSectorIndex(azimuth, m, static_cast<const double*>(outline), n);
    else
        index = RoundNearest(n * azimuth / (2 * M_PI)) % n;
    index = ((index % n) + n) % n;
    *lo = static_cast<const double*>(lower)[index];
    *up = static_cast<const double*>(upper)[index];
    return true;
}

// The heights beside the stone at one side (right: x after xmax).
void DrawProfile(OVERLAY_PASS& p, double azimuth, bool right)
{
    double lo = 0, up = 0;
    if (!(p.zmax - p.zmin > 1e-6) || !SectorHeights(p, azimuth, &lo, &up))
        return;
    // Maps a height linearly to canvas y: zmin lands on ymax, the lower edge, and zmax on ymin.
    // With heights 0 to 4 and y from 100 to 300, a height of 3 lands at 150.
    auto yOf = [&](double h) { return p.ymax + (h - p.zmin) / (p.zmax - p.zmin) * (p.ymin - p.ymax); };
    const double lineX = right ? p.xmax + 10 : p.xmin - 10;
    const double tick0 = right ? p.xmax + 5 : p.xmin - 15, tick1 = right ? p.xmax + 15 : p.xmin - 5;
    p.canvas.lineReal(lineX, p.ymin, lineX, p.ymax);
    for (double y : {p.ymin, yOf(lo), yOf(up), p.ymax})
        p.canvas.lineReal(tick0, y, tick1, y);
    const int X = RoundNearest(right ? p.xmax + 20 : p.xmin - 20);
    const int T = RoundNearest(p.ymin), B = RoundNearest(p.ymax);
    auto readout = [&](int y, double millimetres) {
        for (const std::string& t : {Format("%.3f mm", millimetres), Format("%.2f %%", millimetres * p.percent)}) {
            p.text(right ? X : X - p.width(t), y, t, p.normal);
            y += kLineStep;
        }
    };
    // Each read-out takes two text lines, and the middle one is centred on the girdle. If the
    // bottom one would overlap it, the middle moves up, though never into the top one, and the
    // bottom is then pushed down if need be. With T = 100, B = 300 and M = 250 the bottom starts
    // at 264, less than 268, so the middle moves from 232 to 228.
    const int M = RoundNearest((yOf(lo) + yOf(up)) / 2);
    int middle = M - kLineStep, bottom = B - 2 * kLineStep;
    if (bottom < M + kLineStep)
        middle = std::max(T + 2 * kLineStep, bottom - 2 * kLineStep);
    bottom = std::max(bottom, middle + 2 * kLineStep);
    // The three heights, above, within and below the girdle, add up to the full height zmax -
    // zmin.
    readout(T, p.zmax - up);
    readout(middle, up - lo);
    readout(bottom, lo - p.zmin);
}

// Ids of one group of facets: facet i has its angle at angleBase + i and its azimuth, in degrees,
// at azimuthBase + i. The smallest and largest ids supply the limits for colouring, and a family
// lacking either is passed over.
struct FACET_FAMILY {
    int smallestId, largestId;
    int angleBase, azimuthBase, count;
    const char* format;
};

// The nearest facet over the families in turn; draws its angle at y.
void DrawNearestAngle(OVERLAY_PASS& p, double azimuth, const FACET_FAMILY (&families)[2], int y, bool right)
{
    bool won = false;
    double best = 0;
    std::string text;
    int colour = p.normal;
    for (const FACET_FAMILY& f : families) {
        double smallest = 0, largest = 0;
        if (!p.number(f.smallestId, &smallest) || !p.number(f.largestId, &largest))
            continue;
        for (int i = 0; i < f.count; ++i) {
            double angle = 0, at = 0;
            if (!p.number(f.angleBase + i, &angle) || !p.number(f.azimuthBase + i, &at))
                continue;
            // The difference is wrapped to at most half a turn either way, so a facet at 350
            // degrees seen from 10 is 20 degrees off, not 340.
            double t = at * M_PI / 180 - azimuth;
            while (t < -M_PI)
                t += 2 * M_PI;
            while (t > M_PI)
                t -= 2 * M_PI;
            // Only a strictly nearer facet replaces the current one, so on a tie the earlier
            // facet, and the earlier family, stays.
            if (won && !(std::fabs(t) < best))
                continue;
            won = true;
            best = std::fabs(t);
            text = Format(f.format, angle);
            colour = p.colourOf(angle, smallest, largest);
        }
    }
    if (!won)
        return;
    p.text(right ? RoundNearest(p.xmax - p.width(text)) : RoundNearest(p.xmin), y, text, colour);
}

const FACET_FAMILY kPavilionFamilies[2] = {{129, 130, 121, 133, 8, "Pav %.2f\xB0"},
                                           {309, 310, 293, 313, 16, "Halv %.2f\xB0"}};
const FACET_FAMILY kCrownFamilies[2] = {{553, 554, 545, 557, 8, "Cr %.2f\xB0"},
                                        {681, 682, 665, 685, 16, "Up %.2f\xB0"}};

// Called once for each side of the picture. The diameter line spans the whole width, so it is
// drawn with the right side only.
void DrawSide(OVERLAY_PASS& p, double azimuth, bool right)
{
    DrawProfile(p, azimuth, right);
    if (right) {
        const void* elements = nullptr;
        int m = 0;
        if (p.values.getArray(4560, &elements, &m) && m > 0) {
            const double y0 = p.ymax + 18, y1 = y0 + 10;
            p.canvas.lineReal(p.xmin, y0, p.xmin, y1);
            p.canvas.lineReal(p.xmax, y0, p.xmax, y1);
            p.canvas.lineReal(p.xmin, y0 + 5, p.xmax, y0 + 5);
            // The entries cover half a turn, since a diameter is the same from both ends. With m =
            // 180, an azimuth of 3 pi/2 gives 270 and wraps to entry 90.
            const int index = ((RoundNearest(m * azimuth / M_PI) % m) + m) % m;
            const double d = static_cast<const double*>(elements)[index];
            char text[96];
            std::snprintf(text, sizeof text, "%.3f mm (%+.3f mm)", d, d - p.d9);
            const std::string t = text;
            p.text(RoundNearest((p.xmin + p.xmax - p.width(t)) / 2), RoundNearest(y1), t,
                   p.colourOf(d, p.d9, p.d10));
        }
    }
    DrawNearestAngle(p, azimuth, kPavilionFamilies, RoundNearest(p.ymin) - kLineStep, right);
    DrawNearestAngle(p, azimuth, kCrownFamilies, RoundNearest(p.ymax), right);
}

// ---- Facet labels ----

int MinimumLabelArea(int mode)
{
    switch (mode) {
    case 2:
    case 4:
        return 1280;
    case 3:
    case 5:
        return 2560;
    case 6:
        return 256;
    default:
        return 640;
    }
}

const char* LabelModeName(int mode)
{
    static const char* const names[] = {"Angle", "Angle & Azimuth", "Height", "Height & Azimuth", "Numberring"};
    // A null for other modes makes DrawTable leave out its "Facet info:" row.
    return mode >= 2 && mode <= 6 ? names[mode - 2] : nullptr;
}

// "name: value" for a known kind, the value alone otherwise.
std::string NamedValue(int32_t code, bool shortForm, const char* valueFormat, double value)
{
    std::string name;
    const bool known = FormatFacetName(&name, code, shortForm);
    // An unknown kind still passes its empty name to the %s, so one argument list fits both
    // formats. A known one gives, say, "P3: 41.20".
    return Format((std::string(known ? "%s: " : "%s") + valueFormat).c_str(), name.c_str(), value);
}

void DrawLines(OVERLAY_PASS& p, double px, double py, const std::vector<std::string>& lines)
{
    // Shifts the first line up by half the block's height, so the lines stand centred on the
    // point.
    const int h = p.font ? p.font->getHeight() : 0;
    int y = RoundNearest(py - static_cast<double>(lines.size()) * h / 2);
    for (const std::string& line : lines) {
        p.text(RoundNearest(px - p.width(line) / 2.0), y, line, p.normal);
        y += h;
    }
}

void DrawFacetLabels(OVERLAY_PASS& p, const POLYHEDRON& body, int mode)
{
    const void* codeElements = nullptr;
    int codeCount = 0;
    if (!p.values.getArray(MEASURED_FACET_CODES, &codeElements, &codeCount))
        codeCount = 0;
    const int32_t* codes = static_cast<const int32_t*>(codeElements);
    int32_t unused = 0;
    // Only the presence of these three values counts; what they hold is discarded. Without them
    // each facet gets its bare angle, and the mode plays no part.
    const bool labelled = p.values.getInt(4527, &unused) && p.values.getInt(4528, &unused) &&
                          p.values.getInt(4529, &unused);
    // The measurement frame's axis in model coordinates, for heights.
    const DEVORU axis = (~p.measurement.spin)(DEVORU(0, 0, 1));
    int32_t shape = 1;
    const bool hasShape = p.values.getInt(4531, &shape);
    double dh = 0;
    if (!p.values.getDouble(hasShape && shape == 1 ? 11 : 9, &dh) || !(std::fabs(dh) > 1e-6))
        dh = 1.0;
    // Turns a length in model units into a percentage of the chosen diameter: with scale 1 and dh
    // = 5, a height of 0.5 becomes 10. A missing or tiny dh was replaced by 1 above to keep this
    // division defined.
    const double heightFactor = p.measurement.scale * 100 / dh;
    const int minimum = labelled ? MinimumLabelArea(mode) : 1024;
    // Takes an area from model units to canvas units. The factor for foreshortening is applied per
    // facet below.
    const double scale2 = p.picture.scale * p.picture.scale * p.ax * p.ay;
    const int h = p.font ? p.font->getHeight() : 0;
    for (int i = 0; i < body.sideCount; ++i) {
        if (!body.sides[i].loop)
            continue;
        const DEVORU normal = body.sides[i].plane.normal;
        // The viewer looks along -x of the picture frame.
        const double facing = p.picture.spin(normal).x;
        // Facets turned 80 degrees or more from the viewer get no label, nor do those facing away.
        if (!(facing > std::cos(80 * M_PI / 180)))
            continue;
        // Area as it appears on the canvas: a facet of 2000 units with facing 0.5 counts as 1000
        // and misses a minimum of 1024.
        const double area = FacetArea(body, i) * facing * scale2;
        if (area < minimum)
            continue;
        DEVORU centre;
        if (!FacetCentroid(body, i, &centre))
            continue;
        double px = 0, py = 0;
        p.project(centre, &px, &py);
        const DEVORU turned = p.measurement.spin(normal);
        const double nz = std::fabs(turned.z);
        // Rounding can lift nz slightly above 1, where asin would give NaN.
        const double sideAngle = nz >= 1 ? 90 : std::asin(nz) * 180 / M_PI;
        // The facet's inclination to the measurement frame's horizontal plane: a horizontal facet
        // shows 0.00 and a vertical one 90.00. The small excess keeps the result above zero.
        const double shown = 90.000001 - sideAngle;
        if (!labelled) {
            const std::string t = Format("%.2f", shown);
            p.text(RoundNearest(px - p.width(t) / 2), RoundNearest(py - h / 2), t, p.normal);
            continue;
        }
        // The excess over the mode's minimum, not the area itself, decides below how much text a
        // facet gets.
        const double d = area - minimum;
        const int32_t code = i < codeCount && codes ? codes[i] : 0;
        double azimuth = std::atan2(turned.y, turned.x) * 180 / M_PI;
        // Values within 0.001 below zero are left alone, so rounding noise at 0 degrees does not
        // show as 360.
        if (azimuth < -0.001)
            azimuth += 360;
        double height = 0;
        // The facet's extent along the measurement axis, worked out just for the modes that print
        // it.
        if (mode == 4 || mode == 5) {
            const uint16_t* loop = body.sides[i].loop;
            const int n = SideLoopLength(loop);
            double low = INFINITY, high = -INFINITY;
            for (int k = 0; k < n; ++k) {
                const double v = body.vertices[loop[k]] | axis;
                low = std::min(low, v);
                high = std::max(high, v);
            }
            height = n > 0 ? (high - low) * heightFactor : 0;
        }
        std::vector<std::string> lines;
        std::string name;
        switch (mode) {
        case 2:
        case 4: {
            const char* value = mode == 2 ? "%.2f" : "%.2f%%";
            const double v = mode == 2 ? shown : height;
            // Mode 2 has a minimum of 1280, so an area of 3900 leaves 2620 and gets the long name
            // on a line of its own. An area of 3000 leaves 1720 and gets one line with the short
            // name.
            if (d > 2560) {
                if (FormatFacetName(&name, code, false))
                    lines.push_back(name);
                lines.push_back(Format(value, v));
            } else {
                lines.push_back(NamedValue(code, true, value, v));
            }
            break;
        }
        case 3:
        case 5:
            // In mode 3 the minimum is 2560: an area of 4000 leaves 1440, enough for the azimuth
            // line but not for the long name.
            lines.push_back(NamedValue(code, !(d > 3840), mode == 3 ? "%.2f" : "%.2f%%", mode == 3 ? shown : height));
            if (d > 1280)
                lines.push_back(Format("@%.2f", azimuth));
            break;
        default:
            break;
        }
        DrawLines(p, px, py, lines);
    }
}

// ---- Proportion table ----

void DrawReadoutRow(OVERLAY_PASS& p, int colour, int x, int y, const char* label, const char* t1, const char* t2,
                    const char* t3)
{
    // A null text leaves its column blank without moving the others.
    const char* texts[4] = {label, t1, t2, t3};
    const int offsets[4] = {0, 96, 144, 192};
    for (int i = 0; i < 4; ++i)
        if (texts[i])
            p.text(x + offsets[i], y, texts[i], colour);
}

// The given ones of three doubles in one row; false (nothing drawn) when
// none is given.
bool DrawValueRow(OVERLAY_PASS& p, int x, int y, const char* label, const char* format, int id1, int id2, int id3)
{
    std::string cells[3];
    bool given[3];
    const int ids[3] = {id1, id2, id3};
    for (int i = 0; i < 3; ++i) {
        double v = 0;
        // Id 0 marks a column that this row does not offer.
        given[i] = ids[i] != 0 && p.number(ids[i], &v);
        if (given[i])
            cells[i] = Format(format, v);
    }
    if (!given[0] && !given[1] && !given[2])
        return false;
    DrawReadoutRow(p, p.normal, x, y, label, given[0] ? cells[0].c_str() : nullptr,
                   given[1] ? cells[1].c_str() : nullptr, given[2] ? cells[2].c_str() : nullptr);
    return true;
}

// A row of text1 and text3 from two doubles, when either is given.
bool DrawPairRow(OVERLAY_PASS& p, int x, int y, const char* label, int id1, const char* format1, int id3,
                 const char* format3)
{
    double a = 0, b = 0;
    const bool hasA = p.number(id1, &a), hasB = p.number(id3, &b);
    if (!hasA && !hasB)
        return false;
    const std::string t1 = hasA ? Format(format1, a) : std::string(), t3 = hasB ? Format(format3, b) : std::string();
    DrawReadoutRow(p, p.normal, x, y, label, hasA ? t1.c_str() : nullptr, nullptr, hasB ? t3.c_str() : nullptr);
    return true;
}

void DrawTable(OVERLAY_PASS& p, SCENE_PANEL* scene, int mode)
{
    int x1 = 10, y1 = 10, x2 = 518, y2 = 10;
    Gr_box* box = nullptr;
    if (scene && scene->getValue(61, PROPERTY_POINTER, &box) == 0 && box) {
        x1 = box->left + 10;
        y1 = box->top + 10;
        // The second column keeps its distance from the right edge but never starts nearer than
        // 274 to the left one, which would run it into the first. A box from 0 to 800 gives 553,
        // one from 0 to 400 gives 274 and not 153.
        x2 = std::max(box->right - 247, box->left + 274);
        y2 = box->top + 10;
    }
    int32_t shape = 0;
    if (!p.values.getInt(4531, &shape))
        shape = 0;
    int y = y1;
    // Here and below, y advances only after a row was drawn, so missing values leave no gaps.
    if (DrawPairRow(p, x1, y, "Model mass, ct", 4087, "%.2f", 4088, "%.4f"))
        y += kLineStep;
    if (DrawPairRow(p, x1, y, "Total height", 5, "%.3f mm", 6, "%.1f%%"))
        y += kLineStep;
    {
        double a = 0, b = 0, c = 0;
        // These shapes show values 9 and 10 and their ratio; the others show three separate
        // values. An unread shape is 0 and belongs to the others.
        const bool round = shape == 1 || shape == 4 || shape == 5 || shape == 6;
        std::string t[3];
        bool drawn = false;
        if (round && p.number(9, &a) && p.number(10, &b)) {
            t[0] = Format("%.3f", a);
            t[1] = Format("%.3f", b);
            t[2] = Format("%.3f", std::fabs(a) > 1e-6 ? b / a : 0.0);
            drawn = true;
        } else if (!round && p.number(9, &a) && p.number(18, &b) && p.number(14, &c)) {
            t[0] = Format("%.3f", a);
            t[1] = Format("%.3f", b);
            t[2] = Format("%.3f", c);
            drawn = true;
        }
        if (drawn) {
            DrawReadoutRow(p, p.normal, x1, y, "Width, Length", t[0].c_str(), t[1].c_str(), t[2].c_str());
            y += kLineStep;
        }
    }
    DrawReadoutRow(p, p.normal, x1, y, nullptr, "Avg", "Min", "Max");
    y += kLineStep;
    // The average is offered for shape 1 only; other shapes leave that cell blank.
    if (DrawValueRow(p, x1, y, "Diameter, mm", "%.3f", shape == 1 ? 11 : 0, 9, 10))
        y += kLineStep;
    if (DrawValueRow(p, x1, y, "Table, %", "%.1f", 1159, 1157, 1158))
        y += kLineStep;
    DrawValueRow(p, x1, y, "Besel, %", "%.1f", 1051, 1049, 1050);

    y = y2;
    struct ROW {
        const char* label;
        const char* format;
        int average, smallest, largest;
    };
    static const ROW rows[] = {{"Pavilion, \xB0", "%.2f", 131, 129, 130}, {"Pavilion, %", "%.1f", 55, 53, 54},
                               {"Crown, \xB0", "%.2f", 555, 553, 554},    {"Crown, %", "%.1f", 479, 477, 478},
                               {"Culet, %", "%.1f", 4124, 4122, 4123}};
    for (const ROW& row : rows)
        if (DrawValueRow(p, x2, y, row.label, row.format, row.average, row.smallest, row.largest))
            y += kLineStep;
    if (DrawPairRow(p, x2, y, "Spread", 4146, "%.2f ct", 4147, "%.2f %%"))
        y += kLineStep;
    int32_t extra = 0;
    if (p.values.getInt(4141, &extra)) {
        char text[32];
        if (extra != 0)
            std::snprintf(text, sizeof text, "Yes (%i)", static_cast<int>(extra));
        else
            std::snprintf(text, sizeof text, "No");
        DrawReadoutRow(p, p.normal, x2, y, "Extra Facet / Nat", nullptr, text, nullptr);
        y += kLineStep;
    }
    if (const char* name = LabelModeName(mode))
        DrawReadoutRow(p, p.normal, x2, y, "Facet info:", name, nullptr, nullptr);
}

SCENE_OBJECT* NewMeasurementSceneObject()
{
    return new MeasurementSceneObject;
}

int AcceptsScanLink(const OBJECT* object)
{
    return IsPolishedScanLink(object) ? 1 : 0;
}

}  // namespace

MeasurementSceneObject::MeasurementSceneObject() : drawer_(*this) {}

MeasurementSceneObject::~MeasurementSceneObject() = default;

SCENE_DRAWER* MeasurementSceneObject::drawer(SCENE_DRAWER*)
{
    return &drawer_;
}

void MeasurementSceneObject::syncState()
{
    drawerFlags_ |= 1;
    setActive(true);
}

// The owner is told to drop the drawer first: drawer_ is a member, and the base release may end
// this object's life.
void MeasurementSceneObject::release()
{
    notifyOwner(&drawer_, SCENE_OWNER_INACTIVE);
    PLAIN_SCENE_OBJECT::release();
}

int MeasurementSceneObject::stateFlags() const
{
    return isShown() ? 3 : 1;
}

void MeasurementSceneObject::setActive(bool on)
{
    notifyOwner(&drawer_, on ? kOwnerAddDrawer : SCENE_OWNER_INACTIVE);
    notifyOwner(nullptr, SCENE_OWNER_STATE);
}

// Bit 0 says that bit 1 carries a new setting: 3 switches on, 1 switches off, and 0 or 2 changes
// nothing. stateFlags returns its answer in the same form.
void MeasurementSceneObject::setState(int bits)
{
    if (bits & 1)
        drawerFlags_ = (drawerFlags_ & ~1u) | ((bits >> 1) & 1u);
}

void MeasurementSceneObject::DRAWER::draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c,
                                          double d)
{
    BASIS placement;
    // Copies the CONFORM part only; whatever else BASIS holds keeps its default.
    static_cast<CONFORM&>(placement) = view;
    // Here a and b are converted to pixel lengths, the form that the shared draw takes and turns
    // into scales for the pass.
    owner_.draw(canvas, placement, 256.0 * InversePixelLength(a), 256.0 * InversePixelLength(b), c, d);
}

void MeasurementSceneObject::DRAWER::drawScaled(CANVAS& canvas, const BASIS& placement, double pixelLengthX,
                                                double pixelLengthY, double centreX, double centreY,
                                                const DRAW_SCALE*)
{
    owner_.draw(canvas, placement, pixelLengthX, pixelLengthY, centreX, centreY);
}

void MeasurementSceneObject::draw(CANVAS& canvas, const BASIS& scenePlacement, double pixelLengthX,
                                  double pixelLengthY, double centreX, double centreY)
{
    if (!isShown() || !IsPolishedScanLink(shown))
        return;
    auto* link = static_cast<POLISHED_SCAN_LINK*>(shown);
    FIGURE_ENTRY* figure = link->getFigure();
    MeasuredValues* values = link->getMeasuredValues();
    // getMeasuredValues has already added a reference, so this early exit has to give it back as
    // well.
    if (!figure || !values || !figure->placed || !figure->placed->polyhedron) {
        if (values)
            values->release();
        return;
    }
    BASIS figurePlacement;
    figure->getBasis(figurePlacement);
    const BASIS stone = StonePlacementFromParameters(values);
    // Both placements start from model coordinates: the figure's own placement acts first, then
    // the scene's for the picture or the stone's for the measurement frame.
    OVERLAY_PASS p{canvas, *values, GetDefaultFont(), scenePlacement >> figurePlacement, stone >> figurePlacement,
                   256.0 * InversePixelLength(pixelLengthX), 256.0 * InversePixelLength(pixelLengthY), centreX,
                   centreY};
    const POLYHEDRON& body = *figure->placed->polyhedron;
    for (int i = 0; i < body.vertexCount; ++i) {
        double x = 0, y = 0;
        p.project(body.vertices[i], &x, &y);
        p.xmin = std::min(p.xmin, x);
        p.xmax = std::max(p.xmax, x);
        p.ymin = std::min(p.ymin, y);
        p.ymax = std::max(p.ymax, y);
        const double z = p.measurement(body.vertices[i]).z;
        p.zmin = std::min(p.zmin, z);
        p.zmax = std::max(p.zmax, z);
    }
    p.normal = GetMeasurementColour(0);
    p.minimum = GetMeasurementColour(1);
    p.maximum = GetMeasurementColour(2);
    canvas.setColor(p.normal, CANVAS_SET);
    p.d11 = Diameter(*values, 11, 1.0);
    p.d9 = Diameter(*values, 9, p.d11);
    p.d10 = Diameter(*values, 10, p.d11);
    int32_t shape = 1;
    if (!values->getInt(4531, &shape))
        shape = 1;
    p.percent = 100 / (shape == 1 ? p.d11 : p.d9);

    if (body.vertexCount > 0) {
        // Rotation from the measurement frame to the picture frame: the stone's turn undone, then
        // the scene's applied.
        SPIN q = scenePlacement.spin * ~stone.spin;
        const double w = q.w, x = q.x, y = q.y, z = q.z;
        // This is the z-z element of the rotation matrix, the cosine of the tilt between the two
        // vertical axes. The side read-outs make sense for an upright stone only, so they are left
        // out from 45 degrees of tilt on.
        if (w * w + z * z - x * x - y * y > std::cos(M_PI / 4)) {
            // The measurement azimuth that appears at the picture's right. Without any turn w is 1
            // and the rest 0, so atan2(1, 0) gives pi/2 and the azimuth is pi/2 too: the +y
            // direction, which project puts on the right.
            double azimuth = M_PI - std::atan2(w * w + y * y - x * x - z * z, 2 * (x * y - w * z));
            while (azimuth < 0)
                azimuth += 2 * M_PI;
            while (azimuth >= 2 * M_PI)
                azimuth -= 2 * M_PI;
            DrawSide(p, azimuth, true);
            // The left side shows the opposite direction, half a turn on.
            azimuth += M_PI;
            if (azimuth >= 2 * M_PI)
                azimuth -= 2 * M_PI;
            DrawSide(p, azimuth, false);
        }
    }
    const int mode = link->getFacetLabelMode();
    DrawFacetLabels(p, body, mode);
    DrawTable(p, getScene(), mode);
    // Given back only now, because the pass refers to these values throughout the drawing.
    values->release();
}

void RegisterMeasurementSceneObject()
{
    RegisterSceneObjectFactory(&NewMeasurementSceneObject, MEASUREMENT_OVERLAY_KIND, &AcceptsScanLink);
}
