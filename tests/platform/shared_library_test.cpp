// Libraries opened at run time: found by their soname as the loader finds
// the program's own, never by a path; a missing library or symbol is a
// reason, not a crash.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/shared_library.h"

TEST(SharedLibrary, AFunctionIsFoundWithItsOwnTypeAndCalled) {
  SharedLibrary libc;
  std::string err;
  ASSERT_TRUE(OpenSharedLibrary("libc.so.6", &libc, &err)) << err;
  decltype(&std::strlen) length = nullptr;
  ASSERT_TRUE(BindLibrarySymbol(libc, "strlen", &length, &err)) << err;
  EXPECT_EQ(length("ledger"), 6u);
  EXPECT_FALSE(BindLibrarySymbol(libc, "no_such_function_anywhere", &length, &err));
  EXPECT_EQ(err, "it has no no_such_function_anywhere");
}

TEST(SharedLibrary, AMissingLibraryGivesTheLoadersReasonAndAPathIsNeverOpened) {
  SharedLibrary library;
  std::string err;
  EXPECT_FALSE(OpenSharedLibrary("libledgerwise-missing.so.1", &library, &err));
  EXPECT_EQ(err, "cannot open shared object file: No such file or directory");
  EXPECT_EQ(library.handle, nullptr);
  // A name with a slash would be opened from the current directory or
  // wherever it points: refused before the loader sees it.
  for (const char* path : {"./libc.so.6", "/lib/x86_64-linux-gnu/libc.so.6", ""}) {
    EXPECT_FALSE(OpenSharedLibrary(path, &library, &err)) << path;
    EXPECT_EQ(err, "\"" + std::string(path) + "\" is not the name of a shared library");
  }
}
