#include "ui/rough/RoughClassificationFiles.h"

#include "Diamond/CalculatorRecords.h"
#include "document/DiamondPrice.h"
#include "Diamond/RoughClassification.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/CcfAppraiserFile.h"
#include "appraise/GradingModules.h"
#include "document/GradingObject.h"
#include "appraise/ParsAppraiserFile.h"
#include "document/DeleteObjects.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "glue_vc/Text.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/TextReader.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/rough/RoughClassification.h"

#include "platform/Paths.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRcfFilter = 2;
constexpr int kTextFilter = 8;
constexpr int kTsmFilter = 15;
constexpr int kGvnFilter = 16;
constexpr int kXgrdFilter = 18;
constexpr int kGradingFilter = 23;

// ---- Judges ------------------------------------------------------------------------------------

bool AnyWord(const char*, const char*)
{
    return true;
}

// The next line with words; false at the end or on a line without words.
bool NextLine(WordLineReader& reader)
{
    return SeekLineByFirstWord(&reader, "", nullptr, AnyWord);
}

bool FirstIs(const WordLineReader& reader, const char* word)
{
    return !reader.words.empty() && EqualsNoCase(reader.words.front().c_str(), word);
}

bool IsBracketed(const std::string& word)
{
    return word.size() > 2 && word.front() == '[' && word.back() == ']';
}

// From the line after "[Appraiser]".
bool JudgeAppraiser(WordLineReader& reader)
{
    for (;;) {
        int version = 0;
        if (!NextLine(reader) || !reader.source->integerOf(&version, "Version:") || version < 3 || version > 5)
            return false;
        if (!SeekLineByFirstWord(&reader, "[end]", nullptr, nullptr))
            return false;
        for (;;) {
            if (!NextLine(reader))
                return true;
            if (FirstIs(reader, "[Appraiser]"))
                break;
            if (IsBracketed(reader.words.front()) && !SeekLineByFirstWord(&reader, "[end]", nullptr, nullptr))
                return false;
        }
    }
}

// The next line of the reader, its words split; false at the end.
bool ReadLine(FileReader& reader)
{
    try {
        return reader.readLine() != 0;
    } catch (const std::length_error&) {
        return false;
    }
}

// ---- Browser helpers ---------------------------------------------------------------------------

void RoughClassificationFilesWarn(const char* text)
{
    ShowMessage("Warning !", text, "OK", nullptr, nullptr);
}

// Title, button (null: the browser's), filters (text, number), extra line
// (0 none, 1 editable, 2 read-only).
struct BROWSER_LOOK {
    const char* title;
    const char* button;
    std::vector<std::pair<const char*, int>> filters;
    int extra;
};

void Describe(FILE_DIALOG_SITE& site, const BROWSER_LOOK& look)
{
    site.setTitle(look.title);
    if (look.button)
        site.setButtonText(look.button);
    for (const auto& [format, number] : look.filters) {
        char text[256];
        std::snprintf(text, sizeof text, format, number);
        site.addFileType(text);
    }
    site.setListMode(true);
    site.setMustExist(true);
    if (look.extra)
        site.setExtraField(look.extra == 1);
}

std::string ChosenPath(FILE_DIALOG_SITE& site)
{
    std::string path;
    site.getPath(path);
    return path;
}

bool EndsWithNoCase(const std::string& text, const char* tail)
{
    const size_t n = std::char_traits<char>::length(tail);
    return text.size() >= n && EqualsNoCase(text.c_str() + text.size() - n, tail);
}

// A module file: ".dll" as the user names it, ".so" as it lies here.
bool IsModuleName(const std::string& path)
{
    return EndsWithNoCase(path, ".dll") || EndsWithNoCase(path, ".so");
}

// The entry under the cursor when it is a file; null for a folder.
Directory* JudgedFile(FILE_DIALOG_SITE& site)
{
    FILE_BROWSER_VALUE value;
    if (site.request(BROWSER_GET_ENTRY, site.browser, &value, BROWSER_POINTER) != 0 || !value.pointer)
        return nullptr;
    auto* entry = static_cast<Directory*>(value.pointer);
    return entry->isFolder() ? nullptr : entry;
}

void Drop(FILE_DIALOG_SITE& site)
{
    site.request(BROWSER_DROP_ENTRY, site.browser, nullptr, BROWSER_NONE);
}

void ShowTitleOf(FILE_DIALOG_SITE& site)
{
    std::string title;
    const std::string path = ChosenPath(site);
    if (path.empty() || !IsPriceListFile(path.c_str(), &title))
        title.clear();
    FILE_BROWSER_VALUE value;
    value.text = title.c_str();
    site.request(BROWSER_SET_EXTRA, site.browser, &value, BROWSER_TEXT);
}

// Runs a console handler with the words.
int RunHandler(int (*handler)(int, char**), std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    return handler(static_cast<int>(argv.size()), argv.data());
}

// Queues every line of the file as a deferred console command; false when
// it cannot be opened.
bool PostBatchFile(const char* path)
{
    std::unique_ptr<FileReader> reader(OpenFileReader(path));
    if (!reader)
        return false;
    while (ReadLine(*reader))
        RunCommandLine(reader->currentLine(), 1);
    return true;
}

// A grading through the loader; false (the browser kept, the user told)
// on failure. Modules load only from the program's folder.
bool LoadGrading(FILE_DIALOG_SITE& site, const std::string& path, bool module)
{
    if (module && !IsInProgramFolder(path.c_str())) {
        RoughClassificationFilesWarn("Diamond grading modules load only from the program's folder");
        site.refuse();
        return false;
    }
    if (!LoadGradingFile(platform::toNativePath(path).c_str(), true)) {
        RoughClassificationFilesWarn("Could not load diamond grading");
        site.refuse();
        return false;
    }
    return true;
}

template <class Run>
int Handle(int kind, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser, const BROWSER_LOOK& look, Run run)
{
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE)
        Describe(site, look);
    else if (kind == BROWSER_RUN)
        run(site);
    return 0;
}

}  // namespace

// ---- Judges ------------------------------------------------------------------------------------

bool IsParameterAppraiserText(const char* path)
{
    FileReader* file = path ? OpenFileReader(path) : nullptr;
    if (!file)
        return false;
    WordLineReader reader(file);
    return NextLine(reader) && FirstIs(reader, "[Appraiser]") && JudgeAppraiser(reader);
}

bool IsPriceListFile(const char* path, std::string* title)
{
    std::unique_ptr<FileReader> reader(path ? OpenFileReader(path) : nullptr);
    if (!reader)
        return false;
    int version = 0;
    bool found = false;
    while (!found && ReadLine(*reader))
        found = reader->integerOf(&version, "Version:") != 0;
    if (!found || version < 1 || version > 3)
        return false;
    std::string text;
    int serial = 0;
    if (!ReadLine(*reader) || !reader->stringOf(text, "Title:") || !ReadLine(*reader) ||
        !reader->integerOf(&serial, "SerialNumber:"))
        return false;
    if (title)
        *title = text;
    return true;
}

bool IsInProgramFolder(const char* path)
{
    if (!path)
        return false;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file = fs::weakly_canonical(fs::path(platform::toNativePath(path)), error);
    if (error)
        return false;
    const fs::path folder = fs::weakly_canonical(fs::path(platform::programDir()), error);
    return !error && file.parent_path() == folder;
}

// ---- Callbacks ---------------------------------------------------------------------------------

int ImportRoughClassificationCallback(int kind, void*, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    static const BROWSER_LOOK look{
        "Import Rough Classification", "Open", {{"Rough classification files (*.rcf)\n*.rcf\nRcf\n%i\n", kRcfFilter}}, 0};
    return Handle(kind, request, browser, look, [](FILE_DIALOG_SITE& site) {
        bool loaded = false;
        try {
            loaded = LoadRoughClassificationFile(ChosenPath(site).c_str());
        } catch (...) {
            loaded = false;
        }
        if (!loaded) {
            RoughClassificationFilesWarn("Rough classification could not load from selected file.");
            site.refuse();
        }
    });
}

int ExportRoughClassificationCallback(int kind, void*, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    static const BROWSER_LOOK look{
        "Export Rough Classification", nullptr, {{"Rough classification files (*.rcf)\n*.rcf\nRcf\n%i\n", kRcfFilter}}, 0};
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE) {
        Describe(site, look);
        site.setMustExist(false);
    } else if (kind == BROWSER_RUN) {
        std::unique_ptr<ROUGH_CLASSIFICATION> classification(CaptureRoughClassification());
        if (!SaveProjectObjectsCopy(classification.get(), ChosenPath(site).c_str()))
            site.refuse();
    }
    return 0;
}

int LoadParameterAppraiserCallback(int kind, void*, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    static const BROWSER_LOOK look{"Load Parameter Appraiser",
                                   "Open",
                                   {{"Diamond grading files (txt,dll)\n*.dll;*.so;*.txt\nDll\n%i\n", kGradingFilter},
                                    {"Parameter appraiser files (*.txt)\n*.txt\nTxt\n%i\n", kTextFilter},
                                    {"Diamond grading files (xgrd)\n*.xgrd;*.txt\nXgrd\n%i\n", kXgrdFilter}},
                                   0};
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_ENTRY) {
        if (Directory* entry = JudgedFile(site)) {
            const std::string path = entry->getPath();
            if (!IsModuleName(path) && !IsGradingFile(platform::toNativePath(path).c_str()) &&
                !IsParameterAppraiserText(path.c_str()))
                Drop(site);
        }
        return 0;
    }
    return Handle(kind, request, browser, look, [](FILE_DIALOG_SITE& s) {
        int filter = kTextFilter;
        if (!s.getTypeNumber(filter))
            filter = kTextFilter;
        const std::string path = ChosenPath(s);
        if (IsModuleName(path))
            LoadGrading(s, path, true);
        else if (filter != kXgrdFilter)
            RunHandler(LoadParsAppraiserCommand, {"LoadParsAppraiser", path, "/update", "/activelast"});
        else
            LoadGrading(s, path, false);
    });
}

int LoadPriceListCallback(int kind, void*, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    static const BROWSER_LOOK look{
        "Load Price List", "Open", {{"Price list files (*.txt)\n*.txt\nTxt\n%i\n", kTextFilter}}, 1};
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_ENTRY) {
        if (Directory* entry = JudgedFile(site); entry && !IsPriceListFile(entry->getPath()))
            Drop(site);
        return 0;
    }
    if (kind == BROWSER_SELECTED) {
        ShowTitleOf(site);
        return 0;
    }
    return Handle(kind, request, browser, look, [](FILE_DIALOG_SITE& s) {
        RunHandler(LoadCCFAppraiserCommand, {"LoadCCFAppraiser", ChosenPath(s), "/update", "/active"});
    });
}

int RunBatchFileCallback(int kind, void*, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    static const BROWSER_LOOK look{"Run batch file", "Open", {{"Kavem Batch files (*.bat)\n*.bat\nBat\n%i\n", kTextFilter}}, 2};
    return Handle(kind, request, browser, look, [](FILE_DIALOG_SITE& s) {
        if (!PostBatchFile(ChosenPath(s).c_str()))
            s.refuse();
    });
}

namespace {

// The update browser's context: the preview figure of the file under the
// cursor.
struct UPDATE_PREVIEW {
    OBJECT_REF figure;
};

// The diamond of the file under the cursor as the preview figure.
void Preview(UPDATE_PREVIEW& preview, FILE_DIALOG_SITE& site)
{
    const std::string path = ChosenPath(site);
    DIAMOND_PRICE* model = path.empty() ? nullptr : LoadCutFile(path.c_str());
    if (!model)
        return;
    const char* name = model->cuttingName();
    auto* figure = static_cast<DIAMOND_ENTRY*>(preview.figure.get());
    if (!figure) {
        BASIS identity;
        figure = new DIAMOND_ENTRY(model, new PLACED_POLYHEDRON(model, identity));
        preview.figure.set(figure);
        if (name)
            figure->setName(name);
        RaiseObjectCreated(figure);
    } else {
        const BASIS at = figure->placed->placement;
        delete figure->placed;
        delete figure->model;
        figure->model = model;
        figure->placed = new PLACED_POLYHEDRON(model, at);
        if (name)
            figure->setName(name);
        figure->update();
        RaiseObjectChanged(figure);
    }
    RepaintDesktop();
}

}  // namespace

int UpdateAppraiserFromFileCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    static const BROWSER_LOOK look{"Update appraiser per diamond",
                                   "Update",
                                   {{"Tessimor file (*.tsm)\n*.tsm\nTsm\n%i\n", kTsmFilter},
                                    {"Gelvane file (*.gvn)\n*.gvn\nGvn\n%i\n", kGvnFilter}},
                                   1};
    auto* preview = static_cast<UPDATE_PREVIEW*>(data);
    if (kind == BROWSER_SELECTED && preview) {
        FILE_DIALOG_SITE site(request, browser);
        Preview(*preview, site);
        return 0;
    }
    if (kind == BROWSER_DESTROY) {
        if (preview) {
            if (OBJECT* figure = preview->figure.get()) {
                preview->figure.set(nullptr);
                // DeleteObject tells the window controls and raises the event.
                OBJECT holder;
                LinkObjects(&holder, figure);
                DeleteObject(&holder);
                RepaintDesktop();
            }
            delete preview;
        }
        return 0;
    }
    return Handle(kind, request, browser, look, [](FILE_DIALOG_SITE& s) {
        std::unique_ptr<DIAMOND_PRICE> diamond(LoadCutFile(ChosenPath(s).c_str()));
        const char* message = nullptr;
        GradingObject* appraiser = OptimizationAppraiser();
        if (!diamond)
            message = "Diamond could not be load from file";
        else if (!appraiser)
            message = "Could not found appraiser for update";
        else if (!AppraiserUpdatablePerDiamond() || !appraiser->setStartDiamond(diamond.get()))
            message = "Appraiser could not be updated per diamond";
        if (message) {
            RoughClassificationFilesWarn(message);
            s.refuse();
        }
    });
}

// ---- Menu --------------------------------------------------------------------------------------

bool AppraiserUpdatablePerDiamond()
{
    GradingObject* appraiser = OptimizationAppraiser();
    return appraiser && appraiser->startDiamondCount() > 0;
}

OBJECT* ActiveDiamondFigure()
{
    OBJECT* current = GetOrFindCurrentObject();
    return IsDiamondEntry(current) ? current : nullptr;
}

void UpdateAppraiserFromActiveDiamond()
{
    GradingObject* appraiser = OptimizationAppraiser();
    const bool updatable = AppraiserUpdatablePerDiamond();
    auto* figure = static_cast<DIAMOND_ENTRY*>(ActiveDiamondFigure());
    if (!figure) {
        if (!updatable)
            error_printf("Appraiser could not be updated\n");
        return;
    }
    if (!updatable || !figure->model || !appraiser->setStartDiamond(figure->model))
        error_printf("Appraiser could not be updated\n");
}

namespace {

template <FILE_BROWSER_CALLBACK Callback>
void OpenBrowser(void*)
{
    OpenFileDialog(Callback, nullptr);
}

void FromActive(void*)
{
    UpdateAppraiserFromActiveDiamond();
}

void FileItemTip(MENU_ITEM* item, const char* tip)
{
    if (item)
        item->tipText = tip;
}

void OpenUpdateBrowser(void*)
{
    OpenFileDialog(UpdateAppraiserFromFileCallback, new UPDATE_PREVIEW);
}

void FillUpdateMenu(MENU* menu, void*)
{
    FileItemTip(menu->addItem(OpenUpdateBrowser, nullptr, "From file...", 0),
        "Update the optimisation appraiser from the diamond of a file");
    FileItemTip(menu->addItem(FromActive, nullptr, "From active diamond", ActiveDiamondFigure() ? 0 : MENU_ITEM_DISABLED),
        "Update the optimisation appraiser from the selected diamond");
}

}  // namespace

void FillRoughClassificationFileMenu(MENU* menu)
{
    FileItemTip(menu->addItem(OpenBrowser<ImportRoughClassificationCallback>, nullptr, "Import rough classification...", 0),
        "Load rough groups, cutting lists and custom cuttings from an .rcf file");
    FileItemTip(menu->addItem(OpenBrowser<ExportRoughClassificationCallback>, nullptr, "Export rough classification...", 0),
        "Save the rough classification to an .rcf file");
    menu->addSeparator();
    FileItemTip(menu->addItem(OpenBrowser<LoadParameterAppraiserCallback>, nullptr, "Load parameter appraiser...", 0),
        "Load a parameter appraiser text or a diamond grading");
    FileItemTip(menu->addItem(OpenBrowser<LoadPriceListCallback>, nullptr, "Load price list...", 0),
        "Load a price list and make it current");
    FileItemTip(menu->addItem(OpenBrowser<RunBatchFileCallback>, nullptr, "Run batch file...", 0),
        "Queue every line of a batch file as a console command");
    FileItemTip(menu->addSubmenu(FillUpdateMenu, nullptr, "Update appraiser per diamond",
                         AppraiserUpdatablePerDiamond() ? 0 : MENU_ITEM_DISABLED),
        "Rebuild the optimisation appraiser's tables for one diamond");
    menu->addSeparator();
}
