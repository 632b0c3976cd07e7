#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "AudioFixtures.h"
#include "Harness.h"
#include "LittleEndian.h"
#include "Sound.h"
#include "WavWriter.h"

namespace {

// The mixer on the dummy driver (the test environment's default).
class SoundLayer : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(SoundInit(44100, 64)) << SDL_GetError();
        ASSERT_TRUE(WriteWav(dir.File("long.wav"), ToneSamples(2.0)));
        ASSERT_TRUE(WriteWav(dir.File("other.wav"), ToneSamples(2.0, 660.0)));
        ASSERT_TRUE(WriteBytes(dir.File("song.xm"), TinyXmBytes()));
    }
    void TearDown() override { SoundClose(); }
    TempDir dir;
};

// A RIFF chunk, padded to an even size; Claimed, when given, is the size its header tells.
void riffChunk(std::vector<uint8_t>& Out, const char* Id, const std::vector<uint8_t>& Data, int64_t Claimed = -1) {
    Out.insert(Out.end(), Id, Id + 4);
    Put32(Out, uint32_t(Claimed < 0 ? int64_t(Data.size()) : Claimed));
    Out.insert(Out.end(), Data.begin(), Data.end());
    if (Data.size() & 1) Out.push_back(0);
}

std::vector<uint8_t> formatChunk(uint32_t Rate, uint32_t Channels = 1, uint32_t Bits = 8, uint32_t Tag = 1) {
    std::vector<uint8_t> f;
    const uint32_t frame = Channels * Bits / 8;
    Put16(f, Tag);
    Put16(f, Channels);
    Put32(f, Rate);
    Put32(f, Rate * frame);
    Put16(f, frame);
    Put16(f, Bits);
    return f;
}

// A wave file of the chunks given, in order.
std::vector<uint8_t> riffWave(const std::vector<uint8_t>& Chunks) {
    std::vector<uint8_t> w{'R', 'I', 'F', 'F'};
    Put32(w, uint32_t(Chunks.size() + 4));
    w.insert(w.end(), {'W', 'A', 'V', 'E'});
    w.insert(w.end(), Chunks.begin(), Chunks.end());
    return w;
}

// IMA ADPCM in blocks of 256 bytes, 505 samples each, of one channel.
std::vector<uint8_t> imaWave(uint32_t Rate, std::size_t Blocks) {
    std::vector<uint8_t> fmt, data, c;
    Put16(fmt, 0x11);
    Put16(fmt, 1);
    Put32(fmt, Rate);
    Put32(fmt, Rate * 256 / 505);
    Put16(fmt, 256);
    Put16(fmt, 4);
    Put16(fmt, 2);
    Put16(fmt, 505);
    for (std::size_t b = 0; b < Blocks; ++b) {
        data.insert(data.end(), {0, 0, 0, 0});
        data.insert(data.end(), 252, 0x77);
    }
    riffChunk(c, "fmt ", fmt);
    riffChunk(c, "data", data);
    return riffWave(c);
}

// Silence of Bytes bytes at the rate: the format chunk, then the data chunk.
std::vector<uint8_t> silentWave(uint32_t Rate, std::size_t Bytes, uint32_t Channels = 1, uint32_t Bits = 8) {
    std::vector<uint8_t> c;
    riffChunk(c, "fmt ", formatChunk(Rate, Channels, Bits));
    riffChunk(c, "data", std::vector<uint8_t>(Bytes, Bits == 8 ? 0x80 : 0));
    return riffWave(c);
}

}  // namespace

// A path that is no regular file is a missing file: never read by the mixer
// (a directory crashed it, a FIFO hung the start-up), and an effect sound
// must be a wave file (a looping song decoded as one never ends).
TEST_F(SoundLayer, OnlyRegularFilesOfTheirKindAreLoaded) {
    ASSERT_EQ(mkdir(dir.File("dir.xm").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(dir.File("fifo.xm").c_str(), 0644), 0);
    ASSERT_EQ(symlink(dir.File("dir.xm").c_str(), dir.File("link.xm").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.File("zero.xm").c_str()), 0);
    ASSERT_TRUE(WriteBytes(dir.File("song.wav"), TinyXmBytes()));
    for (const char* name : {"dir.xm", "fifo.xm", "link.xm", "zero.xm"}) {
        EXPECT_EQ(SongLoad(dir.File(name)), 0) << name;
        EXPECT_EQ(SoundStreamOpen(dir.File(name)), 0) << name;
    }
    EXPECT_EQ(SoundStreamOpen(dir.File("song.wav")), 0);
    EXPECT_EQ(SoundStreamOpen(dir.File("song.xm")), 0);
    const int wave = SoundStreamOpen(dir.File("long.wav"));
    EXPECT_NE(wave, 0);
    EXPECT_GE(SoundStreamPlay(-1, wave), 0);
    // A song keeps playing from its bytes in memory.
    const int song = SongLoad(dir.File("song.xm"));
    ASSERT_NE(song, 0);
    SongPlay(song);
    EXPECT_EQ(SongPlaying(), song);
    SongFree(song);
}

TEST_F(SoundLayer, TrackerModulesDecode) {
    EXPECT_TRUE(Mix_HasMusicDecoder("MOD"));
    EXPECT_NE(SongLoad(dir.File("song.xm")), 0);
}

// Missing files give handle 0, and every call takes failed handles quietly.
TEST_F(SoundLayer, MissingFilesAreSilent) {
    EXPECT_EQ(SoundStreamOpen(dir.File("none.wav")), 0);
    EXPECT_EQ(SongLoad(dir.File("none.xm")), 0);
    for (int handle : {0, -1, 999}) {
        EXPECT_LT(SoundStreamPlay(-1, handle), 0);
        SoundStreamStop(handle);
        SongPlay(handle);
        SongStop(handle);
        SongSetMasterVolume(handle, 100);
        SongSetLooping(handle, true);
        SongFree(handle);
    }
    SoundSetVolume(-1, 100);
    SoundSetVolume(64, 100);
    EXPECT_EQ(SongPlaying(), 0);
    EXPECT_FALSE(SoundChannelPlaying(-1));
}

TEST(SoundNoDevice, RunsSilent) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(SoundInit(44100, 64));
    EXPECT_FALSE(SoundActive());
    TempDir dir;
    ASSERT_TRUE(WriteWav(dir.File("a.wav"), ToneSamples(0.1)));
    EXPECT_EQ(SoundStreamOpen(dir.File("a.wav")), 0);
    EXPECT_LT(SoundStreamPlay(-1, 1), 0);
    SoundClose();
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

// A stop halts the stream's channel only while that channel still plays the stream.
TEST_F(SoundLayer, StopLeavesAReusedChannelAlone) {
    int a = SoundStreamOpen(dir.File("long.wav"));
    int b = SoundStreamOpen(dir.File("other.wav"));
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    int ch = SoundStreamPlay(-1, a);
    ASSERT_GE(ch, 0);
    EXPECT_TRUE(SoundChannelPlaying(ch));
    Mix_HaltChannel(ch);  // as if the sound had ended by itself
    ASSERT_EQ(SoundStreamPlay(ch, b), ch);
    SoundStreamStop(a);
    EXPECT_TRUE(SoundChannelPlaying(ch));
    SoundStreamStop(b);
    EXPECT_FALSE(SoundChannelPlaying(ch));
}

TEST_F(SoundLayer, ChannelVolumeScalesTo128) {
    int a = SoundStreamOpen(dir.File("long.wav"));
    int ch = SoundStreamPlay(-1, a);
    ASSERT_GE(ch, 0);
    const std::pair<int, int> cases[] = {{0, 0}, {125, 64}, {250, 128}, {300, 128}, {-5, 0}};
    for (auto [game, mixer] : cases) {
        SoundSetVolume(ch, game);
        EXPECT_EQ(Mix_Volume(ch, -1), mixer) << game;
    }
}

// The master volume reaches the song that plays at once; other songs keep theirs
// for their own play; stopping a song that is not playing leaves the music alone.
TEST_F(SoundLayer, SongVolumeAndStopFollowTheSongPlaying) {
    int menu = SongLoad(dir.File("song.xm"));
    int game = SongLoad(dir.File("song.xm"));
    ASSERT_NE(menu, 0);
    ASSERT_NE(game, 0);
    SongSetLooping(menu, true);
    SongSetMasterVolume(menu, 250);
    SongSetMasterVolume(game, 50);
    SongPlay(menu);
    EXPECT_EQ(SongPlaying(), menu);
    EXPECT_EQ(Mix_VolumeMusic(-1), 128);
    SongSetMasterVolume(game, 100);
    EXPECT_EQ(Mix_VolumeMusic(-1), 128);
    SongSetMasterVolume(menu, 125);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    SongStop(game);
    EXPECT_EQ(SongPlaying(), menu);
    EXPECT_TRUE(Mix_PlayingMusic());
    SongPlay(game);
    EXPECT_EQ(SongPlaying(), game);
    EXPECT_EQ(Mix_VolumeMusic(-1), 51);
    SongStop(game);
    EXPECT_EQ(SongPlaying(), 0);
    EXPECT_FALSE(Mix_PlayingMusic());
    SongPlay(menu);
    SongFree(menu);
    EXPECT_EQ(SongPlaying(), 0);
    SongPlay(menu);  // a freed handle plays nothing
    EXPECT_FALSE(Mix_PlayingMusic());
}

// An effect sound decodes whole and is converted to the output rate when it
// is opened: its header is read first, and a rate no sound card plays or a
// length over a minute is refused before anything is decoded (a 60 KB file at
// 10 Hz made the mixer ask for gigabytes).
TEST_F(SoundLayer, WaveHeadersAreCheckedBeforeDecoding) {
    const struct {
        const char* What;
        std::vector<uint8_t> Bytes;
        bool Opens;
    } cases[] = {
        {"10 Hz", silentWave(10, 60000), false},
        {"just under 4000 Hz", silentWave(3999, 400), false},
        {"4000 Hz", silentWave(4000, 400), true},
        {"192000 Hz", silentWave(192000, 4000, 2, 16), true},
        {"just over 192000 Hz", silentWave(192001, 4000, 2, 16), false},
        {"a minute at 4000 Hz", silentWave(4000, 240000), true},
        {"a minute and a frame at 4000 Hz", silentWave(4000, 240001), false},
        {"no channel", silentWave(22050, 400, 0), false},
        {"nine channels", silentWave(22050, 900, 9), false},
        {"samples of 12 bits", silentWave(22050, 400, 1, 12), false},
        // Compressed samples count at 4 bits each: 65 s here, though 32 s at 8 bits.
        {"ADPCM, 16 s", imaWave(8000, 252), true},
        {"ADPCM, 65 s", imaWave(4000, 512), false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(dir.File("e.wav"), c.Bytes));
        EXPECT_EQ(SoundStreamOpen(dir.File("e.wav")) != 0, c.Opens) << c.What;
    }
}

// Every chunk up to the samples must lie within the file, since the decoder
// allocates what a chunk claims; chunks are walked by their sizes and pads.
TEST_F(SoundLayer, WaveChunksThatLieAreRefused) {
    const std::vector<uint8_t> fmt = formatChunk(22050), samples(2205, 0x80);
    std::vector<uint8_t> padded, trailing, lyingData, lyingList, dataFirst, noFormat;
    riffChunk(padded, "LIST", {'x'});
    riffChunk(padded, "fmt ", fmt);
    riffChunk(padded, "data", samples);
    riffChunk(trailing, "fmt ", fmt);
    riffChunk(trailing, "data", samples, 1000);
    riffChunk(lyingData, "fmt ", fmt);
    riffChunk(lyingData, "data", samples, 0xFFFFFFF0);
    riffChunk(lyingList, "LIST", {}, 0xFFFFFF00);
    riffChunk(lyingList, "fmt ", fmt);
    riffChunk(lyingList, "data", samples);
    riffChunk(dataFirst, "data", samples);
    riffChunk(dataFirst, "fmt ", fmt);
    riffChunk(noFormat, "data", samples);
    const struct {
        const char* What;
        std::vector<uint8_t> Chunks;
        bool Opens;
    } cases[] = {
        {"an odd chunk before the format", padded, true},
        {"bytes after the data", trailing, true},
        {"data longer than the file", lyingData, false},
        {"a chunk longer than the file", lyingList, false},
        {"the format after the data", dataFirst, false},
        {"no format", noFormat, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(dir.File("e.wav"), riffWave(c.Chunks)));
        EXPECT_EQ(SoundStreamOpen(dir.File("e.wav")) != 0, c.Opens) << c.What;
    }
}

// A song is a tracker module, read by the module decoder whatever the file
// holds: a wave file taken by its content streamed through the resampler (at
// 1 Hz, 4 MB of samples took 1.9 GB).
TEST_F(SoundLayer, SongsAreReadAsModulesOnly) {
    ASSERT_TRUE(WriteBytes(dir.File("wave.xm"), silentWave(1, 4096)));
    for (const char* name : {"song.xm", "wave.xm"}) {
        const int song = SongLoad(dir.File(name));
        if (song == 0) continue;  // refused by the module decoder
        SongPlay(song);
        EXPECT_EQ(Mix_GetMusicType(nullptr), MUS_MOD) << name;
        SongFree(song);
    }
}
