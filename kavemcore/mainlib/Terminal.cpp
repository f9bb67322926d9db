#include "mainlib/Terminal.h"

namespace {

int gColour = TERMINAL_COLOUR_TEXT;
Terminal* gTerminal = nullptr;

}  // namespace

int SetTerminalColour(int colour)
{
    const int previous = gColour;
    gColour = colour;
    return previous;
}

void TerminalPutChar(int character)
{
    if (Terminal* t = FindTerminal())
        t->putChar(character);
}

Terminal* FindTerminal()
{
    if (!gTerminal)
        gTerminal = new Terminal;
    return gTerminal;
}

void ClearTerminal()
{
    if (gTerminal)
        gTerminal->clear();
}

Terminal::Terminal() : lineCount_(0)
{
    assembly_.reserve(8);
}

void Terminal::putChar(int character)
{
    const char c = static_cast<char>(character);
    if (c == '\n') {
        addLine(assembly_.c_str(), 1, gColour);
        assembly_.clear();
    } else if (c == '\t') {
        assembly_.append(8 - assembly_.size() % 8, ' ');
    } else {
        assembly_.push_back(c);
    }
}

void Terminal::putString(const char* text)
{
    if (!text)
        return;
    for (; *text; ++text)
        putChar(static_cast<unsigned char>(*text));
}

void Terminal::addLine(const char* text, int /*scroll*/, int colour)
{
    if (!text)
        return;
    lines_.push_back(Line{text, colour});
    ++lineCount_;
}

void Terminal::clear()
{
    lines_.clear();
    lineCount_ = 0;
}

const char* Terminal::getLineText(int i) const
{
    if (i < 0 || static_cast<size_t>(i) >= lines_.size())
        return nullptr;
    return lines_[static_cast<size_t>(i)].text.c_str();
}

int Terminal::getLineColour(int i) const
{
    if (i < 0 || static_cast<size_t>(i) >= lines_.size())
        return 0;
    return lines_[static_cast<size_t>(i)].colour;
}
