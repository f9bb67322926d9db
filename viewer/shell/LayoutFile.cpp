/*
 * Turns a LayoutFileRecord into the bytes of a layout file and back. WriteLayoutFile appends the
 * fields to one string through PutInt and PutText, and ReadLayoutFile takes them out in the same
 * order with a Reader, whose position moves past each value it accepts. No field carries a name or
 * tag, so a change of order or type in one function has to be made in the other too.
 */
#include "viewer/shell/LayoutFile.h"

#include <cstring>

namespace {

constexpr char MAGIC[4] = {'V', 't', 'w', '0'};

void PutInt(std::string& out, int32_t value)
{
    // Unsigned bits shift the same way for negative values: 200 goes out as C8 00 00 00 and -1 as
    // FF FF FF FF.
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void PutText(std::string& out, const std::string& text)
{
    PutInt(out, static_cast<int32_t>(text.size()));
    out += text;
}

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool Int(int32_t& value)
    {
        // at_ never passes the end, so this unsigned subtraction cannot wrap.
        if (bytes_.size() - at_ < 4)
            return false;
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[at_ + i])) << (8 * i);
        at_ += 4;
        value = static_cast<int32_t>(bits);
        return true;
    }
    // A length from the file and that many bytes, checked against the rest.
    bool Text(std::string& text)
    {
        int32_t length = 0;
        if (!Int(length) || length < 0 || static_cast<size_t>(length) > bytes_.size() - at_)
            return false;
        text.assign(bytes_, at_, static_cast<size_t>(length));
        at_ += static_cast<size_t>(length);
        return true;
    }

private:
    const std::string& bytes_;
    size_t at_ = 0;
};

}  // namespace

std::array<std::pair<int32_t, int32_t>, 12> InitialBarSizes()
{
    std::array<std::pair<int32_t, int32_t>, 12> sizes;
    sizes.fill({200, 200});
    sizes[0] = {200, 40};
    return sizes;
}

std::string WriteLayoutFile(const LayoutFileRecord& record)
{
    std::string out(MAGIC, sizeof MAGIC);
    PutText(out, record.documentName);
    for (int32_t value : {record.sceneMode, record.mouse, record.shooter, record.textOnToolbox})
        PutInt(out, value);
    PutText(out, record.frameDockState);
    PutText(out, record.sceneFrameDockState);
    // Any negative value is stored as -1 with no rectangle after it; the reader looks at the sign
    // to know whether four more integers follow.
    if (record.movePanelVisible < 0) {
        PutInt(out, -1);
    } else {
        for (int32_t value : {record.movePanelVisible, record.moveLeft, record.moveTop, record.moveRight, record.moveBottom})
            PutInt(out, value);
    }
    // Holds a place before the bar sizes; the reader takes it into reserved and ignores it.
    PutInt(out, 0);
    for (const auto& [width, height] : record.barSizes) {
        PutInt(out, width);
        PutInt(out, height);
    }
    return out;
}

LayoutReadResult ReadLayoutFile(const std::string& bytes, LayoutFileRecord& record)
{
    if (bytes.size() < sizeof MAGIC || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0)
        return LayoutReadResult::BadMagic;
    // Reader keeps a reference, so this copy has to outlive in.
    const std::string rest = bytes.substr(sizeof MAGIC);
    Reader in(rest);
    LayoutFileRecord read;
    int32_t reserved = 0;
    // The chain stops at the first failed read, and ok carries the failure past the later steps.
    bool ok = in.Text(read.documentName) && in.Int(read.sceneMode) && in.Int(read.mouse) && in.Int(read.shooter) &&
              in.Int(read.textOnToolbox) && in.Text(read.frameDockState) && in.Text(read.sceneFrameDockState) &&
              in.Int(read.movePanelVisible);
    if (ok && read.movePanelVisible >= 0)
        ok = in.Int(read.moveLeft) && in.Int(read.moveTop) && in.Int(read.moveRight) && in.Int(read.moveBottom);
    ok = ok && in.Int(reserved);
    for (auto& [width, height] : read.barSizes)
        ok = ok && in.Int(width) && in.Int(height);
    if (!ok)
        return LayoutReadResult::Truncated;
    record = std::move(read);
    return LayoutReadResult::Ok;
}
