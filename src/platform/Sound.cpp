#include "Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FileAccess.h"

namespace {

struct TStreamEntry {
    Mix_Chunk* Chunk = nullptr;
    int LastChannel = -1;
};

struct TSongEntry {
    Mix_Music* Music = nullptr;
    bool Looping = false;
    int Volume = 250;
    // The mixer reads the song from these bytes while it plays.
    std::unique_ptr<std::vector<unsigned char>> Bytes;
};

// Files are read through the game's own checks (a regular file of bounded
// size) and handed to the mixer from memory. Effect sounds are short wave
// files: anything else would be decoded whole, and a looping song would
// decode for ever.
constexpr std::size_t kMaxEffectFileBytes = 1u << 20;
constexpr double kMaxEffectSeconds = 60.0;
constexpr std::size_t kMaxSongFileBytes = 8u << 20;

// Rates a sound card plays.
constexpr uint32_t kMinEffectRate = 4000;
constexpr uint32_t kMaxEffectRate = 192000;
constexpr int kMaxWaveChunks = 1024;

uint32_t le16(const unsigned char* p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t le32(const unsigned char* p) { return le16(p + 2) << 16 | le16(p); }

// What a wave file's header tells of its samples, read without decoding.
struct TWaveHeader {
    uint32_t Rate = 0;
    uint32_t Channels = 0;
    // Bits a sample takes in the data, 4 for the compressed kinds.
    uint32_t Bits = 0;
    uint32_t DataBytes = 0;
};

// The bits a sample of the format takes in the data; 0 for a format or a
// sample size the decoder does not take.
uint32_t SampleBits(uint32_t Tag, uint32_t Bits) {
    switch (Tag) {
        case 1:  // integer samples
            return Bits == 8 || Bits == 16 || Bits == 24 || Bits == 32 ? Bits : 0;
        case 3:  // float samples
            return Bits == 32 ? Bits : 0;
        case 6:  // A-law
        case 7:  // mu-law
            return Bits == 8 ? Bits : 0;
        case 2:     // the two ADPCM kinds
        case 0x11:  // (4-bit samples after a header of full ones in each block)
            return Bits == 4 ? Bits : 0;
        default:
            return 0;
    }
}

// Walks the RIFF chunks up to the data chunk. Every chunk up to and with it
// must lie within the file (the decoder allocates what a chunk claims), and
// the format chunk must come first.
bool ReadWaveHeader(const std::vector<unsigned char>& B, TWaveHeader& H) {
    if (B.size() < 12 || std::memcmp(B.data(), "RIFF", 4) != 0 || std::memcmp(B.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    std::size_t p = 12;
    for (int n = 0; n < kMaxWaveChunks && p + 8 <= B.size(); ++n) {
        const unsigned char* id = &B[p];
        const std::size_t size = le32(&B[p + 4]);
        p += 8;
        if (size > B.size() - p) return false;
        if (std::memcmp(id, "fmt ", 4) == 0 && !haveFormat) {
            if (size < 16) return false;
            const unsigned char* f = &B[p];
            uint32_t tag = le16(f);
            // The extensible kind names its own in the first bytes of its sub-format.
            if (tag == 0xFFFE) tag = size >= 40 ? le16(f + 24) : 0;
            H.Channels = le16(f + 2);
            H.Rate = le32(f + 4);
            H.Bits = SampleBits(tag, le16(f + 14));
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            H.DataBytes = uint32_t(size);
            return haveFormat;
        }
        p += size + (size & 1);
    }
    return false;
}

// An effect sound decodes whole and is converted to the output format when it
// is opened: refused before that unless its rate is one a sound card plays
// and it lasts no longer than kMaxEffectSeconds, which bounds the converted
// size to that many seconds of output.
bool WaveFits(const std::vector<unsigned char>& B) {
    TWaveHeader H;
    if (!ReadWaveHeader(B, H) || H.Bits == 0 || H.Channels < 1 || H.Channels > 8) return false;
    if (H.Rate < kMinEffectRate || H.Rate > kMaxEffectRate) return false;
    // The most sample frames the data decodes to.
    const double frames = double(H.DataBytes) * 8 / (double(H.Bits) * H.Channels);
    return frames / H.Rate <= kMaxEffectSeconds;
}

// Bytes a second of the opened mixer output.
double OutputBytesPerSecond() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) return 0;
    return double(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
}

bool g_active = false;
bool g_audioSubsystem = false;
int g_mixInitFlags = 0;
// Handles are positions + 1; freed entries stay empty so old handles never alias new ones.
std::vector<TStreamEntry> g_streams;
std::vector<TSongEntry> g_songs;
int g_currentSong = 0;

// The game's volumes run 0..250, the mixer's 0..MIX_MAX_VOLUME.
int MixerVolume(int Volume) {
    const int V = std::clamp(Volume, 0, 250);
    return (V * MIX_MAX_VOLUME + 125) / 250;
}

TStreamEntry* StreamOf(int Stream) {
    if (Stream <= 0 || Stream > static_cast<int>(g_streams.size())) return nullptr;
    TStreamEntry* E = &g_streams[static_cast<std::size_t>(Stream - 1)];
    return E->Chunk ? E : nullptr;
}

TSongEntry* SongOf(int Song) {
    if (Song <= 0 || Song > static_cast<int>(g_songs.size())) return nullptr;
    TSongEntry* E = &g_songs[static_cast<std::size_t>(Song - 1)];
    return E->Music ? E : nullptr;
}

bool ValidChannel(int Channel) { return g_active && Channel >= 0 && Channel < Mix_AllocateChannels(-1); }

}  // namespace

bool SoundInit(int MixRate, int Channels) {
    if (g_active) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    g_audioSubsystem = true;
    g_mixInitFlags = Mix_Init(MIX_INIT_MOD);
    if (Mix_OpenAudio(MixRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // No usable device: the game runs silent.
        SoundClose();
        return false;
    }
    Mix_AllocateChannels(std::max(Channels, 1));
    g_active = true;
    return true;
}

void SoundClose() {
    if (g_active) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (TStreamEntry& E : g_streams)
            if (E.Chunk) Mix_FreeChunk(E.Chunk);
        for (TSongEntry& E : g_songs)
            if (E.Music) Mix_FreeMusic(E.Music);
        Mix_CloseAudio();
    }
    g_streams.clear();
    g_songs.clear();
    g_currentSong = 0;
    g_active = false;
    if (g_mixInitFlags) Mix_Quit();
    g_mixInitFlags = 0;
    if (g_audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_audioSubsystem = false;
}

bool SoundActive() { return g_active; }

int SoundStreamOpen(const std::string& FileName) {
    if (!g_active) return 0;
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(FileName, bytes, kMaxEffectFileBytes) || !WaveFits(bytes)) return 0;
    Mix_Chunk* Chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!Chunk) return 0;
    if (double(Chunk->alen) > kMaxEffectSeconds * OutputBytesPerSecond()) {
        Mix_FreeChunk(Chunk);
        return 0;
    }
    g_streams.push_back(TStreamEntry{Chunk, -1});
    return static_cast<int>(g_streams.size());
}

int SoundStreamPlay(int Channel, int Stream) {
    TStreamEntry* E = StreamOf(Stream);
    if (!E) return -1;
    if (Channel >= 0 && !ValidChannel(Channel)) return -1;
    const int Ch = Mix_PlayChannel(Channel < 0 ? -1 : Channel, E->Chunk, 0);
    E->LastChannel = Ch < 0 ? -1 : Ch;
    return E->LastChannel;
}

void SoundStreamStop(int Stream) {
    TStreamEntry* E = StreamOf(Stream);
    if (!E) return;
    const int Ch = E->LastChannel;
    E->LastChannel = -1;
    // The channel may have finished and been given to another sound since.
    if (Ch >= 0 && Mix_Playing(Ch) && Mix_GetChunk(Ch) == E->Chunk) Mix_HaltChannel(Ch);
}

void SoundSetVolume(int Channel, int Volume) {
    if (ValidChannel(Channel)) Mix_Volume(Channel, MixerVolume(Volume));
}

bool SoundChannelPlaying(int Channel) { return ValidChannel(Channel) && Mix_Playing(Channel) != 0; }

int SongLoad(const std::string& FileName) {
    if (!g_active) return 0;
    auto bytes = std::make_unique<std::vector<unsigned char>>();
    if (!ReadWholeFile(FileName, *bytes, kMaxSongFileBytes) || bytes->empty()) return 0;
    // Songs are tracker modules, read by the module decoder alone: told by
    // content, a wave file at a rate of a few hertz streamed through the
    // mixer's resampler took gigabytes.
    Mix_Music* Music = Mix_LoadMUSType_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), MUS_MOD, 1);
    if (!Music) return 0;
    g_songs.push_back(TSongEntry{Music, false, 250, std::move(bytes)});
    return static_cast<int>(g_songs.size());
}

void SongFree(int Song) {
    TSongEntry* E = SongOf(Song);
    if (!E) return;
    if (g_currentSong == Song) {
        Mix_HaltMusic();
        g_currentSong = 0;
    }
    Mix_FreeMusic(E->Music);
    E->Music = nullptr;
    E->Bytes.reset();
}

void SongPlay(int Song) {
    TSongEntry* E = SongOf(Song);
    if (!E) return;
    // The mixer has one music stream: a new song replaces the one playing.
    if (Mix_PlayMusic(E->Music, E->Looping ? -1 : 1) != 0) {
        g_currentSong = 0;
        return;
    }
    Mix_VolumeMusic(MixerVolume(E->Volume));
    g_currentSong = Song;
}

void SongStop(int Song) {
    if (!SongOf(Song) || g_currentSong != Song) return;
    Mix_HaltMusic();
    g_currentSong = 0;
}

void SongSetLooping(int Song, bool Loop) {
    if (TSongEntry* E = SongOf(Song)) E->Looping = Loop;
}

void SongSetMasterVolume(int Song, int Volume) {
    TSongEntry* E = SongOf(Song);
    if (!E) return;
    E->Volume = std::clamp(Volume, 0, 250);
    if (g_currentSong == Song) Mix_VolumeMusic(MixerVolume(E->Volume));
}

int SongPlaying() {
    if (g_currentSong && !Mix_PlayingMusic()) g_currentSong = 0;
    return g_currentSong;
}
