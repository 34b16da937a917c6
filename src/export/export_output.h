// The text of an export as it is written: appended piece by piece to one
// buffer, which goes to the stream whenever it has grown past a chunk, so
// that an export of any span holds little of its text at a time.
#pragma once

#include <ostream>
#include <string>

#include "data/dates.h"

struct ExportOutput {
  std::string text;
  std::ostream* stream = nullptr;  // null: the whole text stays in text
};

/// Writes the text to the stream once it holds a chunk (64 KiB) or more.
void WriteIfFull(ExportOutput* out);

/// Writes what the text still holds to the stream.
void WriteRest(ExportOutput* out);

/// Appends the date as YYYY-MM-DD.
void AppendIsoDate(std::string* out, const Date& d);
