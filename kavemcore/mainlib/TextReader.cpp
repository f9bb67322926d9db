#include "mainlib/TextReader.h"

#include "mainlib/DeviceData.h"
#include "mainlib/Lines.h"
#include "mainlib/NumberText.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The longest full name a relative open builds, its terminator included.
constexpr size_t kReaderPathCapacity = 1024;

// The words of a copy of a line when the first is the key and a second
// follows; traces the miss otherwise.
struct ReaderKeyLine {
    ReaderKeyLine(const char* line, const char* key, const char* missFormat)
    {
        if (line)
            copy.assign(line, line + std::strlen(line));
        copy.push_back(0);
        SplitCommandLine(copy.data(), count, words);
        match = count >= 2 && key && std::strcmp(words[0], key) == 0;
        if (!match)
            debug_printf(missFormat, key ? key : "", line ? line : "");
    }
    ~ReaderKeyLine() { delete[] words; }
    ReaderKeyLine(const ReaderKeyLine&) = delete;
    ReaderKeyLine& operator=(const ReaderKeyLine&) = delete;

    // Stores up to max values (words 2, 3, ...) through store(i, word).
    template <class STORE>
    int each(int max, STORE store) const
    {
        int n = 0;
        for (; n < max && n + 1 < count; ++n)
            store(n, words[n + 1]);
        return n;
    }

    std::vector<char> copy;
    int count = 0;
    char** words = nullptr;
    bool match = false;
};

constexpr char kReaderMiss[] = "Not found value %s in %s";
constexpr char kReaderQuotedMiss[] = "Not found value %s in '%s'";

bool readerRegularFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

// ---- Lookups ----------------------------------------------------------------------------------

int ScanLineInt(int* out, const char* line, const char* key)
{
    const ReaderKeyLine l(line, key, kReaderMiss);
    if (!l.match)
        return 0;
    ParseInteger(out, l.words[1]);
    return 1;
}

int ScanLineDouble(double* out, const char* line, const char* key)
{
    const ReaderKeyLine l(line, key, kReaderMiss);
    if (!l.match)
        return 0;
    ParseNumber(out, l.words[1]);
    return 1;
}

int ScanLineString(char** holder, const char* line, const char* key)
{
    const ReaderKeyLine l(line, key, kReaderQuotedMiss);
    if (!l.match || !holder)
        return 0;
    delete[] *holder;
    *holder = StrDup(l.words[1]);
    return 1;
}

int ScanLineStrings(char** out, int max, const char* line, const char* key)
{
    const ReaderKeyLine l(line, key, kReaderQuotedMiss);
    return l.match ? l.each(max, [&](int i, const char* word) { out[i] = StrDup(word); }) : 0;
}

int ScanLineDoubles(double* out, int max, const char* line, const char* key)
{
    const ReaderKeyLine l(line, key, kReaderMiss);
    return l.match ? l.each(max, [&](int i, const char* word) { ParseNumber(&out[i], word); }) : 0;
}

int ScanLineInts(int* out, int max, const char* line, const char* key)
{
    const ReaderKeyLine l(line, key, kReaderMiss);
    return l.match ? l.each(max, [&](int i, const char* word) { ParseInteger(&out[i], word); }) : 0;
}

// ---- TextReader -------------------------------------------------------------------------------

TextReader::TextReader() : line_(new char[80]), capacity_(80)
{
    line_[0] = 0;
}

TextReader::~TextReader()
{
    delete[] line_;
    delete[] path_;
}

const char* TextReader::currentLine()
{
    return line_;
}

int TextReader::getInt(int* out, const char* key)
{
    return ScanLineInt(out, currentLine(), key);
}

int TextReader::getDouble(double* out, const char* key)
{
    return ScanLineDouble(out, currentLine(), key);
}

int TextReader::getString(char** holder, const char* key)
{
    return ScanLineString(holder, currentLine(), key);
}

int TextReader::getStrings(char** out, int max, const char* key)
{
    return ScanLineStrings(out, max, currentLine(), key);
}

int TextReader::getDoubles(double* out, int max, const char* key)
{
    return ScanLineDoubles(out, max, currentLine(), key);
}

std::string TextReader::relativePath(const char* name, bool loud) const
{
    if (!name || !*name)
        return {};
    const std::string own = path_ ? path_ : "";
    const size_t slash = own.find_last_of("/\\");
    const std::string full = platform::isRootedPath(name) || slash == std::string::npos
                                 ? std::string(name)
                                 : platform::joinPath(own.substr(0, slash), name);
    if (full.size() >= kReaderPathCapacity) {
        if (loud)
            message_printf("Could not convert file path from %s\n", name);
        return {};
    }
    return full;
}

ByteBlock* TextReader::openBinaryRelative(const char* path) const
{
    const std::string full = relativePath(path, false);
    return full.empty() ? nullptr : LoadBinaryFile(full.c_str());
}

ByteBlock* LoadBinaryFile(const char* path)
{
    if (!path || !*path || platform::hasDriveLetter(path))
        return nullptr;
    const auto found = platform::findExisting(path);
    // Only a regular file: a device or a pipe named here could be endless.
    if (!found || !readerRegularFile(*found))
        return nullptr;
    const auto bytes = platform::readFile(*found);
    if (!bytes)
        return nullptr;
    auto* block = new ByteBlock(bytes->size());
    std::memcpy(block->bytes, bytes->data(), bytes->size());
    return block;
}

void CloseReader(TextReader* reader)
{
    delete reader;
}

// ---- FileReader -------------------------------------------------------------------------------

int FileReader::readLine()
{
    try {
        const int read = ReadLogicalLineFrom(line_, capacity_, ReadFilePhysicalLine, FileAtEnd, file_);
        if (read)
            ++lines_;
        return read;
    } catch (const std::length_error& e) {
        throw std::length_error(std::string(path_ ? path_ : "") + ": " + e.what());
    }
}

FileReader::~FileReader()
{
    if (file_) {
        std::fclose(file_);
    }
}

FileReader* OpenFileReader(const char* path)
{
    if (!path || !*path || platform::hasDriveLetter(path)) {
        return nullptr;
    }
    auto found = platform::findExisting(path);
    if (!found) {
        return nullptr;
    }
    FILE* file = std::fopen(found->c_str(), "r");
    if (!file) {
        return nullptr;
    }
    FileReader* reader = new FileReader;
    reader->file_ = file;
    reader->path_ = StrDup(path);
    return reader;
}

FileReader* FileReader::openRelative(const char* name) const
{
    const std::string full = relativePath(name, true);
    return full.empty() ? nullptr : OpenFileReader(full.c_str());
}

std::optional<std::string> FileReader::relativeFileImage(const char* name) const
{
    if (!name || !*name || platform::hasDriveLetter(name)) {
        return std::nullopt;
    }
    const auto found = platform::findExisting(relativePath(name, false));
    if (!found || !readerRegularFile(*found)) {
        return std::nullopt;
    }
    return platform::readFile(*found);
}

bool FileReader::keyValue(const char* key, std::string* value)
{
    std::vector<char> text(line_, line_ + std::strlen(line_) + 1);
    int count = 0;
    char** words = nullptr;
    SplitCommandLine(text.data(), count, words);
    const bool match = count > 0 && key && std::strcmp(words[0], key) == 0;
    if (match && value) {
        *value = count > 1 ? words[1] : "";
    }
    delete[] words;
    return match;
}

int FileReader::integerOf(int* out, const char* key)
{
    std::string value;
    if (!keyValue(key, &value) || value.empty()) {
        return 0;
    }
    int parsed = 0;
    if (ParseInteger(&parsed, value.c_str()) == 0) {
        return 0;
    }
    *out = parsed;
    return 1;
}

int FileReader::stringOf(std::string& out, const char* key)
{
    return keyValue(key, &out) ? 1 : 0;
}

int FileReader::readDataBlock(HashTable*& table)
{
    return ReadDeviceDataBlock(table, line_, capacity_, file_, &lines_);
}

// ---- MemoryReader -----------------------------------------------------------------------------

MemoryReader* OpenMemoryReader(const char* path, ReaderObserver* observer, ReaderObserverSource* source,
                               size_t header)
{
    if (!path || !*path || platform::hasDriveLetter(path))
        return nullptr;
    const auto found = platform::findExisting(path);
    if (!found || !readerRegularFile(*found))
        return nullptr;
    FILE* file = std::fopen(found->c_str(), "rb");
    if (!file)
        return nullptr;
    auto* reader = new MemoryReader;
    reader->path_ = StrDup(path);
    reader->observer_ = observer;
    reader->source_ = source;
    reader->header_ = header;
    const bool loaded = reader->load(file);
    std::fclose(file);
    if (!loaded) {
        delete reader;
        return nullptr;
    }
    return reader;
}

bool MemoryReader::load(FILE* file)
{
    if (header_) {
        // In steps, so that a header longer than the file costs no more
        // than the file.
        std::string head;
        while (head.size() < header_) {
            const size_t step = std::min<size_t>(header_ - head.size(), 1 << 16);
            const size_t at = head.size();
            head.resize(at + step);
            const size_t got = std::fread(head.data() + at, 1, step, file);
            head.resize(at + got);
            if (got < step)
                break;
        }
        if (observer_ && !head.empty())
            observer_->observe(head.data(), head.size());
    }
    // Blocks of 1024 bytes; ten held are joined into one, whose size is the
    // next stage's block size.
    std::vector<std::string> blocks;
    size_t blockSize = 1024;
    for (;;) {
        std::string block(blockSize, '\0');
        const size_t got = std::fread(block.data(), 1, blockSize, file);
        block.resize(got);
        if (got) {
            if (observer_)
                observer_->observe(block.data(), got);
            blocks.push_back(std::move(block));
        }
        if (got < blockSize)
            break;
        if (blocks.size() == 10) {
            std::string joined;
            joined.reserve(blockSize * 10);
            for (const std::string& b : blocks)
                joined += b;
            blocks.clear();
            blockSize = joined.size();
            blocks.push_back(std::move(joined));
        }
    }
    if (std::ferror(file))
        return false;
    for (const std::string& b : blocks)
        size_ += b.size();
    bytes_ = new char[size_ + 1];
    size_t at = 0;
    for (const std::string& b : blocks) {
        std::memcpy(bytes_ + at, b.data(), b.size());
        at += b.size();
    }
    bytes_[size_] = 0;
    return true;
}

MemoryReader::~MemoryReader()
{
    delete[] bytes_;
}

bool MemoryReader::physicalLine(char* buffer, int capacity, int* length, void* source)
{
    auto* r = static_cast<MemoryReader*>(source);
    int n = 0;
    bool complete = false;
    while (n < capacity - 1 && r->position_ < r->size_) {
        const char c = r->bytes_[r->position_];
        if (c == '\r' && r->position_ + 1 < r->size_ && r->bytes_[r->position_ + 1] == '\n') {
            r->position_ += 2;
        } else {
            ++r->position_;
            if (c != '\n') {
                buffer[n++] = c;
                continue;
            }
        }
        buffer[n++] = '\n';
        complete = true;
        break;
    }
    buffer[n] = 0;
    *length = n;
    return complete;
}

bool MemoryReader::atEnd(void* source)
{
    const auto* r = static_cast<const MemoryReader*>(source);
    return r->position_ >= r->size_;
}

int MemoryReader::readLine()
{
    try {
        return ReadLogicalLineFrom(line_, capacity_, physicalLine, atEnd, this);
    } catch (const std::length_error& e) {
        throw std::length_error(std::string(path_ ? path_ : "") + ": " + e.what());
    }
}

MemoryReader* MemoryReader::openRelative(const char* name) const
{
    const std::string full = relativePath(name, true);
    if (full.empty())
        return nullptr;
    ReaderObserver* observer = source_ ? source_->observer() : observer_;
    return OpenMemoryReader(full.c_str(), observer, source_, header_);
}
