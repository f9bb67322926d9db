#pragma once
// The viewer's command line: its switches (flags written with a leading
// '/' or '-', compared without regard to case) and the document to open.

#include <cstdint>
#include <string>
#include <vector>

class CVitrelAppInfo {
public:
    // Stereo mode names: "mono" 0, "anaglyph" 1, "shader" 2, "interlaced" 3,
    // "nvidia" 4; -1 for any other text.
    static int StereoModeOf(const std::string& name);

    // One argument (a flag without its switch character). A known switch
    // sets its member; everything else goes to the base handling (the
    // first plain argument is the file name).
    void ParseParam(const std::string& text, bool isFlag, bool isLast);
    // Every argument after the program's name.
    void Parse(const std::vector<std::string>& arguments);

    bool showSplash = true;
    uint8_t GLStereo = 0;
    uint8_t NoGLStereo = 0;
    uint8_t InitZManual = 0;
    uint8_t AlignPolish = 0;
    uint8_t AlignmentMenu = 0;
    uint8_t batch = 0;
    uint8_t BenchPanel = 0;
    int32_t stereoMode = 4;

    // What the base handling keeps: the document and the flags it does
    // not know.
    std::string fileName;
    std::vector<std::string> otherFlags;
};
