// A text file of any bytes in the browser: the heading and windows of lines
// are shown, paged and scrolled, and the line store is removed on the way out.
#include "data/year_files.h"
#include "fuzz/support.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "screen/browser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzProgram f;
  f.Write("fuzz.txt", std::string(reinterpret_cast<const char*>(data), size));
  for (int page : {20, 3}) {
    f.console.keys.clear();
    f.Keys({kKeyPgDn, kKeyPgDn, kKeyDown, kKeyUp, kKeyEnd, kKeyDown, kKeyPgUp, kKeyHome, kKeyUp,
            kKeyPgDn, kKeyEsc});
    bool ended = false;
    f.Run([&] {
      BrowseFile(f.p, "fuzz.txt", page);
      ended = true;
    });
    if (!ended) Finding("the browser did not end at Esc");
    if (FileExists(f.p.data_dir, kBrowseStore)) Finding("the line store was left behind");
  }
  return 0;
}
