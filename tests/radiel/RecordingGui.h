// A GUI object for tests: records errors, progress and questions, and
// answers dialogs as the test set it up.
#pragma once

#include "radiel/core/Gui.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace recording_gui {

class RecordingGui : public CDummyGUI {
public:
    void ShowError(const char* format, ...) override
    {
        char text[4096];
        va_list args;
        va_start(args, format);
        // Messages longer than 4095 characters are cut to fit the buffer with its closing zero.
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        errors.emplace_back(text);
    }
    void BeginProgress(int32_t) override { ++begun; }
    void SetProgress(double fraction, const char* text) override
    {
        fractions.push_back(fraction);
        // A null text is recorded as an empty string, so progress and fractions stay the same
        // length and share their indexes.
        progress.emplace_back(text ? text : "");
    }
    void EndProgress() override { ++ended; }
    bool ChooseFiles(char* out, int32_t size, const char* title, const char* kind) override
    {
        // Recorded before the answer is looked at, so refused dialogs show up too, as
        // title|kind|size.
        chooseFilesCalls.push_back(std::string(title) + "|" + kind + "|" + std::to_string(size));
        if (!chooseFilesAnswer)
            return false;
        // A raw copy, because the list holds zero bytes between names. No terminator is added, so
        // chosenFiles must contain its own, and anything beyond size is cut.
        std::memcpy(out, chosenFiles.data(), std::min(chosenFiles.size(), size_t(size)));
        return true;
    }
    bool EditFisheyeParameters(IImageCollection* images, IFisheyeParameters* parameters) override
    {
        ++editCalls;
        // The callback runs before the answer is returned, so it can change the parameters even
        // when editAnswer is false.
        if (onEdit)
            onEdit(images, parameters);
        return editAnswer;
    }
    bool ChooseSaveFile(char* out, int32_t size, bool* loadAfterwards, const char*, const char*, const char*,
                        const char*) override
    {
        // The size is kept even for a refused dialog, while out and loadAfterwards are then left
        // untouched.
        saveBufferSize = size;
        if (!saveAnswer)
            return false;
        std::snprintf(out, size_t(size), "%s", savePath.c_str());
        *loadAfterwards = loadAfter;
        return true;
    }
    bool AskExposures(const char* names, int32_t length, double* exposures) override
    {
        // The explicit length keeps the zero bytes that askedCount splits on.
        askedNames.assign(names, size_t(length));
        if (!askAnswer)
            return false;
        const size_t count = askedCount();
        // With fewer answers than names the remaining exposures keep the caller's values; surplus
        // answers are ignored.
        for (size_t i = 0; i < count && i < answers.size(); ++i)
            exposures[i] = answers[i];
        return true;
    }
    // Names in the last question (zero-separated, ended by an empty one).
    size_t askedCount() const
    {
        size_t count = 0;
        // Relies on a zero byte after each name. For "a\0b\0\0" the position goes 0, 2, 4 and
        // stops at the empty name with a count of 2.
        for (size_t at = 0; at < askedNames.size() && askedNames[at] != '\0';
             at = askedNames.find('\0', at) + 1)
            ++count;
        return count;
    }

    std::vector<std::string> errors;
    std::vector<std::string> progress;
    std::vector<double> fractions;
    int begun = 0;
    int ended = 0;
    bool askAnswer = true;
    std::vector<double> answers;
    std::string askedNames;
    bool chooseFilesAnswer = false;
    std::string chosenFiles;  // zero bytes included
    std::vector<std::string> chooseFilesCalls;
    bool editAnswer = true;
    int editCalls = 0;
    // A plain function pointer, so a lambda with captures cannot be assigned.
    void (*onEdit)(IImageCollection*, IFisheyeParameters*) = nullptr;
    bool saveAnswer = true;
    bool loadAfter = false;
    std::string savePath;
    int32_t saveBufferSize = 0;
};

}  // namespace recording_gui
