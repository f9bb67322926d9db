// Draws the tuning wizard's step pictures (182 x 248, the engine palette):
// the caliber, cylinder, pyramid or brilliant each step asks for on the
// holder, with the frame and lines the step places in its scene.
// Usage: make_wizard_pictures <Wizard folder>.

#include "mainlib/Bitmap8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 182;
constexpr int kHeight = 248;
// The holder's top row and the stage's axis column.
constexpr int kHolderTop = 196;
constexpr int kAxis = kWidth / 2;

// Palette indexes, not RGB values. MakeInks fills this struct by position, so a field added or
// moved here needs the same change in its initialiser list.
struct Inks {
    int ground, holder, edge, stone, facet, green, yellow, blue, red, frame, text;
};

// Each colour is looked up as the nearest entry of the engine palette, so two inks may end up as
// the same index. Green and frame ask for the same colour but stay separate fields, so one can
// change without the other.
Inks MakeInks()
{
    return {NearestPaletteIndex(232, 236, 240), NearestPaletteIndex(120, 120, 128), NearestPaletteIndex(40, 40, 48),
            NearestPaletteIndex(72, 88, 120),   NearestPaletteIndex(160, 176, 200), NearestPaletteIndex(0, 170, 0),
            NearestPaletteIndex(255, 255, 0),   NearestPaletteIndex(0, 0, 255),     NearestPaletteIndex(170, 0, 0),
            NearestPaletteIndex(0, 170, 0),     NearestPaletteIndex(0, 0, 0)};
}

// A kWidth by kHeight picture of one palette index per pixel, stored row by row with y growing
// downwards. Later drawing covers earlier drawing, so the order of calls decides what is in front.
// The shapes all end in dot, which does the clipping.
class Canvas {
public:
    explicit Canvas(int ground) : pixels_(size_t(kWidth) * kHeight, static_cast<unsigned char>(ground)) {}

    // Pixels outside the picture are dropped, so callers may draw shapes that run over the border
    // without checking.
    void dot(int x, int y, int ink)
    {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
            pixels_[size_t(y) * kWidth + x] = static_cast<unsigned char>(ink);
    }
    // Both corners are included and may come in either order: x from 56 to 126 fills 71 columns.
    void box(int x0, int y0, int x1, int y1, int ink)
    {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
                dot(x, y, ink);
    }
    // A line of the given width; with dash > 0, dash pixels on, dash off.
    void line(double x0, double y0, double x1, double y1, int ink, int width = 1, int dash = 0)
    {
        // With the length rounded up, neighbouring steps lie at most one pixel apart, so the line
        // has no gaps. From (0, 0) to (3, 4) it takes 5 steps and 6 stamps. The minimum of 1 keeps
        // the division by steps valid when both ends coincide.
        const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(x1 - x0, y1 - y0))));
        for (int i = 0; i <= steps; ++i) {
            // Dashes are counted in steps along the line: with dash 4, steps 0 to 3 are drawn, 4
            // to 7 skipped, 8 to 11 drawn.
            if (dash > 0 && (i / dash) % 2)
                continue;
            const double t = double(i) / steps;
            const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
            const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
            // A square stamp of width pixels a side. An even width leans up and left: width 2 at
            // row 196 covers rows 195 and 196, while width 3 covers 195 to 197.
            box(x - width / 2, y - width / 2, x - width / 2 + width - 1, y - width / 2 + width - 1, ink);
        }
    }
    void outline(int x0, int y0, int x1, int y1, int ink, int dash = 0)
    {
        // The sides run head to tail round the rectangle. The dash count starts afresh in each
        // call to line, so every side begins with a drawn dash at its corner.
        line(x0, y0, x1, y0, ink, 1, dash);
        line(x1, y0, x1, y1, ink, 1, dash);
        line(x1, y1, x0, y1, ink, 1, dash);
        line(x0, y1, x0, y0, ink, 1, dash);
    }
    // The polygon's inside (even-odd over pixel centres), then its edges.
    void polygon(const std::vector<std::pair<double, double>>& p, int fill, int edge)
    {
        // Each row is sampled at its centre, y + 0.5. For the pyramid's row 137 the slanted sides
        // cut at about 61.26 and 120.74, so pixels 61 to 120 are filled.
        for (int y = 0; y < kHeight; ++y) {
            std::vector<double> cuts;
            for (size_t i = 0; i < p.size(); ++i) {
                const auto& a = p[i];
                const auto& b = p[(i + 1) % p.size()];
                // One end is tested as at or above the row centre, the other as below it. A corner
                // exactly on the centre is therefore not counted twice, and a level edge is
                // skipped, which also keeps the division below from being by zero. A closed
                // outline thus gives an even number of cuts.
                if ((a.second <= y + 0.5) != (b.second <= y + 0.5))
                    cuts.push_back(a.first + (y + 0.5 - a.second) * (b.first - a.first) / (b.second - a.second));
            }
            std::sort(cuts.begin(), cuts.end());
            // Sorted cuts pair up as entry and exit, so the spans between pairs stay unfilled. A
            // pixel belongs to the span when its centre, x + 0.5, lies between the two cuts, ends
            // included.
            for (size_t i = 0; i + 1 < cuts.size(); i += 2)
                for (int x = static_cast<int>(std::ceil(cuts[i] - 0.5)); x + 0.5 <= cuts[i + 1]; ++x)
                    dot(x, y, fill);
        }
        // The edges come after the fill so that it can't cover them; the modulo joins the last
        // corner to the first.
        for (size_t i = 0; i < p.size(); ++i)
            line(p[i].first, p[i].second, p[(i + 1) % p.size()].first, p[(i + 1) % p.size()].second, edge);
    }
    // Drawn as a polygon of 48 corners, 7.5 degrees apart; rx and ry are half-axes. The closing
    // edge comes from polygon, so the first corner is not repeated.
    void ellipse(double cx, double cy, double rx, double ry, int fill, int edge)
    {
        std::vector<std::pair<double, double>> p;
        for (int k = 0; k < 48; ++k)
            p.push_back({cx + rx * std::cos(k * M_PI / 24), cy + ry * std::sin(k * M_PI / 24)});
        polygon(p, fill, edge);
    }
    // A double-headed arrow between two points.
    void measure(double x0, double y0, double x1, double y1, int ink)
    {
        line(x0, y0, x1, y1, ink);
        // (ux, uy) is the unit vector from the first point to the second. The points must differ,
        // because their distance is the divisor.
        const double l = std::hypot(x1 - x0, y1 - y0), ux = (x1 - x0) / l, uy = (y1 - y0) / l;
        for (int end = 0; end < 2; ++end) {
            // The sign s turns the barbs inwards at both ends. For a level arrow from x = 21 to
            // 161 on row 136, they end at x = 26 and x = 156, on rows 133 and 139.
            const double x = end ? x1 : x0, y = end ? y1 : y0, s = end ? -1 : 1;
            line(x, y, x + s * 5 * ux - 3 * uy, y + s * 5 * uy + 3 * ux, ink);
            line(x, y, x + s * 5 * ux + 3 * uy, y + s * 5 * uy - 3 * ux, ink);
        }
    }
    // An arc about (cx, cy) from angle a0 to a1 (radians, y down) with an
    // arrow head at its end.
    void turn(double cx, double cy, double r, double a0, double a1, int ink)
    {
        // With y down, growing angles turn clockwise on the screen and -pi/2 points straight up.
        // From -2.6 to -0.5 the arc therefore passes over the top from left to right.
        double px = cx + r * std::cos(a0), py = cy + r * std::sin(a0);
        for (int k = 1; k <= 32; ++k) {
            const double a = a0 + (a1 - a0) * k / 32;
            const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
            line(px, py, x, y, ink, 2);
            px = x, py = y;
        }
        // (tx, ty) is the unit tangent at a1 in the direction of travel; s reverses it for an arc
        // with falling angles. The loop has left (px, py) at a1, so the head's tip sits on the
        // arc's end, its barbs going 7 pixels back and 4 to either side.
        const double s = a1 > a0 ? 1 : -1, tx = -std::sin(a1) * s, ty = std::cos(a1) * s;
        line(px, py, px - 7 * tx - 4 * ty, py - 7 * ty + 4 * tx, ink, 2);
        line(px, py, px - 7 * tx + 4 * ty, py - 7 * ty - 4 * tx, ink, 2);
    }
    bool write(const std::string& file) const
    {
        // Only a return value of 1 counts as written.
        return WriteBitmap8(pixels_.data(), nullptr, file.c_str(), kWidth, kHeight, nullptr, 0) == 1;
    }

private:
    std::vector<unsigned char> pixels_;
};

// The holder: a column under the stage's axis with its top edge.
void Holder(Canvas& c, const Inks& k)
{
    c.box(kAxis - 24, kHolderTop, kAxis + 24, kHeight - 12, k.holder);
    // Two pixels thick, this edge covers rows 195 and 196, and 195 is also the bottom row of the
    // stones' boxes. The pictures draw the stone before the holder so that the edge stays visible.
    c.line(kAxis - 24, kHolderTop, kAxis + 24, kHolderTop, k.edge, 2);
}

// A standing cylinder of the width and height on the holder.
void StandingCylinder(Canvas& c, const Inks& k, int width, int height)
{
    const int top = kHolderTop - height;
    c.box(kAxis - width / 2, top, kAxis + width / 2, kHolderTop - 1, k.stone);
    // The cap is centred on the body's top row, so it rises 5 rows above the given height.
    c.ellipse(kAxis, top, width / 2.0, 5, k.facet, k.edge);
}

// The zoom caliber: three cylinders on one another, the largest below.
void Caliber(Canvas& c, const Inks& k)
{
    // Full widths, bottom step first, each step 36 rows high: rows 160 to 195, 124 to 159 and 88
    // to 123. The size arrows and yellow lines in the pictures below repeat these numbers and must
    // be changed with them.
    const int widths[3] = {70, 48, 26};
    int bottom = kHolderTop;
    for (int w : widths) {
        c.box(kAxis - w / 2, bottom - 36, kAxis + w / 2, bottom - 1, k.stone);
        c.line(kAxis - w / 2, bottom - 36, kAxis + w / 2, bottom - 36, k.facet, 2);
        bottom -= 36;
    }
}

// The cylinder lying across the holder: a rectangle seen from its side.
void LyingCylinder(Canvas& c, const Inks& k)
{
    c.box(kAxis - 70, kHolderTop - 44, kAxis + 70, kHolderTop - 1, k.stone);
    // The end face is centred on the body's right side, x = 161, so it sticks out 6 pixels beyond
    // it.
    c.ellipse(kAxis + 70, kHolderTop - 22, 6, 22, k.facet, k.edge);
}

void Pyramid(Canvas& c, const Inks& k)
{
    // The sides rise 116 rows over 60 columns, about 1.1 radians; the arc of the angle picture
    // ends at that slope.
    c.polygon({{kAxis - 60.0, double(kHolderTop)}, {kAxis + 60.0, double(kHolderTop)}, {double(kAxis), 80.0}},
              k.stone, k.edge);
}

// A brilliant table down on the holder: crown below, pavilion above.
void Brilliant(Canvas& c, const Inks& k)
{
    // The table is at row 196 and the pavilion's tip at 86. The girdle band spans rows 162 to 166,
    // and the green line drawn at row 164 runs through its middle.
    const double girdle = kHolderTop - 30.0;
    c.polygon({{kAxis - 34.0, double(kHolderTop)},
               {kAxis + 34.0, double(kHolderTop)},
               {kAxis + 60.0, girdle},
               {kAxis + 60.0, girdle - 4},
               {double(kAxis), girdle - 80},
               {kAxis - 60.0, girdle - 4},
               {kAxis - 60.0, girdle}},
              k.stone, k.edge);
    c.line(kAxis - 60, girdle, kAxis + 60, girdle, k.facet);
    c.line(kAxis - 34, kHolderTop, kAxis - 60, girdle, k.facet);
}

// The dotted line just above the holder that the step places.
void HolderLine(Canvas& c, const Inks& k) { c.line(8, kHolderTop - 4, kWidth - 9, kHolderTop - 4, k.red, 1, 4); }
// The green line at the stone's widest row.
void GreenLine(Canvas& c, const Inks& k, int row) { c.line(8, row, kWidth - 9, row, k.green, 2); }
// The two yellow lines left and right of the stone.
void YellowLines(Canvas& c, const Inks& k, int half)
{
    // The lines stop two rows above the holder's top. A half of 35 puts them at x = 56 and 126,
    // the sides of the caliber's largest step.
    c.line(kAxis - half, 20, kAxis - half, kHolderTop - 2, k.yellow, 2);
    c.line(kAxis + half, 20, kAxis + half, kHolderTop - 2, k.yellow, 2);
}
// The photo frame the step scans in.
void ScanFrame(Canvas& c, const Inks& k) { c.outline(12, 12, kWidth - 13, kHolderTop + 20, k.frame, 3); }
// A sketch of the camera looking from the left.
void Camera(Canvas& c, const Inks& k, int y)
{
    // The body spans x = 6 to 26; the lens widens from there to x = 36, facing the stage's axis.
    c.box(6, y - 8, 26, y + 8, k.edge);
    c.polygon({{26.0, y - 4.0}, {36.0, y - 8.0}, {36.0, y + 8.0}, {26.0, y + 4.0}}, k.edge, k.edge);
}

struct Picture {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything: whatever they
    // draw with comes through the canvas, the inks or the constants above.
    void (*draw)(Canvas& c, const Inks& k);
};

const Picture kPictures[] = {
    {"2DTransformImage.bmp",
     [](Canvas& c, const Inks& k) {
         c.box(20, 24, kWidth - 21, kHolderTop - 8, k.facet);
         for (int y = 36; y < kHolderTop - 12; y += 16)
             for (int x = 32; x < kWidth - 24; x += 16)
                 c.ellipse(x, y, 3, 3, k.edge, k.edge);
         Holder(c, k);
     }},
    {"BackgroundImage.bmp",
     [](Canvas& c, const Inks& k) {
         Holder(c, k);
         ScanFrame(c, k);
         // An empty scene: nothing on the holder.
         c.line(40, 60, kWidth - 41, kHolderTop - 30, k.red, 2);
         // With the line before it this crosses out the space above the holder.
         c.line(kWidth - 41, 60, 40, kHolderTop - 30, k.red, 2);
     }},
    {"CameraRotateFrameScanImage.bmp",
     [](Canvas& c, const Inks& k) {
         Caliber(c, k);
         Holder(c, k);
         // The dashed line climbs 10 rows across the picture, a tilt of just under 4 degrees
         // against the level green line.
         c.line(14, 90, kWidth - 15, 80, k.frame, 2, 5);
         GreenLine(c, k, 88);
         ScanFrame(c, k);
     }},
    {"CameraRotateImage.bmp",
     [](Canvas& c, const Inks& k) {
         Caliber(c, k);
         Holder(c, k);
         Camera(c, k, 40);
         c.turn(kAxis, 40, 26, -2.6, -0.5, k.blue);
     }},
    {"CylinderImage.bmp",
     [](Canvas& c, const Inks& k) {
         StandingCylinder(c, k, 64, 100);
         Holder(c, k);
     }},
    {"DiamondDashedContourImage.bmp",
     [](Canvas& c, const Inks& k) {
         Brilliant(c, k);
         Holder(c, k);
         c.outline(kAxis - 66, 76, kAxis + 66, kHolderTop - 6, k.red, 4);
         HolderLine(c, k);
     }},
    {"DiamondGreenDashedImage.bmp",
     [](Canvas& c, const Inks& k) {
         Brilliant(c, k);
         Holder(c, k);
         GreenLine(c, k, kHolderTop - 32);
         HolderLine(c, k);
     }},
    {"DiamondImage.bmp",
     [](Canvas& c, const Inks& k) {
         Brilliant(c, k);
         Holder(c, k);
     }},
    {"DyDxCylinderImage.bmp",
     [](Canvas& c, const Inks& k) {
         LyingCylinder(c, k);
         Holder(c, k);
     }},
    {"DyDxCylinderSizeImage.bmp",
     [](Canvas& c, const Inks& k) {
         LyingCylinder(c, k);
         Holder(c, k);
         c.measure(kAxis - 70, kHolderTop - 60, kAxis + 70, kHolderTop - 60, k.text);
         // This upright arrow stands at x = 7, left of the cylinder's body, which begins at x =
         // 21, and spans the body's rows 152 to 195.
         c.measure(kAxis - 84, kHolderTop - 44, kAxis - 84, kHolderTop - 1, k.text);
     }},
    {"DyDxCylinderYellowImage.bmp",
     [](Canvas& c, const Inks& k) {
         LyingCylinder(c, k);
         Holder(c, k);
         c.line(8, kHolderTop - 44, kWidth - 9, kHolderTop - 44, k.yellow, 2);
         c.line(8, kHolderTop - 2, kWidth - 9, kHolderTop - 2, k.yellow, 2);
     }},
    {"ExpressTuneImage.bmp",
     [](Canvas& c, const Inks& k) {
         StandingCylinder(c, k, 64, 100);
         Holder(c, k);
         c.measure(kAxis - 32, kHolderTop - 116, kAxis + 32, kHolderTop - 116, k.text);
     }},
    {"I4Description.bmp",
     [](Canvas& c, const Inks& k) {
         for (int i = 0; i < 4; ++i) {
             // The outlines are 36 pixels wide at most and 40 apart, which leaves a small gap
             // between neighbours.
             const double x = 30 + i * 40.0, y = 120;
             c.polygon({{x - 14, y}, {x + 14, y}, {x + 18, y - 10}, {x, y - 30}, {x - 18, y - 10}}, k.stone,
                       k.edge);
         }
         c.measure(20, 150, kWidth - 21, 150, k.blue);
     }},
    {"I4Models.bmp",
     [](Canvas& c, const Inks& k) {
         for (int i = 0; i < 4; ++i) {
             // The remainder picks the column and the quotient the row: i = 3 lands at (96, 130).
             // The ellipses shrink with i, from half-axes 22 and 30 to 13 and 24.
             const int x0 = 16 + (i % 2) * 80, y0 = 30 + (i / 2) * 100;
             c.outline(x0, y0, x0 + 70, y0 + 90, k.edge);
             c.ellipse(x0 + 35, y0 + 45, 22 - 3 * i, 30 - 2 * i, k.facet, k.stone);
         }
     }},
    {"PyramidAngleImage.bmp",
     [](Canvas& c, const Inks& k) {
         Pyramid(c, k);
         Holder(c, k);
         // The arc's centre is the pyramid's left base corner. Falling angles turn it
         // anticlockwise, from the base up to the side.
         c.turn(kAxis - 60, kHolderTop, 34, -0.02, -1.1, k.blue);
     }},
    {"PyramidDashedContourImage.bmp",
     [](Canvas& c, const Inks& k) {
         Pyramid(c, k);
         Holder(c, k);
         c.outline(kAxis - 66, 74, kAxis + 66, kHolderTop - 6, k.red, 4);
         HolderLine(c, k);
     }},
    {"PyramidGreenDashedImage.bmp",
     [](Canvas& c, const Inks& k) {
         Pyramid(c, k);
         Holder(c, k);
         GreenLine(c, k, 110);
         HolderLine(c, k);
     }},
    {"PyramidImage.bmp",
     [](Canvas& c, const Inks& k) {
         Pyramid(c, k);
         Holder(c, k);
     }},
    {"TuneHolderBlueImage.bmp",
     [](Canvas& c, const Inks& k) {
         Holder(c, k);
         c.line(8, kHolderTop, kWidth - 9, kHolderTop, k.blue, 3);
         c.outline(kAxis - 40, kHolderTop - 14, kAxis + 40, kHolderTop + 14, k.blue, 3);
     }},
    {"ZoomCaliberImage.bmp",
     [](Canvas& c, const Inks& k) {
         Caliber(c, k);
         Holder(c, k);
     }},
    {"ZoomCaliberSizeImage.bmp",
     [](Canvas& c, const Inks& k) {
         Caliber(c, k);
         Holder(c, k);
         // The three arrows sit at the middle rows of the caliber's steps, and their half-lengths
         // are half the step widths.
         c.measure(kAxis - 35, kHolderTop - 18, kAxis + 35, kHolderTop - 18, k.yellow);
         c.measure(kAxis - 24, kHolderTop - 54, kAxis + 24, kHolderTop - 54, k.yellow);
         c.measure(kAxis - 13, kHolderTop - 90, kAxis + 13, kHolderTop - 90, k.yellow);
     }},
    {"ZoomFlipLoadFrameImage.bmp",
     [](Canvas& c, const Inks& k) {
         Caliber(c, k);
         Holder(c, k);
         ScanFrame(c, k);
         c.turn(kAxis, 50, 30, -2.8, -0.3, k.blue);
         // Both arcs run clockwise, one over the top and one under the bottom, and together read
         // as a full turn.
         c.turn(kAxis, 50, 30, 0.3, 2.8, k.blue);
     }},
    {"ZoomFrameScanImage.bmp",
     [](Canvas& c, const Inks& k) {
         Caliber(c, k);
         Holder(c, k);
         ScanFrame(c, k);
         YellowLines(c, k, 35);
         GreenLine(c, k, kHolderTop - 18);
     }},
    {"ZoomNumberOfImage.bmp",
     [](Canvas& c, const Inks& k) {
         // A stack of photos of the caliber.
         for (int i = 3; i >= 0; --i) {
             const int x0 = 20 + 10 * i, y0 = 30 + 10 * i;
             // The stack is drawn from the rearmost photo, i = 3, to the front one. Filling with
             // the ground ink first hides what the photos behind have in this area.
             c.box(x0, y0, x0 + 120, y0 + 150, k.ground);
             c.outline(x0, y0, x0 + 120, y0 + 150, k.edge);
             c.box(x0 + 45, y0 + 40, x0 + 75, y0 + 130, k.stone);
         }
     }},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_wizard_pictures <Wizard folder>\n");
        return 2;
    }
    const Inks inks = MakeInks();
    for (const Picture& p : kPictures) {
        // A new canvas for each picture starts from plain ground, so nothing carries over from the
        // one before.
        Canvas canvas(inks.ground);
        p.draw(canvas, inks);
        const std::string file = std::string(argv[1]) + "/" + p.name;
        // The first failure ends the run with 1; pictures written before it stay in the folder. A
        // wrong argument count gives 2 instead.
        if (!canvas.write(file)) {
            std::fprintf(stderr, "make_wizard_pictures: %s not written\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
