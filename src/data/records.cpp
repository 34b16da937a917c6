// The records' amounts as little-endian bytes, the records to and from the
// bytes of their files, record builders and blank trimming.
#include "data/records.h"

#include <algorithm>

#include "platform/files.h"

namespace {

template <typename Record>
std::vector<Record> RecordsOf(std::string_view bytes) {
  // With 58-byte entries, 87 bytes are 1.5 records and count as 2, the second one half filled; 145
  // bytes are 2.5 and also count as 2, so the last 29 bytes are dropped.
  const long count = RecordsInLength(static_cast<long>(bytes.size()), sizeof(Record));
  // The records start zeroed, so a short last record reads zero-padded.
  std::vector<Record> records(static_cast<size_t>(count));
  // The smaller length bounds the copy on both sides: a short tail is not read past the input, and
  // surplus input is not written past the records.
  if (count > 0)
    std::memcpy(records.data(), bytes.data(), std::min(bytes.size(), records.size() * sizeof(Record)));
  return records;
}

// The view points into r and is good only while r lives. The record types hold nothing but
// byte-sized fields, so no padding gets between them in the file.
template <typename Record>
std::string_view BytesOf(const Record& r) {
  return std::string_view(reinterpret_cast<const char*>(&r), sizeof r);
}

template <typename Record>
std::string_view AllBytesOf(const std::vector<Record>& records) {
  return std::string_view(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
}

}  // namespace

std::vector<EntryRecord> EntryRecordsOf(std::string_view bytes) { return RecordsOf<EntryRecord>(bytes); }

std::vector<CategoryRecord> CategoryRecordsOf(std::string_view bytes) {
  return RecordsOf<CategoryRecord>(bytes);
}

std::string_view RecordBytes(const EntryRecord& e) { return BytesOf(e); }
std::string_view RecordBytes(const CategoryRecord& c) { return BytesOf(c); }

std::string FileBytes(const std::vector<EntryRecord>& entries) { return std::string(AllBytesOf(entries)); }
std::string FileBytes(const std::vector<CategoryRecord>& categories) { return std::string(AllBytesOf(categories)); }
std::string_view RecordsBytes(const std::vector<EntryRecord>& entries) { return AllBytesOf(entries); }

CategoryRecord MakeCategory(std::string_view code, std::string_view name) {
  CategoryRecord c{};
  SetField(c.code, code);
  SetField(c.name, name);
  return c;
}

std::string Trim(std::string_view text) { return std::string(TrimmedView(text)); }

// Only the space counts as a blank here; a tab at the end stays.
std::string TrimRight(std::string_view text) {
  size_t e = text.find_last_not_of(' ');
  if (e == std::string_view::npos) return "";
  return std::string(text.substr(0, e + 1));
}
