#pragma once
// The exchange coordinate system of the station.

#include "KavemApi.h"
#include "devoru/Devoru.h"

// The placement of exchange coordinates, from the "Export basis" setting
// (Az, Ay, Ax, X, Y, Z; MakeExportBasis): the identity without the setting.
KAVEM_API BASIS GetExportBasis();
