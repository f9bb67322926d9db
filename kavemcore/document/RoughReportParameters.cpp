/*
 * Computes the numbers of a rough report and stores them as doubles in each part's parameter bag,
 * under a base id plus an index. ComputeRoughReportParameters runs ComputeRoughPartParameters per
 * part, which writes the diamonds' values, saws the rough into pieces, assigns the diamonds to
 * them and derives weights, yields and saw loss. The rough's total weights are read from the bag,
 * so they must be stored beforehand for the saw loss to appear. Sawing and sectioning run in the
 * rough's own coordinates, the table tilt and the front view in placed ones.
 */
#include "document/RoughReportParameters.h"

#include "Geometry/base/Rotations.h"
#include "Geometry/numeric/space/EnclosingSpheres.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/PlaneSection.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "document/DiamondPrice.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/ParameterBag.h"
#include "document/PolyhedronTools.h"
#include "document/ReportParameters.h"
#include "document/RoughReport.h"
#include "mainlib/Workspace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// 180 divided by pi, which turns radians into degrees.
constexpr double kDegrees = 57.29577951308232;

// A cut model's value stored under base + diamond index times a factor.
struct CUT_VALUE_ROW {
    // The row {77, 237, 100} with diamond 2 and a model value of 0.15 stores 15 under id 239.
    // Diamond index 8 would reach 245, the first id of the next row.
    int code;
    int baseId;
    double factor;
};

// The cut plug-ins' user values: six kinds of ten codes from code,
// at ids advancing by 8.
const CUT_VALUE_ROW kPlugInKinds[] = {
    {4096, 597, 1}, {4106, 677, 100}, {4116, 757, kDegrees}, {4126, 837, 1}, {4136, 917, 1}, {4146, 997, 1},
};

// The other values, in the order they are tried.
const CUT_VALUE_ROW kCutValueRows[] = {
    {77, 237, 100},
    {78, 245, 100},
    {56, 293, 100},
    {57, 301, 100},
    {79, 317, 100},
    {80, 309, kDegrees},
    {148, 45, 1},
    {149, 61, 1},
    {150, 77, 1},
    {151, 85, 1},
    {152, 93, 1},
    {153, 101, 1},
    {154, 109, 1},
    {155, 117, 1},
    {20, 389, kDegrees},
    {21, 397, kDegrees},
    {22, 405, kDegrees},
    {23, 413, kDegrees},
    {24, 421, kDegrees},
    {25, 429, kDegrees},
    {33, 437, kDegrees},
    {54, 445, kDegrees},
    {87, 453, 100},
    {88, 461, kDegrees},
    {89, 469, kDegrees},
    {92, 477, 100},
    {93, 485, 100},
    {41, 493, 100},
    {42, 501, 100},
    {26, 509, 100},
    {27, 517, 100},
    {28, 525, 100},
    {29, 533, 100},
    {30, 541, 100},
    {31, 549, 100},
    {50, 557, 100},
    {51, 565, 1},
    {81, 573, kDegrees},
    {82, 581, kDegrees},
    {34, 589, 100},
};

void Set(PARAMETER_BAG& bag, int id, double value)
{
    // value is a double parameter, so an int count given by a caller is converted before its
    // address goes out as PROPERTY_DOUBLE.
    bag.setValue(id, PROPERTY_DOUBLE, &value);
}

bool Get(PARAMETER_BAG& bag, int id, double* value)
{
    return bag.getDouble(id, value);
}

// The figure's own values: a diamond's rounded mass and price, another
// figure's geometry mass and no price.
double FigureMass(const FIGURE_ENTRY& figure)
{
    if (auto* diamond = dynamic_cast<const DIAMOND_ENTRY*>(&figure))
        return diamond->roundedMass;
    return figure.placed ? figure.placed->mass : 0;
}

double FigurePrice(const FIGURE_ENTRY& figure)
{
    auto* diamond = dynamic_cast<const DIAMOND_ENTRY*>(&figure);
    return diamond ? diamond->price : 0;
}

DIAMOND_PRICE* FigureModel(const FIGURE_ENTRY* figure)
{
    auto* diamond = dynamic_cast<const DIAMOND_ENTRY*>(figure);
    return diamond ? diamond->model : nullptr;
}

// The values of one diamond's cut model, diamond index i.
class DiamondValues {
public:
    // Holds references only, so it must not outlive the bag and the model. i is added to each base
    // id and has to stay below REPORT_DIAMOND_SLOTS, which the caller's loop ensures.
    DiamondValues(PARAMETER_BAG& bag, DIAMOND_PRICE& model, int i) : bag_(bag), model_(model), i_(i) {}

    bool get(int code, double* v) { return model_.getValue(code, v) != 0; }
    void set(int base, double v) { Set(bag_, base + i_, v); }
    // Stored times the factor when the model has the code.
    void copy(int code, int base, double factor)
    {
        double v;
        if (get(code, &v))
            set(base, v * factor);
    }
    // Percent and millimetre form of a proportion of the diameter.
    void proportion(int code, int percentBase, int millimetreBase, double diameter)
    {
        // A value of 0.57 with a diameter of 6.5 gives 57 percent and 3.705 mm. Without the code
        // neither id is written and v is not read.
        double v;
        if (get(code, &v)) {
            set(percentBase, 100 * v);
            set(millimetreBase, diameter * v);
        }
    }

private:
    PARAMETER_BAG& bag_;
    DIAMOND_PRICE& model_;
    int i_;
};

// Hands the diameter back as well, because WriteCutTail needs it. When the model has no code 1 it
// is 0, and the millimetre values derived from it become 0 too, while the percentages do not
// depend on it.
void WriteCutValues(DiamondValues& values, double& diameter)
{
    diameter = 0;
    if (!values.get(1, &diameter))
        diameter = 0;
    values.set(RP_DIAMETER_MM, diameter);

    double ratio = 0;
    const bool hasRatio = values.get(10, &ratio);
    if (hasRatio)
        values.set(RP_DIAMETER_RATIO, ratio);
    values.copy(148, RP_DIAMETER_MIN_MM, 1);
    // The model's own value wins; without it a diameter of 6 and a ratio of 1.25 give 7.5. With
    // neither, the id is not written.
    double largest;
    if (values.get(149, &largest))
        values.set(RP_DIAMETER_MAX_MM, largest);
    else if (hasRatio)
        values.set(RP_DIAMETER_MAX_MM, diameter * ratio);
    // Entry k belongs to code 150 + k, so the order matters: code 152 goes to RP_DIAMETER_1_MM.
    const int outline[] = {RP_DIAMETER_WIDTH_MM, RP_DIAMETER_LENGTH_MM, RP_DIAMETER_1_MM,
                           RP_DIAMETER_2_MM,     RP_DIAMETER_3_MM,      RP_DIAMETER_4_MM};
    for (int k = 0; k < 6; ++k)
        values.copy(150 + k, outline[k], 1);

    values.proportion(19, RP_TOTAL_DEPTH_PC, RP_TOTAL_DEPTH_MM, diameter);
    values.proportion(6, RP_PAVILION_DEPTH_VALLEY_PC, RP_PAVILION_DEPTH_VALLEY_MM, diameter);
    double v;
    // Code 48 is asked only when the model has no code 39.
    if (values.get(39, &v) || values.get(48, &v)) {
        values.set(RP_PAVILION_DEPTH_BEZEL_PC, 100 * v);
        values.set(RP_PAVILION_DEPTH_BEZEL_MM, diameter * v);
    }
    values.proportion(5, RP_CROWN_HEIGHT_VALLEY_PC, RP_CROWN_HEIGHT_VALLEY_MM, diameter);
    values.proportion(38, RP_CROWN_HEIGHT_BEZEL_PC, RP_CROWN_HEIGHT_BEZEL_MM, diameter);
    values.copy(4, RP_PAVILION_ANGLE_DEG, kDegrees);
    values.copy(3, RP_CROWN_ANGLE_DEG, kDegrees);
    values.proportion(7, RP_TABLE_PC, RP_TABLE_MM, diameter);
}

void WriteCutTail(DiamondValues& values, double diameter)
{
    values.proportion(40, RP_CULET_PC, RP_CULET_MM, diameter);
    values.proportion(37, RP_GIRDLE_BEZEL_PC, RP_GIRDLE_BEZEL_MM, diameter);
    values.proportion(2, RP_GIRDLE_VALLEY_PC, RP_GIRDLE_VALLEY_MM, diameter);
    double v;
    // The complement is stored: a value of 0.2 gives 80.
    if (values.get(18, &v))
        values.set(RP_LOWER_FACETS_PC, (1 - v) * 100);
    values.copy(46, RP_KOZIBE_DEG, kDegrees);
    values.copy(47, RP_FISH_EYE_DEG, kDegrees);
    // The diameter serves as the factor here and gives millimetres; the row for code 79 in
    // kCutValueRows stores the same value times 100.
    values.copy(79, RP_CULET_OFFSET_RADIUS_MM, diameter);
    // Each code takes eight ids, one per diamond index: in the kind from 4106, k = 3 and diamond 2
    // put code 4109 under 677 + 24 + 2 = 703. Ten codes fill 80 ids, and the next kind starts
    // right after them.
    for (const CUT_VALUE_ROW& kind : kPlugInKinds)
        for (int k = 0; k < 10; ++k)
            values.copy(kind.code + k, kind.baseId + 8 * k, kind.factor);
    for (const CUT_VALUE_ROW& row : kCutValueRows)
        values.copy(row.code, row.baseId, row.factor);
}

// The figure's table (the first side of its polyhedron) against the
// holder and the rough.
void WriteTableValues(ROUGH_REPORT& report, PARAMETER_BAG& bag, const FIGURE_ENTRY& figure, int i)
{
    // Without a side there is no table plane, and none of the table values below is written.
    const POLYHEDRON* body = figure.placed ? figure.placed->polyhedron : nullptr;
    if (!body || body->sideCount < 1)
        return;
    BASIS placement;
    figure.getBasis(placement);
    const PLANE table = placement(body->sides[0].plane);
    const PLANE holder = report.getHolderPlane();
    const double c = (table.normal | holder.normal) / (abs(table.normal) * abs(holder.normal));
    // Near 1 and -1 the angle is set directly, since rounding can push c past the range of acos,
    // which would then give NaN. For c = 0.5 the tilt is 60.
    Set(bag, RP_DIAMOND_TABLE_TILT + i, c < -0.99999999 ? 180 : c > 0.99999999 ? 0 : std::acos(c) * kDegrees);

    const BASIS roughBasis = report.getRoughBasis();
    // The inverse of the rough's placement brings planes to the rough's vertices, so the rough
    // itself need not be moved.
    const CONFORM toModel = ~static_cast<const CONFORM&>(roughBasis);
    // Reversed, so that the intersection keeps the rough across the table from the figure and not
    // the figure's own side.
    const PLANE flipped = -toModel(table);
    const POLYHEDRON& rough = *report.getRough();
    if (std::unique_ptr<POLYHEDRON> next(IntersectPolyhedronWithPlanesRepaired(rough, flipped)); next)
        Set(bag, RP_DIAMOND_NEXT_PART_WEIGHT4 + i, RoundMass4(CaratsFromVolume(next->volume(), roughBasis.scale)));

    const PLANE h = toModel(holder);
    PLANE_SECTION section(rough, flipped);
    SECTION_CONTOUR* contours = nullptr;
    const int count = section.contours(contours);
    // Smallest signed distance of a section point from the holder plane, in rough units; a minimum
    // of -2 at scale 1.5 stores 3. The flag any keeps the infinity out of the bag when the section
    // has no points.
    double lowest = std::numeric_limits<double>::infinity();
    bool any = false;
    for (int k = 0; k < count; ++k)
        for (const DEVORU& q : contours[k].points()) {
            lowest = std::min(lowest, (h.normal | q) + h.d);
            any = true;
        }
    delete[] contours;
    if (any)
        Set(bag, RP_DIAMOND_TABLE_DIST_TO_HOLDER + i, -(lowest * roughBasis.scale));
}

// The rotation turning m onto +y.
SPIN FrontViewSpin(DEVORU m)
{
    SPIN spin;
    spin.setIdentity();
    // A vector of almost no length has no direction to turn and could not be divided by its
    // length.
    if (abs(m) <= 1e-10)
        return spin;
    m = m / abs(m);
    const DEVORU up(0, 1, 0);
    const double c = m | up;
    // When m is parallel to up, the cross product vanishes and gives no axis. For -y a half turn
    // about z does it; for +y the angle is 0.
    if (std::fabs(c) > 0.999999999999)
        return SPIN(DEVORU(0, 0, 1), c > 0 ? 0 : M_PI);
    return SPIN(m & up, std::acos(c));
}

// The pieces of the rough outside every saw slab.
std::vector<std::unique_ptr<POLYHEDRON>> SawRough(const POLYHEDRON& rough, const std::vector<OBJECT_LAYER*>& planes)
{
    // Each layer replaces the list: every piece is cut once by plane2 and once by the reversed
    // plane1, so the slab between them is lost. One layer makes up to 2 pieces, two layers up to
    // 4, and no layer leaves one copy of the rough. The planes must be in the rough's coordinates,
    // as they are applied unconverted.
    std::vector<std::unique_ptr<POLYHEDRON>> pieces;
    pieces.push_back(std::make_unique<POLYHEDRON>());
    rough.copyTo(*pieces.back());
    for (const OBJECT_LAYER* layer : planes) {
        const PLANE sides[2] = {layer->plane2, -layer->plane1};
        std::vector<std::unique_ptr<POLYHEDRON>> next;
        for (const auto& piece : pieces)
            for (const PLANE& side : sides)
                if (std::unique_ptr<POLYHEDRON> cut(CutPolyhedron(*piece, 1, &side)); cut && cut->sideCount > 0)
                    next.push_back(std::move(cut));
        pieces = std::move(next);
    }
    return pieces;
}

// Whether piece a comes before piece b.
bool PieceBefore(const ROUGH_PIECE& a, const ROUGH_PIECE& b)
{
    // Sums of masses can differ in their last digits, so differences up to 1e-10 count as equal
    // and the next rule decides.
    if (std::fabs(a.diamondWeight2 - b.diamondWeight2) > 1e-10)
        return a.diamondWeight2 > b.diamondWeight2;
    const bool aHas = !a.diamondIndices.empty();
    const bool bHas = !b.diamondIndices.empty();
    // The indices are ascending, so front is the lowest: at equal mass, a piece with diamonds {0,
    // 3} comes before one with {1}.
    if (aHas && bHas)
        return a.diamondIndices.front() < b.diamondIndices.front();
    if (aHas != bHas)
        return aHas;
    return a.weight2 > b.weight2;
}

}  // namespace

double RoundMass2(double x)
{
    // Counts a hundredth up only from 0.85 of it on: 1.238 becomes 1.23 and 1.239 becomes 1.24.
    return std::floor(x * 100 + 0.15) * 0.01;
}

double RoundMass4(double x)
{
    // Rounds to the nearest step: 1.23456 becomes 1.2346.
    return std::floor(x * 10000 + 0.5) * 0.0001;
}

void ROUGH_REPORT::writePieceParameters(int index)
{
    std::vector<ROUGH_PIECE>& pieces = getPieces(index);
    // The rule is no strict weak ordering (its 1e-10 tolerance), so a
    // stable insertion by it rather than std::sort.
    for (size_t j = 1; j < pieces.size(); ++j)
        for (size_t k = j; k > 0 && PieceBefore(pieces[k], pieces[k - 1]); --k)
            std::swap(pieces[k], pieces[k - 1]);
    // The pieces are ordered even when the part has no bag. Testing the index here keeps
    // getParameters from printing a second message after the one from getPieces.
    PARAMETER_BAG* bag = index >= 0 && index < getRoughPartCount() ? getParameters(index) : nullptr;
    if (!bag)
        return;
    // Pieces beyond the slots stay in the list but get no values; RP_PIECE_QUANTITY, written by
    // ComputeRoughPartParameters, counts them all.
    for (size_t j = 0; j < pieces.size() && j < REPORT_PIECE_SLOTS; ++j) {
        const ROUGH_PIECE& piece = pieces[j];
        const int k = static_cast<int>(j);
        Set(*bag, RP_PIECE_ROUGH_WEIGHT2 + k, piece.weight2);
        Set(*bag, RP_PIECE_ROUGH_WEIGHT4 + k, piece.weight4);
        Set(*bag, RP_PIECE_DIAMOND_WEIGHT2 + k, piece.diamondWeight2);
        Set(*bag, RP_PIECE_DIAMOND_WEIGHT4 + k, piece.diamondWeight4);
        Set(*bag, RP_PIECE_YIELD_PC + k, piece.yield * 100);
    }
}

bool ComputeRoughPartParameters(ROUGH_REPORT& report, int part)
{
    // Index, rough and bag are checked before the first Set, so a false answer leaves the bag
    // unchanged.
    if (part < 0 || part >= report.getRoughPartCount() || !report.getRough())
        return false;
    PARAMETER_BAG* bag = report.getParameters(part);
    if (!bag)
        return false;
    const POLYHEDRON& rough = *report.getRough();
    const BASIS roughBasis = report.getRoughBasis();
    const double s = roughBasis.scale;
    const CONFORM toModel = ~static_cast<const CONFORM&>(roughBasis);
    const int diamondCount = report.getDiamondCount(part);
    const int sawCount = report.getSawPlaneCount(part);

    Set(*bag, RP_DIAMOND_QUANTITY, diamondCount);
    Set(*bag, RP_SAW_PLANE_QUANTITY, sawCount);
    // Diamonds past the slots get no values of their own, but they still count in the quantity and
    // in the piece masses below.
    for (int i = 0; i < diamondCount && i < REPORT_DIAMOND_SLOTS; ++i) {
        const FIGURE_ENTRY* figure = report.getDiamond(part, i);
        if (!figure)
            continue;
        Set(*bag, RP_DIAMOND_PRICE + i, FigurePrice(*figure));
        Set(*bag, RP_DIAMOND_WEIGHT2 + i, FigureMass(*figure));
        DIAMOND_PRICE* model = FigureModel(figure);
        if (!model)
            continue;
        Set(*bag, RP_DIAMOND_WEIGHT4 + i, RoundMass4(model->mass()));
        DiamondValues values(*bag, *model, i);
        double diameter;
        // Has to run before WriteCutTail, since it fills diameter.
        WriteCutValues(values, diameter);
        WriteTableValues(report, *bag, *figure, i);
        WriteCutTail(values, diameter);
    }

    std::vector<OBJECT_LAYER*> sawPlanes;
    // A layer past the slots loses only its width value and still cuts the rough. Plane offsets of
    // 1.0 and 1.2 at scale 0.5 give a width of 0.1 mm; this presumes parallel planes with unit
    // normals.
    for (int k = 0; k < sawCount; ++k)
        if (OBJECT_LAYER* layer = report.getSawPlane(part, k)) {
            sawPlanes.push_back(layer);
            if (k < REPORT_DIAMOND_SLOTS)
                Set(*bag, RP_SAW_PLANE_WIDTH_MM + k, std::fabs(layer->plane2.d - layer->plane1.d) * s);
        }
    std::vector<std::unique_ptr<POLYHEDRON>> bodies = SawRough(rough, sawPlanes);

    // The front view: the first saw cut's normal, else the first diamond's
    // table normal, onto +y.
    bool hasReference = false;
    DEVORU reference(0, 0, 0);
    if (!sawPlanes.empty()) {
        // Only the rotation is applied, as a direction has neither position nor scale.
        reference = roughBasis.spin(sawPlanes[0]->plane1.normal);
        hasReference = true;
    } else if (diamondCount > 0) {
        const DIAMOND_PRICE* model = FigureModel(report.getDiamond(part, 0));
        if (model && model->sideCount > 0) {
            reference = report.getDiamondBasis(part, 0).spin(model->sides[0].plane.normal);
            hasReference = true;
        }
    }
    // Without a saw plane, and without a cut model with sides on the first diamond, the four view
    // values are not written.
    if (hasReference) {
        const SPIN spin = FrontViewSpin(reference);
        Set(*bag, RP_FRONT_VIEW_SPIN, spin.x);
        Set(*bag, RP_FRONT_VIEW_SPIN + 1, spin.y);
        Set(*bag, RP_FRONT_VIEW_SPIN + 2, spin.z);
        Set(*bag, RP_FRONT_VIEW_SPIN + 3, spin.w);
    }

    // Origins of all diamonds in rough coordinates, computed once because they are compared with
    // each body below.
    std::vector<DEVORU> origins(diamondCount);
    for (int i = 0; i < diamondCount; ++i)
        origins[i] = toModel(report.getDiamondBasis(part, i).shift);

    Set(*bag, RP_PIECE_QUANTITY, static_cast<double>(bodies.size()));
    std::vector<ROUGH_PIECE>& pieces = report.getPieces(part);
    // A repeated run replaces the pieces instead of adding to them.
    pieces.clear();
    double w2Sum = 0, w4Sum = 0;
    for (auto& body : bodies) {
        ROUGH_PIECE piece;
        const double w = CaratsFromVolume(body->volume(), s);
        piece.weight2 = RoundMass2(w);
        piece.weight4 = RoundMass4(w);
        // The rounded weights are summed, so the saw loss below agrees with the piece weights as
        // stored.
        w2Sum += piece.weight2;
        w4Sum += piece.weight4;
        for (int i = 0; i < diamondCount; ++i) {
            const FIGURE_ENTRY* figure = report.getDiamond(part, i);
            // A diamond belongs to the piece that contains its placement origin, whatever the
            // extent of its body; the tolerance admits an origin on the surface.
            if (!figure || PointDistanceToPolyhedron(body.get(), origins[i]) >= 1e-12)
                continue;
            // Pushed in rising order, which PieceBefore relies on when it compares the first
            // entries.
            piece.diamondIndices.push_back(i);
            piece.diamondWeight2 += FigureMass(*figure);
            if (const DIAMOND_PRICE* model = FigureModel(figure))
                piece.diamondWeight4 += model->mass();
        }
        // Guards the division: 1.2 carats of diamonds in a 3 carat piece yield 0.4, while a sliver
        // of 0.004 carats rounds to 0 and gets no yield and no diamond mass.
        if (piece.weight2 > 0) {
            piece.yield = piece.diamondWeight2 / piece.weight2;
        } else {
            piece.weight2 = 0;
            piece.diamondWeight2 = 0;
            piece.yield = 0;
        }
        // Moved last, because the volume and the distance tests above still need the body.
        piece.body = std::move(body);
        pieces.push_back(std::move(piece));
    }
    report.writePieceParameters(part);

    const int slots = std::min(diamondCount, static_cast<int>(REPORT_DIAMOND_SLOTS));
    // Zeroed first, so a diamond that lies in no piece does not show values of an earlier run.
    for (int i = 0; i < slots; ++i)
        for (int base : {RP_DIAMOND_ROUGH_PIECE_WEIGHT2, RP_DIAMOND_ROUGH_PIECE_WEIGHT4, RP_DIAMOND_ROUGH_PIECE_YIELD_PC})
            Set(*bag, base + i, 0);
    // Diamonds in one piece get the same values: for indices {0, 2} they go to base + 0 and base +
    // 2.
    for (const ROUGH_PIECE& piece : pieces)
        for (int d : piece.diamondIndices)
            if (d < slots) {
                Set(*bag, RP_DIAMOND_ROUGH_PIECE_WEIGHT2 + d, piece.weight2);
                Set(*bag, RP_DIAMOND_ROUGH_PIECE_WEIGHT4 + d, piece.weight4);
                Set(*bag, RP_DIAMOND_ROUGH_PIECE_YIELD_PC + d, piece.yield * 100);
            }

    // A total of 10 and pieces of 4 and 5.5 carats give a loss of 0.5, or 5 percent; a missing or
    // zero total skips its block. Both blocks write the same percentage id, so the four-decimal
    // figure replaces the two-decimal one when both totals are there.
    if (sawCount > 0) {
        double total;
        if (Get(*bag, RP_ROUGH_WEIGHT2_TOTAL, &total) && total > 0) {
            Set(*bag, RP_SAW_WEIGHT2_TOTAL, total - w2Sum);
            Set(*bag, RP_SAW_WEIGHT_TOTAL_PC, (total - w2Sum) * 100 / total);
        }
        if (Get(*bag, RP_ROUGH_WEIGHT4_TOTAL, &total) && total > 0) {
            Set(*bag, RP_SAW_WEIGHT4_TOTAL, total - w4Sum);
            Set(*bag, RP_SAW_WEIGHT_TOTAL_PC, (total - w4Sum) * 100 / total);
        }
    }

    // Centre and radius are in the rough's own units, since the vertices are used without
    // placement or scale.
    if (rough.vertexCount > 0) {
        const SPHERE_RESULT sphere = MinimalEnclosingSphere(rough.vertices, rough.vertexCount);
        if (sphere.valid) {
            Set(*bag, RP_ENCLOSING_SPHERE, sphere.centre.x);
            Set(*bag, RP_ENCLOSING_SPHERE + 1, sphere.centre.y);
            Set(*bag, RP_ENCLOSING_SPHERE + 2, sphere.centre.z);
            Set(*bag, RP_ENCLOSING_SPHERE + 3, sphere.radius);
        }
    }
    return true;
}

bool ComputeRoughReportParameters(ROUGH_REPORT& report)
{
    bool all = true;
    // The call stands before the && so that a failed part does not keep the later ones from being
    // computed. A report without parts answers true.
    for (int part = 0; part < report.getRoughPartCount(); ++part)
        all = ComputeRoughPartParameters(report, part) && all;
    return all;
}
