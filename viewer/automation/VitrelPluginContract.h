#pragma once
// The contract between the viewer and its plug-ins: the entry points a
// plug-in library exports (plain extern "C" names), the factories and
// objects it hands the host, the automation root it receives, and the
// records that cross with host events and messages. Plug-ins include this
// header only.

#include "viewer/automation/BlwInterface.h"

#include <cstdint>

class wxWindow;

// ---- Objects of the IVitrelAuto family --------------------------------------

class IVitrelAuto {
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual int GetVersion() = 0;

protected:
    virtual ~IVitrelAuto() = default;
};

// The automation root as plug-ins see it.
class IVitrelAutomation : public IVitrelAuto {
public:
    // A host service by identifier; out is borrowed (no reference added).
    virtual bool GetInterface(const GUID& id, void** out) = 0;
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }
};

// The main window's face: its window, read on the GUI thread.
constexpr GUID IID_IVitrelMainWindow = MakeGuid("{93E8061F-1392-4CF5-BBBF-C147B446DCBD}");

class IVitrelMainWindow : public IVitrelAuto {
public:
    // The application's main window when the face was made (null: none).
    virtual wxWindow* GetHwnd() = 0;
};

class IVitrelCustomPanel : public IVitrelAuto {
public:
    virtual int Reserved() { return 0; }
    virtual const GUID* GetGuid() = 0;
    virtual wxWindow* GetWnd() = 0;
    virtual void OnEvent(int code, intptr_t parameter) = 0;
};

class IVitrelCustomDraw;
class IVitrelCustomInput;
class IVitrelCustomMenu;

class IVitrelCustomTool : public IVitrelAuto {
public:
    virtual int GetKind() = 0;
    virtual const GUID* GetGuid() = 0;
    virtual void OnEvent(int code, intptr_t parameter) = 0;
    virtual IVitrelCustomDraw* GetCustomDraw() { return nullptr; }
    virtual IVitrelCustomInput* GetInput() { return nullptr; }
    virtual IVitrelCustomMenu* GetMenu() { return nullptr; }
    virtual const char* GetName() = 0;
};

class IFVitrelCustomPanel {
public:
    // Null for an id the factory does not know.
    virtual IVitrelCustomPanel* Create(const GUID* id, wxWindow* parent, IVitrelAutomation* root) = 0;
    virtual int GetCount() = 0;
    virtual const GUID* GetGuid(int index) = 0;
    virtual int Reserved() { return 0; }
    virtual ~IFVitrelCustomPanel() = default;
};

class IFVitrelCustomTool {
public:
    // A new tool holding one reference for the caller, or null.
    virtual IVitrelCustomTool* Create(const GUID* id, IVitrelAutomation* root) = 0;
    virtual int GetCount() = 0;
    virtual const GUID* GetGuid(int index) = 0;
    virtual int Reserved() { return 0; }
    virtual const char* GetName(int index) = 0;
    virtual ~IFVitrelCustomTool() = default;
};

// ---- Records ------------------------------------------------------------------

// A window message offered to PreTranslateMessage before the viewer
// dispatches it; message is the GUI toolkit's event type.
struct VitrelMessageRecord {
    wxWindow* window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    uint32_t time;
    int32_t x, y;
};

// The value of the registration message: an interface to register.
struct VitrelInterfaceRecord {
    GUID id;
    IBlwInterface* object;
};

// Sent on channel 2 with the address of a VitrelInterfaceRecord.
constexpr GUID MESSAGE_REGISTER_INTERFACE = MakeGuid("{B96566C3-4B1B-4C78-8325-567BA8175753}");
// RegisterInterface under this id appends to the root's listener list.
constexpr GUID IID_LISTENER = MakeGuid("{E681D882-B6E8-4A54-BDCC-A6D57BA056C7}");

// ---- Entry points ---------------------------------------------------------

extern "C" {
typedef int (*RegisterVitrelModuleEntry)(IVitrelAutomation* root);
typedef int (*DeregisterVitrelModuleEntry)(IVitrelAutomation* root);
typedef IFVitrelCustomPanel* (*GetPanelFactoryEntry)();
typedef IFVitrelCustomTool* (*GetToolFactoryEntry)();
typedef int (*GetActionEntry)(const GUID* action);
// 1: the message was handled and is not dispatched.
typedef int (*PreTranslateMessageEntry)(VitrelMessageRecord* message);
}

#define VITREL_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// ---- Solutions ----------------------------------------------------------------

class POLYHEDRON;
namespace Kavem {
class Diamond;
class Solution;
}

// A cut plan as an allocation: its totals and its diamonds by index.
class IAllocationSolution : public IVitrelAuto {
public:
    virtual const char* GetName() = 0;
    virtual double GetTotalMass() = 0;
    virtual double GetTotalPrice() = 0;
    virtual bool GetUserFlag() = 0;
    virtual int GetDiamondCount() = 0;
    virtual const char* GetDiamondCutName(int index) = 0;
    virtual const char* GetDiamondGradeText(int index) = 0;
    virtual double GetDiamondMass(int index) = 0;
    virtual double GetDiamondPrice(int index) = 0;
    virtual void* Reserved13() = 0;
};

// One solution of the open model as plug-ins and panels see it. Texts
// point into the object and stay valid until the next call that fills the
// same kind of text (names; cut and appraisal texts).
class IVitrelSolution : public IAllocationSolution {
public:
    virtual int GetNumber() = 0;
    virtual double GetYield() = 0;
    // False when the engine refuses the name or there is no solution.
    virtual bool SetName(const char* name) = 0;
    virtual bool HasColour() = 0;
    // 0x00BBGGRR; 0 without a colour.
    virtual uint32_t GetColour() = 0;
    virtual void SetColour(uint32_t colour) = 0;
    virtual void ClearColour() = 0;
    virtual const char* GetDiamondDataText1(int index) = 0;
    virtual const char* GetDiamondDataText2(int index) = 0;
    virtual const char* GetDiamondName(int index) = 0;
    virtual int GetLayerCount() = 0;
    virtual int Reserved25() = 0;
    virtual double GetDiamondWeight(int index) = 0;
    virtual int GetState() = 0;
    virtual bool SetState(int state) = 0;
    virtual double GetTotalWeight() = 0;
    virtual bool GetItemFlagA() = 0;
    virtual void SetItemFlagA(bool value) = 0;
    virtual bool GetItemFlagB() = 0;
    virtual double GetPriceChange() = 0;
    virtual double GetMassChange() = 0;
    virtual double GetMassChangeRatio() = 0;
    virtual bool ItemAction3() = 0;
    virtual bool ItemAction4() = 0;
    virtual void* Reserved38() = 0;
    struct NumberRecord {
        int32_t number;
        int32_t value;
    };
    // A process-wide record {number, value}, valid until the next call.
    virtual const NumberRecord* GetNumberRecord(int32_t value) = 0;
    // Owned by the solution object.
    virtual const POLYHEDRON* GetDiamondPolyhedron(int index) = 0;
    virtual Kavem::Diamond* GetDiamond(int index) = 0;
    virtual Kavem::Solution* GetEngineSolution() = 0;
    // Deletes the object (Release at zero calls it).
    virtual void Free() = 0;
    virtual void SetUserFlag(bool value) = 0;
    virtual void* Reserved46() = 0;
    virtual void* Reserved47() = 0;
};
