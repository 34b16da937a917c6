// The index of bank ids on any input: it reads or refuses with the file's
// name and a line, never reads half an index, and what it reads is written
// back as an index that reads the same.
#include "fuzz/support.h"
#include "import/statement_ids.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  BankIdIndex index;
  std::string err;
  if (!ParseBankIdIndex(input, &index, &err)) {
    if (err.rfind("BANKIDS.DAT line ", 0) != 0) Finding("a refusal without the file and line: " + err);
    if (!index.accounts.empty()) Finding("a refused index left accounts behind");
    return 0;
  }
  const std::string bytes = BankIdIndexBytes(index);
  BankIdIndex back;
  if (!ParseBankIdIndex(bytes, &back, &err)) Finding("an index written from a read one is refused: " + err);
  if (BankIdIndexBytes(back) != bytes) Finding("an index does not read back as written");
  for (const auto& [account, ids] : index.accounts)
    for (const auto& [id, rows] : ids.ids)
      for (const KnownRow& row : rows)
        if (!IndexHolds(back, account, id, row)) Finding("a row lost on the way back");
  return 0;
}
