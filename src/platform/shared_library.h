// Shared libraries loaded at run time, for what only a few commands need:
// the program starts without mapping them, and a command that needs one
// loads it when it runs. A library is named by its soname alone, so the
// dynamic loader finds it where it finds the program's own libraries and
// nowhere else; it stays loaded for the rest of the process.
#pragma once

#include <string>

/// An open library. Never closed: the functions found in it stay valid.
struct SharedLibrary {
  void* handle = nullptr;
  std::string soname;
};

/// Opens the library of soname (a name without '/'), every symbol bound at
/// once, its own symbols kept to itself. False, with err the loader's reason
/// ("cannot open shared object file: No such file or directory"), when it
/// cannot be loaded.
bool OpenSharedLibrary(const std::string& soname, SharedLibrary* library, std::string* err);

/// The address of the function or variable name in library; false, with
/// err saying so, when the library has none.
bool FindLibrarySymbol(const SharedLibrary& library, const char* name, void** address, std::string* err);

/// FindLibrarySymbol into a pointer of the symbol's own type (a function
/// pointer or a variable's address, as decltype(&name) gives it).
template <typename Pointer>
bool BindLibrarySymbol(const SharedLibrary& library, const char* name, Pointer* out, std::string* err) {
  void* address = nullptr;
  if (!FindLibrarySymbol(library, name, &address, err)) return false;
  *out = reinterpret_cast<Pointer>(address);
  return true;
}
