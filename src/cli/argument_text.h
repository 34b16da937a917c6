// Texts given on the command line that go into a record: UTF-8 made CP437
// as the screens show it, refused when a character cannot be stored.
#pragma once

#include <string>
#include <string_view>

/// The CP437 form of utf8. False, with why, when utf8 is not valid UTF-8,
/// holds a control character (a tab, a line end) or a character CP437 has
/// no form for; why names the character.
bool ArgumentTextCp437(std::string_view utf8, std::string* cp437, std::string* why);

/// ArgumentTextCp437's text, or a CliError of bad arguments that what (the
/// command and the argument: "add: --code") cannot be stored, and why.
std::string Cp437Argument(std::string_view utf8, const std::string& what);
