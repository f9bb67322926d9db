// The paper options and the generator of the paper's picture.
#pragma once

#include "radiel/IOptions.h"
#include "radiel/core/Events.h"
#include "radiel/qvl/Image.h"

#include <string>

// Settings of the paper, with a bit mask for each change. Every setting that GetPixels reads fires
// a mask containing bit 2 (3 or 7), while the distance settings send 1 and visibility sends 8. A
// listener can thus use bit 2 to tell when the picture needs rebuilding. A new setting that
// affects the picture should include it.
class PaperOptionsImpl : public IPaperOptions,
                         public IEventsContainer,
                         public EventsContanerImpl,
                         public qvl::SmartObject {
public:
    explicit PaperOptionsImpl(IHDRData* owner) : owner_(owner) {}
    // Values read through the other's getters, no events.
    explicit PaperOptionsImpl(IPaperOptions* other);
    QVL_COUNTED_OBJECT
    QVL_EVENTS_CONTAINER

    int32_t GetVersion() override { return 1; }
    bool GetShowPaper() override { return show_; }
    void SetShowPaper(bool on) override { exact(show_, on, 8); }
    const char* GetTexturePath() override { return path_.c_str(); }
    void SetTexturePath(const char* path) override;
    double GetPaperSize() override { return size_; }
    // Compared exactly, while distance, colours and grid measures go through nearly and ignore
    // tiny differences.
    void SetPaperSize(double v) override { exact(size_, v, 3); }
    double GetDistance() override { return distance_; }
    void SetDistance(double v) override { nearly(distance_, v, 1); }
    double GetPaperColorRed() override { return paper_[0]; }
    void SetPaperColorRed(double v) override { nearly(paper_[0], v, 3); }
    double GetPaperColorGreen() override { return paper_[1]; }
    void SetPaperColorGreen(double v) override { nearly(paper_[1], v, 3); }
    double GetPaperColorBlue() override { return paper_[2]; }
    void SetPaperColorBlue(double v) override { nearly(paper_[2], v, 3); }
    bool GetIsGridGeneratingOn() override { return grid_; }
    void SetIsGridGeneratingOn(bool on) override { exact(grid_, on, 3); }
    double GetGridStep() override { return gridStep_; }
    void SetGridStep(double v) override { nearly(gridStep_, v, 3); }
    double GetGridThickness() override { return gridThickness_; }
    void SetGridThickness(double v) override { nearly(gridThickness_, v, 3); }
    double GetGridColorRed() override { return gridColor_[0]; }
    void SetGridColorRed(double v) override { nearly(gridColor_[0], v, 3); }
    double GetGridColorGreen() override { return gridColor_[1]; }
    void SetGridColorGreen(double v) override { nearly(gridColor_[1], v, 3); }
    double GetGridColorBlue() override { return gridColor_[2]; }
    void SetGridColorBlue(double v) override { nearly(gridColor_[2], v, 3); }
    int32_t GetTextureName() override { return textureSide_; }
    void SetTextureName(int32_t v) override;
    int32_t GetImageSize(const char* path, int32_t* width, int32_t* height) override;
    void Save(pug::xml_node& node) override;
    void Load(const pug::xml_node& node) override;
    bool GetGrayscale() override { return grayscale_; }
    // 7 is the usual 3 for picture changes plus bit 4, which no other setting here sends.
    void SetGrayscale(bool on) override { exact(grayscale_, on, 7); }
    IPaperOptions* Clone() override;
    void CopyFrom(IPaperOptions* other) override;
    bool GetAutoDistance() override { return autoDistance_; }
    void SetAutoDistance(bool on) override { exact(autoDistance_, on, 1); }
    double GetMinimumDistance() override { return minimumDistance_; }
    void SetMinimumDistance(double v) override { exact(minimumDistance_, v, 1); }
    IPaperGenerator* CreatePaperGenerator() override;
    double GetMultiplyCoeff() override { return multiply_; }
    void SetMultiplyCoeff(double v) override { exact(multiply_, v, 3); }
    IHDRData* GetOwner() override { return owner_; }

private:
    // Stores before firing, so getters called during the event give the new value. T is deduced
    // from both arguments, so a setter whose parameter type differs from its field does not
    // compile.
    template <typename T>
    void exact(T& field, T value, int32_t bits)
    {
        if (field == value)
            return;
        field = value;
        Fire(this, bits, nullptr);
    }
    void nearly(double& field, double value, int32_t bits);

    IHDRData* owner_;
    bool show_ = false;
    // Empty when no texture is set or when the file given to SetTexturePath did not exist.
    std::string path_;
    double size_ = 50.0;
    double distance_ = -5.0;
    // Red, green and blue in display gamma; the generator makes them linear. The initial values of
    // these settings match the fallbacks in Load, so change both together.
    double paper_[3] = {1, 1, 1};
    bool grid_ = true;
    double gridStep_ = 1.0;
    double gridThickness_ = 0.2;
    double gridColor_[3] = {0, 0, 0};
    int32_t textureSide_ = 512;
    bool grayscale_ = false;
    bool autoDistance_ = true;
    double minimumDistance_ = 0.0;
    double multiply_ = 1.0;
};

// Paints the paper picture once and caches it. It keeps no link to the options and does not listen
// to their events, so whoever changes them must call Reset before asking for pixels again.
class PaperGenerator : public IPaperGenerator, public qvl::SmartObject {
public:
    QVL_COUNTED_OBJECT
    int32_t GetVersion() override { return 1; }
    // Lets go of the cached picture, so pointers obtained earlier from GetPixels must no longer be
    // used.
    void Reset() override { image_ = nullptr; }
    float* GetPixels(IPaperOptions* options) override;

private:
    // Null until a picture has been built completely; a failed attempt leaves it null.
    qvl::SmartPtr<qvl::Image> image_;
};
