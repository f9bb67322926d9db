/*
 * Owns one picture, sizes the control to it and copies its pixels to the canvas.
 */
#include "ui/toolkit/PictureControl.h"

#include "mainlib/GrayImage.h"

PICTURE_CONTROL::PICTURE_CONTROL(DesktopWindow* owner, int x, int y) : Control(owner, x, y, 1, 1), image_(nullptr)
{
    attach();
}

PICTURE_CONTROL::~PICTURE_CONTROL()
{
    detach();
    delete image_;
}

void PICTURE_CONTROL::setImage(GRAY_IMAGE* image)
{
    // Setting the picture already held keeps it alive and just takes its size again, which suits a
    // picture whose dimensions have changed.
    if (image != image_)
        delete image_;
    image_ = image;
    const bool sized = image && image->pixels() && image->width > 0 && image->height > 0;
    setBounds(box.left, box.top, sized ? image->width : 1, sized ? image->height : 1);
}

void PICTURE_CONTROL::draw(IMAGE_CANVAS& canvas) const
{
    if (image_ && image_->pixels())
        canvas.putBlock(0, 0, image_->pixels(), image_->width, image_->height);
}

void PICTURE_CONTROL::draw(IMAGE_CANVAS* canvas)
{
    if (canvas)
        draw(*canvas);
}
