// dlopen and dlsym behind the program's own error convention.
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace {

// dlerror's text without the library's name in front, which the caller's
// message names already.
std::string Reason(const std::string& soname, const char* text) {
  std::string reason = text != nullptr ? text : "unknown error";
  const std::string prefix = soname + ": ";
  if (reason.compare(0, prefix.size(), prefix) == 0) reason.erase(0, prefix.size());
  return reason;
}

}  // namespace

bool OpenSharedLibrary(const std::string& soname, SharedLibrary* library, std::string* err) {
  // A name with a '/' would be opened as a path, the current directory's
  // included: only the loader's own search is wanted.
  if (soname.empty() || soname.find('/') != std::string::npos) {
    *err = "\"" + soname + "\" is not the name of a shared library";
    return false;
  }
  dlerror();
  void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    *err = Reason(soname, dlerror());
    return false;
  }
  library->handle = handle;
  library->soname = soname;
  return true;
}

bool FindLibrarySymbol(const SharedLibrary& library, const char* name, void** address, std::string* err) {
  dlerror();
  void* found = dlsym(library.handle, name);
  const char* failure = dlerror();
  if (found == nullptr || failure != nullptr) {
    *err = "it has no " + std::string(name);
    return false;
  }
  *address = found;
  return true;
}
