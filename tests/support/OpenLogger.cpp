// Loaded into a program with LD_PRELOAD: appends the path of every file the program opens
// (open, openat, fopen and their 64-bit and fortified forms), one a line, to the file that
// TOLMEN_OPEN_LOG names. A test reads the log to see which files a run touched, without
// tracing the process. The call itself goes on to the C library unchanged.
// The plain and the 64-bit names are defined apart: neither may be redirected to the other.
#undef _FILE_OFFSET_BITS
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int LogFd() {
    static int fd = [] {
        const char* path = getenv("TOLMEN_OPEN_LOG");
        if (!path || !*path) return -1;
        // The system call itself: the log's own open is not one of the program's.
        return static_cast<int>(
            syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    }();
    return fd;
}

void Log(const char* path) {
    const int fd = LogFd();
    if (fd < 0 || !path) return;
    // One write a line: lines of threads do not mix (O_APPEND).
    char line[4096];
    size_t n = strnlen(path, sizeof line - 1);
    memcpy(line, path, n);
    line[n++] = '\n';
    (void)!write(fd, line, n);
}

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

mode_t ModeOf(int flags, va_list ap) {
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(ap, int)) : 0;
}

}  // namespace

// The tree builds with hidden symbols: these must be seen to stand in for the C library's.
#define LOGGED __attribute__((visibility("default")))

extern "C" {

LOGGED int open(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    Log(path);
    static auto real = Next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

LOGGED int open64(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    Log(path);
    static auto real = Next<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}

LOGGED int openat(int dir, const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    Log(path);
    static auto real = Next<int (*)(int, const char*, int, ...)>("openat");
    return real(dir, path, flags, mode);
}

LOGGED int openat64(int dir, const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = ModeOf(flags, ap);
    va_end(ap);
    Log(path);
    static auto real = Next<int (*)(int, const char*, int, ...)>("openat64");
    return real(dir, path, flags, mode);
}

LOGGED int __open_2(const char* path, int flags) {
    Log(path);
    static auto real = Next<int (*)(const char*, int)>("__open_2");
    return real(path, flags);
}

LOGGED int __open64_2(const char* path, int flags) {
    Log(path);
    static auto real = Next<int (*)(const char*, int)>("__open64_2");
    return real(path, flags);
}

LOGGED FILE* fopen(const char* path, const char* mode) {
    Log(path);
    static auto real = Next<FILE* (*)(const char*, const char*)>("fopen");
    return real(path, mode);
}

LOGGED FILE* fopen64(const char* path, const char* mode) {
    Log(path);
    static auto real = Next<FILE* (*)(const char*, const char*)>("fopen64");
    return real(path, mode);
}

}  // extern "C"
