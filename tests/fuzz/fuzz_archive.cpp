// Archive table and record reader on arbitrary files.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "GfxDb.h"
#include "Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // One file name serves the whole process, and each input overwrites the file. mkstemp fills in
    // the name in place, so it needs a writable array.
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_archive_XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(Data, 1, Size, f);
    std::fclose(f);

    TGfxDb db(path, opReadOnly);
    // Records are read only if the table was accepted; a key found twice is read twice.
    if (!db.Update()) return 0;
    std::vector<std::string> keys;
    for (int i = 0; i < db.RecordCount(); ++i) keys.push_back(db.RecordKey(i));
    for (const std::string& k : keys) {
        TMemoryStream s;
        db.ReadStream(k, s);
    }
    return 0;
}
