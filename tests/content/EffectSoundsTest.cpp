/*
 * Checks each named sound file twice. The mixer loads it first, which shows that the game's kind
 * of playback accepts it, and then SDL reads the raw samples, from which length, peak and opening
 * loudness are measured. The sample lists gather in one set across the loop, so a repeated sound
 * is caught whatever its name.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <set>

namespace {

const char* const Names[] = {"check", "ball_side", "ball_gold", "ball_step", "ball_bita", "ball_crash",
                             "ball_dead", "lostlife", "startlevel", "banan", "big", "small",
                             "magnit", "3balls", "money", "extralife", "fireball", "bananas",
                             "bigball", "gameover", "stagecomplete", "opendoor"};

}  // namespace

// Every effect sound loads in the mixer and is short, starts at once, and peaks
// loud but below full scale; no two are the same.
TEST(EffectSounds, EveryWaveLoadsAndIsCleanAndShort) {
    // The hint has to be set before the audio subsystem starts, since the driver is chosen then.
    // The dummy driver needs no sound device.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    std::set<std::vector<int16_t>> Seen;
    for (const char* Name : Names) {
        SCOPED_TRACE(Name);
        const std::string Path = std::string(TALLOWICK_RUN_DIR) + "/Sounds/" + Name + ".wav";
        Mix_Chunk* C = Mix_LoadWAV(Path.c_str());
        ASSERT_NE(C, nullptr) << Mix_GetError();
        EXPECT_GT(C->alen, 0u);
        Mix_FreeChunk(C);

        SDL_AudioSpec Spec;
        Uint8* Buffer = nullptr;
        Uint32 Bytes = 0;
        ASSERT_NE(SDL_LoadWAV(Path.c_str(), &Spec, &Buffer, &Bytes), nullptr) << SDL_GetError();
        EXPECT_EQ(Spec.freq, 44100);
        EXPECT_EQ(Spec.channels, 1);
        EXPECT_EQ(Spec.format, AUDIO_S16LSB);
        const auto* S = reinterpret_cast<const int16_t*>(Buffer);
        // Two bytes make one sample. The copy is taken before the SDL buffer is freed.
        const std::vector<int16_t> Samples(S, S + Bytes / 2);
        SDL_FreeWAV(Buffer);

        const double Seconds = Samples.size() / 44100.0;
        EXPECT_GT(Seconds, 0.03);
        EXPECT_LT(Seconds, 2.5);
        int Peak = 0;
        // Widening to int lets -32768 count as 32768, which also fails the full-scale limit.
        for (int16_t V : Samples) Peak = std::max(Peak, std::abs(static_cast<int>(V)));
        EXPECT_GT(Peak, 0.8 * 32767);
        EXPECT_LT(Peak, 32767) << "clipped";
        int Lead = 0;
        // The first 44 samples are about one millisecond. With a peak of 30000, one of them must
        // be louder than 300.
        for (size_t I = 0; I < 44 && I < Samples.size(); ++I) Lead = std::max(Lead, std::abs(static_cast<int>(Samples[I])));
        EXPECT_GT(Lead, Peak / 100) << "silence before the sound";
        EXPECT_TRUE(Seen.insert(Samples).second) << "same as another sound";
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
