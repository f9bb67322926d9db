#pragma once
// The OVAL panel: the rounded ("oval") crystal of an octahedron figure,
// added as a new fragment figure placed like the octahedron.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class NUMBER_EDIT;
class OBJECT_COMBO;

class KAVEM_API OVAL_PANEL : public EDIT_PANEL {
public:
    OVAL_PANEL();
    ~OVAL_PANEL() override;

    int getType() const override;
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    void read(STREAM& stream) override;
    void awake() override;

    // The build button: values 0-3 are the four pairs' exponents, 4 their
    // scale, 5 the tolerance; 6 and 7 are kept and not used.
    void build();

    OBJECT_COMBO* octahedron;
    NUMBER_EDIT* values[8];
    BITMAP_CONTROL* leftButton;
    BITMAP_CONTROL* buildButton;
};

// A new panel, not shown.
KAVEM_API OVAL_PANEL* MakeOvalPanel();
// The same, then the desktop repainted and the panel shown; 1.
KAVEM_API int OpenOvalPanel(void* data = nullptr);
// Start-up: the panel's row of `sad init` and its kind "Oval panel".
KAVEM_API void InstallOvalPanel();
