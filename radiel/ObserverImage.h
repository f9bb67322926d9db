// The observer image: the photograph of the person looking at the stone,
// with the body measurements that place it near the eye point.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/core/Events.h"

#include <string>
#include <vector>

// Observable: a new photograph or brightness fires 3, a greyscale switch 7.
class CObserverImage : public IObserverImage, public IEventsContainer, public EventsContanerImpl,
                       public qvl::SmartObject {
public:
    QVL_COUNTED_OBJECT
    QVL_EVENTS_CONTAINER
    int32_t GetVersion() override { return 1; }
    double GetBrightness() override { return brightness_; }
    // A new value reloads the photograph.
    void SetBrightness(double brightness) override;
    const char* GetImagePath() override { return imagePath_.c_str(); }
    bool SetImagePath(const char* path) override;
    const float* GetImagePixels() override { return pixels_.empty() ? nullptr : pixels_.data(); }
    void SetChanged(bool changed) override { changed_ = changed; }
    bool IsChanged() override { return changed_; }

    int ImageWidth() const { return width_; }
    int ImageHeight() const { return height_; }
    bool GetGrayscale() override { return grayscale_; }
    void SetGrayscale(bool on) override;
    bool GetGrayscaleOverride() override { return grayscaleOverride_; }
    void SetGrayscaleOverride(bool on) override;

    float height = 1800;
    float headAngle = 30;
    int32_t eyesX = 509;
    int32_t eyesY = 80;
    int32_t shoulders = 190;

private:
    // Loads path into the pixels; false leaves them as they were.
    bool load(const std::string& path);

    bool changed_ = true;
    double brightness_ = 1.0;
    bool grayscale_ = true;
    bool grayscaleOverride_ = false;
    std::vector<float> pixels_;
    int width_ = 0;
    int height_ = 0;
    std::string imagePath_;
};
