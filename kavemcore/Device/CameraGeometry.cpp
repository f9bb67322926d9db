/*
 * Keeps one process-wide set of camera geometry values and carries it to and from the settings
 * file as a fixed block of bytes. The section object encodes the live values when saving. When
 * loading, it decodes into a staged copy, and the live values change only at commit, so an
 * abandoned load leaves them alone. Encoding and decoding share one table of offsets, which fixes
 * the stored layout.
 */
#include "Device/CameraGeometry.h"

#include "Device/MotorSystem.h"
#include "devoru/Devoru.h"
#include "document/SystemRegistry.h"
#include "mainlib/Stream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// The fields' offsets in the block.
constexpr int kCgBase = 0, kCgOptical = 8, kCgCentreX = 16, kCgCentreY = 20, kCgShiftX = 24, kCgShiftY = 32,
              kCgLevel = 40, kCgPreview = 44, kCgWidth = 48, kCgHeight = 56;

template <class T>
void CgPut(unsigned char* block, int at, T value)
{
    // Copying bytes avoids unaligned access and takes the width from the field's type, so changing
    // a field's type would overrun or shorten its slot.
    std::memcpy(block + at, &value, sizeof value);
}

template <class T>
void CgGet(const unsigned char* block, int at, T& value)
{
    std::memcpy(&value, block + at, sizeof value);
}

class CAMERA_GEOMETRY_SECTION final : public SETTINGS_SECTIONS {
public:
    bool ownsSection(int number) const override { return number == 4; }
    void writeSection(int, STREAM& out) override
    {
        unsigned char block[ENGINE_CAMERA_GEOMETRY_BYTES];
        WriteEngineCameraGeometry(GetEngineCameraGeometry(), block);
        WriteU32(out, ENGINE_CAMERA_GEOMETRY_BYTES);
        out.write(block, ENGINE_CAMERA_GEOMETRY_BYTES);
    }
    void beginRead() override { staged_.reset(); }
    void readSection(int, STREAM& in) override
    {
        const uint32_t n = in.readCount(1);
        const std::vector<unsigned char> block = ReadSettingsBlock(in, n);
        // Decoding starts from the live values, so fields that a shorter block does not reach keep
        // what they have now instead of falling to defaults.
        ENGINE_CAMERA_GEOMETRY geometry = GetEngineCameraGeometry();
        ReadEngineCameraGeometry(geometry, block.data(), static_cast<int>(std::min<uint32_t>(n, 1 << 20)));
        staged_ = geometry;
    }
    void commit(int) override
    {
        if (staged_)
            GetEngineCameraGeometry() = *staged_;
        staged_.reset();
    }
    void abandon() override { staged_.reset(); }

private:
    std::optional<ENGINE_CAMERA_GEOMETRY> staged_;
};

}  // namespace

ENGINE_CAMERA_GEOMETRY& GetEngineCameraGeometry()
{
    static ENGINE_CAMERA_GEOMETRY geometry;
    return geometry;
}

void ResetEngineCameraGeometry()
{
    GetEngineCameraGeometry() = ENGINE_CAMERA_GEOMETRY();
}

int EngineCameraGeometrySize()
{
    return ENGINE_CAMERA_GEOMETRY_BYTES;
}

void WriteEngineCameraGeometry(const ENGINE_CAMERA_GEOMETRY& g, unsigned char* block)
{
    CgPut(block, kCgBase, g.cameraBase);
    CgPut(block, kCgOptical, g.opticalBase);
    CgPut(block, kCgCentreX, g.centreX);
    CgPut(block, kCgCentreY, g.centreY);
    CgPut(block, kCgShiftX, g.shiftX);
    CgPut(block, kCgShiftY, g.shiftY);
    CgPut(block, kCgLevel, g.level);
    CgPut(block, kCgPreview, g.preview);
    CgPut(block, kCgWidth, g.pictureWidth);
    CgPut(block, kCgHeight, g.pictureHeight);
}

void ReadEngineCameraGeometry(ENGINE_CAMERA_GEOMETRY& g, const unsigned char* block, int n)
{
    // The current values are encoded first and the n given bytes laid over them, so one decoding
    // path serves every length. With n = 20 the bytes 0 to 19 are replaced: the two base values
    // and centreX change, centreY onward is unchanged.
    unsigned char full[ENGINE_CAMERA_GEOMETRY_BYTES];
    WriteEngineCameraGeometry(g, full);
    if (n > 0)
        std::memcpy(full, block, std::min(n, static_cast<int>(ENGINE_CAMERA_GEOMETRY_BYTES)));
    CgGet(full, kCgBase, g.cameraBase);
    CgGet(full, kCgOptical, g.opticalBase);
    CgGet(full, kCgCentreX, g.centreX);
    CgGet(full, kCgCentreY, g.centreY);
    CgGet(full, kCgShiftX, g.shiftX);
    CgGet(full, kCgShiftY, g.shiftY);
    CgGet(full, kCgLevel, g.level);
    CgGet(full, kCgPreview, g.preview);
    CgGet(full, kCgWidth, g.pictureWidth);
    CgGet(full, kCgHeight, g.pictureHeight);
}

void RegisterCameraGeometrySection()
{
    // Static, because the registration receives a pointer to it rather than a copy.
    static CAMERA_GEOMETRY_SECTION section;
    RegisterSettingsSections(&section);
}

void StopEngineDevice()
{
    SetEngineSystem(nullptr);
}

BASIS ConstrainCameraPlacement(const BASIS& placement, const BASIS& proposed)
{
    return BASIS(proposed.spin, placement.shift, placement.scale, placement.flags | proposed.flags);
}
