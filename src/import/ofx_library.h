// The functions of libofx that the OFX reader calls, in one table filled
// from the system's libofx when the first OFX statement is read: the
// program itself does not link libofx, so no other command maps it (nor
// the C++ library and SGML parser it brings).
#pragma once

#include <libofx/libofx.h>

#include <string>

/// The library and the Debian package that installs it.
inline constexpr const char* kLibofxSoname = "libofx.so.7";
inline constexpr const char* kLibofxPackage = "libofx7";

struct OfxLibrary {
  decltype(&libofx_get_new_context) get_new_context = nullptr;
  decltype(&libofx_free_context) free_context = nullptr;
  decltype(&ofx_set_transaction_cb) set_transaction_cb = nullptr;
  decltype(&libofx_proc_file) proc_file = nullptr;
  // The switches of libofx's messages on standard error (ofx_PARSER_msg
  // to ofx_ERROR_msg, and ofx_show_position).
  static constexpr int kSwitches = 12;
  int* message_switches[kSwitches] = {};
};

/// Fills *library from the library of soname. False, with err naming the
/// library and the package to install, when it cannot be loaded or lacks a
/// function of the table.
bool LoadOfxLibrary(const std::string& soname, OfxLibrary* library, std::string* err);

/// The table of libofx.so.7, loaded by the first call and kept for the
/// process; nullptr, with err as LoadOfxLibrary says, when it cannot be.
const OfxLibrary* SystemOfxLibrary(std::string* err);
