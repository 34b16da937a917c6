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
