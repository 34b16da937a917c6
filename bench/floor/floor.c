/* The floor: the least a program must do to give the figures that the
 * ledger's commands give, so that their cost can be measured against it.
 * It reads year files (58-byte entry records: date "MM-DD-YY", code, amount
 * as a signed 64-bit little-endian count of ten-thousandths, note) in large
 * chunks and keeps nothing but the sums.
 *
 *   ledgerwise_floor FILE...            money out and money in by code over
 *                                       the files: "CC,-OUT,IN", then "total"
 *   ledgerwise_floor --by-month FILE... code by month over the span of the
 *                                       files' years (the year is the first
 *                                       four characters of the file name),
 *                                       laid out as the by-month CSV without
 *                                       its name column
 *   ledgerwise_floor --list FILE...     every entry as a CSV line
 *   ledgerwise_floor --find TEXT FILE...  entries whose note holds TEXT (any
 *                                       case), then the count and total
 *   ledgerwise_floor --copy OUT FILE    the file read and written again as
 *                                       OUT, replaced in one step
 *   ledgerwise_floor --version          start-up alone
 *
 * Amounts print with four decimals, money out negative, as the by-month CSV
 * prints them. An amount of the most negative value has no positive
 * counterpart and is left out, as the report leaves it out. Output goes
 * through one buffer with the unlocked stdio calls: one thread writes. No
 * category file is read: every code of the entries counts. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "floor_core.h"

enum { kRecord = kFloorRecord, kChunkRecords = 18078 }; /* about 1 MiB a read */

typedef FloorWide Wide;

static unsigned char chunk[kRecord * kChunkRecords];
static char out_buffer[1 << 16];

static void Fail(const char* what, const char* name) {
  fprintf(stderr, "ledgerwise_floor: %s %s: %s\n", what, name, strerror(errno));
  exit(1);
}

/* Calls each(records, count, context) for the whole records of each chunk of
 * the file, in order. */
static void EachChunk(const char* name, void (*each)(const unsigned char*, size_t, void*), void* context) {
  int fd = open(name, O_RDONLY);
  if (fd < 0) Fail("cannot open", name);
  size_t held = 0;
  for (;;) {
    ssize_t n = read(fd, chunk + held, sizeof chunk - held);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("cannot read", name);
    if (n == 0) break;
    held += (size_t)n;
    size_t whole = held / kRecord * kRecord;
    each(chunk, whole / kRecord, context);
    memmove(chunk, chunk + whole, held - whole);
    held -= whole;
  }
  close(fd);
}

/* Calls each(record, context) for every whole record of the file, in order. */
struct PerRecord {
  void (*each)(const unsigned char*, void*);
  void* context;
};

static void PerRecordOfChunk(const unsigned char* records, size_t count, void* context) {
  struct PerRecord* p = context;
  for (size_t i = 0; i < count; ++i) p->each(records + i * kRecord, p->context);
}

static void EachRecord(const char* name, void (*each)(const unsigned char*, void*), void* context) {
  struct PerRecord p = {each, context};
  EachChunk(name, PerRecordOfChunk, &p);
}

/* "-12.3400": the value with four decimals. */
static void PutMoney(Wide v) {
  char digits[48];
  int n = 0;
  int negative = v < 0;
  unsigned __int128 m = negative ? (unsigned __int128)(-(v + 1)) + 1 : (unsigned __int128)v;
  do {
    digits[n++] = (char)('0' + (int)(m % 10));
    m /= 10;
    if (n == 4) digits[n++] = '.';
  } while (m != 0 || n < 6);
  if (negative) putchar_unlocked('-');
  while (n > 0) putchar_unlocked(digits[--n]);
}

static int CompareCodes(const void* a, const void* b) {
  return (int)*(const uint16_t*)a - (int)*(const uint16_t*)b;
}

/* The sums of a span of whole years by month: out[code * months + k],
 * in[...], k counted from the span's first month. */
struct Sums {
  struct FloorCodes codes;
  int months;
  int month_base; /* the span's first month, as year * 12 */
  int year;       /* of the file being read */
  Wide* out;
  Wide* in;
};

static void SumRecord(const unsigned char* r, void* context) {
  struct Sums* s = context;
  if (r[0] < '0' || r[0] > '9' || r[1] < '0' || r[1] > '9') return;
  const int month = (r[0] - '0') * 10 + (r[1] - '0');
  if (month < 1 || month > 12) return;
  int before = s->codes.count;
  int g = FloorIndexOf(&s->codes, r);
  if (s->codes.count != before) {
    size_t cells = (size_t)s->codes.count * (size_t)s->months;
    s->out = realloc(s->out, cells * sizeof(Wide));
    s->in = realloc(s->in, cells * sizeof(Wide));
    if (!s->out || !s->in) Fail("out of memory", "");
    memset(s->out + (size_t)g * s->months, 0, (size_t)s->months * sizeof(Wide));
    memset(s->in + (size_t)g * s->months, 0, (size_t)s->months * sizeof(Wide));
  }
  const int k = s->year * 12 + month - 1 - s->month_base;
  FloorAdd(s->out, s->in, (size_t)g * s->months + (size_t)k, FloorAmount(r));
}

static int YearOf(const char* name) {
  const char* base = strrchr(name, '/');
  base = base ? base + 1 : name;
  int year = 0;
  for (int i = 0; i < 4; ++i) {
    if (base[i] < '0' || base[i] > '9') {
      fprintf(stderr, "ledgerwise_floor: %s: no year in the file name\n", name);
      exit(2);
    }
    year = year * 10 + (base[i] - '0');
  }
  return year;
}

static void SumFiles(struct Sums* s, char** files, int count) {
  FloorCodesClear(&s->codes);
  for (int i = 0; i < count; ++i) {
    s->year = YearOf(files[i]);
    EachRecord(files[i], SumRecord, s);
  }
  qsort(s->codes.code, (size_t)s->codes.count, sizeof(uint16_t), CompareCodes);
}

static void PutCode(uint16_t code) {
  putchar_unlocked(code >> 8);
  putchar_unlocked(code & 0xFF);
}

static Wide RowTotal(const Wide* row, int months) {
  Wide t = 0;
  for (int k = 0; k < months; ++k) t += row[k];
  return t;
}

/* The one-period sums: the benchmarked core loop on each chunk. Only the
 * pages of the codes met are touched. */
static struct FloorCodes by_code;
static FloorWide by_code_out[65536], by_code_in[65536];

static void SumChunk(const unsigned char* records, size_t count, void* context) {
  (void)context;
  FloorSumRecords(records, count, &by_code, by_code_out, by_code_in);
}

static int ByCode(char** files, int count) {
  FloorCodesClear(&by_code);
  for (int i = 0; i < count; ++i) EachChunk(files[i], SumChunk, NULL);
  qsort(by_code.code, (size_t)by_code.count, sizeof(uint16_t), CompareCodes);
  Wide out = 0, in = 0;
  for (int i = 0; i < by_code.count; ++i) {
    uint16_t code = by_code.code[i];
    int g = by_code.index[code];
    PutCode(code);
    putchar_unlocked(',');
    PutMoney(-by_code_out[g]);
    putchar_unlocked(',');
    PutMoney(by_code_in[g]);
    putchar_unlocked('\n');
    out += by_code_out[g];
    in += by_code_in[g];
  }
  fputs("total,", stdout);
  PutMoney(-out);
  putchar_unlocked(',');
  PutMoney(in);
  putchar_unlocked('\n');
  return 0;
}

/* One row: the cells (negated for money out) and their total. */
static void PutRow(const Wide* row, int months, int sign) {
  for (int k = 0; k < months; ++k) {
    putchar_unlocked(',');
    PutMoney(sign * row[k]);
  }
  putchar_unlocked(',');
  PutMoney(sign * RowTotal(row, months));
  putchar_unlocked('\n');
}

static int ByMonth(char** files, int count) {
  static struct Sums s;
  int first = 99999, last = 0;
  for (int i = 0; i < count; ++i) {
    int y = YearOf(files[i]);
    if (y < first) first = y;
    if (y > last) last = y;
  }
  s.month_base = first * 12;
  s.months = (last - first + 1) * 12;
  SumFiles(&s, files, count);
  const int months = s.months;
  fputs("code", stdout);
  for (int k = 0; k < months; ++k) printf(",%04d-%02d", first + k / 12, k % 12 + 1);
  fputs(",total\n", stdout);
  Wide* total = calloc((size_t)months, sizeof(Wide));
  Wide* net = calloc((size_t)months, sizeof(Wide));
  if (!total || !net) Fail("out of memory", "");
  for (int section = 0; section < 2; ++section) {
    Wide* sums = section == 0 ? s.out : s.in;
    int sign = section == 0 ? -1 : 1;
    memset(total, 0, (size_t)months * sizeof(Wide));
    for (int i = 0; i < s.codes.count; ++i) {
      uint16_t code = s.codes.code[i];
      const Wide* row = sums + (size_t)s.codes.index[code] * months;
      if (RowTotal(row, months) == 0) continue;
      PutCode(code);
      PutRow(row, months, sign);
      for (int k = 0; k < months; ++k) total[k] += row[k];
    }
    PutRow(total, months, sign);
    for (int k = 0; k < months; ++k) net[k] += sign * total[k];
  }
  PutRow(net, months, 1);
  return 0;
}

static void PutTrimmed(const unsigned char* text, int width) {
  while (width > 0 && text[width - 1] == ' ') --width;
  fwrite_unlocked(text, 1, (size_t)width, stdout);
}

/* 20YY-MM-DD,CC,amount,note */
static void ListRecord(const unsigned char* r, void* context) {
  (void)context;
  char head[15] = {'2', '0', (char)r[6], (char)r[7], '-', (char)r[0], (char)r[1], '-',
                   (char)r[3], (char)r[4], ',', (char)r[8], (char)r[9], ','};
  if (r[6] >= '5') head[0] = '1', head[1] = '9';
  fwrite_unlocked(head, 1, 14, stdout);
  PutMoney(FloorAmount(r));
  putchar_unlocked(',');
  PutTrimmed(r + 18, 40);
  putchar_unlocked('\n');
}

struct Found {
  const char* folded; /* the text looked for, lower case */
  size_t length;
  long count;
  Wide total;
};

static void FindRecord(const unsigned char* r, void* context) {
  struct Found* f = context;
  char note[40];
  for (int i = 0; i < 40; ++i) note[i] = (char)(r[18 + i] >= 'A' && r[18 + i] <= 'Z' ? r[18 + i] + 32 : r[18 + i]);
  if (!memmem(note, 40, f->folded, f->length)) return;
  ListRecord(r, NULL);
  ++f->count;
  f->total += FloorAmount(r);
}

static int Find(const char* text, char** files, int count) {
  struct Found f = {0};
  char* folded = strdup(text);
  for (char* c = folded; *c; ++c)
    if (*c >= 'A' && *c <= 'Z') *c += 32;
  f.folded = folded;
  f.length = strlen(folded);
  for (int i = 0; i < count; ++i) EachRecord(files[i], FindRecord, &f);
  printf("%ld entries, total ", f.count);
  PutMoney(f.total);
  putchar_unlocked('\n');
  free(folded);
  return f.count > 0 ? 0 : 1;
}

static int CopyFile(const char* out, const char* in) {
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.new", out);
  int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) Fail("cannot create", temporary);
  int from = open(in, O_RDONLY);
  if (from < 0) Fail("cannot open", in);
  for (;;) {
    ssize_t n = read(from, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("cannot read", in);
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(fd, chunk + done, (size_t)(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) Fail("cannot write", temporary);
      done += w;
    }
  }
  close(from);
  if (fsync(fd) != 0 || close(fd) != 0) Fail("cannot write", temporary);
  if (rename(temporary, out) != 0) Fail("cannot replace", out);
  return 0;
}

static int Usage(void) {
  fputs("usage: ledgerwise_floor [--by-month | --list | --find TEXT] FILE...\n"
        "       ledgerwise_floor --copy OUT FILE | --version\n",
        stderr);
  return 2;
}

int main(int argc, char** argv) {
  setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  if (argc < 2) return Usage();
  const char* mode = argv[1];
  if (strcmp(mode, "--version") == 0) {
    puts("ledgerwise_floor 1");
    return 0;
  }
  if (strcmp(mode, "--by-month") == 0) return argc > 2 ? ByMonth(argv + 2, argc - 2) : Usage();
  if (strcmp(mode, "--list") == 0) {
    if (argc < 3) return Usage();
    for (int i = 2; i < argc; ++i) EachRecord(argv[i], ListRecord, NULL);
    return 0;
  }
  if (strcmp(mode, "--find") == 0) return argc > 3 ? Find(argv[2], argv + 3, argc - 3) : Usage();
  if (strcmp(mode, "--copy") == 0) return argc == 4 ? CopyFile(argv[2], argv[3]) : Usage();
  if (mode[0] == '-') return Usage();
  return ByCode(argv + 1, argc - 1);
}
