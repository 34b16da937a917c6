#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/start_up.h"
#include "data/history/history.h"
#include "data/settings.h"
#include "platform/keys.h"
#include "support/screen_checks.h"
#include "support/test_program.h"

namespace {

std::string Bytes(const SettingsRecord& s) { return std::string(reinterpret_cast<const char*>(&s), sizeof s); }

/// The record of a new file on 03-15-1996, with Ada as the user.
SettingsRecord Sound(TestProgram& t) {
  SettingsRecord s = NewSettingsRecord(t.p);
  SetField(s.user_name, "Ada Lovelace");
  SetField(s.last_run, "03-01-1996");
  return s;
}

/// Where each row of the notice box shows its text.
std::string NoticeText(const TextScreen& s) {
  std::string text;
  for (int row = 2; row <= 23; ++row) {
    const std::string line = RowText(s, row);
    if (line.size() > 11 && line.substr(9, 62).find_first_not_of(' ') != std::string::npos)
      text += line.substr(10, 60) + "\n";
  }
  return text;
}

}  // namespace

TEST(StartUp, ASettingsFileOfTheWrongLengthIsMendedToldAndKeptAsItWas) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> told;  // pieces of the notice, in order
    std::string mended;             // the record before this start's run date
  };
  TestProgram r;
  const SettingsRecord sound = Sound(r);
  const SettingsRecord fresh = NewSettingsRecord(r.p);
  std::string five = Bytes(fresh);
  five.replace(0, 5, "Grace");
  std::string short_mode = Bytes(fresh);
  short_mode.replace(0, 629, Bytes(sound).substr(0, 629));
  const Case cases[] = {
      {"5 bytes", "Grace", {"PERSONAL.DAT held 5 bytes instead of 640.",
                            "These now have the values of a new settings file:",
                            "user name, passcode (none), paths, currency,",
                            "colours, reminders, reminder mode, last run date.",
                            "The old file is kept in the history: ledgerwise history."},
       five},
      {"629 bytes", Bytes(sound).substr(0, 629),
       {"PERSONAL.DAT held 629 bytes instead of 640.", "reminder mode, last run date."}, short_mode},
      {"700 bytes", Bytes(sound) + std::string(60, '\x7f'),
       {"PERSONAL.DAT held 700 bytes instead of 640.", "Only its first 640 bytes are used now."},
       Bytes(sound)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    t.WriteBytes(kSettingsFile, c.file);
    t.RecordScreens();
    t.Keys({'x', kKeyEnter});  // the notice, then the reminders (mode Always)
    ASSERT_TRUE(t.Run([&] { StartUp(t.p); }));
    ASSERT_GE(t.screens.size(), 1u);
    const std::string notice = NoticeText(t.screens[0]);
    size_t at = 0;
    for (const std::string& piece : c.told) {
      at = notice.find(piece, at);
      ASSERT_NE(at, std::string::npos) << piece << "\n" << DumpScreen(t.screens[0]);
    }
    EXPECT_NE(DumpScreen(t.screens[0]).find(" PERSONAL.DAT was mended "), std::string::npos);

    std::string expected = c.mended;
    expected.replace(630, 10, "03-15-1996");
    EXPECT_EQ(t.ReadBytes(kSettingsFile), expected);
    EXPECT_EQ(FieldText(t.p.settings.last_run), "03-15-1996");

    // The file as it was is the version kept by the mending.
    std::vector<HistoryEvent> events;
    std::string err, kept;
    ASSERT_TRUE(ReadHistory(t.dir.path, &events, &err)) << err;
    // The mending is a change; the run date is a start's own event, unless
    // the mending already gave today's date (a file that lacked its date).
    const bool dated = c.mended.substr(630) != "03-15-1996";
    ASSERT_EQ(events.size(), dated ? 2u : 1u);
    EXPECT_EQ(events[0].kind, HistoryKind::kChange);
    if (dated) {
      EXPECT_EQ(events[1].kind, HistoryKind::kStartUp);
    }
    ASSERT_TRUE(ReadVersion(t.dir.path, events[0], &kept, &err)) << err;
    EXPECT_EQ(kept, c.file);
  }
}

TEST(StartUp, TheNoticeOfAFiveByteFileShowsInTheInformationBoxColoursOverABlankScreen) {
  TestProgram t;
  t.WriteBytes(kSettingsFile, std::string(5, '\0'));
  t.RecordScreens();
  t.Keys({'x', kKeyEnter});
  ASSERT_TRUE(t.Run([&] { StartUp(t.p); }));
  const TextScreen& s = t.screens[0];
  int row = 2;
  while (row < 24 && RowText(s, row).find("Press a key...") == std::string::npos) ++row;
  ASSERT_LT(row, 24) << DumpScreen(s);
  // The default colours: white on magenta, visible though the file held only zeros.
  const Cell& text = s.cells[row - 1][10];
  EXPECT_EQ(text.ch, 'P');
  EXPECT_EQ(text.fg, 15);
  EXPECT_EQ(text.bg, 5);
  // The reminders come after it, as after any start.
  ASSERT_GE(t.screens.size(), 2u);
  EXPECT_NE(DumpScreen(t.screens[1]).find("Don't Forget"), std::string::npos);
}

TEST(StartUp, AColourTableOfInvisiblePairsTakesTheDefaultColoursAndSaysSo) {
  TestProgram t;
  SettingsRecord s = Sound(t);
  for (int i = 0; i < 16; ++i) SetInt16(s.colors + 2 * i, i < 12 ? (i / 2) % 8 : 9);
  ASSERT_TRUE(ColorsInvisible(s));
  SetInt16(s.reminder_mode, kRemindNever);
  t.WriteBytes(kSettingsFile, Bytes(s));
  t.RecordScreens();
  t.Keys({'x'});
  ASSERT_TRUE(t.Run([&] { StartUp(t.p); }));
  ASSERT_EQ(t.screens.size(), 1u);
  EXPECT_NE(NoticeText(t.screens[0]).find("background, so nothing could be seen: the default"),
            std::string::npos)
      << DumpScreen(t.screens[0]);
  SettingsRecord expected = Sound(t);
  SetInt16(expected.reminder_mode, kRemindNever);
  SetField(expected.last_run, "03-15-1996");
  EXPECT_EQ(t.ReadBytes(kSettingsFile), Bytes(expected));
  EXPECT_EQ(t.p.colors, (ColorTable{15, 1, 0, 7, 15, 0, 11, 0, 15, 5, 15, 4, 15, 12, 7, 14}));

  // One visible pair is enough: dark grey on black, or a background beyond 7 shown as its low bits.
  SetInt16(s.colors + 2 * kPopUpFg, 8);
  EXPECT_FALSE(ColorsInvisible(s));
  SetInt16(s.colors + 2 * kPopUpFg, 3);
  SetInt16(s.colors + 2 * kPopUpBg, 11);
  EXPECT_TRUE(ColorsInvisible(s));

  // A sound file is read as it is, with no notice.
  TestProgram u;
  SettingsRecord quiet = Sound(u);
  SetInt16(quiet.reminder_mode, kRemindNever);
  u.WriteBytes(kSettingsFile, Bytes(quiet));
  ASSERT_TRUE(u.Run([&] { StartUp(u.p); }));
  EXPECT_EQ(u.ReadBytes(kSettingsFile).substr(0, 630), Bytes(quiet).substr(0, 630));
}
