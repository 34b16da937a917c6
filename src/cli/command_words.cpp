// Commands by their words.
#include "cli/command_words.h"

#include "cli/suggestion.h"

namespace {

// "csv or journal".
std::string Alternatives(const std::vector<std::string>& names) {
  std::string text;
  // The test for the first name comes before the one for the last, so a single name stands alone.
  // Three names give "csv, journal or beancount".
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

}  // namespace

std::vector<const CLI::App*> Subcommands(const CLI::App* app) {
  // The filter that accepts everything matters: without one, CLI11 returns only the subcommands
  // that were met in the parse.
  return app->get_subcommands([](const CLI::App*) { return true; });
}

const CLI::App* Named(const CLI::App* app, const std::string& name) {
  for (const CLI::App* sub : Subcommands(app))
    if (sub->get_name() == name) return sub;
  return nullptr;
}

std::vector<std::string> CommandNames(const CLI::App* app) {
  std::vector<std::string> names;
  for (const CLI::App* sub : Subcommands(app)) names.push_back(sub->get_name());
  return names;
}

std::string NoCommand(const CLI::App* app, const std::string& path) {
  return path.empty() ? "no command given" : path + " needs " + Alternatives(CommandNames(app));
}

std::string UnknownCommand(const CLI::App* app, const std::string& path, const std::string& word) {
  // Below the top, the choices are named first: "export needs csv, journal or beancount, not
  // "cvs"", and then any suggestion.
  const std::string text = path.empty() ? "unknown command \"" + word + "\""
                                        : NoCommand(app, path) + ", not \"" + word + "\"";
  return text + DidYouMean(word, CommandNames(app));
}
