// The entry line of find and of the import's dry run.
#include "cli/entry_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "data/money.h"
#include "data/year_read.h"
#include "platform/cp437.h"

namespace {

// Whether every byte is printable ASCII (' ' to '~'), eight at a time: a
// byte below ' ' or above '~' sets the high bit of its byte in the mark.
bool PrintableAscii(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, sizeof w);
    const uint64_t below = (w - kOnes * 0x20) & ~w & kHighs;
    const uint64_t above = ((w & ~kHighs) + kOnes * (0x7F - 0x7E)) | w;
    if ((below | (above & kHighs)) != 0) return false;
  }
  for (; i < text.size(); ++i)
    if (text[i] < 0x20 || text[i] > 0x7E) return false;
  return true;
}

// The amount as FormatPicture(value, 14, true) pictures it, into out (14
// bytes): the cents rounded half away from zero, commas between thousands,
// a minus sign when below zero, right-aligned. False, with nothing written,
// when the picture is wider than that (FormatPicture then marks it).
bool AmountPictureInto(char* out, Money value) {
  constexpr int kWidth = 14;
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const uint64_t cents = (magnitude + 50) / 100;
  char text[40];
  int n = 0;  // text holds the picture backwards
  text[n++] = static_cast<char>('0' + cents % 10);
  text[n++] = static_cast<char>('0' + cents / 10 % 10);
  text[n++] = '.';
  uint64_t whole = cents / 100;
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) text[n++] = ',';
    text[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
    ++digits;
  } while (whole > 0);
  if (value < 0) text[n++] = '-';
  if (n > kWidth) return false;
  std::memset(out, ' ', static_cast<size_t>(kWidth - n));
  for (int i = kWidth - n; i < kWidth; ++i) out[i] = text[--n];
  return true;
}

}  // namespace

std::string EntryLine(const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                      const std::string& currency) {
  std::string line;
  AppendEntryLine(&line, e, categories, currency);
  return line;
}

void AppendEntryLine(std::string* out, const EntryRecord& e, const std::vector<CategoryRecord>& categories,
                     const std::string& currency) {
  // The line in CP437 first; most lines are plain ASCII, the same in
  // UTF-8, and only the others are converted.
  const size_t start = out->size();
  const CategoryRecord* c = FindCategory(categories, e.category);
  char picture[14];
  const bool fits = AmountPictureInto(picture, GetAmount(e));
  const std::string amount = fits ? std::string(picture, sizeof picture) : FormatPicture(GetAmount(e), 14, true);
  const std::string_view note(e.note, sizeof e.note);
  const std::string_view kept = note.substr(0, note.find_last_not_of(' ') + 1);
  out->resize(start + sizeof e.date + 2 + sizeof e.category + 2 + sizeof c->name + 1 + currency.size() +
              amount.size() + 2 + kept.size());
  char* at = out->data() + start;
  const auto put = [&at](const char* bytes, size_t n) {
    std::memcpy(at, bytes, n);
    at += n;
  };
  put(e.date, sizeof e.date);
  put("  ", 2);
  put(e.category, sizeof e.category);
  put("  ", 2);
  if (c)
    put(c->name, sizeof c->name);
  else
    at = std::fill_n(at, sizeof c->name, ' ');
  put(" ", 1);
  put(currency.data(), currency.size());
  put(amount.data(), amount.size());
  put("  ", 2);
  put(kept.data(), kept.size());
  if (PrintableAscii(std::string_view(*out).substr(start))) return;
  const std::string cp437 = out->substr(start);
  out->resize(start);
  AppendCp437AsUtf8(out, cp437);
}
