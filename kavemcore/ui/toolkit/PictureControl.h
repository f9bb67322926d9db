#pragma once
// A control that shows an 8-bit picture of the display palette at its own
// size.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Desktop.h"

class GRAY_IMAGE;
class IMAGE_CANVAS;

class KAVEM_API PICTURE_CONTROL : public Control {
public:
    // 1 x 1 at (x, y) without a picture; attaches itself.
    PICTURE_CONTROL(DesktopWindow* window, int x, int y);
    // Detaches; deletes the picture.
    ~PICTURE_CONTROL() override;

    // Takes the picture (null: none) and deletes the old one; the control
    // takes the picture's size (1 x 1 without one).
    void setImage(GRAY_IMAGE* image);
    GRAY_IMAGE* getImage() const { return image_; }
    // Copies the picture to (0, 0) of the canvas, cut to the canvas.
    void draw(IMAGE_CANVAS& canvas) const;
    void draw(IMAGE_CANVAS* canvas) override;

private:
    GRAY_IMAGE* image_;
};
