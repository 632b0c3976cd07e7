// The sound layer: effect streams on channels and looping songs, with
// volumes 0..250. Every call accepts a failed (0 or negative) handle and
// then does nothing.
#pragma once

#include <string>

// Starts the mixer (mixing rate, channels); false when no audio device is usable.
bool SoundInit(int MixRate, int Channels);
void SoundClose();
bool SoundActive();

// An effect sound loaded from a wave file; 0 when it cannot be opened.
int SoundStreamOpen(const std::string& FileName);
// Plays the stream on a free channel (Channel -1); the channel, negative on failure.
int SoundStreamPlay(int Channel, int Stream);
// Stops the stream's last play, so the next one starts from the beginning.
// A channel that has since been given to another sound is left alone.
void SoundStreamStop(int Stream);
// Channel volume 0..250.
void SoundSetVolume(int Channel, int Volume);
// True while the channel plays (for tests).
bool SoundChannelPlaying(int Channel);

// Songs (tracker modules): 0 when the file cannot be loaded.
int SongLoad(const std::string& FileName);
void SongFree(int Song);
void SongPlay(int Song);
void SongStop(int Song);
void SongSetLooping(int Song, bool Loop);
void SongSetMasterVolume(int Song, int Volume);
// The song now playing, 0 when none.
int SongPlaying();
