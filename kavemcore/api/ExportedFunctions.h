#pragma once
// The engine's plain exported functions: distances between a diamond,
// inclusions, points and polyhedra; the registered cuttings; the two
// optimiser settings kept in the viewer's custom-parameter container; the
// device description file; the station object.

#include "KavemApi.h"
#include "api/KavemTypes.h"
#include "devoru/Devoru.h"

#include <cstdint>

class HWData_Interface;
class POLYHEDRON;

namespace Kavem {

class Diamond;
class Inclusion;

// The diamond forms answer 0 without a diamond wrapper; they measure on a
// temporary default Brilliant figure given the diamond's stored values.

// 0 when the inclusion has no defect record; else the answer of the
// diamond-to-defect distance (largest and smallest signed distance).
KAVEM_API int CountDistance(double& distance, double& second, Diamond* diamond, Inclusion* inclusion);
// Clears the n found flags first; the cut model's size into *size when
// given; per inclusion whose distance succeeds: flag 1 and its two values
// in the arrays given; the others keep flag 0 and their entries.
KAVEM_API int CountDistance(double* size, int* found, double* distances, double* seconds, Diamond* diamond,
                            Inclusion** inclusions, int n);
// Signed distances (positive inside) of the points from the diamond's
// surface.
KAVEM_API int CountDistance(double* size, double* distances, Diamond* diamond, const DEVORU* points, int n);
// The same from a polyhedron; 0 for a null one.
KAVEM_API int CountDistance(double* distances, const POLYHEDRON* polyhedron, const DEVORU* points, int n);

// Receives one registered cutting: its name and 16-byte identifier.
class KAVEM_API IAddCut {
public:
    virtual void add(const char* name, const GUID& id) = 0;

protected:
    ~IAddCut() = default;
};

// Hands every registered cutting with a model to the sink (hidden ones
// skipped, replacements resolved); answers the number visited.
KAVEM_API int GetRegisteredCuttings(IAddCut* sink);

// What the engine uses of the viewer's custom-parameter container.
class KAVEM_API ICustomParameterContainer {
public:
    // True with the stored value of the parameter.
    virtual bool getValue(const GUID& id, int* value) = 0;
    // Declares the parameter with its current value; true when accepted.
    virtual bool declare(const GUID& id, int value) = 0;

protected:
    ~ICustomParameterContainer() = default;
};

KAVEM_API extern const GUID PARAMETER_PLACEMENT_OPTIMISER;  // {FAB76654-BA55-4708-AF0F-2BE1B17D9747}, 0-4
KAVEM_API extern const GUID PARAMETER_SECOND_OPTIMISER;     // {89CF4A16-76EB-4E58-9B0D-B0271E86DF54}, 0-2

// Reads the first parameter, and only when the container has none the
// second; a value in range becomes the current one and sets the optimiser
// words. Null does nothing.
KAVEM_API void SetParametersContainer(ICustomParameterContainer* container);
// Declares both parameters (3 and 2 with defaults, else the current
// values); answers how many the container accepted, 0 for null.
KAVEM_API int QueryParametersContainer(ICustomParameterContainer* container, bool defaults);
// The current values (0 at start).
KAVEM_API int CurrentParameterValue(int which);

// The station object of a host.
class KAVEM_API IKavemStation {
public:
    // The first call runs the start script "MotorBat.ini" (data folder,
    // then beside the program); each call makes a new station.
    static IKavemStation* MakeStation();

    virtual void destroy();
    virtual int one() { return 1; }
    // IID_IRoughReporter: a new RoughReporter and true; else false.
    virtual bool query(const GUID& id, void** out);

protected:
    IKavemStation() = default;
    virtual ~IKavemStation() = default;
};

}  // namespace Kavem

typedef bool (*KAVEM_DEVICE_CALLBACK)(HWData_Interface* data, void* context);

// Walks the device description file ("System\Drivers.ini" for null) and
// hands each "Engine" or "Photo" section matching the filters to its
// callback; answers the number the callbacks accepted, 0 without the file.
KAVEM_API int LoadDeviceDLL(const char* file, const char* typeFilter, const char* nameFilter,
                            KAVEM_DEVICE_CALLBACK engineCallback, void* engineContext,
                            KAVEM_DEVICE_CALLBACK photoCallback, void* photoContext);
