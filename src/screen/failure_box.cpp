// The failure box, in the warning colours below the middle of the screen,
// where it covers no dialogue that is still being asked.
#include "screen/failure_box.h"

#include "platform/cp437.h"
#include "screen/boxes.h"

namespace {

constexpr int kTextColumn = 10;
constexpr size_t kTextWidth = 61;  // columns 10 to 70, inside the frame at 72

}  // namespace

void ShowFailureBox(Program& p, const std::string& heading, const std::string& reason) {
  DrawBox(p, 19, 8, 22, 72, {FrameKind::kDouble, Color(p, kWarnFg), Color(p, kWarnBg), Shadow::kDrawn});
  PrintAt(p.screen, 20, kTextColumn, heading.substr(0, kTextWidth));
  // The system's reason may be UTF-8 (a translated message); the screen is CP437.
  PrintAt(p.screen, 21, kTextColumn, ToCp437Text(reason).substr(0, kTextWidth));
  Beep(p);
  PauseSeconds(p, 2);
}
