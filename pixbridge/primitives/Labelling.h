// Connected-component labelling of 8- and 16-bit marker images, under the kit's
// names: every non-zero pixel is a marker pixel, each connected set of
// them gets its own label.
#pragma once

#include "pixbridge/primitives/Primitives.h"

extern "C" {

// Work buffer bytes for a region of this size.
IppStatus ippiLabelMarkersGetBufferSize_16u_C1R(IppiSize roi, int* bufferSize);
IppStatus ippiLabelMarkersGetBufferSize_8u_C1R(IppiSize roi, int* bufferSize);

// Labels the components minLabel, minLabel + 1, ... in raster order of
// their first pixel; *number gets the count of components. Components
// beyond maxLabel all get maxLabel (the count still tells how many there
// were). norm: ippiNormInf for 8-connectivity, ippiNormL1 for 4. Labels
// run from 1 to 65535 (16u) or 254 (8u).
IppStatus ippiLabelMarkers_16u_C1IR(Ipp16u* markers, int step, IppiSize roi, int minLabel, int maxLabel,
                                    IppiNorm norm, int* number, Ipp8u* buffer);
IppStatus ippiLabelMarkers_8u_C1IR(Ipp8u* markers, int step, IppiSize roi, int minLabel, int maxLabel,
                                   IppiNorm norm, int* number, Ipp8u* buffer);
}
