// The commands of a parsed command line by their words, for help and for
// the parse errors: which commands stand under one, and how a missing or
// unknown one is said.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

/// The commands directly under app.
std::vector<const CLI::App*> Subcommands(const CLI::App* app);

/// The command under app with the name, or null.
const CLI::App* Named(const CLI::App* app, const std::string& name);

/// The names of the commands under app.
std::vector<std::string> CommandNames(const CLI::App* app);

/// "no command given", or "export needs csv, journal or beancount" for the
/// words path of a command that needs one of its own.
std::string NoCommand(const CLI::App* app, const std::string& path);

/// An unknown word where a command under app was due, with the nearest
/// known one.
std::string UnknownCommand(const CLI::App* app, const std::string& path, const std::string& word);
