/*
 * Checks the patches that store an older version of a file as its difference from a newer one,
 * working purely on strings in memory. Year makes repeatable record data, MakePatch turns an older
 * and a newer version into a patch, and applying that patch to the newer one must give the older
 * back byte for byte. The patch's head carries the base's number, both sizes and the older
 * version's hash, and these are compared with the inputs. Damaged patches and wrong bases must
 * fail with a message, and the hash must not depend on how its input is cut up.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/history/history_patch.h"
#include "data/records.h"

namespace {

/// n entry records of a year, each one different.
std::string Year(int n, int seed = 1996) {
  // A fixed seed gives the same bytes on each call, so Year(300, 1) and Year(300, 2) differ from
  // each other in the same way on every run.
  std::mt19937 rng(static_cast<unsigned>(seed));
  std::string bytes;
  char date[9];
  for (int i = 0; i < n; ++i) {
    std::snprintf(date, sizeof date, "%02d-%02d-96", static_cast<int>(rng() % 12 + 1), static_cast<int>(rng() % 28 + 1));
    const EntryRecord e = MakeEntry(date, "AB", -1000 * (i + 1), "entry " + std::to_string(i));
    bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
  }
  return bytes;
}

std::string Rebuilt(const std::string& patch, const std::string& base) {
  std::string bytes, err;
  EXPECT_TRUE(ApplyPatch(patch, base, &bytes, &err)) << err;
  return bytes;
}

}  // namespace

TEST(HistoryPatch, RebuildsTheOlderVersionFromTheNewerAndCostsWhatChanged) {
  const std::string year = Year(32767);
  const std::string record = year.substr(58 * 5, 58);
  std::string reversed;
  // Walks back from the end one record at a time; the size is a multiple of 58, so i reaches
  // exactly 0 and the first record is taken last.
  for (size_t i = year.size(); i >= 58; i -= 58) reversed += year.substr(i - 58, 58);
  struct Case {
    const char* what;
    std::string older, newer;
    size_t most;  // bytes the patch may take
  };
  // The year is 32767 * 58 = 1900486 bytes. An insertion at record 16000 shifts everything behind
  // it by 58 bytes, so 300 bytes suffice only if the patch finds the shifted part again. With an
  // empty base nothing can be reused, hence the bound of 2000000.
  const std::vector<Case> cases = {
      {"an entry inserted", year, year.substr(0, 58 * 16000) + record + year.substr(58 * 16000), 300},
      {"an entry removed", year, year.substr(0, 58 * 100) + year.substr(58 * 101), 300},
      {"an entry edited", year, year.substr(0, 58 * 7) + record + year.substr(58 * 8), 300},
      {"the first and the last changed", year, record + year.substr(58, year.size() - 116) + record, 400000},
      {"nothing changed", year, year, 200},
      {"from nothing", "", year, 200},
      {"to nothing", year, "", 2000000},
      {"both empty", "", "", 200},
      {"reversed", year, reversed, 1000000},
      {"a different year", Year(300, 1), Year(300, 2), 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string patch, err;
    ASSERT_TRUE(MakePatch(c.older, c.newer, 7, &patch, &err)) << err;
    EXPECT_LE(patch.size(), c.most);
    // This limit is worked out from the older size alone, so it has to hold however little the two
    // versions share.
    EXPECT_LE(patch.size(), MostPatchBytes(static_cast<long>(c.older.size())));
    PatchHead head;
    ASSERT_TRUE(ReadPatchHead(patch, &head));
    EXPECT_EQ(head.base, 7);
    EXPECT_EQ(head.size, static_cast<long>(c.older.size()));
    EXPECT_EQ(head.base_size, static_cast<long>(c.newer.size()));
    EXPECT_EQ(head.hash, VersionHash(c.older));
    EXPECT_TRUE(Rebuilt(patch, c.newer) == c.older);
  }
}

TEST(HistoryPatch, ADamagedPatchOrAnotherBaseIsRefused) {
  const std::string older = Year(2000);
  std::string newer = older;
  // One record replaces one record, so both versions stay 116000 bytes long and differ only from
  // byte 58000 on.
  newer.replace(58 * 1000, 58, Year(1, 5));
  std::string patch, err;
  ASSERT_TRUE(MakePatch(older, newer, 3, &patch, &err)) << err;

  std::string other_base = newer;
  other_base[10] ^= 1;  // in the part both share: only the hash can tell
  std::string flipped = patch;
  flipped[flipped.size() - 6] ^= 0x20;
  std::string bad_magic = patch;
  bad_magic[0] = 'X';
  std::string long_claim = patch;
  long_claim[24 + 7] = 0x7f;  // the size it rebuilds: far beyond any version
  const std::pair<const char*, std::pair<std::string, std::string>> cases[] = {
      {"cut short", {patch.substr(0, patch.size() - 3), newer}},
      {"cut in the head", {patch.substr(0, 20), newer}},
      {"a byte changed", {flipped, newer}},
      {"with more after it", {patch + "x", newer}},
      {"not a patch", {bad_magic, newer}},
      {"a size beyond bound", {long_claim, newer}},
      {"another base", {patch, other_base}},
      {"a base of another length", {patch, newer.substr(1)}},
  };
  for (const auto& [what, c] : cases) {
    SCOPED_TRACE(what);
    std::string bytes;
    // Without this, the message of the case before would satisfy the check for a non-empty error.
    err.clear();
    EXPECT_FALSE(ApplyPatch(c.first, c.second, &bytes, &err));
    EXPECT_FALSE(err.empty());
  }
}

TEST(HistoryPatch, TheHashOfPiecesIsTheHashOfTheWhole) {
  const std::string bytes = Year(100);
  // The 5800 bytes are cut just below, at and just above 32, and mostly leave a shorter last
  // piece: 33 gives 175 whole pieces and one of 25.
  for (size_t piece : {1u, 5u, 31u, 32u, 33u, 4096u}) {
    VersionHasher hasher;
    for (size_t at = 0; at < bytes.size(); at += piece) hasher.Add(std::string_view(bytes).substr(at, piece));
    EXPECT_EQ(hasher.Hash(), VersionHash(bytes)) << piece;
  }
  std::string changed = bytes;
  changed[bytes.size() - 1] ^= 1;
  EXPECT_NE(VersionHash(changed), VersionHash(bytes));
  // A trailing zero byte must count, so inputs that differ only in length by such a byte hash
  // differently.
  EXPECT_NE(VersionHash(bytes + std::string(1, '\0')), VersionHash(bytes));
}
