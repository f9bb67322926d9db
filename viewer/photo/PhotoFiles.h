#pragma once
// Photo files: bitmaps (.bmp) with the photo block and the extra-data
// block between colour table and pixels, JPEG files (.jpg, .jpeg) and
// side-by-side stereo pairs (.jps) made through the JPEG serializer module
// "vtjsr.so" beside the program. The readers change a photo only after the
// whole file was read.

#include <stdexcept>
#include <string>

// A photo file that cannot be opened or created, or a JPEG read that
// falls short.
class PhotoFileException : public std::runtime_error {
public:
    PhotoFileException(const std::string& path, int error)
        : std::runtime_error("Cannot access the file " + path), path_(path), error_(error)
    {
    }
    const std::string& path() const { return path_; }
    int error() const { return error_; }

private:
    std::string path_;
    int error_;
};

class IPhotoItem;

// Whether SaveJpegEx(path, quality, single) writes the photo with its
// stereo partner side by side: not single, both held as pixels of one
// size and bit count.
bool WritesStereoPair(const IPhotoItem& photo, bool single);
// The file SaveJpegEx(path, quality, single) writes: path with ".jps" for
// a pair and ".jpg" otherwise; JPEG bytes held as read go to path as is.
std::string JpegFilePath(const IPhotoItem& photo, const std::string& path, bool single);

// Binds the serializer module once per process (whatever the outcome);
// true when its factory is usable. A missing module, entry or a version
// of 1 or less shows one message box.
bool LoadJpegSerializerLibrary();
