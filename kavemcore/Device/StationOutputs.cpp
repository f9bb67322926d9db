#include "Device/StationOutputs.h"

#include "document/Layer.h"
#include "glue_vc/HookTable.h"
#include "mainlib/Object.h"

#include <atomic>

namespace {

std::atomic<ENGINE_OUTPUTS*> gStationEngineOutputs{nullptr};
std::atomic<LINE_DEVICE*> gStationLineDevice{nullptr};
std::atomic<HOLDER_HEIGHT_PENDING> gStationHolderPending{nullptr};
const HookEntry kHookHolderHeightPending("HolderHeightPending", [] { return gStationHolderPending.load() != nullptr; });

}  // namespace

void SetEngineOutputs(ENGINE_OUTPUTS* outputs) { gStationEngineOutputs = outputs; }
ENGINE_OUTPUTS* GetEngineOutputs() { return gStationEngineOutputs; }
void SetLineDevice(LINE_DEVICE* device) { gStationLineDevice = device; }
LINE_DEVICE* GetLineDevice() { return gStationLineDevice; }

bool EngineHasValues() { return GetEngineOutputs() != nullptr; }

bool EngineGetValues(int item, int* value)
{
    ENGINE_OUTPUTS* outputs = GetEngineOutputs();
    return outputs && value && outputs->getValue(item, value);
}

bool EngineSetValue(int item, int value)
{
    ENGINE_OUTPUTS* outputs = GetEngineOutputs();
    return outputs && outputs->setValue(item, value);
}

int LayerLineCount(OBJECT* layer)
{
    if (!IsLayer(layer) || !FindOwnerFigure(layer))
        return -1;
    LINE_DEVICE* device = GetLineDevice();
    return device ? device->lineCount(layer) : -1;
}

void PrepareLayerLine(OBJECT* layer, int index)
{
    if (LINE_DEVICE* device = GetLineDevice())
        device->prepareLine(layer, index);
}

void SetHolderHeightPending(HOLDER_HEIGHT_PENDING pending) { gStationHolderPending = pending; }

int WaitHolderHeightCheck(void* waitPanel, WAIT_PANEL_MESSAGE show)
{
    HOLDER_HEIGHT_PENDING pending = gStationHolderPending;
    if (!pending || !pending() || !waitPanel || !show)
        return 0;
    show(waitPanel, "Waiting for check holder height.");
    return -1;
}
