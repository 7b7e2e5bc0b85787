// Buffered streams over DOS handles, in binary and in DOS text mode.
//
// One buffer serves either reading or writing at a time: bytes read ahead
// are given back (the handle is moved back over them) before a write, and
// pending output is written before a read.  The buffer holds the bytes as
// they are in the file; text-mode translation happens as bytes pass in and
// out of it, so a position is always a byte offset in the file.
#include "platform/dos_stream.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/dosfs.h"

namespace pc98 {

namespace {

constexpr size_t kBufferBytes = 4096;
constexpr uint8_t kCtrlZ = 0x1A;

}  // namespace

struct DosFile {
  int handle = -1;
  bool can_read = false;
  bool can_write = false;
  bool append = false;
  bool text = true;
  bool eof = false;
  bool error = false;
  bool write_failed = false;  // a write or flush failed: the file is not whole
  size_t rpos = 0, rlen = 0;  // read-ahead: buf[rpos, rlen) not yet taken
  size_t wlen = 0;            // pending output: buf[0, wlen)
  uint8_t buf[kBufferBytes];
};

namespace {

// The pending output written; in append mode at the end of the file.
int flush_output(DosFile* f) {
  if (f->wlen == 0) return 0;
  size_t n = f->wlen;
  f->wlen = 0;
  if ((f->append && dos_seek(f->handle, 0, kDosSeekEnd) < 0) ||
      dos_write(f->handle, f->buf, unsigned(n)) != int(n)) {
    f->error = true;
    f->write_failed = true;
    return -1;
  }
  return 0;
}

// The bytes read ahead given back, so that the handle stands at the
// stream's position.
int drop_input(DosFile* f) {
  size_t ahead = f->rlen - f->rpos;
  f->rpos = f->rlen = 0;
  if (ahead && dos_seek(f->handle, -int32_t(ahead), kDosSeekCur) < 0) {
    f->error = true;
    return -1;
  }
  return 0;
}

// A stream made ready for reading: pending output written.
bool begin_read(DosFile* f) {
  if (!f->can_read) {
    f->error = true;
    return false;
  }
  return flush_output(f) == 0;
}

// A stream made ready for writing: read-ahead given back.
bool begin_write(DosFile* f) {
  if (!f->can_write) {
    f->error = true;
    return false;
  }
  return f->rlen == 0 || drop_input(f) == 0;
}

// A new read-ahead: bytes read, 0 at the end, -1 on error.
int refill(DosFile* f) {
  int n = dos_read(f->handle, f->buf, unsigned(kBufferBytes));
  f->rpos = 0;
  f->rlen = n > 0 ? size_t(n) : 0;
  if (n < 0) f->error = true;
  return n;
}

// The next byte of the file, or -1.
int raw_get(DosFile* f) {
  if (f->rpos == f->rlen && refill(f) <= 0) return -1;
  return f->buf[f->rpos++];
}

// The next byte of the file, left unread, or -1.
int raw_peek(DosFile* f) {
  if (f->rpos == f->rlen && refill(f) <= 0) return -1;
  return f->buf[f->rpos];
}

// One byte into the pending output.
int raw_put(DosFile* f, uint8_t b) {
  if (f->wlen == kBufferBytes && flush_output(f) != 0) return -1;
  f->buf[f->wlen++] = b;
  return 0;
}

// The next character: in text mode CR LF reads as LF and a 1Ah byte is the
// end of the file (it stays unread, so every later read ends there too).
int get_char(DosFile* f) {
  int c = raw_get(f);
  if (c < 0) {
    if (!f->error) f->eof = true;
    return -1;
  }
  if (!f->text) return c;
  if (c == kCtrlZ) {
    --f->rpos;
    f->eof = true;
    return -1;
  }
  if (c == '\r' && raw_peek(f) == '\n') {
    ++f->rpos;
    return '\n';
  }
  return c;
}

// One character out; in text mode LF goes out as CR LF.
int put_char(DosFile* f, uint8_t c) {
  if (f->text && c == '\n' && raw_put(f, '\r') != 0) return -1;
  return raw_put(f, c);
}

// Bytes of a binary stream, read straight into the caller's buffer when
// more than a buffer's worth is wanted.
size_t read_binary(DosFile* f, uint8_t* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    if (f->rpos < f->rlen) {
      size_t k = std::min(n - got, f->rlen - f->rpos);
      std::memcpy(out + got, f->buf + f->rpos, k);
      f->rpos += k;
      got += k;
      continue;
    }
    size_t want = n - got;
    if (want >= kBufferBytes) {
      unsigned chunk = unsigned(std::min<size_t>(want, size_t(INT_MAX) & ~(kBufferBytes - 1)));
      int r = dos_read(f->handle, out + got, chunk);
      if (r < 0) {
        f->error = true;
        break;
      }
      if (r == 0) {
        f->eof = true;
        break;
      }
      got += size_t(r);
      continue;
    }
    int r = refill(f);
    if (r <= 0) {
      if (r == 0) f->eof = true;
      break;
    }
  }
  return got;
}

// Bytes of a binary stream out, straight to the file when they fill buffers.
size_t write_binary(DosFile* f, const uint8_t* in, size_t n) {
  if (f->wlen + n <= kBufferBytes) {
    std::memcpy(f->buf + f->wlen, in, n);
    f->wlen += n;
    return n;
  }
  if (flush_output(f) != 0) return 0;
  if (n < kBufferBytes) {
    std::memcpy(f->buf, in, n);
    f->wlen = n;
    return n;
  }
  size_t done = 0;
  while (done < n) {
    unsigned chunk = unsigned(std::min<size_t>(n - done, size_t(INT_MAX)));
    if ((f->append && dos_seek(f->handle, 0, kDosSeekEnd) < 0) ||
        dos_write(f->handle, in + done, chunk) != int(chunk)) {
      f->error = true;
      f->write_failed = true;
      break;
    }
    done += chunk;
  }
  return done;
}

// "a+" in text mode removes a 1Ah byte ending the file before appending,
// as the DOS C libraries do; "a" leaves it.  A write of no bytes cuts the
// file at the handle's position.
void remove_trailing_ctrl_z(int handle) {
  int32_t len = dos_length(handle);
  uint8_t last = 0;
  if (len <= 0 || dos_seek(handle, len - 1, kDosSeekSet) < 0 || dos_read(handle, &last, 1) != 1)
    return;
  if (last == kCtrlZ && dos_seek(handle, len - 1, kDosSeekSet) >= 0) dos_write(handle, "", 0);
}

}  // namespace

// A stream on a DOS file.
DosFile* dos_fopen(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  char kind = mode[0];
  if (kind != 'r' && kind != 'w' && kind != 'a') return nullptr;
  bool plus = false, binary = false;
  for (const char* m = mode + 1; *m; ++m) {
    if (*m == '+') plus = true;
    else if (*m == 'b') binary = true;
    else if (*m == 't') binary = false;
    else return nullptr;
  }
  int handle = -1;
  if (kind == 'r') handle = dos_open(path, plus ? kDosReadWrite : kDosRead);
  else handle = dos_create(path, kind == 'w');
  if (handle < 0) return nullptr;
  DosFile* f = new (std::nothrow) DosFile;
  if (!f) {
    dos_close(handle);
    return nullptr;
  }
  f->handle = handle;
  f->text = !binary;
  f->can_read = kind == 'r' || plus;
  f->can_write = kind != 'r' || plus;
  f->append = kind == 'a';
  if (f->append) {
    if (plus && f->text) remove_trailing_ctrl_z(handle);
    dos_seek(handle, 0, kDosSeekEnd);
  }
  return f;
}

// The end of a stream: -1 when the file may not be whole.
int dos_fclose(DosFile* f) {
  if (!f) return -1;
  int rc = flush_output(f);
  if (dos_close(f->handle) != 0) rc = -1;
  if (f->write_failed) rc = -1;
  delete f;
  return rc;
}

// The next character of a stream.
int dos_fgetc(DosFile* f) {
  if (!f || !begin_read(f)) return -1;
  return get_char(f);
}

// One character onto a stream.
int dos_fputc(int c, DosFile* f) {
  if (!f || !begin_write(f)) return -1;
  uint8_t b = uint8_t(c);
  return put_char(f, b) == 0 ? b : -1;
}

// A line of a stream, '\n' kept, as fgets.
char* dos_fgets(char* buffer, int n, DosFile* f) {
  if (!f || !buffer || n <= 0 || !begin_read(f)) return nullptr;
  int i = 0;
  int c = 0;
  while (i < n - 1) {
    c = get_char(f);
    if (c < 0) break;
    buffer[i++] = char(c);
    if (c == '\n') break;
  }
  if (i == 0 && c < 0) return nullptr;
  buffer[i] = '\0';
  return buffer;
}

// A string onto a stream.
int dos_fputs(const char* s, DosFile* f) {
  if (!s) return -1;
  size_t n = std::strlen(s);
  return dos_fwrite(s, 1, n, f) == n ? 0 : -1;
}

// Items read from a stream.
size_t dos_fread(void* buffer, size_t size, size_t count, DosFile* f) {
  if (!f || size == 0 || count == 0) return 0;
  if (count > SIZE_MAX / size || !begin_read(f)) return 0;
  size_t n = size * count;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  size_t got = 0;
  if (f->text) {
    while (got < n) {
      int c = get_char(f);
      if (c < 0) break;
      out[got++] = uint8_t(c);
    }
  } else {
    got = read_binary(f, out, n);
  }
  return got / size;
}

// Items written onto a stream.
size_t dos_fwrite(const void* buffer, size_t size, size_t count, DosFile* f) {
  if (!f || size == 0 || count == 0) return 0;
  if (count > SIZE_MAX / size || !begin_write(f)) return 0;
  size_t n = size * count;
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  if (f->text) {
    while (done < n && put_char(f, in[done]) == 0) ++done;
  } else {
    done = write_binary(f, in, n);
  }
  return done / size;
}

// Formatted output onto a stream.
int dos_fprintf(DosFile* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = dos_vfprintf(f, format, args);
  va_end(args);
  return n;
}

// Formatted output onto a stream, formatted with vsnprintf first.
int dos_vfprintf(DosFile* f, const char* format, va_list args) {
  if (!f || !format) return -1;
  char small[512];
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  if (n < 0) {
    va_end(again);
    return -1;
  }
  const char* text = small;
  std::vector<char> big;
  if (size_t(n) >= sizeof small) {
    big.resize(size_t(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, again);
    text = big.data();
  }
  va_end(again);
  return dos_fwrite(text, 1, size_t(n), f) == size_t(n) ? n : -1;
}

// A new position of a stream; the end-of-file state cleared.
int dos_fseek(DosFile* f, long offset, int whence) {
  if (!f || (whence != kDosSeekSet && whence != kDosSeekCur && whence != kDosSeekEnd)) return -1;
  if (whence == kDosSeekCur) {
    long here = dos_ftell(f);
    if (here < 0) return -1;
    offset += here;
    whence = kDosSeekSet;
  }
  if (offset < INT32_MIN || offset > INT32_MAX) return -1;
  if (flush_output(f) != 0) return -1;
  f->rpos = f->rlen = 0;
  if (dos_seek(f->handle, int32_t(offset), whence) < 0) return -1;
  f->eof = false;
  return 0;
}

// The byte offset in the file, also in text mode (where a CR LF counts two
// bytes); a value of it is a position dos_fseek can return to.
long dos_ftell(DosFile* f) {
  if (!f) return -1;
  int32_t pos = dos_seek(f->handle, 0, kDosSeekCur);
  if (pos < 0) return -1;
  return long(pos) - long(f->rlen - f->rpos) + long(f->wlen);
}

// Pending output written, or read-ahead given back.
int dos_fflush(DosFile* f) {
  if (!f) return -1;
  if (f->wlen) return flush_output(f);
  return drop_input(f);
}

// Whether a read reached the end of the file.
int dos_feof(DosFile* f) { return f && f->eof ? 1 : 0; }

// Whether an operation on the stream failed.
int dos_ferror(DosFile* f) { return f && f->error ? 1 : 0; }

// The DOS handle of a stream.
int dos_fileno(DosFile* f) { return f ? f->handle : -1; }

}  // namespace pc98
