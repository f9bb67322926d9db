#pragma once
// The host services plug-ins reach through the automation root: the
// workspace face, the custom panel factory, the layout face, the scene
// progress bar, the microscope optics tables, the messenger, the wait box
// and the rough windows of the open model.

#include "viewer/automation/BlwInterface.h"
#include "viewer/automation/VitrelPluginContract.h"

#include <cstdint>

struct PLANE;

constexpr GUID IID_IVitrelWorkSpaceAuto = MakeGuid("{2FC07A6C-111B-43BA-9B7A-B18896E717E4}");
constexpr GUID IID_IVitrelCustomPanelFactory = MakeGuid("{86BEDE37-FF40-4A42-89F5-F18962F6083A}");
constexpr GUID IID_IVitrelAutoLayout = MakeGuid("{845BE28B-E874-49D2-973D-7E343DF6D3A6}");
constexpr GUID IID_IVitrelHardwareInfoManager = MakeGuid("{E3E4FAEC-F776-4780-9258-D42107DA617B}");
constexpr GUID IID_IVitrelAutoMessenger = MakeGuid("{7FD66825-D90E-45E0-8B66-5759D5D50957}");
constexpr GUID IID_IVitrelWaitbox = MakeGuid("{E4C5FF7A-7B2F-471B-AB29-A6FD54D740ED}");
constexpr GUID IID_IVitrelRoughWindows = MakeGuid("{62C71D86-DA88-4769-A53E-D213922E7E1A}");
// The message of host event 14: a plug-in changed the open document.
constexpr GUID MESSAGE_DOCUMENT_CHANGED = MakeGuid("{45BEB375-AB7F-4BC4-AD0B-676B9E96A6CD}");

enum : int {
    HOST_EVENT_LAYOUT_BUSY = 10,
    HOST_EVENT_DOCUMENT_CHANGED = 14,
    HOST_EVENT_ROUGH_CHANGED = 5,
    HOST_EVENT_ROUGH_INSTALLED = 768,
    HOST_EVENT_ROUGH_WINDOWS = 785,
    // Queued to the main window once a rough import installed new roughs.
    COMMAND_ROUGH_INSTALLED = 1425,
};

class IVitrelWorkSpaceAuto : public IVitrelAuto {
public:
    virtual bool OpenDocument(const char* path) = 0;
    virtual bool SaveDocument(const char* path) = 0;
    virtual bool CloseDocuments() = 0;
    virtual bool AddPhotoFile(const char* path) = 0;
    virtual bool ImportPhotoFolder(const char* path) = 0;
    virtual bool SelectWorkMode(const GUID* id) = 0;
    virtual bool SetModeState(int state) = 0;
    virtual bool SetModeSubState(int value) = 0;
    virtual bool QuitApplication() = 0;
};

class IVitrelCustomPanelFactory : public IBlwInterface {
public:
    // A new panel holding a reference for the caller, or null.
    virtual IVitrelCustomPanel* CreatePanel(const GUID* id, wxWindow* parent) = 0;
};

class IVitrelAutoLayout : public IBlwInterface {
public:
    virtual GUID GetCurrentWorkMode() = 0;
    virtual bool SetWorkModeById(const GUID* id) = 0;
    virtual int GetModeState() = 0;
    virtual bool SetModeStateGuarded(int state) = 0;
    virtual int GetModeSubState() = 0;
    virtual bool SetModeSubStateGuarded(int value) = 0;
};

class IVitrelSceneProgress : public IVitrelAuto {
public:
    virtual bool ShowProgress(const char* text, const char* text2) = 0;
    virtual bool HideProgress() = 0;
    virtual bool SetProgressRange(int minimum, int maximum) = 0;
    virtual bool SetProgressPosition(int position) = 0;
};

class IMicroscopeOpticsTraits : public IVitrelAuto {
public:
    virtual int GetTraitCount() = 0;
    // Valid while the object lives.
    virtual const double* GetTable1() = 0;
    virtual const double* GetTable2() = 0;
    virtual const double* GetTable3() = 0;
};

class IVitrelHardwareInfoManager : public IVitrelAuto {
public:
    // One reference for the caller; null for an index of 8 or more.
    virtual IMicroscopeOpticsTraits* GetOpticsTraits(uint32_t index) = 0;
};

class IVitrelAutoMessenger : public IVitrelAuto {
public:
    virtual bool SendEvent(uint32_t code, intptr_t parameter) = 0;
    virtual bool SendEventToTarget(const GUID* target, int code, intptr_t value) = 0;
    // From any thread: the broadcast happens later on the GUI thread.
    virtual bool PostEvent(uint32_t code, intptr_t parameter) = 0;
    virtual bool Reserved() { return false; }
};

class IVitrelWaitbox : public IVitrelAuto {
public:
    virtual int Show(const char* caption, const char* text) = 0;
    virtual bool Hide() = 0;
    virtual bool SetRange(int low, int high) = 0;
    virtual int SetPos(int position) = 0;
};

class IVitrelRoughWindows : public IBlwInterface {
public:
    virtual int GetWindowCount() = 0;
    virtual int GetWindowState(uint32_t index) = 0;
    virtual bool HasSide(uint32_t index) = 0;
    virtual int GetSideIndex(uint32_t index, int flag) = 0;
    virtual bool GetWindowPlane(uint32_t index, PLANE* out) = 0;
    virtual bool GetWindowValues(uint32_t index, double* first, double* second) = 0;
    virtual bool AddWindow(uint32_t side) = 0;
    virtual bool RemoveWindow(uint32_t index) = 0;
};
