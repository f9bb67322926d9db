// What the rendering panel asks of the HDR renderer when the lighting
// changes: render again, the lighting distance of a lighting mode, and a
// fresh environment and observer image.
#pragma once

#include <cstdint>

namespace gemrender {

class CSceneDoc;

// The extension data's refresh answer; 0 when the document has no HDR data
// or the data no extension data.
int32_t RefreshHdrSettings(CSceneDoc* document);
// Hands HdrDistanceForMode(mode) to the extension data.
void SetHdrDistanceForMode(CSceneDoc* document, int mode);
// A new environment, the observer image "Observer.png" when it loads, then
// the observer settings applied again.
void ReloadObserverImage(CSceneDoc* document);

}  // namespace gemrender
