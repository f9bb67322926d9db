#pragma once
// The viewer's record of one three-dimensional inclusion: its geometry
// (one polyhedral inclusion object, a list of polyhedra and a working copy
// while divided), its name and identifiers, its contours on photos, its
// placement, the planes and parts of a divided inclusion, child
// inclusions, flags and attributes, custom parameters and special models
// keyed by 16-byte ids, and the extended-data store through which it
// exchanges its attributes with the engine.
//
// Part links, children and the owner are other containers and are never
// freed here; the model's inclusion item that holds a container frees it.

#include "cutplugins/skeleton/CuttingContract.h"
#include "devoru/Devoru.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CInclusionContour;
class CVitrelCustomParameterImpl;
class IExDataSerializer;
class IInclusion;
class IPhotoTransformation;
class POLYHEDRON;

// The type every new container starts with.
constexpr GUID DefaultInclusionTypeId = {0x672E35A3, 0x2288, 0x4FEB, {0xB3, 0xCE, 0xBE, 0x4F, 0xD9, 0xB0, 0x39, 0x18}};

// The custom parameter that names the type of a child inclusion.
constexpr GUID PARAMETER_PARENT_TYPE = {0x980147BF, 0x27AF, 0x46C3, {0x9A, 0x85, 0x78, 0xFA, 0x19, 0x31, 0xC4, 0x28}};

enum : int32_t { GEOMETRY_WHOLE = 0, GEOMETRY_DIVIDED = 1, GEOMETRY_PART = 2 };

// The flag bit that enables the axis record.
constexpr uint32_t INCLUSION_FLAG_AXIS = 2;
// A range value that is not set.
constexpr double INCLUSION_RANGE_UNSET = 1000000;

// One contour of the inclusion on one photo.
struct InclusionPhotoContour {
    InclusionPhotoContour();
    ~InclusionPhotoContour();
    InclusionPhotoContour(const InclusionPhotoContour&) = delete;
    InclusionPhotoContour& operator=(const InclusionPhotoContour&) = delete;

    std::unique_ptr<CInclusionContour> figure;
    GUID photoId{};
    uint16_t photoNumber = 0;
    CONFORM viewTransform;
    double scale = 1.0;
    IPhotoTransformation* transformation = nullptr;  // Destroy()ed with the contour
    bool flag = false;
    int32_t header1 = -1;
    int32_t header2 = 0;
    std::string name;
    uint8_t visible = 1;
    uint8_t current = 0;
    std::vector<uint8_t> block;
};

// One dividing plane of a divided inclusion: the plane, a vector and a
// value.
struct DividingPlane {
    PLANE plane;
    DEVORU vector;
    double value;
};

// Only a virtual destructor: what every inclusion container shares.
class IInclusionContainer {
public:
    virtual ~IInclusionContainer() = default;
};

class C3DInclusionContainer : public IInclusionContainer {
public:
    // The initial values: no geometry, a new random instance id, the
    // default type, allocation status 1, ranges unset, a new extended-data
    // store and an empty custom parameter store.
    C3DInclusionContainer();
    ~C3DInclusionContainer() override;
    C3DInclusionContainer(const C3DInclusionContainer&) = delete;
    C3DInclusionContainer& operator=(const C3DInclusionContainer&) = delete;

    // The polyhedral inclusion object (kind 2 or 3), owned.
    IInclusion* GetInclusion() const { return inclusion_; }
    // Null frees the held object. Another object must be of kind 2 or 3
    // (else false and nothing changes); the old one is freed.
    bool SetInclusion(IInclusion* inclusion);
    int GetContainerKind() const { return 2; }
    bool SetValueAt(int index, double value) { return SetValueRange(index, index, value); }
    bool SetValueRange(int, int, double) { return false; }

    const std::string& GetName() const { return name_; }
    bool SetName(const std::string& name);
    int32_t GetAllocationStatus() const { return allocationStatus_; }
    bool SetAllocationStatus(int32_t status);
    const GUID& GetTypeId() const { return typeId_; }
    bool SetTypeId(const GUID& id);
    const GUID& GetInstanceId() const { return instanceId_; }
    bool SetInstanceId(const GUID& id);
    bool IsInAlternateSet() const { return alternateSet_; }
    // The 16-byte parent-type parameter when present, else the type id.
    GUID GetEffectiveType() const;
    // The effective type is one of the four photo-made types.
    bool IsSpecialType() const;
    bool SetInAlternateSet(bool value);

    int GetContourCount() const { return static_cast<int>(contours_.size()); }
    // Null out of range.
    InclusionPhotoContour* GetContour(int index) const;
    // Takes the record; answers its index.
    int AddContour(InclusionPhotoContour* contour);
    // A negative index means 0; out of range does nothing.
    void RemoveContour(int index);
    int32_t GetActiveContourIndex() const { return activeContour_; }
    bool SetActiveContourIndex(int32_t index);
    int32_t GetTag() const { return tag_; }
    void SetTag(int32_t tag) { tag_ = tag; }
    uint32_t GetFlags() const { return flags_; }
    // The bits of the mask take the value's bits.
    void SetFlags(uint32_t value, uint32_t mask) { flags_ = (flags_ & ~mask) | (value & mask); }

    int32_t GetGeometryState() const { return geometryState_; }
    bool SetGeometryState(int32_t state);
    POLYHEDRON* GetWorkingPolyhedron() const { return working_; }
    // Takes the polyhedron as it is (no copy); a different one held before
    // is freed.
    void SetWorkingPolyhedron(POLYHEDRON* polyhedron);
    int GetPlaneCount() const { return static_cast<int>(planes_.size()); }
    int GetPartCount() const { return static_cast<int>(parts_.size()); }
    // Null out of range.
    C3DInclusionContainer* GetPart(unsigned index) const;
    // Null out of range.
    PLANE* GetPlane(int index) const;
    DividingPlane* GetDividingPlane(int index) const;
    // Null is ignored (0); else appends and answers the new count.
    int AddPart(C3DInclusionContainer* part);
    // Takes the plane.
    void AddPlane(DividingPlane* plane);
    // Removes and frees plane i, and part link i when there is one.
    void RemovePlane(unsigned index);
    C3DInclusionContainer* GetOwner() const { return owner_; }
    void SetOwner(C3DInclusionContainer* owner) { owner_ = owner; }

    // Both false while the axis flag bit is clear.
    bool GetAxis(DEVORU* a, DEVORU* b, double* width) const;
    bool SetAxis(double ax, double ay, double az, double bx, double by, double bz, double width);
    int32_t GetCurrentContour() const { return currentContour_; }
    // False out of range; else marks only that contour current.
    bool SetCurrentContour(int index);
    bool SetEndRecord() { return false; }
    bool SetEndRecordPair() { return false; }
    // False for i outside 0..1 or an invalid record (nothing sets them).
    bool GetEndRecord(int i, DEVORU* a, DEVORU* b, double* value) const;

    bool SetUserData(const void* data, unsigned length);
    // *length receives the length; the block is copied when destination is
    // not null.
    bool GetUserData(void* destination, unsigned* length) const;
    // A binary custom parameter (replacing one with the same id).
    bool SetCustomParameter(const GUID* id, const void* data, unsigned length);
    // False when absent (length 0).
    bool GetCustomParameter(const GUID* id, void* destination, unsigned* length) const;
    IExDataSerializer* GetExtendedData() const { return extendedData_; }
    CVitrelCustomParameterImpl* GetCustomParameters() const { return customParameters_; }

    int GetChildCount() const { return static_cast<int>(children_.size()); }
    C3DInclusionContainer* GetChild(unsigned index) const;
    int AddChild(C3DInclusionContainer* child);
    bool RemoveChild(C3DInclusionContainer* child);

    // The list's only entry; else the working polyhedron while divided;
    // else null.
    POLYHEDRON* GetPolyhedron() const;
    bool SetPolyhedron(const POLYHEDRON* polyhedron);
    // Copies of the n polyhedra replace the list.
    bool SetPolyhedra(const POLYHEDRON* const* polyhedra, unsigned n);
    // The list (still the container's); an empty list while divided gives
    // the working polyhedron as a list of one.
    bool GetPolyhedra(POLYHEDRON* const** polyhedra, int* count) const;

    bool SetConform(const CONFORM& placement);
    const CONFORM* GetConform() const { return &placement_; }
    // Moves the geometry by t (not when placementOnly) and composes the
    // placement: t after the current one.
    bool ApplyConform(const CONFORM* t, bool placementOnly);

    int32_t GetCategory() const { return category_; }
    bool SetCategory(int32_t value);
    float GetAuxFactor() const { return auxFactor_; }
    bool SetAuxFactor(float value);
    int32_t GetAuxInt() const { return auxInt_; }
    bool SetAuxInt(int32_t value);
    const std::string& GetAuxText1() const { return auxText1_; }
    bool SetAuxText1(const std::string& text);
    const std::string& GetAuxText2() const { return auxText2_; }
    bool SetAuxText2(const std::string& text);
    bool IsTopLevel() const { return topLevel_; }
    void SetTopLevel(bool value) { topLevel_ = value; }

    // A copy of the model under the id; null removes the entry.
    bool SetSpecialModel(const GUID* id, const POLYHEDRON* model, bool saveToFile);
    // The stored polyhedron (still the container's); false when absent.
    bool GetSpecialModel(const GUID* id, POLYHEDRON** model) const;

    int32_t GetAuxCode() const { return auxCode_; }
    bool SetAuxCode(int32_t value);
    double GetRangeLow() const { return rangeLow_; }
    bool SetRangeValue(double value) { return SetRange(value, value); }
    bool IsMarked() const { return marked_; }
    bool SetMarked(bool value);
    bool IsHidden() const { return hidden_; }
    bool SetHidden(bool value);
    double GetRangeHigh() const { return rangeHigh_; }
    bool SetRange(double low, double high);
    double GetWeight() const { return weight_; }
    // A negative value is refused.
    bool SetWeight(double value);

    // Expires when the container is destroyed: faces that must not outlive
    // it hold this instead of owning it.
    std::weak_ptr<const void> GetLifeToken() const { return life_; }

    bool ReleaseWorkingCopy();
    bool MakeWorkingCopy();

private:
    std::shared_ptr<const void> life_ = std::make_shared<int>(0);
    struct GuidLess {
        bool operator()(const GUID& a, const GUID& b) const;
    };
    struct SpecialModelEntry {
        std::unique_ptr<POLYHEDRON> model;
        bool saveToFile = false;
    };
    struct EndRecord {
        bool valid = false;
        DEVORU a{0, 0, 0};
        DEVORU b{0, 0, 0};
        double value = 0;
    };

    void FreePolyhedra();

    bool marked_ = false;
    bool hidden_ = false;
    bool topLevel_ = true;
    bool alternateSet_ = false;
    std::string name_;
    std::vector<InclusionPhotoContour*> contours_;
    int32_t activeContour_ = -1;
    IInclusion* inclusion_ = nullptr;
    int32_t tag_ = 0;
    int32_t allocationStatus_ = 1;
    int32_t auxCode_ = 0;
    double weight_ = 0;
    double rangeLow_ = INCLUSION_RANGE_UNSET;
    double rangeHigh_ = INCLUSION_RANGE_UNSET;
    uint32_t flags_ = 0;
    int32_t geometryState_ = GEOMETRY_WHOLE;
    std::vector<DividingPlane*> planes_;
    std::vector<C3DInclusionContainer*> parts_;
    POLYHEDRON* working_ = nullptr;
    POLYHEDRON* extra_ = nullptr;
    std::vector<POLYHEDRON*> polyhedra_;
    mutable POLYHEDRON* workingList_[1] = {nullptr};
    C3DInclusionContainer* owner_ = nullptr;
    CONFORM placement_;
    DEVORU axisA_{0, 0, 0};
    DEVORU axisB_{0, 0, 0};
    double axisWidth_ = 0;
    std::array<EndRecord, 2> endRecords_{};
    int32_t currentContour_ = 0;
    GUID typeId_ = DefaultInclusionTypeId;
    GUID instanceId_{};
    std::vector<uint8_t> userData_;
    IExDataSerializer* extendedData_;
    CVitrelCustomParameterImpl* customParameters_;
    std::map<GUID, SpecialModelEntry, GuidLess> specialModels_;
    std::vector<C3DInclusionContainer*> children_;
    int32_t auxInt_ = 0;
    int32_t category_ = 0;
    float auxFactor_ = 1.0f;
    std::string auxText2_;
    std::string auxText1_;
};

// A new random identifier (version 4).
GUID NewGuid();
// Whether a placement differs from the identity by more than 1e-12 in any
// component.
bool IsIdentityPlacement(const CONFORM& placement);
