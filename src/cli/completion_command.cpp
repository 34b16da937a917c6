// completion bash|zsh: the script made from the parsed command line; and
// the hidden completion --values years|codes that the scripts call for the
// values of the data directory, which only reads.
#include "cli/completion_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "cli/completion.h"
#include "cli/option_checks.h"
#include "cli/period_options.h"
#include "data/category_edit.h"
#include "data/year_read.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"

namespace {

bool CheckShell(const std::string& text, std::string* why) {
  if (text == "bash" || text == "zsh") return true;
  *why = "\"" + text + "\" is not bash or zsh";
  return false;
}

/// A code a completion may put on the command line as it is: letters,
/// digits and a few marks that no shell gives a meaning.
bool OfferableCode(const std::string& code) {
  if (code.size() != 2) return false;
  for (char c : code)
    if (!IsDigit(c) && UpperAscii(c) == LowerAscii(c) && std::string_view("-_.+@%^").find(c) == std::string_view::npos) return false;
  return true;
}

struct CompletionArgs {
  std::string shell;
  std::string values;  // years or codes
  std::string year;    // codes: the year (default: this year)
};

/// The values, one "value<TAB>description" a line; nothing when the data
/// directory has none or cannot be read (a completion says nothing then).
int PrintValues(CliContext& c, const CompletionArgs& a) {
  std::string lines;
  try {
    if (a.values == "years") {
      for (const std::string& year : YearsInDirectory(c.dir)) lines += year + "\n";
    } else {
      std::string why;
      const int year = std::stoi(CheckYear(a.year, &why) ? a.year : YearOrToday("", c.clock));
      for (const CategoryRecord& category : CategoriesOfYear(c.dir, year).categories) {
        const std::string code = FieldText(category.code);
        if (OfferableCode(code))
          lines += code + "\t" + EscapeControlsCp437(TrimRight(FieldText(category.name))) + "\n";
      }
    }
  } catch (const std::exception&) {
    return kExitFailed;
  }
  c.out << lines;
  return lines.empty() ? kExitFailed : kExitOk;
}

CommandRun AddCompletion(CLI::App& completion) {
  auto a = std::make_shared<CompletionArgs>();
  completion.add_option("SHELL", a->shell, "bash or zsh")->check(Checked(CheckShell))->type_name("bash|zsh");
  // What the scripts ask at completion time; not for people, so not shown.
  completion.add_option("--values", a->values)->check(OneOf({"years", "codes"}))->group("");
  completion.add_option("--year", a->year)->group("");
  return [a](CliContext& c) {
    if (!a->values.empty()) return PrintValues(c, *a);
    if (a->shell.empty()) throw CliError("completion needs the shell: bash or zsh", CliErrorKind::kBadArguments);
    c.out << CompletionScript(*c.app, a->shell);
    return kExitOk;
  };
}

}  // namespace

const Command kCompletionCommand = {
    "completion", "The shell completion script for bash or zsh, on standard output", AddCompletion};
