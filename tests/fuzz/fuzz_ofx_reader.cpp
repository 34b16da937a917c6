// The OFX reader on any input (libofx reads it through a temporary file of
// its own): it reads or refuses with the file's name, its rows are real
// days with exact amounts and UTF-8 texts, and its parts cover the rows.
#include "fuzz/statement_checks.h"
#include "import/ofx_reader.h"

// libofx itself leaks a few of its containers on some malformed files; the
// leaks of this program are still found.
extern "C" const char* __lsan_default_suppressions() { return "leak:libofx.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  OfxOptions options;
  options.file = "fuzz.ofx";
  Statement s;
  std::string err;
  const bool ok = ReadOfxText(input, options, CollectRows(&s), &s.parts, &err);
  CheckStatement(s, ok, err, options.file);
  return 0;
}
