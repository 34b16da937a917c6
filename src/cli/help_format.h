// The layout of every help text of the command line: CLI11's formatter set
// to a terminal of 80 columns and to plain words (commands and arguments
// by those names, no library labels such as REQUIRED or Excludes:, no
// validator names after a value's name).
#pragma once

#include <memory>
#include <string>

#include <CLI/CLI.hpp>

/// The widest line of a help text.
constexpr size_t kHelpWidth = 80;

/// The formatter for the top command line; the commands take it over when
/// they are added after it is set.
std::shared_ptr<CLI::Formatter> HelpFormatter();

/// text broken between words into lines of at most width columns (a word
/// longer than that stands alone), every line but the first after indent
/// blanks; line ends in text are kept.
std::string WrapText(const std::string& text, size_t indent, size_t width = kHelpWidth);
