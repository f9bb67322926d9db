#pragma once
// Pieces of the rough classification panel: the holder that travels with
// its diamond file dialog, the grade-class selections handed to a run, the
// reader that skips nested blocks of its parameter-appraiser files, and the
// row lists that the panel embeds with their three row operations.
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <memory>
#include <string>
#include <vector>

class BITMAP_CONTROL;
class CHECK_BOX;
class CUTTING_ENTRY;
class CUTTING_LIST;
class Control;
class EDIT_PANEL;
class FileReader;
class OBJECT_FIELD;
class SCROLL_VIEW;

// The object a diamond file dialog was opened for, and the diamond it
// loaded (so that a later load updates that diamond).
class KAVEM_API DialogTargetHolder : public OBJECT {
public:
    explicit DialogTargetHolder(OBJECT* target);
    // The loaded reference goes first, then the target reference.
    ~DialogTargetHolder() override;

    std::unique_ptr<OBJECT_REF> target;
    std::unique_ptr<OBJECT_REF> loaded;
};

// The grade classes selected for a selector.
class KAVEM_API GradeClassSelection {
public:
    GradeClassSelection() = default;
    GradeClassSelection(const GradeClassSelection&) = delete;
    GradeClassSelection& operator=(const GradeClassSelection&) = delete;
    virtual int count(int selector) const = 0;
    // The class at the position; 0 where there is none.
    virtual int at(int selector, int index) const = 0;
    // Deletes the selection; null does nothing.
    static void release(GradeClassSelection* selection);
    virtual ~GradeClassSelection();
};

// A fixed list of classes, the same for every selector.
class KAVEM_API GradeClassList : public GradeClassSelection {
public:
    explicit GradeClassList(std::vector<int> classes);
    int count(int selector) const override;
    int at(int selector, int index) const override;

private:
    std::vector<int> items_;
};

// The primary for its own selector, the fallback for the others; each may
// be null. Owns both.
class KAVEM_API GradeClassSwitch : public GradeClassSelection {
public:
    GradeClassSwitch(int selector, GradeClassSelection* primary, GradeClassSelection* fallback);
    ~GradeClassSwitch() override;
    int count(int selector) const override;
    int at(int selector, int index) const override;

private:
    const GradeClassSelection* serving(int selector) const;

    int selector_;
    GradeClassSelection* primary_;
    GradeClassSelection* fallback_;
};

// A line reader that splits each line into words.
struct KAVEM_API WordLineReader {
    explicit WordLineReader(FileReader* reader);
    ~WordLineReader();
    std::unique_ptr<FileReader> source;
    std::vector<std::string> words;
};

// Maps a first word that opens a block to the word that closes it (into
// out): true when it opens one.
typedef bool (*BLOCK_END_MAP)(std::string& out, const char* first);
typedef bool (*FIRST_WORD_COMPARE)(const char* first, const char* word);

enum : int {
    // Blocks nest at most this deep; a deeper one ends the search (false).
    MAX_BLOCK_NESTING = 64,
};

// Reads lines until one whose first word is word (compare, or without it
// equality without case); the reader then keeps that line's words. Blocks
// that open on the way (mapEnd, or without it a first word of more than two
// characters in brackets, closed by the same word as sought) are skipped
// whole. False at the end of input, on a line without words, or past the
// nesting bound.
KAVEM_API bool SeekLineByFirstWord(WordLineReader* reader, const char* word, BLOCK_END_MAP mapEnd,
                                   FIRST_WORD_COMPARE compare);

// One row of the assigned-entry list: the entry's field, two check boxes,
// "Apply" and "Remove".
struct KAVEM_API ASSIGNED_ENTRY_ROW {
    OBJECT_FIELD* field = nullptr;
    CHECK_BOX* first = nullptr;
    CHECK_BOX* second = nullptr;
    BITMAP_CONTROL* apply = nullptr;
    BITMAP_CONTROL* remove = nullptr;
};

// One row of the second list: a field and whether it shows the current one.
struct KAVEM_API ROUGH_FIELD_ROW {
    OBJECT_FIELD* field = nullptr;
    int isCurrent = 0;
};

enum : int {
    ROUGH_ROW_HEIGHT = 20,
    ROUGH_ROW_WIDTH = 234,
};

// The row lists of the rough classification panel with their views and the
// trailing control of the assigned-entry view. The panel owns the views,
// the trailing control and the entries; the part owns the rows.
class KAVEM_API ROUGH_ENTRY_ROWS {
public:
    explicit ROUGH_ENTRY_ROWS(EDIT_PANEL* panel);
    virtual ~ROUGH_ENTRY_ROWS();

    // Rows again for the assigned entries that the current classification
    // holds enabled (cutting names without case); none selected.
    void rebuildEntryRows();
    // Takes the row's field out of its view (the second view unless
    // given), deletes it and the row.
    void deleteFieldRow(ROUGH_FIELD_ROW* row, SCROLL_VIEW* view = nullptr);
    // The classification-entry view sized for its rows, laid out, redrawn.
    void resizeClassEntryView();

    // Whether the current classification holds an enabled entry of the
    // name; false without one.
    bool classificationHolds(const char* cuttingName) const;
    // Appends the row of an assigned entry to the assigned-entry view.
    virtual void addRow(CUTTING_ENTRY* entry);

    EDIT_PANEL* panel;
    SCROLL_VIEW* assignedView = nullptr;
    std::vector<ASSIGNED_ENTRY_ROW*> assignedRows;
    SCROLL_VIEW* fieldView = nullptr;
    std::vector<ROUGH_FIELD_ROW*> fieldRows;
    SCROLL_VIEW* classEntryView = nullptr;
    int classEntryRows = 0;
    Control* trailing = nullptr;
    // Not owned: the global list of assigned entries and the current rough
    // classification (flag bit 0 enables).
    const std::vector<CUTTING_ENTRY*>* assignedEntries = nullptr;
    CUTTING_LIST* classification = nullptr;

private:
    void deleteAssignedRow(ASSIGNED_ENTRY_ROW* row);
};
