// Making and applying the patches of kept versions (see history_patch.h).
// The head is "LWPATCH1", then six little-endian 64-bit numbers: base,
// base_size, size, head, tail, hash; the zstd frame follows.
#include "data/history/history_patch.h"

#include <zstd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "data/history/history_event.h"

namespace {

constexpr char kMagic[] = "LWPATCH1";
// Given apart because the array also holds a terminating zero, which is not written. 8 bytes and
// six numbers of 8 make the 56 of kPatchHeadSize.
constexpr size_t kMagicSize = 8;
constexpr int kLevel = 3;
/// A window that reaches from any byte of the rest back over the whole
/// prefix: the two rests together are at most twice kMaxPatchedSize.
constexpr int kMaxWindowLog = 27;

// Deleters for unique_ptr, so that the early returns below free the zstd context as well.
struct FreeCCtx {
  void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
struct FreeDCtx {
  void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

// Copied with memcpy because p need not be aligned for a 64-bit read.
uint64_t GetLe64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// Shifting puts the lowest byte first on any machine: 0x0102 is written as 02 01 and six zeros.
void PutLe64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>(v >> (8 * i) & 0xff);
}

/// The smallest window log that covers n bytes, within zstd's bounds.
int WindowLog(size_t n) {
  // Starts at 1 KB and doubles: 5000 bytes give 13, a window of 8192.
  int log = 10;
  while (log < kMaxWindowLog && (size_t{1} << log) < n) ++log;
  return log;
}

/// Bytes a and b share at their start.
size_t CommonHead(std::string_view a, std::string_view b) {
  const size_t most = std::min(a.size(), b.size());
  size_t n = 0;
  // Whole blocks are skipped with memcmp, then single bytes find the exact place. If the first
  // difference is at 5000, one block brings n to 4096 and the byte loop does the rest.
  constexpr size_t kStep = 4096;
  while (n + kStep <= most && std::memcmp(a.data() + n, b.data() + n, kStep) == 0) n += kStep;
  while (n < most && a[n] == b[n]) ++n;
  return n;
}

/// Bytes a and b share at their end, at most most of them.
size_t CommonTail(std::string_view a, std::string_view b, size_t most) {
  size_t n = 0;
  constexpr size_t kStep = 4096;
  while (n + kStep <= most &&
         std::memcmp(a.data() + a.size() - n - kStep, b.data() + b.size() - n - kStep, kStep) == 0)
    n += kStep;
  while (n < most && a[a.size() - n - 1] == b[b.size() - n - 1]) ++n;
  return n;
}

std::string ZstdReason(size_t code) { return std::string("zstd: ") + ZSTD_getErrorName(code); }

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full;

// Relies on unsigned arithmetic wrapping round. Patches store the resulting hash, so a change to
// these steps or constants would make ApplyPatch refuse the patches already kept.
uint64_t Mix(uint64_t h, uint64_t w) {
  h += w * kPrime2;
  h = h << 31 | h >> 33;
  return h * kPrime1;
}

}  // namespace

// Four lanes of multiply and rotate over the 8-byte words of each block of
// 32 bytes, then the lanes, the last bytes and the length mixed together:
// fast over 1.9 MB, and any changed byte shows.
void VersionHasher::Add(std::string_view piece) {
  length += piece.size();
  // A block begun by an earlier piece is filled first, so blocks fall at the same places however
  // the bytes are cut. Pieces of 20 and 30 bytes mix one block, 20 and 12, and leave 18 pending,
  // just as one piece of 50 does.
  if (!pending.empty()) {
    const size_t take = std::min(piece.size(), 32 - pending.size());
    pending.append(piece.substr(0, take));
    piece.remove_prefix(take);
    // The piece was used up without filling the block; it waits for the next Add.
    if (pending.size() < 32) return;
    for (int k = 0; k < 4; ++k) lane[k] = Mix(lane[k], GetLe64(pending.data() + 8 * k));
    pending.clear();
  }
  size_t i = 0;
  for (; i + 32 <= piece.size(); i += 32)
    for (int k = 0; k < 4; ++k) lane[k] = Mix(lane[k], GetLe64(piece.data() + i + 8 * k));
  pending.assign(piece.substr(i));
}

// Changes nothing in the hasher, so more pieces may be added afterwards. The pending bytes are
// mixed one at a time, as they are fewer than a block.
uint64_t VersionHasher::Hash() const {
  uint64_t h = length;
  for (int k = 0; k < 4; ++k) h = Mix(h ^ lane[k], static_cast<uint64_t>(k + 1));
  // The cast gives bytes from 0x80 up the same value whether char is signed or not.
  for (char c : pending) h = Mix(h, static_cast<unsigned char>(c));
  h ^= h >> 33;
  h *= kPrime2;
  return h ^ h >> 29;
}

uint64_t VersionHash(std::string_view bytes) {
  VersionHasher hasher;
  hasher.Add(bytes);
  return hasher.Hash();
}

size_t MostPatchBytes(long size) {
  // The clamp turns a negative size, such as the -1 of an event without a version, into 0 before
  // the cast to an unsigned type.
  return kPatchHeadSize + ZSTD_compressBound(static_cast<size_t>(std::clamp(size, 0L, kMaxPatchedSize)));
}

bool MakePatch(std::string_view older, std::string_view newer, long base, std::string* patch,
               std::string* err) {
  if (older.size() > static_cast<size_t>(kMaxPatchedSize) || newer.size() > static_cast<size_t>(kMaxPatchedSize)) {
    *err = "too long to be kept as a patch";
    return false;
  }
  PatchHead h;
  h.base = base;
  h.base_size = static_cast<long>(newer.size());
  h.size = static_cast<long>(older.size());
  h.head = static_cast<long>(CommonHead(older, newer));
  // The tail may take only what the head left of the shorter version. For older "aaa" and newer
  // "aa" the head is 2 and the tail 0, so rest is "a". Counting the tail freely would give 2
  // again, and the length of rest would wrap below zero.
  h.tail = static_cast<long>(CommonTail(older, newer, std::min(older.size(), newer.size()) - static_cast<size_t>(h.head)));
  h.hash = VersionHash(older);
  const size_t head = static_cast<size_t>(h.head), tail = static_cast<size_t>(h.tail);
  return MakePatch(h, older.substr(head, older.size() - head - tail),
                   newer.substr(head, newer.size() - head - tail), patch, err);
}

bool MakePatch(const PatchHead& h, std::string_view rest, std::string_view prefix, std::string* patch,
               std::string* err) {
  if (h.size > kMaxPatchedSize || h.base_size > kMaxPatchedSize) {
    *err = "too long to be kept as a patch";
    return false;
  }
  // Holds the caller's numbers to the bytes given, since ApplyPatchRest works out the same two
  // lengths from the head alone.
  if (h.head < 0 || h.tail < 0 || static_cast<long>(rest.size()) != h.size - h.head - h.tail ||
      static_cast<long>(prefix.size()) != h.base_size - h.head - h.tail) {
    *err = "the parts of the patch do not add up";
    return false;
  }
  // From here on a failure leaves patch partly written, so its contents count only when true is
  // returned.
  patch->clear();
  patch->append(kMagic, kMagicSize);
  // This order is the file format: ReadPatchHead takes the numbers back by position.
  for (uint64_t v : {static_cast<uint64_t>(h.base), static_cast<uint64_t>(h.base_size),
                     static_cast<uint64_t>(h.size), static_cast<uint64_t>(h.head),
                     static_cast<uint64_t>(h.tail), h.hash})
    PutLe64(*patch, v);

  std::unique_ptr<ZSTD_CCtx, FreeCCtx> c(ZSTD_createCCtx());
  if (!c) {
    *err = "zstd: out of memory";
    return false;
  }
  ZSTD_CCtx_setParameter(c.get(), ZSTD_c_compressionLevel, kLevel);
  // The window has to span prefix and rest together, or matches could not reach back to the start
  // of the prefix.
  ZSTD_CCtx_setParameter(c.get(), ZSTD_c_windowLog, WindowLog(rest.size() + prefix.size()));
  ZSTD_CCtx_setParameter(c.get(), ZSTD_c_enableLongDistanceMatching, 1);
  // ApplyPatchRest depends on this checksum to notice a wrong prefix, and on the content size
  // below to check the length before it decompresses.
  ZSTD_CCtx_setParameter(c.get(), ZSTD_c_checksumFlag, 1);
  ZSTD_CCtx_setParameter(c.get(), ZSTD_c_contentSizeFlag, 1);
  // zstd keeps a reference and no copy, so prefix must stay in place until ZSTD_compress2 is done.
  // The reference serves one frame.
  size_t done = ZSTD_CCtx_refPrefix(c.get(), prefix.data(), prefix.size());
  if (ZSTD_isError(done)) {
    *err = ZstdReason(done);
    return false;
  }
  const size_t start = patch->size();
  // Room for the worst case, cut back to the real length after compressing.
  patch->resize(start + ZSTD_compressBound(rest.size()));
  done = ZSTD_compress2(c.get(), patch->data() + start, patch->size() - start, rest.data(), rest.size());
  if (ZSTD_isError(done)) {
    *err = ZstdReason(done);
    return false;
  }
  patch->resize(start + done);
  return true;
}

bool ReadPatchHead(std::string_view patch, PatchHead* h) {
  if (patch.size() < kPatchHeadSize || patch.substr(0, kMagicSize) != std::string_view(kMagic, kMagicSize))
    return false;
  uint64_t v[6];
  for (int i = 0; i < 6; ++i) v[i] = GetLe64(patch.data() + kMagicSize + 8 * i);
  // Events are numbered from 1, so a base of 0 names none.
  if (v[0] == 0 || v[0] > static_cast<uint64_t>(kMaxEventNumber)) return false;
  // Checked before the casts, so the lengths fit a long, the sum below cannot overflow, and no
  // more than kMaxPatchedSize is set aside for a rebuilt version.
  for (int i = 1; i < 5; ++i)
    if (v[i] > static_cast<uint64_t>(kMaxPatchedSize)) return false;
  h->base = static_cast<long>(v[0]);
  h->base_size = static_cast<long>(v[1]);
  h->size = static_cast<long>(v[2]);
  h->head = static_cast<long>(v[3]);
  h->tail = static_cast<long>(v[4]);
  h->hash = v[5];
  // Keeps the lengths between head and tail from going below zero: size 100, base_size 90, head 60
  // and tail 40 is refused, as 100 is more than 90. h is already filled by then, so it counts only
  // on true.
  return h->head + h->tail <= std::min(h->size, h->base_size);
}

bool ApplyPatchRest(std::string_view patch, std::string_view prefix, PatchHead* h, std::string* rest,
                    std::string* err) {
  if (!ReadPatchHead(patch, h)) {
    *err = "not a patch";
    return false;
  }
  if (static_cast<long>(prefix.size()) != h->base_size - h->head - h->tail) {
    *err = "its base has " + std::to_string(static_cast<long>(prefix.size()) + h->head + h->tail) +
           " bytes, not " + std::to_string(h->base_size);
    return false;
  }
  const std::string_view frame = patch.substr(kPatchHeadSize);
  const size_t length = static_cast<size_t>(h->size - h->head - h->tail);
  const unsigned long long content = ZSTD_getFrameContentSize(frame.data(), frame.size());
  // zstd reports an unknown size or an error as a huge number, which fails these comparisons too.
  // The second one also refuses bytes after the end of the frame.
  if (content != length || ZSTD_findFrameCompressedSize(frame.data(), frame.size()) != frame.size()) {
    *err = "cut short or damaged";
    return false;
  }
  std::unique_ptr<ZSTD_DCtx, FreeDCtx> d(ZSTD_createDCtx());
  if (!d) {
    *err = "zstd: out of memory";
    return false;
  }
  ZSTD_DCtx_setParameter(d.get(), ZSTD_d_windowLogMax, kMaxWindowLog);
  // An error here stays in done, skips the decompression and is reported by the check after it.
  size_t done = ZSTD_DCtx_refPrefix(d.get(), prefix.data(), prefix.size());
  rest->resize(length);
  if (!ZSTD_isError(done)) done = ZSTD_decompressDCtx(d.get(), rest->data(), length, frame.data(), frame.size());
  if (ZSTD_isError(done) || done != length) {
    *err = ZSTD_isError(done) ? "damaged (" + ZstdReason(done) + ")" : "cut short or damaged";
    return false;
  }
  return true;
}

// bytes must not be the string that base views, because it is resized before the head and tail are
// copied out of base.
bool ApplyPatch(std::string_view patch, std::string_view base, std::string* bytes, std::string* err) {
  PatchHead h;
  if (!ReadPatchHead(patch, &h)) {
    *err = "not a patch";
    return false;
  }
  // Checked before the substr below, which takes head and tail off base and needs them to fit.
  if (static_cast<long>(base.size()) != h.base_size) {
    *err = "its base has " + std::to_string(base.size()) + " bytes, not " + std::to_string(h.base_size);
    return false;
  }
  const size_t head = static_cast<size_t>(h.head), tail = static_cast<size_t>(h.tail);
  std::string rest;
  if (!ApplyPatchRest(patch, base.substr(head, base.size() - head - tail), &h, &rest, err)) return false;
  bytes->resize(static_cast<size_t>(h.size));
  std::memcpy(bytes->data(), base.data(), head);
  std::memcpy(bytes->data() + head, rest.data(), rest.size());
  std::memcpy(bytes->data() + head + rest.size(), base.data() + base.size() - tail, tail);
  // The frame's checksum covers only the middle. This hash also catches a base of the right length
  // whose shared head or tail has changed. bytes is already filled when it fails.
  if (VersionHash(*bytes) != h.hash) {
    *err = "damaged, or its base is not the version it was made against";
    return false;
  }
  return true;
}
