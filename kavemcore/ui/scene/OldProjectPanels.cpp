/*
 * Reopens the panel of an older project's panel record by passing an opener to the project reader,
 * which gives it the object, panel type, point and text.
 */
#include "ui/scene/OldProjectPanels.h"

#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "document/OldProjectFile.h"
#include "document/PricePanels.h"
#include "ui/crystal/CrystalPanelWindows.h"
#include "ui/defects/DefectPanels.h"
#include "ui/diamond/DiamondPricePanel.h"
#include "ui/figures/LayerPanel.h"

namespace {

void OpenOldPanel(OBJECT* object, uint32_t type, int x, int y, const std::string& text)
{
    // Without an object the record's type decides, and only the price list opens; with one, the
    // object's own type decides and the record's is ignored.
    if (!object) {
        if (type == DIAMOND_PRICE_PANEL_TYPE)
            OpenDiamondPriceList(x, y);
        return;
    }
    switch (object->getType()) {
    case DIAMOND_ENTRY_TYPE: {
        auto* diamond = static_cast<DIAMOND_ENTRY*>(object);
        // Empty text gives view 2; otherwise the diamond looks up the number by name.
        diamond->openPanel(x, y, text.empty() ? 2 : diamond->panelViewNumber(text.c_str()));
        break;
    }
    case OCTAHEDRON_ENTRY_TYPE:
        OpenCrystalPanel(object, x, y);
        break;
    case POLYHEDRON_ENTRY_TYPE:
        OpenFragmentPanel(object, x, y);
        break;
    case GROUP_DEFECT_TYPE:
    case ELLIPSE_DEFECT_TYPE:
        OpenDefectPanelAt(static_cast<GROUP_DEFECT*>(object), x, y);
        break;
    case OBJECT_LAYER_TYPE:
        OpenLayerPanelAt(static_cast<OBJECT_LAYER*>(object), x, y);
        break;
    default:
        break;
    }
}

}  // namespace

void InstallOldProjectPanels()
{
    SetOldPanelOpener(&OpenOldPanel);
}
