// The graphics vendor and whether the graphics hardware can run the HDR
// renderer.
#pragma once

#include <cstdint>
#include <string>

namespace radiel {

// The 4 hexadecimal digits after "VEN_" in a device id text; 0 when there
// is no "VEN_" or fewer than 4 characters follow it.
uint32_t ParseVendorId(const std::string& deviceId);
// "PCI\VEN_xxxx" of the DRM card the system booted its display on (sysfs
// boot_vga 1), or "" when there is none.
std::string BootDisplayDeviceId(const std::string& sysfsRoot = "/sys/class/drm");
// Read once per process.
uint32_t GraphicsVendorId();
// 0 when an off-screen probe context offers float colour buffers, float
// textures, shader objects and frame buffer objects; 2 otherwise. The
// caller's GL binding is current again afterwards.
int32_t CheckGPUSupport();

}  // namespace radiel
