// The fixed-layout records of the data files: EntryRecord (58 bytes) and
// CategoryRecord (18 bytes) of the year files, and the one SettingsRecord
// (640 bytes) of PERSONAL.DAT. Text fields are CP437, blank-padded and cut at
// their width; integers are little-endian and kept as bytes so that every
// field sits at its file offset.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "data/money.h"

struct EntryRecord {
  char date[8];        // MM-DD-YY
  char category[2];    // category code
  uint8_t amount[8];   // Money, signed 64-bit little-endian
  char note[40];
};
static_assert(sizeof(EntryRecord) == 58);

struct CategoryRecord {
  char code[2];
  char name[16];
};
static_assert(sizeof(CategoryRecord) == 18);

struct ReminderSlot {
  char date[10];  // MM-DD-YYYY as typed
  char text[40];
};
static_assert(sizeof(ReminderSlot) == 50);

struct SettingsRecord {
  char user_name[28];
  uint8_t reserved1[3];
  uint8_t passcode[2];       // int16; 0 = no passcode
  char shared_data_path[30];
  char scratch_path[30];
  uint8_t reserved2[1];
  char currency[1];
  uint8_t reserved3[1];
  uint8_t colors[32];        // 16 x int16: the ColorTable
  ReminderSlot reminders[10];
  uint8_t reminder_mode[2];  // int16: 0 Always, 1 Never, 2 On New Month
  char last_run[10];         // MM-DD-YYYY
};
static_assert(sizeof(SettingsRecord) == 640);
static_assert(offsetof(SettingsRecord, passcode) == 31);
static_assert(offsetof(SettingsRecord, shared_data_path) == 33);
static_assert(offsetof(SettingsRecord, scratch_path) == 63);
static_assert(offsetof(SettingsRecord, currency) == 94);
static_assert(offsetof(SettingsRecord, colors) == 96);
static_assert(offsetof(SettingsRecord, reminders) == 128);
static_assert(offsetof(SettingsRecord, reminder_mode) == 628);
static_assert(offsetof(SettingsRecord, last_run) == 630);

constexpr int kEntryLength = 58;
constexpr int kCategoryLength = 18;
constexpr int kSettingsLength = 640;

/// A text field at its full width, trailing blanks included.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, N);
}

/// Stores text left-aligned, blank-padded, cut at the field's width.
template <size_t N>
void SetField(char (&field)[N], std::string_view text) {
  if (text.size() >= N) {  // a whole field's text, copied at a size known here
    std::memcpy(field, text.data(), N);
    return;
  }
  std::memcpy(field, text.data(), text.size());
  std::memset(field + text.size(), ' ', N - text.size());
}

inline int16_t GetInt16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline void SetInt16(uint8_t* p, int value) {
  auto v = static_cast<uint16_t>(value);
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

/// The amount of an entry, little-endian in the record. Inline, as one
/// load: every report reads it once per entry.
inline Money GetAmount(const EntryRecord& e) {
  uint64_t v;
  std::memcpy(&v, e.amount, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return static_cast<Money>(v);
}
inline void SetAmount(EntryRecord& e, Money amount) {
  auto v = static_cast<uint64_t>(amount);
  for (int i = 0; i < 8; ++i) {
    e.amount[i] = static_cast<uint8_t>(v & 0xFF);
    v >>= 8;
  }
}

/// The records that a record file's bytes hold, counted as RecordCount counts
/// them (the length divided by the record length, halves to even): a partial
/// last record reads zero-padded, bytes past the last counted record are
/// left out.
std::vector<EntryRecord> EntryRecordsOf(std::string_view bytes);
std::vector<CategoryRecord> CategoryRecordsOf(std::string_view bytes);

/// A record's bytes as its file holds them.
std::string_view RecordBytes(const EntryRecord& e);
std::string_view RecordBytes(const CategoryRecord& c);

/// Records as the whole content of their file, record 1 first.
std::string FileBytes(const std::vector<EntryRecord>& entries);
std::string FileBytes(const std::vector<CategoryRecord>& categories);
/// The same bytes where the records stand, good while they do.
std::string_view RecordsBytes(const std::vector<EntryRecord>& entries);

/// An entry with every field set (texts padded or cut). Inline: an import
/// makes one for every row of a statement.
inline EntryRecord MakeEntry(std::string_view date, std::string_view code, Money amount, std::string_view note) {
  EntryRecord e;
  SetField(e.date, date);
  SetField(e.category, code);
  SetAmount(e, amount);
  SetField(e.note, note);
  return e;
}
CategoryRecord MakeCategory(std::string_view code, std::string_view name);

/// Leading and trailing blanks removed.
std::string Trim(std::string_view text);
/// The same, as a view into text.
inline std::string_view TrimmedView(std::string_view text) {
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}
/// Trailing blanks removed.
std::string TrimRight(std::string_view text);
