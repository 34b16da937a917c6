// Large inputs for the tests of bounded memory: a file of a piece repeated
// up to a size, written without ever holding the whole text (a child that
// runs under a memory limit would inherit it), and whether the address
// sanitizer is in, which cannot run under an address-space limit.
#pragma once

#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define LEDGERWISE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEDGERWISE_ADDRESS_SANITIZER 1
#endif
#endif

/// Writes piece over and over at path until bytes are written (in whole
/// blocks of about a megabyte, so a little more when it does not divide).
/// False when the file could not be written whole.
inline bool WriteRepeatedFile(const std::string& path, const std::string& piece, long bytes) {
  std::string block;
  while (block.size() < 1000 * 1000) block += piece;
  std::ofstream out(path, std::ios::binary);
  for (long written = 0; written < bytes; written += static_cast<long>(block.size()))
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  return out.good();
}
