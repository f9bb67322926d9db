/*
 * Decides whether the graphics hardware can run the HDR renderer. The vendor of the boot display
 * comes from sysfs as a device id text, which is parsed to a number and kept for the process.
 * CheckGPUSupport then opens a temporary GL context, asks it for the needed extensions and puts
 * the caller's binding back.
 */
#include "radiel/core/GpuProbe.h"

#include "radiel/qvl/Runtime.h"

#include <GL/glew.h>
#include <GL/glx.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace radiel {

namespace {

// A file that is missing or unreadable gives an empty line, so callers need no test of their own.
std::string firstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Accepts whole names only: a longer name that merely begins with word does not match. A null list
// gives false.
bool hasWord(const char* list, const char* word)
{
    if (!list)
        return false;
    const size_t n = std::strlen(word);
    for (const char* p = list; (p = std::strstr(p, word)); p += n) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[n] == '\0' || p[n] == ' ';
        if (startOk && endOk)
            return true;
    }
    return false;
}

}  // namespace

// "PCI\VEN_10DE" gives 0x10DE. A character that is not hexadecimal ends the number early, so
// "VEN_10G0" gives 0x10.
uint32_t ParseVendorId(const std::string& deviceId)
{
    const size_t at = deviceId.find("VEN_");
    if (at == std::string::npos || deviceId.size() < at + 8)
        return 0;
    uint32_t id = 0;
    for (size_t i = at + 4; i < at + 8; ++i) {
        const char c = deviceId[i];
        const int d = c >= '0' && c <= '9' ? c - '0'
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                           : -1;
        if (d < 0)
            return id;
        id = id * 16 + uint32_t(d);
    }
    return id;
}

std::string BootDisplayDeviceId(const std::string& sysfsRoot)
{
    std::error_code ec;
    // With the error code, a missing sysfs folder gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(sysfsRoot, ec)) {
        const std::filesystem::path device = entry.path() / "device";
        // Entries without a boot_vga file read as empty and are passed over here.
        if (firstLine(device / "boot_vga") != "1")
            continue;
        std::string vendor = firstLine(device / "vendor");  // "0x10de"
        if (vendor.rfind("0x", 0) == 0)
            vendor.erase(0, 2);
        for (char& c : vendor)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return "PCI\\VEN_" + vendor;
    }
    return {};
}

uint32_t GraphicsVendorId()
{
    static const uint32_t id = ParseVendorId(BootDisplayDeviceId());
    return id;
}

int32_t CheckGPUSupport()
{
    const uint32_t vendor = GraphicsVendorId();
    // Has to be taken before the probe becomes current, or the caller's binding would be lost.
    const platform::SavedGlxBinding previous;
    bool supported = false;
    {
        qvl::GLRC probe;
        if (probe.Create() && probe.MakeCurrent()) {
            // GLEW reads this flag during glewInit, which in turn needs the probe's context to be
            // current.
            glewExperimental = GL_TRUE;
            if (glewInit() == GLEW_OK) {
                Display* display = glXGetCurrentDisplay();
                const char* glx = display ? glXQueryExtensionsString(display, DefaultScreen(display)) : nullptr;
                // One of the three is enough for float buffers, but the features below are
                // required in each case.
                const bool floatBuffers = glewIsSupported("GL_ARB_color_buffer_float") ||
                                          hasWord(glx, "GLX_ATI_pixel_format_float") || vendor == 0x1AB8;
                const bool features = glewIsSupported("GL_ARB_texture_float GL_ARB_shader_objects "
                                                      "GL_ARB_vertex_shader GL_ARB_fragment_shader "
                                                      "GL_EXT_framebuffer_object");
                supported = floatBuffers && features;
            }
        }
        // Runs on failure too, and before the probe is destroyed at the end of the block.
        previous.Restore();
    }
    return supported ? 0 : 2;
}

}  // namespace radiel
