// The QIF reader on any input, in every date order and encoding: it reads
// or refuses with the file's name, and the order the dates decide reads
// every date. The encodings give UTF-8 whatever the bytes.
#include <sstream>

#include "fuzz/statement_checks.h"
#include "import/qif_reader.h"

namespace {

// "fuzz.qif: line N, byte B is not UTF-8...", and not a message that quotes such text.
bool IsNotUtf8Refusal(const std::string& err) {
  const std::string head = "fuzz.qif: line ";
  if (err.compare(0, head.size(), head) != 0) return false;
  size_t i = head.size();
  while (i < err.size() && err[i] >= '0' && err[i] <= '9') ++i;
  return err.compare(i, 7, ", byte ") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (TextEncoding e : {TextEncoding::kCp1252, TextEncoding::kLatin1, TextEncoding::kCp437}) {
    Utf8Fault fault;
    if (!FindBadUtf8(ToUtf8(input, e), 1, &fault)) Finding(std::string(TextEncodingName(e)) + " gave bad UTF-8");
  }
  Utf8Fault fault;
  const bool utf8 = FindBadUtf8(input, 1, &fault);
  if (!utf8 && (fault.offset >= input.size() || fault.line < 1 || fault.byte < 1))
    Finding("a bad sequence placed outside the text");

  for (DateOrder order : {DateOrder::kMdy, DateOrder::kDmy, DateOrder::kYmd}) {
    for (TextEncoding e : {TextEncoding::kUtf8, TextEncoding::kLatin1}) {
      QifOptions options;
      options.file = "fuzz.qif";
      options.order = order;
      options.encoding = e;
      options.decimal = order == DateOrder::kDmy ? ',' : '.';
      std::istringstream in(input);
      Statement s;
      std::string err;
      const bool ok = ReadQif(in, options, CollectRows(&s), &s.parts, &err);
      CheckStatement(s, ok, err, options.file);
      if (e == TextEncoding::kLatin1 && !ok && IsNotUtf8Refusal(err))
        Finding("Latin-1 text refused as not UTF-8");
    }
  }

  std::istringstream scan(input);
  const QifDateReadings readings = ScanQifDates(scan);
  DateOrder order = DateOrder::kMdy;
  std::string err;
  if (DecideQifDateOrder(readings, "fuzz.qif", &order, &err)) {
    if (!readings.fits[static_cast<int>(order)]) Finding("the order decided does not read every date");
  } else if (err.compare(0, 8, "fuzz.qif") != 0) {
    Finding("a date order refusal without the file: " + err);
  }
  return 0;
}
