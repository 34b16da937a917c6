// The chunks of an export's text, and its dates.
#include "export/export_output.h"

namespace {

constexpr size_t kChunk = 64 * 1024;

}  // namespace

void WriteIfFull(ExportOutput* out) {
  if (out->text.size() >= kChunk) WriteRest(out);
}

void WriteRest(ExportOutput* out) {
  if (!out->stream) return;
  out->stream->write(out->text.data(), static_cast<std::streamsize>(out->text.size()));
  out->text.clear();  // the room stays for the next chunk
}

void AppendIsoDate(std::string* out, const Date& d) {
  const char text[10] = {static_cast<char>('0' + d.year / 1000 % 10), static_cast<char>('0' + d.year / 100 % 10),
                         static_cast<char>('0' + d.year / 10 % 10),   static_cast<char>('0' + d.year % 10),
                         '-',
                         static_cast<char>('0' + d.month / 10),       static_cast<char>('0' + d.month % 10),
                         '-',
                         static_cast<char>('0' + d.day / 10),         static_cast<char>('0' + d.day % 10)};
  out->append(text, sizeof text);
}
