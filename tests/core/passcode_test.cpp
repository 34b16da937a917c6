#include <gtest/gtest.h>

#include "core/passcode.h"
#include "core/start_up.h"
#include "data/settings.h"
#include "support/screen_checks.h"

namespace {

// A settings file with a passcode, a reminder mode and a last-run date.
void WriteSettingsFile(TestProgram& t, int passcode, int mode, const std::string& last_run) {
  t.StartAsUsual();
  SetInt16(t.p.settings.passcode, passcode);
  SetInt16(t.p.settings.reminder_mode, mode);
  SetField(t.p.settings.last_run, last_run);
  WriteSettings(t.p);
}

bool RemindersShown(const TestProgram& t) { return t.TextAt(4, 13, 17) == " Don't Forget... "; }

}  // namespace

TEST(CheckPasscode, ComparesByNumericValue) {
  struct Case { const char* typed; bool accepted; };
  for (Case c : {Case{"42", true}, Case{"0042", true}, Case{"42.4", true}, Case{"41.5", true},
                 Case{"42.5", true}, Case{"42.6", false}, Case{"4-2", false}, Case{"", false}}) {
    TestProgram t;
    t.Type(c.typed);
    t.Keys({kKeyEnter});
    EXPECT_EQ(t.Run([&] { CheckPasscode(t.p, 42); }), c.accepted) << '"' << c.typed << '"';
    EXPECT_EQ(t.console.beeps, c.accepted ? 0 : 1) << c.typed;
  }
  TestProgram zero;  // an empty text is 0, but it never opens a passcode of 0 either
  zero.Keys({kKeyEnter});
  EXPECT_FALSE(zero.Run([&] { CheckPasscode(zero.p, 0); }));
}

TEST(CheckPasscode, TypedDigitsAreInvisibleAndFailuresAreTold) {
  TestProgram t;
  t.RecordScreens();
  t.Type("9");
  t.Keys({kKeyEsc});  // Esc ends the field like Enter and counts as an attempt
  t.Run([&] { CheckPasscode(t.p, 42); });
  ASSERT_GE(t.screens.size(), 3u);
  const TextScreen& typed = t.screens[1];
  EXPECT_EQ(typed.cells[11][40].ch, '9');
  EXPECT_EQ(typed.cells[11][40].fg, 0);
  EXPECT_EQ(typed.cells[11][40].bg, 0);
  EXPECT_TEXT(t, 12, 26, "passcode please");
  EXPECT_TEXT(t, 14, 20, "Invalid passcode. Try again.");
  EXPECT_COLORS(t, 14, 20, 28, 7, 0);
  EXPECT_COLORS(t, 12, 26, 15, 7, 0);  // the prompt again, now in light grey
  EXPECT_EQ(t.console.beeps, 1);
}

TEST(CheckPasscode, ThirdFailureEndsTheProgramKeepingOnlyTheNewRunDate) {
  TestProgram t("04-02-1996");
  WriteSettingsFile(t, 1234, kRemindNewMonth, "03-30-1996");
  const std::string before = t.ReadBytes("PERSONAL.DAT");
  t.RecordScreens();
  t.Keys({kKeyEnter, kKeyEsc});
  t.Type("1233");
  t.Keys({kKeyEnter});
  try {
    StartUp(t.p);
    FAIL() << "the program should have ended";
  } catch (const ProgramEnded& e) {
    EXPECT_NE(e.status, 0);
  }
  EXPECT_EQ(t.console.beeps, 3);
  EXPECT_EQ(t.console.paused_seconds, 3);
  const std::string after = t.ReadBytes("PERSONAL.DAT");
  EXPECT_EQ(after.substr(0, 630), before.substr(0, 630));
  EXPECT_EQ(after.substr(630), "04-02-1996");
  EXPECT_FALSE(t.Exists("1996BKL.DAT"));
}

TEST(CheckPasscode, TheSorryMessageHasItsColours) {
  TestProgram t;
  t.Keys({kKeyEnter, kKeyEnter, kKeyEnter});
  TextScreen during_pause;
  t.console.on_pause = [&](const TextScreen& s) { during_pause = s; };
  EXPECT_THROW(CheckPasscode(t.p, 7), ProgramEnded);
  EXPECT_EQ(t.console.pauses, 1);
  const std::string sorry = " Sorry. (Three strikes and 'yer OUT!) ";
  EXPECT_EQ(RowText(during_pause, 12).substr(19, sorry.size()), sorry);
  EXPECT_EQ(during_pause.cells[11][19].fg, 14);
  EXPECT_EQ(during_pause.cells[11][19].bg, 12);  // light red, as configured colours never are
  EXPECT_EQ(RowText(during_pause, 14), std::string(80, ' '));  // the screen was cleared first
  EXPECT_EQ(t.Row(12), std::string(80, ' '));  // and again at the end
}

TEST(RemindIfDue, ModesDecideWhetherTheRemindersShow) {
  struct Case { int mode; const char* previous; const char* today; bool shown; };
  const Case cases[] = {
      {kRemindNewMonth, "03-31-1996", "04-01-1996", true},
      {kRemindNewMonth, "03-05-1996", "03-20-1997", false},
      {kRemindNewMonth, "00-00-0000", "03-20-1996", true},
      {7, "03-31-1996", "04-01-1996", true},  // any other value works as On New Month
      {7, "04-30-1996", "04-01-1996", false},
      {kRemindNever, "03-31-1996", "04-01-1996", false},
      {kRemindAlways, "04-01-1996", "04-01-1996", true},
  };
  for (const Case& c : cases) {
    TestProgram t(c.today);
    t.StartAsUsual();
    t.Keys({'x'});
    RemindIfDue(t.p, c.mode, c.previous, c.today);
    EXPECT_EQ(RemindersShown(t), c.shown) << c.mode << " " << c.previous << " " << c.today;
    EXPECT_EQ(t.console.keys.empty(), c.shown);
  }
}

TEST(RemindIfDue, AlwaysShowsTwiceOnTheSameDayAndNewMonthUsesThePreviousRun) {
  TestProgram t("04-01-1996");
  WriteSettingsFile(t, 0, kRemindAlways, "04-01-1996");
  t.Keys({kKeyEnter});
  StartUp(t.p);
  EXPECT_TRUE(RemindersShown(t));
  ClearScreen(t.screen);
  t.Keys({kKeyEnter});
  StartUp(t.p);
  EXPECT_TRUE(RemindersShown(t));

  // A wrong passcode first, then the right one: still compared with the run
  // before this start, not with today's date that start-up already wrote.
  TestProgram u("04-01-1996");
  WriteSettingsFile(u, 55, kRemindNewMonth, "03-31-1996");
  u.Type("5");
  u.Keys({kKeyEnter});
  u.Type("55");
  u.Keys({kKeyEnter, kKeyEnter});
  StartUp(u.p);
  EXPECT_TRUE(RemindersShown(u));
  EXPECT_TRUE(u.console.keys.empty());
}

TEST(ShowReminders, FirstStartShowsTheExampleSlotAndNineEmptyOnes) {
  TestProgram t("03-15-1996");
  t.Keys({kKeyEnter});
  StartUp(t.p);
  EXPECT_GOLDEN(t, "reminders_first_start");
  EXPECT_TEXT(t, 6, 14, "00-00-0000 your mom's birthday (for example)");
  EXPECT_TEXT(t, 17, 13, " Today is: 03-15-1996 ");
  EXPECT_TEXT(t, 20, 20, "Press F10 at main screen to run SETUP");
  EXPECT_TEXT(t, 21, 20, "  Press any key to clear this screen");
  EXPECT_CELL(t, 7, 14, 0, 15, 0);  // an empty slot shows its zero bytes as blanks
  EXPECT_COLORS(t, 4, 10, 59, 15, 0);
  EXPECT_CELL(t, 18, 11, 176, 7, 0);
}
