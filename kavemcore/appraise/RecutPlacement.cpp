#include "appraise/RecutPlacement.h"

#include "document/PropertySet.h"

namespace {

int RunWithCorvane(HashTable& inputs, const RECUT_PLACEMENT_OPTION* options, int count, const PLANE& base,
                   double& mass)
{
    return RunRecutPlacement(MakeCorvaneProcess, inputs, options, count, base, mass);
}

struct Installer {
    Installer() { InstallRecutPlacement(RunWithCorvane); }
};
const Installer gInstaller;

}  // namespace

int RunRecutPlacement(PLACEMENT_PROCESS_MAKER make, HashTable& inputs, const RECUT_PLACEMENT_OPTION* options,
                      int count, const PLANE& base, double& mass)
{
    IPlacementProcess* process = make ? make(inputs) : nullptr;
    if (!process)
        return 0;
    if (PROPERTY_SET* parameters = process->GetParameters()) {
        for (int i = 0; i < count; ++i) {
            const RECUT_PLACEMENT_OPTION& o = options[i];
            if (o.type == PROPERTY_DOUBLE)
                parameters->setValue(o.id, PROPERTY_DOUBLE, &o.doubleValue);
            else
                parameters->setValue(o.id, PROPERTY_INT, &o.intValue);
        }
    }
    int placed = 0;
    if (process->Init()) {
        if (PlacementResult* result = process->CalculateDiamond(base)) {
            mass = result->GetMass();
            placed = 1;
            result->Release();
        }
    }
    process->Release();
    return placed;
}
