/*
 * Lets callers work on the open stone through one abstract class, without the definition of the
 * object behind it. Photo collections, inclusions, bodies, solutions and sections are reached by
 * index or pointer, and photos, inclusions and solutions also have an active one. Sections come
 * back as CVitrelLayer objects. The event codes and the body record at the end describe changes to
 * the same stone.
 */
#pragma once
// The open stone of the document as the rest of the viewer and the
// automation objects see it (the document's open model implements it).

#include "devoru/Devoru.h"

#include <cstdint>

// Declarations suffice because the interface uses these types only by pointer or reference; code
// that looks inside one includes its header itself.
class CKavemVitrelInclusion;
class CPhotoCollection;
class CVitrelLayer;
class IPhotoItem;
class IVitrelSolution;
class POLYHEDRON;
struct PhotoUuid;
namespace Kavem {
class Inclusion;
class KavemOptimizationSolution;
class Solution;
}

class IVitrelModel {
public:
    virtual bool OnEvent(int32_t code, intptr_t parameter) = 0;
    virtual POLYHEDRON* GetModelPolyhedron() = 0;
    virtual bool GetUserData(uint8_t* buffer, uint32_t* size, uint32_t index) = 0;
    virtual bool AddUserData(const uint8_t* bytes, uint32_t length) = 0;
    virtual bool RemoveUserData(uint32_t index) = 0;
    virtual int32_t GetUserDataCount() = 0;
    virtual int32_t GetStateWord() = 0;
    virtual int32_t GetPhotoCollectionCount() = 0;
    virtual CPhotoCollection* GetPhotoCollection(int32_t index) = 0;
    virtual int32_t AddPhotoCollection(CPhotoCollection* collection) = 0;
    virtual bool RemovePhotoCollection(CPhotoCollection* collection) = 0;
    virtual int32_t SetActivePhotoCollection(CPhotoCollection* collection) = 0;
    // The photo comes first and the collection second; both are int32_t, so swapped arguments
    // still compile.
    virtual int32_t SetActivePhoto(int32_t photo, int32_t collection) = 0;
    virtual int32_t SetActivePhotoByKey(const PhotoUuid& key) = 0;
    virtual int32_t GetActivePhotoCollectionIndex() = 0;
    virtual int32_t GetActivePhotoIndex() = 0;
    virtual IPhotoItem* GetActivePhoto() = 0;
    // The index is unsigned, so -1 would arrive as 4294967295. Ask for the current inclusion
    // through GetActiveInclusionKey instead.
    virtual Kavem::Inclusion* GetInclusionKey(uint32_t index) = 0;
    virtual int32_t GetInclusionCount() = 0;
    virtual Kavem::Inclusion* GetActiveInclusionKey() = 0;
    virtual bool SetActiveInclusion(Kavem::Inclusion* key) = 0;
    virtual CKavemVitrelInclusion* FindInclusion(Kavem::Inclusion* key) = 0;
    virtual const char* GetInclusionAppraisalText(Kavem::Inclusion* key) = 0;
    virtual int32_t RefreshRough() = 0;
    virtual void RoughChangedHook(int32_t, int32_t) = 0;
    virtual void SetFlagA(uint8_t value) = 0;
    virtual uint8_t GetFlagB() = 0;
    virtual void SetFlagB(uint8_t value) = 0;
    virtual POLYHEDRON* GetAuxModel(int32_t index) = 0;
    virtual POLYHEDRON* GetDefaultPolyhedron() = 0;
    virtual POLYHEDRON* GetPolyhedron(int32_t kind) = 0;
    virtual int32_t GetBodyCount() = 0;
    virtual POLYHEDRON* GetBodyPolyhedron(int32_t index) = 0;
    virtual double GetBodyRefractiveIndex(int32_t index) = 0;
    virtual const char* GetBodyName(int32_t index) = 0;
    virtual bool SetBody(uint32_t index, const POLYHEDRON* shape, double refractiveIndex, const char* name) = 0;
    virtual bool SetBodyRefractiveIndex(int32_t index, double value) = 0;
    virtual bool SetBodyName(int32_t index, const char* name) = 0;
    virtual bool RemoveLastBody(int32_t index) = 0;
    virtual const char* GetSharedTextA() = 0;
    virtual void SetSharedTextA(const char* text) = 0;
    virtual const char* GetSharedTextB() = 0;
    virtual void SetSharedTextB(const char* text) = 0;
    virtual double GetScalar() = 0;
    // Takes an address, although GetScalar returns a plain value.
    virtual void SetScalar(const double* value) = 0;
    virtual double GetRoughWeight() = 0;
    virtual double GetDensity() = 0;
    virtual int32_t GetSolutionCount() = 0;
    // Unsigned like GetInclusionKey: the current solution comes from GetActiveSolution, not from
    // -1.
    virtual IVitrelSolution* GetSolution(uint32_t index) = 0;
    virtual bool SetActiveSolution(IVitrelSolution* solution) = 0;
    virtual IVitrelSolution* GetActiveSolution() = 0;
    virtual bool RemoveAllSolutions() = 0;
    virtual bool RemoveSolutionItems(IVitrelSolution* solution) = 0;
    // Goes from the Kavem object to the viewer's interface for it; ActivateSolutionOf also starts
    // from the Kavem object.
    virtual IVitrelSolution* WrapSolution(Kavem::Solution* solution) = 0;
    virtual int32_t GetSectionCount() = 0;
    // The layer is borrowed: the open model makes and deletes its sections, so callers must not
    // delete it.
    virtual CVitrelLayer* GetSection(int32_t index) = 0;
    virtual CVitrelLayer* GetFrozenSection() = 0;
    // A CONFORM is built from a rotation, an offset and a scale, as in the CVitrelLayer
    // constructor; ComputeSingleDiamondSections takes the rotation alone.
    virtual bool ComputeSections(const CONFORM* view, uint8_t keep) = 0;
    virtual void ClearSections() = 0;
    virtual bool UpdateActiveSolutionItem(Kavem::KavemOptimizationSolution* solution) = 0;
    virtual void Reserved1(int32_t) = 0;
    virtual int32_t Reserved2(int32_t) = 0;
    virtual IVitrelSolution* ActivateSolutionOf(Kavem::Solution* object) = 0;
    // Takes the three models (the tree model keeps and deletes them).
    virtual void SetAuxModels(POLYHEDRON* const* models) = 0;
    virtual void SetAuxPolyhedron(const POLYHEDRON* polyhedron) = 0;
    // Returns a copy, so changing the result does not move the stone; hand the changed value to
    // SetPlacement.
    virtual BASIS GetPlacement() = 0;
    virtual void* SetPlacement(BASIS placement) = 0;
    // Virtual slots follow declaration order, so moving this destructor or a Reserved method
    // shifts those after it, and all code using the interface must then be rebuilt together.
    virtual ~IVitrelModel() = default;
    virtual bool ComputeSingleDiamondSections(const SPIN* view, uint8_t unused) = 0;
    virtual bool RestoreStoredSection(uint32_t index) = 0;
    virtual bool StoreSection(uint32_t index, uint8_t unused) = 0;
    virtual bool Reappraise(uint8_t updateItems) = 0;
    virtual void Reserved3(int32_t, int32_t) = 0;
};

// Host events of the open model.
enum : int {
    // The codes travel as the int of OnEvent; those from 65552 up do not fit in 16 bits. A new
    // code must not be 65538, which the automation root takes as a functor to invoke and release.
    MODEL_EVENT_PHOTO_COLLECTION = 258,
    MODEL_EVENT_PHOTO = 259,
    MODEL_EVENT_INCLUSION = 770,
    MODEL_EVENT_ROUGH_CHANGED = 784,
    MODEL_EVENT_BODIES = 786,
    MODEL_EVENT_ACTIVE_SOLUTION = 1281,
    MODEL_EVENT_REAPPRAISE = 1297,
    MODEL_EVENT_GRADES_ESTIMATED = 65552,
    MODEL_EVENT_FREEZE_SECTION = 65553,
    MODEL_EVENT_STORED_SECTION = 65554,
};

// The 12-byte record of event 786.
struct BodyChangeRecord {
    // Two 4-byte integers followed by four single bytes make 12 bytes without padding; a further
    // field or another order can change that size. A renamed second body reads kind 1, index 2,
    // change 0, with nameChanged set.
    int32_t kind;   // 1
    int32_t index;  // 1-based
    uint8_t change; // 0 changed, 1 added, 2 removed
    uint8_t shapeChanged;
    uint8_t indexChanged;
    uint8_t nameChanged;
};
