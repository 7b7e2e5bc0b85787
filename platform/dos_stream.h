// Buffered streams over DOS files, in binary mode and in DOS text mode.
// Modes as in C: "r", "w", "a", "r+", "w+", "a+", each with "b" for binary
// or "t" (or nothing) for text.  In text mode a written LF becomes CR LF,
// and on reading CR LF becomes LF and a 1Ah byte ends the file.  "w"
// truncates an existing file, keeping its host name.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace pc98 {

struct DosFile;

DosFile* dos_fopen(const char* path, const char* mode);
int dos_fclose(DosFile* f);                       // 0, or -1 (EOF) when a write or close failed
int dos_fgetc(DosFile* f);                        // a byte, or -1 at the end or on error
int dos_fputc(int c, DosFile* f);                 // c, or -1
char* dos_fgets(char* buffer, int n, DosFile* f);  // as fgets
int dos_fputs(const char* s, DosFile* f);         // >= 0, or -1
size_t dos_fread(void* buffer, size_t size, size_t count, DosFile* f);
size_t dos_fwrite(const void* buffer, size_t size, size_t count, DosFile* f);
int dos_fprintf(DosFile* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
int dos_vfprintf(DosFile* f, const char* format, va_list args);
int dos_fseek(DosFile* f, long offset, int whence);
long dos_ftell(DosFile* f);
int dos_fflush(DosFile* f);
int dos_feof(DosFile* f);
int dos_ferror(DosFile* f);
int dos_fileno(DosFile* f);

}  // namespace pc98
