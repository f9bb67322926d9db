#pragma once
// The engine's face of a viewer inclusion: a counted, observable
// Kavem::Inclusion over an inclusion container (which it does not own),
// with the container's allocation status, an appraiser data container and
// a custom-data receiver through which the container's attributes travel
// as an "exd1" store. Also the viewer's two polyhedral inclusion objects.

#include "api/AllocationStatus.h"
#include "api/KavemModelImp.h"
#include "api/KavemTypes.h"
#include "api/SubjectImpl.h"
#include "document/Inclusion.h"

class C3DInclusionContainer;
class IExDataSerializer;

namespace Kavem {
class IAppraiserDataContainer;
}

// The custom-data receiver's second id: a partial fill.
constexpr GUID IID_VitrelInclusionCustomDataPartial = {
    0x2DDCAC8E, 0xF869, 0x442F, {0xA6, 0xF0, 0xD3, 0x35, 0x3A, 0x02, 0xEC, 0x76}};
// Answers whether the container is in the alternate set.
constexpr GUID IID_InclusionAlternateSet = {
    0x90F59E04, 0xCAB8, 0x4344, {0x87, 0x43, 0x80, 0xA4, 0x3A, 0xF9, 0x31, 0x3F}};
// Answers whether the container is a child of another.
constexpr GUID IID_InclusionIsChild = {0xF5CB437A, 0xCCAD, 0x4B5E, {0xA0, 0xE0, 0xCB, 0x80, 0xA2, 0x1A, 0x24, 0x7D}};
// Answers whether the inclusion's type is one of the four special types.
constexpr GUID IID_InclusionSpecialType = {
    0xF817E67A, 0x4B5B, 0x4119, {0x9D, 0xC0, 0x11, 0xA2, 0x0B, 0xD2, 0xF8, 0x1C}};
// The custom parameter that store entry 769 fills.
constexpr GUID PARAMETER_EXTRA_BLOB = {0xEEE1AB32, 0xADB5, 0x40D5, {0xBC, 0x48, 0x8E, 0x48, 0x3D, 0xF8, 0xA2, 0xA3}};

// Entries of a container's extended data.
enum : int {
    INCLUSION_DATA_TYPE_ID = 256,
    INCLUSION_DATA_INSTANCE_ID = 257,
    INCLUSION_DATA_PLACEMENT = 258,
    INCLUSION_DATA_CATEGORY = 259,
    INCLUSION_DATA_GEOMETRY_STATE = 260,
    INCLUSION_DATA_OWNER_ID = 261,
    INCLUSION_DATA_WORKING_POLYHEDRON = 262,
    INCLUSION_DATA_AUX_CODE = 263,
    INCLUSION_DATA_RANGE_LOW = 264,
    INCLUSION_DATA_RANGE_HIGH = 265,
    INCLUSION_DATA_WEIGHT = 266,
    INCLUSION_DATA_EXTRA_BLOB = 769,
    INCLUSION_DATA_PARAMETERS = 0x10000000,
    INCLUSION_DATA_POLYHEDRA = 0x20000000,
};

// The viewer's polyhedral inclusion objects: kind 2 (convex) and 3.
class CConvexInclusion final : public PolyhedronInclusion {
public:
    CConvexInclusion() : PolyhedronInclusion(INCLUSION_CONVEX) {}
    IInclusion* clone() const override;

private:
    ~CConvexInclusion() override = default;
};

class CNonconvexInclusion final : public PolyhedronInclusion {
public:
    CNonconvexInclusion() : PolyhedronInclusion(INCLUSION_NON_CONVEX) {}
    IInclusion* clone() const override;

private:
    ~CNonconvexInclusion() override = default;
};

// A new viewer object of the kind (2 or 3) holding a copy of the
// polyhedron; null for another kind.
PolyhedronInclusion* MakeViewerInclusion(int kind, const POLYHEDRON* polyhedron);

// Writes the container's attributes into its extended data (cleared
// first); a partial fill leaves out the type, category, geometry state,
// owner and working polyhedron.
void FillExtendedData(C3DInclusionContainer* container, bool full);
// Applies a store's entries to the container. A placement stored for a
// container that has one already is not applied (logged); the other
// entries still are.
void ApplyExtendedData(IExDataSerializer* data, C3DInclusionContainer* container);

// The receiver the engine and the chunk writer exchange a container's
// extended data through. Level 2: the data and the position.
class CVitrelInclusionCustomDataReceiver final : public Kavem::IVitrelInclusionCustomData {
public:
    explicit CVitrelInclusionCustomDataReceiver(C3DInclusionContainer* container) : container_(container) {}
    CVitrelInclusionCustomDataReceiver(const CVitrelInclusionCustomDataReceiver&) = delete;
    CVitrelInclusionCustomDataReceiver& operator=(const CVitrelInclusionCustomDataReceiver&) = delete;

    uint32_t AddRef() override { return static_cast<uint32_t>(++count_); }
    uint32_t Release() override;
    int GetLevel() override { return 2; }
    // Loads the bytes and applies them to the container; entry 261 sets the
    // owner id (zeroed when it is not 16 bytes). Bytes that do not load
    // are ignored.
    void SetData(uint32_t size, const void* bytes) override;
    // The inclusion's position: its placement becomes a shift to there.
    void SetPosition(const DEVORU* position) override;

    // The container's extended data saved into buffer (null: only the
    // size); 0 without a container or entries.
    int GetData(void* buffer);
    // Placement only; false without a container or for the identity.
    bool ApplyConform(const CONFORM* t);

    const GUID& GetOwnerId() const { return ownerId_; }
    void SetContainer(C3DInclusionContainer* container) { container_ = container; }

private:
    ~CVitrelInclusionCustomDataReceiver() = default;

    int count_ = 1;
    GUID ownerId_{};
    C3DInclusionContainer* container_;
};

class CKavemVitrelInclusion final : public Kavem::IKavemSubjectImpl<Kavem::Inclusion>, public Kavem::IAllocationStatus {
public:
    // Count 1 (the maker's reference).
    explicit CKavemVitrelInclusion(C3DInclusionContainer* container);

    bool queryOwn(const GUID& id, void** out) override;

    void getName(Kavem::String& name) const;
    void setName(const char* text);
    // A new model of the inclusion object's vertices, kept until the next
    // call; null without a polyhedral object with a polyhedron.
    Kavem::GeometricModel* getGeometricModel();
    // No engine group defect stands behind a viewer inclusion.
    GROUP_DEFECT* getOptimizationInclusion() override { return nullptr; }
    IInclusion* getInclusionObject() const;
    C3DInclusionContainer* getContainer() const { return container_; }
    const GUID* getOwnerId() const { return &receiver_->GetOwnerId(); }
    // Moves the container's geometry; always false.
    bool applyTransform(const CONFORM* t);

    int getAllocationStatus() override;
    void setAllocationStatus(int status) override;

    Kavem::IAppraiserDataContainer* appraiserData() const { return appraiserData_; }
    CVitrelInclusionCustomDataReceiver* receiver() const { return receiver_; }

protected:
    ~CKavemVitrelInclusion() override;

private:
    C3DInclusionContainer* container_;
    Kavem::IAppraiserDataContainer* appraiserData_ = nullptr;
    Kavem::GeometricModel* model_ = nullptr;
    CVitrelInclusionCustomDataReceiver* receiver_;
};
