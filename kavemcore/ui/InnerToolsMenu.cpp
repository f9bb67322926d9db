/*
 * Adds two launcher entries to a menu: the first opens the adjustment panel for the object given
 * as the argument, the second starts the adjustment for all cuttings and ignores that argument.
 */
#include "ui/InnerToolsMenu.h"

#include "appraise/AdjustAppraiserPanel.h"
#include "document/Object.h"
#include "ui/Menu.h"

namespace {

void AdjustChosen(void* argument)
{
    OpenAdjustAppraiserPanel(static_cast<OBJECT*>(argument));
}

void AdjustAllChosen(void*)
{
    AdjustAppraiserForAllCuttings();
}

}  // namespace

void FillInnerToolsMenu(MENU* menu, void* argument)
{
    if (!menu)
        return;
    menu->addItem(&AdjustChosen, argument, "Adjust Parameter appraiser...", 0)->tipText =
        "Analyse a diamond's parameters and derive the appraiser's optimisation sets";
    menu->addItem(&AdjustAllChosen, argument, "Adjust Parameter appraiser for all diamonds", 0)->tipText =
        "Open an adjustment panel for every registered cutting";
}
