#pragma once
// The zoom system's part of the station's settings file: the five legacy
// zoom entries, the zoom records and their extension sections, the current
// zoom, holder and light mode, the holders, the template choice, the layer
// step table and the project kinds. Main thread.

#include "KavemApi.h"

#include <cstdint>

struct ZOOM_ENTRY;
struct SCAN_MODE_ENTRY;

enum : int {
    ZOOM_RECORD_BYTES = 572,
    ZOOM_LEGACY_ENTRY_BYTES = 224,
    ZOOM_EXTENSION_BYTES = 360,
    PROJECT_KIND_USER = 1,
};

// A zoom entry as its 572-byte record and back; the picture reference
// (bytes 172-175) is written 0 and not read.
KAVEM_API void PackZoomRecord(const ZOOM_ENTRY& zoom, unsigned char* record);
KAVEM_API void UnpackZoomRecord(const unsigned char* record, ZOOM_ENTRY& zoom);
// The record's two legacy forms: the 224-byte entry and the 360-byte
// extension (whose picture reference, bytes 0-3, is left 0).
KAVEM_API void ZoomRecordToEntries(const unsigned char* record, unsigned char* entry, unsigned char* extension);
// A record of the defaults rebuilt from the two forms.
KAVEM_API void ZoomRecordFromEntries(const unsigned char* entry, const unsigned char* extension,
                                     unsigned char* record);

// The built-in project kinds "Small", "Medium" and "Large".
KAVEM_API void MakeBuiltinProjectKind(SCAN_MODE_ENTRY& kind, int which);

// Registers the zoom system's sections with the settings file (once).
KAVEM_API void RegisterZoomSettingsSections();
// Zoom-system values that a settings file gave before the zoom system
// existed (start-up loads it first): set on the zoom system now.
KAVEM_API void ApplyPendingZoomSettings();
