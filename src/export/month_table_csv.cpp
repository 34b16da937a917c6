// The CSV layout of the table by month: the model's figures, signed as
// export csv signs an amount.
#include "export/month_table_csv.h"

#include "data/records.h"
#include "platform/cp437.h"

// Builds the text in one string, heading row first, then each further row through one lambda that
// takes the table's own totals and a sign, so nothing is summed here.
std::string MonthTableCsv(const MonthTable& t, CsvText mode) {
  std::string text = "code,category";
  for (size_t k = 0; k < t.columns.size(); ++k)
    text += "," + t.columns[k] + (t.forecast && static_cast<int>(k) >= t.first_forecast ? " forecast" : "");
  text += ",total\r\n";
  // The sign applies to the cells and the total alike: with -1, a cell of 5 is written as minus 5
  // and one of -5 as plus 5.
  auto row = [&](const std::string& code, const std::string& name, const std::vector<WideMoney>& cells,
                 WideMoney total, int sign) {
    text += CsvTextField(code, mode) + "," + CsvTextField(name, mode);
    for (WideMoney v : cells) text += "," + WideMoneyText(sign * v);
    text += "," + WideMoneyText(sign * total) + "\r\n";
  };
  for (const MonthRow& r : t.out)
    if (!IsZeroRow(r)) row(Cp437ToUtf8(r.code), Cp437ToUtf8(Trim(r.name)), r.cells, r.total, -1);
  row("", "Total money out", t.out_total, t.out_sum, -1);
  for (const MonthRow& r : t.in)
    if (!IsZeroRow(r)) row(Cp437ToUtf8(r.code), Cp437ToUtf8(Trim(r.name)), r.cells, r.total, 1);
  row("", "Total money in", t.in_total, t.in_sum, 1);
  // The net is already in minus out, so its sign stays.
  row("", "Net", t.net, t.net_sum, 1);
  return text;
}
