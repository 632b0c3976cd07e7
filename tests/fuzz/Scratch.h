// What the fuzz targets of file readers share: a scratch folder of the
// process (removed at exit), a guard that works inside it while keeping the
// current directory for the fuzzer's own relative paths, and the main form.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Unit1.h"

inline const std::string& ScratchDir() {
    static char name[] = "/tmp/fuzz-scratch-XXXXXX";
    // Never destroyed: the removal at exit still needs the name.
    static const std::string* dir = [] {
        if (!mkdtemp(name)) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(name, ec);
        });
        return new std::string(name);
    }();
    return *dir;
}

struct InScratch {
    int home = open(".", O_RDONLY | O_DIRECTORY);
    InScratch() {
        if (home < 0 || chdir(ScratchDir().c_str()) != 0) std::abort();
    }
    ~InScratch() {
        if (fchdir(home) != 0) std::abort();
        close(home);
    }
};

// Kept to the end of the process: the form outlives the window registry's teardown.
inline TForm1& FuzzForm() {
    if (!Form1) {
        static TForm1* form = new TForm1();
        Form1 = form;
    }
    return *Form1;
}
