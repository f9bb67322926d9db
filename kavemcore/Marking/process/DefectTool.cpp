/*
 * Chooses between two defect tools by the second word, testing the count and pointers before that
 * word is read.
 */
#include "Marking/process/DefectTool.h"

#include "Marking/programs/OldDefectPanel.h"
#include "ui/defects/DefectFinderPanels.h"

#include <strings.h>

void OpenDefectTool(int count, const char* const* words)
{
    if (count >= 2 && words && words[1] && strcasecmp(words[1], "old") == 0) {
        OpenOldDefectPanel();
        return;
    }
    OpenDefectFinderPanels();
}
