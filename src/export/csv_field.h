// One CSV field as every CSV output writes it.
#pragma once

#include <string>

/// A CSV field (RFC 4180): a text with a comma, a quote or a line end is
/// quoted, its quotes doubled.
std::string CsvField(const std::string& text);
