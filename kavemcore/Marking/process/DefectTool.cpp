#include "Marking/process/DefectTool.h"

#include "ui/defects/DefectFinderPanels.h"

void OpenDefectTool(const char*)
{
    OpenDefectFinderPanels();
}
