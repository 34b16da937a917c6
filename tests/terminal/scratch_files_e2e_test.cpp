// Scratch files in the real program ended by a signal: the browser's line
// store, the single-category view's copy and a playing macro's line store
// are gone once the program has ended, whether Ctrl-C is typed or SIGTERM or
// SIGHUP comes from outside.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "terminal/end_to_end.h"

namespace {

struct ScratchScreen {
  const char* what;
  const char* scratch_file;
  std::function<bool(TmuxSession&)> open;  // from the main list; true once it shows
};

bool OpenAboutText(TmuxSession& s) {
  s.SendKeys({"F1"});
  if (!s.WaitForText("General Help")) return false;
  s.SendKeys({"a"});
  return s.WaitForText("FILE BROWSER") && s.WaitForStill();
}

bool OpenFirstCategory(TmuxSession& s) {
  s.SendKeys({"F8"});
  if (!s.WaitForText("ADD NEW Cat") || !s.WaitForStill()) return false;
  s.SendKeys({"Enter"});
  return s.WaitForText("records for category") && s.WaitForStill();
}

// Five entries, each placed with a second's notice in a year this short.
const char* const kFiveBills = "AA\n-1\none\nAA\n-2\ntwo\nAA\n-3\nthree\nAA\n-4\nfour\nAA\n-5\nfive\n";

bool PlayAMacro(TmuxSession& s) {
  s.SendKeys({"F3"});
  if (!s.WaitForText("Macro Name?")) return false;
  s.SendKeys({"Enter"});
  if (!s.WaitForText("Date?")) return false;
  s.SendKeys({"Enter"});
  if (!s.WaitForText("Continue? (Y/n)")) return false;
  s.SendKeys({"Enter"});
  return s.WaitForText("Hold on... placing new record in order...");
}

}  // namespace

TEST(EndToEndScratchFiles, ASignalRemovesTheScratchFilesOfTheBrowserTheCategoryViewAndAMacroPlay) {
  const ScratchScreen screens[] = {{"browser", "temptext.$$$", OpenAboutText},
                                   {"category view", "tempcont.$$$", OpenFirstCategory},
                                   {"macro play", "tempmac.$$$", PlayAMacro}};
  struct Ending { int signal; const char* keys; int status; };
  const Ending endings[] = {{0, "C-c", 130}, {SIGTERM, nullptr, 143}, {SIGHUP, nullptr, 129}};
  for (const ScratchScreen& screen : screens) {
    for (const Ending& e : endings) {
      SCOPED_TRACE(std::string(screen.what) + ", status " + std::to_string(e.status));
      TmuxOptions options = SeededYearOptions();
      options.files.push_back({"aboutbkl.txt", "About\r\nthe first line\r\nthe second line\r\n"});
      options.files.push_back({"standard.mcr", kFiveBills});
      TmuxSession s(options);
      ASSERT_EQ(s.error(), "");
      ASSERT_TRUE(ReachMainScreen(s)) << s.Capture();
      ASSERT_TRUE(screen.open(s)) << s.Capture();
      ASSERT_TRUE(s.DataFileExists(screen.scratch_file));

      if (e.keys)
        s.SendKeys({e.keys});
      else
        ASSERT_EQ(kill(s.ProgramPid(), e.signal), 0);
      EXPECT_EQ(s.WaitForExit(), e.status) << s.Capture();
      EXPECT_EQ(s.SttyAfter(), s.SttyBefore());
      EXPECT_FALSE(s.DataFileExists(screen.scratch_file));
      // The year file is whole: as it was, or with the macro's first entries.
      const std::string year = s.ReadDataFile("1996BKL.DAT");
      EXPECT_EQ(year.size() % sizeof(EntryRecord), 0u);
      EXPECT_GE(year.size(), EntryBytes(SeededEntries()).size());
    }
  }
}
