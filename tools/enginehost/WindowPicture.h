#pragma once
// A window's pixels as the X server shows them, and their PNG file. Shared
// by the engine host (its desktop screenshot) and the tests that judge it.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace enginehost {

struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }

    // The number of distinct colours, counted up to limit.
    int colourCount(int limit = 1 << 30) const
    {
        std::set<uint32_t> seen;
        for (uint32_t p : pixels) {
            seen.insert(p);
            if (static_cast<int>(seen.size()) >= limit)
                break;
        }
        return static_cast<int>(seen.size());
    }

    // Reads the window back from the server; false when it cannot be read
    // (not mapped, gone).
    bool read(Display* display, Window window)
    {
        XSync(display, False);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
            return false;
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image)
            return false;
        width = attributes.width;
        height = attributes.height;
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x] =
                    static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
        XDestroyImage(image);
        return true;
    }

    // Writes an 8-bit RGB PNG; an empty string on success, else why not.
    std::string savePng(const std::string& path) const
    {
        if (width <= 0 || height <= 0)
            return "no picture";
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return "cannot write " + path;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        std::vector<png_byte> row(static_cast<size_t>(width) * 3);
        std::string error;
        if (!info) {
            error = "out of memory";
        } else if (setjmp(png_jmpbuf(png))) {
            error = "cannot write " + path;
        } else {
            png_init_io(png, file);
            png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                         PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                         PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const uint32_t p = at(x, y);
                    row[3 * x] = static_cast<png_byte>(p >> 16);
                    row[3 * x + 1] = static_cast<png_byte>(p >> 8);
                    row[3 * x + 2] = static_cast<png_byte>(p);
                }
                png_write_row(png, row.data());
            }
            png_write_end(png, nullptr);
        }
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (std::fclose(file) != 0 && error.empty())
            error = "cannot write " + path;
        if (!error.empty())
            std::remove(path.c_str());
        return error;
    }
};

}  // namespace enginehost
