#pragma once
// CHIP: the outline of a defect drawn on the photo of one window, tied to
// the figure the photo looks through; PILE: the chips of one defect and the
// group defect that receives the located body. Neither stores a record of
// its own. A pile locates its defect as the common part of the chips'
// prisms: each outline carried along its photo's rays onto the facet the
// main point's ray enters, then along the refracted ray into the stone.
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "document/Bag.h"
#include "mainlib/Object.h"

#include <cstdint>
#include <vector>

class PILE;
class POLYHEDRON;
struct SCENE_VIEW;

enum : int {
    CHIP_TYPE = 0x1D00,
    PILE_TYPE = 0x1D80,
    CHIP_MOVE_MAIN = 1,     // the main point moves with a shift
    CHIP_MOVE_ALL = 2,      // every outline point moves
    CHIP_MOVE_CURRENT = 8,  // only the current point moves
};

// Image-plane point of a chip.
struct CHIP_POINT {
    double x, y;
};

class KAVEM_API CHIP : public OBJECT {
public:
    CHIP() = default;
    ~CHIP() override;

    int getType() const override;  // 0x1D00
    const char* getName() const override;
    void setName(const char* name) override;

    // Before the point at index, clamped to 0..count.
    void insertPoint(const CHIP_POINT& point, int index);
    // Index clamped to 0..count - 1; nothing on an empty chip.
    void removePoint(int index);
    void appendPoint(const CHIP_POINT& point);
    // No range test: 0 <= index < pointCount().
    CHIP_POINT* point(int index) { return &points_[index]; }
    const CHIP_POINT* point(int index) const { return &points_[index]; }
    int pointCount() const { return count_; }
    // Room for points; 2 x capacity + 1 when it grows.
    int capacity() const { return static_cast<int>(points_.size()); }
    // Moves the main point (flag bit 0), then every point (bit 1) or only
    // the current one (bit 3, when it exists).
    void shift(double dx, double dy);

    OBJECT_REF window;   // the photo window drawn on
    OBJECT_REF surface;  // the figure the photo looks through
    PILE* pile = nullptr;
    CHIP_POINT main{0, 0};
    // Plain and active colour of the main point, the points and the edges.
    uint8_t mainColour[2] = {197, 245};
    uint8_t pointColour[2] = {202, 250};
    uint8_t lineColour[2] = {202, 250};
    int current = 0;
    uint32_t chipFlags = CHIP_MOVE_MAIN | CHIP_MOVE_ALL | CHIP_MOVE_CURRENT;

private:
    void grow();
    std::vector<CHIP_POINT> points_;
    int count_ = 0;
    char* name_ = nullptr;
};

class KAVEM_API PILE : public OBJECT {
public:
    PILE() = default;
    // Deletes its chips with their dependants.
    ~PILE() override;

    int getType() const override;  // 0x1D80
    const char* getName() const override;
    void setName(const char* name) override;
    void setMode(int value) { mode = value; }
    // Appends the chip (bag value 1: selected) and sets its back pointer.
    void addChip(CHIP* chip);
    // Moves the selected chips drawn on the camera's window by the
    // displacement turned by the camera's rotation, times its scale and
    // 512 / the width of its resolution; answers the bag count.
    int shiftChipsOnPhoto(const SCENE_VIEW* camera, const DEVORU& displacement);
    // With two chips or more and a group defect: the defect's points become
    // the vertices of the common part of the chips' prisms (none when no
    // chip gives one or the prisms do not meet); placement flags 4 when
    // there is a body.
    void locateDefect();

    int mode = 0;
    BAG chips;  // value bit 0: selected
    OBJECT_REF defect;

private:
    char* name_ = nullptr;
};

// The camera record of a chip's window: the scene view of a scene window,
// null for anything else. The scene windows install it.
using CHIP_CAMERA_SOURCE = SCENE_VIEW* (*)(OBJECT* window);
KAVEM_API void SetChipCameraSource(CHIP_CAMERA_SOURCE source);
KAVEM_API CHIP_CAMERA_SOURCE GetChipCameraSource();
// Null for a null window or without a source.
KAVEM_API SCENE_VIEW* ChipWindowCamera(OBJECT* window);
// The image width of a camera resolution index (0-7: 512, 768, 256, 384,
// 128, 192, 1024, 64); 512 outside.
KAVEM_API int ChipResolutionWidth(int index);
// The camera's placement: its rotation and position at its scale.
KAVEM_API CONFORM ChipCameraPlacement(const SCENE_VIEW& camera);
// The chip's prism through its surface figure seen from its window's
// camera, in world coordinates: 2Z vertices (the outline carried onto the
// facet the main point's ray enters, then 100 further along the refracted
// ray), 3Z bones and Z + 2 sides. sideOrder is the entry search's order of
// the figure's sides, renumbered when its size differs. Null without a
// window camera, a surface figure with a model, an entry facet or three
// outline points.
KAVEM_API POLYHEDRON* MakeChipPrism(CHIP& chip, std::vector<int>& sideOrder);

// 1 for a non-null object of that type code, else 0.
KAVEM_API int IsChip(const OBJECT* object);
KAVEM_API int IsPile(const OBJECT* object);
