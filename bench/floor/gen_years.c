/* Writes generated year files for the side-by-side runs:
 *
 *   ledgerwise_gen_years DIR FIRST LAST [ENTRIES [CATEGORIES [SEED]]]
 *
 * For each year from FIRST to LAST, YYYYBKL.DAT with ENTRIES entries (32767,
 * the format's full year, by default) spread over the days of the year and
 * CATEGORIES categories (40 by default), in the year file's order (newest
 * first: date, then code, descending; equal keys in the order made), and
 * YYYYCATS.DAT with the categories "AA", "AB", ... in code order. Amounts are
 * whole cents from -5,000.00 to 3,000.00; notes are "generated entry N",
 * with SEED (1 by default) in the note when it is not 1, so that two seeds
 * give entries that differ. The same arguments give the same bytes. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kRecord = 58, kCategoryRecord = 18 };

struct Entry {
  unsigned char bytes[kRecord];
  uint32_t key;   /* MMDD and the code, for the order */
  uint32_t order; /* as made, for equal keys */
};

static uint64_t state;

static uint32_t Next(void) { /* xorshift64* */
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return (uint32_t)((state * 2685821657736338717ULL) >> 32);
}

static int Below(int n) { return (int)(Next() % (uint32_t)n); }

static int NewestFirst(const void* a, const void* b) {
  const struct Entry* x = a;
  const struct Entry* y = b;
  if (x->key != y->key) return x->key > y->key ? -1 : 1;
  return x->order < y->order ? -1 : 1;
}

static void Blanks(unsigned char* field, const char* text, int width) {
  int n = (int)strlen(text);
  if (n > width) n = width;
  memcpy(field, text, (size_t)n);
  memset(field + n, ' ', (size_t)(width - n));
}

static void WriteFile(const char* dir, int year, const char* suffix, const void* bytes, size_t size) {
  char name[4096];
  snprintf(name, sizeof name, "%s/%04d%s", dir, year, suffix);
  FILE* f = fopen(name, "wb");
  if (!f || fwrite(bytes, 1, size, f) != size || fclose(f) != 0) {
    perror(name);
    exit(1);
  }
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fputs("usage: ledgerwise_gen_years DIR FIRST LAST [ENTRIES [CATEGORIES [SEED]]]\n", stderr);
    return 2;
  }
  const char* dir = argv[1];
  const int first = atoi(argv[2]), last = atoi(argv[3]);
  const int count = argc > 4 ? atoi(argv[4]) : 32767;
  const int categories = argc > 5 ? atoi(argv[5]) : 40;
  const int seed = argc > 6 ? atoi(argv[6]) : 1;
  if (first < 1900 || last < first || last > 2099 || count < 0 || count > 32767 || categories < 1 ||
      categories > 676) {
    fputs("ledgerwise_gen_years: a year from 1900 to 2099, up to 32767 entries, 1 to 676 categories\n", stderr);
    return 2;
  }
  struct Entry* entries = malloc(sizeof(struct Entry) * (size_t)(count ? count : 1));
  unsigned char* file = malloc((size_t)kRecord * (size_t)(count ? count : 1));
  unsigned char cats[676 * kCategoryRecord];
  if (!entries || !file) return 1;
  for (int c = 0; c < categories; ++c) {
    char code[3] = {(char)('A' + c / 26), (char)('A' + c % 26), 0};
    char name[32];
    snprintf(name, sizeof name, "Category %s", code);
    memcpy(cats + c * kCategoryRecord, code, 2);
    Blanks(cats + c * kCategoryRecord + 2, name, 16);
  }
  for (int year = first; year <= last; ++year) {
    int leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int month_days[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    state = 0x9E3779B97F4A7C15ULL ^ ((uint64_t)year << 20) ^ (uint64_t)seed;
    for (int i = 0; i < count; ++i) {
      struct Entry* e = &entries[i];
      int m = 1 + Below(12), d = 1 + Below(month_days[m - 1]), c = Below(categories);
      int64_t amount = ((int64_t)Below(800001) - 500000) * 100;
      char date[40], note[48];
      snprintf(date, sizeof date, "%02d-%02d-%02d", m, d, year % 100);
      if (seed == 1)
        snprintf(note, sizeof note, "generated entry %d", i + 1);
      else
        snprintf(note, sizeof note, "generated entry %d of %d", i + 1, seed);
      memcpy(e->bytes, date, 8);
      e->bytes[8] = (unsigned char)('A' + c / 26);
      e->bytes[9] = (unsigned char)('A' + c % 26);
      for (int b = 0; b < 8; ++b) e->bytes[10 + b] = (unsigned char)((uint64_t)amount >> (8 * b));
      Blanks(e->bytes + 18, note, 40);
      e->key = (uint32_t)(m * 100 + d) << 16 | (uint32_t)e->bytes[8] << 8 | e->bytes[9];
      e->order = (uint32_t)i;
    }
    qsort(entries, (size_t)count, sizeof *entries, NewestFirst);
    for (int i = 0; i < count; ++i) memcpy(file + (size_t)i * kRecord, entries[i].bytes, kRecord);
    WriteFile(dir, year, "BKL.DAT", file, (size_t)kRecord * (size_t)count);
    WriteFile(dir, year, "CATS.DAT", cats, (size_t)kCategoryRecord * (size_t)categories);
  }
  free(entries);
  free(file);
  return 0;
}
