// The CAMT reader on any input: it reads or refuses with the file's name,
// its rows are real days with UTF-8 texts, and its parts cover the rows.
#include "fuzz/statement_checks.h"
#include "import/camt_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CamtOptions options;
  options.file = "fuzz.xml";
  long bad = 0;
  for (bool pass_bad : {false, true}) {
    if (pass_bad) options.bad = [&](long, const std::string& why) {
      if (why.empty()) Finding("a bad entry without a reason");
      ++bad;
    };
    Statement s;
    std::string err;
    const bool ok = ReadCamtText(input, options, CollectRows(&s), &s.parts, &err);
    CheckStatement(s, ok, err, options.file);
  }
  return 0;
}
