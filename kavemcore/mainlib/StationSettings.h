#pragma once
// The station's settings store: named global values of the engine, saved
// together in the settings file. Each row of the registry table names one
// value: the key that the file stores, the name that the settings panel
// shows, and the global that holds it.

#include "KavemApi.h"

#include <atomic>
#include <cstdint>

// REGISTRY_ROW::flag: the storage is a std::atomic<uint32_t> (4 bytes),
// read and written through LoadRegistryRow and StoreRegistryRow only.
enum : int { REGISTRY_ROW_ATOMIC_WORD = 1 };

struct REGISTRY_ROW {
    const char* displayName;  // null: the key is shown
    const char* key;          // stored in the file; code page 866 bytes
    void* storage;            // the global that holds the value
    int size;                 // bytes of the storage
    // The storage as "i" (4-byte int) and "d" (8-byte double) values in
    // order; null or empty for a raw block.
    const char* format;
    int flag;  // 0 or REGISTRY_ROW_ATOMIC_WORD
};

// Copies the row's size bytes out of its storage, or into it.
KAVEM_API void LoadRegistryRow(const REGISTRY_ROW& row, void* bytes);
KAVEM_API void StoreRegistryRow(const REGISTRY_ROW& row, const void* bytes);

// The optimiser option words (their bits: optimise/OptionWords.h). They
// are the storage of the rows "Vorn.External", "Vorn.Surface" and
// "Corvane.External"; any thread may read them.
KAVEM_API extern std::atomic<uint32_t> PomarelOptionWord;
KAVEM_API extern std::atomic<uint32_t> SurfaceOptionWord;
KAVEM_API extern std::atomic<uint32_t> CorvaneOptionWord;

// The 121 rows in file order.
KAVEM_API extern const REGISTRY_ROW RegistryRows[];
KAVEM_API extern const int RegistryRowCount;
// Rows that older settings files carry: read, never written.
KAVEM_API extern const REGISTRY_ROW RegistryReadOnlyRows[];
KAVEM_API extern const int RegistryReadOnlyRowCount;

// The row with this key (compared exactly, as the file stores it), among
// the rows and the read-only rows; null for none.
KAVEM_API const REGISTRY_ROW* FindRegistryRow(const char* key);
// The storage of the row with this key (compared exactly, as the file
// stores it); null for none.
KAVEM_API void* RegistryValue(const char* key);
// The row shown under this name (its display name, or its key when it has
// none), among the rows; null for none.
KAVEM_API const REGISTRY_ROW* FindRegistryRowByName(const char* name);
// The storage of that row; null for none.
KAVEM_API void* RegistryValueByName(const char* name);

// "Corvane options" (1 by default): bit 0 lets the single-diamond
// optimiser check the additional sides, bit 1 runs a coarse pass before the
// full point-model search. Not the corvane station's CorvaneOptionWord.
KAVEM_API int CorvaneOptions();

// "Contour correction": the offset width of a contour's outline and the
// shift of its points in the model plane (all 0 by default).
struct CONTOUR_CORRECTION {
    double width, shiftX, shiftY;
};
KAVEM_API CONTOUR_CORRECTION GetContourCorrection();
KAVEM_API void SetContourCorrection(const CONTOUR_CORRECTION& correction);

// "Light dazzle": the grey level above which a photo counts as dazzled
// (200 by default; outside 0..255 no photo is tested).
KAVEM_API int LightDazzleLevel();
// "Stone offset": error addend, error factor, warning addend and warning
// factor of the stone offset check (0.005, 0.5, 0.0015, 0.25 by default).
KAVEM_API void StoneOffsetLimits(double limits[4]);

// "LightShininess": the first of its two values, the factor of the facet
// light patterns' light return (1 by default).
KAVEM_API int LightShininess();
// Its second value: the strength in percent of the figure painters'
// lights (100 by default).
KAVEM_API int LightShininessStrength();

// "Repeate photo(snap)": how many frames a photo averages; below 1 (the
// default) the driver captures straight into the image.
KAVEM_API extern int32_t PhotoAveragingFrames;
// "Processors": how many worker threads a pool may use; 0 (the default) or
// less means one per processor.
KAVEM_API extern int32_t RegistryProcessors;
// "__Image_X", "__Image_Y": the camera's horizontal and vertical pixel
// size (256.0 each by default).
KAVEM_API extern double RegistryImageX;
KAVEM_API extern double RegistryImageY;
// "GeneralMagn": the current zoom factor (0.1 by default); no event.
KAVEM_API void GetZoomFactor(double* value);
KAVEM_API void SetZoomFactor(double value);
// "GeneralX" and "GeneralY": the engine's image size values (256 each by
// default). The setter stores into "GeneralY" when which is 1, else into
// "GeneralX".
KAVEM_API void GetGeneralImageSize(int* x, int* y);
KAVEM_API void SetGeneralImageSize(int value, int which);

// "Models Color": 17 colours of 4 bytes {blue, green, red, 0} that models
// are drawn in.
enum : int { MODEL_COLOR_COUNT = 17 };
KAVEM_API extern unsigned char RegistryModelColors[MODEL_COLOR_COUNT * 4];
