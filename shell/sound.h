// The sounds, each read from its file when it plays and checked before the system gets it.
#pragma once

// Far more than the game's own sounds; a file of more is not played.
constexpr unsigned long SoundBufferSize = 8ul << 20;

// What became of a sound's file: not there or not readable, read but not fit to play (a
// damaged header, or more than the sound buffer holds), or read whole and checked.
enum SoundFile { SoundMissing, SoundUnfit, SoundReady };

// Loads the system's sound library once; false when it is not there, and then no sound plays.
bool LoadSoundLibrary();

// Stops the sound playing, then reads the file at path (UTF-8) into the sound buffer.
SoundFile ReadSound(const char* path);

// Starts the sound of the file at path and returns at once. A file that is not there gets
// the system's default sound, as a play by name would; one not fit to play is not played.
void PlaySoundFile(const char* path);
