#include "ui/station/TuneHardwareMenu.h"

#include "ui/station/AlternateBasisPanel.h"
#include "ui/station/TuneExportBasisPanel.h"
#include "ui/toolkit/Menu.h"

void AddTuneHardwareSubmenu(MENU* menu, void* argument)
{
    menu->addSubmenu(&FillTuneHardwareMenu, argument, "Tune hardware", 0);
}

void FillTuneHardwareMenu(MENU* menu, void*)
{
    menu->addItem([](void*) { OpenTuneExportBasisPanel(); }, nullptr, "Tune export basis...", 0)->tipText =
        "Adjust the station's export basis on the models of a project file";
    menu->addItem([](void*) { OpenAlternateCameraBasisPanel(); }, nullptr, "Tune: Alternate camera basis...", 0)
        ->tipText = "The camera placement of the photos of a scene with a photo source of its own";
}
