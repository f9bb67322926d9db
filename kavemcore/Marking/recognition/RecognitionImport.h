#pragma once
// The recognition import: the work of an earlier project of the same rough
// stone (its markings with their diamonds and layers, defects, 3-D
// inclusions, layers and, on request, its models) brought into the current
// project and laid onto the new model by the transform the recognition
// found. The marking panel's record of the earlier project is read through
// a placeholder that keeps only its environment bag and its model for
// identification.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/Object.h"
#include "mainlib/ProjectFilters.h"

#include <initializer_list>
#include <vector>

class BAG;
class BASIS;
class FIGURE_ENTRY;
class PROPERTY_SET;
class STREAM;

// Options of the import: ids of the recognition parameter set, read as
// booleans; a missing id takes the fallback in brackets.
enum : int {
    IMPORT_OPTION_MARKINGS = 16,    // "Import markings" (on)
    IMPORT_OPTION_MODELS = 17,      // "Import models" (off)
    IMPORT_OPTION_DEFECTS = 18,     // "Import defects" (on)
    IMPORT_OPTION_LAYERS = 19,      // "Import layers" (on)
    IMPORT_OPTION_INCLUSIONS = 20,  // "Import 3D-inclusion" (on)
};

// Stands in for the marking panel (type 1097) of a project being read: its
// record is read only to find the first object of the ninth value list
// (the environment bag) and of the twelfth (the model for identification).
class KAVEM_API MARKING_STATE_READER : public OBJECT {
public:
    // Reads "MP01" to "MP05": the panel head and title, the tag, 8 bytes,
    // 12 references and the solution list; from "MP02" the 12 history lists,
    // the process sub-tag ("MPP2" to "MPP6"), its head and the value
    // entries. It stops after the value entries (what follows is not needed
    // and is passed over on a bounded stream). A tag or sub-tag that is none
    // of the five, a count that cannot fit the bytes left or a short record throws
    // the stream error before anything is allocated for it; bagRef and
    // modelRef change only when the whole record was read.
    void read(STREAM& stream) override;
    const char* getTypeName() const override;

    // True once a record was read whole.
    bool wasRead() const { return read_; }

    OBJECT* bagRef = nullptr;    // not owned
    OBJECT* modelRef = nullptr;  // not owned

private:
    bool read_ = false;
};

// The object factory of an import load: bags (type 0x1C00) are made here
// and kept (deleted with the factory unless deleted before); the first
// marking panel entry (1097) gets one MARKING_STATE_READER, a second one
// gets null; other types the loader's default.
class KAVEM_API RecognitionImportFactory {
public:
    RecognitionImportFactory();
    RecognitionImportFactory(const RecognitionImportFactory&) = delete;
    RecognitionImportFactory& operator=(const RecognitionImportFactory&) = delete;
    // Deletes the bags and the reader still alive.
    virtual ~RecognitionImportFactory();

    virtual OBJECT* create(int type);
    // Loads the listed project entries (LoadListedObjects) through create.
    int load(const std::vector<OBJECT*>& list);

    // The reader made, while it lives; null when none.
    MARKING_STATE_READER* reader() const;
    // The bags made that still live.
    std::vector<BAG*> bags() const;

protected:
    // The reader for a 1097 entry: the first time a new one, then null.
    OBJECT* makeReader();
    // Plain links to what the factory made.
    OBJECT made_;
    bool readerMade_ = false;
};

// The factory through which the model for identification is looked up:
// 1097 as RecognitionImportFactory, every other type the default.
class KAVEM_API ModelLookupFactory : public RecognitionImportFactory {
public:
    OBJECT* create(int type) override;
};

// The header entries of a project file that a filter admits
// (ReadProjectHeaderObjects), deleted with the holder.
struct KAVEM_API PROJECT_ENTRY_LIST {
    PROJECT_ENTRY_LIST() = default;
    PROJECT_ENTRY_LIST(const PROJECT_ENTRY_LIST&) = delete;
    PROJECT_ENTRY_LIST& operator=(const PROJECT_ENTRY_LIST&) = delete;
    ~PROJECT_ENTRY_LIST();
    // Appends the entries of the file at path (none for null); they point
    // at the holder's folder object.
    void read(const char* path, ProjectTypeFilter& filter);
    std::vector<OBJECT*> list;
    Directory file;
};

// Admits the listed type codes.
class KAVEM_API ProjectTypeList : public ProjectTypeFilter {
public:
    ProjectTypeList() = default;
    ProjectTypeList(std::initializer_list<int> types) : types_(types) {}
    void add(std::initializer_list<int> types) { types_.insert(types_.end(), types); }
    int filter(int type) override;

private:
    std::vector<int> types_;
};

// Adds the object to the panel's scene and refreshes the scene; 0, so that
// an enumeration of the scene panels goes on to every one. The object is
// handed as user.
KAVEM_API int AddToScenePanel(OBJECT* panel, void* object);

// Imports the earlier project at path into the current one, laying it onto
// the new model by T (the earlier stone to the new one). options may be
// null (every option at its fallback); without a source the defects and
// layers are not attached. A file that holds no project imports nothing
// and prints "Cannot import project '<path>': ..."; a damaged record
// throws as the loader does, the current project left as it was.
KAVEM_API void ImportRecognisedProject(const char* path, const BASIS& T, PROPERTY_SET* options, FIGURE_ENTRY* source);

// The recognition panel's import: as ImportRecognisedProject, but only the
// models (2562, 2563), markings with their layers and diamond storages,
// group defects and 3-D inclusions are read; layers are never attached and
// the marking panel's record is not read.
KAVEM_API void ImportRecognisedObjects(const char* path, const BASIS& T, PROPERTY_SET* options, FIGURE_ENTRY* source);
