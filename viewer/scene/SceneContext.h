#pragma once
// The scene context of a viewport as scene tools see it: whether the view
// draws in two or three dimensions, which eye of a stereo pair is being
// drawn, and per eye a 2D context (origin, scale, photo) and a 3D context
// (view transform, viewport, captured GL matrices and ray picking). None
// of these objects is reference counted: a tool keeps no pointer to them
// beyond the call it got them in.

#include "devoru/Devoru.h"

#include <utility>

class IPhotoItem;

class ISceneContext2D {
public:
    virtual int GetVersion() = 0;
    virtual int GetKind() = 0;
    virtual int GetTag() = 0;
    virtual IPhotoItem* GetPhoto() = 0;
    virtual double GetScale() = 0;
    virtual void GetOrigin(int* x, int* y) = 0;
    virtual void SetTag(int tag) = 0;
    virtual void SetPhoto(IPhotoItem* photo) = 0;
    virtual void SetScale(double scale) = 0;
    virtual void SetOrigin(int x, int y) = 0;

protected:
    virtual ~ISceneContext2D() = default;
};

class ISceneContext3D {
public:
    virtual int GetVersion() = 0;
    virtual int GetKind() = 0;
    virtual int GetTag() = 0;
    virtual void GetViewportRect(int* x, int* y, int* width, int* height) = 0;
    virtual const CONFORM* GetConform() = 0;
    virtual const double* GetModelMatrix() = 0;
    // The pick ray through a window point (y down) in model coordinates;
    // false before a successful capture.
    virtual bool UnProject(int x, int y, DEVORU* point, DEVORU* direction) = 0;
    // Whether the pick ray meets the triangle. A triangle behind the ray's
    // origin is hit too: the hit point then lies behind the origin, and
    // the tool decides what it makes of that.
    virtual bool HitTriangle(int x, int y, const DEVORU* triangle, DEVORU* hit) = 0;
    virtual void SetTag(int tag) = 0;
    virtual void SetViewportRect(int x, int y, int width, int height) = 0;
    virtual void SetConform(const CONFORM* view) = 0;
    virtual void SetModelMatrix(const double* matrix) = 0;

protected:
    virtual ~ISceneContext3D() = default;
};

class ISceneContext {
public:
    virtual int GetVersion() = 0;
    // 2 or 3 while drawing; the photo display stores its image kind.
    virtual int GetKind() = 0;
    virtual int GetTag() = 0;
    // Null while the kind is 3; else the current eye's.
    virtual ISceneContext2D* Get2DContext() = 0;
    // Null while the kind is not 3; else the current eye's.
    virtual ISceneContext3D* Get3DContext() = 0;
    virtual int GetStereoState() = 0;
    virtual int GetEye() = 0;
    // Eye 1 the second context, any other value the first.
    virtual ISceneContext2D* Get2DContextOf(int eye) = 0;
    virtual ISceneContext3D* Get3DContextOf(int eye) = 0;
    virtual std::pair<int, int> GetOverlayOffset() = 0;
    virtual void SetKind(int kind) = 0;
    virtual void SetTag(int tag) = 0;
    virtual ISceneContext2D* Get2DContextForEye(int eye) = 0;
    virtual ISceneContext3D* Get3DContextForEye(int eye) = 0;
    virtual bool SetStereoState(int state) = 0;
    virtual bool SetEye(int eye) = 0;
    virtual bool SetOverlayOffset(int first, int second) = 0;

protected:
    virtual ~ISceneContext() = default;
};

class CSceneContext2D final : public ISceneContext2D {
public:
    int GetVersion() override { return 1; }
    int GetKind() override { return 2; }
    int GetTag() override { return tag_; }
    IPhotoItem* GetPhoto() override { return photo_; }
    double GetScale() override { return scale_; }
    void GetOrigin(int* x, int* y) override;
    void SetTag(int tag) override { tag_ = tag; }
    void SetPhoto(IPhotoItem* photo) override { photo_ = photo; }
    void SetScale(double scale) override { scale_ = scale; }
    void SetOrigin(int x, int y) override
    {
        originX_ = x;
        originY_ = y;
    }

private:
    int tag_ = 0;
    int originX_ = 0;
    int originY_ = 0;
    double scale_ = 1.0;
    IPhotoItem* photo_ = nullptr;  // not owned
};

// Whether the ray meets the triangle a, b, c; the meeting point on the
// triangle's plane, also behind the origin.
bool RayHitsTriangle(const DEVORU& origin, const DEVORU& direction, const DEVORU& a, const DEVORU& b,
                     const DEVORU& c, DEVORU* hit);

class CSceneContext3D final : public ISceneContext3D {
public:
    int GetVersion() override { return 1; }
    int GetKind() override { return 3; }
    int GetTag() override { return tag_; }
    void GetViewportRect(int* x, int* y, int* width, int* height) override;
    const CONFORM* GetConform() override { return &view_; }
    const double* GetModelMatrix() override { return model_; }
    bool UnProject(int x, int y, DEVORU* point, DEVORU* direction) override;
    bool HitTriangle(int x, int y, const DEVORU* triangle, DEVORU* hit) override;
    void SetTag(int tag) override { tag_ = tag; }
    void SetViewportRect(int x, int y, int width, int height) override;
    void SetConform(const CONFORM* view) override;
    void SetModelMatrix(const double* matrix) override;

    // Reads the current GL context's model-view and projection matrices
    // and viewport; the GL error (0 none) becomes the capture status.
    int CaptureGLState();
    int GetCaptureStatus() const { return status_; }

private:
    static SPIN ZeroSpin()
    {
        SPIN spin;
        spin.w = spin.x = spin.y = spin.z = 0;
        return spin;
    }
    int tag_ = 0;
    int rect_[4] = {0, 0, 0, 0};
    CONFORM view_{ZeroSpin(), DEVORU(0, 0, 0), 1.0};
    double model_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double modelView_[16] = {};
    double projection_[16] = {};
    int viewport_[4] = {0, 0, 0, 0};
    int status_ = 1281;  // nothing captured yet
};

// The scene context of one viewport, with the 2D and 3D contexts of both
// eyes, owned.
class CSceneContext final : public ISceneContext {
public:
    int GetVersion() override { return 2; }
    int GetKind() override { return kind_; }
    int GetTag() override { return tag_; }
    ISceneContext2D* Get2DContext() override { return kind_ == 3 ? nullptr : Get2DContextOf(eye_); }
    ISceneContext3D* Get3DContext() override { return kind_ != 3 ? nullptr : Get3DContextOf(eye_); }
    int GetStereoState() override { return stereoState_; }
    int GetEye() override { return eye_; }
    ISceneContext2D* Get2DContextOf(int eye) override { return &contexts2D_[eye == 1 ? 1 : 0]; }
    ISceneContext3D* Get3DContextOf(int eye) override { return &contexts3D_[eye == 1 ? 1 : 0]; }
    std::pair<int, int> GetOverlayOffset() override { return offset_; }
    void SetKind(int kind) override { kind_ = kind; }
    void SetTag(int tag) override { tag_ = tag; }
    ISceneContext2D* Get2DContextForEye(int eye) override { return Get2DContextOf(eye); }
    ISceneContext3D* Get3DContextForEye(int eye) override { return Get3DContextOf(eye); }
    bool SetStereoState(int state) override
    {
        stereoState_ = state;
        return true;
    }
    bool SetEye(int eye) override
    {
        eye_ = eye;
        return true;
    }
    bool SetOverlayOffset(int first, int second) override
    {
        offset_ = {first, second};
        return true;
    }
    // The concrete 3D context of an eye, for the view's capture.
    CSceneContext3D& Context3D(int eye) { return contexts3D_[eye == 1 ? 1 : 0]; }

private:
    int kind_ = 2;
    int tag_ = 0;
    int stereoState_ = 0;
    int eye_ = 1;
    std::pair<int, int> offset_{0, 17};
    CSceneContext2D contexts2D_[2];
    CSceneContext3D contexts3D_[2];
};
