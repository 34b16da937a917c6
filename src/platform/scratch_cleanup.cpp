// The table of scratch files to remove when a signal ends the program. The
// main line of the program fills and empties it; the console reads it on its
// way out, from the main line or from a signal handler, so a slot's name is
// complete before the slot is marked used.
#include "platform/scratch_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

namespace {

// The browser and the category view each hold one; the browser can run from
// the category view's help screen. A few more leave room.
constexpr int kSlots = 8;

struct Slot {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};

Slot g_slots[kSlots];

}  // namespace

ScratchFileOnSignal::ScratchFileOnSignal(const std::string& path) {
  if (path.empty() || path.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    if (g_slots[i].used) continue;
    std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the name before the mark
    g_slots[i].used = 1;
    named = true;
    slot = i;
    return;
  }
}

ScratchFileOnSignal::~ScratchFileOnSignal() {
  if (named) g_slots[slot].used = 0;
}

void RemoveNamedScratchFiles() {
  for (Slot& s : g_slots)
    if (s.used) ::unlink(s.path);
}
