#pragma once
// What the workspace needs of a panel and of a panel factory.

#include "cutplugins/skeleton/CuttingContract.h"

#include <cstdint>

class CVitrelDoc;
class WorkSpace;

// The docking state of a panel bar.
struct VitrelBarState {
    int32_t valid = 0;
    int32_t controlId = 0;
    int32_t dockBarId = 0;  // 0: the default side
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t flags = 0;
    bool operator==(const VitrelBarState&) const = default;
};

enum : int {
    PANEL_ID_PLUGIN = 34,
    DOCK_BAR_TOP = 59419,
    DOCK_BAR_LEFT = 59420,
    DOCK_BAR_RIGHT = 59421,
    DOCK_BAR_BOTTOM = 59422,
    DOCK_BAR_FLOAT = 59423,
    BAR_STATE_FLOATING = 1,
};

class IVitrelPanel {
public:
    virtual ~IVitrelPanel() = default;
    virtual int GetId() const = 0;
    // The plug-in panel's identifier (panel id 34 only).
    virtual GUID GetGuid() const = 0;
    virtual void Initialize() = 0;
    // Fills state from the panel's bar; a panel without one leaves it.
    virtual void GetBarState(VitrelBarState& state) const = 0;
    virtual void SetBarState(const VitrelBarState& state) = 0;
    virtual void SetDocument(CVitrelDoc* document) = 0;
    virtual void OnEvent(int code, intptr_t parameter) = 0;
    // True when more idle time is wanted.
    virtual bool OnIdle(int count) = 0;
    // True when the panel is kept (hidden) across work modes.
    virtual bool StaysAlive() const = 0;
    virtual void Show(bool show) = 0;
    // Closes the panel's window and frees the panel.
    virtual void Close() = 0;
    // The workspace whose open list holds the panel (null: none).
    virtual void SetOwner(WorkSpace*) {}
};

class FVitrelPanel {
public:
    virtual ~FVitrelPanel() = default;
    virtual IVitrelPanel* Create() = 0;
    // A plug-in panel (id 34) with its identifier and bar state.
    virtual IVitrelPanel* CreatePlugin(const GUID&, const VitrelBarState&) { return nullptr; }
};
