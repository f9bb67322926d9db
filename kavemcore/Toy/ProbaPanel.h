#pragma once
// The PROBA panel: a new simple model of a complex figure against a simple
// one, and the complex figure moved onto the simple one by shape matching.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class NUMBER_EDIT;
class OBJECT_COMBO;
class PROPERTY_SET;
class TEXT_BOX;

class KAVEM_API PROBA_PANEL : public EDIT_PANEL {
public:
    PROBA_PANEL();
    ~PROBA_PANEL() override;

    int getType() const override;
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    void read(STREAM& stream) override;
    void awake() override;

    // "New simple" and "1 move to 2".
    void newSimple();
    void moveOneToTwo();
    // The parameters "New simple" hands to the model builder (a reference
    // taken for the caller).
    PROPERTY_SET* simplificationParameters() const;

    TEXT_BOX* labels[5];
    OBJECT_COMBO* complexFigure;
    OBJECT_COMBO* simpleFigure;
    NUMBER_EDIT* epsB;
    NUMBER_EDIT* epsE;
    NUMBER_EDIT* epsL;
    BITMAP_CONTROL* newSimpleButton;
    BITMAP_CONTROL* moveButton;
};

// The component list's opener: a new panel, shown, the desktop repainted.
KAVEM_API int OpenProbaPanel(void* data);
// Start-up: the panel's row of `sad init` and its kind "Proba panel".
KAVEM_API void InstallProbaPanel();
