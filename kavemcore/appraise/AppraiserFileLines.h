#pragma once
// The lines of the appraiser and discount text files, split into words
// (blanks separate, double quotes group), and the readers of their words.

#include "mainlib/Lines.h"
#include "mainlib/TextReader.h"
#include "glue_vc/Text.h"
#include "mainlib/NumberText.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace appraiser_file {

using Words = std::vector<std::string>;

// The most cells (mass ranges x rows x columns) a grade table read from a
// file may have; a file asking for more is refused rather than allocated.
constexpr size_t kMostTableCells = size_t(1) << 22;

inline bool TooManyCells(size_t ranges, size_t rows, size_t columns)
{
    return rows != 0 && columns != 0 && ranges > kMostTableCells / rows / columns;
}

// The appraiser file: its reader, the words of the current line.
class ParsFile {
public:
    ParsFile(FileReader& reader, const char* argument) : reader_(reader), argument_(argument) {}

    // The next line split into words; false at the end of the file.
    bool next()
    {
        words_.clear();
        if (!reader_.readLine()) {
            ended_ = true;
            return false;
        }
        std::vector<char> text(reader_.currentLine(), reader_.currentLine() + std::strlen(reader_.currentLine()) + 1);
        int count = 0;
        char** words = nullptr;
        SplitCommandLine(text.data(), count, words);
        for (int i = 0; i < count; ++i) {
            words_.emplace_back(words[i]);
        }
        delete[] words;
        return true;
    }

    const Words& words() const { return words_; }
    bool is(const char* word) const { return !words_.empty() && EqualsNoCase(words_[0].c_str(), word); }
    // The current line without its line end.
    std::string line() const
    {
        std::string text = reader_.currentLine();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        return text;
    }
    // The current line for an error message; once the file has ended,
    // where and that it ended.
    std::string errorLine() const
    {
        if (!ended_) {
            return line();
        }
        return std::to_string(reader_.linesRead() + 1) + " of " + argument_ + ": the file ends too early";
    }
    FileReader& reader() { return reader_; }
    const char* argument() const { return argument_; }

private:
    FileReader& reader_;
    const char* argument_;
    Words words_;
    bool ended_ = false;
};

// The reader of a command's text file named relative to the running batch
// file; null after one line naming the command, the file and the reason.
std::unique_ptr<FileReader> OpenCommandFile(const char* command, const char* name);

inline std::string Word(const Words& words, size_t i)
{
    return i < words.size() ? words[i] : std::string();
}

inline double Real(const Words& words, size_t i, double missing)
{
    double value = missing;
    if (i < words.size() && ParseNumber(&value, words[i].c_str()) == 0) {
        value = 0.0;
    }
    return value;
}

// A word where a number must stand that holds none ("nan", "x"); what()
// names the word.
struct BadNumber : std::runtime_error {
    explicit BadNumber(const std::string& word) : std::runtime_error(word + " is not a number") {}
};

// Real for a reader that refuses a word without a number.
inline double Number(const Words& words, size_t i, double missing)
{
    double value = missing;
    if (i < words.size() && ParseNumber(&value, words[i].c_str()) == 0) {
        throw BadNumber(words[i]);
    }
    return value;
}

inline int Integer(const Words& words, size_t i)
{
    int value = 0;
    if (i < words.size()) {
        ParseInteger(&value, words[i].c_str());
    }
    return value;
}

}  // namespace appraiser_file
