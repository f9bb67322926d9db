#pragma once
// Marking requests: a model and a plane offered to a marking chooser, and
// the marking and two numbers the chooser gives back through the receiver
// face. No chooser or menu extension is part of this program: a request is
// never filled (RunMarkingRequest answers 2) and the menu extension adds
// nothing, so every caller goes on as when nothing is chosen.

#include "KavemApi.h"
#include "Photo/MarkingHooks.h"

#include <cstdint>

struct PLANE;

class KAVEM_API MARKING_REQUEST : public MARKING_RECEIVER {
public:
    MARKING_REQUEST() = default;
    MARKING_REQUEST(const MARKING_REQUEST&) = delete;
    MARKING_REQUEST& operator=(const MARKING_REQUEST&) = delete;
    // Deletes the held marking.
    ~MARKING_REQUEST() override;

    // The request face; derived requests answer 1 or their own values.
    virtual OBJECT* model();
    virtual int flag1();
    virtual int flag2();
    virtual int flag3();
    virtual int flag4();
    virtual int flag5();
    virtual const PLANE* plane();
    virtual int flag6();
    virtual int flag7();
    virtual int flag8();

    MARKING_REQUEST* owner() override;
    // Deletes the held marking and holds a copy of the given one (null:
    // none).
    void setMarking(const MARKING* marking) override;
    void setFirst(int32_t value) override;
    void setSecond(int32_t value) override;

    MARKING* heldMarking() const { return marking_; }
    int32_t first() const { return first_; }
    int32_t second() const { return second_; }

protected:
    OBJECT* model_ = nullptr;  // not owned

private:
    MARKING* marking_ = nullptr;
    int32_t first_ = 0;
    int32_t second_ = 0;
};

// A request about the marking panel's current model: its step object of
// Model3, else Model2, else Model1; none without a marking panel.
class KAVEM_API MARKING_MODEL_REQUEST : public MARKING_REQUEST {
public:
    MARKING_MODEL_REQUEST();
    int flag1() override;
};

// The plane of every request: normal (0, 0, 1), offset 0, one object.
KAVEM_API const PLANE* DefaultRequestPlane();

// 2 (not filled); the request is left as it was.
KAVEM_API int RunMarkingRequest(MARKING_RECEIVER* receiver);

// Start-up: the chooser, the menu extension and the station's object
// picker answer as above.
KAVEM_API void InstallMarkingRequestHooks();
