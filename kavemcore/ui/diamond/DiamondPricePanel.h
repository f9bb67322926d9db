#pragma once
// The "DIAMOND PRICE LIST" panel: prices one diamond (the test diamond, or
// a project diamond chosen in its row list) from the diamond price table,
// adds up the ticked rows and compares them with a crystal's mass and
// price; and the "TOTAL" panel, a snapshot of the ticked diamonds.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "document/PricePanels.h"

#include <vector>

class DIAMOND_ENTRY;
class IMAGE_BUTTON;
class INT_SLIDER;
class LIST_SLIDER;
class NUMBER_DISPLAY;
class NUMBER_EDIT;
class OBJECT_FIELD;
class TOGGLE_BUTTON;

enum : int { TOTAL_PANEL_TYPE = 1067 };

// The list area of the rows: y from 60 (inclusive) to 252 (exclusive).
enum : int { PRICE_ROWS_TOP = 60, PRICE_ROWS_BOTTOM = 252, PRICE_ROW_HEIGHT = 24 };

class DIAMOND_PRICE_PANEL;

struct KAVEM_API DIAMOND_PRICE_ROW {
    DIAMOND_PRICE_PANEL* panel = nullptr;
    DIAMOND_ENTRY* figure = nullptr;
    OBJECT_FIELD* field = nullptr;
    GROUP_BUTTON* select = nullptr;
    TOGGLE_BUTTON* tick = nullptr;
    int y = 0;
    bool shown = true;
};

class KAVEM_API DIAMOND_PRICE_PANEL : public EDIT_PANEL, public DIAMOND_PRICE_ROWS {
public:
    // 422 x 388 at (x, y), titled "DIAMOND PRICE LIST", with the test
    // diamond; a cutting listener.
    DIAMOND_PRICE_PANEL(int x, int y);
    // For the reader.
    DIAMOND_PRICE_PANEL();
    // Remembers its position under type 1064; leaves the cutting listeners.
    ~DIAMOND_PRICE_PANEL() override;

    int getType() const override;
    const char* getTypeName() const override;
    // The panel record followed by "Dpr1"; a wrong tag is the stream error.
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    void read(STREAM& stream) override;

    void addFigureRow(OBJECT* figure) override;
    void removeFigureRows(OBJECT* figure) override;
    void setCrystal(double mass, double price) override;
    void priceListChanged() override;

    // Null: the test diamond, with an editable mass.
    void setPricedDiamond(DIAMOND_ENTRY* figure);
    DIAMOND_ENTRY* pricedDiamond() const { return priced_; }
    // Mass group, sliders and mass from the priced diamond, then steps 1-3.
    void loadPricedDiamond();

    // The recomputation chain: from the mass (mass group from it, then
    // 1-5), from the groups (1-5), from the price per carat (2-5), from the
    // price (3-5), from the totals (4-5).
    void recomputeFromMass();
    void recomputeGroups();
    void recomputePricePerCarat();
    void recomputePrice();
    void recomputeTotals();

    // The arrows: rows up (upper) or down (lower) by one row when rows lie
    // beyond the area; then clip and redraw.
    void scrollUp();
    void scrollDown();
    // The rows, newest first.
    const std::vector<DIAMOND_PRICE_ROW*>& rows() const { return rows_; }
    int nextRowY() const { return nextRowY_; }
    // "TRUNCATE": a TOTAL panel with the ticked rows' diamonds.
    PANEL* openTotal();

    OBJECT_FIELD* diamondField;
    LIST_SLIDER* massGroup;
    LIST_SLIDER* colourGroup;
    LIST_SLIDER* defectGroup;
    NUMBER_DISPLAY* pricePerCarat;
    NUMBER_EDIT* mass;
    LIST_SLIDER* shape;
    INT_SLIDER* quality;
    NUMBER_DISPLAY* price;
    NUMBER_EDIT* crystalMass;
    NUMBER_EDIT* crystalPrice;
    NUMBER_DISPLAY* totalCount;
    NUMBER_EDIT* totalMass;
    NUMBER_EDIT* totalPrice;
    NUMBER_EDIT* effect1;
    NUMBER_EDIT* effect2;
    BITMAP_CONTROL* truncate;
    BITMAP_CONTROL* priceListButton;
    IMAGE_BUTTON* upArrow;
    IMAGE_BUTTON* downArrow;

private:
    void build();
    void moveRows(int aboveY, int d);
    void clipRows();
    void redrawRows();
    void placeRow(DIAMOND_PRICE_ROW* row);

    DIAMOND_ENTRY* priced_ = nullptr;
    std::vector<DIAMOND_PRICE_ROW*> rows_;
    int nextRowY_ = PRICE_ROWS_TOP;
    RADIO_GROUP radio_{1};
};

class KAVEM_API TOTAL_PANEL : public EDIT_PANEL {
public:
    TOTAL_PANEL(int x, int y);
    int getType() const override;
    const char* getTypeName() const override;

    // Nothing when the diamond is in already; else appends a blank and its
    // name to the names field.
    void addDiamond(DIAMOND_ENTRY* figure);
    // Count, mass and price of its diamonds; effect = price / crystal price
    // ("N / A" for a zero crystal price).
    void recompute();

    EDIT* names;
    NUMBER_DISPLAY* count;
    NUMBER_DISPLAY* mass;
    NUMBER_DISPLAY* price;
    NUMBER_DISPLAY* effect;
    double crystalPrice = 0;
    std::vector<OBJECT_REF*> diamonds;
    OBJECT_REF* source = nullptr;  // the price panel
    ~TOTAL_PANEL() override;
};

// Flashes the open price panel, or opens one at (x - 211, y - 8) with a row
// for every diamond figure of the project.
KAVEM_API DIAMOND_PRICE_PANEL* OpenDiamondPriceList(int x, int y);
// The factory of type 1064 ("Diamond Price") with the registry.
KAVEM_API void RegisterDiamondPricePanelType();
