// The decimal mark of a statement, settled by a first pass over it.
#pragma once

#include <string>

#include "import/csv_reader.h"
#include "import/import_rules.h"

/// Reads csv to its end: refuses (DataError, naming file and the line and
/// byte) a statement that is not UTF-8 when the rules name no other
/// encoding, and gives the mark its amounts are read with: the rules' own,
/// else the one that the cells that can only be read one way show, in the
/// rules' encoding. why says which ("as the rules say", "as line 2 column 3
/// \"-45,10\" shows"). Throws DataError, naming file, when the cells
/// disagree. The reader must be rewound for the next pass.
char SettleMark(CsvReader& csv, const ImportRules& rules, const std::string& file, std::string* why);
