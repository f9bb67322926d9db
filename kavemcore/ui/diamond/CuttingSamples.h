#pragma once
// The cutting sample library: named groups of named cut models with up to
// two small pictures each. One group is active; the user edits a working
// copy of it, which the sample panel's commands commit back. The library
// is kept in sample list files (*.ccf), project files of one record of
// type 8215.
//
// The import actions of stored cut models (.tsm/.tsmx, .gvn, GemCad .asc)
// driven by the file browser: the plain one puts the model into a figure,
// the Load Sample one adds it as a sample of the active group.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "ui/desktop/FileBrowser.h"

#include <string>
#include <vector>

class BASIS;
class DIAMOND_ENTRY;
class DIAMOND_PRICE;
class POLYHEDRON;
class ScreenBitmap;
class STREAM;

enum : int {
    CUTTING_SAMPLE_FILE_TYPE = 8215,  // 0x2017
    CUTTING_SAMPLE_FLAG_NAME = 0x1,
    CUTTING_SAMPLE_FLAG_MODEL = 0x2,
    CUTTING_SAMPLE_FLAG_PICTURE1 = 0x4,
    CUTTING_SAMPLE_FLAG_PICTURE2 = 0x8,
    CUTTING_COPY_NONE = 0,
    CUTTING_COPY_STORED = 1,  // the working copy follows (edited)
    CUTTING_COPY_ACTIVE = 2,  // the copy equals the stored active group
    IMPORT_KIND_ASC = 13,
    IMPORT_KIND_TSM = 15,
    IMPORT_KIND_GVN = 16,
    CUTTING_SAMPLE_LIST_FILTER = 2,
};

class KAVEM_API CUTTING_SAMPLE {
public:
    CUTTING_SAMPLE() = default;
    CUTTING_SAMPLE(const CUTTING_SAMPLE&) = delete;
    CUTTING_SAMPLE& operator=(const CUTTING_SAMPLE&) = delete;
    // Releases the pictures and deletes the model.
    virtual ~CUTTING_SAMPLE();

    // False when the name is empty.
    virtual bool getName(std::string& out) const;
    // Each false when absent.
    virtual bool getPicture1(ScreenBitmap*& out) const;
    virtual bool getPicture2(ScreenBitmap*& out) const;
    virtual bool getModel(DIAMOND_PRICE*& out) const;
    virtual void setName(const char* text);
    // The picture setters take over the caller's reference; setModel
    // takes ownership. The old value is released or deleted.
    virtual void setPicture1(ScreenBitmap* bitmap);
    virtual void setPicture2(ScreenBitmap* bitmap);
    virtual void setModel(DIAMOND_PRICE* model);

    // Same name, shared pictures, the model copied.
    CUTTING_SAMPLE* clone() const;

private:
    std::string name_;
    ScreenBitmap* picture1_ = nullptr;
    ScreenBitmap* picture2_ = nullptr;
    DIAMOND_PRICE* model_ = nullptr;
};

class KAVEM_API CUTTING_GROUP {
public:
    CUTTING_GROUP() = default;
    CUTTING_GROUP(const CUTTING_GROUP&) = delete;
    CUTTING_GROUP& operator=(const CUTTING_GROUP&) = delete;
    // Destroys the samples.
    virtual ~CUTTING_GROUP();

    virtual bool getName(std::string& out) const;
    virtual int count() const;
    virtual CUTTING_SAMPLE* sample(int i) const;
    virtual void setName(const char* text);

    // Appends (owned from then on).
    void add(CUTTING_SAMPLE* sample);
    // Takes the sample out and destroys it; false when it is not here.
    bool remove(CUTTING_SAMPLE* sample);
    // Same name, each sample cloned in order.
    CUTTING_GROUP* clone() const;

private:
    std::string name_;
    std::vector<CUTTING_SAMPLE*> samples_;
};

class KAVEM_API CUTTING_SAMPLE_LIBRARY {
public:
    CUTTING_SAMPLE_LIBRARY() = default;
    CUTTING_SAMPLE_LIBRARY(const CUTTING_SAMPLE_LIBRARY&) = delete;
    CUTTING_SAMPLE_LIBRARY& operator=(const CUTTING_SAMPLE_LIBRARY&) = delete;
    ~CUTTING_SAMPLE_LIBRARY();

    // An index outside the list becomes -1; the working copy becomes a
    // clone of the group there (none for -1) and edited is cleared.
    void select(int index);
    // A copy of other (null empties the library).
    void assign(const CUTTING_SAMPLE_LIBRARY* other);
    // "Copy of <name>" cloned from source, or an empty "Group"; appended
    // and selected. Answers the new group.
    CUTTING_GROUP* addGroup(const CUTTING_GROUP* source);
    // Takes the group out and destroys it; active and the copy stay.
    void removeGroup(CUTTING_GROUP* group);
    void removeSampleFromCopy(CUTTING_SAMPLE* sample);
    // A clone of the working copy replaces the stored active group (whose
    // name it keeps when it has one); nothing without a copy or with an
    // active index outside the list.
    void commit();

    int count() const { return static_cast<int>(groups_.size()); }
    CUTTING_GROUP* group(int i) const;
    int activeIndex() const { return active_; }
    CUTTING_GROUP* activeGroup() const { return group(active_); }
    CUTTING_GROUP* workingCopy() const { return copy_; }
    bool edited() const { return edited_; }
    void setEdited(bool on) { edited_ = on; }
    // Appends a group (owned); the active index stays.
    void append(CUTTING_GROUP* group) { groups_.push_back(group); }

    // The sample list record (section header, size, body).
    int recordSize(STREAM& stream) const;
    void writeRecord(STREAM& stream) const;
    // Into this library, which should be fresh; short or bad input throws
    // the stream error.
    void readRecord(STREAM& stream);

    // The first record 8215 of the file into a fresh library, then taken
    // over; the open sample panels refresh. False (nothing changed) when
    // the file cannot be read, holds no such record or a damaged one; a
    // command name prints why.
    bool load(const char* path, const char* command = nullptr);
    // Whether the file was written.
    bool save(const char* path) const;

private:
    void clear();

    std::vector<CUTTING_GROUP*> groups_;
    int active_ = -1;
    CUTTING_GROUP* copy_ = nullptr;
    bool edited_ = false;
};

// The engine's one library.
KAVEM_API CUTTING_SAMPLE_LIBRARY& CuttingSampleLibrary();

// The record object of a load or save of the global library.
class KAVEM_API CUTTING_SAMPLE_FILE : public OBJECT {
public:
    int getType() const override;
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Reads into a fresh library; the global one takes it over only when
    // the whole record read.
    void read(STREAM& stream) override;
};

// "LoadCuttingSamples File".
KAVEM_API int LoadCuttingSamplesCommand(int argc, char** argv);

// ---- Import of a cut model from a file ------------------------------------------------

// The kind of a file by its extension (13, 15, 16), 0 for any other.
KAVEM_API int ImportKindOfPath(const char* path);
// The text between the last '\' or '/' and the last '.'.
KAVEM_API std::string GemCadNameOfPath(const char* path);
// A model whose first side faces up (normal z > 0).
KAVEM_API bool ModelFacesUp(const POLYHEDRON* model);

class KAVEM_API IMPORT_CUTTING_ACTION : public FILE_DIALOG_CLIENT {
public:
    // The figure whose cut model is replaced; null for none.
    explicit IMPORT_CUTTING_ACTION(DIAMOND_ENTRY* target);
    ~IMPORT_CUTTING_ACTION() override;

    void setSite(FILE_DIALOG_SITE* site) override { site_ = site; }
    void describe() override;
    void run() override;
    // Removes the preview figure and deletes the action.
    void destroy() override;
    void cancel() override {}
    void listFilled() override {}
    void selectionChanged() override;
    void objectClicked() override {}

    virtual bool previewEnabled() const { return true; }
    virtual bool tsmAllowed() const { return true; }
    virtual bool gvnAllowed() const { return true; }
    virtual bool ascAllowed() const { return true; }
    // The placement of a new model; false: none of its own.
    virtual bool initialBasis(BASIS& out, DIAMOND_PRICE* model, DIAMOND_PRICE* previous, const BASIS* placement);
    // Takes the model.
    virtual bool place(DIAMOND_ENTRY* target, DIAMOND_PRICE* model);
    virtual const char* failureText() const { return "Cutting could not be load from file."; }

    // The model of the file, or null (extension, allowed kinds, reader).
    DIAMOND_PRICE* loadPath(const std::string& path) const;
    DIAMOND_ENTRY* previewFigure();
    DIAMOND_ENTRY* targetFigure();

protected:
    FILE_DIALOG_SITE* site_ = nullptr;
    OBJECT_REF target_;
    OBJECT_REF preview_;
};

// Adds the model as a sample of the active group's working copy.
class KAVEM_API LOAD_SAMPLE_ACTION : public IMPORT_CUTTING_ACTION {
public:
    LOAD_SAMPLE_ACTION() : IMPORT_CUTTING_ACTION(nullptr) {}
    // The half turn about x when exactly one of the models faces up;
    // composed after the placement when one is given.
    bool initialBasis(BASIS& out, DIAMOND_PRICE* model, DIAMOND_PRICE* previous, const BASIS* placement) override;
    bool place(DIAMOND_ENTRY* target, DIAMOND_PRICE* model) override;
};

// Opens the browser for the action (owned by it from then on).
KAVEM_API FILE_BROWSER* OpenImportCutting(IMPORT_CUTTING_ACTION* action);
