#pragma once
// The "PRICE LIST" panel: a price of the shared crystal price table, chosen
// by form, quality, colour and mass class or by the entry's code, per carat
// and for a typed mass; "EXPORT" hands mass and price to the open diamond
// price panels. The title button names the price file; its context menu
// switches the file, which refreshes every open panel. Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class INT_SLIDER;
class LIST_SLIDER;
class NUMBER_DISPLAY;
class NUMBER_EDIT;
class PRICE_ENTRY;
class PRICE_TABLE_NODE;

// The panel id of its stored position.
inline constexpr int CRYSTAL_PRICE_PANEL_ID = 1063;

class KAVEM_API CRYSTAL_PRICE_PANEL : public EDIT_PANEL {
public:
    // Uses the shared price table, chooses the first form, quality, colour
    // and mass class.
    CRYSTAL_PRICE_PANEL(int x, int y);
    // Gives the table up and keeps the panel's position.
    ~CRYSTAL_PRICE_PANEL() override;

    // The title button shows the price file, then refreshValues.
    void refreshTitle();
    // Code, price per carat and price of the current entry.
    void refreshValues();
    // The chooser's value names the node of its level; the levels below
    // are refilled from their first entry.
    void selectForm();
    void selectQuality();
    void selectColour();
    // The entry whose code is nearest to the code slider's, when that is
    // not the current entry's.
    void findByCode();
    // Null while the table has no entry there.
    PRICE_ENTRY* currentEntry() const;

    BITMAP_CONTROL* title = nullptr;
    LIST_SLIDER* form = nullptr;
    LIST_SLIDER* quality = nullptr;
    LIST_SLIDER* colour = nullptr;
    LIST_SLIDER* massClass = nullptr;
    INT_SLIDER* code = nullptr;
    NUMBER_DISPLAY* pricePerCarat = nullptr;
    BITMAP_CONTROL* exportButton = nullptr;
    NUMBER_EDIT* mass = nullptr;
    NUMBER_DISPLAY* price = nullptr;

private:
    PRICE_TABLE_NODE* table() const;
    PRICE_TABLE_NODE* formNode_ = nullptr;
    PRICE_TABLE_NODE* qualityNode_ = nullptr;
    PRICE_TABLE_NODE* colourNode_ = nullptr;
};

// At the stored position of its id, 268 x 200.
KAVEM_API CRYSTAL_PRICE_PANEL* OpenCrystalPriceListPanel();
