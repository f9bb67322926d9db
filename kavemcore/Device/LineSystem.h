#pragma once
// The laser line system: the values of "System\Line.ini" read and written
// by id, and its laser part with the working frame. Loaded by the console
// command loadLineSystem; without one, GetLineSystem answers null and
// callers use their defaults.
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <map>
#include <string>

enum : int {
    LINE_USE_RXHXHZ = 0x30001,  // integer flag
    LINE_MAIN_LENGTH = 0x30002,  // 0x30002-0x30009 the laser head geometry, reals
    LINE_LENGTH_HX,
    LINE_LENGTH_HZ,
    LINE_CENTER,
    LINE_CRITICAL_HX,
    LINE_CRITICAL_HZ,
    LINE_DIST_X,
    LINE_DIST_Z,
    LINE_RX_MIN_SPEED = 0x3000A,  // 0x3000A-0x3000F speeds of Rx, Hx, Hz, minimum first
    LINE_HZ_MAX_SPEED = 0x3000F,
};
enum : int { LINE_VALUE_INTEGER = 2, LINE_VALUE_REAL = 4 };

// The laser part: its working frame (stone coordinates to stage
// coordinates, the beam along the frame's x axis; Device/StationPose.h).
class KAVEM_API LINE_SYSTEM_LASER {
public:
    // False (out untouched) when the file gave none.
    bool workingFrame(BASIS& out) const;

    bool hasFrame = false;
    // Az, Ay, Ax in degrees, then X, Y, Z (MakeExportBasis, Device/StationBasis.h).
    double frame[6] = {0, 0, 0, 0, 0, 0};
};

class KAVEM_API LINE_SYSTEM {
public:
    // 0 with the value in buffer (int for 0x30001, double for the others);
    // 1 for an absent value, an unknown id or another type.
    int getValue(int id, int type, void* buffer) const;
    // 0 when taken (the type as above); 1 otherwise.
    int setValue(int id, int type, const void* buffer);
    // Null when the file has no [Laser] section.
    LINE_SYSTEM_LASER* laser() { return hasLaser_ ? &laser_ : nullptr; }

    // Reads the text of a line file into this object; false with the reason
    // in *error (this object then unchanged).
    bool parse(const std::string& text, std::string* error);
    // The file's text of these values (LF line ends).
    std::string text() const;

private:
    int useRxHxHz_ = 0;
    bool hasUseRxHxHz_ = false;
    std::map<int, double> reals_;
    bool hasLaser_ = false;
    LINE_SYSTEM_LASER laser_;
};

// Reads the file (a stored name) and makes it the line system; on failure
// the former one stays and the reason is printed. True when loaded.
KAVEM_API bool LoadLineSystem(const char* file);
// The console command: loadLineSystem [file]; without one "System\Line.ini"
// of the data folder, else the one beside the program.
KAVEM_API int LoadLineSystemCommand(int argc, char** argv);
KAVEM_API LINE_SYSTEM* GetLineSystem();
// The line system's laser part; null without one.
KAVEM_API LINE_SYSTEM_LASER* GetLineSystemLaser();
// The laser's working frame, the identity without one.
KAVEM_API BASIS LineSystemWorkingFrame();
// Drops the line system (tests, shutdown).
KAVEM_API void UnloadLineSystem();

constexpr const char* LINE_SYSTEM_FILE = "System\\Line.ini";
