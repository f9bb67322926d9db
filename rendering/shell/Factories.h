// What the plug-in hands the viewer: the panel factory (the "Rendering"
// panel), the tool factory (the event dispatcher and the photorealistic
// image generator) and the event dispatcher, which forwards the host's
// model events to the inclusion texture region manager.
#pragma once

#include "viewer/automation/VitrelPluginContract.h"

namespace rendering {

// {F50C4638-9787-4CD3-B3BA-7EC085586372}
constexpr GUID CLSID_EventDispatcher = MakeGuid("{F50C4638-9787-4CD3-B3BA-7EC085586372}");
// {47233811-CFD1-415B-B3CE-70B06159FAE2}
constexpr GUID kLibraryId = MakeGuid("{47233811-CFD1-415B-B3CE-70B06159FAE2}");

class CVitexpEventDispatcher : public IVitrelCustomTool {
public:
    // Takes a reference on the automation and hands it to the region
    // manager when that has none. The count starts at 0.
    explicit CVitexpEventDispatcher(IVitrelAutomation* automation);

    int AddRef() override { return ++refs_; }
    // At 0 the automation is released and the dispatcher deleted.
    int Release() override;
    int GetVersion() override { return 1; }
    int GetKind() override { return 0; }
    const GUID* GetGuid() override { return &CLSID_EventDispatcher; }
    void OnEvent(int code, intptr_t parameter) override;
    const char* GetName() override { return "Vitexp Event Dispatcher"; }

private:
    ~CVitexpEventDispatcher() override;

    int refs_ = 0;
    IVitrelAutomation* automation_;
};

class CRenderingPanelFactory : public IFVitrelCustomPanel {
public:
    // The panel in parent, filling its client area, with one reference for
    // the caller; the parent is told (19 and the GPU flag). Null for
    // another identifier.
    IVitrelCustomPanel* Create(const GUID* id, wxWindow* parent, IVitrelAutomation* root) override;
    int GetCount() override { return 1; }
    // The panel's identifier for 0, the all-zero identifier otherwise.
    const GUID* GetGuid(int index) override;
};

class CCustomToolFactory : public IFVitrelCustomTool {
public:
    // A new dispatcher or generator with one reference for the caller; null
    // for another identifier.
    IVitrelCustomTool* Create(const GUID* id, IVitrelAutomation* root) override;
    int GetCount() override { return 2; }
    const GUID* GetGuid(int index) override;
    const char* GetName(int index) override;
};

// The factories, made on first use and kept until the library goes.
CRenderingPanelFactory& PanelFactory();
CCustomToolFactory& ToolFactory();

}  // namespace rendering
