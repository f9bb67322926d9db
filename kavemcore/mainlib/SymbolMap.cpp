#include "mainlib/SymbolMap.h"

#include "glue_vc/Text.h"
#include "platform/Paths.h"

#include <filesystem>
#include <system_error>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Columns from the start of the address to the object file's text.
constexpr int kObjectColumn = 13;
// Name and object text together from this length on: the line's rest is
// the name.
constexpr size_t kLongSymbol = 254;

constexpr char kProgramMap[] = "..\\KEDRA.MAP";

bool IsSymbolBlank(char c)
{
    return c == ' ' || c == '\t';
}

struct Word {
    const char* start = nullptr;
    size_t length = 0;
};

// Words 1 to 3 of the line; false when it has fewer.
bool SplitWords(const char* line, Word words[3])
{
    const char* p = line;
    for (int i = 0; i < 3; ++i) {
        while (IsSymbolBlank(*p))
            ++p;
        if (!*p)
            return false;
        words[i].start = p;
        while (*p && !IsSymbolBlank(*p))
            ++p;
        words[i].length = static_cast<size_t>(p - words[i].start);
    }
    return true;
}

// A hexadecimal number of 1 to 8 digits, nothing else.
std::optional<uint32_t> HexWord(const Word& w)
{
    if (w.length == 0 || w.length > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 0; i < w.length; ++i) {
        const char c = w.start[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else
            return std::nullopt;
        value = value << 4 | digit;
    }
    return value;
}

// Reads one line of at most MAP_LINE_SIZE - 1 characters without its line
// end; the rest of a longer line is passed over. False at the end.
bool ReadLine(std::FILE* file, char* line)
{
    if (!std::fgets(line, MAP_LINE_SIZE, file))
        return false;
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] != '\n' && !std::feof(file)) {
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') {
        }
    }
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
        line[--n] = 0;
    return true;
}

void ClearNode(MAP_SYMBOL& node)
{
    node = MAP_SYMBOL{};
}

}  // namespace

SymbolCursor::~SymbolCursor() = default;

// ---- SymbolMapCursor ---------------------------------------------------------------------

const char* SymbolMapCursor::objectText() const
{
    return current_ && current_->objectText ? current_->objectText.get() : "";
}

const char* SymbolMapCursor::name() const
{
    return current_ ? current_->name : "";
}

uint32_t SymbolMapCursor::start() const
{
    return current_ ? current_->start : 0;
}

uint32_t SymbolMapCursor::length() const
{
    return current_ ? current_->length : 0;
}

uint32_t SymbolMapCursor::extra() const
{
    return current_ ? current_->extra : 0;
}

uint32_t SymbolMapCursor::lookup(uint32_t address)
{
    return reader_ ? reader_->lookup(this, address) : 0;
}

void SymbolMapCursor::release()
{
    if (reader_)
        reader_->returnCursor(this);
}

// ---- MAP_FILE ----------------------------------------------------------------------------

MAP_FILE::MAP_FILE(const char* path) : path_(StrDup(path ? path : ""))
{
    for (SymbolMapCursor& c : cursors_)
        c.reader_ = this;
}

MAP_FILE::~MAP_FILE()
{
    if (file_)
        std::fclose(file_);
    for (MAP_SYMBOL& node : nodes_)
        ClearNode(node);
}

SymbolMapCursor* MAP_FILE::borrowCursor()
{
    std::lock_guard<std::mutex> hold(lock_);
    int lent = 0;
    int chosen = -1;
    for (int i = 0; i < MAP_FILE_CURSORS; ++i) {
        if (lent_[i])
            ++lent;
        else if (chosen < 0)
            chosen = i;
    }
    if (chosen < 0)
        return nullptr;
    if (lent == 0 && !file_) {
        const std::optional<std::string> found = platform::resolveFile(path_.get(), platform::programDir());
        std::error_code error;
        // Only a regular file ends: a device would be scanned for ever.
        if (found && std::filesystem::is_regular_file(*found, error))
            file_ = std::fopen(found->c_str(), "r");
    }
    lent_[chosen] = true;
    cursors_[chosen].current_ = nullptr;
    ++references_;
    return &cursors_[chosen];
}

void MAP_FILE::returnCursor(SymbolMapCursor* cursor)
{
    bool last = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        const std::ptrdiff_t i = cursor - cursors_;
        if (i < 0 || i >= MAP_FILE_CURSORS || !lent_[i])
            return;
        if (cursor->current_) {
            --cursor->current_->holders;
            cursor->current_ = nullptr;
        }
        lent_[i] = false;
        bool anyLent = false;
        for (bool l : lent_)
            anyLent = anyLent || l;
        if (!anyLent && file_) {
            std::fclose(file_);
            file_ = nullptr;
        }
        last = --references_ == 0;
    }
    if (last)
        delete this;
}

void MAP_FILE::release()
{
    bool last;
    {
        std::lock_guard<std::mutex> hold(lock_);
        last = --references_ == 0;
    }
    if (last)
        delete this;
}

uint32_t MAP_FILE::lookup(SymbolMapCursor* cursor, uint32_t address)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (cursor->current_) {
        --cursor->current_->holders;
        cursor->current_ = nullptr;
    }
    if (!file_)
        return 0;
    ++useCounter_;
    MAP_SYMBOL* node = nullptr;
    for (MAP_SYMBOL& n : nodes_)
        if (n.filled && n.length > 0 && address >= n.start && address - n.start < n.length) {
            node = &n;
            break;
        }
    if (!node) {
        // A free node, else the least recently used one nobody holds.
        for (MAP_SYMBOL& n : nodes_) {
            if (!n.filled) {
                node = &n;
                break;
            }
            if (n.holders == 0 && (!node || n.lastUse < node->lastUse))
                node = &n;
        }
        if (!node)
            return 0;
        ClearNode(*node);
        if (!scan(*node, address))
            return 0;
    }
    ++node->holders;
    node->lastUse = useCounter_;
    cursor->current_ = node;
    return node->start;
}

bool MAP_FILE::scan(MAP_SYMBOL& node, uint32_t address)
{
    if (std::fseek(file_, startOffset_, SEEK_SET) != 0)
        return false;
    char line[MAP_LINE_SIZE];
    char best[MAP_LINE_SIZE];
    bool haveLower = false;
    bool haveUpper = false;
    uint32_t lower = 0;
    uint32_t upper = 0;
    Word bestWords[3];
    while (ReadLine(file_, line)) {
        Word words[3];
        if (!SplitWords(line, words))
            continue;
        const std::optional<uint32_t> value = HexWord(words[2]);
        if (!value)
            continue;
        if (*value <= address) {
            if (!haveLower || *value > lower) {
                haveLower = true;
                lower = *value;
                std::memcpy(best, line, sizeof line);
                for (int i = 0; i < 3; ++i)
                    bestWords[i] = Word{best + (words[i].start - line), words[i].length};
            }
        } else if (!haveUpper || *value < upper) {
            haveUpper = true;
            upper = *value;
        }
    }
    std::clearerr(file_);
    if (!haveLower || !haveUpper)
        return false;

    const size_t lineLength = std::strlen(best);
    const size_t objectAt = static_cast<size_t>(bestWords[2].start - best) + kObjectColumn;
    const char* object = objectAt < lineLength ? best + objectAt : "";
    const Word& name = bestWords[1];
    if (name.length + std::strlen(object) >= kLongSymbol) {
        StrCopyN(node.name, MAP_SYMBOL_NAME_SIZE, name.start);
        object = "";
    } else {
        std::memcpy(node.name, name.start, name.length);
        node.name[name.length] = 0;
    }
    node.objectText.reset(StrDup(object));
    node.start = lower;
    node.length = upper - lower;
    node.extra = 0;
    node.holders = 0;
    node.filled = true;
    return true;
}

MAP_FILE* GetProgramSymbolMap()
{
    static MAP_FILE* const map = new MAP_FILE(kProgramMap);
    return map;
}
