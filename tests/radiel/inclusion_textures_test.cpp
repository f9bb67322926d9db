/*
 * Checks the store that holds inclusion pictures and ties them to slots. Pictures are described
 * and assigned first, and only Upload turns them into GL textures, so a slot has no texture until
 * then. The first tests cover that bookkeeping without a GL context; the last runs in one and
 * follows two generations of textures. Counts have to be set before pictures and slots, because
 * indices are checked against them.
 */
#include "GlTestContext.h"
#include "radiel/renderer/InclusionTextures.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// A w x h RGB picture description over the caller's bytes.
InclusionTextureDesc rgb(uint32_t w, uint32_t h, const std::vector<uint8_t>& bytes)
{
    InclusionTextureDesc d{};
    d.kind = 2;
    d.target = GL_TEXTURE_2D;
    d.components = 3;
    d.width = w;
    d.height = h;
    // Neither this nor kind is zero, so a test can see that the stored description has both reset.
    d.scale = 7.5f;
    d.format = GL_RGB;
    d.type = GL_UNSIGNED_BYTE;
    d.byteCount = uint32_t(bytes.size());
    d.pixels = bytes.data();
    return d;
}

bool put(CInclusionTextureManager& m, int32_t index, const InclusionTextureDesc& d) { return m.SetTexture(index, &d); }

TEST(InclusionTextures, DescriptorKeepsTheHostLayout)
{
    EXPECT_EQ(offsetof(InclusionTextureDesc, byteCount), 8 * 4u);
    // Word 9 holds the pointer, aligned as the platform aligns pointers.
    const size_t afterCount = 9 * 4u;
    // The count ends at byte 36: 8-byte pointers start at (36 + 7) / 8 * 8 = 40, 4-byte ones at
    // 36.
    EXPECT_EQ(offsetof(InclusionTextureDesc, pixels), (afterCount + alignof(void*) - 1) / alignof(void*) * alignof(void*));
    EXPECT_EQ(sizeof(InclusionTextureDesc::pixels), sizeof(void*));
}

TEST(InclusionTextures, StoresPrivateCopiesAndRefusesBadDescriptions)
{
    CInclusionTextureManager m;
    std::vector<uint8_t> bytes(2 * 2 * 3, 9);
    m.Clear();
    m.SetSlotCount(3);
    m.SetTextureCount(2);
    EXPECT_TRUE(put(m, 0, rgb(2, 2, bytes)));
    // Changed after the call, so a stored 9 proves that the pixels were copied.
    bytes[0] = 1;  // the caller's buffer stays the caller's
    const InclusionTextureDesc* stored = m.Description(0);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored->pixels, bytes.data());
    EXPECT_EQ(static_cast<const uint8_t*>(stored->pixels)[0], 9);
    EXPECT_EQ(stored->kind, 0u);
    EXPECT_EQ(stored->scale, 0.0f);

    EXPECT_FALSE(put(m, 2, rgb(2, 2, bytes)));   // index beyond the count
    EXPECT_FALSE(put(m, -1, rgb(2, 2, bytes)));
    EXPECT_FALSE(put(m, 1, rgb(0, 2, bytes)));   // zero width
    InclusionTextureDesc noPixels = rgb(2, 2, bytes);
    noPixels.pixels = nullptr;
    EXPECT_FALSE(m.SetTexture(1, &noPixels));
    // Fewer bytes than width x height x 3: the upload would read past them.
    std::vector<uint8_t> few(11);
    EXPECT_FALSE(put(m, 1, rgb(2, 2, few)));
    // This needs 30,000,000,000 bytes, more than 32 bits can hold, so the size check must not wrap
    // around.
    InclusionTextureDesc huge = rgb(100000, 100000, bytes);
    EXPECT_FALSE(m.SetTexture(1, &huge));
    InclusionTextureDesc unknown = rgb(2, 2, bytes);
    unknown.format = 0x1234;
    EXPECT_FALSE(m.SetTexture(1, &unknown));
}

TEST(InclusionTextures, SlotAssignments)
{
    CInclusionTextureManager m;
    m.SetSlotCount(3);
    m.SetTextureCount(2);
    // A negative texture index is accepted and means no texture; it is kept as -1 whatever its
    // value.
    EXPECT_TRUE(m.AssignTexture(0, -5));
    EXPECT_EQ(m.SlotTexture(0), -1);
    EXPECT_TRUE(m.AssignTexture(2, 1));
    EXPECT_EQ(m.SlotTexture(2), 1);
    EXPECT_FALSE(m.AssignTexture(3, 0));
    EXPECT_FALSE(m.AssignTexture(1, 2));
    // The refused assignment above left the slot empty.
    EXPECT_EQ(m.SlotTexture(1), -1);
    m.SetSlotCount(0);
    // Asking for a slot beyond the count gives -1 instead of reading past the list.
    EXPECT_EQ(m.SlotTexture(2), -1);
    EXPECT_FALSE(m.HasTexture(2));
    EXPECT_EQ(m.ForgetBinding(), &m);
}

class InclusionTexturesGl : public GlTest {};

TEST_F(InclusionTexturesGl, UploadsOnceAndDeletesTheOldGeneration)
{
    CInclusionTextureManager m;
    // Rows of 9 and 3 bytes are not multiples of 4, GL's default row alignment, so an upload with
    // that default would read them skewed.
    std::vector<uint8_t> a(3 * 3 * 3, 200), b(1 * 2 * 3, 50);
    m.Clear();
    m.SetSlotCount(3);
    m.SetTextureCount(2);
    ASSERT_TRUE(put(m, 0, rgb(3, 3, a)));
    ASSERT_TRUE(put(m, 1, rgb(1, 2, b)));
    ASSERT_TRUE(m.AssignTexture(2, 1));
    // Assigned, but there is no GL texture before Upload.
    EXPECT_FALSE(m.HasTexture(2));
    m.Upload();
    EXPECT_TRUE(m.HasTexture(2));
    EXPECT_FALSE(m.HasTexture(0));
    const GLuint first = m.TextureName(0), second = m.TextureName(1);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(glIsTexture(second));

    // The 3-wide RGB rows are packed: the texture holds the copied bytes.
    glBindTexture(GL_TEXTURE_2D, first);
    std::vector<uint8_t> back(3 * 3 * 3, 0);
    // With the default alignment GL would pad each 9-byte row to 12 and write past the 27 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(back, a);

    m.Upload();  // nothing pending: the same names
    EXPECT_EQ(m.TextureName(0), first);
    EXPECT_EQ(m.TextureName(1), second);

    m.BindForSlot(2);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), second);
    m.BindForSlot(0);  // a slot without texture unbinds
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);

    m.Clear();
    m.SetSlotCount(1);
    m.SetTextureCount(1);
    ASSERT_TRUE(put(m, 0, rgb(1, 2, b)));
    ASSERT_TRUE(m.AssignTexture(0, 0));
    // The slot belongs to the new generation at once, although the old GL textures still exist.
    EXPECT_FALSE(m.HasTexture(0));
    EXPECT_TRUE(glIsTexture(first));  // kept until the next upload
    m.Upload();
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_TRUE(m.HasTexture(0));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
