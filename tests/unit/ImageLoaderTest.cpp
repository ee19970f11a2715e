// The picture loader: the format chosen by the file name, the stretch to
// power-of-two sides, its log lines, the picture limit, and the malformed
// files of every format ending through the fatal report.

#include "ImageTestSupport.h"

#include "core/Fatal.h"
#include "image/ImageScaler.h"

#include <sys/stat.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// ---------------------------------------------------------------------------
// Format choice and sizes.

TEST(ImageFormat, ChosenByExtension) {
  // The rows show three rules. The jpg, jpeg and png endings count only in all lower or all upper
  // case and need at least one character before the dot, so .png alone is Unknown. The tga ending
  // counts in any mix of case and may be the whole name. The end of the path decides, so dir.png/a
  // and a.jpg.txt are both Unknown.
  const struct {
    const char* path;
    ImageFormat format;
  } cases[] = {
      {"a.jpg", ImageFormat::Jpeg},        {"a.JPG", ImageFormat::Jpeg},        {"a.jpeg", ImageFormat::Jpeg},
      {"a.JPEG", ImageFormat::Jpeg},       {"x.Jpg", ImageFormat::Unknown},     {"x.jPEG", ImageFormat::Unknown},
      {".jpg", ImageFormat::Unknown},      {".jpeg", ImageFormat::Unknown},     {"a.png", ImageFormat::Png},
      {"a.PNG", ImageFormat::Png},         {"a.Png", ImageFormat::Unknown},     {".png", ImageFormat::Unknown},
      {"a.tga", ImageFormat::Tga},         {"a.TGA", ImageFormat::Tga},         {"a.tGa", ImageFormat::Tga},
      {".tga", ImageFormat::Tga},          {"tga", ImageFormat::Unknown},       {"a.bmp", ImageFormat::Unknown},
      {"dir.png/a", ImageFormat::Unknown}, {"a.jpg.txt", ImageFormat::Unknown}, {"", ImageFormat::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(imageFormatOf(c.path), c.format) << c.path;
}

// A side already at a power of two stays as it is, others go up to the next one (257 gives 512),
// and 1 still gives 2.
TEST(ImageFormat, PowerOfTwoSidesStartAtTwo) {
  const int cases[][2] = {{1, 2}, {2, 2}, {3, 4}, {255, 256}, {256, 256}, {257, 512}, {16384, 16384}};
  for (const auto& c : cases) EXPECT_EQ(powerOfTwoAtLeast(c[0]), c[1]) << c[0];
}

// The bytes are the same under each name. The (jpeg) in the log shows which decoder ran, and its
// two mark lines fall between the opening and closing parts of the message.
TEST_F(ImageFileTest, JpegNamesInEitherCaseLoadAsJpeg) {
  const Bytes jpeg = encodeJpeg(16, 16, 3, patternBytes(16 * 16 * 3, 1));
  for (const char* name : {"up.JPG", "low.jpeg", "a.jpg", "b.JPEG"}) {
    const std::string path = write(name, jpeg);
    EXPECT_EQ(verboseLog(path),
              "Loading image '" + path + "' ...(jpeg)chmu1\nchmu2\n... done (width=16 height=16 isAlpha=0)\n");
  }
}

TEST_F(ImageFileTest, TgaNamesInAnyCaseLoadAsTga) {
  // The default header goes with 12 bytes of pixels: 2 x 2 pixels of 3 bytes each.
  const Bytes picture = tga(TgaHeader{}, patternBytes(12, 2));
  for (const char* name : {"a.tga", "b.TGA", "c.TgA"}) {
    const std::string path = write(name, picture);
    EXPECT_EQ(verboseLog(path), "Loading image '" + path + "' ...(tga)... done (width=2 height=2 isAlpha=0)\n");
  }
}

// The scratch directory differs when the death test runs in a fresh process,
// so the messages are matched around it.
TEST_F(ImageFileDeathTest, MixedCaseAndOtherExtensionsAreNotRecognised) {
  // The content is a valid JPEG, so only the name can be the reason for the refusal.
  const Bytes jpeg = encodeJpeg(8, 8, 3, patternBytes(8 * 8 * 3, 3));
  for (const std::string name : {"x.Jpg", "x.Png", "x.jPeG", "x.bmp"}) {
    const std::string path = write(name, jpeg);
    EXPECT_EXIT(loadImage(path, false), ::testing::ExitedWithCode(1),
                fatalReport({"\nMessage: loadImage : File format not recognised/tmp/", "/" + name + "\n"}));
  }
}

TEST_F(ImageFileDeathTest, MissingFileCannotBeOpened) {
  EXPECT_EXIT(loadImage(scratch.pathOf("absent.png"), false), ::testing::ExitedWithCode(1),
              fatalReport({"\nMessage: loadImage: can't open '/tmp/", "/absent.png'\n"}));
  // The file is opened before the name is looked at.
  EXPECT_EXIT(loadImage(scratch.pathOf("absent.bmp"), false), ::testing::ExitedWithCode(1),
              fatalReport({"\nMessage: loadImage: can't open '/tmp/", "/absent.bmp'\n"}));
}

// A named pipe would hold the open until a writer comes; it is refused at once.
TEST_F(ImageFileDeathTest, NamedPipeOrFolderIsNotARegularFile) {
  // The pipe is created inside the death statement, so it exists in the directory of the process
  // that loads it. Exit code 3 keeps a failed mkfifo from passing for the loader's own exit code
  // 1.
  EXPECT_EXIT(
      {
        const std::string pipe = scratch.pathOf("pipe.png");
        if (mkfifo(pipe.c_str(), 0600) != 0) std::exit(3);
        loadImage(pipe, false);
      },
      ::testing::ExitedWithCode(1),
      fatalReport({"\nMessage: loadImage: '/tmp/", "/pipe.png' is not a regular file\n"}));
  // The scratch folder's path is refused for what it is, not for its name: the message is not the
  // one for an unrecognised format.
  EXPECT_EXIT(loadImage(scratch.path(), false), ::testing::ExitedWithCode(1),
              fatalReport({"\nMessage: loadImage: '/tmp/", "' is not a regular file\n"}));
}

TEST_F(ImageFileTest, VerboseLineTellsWhenThePictureWasStretched) {
  // 300 x 200 pixels of 4 components are 240000 bytes. The sides become 512 and 256, and the log
  // gives these new sides, not those of the file. The fourth component gives isAlpha=1.
  const std::string stretched = write("name.png", encodePng(pngFromPixels(300, 200, 4, patternBytes(240000, 4))));
  EXPECT_EQ(verboseLog(stretched), "Loading image '" + stretched +
                                       "' ...(png) (image was streched) ... done (width=512 height=256 isAlpha=1)\n");
  const std::string exact = write("square.png", encodePng(pngFromPixels(256, 256, 3, patternBytes(196608, 5))));
  EXPECT_EQ(verboseLog(exact), "Loading image '" + exact + "' ...(png)... done (width=256 height=256 isAlpha=0)\n");
}

TEST_F(ImageFileTest, QuietLoadPrintsNothingButTheJpegMarks) {
  // A 3 x 3 picture is stretched to 4 x 4, so this also shows that the stretch note stays out of a
  // quiet load.
  const std::string png = write("q.png", encodePng(pngFromPixels(3, 3, 3, patternBytes(27, 6))));
  ::testing::internal::CaptureStdout();
  loadImage(png, false);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  const std::string jpeg = write("q.jpg", encodeJpeg(3, 3, 3, patternBytes(27, 6)));
  ::testing::internal::CaptureStdout();
  loadImage(jpeg, false);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "chmu1\nchmu2\n");
}

TEST_F(ImageFileTest, SidesAreStretchedToPowersOfTwo) {
  const struct {
    int width, height, newWidth, newHeight, components;
  } cases[] = {
      {256, 256, 256, 256, 3}, {257, 256, 512, 256, 3}, {1, 1, 2, 2, 3},
      {2, 3, 2, 4, 4},         {300, 200, 512, 256, 4}, {2, 2, 2, 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Bytes source = patternBytes(static_cast<size_t>(c.width * c.height * c.components), 7);
    // PNG is lossless, so the decoded bytes can be compared exactly with the source pattern.
    const std::string path = write("s.png", encodePng(pngFromPixels(c.width, c.height, c.components, source)));
    const LoadedImage image = loadQuietly(path);
    EXPECT_EQ(image.width, c.newWidth);
    EXPECT_EQ(image.height, c.newHeight);
    EXPECT_EQ(image.isAlpha, c.components == 4);
    // A picture whose sides already fit must come back byte for byte. For the others scaleImage
    // replaces this copy with its own result, so the test checks that the loader uses that scaler
    // with the same sides, not how the scaler computes its pixels.
    Bytes expected = source;
    if (c.newWidth != c.width || c.newHeight != c.height)
      scaleImage(source.data(), c.width, c.height, c.components, c.newWidth, c.newHeight, expected);
    EXPECT_EQ(image.pixels, expected);
  }
}

TEST_F(ImageFileTest, OnePixelBecomesFourEqualPixels) {
  // 1 x 1 becomes 2 x 2, so the single colour appears four times, 12 bytes in all with no padding
  // between the rows.
  const LoadedImage image = loadQuietly(write("dot.png", encodePng(pngFromPixels(1, 1, 3, {12, 34, 56}))));
  EXPECT_EQ(image.pixels, (Bytes{12, 34, 56, 12, 34, 56, 12, 34, 56, 12, 34, 56}));
}

// The limit a tool may lower holds for every format, on the pixel count.
TEST_F(ImageFileTest, LoweredPictureLimitRefusesLargerPictures) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {write("limit.png", encodePng(pngFromPixels(16, 16, 3, patternBytes(768, 13)))), "PNG image size out of range"},
      {write("limit.jpg", encodeJpeg(16, 16, 3, patternBytes(768, 14))), "JPEG image size out of range"},
      {write("limit.tga", tga(TgaHeader{0, 0, 2, 0, 0, 16, 16, 24, 0}, patternBytes(768, 15))),
       "TGA image size out of range"},
  };
  for (const auto& [path, message] : files) {
    // The limit is changed inside the death statement, so it stays in the child process and later
    // tests are not affected. Each picture has 256 pixels in 768 bytes; the second load runs with
    // a limit of 255, one pixel too few.
    EXPECT_EXIT(
        {
          setMaxPicturePixels(16 * 16);
          loadQuietly(path);
          setMaxPicturePixels(16 * 16 - 1);
          loadQuietly(path);
        },
        ::testing::ExitedWithCode(1), fatalReport({message}))
        << path;
  }
}

TEST_F(ImageFileTest, MemoryStreamLoadsLikeAFile) {
  // The file stores the bottom row first and each pixel as blue, green, red. The stored 3, 2, 1,
  // 6, 5, 4 is therefore the lower row and comes out last as 1, 2, 3, 4, 5, 6. The stream reads
  // from this vector, which must outlive it.
  Bytes bytes = tga(TgaHeader{}, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10});
  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  ASSERT_NE(stream, nullptr);
  // The stream is already open, so the name serves to choose the format; no such file exists.
  // Closing the stream is left to the caller.
  const LoadedImage image = loadImageFromFile(stream, "memory.tga", false);
  std::fclose(stream);
  EXPECT_EQ(image.pixels, (Bytes{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
}

// Trying a picture tells why it would not load, and the program goes on:
// the report's message, nothing for a picture that loads; a thread's own
// report handler is back in place afterwards.
[[noreturn]] void otherHandler(const std::string&) { std::abort(); }

TEST_F(ImageFileTest, TryingAPictureGivesTheReasonInsteadOfEndingTheProgram) {
  const Bytes png = encodePng(pngFromPixels(4, 4, 3, patternBytes(48, 2)));
  // The PNG signature (8 bytes) and the header chunk (25 bytes) end at byte 33, so 40 bytes keep
  // the picture's size but stop within the start of the next chunk, before any pixel data.
  const Bytes cut(png.begin(), png.begin() + 40);
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {write("good.png", png), ""},
      {write("cut.png", cut), "read_png_file : cannot load png file"},
      {write("words.jpg", Bytes{'n', 'o', 't'}), "loadJpeg : cannot load jpeg file"},
      {write("notes.txt", Bytes{'x'}), "loadImage : File format not recognised"},
      {scratch.pathOf("missing.png"), "loadImage: can't open '"},
  };
  // This handler aborts, so a report that reached it during imageLoadFailure would end the test
  // program.
  setThreadFatalDeferHandler(otherHandler);
  for (const Case& c : cases) {
    const std::string reason = imageLoadFailure(c.path);
    // Only the start is compared, because a message may go on with a path that changes from run to
    // run. For the good picture the expected prefix is empty and matches anything, so the next
    // check is the one that requires an empty reason.
    EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason) << c.path << ": " << reason;
    EXPECT_EQ(reason.empty(), c.reason.empty()) << c.path;
  }
  // The setter returns the handler it replaces, so this one call both checks that otherHandler was
  // put back and removes it.
  EXPECT_EQ(setThreadFatalDeferHandler(nullptr), otherHandler);
}

// ---------------------------------------------------------------------------
// Malformed files of every format.

// In the order PNG, JPEG, TGA.
std::vector<MalformedCase> malformedCases() {
  std::vector<MalformedCase> cases = pngMalformedCases();
  for (auto more : {jpegMalformedCases, tgaMalformedCases}) {
    // The list is held in a variable because both iterators of the insert must come from the same
    // vector; two calls would give two vectors.
    std::vector<MalformedCase> next = more();
    cases.insert(cases.end(), next.begin(), next.end());
  }
  return cases;
}

// The fixture supplies the scratch files and the interface supplies GetParam, so each malformed
// file runs as a test of its own.
class ImageMalformedDeathTest : public ImageFileTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(ImageMalformedDeathTest, EndsThroughTheFatalReport) {
  const MalformedCase& c = GetParam();
  const std::string path = write(c.fileName, c.bytes);
  EXPECT_EXIT(loadImage(path, false), ::testing::ExitedWithCode(1), fatalReport(c.stderrParts));
}

// The case name becomes part of the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, ImageMalformedDeathTest, ::testing::ValuesIn(malformedCases()),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// A fuzz build lets the fatal report unwind instead of ending the process:
// every malformed file must then leave nothing behind (library structures,
// open files, blocks).
struct FatalUnwind {};

// Leaving by an exception keeps the noreturn promise, since control never comes back to the
// caller.
[[noreturn]] void throwFatalUnwind() { throw FatalUnwind{}; }

// Holds the throwing handler in place for one scope. The destructor sets the handler to null, not
// to an earlier one, so two of these must not be nested.
class UnwindingFatalReports {
 public:
  UnwindingFatalReports() { setFatalEndHandler(throwFatalUnwind); }
  ~UnwindingFatalReports() { setFatalEndHandler(nullptr); }
  // A copy's destructor would clear the handler while the first object still relies on it.
  UnwindingFatalReports(const UnwindingFatalReports&) = delete;
  UnwindingFatalReports& operator=(const UnwindingFatalReports&) = delete;
};

TEST_F(ImageFileTest, MalformedFilesUnwindCleanlyWhenTheReportReturnsControl) {
  // This must be a named variable: a temporary would be destroyed at the end of the statement, and
  // the first report would then end the test program.
  const UnwindingFatalReports unwinding;
  for (const MalformedCase& c : malformedCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = write(c.fileName, c.bytes);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    bool unwound = false;
    try {
      loadImage(path, false);
    } catch (const FatalUnwind&) {
      unwound = true;
    }
    ::testing::internal::GetCapturedStdout();
    // Both captures are ended whether or not the load threw, because GoogleTest allows one capture
    // of each stream at a time and the next round starts new ones.
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(unwound);
    // The report must be written before the handler throws, so its text is expected even though
    // the process goes on.
    EXPECT_NE(errors.find("ERROR : "), std::string::npos);
  }
#if defined(__SANITIZE_ADDRESS__)
  // The check covers the whole process once after the loop, so a failure here does not tell which
  // file left the block. The recoverable form returns nonzero on a leak and lets the remaining
  // tests run.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
