/* The least a converter from a one-byte code page to UTF-8 can do: a
 * lookup in a table of 256 UTF-8 codes for every byte, ASCII included,
 * through a 64 KiB buffer on each side.
 *
 *   convert-floor TABLE INPUT
 *
 * TABLE holds the UTF-8 codes of the bytes 0 to 255, in order and nothing
 * else (iconv's conversion of those bytes, say); each code's length comes
 * from its first byte. The conversion of INPUT goes to standard output. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { buffer_size = 65536, longest_code = 4 };

static unsigned char codes[256][longest_code];
static unsigned char lengths[256];
static unsigned char in[buffer_size];
static unsigned char out[buffer_size];

static size_t code_length(unsigned char first) {
  if (first < 0x80) return 1;
  if (first >= 0xF0) return 4;
  if (first >= 0xE0) return 3;
  return 2;
}

/* Returns 0 when TABLE holds exactly 256 codes. */
static int load_table(const char* path) {
  static unsigned char text[256 * longest_code + 1];
  FILE* f = fopen(path, "rb");
  if (f == NULL) return -1;
  size_t size = fread(text, 1, sizeof text, f);
  fclose(f);
  size_t at = 0;
  for (int b = 0; b < 256; ++b) {
    if (at >= size) return -1;
    size_t n = code_length(text[at]);
    if (at + n > size) return -1;
    memcpy(codes[b], text + at, n);
    lengths[b] = (unsigned char)n;
    at += n;
  }
  return at == size ? 0 : -1;
}

static int write_all(const unsigned char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(1, data, size);
    if (n <= 0) return -1;
    data += n;
    size -= (size_t)n;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: convert-floor TABLE INPUT\n", stderr);
    return 2;
  }
  if (load_table(argv[1]) != 0) {
    fprintf(stderr, "convert-floor: %s does not hold 256 UTF-8 codes\n", argv[1]);
    return 2;
  }
  int fd = open(argv[2], O_RDONLY);
  if (fd < 0) {
    perror(argv[2]);
    return 1;
  }
  size_t held = 0;
  for (;;) {
    ssize_t n = read(fd, in, sizeof in);
    if (n < 0) {
      perror(argv[2]);
      return 1;
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (held > sizeof out - longest_code) {
        if (write_all(out, held) != 0) return 1;
        held = 0;
      }
      memcpy(out + held, codes[in[i]], longest_code);
      held += lengths[in[i]];
    }
  }
  return write_all(out, held) != 0 || close(fd) != 0;
}
