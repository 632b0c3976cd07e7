/* Counts the game's ticks from outside, for bench/desktop_bench: preloaded
 * into the game, it sees every SDL_GetTicks call the game makes. A tick reads
 * the clock from inside its frame functions (their address ranges come in
 * TICK_COUNTER_RANGES as "start:size,..." offsets in hex from the program's
 * load address); the main loop reads it outside them between any two ticks.
 * So each run of calls from inside the ranges is one tick. Every 100 ms the
 * count and the time (CLOCK_MONOTONIC, seconds) replace TICK_COUNTER_FILE. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kMaxRanges = 4, kFrames = 10 };
static uintptr_t lo_[kMaxRanges], hi_[kMaxRanges];
static int ranges_;
static unsigned long ticks_;
static __thread int inside_; /* the main loop's thread is the one that ticks */
static pthread_mutex_t lock_ = PTHREAD_MUTEX_INITIALIZER;
static uint32_t (*real_)(void);

static int programBase(struct dl_phdr_info* Info, size_t Size, void* Data) {
    (void)Size;
    *(uintptr_t*)Data = Info->dlpi_addr;
    return 1; /* the first object is the program */
}

static void* writer(void* Arg) {
    const char* path = Arg;
    for (;;) {
        struct timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        pthread_mutex_lock(&lock_);
        unsigned long n = ticks_;
        pthread_mutex_unlock(&lock_);
        char line[64];
        int len = snprintf(line, sizeof line, "%lu %ld.%09ld\n", n, (long)t.tv_sec, t.tv_nsec);
        char temp[4200];
        snprintf(temp, sizeof temp, "%s.part", path);
        int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            const int ok = write(fd, line, (size_t)len) == len;
            close(fd);
            if (ok) rename(temp, path); /* a reader never sees half a line */
        }
        usleep(100000);
    }
    return NULL;
}

__attribute__((constructor)) static void start(void) {
    const char* spec = getenv("TICK_COUNTER_RANGES");
    const char* file = getenv("TICK_COUNTER_FILE");
    if (!spec || !file) return;
    uintptr_t base = 0;
    dl_iterate_phdr(programBase, &base);
    while (*spec && ranges_ < kMaxRanges) {
        char* end;
        unsigned long start = strtoul(spec, &end, 16);
        if (*end != ':') break;
        unsigned long size = strtoul(end + 1, &end, 16);
        lo_[ranges_] = base + start;
        hi_[ranges_] = base + start + size;
        ++ranges_;
        spec = *end == ',' ? end + 1 : end;
    }
    void* warm[2];
    backtrace(warm, 2); /* loads the unwinder now, not inside the game's first tick */
    static char path[4096];
    snprintf(path, sizeof path, "%s", file);
    pthread_t t;
    if (pthread_create(&t, NULL, writer, path) == 0) pthread_detach(t);
}

uint32_t SDL_GetTicks(void) {
    if (!real_) real_ = (uint32_t(*)(void))dlsym(RTLD_NEXT, "SDL_GetTicks");
    if (ranges_) {
        void* frames[kFrames];
        int n = backtrace(frames, kFrames), in = 0;
        for (int i = 1; i < n && !in; ++i)
            for (int r = 0; r < ranges_; ++r)
                if ((uintptr_t)frames[i] > lo_[r] && (uintptr_t)frames[i] <= hi_[r]) in = 1;
        pthread_mutex_lock(&lock_);
        if (in && !inside_) ++ticks_;
        inside_ = in;
        pthread_mutex_unlock(&lock_);
    }
    return real_ ? real_() : 0;
}
