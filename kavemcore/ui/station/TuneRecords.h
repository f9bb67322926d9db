#pragma once
// The small value records through which the tuning wizard's steps and
// procedure pages share numbers: line positions in the camera picture,
// image counts, the holder plane, zoom values and pages. A procedure page
// embeds them and lends them to its steps.
//
// Main thread, except where said.

#include "KavemApi.h"

class COUNTED_CALLBACK_LIST;
class OBJECT;
class WIZARD_STEP;

// An integer that a step reads and writes.
class KAVEM_API INT_VALUE {
public:
    virtual void set(int value) = 0;
    virtual int get() = 0;

protected:
    ~INT_VALUE() = default;
};

class KAVEM_API DOUBLE_VALUE {
public:
    virtual void set(double value) = 0;
    virtual double get() = 0;

protected:
    ~DOUBLE_VALUE() = default;
};

// An object that a step chooses.
class KAVEM_API OBJECT_VALUE {
public:
    virtual void set(OBJECT* value) = 0;
    virtual OBJECT* get() = 0;

protected:
    ~OBJECT_VALUE() = default;
};

class KAVEM_API INT_HOLDER : public INT_VALUE {
public:
    explicit INT_HOLDER(int value = 0) : value(value) {}
    virtual ~INT_HOLDER() = default;
    void set(int v) override { value = v; }
    int get() override { return value; }

    int value;
};

// An integer holder that tells its owner when a set changes the value.
class KAVEM_API NOTIFYING_INT_HOLDER : public INT_HOLDER {
public:
    typedef void (*CHANGED_FN)(void* owner, int value);
    explicit NOTIFYING_INT_HOLDER(int value = 0) : INT_HOLDER(value) {}
    void set(int v) override
    {
        const bool changed = v != value;
        value = v;
        if (changed && onChange)
            onChange(owner, v);
    }
    void setOwner(CHANGED_FN fn, void* data)
    {
        onChange = fn;
        owner = data;
    }

    CHANGED_FN onChange = nullptr;
    void* owner = nullptr;
};

class KAVEM_API DOUBLE_HOLDER : public DOUBLE_VALUE {
public:
    explicit DOUBLE_HOLDER(double value = 0) : value(value) {}
    virtual ~DOUBLE_HOLDER() = default;
    void set(double v) override { value = v; }
    double get() override { return value; }

    double value;
};

class KAVEM_API PAGE_HOLDER {
public:
    void set(WIZARD_STEP* p) { page = p; }
    WIZARD_STEP* get() const { return page; }

    WIZARD_STEP* page = nullptr;
};

// A zoom-system reference taken at construction or bind, given back at
// destruction.
class KAVEM_API ZOOM_REFERENCE {
public:
    ZOOM_REFERENCE();
    ~ZOOM_REFERENCE();
    ZOOM_REFERENCE(const ZOOM_REFERENCE&) = delete;
    ZOOM_REFERENCE& operator=(const ZOOM_REFERENCE&) = delete;
    // The old reference released, one on the new system taken (null: none).
    void bind(COUNTED_CALLBACK_LIST* zoom);
    // 0 when read; 1 without a system or when refused.
    int read(int id, int type, void* out) const;
    int write(int id, int type, const void* in) const;

    COUNTED_CALLBACK_LIST* zoom = nullptr;
};

// The green frame as the zoom values 24-27 (insets of a 512-pixel square).
class KAVEM_API GREEN_FRAME_RECORD {
public:
    virtual ~GREEN_FRAME_RECORD() = default;
    // Fractions of the picture.
    virtual void set(double left, double top, double right, double bottom);
    // An inset that cannot be read counts as 5.0 pixels.
    virtual void get(double* left, double* top, double* right, double* bottom);

    ZOOM_REFERENCE zoom;
};

// The height of the dashed holder line as a fraction of the picture: at
// first the bottom of the holder frame (frame 3), 0.95 without settings.
class KAVEM_API HOLDER_LINE_RECORD {
public:
    HOLDER_LINE_RECORD();
    virtual ~HOLDER_LINE_RECORD() = default;
    virtual void set(double height) { value = height; }
    virtual double get() { return value; }

    double value;
};

enum : int {
    FRAME_RECORD_YELLOW = 0,  // from the yellow frame (frame 2)
    FRAME_RECORD_WIDE = 1,    // 0.01, 0.1, 0.99, 0.99
};

class KAVEM_API FRAME_RECORD {
public:
    // FRAME_RECORD_YELLOW: the yellow frame, 0.45, 0.45, 0.55, 0.55
    // without settings; FRAME_RECORD_WIDE the fixed frame.
    explicit FRAME_RECORD(int kind = FRAME_RECORD_YELLOW);
    virtual ~FRAME_RECORD() = default;
    virtual void set(double l, double t, double r, double b);
    virtual void get(double* l, double* t, double* r, double* b);

    double left, top, right, bottom;
};

// Guide lines or frames on the camera scene in fractions of the 512-pixel
// frame, as left, top, right, bottom: a horizontal line or band is given
// as (3.0, row) pairs, a vertical one as (column, 3.0).
class KAVEM_API GUIDE_LINES : public FRAME_RECORD {
public:
    GUIDE_LINES(double l, double t, double r, double b) : FRAME_RECORD(FRAME_RECORD_WIDE) { set(l, t, r, b); }
};

class KAVEM_API LINE_PAIR_RECORD {
public:
    virtual ~LINE_PAIR_RECORD() = default;
    virtual void set(double t, double b)
    {
        top = t;
        bottom = b;
    }
    virtual void get(double* t, double* b)
    {
        *t = top;
        *b = bottom;
    }

    double top = 0.2;
    double bottom = 0.3;
};

// A zoom value (double, type 4; int, type 2); 0 when it cannot be read.
class KAVEM_API ZOOM_DOUBLE_VALUE : public DOUBLE_VALUE {
public:
    explicit ZOOM_DOUBLE_VALUE(int id = 0) : id(id) {}
    virtual ~ZOOM_DOUBLE_VALUE() = default;
    void set(double value) override;
    double get() override;
    void bind(COUNTED_CALLBACK_LIST* zoomSystem, int valueId);

    ZOOM_REFERENCE zoom;
    int id;
};

class KAVEM_API ZOOM_INT_VALUE : public INT_VALUE {
public:
    explicit ZOOM_INT_VALUE(int id = 0) : id(id) {}
    virtual ~ZOOM_INT_VALUE() = default;
    void set(int value) override;
    int get() override;
    void bind(COUNTED_CALLBACK_LIST* zoomSystem, int valueId);

    ZOOM_REFERENCE zoom;
    int id;
};

enum : int {
    PLANE_NORMAL_SET = 1,
    PLANE_DISTANCE_SET = 2,
};

// A holder plane found by a procedure: its normal, distance and which of
// them are set.
class KAVEM_API PLANE_RESULT_RECORD {
public:
    virtual ~PLANE_RESULT_RECORD() = default;
    virtual void setPlane(const double n[3], double d);
    virtual void setNormal(const double n[3]);
    virtual void setDistance(double d);
    virtual void getPlane(double n[3], double* d) const;
    virtual int getFlags() const { return flags; }
    // flags = (flags | set) & ~clear, answered.
    virtual int update(int set, int clear);

    double normal[3] = {0, 0, 1};
    double distance = 0;
    int flags = 0;
};
