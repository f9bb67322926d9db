#include "mainlib/TextReader.h"

#include <stdexcept>
#include <string>

#include "mainlib/DeviceData.h"
#include "mainlib/Lines.h"
#include "mainlib/Text.h"
#include "platform/Paths.h"
#include "mainlib/NumberText.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

TextReader::TextReader() : line_(new char[80]), capacity_(80)
{
    line_[0] = 0;
}

TextReader::~TextReader()
{
    delete[] line_;
}

const char* TextReader::currentLine()
{
    return line_;
}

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
    delete[] path_;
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

std::string FileReader::relativePath(const char* name) const
{
    const std::string own = path_ ? path_ : "";
    const size_t slash = own.find_last_of("/\\");
    if (platform::isRootedPath(name) || slash == std::string::npos) {
        return name;
    }
    return platform::joinPath(own.substr(0, slash), name);
}

FileReader* FileReader::openRelative(const char* name) const
{
    return name ? OpenFileReader(relativePath(name).c_str()) : nullptr;
}

std::optional<std::string> FileReader::relativeFileImage(const char* name) const
{
    if (!name || !*name || platform::hasDriveLetter(name)) {
        return std::nullopt;
    }
    const auto found = platform::findExisting(relativePath(name));
    // Only a regular file: a device or a pipe named here could be endless.
    std::error_code error;
    if (!found || !std::filesystem::is_regular_file(*found, error)) {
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
