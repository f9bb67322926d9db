// The rendering plug-in module. The viewer's loader looks for the plug-in's
// entry points by name; until they are here it refuses the module as it
// does a missing one. Everything the module links stays inside it: only
// the entry points will be exported.
namespace rendering {
}  // namespace rendering
