/* killat: an LD_PRELOAD library that kills its process with SIGKILL at the Nth file operation on the
 * save folder, to prove that a save interrupted at any point loses nothing.
 *
 *   KILLAT_DIR   the folder whose files count (path prefix)
 *   KILLAT_N     the 1-based operation to die at; 0 or unset: never (only count)
 *   KILLAT_COUNT a file that receives the number of operations counted, at exit
 *
 * Counted: opening a file (fopen, open, openat, creat, mkstemp...), writing (fwrite, fflush, write),
 * syncing (fsync, fdatasync), closing a written FILE, renaming, linking and removing. The kill comes
 * before the operation runs.
 *
 * Before a file is renamed onto <dir>/save.json its content is copied to <dir>/../killat-pending.json;
 * once the rename has returned, that copy becomes <dir>/../killat-completed.json. A test can then tell
 * the last completed save, or the one being put in place when the process died.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static const char* g_dir = NULL;
static size_t g_dirLen = 0;
static long g_n = 0;
static long g_count = 0;
static int g_ready = 0;
static unsigned char g_tracked[4096]; /* fds opened under the folder */

static void Die(void) { syscall(SYS_kill, getpid(), SIGKILL); }

static void WriteCount(void) {
  const char* out = getenv("KILLAT_COUNT");
  if (!out) return;
  int fd = (int)syscall(SYS_openat, AT_FDCWD, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  char buf[32];
  int len = snprintf(buf, sizeof buf, "%ld\n", g_count);
  if (syscall(SYS_write, fd, buf, (size_t)len) < 0) {}
  syscall(SYS_close, fd);
}

static void Init(void) {
  if (g_ready) return;
  g_ready = 1;
  g_dir = getenv("KILLAT_DIR");
  if (g_dir) g_dirLen = strlen(g_dir);
  const char* n = getenv("KILLAT_N");
  g_n = n ? atol(n) : 0;
  atexit(WriteCount);
}

static int Inside(const char* path) {
  Init();
  return g_dir && path && g_dirLen > 0 && strncmp(path, g_dir, g_dirLen) == 0;
}

static void Count(void) {
  ++g_count;
  if (g_n > 0 && g_count == g_n) Die();
}

static void TrackFd(int fd, const char* path) {
  if (fd >= 0 && fd < (int)sizeof g_tracked) g_tracked[fd] = (unsigned char)Inside(path);
}
static int TrackedFd(int fd) { return fd >= 0 && fd < (int)sizeof g_tracked && g_tracked[fd]; }

#define REAL(name)                  \
  static __typeof__(&name) real_##name; \
  if (!real_##name) real_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

/* A call that opens `path`: counted when the path is under the folder, then run; `fd`, worked out
 * from its `result`, is the descriptor it made, marked as under the folder or not. */
#define OPENS(ret, name, params, path, args, fd) \
  ret name params {                                \
    REAL(name);                                    \
    if (Inside(path)) Count();                     \
    ret result = real_##name args;                 \
    TrackFd(fd, path);                             \
    return result;                                 \
  }

OPENS(FILE*, fopen, (const char* path, const char* mode), path, (path, mode), result ? fileno(result) : -1)
OPENS(int, mkstemp, (char* tmpl), tmpl, (tmpl), result)
OPENS(int, mkostemp, (char* tmpl, int flags), tmpl, (tmpl, flags), result)
FILE* fopen64(const char* path, const char* mode) __attribute__((alias("fopen")));

static int OpenCommon(int dirfd, const char* path, int flags, mode_t mode, int at) {
  if (Inside(path)) Count();
  int fd;
  if (at) {
    REAL(openat);
    fd = real_openat(dirfd, path, flags, mode);
  } else {
    REAL(open);
    fd = real_open(path, flags, mode);
  }
  TrackFd(fd, path);
  return fd;
}

/* The mode of an open that may create a file: its variadic third argument. */
#define CREATE_MODE(flags)                   \
  mode_t mode = 0;                           \
  if ((flags) & (O_CREAT | O_TMPFILE)) {     \
    va_list ap;                              \
    va_start(ap, flags);                     \
    mode = va_arg(ap, mode_t);               \
    va_end(ap);                              \
  }

int open(const char* path, int flags, ...) {
  CREATE_MODE(flags);
  return OpenCommon(AT_FDCWD, path, flags, mode, 0);
}
int openat(int dirfd, const char* path, int flags, ...) {
  CREATE_MODE(flags);
  return OpenCommon(dirfd, path, flags, mode, 1);
}
int __open_2(const char* path, int flags) { return OpenCommon(AT_FDCWD, path, flags, 0, 0); }
/* The large-file names are the same calls here. */
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int dirfd, const char* path, int flags, ...) __attribute__((alias("openat")));
int __open64_2(const char* path, int flags) __attribute__((alias("__open_2")));
int creat(const char* path, mode_t mode) { return OpenCommon(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode, 0); }

/* A call that is counted when `counted` holds, then run. */
#define COUNTED(ret, name, params, counted, args) \
  ret name params {                                 \
    REAL(name);                                     \
    Init();                                         \
    if (counted) Count();                           \
    return real_##name args;                        \
  }

/* Writing and syncing a file opened under the folder. */
COUNTED(size_t, fwrite, (const void* data, size_t size, size_t n, FILE* f), TrackedFd(fileno(f)), (data, size, n, f))
COUNTED(int, fflush, (FILE* f), f && TrackedFd(fileno(f)), (f))
COUNTED(ssize_t, write, (int fd, const void* data, size_t n), TrackedFd(fd), (fd, data, n))
COUNTED(int, fsync, (int fd), TrackedFd(fd), (fd))
COUNTED(int, fdatasync, (int fd), TrackedFd(fd), (fd))

int fclose(FILE* f) {
  REAL(fclose);
  Init();
  if (f) {
    const int fd = fileno(f);
    if (TrackedFd(fd)) {
      Count();
      g_tracked[fd] = 0;
    }
  }
  return real_fclose(f);
}
int close(int fd) {
  REAL(close);
  if (fd >= 0 && fd < (int)sizeof g_tracked) g_tracked[fd] = 0;
  return real_close(fd);
}

/* Copies `from` to `to` with raw system calls (not counted). */
static void CopyFile(const char* from, const char* to) {
  int in = (int)syscall(SYS_openat, AT_FDCWD, from, O_RDONLY, 0);
  if (in < 0) return;
  char tmp[4400];
  snprintf(tmp, sizeof tmp, "%s.part", to);
  int out = (int)syscall(SYS_openat, AT_FDCWD, tmp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) {
    char buf[65536];
    long got;
    while ((got = syscall(SYS_read, in, buf, sizeof buf)) > 0)
      if (syscall(SYS_write, out, buf, (size_t)got) != got) break;
    syscall(SYS_close, out);
    syscall(SYS_rename, tmp, to);
  }
  syscall(SYS_close, in);
}

static int IsMainSave(const char* path) {
  const size_t len = path ? strlen(path) : 0;
  return Inside(path) && len >= 10 && strcmp(path + len - 10, "/save.json") == 0;
}

static void Sidecar(char* out, size_t size, const char* name) {
  snprintf(out, size, "%.*s/../%s", (int)g_dirLen, g_dir, name);
}

static int RenameCommon(int olddir, const char* from, int newdir, const char* to, unsigned flags, int at) {
  if (Inside(from) || Inside(to)) Count();
  const int main = IsMainSave(to);
  char pending[4200], completed[4200];
  if (main) {
    Sidecar(pending, sizeof pending, "killat-pending.json");
    Sidecar(completed, sizeof completed, "killat-completed.json");
    CopyFile(from, pending);
  }
  int r;
  if (at) {
    r = (int)syscall(SYS_renameat2, olddir, from, newdir, to, flags);
  } else {
    REAL(rename);
    r = real_rename(from, to);
  }
  if (main && r == 0) syscall(SYS_rename, pending, completed);
  return r;
}

int rename(const char* from, const char* to) { return RenameCommon(AT_FDCWD, from, AT_FDCWD, to, 0, 0); }
int renameat(int od, const char* from, int nd, const char* to) { return RenameCommon(od, from, nd, to, 0, 1); }
int renameat2(int od, const char* from, int nd, const char* to, unsigned flags) {
  return RenameCommon(od, from, nd, to, flags, 1);
}

/* Linking and removing under the folder. */
COUNTED(int, link, (const char* from, const char* to), Inside(from) || Inside(to), (from, to))
COUNTED(int, linkat, (int od, const char* from, int nd, const char* to, int flags), Inside(from) || Inside(to),
        (od, from, nd, to, flags))
COUNTED(int, unlink, (const char* path), Inside(path), (path))
COUNTED(int, unlinkat, (int dirfd, const char* path, int flags), Inside(path), (dirfd, path, flags))
COUNTED(int, remove, (const char* path), Inside(path), (path))
