// The functions of libxml2 that the CAMT reader calls, in one table filled
// from the system's libxml2 when the first CAMT statement is read: the
// program itself does not link libxml2, so no other command maps it (nor
// the Unicode tables it brings).
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <string>

/// The library and the Debian package that installs it.
inline constexpr const char* kLibxml2Soname = "libxml2.so.2";
inline constexpr const char* kLibxml2Package = "libxml2";

struct CamtLibrary {
  decltype(&xmlInitParser) init_parser = nullptr;
  decltype(&xmlReaderForFile) reader_for_file = nullptr;
  decltype(&xmlReaderForMemory) reader_for_memory = nullptr;
  decltype(&xmlFreeTextReader) free_text_reader = nullptr;
  decltype(&xmlTextReaderSetStructuredErrorHandler) set_structured_error_handler = nullptr;
  decltype(&xmlTextReaderRead) read = nullptr;
  decltype(&xmlTextReaderNodeType) node_type = nullptr;
  decltype(&xmlTextReaderDepth) depth = nullptr;
  decltype(&xmlTextReaderCurrentNode) current_node = nullptr;
  decltype(&xmlGetLineNo) line_of_node = nullptr;
  decltype(&xmlTextReaderConstLocalName) local_name = nullptr;
  decltype(&xmlTextReaderConstNamespaceUri) namespace_uri = nullptr;
  decltype(&xmlTextReaderIsEmptyElement) is_empty_element = nullptr;
  decltype(&xmlTextReaderConstValue) value = nullptr;
  decltype(&xmlTextReaderGetParserLineNumber) parser_line = nullptr;
};

/// Fills *library from the library of soname. False, with err naming the
/// library and the package to install, when it cannot be loaded or lacks a
/// function of the table.
bool LoadCamtLibrary(const std::string& soname, CamtLibrary* library, std::string* err);

/// The table of libxml2.so.2, loaded by the first call and kept for the
/// process; nullptr, with err as LoadCamtLibrary says, when it cannot be.
const CamtLibrary* SystemCamtLibrary(std::string* err);
