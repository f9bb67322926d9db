/*
 * Edits the alternate camera basis through an accessor that wraps a copy accessor, so that a set
 * which succeeds also re-bases the current scene.
 */
#include "ui/station/AlternateBasisPanel.h"

#include "Device/PanelPositions.h"
#include "Photo/CameraRefresh.h"
#include "Photo/ScenePanels.h"
#include "Photo/ScenePhotoCommands.h"
#include "devoru/Devoru.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/ValuesPanel.h"

ALTERNATE_BASIS_ACCESS::~ALTERNATE_BASIS_ACCESS()
{
    if (inner_)
        inner_->destroy();
}

int ALTERNATE_BASIS_ACCESS::get(BASIS& out)
{
    return inner_ ? inner_->get(out) : 0;
}

int ALTERNATE_BASIS_ACCESS::set(const BASIS& in)
{
    if (!inner_ || !inner_->set(in))
        return 0;
    // The inner set has to succeed first, so that the scene is re-based on the new basis. A
    // current object that is no scene panel is left alone, and the answer is still 1.
    OBJECT* current = GetCurrentObject();
    if (IsScenePanel(current))
        RebaseSceneOnPhotoCamera(AsScenePanel(current));
    return 1;
}

PLACEMENT_PROPERTIES* AlternateCameraBasisValues()
{
    // Panels come and go; the values stay with the basis they edit.
    static PLACEMENT_PROPERTIES* values =
        new PLACEMENT_PROPERTIES(new ALTERNATE_BASIS_ACCESS(new PLACEMENT_COPY_ACCESSOR(&AlternateCameraBasis)));
    return values;
}

VALUES_PANEL* OpenAlternateCameraBasisPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    return OpenValuesPanel(AlternateCameraBasisValues(), "Alternate camera basis", x, y, 1);
}
