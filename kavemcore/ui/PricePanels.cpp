#include "ui/PricePanels.h"

#include "document/Object.h"
#include "ui/Panel.h"

#include <vector>

namespace {

int gEncodedAppraiser = 0;
unsigned char gPrivatePriceList = 0;

// The open diamond price panels, collected before any is called.
std::vector<DIAMOND_PRICE_ROWS*> OpenPricePanels()
{
    std::vector<DIAMOND_PRICE_ROWS*> panels;
    LINK_LOCK lock;
    for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next()) {
        OBJECT* target = link->target();
        if (target && target->getType() == DIAMOND_PRICE_PANEL_TYPE) {
            if (auto* rows = dynamic_cast<DIAMOND_PRICE_ROWS*>(target))
                panels.push_back(rows);
        }
    }
    return panels;
}

}  // namespace

void SetEncodedAppraiserLoaded(int value)
{
    gEncodedAppraiser = value;
}

void SetPrivatePriceListLoaded(int value)
{
    gPrivatePriceList = static_cast<unsigned char>(value);
}

int IsPriceDifferenceMode()
{
    return gEncodedAppraiser || gPrivatePriceList ? 1 : 0;
}

void UpdatePricePanels(OBJECT* figure)
{
    if (!figure)
        return;
    for (DIAMOND_PRICE_ROWS* panel : OpenPricePanels())
        panel->addFigureRow(figure);
}

void RemoveFromPricePanels(OBJECT* figure)
{
    if (!figure)
        return;
    for (DIAMOND_PRICE_ROWS* panel : OpenPricePanels())
        panel->removeFigureRows(figure);
}
