#pragma once
// "Tune: Alternate camera basis...": the values panel over the alternate
// camera basis (AlternateCameraBasis). A value set re-bases the current
// scene on its photo's own camera position.
//
// Main thread only.

#include "KavemApi.h"
#include "Device/PlacementProperties.h"

class VALUES_PANEL;

// The alternate camera basis through an inner copy accessor; a successful
// set re-bases the current object when it is a scene panel
// (RebaseSceneOnPhotoCamera).
class KAVEM_API ALTERNATE_BASIS_ACCESS : public PLACEMENT_ACCESSOR {
public:
    // Takes over the inner accessor.
    explicit ALTERNATE_BASIS_ACCESS(PLACEMENT_ACCESSOR* inner) : inner_(inner) {}
    ~ALTERNATE_BASIS_ACCESS() override;
    int get(BASIS& out) override;
    int set(const BASIS& in) override;

private:
    PLACEMENT_ACCESSOR* inner_;
};

// The values of the alternate camera basis (made once, kept).
KAVEM_API PLACEMENT_PROPERTIES* AlternateCameraBasisValues();
// The values panel "Alternate camera basis" at GetPanelPosition of panel 0.
KAVEM_API VALUES_PANEL* OpenAlternateCameraBasisPanel();
