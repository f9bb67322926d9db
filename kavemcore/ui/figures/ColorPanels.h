#pragma once
// Handing new figures, group defects and inclusions to the Figures panels
// (type 1071) linked to PanelList.

#include "KavemApi.h"

class OBJECT;

enum : int { FIGURES_PANEL_TYPE = 1071 };

// The Figures panel's add operation: true when the panel took the object.
using FIGURES_PANEL_ADD = bool (*)(OBJECT* panel, OBJECT* object, bool refresh);
// Installed by the Figures panel; null: no panel takes anything.
KAVEM_API void SetFiguresPanelAdd(FIGURES_PANEL_ADD add);

// Refills the attached-object lists of every Figures panel; installed by
// the Figures panel (null: nothing).
KAVEM_API void SetFiguresPanelRefresh(void (*refresh)());
KAVEM_API void RefreshFiguresPanels();

// Offers the object to every Figures panel; true when any took it.
// Without a Figures panel nothing happens.
KAVEM_API bool NotifyColorPanels(OBJECT* object, bool refresh);
KAVEM_API void NotifyColorPanels(OBJECT* object);
