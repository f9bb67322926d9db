/*
 * Takes a picture of the front window or the whole desktop and lets the user save it through a
 * file dialog. The desktop is redrawn into memory: background first, then the windows from back to
 * front, each clipped to the screen. The picture is complete before the dialog opens, and from
 * then on it belongs to the dialog's callback, which frees it on BROWSER_DESTROY. The key handler
 * set by InstallScreenImageSave starts the same path.
 */
#include "ui/desktop/ScreenImageSave.h"

#include "document/Project.h"
#include "glue_vc/Version.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/GrayImage.h"
#include "mainlib/KeyDispatch.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/TerminalOutput.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Goes up after a successful save in either format and supplies the number in the next suggested
// name, "image0" at first.
int gSavedScreenImages = 0;

// The window drawn into a picture of its size.
void DrawScreenWindow(DesktopWindow* window, GRAY_IMAGE& into)
{
    IMAGE_CANVAS canvas(&into);
    canvas.fill(DESKTOP_WINDOW_COLOUR);
    window->draw(&canvas);
}

// The window's part that lies inside the picture (its screen box).
void PasteScreenWindow(DesktopWindow* window, GRAY_IMAGE& picture)
{
    // The window is drawn whole into its own picture and the visible part copied from there, so
    // the drawing needs no clipping. Without memory for that picture the window is left out.
    GRAY_IMAGE own(window->width, window->height);
    if (!own.data)
        return;
    DrawScreenWindow(window, own);
    // right and bottom are inclusive, hence the - 1 here and the + 1 in the byte count. A 100-wide
    // window with left -10 and right 89 gives x0 = 0 and x1 = 89: 90 bytes per row, read from
    // column 10 of its own picture.
    const int x0 = std::max(window->left, 0);
    const int y0 = std::max(window->top, 0);
    const int x1 = std::min(window->right, picture.width - 1);
    const int y1 = std::min(window->bottom, picture.height - 1);
    for (int y = y0; y <= y1; ++y)
        if (x1 >= x0)
            std::memcpy(picture.pixels() + static_cast<size_t>(y) * picture.width + x0,
                        own.pixels() + static_cast<size_t>(y - window->top) * own.width + (x0 - window->left),
                        static_cast<size_t>(x1 - x0 + 1));
}

// The desktop's background: its picture tiled over the tile area, 225
// elsewhere.
void PaintScreenBackground(GRAY_IMAGE& picture)
{
    std::memset(picture.pixels(), DESKTOP_BACKGROUND, static_cast<size_t>(picture.width) * picture.height);
    ScreenBitmap* bitmap = GetDesktopBitmap();
    GRAY_IMAGE* tile = bitmap ? bitmap->pixels.get() : nullptr;
    // Without a usable tile the plain fill above stands; the size test also keeps the % below from
    // dividing by zero.
    if (!tile || !tile->data || tile->width < 1 || tile->height < 1)
        return;
    const Gr_box area = GetDesktopTileArea();
    for (int y = std::max(area.top, 0); y <= std::min(area.bottom, picture.height - 1); ++y)
        for (int x = std::max(area.left, 0); x <= std::min(area.right, picture.width - 1); ++x)
            picture.pixels()[static_cast<size_t>(y) * picture.width + x] =
                tile->pixels()[static_cast<size_t>((y - area.top) % tile->height) * tile->width +
                               (x - area.left) % tile->width];
}

int ScreenImageDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    auto* picture = static_cast<GRAY_IMAGE*>(data);
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE) {
        site.setTitle("Save image");
        char type[96];
        std::snprintf(type, sizeof type, "Bitmap 8-bit (*.bmp)\n*.bmp\nBmp\n%i\n", SCREEN_IMAGE_BITMAP_TYPE);
        site.addFileType(type);
        std::snprintf(type, sizeof type, "Kavem data format (*.mmd)\n*.mmd\nMmd\n%i\n", SCREEN_IMAGE_PROJECT_TYPE);
        site.addFileType(type);
        char name[32];
        std::snprintf(name, sizeof name, "image%i", gSavedScreenImages);
        site.setDefaultName(name);
        site.setListMode(true);
        return 0;
    }
    if (kind == BROWSER_DESTROY) {
        // The picture lives until here, so a refused save can be tried again with it.
        delete picture;
        return 0;
    }
    if (kind != BROWSER_RUN)
        return 0;
    std::string path;
    if (!site.getPath(path))
        return 1;
    int type = SCREEN_IMAGE_BITMAP_TYPE;
    // The number is the one written into the type strings above; without one the bitmap format is
    // used.
    if (!site.getTypeNumber(type))
        type = SCREEN_IMAGE_BITMAP_TYPE;
    if (type == SCREEN_IMAGE_BITMAP_TYPE) {
        unsigned char block[SCREEN_IMAGE_BLOCK_SIZE];
        MakeScreenImageBlock(block);
        if (picture && WriteBitmap8(picture->pixels(), nullptr, path.c_str(), picture->width, picture->height, block,
                                    SCREEN_IMAGE_BLOCK_SIZE)) {
            ++gSavedScreenImages;
            return 0;
        }
        ShowMessage("Warning !", "Bad file name or disk error occured.", "OK", nullptr, nullptr);
        site.refuse();
        return 0;
    }
    if (type == SCREEN_IMAGE_PROJECT_TYPE) {
        // A failed save keeps the count and says so.
        if (SaveProjectFile(path.c_str())) {
            ++gSavedScreenImages;
            return 0;
        }
        ShowMessage("Warning !", "Bad file name or disk error occured.", "OK", nullptr, nullptr);
        site.refuse();
        return 0;
    }
    ShowMessage("Warning !", "Screen cannot save image in selected format.", "OK", nullptr, nullptr);
    site.refuse();
    return 0;
}

void ScreenSaveKey(int windowOnly)
{
    SaveScreenImage(windowOnly);
}

}  // namespace

// The text's 15 characters fill bytes 8 to 22, and byte 23 stays zero from the memset and ends it.
// The banner may take 80 bytes from 24, so the block needs at least 104, while its size must fit
// the single byte at 0.
void MakeScreenImageBlock(unsigned char block[SCREEN_IMAGE_BLOCK_SIZE])
{
    std::memset(block, 0, SCREEN_IMAGE_BLOCK_SIZE);
    block[0] = SCREEN_IMAGE_BLOCK_SIZE;
    std::memcpy(block + 4, "SI00", 4);
    std::memcpy(block + 8, "Screen image.  ", 15);
    ComposeVersionBanner(reinterpret_cast<char*>(block + 24), 80);
}

// The caller owns the result; null means there was no memory for the pixels. With windowOnly but
// no window in layer 1, the whole screen is taken. The desktop lock is held throughout, so the
// windows are listed and drawn under one lock.
GRAY_IMAGE* TakeScreenPicture(int windowOnly)
{
    DesktopLock hold;
    DesktopWindow* front = windowOnly ? GetFrontWindow(1) : nullptr;
    if (front) {
        auto* picture = new GRAY_IMAGE(front->width, front->height);
        if (!picture->data) {
            delete picture;
            return nullptr;
        }
        DrawScreenWindow(front, *picture);
        return picture;
    }
    auto* picture = new GRAY_IMAGE(GetScreenWidth(), GetScreenHeight());
    if (!picture->data) {
        delete picture;
        return nullptr;
    }
    PaintScreenBackground(*picture);
    // Layer 1 under layer 0, each from its back window to its front one.
    for (int layer : {1, 0}) {
        std::vector<DesktopWindow*> ring;
        if (DesktopWindow* first = GetFrontWindow(layer))
            for (DesktopWindow* w = first; w && (ring.empty() || w != first); w = w->nextInLayer())
                ring.push_back(w);
        for (auto it = ring.rbegin(); it != ring.rend(); ++it)
            PasteScreenWindow(*it, *picture);
    }
    return picture;
}

FILE_BROWSER* SaveScreenImage(int windowOnly)
{
    GRAY_IMAGE* picture = TakeScreenPicture(windowOnly);
    if (!picture) {
        error_printf("The screen picture could not be made\n");
        return nullptr;
    }
    // The picture passes to the dialog here and must not be used or deleted by this function
    // afterwards.
    return OpenFileDialog(&ScreenImageDialog, picture);
}

int SavedScreenImageCount()
{
    return gSavedScreenImages;
}

void InstallScreenImageSave()
{
    SetScreenSaveKeyHandler(&ScreenSaveKey);
}
