// The once-told notices: one box layout for all of them, and the history's
// warning cut into lines that fit it.
#include "core/notices.h"

#include <algorithm>

#include "screen/boxes.h"

namespace {

constexpr int kLeft = 8;
constexpr int kRight = 72;
constexpr size_t kTextWidth = kRight - kLeft - 5;  // two columns of room on each side

/// Text broken at blanks into lines of at most kTextWidth characters.
std::vector<std::string> WrapText(const std::string& text) {
  std::vector<std::string> lines(1);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    while (word.size() > kTextWidth) {  // a word longer than a line, such as a path
      if (!lines.back().empty()) lines.emplace_back();
      lines.back() = word.substr(0, kTextWidth);
      word.erase(0, kTextWidth);
    }
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > kTextWidth) lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + word;
  }
  return lines;
}

}  // namespace

void ShowNotice(Program& p, const std::string& title, const std::vector<std::string>& lines) {
  const int shown = std::min<int>(static_cast<int>(lines.size()), 14);
  const int top = 11 - (shown + 3) / 2;
  const int bottom = top + shown + 3;
  DrawBox(p, top, kLeft, bottom, kRight,
          {FrameKind::kDouble, Color(p, kInfoFg), Color(p, kInfoBg), Shadow::kDrawn});
  PrintAt(p.screen, top, kLeft + 3, " " + title + " ");
  for (int i = 0; i < shown; ++i)
    PrintAt(p.screen, top + 1 + i, kLeft + 3, lines[static_cast<size_t>(i)].substr(0, kTextWidth));
  PrintAt(p.screen, bottom - 1, kLeft + 3, "Press a key...");
  Beep(p);
  GetKey(p);
}

void TellHistoryWarning(Program& p) {
  if (p.history_warning.empty() || p.history_warning_told) return;
  p.history_warning_told = true;
  std::vector<std::string> lines = WrapText(p.history_warning + ".");
  lines.emplace_back();
  lines.emplace_back("The change itself was made. This is told once per run.");
  ShowNotice(p, "History", lines);
}
