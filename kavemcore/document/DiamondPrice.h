#pragma once
// The base of every diamond cut model: a polyhedron generated from cut
// parameters, with the cutting it belongs to, its size, mass, price, grades
// and attached appraisal values; and DIAMOND_COPY, the frozen copy whose
// mass and price vary without geometry.
//
// Model units: lengths in millimetres, mass in carats, angles in radians,
// proportions as fractions of the diameter. A model is used by one thread
// at a time; after any change of its parameters or size, recalculate()
// makes geometry, mass and price current again.
//
// Attached values are grade records (QUALITY_CODES) kept in an
// integer-keyed table under their own key (value4); the model owns them.
// They are made and released through the installed diamond services.

#include "KavemApi.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "cutplugins/skeleton/CuttingContract.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DiamondAppraiser;
class GradingObject;
class HashTable;
class QUALITY_BOUNDS_TABLE;
class QUALITY_CODES;
class STREAM;
class GENERAL_DIAMOND_PANEL;
class DIAMOND_PRICE;

// A named picture format of a model.
struct VIEW_FORMAT {
    const char* name;
    int width;
    int height;
};

// A value record: an id, the byte size of its data and the data, for
// ordinary ids one double.
struct DIAMOND_VALUE_RECORD {
    int32_t id;
    int32_t byteSize;
    double data;
};

// The record of query kind 1 (symmetry information): four words, the third
// the symmetry order.
struct CUT_INFO_RECORD {
    intptr_t words[4];
};

// Query kinds of DIAMOND_PRICE::query answered by the base.
enum : int {
    DIAMOND_QUERY_SYMMETRY_INFO = 1,
    DIAMOND_QUERY_PAGE_LIST = 9,  // answered by a model that fills its own pages
    DIAMOND_QUERY_PARAMETER_INFO = 10,
    DIAMOND_QUERY_PARAMETER_LIST = 11,
    DIAMOND_QUERY_SYMMETRY = 19,
    DIAMOND_QUERY_CALL_STATISTICS = 20,
};

// Parameter ids the base model knows.
enum : int {
    DIAMOND_PARAMETER_SIZE = 1,
    DIAMOND_PARAMETER_GIRDLE = 37,
    DIAMOND_PARAMETER_CULET = 40,
    DIAMOND_PARAMETER_CULET_MM = 52,
    DIAMOND_PARAMETER_GIRDLE_MM = 53,
    DIAMOND_PARAMETER_SYMMETRY_STEP = 0x11000,
};

// Process-wide services of the diamond models.
class KAVEM_API DIAMOND_SERVICES {
public:
    // An attached value of a kind, null for an unknown kind.
    virtual QUALITY_CODES* createValue(int kind) = 0;
    // Deletes a value through its virtual destructor.
    virtual void release(QUALITY_CODES* value) = 0;
    // The current parameter appraiser, or null.
    virtual GradingObject* currentParameterAppraiser() = 0;
    // The parameter appraiser used for optimisation, or null.
    virtual GradingObject* optimizationAppraiser() = 0;
    // The price source of models without their own.
    virtual DiamondAppraiser* defaultPriceSource() = 0;

protected:
    ~DIAMOND_SERVICES() = default;
};

class ParameterQuery;

// Fills a panel's parameter pages for a model.
class KAVEM_API DIAMOND_HOOK {
public:
    virtual void fill(DIAMOND_PRICE* model, GENERAL_DIAMOND_PANEL* panel, int view) = 0;
    // The pages of the parameter lists the query answers; nothing here.
    virtual void buildPages(GENERAL_DIAMOND_PANEL*, ParameterQuery*, DIAMOND_PRICE*, int) {}

protected:
    ~DIAMOND_HOOK() = default;
};

// Null uninstalls. Installed at library start and removed at its end.
KAVEM_API void InstallDiamondServices(DIAMOND_SERVICES* services);
KAVEM_API DIAMOND_SERVICES* InstalledDiamondServices();
KAVEM_API void InstallDiamondHook(DIAMOND_HOOK* hook);
KAVEM_API DIAMOND_HOOK* InstalledDiamondHook();
// Releases an attached value through the installed services; without
// them deletes it through its virtual destructor. Null does nothing.
KAVEM_API void ReleaseDiamondValue(QUALITY_CODES* value);

// Values read and not yet attached to a model; those still held when the
// list goes are released.
class KAVEM_API PENDING_VALUES {
public:
    PENDING_VALUES() = default;
    PENDING_VALUES(const PENDING_VALUES&) = delete;
    PENDING_VALUES& operator=(const PENDING_VALUES&) = delete;
    ~PENDING_VALUES();
    void add(QUALITY_CODES* value) { values_.push_back(value); }
    std::vector<QUALITY_CODES*> take() { return std::exchange(values_, {}); }

private:
    std::vector<QUALITY_CODES*> values_;
};

// The stored cutting reference a stand-in was read from when its cutting
// was not installed: written again as it stands while the stand-in keeps
// the name and 3D form it was read with, so that no save loses what the
// missing cutting stored.
struct KEPT_CUTTING_REFERENCE {
    std::vector<unsigned char> record;  // the whole reference record
    std::vector<unsigned char> form;    // the stand-in's 3D-form records
    std::string name;                   // the stand-in's cutting name
    int kind = 0;                       // the kind its holder's record gave
    // True while the model still is what the record describes; installed
    // by the cutting registry that keeps the record.
    bool (*holds)(DIAMOND_PRICE* model, const KEPT_CUTTING_REFERENCE& kept) = nullptr;
};

class KAVEM_API DIAMOND_PRICE : public POLYHEDRON {
public:
    DIAMOND_PRICE();
    // Over the polyhedron of the matching POLYHEDRON constructor.
    explicit DIAMOND_PRICE(const uint16_t* loops);
    DIAMOND_PRICE(const uint16_t* loops, int vertexCount, int boneCount, int sideCount);
    // Releases the attached values and the name, then the polyhedron.
    ~DIAMOND_PRICE() override;

    // Builds the geometry from the parameters.
    virtual int initVertex() = 0;
    // The file form of the cut record: the base writes and reads nothing.
    virtual int writeCutFile(int fd);
    virtual int readCutFile(int fd);
    // The stream form of the cut record: the base's is its "APD1" record.
    virtual int getCutSize(STREAM& stream);
    virtual int getCutFileSize();
    virtual int writeCut(STREAM& stream);
    virtual void readCut(STREAM& stream);
    // A section-size header; the base has no sections.
    virtual void writeSections(STREAM& stream);
    virtual void readSections(STREAM& stream);
    virtual int sectionsSize(STREAM& stream);
    // Kind 1: readCut; kind 2: readSections; both answer the model. Kinds
    // 8, 9 and 10 answer null, any other kind the model.
    virtual DIAMOND_PRICE* command(int kind, STREAM* stream, int size);
    // The cut family (0 for a frozen copy).
    virtual int cutKind() = 0;
    virtual const GUID* cuttingGuid();
    virtual const char* cuttingName();
    // Copies the GUID and keeps a copy of the name (none for null).
    virtual void setCutting(const GUID& guid, const char* name);
    // The class's own cutting GUID; the base's is all zero.
    virtual const GUID* originalCuttingGuid();
    // A new model of the same class with the same cutting, parameters and
    // values, geometry generated.
    virtual DIAMOND_PRICE* cloneSelf() = 0;
    // The same without recalculation.
    virtual DIAMOND_PRICE* cloneCutting() = 0;
    // Copies parameters and values into a target of this model's class and
    // cut family: 1; otherwise 0 and nothing changes.
    virtual int copyCutting(DIAMOND_PRICE* target) = 0;
    // Hands (model, panel, view) to the installed diamond hook.
    virtual void fillParameterPanel(GENERAL_DIAMOND_PANEL* panel, int view);
    // getValueById and setValueById behind a guard: an exception is printed
    // ("Error in %s::getValue. Parameter: %s") and answers 0, the output
    // untouched. setValue refuses a value that is not finite.
    virtual int getValue(int id, double* out);
    virtual int setValue(int id, const double* in);
    // The n values by setValue, a refused one tried again after the others
    // while a round takes one (a cut may refuse a value that leaves no valid
    // stone until the others are there): 1 when every value of an id the
    // model knows was taken; ids it does not know are passed over.
    int setValues(const int32_t* ids, const double* values, int n);
    // 1 when the id is known (and *out written), else 0. The base knows
    // size (1), culet (52) and girdle (53) in mm over ids 40 and 37, and
    // the symmetry step 0x11000 (360 degrees); it refuses a size that is
    // not finite or not above zero.
    virtual int getValueById(int id, double* out);
    virtual int setValueById(int id, const double* in);
    // For a record of at least 8 data bytes: getValue / setValue of its id.
    virtual int getValueRecord(DIAMOND_VALUE_RECORD* record);
    virtual int setValueRecord(const DIAMOND_VALUE_RECORD* record);
    // The grade table for the model: the current parameter appraiser's
    // table for it, else its price source's grade table, else null.
    virtual QUALITY_BOUNDS_TABLE* appraisalValue();
    // 1 when size > 1e-6.
    virtual int isCorrect();
    // 0 when answered, non-zero when not. Kind 19 stores the symmetry order
    // (the third word of kind 1) into *(int*) out; kind 20 prints the call
    // statistics.
    virtual int query(void* out, int kind);

    // initVertex, side planes, mass from the volume and the density,
    // invalidate "All", then the geometry caches refreshed.
    void recalculate();
    // Size (parameter 1) times factor, then recalculate.
    void scale(double factor);
    // "All": rounded mass and price; "Price"; "Mass". Exact match; any
    // other text does nothing.
    void invalidate(const char* what);

    // The model's price source, else the services' default one, else null.
    DiamondAppraiser* priceSource();
    // Stores the source (null: the default), then sets each grade axis to
    // the answer - 1 of the source's grade query (or the default one's);
    // answers the second query's result, 0 without a source.
    int setPriceSource(DiamondAppraiser* source);

    int firstGrade() const { return firstGrade_; }
    int secondGrade() const { return secondGrade_; }
    void setFirstGrade(int grade) { firstGrade_ = grade; }
    void setSecondGrade(int grade) { secondGrade_ = grade; }
    int priceGroup() const { return priceGroup_; }
    void setPriceGroup(int group) { priceGroup_ = group; }
    double size() const { return size_; }
    double mass() const { return mass_; }
    double roundedMass() const { return roundedMass_; }
    double price() const { return price_; }

    // The table is borrowed; it must outlive the model.
    void setViewFormats(const VIEW_FORMAT* table, int count);
    int viewFormatCount() const { return viewFormatCount_; }
    // Row i counting from 1; null outside 1 .. count.
    const char* viewFormatName(int i) const;
    // The 1-based row of that exact name; 0 when none.
    int findViewFormat(const char* name) const;
    // 1 with the size of row i; 0 (outputs untouched) outside the table.
    int viewFormatSize(int* width, int* height, int i) const;

    // Cutting, size, mass, grades, price group, rounded mass, price and
    // price source of source; target's attached values become clones of
    // source's. Geometry and cut parameters stay.
    static void copyValues(DIAMOND_PRICE& target, const DIAMOND_PRICE& source);
    // The kept reference of a stand-in (null for every other model); copies
    // share it.
    const std::shared_ptr<const KEPT_CUTTING_REFERENCE>& keptReference() const { return keptReference_; }
    void keepReference(std::shared_ptr<const KEPT_CUTTING_REFERENCE> kept) { keptReference_ = std::move(kept); }
    // The kind a record that holds the model stores: the kind it was read
    // with while the kept reference holds, else cutKind.
    int storedCutKind();
    // Gives the kept reference (when there is one) the kind its holder's
    // record gave.
    void keepStoredKind(int kind);

    // Stores the value under its key, releasing one stored there before.
    void attachValue(QUALITY_CODES* value);
    QUALITY_CODES* findValue(int key) const;
    void releaseValues();
    HashTable* valueTable() const { return values_; }

    // The "APD1" record of the attached values: the tag, a u32 count, then
    // per value its u32 kind, u32 byte size n and n bytes. Reading checks
    // the tag, reads each value within its n bytes, skips a value no
    // service can make, and on bad input throws the stream error with the
    // model's values unchanged.
    int valueTableSize();
    void writeValueTable(STREAM& stream);
    void readValueTable(STREAM& stream);
    // The same in two steps, for records that change the model only once
    // they are read whole: the values into pending, the model untouched;
    // then attached in the order read.
    static void readValueTable(STREAM& stream, PENDING_VALUES& pending);
    void attachValues(PENDING_VALUES& pending);
    // Takes a stored mass as it stands, without rebuilding the model.
    void restoreMass(double mass) { mass_ = mass; }

protected:
    // Plain field access for the derived models.
    void setSizeValue(double size) { size_ = size; }
    void setMassValue(double mass) { mass_ = mass; }
    // setValue of a model whose parameters are the count doubles of block
    // and the size: a write that leaves no stone isCorrect passes, or one
    // builtStoneFault finds fault with, where there was a sound one, is
    // refused (0) and block and size are put back; a fault is told in one
    // line.
    int setValueKeepingStone(int id, const double* in, double* block, int count);
    // Empty when the model, built (cloneSelf), is a stone of finite mass
    // above zero whose sides all face outwards; else what is wrong.
    std::string builtStoneFault();
    // Prints the one line of a write refused for why.
    void refuseWrite(int id, double value, const std::string& why);

private:
    std::shared_ptr<const KEPT_CUTTING_REFERENCE> keptReference_;
    GUID cuttingId_{};
    char* cuttingName_ = nullptr;
    int firstGrade_ = 3;
    int secondGrade_ = 3;
    int priceGroup_ = 0;
    DiamondAppraiser* priceSource_ = nullptr;
    HashTable* values_ = nullptr;
    double size_ = 6.0;
    double mass_ = 0;
    double roundedMass_ = 0;
    double price_ = 0;
    const VIEW_FORMAT* viewFormats_;
    int viewFormatCount_;
};

// The frozen copy: size, mass and price of a model without its geometry.
// Setting the mass sets the size (and the reverse) in proportion to the
// source at the moment of copying.
class KAVEM_API DIAMOND_COPY : public DIAMOND_PRICE {
public:
    explicit DIAMOND_COPY(const DIAMOND_PRICE& source);

    // Takes the values of source; the reference pair becomes its size and
    // mass.
    void copyFrom(const DIAMOND_PRICE& source);
    // m below 1e-6 (or not a number) becomes 1e-6; the size follows as
    // cbrt(|m / referenceMass|) x referenceSize. With a reference mass of
    // 1e-12 or less only the mass changes.
    void setMass(double m);
    // s below 0.001 (or not a number) becomes 0.001; the mass follows as
    // |s / referenceSize|^3 x referenceMass. With a reference size of 1e-12
    // or less only the size changes.
    void setSize(double s);
    double referenceSize() const { return referenceSize_; }
    double referenceMass() const { return referenceMass_; }

    // Prints an assertion line and builds nothing.
    int initVertex() override;
    int cutKind() override;
    DIAMOND_PRICE* cloneSelf() override;
    DIAMOND_PRICE* cloneCutting() override;
    // Into another DIAMOND_COPY only.
    int copyCutting(DIAMOND_PRICE* target) override;

private:
    DIAMOND_COPY() = default;
    DIAMOND_COPY* makeClone() const;

    double referenceSize_ = 0;
    double referenceMass_ = 0;
};

// The tagless form of the "APD1" entries over any integer-keyed table of
// attached values (null: none): a u32 count and the entries.
KAVEM_API int ValueTableSize(const HashTable* table);
KAVEM_API void WriteValueTable(const HashTable* table, STREAM& stream);
// Each value made is handed to receive (value, user data) once the whole
// list was read; on bad input none is, and the stream error is thrown.
typedef void (*RECEIVE_VALUE)(QUALITY_CODES* value, void* userData);
KAVEM_API void ReadValueTable(STREAM& stream, RECEIVE_VALUE receive, void* userData);
// The receiver that stores a value in the table *(HashTable**) userData
// (made with integer keys when null), deleting one it replaces.
KAVEM_API void AttachValueToTable(QUALITY_CODES* value, void* userData);

// The call statistics of query kind 20 over the given seconds per loop:
// initVertex, recalculate, cloneSelf and cloneCutting of a clone of the
// model, printed through the engine's print routine.
KAVEM_API void PrintDiamondCallStatistics(DIAMOND_PRICE& model, double seconds);

// Facet angles of the model's side plane after the model's geometry was
// rebuilt (DIAMOND_PRICE::recalculate); all 0 without a model or for a side
// outside [0, side count).
void SideFacetAngles(DIAMOND_PRICE* model, int side, double& offset, double& inclination, double& azimuth);
