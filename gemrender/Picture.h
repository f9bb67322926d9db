// A drawing device that records every operation as an opcode and its
// arguments in a chain of 2000-byte chunks of 32-bit words, for replay onto
// any other device. Words 0-497 of a chunk hold records; word 499 names the
// next chunk. Chunk links and texts are kept as 32-bit indexes into the
// picture's own tables.
#pragma once

#include "gemrender/GraphicInterface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace gemrender {

class Picture : public GraphicInterface {
public:
    static constexpr int kChunkWords = 500;
    static constexpr uint32_t kLink = 39;

    Picture();
    ~Picture() override = default;

    void ClearColor(float r, float g, float b, float a) override;
    void ClearColorBuffer() override { Push(1); }
    void ClearDepthBuffer() override { Push(2); }
    void EnableBlend() override { Push(3); }
    void DisableBlend() override { Push(4); }
    void EnableCullFace() override { Push(5); }
    void DisableCullFace() override { Push(6); }
    void EnableDepthTest() override { Push(7); }
    void DisableDepthTest() override { Push(8); }
    void EnableLineStipple() override { Push(9); }
    void DisableLineStipple() override { Push(10); }
    void PolygonMode(int face, int mode) override;
    void BlendFunc(int source, int destination) override;
    void DepthNever() override { Push(13); }
    void DepthLess() override { Push(14); }
    void DepthLessEqual() override { Push(15); }
    void DepthEqual() override { Push(16); }
    void DepthGreater() override { Push(17); }
    void DepthNotEqual() override { Push(18); }
    void DepthGreaterEqual() override { Push(19); }
    void DepthAlways() override { Push(20); }
    void BeginPoints() override { Push(21); }
    void BeginLines() override { Push(22); }
    void BeginLineStrip() override { Push(23); }
    void BeginLineLoop() override { Push(24); }
    void BeginTriangles() override { Push(25); }
    void BeginTriangleStrip() override { Push(26); }
    void BeginTriangleFan() override { Push(27); }
    void BeginQuads() override { Push(28); }
    void BeginQuadStrip() override { Push(29); }
    void BeginPolygon() override { Push(30); }
    void End() override { Push(31); }
    void Color(float r, float g, float b) override;
    void Vertex2(float x, float y) override;
    void Vertex3(float x, float y, float z) override;
    void NewListExecute(int id) override;
    void NewList(int id) override;
    void EndList() override { Push(37); }
    // Records a copy of the text.
    void Text3D(float x, float y, float z, const char* text) override;

    // A one-word record.
    void Push(uint32_t opcode);
    // The start of a record of n words, after a link to a new chunk when
    // the current word index exceeds 498 - n.
    uint32_t* Reserve(int n);

    // Calls the recorded operations on target in order; false at once on an
    // unknown opcode. The picture is left as it is.
    bool Replay(GraphicInterface& target) const;

    int ChunkCount() const { return int(chunks_.size()); }
    int CurrentChunk() const { return current_; }
    int Position() const { return position_; }
    uint32_t Word(int chunk, int index) const { return chunks_[chunk]->at(index); }
    int TextCount() const { return int(texts_.size()); }
    int TextCapacity() const { return textCapacity_; }
    const char* Text(int index) const { return texts_[index].get(); }

private:
    using Chunk = std::array<uint32_t, kChunkWords>;

    std::vector<std::unique_ptr<Chunk>> chunks_;
    int current_ = 0;
    int position_ = 0;
    std::vector<std::unique_ptr<char[]>> texts_;
    int textCapacity_ = 0;
};

}  // namespace gemrender
