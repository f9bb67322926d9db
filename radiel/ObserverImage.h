// The observer image: the photograph of the person looking at the stone,
// with the body measurements that place it near the eye point.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/core/Events.h"
#include "radiel/environment/TextureMaps.h"

#include <string>
#include <vector>

// One plane of the observer: centre, axes, extent (x0, x1, y0, y1) in the
// plane and texture rectangle (u0, u1, v0, v1).
struct ObserverPlane {
    double center[3] = {0, 0, 0};
    double axisX[3] = {0, 0, 0};
    double axisY[3] = {0, 0, 0};
    float extent[4] = {0, 0, 0, 0};
    float texture[4] = {0, 0, 0, 0};
};

// What the stone programs receive of one plane: normalised axes, their
// normal and its offset, extent and texture rectangle as (start, size).
struct ObserverPlaneUniforms {
    float center[3];
    float axisX[3];
    float axisY[3];
    float normal[3];
    float d;
    float dimensions[4];
    float texCoords[4];
};

// With a matrix (3 x 3, rows), centre and axes are multiplied by it first.
ObserverPlaneUniforms MakePlaneUniforms(const ObserverPlane& plane, const double* matrix);

namespace radiel {
class CShaderProgram;
}

// Observable: a body measurement fires 1, a new photograph or brightness
// 3, a greyscale switch 7.
class CObserverImage : public IObserverImage, public IEventsContainer, public EventsContanerImpl,
                       public qvl::SmartObject {
public:
    CObserverImage() = default;
    // Settings, photograph and path copied; marked changed.
    explicit CObserverImage(const CObserverImage& other);
    QVL_COUNTED_OBJECT
    QVL_EVENTS_CONTAINER
    int32_t GetVersion() override { return 1; }
    double GetBrightness() override { return brightness_; }
    // A new value reloads the photograph.
    void SetBrightness(double brightness) override;
    const char* GetImagePath() override { return imagePath_.c_str(); }
    bool SetImagePath(const char* path) override;
    float GetHeight() override { return height; }
    void SetHeight(double v) override { height = float(v); Fire(this, 1, nullptr); }
    int32_t GetEyesX() override { return eyesX; }
    void SetEyesX(int32_t v) override { eyesX = v; Fire(this, 1, nullptr); }
    int32_t GetEyesY() override { return eyesY; }
    void SetEyesY(int32_t v) override { eyesY = v; Fire(this, 1, nullptr); }
    int32_t GetShoulders() override { return shoulders; }
    void SetShoulders(int32_t v) override { shoulders = v; Fire(this, 1, nullptr); }
    float GetHeadAngle() override { return headAngle; }
    void SetHeadAngle(double v) override { headAngle = float(v); Fire(this, 1, nullptr); }
    int32_t GetImageWidth() override { return width_; }
    int32_t GetImageHeight() override { return height_; }
    const float* GetImagePixels() override { return pixels_.empty() ? nullptr : pixels_.data(); }
    void SaveToXml(pug::xml_node& element) override;
    bool LoadFromXml(const pug::xml_node& element, int32_t version) override;
    IObserverImage* Clone() override;
    bool GetGrayscale() override { return grayscale_; }
    void SetGrayscale(bool on) override;
    bool GetGrayscaleOverride() override { return grayscaleOverride_; }
    void SetGrayscaleOverride(bool on) override;
    void SetChanged(bool changed) override { changed_ = changed; }
    bool IsChanged() override { return changed_; }

    // Places the head and body planes for the eye distance d.
    void PlaceForDistance(float d);
    const ObserverPlane& Plane1() const { return plane1_; }
    const ObserverPlane& Plane2() const { return plane2_; }
    // A new texture name holding the photograph (half-float RGBA, clamped
    // to a transparent border, texture unit 2); 0 without a photograph.
    // Needs a current context.
    GLuint CreateTexture();
    void DeleteTexture();
    GLuint Texture() const { return GLuint(holder_.Texture()); }
    void BindTexture() { holder_.Bind(false, 0); }
    void UnbindTexture() { holder_.Unbind(false, 0); }
    // "Plane1_..." and "Plane2_..." of the program; matrix as above or null.
    void SetPlaneUniforms(const radiel::CShaderProgram& program, const double* matrix) const;

    float height = 1800;
    float headAngle = 30;
    int32_t eyesX = 509;
    int32_t eyesY = 80;
    int32_t shoulders = 190;

private:
    // Loads path into the pixels; false leaves them as they were.
    bool load(const std::string& path);

    radiel::TMap holder_;
    ObserverPlane plane1_;
    ObserverPlane plane2_;
    bool changed_ = true;
    double brightness_ = 1.0;
    bool grayscale_ = true;
    bool grayscaleOverride_ = false;
    std::vector<float> pixels_;
    int width_ = 0;
    int height_ = 0;
    std::string imagePath_;
};
