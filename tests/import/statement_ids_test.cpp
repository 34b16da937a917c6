// The index of imported bank ids: written and read back exactly, ids and
// account names of any bytes kept, and every file that is not exactly such
// an index refused with its line.
#include <gtest/gtest.h>

#include <limits>

#include "import/statement_ids.h"
#include "support/test_program.h"

namespace {

TEST(StatementIds, AnIndexReadsBackAsItWasWrittenWhateverItsIdsHold) {
  BankIdIndex index;
  // The id mixes bytes that would break a space-separated line with bytes outside ASCII; each is
  // written as % and two hex digits, so the space becomes %20, the percent %25 and the newline
  // %0A.
  const std::string id = "A 1%\n\xC3\xA9";
  EXPECT_TRUE(AddToIndex(index, "DE02 1203", id, {{2026, 1, 5}, -123400}));
  // A row is known by account, id, day and amount together: the exact repeat adds nothing and
  // gives false, while the same id a day later is a new row.
  EXPECT_FALSE(AddToIndex(index, "DE02 1203", id, {{2026, 1, 5}, -123400}));
  EXPECT_TRUE(AddToIndex(index, "DE02 1203", id, {{2026, 1, 6}, -123400}));
  // An empty account name is written as a lone %, so its line keeps a second field. The smallest
  // amount has no positive counterpart in Money, so negating it on the way out or in would
  // overflow.
  EXPECT_TRUE(AddToIndex(index, "", "X", {{1, 1, 1}, std::numeric_limits<Money>::min()}));
  index.accounts["DE02 1203"].last_balance = StatementBalance{29875500, StatementDate{2026, 1, 31}};
  index.accounts["other"].last_balance = StatementBalance{-1, std::nullopt};
  const std::string bytes = BankIdIndexBytes(index);
  // Accounts come out sorted by name, not in the order added, with the balance ahead of the ids; a
  // balance without a day has - in its place.
  EXPECT_EQ(bytes,
            "ledgerwise bank ids 1\n"
            "account %\n"
            "id 0001-01-01 -9223372036854775808 X\n"
            "account DE02%201203\n"
            "balance 2026-01-31 29875500\n"
            "id 2026-01-05 -123400 A%201%25%0A%C3%A9\n"
            "id 2026-01-06 -123400 A%201%25%0A%C3%A9\n"
            "account other\n"
            "balance - -1\n");
  BankIdIndex back;
  std::string err;
  ASSERT_TRUE(ParseBankIdIndex(bytes, &back, &err)) << err;
  EXPECT_EQ(BankIdIndexBytes(back), bytes);
  EXPECT_TRUE(IndexHolds(back, "DE02 1203", id, {{2026, 1, 6}, -123400}));
  EXPECT_FALSE(IndexHolds(back, "DE02 1203", id, {{2026, 1, 7}, -123400}));
  // True needs the id to be in the account under another day or amount; an id the account lacks
  // gives false.
  EXPECT_TRUE(IdHeldOtherwise(back, "DE02 1203", id, {{2026, 1, 7}, -123400}));
  EXPECT_FALSE(IdHeldOtherwise(back, "DE02 1203", "new", {{2026, 1, 7}, -123400}));
}

TEST(StatementIds, AFileThatIsNotExactlyAnIndexIsRefusedWithItsLine) {
  const std::string head = "ledgerwise bank ids 1\n";
  const struct {
    std::string bytes, err;
  } cases[] = {
      {"", "line 0: the file is empty"},
      {"ledgerwise bank ids 2\n", "line 1: not an index of bank ids of this version"},
      {head + "account A\nid 2026-01-05 -1 X", "line 3: the line has no end (the file is cut)"},
      {head + "id 2026-01-05 -1 X\n", "line 2: not a line of the index"},
      {head + "account A\nid 2026-02-30 -1 X\n", "line 3: a bad day"},
      {head + "account A\nid 2026-01-05 +1 X\n", "line 3: a bad amount"},
      {head + "account A\nid 2026-01-05 99999999999999999999 X\n", "line 3: a bad amount"},
      {head + "account A\nid 2026-01-05 -1 X%4\n", "line 3: a bad id"},
      {head + "account A\nid 2026-01-05 -1 X%zz\n", "line 3: a bad id"},
      {head + "account A\nid 2026-01-05  -1 X\n", "line 3: not a line of the index"},
      {head + "account A\nid 2026-01-05 -1 X\nid 2026-01-05 -1 X\n", "line 4: the row is there twice"},
      {head + "account A\naccount A\n", "line 3: the account is named twice"},
      {head + "account A\nbalance - 1\nbalance - 2\n", "line 4: a second balance of the account"},
      {head + "account A\nid 2026-01-05 -1 X \n", "line 3: not a line of the index"},
      {head + "account A\r\n", "line 2: a bad account name"},
  };
  for (const auto& c : cases) {
    BankIdIndex index;
    std::string err;
    EXPECT_FALSE(ParseBankIdIndex(c.bytes, &index, &err)) << c.bytes;
    EXPECT_EQ(err, "BANKIDS.DAT " + c.err) << c.bytes;
    EXPECT_TRUE(index.accounts.empty());
  }
}

TEST(StatementIds, TheFileIsReadOnlyWhenItIsAnIndexOfBoundedSize) {
  TestProgram t;
  BankIdIndex index;
  std::string err;
  EXPECT_TRUE(ReadBankIdIndex(t.dir.path, &index, &err)) << "no file is an empty index";
  EXPECT_TRUE(index.accounts.empty());
  t.WriteBytes("BANKIDS.DAT", "ledgerwise bank ids 1\naccount A\nid 2026-01-05 -1 X\n");
  ASSERT_TRUE(ReadBankIdIndex(t.dir.path, &index, &err)) << err;
  EXPECT_TRUE(IndexHolds(index, "A", "X", {{2026, 1, 5}, -1}));
  t.WriteBytes("BANKIDS.DAT", "ledgerwise bank ids 1\n" + std::string(kMaxBankIdBytes, '#'));
  EXPECT_FALSE(ReadBankIdIndex(t.dir.path, &index, &err));
  EXPECT_EQ(err, "BANKIDS.DAT is larger than 16 MB: not an index this program wrote");
}

}  // namespace
