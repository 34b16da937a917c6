// The adapter between the checks of option texts and CLI11: a check says
// true, or false with the reason; CLI11's validator wants the reason, or an
// empty string for a good text. That empty string lives only here.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

/// A check of an option's text: true when it is good, else false with why.
using TextCheck = bool (*)(const std::string& text, std::string* why);

/// The check as a CLI11 validator, for Option::check.
CLI::Validator Checked(TextCheck check);

/// A validator of a value that must be one of choices: "\"xml\" is not
/// text, csv or json".
CLI::Validator OneOf(std::vector<std::string> choices);

/// A validator of a whole number above zero: "\"0\" is not a whole number
/// above 0".
CLI::Validator PositiveWhole();
