// SHA-256 (FIPS 180-4), which the history notes for every version it keeps,
// so that a version damaged, cut or swapped on disk is never put back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// How the blocks are hashed: with the CPU's SHA instructions where it has
/// them (x86-64 SHA extensions, checked when the program runs), else in
/// portable code; or in portable code always.
enum class Sha256Way { kFastest, kPortable };

/// Whether this CPU has the SHA instructions that kFastest then uses.
bool Sha256InstructionsAvailable();

/// SHA-256 of bytes given in pieces, in their order.
struct Sha256 {
  explicit Sha256(Sha256Way way = Sha256Way::kFastest);
  void Add(std::string_view piece);
  /// The digest as 64 lower-case hex digits; the hasher is spent after it.
  std::string HexDigest();

  uint32_t state[8];
  uint64_t length = 0;       // bytes added
  unsigned char block[64];   // the block not yet whole
  size_t filled = 0;         // bytes of it
  bool instructions = false;  // the CPU's SHA instructions hash the blocks
};

/// The SHA-256 of bytes, as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);
