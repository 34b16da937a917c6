// Running the programs that read what the command line writes (hledger,
// ledger, bean-check, a browser) from a test: whether one is installed,
// and its exit status, standard output and standard error; the value of an
// amount they print, and the account balances of their balance reports.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "data/money.h"
#include "data/records.h"

struct ToolRun {
  int status = -1;  // the exit status; -1 when it could not be started
  std::string out;
  std::string err;
};

/// Runs a shell command line, its standard error into a file of dir.
inline ToolRun RunTool(const std::string& command, const std::string& dir) {
  ToolRun r;
  const std::string err_file = dir + "/tool-stderr.txt";
  FILE* pipe = ::popen((command + " 2>'" + err_file + "'").c_str(), "r");
  if (!pipe) return r;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) r.out.append(chunk, n);
  const int status = ::pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err_file);
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

/// True when the program is on PATH.
inline bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

/// Writes text as the whole content of a file.
inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

/// The value of an amount text with any commodity, commas and quotes around it.
inline Money ValueOf(const std::string& text) {
  std::string digits;
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') digits += c;
  return ParseMoney(digits).value_or(-1);
}

/// The fields of one line split at sep. A field that starts with a double
/// quote (after blanks) runs to the closing one and may hold sep; a doubled
/// quote inside it is one quote. Quotes elsewhere are the field's own.
inline std::vector<std::string> ToolFields(const std::string& line, char sep) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"' && quoted) {
      quoted = false;
    } else if (c == '"' && fields.back().find_first_not_of(' ') == std::string::npos) {
      fields.back().clear();  // blanks before the opening quote
      quoted = true;
    } else if (c == sep && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

/// Whether accounts whose balance is zero are kept in the result.
enum class ZeroBalances { kKept, kLeftOut };

/// The balances of a tool's report of lines "account<sep>amount" (hledger
/// and bean-query CSV, ledger with a tab-separated format): blanks around
/// either field and quotes around it allowed, lines of another shape and the
/// CSV heading skipped.
inline std::map<std::string, Money> Balances(const std::string& text, char sep, ZeroBalances zeros) {
  std::map<std::string, Money> balances;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> fields = ToolFields(line, sep);
    if (fields.size() != 2) continue;
    const std::string account = Trim(fields[0]);
    if (account.empty() || account == "account") continue;
    const Money value = ValueOf(fields[1]);
    if (value != 0 || zeros == ZeroBalances::kKept) balances[account] = value;
  }
  return balances;
}
