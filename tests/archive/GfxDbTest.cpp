/*
 * Builds small archives in memory, saves them to a temporary folder and checks what TGfxDb makes
 * of them. The bytes go from ArchiveWriter into a vector, where a test may damage or cut them,
 * then through ArchiveFile to disk and back through readKey. Two levels of failure are kept apart:
 * a bad table stops the open and leaves zero records, while a bad record leaves the open and the
 * other records working. The last test follows one TGfxDb through its open modes, where each step
 * depends on the file the step before left on disk.
 */
#include <gtest/gtest.h>

#include "ArchiveFixtures.h"
#include "GfxDb.h"
#include "Harness.h"
#include "Stream.h"

namespace {

// The order matters to the tests: the indexes 0 to 3 follow it, the two spellings of "back" are
// the duplicate pair, and "locked" has to stay last because the truncation test counts on every
// cut reaching it.
std::vector<uint8_t> sampleArchive() {
    ArchiveWriter w;
    w.Add("back", 1, Bytes("first picture"));
    w.Add("font.dat", 3, Bytes(std::string(5000, 'x')));
    w.Add("BACK", 1, Bytes("second of the same name"));
    w.Add("locked", 5, Bytes("secure bytes"), true);
    return w.Bytes();
}

struct ArchiveFile {
    // Has to stay above path, whose initialiser calls dir.File.
    TempDir dir;
    std::string path = dir.File("a.zqk");
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    explicit ArchiveFile(const std::vector<uint8_t>& B) { EXPECT_TRUE(SaveBytes(path, B)); }
};

std::string readKey(TGfxDb& db, const std::string& key) {
    std::vector<uint8_t> d;
    // A failed read becomes a marker that no sample record contains, so one string comparison
    // covers both success and failure.
    if (!db.ReadRecord(key, d)) return "<fail>";
    return std::string(d.begin(), d.end());
}

}  // namespace

TEST(GfxDb, ReadsWhatTheWriterWrote) {
    ArchiveFile f(sampleArchive());
    TGfxDb db(f.path, opReadOnly);
    ASSERT_TRUE(db.EnsureOpen());
    ASSERT_EQ(db.RecordCount(), 4);
    EXPECT_EQ(db.RecordKey(1), "font.dat");
    EXPECT_EQ(db.RecordType(1), 3);
    EXPECT_EQ(db.Record(1)->UnpackedSize, 5000);
    // 5000 equal bytes must shrink to under 100, which shows that the record really went through
    // compression.
    EXPECT_LT(db.Record(1)->StoredSize, 100);
    EXPECT_EQ(readKey(db, "font.dat"), std::string(5000, 'x'));
    // A secure record holding plain zlib bytes reads like any other.
    EXPECT_TRUE(db.Record(3)->Secure);
    EXPECT_EQ(readKey(db, "locked"), "secure bytes");
}

TEST(GfxDb, KeysIgnoreCaseAndTheFirstMatchWins) {
    ArchiveFile f(sampleArchive());
    TGfxDb db(f.path, opReadOnly);
    ASSERT_TRUE(db.Update());
    // Both "back" (0) and "BACK" (2) match when case is ignored, and the lower index is returned.
    EXPECT_EQ(db.IndexOfKey("Back"), 0);
    EXPECT_EQ(db.IndexOfKey("FONT.DAT"), 1);
    EXPECT_EQ(db.IndexOfKey("missing"), -1);
    EXPECT_EQ(readKey(db, "back"), "first picture");
    EXPECT_EQ(readKey(db, "missing"), "<fail>");
}

TEST(GfxDb, InvalidIndexes) {
    ArchiveFile f(sampleArchive());
    TGfxDb db(f.path, opReadOnly);
    EXPECT_EQ(db.RecordCount(), 0);  // nothing read yet
    ASSERT_TRUE(db.EnsureOpen());
    // With four records, -1 is just below the range, 4 just past it and 1 << 30 far outside.
    for (int i : {-1, 4, 1 << 30}) {
        EXPECT_EQ(db.RecordKey(i), "[invalid-record-#]") << i;
        EXPECT_EQ(db.RecordType(i), 0) << i;
        EXPECT_EQ(db.Record(i), nullptr) << i;
    }
}

TEST(GfxDb, MagicIsNotCompared) {
    auto b = sampleArchive();
    // Only the first four bytes change. The record count at 4 and the table offset at 8 stay
    // valid, so the archive must open as before.
    std::memcpy(b.data(), "ABCD", 4);
    ArchiveFile f(b);
    TGfxDb db(f.path, opReadOnly);
    ASSERT_TRUE(db.Update());
    EXPECT_EQ(readKey(db, "locked"), "secure bytes");
}

TEST(GfxDb, ReadStreamWritesAtThePosition) {
    ArchiveFile f(sampleArchive());
    TGfxDb db(f.path, opReadOnly);
    TMemoryStream s(Bytes("abc"));
    s.SetPosition(1);
    // Neither EnsureOpen nor Update is called first, so ReadStream has to open the archive itself.
    ASSERT_TRUE(db.ReadStream("locked", s));
    // The 12 bytes go in at position 1: "a" stays, "bc" is overwritten and the stream grows, which
    // leaves the position at 1 + 12 = 13.
    EXPECT_EQ(std::string(s.Data().begin(), s.Data().end()), "asecure bytes");
    EXPECT_EQ(s.Position(), 13u);
}

// Damage to one record's header or bytes fails that record only.
TEST(GfxDb, DamagedRecordsFailToRead) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>& b, std::size_t rec);
    };
    // Offsets count from the start of the record: unpacked size at 2, stored size at 6, a digest
    // byte at 18, and stored data from 44. The zlib case adds 3 to get past the two-byte zlib
    // header into the compressed data.
    const Case cases[] = {
        {"digest differs", [](auto& b, std::size_t r) { b[r + 18] ^= 1; }},
        {"unpacked size one more", [](auto& b, std::size_t r) { SetI32(b, r + 2, GetI32(b, r + 2) + 1); }},
        {"unpacked size one less", [](auto& b, std::size_t r) { SetI32(b, r + 2, GetI32(b, r + 2) - 1); }},
        {"unpacked size negative", [](auto& b, std::size_t r) { SetI32(b, r + 2, -5); }},
        {"unpacked size huge", [](auto& b, std::size_t r) { SetI32(b, r + 2, 0x7FFFFFFF); }},
        {"stored size past the end", [](auto& b, std::size_t r) { SetI32(b, r + 6, GetI32(b, r + 6) + 1); }},
        {"stored size negative", [](auto& b, std::size_t r) { SetI32(b, r + 6, -1); }},
        {"zlib bytes damaged", [](auto& b, std::size_t r) { b[r + 44 + 3] ^= 0x55; }},
    };
    for (const Case& c : cases) {
        ArchiveWriter w;
        w.Add("a", 1, Bytes("kept"));
        w.Add("b", 1, Bytes("the damaged record"));
        auto b = w.Bytes();
        // Record 1 is "b", the last one, so a stored size one too large runs off the end of the
        // file instead of into another record.
        c.damage(b, RecordOffsetOf(b, 1));
        ArchiveFile f(b);
        TGfxDb db(f.path, opReadOnly);
        // The table is untouched, so the open must succeed; the damage may show only when "b" is
        // read.
        ASSERT_TRUE(db.Update()) << c.what;
        EXPECT_EQ(readKey(db, "b"), "<fail>") << c.what;
        EXPECT_EQ(readKey(db, "a"), "kept") << c.what;
    }
}

TEST(GfxDb, EmptyRecordNeverReads) {
    ArchiveWriter w;
    w.Add("empty", 1, {});
    ArchiveFile f(w.Bytes());
    TGfxDb db(f.path, opReadOnly);
    ASSERT_TRUE(db.Update());
    // A record without bytes counts as a failed read, so callers cannot tell it from a missing
    // key.
    EXPECT_EQ(readKey(db, "empty"), "<fail>");
}

// A table whose counts, lengths or offsets point outside the file fails to
// open and leaves no table.
TEST(GfxDb, LyingTablesFailCleanly) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>& b);
    };
    // The table starts at byte 12 with the first key's length, then the four bytes of "back", then
    // its record offset at 12 + 4 + 4 = 20. An offset of size - 43 leaves 43 bytes, one too few
    // for the 44 bytes that come before a record's data.
    const Case cases[] = {
        {"count huge", [](auto& b) { SetI32(b, 4, 0x7FFFFFFF); }},
        {"count negative", [](auto& b) { SetI32(b, 4, -1); }},
        {"count one more", [](auto& b) { SetI32(b, 4, GetI32(b, 4) + 1); }},
        {"table offset past the end", [](auto& b) { SetI32(b, 8, int32_t(b.size()) + 4); }},
        {"table offset negative", [](auto& b) { SetI32(b, 8, -12); }},
        {"key length huge", [](auto& b) { SetI32(b, 12, 0x7FFFFFF0); }},
        {"key length negative", [](auto& b) { SetI32(b, 12, -4); }},
        {"record offset past the end", [](auto& b) { SetI32(b, 12 + 4 + 4, int32_t(b.size()) - 43); }},
        {"record offset negative", [](auto& b) { SetI32(b, 12 + 4 + 4, -1); }},
    };
    for (const Case& c : cases) {
        auto b = sampleArchive();
        c.damage(b);
        ArchiveFile f(b);
        TGfxDb db(f.path, opReadOnly);
        EXPECT_FALSE(db.Update()) << c.what;
        EXPECT_EQ(db.RecordCount(), 0) << c.what;
    }
}

// Every truncation either fails to open, fails the records it cuts, or reads them intact.
TEST(GfxDb, TruncatedFilesFailCleanly) {
    const auto full = sampleArchive();
    // Starts with an empty file and stops one byte short of the full one, so each round is missing
    // at least one byte.
    for (std::size_t n = 0; n < full.size(); ++n) {
        ArchiveFile f(std::vector<uint8_t>(full.begin(), full.begin() + std::ptrdiff_t(n)));
        TGfxDb db(f.path, opReadOnly);
        if (!db.Update()) {
            EXPECT_EQ(db.RecordCount(), 0);
            continue;
        }
        EXPECT_EQ(readKey(db, "locked"), "<fail>") << n;  // the last record is always cut
    }
}

TEST(GfxDb, OpenModes) {
    TempDir dir;
    TGfxDb db(dir.File("new.zqk"), opReadOnly);
    EXPECT_FALSE(db.Update());  // read-only never creates
    // The mode is read at the next open, so the same object can go on from the failed read-only
    // attempt and create the file.
    db.OpenMode = opUpdate;
    ASSERT_TRUE(db.Update());
    // An empty archive is just the 12 bytes before the table: four leading bytes, the count and
    // the table offset.
    EXPECT_EQ(db.FileSize(), 12);
    EXPECT_EQ(db.RecordCount(), 0);

    ASSERT_TRUE(SaveBytes(dir.File("full.zqk"), sampleArchive()));
    db.SetFileName(dir.File("full.zqk"));
    // Changing the name closes the current archive; the new one is opened by the EnsureOpen below.
    EXPECT_FALSE(db.Opened());
    ASSERT_TRUE(db.EnsureOpen());
    EXPECT_EQ(db.RecordCount(), 4);

    db.OpenMode = opOverwrite;
    ASSERT_TRUE(db.Update());
    EXPECT_EQ(db.RecordCount(), 0);
    // A second object reads the file afresh, which proves that the overwrite emptied the file on
    // disk and not just the table held by db.
    TGfxDb again(dir.File("full.zqk"), opReadOnly);
    ASSERT_TRUE(again.Update());
    EXPECT_EQ(again.RecordCount(), 0);
    EXPECT_EQ(again.FileSize(), 12);
}
