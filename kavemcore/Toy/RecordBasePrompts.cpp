#include "Toy/RecordBasePrompts.h"

#include "Geometry/base/Face.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Toy/RecognizedBodies.h"
#include "scan/recognition/RecordBaseFiles.h"
#include "scan/recognition/RecordTools.h"
#include "ui/desktop/FileBrowser.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct PROMPT_KIND {
    const char* filter;  // formatted with number
    int number;
    const char* title;   // null: the browser's save mode
    const char* button;
};

const PROMPT_KIND kSaveRecordBase = {"Record Base files (*.rbs)\n*.rbs\nrbs\n%i\n", 0, nullptr, nullptr};
const PROMPT_KIND kLoadRecordBase = {"Record Base files (*.rbs)\n*.rbs\nrbs\n%i\n", 0, "Load RBS file", "Open"};
const PROMPT_KIND kSaveContourData = {"Contour data files (*.cnd)\n*.cnd\ncnd\n%i\n", 14, nullptr, nullptr};
const PROMPT_KIND kLoadContourData = {"Contour data files (*.cnd)\n*.cnd\ncnd\n%i\n", 14, "Load CND file", "Open"};

struct PROMPT {
    const PROMPT_KIND* kind;
    RECORD_FILE_ACTION* action;
};

int PromptCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    auto* prompt = static_cast<PROMPT*>(data);
    switch (kind) {
    case BROWSER_DESCRIBE: {
        char filter[96];
        std::snprintf(filter, sizeof filter, prompt->kind->filter, prompt->kind->number);
        FILE_BROWSER_VALUE v;
        v.text = filter;
        request(BROWSER_ADD_TYPE, browser, &v, BROWSER_TEXT);
        if (prompt->kind->title) {
            FILE_BROWSER_VALUE must;
            must.number = 1;
            request(BROWSER_MUST_EXIST, browser, &must, BROWSER_FLAG);
            FILE_BROWSER_VALUE title;
            title.text = prompt->kind->title;
            request(BROWSER_SET_TITLE, browser, &title, BROWSER_TEXT);
            FILE_BROWSER_VALUE button;
            button.text = prompt->kind->button;
            request(BROWSER_SET_BUTTON, browser, &button, BROWSER_TEXT);
        }
        return 0;
    }
    case BROWSER_RUN: {
        FILE_BROWSER_VALUE path;
        if (const int answer = request(BROWSER_GET_PATH, browser, &path, BROWSER_TEXT))
            return answer;
        prompt->action->act(path.text);
        return 0;
    }
    case BROWSER_DESTROY:
        delete prompt->action;
        delete prompt;
        return 0;
    default:
        return kind;
    }
}

FILE_BROWSER* Prompt(const PROMPT_KIND& kind, RECORD_FILE_ACTION* action)
{
    if (!action)
        return nullptr;
    return OpenFileDialog(&PromptCallback, new PROMPT{&kind, action});
}

template <const PROMPT_KIND& Kind>
void* OpenPrompt(RECORD_FILE_ACTION* action)
{
    return Prompt(Kind, action);
}

}  // namespace

FILE_BROWSER* PromptSaveRecordBase(RECORD_FILE_ACTION* action) { return Prompt(kSaveRecordBase, action); }
FILE_BROWSER* PromptLoadRecordBase(RECORD_FILE_ACTION* action) { return Prompt(kLoadRecordBase, action); }
FILE_BROWSER* PromptSaveContourData(RECORD_FILE_ACTION* action) { return Prompt(kSaveContourData, action); }
FILE_BROWSER* PromptLoadContourData(RECORD_FILE_ACTION* action) { return Prompt(kLoadContourData, action); }

namespace {

// The sample and diamond faces and the placement values of a recognition
// record, written to the chosen path.
class RecognitionRecordSaver final : public RECORD_FILE_ACTION {
public:
    RecognitionRecordSaver(FACE_SET& sample, FACE_SET& diamond, const double* values, int count)
        : values_(values && count > 0 ? std::vector<double>(values, values + count) : std::vector<double>())
    {
        sample_.swap(sample);
        diamond_.swap(diamond);
    }
    ~RecognitionRecordSaver() override { TerminalTextOut << "end" << endl; }
    void act(const char* path) override
    {
        const bool written = path && WriteModelPairFile(path, sample_, diamond_, values_.data(),
                                                        static_cast<int>(values_.size()));
        TerminalTextOut << (written ? "OK" : "write error") << endl;
    }

private:
    FACE_SET sample_, diamond_;
    std::vector<double> values_;
};

}  // namespace

FILE_BROWSER* SaveRecognitionRecordAs(FACE_SET& sample, FACE_SET& diamond, const double* values, int count)
{
    return PromptSaveRecordBase(new RecognitionRecordSaver(sample, diamond, values, count));
}

void InstallRecordBasePrompts()
{
    RECOGNITION_TOOL_HOOKS hooks;
    hooks.saveRecordBase = &OpenPrompt<kSaveRecordBase>;
    hooks.openRecordBase = &OpenPrompt<kLoadRecordBase>;
    hooks.saveContourData = &OpenPrompt<kSaveContourData>;
    hooks.loadContourData = &OpenPrompt<kLoadContourData>;
    hooks.showBody = [](BODY& body) { ShowRecognizedBody(body); };
    SetRecognitionToolHooks(hooks);
}
