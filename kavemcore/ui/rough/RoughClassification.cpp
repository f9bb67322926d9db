#include "ui/rough/RoughClassification.h"

#include "Diamond/CuttingLists.h"
#include "Diamond/RoughClassification.h"
#include "Diamond/RoughGroup.h"
#include "mainlib/Lines.h"
#include "glue_vc/Text.h"
#include "mainlib/TextReader.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/toolkit/ScrollView.h"

#include <cstring>
#include <stdexcept>

// ---- The dialog's holder --------------------------------------------------------------------

DialogTargetHolder::DialogTargetHolder(OBJECT* object)
    : target(std::make_unique<OBJECT_REF>(object)), loaded(std::make_unique<OBJECT_REF>())
{
}

DialogTargetHolder::~DialogTargetHolder()
{
    loaded.reset();
    target.reset();
}

// ---- Grade-class selections -----------------------------------------------------------------

GradeClassSelection::~GradeClassSelection() = default;

void GradeClassSelection::release(GradeClassSelection* selection)
{
    delete selection;
}

GradeClassList::GradeClassList(std::vector<int> classes) : items_(std::move(classes)) {}

int GradeClassList::count(int) const
{
    return static_cast<int>(items_.size());
}

int GradeClassList::at(int, int index) const
{
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(index)] : 0;
}

GradeClassSwitch::GradeClassSwitch(int selector, GradeClassSelection* primary, GradeClassSelection* fallback)
    : selector_(selector), primary_(primary), fallback_(fallback)
{
}

GradeClassSwitch::~GradeClassSwitch()
{
    release(primary_);
    release(fallback_);
}

const GradeClassSelection* GradeClassSwitch::serving(int selector) const
{
    if (primary_ && selector == selector_)
        return primary_;
    return fallback_;
}

int GradeClassSwitch::count(int selector) const
{
    const GradeClassSelection* part = serving(selector);
    return part ? part->count(selector) : 0;
}

int GradeClassSwitch::at(int selector, int index) const
{
    const GradeClassSelection* part = serving(selector);
    return part ? part->at(selector, index) : 0;
}

// ---- Block-skipping line search -------------------------------------------------------------

WordLineReader::WordLineReader(FileReader* reader) : source(reader) {}

WordLineReader::~WordLineReader() = default;

namespace {

// The words of the reader's next line; false at the end, without a line or
// without words.
bool ReadWords(WordLineReader* reader)
{
    try {
        if (!reader->source || !reader->source->readLine())
            return false;
    } catch (const std::length_error&) {
        return false;
    }
    const char* line = reader->source->currentLine();
    if (!line)
        return false;
    std::string copy(line);
    int count = 0;
    char** words = nullptr;
    SplitCommandLine(copy.data(), count, words);
    reader->words.assign(words, words + count);
    delete[] words;
    return count > 0;
}

bool Seek(WordLineReader* reader, const char* word, BLOCK_END_MAP mapEnd, FIRST_WORD_COMPARE compare, int depth)
{
    if (depth > MAX_BLOCK_NESTING)
        return false;
    for (;;) {
        if (!ReadWords(reader))
            return false;
        const std::string first = reader->words.front();
        if (compare ? compare(first.c_str(), word) : StrCompareNoCase(first.c_str(), word) == 0)
            return true;
        if (mapEnd) {
            std::string end;
            if (mapEnd(end, first.c_str()) && !Seek(reader, end.c_str(), mapEnd, compare, depth + 1))
                return false;
        } else if (first.size() > 2 && first.front() == '[' && first.back() == ']') {
            if (!Seek(reader, word, nullptr, compare, depth + 1))
                return false;
        }
    }
}

}  // namespace

bool SeekLineByFirstWord(WordLineReader* reader, const char* word, BLOCK_END_MAP mapEnd, FIRST_WORD_COMPARE compare)
{
    if (!reader || !word)
        return false;
    return Seek(reader, word, mapEnd, compare, 0);
}

// ---- The panel's row lists ------------------------------------------------------------------

namespace {

// The colours of a field in a row that is not selected.
void GreyField(OBJECT_FIELD* field)
{
    if (field)
        field->setColors(178, 184, 190, 193);
}

void TakeOut(SCROLL_VIEW* view, Control* control)
{
    if (view && control)
        view->removeChild(control);
}

Control* FieldControl(OBJECT_FIELD* field)
{
    return field ? static_cast<Control*>(field->textBox) : nullptr;
}

}  // namespace

ROUGH_ENTRY_ROWS::ROUGH_ENTRY_ROWS(EDIT_PANEL* owner) : panel(owner) {}

ROUGH_ENTRY_ROWS::~ROUGH_ENTRY_ROWS()
{
    for (ASSIGNED_ENTRY_ROW* row : assignedRows)
        deleteAssignedRow(row);
    assignedRows.clear();
    for (ROUGH_FIELD_ROW* row : fieldRows)
        deleteFieldRow(row);
    fieldRows.clear();
}

void ROUGH_ENTRY_ROWS::deleteAssignedRow(ASSIGNED_ENTRY_ROW* row)
{
    if (!row)
        return;
    TakeOut(assignedView, row->remove);
    TakeOut(assignedView, row->apply);
    TakeOut(assignedView, row->second);
    TakeOut(assignedView, row->first);
    TakeOut(assignedView, FieldControl(row->field));
    delete row->remove;
    delete row->apply;
    delete row->second;
    delete row->first;
    delete row->field;
    delete row;
}

void ROUGH_ENTRY_ROWS::deleteFieldRow(ROUGH_FIELD_ROW* row, SCROLL_VIEW* view)
{
    if (!row)
        return;
    TakeOut(view ? view : fieldView, FieldControl(row->field));
    delete row->field;
    delete row;
}

bool ROUGH_ENTRY_ROWS::classificationHolds(const char* cuttingName) const
{
    return FindWorkingCutting(cuttingName, classification) != nullptr;
}

void ROUGH_ENTRY_ROWS::addRow(CUTTING_ENTRY* entry)
{
    if (!assignedView)
        return;
    DesktopWindow* w = panel->getWindow();
    const int top = ROUGH_ROW_HEIGHT * static_cast<int>(assignedRows.size());
    auto* row = new ASSIGNED_ENTRY_ROW;
    row->field = new OBJECT_FIELD(panel, 0, top, 100, entry);
    row->field->setHeight(ROUGH_ROW_HEIGHT);
    row->first = new CHECK_BOX(w, 104, top + 2, nullptr, nullptr, entry, "");
    row->second = new CHECK_BOX(w, 124, top + 2, nullptr, nullptr, entry, "");
    row->apply = MakeCaptionButton(w, 144, top, 44, ROUGH_ROW_HEIGHT, "Apply", nullptr, entry,
                                   "Apply the classification to this cutting");
    row->remove = MakeCaptionButton(w, 188, top, 46, ROUGH_ROW_HEIGHT, "Remove", nullptr, entry,
                                    "Remove this cutting from the list");
    Gr_box box{};
    auto place = [&](Control* control, int left, int width) {
        box = {left, top, left + width - 1, top + ROUGH_ROW_HEIGHT - 1};
        assignedView->addChild(control, &box);
    };
    place(FieldControl(row->field), 0, 100);
    place(row->first, 104, 16);
    place(row->second, 124, 16);
    place(row->apply, 144, 44);
    place(row->remove, 188, 46);
    assignedRows.push_back(row);
}

void ROUGH_ENTRY_ROWS::rebuildEntryRows()
{
    for (ASSIGNED_ENTRY_ROW* row : assignedRows)
        deleteAssignedRow(row);
    assignedRows.clear();
    if (assignedEntries)
        for (CUTTING_ENTRY* entry : *assignedEntries)
            if (entry && classificationHolds(entry->name()))
                addRow(entry);
    if (!assignedView)
        return;
    const int n = static_cast<int>(assignedRows.size());
    if (trailing) {
        const Gr_box box{0, ROUGH_ROW_HEIGHT * n, 163, ROUGH_ROW_HEIGHT * n + 19};
        assignedView->setChildRect(trailing, &box);
    }
    assignedView->setContentSize(ROUGH_ROW_WIDTH, ROUGH_ROW_HEIGHT * n + ROUGH_ROW_HEIGHT);
    assignedView->layout();
    for (ASSIGNED_ENTRY_ROW* row : assignedRows) {
        GreyField(row->field);
        if (row->apply)
            row->apply->enable(false);
        if (row->remove)
            row->remove->enable(false);
    }
    assignedView->redrawAll();
}

void ROUGH_ENTRY_ROWS::resizeClassEntryView()
{
    if (!classEntryView)
        return;
    classEntryView->setContentSize(ROUGH_ROW_WIDTH, ROUGH_ROW_HEIGHT * classEntryRows);
    classEntryView->layout();
    classEntryView->redrawAll();
}
