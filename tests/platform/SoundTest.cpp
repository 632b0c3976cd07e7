#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "AudioFixtures.h"
#include "Harness.h"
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
