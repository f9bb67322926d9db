#pragma once
// ROUGH_REPORT: the record from which one report on a planned rough is
// computed and printed: the rough model and its placement, one rough part
// per cutting solution (its diamonds, saw planes, pieces and parameter
// bag), the stone's inclusions and group defects, the picture placement,
// the template name and the printer, and the recognition and resemblance
// figures of a scan. Accessors check their indices: a bad one prints one
// line on the error output and answers a neutral value. Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DIAMOND_PRICE;
class FIGURE_ENTRY;
class GROUP_DEFECT;
class INCLUSION_3D;
class OBJECT_LAYER;
class PARAMETER_BAG;
class POLYHEDRON;
class PtrArray;
class REPORT_PRINTER;

// One piece of the sawn rough.
struct KAVEM_API ROUGH_PIECE {
    ROUGH_PIECE();
    ROUGH_PIECE(ROUGH_PIECE&&) noexcept;
    ROUGH_PIECE& operator=(ROUGH_PIECE&&) noexcept;
    ~ROUGH_PIECE();

    std::unique_ptr<POLYHEDRON> body;  // rough model coordinates
    std::vector<int> diamondIndices;   // ascending
    double weight2 = 0;                // carats, 0.01 rounding
    double weight4 = 0;                // carats, 0.0001 rounding
    double diamondWeight2 = 0;         // the diamond figures' masses
    double diamondWeight4 = 0;         // their cut models' masses
    double yield = 0;                  // diamondWeight2 / weight2, a fraction
};

// One inclusion or group defect.
struct KAVEM_API REPORT_INCLUSION {
    REPORT_INCLUSION();
    REPORT_INCLUSION(REPORT_INCLUSION&&) noexcept;
    REPORT_INCLUSION& operator=(REPORT_INCLUSION&&) noexcept;
    ~REPORT_INCLUSION();

    BASIS placement;
    std::string gradeName;
    std::vector<std::unique_ptr<POLYHEDRON>> bodies;  // a 3D inclusion's solids
    std::vector<DEVORU> points;                       // a group defect's ring
};

// One cutting solution of the report.
struct KAVEM_API ROUGH_PART {
    // Takes a reference to the bag (null: none).
    explicit ROUGH_PART(PARAMETER_BAG* bag = nullptr);
    ROUGH_PART(ROUGH_PART&& other) noexcept;
    ROUGH_PART& operator=(ROUGH_PART&&) = delete;
    // Deletes the diamonds, saw planes and piece bodies; releases the bag.
    ~ROUGH_PART();

    std::vector<FIGURE_ENTRY*> diamonds;  // owned
    std::vector<OBJECT_LAYER*> sawPlanes;  // owned
    std::vector<ROUGH_PIECE> pieces;
    PARAMETER_BAG* parameters = nullptr;  // one reference held
};

// Whether a record counts; argument as given to countInclusions.
typedef bool (*REPORT_INCLUSION_FILTER)(const REPORT_INCLUSION& record, const char* argument);
// True for a null argument, else when the grade name equals it ignoring
// case.
KAVEM_API bool ReportInclusionHasGrade(const REPORT_INCLUSION& record, const char* argument);

class KAVEM_API ROUGH_REPORT {
public:
    // One part per bag (each bag referenced); takes the rough model.
    ROUGH_REPORT(const std::vector<PARAMETER_BAG*>& bags, POLYHEDRON* rough, const BASIS& roughBasis,
                 const PLANE& holderPlane);
    ROUGH_REPORT(const ROUGH_REPORT&) = delete;
    ROUGH_REPORT& operator=(const ROUGH_REPORT&) = delete;
    // Destroys the printer, the rough, the inclusions and the parts.
    ~ROUGH_REPORT();

    // Null is ignored; parts without bag are appended up to the index; the
    // report owns the object from then on.
    void addDiamond(int part, FIGURE_ENTRY* diamond);
    void addSawPlane(int part, OBJECT_LAYER* sawPlane);
    // A list of INCLUSION_3D (null entries skipped): each with its
    // placement, grade text and copies of its solid bodies.
    void addInclusions(const PtrArray* inclusions);
    // A list of GROUP_DEFECT (null entries skipped): each placed after its
    // owner figure's placement, with its ring of points and its grade text
    // ("n/a" without one).
    void addGroupDefects(const PtrArray* defects);
    void setModelType(int type) { modelType_ = type; }
    void setViewBasis(const BASIS& basis) { viewBasis_ = basis; }
    void setTemplateName(const char* name) { templateName_ = name ? name : ""; }
    // Destroys the previous printer; the report owns the new one.
    void setPrinter(REPORT_PRINTER* printer);
    // Hands the printer back without destroying it; the report has none
    // then.
    REPORT_PRINTER* releasePrinter() { return std::exchange(printer_, nullptr); }

    int getRoughPartCount() const { return static_cast<int>(parts_.size()); }
    POLYHEDRON* getRough() const { return rough_.get(); }
    BASIS getRoughBasis() const { return roughBasis_; }
    BASIS getViewBasis() const { return viewBasis_; }
    PLANE getHolderPlane() const { return holderPlane_; }
    int getModelType() const { return modelType_; }
    std::string getTemplateName() const { return templateName_; }
    REPORT_PRINTER* getPrinter() const { return printer_; }
    const std::vector<REPORT_INCLUSION>& getInclusions() const { return inclusions_; }
    const std::vector<REPORT_INCLUSION>& getGroupDefects() const { return groupDefects_; }

    PARAMETER_BAG* getParameters(int part) const;
    int getDiamondCount(int part) const;
    FIGURE_ENTRY* getDiamond(int part, int i) const;
    // The figure's cut model; null for a figure without one.
    DIAMOND_PRICE* getDiamondModel(int part, int i) const;
    BASIS getDiamondBasis(int part, int i) const;
    int getSawPlaneCount(int part) const;
    OBJECT_LAYER* getSawPlane(int part, int i) const;
    // Part 0's pieces for a bad index.
    const std::vector<ROUGH_PIECE>& getPieces(int part) const;
    std::vector<ROUGH_PIECE>& getPieces(int part);

    // Values of the section "DefaultPictureParameters" of the template file:
    // a text that starts with a "%d" number; a "/rgb" colour (blue, green,
    // red, 0). False, out untouched, when the file or the key gives none.
    bool readDefaultPictureInt(int* out, const char* key) const;
    bool readDefaultPictureColour(uint8_t out[4], const char* key) const;

    // Records of both lists (inclusions first) the filter takes; all of
    // them with a null filter.
    int countInclusions(REPORT_INCLUSION_FILTER filter, const char* argument) const;

    // Orders the part's pieces (heavier diamond mass first, then the first
    // diamond, pieces with diamonds first, then heavier pieces) and writes
    // the piece values of the first 64 into the part's bag.
    void writePieceParameters(int part);

    // The rough's name, the stone id a report carries when no id is set.
    std::string roughName;
    // Recognition and resemblance figures, written by the report action.
    bool hasRecognition = false;
    std::string sourceModelName, importModelName, importFileName;
    double modelMismatch = 0, convexMismatch = 0, weightDifference = 0;
    bool hasResemblance = false;
    double resemblance1 = 0, resemblance2 = 0, resemblance3 = 0;

private:
    const ROUGH_PART* part(int index, const char* message) const;
    const ROUGH_PART* element(int index, int i, bool diamonds, const char* message) const;
    ROUGH_PART& partFor(int index);

    std::unique_ptr<POLYHEDRON> rough_;
    BASIS roughBasis_;
    int modelType_ = 0;
    std::vector<ROUGH_PART> parts_;
    std::vector<REPORT_INCLUSION> inclusions_;
    std::vector<REPORT_INCLUSION> groupDefects_;
    BASIS viewBasis_;
    std::string templateName_;
    REPORT_PRINTER* printer_ = nullptr;
    PLANE holderPlane_;
    std::vector<ROUGH_PIECE> noPieces_;
};
