#include "ui/toolkit/KindBitmaps.h"

#include "Photo/PhotoFileList.h"
#include "document/Figures.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ScreenBitmap.h"
#include "ui/toolkit/PictureControl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using KindMatch = bool (*)(const OBJECT* object, const char* argument);

struct KindBitmapRow {
    const char* fileName;
    int typeCode;  // 0: none
    KindMatch match;
    const char* argument;
    bool loaded = false;
    std::array<uint8_t, KIND_BITMAP_BYTES> data{};
};

constexpr char kKindDefaultBitmap[] = "System\\Default.bmp";

// A file entry whose name's extension (after its last dot) is the argument,
// byte for byte.
bool KindFileExtension(const OBJECT* object, const char* extension)
{
    if (object->getType() != PHOTO_FILE_ENTRY_TYPE)
        return false;
    const char* name = object->getName();
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    return dot && std::strcmp(dot + 1, extension) == 0;
}

bool KindAnyFigure(const OBJECT* object, const char*)
{
    return IsFigure(object) != 0;
}

std::unique_ptr<std::vector<KindBitmapRow>>& KindTable()
{
    static std::unique_ptr<std::vector<KindBitmapRow>> table;
    return table;
}

// A neutral frame: a grey square with a darker border, in both halves.
void KindBuiltInPattern(uint8_t* out)
{
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 14; ++x) {
            const int row = y % 14;
            const bool border = x == 0 || x == 13 || row == 0 || row == 13;
            out[y * 14 + x] = border ? 176 : 184;
        }
}

// The bitmap of the file into out; false when it is missing or too small.
bool KindLoadFile(const char* fileName, uint8_t* out)
{
    ScreenBitmap* bitmap = LoadScreenBitmap(fileName);
    if (!bitmap)
        return false;
    bool ok = false;
    const int64_t pixels = static_cast<int64_t>(bitmap->width) * bitmap->height;
    const unsigned char* data = bitmap->pixels ? bitmap->pixels->pixels() : nullptr;
    if (data && pixels >= KIND_BITMAP_BYTES) {
        std::memcpy(out, data, KIND_BITMAP_BYTES);
        ok = true;
    } else if (data && pixels >= KIND_BITMAP_BYTES / 2) {
        std::memcpy(out, data, KIND_BITMAP_BYTES / 2);
        std::memcpy(out + KIND_BITMAP_BYTES / 2, data, KIND_BITMAP_BYTES / 2);
        ok = true;
    }
    ReleaseScreenBitmap(bitmap);
    return ok;
}

KindBitmapRow* KindRowOf(const OBJECT* object)
{
    if (!object)
        return nullptr;
    if (!KindTable())
        BuildKindBitmapTable();
    const int type = object->getType();
    for (KindBitmapRow& row : *KindTable()) {
        if (!row.typeCode && !row.match)
            break;  // the end row
        if ((row.typeCode && row.typeCode == type) || (row.match && row.match(object, row.argument)))
            return &row;
    }
    return nullptr;
}

}  // namespace

void LoadKindBitmap(const char* fileName, const char* fallback, uint8_t* out)
{
    if (!KindLoadFile(fileName, out) && !KindLoadFile(fallback, out))
        KindBuiltInPattern(out);
}

void BuildKindBitmapTable()
{
    auto table = std::make_unique<std::vector<KindBitmapRow>>();
    static const char* const kKindFiles[][2] = {
        {"txt", "TXT.BMP"}, {"dat", "DAT.BMP"}, {"ini", "INI.BMP"}, {"cpp", "CPP.BMP"}, {"h", "H.BMP"},
        {"frm", "FRM.BMP"}, {"doc", "DOC.BMP"}, {"mmd", "MMD.BMP"}, {"mmp", "MMP.BMP"}, {"bmp", "BMP.BMP"},
    };
    for (const auto& kind : kKindFiles)
        table->push_back({kind[1], 0, &KindFileExtension, kind[0]});
    table->push_back({"System\\Diamond.bmp", DIAMOND_ENTRY_TYPE, nullptr, nullptr});
    table->push_back({"System\\Defect.bmp", 0x0E00, nullptr, nullptr});
    table->push_back({"System\\Inclusion.bmp", 0x0E02, nullptr, nullptr});
    table->push_back({"System\\Layer.bmp", 0x0D00, nullptr, nullptr});
    table->push_back({"System\\Crystal.bmp", 0, &KindAnyFigure, nullptr});
    table->push_back({"System\\Rizi.bmp", PHOTO_FILE_ENTRY_TYPE, nullptr, nullptr});
    table->push_back({nullptr, 0, nullptr, nullptr});
    // List rows may still point into an earlier table's pictures: it is
    // kept, only no longer used.
    static std::vector<std::unique_ptr<std::vector<KindBitmapRow>>> retired;
    if (KindTable())
        retired.push_back(std::move(KindTable()));
    KindTable() = std::move(table);
}

const uint8_t* GetKindBitmap(const OBJECT* object)
{
    KindBitmapRow* row = KindRowOf(object);
    if (!row)
        return nullptr;
    if (!row->loaded) {
        LoadKindBitmap(row->fileName, kKindDefaultBitmap, row->data.data());
        row->loaded = true;
    }
    return row->data.data();
}

const char* KindBitmapFile(const OBJECT* object)
{
    const KindBitmapRow* row = KindRowOf(object);
    return row ? row->fileName : nullptr;
}

PICTURE_CONTROL* GetObjectPicture(DesktopWindow* window, int x, int y, OBJECT* object)
{
    if (!window || !object || object->getType() != DIRECTORY_TYPE)
        return nullptr;
    auto* entry = static_cast<Directory*>(object);
    entry->loadIcon();
    const ScreenBitmap* icon = entry->getIcon();
    if (!icon || !icon->pixels || !icon->pixels->pixels())
        return nullptr;
    constexpr int kPictureWidth = 20, kPictureHeight = 16;
    auto* image = new GRAY_IMAGE(kPictureWidth, kPictureHeight);
    if (!image->pixels()) {
        delete image;
        return nullptr;
    }
    // The icon's top left, on the list's background where it is smaller.
    std::memset(image->pixels(), 180, kPictureWidth * kPictureHeight);
    const int w = std::min(icon->width, kPictureWidth), h = std::min(icon->height, kPictureHeight);
    for (int row = 0; row < h; ++row)
        std::memcpy(image->pixels() + row * kPictureWidth, icon->pixels->pixels() + row * icon->width, w);
    auto* control = new PICTURE_CONTROL(window, x, y);
    control->setImage(image);
    return control;
}
