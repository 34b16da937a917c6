// Versions kept as patches. An older version of a file is stored as what
// turns the next newer version back into it: the bytes both share at the
// start and at the end are only counted, and the rest is a zstd frame
// compressed with the newer version's rest as its prefix. A one-entry
// change of a full year (1.9 MB) so costs a few hundred bytes.
//
// A patch names the event whose version it was made against and holds a
// hash of the version it rebuilds, so a patch cut short, damaged, or put
// against bytes other than its base is recognised and never put back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Versions longer than this are kept whole (and no patch claiming more is
/// rebuilt): the year files are at most 1.9 MB, the settings 640 bytes.
inline constexpr long kMaxPatchedSize = 64L << 20;

/// What a patch says of itself.
struct PatchHead {
  long base = 0;       // the event whose version the patch was made against
  long base_size = 0;  // that version's length
  long size = 0;       // the length of the version the patch rebuilds
  long head = 0;       // bytes the two share at the start
  long tail = 0;       // bytes the two share at the end
  uint64_t hash = 0;   // VersionHash of the version the patch rebuilds
};

/// Bytes of a patch before its zstd frame.
inline constexpr size_t kPatchHeadSize = 56;

/// The most bytes a patch of a version of size bytes can take.
size_t MostPatchBytes(long size);

/// The patch that rebuilds older from newer, the version of event base.
/// False, with err, when zstd fails (out of memory) or a version is longer
/// than kMaxPatchedSize.
bool MakePatch(std::string_view older, std::string_view newer, long base, std::string* patch,
               std::string* err);
/// The same from what the two versions do not share: h holds the numbers
/// and the hash of the older version, rest and prefix the bytes of the older
/// and the newer version between their first head and last tail bytes.
bool MakePatch(const PatchHead& h, std::string_view rest, std::string_view prefix,
               std::string* patch, std::string* err);

/// Reads the head of a patch (its first kPatchHeadSize bytes are enough);
/// false when the bytes are not the head of a patch or do not add up.
bool ReadPatchHead(std::string_view patch, PatchHead* h);

/// The version rebuilt from a whole patch and its base's bytes. False, with
/// err saying what is wrong, when the patch is damaged or cut short or the
/// base is not the bytes it was made against.
bool ApplyPatch(std::string_view patch, std::string_view base, std::string* bytes, std::string* err);

/// The bytes a patch rebuilds between its head and tail (rest), from the
/// bytes of its base between them (prefix); h gets the patch's head. The
/// zstd frame's checksum covers the rest, so a rest made against other
/// bytes than prefix is refused; the version's own hash is not checked (the
/// caller holds the version only in pieces). Errors as ApplyPatch's.
bool ApplyPatchRest(std::string_view patch, std::string_view prefix, PatchHead* h, std::string* rest,
                    std::string* err);

/// A 64-bit hash of a version's bytes, to recognise a rebuilt version.
uint64_t VersionHash(std::string_view bytes);

/// VersionHash of bytes given in pieces, in their order.
struct VersionHasher {
  void Add(std::string_view piece);
  uint64_t Hash() const;

  uint64_t lane[4] = {0x9E3779B185EBCA87ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                      0x27D4EB2F165667C5ull};
  uint64_t length = 0;
  std::string pending;  // the bytes of a block of 32 not yet whole
};
