#pragma once
// The user diamond: a cut model whose geometry comes from a stored stone
// (a scanned polished stone, an imported design, a frozen cut model)
// instead of a parametric generator. It keeps the stored vertices and side
// loops with what was derived from them (side classes and names, heights,
// proportions, the table model, the design) and generates its polyhedron
// from that store. A fixed stone is the stored geometry scaled to the
// model's size; an adjustable (convex) stone takes edits of its
// proportions through the ordinary parameter ids, applied at the next
// recalculation.
//
// Lengths of the store are in the units of the stored vertices; the model's
// size divided by stone().referenceDiameter scales them. The engine's frame
// keeps the table towards -z.
//
// The cut record is "CUT6" (sections 6 to 1, then the stone's body, the
// size and the "APD1" record); "CUT3" to "CUT6" are read. A record is
// taken into the model only once it has been read whole: bad input throws
// the stream error with the model as it was.

#include "Diamond/UserDiamond/GemCadDesign.h"
#include "document/DiamondPrice.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Side classes of stored and generated sides.
enum : int {
    SIDE_CLASS_NONE = 0,
    SIDE_CLASS_GIRDLE = 1,
    SIDE_CLASS_CROWN = 2,
    SIDE_CLASS_PAVILION = 3,
};

// Entries of the transformation set: heights relative to the diameter,
// offsets, and the scale factors of the generated geometry along the
// reference azimuth, across it and along z.
enum : int {
    USER_CROWN_HEIGHT = 0,
    USER_PAVILION_DEPTH = 1,
    USER_GIRDLE = 2,
    USER_CULET_OFFSET_X = 3,
    USER_CULET_OFFSET_Y = 4,
    USER_TABLE_OFFSET_X = 5,
    USER_TABLE_OFFSET_Y = 6,
    USER_STRETCH_X = 7,
    USER_STRETCH_Y = 8,
    USER_STRETCH_Z = 9,
    USER_TRANSFORMATION_COUNT = 10,
};

// The transformation set of a new model: unit heights and stretches, no
// offsets.
inline constexpr double USER_DEFAULT_TRANSFORMATION[USER_TRANSFORMATION_COUNT] = {1, 1, 1, 0, 0, 0, 0, 1, 1, 1};

// Entries of the measured and the requested proportions.
enum : int {
    USER_MEASURED_CROWN = 0,
    USER_MEASURED_CROWN_VALLEY = 1,
    USER_MEASURED_PAVILION = 2,
    USER_MEASURED_PAVILION_LOWERS = 3,
    USER_MEASURED_GIRDLE_BEZEL = 4,
    USER_MEASURED_GIRDLE_VALLEY = 5,
    USER_MEASURED_TOTAL_DEPTH = 6,
    USER_PROPORTION_COUNT = 7,
};

// Step codes of the dimension recipes.
enum : int {
    RECIPE_AVERAGE = 1,
    RECIPE_GLOBAL_MIN = 2,
    RECIPE_GLOBAL_MAX = 3,
    RECIPE_VALUE = 4,  // refers to another recipe by its id
    RECIPE_PERPENDICULAR = 5,
    RECIPE_ROTATE = 6,
    RECIPE_LOCAL_MIN = 7,
    RECIPE_LOCAL_MAX = 8,
    RECIPE_MIN = 9,
    RECIPE_MAX = 10,
    RECIPE_NONE = 11,
};

// Command kinds of the user diamond: its imported form and the parameter
// overrides.
enum : int {
    USER_COMMAND_IMPORTED_FORM = 7,    // a new imported cut over a copy of the model
    USER_COMMAND_DROP_OVERRIDES = 8,   // the model when overrides were dropped, else null
    USER_COMMAND_START_OVERRIDES = 9,  // a cleared overrides record in use
    USER_COMMAND_OVERRIDES = 10,       // the record in use, else null
};

struct RECIPE_STEP {
    int32_t code = 0;
    double value = 0;       // degrees of Rotate, Min and Max; 0 for plain steps
    int32_t reference = 0;  // the recipe id of a Value step
};

struct DIMENSION_RECIPE {
    int32_t id = 0;
    std::vector<RECIPE_STEP> steps;
};

// Fixed values for up to six parameters; a value counts only while its bit
// of the mask is set. Bits 0 to 5: Table (id 7), Crown angle (43),
// Pavilion angle (4), Star facets (50), Lower facet length (178), Girdle
// bezel (37).
struct KAVEM_API PARAMETER_OVERRIDES {
    enum : int { COUNT = 6 };

    uint32_t mask = 0;
    double values[COUNT] = {};

    // The bit of a parameter id; -1 outside the six.
    static int bitOf(int id);
    // True when the id's bit is set (the value copied to out when given).
    bool get(double* out, int id) const;
    // Sets the value and the bit; false for other ids.
    bool set(double value, int id);
    void clear(int id);
    void clearAll() { mask = 0; }

    // The stored record: a one-section header, the mask and one double per
    // set bit 0 to 30 (0.0 for bits above 5, which reading passes over).
    int storedSize() const;
    void write(STREAM& stream) const;
    // Bad input throws the stream error with the record unchanged.
    void read(STREAM& stream);
};

struct STORED_STONE {
    bool adjustable = true;          // may be re-cut from its facet planes
    double referenceDiameter = 1.0;  // the diameter of the stored coordinates
    double crownGirdleZ = 0;         // z of the crown vertices nearest the girdle
    double pavilionGirdleZ = 0;
    double relativeCrownHeight = 0;  // heights divided by referenceDiameter
    double relativePavilionDepth = 0;
    double relativeGirdle = 0;
    double reserved1 = 0;
    double reserved2 = 0;
    double reserved3 = 0;
    double reserved4 = 0;
    bool hasCuttingType = false;
    int cuttingType = 0;  // shape category: 1 round brilliant, 4 oval, 6 pear, ...
    bool hasReferenceAzimuth = false;
    double referenceAzimuth = 0;  // radians: at right angles to the smallest diameter
    double diameterRatio = 1.0;   // width along the reference azimuth / smallest diameter
    uint32_t tableFlags = 0;      // bit 0: the table model is valid
    double originalTable = 0;     // table width / smallest diameter, as measured
    double originalTableOffsetX = 0;
    double originalTableOffsetY = 0;
    double tableScale = 1.0;  // requested table / originalTable
    std::vector<double> tableProfileHeights;
    std::vector<double> tableProfileHalfWidths;
    std::vector<DIMENSION_RECIPE> recipes;
    std::vector<DEVORU> vertices;
    // Per stored side its vertex indices, closed (the last repeats the first).
    std::vector<std::vector<int>> loops;
    std::vector<int> crownSides;
    std::vector<int> pavilionSides;
    std::vector<int> girdleSides;
    std::set<int> crownVertices;
    std::set<int> pavilionVertices;
    std::set<int> girdleVertices;
    std::vector<int> sideClasses;        // per stored side
    std::vector<std::string> sideNames;  // per stored side, kept as bytes
    GEMCAD_DESIGN design;
    std::vector<double> azimuths;  // girdle azimuths for the girdle statistics
};

class CONFORM;
class RECORD_INPUT;

class KAVEM_API USERDIAMOND : public DIAMOND_PRICE {
public:
    // Size 1.0, the cutting "_User_Diamond_" of the class's cutting id.
    USERDIAMOND();
    ~USERDIAMOND() override;

    // A new polyhedron: the convex hull of the polyhedron's vertices, as the
    // work cube cut by the hull planes (matching planes once), rebuilt
    // without sides of negligible area. Null when no hull plane results
    // (fewer than four points, or all in one plane).
    POLYHEDRON* convexHull(const POLYHEDRON* polyhedron) const;
    // The work cube cut by the plane of every side of the polyhedron whose
    // Newell normal is long enough; hadDegenerate tells whether a side was
    // passed over. out is null for a null polyhedron.
    void rebuildFromSidePlanes(const POLYHEDRON* polyhedron, POLYHEDRON** out, bool* hadDegenerate) const;
    // Side-plane rebuilds until one meets no degenerate side; null for null
    // and when the rebuilds do not settle within a bounded number of passes.
    POLYHEDRON* convexRebuild(const POLYHEDRON* polyhedron) const;
    // False only for a closed polyhedron with a concave edge.
    bool isConvexForEditing(const POLYHEDRON* polyhedron) const;

    // Takes the polyhedron (or its convex hull for a fixed stone when
    // hullWhenFixed) as the stored stone: side planes and classes, the
    // design's polish data and recipes, facet names, the normalisation
    // unless keepPlacement, the proportions and the table model; then
    // recalculates. False for a polyhedron without vertices, bones or sides
    // or one that breaks Euler's relation.
    bool setFromPolyhedron(const POLYHEDRON* polyhedron, const GEMCAD_DESIGN* design, bool adjustable,
                           bool hullWhenFixed, bool keepPlacement);
    // The stone's design with its tiers rebuilt from the generated
    // polyhedron and its side names under the placement (none: as they
    // stand), written as a GemCad file; false when it cannot be written.
    bool writeGemCad(const char* path, const CONFORM* placement) const;
    // The dimension of the first recipe with the id over the generated
    // polyhedron's diameter profile; 0 when there is none or it fails.
    int measureDimension(int recipeId, double* out) const;

    // Analysis of the store (each works on the stored vertices and the
    // stored side planes).
    void classifySides();
    void storedSideClasses();
    void measureHeights();
    void measureProportions();
    void measureTableModel();
    // The stored side taken as the table, the largest crown side within
    // the table tolerance of flat; -1 for none.
    int findTable() const;
    // The largest such side of the crown, or of crown and pavilion.
    int largestFlatSide(bool pavilionToo) const;
    // Moves the store into the engine's frame: the centroid to the origin
    // when centre, the girdle's middle to z = 0, the largest flat side of
    // crown and pavilion towards -z when turnTable. The planes are
    // recomputed.
    void normalise(bool centre, bool turnTable);
    // Names the stored sides whose planes match a facet of the design.
    void nameSidesFromDesign();

    // Heights of the generated polyhedron at the stone's girdle azimuths
    // (even positions bezel, odd ones valley); false with fewer than two
    // azimuths.
    struct GIRDLE_STATISTICS {
        double bezelCrown = 0, valleyCrown = 0;
        double bezelPavilion = 0, valleyPavilion = 0;
        double bezelGirdle = 0, valleyGirdle = 0;
        double totalHeight = 0;
        double bezelGirdleMin = 0, bezelGirdleMax = 0;
        double valleyGirdleMin = 0, valleyGirdleMax = 0;
        double bezelMiddleRange = 0, valleyMiddleRange = 0;
    };
    bool girdleStatistics(GIRDLE_STATISTICS& out) const;

    // The planes of a stone's facets by kind, and its girdle azimuths.
    struct CLASSIFIED_PLANES {
        std::vector<PLANE> girdle;
        std::vector<PLANE> pavilion1, pavilion2;
        std::vector<PLANE> crown1, crown2, crown3;
        PLANE crownExtra{DEVORU(0, 0, -1), 0};
        PLANE pavilionExtra{DEVORU(0, 0, 1), 0};
        std::vector<double> azimuths;
    };
    // An adjustable stone from the polyhedron whose sides are classified by
    // the first given plane they match (girdle when none); normalised,
    // measured and recalculated. False for a polyhedron the set-up refuses.
    bool setFromClassifiedPlanes(const POLYHEDRON* polyhedron, const CLASSIFIED_PLANES& planes);
    void classifyByPlanes(const std::vector<PLANE>& given, const std::vector<int>& classes);

    // An adjustable stone takes its generated polyhedron as its new stored
    // stone, keeping the design, the names of the sides and the selected
    // side by their planes. A fixed stone is left alone.
    void freezeGeometry();

    // Generates the polyhedron from the store after applying the pending
    // proportion requests; a fixed stone is its stored geometry scaled to
    // the size, with the side facing -z moved to position 0. Then the
    // measured and requested proportions are the transformation's heights.
    // Answers 1 when a polyhedron was generated.
    int initVertex() override;
    // The bytes of the "CUT6" record that writeCut writes.
    int getCutSize(STREAM& stream) override;
    int writeCut(STREAM& stream) override;
    void readCut(STREAM& stream) override;
    // Kind 8: drops the overrides (the model when there were any, else
    // null); kind 9: starts a cleared overrides record; kind 10: the record
    // in use, else null. Kinds 9 and 10 answer the record's address in the
    // model pointer: OverridesOfCommand turns it back. Other kinds as the
    // base.
    DIAMOND_PRICE* command(int kind, STREAM* stream, int size) override;
    int cutKind() override;
    const GUID* originalCuttingGuid() override;
    DIAMOND_PRICE* cloneSelf() override;
    DIAMOND_PRICE* cloneCutting() override;
    // Into another user diamond only: the user data, the size and the
    // values; 1. Otherwise 0 and nothing changes.
    int copyCutting(DIAMOND_PRICE* target) override;
    int getValueById(int id, double* out) override;
    int setValueById(int id, const double* in) override;
    // The requested-proportion entry that a proportion id sets (2, 5, 6,
    // 37, 38, 39, 48); -1 for any other id.
    static int TargetEntryOfId(int id);
    // Writes a transformation id's value into the set t as setValueById
    // writes the model's own; false (t untouched) for any other id.
    bool setTransformationEntry(int id, double v, double* t) const;
    // Size, the three requested heights and the requested table within
    // their bounds.
    int isCorrect() override;
    // Kind 1: {0, 0, the design's symmetry, 0}; other kinds as the base.
    int query(void* out, int kind) override;
    // Copies the transformation, the measured and requested proportions,
    // the corrections, the whole stored stone and the overrides into the
    // target; null does nothing. The target's generated data is rebuilt by
    // its own recalculation.
    virtual void copyUserData(USERDIAMOND* target) const;

    static const GUID* cuttingGuidOfClass();
    // The model's cutting id with the name.
    void setCuttingName(const char* name);
    bool isAdjustable() const { return data_.stone.adjustable; }
    int selectedSide() const { return selectedSide_; }
    void setSelectedSide(int side) { selectedSide_ = side; }
    // 0 for null. Otherwise the model owns the polyhedron (the one held
    // before is deleted), the transformation takes its defaults when asked
    // and the source counts as unchanged; 1.
    int setSourcePolyhedron(POLYHEDRON* polyhedron, bool resetTransformation);
    POLYHEDRON* sourcePolyhedron() const { return sourcePolyhedron_.get(); }
    bool sourceChanged() const { return sourceChanged_; }
    // The facet planes after corrections; count 0 and null when there are
    // none.
    void editedPlanes(int* count, const PLANE** first) const;
    // Every side correction becomes 0.
    void clearCorrections();
    // Sets the size; 1.
    int setSizeSingle(float value);
    // The body size of the "CUT6" record.
    int stoneBodySize(STREAM& stream);

    // The stored data.
    STORED_STONE& stone() { return data_.stone; }
    const STORED_STONE& stone() const { return data_.stone; }
    double* transformation() { return data_.transformation; }
    const double* transformation() const { return data_.transformation; }
    double* measured() { return data_.measured; }
    const double* measured() const { return data_.measured; }
    double* target() { return data_.target; }
    const double* target() const { return data_.target; }
    // Per stored side, added to the facet's distance, inclination and
    // azimuth when an adjustable stone is re-cut.
    std::vector<double>& offsetCorrections() { return data_.offsetCorrections; }
    std::vector<double>& inclinationCorrections() { return data_.inclinationCorrections; }
    std::vector<double>& azimuthCorrections() { return data_.azimuthCorrections; }
    bool hasOverrides() const { return data_.hasOverrides; }
    PARAMETER_OVERRIDES& overrides() { return data_.overrides; }
    const PARAMETER_OVERRIDES& overrides() const { return data_.overrides; }

    // Derived data of the last generation: per generated side its class,
    // name and the stored side it comes from (-1 for none); the plane of
    // every stored side.
    const std::vector<int>& sideClasses() const { return sideClasses_; }
    const std::vector<std::string>& sideNames() const { return sideNames_; }
    const std::vector<int>& sideSources() const { return sideSources_; }
    const std::vector<PLANE>& storedSidePlanes() const { return storedSidePlanes_; }
    const BASIS& placement() const { return placement_; }

    // Smallest accepted length or value.
    double epsilon() const { return epsilon_; }
    // Degrees: girdle sides lie within this of horizontal normals, table
    // candidates within tableTolerance of vertical ones.
    double girdleTolerance() const { return girdleTolerance_; }
    double tableTolerance() const { return tableTolerance_; }
    double minEdgeLength() const { return minEdgeLength_; }
    double minNormalLength() const { return minNormalLength_; }
    double workCubeHalfSize() const { return workCubeHalfSize_; }

private:
    // What copyUserData copies and a cut record carries.
    struct USER_DATA {
        double transformation[USER_TRANSFORMATION_COUNT] = {1, 1, 1, 0, 0, 0, 0, 1, 1, 1};
        double measured[USER_PROPORTION_COUNT] = {};
        double target[USER_PROPORTION_COUNT] = {};
        std::vector<double> offsetCorrections;
        std::vector<double> inclinationCorrections;
        std::vector<double> azimuthCorrections;
        STORED_STONE stone;
        bool hasOverrides = false;
        PARAMETER_OVERRIDES overrides;
    };
    // The larger in magnitude of target - measured at proportions a and b
    // (a on a tie): the pending request of a height.
    static double RequestedChange(const USER_DATA& data, int a, int b);
    // The measured proportions from the heights of the transformation set,
    // and the requests equal to them.
    static void ProportionsFromHeights(USER_DATA& data);
    // Generation of a fixed stone; false when the store holds no valid
    // geometry (the polyhedron is then empty).
    bool generateFixed();
    // The side that faces most nearly -z to position 0.
    void moveLowestSideFirst();
    // Newell planes of every stored side from the stored vertices.
    void computeStoredSidePlanes();
    // The polyhedron of a "CUT1" or "CUT2" record after its tag, set up as
    // an adjustable stone when convex; a stone the set-up refuses fails the
    // record.
    void readPolyhedronCut(RECORD_INPUT& in, bool cut2);
    // True for a polyhedron with vertices, bones and sides that keeps
    // Euler's relation: what the set-up accepts at all.
    static bool IsSettable(const POLYHEDRON* polyhedron);
    // The polyhedron setFromPolyhedron would store (a copy, the convex hull
    // of a fixed stone when hullWhenFixed, rebuilt from its side planes when
    // adjustable) and in adjustable whether it is stored adjustable; null
    // when refused. Changes nothing.
    std::unique_ptr<POLYHEDRON> workingShape(const POLYHEDRON* polyhedron, bool hullWhenFixed, bool& adjustable) const;
    // Takes a shape of workingShape as the stored stone; the rest of
    // setFromPolyhedron, which cannot fail.
    void takeShape(const POLYHEDRON& working, bool adjustable, const GEMCAD_DESIGN* design, bool keepPlacement);
    // The vertices, closed loops and side planes of a working polyhedron.
    void storeGeometry(const POLYHEDRON& working);
    // Zero corrections, proportions, table model and classes of a new
    // store; then the recalculation.
    void finishSetUp();
    // Re-cut of an adjustable stone from its edited facet planes.
    bool generateAdjustable();
    // The body of "CUT6" (fields 11 to 25) and its size.
    int64_t bodySize() const;
    void writeBody(STREAM& stream) const;

    std::unique_ptr<POLYHEDRON> sourcePolyhedron_;
    bool sourceChanged_ = false;
    double epsilon_ = 1e-10;
    double girdleTolerance_ = 10.0;
    double tableTolerance_ = 5.0;
    double minEdgeLength_ = 1e-6;
    double minNormalLength_ = 1e-5;
    double workCubeHalfSize_ = 1000.0;
    int selectedSide_ = -1;
    BASIS placement_;
    std::vector<PLANE> editedPlanes_;
    USER_DATA data_;
    std::vector<int> sideClasses_;
    std::vector<std::string> sideNames_;
    std::vector<int> sideSources_;
    std::vector<PLANE> storedSidePlanes_;
};

// The user diamond's cutting id {5700E079-2E26-4C10-A2D1-9EF40B0B555C} and
// its name.
KAVEM_API extern const GUID UserDiamondCuttingGuid;
KAVEM_API extern const char* const UserDiamondCuttingName;

// The overrides record answered by command kinds 9 and 10; null for null.
inline PARAMETER_OVERRIDES* OverridesOfCommand(DIAMOND_PRICE* answer)
{
    return reinterpret_cast<PARAMETER_OVERRIDES*>(answer);
}

// A stored side loop the polyhedron can hold: at least three corners,
// closed by its first index, which occurs nowhere else, every index below
// vertexCount.
KAVEM_API bool IsValidStoredLoop(const std::vector<int>& loop, size_t vertexCount);
// The plane of a valid closed loop by Newell's method, through the mean of
// its corners; normal (0, 0, 1) when the normal sum vanishes.
KAVEM_API PLANE NewellPlane(const std::vector<DEVORU>& vertices, const std::vector<int>& loop);

// The counted list of texts of the side names: a u32 count, then each text
// as a u32 length and its bytes.
KAVEM_API void WriteTextList(STREAM& stream, const std::vector<std::string>& texts);
// Replaces texts by the list read; bad input throws the stream error with
// texts unchanged.
KAVEM_API void ReadTextList(STREAM& stream, std::vector<std::string>& texts);
// 4 + the sum of 4 + length.
KAVEM_API int TextListSize(const std::vector<std::string>& texts);

// The width of the vertices' projections on the xy direction at angle
// (radians); 0 for no vertices.
KAVEM_API double WidthAlong(const std::vector<DEVORU>& vertices, double angle);

// The steps of a recipe with every Value step replaced by the expansion of
// the recipe it names; false for a missing recipe, a reference already on
// the nesting path or depth maxDepth reached.
KAVEM_API bool ExpandRecipe(std::vector<int>& path, int depth, int maxDepth, std::vector<RECIPE_STEP>& out,
                            const std::vector<DIMENSION_RECIPE>& recipes, const DIMENSION_RECIPE& recipe);
// Runs the steps over the profile from (index, value); false when a step
// fails.
KAVEM_API bool EvaluateRecipe(const std::vector<RECIPE_STEP>& steps, int* index, double* value,
                              const double* profile, int count);
// The extremes of the 2 halfWidth + 1 samples around centre (modulo
// count); on ties the earlier found (the centre first) stays.
KAVEM_API void FindExtremeInWindow(double* min, int* minIndex, double* max, int* maxIndex, const double* profile,
                                   int count, int centre, int halfWidth);
// The recipes of the "NorvetPolishData" heading lines: cutting type and
// parsed recipes in line order.
KAVEM_API void ParsePolishData(const std::vector<std::string>& headings, bool* hasCuttingType, int* cuttingType,
                               std::vector<DIMENSION_RECIPE>& recipes);
