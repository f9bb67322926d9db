/*
 * Draws a faceted stone as one layered SVG document and writes it through an atomic file.
 * WriteCuttingDocumentation turns the model to its base orientation, derives page scale and shift,
 * and hands them to Drawing, whose constructor sorts the sides into facet classes by inclination.
 * Drawing::draw then emits the sheets in order, each building a View that tells which sides face
 * the reader and where points land. Outlines are written in y', z' and flipped by a group
 * transform, while labels and dimensions use page coordinates directly. The sheets share attribute
 * sets, and draw changes one midway, so the order of calls matters.
 */
#include "Diamond/CuttingDocumentation.h"

#include "Diamond/SvgWriter.h"
#include "document/DiamondPrice.h"
#include "document/Project.h"
#include "glue_vc/Print.h"
#include "mainlib/Format.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <numbers>

namespace {

// Least cosine for a side to count as facing the viewer, so that a side seen edge-on, whose cosine
// is 0 up to rounding, is left out.
constexpr double kFacing = 1e-8;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The loop of side s without its closing repeat.
std::vector<int> SideLoop(const POLYHEDRON& p, int s)
{
    // A stored loop ends by repeating its first index: 4, 7, 9, 4 yields 4, 7, 9. An index outside
    // the vertex table also ends it, and the bound on k stops a loop that never closes. A null
    // loop yields an empty list.
    std::vector<int> loop;
    const uint16_t* l = p.sides[s].loop;
    if (!l)
        return loop;
    for (int k = 0; k <= p.vertexCount; ++k) {
        if (k > 0 && l[k] == l[0])
            break;
        if (l[k] >= p.vertexCount)
            break;
        loop.push_back(l[k]);
    }
    return loop;
}

// Smallest and largest vertex component along a direction over some sides
// (or all vertices when sides is null).
struct Span {
    // Starts inverted, so the first add sets both ends and a span without values stays infinite.
    // Drawing::level passes that infinity on, and dimension and angleMarks test for it.
    double lo = HUGE_VAL;
    double hi = -HUGE_VAL;
    bool empty() const { return lo > hi; }
    void add(double v)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

// The | operator is the dot product, so this measures the model along a direction given in stone
// coordinates without rotating any vertex.
Span VertexSpan(const POLYHEDRON& p, const DEVORU& direction)
{
    Span s;
    for (int i = 0; i < p.vertexCount; ++i)
        s.add(p.vertices[i] | direction);
    return s;
}

Span SidesSpan(const POLYHEDRON& p, const std::vector<int>& sides, const DEVORU& direction)
{
    Span s;
    for (int side : sides)
        for (int v : SideLoop(p, side))
            s.add(p.vertices[v] | direction);
    return s;
}

// One view: the rotation after the base orientation and the page scale.
struct View {
    SPIN spin;
    SIMILARITY projection;
    DEVORU toward;  // stone direction shown toward the viewer (+x')
    DEVORU right;   // +y', page right
    DEVORU up;      // +z', page up

    View(const SPIN& s, double scale, const DEVORU& shift)
        : spin(s), projection(CONFORM(s, shift, scale))
    {
        // The inverse rotation carries the three page axes back into the stone's frame. Normals
        // and vertices can then be tested against them as stored, without being rotated
        // themselves.
        const SPIN back = ~s;
        toward = back(DEVORU(1, 0, 0));
        right = back(DEVORU(0, 1, 0));
        up = back(DEVORU(0, 0, 1));
    }
    // Page point of a model point (y' right, 200 - z' down).
    void page(const DEVORU& p, double& x, double& y) const
    {
        // Gives the same point as the root transform gives an outline: y' = 30, z' = 50 lands at x
        // 30, y 150. Labels need this form, since text inside the flipped group would come out
        // mirrored.
        const DEVORU q = projection(p);
        x = q.y;
        y = 200 - q.z;
    }
    std::vector<int> facing(const POLYHEDRON& p, const std::vector<int>& sides) const
    {
        std::vector<int> out;
        for (int s : sides)
            if ((p.sides[s].plane.normal | toward) > kFacing)
                out.push_back(s);
        return out;
    }
};

// The values index Drawing::classes_, and ClassCount gives its size, so a new class must go before
// ClassCount.
enum FacetClass { Table, Crown, Girdle, Pavilion, Culet, ClassCount };

// The constant attribute sets of the drawing.
struct Sets {
    SVG_ATTRIBUTES root, layer, outline, faint, black, small, dash;
    Sets()
    {
        // The translation acts first, then the mirror: z' becomes z' - 200, then 200 - z', the
        // same mapping as View::page. It must be applied once per outline, either on the sheet's
        // group or on the inner outline group, because nesting it twice would flip the drawing
        // back.
        root.set("transform", "scale(1,-1) translate(0,-200)");
        layer.set("inkscape:groupmode", "layer");
        layer.set("font-family", "Arial");
        // Sheets start as hidden layers, to be switched on one at a time in an editor such as
        // Inkscape. pavilionHeight replaces this style, so its sheet is the one shown at first.
        layer.set("style", "display:none");
        outline.set("fill", "none");
        outline.set("stroke", "#0000FF");
        outline.set("stroke-width", "2");
        outline.set("stroke-linejoin", "round");
        black.set("stroke", "black");
        small.set("font-size", "8");
        dash.set("style", "stroke:#00AAFF;stroke-miterlimit:4;stroke-dasharray:6,2,1,2;stroke-dashoffset:0");
        makeFaint();
    }
    void makeFaint()
    {
        // A copy taken at construction, so the later change of outline's stroke in draw does not
        // reach it. It carries the root flip itself, for sheets whose own group stays in page
        // coordinates.
        faint = outline;
        faint.merge(root);
        faint.set("stroke-opacity", "60");
        faint.set("stroke", "#00AAFF");
    }
    SVG_ATTRIBUTES sheet(const char* id, const char* label) const
    {
        SVG_ATTRIBUTES s(layer);
        s.set("id", id);
        s.set("inkscape:label", label);
        return s;
    }
};

struct Colour {
    int r, g, b;
    // Two digits per channel with leading zeros: {0, 255, 204} gives #00ffcc.
    std::string hex() const { return FormatText("#%02x%02x%02x", r, g, b); }
};

// Keeps references to the model and the writer, so both must outlive it. The classes are fixed at
// construction; the model must not change between that and draw.
class Drawing {
public:
    Drawing(DIAMOND_PRICE& d, SVG_WRITER& w, const SPIN& s, double k, const DEVORU& shift)
        : diamond_(d), writer_(w), base_(s), scale_(k), shift_(shift)
    {
        // A zero turn leaves just the base orientation, so v.up is the stone direction that points
        // up on the page. The classes depend on it and hold for the later views, whatever their
        // turn.
        const View v = view(SPIN(DEVORU(0, 1, 0), 0));
        for (int s = 0; s < d.sideCount; ++s) {
            // c is the cosine of the angle between the side's normal and up. The limits at 80 and
            // 100 degrees are about 0.174 and -0.174. A normal 34 degrees from up has c = 0.829
            // and goes to Crown; one at 139 degrees has c = -0.755 and goes to Pavilion; a
            // vertical side has c = 0 and goes to Girdle. Table and Culet take normals within
            // about 0.08 degrees of straight up or down.
            const double c = d.sides[s].plane.normal | v.up;
            const double c80 = std::cos(Radians(80));
            const double c100 = std::cos(Radians(100));
            if (c > 0.999999)
                classes_[Table].push_back(s);
            else if (c >= c80 && c < 0.999999)
                classes_[Crown].push_back(s);
            else if (c < c80) {
                if (c < -0.999999)
                    classes_[Culet].push_back(s);
                else if (c < c100)
                    classes_[Pavilion].push_back(s);
                else if (c > c100)
                    classes_[Girdle].push_back(s);
            }
        }
        for (int s = 0; s < d.sideCount; ++s)
            all_.push_back(s);
    }

    void draw();

private:
    // The turn is applied after the base orientation, so its axes are page axes. The shift comes
    // last, so the stone turns about its own origin, which stays at the same page point in every
    // view.
    View view(const SPIN& turn) const { return View(turn * base_, scale_, shift_); }
    static SPIN turn(double degrees, const DEVORU& axis) { return SPIN(axis, Radians(degrees)); }

    void page1();
    void legend(const char* id, const char* label, const char* const names[4]);
    void viewSheet(const char* id, const std::vector<int>& sides, const SPIN& turn, const SVG_ATTRIBUTES& extra,
                   bool onlyWhenFacing);
    void heights();
    void crownHeight();
    void pavilionHeight();
    void angleMarks(const int ids[4], double sign, double y, const char* label);
    void topSheets(bool table);
    void sideTypes(const char* id, const std::vector<int>& sides, double degrees);
    void heightTypes(const char* id, FacetClass c);
    // Centre of a side's projected bounding box in page coordinates, and
    // its top and bottom page y.
    void boxOf(const View& v, int side, double& cx, double& cy, double& top, double& bottom) const;
    void dimension(double x, double y1, double y2, const char* label, double labelX, const char* subscript);

    std::vector<int> joined(FacetClass a, FacetClass b) const
    {
        std::vector<int> out(classes_[a]);
        out.insert(out.end(), classes_[b].begin(), classes_[b].end());
        return out;
    }
    double level(const View& v, FacetClass c, bool largest) const
    {
        // The span is in stone units along up; scaling it and adding the height of the projected
        // origin gives z'. Page y grows downward, so the largest vertex has the smallest result:
        // with scale 2 and the origin at z' = 0, a height of 10 gives 180. A class without
        // vertices gives an infinite level.
        const Span s = SidesSpan(diamond_, classes_[c], v.up);
        const double z = largest ? s.hi : s.lo;
        return 200 - (scale_ * z + (v.projection(DEVORU(0, 0, 0)).z));
    }

    DIAMOND_PRICE& diamond_;
    SVG_WRITER& writer_;
    SPIN base_;
    double scale_;
    DEVORU shift_;
    Sets sets_;
    std::vector<int> classes_[ClassCount];
    std::vector<int> all_;
};

void Drawing::page1()
{
    const View v = view(turn(10, DEVORU(0, 1, 0)));
    SVG_ATTRIBUTES sheet = sets_.sheet("Page1", "Page1");
    sheet.merge(sets_.outline).merge(sets_.root);
    SVG_GROUP_SCOPE group(&sheet, &writer_);

    const struct {
        FacetClass c;
        Colour colour;
    } order[] = {{Girdle, {0, 255, 204}}, {Table, {238, 170, 255}}, {Crown, {42, 212, 255}},
                 {Pavilion, {212, 255, 42}}};
    for (const auto& o : order) {
        const std::vector<int> facing = v.facing(diamond_, classes_[o.c]);
        if (facing.empty())
            continue;
        SVG_ATTRIBUTES a;
        const std::string hex = o.colour.hex();
        a.set("fill", hex.c_str());
        a.set("fill-opacity", "70");
        a.set("stroke-opacity", "70");
        a.set("stroke", hex.c_str());
        DrawSideOutlines(diamond_, facing, v.projection, writer_, &a);
        a.set("stroke", "");
        DrawSideOutlines(diamond_, facing, v.projection, writer_, &a);
    }

    std::vector<int> silhouette;
    for (int b = 0; b < diamond_.boneCount; ++b) {
        const POLY_BONE& bone = diamond_.bones[b];
        if (bone.firstSide >= diamond_.sideCount || bone.secondSide >= diamond_.sideCount)
            continue;
        const double a1 = diamond_.sides[bone.firstSide].plane.normal | v.toward;
        const double a2 = diamond_.sides[bone.secondSide].plane.normal | v.toward;
        // A silhouette edge joins a side turned to the viewer and one turned away, so the product
        // of the cosines is negative: 0.5 and -0.2 give -0.1, while 0.5 and 0.2 give 0.1 and are
        // left out. The small positive limit also takes in edges beside a side seen edge-on.
        if (a1 * a2 < kFacing)
            silhouette.push_back(b);
    }
    // The test is needed because DrawBoneLines takes an empty list to mean every bone.
    if (!silhouette.empty()) {
        const SVG_ATTRIBUTES plain;
        DrawBoneLines(diamond_, silhouette, v.projection, writer_, &plain);
    }
}

void Drawing::legend(const char* id, const char* label, const char* const names[4])
{
    const View v = view(turn(10, DEVORU(0, 1, 0)));
    SVG_ATTRIBUTES sheet = sets_.sheet(id, label);
    sheet.set("font-size", "18");
    SVG_GROUP_SCOPE group(&sheet, &writer_);
    const struct {
        FacetClass c;
        Colour colour;
    } order[] = {{Table, {238, 170, 255}}, {Crown, {42, 212, 255}}, {Girdle, {0, 255, 204}},
                 {Pavilion, {212, 255, 42}}};
    for (int index = 0; index < 4; ++index) {
        const std::vector<int> facing = v.facing(diamond_, classes_[order[index].c]);
        if (facing.empty())
            continue;
        // The label points at the side turned most directly to the viewer. On a tie the earlier
        // side in the list stays, as the comparison is strict.
        int best = facing[0];
        for (int s : facing)
            if ((diamond_.sides[s].plane.normal | v.toward) > (diamond_.sides[best].plane.normal | v.toward))
                best = s;
        // The mean of the loop's vertices, which lies inside a convex side, so the leader line
        // ends on the facet itself.
        DEVORU centre(0, 0, 0);
        const std::vector<int> loop = SideLoop(diamond_, best);
        for (int k : loop)
            centre = centre + diamond_.vertices[k];
        if (!loop.empty())
            centre = centre / static_cast<double>(loop.size());
        double px, py;
        v.page(centre, px, py);
        // Rows lie at 168, 200, 232 and 264. The row follows the index, so a class that is not
        // visible leaves a gap and the others keep their places.
        const double y = 168 + 32 * index;
        SVG_ATTRIBUTES a;
        const std::string hex = order[index].colour.hex();
        a.set("fill", hex.c_str());
        a.set("stroke", "#00FF00");
        a.set("stroke-width", "2");
        writer_.line(px, py, 480, y, &a);
        a.set("stroke", "black");
        a.set("stroke-linejoin", "round");
        // A swatch 8 wide and 12 high centred on the row. It keeps the fill set above, so its
        // colour matches that class on the first page.
        const double xs[] = {482, 490, 490, 482};
        const double ys[] = {y - 6, y - 6, y + 6, y + 6};
        writer_.polygon(xs, ys, 4, &a);
        writer_.text(494, y + 6, names[index]);
    }
}

void Drawing::viewSheet(const char* id, const std::vector<int>& sides, const SPIN& t, const SVG_ATTRIBUTES& extra,
                        bool onlyWhenFacing)
{
    const View v = view(t);
    const std::vector<int> facing = v.facing(diamond_, sides);
    // With the flag set, a stone lacking such sides gets no sheet. Without it, an empty sheet is
    // still written, so the general views are present for any model.
    if (onlyWhenFacing && facing.empty())
        return;
    SVG_ATTRIBUTES sheet = sets_.sheet(id, id);
    sheet.merge(sets_.outline).merge(sets_.root).merge(extra);
    SVG_GROUP_SCOPE group(&sheet, &writer_);
    // An empty list would make DrawSideOutlines draw the whole stone. The attributes are null
    // because the sheet's group already supplies the stroke and the flip.
    if (!facing.empty())
        DrawSideOutlines(diamond_, facing, v.projection, writer_, nullptr);
}

void Drawing::dimension(double x, double y1, double y2, const char* label, double labelX, const char* subscript)
{
    if (!std::isfinite(y1) || !std::isfinite(y2))
        return;  // a class without sides has no level
    SVG_GROUP_SCOPE group(&sets_.black, &writer_);
    // The ends may come in either order, since DrawVerticalDimension sorts them. The label sits at
    // the middle level, with the subscript 8 to the right and 4 lower.
    DrawVerticalDimension(writer_, x, y1, y2, 1);
    const double middle = (y1 + y2) / 2;
    writer_.text(labelX, middle, label);
    if (subscript)
        writer_.text(labelX + 8, middle + 4, subscript, &sets_.small);
}

void Drawing::heights()
{
    const View v = view(turn(0, DEVORU(0, 1, 0)));
    double X, Y;
    v.page(DEVORU(0, 0, 0), X, Y);
    // False asks for the lowest vertex of a class and true for its highest. The chain lc, lgb,
    // lgt, lct splits the total height into pavilion, girdle and crown parts, while lpt and lcb
    // mark how far pavilion and crown sides reach into the girdle zone.
    const double lc = level(v, Pavilion, false), lgb = level(v, Girdle, false), lpt = level(v, Pavilion, true);
    const double lcb = level(v, Crown, false), lgt = level(v, Girdle, true), lct = level(v, Crown, true);
    SVG_ATTRIBUTES sheet = sets_.sheet("Page6", "Heights");
    SVG_GROUP_SCOPE group(&sheet, &writer_);
    // This sheet has no flip of its own, so the outlines take it from the faint set and the
    // dimensions below stay in page coordinates.
    DrawSideOutlines(diamond_, v.facing(diamond_, all_), v.projection, writer_, &sets_.faint);
    dimension(X - 50, lc, lgb, "h", X - 70, "p");
    dimension(X - 80, lgb, lgt, "g", X - 100, "i");
    dimension(X - 50, lgt, lct, "h", X - 70, "c");
    dimension(X + 10, lc, lct, "H", X + 18, nullptr);
    dimension(X + 60, lc, lpt, ",H", X + 40, nullptr);
    dimension(X + 90, lpt, lcb, "h", X + 70, nullptr);
    dimension(X + 60, lcb, lct, "'H", X + 40, nullptr);
}

// The main angle (ids[0]) at the stone's right end on level y, and three
// further angles at the page's right, each only when it can be read.
void Drawing::angleMarks(const int ids[4], double sign, double y, const char* label)
{
    const char* const subscripts[] = {nullptr, "1", "2", "3"};
    for (int i = 0; i < 4; ++i) {
        double angle = 0;
        // A value the model does not supply leaves out just its own mark. The level y matters for
        // the main angle alone, since the other three stand at fixed places.
        if (!diamond_.getValue(ids[i], &angle) || (i == 0 && !std::isfinite(y)))
            continue;
        SVG_GROUP_SCOPE black(&sets_.black, &writer_);
        // The stone is scaled to span page x from 15 to 365, so 365 is its right end. The sign
        // picks the side of the horizontal: 1 opens the angle upward for the crown, -1 downward
        // for the pavilion.
        if (i == 0)
            DrawAngleMark(writer_, 365, y, sign * angle, 150, label, nullptr);
        else
            DrawAngleMark(writer_, 480, 100 * i, sign * angle, 100, label, subscripts[i]);
    }
}

void Drawing::crownHeight()
{
    const View v = view(turn(0, DEVORU(0, 1, 0)));
    const std::vector<int> facing = v.facing(diamond_, classes_[Crown]);
    if (facing.empty())
        return;
    double X, Y;
    v.page(DEVORU(0, 0, 0), X, Y);
    const double lgt = level(v, Girdle, true), lct = level(v, Crown, true);
    SVG_ATTRIBUTES sheet = sets_.sheet("Crown.Height", "Crown.Height");
    SVG_GROUP_SCOPE group(&sheet, &writer_);
    DrawSideOutlines(diamond_, facing, v.projection, writer_, &sets_.faint);
    dimension(X - 50, lgt, lct, "h", X - 70, "c");
    {
        SVG_GROUP_SCOPE black(&sets_.black, &writer_);
        const Span t = SidesSpan(diamond_, classes_[Table], v.right);
        if (!t.empty()) {
            // The horizontal counterpart of level: scale the span along page right and add the
            // origin's page x. No mirroring is needed, as y' and page x run the same way.
            const double x1 = scale_ * t.lo + v.projection(DEVORU(0, 0, 0)).y;
            const double x2 = scale_ * t.hi + v.projection(DEVORU(0, 0, 0)).y;
            DrawHorizontalDimension(writer_, x1, x2, lct - 10, 1);
            writer_.text((x1 + x2) / 2 - 4, lct - 20, "t");
        }
    }
    const int ids[] = {3, 20, 21, 22};
    angleMarks(ids, 1, lgt, "&#x3b2;");
}

void Drawing::pavilionHeight()
{
    const View v = view(turn(0, DEVORU(0, 1, 0)));
    const std::vector<int> facing = v.facing(diamond_, classes_[Pavilion]);
    if (facing.empty())
        return;
    double X, Y;
    v.page(DEVORU(0, 0, 0), X, Y);
    const double lc = level(v, Pavilion, false), lgb = level(v, Girdle, false);
    SVG_ATTRIBUTES sheet = sets_.sheet("Pavilion.Height", "Pavilion.Height");
    // Overwrites the hidden style that the sheet copied from the layer set, so this layer is
    // visible when the document opens.
    sheet.set("style", "");
    SVG_GROUP_SCOPE group(&sheet, &writer_);
    DrawSideOutlines(diamond_, facing, v.projection, writer_, &sets_.faint);
    dimension(X - 50, lc, lgb, "h", X - 70, "p");
    const int ids[] = {4, 23, 24, 25};
    angleMarks(ids, -1, lgb, "&#x3b1;");
    double q = 0;
    if (diamond_.getValue(18, &q) && std::isfinite(lc) && std::isfinite(lgb)) {
        // q is a fraction of the pavilion's height, measured from its lowest point. With lc = 300,
        // lgb = 200 and q = 0.75 the dimension runs from 300 up to 225, and its label stands
        // halfway at 262.5.
        const double top = lc + q * (lgb - lc);
        SVG_GROUP_SCOPE black(&sets_.black, &writer_);
        DrawVerticalDimension(writer_, X + 50, lc, top, 1);
        writer_.text(X + 58, lc + q * (lgb - lc) / 2, "q");
    }
}

// Records of four numbers, the last a side index, in increasing order where
// numbers within 1e-8 count as equal. Insertion sort: the tolerant order is
// no strict weak order, which the standard sorts require.
struct TypeRecord {
    // The first two numbers decide the type in TypesOf. The third just orders sides within a type,
    // and so picks which one comes first and stands for it.
    double f[3];
    int side;
};

bool Before(const TypeRecord& a, const TypeRecord& b)
{
    // The first number that differs by more than the tolerance decides. Equality here does not
    // carry over: 0 equals 0.8e-8 and that equals 1.6e-8, yet 0 and 1.6e-8 differ. The side index
    // settles full ties, which keeps the output repeatable.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a.f[i] - b.f[i]) > 1e-8)
            return a.f[i] < b.f[i];
    return a.side < b.side;
}

void SortRecords(std::vector<TypeRecord>& records)
{
    for (size_t i = 1; i < records.size(); ++i) {
        const TypeRecord r = records[i];
        size_t j = i;
        for (; j > 0 && Before(r, records[j - 1]); --j)
            records[j] = records[j - 1];
        records[j] = r;
    }
}

// The sorted records cut into types: a record whose first two numbers are
// within 1e-8 of those of the type's first record joins that type.
std::vector<std::vector<int>> TypesOf(std::vector<TypeRecord> records)
{
    SortRecords(records);
    std::vector<std::vector<int>> types;
    // Points into the by-value parameter, which is no longer changed after sorting, so the pointer
    // stays valid through the loop.
    const TypeRecord* first = nullptr;
    for (const TypeRecord& r : records) {
        // Comparing with the type's first record, not the previous one, keeps a type from
        // drifting. For 0, 0.8e-8 and 1.6e-8 the third opens a new type although it is close to
        // the second.
        if (!first || std::fabs(r.f[0] - first->f[0]) > 1e-8 || std::fabs(r.f[1] - first->f[1]) > 1e-8) {
            types.emplace_back();
            first = &r;
        }
        types.back().push_back(r.side);
    }
    return types;
}

void Drawing::boxOf(const View& v, int side, double& cx, double& cy, double& top, double& bottom) const
{
    // Measured in page coordinates, where y grows downward, so the top is the smaller y. The side
    // needs a loop with vertices, or the results are not finite.
    Span x, y;
    for (int k : SideLoop(diamond_, side)) {
        double px, py;
        v.page(diamond_.vertices[k], px, py);
        x.add(px);
        y.add(py);
    }
    cx = (x.lo + x.hi) / 2;
    cy = (y.lo + y.hi) / 2;
    top = y.lo;
    bottom = y.hi;
}

// Top.Sides and Bottom.Sides: rings of sides of equal inclination to the
// view axis, each pointed at from its label.
void Drawing::sideTypes(const char* id, const std::vector<int>& sides, double degrees)
{
    const View v = view(turn(degrees, DEVORU(0, 1, 0)));
    std::vector<TypeRecord> records;
    for (int side : sides) {
        const DEVORU& n = diamond_.sides[side].plane.normal;
        // Inclination to the view axis is the sole criterion here, so it fills both numbers that
        // TypesOf compares. The component along up then orders the sides within a ring.
        records.push_back({{n | v.toward, n | v.toward, n | v.up}, side});
    }
    const std::vector<std::vector<int>> types = TypesOf(records);
    if (types.empty())
        return;
    SVG_ATTRIBUTES sheet = sets_.sheet(id, id);
    sheet.merge(sets_.outline);
    sheet.set("font-size", "18");
    SVG_GROUP_SCOPE group(&sheet, &writer_);
    // The flip is given to the outlines alone; the leaders and labels that follow are already in
    // page coordinates.
    DrawSideOutlines(diamond_, sides, v.projection, writer_, &sets_.root);
    const int n = static_cast<int>(types.size());
    // Places the label column so that its middle is at page y 218 for any number of types. With
    // four types j is 296 and the leaders meet their labels at 290, 242, 194 and 146, the first
    // type lowest.
    const int j = (48 * n + 400) / 2;
    SVG_ATTRIBUTES green;
    green.set("stroke", "green");
    for (int i = 0; i < n; ++i) {
        double xs[3], ys[3], top, bottom;
        // The leader runs from the type's first side to the label and, if the type has a second
        // side, on to that one, giving a V with its point at the label.
        boxOf(v, types[i][0], xs[0], ys[0], top, bottom);
        xs[1] = 480;
        ys[1] = j - 6 - 48 * i;
        int count = 2;
        if (types[i].size() >= 2) {
            boxOf(v, types[i][1], xs[2], ys[2], top, bottom);
            count = 3;
        }
        SVG_GROUP_SCOPE g(&green, &writer_);
        writer_.polyline(xs, ys, count);
        writer_.text(484, j - 2 - 48 * i, FormatText("Type %i", i + 1).c_str());
    }
}

// Page.Crown, Page.Girdle, Page.Pavilion: one side per height band, each
// with its height dimension and label.
void Drawing::heightTypes(const char* id, FacetClass c)
{
    const View v = view(turn(0, DEVORU(0, 1, 0)));
    std::vector<TypeRecord> records;
    for (int side : classes_[c]) {
        const Span span = SidesSpan(diamond_, {side}, v.up);
        // Sides with equal bottom and top levels form one type. The cosine is negated so that the
        // side most turned to the viewer sorts first: 0.9 and 0.3 become -0.9 and -0.3, and the
        // first is drawn as the type's representative.
        records.push_back({{span.lo, span.hi, -(diamond_.sides[side].plane.normal | v.toward)}, side});
    }
    const std::vector<std::vector<int>> types = TypesOf(records);
    if (types.empty())
        return;
    std::vector<int> representatives;
    for (const std::vector<int>& t : types)
        representatives.push_back(t[0]);
    SVG_ATTRIBUTES sheet = sets_.sheet(id, id);
    sheet.merge(sets_.outline);
    SVG_GROUP_SCOPE group(&sheet, &writer_);
    DrawSideOutlines(diamond_, representatives, v.projection, writer_, &sets_.root);
    const int n = static_cast<int>(types.size());
    // The same centring as in sideTypes with rows 32 apart, here about page y 210: three types
    // give leader ends at 242, 210 and 178. Records ascend by their lowest level, so the lowest
    // band gets the lowest label.
    const int a = (32 * n + 400) / 2;
    SVG_ATTRIBUTES black(sets_.black);
    black.set("stroke-width", FormatText("%.1fpx", 1.0).c_str());
    for (int k = 0; k < n; ++k) {
        double cx, cy, top, bottom;
        boxOf(v, representatives[k], cx, cy, top, bottom);
        SVG_GROUP_SCOPE g(&black, &writer_);
        DrawVerticalDimension(writer_, cx, top, bottom, 1);
        writer_.line(cx, cy, 480, a - 6 - 32 * k);
        writer_.text(484, a - 2 - 32 * k, FormatText("Type %i", k + 1).c_str());
    }
}

// The Table sheet (table) or the TopView sheet: the table, crown and girdle
// seen from above, with their spans or the levels of the crown's vertices.
void Drawing::topSheets(bool table)
{
    // A quarter turn about the page's horizontal axis brings the table toward the viewer and keeps
    // the longer extent of the stone along page x.
    const View v = view(turn(90, DEVORU(0, 1, 0)));
    double X0, Y0;
    v.page(DEVORU(0, 0, 0), X0, Y0);
    const char* id = table ? "Table" : "TopView";
    SVG_ATTRIBUTES sheet = sets_.sheet(id, id);
    SVG_GROUP_SCOPE group(&sheet, &writer_);
    for (FacetClass c : {Table, Crown, Girdle})
        DrawSideOutlines(diamond_, classes_[c], v.projection, writer_, &sets_.faint);

    // Page x and page y of the vertices of some sides.
    auto pageSpans = [&](FacetClass c, std::vector<double>& xs, std::vector<double>& ys) {
        for (int side : classes_[c])
            for (int k : SideLoop(diamond_, side)) {
                double x, y;
                v.page(diamond_.vertices[k], x, y);
                xs.push_back(x);
                ys.push_back(y);
            }
    };
    if (table) {
        std::vector<double> tx, ty, gx, gy;
        pageSpans(Table, tx, ty);
        pageSpans(Girdle, gx, gy);
        // minmax_element returns the end iterator for an empty range, which must not be
        // dereferenced, so each dimension is drawn only for a class that has vertices.
        if (!ty.empty()) {
            const auto [lo, hi] = std::minmax_element(ty.begin(), ty.end());
            SVG_GROUP_SCOPE black(&sets_.black, &writer_);
            DrawVerticalDimension(writer_, X0 - 15, *lo, *hi, 1);
            writer_.text(X0 - 23, (*lo + *hi) / 2, "t");
        }
        if (!gy.empty()) {
            const auto [lo, hi] = std::minmax_element(gy.begin(), gy.end());
            SVG_GROUP_SCOPE black(&sets_.black, &writer_);
            // The base orientation puts the longer extent along page x, so the vertical span of
            // the girdle is labelled D and the horizontal one L.
            DrawVerticalDimension(writer_, X0 + 15, *lo, *hi, 1);
            writer_.text(X0 + 19, (*lo + *hi) / 2, "D");
        }
        if (!gx.empty()) {
            const auto [lo, hi] = std::minmax_element(gx.begin(), gx.end());
            SVG_GROUP_SCOPE black(&sets_.black, &writer_);
            DrawHorizontalDimension(writer_, *lo, *hi, Y0 + 15, 1);
            writer_.text((*lo + *hi) / 2, Y0 + 31, "L");
        }
        return;
    }
    std::vector<double> xs, ys;
    pageSpans(Crown, xs, ys);
    // unique removes neighbours only, so the sort must come first; it also puts the extremes at
    // front and back for the dashed axes. The comparison is exact, so levels that differ by
    // rounding keep separate ticks.
    for (std::vector<double>* levels : {&ys, &xs}) {
        std::sort(levels->begin(), levels->end());
        levels->erase(std::unique(levels->begin(), levels->end()), levels->end());
    }
    for (double y : ys) {
        SVG_GROUP_SCOPE black(&sets_.black, &writer_);
        writer_.line(400, y, 500, y);
    }
    // The dashed axes pass through the projected origin and reach 10 beyond the outermost levels.
    // A single level has no extent to span, so it gets no axis.
    if (ys.size() >= 2)
        writer_.line(X0, ys.front() - 10, X0, ys.back() + 10, &sets_.dash);
    for (double x : xs) {
        SVG_GROUP_SCOPE black(&sets_.black, &writer_);
        writer_.line(x, 350, x, 450);
    }
    if (xs.size() >= 2)
        writer_.line(xs.front() - 10, Y0, xs.back() + 10, Y0, &sets_.dash);
}

void Drawing::draw()
{
    page1();
    // The order must match the table of classes inside legend, which picks a name by the same
    // index.
    const char* const english[4] = {"Table", "Crown", "Girdle", "Pavilion"};
    // Windows-1251 bytes, as the document declares.
    const char* const russian[4] = {"\xCF\xEB\xEE\xF9\xE0\xE4\xEA\xE0", "\xCA\xEE\xF0\xEE\xED\xE0",
                                    "\xD0\xF3\xED\xE4\xE8\xF1\xF2", "\xCF\xE0\xE2\xE8\xEB\xE8\xEE\xED"};
    legend("Page1.1", "Page1.Eng", english);
    legend("Page1.2", "Page1.Rus", russian);

    // From here on the sheets that use outline get the lighter blue. Page1 has to be written
    // before this, as it takes its stroke from the same set.
    sets_.outline.set("stroke", "#00AAFF");
    const std::vector<int> top = joined(Crown, Table), bottom = joined(Pavilion, Culet);
    sideTypes("Top.Sides.Eng", top, 90);
    sideTypes("Top.Sides.Rus", top, 90);
    sideTypes("Bottom.Sides.Eng", bottom, -90);
    sideTypes("Bottom.Sides.Rus", bottom, -90);

    const SVG_ATTRIBUTES none;
    const DEVORU y(0, 1, 0), z(0, 0, 1);
    // The general views pass false and so always get a sheet; the views of single classes further
    // down pass true and are dropped when none of their sides is visible.
    viewSheet("FrontView", all_, turn(0, y), none, false);
    viewSheet("Left45", all_, turn(45, z), none, false);
    viewSheet("LeftView", all_, turn(90, z), none, false);
    viewSheet("RightView", all_, turn(-90, z), none, false);
    viewSheet("DownView", all_, turn(-90, y), none, false);

    heightTypes("Page.Crown", Crown);
    heightTypes("Page.Girdle", Girdle);
    heightTypes("Page.Pavilion", Pavilion);

    heights();
    crownHeight();
    pavilionHeight();
    topSheets(true);
    topSheets(false);

    SVG_ATTRIBUTES faint;
    faint.set("stroke-opacity", "60");
    faint.set("stroke", "#00AAFF");
    viewSheet("Crown", joined(Crown, Table), turn(0, y), faint, true);
    viewSheet("Crown.Inclined", joined(Crown, Table), turn(10, y), faint, true);
    viewSheet("Girdle", classes_[Girdle], turn(0, y), faint, true);
    viewSheet("Girdle.R", classes_[Girdle], turn(90, z), faint, true);
    viewSheet("Girdle.L", classes_[Girdle], turn(-90, z), faint, true);
    viewSheet("Pavilion", joined(Pavilion, Culet), turn(0, y), faint, true);
    viewSheet("Pavilion.Inclined", joined(Pavilion, Culet), turn(-10, y), faint, true);
    viewSheet("Pavilion.Inclined2", joined(Pavilion, Culet), turn(-50, y), faint, true);
}

// The output function: line feeds become CR LF on their way to the file.
int WriteToFile(const char* text, void* context)
{
    // The context must be the writer given to setOutput together with this function. The text is
    // expected to hold bare line feeds, since a CR already in front of one would be doubled. The
    // result is 0 on success and -1 when the write fails.
    auto* file = static_cast<platform::AtomicFileWriter*>(context);
    std::string converted;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n')
            converted += '\r';
        converted += *c;
    }
    return file->write(converted.data(), converted.size()) ? 0 : -1;
}

}  // namespace

void DrawSideOutlines(const POLYHEDRON& polyhedron, const std::vector<int>& sides, const SIMILARITY& projection,
                      SVG_WRITER& writer, const ATTRIBUTE_SET* attrs)
{
    // Points go out as y', z' with z' upward, so this group or one around it must carry the root
    // flip. An empty list means every side, which callers with a filtered list must rule out
    // first. Listed indices outside the side table are skipped.
    SVG_GROUP_SCOPE group(attrs, &writer);
    auto one = [&](int s) {
        std::vector<double> xs, ys;
        for (int v : SideLoop(polyhedron, s)) {
            const DEVORU q = projection(polyhedron.vertices[v]);
            xs.push_back(q.y);
            ys.push_back(q.z);
        }
        writer.polygon(xs.data(), ys.data(), static_cast<int>(xs.size()));
    };
    if (sides.empty()) {
        for (int s = 0; s < polyhedron.sideCount; ++s)
            one(s);
    } else {
        for (int s : sides)
            if (s >= 0 && s < polyhedron.sideCount)
                one(s);
    }
}

void DrawBoneLines(const POLYHEDRON& polyhedron, const std::vector<int>& bones, const SIMILARITY& projection,
                   SVG_WRITER& writer, const ATTRIBUTE_SET* attrs)
{
    SVG_GROUP_SCOPE group(attrs, &writer);
    auto one = [&](int b) {
        const POLY_BONE& bone = polyhedron.bones[b];
        // Both ends must be valid vertex indices before they are used, otherwise the bone is left
        // out. As with sides, an empty list means every bone.
        if (bone.first >= polyhedron.vertexCount || bone.second >= polyhedron.vertexCount)
            return;
        const DEVORU p = projection(polyhedron.vertices[bone.first]);
        const DEVORU q = projection(polyhedron.vertices[bone.second]);
        writer.line(p.y, p.z, q.y, q.z);
    };
    if (bones.empty()) {
        for (int b = 0; b < polyhedron.boneCount; ++b)
            one(b);
    } else {
        for (int b : bones)
            if (b >= 0 && b < polyhedron.boneCount)
                one(b);
    }
}

namespace {

const char kInnerArrows[] = "marker-start:url(#Arrow2Lstart);marker-end:url(#Arrow2Lend)";
// The two markers change places, so the arrowheads point inward at the measured gap from outside.
const char kOuterArrows[] = "marker-start:url(#Arrow2Lend);marker-end:url(#Arrow2Lstart)";

}  // namespace

void DrawVerticalDimension(SVG_WRITER& writer, double x, double y1, double y2, double gap)
{
    const double lo = std::min(y1, y2), hi = std::max(y1, y2);
    writer.line(x - 20, lo, x + 20, lo);
    writer.line(x - 20, hi, x + 20, hi);
    SVG_ATTRIBUTES a;
    // A span of up to 22 is too short for two arrowheads between the ticks, so the line then
    // extends beyond them. With a gap of 1, levels 100 and 150 give a line from 101 to 149, while
    // 100 and 110 give one from 99 to 111.
    if (hi - lo > 22) {
        a.set("style", kInnerArrows);
        writer.line(x, lo + gap, x, hi - gap, &a);
    } else {
        a.set("style", kOuterArrows);
        writer.line(x, lo - gap, x, hi + gap, &a);
    }
}

void DrawHorizontalDimension(SVG_WRITER& writer, double x1, double x2, double y, double gap)
{
    const double lo = std::min(x1, x2), hi = std::max(x1, x2);
    writer.line(lo, y - 20, lo, y + 20);
    writer.line(hi, y - 20, hi, y + 20);
    SVG_ATTRIBUTES a;
    // The same rule as for the vertical form, with the axes exchanged.
    if (hi - lo > 22) {
        a.set("style", kInnerArrows);
        writer.line(lo + gap, y, hi - gap, y, &a);
    } else {
        a.set("style", kOuterArrows);
        writer.line(lo - gap, y, hi + gap, y, &a);
    }
}

void DrawAngleMark(SVG_WRITER& writer, double x, double y, double angle, double arm, const char* label,
                   const char* subscript)
{
    SVG_PATH* p = writer.newPath();
    // One arm runs from the left to the vertex at (x, y), the other leaves it at the given angle
    // in radians. Page y grows downward, so a positive angle rises and a negative one descends.
    p->moveTo(x - arm, y);
    p->lineBy(arm, 0);
    p->lineBy(-arm * std::cos(angle), -arm * std::sin(angle));
    p->moveTo(x - 40, y);
    // The arc starts on the first arm, 40 from the vertex, and its offset ends it on the second
    // arm at the same distance: for a right angle the offset is (40, -40), which leads to (x, y -
    // 40). The flag depends on the sign because the arc then turns the other way.
    p->arcBy(40, 40, 0, angle > 0 ? 2 : 0, (1 - std::cos(angle)) * 40, -std::sin(angle) * 40);
    SVG_ATTRIBUTES a;
    a.set("fill", "none");
    writer.writePath(p, &a);
    writer.deletePath(p);
    // The label lies on the bisector at radius 50, just outside the arc of radius 40. With a
    // subscript it moves 4 further left to make room for it.
    double lx = x - 50 * std::cos(angle / 2) - 4;
    const double ly = y - 50 * std::sin(angle / 2) + 4;
    if (subscript)
        lx -= 4;
    writer.text(lx, ly, label);
    if (subscript) {
        SVG_ATTRIBUTES s;
        s.set("font-size", "8");
        writer.text(lx + 8, ly + 4, subscript, &s);
    }
}

void WriteCuttingDocumentation(const char* folder, DIAMOND_PRICE& diamond)
{
    // Base orientation: table up, the longer horizontal extent along y'.
    SPIN s = getIdentitySpin();
    // Side 0 decides which way is up. If its normal does not lean clearly toward +z, a half turn
    // about y reverses z, so a normal of z = -1 becomes 1.
    if (diamond.sideCount > 0 && diamond.sides[0].plane.normal.z < 0.5)
        s = SPIN(DEVORU(0, 1, 0), std::numbers::pi);
    const DEVORU z(0, 0, 1);
    Span alongX = VertexSpan(diamond, (~s)(DEVORU(1, 0, 0)));
    Span alongY = VertexSpan(diamond, (~s)(DEVORU(0, 1, 0)));
    // The margin keeps rounding noise from turning a stone of equal extents. After the quarter
    // turn the span along y' must be measured again, because scale and shift are derived from it.
    if (alongX.hi - alongX.lo > alongY.hi - alongY.lo + 1e-6) {
        s = SPIN(z, std::numbers::pi / 2) * s;
        alongY = VertexSpan(diamond, (~s)(DEVORU(0, 1, 0)));
    }
    // A half turn about the vertical puts the part reaching further from the origin on the right:
    // a span of -6 to 4 becomes -4 to 6. Up is not affected.
    if (std::fabs(alongY.lo) > std::fabs(alongY.hi)) {
        s = SPIN(z, std::numbers::pi) * s;
        alongY = VertexSpan(diamond, (~s)(DEVORU(0, 1, 0)));
    }
    const double extent = alongY.hi - alongY.lo;
    // The negated comparison also catches NaN. Returning here, before any folder or file is
    // touched, leaves an earlier document as it was and avoids a division by zero below.
    if (diamond.vertexCount == 0 || !(extent > 0) || !std::isfinite(extent)) {
        GetErrorPrintFunction()("Cutting documentation: the model has no extent; nothing is written\n");
        return;
    }
    // Maps the length to 350 page units starting at x 15. For a span of -3 to 4 the scale is 50
    // and the shift 165, so the ends land at 15 and 365. There is no shift in z', so the stone's
    // origin lies at page y 200.
    const double k = 350 / extent;
    const DEVORU shift(0, 15 - k * alongY.lo, 0);

    const std::string name = std::string(folder ? folder : "") + "\\1.svg";
    const std::string path = platform::outputFilePath(name);
    CreateFolderOfPath(path.c_str());
    // Declared before the SVG writer and so destroyed after it, which matters because the writer
    // keeps this object's address as its output context.
    platform::AtomicFileWriter file(path);
    SVG_PATH_WRITER writer;
    const bool opened = file.ok();
    if (opened) {
        writer.setOutput(&WriteToFile, &file);
        writer.beginDocument(400, 600);
    }
    Drawing(diamond, writer, s, k, shift).draw();
    // Closing comes before the commit, so whatever the writer still puts out at this point is part
    // of the committed file.
    writer.close();
    // A failed write has dropped the temporary file; the old file stays.
    if (opened && !(file.ok() && file.commit()))
        GetErrorPrintFunction()("Cutting documentation: cannot write %s\n", path.c_str());
}
