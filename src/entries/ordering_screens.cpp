// The notices of the ordering and the re-sort's pass loop, around the pure
// ordering of data/ordering.
#include "entries/ordering_screens.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ordering.h"
#include "data/year_files.h"
#include "screen/boxes.h"

namespace {

/// Below this many entries the placing notice stays a second, as the
/// record-by-record move-down took about that long on such a file.
constexpr long kShortFile = 100;

void ShowFullFileMessage(Program& p) {
  static_assert(kMaxRecords == 32767, "the message names the limit");
  DrawBox(p, 15, 10, 19, 58, {FrameKind::kDouble, Color(p, kWarnFg), Color(p, kWarnBg), Shadow::kDrawn});
  PrintAt(p.screen, 16, 13, "The year file is full (32,767 entries).");
  PrintAt(p.screen, 17, 13, "The entry was not saved.");
  PrintAt(p.screen, 19, 27, " (any key...) ");
  Beep(p);
  GetKey(p);
}

}  // namespace

bool InsertInOrder(Program& p) {
  DrawBox(p, 15, 10, 17, 58, {FrameKind::kDouble, Color(p, kInfoFg), Color(p, kInfoBg), Shadow::kDrawn});
  PrintAt(p.screen, 16, 13, "Hold on... placing new record in order...");
  const EntryRecord fresh = p.EntryBuffer;

  std::vector<EntryRecord> entries = LoadEntries(p, p.YearDataFile);  // creates a missing file
  const long n = static_cast<long>(entries.size());
  if (n >= kMaxRecords) {
    // One more record could no longer be counted: refuse and keep the file.
    ShowFullFileMessage(p);
    return false;
  }
  if (n < kShortFile) PauseSeconds(p, 1);

  InsertIntoOrder(entries, fresh);
  SaveEntries(p, p.YearDataFile, entries);
  p.EntryBuffer = entries.back();
  return true;
}

void ResortEntries(Program& p) {
  const int fg = Color(p, kInfoFg), bg = Color(p, kInfoBg);
  DrawBox(p, 12, 18, 14, 62, {FrameKind::kDouble, fg, bg, Shadow::kNone});
  PrintAt(p.screen, 13, 22, "Hold on while file is re-sorted...");
  PrintAt(p.screen, 14, 26, " <ESC> to stop at next pass ");
  DrawBox(p, 16, 18, 18, 62, {FrameKind::kDouble, fg, bg, Shadow::kNone});

  std::vector<EntryRecord> entries = LoadEntries(p, p.YearDataFile);  // creates a missing file
  const long n = static_cast<long>(entries.size());
  const ResortPlan plan = PlanResort(entries);

  // Only the passes up to the first one that exchanges nothing can change
  // the order. Each pass reads at most one waiting key first, and Esc stops
  // with the passes completed so far; the passes after those that change
  // the order go on only while keys typed ahead are waiting, so that each
  // is taken as the n passes would take it and none reaches the next screen.
  const long to_run = std::min(plan.exchanging + 1, n);
  // "pass number ", the pass and " of " n, each number with a blank on both
  // sides; built in place, since a long re-sort shows tens of thousands.
  const std::string of_n = " of " + FormatNumber(n);
  char line[64] = "pass number  ";
  constexpr size_t k_prefix = 13;
  auto show_pass = [&](long pass) {
    char* end = std::to_chars(line + k_prefix, line + 32, pass).ptr;
    *end++ = ' ';
    std::memcpy(end, of_n.data(), of_n.size());
    PrintAt(p.screen, 17, 22, std::string_view(line, static_cast<size_t>(end - line) + of_n.size()));
  };
  long done = 0;
  bool stopped = false;
  for (long pass = 1; pass <= n; ++pass) {
    std::optional<KeyCode> key = p.console.PollKey(p.screen);  // presents at most once a frame
    if (key && *key == kKeyEsc) {
      stopped = true;
      break;
    }
    if (!key && pass > to_run) break;  // the passes left would change nothing
    if (n > 1) show_pass(pass);  // a single record is never compared
    done = pass;
  }
  if (!stopped && n > 1) show_pass(n);

  if (done > 0 && plan.exchanging > 0) {
    entries = OrderAfterPasses(plan, entries, done);
    SaveEntries(p, p.YearDataFile, entries);
  }
  if (done > 0 && n > 1) p.EntryBuffer = entries.back();  // the last record compared
  if (stopped) return;

  SetColor(p.screen, fg, bg);
  PrintAt(p.screen, 20, 37, " DONE! ");
  Beep(p);
  PauseSeconds(p, 2);
}
