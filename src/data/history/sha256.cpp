// SHA-256 after FIPS 180-4: 64-byte blocks, 64 rounds each.
#include "data/history/sha256.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

// Computes SHA-256 over data that arrives in pieces of any size. Add gathers odd bytes in block
// until it has 64, and CompressBlocks folds whole blocks into state, with the CPU's SHA
// instructions or with plain arithmetic; both ways give the same state. HexDigest sends the
// padding through Add and then prints state, which ends the use of that object: more data or a
// second digest would build on the padding.
constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must lie between 1 and 31, since shifting a 32-bit value by 32 is undefined; the callers pass
// constants from 2 to 25.
uint32_t Rotate(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void Compress(uint32_t state[8], const unsigned char* p) {
  uint32_t w[64];
  // Puts the words together byte by byte, first byte highest, so bytes 1, 2, 3, 4 give 0x01020304
  // whatever the machine's byte order and the alignment of p.
  for (int i = 0; i < 16; ++i)
    w[i] = static_cast<uint32_t>(p[4 * i]) << 24 | static_cast<uint32_t>(p[4 * i + 1]) << 16 |
           static_cast<uint32_t>(p[4 * i + 2]) << 8 | static_cast<uint32_t>(p[4 * i + 3]);
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 = h + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    const uint32_t t2 = (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The state from before the block is added back in, and the sums wrap at 32 bits as the
  // algorithm wants. The working copies above exist so that the old values are still here.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define LEDGERWISE_SHA_INSTRUCTIONS 1

// The same rounds with the SHA extensions: the state is held as ABEF and
// CDGH, two rounds an instruction, and the message schedule four words at a
// time.
__attribute__((target("sha,sse4.1,ssse3"))) void CompressWithInstructions(uint32_t state[8],
                                                                          const unsigned char* p,
                                                                          size_t blocks) {
  // Reverses the bytes within each of the four words, as the shift in Compress does for one word.
  const __m128i big_endian = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  // The variables name their words from the highest lane down, so a load of a, b, c, d reads
  // "dcba". The shuffles bring the two halves into the order that the round instruction takes.
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; blocks > 0; --blocks, p += 64) {
    const __m128i abef_before = abef, cdgh_before = cdgh;
    __m128i w[4];  // the schedule's words of the last four groups of four rounds
    for (int g = 0; g < 16; ++g) {
      // The slot still holds the words from 16 places back, which the schedule needs as input, and
      // is then overwritten with the new four.
      __m128i& m = w[g % 4];
      if (g < 4) {
        m = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * g)), big_endian);
      } else {
        // The align picks the words 7 to 4 places back, which straddle the last two groups.
        const __m128i sum = _mm_add_epi32(_mm_sha256msg1_epu32(m, w[(g - 3) % 4]),
                                          _mm_alignr_epi8(w[(g - 1) % 4], w[(g - 2) % 4], 4));
        m = _mm_sha256msg2_epu32(sum, w[(g - 1) % 4]);
      }
      const __m128i wk = _mm_add_epi32(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound + 4 * g)));
      // Each instruction does two rounds and returns the new ABEF, while the old ABEF serves as
      // the new CDGH. The variables therefore swap roles after the first call and are back in
      // place after the second.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
      // 0x0E moves the upper two sums down, because the instruction uses only the lower two.
      abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0E));
    }
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }
  // Undoes the rearrangement from the start, so that state is left in the same order as Compress
  // leaves it.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), hgfe);
}
#endif

// Set instructions only after Sha256InstructionsAvailable has said yes; on another CPU they would
// stop the program. With 0 blocks nothing is read or changed.
void CompressBlocks(bool instructions, uint32_t state[8], const unsigned char* p, size_t blocks) {
#ifdef LEDGERWISE_SHA_INSTRUCTIONS
  if (instructions) {
    CompressWithInstructions(state, p, blocks);
    return;
  }
#else
  (void)instructions;
#endif
  for (; blocks > 0; --blocks, p += 64) Compress(state, p);
}

}  // namespace

bool Sha256InstructionsAvailable() {
#ifdef LEDGERWISE_SHA_INSTRUCTIONS
  // CPUID leaf 7: SHA is bit 29 of EBX; leaf 1: SSSE3 is bit 9 and SSE4.1
  // bit 19 of ECX. Asked once: the CPU does not change while the program runs.
  static const bool available = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & (1u << 9)) || !(c & (1u << 19))) return false;
    // The helper returns 0 when the CPU doesn't have this leaf, which counts as no support.
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b & (1u << 29)) != 0;
  }();
  return available;
#else
  return false;
#endif
}

Sha256::Sha256(Sha256Way way)
    : state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19},
      block{},
      instructions(way == Sha256Way::kFastest && Sha256InstructionsAvailable()) {}

// With 60 bytes waiting and a piece of 100, 4 bytes complete the block, the next 64 are hashed
// straight from the piece, and 32 wait for the next call. Between calls filled stays below 64.
void Sha256::Add(std::string_view piece) {
  length += piece.size();
  const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
  size_t left = piece.size();
  if (filled > 0) {
    const size_t n = std::min(left, sizeof block - filled);
    std::memcpy(block + filled, p, n);
    filled += n;
    p += n;
    left -= n;
    // The piece was too short to complete the block; going on would overwrite the waiting bytes
    // from the start.
    if (filled < sizeof block) return;
    CompressBlocks(instructions, state, block, 1);
    filled = 0;
  }
  const size_t whole = left / sizeof block;
  CompressBlocks(instructions, state, p, whole);
  p += whole * sizeof block;
  left -= whole * sizeof block;
  std::memcpy(block, p, left);
  filled = left;
}

std::string Sha256::HexDigest() {
  // Taken before the padding goes through Add, which raises length.
  const uint64_t bits = length * 8;
  unsigned char pad[72] = {0x80};
  // Counts the 0x80 byte too and leaves 8 bytes for the length. With 3 bytes waiting it is 53, and
  // 3 + 53 + 8 fills one block; with 60 it is 60, and the total of 128 fills two. The longest
  // case, 56 waiting, needs 64 + 8 = 72 bytes, the size of pad.
  const size_t zeros = (filled < 56 ? 56 : 120) - filled;
  for (int i = 0; i < 8; ++i) pad[zeros + static_cast<size_t>(i)] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  Add(std::string_view(reinterpret_cast<const char*>(pad), zeros + 8));
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  // Eight words of eight digits each make 64 lower-case characters, highest digit first, the
  // length that ReadJournal cuts out of a line.
  for (uint32_t word : state)
    for (int shift = 28; shift >= 0; shift -= 4) hex += kHex[(word >> shift) & 0xf];
  return hex;
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 h;
  h.Add(bytes);
  return h.HexDigest();
}
