#pragma once
// The pomarel interfaces shared by the engine and the outside optimiser
// libraries. Objects are called through their virtual slots in the order
// declared (slot 0 first); there is no reference counting and no virtual
// destructor: an object is ended with its Free. An implementation copies the
// model, the diamond and the point arrays it is given; the inclusion trees of
// AddInclusion are referenced and must outlive their use.
//
// A pomarel answers by which factor the scale of a placement (CONFORM) of
// the diamond in the model may grow before the diamond leaves the model or
// meets a restriction; true and *dblResult set only when that factor exceeds
// dblBound.

#include "cutplugins/skeleton/CuttingContract.h"

#include <cstdint>

class CONFORM;
class IInclusion;
class POLYHEDRON;
struct DEVORU;
struct PLANE;

inline constexpr GUID IID_IPomarel = {0x4243633A, 0x6F09, 0x4238, {0xB9, 0x54, 0xC4, 0x40, 0x43, 0x6C, 0x70, 0xCE}};
inline constexpr GUID IID_IPomarel2 = {0xB2DEAA05, 0xF0DD, 0x4C0A, {0x97, 0x53, 0xBC, 0x4E, 0x17, 0xB0, 0xFC, 0x73}};
inline constexpr GUID IID_IPomarel3 = {0x71CFFF93, 0x3FF4, 0x40FE, {0x82, 0x2D, 0x3D, 0xF2, 0x54, 0xF8, 0xFD, 0x2D}};
// A third pomarel interface an outside set may hand out.
inline constexpr GUID IID_PomarelExtra = {0x9019DCEA, 0xDCF3, 0x47A5, {0x88, 0x6F, 0x80, 0x28, 0xF3, 0x07, 0xC1, 0x42}};

// Calling order: SetModel, ClearRestrictions, the adding calls, Corvane,
// ApplyParameters, then Pomarel calls; ApplyParameters again after any
// change; Free last.
struct IPomarel {
    virtual int GetInterfaceVersion() = 0;
    virtual void SetModel(const POLYHEDRON* phModel) = 0;
    virtual void Corvane(const POLYHEDRON* phDiamond) = 0;
    // New positions of the first nPoint diamond vertices.
    virtual void ModifyDiamondVertex(const DEVORU* pPoint, int nPoint) = 0;
    virtual void ClearRestrictions() = 0;
    virtual void AddPointInclusion(const DEVORU* pPoint, int nPoint) = 0;
    virtual void AddSphereInclusion(const DEVORU* pCenter, const double* pDblRadius, int nSphere) = 0;
    virtual void Add3DInclusion(void* const* ppInclusion, int nInclusion) = 0;
    virtual void AddInclusion(IInclusion* const* ppInclusion, int nInclusion) = 0;
    virtual void AddBound(const PLANE* pPlane, int nPlane) = 0;
    virtual void ApplyParameters() = 0;
    virtual bool Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound) = 0;
    virtual void Free() = 0;
};

// Model and restrictions fixed by the creator; each diamond change prepares
// the search itself.
struct IPomarel2 {
    virtual void Free() = 0;
    virtual int GetInterfaceVersion() = 0;
    virtual void Corvane(const POLYHEDRON* phDiamond) = 0;
    virtual void ModifyDiamondVertex(const DEVORU* pPoint, int nPoint) = 0;
    virtual bool Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound) = 0;
};

struct IPomarel3 {
    virtual void Free() = 0;
    virtual void Corvane(const POLYHEDRON* phDiamond) = 0;
    virtual void ModifyDiamondVertex(const DEVORU* pPoint, int nPoint) = 0;
    virtual bool Pomarel(double* dblResult, const CONFORM* cfConform, double dblBound) = 0;
    // As Pomarel with aPlane as one more bound the diamond must not cross.
    virtual bool BoundPomarel(double* dblResult, const CONFORM* cfConform, const PLANE* aPlane,
                              double dblBound) = 0;
};

// The pomarel library's debugger ({6E90188C-...}): asked about a critical
// difference between two pomarels; true when it wrote an explanation into
// the 256-character message buffer.
inline constexpr GUID IID_IPomarelDebugger = {0x6E90188C, 0x6FB7, 0x442F, {0x91, 0x54, 0x27, 0x20, 0x41, 0x9D, 0x12, 0x8B}};

struct IPomarelDebugger {
    virtual int GetInterfaceVersion() = 0;
    virtual bool Error(char* szMessage, bool bMaster, double dblResult, int nCount, IPomarel* pSlave,
                       const CONFORM* cfConform, double dblBound) = 0;
    virtual void Release() = 0;
};

// The entry every outside optimiser library exports: its station, alive for
// the rest of the run.
inline constexpr const char* OPTIMIZER_STATION_ENTRY = "MakeStation";
typedef void* (*OptimizerStationMaker)();

// ---------------------------------------------------------------------------
// The placement calculator libraries ("Corvane.so", "CorvaneReserved.so").
// Their station's slot 4 (ICorvaneStation, OptimizerLibraries.h) answers 0
// with ICorvane for IID_ICorvane. Every object, the library's and the
// engine's, starts with the five slots of ICorvaneObject; slot 1 releases.

inline constexpr GUID IID_ICorvane = {0x6474093D, 0x876E, 0x4656, {0xA7, 0x5D, 0xB0, 0x3D, 0x16, 0x65, 0xDF, 0x03}};

struct ICorvaneObject {
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual void DeleteSelf() = 0;
    virtual int Reserved3(void*, void*) { return -1; }
    virtual int Reserved4(void*, void*) { return -1; }
};

// Engine side: the library's objects for the restrictions, readable only
// during the call it is handed to.
struct ICorvaneList : ICorvaneObject {
    virtual int Count() = 0;
    virtual ICorvaneObject* Item(int index) = 0;
};

// Engine side: a diamond the library may keep and release from any thread.
struct ICorvaneDiamond : ICorvaneObject {
    virtual bool Reserved5(void*) { return false; }
    virtual bool Reserved6(void*, void*) { return false; }
    virtual bool GetPolyhedron(POLYHEDRON** out, int* word) = 0;
    virtual bool GetVolume(double* out) = 0;
    virtual bool Reserved9(void*, void*, void*) { return false; }
};

// A value list of MakeDiamond: one double per varied parameter, in order.
struct CorvaneValue {
    const CorvaneValue* next;
    double value;
};

// Engine side: the diamond to place and the parameters that may vary.
struct ICorvaneDiamondData : ICorvaneObject {
    virtual int GetParameterNameCount() = 0;
    virtual const char* GetParameterName(int index) = 0;
    virtual bool GetBounds(double* lower, double* upper, int index) = 0;
    virtual ICorvaneDiamond* GetInitialDiamond() = 0;
    virtual bool GetValues(double* out) = 0;
    virtual int GetFormCount() = 0;
    virtual bool GetFormValues(double* out, int index) = 0;
    virtual ICorvaneDiamond* MakeDiamond(uint8_t* ok, int form, int ignored, const CorvaneValue* values) = 0;
};

// A placement the library answers: model point p goes to
// scale * rotation(p) + shift.
struct CorvanePlacement {
    double rotation[4];  // SPIN w, x, y, z
    double shift[3];
    double scale;
};

struct ICorvaneAnswer : ICorvaneObject {
    virtual bool GetForm(int* form, double* values, int count) = 0;
    virtual bool GetPlacement(CorvanePlacement* out) = 0;
};

struct ICorvaneCalculator : ICorvaneObject {
    virtual bool SetDiamondData(ICorvaneDiamondData* data) = 0;
    virtual bool CalculateBound(ICorvaneAnswer** out, const PLANE* base, void*, void*) = 0;
    virtual bool Calculate(ICorvaneAnswer** out, const PLANE* base, void*, void*) = 0;
};

struct ICorvaneSolver : ICorvaneObject {
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual bool GetCalculator(ICorvaneCalculator** out, void*) = 0;
};

struct ICorvane : ICorvaneObject {
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual ICorvaneObject* MakeModel(const POLYHEDRON* body) = 0;
    virtual ICorvaneObject* MakeBody(const POLYHEDRON* body) = 0;
    virtual ICorvaneObject* MakePoints(const DEVORU* points, int count) = 0;
    virtual ICorvaneObject* MakeSphere(const DEVORU* centre, double radius) = 0;
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual bool CreateSolver(ICorvaneSolver** out, ICorvaneObject* model, ICorvaneList* restrictions, void*) = 0;
};
