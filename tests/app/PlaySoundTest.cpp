/*
 * Plays effects by name through the form's sound slots and compares the slot fields with what the
 * mixer channels are doing. The fixture writes short tones into a temporary directory and makes it
 * the current one before the form opens its sounds. The last test works without the fixture: it
 * sends the mixed output to a file and checks the samples for sound and silence.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "AudioFixtures.h"
#include "Harness.h"
#include "Sound.h"
#include "Unit1.h"
#include "WavWriter.h"

namespace {

// Covers the 64 channels that SoundInit is asked for; raising that number means raising this bound
// as well.
int PlayingChannels() {
    int n = 0;
    for (int ch = 0; ch < 64; ++ch) n += SoundChannelPlaying(ch) ? 1 : 0;
    return n;
}

// The form's sound slots over a run directory that holds some of the effect files;
// the mixer runs on the dummy driver.
struct Effects : ::testing::Test {
    TempDir dir;
    std::string oldDir;
    TForm1 form;

    void SetUp() override {
        std::filesystem::create_directory(dir.File("Sounds"));
        // Two seconds outlast the checks, so these effects do not end by themselves in the middle
        // of a test.
        for (const char* name : {"ball_side", "ball_crash", "check"})
            ASSERT_TRUE(WriteWav(dir.File("Sounds/") + name + ".wav", ToneSamples(2.0)));
        // This one is only 0.01 seconds long, so a test can wait for its natural end.
        ASSERT_TRUE(WriteWav(dir.File("Sounds/ball_bita.wav"), ToneSamples(0.01)));
        char buf[4096];
        if (getcwd(buf, sizeof buf)) oldDir = buf;
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        // SDL reads this variable when audio is opened, so it must be set before SoundInit.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(SoundInit(44100, 64)) << SDL_GetError();
        form.OpenSounds();
        EffectsVolume = 250;
    }
    void TearDown() override {
        SoundClose();
        EffectsVolume = 250;
        if (!oldDir.empty()) {
            EXPECT_EQ(chdir(oldDir.c_str()), 0);
        }
    }
};

TEST_F(Effects, OpenSoundsFillsTheSlotsOfPresentFiles) {
    EXPECT_NE(form.Sounds[0].Stream, 0);   // check
    EXPECT_NE(form.Sounds[1].Stream, 0);   // ball_side
    EXPECT_NE(form.Sounds[5].Stream, 0);   // ball_crash
    EXPECT_EQ(form.Sounds[14].Stream, 0);  // money: no file
    // Opening fills the slots, 0 to 21, without starting any of them.
    for (int i = 0; i <= 21; ++i) EXPECT_FALSE(form.Sounds[i].Playing) << i;
    form.PlaySound("money");  // a missing file is silent
    EXPECT_EQ(form.Sounds[14].Channel, -1);
    EXPECT_FALSE(form.Sounds[14].Playing);
}

// One voice per effect; different effects overlap.
TEST_F(Effects, RepeatRestartsAndDifferentEffectsOverlap) {
    form.PlaySound("ball_side");
    ASSERT_TRUE(form.Sounds[1].Playing);
    EXPECT_EQ(PlayingChannels(), 1);
    form.PlaySound("ball_side");
    EXPECT_TRUE(form.Sounds[1].Playing);
    // The channel is read from the slot again, as a restart may land on another one.
    EXPECT_TRUE(SoundChannelPlaying(form.Sounds[1].Channel));
    EXPECT_EQ(PlayingChannels(), 1);
    form.PlaySound("ball_crash");
    EXPECT_EQ(PlayingChannels(), 2);
    EXPECT_NE(form.Sounds[1].Channel, form.Sounds[5].Channel);
}

// A sound that ended by itself keeps Playing; its next play must not cut the
// sound that has taken over its channel.
TEST_F(Effects, ReplayAfterTheEndLeavesTheNewOwnerOfTheChannel) {
    form.PlaySound("ball_bita");
    const int ch = form.Sounds[4].Channel;
    ASSERT_GE(ch, 0);
    // Waits at most 300 times 10 ms, three seconds, so a sound that never ends fails the test
    // instead of hanging it.
    for (int i = 0; i < 300 && SoundChannelPlaying(ch); ++i) SDL_Delay(10);
    ASSERT_FALSE(SoundChannelPlaying(ch));
    // The flag is not cleared when a sound runs out, so Playing alone does not show that the
    // channel still belongs to this slot.
    EXPECT_TRUE(form.Sounds[4].Playing);
    form.PlaySound("check");
    ASSERT_EQ(form.Sounds[0].Channel, ch);  // the lowest free channel
    // Slot 4 still remembers channel ch, which check now uses. Stopping it by that number would
    // silence check, so the replay has to take a different channel.
    form.PlaySound("ball_bita");
    EXPECT_TRUE(SoundChannelPlaying(ch));
    EXPECT_NE(form.Sounds[4].Channel, ch);
}

TEST_F(Effects, VolumeZeroStillPlaysAndAChangeWaitsForTheNextPlay) {
    EffectsVolume = 0;
    form.PlaySound("ball_side");
    ASSERT_TRUE(form.Sounds[1].Playing);
    const int ch = form.Sounds[1].Channel;
    EXPECT_TRUE(SoundChannelPlaying(ch));
    // A volume of -1 makes Mix_Volume report the current value without changing it.
    EXPECT_EQ(Mix_Volume(ch, -1), 0);
    EffectsVolume = 250;
    EXPECT_EQ(Mix_Volume(ch, -1), 0);
    form.PlaySound("ball_side");
    // The new setting is applied by the next play; 250 corresponds to the mixer's maximum.
    EXPECT_EQ(Mix_Volume(form.Sounds[1].Channel, -1), MIX_MAX_VOLUME);
}

// Names are compared exactly; a name outside the table touches no slot.
TEST_F(Effects, UnknownNamesTouchNoSlot) {
    // One effect is left playing so that a wrongly matched name would also show up as a changed
    // channel or a second voice.
    form.PlaySound("check");
    std::vector<TSoundSlot> before;
    for (int i = 0; i <= 21; ++i) before.push_back(form.Sounds[i]);
    for (const char* name : {"Ball_side", "ball_side ", "", "sound"}) form.PlaySound(name);
    for (int i = 0; i <= 21; ++i) {
        EXPECT_EQ(form.Sounds[i].Stream, before[size_t(i)].Stream) << i;
        EXPECT_EQ(form.Sounds[i].Channel, before[size_t(i)].Channel) << i;
        EXPECT_EQ(form.Sounds[i].Playing, before[size_t(i)].Playing) << i;
    }
    EXPECT_EQ(PlayingChannels(), 1);
}

}  // namespace

// Through the disk driver: the output sounds while two effects and a song play and
// is silent once they are stopped.
TEST(EffectsOnDisk, EffectsAndSongAreHeardUntilStopped) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("Sounds"));
    ASSERT_TRUE(WriteWav(dir.File("Sounds/ball_side.wav"), ToneSamples(3.0)));
    ASSERT_TRUE(WriteWav(dir.File("Sounds/ball_crash.wav"), ToneSamples(3.0, 660.0)));
    ASSERT_TRUE(WriteBytes(dir.File("Sounds/1.xm"), TinyXmBytes()));
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    const std::string oldDir = buf;
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    {
        DiskAudio out(dir.File("out.raw"));
        ASSERT_TRUE(out.Started()) << SDL_GetError();
        int freq = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
        // Bytes per second at two bytes a sample. For example, 44100 Hz in stereo gives 176400, so
        // a quarter-second wait is 44100 bytes.
        const std::size_t second = static_cast<std::size_t>(freq) * static_cast<std::size_t>(channels) * 2;
        // Measures only output written after a first wait, so that sound mixed before the start or
        // the stop is not counted. A failed ASSERT leaves just this lambda, and the test carries
        // on after the call.
        auto heardUntilStopped = [&](auto&& Start, auto&& Stop) {
            Start();
            ASSERT_TRUE(out.WaitGrowth(second / 4));
            std::size_t from = out.Size();
            ASSERT_TRUE(out.WaitGrowth(second / 4));
            EXPECT_TRUE(HasSound(out.ReadFrom(from)));
            Stop();
            ASSERT_TRUE(out.WaitGrowth(second / 10));  // what was mixed before the stop
            from = out.Size();
            ASSERT_TRUE(out.WaitGrowth(second / 4));
            EXPECT_FALSE(HasSound(out.ReadFrom(from)));
        };

        TForm1 form;
        form.OpenSounds();
        heardUntilStopped(
            [&] {
                form.PlaySound("ball_side");
                form.PlaySound("ball_crash");
            },
            [&] {
                SoundStreamStop(form.Sounds[1].Stream);
                SoundStreamStop(form.Sounds[5].Stream);
            });

        const int song = SongLoad("Sounds/1.xm");
        ASSERT_NE(song, 0);
        // Looping keeps the song from ending before the stop, which would make the silence check
        // meaningless.
        SongSetLooping(song, true);
        SongSetMasterVolume(song, 250);
        heardUntilStopped([&] { SongPlay(song); }, [&] { SongStop(song); });
    }
    // Leaves the temporary directory before TempDir is destroyed.
    EXPECT_EQ(chdir(oldDir.c_str()), 0);
}
