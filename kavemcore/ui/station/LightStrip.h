#pragma once
// The camera and light slider strip: a row of vertical sliders, one per
// picture setting the camera answers (brightness, contrast, gain,
// shutter) and one per station light ("Rear", "Front", "Dark"). Each
// column shows the live value, follows changes made elsewhere (it listens
// to the camera or to the engine), writes the operator's changes straight
// to the camera or to the engine's light outputs, and then tells the
// strip's owner.
//
// A bar's position runs from its minimum at the top: a column keeps it at
// (min + max) - value (101 - level for a light), so that higher values
// stand higher. A light level as the engine holds it is the brightness
// 1 to 100, plus 256 while the light is on.
//
// Built and used on the main thread. The camera's and the engine's
// notifications may come on a driver thread: they are handed to the main
// thread, and a column deleted meanwhile is never touched.

#include "KavemApi.h"
#include "glue_vc/PtrArray.h"

#include <cstdint>

class BITMAP_CONTROL;
class CHECK_BOX;
class EDIT_PANEL;
class ENGINE_SYSTEM;
class NUMBER_EDIT;
class PHOTO_CAMERA;
class SCROLL_BAR;
class TEXT_CONTROL;

enum : int {
    LIGHT_STRIP_LEVEL_ON = 256,            // added to a light's level while it is on
    LIGHT_STRIP_ENGINE_CHANGED = 0x10001,  // engine notification: an output value changed
    LIGHT_STRIP_CAMERA_PROPERTIES = 4,
    LIGHT_STRIP_LIGHTS = 3,
};

// Told after every change the operator makes on a column.
class KAVEM_API LIGHT_STRIP_OWNER {
public:
    virtual void stripChanged() = 0;

protected:
    ~LIGHT_STRIP_OWNER() = default;
};

// A camera picture setting the strip can show.
struct LIGHT_STRIP_PROPERTY {
    uint32_t id;
    const char* icon;  // the icon's file
    const char* text;  // shown on the icon; null: none
    double minimum;
    double maximum;
    int decimals;
};
// Brightness, contrast, gain, shutter, in the strip's order.
KAVEM_API const LIGHT_STRIP_PROPERTY* LightStripProperties();

// The engine's output names: 0 "n/a", 1 "Rear", 2 "Front", 3 "Dark",
// 4 "Pump", 5 "LaserPower"; "n/a" outside.
KAVEM_API const char* EngineOutputName(int output);

class KAVEM_API LIGHT_STRIP_COLUMN {
public:
    LIGHT_STRIP_COLUMN(const LIGHT_STRIP_COLUMN&) = delete;
    LIGHT_STRIP_COLUMN& operator=(const LIGHT_STRIP_COLUMN&) = delete;
    // Leaves the columns that notifications reach.
    virtual ~LIGHT_STRIP_COLUMN();

    // Enables or disables the column's controls.
    virtual void enable(bool on) = 0;
    // The notification of the column's source, on the main thread.
    virtual void sourceChanged() = 0;

    // The key a notification finds the column by; never reused.
    int key() const { return key_; }
    // The open column of the key; null once it went. Main thread.
    static LIGHT_STRIP_COLUMN* find(int key);

    LIGHT_STRIP_OWNER* owner;
    bool overlay = false;  // this column switched the camera overlay on

protected:
    explicit LIGHT_STRIP_COLUMN(LIGHT_STRIP_OWNER* owner);
    void told();
    // The overlay on while the operator drags, when nothing had it on.
    void overlayOnForDrag();
    // Off again at the release, when this column switched it on.
    void overlayOffAfterDrag();

private:
    int key_;
};

// One camera property: icon, number field, bar of the property's range.
class KAVEM_API CAMERA_COLUMN : public LIGHT_STRIP_COLUMN {
public:
    // The controls at column x of the panel, the strip's top y and height
    // h; listens to the camera (a reference held) when the property is
    // one of LightStripProperties.
    CAMERA_COLUMN(EDIT_PANEL* panel, int x, int y, int h, PHOTO_CAMERA* camera, const LIGHT_STRIP_PROPERTY& property,
                  LIGHT_STRIP_OWNER* owner);
    // Stops listening, releases the camera, deletes the controls.
    ~CAMERA_COLUMN() override;

    void enable(bool on) override;
    // The property read: the bar follows unless the operator drags, the
    // field shows it.
    void sourceChanged() override;

    // The operator's moves: a bar step, the thumb's release, the field.
    void thumbMoved();
    void thumbReleased();
    void fieldChanged();

    // The camera's value; false when it does not answer.
    bool read(double* value) const;

    PHOTO_CAMERA* camera;
    uint32_t id;
    double sum;  // minimum + maximum
    BITMAP_CONTROL* icon;
    NUMBER_EDIT* field;
    SCROLL_BAR* bar;
    bool dragging = false;

private:
    void write(double value);
    void showRead();

    void* listening_ = nullptr;  // the camera listener's argument; null: not listening
};

// One engine light output: name, number field, bar 1-100, on box.
class KAVEM_API LIGHT_COLUMN : public LIGHT_STRIP_COLUMN {
public:
    // Listens to the engine (null: none).
    LIGHT_COLUMN(EDIT_PANEL* panel, int x, int y, int h, ENGINE_SYSTEM* engine, int output, LIGHT_STRIP_OWNER* owner);
    // Stops listening to the engine, deletes the controls.
    ~LIGHT_COLUMN() override;

    void enable(bool on) override;
    // The output's level L read: the bar at 101 - (L without the 256),
    // the box on for L >= 256, the field L without the 256.
    void sourceChanged() override;

    void thumbMoved();
    void thumbReleased();
    void boxToggled();
    // The typed level, limited to 0..100, on.
    void fieldChanged();

    ENGINE_SYSTEM* engine;
    int output;
    TEXT_CONTROL* label;
    NUMBER_EDIT* field;
    SCROLL_BAR* bar;
    CHECK_BOX* box;

private:
    void write(double level);
};

class KAVEM_API IMAGE_LIGHT_STRIP {
public:
    IMAGE_LIGHT_STRIP() = default;
    IMAGE_LIGHT_STRIP(const IMAGE_LIGHT_STRIP&) = delete;
    IMAGE_LIGHT_STRIP& operator=(const IMAGE_LIGHT_STRIP&) = delete;
    // Deletes every column.
    ~IMAGE_LIGHT_STRIP();

    // The columns on the panel in the box (x, y, width, height): the
    // camera's answered properties (none without a camera), then the
    // three lights, at pitch width / (n + 3) limited to 32..44, centred.
    // The light columns listen to the engine (null: none).
    void build(EDIT_PANEL* panel, int x, int y, int width, int height, PHOTO_CAMERA* camera, ENGINE_SYSTEM* engine,
               LIGHT_STRIP_OWNER* owner);
    void enableAll(bool on);

    int count() const { return columns.getCount(); }
    LIGHT_STRIP_COLUMN* column(int i) const { return static_cast<LIGHT_STRIP_COLUMN*>(columns.get(i)); }
    // The column of the camera property or of the output; null when none.
    CAMERA_COLUMN* cameraColumn(uint32_t id) const;
    LIGHT_COLUMN* lightColumn(int output) const;

    PtrArray columns;
};
