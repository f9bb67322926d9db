/*
 * Builds the placement from the registry value anew at each call, caching nothing.
 */
#include "Photo/ExportBasis.h"

#include "Device/StationBasis.h"
#include "mainlib/StationSettings.h"

BASIS GetExportBasis()
{
    BASIS basis;
    if (const auto* values = static_cast<const double*>(RegistryValue("Export basis")))
        MakeExportBasis(basis, values);
    return basis;
}
