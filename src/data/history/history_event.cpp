// Which files the history keeps, and how an event's time is shown.
#include "data/history/history_event.h"

#include <ctime>

#include "platform/ascii_case.h"

std::string HistoryName(const std::string& file_name) {
  const std::string name = UpperAsciiText(file_name);
  if (name == "PERSONAL.DAT" || name == kBankIdIndexFile) return name;
  size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  if (digits == 0) return "";
  const std::string rest = name.substr(digits);
  return rest == "BKL.DAT" || rest == "CATS.DAT" ? name : "";
}

std::string HistoryTime(int64_t time) {
  std::time_t t = static_cast<std::time_t>(time);
  struct tm local;
  char text[32];
  if (localtime_r(&t, &local) == nullptr) return "(time unknown)";  // a crafted journal line
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}
