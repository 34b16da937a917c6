// The help formatter: option and command lines in two columns, wrapped
// within 80 columns, with only what a user needs to read.
#include "cli/help_format.h"

#include <sstream>

namespace {

// Where descriptions start: an option's name and value, or a command, up
// to this column; a longer one puts its description on the next line.
constexpr size_t kNameColumn = 24;

// The columns a UTF-8 text takes: one per character.
size_t Columns(const std::string& text) {
  size_t n = 0;
  for (const char ch : text) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return n;
}

// A name and its description in the two columns.
std::string TwoColumns(const std::string& name, const std::string& description) {
  std::string out = "  " + name;
  if (description.empty()) return out + "\n";
  if (Columns(out) + 1 > kNameColumn)
    out += "\n" + std::string(kNameColumn, ' ');
  else
    out.append(kNameColumn - Columns(out), ' ');
  return out + WrapText(description, kNameColumn) + "\n";
}

// The name of an option's value without the descriptions of its checks,
// which CLI11 appends after a colon (month:{month}, N:POSITIVE).
std::string ValueName(const CLI::Option* opt) {
  const std::string name = opt->get_type_name();
  return name.substr(0, name.find(':'));
}

class Formatter : public CLI::Formatter {
 public:
  Formatter() {
    label("Positionals", "Arguments");
    label("SUBCOMMAND", "COMMAND");
    label("SUBCOMMANDS", "COMMAND");
  }

  std::string make_description(const CLI::App* app) const override {
    const std::string text = app->get_description();
    return text.empty() ? "" : WrapText(text, 0) + "\n";
  }

  std::string make_usage(const CLI::App* app, std::string name) const override {
    std::string usage = CLI::Formatter::make_usage(app, std::move(name));
    // Without a command the program starts its screen: on the top line the
    // command may be left out.
    const std::string required = " " + get_label("SUBCOMMAND") + "\n";
    if (app->get_parent() == nullptr && usage.size() >= required.size() &&
        usage.compare(usage.size() - required.size(), required.size(), required) == 0)
      usage.replace(usage.size() - required.size(), required.size(), " [" + get_label("SUBCOMMAND") + "]\n");
    return WrapText(usage.substr(0, usage.size() - 1), 4) + "\n";
  }

  std::string make_option(const CLI::Option* opt, bool is_positional) const override {
    return TwoColumns(make_option_name(opt, is_positional) + make_option_opts(opt), make_option_desc(opt));
  }

  std::string make_option_opts(const CLI::Option* opt) const override {
    std::string out;
    if (opt->get_positional()) {  // the argument's name says it already
      if (opt->get_expected_max() == CLI::detail::expected_max_vector_size) out += " ...";
      return out;
    }
    if (opt->get_type_size() == 0) return out;  // a flag
    const std::string value = ValueName(opt);
    if (!value.empty()) out += " " + value;
    if (opt->get_expected_max() == CLI::detail::expected_max_vector_size) out += " ...";
    return out;
  }

  std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override {
    // The group CLI11 puts every command in, by the name used everywhere else.
    std::string out = CLI::Formatter::make_subcommands(app, mode);
    const std::string group = "\nSubcommands:\n";
    if (out.rfind(group, 0) == 0) out.replace(0, group.size(), "\nCommands:\n");
    return out;
  }

  std::string make_subcommand(const CLI::App* sub) const override {
    return TwoColumns(sub->get_display_name(true), sub->get_description());
  }
};

}  // namespace

std::shared_ptr<CLI::Formatter> HelpFormatter() { return std::make_shared<Formatter>(); }

std::string WrapText(const std::string& text, size_t indent, size_t width) {
  std::string out;
  size_t column = indent;  // the first line starts where the caller stands
  size_t start = 0;
  bool line_start = true;
  while (start <= text.size()) {
    const size_t end = std::min(text.find_first_of(" \n", start), text.size());
    const std::string word = text.substr(start, end - start);
    if (!word.empty()) {
      if (!line_start && column + 1 + Columns(word) > width) {
        out += "\n" + std::string(indent, ' ');
        column = indent;
        line_start = true;
      }
      if (!line_start) {
        out += ' ';
        ++column;
      }
      out += word;
      column += Columns(word);
      line_start = false;
    }
    if (end < text.size() && text[end] == '\n') {
      out += "\n" + std::string(indent, ' ');
      column = indent;
      line_start = true;
    }
    start = end + 1;
  }
  return out;
}
