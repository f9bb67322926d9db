/*
 * Registers the camera and true view panels and their menu entries once; the flag is set before
 * any registration.
 */
#include "ui/photo/PhotoPanelInstall.h"

#include "Device/PanelKinds.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/photo/CameraPanel.h"
#include "ui/photo/TrueViewPanel.h"
#include "ui/toolkit/WorkspaceActions.h"

void InstallPhotoPanels()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RegisterCameraPanelKind();
    // This item opens the panel by its kind number, so the kind is registered first.
    AddDesktopOpenItem("Camera", "Live camera, photo commands, magnification and photo filters",
                       [](void*) { OpenPanelKind(CAMERA_PANEL_TYPE); });
    RegisterTrueViewPanelType();
    SetWorkspaceAction("Camera...", [] { OpenCameraPanel(); });
}
