/*
 * Keeps a photo name as a stream record of a four-byte tag followed by the text.
 */
#include "Photo/PhotoName.h"

#include "mainlib/Stream.h"
#include "mainlib/MainLoop.h"

#include <memory>

namespace {

constexpr char kTag[4] = {'F', 'N', '0', '1'};

}  // namespace

PHOTO_NAME::PHOTO_NAME(const char* name) : PHOTO_FILE_ENTRY(name) {}

int PHOTO_NAME::getType() const
{
    return PHOTO_NAME_TYPE;
}

int PHOTO_NAME::getSize(STREAM& stream)
{
    // The 4 counts the tag that write puts before the text; size and layout must change together.
    return stream.sizeofString(getName()) + 4;
}

void PHOTO_NAME::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    char* text = nullptr;
    stream.readString(text);
    // Frees the text when read ends.
    const std::unique_ptr<char[]> owned(text);
    setName(text ? text : "");
}

void PHOTO_NAME::write(STREAM& stream)
{
    stream.write(kTag, 4);
    stream.writeString(getName());
}

void PHOTO_NAME::awake()
{
    if (!firstLink())
        DeleteLater(this);
}
