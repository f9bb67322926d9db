#pragma once
// A camera of the engine device: its description values by id (4 the
// camera's offset mode, 5 and 6 its vertical and horizontal offsets in
// pixels, 17 its magnifier, among others), kept by the device while it
// runs. Reference counted; any thread.

class ENGINE_CAMERA {
public:
    virtual int addRef() = 0;
    virtual int release() = 0;
    // The value by id as an int (type 1 or 2) or a double (type 4): 0 when
    // read or stored, 1 for an unknown id or type.
    virtual int getValue(int id, int type, void* value) = 0;
    virtual int setValue(int id, int type, const void* value) = 0;

protected:
    virtual ~ENGINE_CAMERA() = default;
};
