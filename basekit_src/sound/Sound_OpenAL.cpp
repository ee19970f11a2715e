#include "sound/Sound_OpenAL.h"

#include "core/Clock.h"
#include "core/RegularFile.h"

#include <AL/alut.h>

#include <sys/stat.h>

#include <string>
#include <utility>

namespace {

const int64_t WAIT_POLL_MS = 10;

// 0 when there is no current context or no source left.
ALuint newSourceName() {
  alGetError();  // an earlier failure must not count against this one
  ALuint name = 0;
  alGenSources(1, &name);
  return alGetError() == AL_NO_ERROR ? name : 0;
}

// The toolkit opens the file itself, and its open would wait on a named
// pipe: it is given the descriptor's own name of the file checked here, so
// the file it reads is the one found regular even if the name changed
// since. (Its reader of files held in memory reads past their end on a
// malformed file, so the samples are not read here.) 0 when the file cannot
// be read or decoded.
ALuint bufferFromFile(const std::string& fileName) {
  RegularFile file(fileName);
  if (!file.isOpen()) return 0;
  const std::string checkedName = "/proc/self/fd/" + std::to_string(fileno(file.stream()));
  struct stat info;
  return alutCreateBufferFromFile(stat(checkedName.c_str(), &info) == 0 ? checkedName.c_str() : fileName.c_str());
}

}  // namespace

std::unique_ptr<Sound_OpenAL> Sound_OpenAL::fromFile(const std::string& fileName) {
  OwnedSource source(newSourceName());
  alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSource3f(source.name(), AL_POSITION, 0.0f, 0.0f, 0.0f);
  // A file that cannot be read or decoded gives buffer 0: a silent sound.
  OwnedBuffer buffer(bufferFromFile(fileName));
  alSourcei(source.name(), AL_BUFFER, static_cast<ALint>(buffer.name()));
  return std::unique_ptr<Sound_OpenAL>(new Sound_OpenAL(std::move(buffer), std::move(source)));
}

Sound_OpenAL::Sound_OpenAL(OwnedBuffer buffer_, OwnedSource source_)
    : buffer(std::move(buffer_)), source(std::move(source_)) {}

void Sound_OpenAL::play(bool wait) {
  alSourcePlay(source.name());
  if (!wait) return;
  ALint state;
  do {
    state = sourceState();
    // Sleeps before the state is tested, so a waiting call takes at least one poll interval even
    // for a silent sound.
    sleepMilliseconds(WAIT_POLL_MS);
  } while (keepsWaiting(state));
}

void Sound_OpenAL::setDistanceLevel(uint8_t level) {
  alSource3f(source.name(), AL_POSITION, distanceX(level), 0.0f, 0.0f);
}

bool Sound_OpenAL::isPlaying() const { return isPlayingState(sourceState()); }

float Sound_OpenAL::distanceX(uint8_t level) {
  // Level 0 gives 2025500 and level 255 gives 2000000.
  return static_cast<float>(2025500.0 - 100.0 * static_cast<double>(level));
}

bool Sound_OpenAL::isPlayingState(ALint state) { return state != AL_STOPPED && state != AL_INITIAL; }

bool Sound_OpenAL::keepsWaiting(ALint state) { return state == AL_PLAYING; }

ALint Sound_OpenAL::sourceState() const {
  // Preset because a failing alGetSourcei leaves the variable unwritten.
  ALint state = AL_INITIAL;
  alGetSourcei(source.name(), AL_SOURCE_STATE, &state);
  return state;
}
