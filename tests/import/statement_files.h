// The statements written for the reader tests, by name.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline std::string StatementPath(const std::string& name) {
  return std::string(LEDGERWISE_SOURCE_DIR) + "/tests/import/statements/" + name;
}

inline std::string StatementBytes(const std::string& name) {
  std::ifstream in(StatementPath(name), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}
