// The statement readers' libraries, loaded when a statement is read: a
// library that is missing, or is not the one asked for, refuses the
// statement with a message that names the package to install; the
// system's libraries are loaded once; and what a row's sink throws leaves
// the OFX reader only after libofx is done.
#include <gtest/gtest.h>

#include <stdexcept>

#include "import/camt_library.h"
#include "import/camt_reader.h"
#include "import/ofx_library.h"
#include "import/ofx_reader.h"
#include "import/statement_files.h"

namespace {

struct Refusal {
  const char* library;
  std::string ofx_reason, camt_reason;
};

}  // namespace

TEST(StatementLibraries, AReaderWithoutItsLibraryRefusesTheStatementNamingThePackage) {
  const std::string missing = "cannot open shared object file: No such file or directory";
  // libzstd is there (the program links it) but has none of the functions.
  const Refusal cases[] = {
      {"libledgerwise-missing.so.1", missing, missing},
      {"libzstd.so.1", "it has no libofx_get_new_context", "it has no xmlInitParser"},
  };
  for (const Refusal& c : cases) {
    Statement statement;
    std::string err;
    OfxOptions ofx;
    ofx.file = "bank.ofx";
    ofx.library = c.library;
    const std::string ofx_err = "bank.ofx: " + std::string(c.library) +
                                " could not be loaded (install the package libofx7): " + c.ofx_reason;
    EXPECT_FALSE(ReadOfxFile(StatementPath("ofx2_xml_utf8.ofx"), ofx, CollectRows(&statement), &statement.parts, &err));
    EXPECT_EQ(err, ofx_err);
    EXPECT_FALSE(ReadOfxText(StatementBytes("ofx2_xml_utf8.ofx"), ofx, CollectRows(&statement), &statement.parts, &err));
    EXPECT_EQ(err, ofx_err);

    CamtOptions camt;
    camt.file = "bank.xml";
    camt.library = c.library;
    const std::string camt_err = "bank.xml: " + std::string(c.library) +
                                 " could not be loaded (install the package libxml2): " + c.camt_reason;
    EXPECT_FALSE(ReadCamtFile(StatementPath("camt053_v02.xml"), camt, CollectRows(&statement), &statement.parts, &err));
    EXPECT_EQ(err, camt_err);
    EXPECT_FALSE(ReadCamtText(StatementBytes("camt053_v02.xml"), camt, CollectRows(&statement), &statement.parts, &err));
    EXPECT_EQ(err, camt_err);
    EXPECT_TRUE(statement.rows.empty());
    EXPECT_TRUE(statement.parts.empty());
  }
}

TEST(StatementLibraries, TheSystemsLibrariesAreLoadedOnceAndReadTheStatements) {
  std::string err;
  const OfxLibrary* ofx = SystemOfxLibrary(&err);
  ASSERT_NE(ofx, nullptr) << err;
  EXPECT_EQ(SystemOfxLibrary(&err), ofx);
  const CamtLibrary* xml = SystemCamtLibrary(&err);
  ASSERT_NE(xml, nullptr) << err;
  EXPECT_EQ(SystemCamtLibrary(&err), xml);
  // The sonames the seam names read as the system's do.
  Statement by_name;
  OfxOptions options;
  options.file = "bank.ofx";
  options.library = kLibofxSoname;
  ASSERT_TRUE(ReadOfxFile(StatementPath("ofx2_xml_utf8.ofx"), options, CollectRows(&by_name), &by_name.parts, &err))
      << err;
  EXPECT_EQ(by_name.rows.size(), 2u);
}

TEST(StatementLibraries, WhatTheSinkThrowsLeavesTheOfxReaderAfterLibofxIsDone) {
  OfxOptions options;
  options.file = "bank.ofx";
  std::vector<StatementPart> parts;
  std::string err;
  int rows = 0;
  const RowSink sink = [&rows](const StatementRow&) {
    ++rows;
    throw std::runtime_error("the year is full");
  };
  try {
    ReadOfxFile(StatementPath("ofx1_sgml_cp1252.ofx"), options, sink, &parts, &err);
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the year is full");
  }
  EXPECT_EQ(rows, 1);  // the rows after the throw are passed over
  // The reader is whole after it: the next statement reads.
  Statement statement;
  ASSERT_TRUE(ReadOfxFile(StatementPath("ofx1_sgml_cp1252.ofx"), options, CollectRows(&statement), &statement.parts,
                          &err))
      << err;
  EXPECT_EQ(statement.rows.size(), 3u);
}
