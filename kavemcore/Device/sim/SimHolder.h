#pragma once
// The simulated station's engine device (SimEngineDevice.cpp) and camera
// (SimHolder.cpp).

class ENGINE_SYSTEM;
class HWData_Interface;
class PHOTO_DRIVER;

// The engine device set up from the "Engine" section (SimEngineDevice.cpp).
ENGINE_SYSTEM* SimEngineOpen(HWData_Interface* data);
// Its output items 1-20 (false outside).
bool SimEngineGetOutput(int item, int* value);
bool SimEngineSetOutput(int item, int value);
// Motor 1's position now, degrees.
double SimEngineHolderAngle();
// The position of a motor (1-15) now; 0 for one the device lacks.
double SimEngineMotorPosition(int motor);
// The camera with the "Photo" section's settings.
PHOTO_DRIVER* SimHolderCamera(HWData_Interface* data);
// The light of output 1-3 on the scene, 0 (off, or not yet switched on
// for its switching time) to 1 (level 100).
double SimEngineLight(int item);
// Waits until no motor moves, at most a minute of the engine clock; false
// when one still moves.
bool SimEngineWaitStill();

// Reports a bad key of the section on its messages: the default is used.
void SimReportBad(HWData_Interface* data, const char* who, const char* key);
// Reads n positive (or any, when not positive) finite numbers of the key
// into out; false and out untouched when the key is missing or bad (then
// reported).
bool SimReadNumbers(HWData_Interface* data, const char* who, const char* key, double* out, int n, bool positive);

#include <cstdint>

// The camera's true optics and the scene it photographs (SimScene.cpp);
// without a scene key the camera shows its default stone.
struct SimScene {
    enum Kind {
        NONE,
        STANDING_CYLINDER,
        LYING_CYLINDER,
        PYRAMID,
        BRILLIANT,
        GRID,
        EMPTY,
        BLOCK,
        // "Gauges= d1 d2 d3 h": three standing cylinders on the axis, each
        // h mm high, d3 on the holder, d2 on it, d1 on top.
        GAUGES
    };
    // Reads the section's keys; a bad value is reported and its default kept.
    Kind configure(HWData_Interface* data);
    // Whether the line stage + t dir meets the holder or the stone placed
    // by the motors (Rx, Ry degrees, Ox, Oy, Oz mm).
    bool hits(const double stage[3], const double dir[3], const double motors[5]) const;
    // The same with the cosines and sines of Rx and Ry given.
    bool hits(const double stage[3], const double dir[3], const double motors[5], const double turns[4]) const;
    // Whether the line, refracted at its entry into the stone with the
    // index, then meets the inclusion (never without one).
    bool seesInclusion(const double stage[3], const double dir[3], const double motors[5],
                       const double turns[4]) const;
    // Draws the window (x, y, width, height) of a frame-sized photo; index
    // seeds the noise.
    bool render(unsigned char* pixels, int imageWidth, int x, int y, int width, int height, int originX, int originY,
                int frame, const double motors[5], int index) const;

    Kind kind = NONE;
    double size[4] = {0, 0, 0, 0};
    // "ViewDistance=": the camera's distance from the turning axis along
    // its view (mm); 0, the default, an orthographic camera.
    double viewDistance = 0;
    double pixelSize = 0.390625;  // mm at zoom 1
    double zoom = 16;
    double ratio = 1;
    double centre[2] = {0, 0};     // image-centre offset, pixels
    double rotation = 0;           // camera rotation, degrees
    double axisOffset = 0;         // the turning axis off the centre, pixels
    double wobble[2] = {0, 0};     // amplitude (pixels) and phase (degrees)
    double holder[3] = {0, 0, 0};  // height (mm), tilt (degrees), form
    // "StoneTilt=": the stone's axis leans by this many degrees towards
    // the azimuth (degrees from the model's x towards its y, as the
    // contour-body models show it) on the holder.
    double stoneTilt[2] = {0, 0};
    // "SubRows=": the sub-rows sampled per photo row (1-64); an edge's
    // height is resolved to about a pixel over this.
    int subRows = 4;
    // "Blur=": the lens's spot, a Gaussian of this spread (pixels, 0-5);
    // 0, the default, a pixel-sharp picture.
    double blur = 0;
    double noise = 0;
    uint32_t seed = 1;
    double background = 180;
    double stone = 40;
    // "Inclusion= x y z r": a sphere in stone coordinates (mm) drawn
    // "InclusionGrey=" where seen through the stone; "Index=" the stone's
    // refractive index.
    double inclusion[4] = {0, 0, 0, 0};
    double inclusionGrey = 0;
    double refractiveIndex = 1;
};
