#include "Sound.h"

// Placeholder: silent until the mixer layer lands.
bool SoundInit(int, int) { return false; }
void SoundClose() {}
bool SoundActive() { return false; }
int SoundStreamOpen(const std::string&) { return 0; }
int SoundStreamPlay(int, int) { return -1; }
void SoundStreamStop(int) {}
void SoundSetVolume(int, int) {}
bool SoundChannelPlaying(int) { return false; }
int SongLoad(const std::string&) { return 0; }
void SongFree(int) {}
void SongPlay(int) {}
void SongStop(int) {}
void SongSetLooping(int, bool) {}
void SongSetMasterVolume(int, int) {}
int SongPlaying() { return 0; }
