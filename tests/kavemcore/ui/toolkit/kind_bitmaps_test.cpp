// The kind pictures of list rows: which file each object gets, and how a
// picture is loaded, doubled or replaced.

#include "ui/toolkit/KindBitmaps.h"

#include "TempFolder.h"
#include "Photo/PhotoFileList.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/GrayImage.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/PictureControl.h"
#include "ui/toolkit/Edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kind_bitmaps_test {

class Kind : public OBJECT {
public:
    explicit Kind(int type) : OBJECT(0), type_(type) {}
    int getType() const override { return type_; }

private:
    int type_;
};

std::vector<uint8_t> Bytes(const uint8_t* data)
{
    return data ? std::vector<uint8_t>(data, data + KIND_BITMAP_BYTES) : std::vector<uint8_t>{};
}

// A width x height bitmap whose pixel i is (i * 7 + seed) & 0xFF.
std::string WritePicture(const vt_test::TempFolder& folder, const std::string& name, int width, int height, int seed)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 7 + seed);
    const std::string path = folder.path() + "/" + name;
    EXPECT_EQ(WriteBitmap8(pixels.data(), nullptr, path.c_str(), width, height, nullptr, 0), 1);
    return path;
}

TEST(KindBitmaps, EachKindGetsItsRowsFile)
{
    BuildKindBitmapTable();
    PHOTO_FILE_ENTRY txt("A.txt"), upper("A.TXT"), header("x.y.h"), none("README"), mmd("s.mmd");
    Kind diamond(0x0A01), octahedron(0x0A02), defect(0x0E00), inclusion(0x0E02), layer(0x0D00), other(0x1800);
    struct Case {
        const OBJECT* object;
        const char* file;
    };
    for (const Case& c : {Case{&txt, "TXT.BMP"}, Case{&upper, "System\\Rizi.bmp"}, Case{&header, "H.BMP"},
                          Case{&none, "System\\Rizi.bmp"}, Case{&mmd, "MMD.BMP"}, Case{&diamond, "System\\Diamond.bmp"},
                          Case{&octahedron, "System\\Crystal.bmp"}, Case{&defect, "System\\Defect.bmp"},
                          Case{&inclusion, "System\\Inclusion.bmp"}, Case{&layer, "System\\Layer.bmp"}}) {
        ASSERT_NE(KindBitmapFile(c.object), nullptr) << c.file;
        EXPECT_STREQ(KindBitmapFile(c.object), c.file);
        EXPECT_NE(GetKindBitmap(c.object), nullptr) << c.file;
    }
    EXPECT_EQ(KindBitmapFile(&other), nullptr);
    EXPECT_EQ(GetKindBitmap(&other), nullptr);
    EXPECT_EQ(GetKindBitmap(nullptr), nullptr);

    // The laid-out pictures differ from one another and are loaded once.
    const uint8_t* d = GetKindBitmap(&diamond);
    EXPECT_EQ(GetKindBitmap(&diamond), d);
    EXPECT_NE(Bytes(d), Bytes(GetKindBitmap(&octahedron)));
    EXPECT_NE(Bytes(GetKindBitmap(&txt)), Bytes(GetKindBitmap(&mmd)));
    // The upper-case entry shares the file entries' row.
    EXPECT_EQ(GetKindBitmap(&upper), GetKindBitmap(&none));
    // The stone picture is larger than a row's bytes: its first 392.
    std::unique_ptr<GRAY_IMAGE> rizi(LoadBitmap8("System\\Rizi.bmp"));
    ASSERT_NE(rizi, nullptr);
    EXPECT_EQ(Bytes(GetKindBitmap(&none)), Bytes(rizi->pixels()));
}

TEST(KindBitmaps, SmallPicturesAreDoubledAndMissingOnesReplaced)
{
    vt_test::TempFolder folder;
    const std::string big = WritePicture(folder, "big.bmp", 14, 28, 1);
    const std::string half = WritePicture(folder, "half.bmp", 14, 14, 2);
    const std::string odd = WritePicture(folder, "odd.bmp", 7, 29, 3);  // 203 pixels
    const std::string tiny = WritePicture(folder, "tiny.bmp", 5, 5, 4);
    const std::string missing = folder.path() + "/missing.bmp";

    // The pixels as the engine reads them (mapped to its palette).
    auto read = [](const std::string& name) {
        std::unique_ptr<GRAY_IMAGE> image(LoadBitmap8(name.c_str()));
        EXPECT_NE(image, nullptr) << name;
        return image ? std::vector<uint8_t>(image->pixels(), image->pixels() + image->width * image->height)
                     : std::vector<uint8_t>{};
    };
    uint8_t out[KIND_BITMAP_BYTES];
    LoadKindBitmap(big.c_str(), missing.c_str(), out);
    const std::vector<uint8_t> bigPixels = read(big);
    EXPECT_EQ(Bytes(out), bigPixels);

    for (const std::string& name : {half, odd}) {
        LoadKindBitmap(name.c_str(), missing.c_str(), out);
        const std::vector<uint8_t> pixels = read(name);
        for (int i = 0; i < KIND_BITMAP_BYTES; ++i)
            ASSERT_EQ(out[i], pixels[i % 196]) << name << " " << i;
    }

    // Missing or too small: the fallback file, then the built-in pattern.
    uint8_t fallback[KIND_BITMAP_BYTES];
    LoadKindBitmap(missing.c_str(), big.c_str(), fallback);
    EXPECT_EQ(Bytes(fallback), bigPixels);
    LoadKindBitmap(tiny.c_str(), big.c_str(), out);
    EXPECT_EQ(Bytes(out), Bytes(fallback));

    uint8_t pattern[KIND_BITMAP_BYTES];
    LoadKindBitmap(missing.c_str(), tiny.c_str(), pattern);
    uint8_t again[KIND_BITMAP_BYTES];
    std::memset(again, 0, sizeof again);
    LoadKindBitmap(tiny.c_str(), missing.c_str(), again);
    EXPECT_EQ(Bytes(pattern), Bytes(again));
    // Not flat: a pattern, not an empty picture.
    EXPECT_NE(std::vector<uint8_t>(pattern, pattern + KIND_BITMAP_BYTES),
              std::vector<uint8_t>(KIND_BITMAP_BYTES, pattern[0]));

    // The laid-out default picture is what a row without its file gets.
    uint8_t viaDefault[KIND_BITMAP_BYTES], defaultItself[KIND_BITMAP_BYTES];
    LoadKindBitmap(missing.c_str(), "System\\Default.bmp", viaDefault);
    LoadKindBitmap("System\\Default.bmp", missing.c_str(), defaultItself);
    EXPECT_EQ(Bytes(viaDefault), Bytes(defaultItself));
    EXPECT_NE(Bytes(viaDefault), Bytes(pattern));
}

TEST(KindBitmaps, ListRowsDrawTheirObjectsPictureBeforeTheName)
{
    auto* panel = new EDIT_PANEL(nullptr, 100, 100, 200, 100, "Files");
    {
        // The entry goes with the model's link to it.
        auto* file = new PHOTO_FILE_ENTRY("A.TXT");
        OBJECT plain(0);
        LIST_MODEL model;
        model.add(file);
        model.add(&plain);
        LIST_CONTROL list(panel, 0, 0, 150, 3, nullptr);
        list.setModel(&model);
        list.refresh();
        LIST_ROW* row = list.getRow(0);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->getText(), "A.TXT");
        const uint8_t* picture = GetKindBitmap(file);
        ASSERT_EQ(row->kindPicture, picture);
        EXPECT_EQ(list.getRow(1)->kindPicture, nullptr);
        EXPECT_EQ(list.getRow(2)->kindPicture, nullptr);

        // Normal: the top half at (1, 1); selected: the bottom half.
        for (int state : {0, 1}) {
            GRAY_IMAGE image(40, 16);
            IMAGE_CANVAS canvas(&image);
            row->state = state;
            row->draw(&canvas);
            for (int y = 0; y < 14; ++y)
                for (int x = 0; x < 14; ++x)
                    ASSERT_EQ(image.pixels()[(1 + y) * 40 + 1 + x], picture[state * 196 + y * 14 + x])
                        << state << " " << x << " " << y;
        }
    }
    PANEL::destroy(panel);
}

TEST(KindBitmaps, AFolderGivesATwentyBySixteenPicture)
{
    auto* panel = new EDIT_PANEL(nullptr, 100, 100, 200, 100, "Files");
    Directory folder;
    folder.setPath("\\nowhere");
    folder.setFlags(DIRECTORY_IS_FOLDER);
    PICTURE_CONTROL* picture = GetObjectPicture(panel->getWindow(), 2, 3, &folder);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->getImage(), nullptr);
    EXPECT_EQ(picture->getImage()->width, 20);
    EXPECT_EQ(picture->getImage()->height, 16);
    delete picture;

    Directory file;
    file.setPath("\\a.txt");
    EXPECT_EQ(GetObjectPicture(panel->getWindow(), 0, 0, &file), nullptr);
    Kind other(0x0A01);
    EXPECT_EQ(GetObjectPicture(panel->getWindow(), 0, 0, &other), nullptr);
    PANEL::destroy(panel);
}

}  // namespace kind_bitmaps_test
