// Archive loading: every image record of a picture-sized archive into the
// image collection, against a baseline of inflating and hashing the same
// records straight from memory. Prints "name: value unit" lines.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ArchiveWriter.h"
#include "GfxDb.h"
#include "GfxImages.h"
#include "GfxMD5.h"
#include "ImageRecord.h"
#include "LittleEndian.h"

namespace {

// Takes the steady clock, which never runs backwards, so a change of the system time during a run
// cannot skew a figure.
double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Sorts its own copy, so the caller's order stays. The list must not be empty. Seven runs give
// index 3, the true middle; an even count would give the upper of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    constexpr int kImages = 40;
    ArchiveWriter w;
    std::vector<std::vector<uint8_t>> records;
    std::size_t unpacked = 0;
    // The source pixels come to 64 * 64 * 16 * 4 = 262144 bytes an image, so 40 images make 10 MB
    // before any record headers.
    for (int i = 0; i < kImages; ++i) {
        ImageRecordSource s;
        s.PatternWidth = s.PatternHeight = 64;
        for (int p = 0; p < 16; ++p) {
            std::vector<uint32_t> px(64 * 64);
            // The remainder is at most 0xFFFFFE, so it stays below the alpha byte and the pixels
            // are opaque. Neither p nor more than i % 8 enters the formula: the 16 patterns of an
            // image are equal, and image 8 repeats the pixels of image 0.
            for (std::size_t k = 0; k < px.size(); ++k)
                px[k] = 0xFF000000u | uint32_t((k * 2654435761u) >> (i % 8)) % 0xFFFFFFu;
            s.Patterns.push_back(px);
        }
        // The plain record is kept as well, because the baseline packs and inflates it later and
        // its size is the length to expect.
        records.push_back(WriteImageRecord(s));
        unpacked += records.back().size();
        w.Add("image" + std::to_string(i), kArchiveImage, records.back());
    }
    const std::string path = (std::filesystem::temp_directory_path() / "archive_load_bench.zqk").string();
    const std::vector<uint8_t> bytes = w.Bytes();
    if (!SaveBytes(path, bytes)) return 1;

    std::vector<double> load, base;
    for (int run = 0; run < 7; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        // Opening the archive counts towards the load time. The count check turns a load that lost
        // images into exit code 1 instead of a flattering figure.
        TGfxDb db(path, opReadOnly);
        TGfxImages images;
        if (!images.LoadFromGfxDb(db) || images.Count() != kImages) return 1;
        load.push_back(msSince(t0));

        // Baseline: the same inflation and digests with no file or table work.
        std::vector<std::vector<uint8_t>> packed;
        for (const auto& r : records) {
            // compressBound gives the worst-case size; compress2 then sets n to the bytes really
            // written, and the buffer is cut to that.
            uLongf n = compressBound(uLong(r.size()));
            std::vector<uint8_t> z(n);
            compress2(z.data(), &n, r.data(), uLong(r.size()), Z_BEST_COMPRESSION);
            z.resize(n);
            packed.push_back(std::move(z));
        }
        // The clock restarts here so that the packing above stays out of the baseline.
        t0 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < records.size(); ++i) {
            std::vector<uint8_t> out;
            if (!InflateExact(packed[i].data(), packed[i].size(), records[i].size(), out)) return 1;
            if (MD5Digest(out.data(), out.size()) == TMD5Digest{}) return 1;
        }
        base.push_back(msSince(t0));
    }
    std::filesystem::remove(path);

    // The same size divides the load time below, so 20 ms for 10 MB prints as 2.00 ms/MB.
    const double mb = double(unpacked) / (1024.0 * 1024.0);
    std::printf("archive_unpacked: %.1f MB\n", mb);
    std::printf("archive_file: %.2f MB\n", double(bytes.size()) / (1024.0 * 1024.0));
    std::printf("archive_load: %.2f ms\n", median(load));
    std::printf("archive_load_per_mb: %.2f ms/MB\n", median(load) / mb);
    std::printf("archive_inflate_md5_baseline: %.2f ms\n", median(base));
    std::printf("archive_load_ratio: %.2f x\n", median(load) / median(base));
    return 0;
}
