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
