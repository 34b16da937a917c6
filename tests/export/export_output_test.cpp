#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_run.h"
#include "export/export_output.h"
#include "platform/cp437.h"
#include "support/test_program.h"

namespace {

// Every byte, after a run of plain ASCII of each length from 0 to 8, so
// that the runs the writer copies eight at a time start at every offset.
TEST(ExportGlyphs, EveryByteIsWrittenAsCp437ToUtf8ConvertsIt) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (size_t lead = 0; lead <= 8; ++lead) {
    const std::string text = std::string(lead, 'a') + all + "a plain tail";
    std::vector<char> room(text.size() * kMostUtf8PerCp437 + 1);
    const char* const begin = room.data();
    const char* end = PutCp437AsUtf8(room.data(), text, Cp437Utf8Glyphs());
    EXPECT_EQ(std::string(begin, end), Cp437ToUtf8(text)) << lead;
  }
}

// The description of a journal or beancount transaction is the note as
// Cp437ToUtf8 converts it, its blanks at either end left out and the
// syntax's own characters kept apart: ";" made "," for the journal, a
// quote and a backslash escaped for beancount.
TEST(ExportGlyphs, DescriptionsAreTheNoteInUtf8AsEachSyntaxKeepsIt) {
  TestProgram t;
  std::string note = "  \x01\x0F\x7F\x80\xB3\xDB\xFE\xFF";
  note += ";\"\\ plain text \xE1\xE6  ";
  t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food")});
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-01-96", "FD", -kMoneyUnit, note)});
  const std::string utf8 = Cp437ToUtf8(note.substr(2, note.size() - 4));
  const size_t special = utf8.find(';');
  std::string journal = utf8, beancount = utf8;
  journal.replace(special, 1, ",");
  beancount.replace(special, 3, ";\\\"\\\\");
  const auto exported = [&t](const char* format) {
    const CliRun r = RunCliIn(t, {"export", format, "--year", "1996"});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  EXPECT_NE(exported("journal").find(") " + journal + "\n"), std::string::npos) << exported("journal");
  EXPECT_NE(exported("beancount").find(" * \"" + beancount + "\"\n"), std::string::npos) << exported("beancount");
}

}  // namespace
