#pragma once
// Opening a method's option panel from a field that shows the method,
// loading methods out of a project file and the stored method types.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/ProjectFilters.h"

class FILE_BROWSER;
class OBJECT;
class OBJECT_FIELD;
class OPTIMIZATION_METHOD;

// For the method the field shows: its open option panel comes to the front
// and flashes; otherwise a new one (when the method makes one) is shown
// with the method chosen in it as by the user. Anything else, and a
// method without option panel, is left alone.
KAVEM_API void OpenMethodOptions(OBJECT_FIELD* field);
// The same for a method that no field shows.
KAVEM_API void OpenMethodPanel(OPTIMIZATION_METHOD* method);

// Registers the stored method types (programs, find-diamond, appraiser
// and optimisation-program methods) with the object type registry, so
// project files and programs can make them.
KAVEM_API void RegisterMethodTypes();

// The objects a method file offers: programs (0x1805) and 0x181E.
class KAVEM_API MethodFileFilter : public ProjectTypeFilter {
public:
    int filter(int type) override;
};

// (1, method, user) for each method loaded; (3, null, user) when the
// browser closes. Nonzero keeps the browser's answer.
typedef int (*METHOD_LOAD_HANDLER)(int kind, OBJECT* object, void* user);

// The project-file browser "Load method from file"; the handler (null:
// every event answers 1) hears of the loaded methods and of the close.
KAVEM_API FILE_BROWSER* LoadMethodFromFile(METHOD_LOAD_HANDLER handler, void* user);
