// The render document's options that are not scene state: ray depths per
// diamond kind, the aperture record and the view record the scene points
// to, and the option chunks "Simulat6" (220 bytes), "Obsrver0" (32) and
// "Monitor0" (16) of the rendering document's archive.
#pragma once

#include "gemrender/Archive.h"

#include <cstdint>

namespace gemrender {

class CSceneDoc;

// Viewing distance, half-angle of the field of view (radians), view mode.
struct ViewRecord {
    double distance = 1000.0;
    double halfAngle;
    int32_t mode = 0;

    ViewRecord();
    // floor(2 tan(half-angle) distance 10 + 0.5) / 10.
    double FieldSize() const;
    // A new distance under the same field size.
    void SetDistanceKeepingField(double d);
};

class CDocOpt {
public:
    static constexpr uint32_t kSimulationSize = 220;
    static constexpr uint32_t kObserverSize = 32;
    static constexpr uint32_t kMonitorSize = 16;

    struct RayDepths {
        int32_t reflectionLevels = 5;
        int32_t maxBounces = 30;
    };

    CDocOpt();
    virtual ~CDocOpt() = default;

    // 256 and 268: 0; 416 (the user diamond): 2; others 1.
    static int DiamondKind(int32_t typeCode);
    // The kind of the document's diamond (1 without one).
    int CurrentKind() const;
    // 0-2: that kind; 3: the current kind; 4: all kinds and the two further
    // values; others nothing.
    void ResetRayDepths(int kind);
    // The current kind's pair into the scene.
    void ApplyRayDepths();

    // Each reads while the archive is loading (1 success, 0 failure) and
    // writes otherwise (the byte count). The simulation chunk never reads
    // beyond the expected size and skips what it leaves of it.
    int SerializeSimulation(Archive& archive, uint32_t expectedSize);
    int SerializeObserver(Archive& archive);
    int SerializeMonitor(Archive& archive);
    // Observer size, observer distance and viewing distance; 1.
    int SetObserver(double size, double observerDistance, double viewingDistance);

    RayDepths rayDepths[3];
    int32_t furtherA = 2;
    int32_t furtherB = 4;
    CSceneDoc* document = nullptr;
    double observerSize = 0;
    double observerAngle = 0;
    double viewingDistance = 0;
    // Plane distance, second value, spot radius, aperture radius.
    double aperture[4] = {25.0, -2.5, 2.0, 4.5};
    ViewRecord view;

private:
    int readSimulation(Archive& archive, uint32_t expectedSize);
    int writeSimulation(Archive& archive);
};

}  // namespace gemrender
