/* The floor's core, shared by the floor program and its benchmark: the
 * amount of an entry record and the sums by code. Plain C; C++ includes it
 * as it is. */
#ifndef LEDGERWISE_FLOOR_CORE_H
#define LEDGERWISE_FLOOR_CORE_H

#include <stddef.h>
#include <stdint.h>

enum { kFloorRecord = 58, kFloorNoCode = -1 };

typedef __int128 FloorWide;

/* The amount: bytes 10 to 17, a signed 64-bit little-endian number. */
static inline int64_t FloorAmount(const unsigned char* r) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | r[10 + i];
  return (int64_t)v;
}

/* The codes met so far (bytes 8 and 9), each with a dense index. */
struct FloorCodes {
  int index[65536];
  uint16_t code[65536];
  int count;
};

static inline void FloorCodesClear(struct FloorCodes* c) {
  for (int i = 0; i < 65536; ++i) c->index[i] = kFloorNoCode;
  c->count = 0;
}

static inline int FloorIndexOf(struct FloorCodes* c, const unsigned char* r) {
  unsigned key = (unsigned)r[8] << 8 | r[9];
  if (c->index[key] == kFloorNoCode) {
    c->code[c->count] = (uint16_t)key;
    c->index[key] = c->count++;
  }
  return c->index[key];
}

/* Money out (held positive) or money in; the most negative amount has no
 * positive counterpart and is left out. */
static inline void FloorAdd(FloorWide* out, FloorWide* in, size_t cell, int64_t amount) {
  if (amount >= 0)
    in[cell] += amount;
  else if (amount != INT64_MIN)
    out[cell] -= amount;
}

/* Sums count records by code into out[index] and in[index] (room for 65536
 * codes each), the core loop of the floor's one-period sums. */
static inline void FloorSumRecords(const unsigned char* records, size_t count, struct FloorCodes* codes,
                                   FloorWide* out, FloorWide* in) {
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* r = records + i * kFloorRecord;
    FloorAdd(out, in, (size_t)FloorIndexOf(codes, r), FloorAmount(r));
  }
}

#endif
