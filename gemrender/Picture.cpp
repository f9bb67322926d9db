/*
 * Stores drawing calls as runs of words, opcode first, and plays them back through the same
 * interface. Every writer gets its space from Reserve, which moves to a new chunk when a record
 * would not fit, so no record spans two chunks. Replay walks the same words from chunk 0, stepping
 * by the table of record lengths and following the links. The opcode numbers must therefore agree
 * between the writers, the length table and the switch in Replay.
 */
#include "gemrender/Picture.h"

#include <bit>
#include <cstring>

namespace gemrender {

namespace {

constexpr int kRecordWords = 498;  // words 0-497 hold records
constexpr int kNextField = 499;

// Keeps the exact bit pattern, so real gives back the same float, negative zero included.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
float real(uint32_t w) { return std::bit_cast<float>(w); }

// Words of the record of each opcode below the link.
constexpr int kWords[39] = {5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 1, 1, 1, 1, 1, 1,
                            1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 3, 4, 2, 2, 1, 5};

}  // namespace

Picture::Picture()
{
    chunks_.push_back(std::make_unique<Chunk>());
    chunks_[0]->fill(0);
}

uint32_t* Picture::Reserve(int n)
{
    // A record must end by word 497, which leaves room for a two-word link even at word 498. At
    // position 496 a two-word record still fits and moves the position to 498; a three-word one
    // does not, so the link takes words 496 and 497.
    if (position_ > kRecordWords - n) {
        // This reference stays valid across push_back, because the vector moves only the owning
        // pointers, not the chunks.
        Chunk& old = *chunks_[current_];
        chunks_.push_back(std::make_unique<Chunk>());
        chunks_.back()->fill(0);
        const uint32_t next = uint32_t(chunks_.size());  // index + 1; 0 is none
        old[position_] = kLink;
        old[position_ + 1] = next;
        old[kNextField] = next;
        current_ = int(chunks_.size()) - 1;
        position_ = 0;
    }
    uint32_t* record = chunks_[current_]->data() + position_;
    position_ += n;
    return record;
}

void Picture::Push(uint32_t opcode) { *Reserve(1) = opcode; }

void Picture::ClearColor(float r, float g, float b, float a)
{
    uint32_t* w = Reserve(5);
    w[0] = 0, w[1] = bits(r), w[2] = bits(g), w[3] = bits(b), w[4] = bits(a);
}

void Picture::PolygonMode(int face, int mode)
{
    uint32_t* w = Reserve(3);
    w[0] = 11, w[1] = uint32_t(face), w[2] = uint32_t(mode);
}

void Picture::BlendFunc(int source, int destination)
{
    uint32_t* w = Reserve(3);
    w[0] = 12, w[1] = uint32_t(source), w[2] = uint32_t(destination);
}

void Picture::Color(float r, float g, float b)
{
    uint32_t* w = Reserve(4);
    w[0] = 32, w[1] = bits(r), w[2] = bits(g), w[3] = bits(b);
}

void Picture::Vertex2(float x, float y)
{
    uint32_t* w = Reserve(3);
    w[0] = 33, w[1] = bits(x), w[2] = bits(y);
}

void Picture::Vertex3(float x, float y, float z)
{
    uint32_t* w = Reserve(4);
    w[0] = 34, w[1] = bits(x), w[2] = bits(y), w[3] = bits(z);
}

void Picture::NewListExecute(int id)
{
    uint32_t* w = Reserve(2);
    w[0] = 35, w[1] = uint32_t(id);
}

void Picture::NewList(int id)
{
    uint32_t* w = Reserve(2);
    w[0] = 36, w[1] = uint32_t(id);
}

void Picture::Text3D(float x, float y, float z, const char* text)
{
    if (!text)
        text = "";
    const size_t length = std::strlen(text) + 1;
    auto copy = std::make_unique<char[]>(length);
    std::memcpy(copy.get(), text, length);
    // The first text sets the capacity to 16; the seventeenth doubles it to 32.
    if (textCapacity_ == 0)
        textCapacity_ = 16;
    else if (int(texts_.size()) == textCapacity_)
        textCapacity_ *= 2;
    texts_.reserve(textCapacity_);
    texts_.push_back(std::move(copy));
    // The text is stored before its record, so its index is the size less one.
    uint32_t* w = Reserve(5);
    w[0] = 38, w[1] = bits(x), w[2] = bits(y), w[3] = bits(z), w[4] = uint32_t(texts_.size() - 1);
}

// Operations ahead of a bad record have already reached g when the answer is false.
bool Picture::Replay(GraphicInterface& g) const
{
    int chunk = 0, i = 0;
    // The write position marks the end. A zero word could not, since chunks are filled with 0 and
    // 0 is also the opcode of ClearColor.
    while (chunk != current_ || i != position_) {
        const uint32_t* w = chunks_[chunk]->data() + i;
        const uint32_t op = w[0];
        // Links are handled before the length check because they have no entry in kWords and may
        // start at word 498, beyond the record words.
        if (op == kLink) {
            // Links only lead forward.
            if (i + 1 >= kChunkWords || int(w[1]) - 1 <= chunk || w[1] > chunks_.size())
                return false;
            chunk = int(w[1]) - 1;
            i = 0;
            continue;
        }
        // Keeps op inside the 39 entries of kWords and the record inside the record words before
        // its arguments are read.
        if (op > kLink || i + kWords[op] > kRecordWords)
            return false;
        switch (op) {
        case 0: g.ClearColor(real(w[1]), real(w[2]), real(w[3]), real(w[4])); break;
        case 1: g.ClearColorBuffer(); break;
        case 2: g.ClearDepthBuffer(); break;
        case 3: g.EnableBlend(); break;
        case 4: g.DisableBlend(); break;
        case 5: g.EnableCullFace(); break;
        case 6: g.DisableCullFace(); break;
        case 7: g.EnableDepthTest(); break;
        case 8: g.DisableDepthTest(); break;
        case 9: g.EnableLineStipple(); break;
        case 10: g.DisableLineStipple(); break;
        case 11: g.PolygonMode(int(w[1]), int(w[2])); break;
        case 12: g.BlendFunc(int(w[1]), int(w[2])); break;
        case 13: g.DepthNever(); break;
        case 14: g.DepthLess(); break;
        case 15: g.DepthLessEqual(); break;
        case 16: g.DepthEqual(); break;
        case 17: g.DepthGreater(); break;
        case 18: g.DepthNotEqual(); break;
        case 19: g.DepthGreaterEqual(); break;
        case 20: g.DepthAlways(); break;
        case 21: g.BeginPoints(); break;
        case 22: g.BeginLines(); break;
        case 23: g.BeginLineStrip(); break;
        case 24: g.BeginLineLoop(); break;
        case 25: g.BeginTriangles(); break;
        case 26: g.BeginTriangleStrip(); break;
        case 27: g.BeginTriangleFan(); break;
        case 28: g.BeginQuads(); break;
        case 29: g.BeginQuadStrip(); break;
        case 30: g.BeginPolygon(); break;
        case 31: g.End(); break;
        case 32: g.Color(real(w[1]), real(w[2]), real(w[3])); break;
        case 33: g.Vertex2(real(w[1]), real(w[2])); break;
        case 34: g.Vertex3(real(w[1]), real(w[2]), real(w[3])); break;
        case 35: g.NewListExecute(int(w[1])); break;
        case 36: g.NewList(int(w[1])); break;
        case 37: g.EndList(); break;
        case 38:
            if (w[4] >= texts_.size())
                return false;
            g.Text3D(real(w[1]), real(w[2]), real(w[3]), texts_[w[4]].get());
            break;
        }
        i += kWords[op];
    }
    return true;
}

}  // namespace gemrender
