// Text items: the photo file entry and the photo name own their texts and
// go with their last link.

#include "Photo/PhotoFileList.h"
#include "Photo/PhotoName.h"

#include <gtest/gtest.h>

#include <cstring>

namespace text_items_test {

// Tests who owns a text and when a linked item dies. CountedName adds one to the caller's counter
// in its destructor, so a test can see the moment of deletion without touching the deleted object.
class CountedName : public PHOTO_NAME {
public:
    CountedName(const char* name, int* deleted) : PHOTO_NAME(name), deleted_(deleted) {}
    ~CountedName() override { ++*deleted_; }

private:
    int* deleted_;
};

TEST(TextItems, NameIsAnOwnedCopyOrNull)
{
    PHOTO_FILE_ENTRY none(nullptr);
    EXPECT_EQ(none.getName(), nullptr);
    EXPECT_EQ(none.getType(), PHOTO_FILE_ENTRY_TYPE);
    char text[] = "a.bmp";
    none.setName(text);
    // Overwrites the caller's buffer: the name stays "a.bmp" only if setName copied it.
    std::strcpy(text, "b.bmp");
    EXPECT_STREQ(none.getName(), "a.bmp");
    none.setName(nullptr);
    EXPECT_EQ(none.getName(), nullptr);
}

TEST(TextItems, PhotoNameGoesOnceWithItsLastLink)
{
    int deleted = 0;
    OBJECT a, b;
    // Created with new and not deleted here, because the last unlink does that; a delete of its
    // own would be a second one.
    auto* name = new CountedName("x.bmp", &deleted);
    EXPECT_EQ(name->getType(), PHOTO_NAME_TYPE);
    LinkObjects(&a, name);
    LinkObjects(&b, name);
    UnlinkObjects(&a, name);
    EXPECT_EQ(deleted, 0);
    UnlinkObjects(&b, name);
    EXPECT_EQ(deleted, 1);
}

}  // namespace text_items_test
