// The selection cursor: the ActionCode of each key a list acts on, and the
// pointer that Up and Down move over a run of rows until such a key.
#include "screen/pick_line.h"

#include <string>

ActionCode ActionOfKey(KeyCode key) {
  switch (key) {
    case kKeyPgDn: return kActionPageDown;
    case kKeyPgUp: return kActionPageUp;
    case kKeyRight: return kActionRight;
    case kKeyIns: return kActionIns;
    case kKeyDel: return kActionDel;
    case kKeyEnd: return kActionEnd;
    case kKeyHome: return kActionHome;
    case kKeyLeft:
    case kKeyEsc: return kActionBack;
    case kKeySpace: return kActionSpace;
    default:
      if (key <= kKeyF1 && key >= kKeyF10) return kActionF1 + (kKeyF1 - key);
      return 0;
  }
}

ActionCode PickLine(Program& p, int first, int column, int last, int fg, int bg, KeyCode also) {
  TextScreen& s = p.screen;
  SetColor(s, fg, bg);
  int row = first;
  PrintAt(s, row, column, std::string(1, kPointerChar));
  for (;;) {
    KeyCode key = GetKey(p);
    if (key == kKeyUp || key == kKeyDown) {
      PrintAt(s, row, column, std::string(1, '\0'));
      row += key == kKeyUp ? -1 : 1;
      if (row < first) row = last;
      if (row > last) row = first;
      PrintAt(s, row, column, std::string(1, kPointerChar));
      continue;
    }
    if (key == kKeyEnter) return row;
    if (also != 0 && key == also) return kActionAlso;
    if (ActionCode code = ActionOfKey(key)) return code;
  }
}
