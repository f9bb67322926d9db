#pragma once
// The contract between the viewer and its plug-ins: the entry points a
// plug-in library exports (plain extern "C" names), the factories and
// objects it hands the host, the automation root it receives, and the
// records that cross with host events and messages. Plug-ins include this
// header only.

#include "viewer/automation/BlwInterface.h"
#include "viewer/automation/SerializableVitContract.h"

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

