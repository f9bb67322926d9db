#pragma once
// The station's engine outputs (lights, the vacuum pump), its line device
// and the holder-height check, as the processes above reach them. The
// station's driver installs each (the simulated station's driver module
// does); while one is missing its calls fail or answer "none".

#include "KavemApi.h"

class OBJECT;

enum : int {
    ENGINE_OUTPUT_PUMP = 4,       // item 4: the vacuum pump
    ENGINE_PUMP_ON = 0x100,       // bit of the pump item: on
};

class KAVEM_API ENGINE_OUTPUTS {
public:
    virtual ~ENGINE_OUTPUTS() = default;
    // Output items 1-3 the lights (256 + level when on), 4 the pump.
    virtual bool getValue(int item, int* value) = 0;
    virtual bool setValue(int item, int value) = 0;
};

class KAVEM_API LINE_DEVICE {
public:
    virtual ~LINE_DEVICE() = default;
    // The lines the device draws for the layer (a layer on a figure).
    virtual int lineCount(OBJECT* layer) = 0;
    // Sets up line index of the layer.
    virtual void prepareLine(OBJECT* layer, int index) = 0;
};

// The caller keeps the interface and must outlive its use; null: none.
KAVEM_API void SetEngineOutputs(ENGINE_OUTPUTS* outputs);
KAVEM_API ENGINE_OUTPUTS* GetEngineOutputs();
KAVEM_API void SetLineDevice(LINE_DEVICE* device);
KAVEM_API LINE_DEVICE* GetLineDevice();

// True with *values the item's output; false without engine outputs.
KAVEM_API bool EngineHasValues();
KAVEM_API bool EngineGetValues(int item, int* value);
KAVEM_API bool EngineSetValue(int item, int value);

// The line device's line count of the layer; negative when the object is
// no layer, has no figure, or there is no line device.
KAVEM_API int LayerLineCount(OBJECT* layer);
// Sets up line index of the layer; nothing without a line device.
KAVEM_API void PrepareLayerLine(OBJECT* layer, int index);

// A holder-height check pending on the station: installed at start-up (a
// holder check in progress), or by a driver that has one of its own.
typedef bool (*HOLDER_HEIGHT_PENDING)();
KAVEM_API void SetHolderHeightPending(HOLDER_HEIGHT_PENDING pending);
// The shown-message routine of a wait panel.
typedef void (*WAIT_PANEL_MESSAGE)(void* panel, const char* text);
// While a check is pending, shows "Waiting for check holder height."
// through the wait panel and answers -1; 0 otherwise (also without a
// panel, which cannot wait).
KAVEM_API int WaitHolderHeightCheck(void* waitPanel, WAIT_PANEL_MESSAGE show);
