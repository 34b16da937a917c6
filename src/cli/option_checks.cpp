// Checks of option texts as CLI11 validators.
#include "cli/option_checks.h"

CLI::Validator Checked(TextCheck check) {
  return CLI::Validator(
      [check](std::string& text) {
        std::string why;
        return check(text, &why) ? std::string() : why;
      },
      "");
}

namespace {

// The name a OneOf check goes by, "{text,csv,html}": the completion reads
// the words from it; the help never shows it.
std::string MemberName(const std::vector<std::string>& choices) {
  std::string name = "{";
  for (size_t i = 0; i < choices.size(); ++i) name += (i == 0 ? "" : ",") + choices[i];
  return name + "}";
}

}  // namespace

CLI::Validator OneOf(std::vector<std::string> choices) {
  return CLI::Validator(
      [choices](std::string& text) {
        for (const std::string& c : choices)
          if (text == c) return std::string();
        std::string listed;
        for (size_t i = 0; i < choices.size(); ++i)
          listed += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
        return "\"" + text + "\" is not " + listed;
      },
      "", MemberName(choices));
}

CLI::Validator PositiveWhole() {
  return CLI::Validator(
      [](std::string& text) {
        const bool digits =
            !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
        if (digits && std::stol(text) > 0) return std::string();
        return "\"" + text + "\" is not a whole number above 0";
      },
      "");
}
