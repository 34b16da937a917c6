// A settings file of any bytes (and, past its 640 bytes, the keys typed at
// start-up): start-up reads it, mends it when it is not one record long,
// asks for the passcode it holds, shows its reminders and applies its
// values, and the main list paints with them.
#include "core/main_screen.h"
#include "core/start_up.h"
#include "data/settings.h"
#include "fuzz/support.h"
#include "platform/files.h"
#include "platform/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzProgram f;
  f.Write(kSettingsFile, std::string(reinterpret_cast<const char*>(data), size));
  f.Write("1996BKL.DAT", SmallYear(30));
  f.Write("1996CATS.DAT", FortyCategories());
  if (size > kSettingsLength)
    for (KeyCode k : KeysOfBytes(data + kSettingsLength, size - kSettingsLength))
      f.console.keys.push_back(k);
  f.Keys({kKeyEnter, kKeyEnter});  // a notice of a mended file, the reminders
  bool started = false;
  f.Run([&] {
    StartUp(f.p);
    started = true;
  });
  const std::string written = f.Read(kSettingsFile);
  // Whatever its length was, the file is one whole record now, its bytes up
  // to the record's end kept (a file of the wrong length is mended).
  if (written.size() != static_cast<size_t>(kSettingsLength))
    Finding("start-up left the settings file not one record long");
  if (!started) return 0;
  // The values in use are those of the file.
  if (f.p.CurrencyChar.size() != 1) Finding("the currency is not one character");
  f.console.keys.clear();
  f.Keys({kKeyPgDn, kKeyEsc, 'y'});
  f.Run([&] { MainScreen(f.p); });
  return 0;
}
