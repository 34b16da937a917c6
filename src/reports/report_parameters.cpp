// The report screen. The dialogues stand one below the other in the left
// half: categories (rows 2-7, with the selected list in columns 37-59),
// months (rows 8-13), kind (rows 14-16) and destination (rows 17-23), with
// the category panel on the right. Nothing is remembered between reports.
#include "reports/report_parameters.h"

#include <string>
#include <string_view>
#include <vector>

#include "categories/category_list.h"
#include "categories/pick_category.h"
#include "data/money.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "reports/report_builder.h"
#include "screen/boxes.h"
#include "screen/edit_field.h"
#include "screen/failure_box.h"
#include "screen/pick_line.h"

namespace {

// The selected list: a box at rows 2 to 23, pick k on row k + 4, as many as
// rows 5 to 22 hold inside the bottom frame; row 4 is left for the mark of
// the picks scrolled away.
constexpr int kSelectedColumn = 39;
constexpr int kSelectedTopRow = 5;
constexpr size_t kSelectedRows = 18;
constexpr int kSelectedMarkRow = 4;
constexpr size_t kSelectedLineWidth = 19;  // code, blank, 16-character name

constexpr int kMonthWidth = 2;
constexpr int kFileNameWidth = 60;

// The destination menu: rows 18 to 22 in this order.
constexpr int kMenuTopRow = 18;
constexpr int kMenuBottomRow = 22;
constexpr int kScreenRow = 21;
constexpr int kFileRow = 22;
const char* const kMenuLines[] = {"Printer Port LPT1", "Printer Port LPT2", "Printer Port LPT3",
                                  "Display on SCREEN", "FILE"};

// Every dialogue box: single frame, main screen colours, no shadow.
void MainBox(Program& p, int top, int left, int bottom, int right) {
  DrawBox(p, top, left, bottom, right,
          {FrameKind::kSingle, Color(p, kMainFg), Color(p, kMainBg), Shadow::kNone});
}

// Reads keys until one of answers (compared upper-cased) or Esc; other keys
// are ignored without a sound.
KeyCode AskOneOf(Program& p, std::string_view answers) {
  for (;;) {
    const KeyCode k = UpperKey(GetKey(p));
    if (k == kKeyEsc) return k;
    if (k > 0 && k < 256 && answers.find(static_cast<char>(k)) != std::string_view::npos) return k;
  }
}

// The report's category picker: the panel's place in the main screen
// colours, 18 records a page, pages 17 records apart so that neighbouring
// pages share one line.
CategoryPager ReportPager(const Program& p) {
  return {Color(p, kMainFg), Color(p, kMainBg), " SELECT Category ", Color(p, kMainFg),
          Color(p, kMainBg), 21, 17};
}

// The picks as selected-list lines; beyond what the box holds, the latest,
// below a mark that counts the earlier ones.
void ShowSelection(Program& p, const std::vector<std::string>& picks) {
  SetColor(p.screen, Color(p, kMainFg), Color(p, kMainBg));
  const size_t start = picks.size() > kSelectedRows ? picks.size() - kSelectedRows : 0;
  if (start > 0) {
    std::string mark = "(" + std::to_string(start) + " more above)";
    mark.resize(kSelectedLineWidth, ' ');  // the count only grows; never past the frame
    PrintAt(p.screen, kSelectedMarkRow, kSelectedColumn, mark);
  }
  for (size_t k = start; k < picks.size(); ++k)
    PrintAt(p.screen, kSelectedTopRow + static_cast<int>(k - start), kSelectedColumn, picks[k]);
}

// Picks categories one at a time into the selection file until the user
// says no more. False when the user backs out with Esc.
bool SelectCategories(Program& p, const std::string& list) {
  CreateEmptyFile(p.data_dir, list);
  MainBox(p, 2, 37, 23, 59);
  PrintAt(p.screen, 3, kSelectedColumn, "    Selected ");
  std::vector<std::string> picks;
  for (;;) {
    std::string code, name;
    const bool picked = PickReportCategory(p, code, name);
    ShowCategoryPanel(p);  // paints the panel back over the picker's box
    if (picked) {
      SetField(p.CategoryBuffer.code, code);
      SetField(p.CategoryBuffer.name, name);
      WriteCategory(p, list, static_cast<long>(picks.size()) + 1);
      picks.push_back(code + " " + name);
      ShowSelection(p, picks);
    }
    MainBox(p, 5, 1, 7, 35);
    PrintAt(p.screen, 6, 3, "Add another category ? (y/n)");
    const KeyCode k = AskOneOf(p, "YN");
    if (k == kKeyEsc) return false;
    if (k == 'N') return true;
  }
}

bool IsMonth(Money value) { return value >= 1 * kMoneyUnit && value <= 12 * kMoneyUnit; }

// The month dialogue: asks again from the first month, with a beep, until
// both months are 1 to 12 and the last is not before the first. Esc in a
// field ends the edit like Enter; the text is checked all the same.
void AskMonths(Program& p, std::string& first, std::string& last) {
  int last_key = 0;
  for (;;) {
    MainBox(p, 8, 1, 10, 35);
    PrintAt(p.screen, 9, 4, "Begin with month number    ");
    first.clear();
    EditField(p, kFieldNumeric, first, 9, 28, kMonthWidth, last_key);
    const Money first_value = NumericText(first);
    if (!IsMonth(first_value)) {
      Beep(p);
      continue;
    }
    first = PaddedMonth(first);
    PrintAt(p.screen, 9, 28, first);

    MainBox(p, 11, 1, 13, 35);
    if (first_value == 12 * kMoneyUnit) {  // December only: nothing to ask
      last = "12";
      PrintAt(p.screen, 12, 4, "...through month number " + last);
      return;
    }
    PrintAt(p.screen, 12, 4, "...through month number    ");
    last.clear();
    EditField(p, kFieldNumeric, last, 12, 28, kMonthWidth, last_key);
    const Money last_value = NumericText(last);
    if (!IsMonth(last_value) || last_value < first_value) {
      Beep(p);
      continue;
    }
    last = PaddedMonth(last);
    PrintAt(p.screen, 12, 28, last);
    return;
  }
}

void PaintDestinationMenu(Program& p) {
  MainBox(p, 17, 1, 23, 35);
  PrintAt(p.screen, 17, 6, " Send to... ");
  for (int i = 0; i <= kMenuBottomRow - kMenuTopRow; ++i)
    PrintAt(p.screen, kMenuTopRow + i, 7, kMenuLines[i]);
}

// False when the user backs out with Esc or the Left arrow.
bool AskDestination(Program& p, std::string& destination) {
  for (;;) {
    PaintDestinationMenu(p);
    const ActionCode r =
        PickLine(p, kMenuTopRow, 5, kMenuBottomRow, Color(p, kMainFg), Color(p, kMainBg));
    if (r == kActionBack) return false;
    if (r >= kMenuTopRow && r < kScreenRow) {
      destination = "LPT" + std::to_string(r - kMenuTopRow + 1);
      return true;
    }
    if (r == kScreenRow) {
      destination = ScratchName(p, kScreenReport);
      return true;
    }
    if (r == kFileRow) {
      // The name is typed on the bottom bar in reversed colours, with no prompt.
      SetColor(p.screen, Color(p, kMainBg), Color(p, kMainFg));
      destination.clear();
      int last_key = 0;
      EditField(p, kFieldText, destination, 24, 3, kFileNameWidth, last_key);
      return true;
    }
  }
}

}  // namespace

bool PickReportCategory(Program& p, std::string& code, std::string& name) {
  const CategoryPager pager = ReportPager(p);
  for (;;) {  // an empty line or any other key: back to the first page
    DrawCategoryPagerBox(p, pager);
    const CategoryChoice choice = PageCategories(p, pager);
    if (choice.action == kActionBack) return false;
    if (choice.record != 0) {  // Enter on a category
      ReadCategory(p, p.YearCategoryFile, choice.record);
      code = FieldText(p.CategoryBuffer.code);
      name = FieldText(p.CategoryBuffer.name);
      return true;
    }
  }
}

void ReportParameters(Program& p) {
  SetColor(p.screen, Color(p, kInfoFg), Color(p, kInfoBg));
  ClearScreen(p.screen);
  ShowCategoryPanel(p);
  ShowBar(p, kBarReport, Color(p, kBarFg), Color(p, kBarBg));

  MainBox(p, 2, 1, 4, 35);
  PrintAt(p.screen, 3, 3, "(A)ll categories, or (S)elect ?");
  const KeyCode which = AskOneOf(p, "AS");
  if (which == kKeyEsc) return;
  std::string category_list;
  if (which == 'A') {
    MainBox(p, 5, 1, 7, 35);
    PrintAt(p.screen, 6, 3, "* All Categories are Selected *");
    category_list = p.YearCategoryFile;
  } else {
    category_list = ScratchName(p, kReportCategories);
    try {
      if (!SelectCategories(p, category_list)) return;
    } catch (const FileError& e) {
      // The selection lives under the scratch path; the year files' errors
      // end the program as everywhere else.
      if (e.file != category_list) throw;
      ShowFailureBox(p, "The report could not be finished:", e.what());
      return;
    }
  }

  std::string first, last;
  AskMonths(p, first, last);

  MainBox(p, 14, 1, 16, 35);
  PrintAt(p.screen, 15, 4, "(S)ummary or (F)ull report ?");
  const KeyCode kind = AskOneOf(p, "SF");
  if (kind == kKeyEsc) return;

  std::string destination;
  if (!AskDestination(p, destination)) return;

  BuildReport(p, category_list, first, last, ReportKindOf(static_cast<char>(kind)), destination);

  try {
    if (which == 'S') DeleteFile(p.data_dir, category_list);
    DeleteFile(p.data_dir, ScratchName(p, kIncomeFile));
    DeleteFile(p.data_dir, ScratchName(p, kExpenseFile));
  } catch (const FileError& e) {
    ShowFailureBox(p, "The report's scratch files could not be removed:", e.what());
  }
}
