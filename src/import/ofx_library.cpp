// libofx's functions found by name, each typed by its declaration in
// libofx's own header.
#include "import/ofx_library.h"

#include "platform/shared_library.h"

namespace {

constexpr const char* kSwitchNames[OfxLibrary::kSwitches] = {
    "ofx_PARSER_msg", "ofx_DEBUG_msg",  "ofx_DEBUG1_msg", "ofx_DEBUG2_msg",  "ofx_DEBUG3_msg", "ofx_DEBUG4_msg",
    "ofx_DEBUG5_msg", "ofx_STATUS_msg", "ofx_INFO_msg",   "ofx_WARNING_msg", "ofx_ERROR_msg",  "ofx_show_position"};

}  // namespace

bool LoadOfxLibrary(const std::string& soname, OfxLibrary* library, std::string* err) {
  SharedLibrary shared;
  OfxLibrary table;
  std::string why;
  bool found = OpenSharedLibrary(soname, &shared, &why) &&
               BindLibrarySymbol(shared, "libofx_get_new_context", &table.get_new_context, &why) &&
               BindLibrarySymbol(shared, "libofx_free_context", &table.free_context, &why) &&
               BindLibrarySymbol(shared, "ofx_set_transaction_cb", &table.set_transaction_cb, &why) &&
               BindLibrarySymbol(shared, "libofx_proc_file", &table.proc_file, &why);
  for (int i = 0; found && i < OfxLibrary::kSwitches; ++i)
    found = BindLibrarySymbol(shared, kSwitchNames[i], &table.message_switches[i], &why);
  if (!found) {
    *err = soname + " could not be loaded (install the package " + kLibofxPackage + "): " + why;
    return false;
  }
  *library = table;
  return true;
}

const OfxLibrary* SystemOfxLibrary(std::string* err) {
  // Loaded once: a second statement, or the next piece of a long one, finds
  // the table ready. A failure is kept too; the library will not appear
  // while the program runs.
  struct Loaded {
    OfxLibrary library;
    bool ok = false;
    std::string err;
  };
  static const Loaded loaded = [] {
    Loaded l;
    l.ok = LoadOfxLibrary(kLibofxSoname, &l.library, &l.err);
    return l;
  }();
  if (!loaded.ok) {
    *err = loaded.err;
    return nullptr;
  }
  return &loaded.library;
}
