#pragma once
// The photo the marking panel shows behind its work (the zoom's own photo,
// loaded by the zoom system's value 19). Main thread.

#include "KavemApi.h"

class PHOTO_IMAGE;

// Loads the image file into the marking panel's photo (an empty photo when
// it does not load) and redraws the panel; nothing without a marking panel.
KAVEM_API void LoadMarkingPanelPhoto(const char* fileName);
// The marking panel's photo; null before one was loaded.
KAVEM_API PHOTO_IMAGE* MarkingPanelPhoto();
// Hands LoadMarkingPanelPhoto to the zoom system (start-up).
KAVEM_API void InstallMarkingPanelPhotoLoader();
