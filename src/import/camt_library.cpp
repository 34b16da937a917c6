// libxml2's functions found by name, each typed by its declaration in
// libxml2's own headers.
#include "import/camt_library.h"

#include "platform/shared_library.h"

// Fills a table of function pointers from a library opened at run time and keeps one such table
// for the process. LoadCamtLibrary binds the names one after the other and hands the table out
// only when it is complete. SystemCamtLibrary goes through it once and then returns the same
// pointer, or the same error, on later calls.
bool LoadCamtLibrary(const std::string& soname, CamtLibrary* library, std::string* err) {
  SharedLibrary shared;
  CamtLibrary t;
  std::string why;
  // The chain stops at the first failure, so why tells of that one. Binding into the local t
  // leaves *library untouched until every name is found.
  const bool found =
      OpenSharedLibrary(soname, &shared, &why) && BindLibrarySymbol(shared, "xmlInitParser", &t.init_parser, &why) &&
      BindLibrarySymbol(shared, "xmlReaderForFile", &t.reader_for_file, &why) &&
      BindLibrarySymbol(shared, "xmlReaderForMemory", &t.reader_for_memory, &why) &&
      BindLibrarySymbol(shared, "xmlFreeTextReader", &t.free_text_reader, &why) &&
      BindLibrarySymbol(shared, "xmlTextReaderSetStructuredErrorHandler", &t.set_structured_error_handler, &why) &&
      BindLibrarySymbol(shared, "xmlTextReaderRead", &t.read, &why) &&
      BindLibrarySymbol(shared, "xmlTextReaderNodeType", &t.node_type, &why) &&
      BindLibrarySymbol(shared, "xmlTextReaderDepth", &t.depth, &why) &&
      BindLibrarySymbol(shared, "xmlTextReaderCurrentNode", &t.current_node, &why) &&
      BindLibrarySymbol(shared, "xmlGetLineNo", &t.line_of_node, &why) &&
      BindLibrarySymbol(shared, "xmlTextReaderConstLocalName", &t.local_name, &why) &&
      BindLibrarySymbol(shared, "xmlTextReaderConstNamespaceUri", &t.namespace_uri, &why) &&
      BindLibrarySymbol(shared, "xmlTextReaderIsEmptyElement", &t.is_empty_element, &why) &&
      BindLibrarySymbol(shared, "xmlTextReaderConstValue", &t.value, &why) &&
      BindLibrarySymbol(shared, "xmlTextReaderGetParserLineNumber", &t.parser_line, &why);
  if (!found) {
    *err = soname + " could not be loaded (install the package " + kLibxml2Package + "): " + why;
    return false;
  }
  *library = t;
  return true;
}

const CamtLibrary* SystemCamtLibrary(std::string* err) {
  // Loaded once: a failure is kept too.
  struct Loaded {
    CamtLibrary library;
    bool ok = false;
    std::string err;
  };
  // The language runs this initializer once, even with several threads calling. A library
  // installed after a failed call is therefore not noticed until the program starts again.
  static const Loaded loaded = [] {
    Loaded l;
    l.ok = LoadCamtLibrary(kLibxml2Soname, &l.library, &l.err);
    return l;
  }();
  if (!loaded.ok) {
    *err = loaded.err;
    return nullptr;
  }
  return &loaded.library;
}
