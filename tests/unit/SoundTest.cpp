// Sounds: sharing by exact file name, the playing states, silent sounds when
// a file is missing or there is no device, and the jump sound heard through
// the capturing back end. Every case that opens an audio device runs in a
// freshly started copy of this program, because the audio library reads its
// driver settings once per process.

#include "sound/SoundManager.h"
#include "sound/Sound_OpenAL.h"
#include "TestSupport.h"

#include "../../tools/sounds/Effects.h"
#include "../../tools/sounds/WavFile.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// ---------------------------------------------------------------- sharing

struct FakeLog {
  // Both lists live outside the fakes, so the order of destruction can still be read once the
  // sounds are gone.
  std::vector<std::string> created;
  std::vector<std::string> destroyed;
};

class FakeSound : public Sound_Abstract {
 public:
  // The parameter has been moved from by the time the body runs, so the log entry is copied from
  // the member.
  FakeSound(std::string name_, FakeLog& log_) : name(std::move(name_)), log(log_) { log.created.push_back(name); }
  ~FakeSound() override { log.destroyed.push_back(name); }
  void play(bool) override {}
  void setDistanceLevel(uint8_t) override {}
  bool isPlaying() const override { return false; }

 private:
  std::string name;
  // The log must outlive the sound, whose destructor still writes to it. The tests ensure this by
  // declaring the log before the manager.
  FakeLog& log;
};

SoundManager::SoundFactory fakeFactory(FakeLog& log) {
  return [&log](const std::string& name) { return std::make_unique<FakeSound>(name, log); };
}

TEST(SoundManager, SharesSoundsByExactFileName) {
  struct Case {
    const char* first;
    const char* second;
    bool shared;
  };
  // Names are compared as plain text, without cleaning up paths: a leading "./", a capital letter,
  // a trailing space or a backslash each makes a second sound. The empty name is a key like the
  // others.
  const Case cases[] = {
      {"sound/walk.wav", "sound/walk.wav", true},
      {"sound/walk.wav", "./sound/walk.wav", false},
      {"sound/walk.wav", "sound/Walk.wav", false},
      {"sound/walk.wav", "sound/walk.wav ", false},
      {"sound/walk.wav", "sound\\walk.wav", false},
      {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.first + "' then '" + c.second + "'");
    FakeLog log;
    SoundManager manager(fakeFactory(log));
    Sound_Abstract* first = manager.getSound(c.first);
    Sound_Abstract* second = manager.getSound(c.second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first == second, c.shared);
    EXPECT_EQ(log.created.size(), c.shared ? 1u : 2u);
    // Asking for the first name again, after another may have been added, must still give the same
    // pointer, since callers hold on to it.
    EXPECT_EQ(manager.getSound(c.first), first);
  }
}

TEST(SoundManager, KeepsEverySoundUntilItEndsThenFreesThemInNameOrder) {
  FakeLog log;
  {
    SoundManager manager(fakeFactory(log));
    // Five requests, but "b.wav" comes twice, so four sounds are expected.
    for (const char* name : {"sound/walk.wav", "b.wav", "sound/jump.wav", "b.wav", "B.wav"}) manager.getSound(name);
    EXPECT_EQ(manager.getNbSounds(), 4);
    EXPECT_TRUE(log.destroyed.empty());
  }
  // The order is that of character codes, not of the requests: 'B' (66) sorts before 'b' (98), and
  // "sound/jump.wav" before "sound/walk.wav".
  EXPECT_EQ(log.destroyed, (std::vector<std::string>{"B.wav", "b.wav", "sound/jump.wav", "sound/walk.wav"}));
}

// ---------------------------------------------------------------- states

TEST(Sound_OpenAL, SourceStateRules) {
  struct Case {
    ALint state;
    bool playing;
    bool waiting;
  };
  // A paused source would never end by itself: waiting stops there too.
  const Case cases[] = {
      {AL_INITIAL, false, false},
      {AL_PLAYING, true, true},
      {AL_PAUSED, true, false},
      {AL_STOPPED, false, false},
  };
  // Both rules are static functions of the state value, so they can be checked in this process
  // without opening a device.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    EXPECT_EQ(Sound_OpenAL::isPlayingState(c.state), c.playing);
    EXPECT_EQ(Sound_OpenAL::keepsWaiting(c.state), c.waiting);
  }
}

// ---------------------------------------------------------------- content

TEST(DemoSounds, CommittedFilesAreTheGeneratorsOutput) {
  for (const sounds::NamedSound& item : sounds::makeDemoSounds()) {
    SCOPED_TRACE(item.name);
    const std::vector<unsigned char> committed = sounds::readFileBytes(demoFolder() + "/" + item.name);
    // Comparing inside EXPECT_TRUE makes a failure print the hint instead of two long byte
    // vectors.
    EXPECT_TRUE(committed == sounds::encodeWav(item.sound)) << "run make_sounds demo";
  }
}

TEST(DemoSounds, ShortMonoSoundsThatStartAndEndQuietly) {
  struct Case {
    const char* name;
    double minSeconds;
    double maxSeconds;
  };
  const Case cases[] = {
      {"sound/walk.wav", 0.15, 0.3},
      {"sound/jump.wav", 0.25, 0.35},
      {"sound/pickup.wav", 0.25, 0.35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sounds::PcmSound sound;
    // readWav returns an error text that is empty on success. The case stops on an error because
    // the checks below read the samples.
    ASSERT_EQ(sounds::readWav(demoFolder() + "/" + c.name, sound), "");
    EXPECT_EQ(sound.sampleRate, 22050);
    EXPECT_EQ(sound.channels, 1);
    EXPECT_GE(sound.seconds(), c.minSeconds);
    EXPECT_LE(sound.seconds(), c.maxSeconds);
    int peak = 0;
    // Widening to int first keeps the magnitude of -32768, which is 32768 and then counts as
    // clipped.
    for (int16_t s : sound.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 32767 / 5) << "audible";
    EXPECT_LT(peak, 32767) << "not clipped";
    // No click at either end.
    EXPECT_LT(std::abs(sound.samples.front()), 330);
    // 330 is about one percent of the full scale of 32767.
    EXPECT_LT(std::abs(sound.samples.back()), 330);
  }
}

// Zero crossings per second over a part of a sound: a rough pitch.
double crossingRate(const sounds::PcmSound& sound, double from, double to) {
  // Times become sample indices, for example 0.2 s * 22050 = 4410. This takes one sample per
  // moment, so the sound must be mono.
  const size_t begin = static_cast<size_t>(from * sound.sampleRate);
  const size_t end = std::min(sound.samples.size(), static_cast<size_t>(to * sound.sampleRate));
  int crossings = 0;
  for (size_t i = begin + 1; i < end; ++i)
    if ((sound.samples[i - 1] < 0) != (sound.samples[i] < 0)) ++crossings;
  // A tone crosses zero twice per cycle, hence the division by 2: 1318.5 Hz over 0.07 s gives
  // about 185 crossings, and 185 / 0.07 / 2 is about 1321. The requested length is the divisor, so
  // a window reaching past the end of the sound would read too low.
  return crossings / (to - from) / 2.0;
}

TEST(DemoSounds, JumpRisesAndPickupPlaysTwoNotes) {
  sounds::PcmSound jump = sounds::makeJump();
  EXPECT_GT(crossingRate(jump, 0.2, 0.28), 2.0 * crossingRate(jump, 0.0, 0.08));
  sounds::PcmSound pickup = sounds::makePickup();
  // In a window of 0.07 s one crossing more or less shifts the rate by about 7 Hz, so the
  // tolerance of 60 absorbs the rounding but still tells the two notes apart.
  EXPECT_NEAR(crossingRate(pickup, 0.0, 0.07), 1318.5, 60.0);
  EXPECT_NEAR(crossingRate(pickup, 0.15, 0.28), 1975.5, 60.0);
}

TEST(WavFile, ReadsWhatItWritesAndRejectsBrokenFiles) {
  sounds::PcmSound sound;
  sound.sampleRate = 22050;
  sound.channels = 1;
  // Both ends of the 16-bit range and a negative value show that sign and byte order survive the
  // round trip.
  sound.samples = {0, 1, -1, 32767, -32768};
  std::vector<unsigned char> bytes = sounds::encodeWav(sound);
  sounds::PcmSound back;
  ASSERT_EQ(sounds::decodeWav(bytes, back), "");
  EXPECT_EQ(back.samples, sound.samples);
  EXPECT_EQ(back.sampleRate, 22050);

  // A capture whose sizes were never filled in still gives its samples.
  std::vector<unsigned char> unfinished = bytes;
  // Bytes 40 to 43 of the plain 44-byte header hold the size of the data chunk. With 0 there, the
  // decoder has to take the samples from the bytes that follow.
  for (int i = 0; i < 4; ++i) unfinished[40 + i] = 0;
  ASSERT_EQ(sounds::decodeWav(unfinished, back), "");
  EXPECT_EQ(back.samples, sound.samples);

  const std::vector<unsigned char> text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_NE(sounds::decodeWav(text, back), "");
  // Thirty bytes end inside the format chunk, which runs up to byte 36.
  EXPECT_NE(sounds::decodeWav(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 30), back), "");
  std::vector<unsigned char> hugeChunk(bytes.begin(), bytes.begin() + 36);
  // Bytes 16 to 19 are the format chunk's size. 0xFFFFFFFF claims far more than the 36 bytes
  // present, and added to a position in 32 bits it would wrap round.
  for (int i = 0; i < 4; ++i) hugeChunk[16 + i] = 0xFF;
  EXPECT_NE(sounds::decodeWav(hugeChunk, back), "");
}

// ---------------------------------------------------------------- devices

// Faults found inside a child process, reported on its standard error.
class Faults {
 public:
  // A fault is noted and the scenario goes on, so one run can report several. GoogleTest
  // assertions would not serve here, as failures recorded in the child do not reach the parent,
  // which sees the exit code and the standard error.
  void expect(bool ok, const std::string& what) {
    if (!ok) list.push_back(what);
  }
  bool empty() const { return list.empty(); }
  void print() const {
    for (const std::string& fault : list) std::fprintf(stderr, "fault: %s\n", fault.c_str());
  }

 private:
  std::vector<std::string> list;
};

using Scenario = void (*)(Faults&);

// Runs inside the child: a scenario that hangs is ended by the alarm, one
// with faults exits with 3. The normal exit lets the leak checker run.
[[noreturn]] void runScenario(Scenario scenario) {
  alarm(10);
  Faults faults;
  // The scenarios keep their SoundManager in a local variable, so it is gone, and with it the
  // sounds it owns, before the result is printed.
  scenario(faults);
  faults.print();
  if (faults.empty()) std::fprintf(stderr, "scenario passed\n");
  std::exit(faults.empty() ? 0 : 3);
}

// A freshly started child: "threadsafe" death tests run the test program
// again from its start.
#define EXPECT_SCENARIO_PASSES(scenario)                                                 \
  do {                                                                                   \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                      \
    EXPECT_EXIT(runScenario(scenario), ::testing::ExitedWithCode(0), "scenario passed"); \
  } while (0)

void useNullDevice() {
  // Both variables have to be set before the first call into the audio library. Removing
  // ALSOFT_CONF keeps a configuration file named by the caller's environment out of the test.
  unsetenv("ALSOFT_CONF");
  setenv("ALSOFT_DRIVERS", "null", 1);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double playAndWait(Sound_Abstract& sound) {
  const auto start = std::chrono::steady_clock::now();
  sound.play(true);
  return secondsSince(start);
}

float sourceOffset(const Sound_OpenAL& sound) {
  // If the query fails, the offset stays at -1, which the waiting loop and the checks treat as no
  // progress.
  ALfloat offset = -1.0f;
  alGetSourcef(sound.sourceName(), AL_SEC_OFFSET, &offset);
  return offset;
}

void playingStates(Faults& faults) {
  useNullDevice();
  // Sound names are relative paths, so the working folder has to be right before the first
  // getSound.
  faults.expect(chdir(demoFolder().c_str()) == 0, "enter the demo folder");
  SoundManager manager("unit_tests");
  faults.expect(alcGetCurrentContext() != nullptr, "the null device opened");
  auto* jump = dynamic_cast<Sound_OpenAL*>(manager.getSound("sound/jump.wav"));
  faults.expect(jump != nullptr && jump->bufferName() != 0, "jump.wav loaded");
  if (jump == nullptr) return;

  faults.expect(!jump->isPlaying(), "not playing before the first play");
  jump->play(false);
  faults.expect(jump->isPlaying(), "playing right after play");

  const auto started = std::chrono::steady_clock::now();
  // The limit of one second turns an offset that does not move into a reported fault instead of a
  // run into the alarm.
  while (sourceOffset(*jump) < 0.1f && secondsSince(started) < 1.0)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  faults.expect(sourceOffset(*jump) >= 0.1f, "the offset advances while playing");
  const auto restart = std::chrono::steady_clock::now();
  jump->play(false);
  // The offset had reached 0.1 s before this play, so a value below 0.05 shows that it went back
  // to the start.
  faults.expect(sourceOffset(*jump) < 0.05f, "play on a playing sound restarts it");
  faults.expect(jump->isPlaying(), "still playing after the restart");
  while (jump->isPlaying() && secondsSince(restart) < 2.0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  faults.expect(!jump->isPlaying(), "not playing once the sound ended");
  // The demo file check limits the jump to 0.35 s. Left running from 0.1 s on, it would have had
  // at most 0.25 s to go.
  faults.expect(secondsSince(restart) >= 0.25, "the restarted sound ran its full length");

  const double waited = playAndWait(*jump);
  faults.expect(waited >= 0.28 && waited < 1.5, "play(true) waits for the end: " + std::to_string(waited) + " s");
  faults.expect(!jump->isPlaying(), "not playing after play(true)");

  // The expected x is 2000000 + (255 - level) * 100: level 100 gives 2000000 + 15500. Such whole
  // numbers are exact in a float, so comparing with == works.
  const std::pair<int, float> levels[] = {{0, 2025500.0f}, {100, 2015500.0f}, {255, 2000000.0f}};
  for (const auto& level : levels) {
    jump->setDistanceLevel(static_cast<uint8_t>(level.first));
    ALfloat x = 0, y = -1, z = -1;
    alGetSource3f(jump->sourceName(), AL_POSITION, &x, &y, &z);
    faults.expect(x == level.second && y == 0.0f && z == 0.0f,
                  "distance level " + std::to_string(level.first) + " gives x " + std::to_string(x));
  }
  ALfloat lx = -1, ly = -1, lz = -1;
  alGetListener3f(AL_POSITION, &lx, &ly, &lz);
  faults.expect(lx == 0.0f && ly == 0.0f && lz == 0.0f, "the listener stays at the origin");
}

// GoogleTest runs suites whose names end in DeathTest before the others.
TEST(SoundDeviceDeathTest, PlayingStatesRestartAndWaiting) { EXPECT_SCENARIO_PASSES(playingStates); }

void unreadableFiles(Faults& faults) {
  useNullDevice();
  const ScopedScratchFolder dir("sound");
  faults.expect(chdir(dir.path().c_str()) == 0, "enter a temporary folder");
  // The working folder has already changed here, so demoFolder() has to give an absolute path.
  const std::vector<unsigned char> jumpBytes = sounds::readFileBytes(demoFolder() + "/sound/jump.wav");
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    // Tells the missing file from the empty one, as both have no bytes.
    bool present;
  };
  const std::vector<Case> cases = {
      {"missing.wav", {}, false},
      {"empty.wav", {}, true},
      {"text.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', '\n'}, true},
      {"cut.wav", std::vector<unsigned char>(jumpBytes.begin(), jumpBytes.begin() + 30), true},
  };
  for (const Case& c : cases)
    if (c.present) dir.write(c.name, c.bytes);
  {
    SoundManager manager("unit_tests");
    faults.expect(alcGetCurrentContext() != nullptr, "the null device opened");
    for (const Case& c : cases) {
      const std::string name = c.name;
      auto* sound = dynamic_cast<Sound_OpenAL*>(manager.getSound(name));
      // With a device open, a failed load still leaves a source and lacks just the buffer. Without
      // a device both names are 0, as noDevice checks.
      faults.expect(sound != nullptr && sound->bufferName() == 0 && sound->sourceName() != 0,
                    name + ": a source without a buffer");
      if (sound == nullptr) continue;
      sound->play(false);
      faults.expect(!sound->isPlaying(), name + ": silent");
      const double waited = playAndWait(*sound);
      faults.expect(waited < 0.2, name + ": play(true) returns at once");

      // A good file under the same name is not read again.
      dir.write(name, jumpBytes);
      faults.expect(manager.getSound(name) == sound && sound->bufferName() == 0, name + ": not retried");
      // The prefix "./" makes a new key for the same file, so it is read afresh. This proves that
      // the file is good now and that the silence of the first sound comes from the kept result.
      auto* other = dynamic_cast<Sound_OpenAL*>(manager.getSound("./" + name));
      faults.expect(other != nullptr && other != sound && other->bufferName() != 0,
                    name + ": the file is readable now under another name");
    }
    // A named pipe is not waited on (the alarm ends a scenario that hangs).
    faults.expect(mkfifo("pipe.wav", 0600) == 0, "make a named pipe");
    // Opening a named pipe for reading normally blocks until a writer opens it, and none does
    // here.
    auto* pipe = dynamic_cast<Sound_OpenAL*>(manager.getSound("pipe.wav"));
    faults.expect(pipe != nullptr && pipe->bufferName() == 0, "pipe.wav: a source without a buffer");
    // Four cases with two names each, plus the pipe, make nine.
    faults.expect(manager.getNbSounds() == 2 * static_cast<int>(cases.size()) + 1, "one sound per name");
  }
}

TEST(SoundDeviceDeathTest, MissingOrInvalidWavIsSilentAndNotRetried) { EXPECT_SCENARIO_PASSES(unreadableFiles); }

void noDevice(Faults& faults) {
  unsetenv("ALSOFT_CONF");
  // No back end answers to this name, so the library finds no device to open.
  setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  faults.expect(chdir(demoFolder().c_str()) == 0, "enter the demo folder");
  SoundManager manager("unit_tests");
  faults.expect(alcGetCurrentContext() == nullptr, "no device opened");
  auto* jump = dynamic_cast<Sound_OpenAL*>(manager.getSound("sound/jump.wav"));
  faults.expect(jump != nullptr && jump->bufferName() == 0 && jump->sourceName() == 0, "a sound with no names");
  if (jump == nullptr) return;
  faults.expect(manager.getSound("sound/jump.wav") == jump, "shared without a device");
  // These calls must cope with a sound that has neither source nor context.
  jump->setDistanceLevel(255);
  jump->play(false);
  faults.expect(!jump->isPlaying(), "silent");
  // Before the mend this never returned: the state read never gave "stopped".
  const double waited = playAndWait(*jump);
  faults.expect(waited >= 0.009 && waited < 0.5, "play(true) returns after one poll: " + std::to_string(waited));
}

TEST(SoundDeviceDeathTest, WithoutADeviceEverySoundIsSilentAndNeverBlocks) { EXPECT_SCENARIO_PASSES(noDevice); }

// Start of the first run of samples louder than `threshold`, and the end of
// the last one; (0, 0) when there is none.
std::pair<size_t, size_t> loudSpan(const std::vector<int16_t>& samples, int threshold) {
  size_t first = samples.size(), last = 0;
  for (size_t i = 0; i < samples.size(); ++i)
    if (std::abs(static_cast<int>(samples[i])) > threshold) {
      first = std::min(first, i);
      last = i + 1;
    }
  // The end is one past the last loud sample, so the difference is a length: {0, 500, 0, -400}
  // with threshold 300 gives (1, 4). Without a loud sample, first stays at the size and last at 0,
  // which selects the (0, 0) result.
  return first < last ? std::make_pair(first, last) : std::make_pair(size_t(0), size_t(0));
}

// Normalised correlation of `a` from `atA` with `b` from `atB` over `count` samples.
double correlation(const std::vector<int16_t>& a, size_t atA, const std::vector<int16_t>& b, size_t atB, size_t count) {
  double ab = 0, aa = 0, bb = 0;
  // The sum stops early when either sound ends, so fewer than `count` samples may be compared.
  for (size_t i = 0; i < count && atA + i < a.size() && atB + i < b.size(); ++i) {
    const double x = a[atA + i], y = b[atB + i];
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  // Dividing by both energies makes the result independent of volume: {1, 2} and {2, 4} give 10 /
  // sqrt(5 * 20) = 1. Silence on either side would divide by zero, so it counts as 0.
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

void jumpThroughWaveBackEnd(Faults& faults) {
  const ScopedScratchFolder dir("sound");
  const std::string capture = dir.pathOf("capture.wav");
  const std::string config = dir.pathOf("alsoft.conf");
  // The output format equals that of the demo sounds, so the capture can be compared sample by
  // sample. The temporary stream closes at the end of the statement, which completes the file
  // before the library reads it.
  std::ofstream(config) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=mono\nfrequency=22050\n"
                        << "[wave]\nfile=" << capture << "\n";
  setenv("ALSOFT_CONF", config.c_str(), 1);
  unsetenv("ALSOFT_DRIVERS");  // it would override the configured driver
  faults.expect(chdir(demoFolder().c_str()) == 0, "enter the demo folder");
  {
    SoundManager manager("unit_tests");
    faults.expect(alcGetCurrentContext() != nullptr, "the wave device opened");
    manager.getSound("sound/jump.wav")->play(true);
  }  // closing the device completes the file

  sounds::PcmSound heard, jump;
  const std::string readError = sounds::readWav(capture, heard);
  faults.expect(readError.empty(), "capture readable: " + readError);
  faults.expect(sounds::readWav("sound/jump.wav", jump).empty(), "jump.wav readable");
  faults.expect(heard.sampleRate == 22050 && heard.channels == 1, "capture is 22050 Hz mono");
  // The capture may hold silence around the jump. Cutting both sounds at their first sample above
  // 300 lines them up for the correlation.
  const auto heardSpan = loudSpan(heard.samples, 300);
  const auto jumpSpan = loudSpan(jump.samples, 300);
  const double heardSeconds = static_cast<double>(heardSpan.second - heardSpan.first) / 22050.0;
  const double jumpSeconds = static_cast<double>(jumpSpan.second - jumpSpan.first) / 22050.0;
  // 0.03 s is about 660 samples at 22050 Hz. A silent capture has a span of 0 and fails here.
  faults.expect(std::fabs(heardSeconds - jumpSeconds) < 0.03,
                "heard for " + std::to_string(heardSeconds) + " s, the jump lasts " + std::to_string(jumpSeconds));
  const double match =
      correlation(heard.samples, heardSpan.first, jump.samples, jumpSpan.first, jumpSpan.second - jumpSpan.first);
  faults.expect(match > 0.9, "the capture is the jump sound: correlation " + std::to_string(match));
}

TEST(SoundDeviceDeathTest, JumpSoundIsHeardThroughTheWaveBackEnd) { EXPECT_SCENARIO_PASSES(jumpThroughWaveBackEnd); }

}  // namespace
