/*
 * Checks a streaming SHA-256 against known digests, then its two implementations against each
 * other. Known messages are hashed in one call and again in pieces, through both ways. The second
 * test needs no known digests, since it compares the two ways on growing messages, and it is
 * skipped where the CPU lacks the instructions.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/history/sha256.h"

TEST(HistorySha256, GivesTheStandardDigestsWholeAndInPieces) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [bytes, digest] : cases) {
    EXPECT_EQ(Sha256Hex(bytes), digest) << bytes.size() << " bytes";
    // Pieces of every length around the 64-byte block, hashed both ways:
    // with the CPU's SHA instructions where it has them, and portably.
    for (const Sha256Way way : {Sha256Way::kFastest, Sha256Way::kPortable}) {
      // Pieces of 55 or 63 bytes leave a partly filled block between calls, and 65 spills one byte
      // into the next. The empty message never enters the inner loop, so its digest is taken
      // without an Add.
      for (size_t piece : {1u, 55u, 63u, 64u, 65u, 1000u}) {
        Sha256 h(way);
        for (size_t at = 0; at < bytes.size(); at += piece) h.Add(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(h.HexDigest(), digest) << bytes.size() << " bytes in pieces of " << piece
                                         << (way == Sha256Way::kPortable ? ", portably" : "");
      }
    }
  }
}

TEST(HistorySha256, TheInstructionsAndThePortableCodeAgreeOnEveryLength) {
  if (!Sha256InstructionsAvailable()) GTEST_SKIP() << "this CPU has no SHA instructions";
  std::string bytes;
  for (size_t n = 0; n < 300; ++n) {
    Sha256 fast(Sha256Way::kFastest), portable(Sha256Way::kPortable);
    fast.Add(bytes);
    portable.Add(bytes);
    ASSERT_EQ(fast.HexDigest(), portable.HexDigest()) << n << " bytes";
    // Appended after the comparison, so round n hashes n bytes, 0 to 299.
    bytes += static_cast<char>(n * 131 + 7);
  }
}
