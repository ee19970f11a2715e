/*
 * Writes small OBJ and MTL texts into a scratch folder, loads them and compares the resulting
 * arrays, materials, texture events and printed messages with exact expected values. The reading
 * and normal tests call the reader and the model steps directly, while the cache tests go through
 * ObjModel, which scales, computes normals and welds on a first load. Textures and display lists
 * come from the fixture's fakes, so no GL context is needed and each load and release can be
 * checked. Inputs that must end the process run as death tests, which match the exit status and
 * the message. The model cache is shared by the tests, so its entry indices are compared with one
 * another, not with fixed numbers.
 */
#include "model/ModelCache.h"
#include "ModelTestSupport.h"
#include "model/ObjModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Counts, triangles (vertex/texture indices), groups (name:triangles:
// material, list order) and materials (name, texture file).
std::string describe(const ObjModelData& m) {
  // Normal indices and coordinate values are not part of the text, so tests that depend on them
  // check the arrays as well.
  std::ostringstream out;
  out << "v" << m.numvertices << " vn" << m.numnormals << " vt" << m.numtexcoords << " t" << m.numtriangles;
  for (const ObjTriangle& t : m.triangles) {
    out << " (";
    // An index of 0 stands for "none given": a corner written as plain 1 prints as 1/0.
    for (int c = 0; c < 3; ++c) out << (c ? "," : "") << t.vindices[c] << "/" << t.tindices[c];
    out << ")";
  }
  out << " g";
  // The last number is the group's index into the material list, where 0 is the default material.
  for (const ObjGroup& g : m.groups) out << "[" << g.name << ":" << g.numtriangles << ":" << g.material << "]";
  out << " m";
  // A material without a texture prints its name alone, so [default] and [skin skin.png] tell the
  // two kinds apart.
  for (const ObjMaterial& mat : m.materials)
    out << "[" << mat.name << (mat.textureFile.empty() ? "" : " " + mat.textureFile) << "]";
  return out.str();
}

// Picks the three floats of one entry. File indices count from 1 and entry 0 is a filler, so index
// 2 reads elements 6 to 8 with no further offset. The index must lie within the array.
std::vector<float> corner3(const std::vector<float>& values, uint32_t index) {
  return {values[3 * index], values[3 * index + 1], values[3 * index + 2]};
}

// -------------------------------------------------------------- reading ---

class ObjReading : public ModelFilesTest {};

// A face of n corners becomes n - 2 triangles that all start at its first corner: the quad gives
// 1-2-3 and 1-3-4, the pentagon adds 1-4-5, five triangles in all.
TEST_F(ObjReading, FacesAreFannedFromTheirFirstCorner) {
  write("fan.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 1 0\nf 1 2 3 4\nf 1 2 3 4 5\n");
  auto model = read("fan.obj");
  EXPECT_EQ(describe(*model),
            "v5 vn0 vt0 t5 (1/0,2/0,3/0) (1/0,3/0,4/0) (1/0,2/0,3/0) (1/0,3/0,4/0) (1/0,4/0,5/0) g[default:5:0] m");
  // Groups hold triangle numbers counted from 0, unlike the vertex indices, which count from 1.
  EXPECT_THAT(model->groups.front().triangles, ElementsAre(0u, 1u, 2u, 3u, 4u));
}

TEST_F(ObjReading, TextureCoordinatesAreFlippedAndMissingOnesAreTheZeroEntry) {
  // The vn line stands after the face that names it. Absolute indices are held against the totals
  // of the whole file, so this forward reference is accepted.
  write("uv.obj", std::string(TRIANGLE_VERTICES) + "vt 0.25 0.0\nvt 0.5 0.75\nf 1/2 2/1 3/1\nf 1 2 3\nf 1//1 2//1 3//1\nvn 0 0 1\n");
  auto model = read("uv.obj");
  // Two floats for each of the two coordinates plus the zero entry: 2 * (2 + 1) = 6.
  ASSERT_EQ(model->texcoords.size(), 6u);
  // The first coordinate starts at element 2. Its second value is stored as 1 - v, so 0.0 becomes
  // 1.0, and the 0.75 of the next coordinate becomes 0.25.
  EXPECT_FLOAT_EQ(model->texcoords[2], 0.25f);
  EXPECT_FLOAT_EQ(model->texcoords[3], 1.0f);
  EXPECT_FLOAT_EQ(model->texcoords[5], 0.25f);
  // Faces without texture indices use entry 0, which reads (0, 0).
  EXPECT_EQ(model->texcoords[0], 0.0f);
  EXPECT_EQ(model->texcoords[1], 0.0f);
  EXPECT_EQ(describe(*model), "v3 vn1 vt2 t3 (1/2,2/1,3/1) (1/0,2/0,3/0) (1/0,2/0,3/0) g[default:3:0] m");
  EXPECT_THAT(model->triangles[2].nindices, ElementsAre(1u, 1u, 1u));
}

// Follows the current group and the current material as they change independently of each other
// through the file.
TEST_F(ObjReading, GroupsAndMaterialUses) {
  write("lib.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
  // Returning to "body" finds the existing group again, so it ends with two triangles. A group has
  // one material for all of its triangles: the unknown name falls back to 0 and replaces the blue
  // (2) it had before.
  write("groups.obj", std::string("mtllib lib.mtl\n") + TRIANGLE_VERTICES +
                          "f 1 2 3\ng body\nusemtl blue\nf 1 2 3\ng  head\nf 1 2 3\ng body\nusemtl missing\n"
                          "f 1 2 3\n");
  ::testing::internal::CaptureStdout();
  auto model = read("groups.obj");
  // The whole output is compared, so the lookup may report the missing name only once.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "glmFindMaterial():  can't find material \"missing\".\n");
  // Names keep their leading blanks; new groups go to the head of the list;
  // a group takes the current material when it becomes current.
  EXPECT_EQ(describe(*model),
            "v3 vn0 vt0 t4 (1/0,2/0,3/0) (1/0,2/0,3/0) (1/0,2/0,3/0) (1/0,2/0,3/0) "
            "g[  head:1:2][ body:2:0][default:1:0] m[default][red][blue]");
  EXPECT_EQ(model->mtllibname, "lib.mtl");
  // The default group is counted too, next to the two named ones.
  EXPECT_EQ(model->numgroups, 3u);
}

TEST_F(ObjReading, MaterialValuesAndDefaults) {
  // The Ke and illum lines must pass without an error and without touching the values checked
  // below.
  write("mat.mtl",
        "# a comment\nnewmtl shiny\nNs 500\nKa 0.1 0.2 0.3\nKd 0.4 0.5 0.6\nKs 0.7 0.8 0.9\nKe 9 9 9\nillum 2\n"
        "newmtl plain\n");
  write("mat.obj", "mtllib mat.mtl\n");
  auto model = read("mat.obj");
  ASSERT_EQ(model->nummaterials, 3u);
  // Entry 0 is the built-in default, so the first newmtl of a library lands at index 1.
  const ObjMaterial& fallback = model->materials[0];
  EXPECT_EQ(fallback.name, "default");
  const ObjMaterial& shiny = model->materials[1];
  // 500 is stored as 64, that is 500 * 128 / 1000: from the 0..1000 range of MTL files to the
  // 0..128 range of OpenGL.
  EXPECT_EQ(shiny.shininess, 64.0f);
  EXPECT_THAT(shiny.ambient, ElementsAre(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_THAT(shiny.diffuse, ElementsAre(0.4f, 0.5f, 0.6f, 1.0f));
  EXPECT_THAT(shiny.specular, ElementsAre(0.7f, 0.8f, 0.9f, 1.0f));
  const ObjMaterial& plain = model->materials[2];
  EXPECT_EQ(plain.name, "plain");
  // Without an Ns line the preset 65 stays as it is, with no scaling. "plain" follows "shiny" in
  // the library, so these checks also show that no value carries over from the material before it.
  EXPECT_EQ(plain.shininess, 65.0f);
  EXPECT_THAT(plain.diffuse, ElementsAre(0.8f, 0.8f, 0.8f, 1.0f));
  EXPECT_THAT(plain.ambient, ElementsAre(0.2f, 0.2f, 0.2f, 1.0f));
  EXPECT_THAT(plain.specular, ElementsAre(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(plain.texture, nullptr);
  EXPECT_THAT(plain.textureScale, ElementsAre(1.0f, 1.0f, 1.0f));
}

TEST_F(ObjReading, OneColourValueStandsForAllThree) {
  // The tab and carriage return after 0.5 must not count as the start of a second value, because a
  // line with exactly two numbers is an error.
  write("one.mtl", "newmtl m\nKs 0\nKd 0.5\t\r\nKa 1 0.25 0\n");
  write("one.obj", "mtllib one.mtl\n");
  auto model = read("one.obj");
  ASSERT_EQ(model->nummaterials, 2u);
  const ObjMaterial& m = model->materials[1];
  EXPECT_THAT(m.specular, ElementsAre(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_THAT(m.diffuse, ElementsAre(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_THAT(m.ambient, ElementsAre(1.0f, 0.25f, 0.0f, 1.0f));
}

TEST_F(ObjReading, TextureMapLineShapes) {
  // rest is the text directly after map_Kd, including the blank or tab that separates them.
  struct Case {
    std::string rest;
    std::vector<float> scale;
    std::string file;
  };
  const Case cases[] = {
      {" -s 2 2 1 tex.png", {2, 2, 1}, "models/tex.png"},
      {" tex.png", {1, 1, 1}, "models/tex.png"},
      {" -s 0.5 4 1 my file.png", {0.5f, 4, 1}, "models/my file.png"},
      // Anything but three numbers between single blanks is part of the name.
      {" -s 2 2 tex.png", {1, 1, 1}, "models/-s 2 2 tex.png"},
      {" -s  2 2 1 tex.png", {1, 1, 1}, "models/-s  2 2 1 tex.png"},
      {"\ttab.png", {1, 1, 1}, "models/tab.png"},
  };
  for (const Case& c : cases) {
    // The same two files are rewritten for each row. This works because read() bypasses the cache
    // and parses the files anew each time.
    write("models/map.mtl", "newmtl m\nmap_Kd" + c.rest + "\n");
    write("models/map.obj", "mtllib map.mtl\n");
    auto model = read("models/map.obj");
    const ObjMaterial& m = model->materials[1];
    EXPECT_EQ(m.textureFile, c.file) << c.rest;
    // The path can be looked up only while the model lives, since its textures leave the fake's
    // live map on release.
    EXPECT_EQ(display.fakeTextures.pathOf(m.texture), c.file) << c.rest;
    EXPECT_THAT(m.textureScale, ElementsAre(c.scale[0], c.scale[1], c.scale[2])) << c.rest;
  }
}

TEST_F(ObjReading, AmbientMapWinsAndAReplacedTextureIsGivenBack) {
  // Three orders of map lines: ambient first, ambient between two diffuse maps, and a bump map
  // after a diffuse one.
  write("amb.mtl",
        "newmtl first\nmap_Ka amb.png\nmap_Kd dif.png\n"
        "newmtl second\nmap_Kd dif.png\nmap_Ka amb.png\nmap_Kd late.png\n"
        "newmtl third\nmap_Kd one.png\nmap_Bump two.png\n");
  write("amb.obj", "mtllib amb.mtl\n");
  auto model = read("amb.obj");
  const FakeTextures& textures = display.fakeTextures;
  // Once an ambient map is set, a later map_Kd is dropped before any load: the first dif.png and
  // late.png never appear among the events.
  EXPECT_EQ(textures.pathOf(model->materials[1].texture), "amb.png");
  EXPECT_EQ(textures.pathOf(model->materials[2].texture), "amb.png");
  EXPECT_EQ(textures.pathOf(model->materials[3].texture), "two.png");
  // A replacement is loaded before the old texture is released. amb.png is loaded twice because
  // each material holds a texture of its own.
  EXPECT_THAT(textures.events, ElementsAre("load amb.png", "load dif.png", "load amb.png", "release dif.png",
                                           "load one.png", "load two.png", "release one.png"));
  // Destroying the model has to give back the three textures still held, one for each named
  // material.
  model.reset();
  EXPECT_TRUE(textures.live.empty());
}

TEST_F(ObjReading, ASecondLibraryReplacesTheFirstAndGivesBackItsTextures) {
  write("one.mtl", "newmtl a\nmap_Kd a.png\nnewmtl b\nmap_Kd b.png\n");
  write("two.mtl", "newmtl c\nmap_Kd c.png\n");
  // The second mtllib comes before the usemtl, so "c" is looked up in the new list and gets index
  // 1, the place "a" had before.
  write("libs.obj", std::string("mtllib one.mtl\n") + TRIANGLE_VERTICES + "mtllib two.mtl\nusemtl c\nf 1 2 3\n");
  auto model = read("libs.obj");
  // Both old textures are released before the new library loads its own. Only the default material
  // is there again, at index 0.
  EXPECT_THAT(display.fakeTextures.events,
              ElementsAre("load a.png", "load b.png", "release a.png", "release b.png", "load c.png"));
  EXPECT_EQ(model->mtllibname, "two.mtl");
  EXPECT_EQ(describe(*model), "v3 vn0 vt0 t1 (1/0,2/0,3/0) g[default:1:1] m[default][c c.png]");
  // Freeing by hand leaves an empty model, without even the default group and material. The
  // destructor still runs at the end of the test, and a second release of a texture would be
  // reported by FakeTextures.
  glmFreeModel(*model);
  EXPECT_TRUE(display.fakeTextures.live.empty());
  EXPECT_EQ(describe(*model), "v0 vn0 vt0 t0 g m");
}

// The library is found next to the OBJ file through a '/' only; textures
// also through a '\'.
TEST_F(ObjReading, FoldersOfLibrariesAndTextures) {
  // top.mtl exists both in the scratch folder and in models/, so each OBJ file below finds one
  // where the '/' rule looks.
  write("top.mtl", "newmtl m\nmap_Kd tex.png\n");
  write("models/top.mtl", "newmtl m\nmap_Kd tex.png\n");
  write("models/a.obj", "mtllib top.mtl\n");
  // On POSIX systems a backslash is an ordinary character, so this is one file named b\c.obj
  // inside models/. Looking for the library under "models/b\" would find nothing and end the
  // process.
  write("models/b\\c.obj", "mtllib top.mtl\n");
  write("d\\e.obj", "mtllib top.mtl\n");
  EXPECT_EQ(read("models/a.obj")->materials[1].textureFile, "models/tex.png");
  EXPECT_EQ(read("models/b\\c.obj")->materials[1].textureFile, "models/b\\tex.png");
  EXPECT_EQ(read("d\\e.obj")->materials[1].textureFile, "d\\tex.png");
}

// Loads correctly whatever the line ends, blanks, comments and other lines.
TEST_F(ObjReading, LineShapesThatLoad) {
  // expected is the text that describe() gives for the loaded model.
  struct Case {
    const char* name;
    std::string obj;
    std::string mtl;
    std::string expected;
  };
  const std::string crlf =
      "mtllib m.mtl\r\nv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nvt 0 0\r\ng body\r\nusemtl skin\r\nf 1/1 2/1 3/1\r\n";
  // The unused default group stays at the tail of the list with no triangles, because named groups
  // are put in front of it.
  const std::string expected = "v3 vn0 vt1 t1 (1/1,2/1,3/1) g[ body:1:1][default:0:0] m[default][skin skin.png]";
  // The second row cuts off the last CRLF, so the face line ends with the file. In the row of
  // blanks and comments, the fourth vertex value, the "# tail" after the corners and the l line
  // must add nothing to the counts.
  const Case cases[] = {
      {"CRLF", crlf, "newmtl skin\r\nKd 1 0 0\r\nmap_Kd skin.png\r\n", expected},
      {"no final line end", crlf.substr(0, crlf.size() - 2), "newmtl skin\nmap_Kd skin.png", expected},
      {"group last without line end", "v 0 0 0\ng last", "", "v1 vn0 vt0 t0 g[ last:0:0][default:0:0] m"},
      {"blanks, comments, other lines",
       "# comment\n\n   \n\t v\t0 0 0\no thing\ns off\nv 1 0 0   \nv 0 1 0 1.0\nf 1 2 3 # tail\nl 1 2\n", "",
       "v3 vn0 vt0 t1 (1/0,2/0,3/0) g[default:1:0] m"},
      {"empty file", "", "", "v0 vn0 vt0 t0 g[default:0:0] m"},
      {"only line ends", "\n\r\n\n", "", "v0 vn0 vt0 t0 g[default:0:0] m"},
  };
  for (const Case& c : cases) {
    write("m.mtl", c.mtl);
    write("shape.obj", c.obj);
    // The model is a temporary that is destroyed at the end of the statement, so the check after
    // the loop finds its textures given back.
    EXPECT_EQ(describe(*read("shape.obj")), c.expected) << c.name;
  }
  EXPECT_TRUE(display.fakeTextures.live.empty());
}

TEST_F(ObjReading, WordsAndLinesOfAnyLength) {
  // Lengths far beyond usual fixed line and word buffers; the comment lines are a full mebibyte
  // each. The texture name would be too long for common file systems, but the fake loader opens no
  // file.
  const std::string longName(100000, 'x');
  const std::string longMaterial(5000, 'm');
  const std::string longTexture(3000, 't');
  write("long.mtl", "newmtl " + longMaterial + "\nmap_Kd " + longTexture + ".png\n# " + std::string(1 << 20, 'c') + "\n");
  // The 10000 blanks after the last corner must not be taken for further corners of the face.
  write("long.obj", "# " + std::string(1 << 20, '#') + "\nmtllib long.mtl\n" + TRIANGLE_VERTICES + "g " + longName +
                        "\nusemtl " + longMaterial + "\nf 1 2 3" + std::string(10000, ' ') + "\n");
  auto model = read("long.obj");
  EXPECT_EQ(model->groups.front().name, " " + longName);
  EXPECT_EQ(model->groups.front().material, 1u);
  EXPECT_EQ(model->materials[1].name, longMaterial);
  EXPECT_EQ(model->materials[1].textureFile, longTexture + ".png");
  EXPECT_EQ(model->numtriangles, 1u);
}

TEST_F(ObjReading, UnknownTokenExitCanBeTakenOverByAFuzzer) {
  write("unknown.obj", "vp 1 2\n");
  // Throwing from the handler leaves the reader by an exception where the process would otherwise
  // end, so the test can go on.
  setObjReaderExitHandler([] { throw std::runtime_error("ended"); });
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(read("unknown.obj"), std::runtime_error);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "glmFirstPass(): Unknown token \"vp\".\n");
  // The handler is not part of the fixture and would stay set for whatever test runs next.
  // EXPECT_THROW does not leave the test on failure, so this line is reached either way.
  setObjReaderExitHandler(nullptr);
}

// -------------------------------------------------------------- bad input -

class ObjBadInputDeathTest : public ModelFilesTest {};

// Every row ends the process with status 1 and the message (standard output
// is sent to standard error so both can be matched).
TEST_F(ObjBadInputDeathTest, MalformedFilesEndWithTheirMessage) {
  // obj and mtl are the texts of the two files, and message is a part of what the process must
  // print before it ends.
  struct Case {
    const char* name;
    std::string obj;
    std::string mtl;
    std::string message;
  };
  // A std::string copy, so that the rows can join it to literals with +. It supplies three
  // vertices, hence the "1..3" in the messages.
  const std::string tri = TRIANGLE_VERTICES;
  const std::string hugeWord = "v" + std::string(100000, 'q');
  const std::string hugeLibrary(5000, 'n');
  // Positive indices are checked against the file's totals, so an empty array shows as "outside
  // 1..0". The first corner fixes the format for the rest of its face, which is why 2/1 after a
  // plain 1 is refused. The late corner row shows that the corners a fan adds are checked as well.
  // The 64-bit row matches only the end of the message and leaves open how the number is printed.
  const Case cases[] = {
      {"unknown v token", "vp 1 2\n", "", "glmFirstPass(): Unknown token \"vp\".\n"},
      {"huge unknown word", hugeWord + "\n", "", "glmFirstPass(): Unknown token \"" + hugeWord + "\".\n"},
      {"index 0", tri + "f 0 1 2\n", "", "Message: glmReadData(): vertex index 0 outside 1..3\n"},
      {"relative index before the first vertex", tri + "f -4 2 3\n", "",
       "Message: glmReadData(): vertex index -4 reaches before the first, 3 read before this face\n"},
      // Counted from what was read before the face, not from the file's total.
      {"relative index before the vertices read so far", "v 0 0 0\nf 1 1 -2\n" + tri, "",
       "Message: glmReadData(): vertex index -2 reaches before the first, 1 read before this face\n"},
      {"relative texture index", tri + "vt 0 0\nf 1/-1 2/-2 3/-1\n", "",
       "Message: glmReadData(): texture coordinate index -2 reaches before the first, 1 read before this face\n"},
      {"relative normal index without normals", tri + "f 1//-1 2//-1 3//-1\n", "",
       "Message: glmReadData(): normal index -1 reaches before the first, 0 read before this face\n"},
      {"index above the count", tri + "f 1 2 4\n", "", "Message: glmReadData(): vertex index 4 outside 1..3\n"},
      {"index beyond 64 bits", tri + "f 1 2 99999999999999999999999\n", "", "outside 1..3\n"},
      {"late corner", tri + "f 1 2 3 7\n", "", "Message: glmReadData(): vertex index 7 outside 1..3\n"},
      {"texture index", tri + "vt 0 0\nf 1/2 2/1 3/1\n", "",
       "Message: glmReadData(): texture coordinate index 2 outside 1..1\n"},
      {"texture index without coordinates", tri + "f 1/1 2/1 3/1\n", "",
       "Message: glmReadData(): texture coordinate index 1 outside 1..0\n"},
      {"normal index without normals", tri + "f 1//1 2//1 3//1\n", "",
       "Message: glmReadData(): normal index 1 outside 1..0\n"},
      {"two corners", tri + "f 1 2\n", "", "Message: glmFirstPass(): a face needs three vertices: \"f 1 2\"\n"},
      {"corner of another format", tri + "f 1 2/1 3\n", "",
       "Message: glmFirstPass(): bad face vertex \"2/1\" in line \"f 1 2/1 3\"\n"},
      {"corner that is no number", tri + "f a b c\n", "", "Message: glmFirstPass(): bad face vertex \"a\""},
      {"missing coordinate", "v 1 2\n", "", "Message: glmReadData(): number expected in line \"v 1 2\"\n"},
      {"missing library", "mtllib absent.mtl\n", "",
       "Condition: file\nMessage: glmReadMTL() failed: can't open material file \"absent.mtl\".\n"},
      {"huge library name", "mtllib " + hugeLibrary + "\n", "",
       "Message: glmReadMTL() failed: can't open material file \"" + hugeLibrary + "\".\n"},
      {"bad colour", "mtllib m.mtl\n", "newmtl a\nKd 1 x 0\n",
       "Message: glmReadMTL(): number expected in line \"Kd 1 x 0\"\n"},
      {"two colour values", "mtllib m.mtl\n", "newmtl a\nKs 1 0\n",
       "Message: glmReadMTL(): number expected in line \"Ks 1 0\"\n"},
      {"colour without values", "mtllib m.mtl\n", "newmtl a\nKa\n",
       "Message: glmReadMTL(): number expected in line \"Ka\"\n"},
      {"map without a file", "mtllib m.mtl\n", "newmtl a\nmap_Kd\r\n",
       "Message: glmReadMTL(): no texture file name in line \"map_Kd\"\n"},
  };
  for (const Case& c : cases) {
    write("bad.obj", c.obj);
    write("m.mtl", c.mtl);
    // The block runs in a child process, so neither the exit nor the redirected output affects the
    // test itself. A read that returns normally fails its row.
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          read("bad.obj");
        },
        ::testing::ExitedWithCode(1), HasSubstr(c.message))
        << c.name;
  }
}

TEST_F(ObjBadInputDeathTest, MissingFilesEndWithTheirMessage) {
  // On Linux a folder can be opened for reading like a file, so the reader has to turn it down
  // itself, with the same message as for an absent file.
  std::filesystem::create_directory("folder.obj");
  EXPECT_EXIT(read("absent.obj"), ::testing::ExitedWithCode(1),
              HasSubstr("Condition: file\nMessage: glmReadOBJ() failed: can't open data file:absent.obj\n"));
  EXPECT_EXIT(read("folder.obj"), ::testing::ExitedWithCode(1),
              HasSubstr("Message: glmReadOBJ() failed: can't open data file:folder.obj\n"));
  // The message names the library with the folder of the OBJ file in front, which is the path that
  // was tried.
  write("models/m.obj", "mtllib absent.mtl\n");
  EXPECT_EXIT(read("models/m.obj"), ::testing::ExitedWithCode(1),
              HasSubstr("can't open material file \"models/absent.mtl\".\n"));
  // A missing picture ends in the image loader, before any GL call.
  write("tex.obj", "mtllib tex.mtl\n");
  write("tex.mtl", "newmtl a\nmap_Kd absent.png\n");
  // The fakes never open a picture, so this case needs the real sprite loader.
  EXPECT_EXIT(glmReadOBJ("tex.obj", spriteTextureLoader()), ::testing::ExitedWithCode(1),
              HasSubstr("Message: loadImage: can't open 'absent.png'\n"));
}

// -------------------------------------------------------------- normals ---

class ObjNormals : public ModelFilesTest {};

// Corner normals compared with the facet normals of their triangles.
std::vector<bool> cornersUseTheirFacetNormal(const ObjModelData& model) {
  // One entry per corner, in triangle order, so two triangles give six. The floats are compared
  // exactly: a corner counts only if its normal was taken over unchanged.
  std::vector<bool> result;
  for (const ObjTriangle& t : model.triangles)
    for (uint32_t n : t.nindices) result.push_back(corner3(model.normals, n) == corner3(model.facetnorms, t.findex));
  return result;
}

TEST_F(ObjNormals, FacetNormalsFollowTheCornerOrder) {
  // The second face is the first one reversed, which turns its normal round. The third names
  // vertex 1 twice, so two of its corners coincide and its cross product is zero.
  write("facet.obj", std::string(TRIANGLE_VERTICES) + "f 1 2 3\nf 1 3 2\nf 1 1 2\n");
  auto model = readWithNormals("facet.obj");
  EXPECT_THAT(corner3(model->facetnorms, 1), ElementsAre(0.0f, 0.0f, 1.0f));
  EXPECT_THAT(corner3(model->facetnorms, 2), ElementsAre(0.0f, 0.0f, -1.0f));
  // A degenerate triangle has no direction.
  EXPECT_THAT(corner3(model->facetnorms, 3), ElementsAre(0.0f, 0.0f, 0.0f));
  // findex counts from 1 because entry 0 of facetnorms is a filler; triangle 2 therefore has facet
  // normal 3.
  EXPECT_EQ(model->triangles[2].findex, 3u);
}

// Perpendicular faces: their dot product is exactly 0, which is not above
// the double cosine of 90 degrees (a single-precision one is below 0).
TEST_F(ObjNormals, FacesAtExactlyNinetyDegreesKeepTheirOwnNormals) {
  // The faces share the edge from vertex 1 to vertex 3, which lies on the z axis. One face lies in
  // the plane y = 0, the other in x = 0.
  write("right.obj", "v 0 0 0\nv 1 0 0\nv 0 0 1\nv 0 1 0\nf 1 2 3\nf 1 3 4\n");
  auto model = readWithNormals("right.obj");
  EXPECT_THAT(corner3(model->facetnorms, 1), ElementsAre(0.0f, -1.0f, 0.0f));
  EXPECT_THAT(corner3(model->facetnorms, 2), ElementsAre(-1.0f, 0.0f, 0.0f));
  EXPECT_EQ(cornersUseTheirFacetNormal(*model), std::vector<bool>(6, true));
  // Corner 0 is vertex 1 in both triangles, and still each has its own normal.
  EXPECT_NE(model->triangles[0].nindices[0], model->triangles[1].nindices[0]);
  // Vertices 1 and 3 take two normals each, 2 and 4 one.
  EXPECT_EQ(model->numnormals, 6u);
  // Three floats for each of the six normals plus the filler entry: 3 * (6 + 1) = 21.
  EXPECT_EQ(model->normals.size(), 21u);
}

TEST_F(ObjNormals, FacesBelowNinetyDegreesShareTheAveragedNormal) {
  // Vertex 4 is moved to x = -1, so the second facet normal is (-0.707, -0.707, 0). Its dot
  // product with (0, -1, 0) is 0.707, above the cosine of 90 degrees, and the two are averaged.
  write("bent.obj", "v 0 0 0\nv 1 0 0\nv 0 0 1\nv -1 1 0\nf 1 2 3\nf 1 3 4\n");
  auto model = readWithNormals("bent.obj");
  const ObjTriangle& a = model->triangles[0];
  const ObjTriangle& b = model->triangles[1];
  EXPECT_EQ(a.nindices[0], b.nindices[0]);  // vertex 1
  EXPECT_EQ(a.nindices[2], b.nindices[1]);  // vertex 3
  const std::vector<float> shared = corner3(model->normals, a.nindices[0]);
  // The sum of the two unit normals is (-sqrt(0.5), -(1 + sqrt(0.5)), 0); dividing it by its
  // length gives the shared normal.
  const float expectedY = -(1.0f + std::sqrt(0.5f));
  const float length = std::sqrt(0.5f + expectedY * expectedY);
  EXPECT_FLOAT_EQ(shared[0], -std::sqrt(0.5f) / length);
  EXPECT_FLOAT_EQ(shared[1], expectedY / length);
  EXPECT_EQ(shared[2], 0.0f);
  // One normal for each of the four vertices, where the right-angled case above needs six.
  EXPECT_EQ(model->numnormals, 4u);
}

TEST_F(ObjNormals, EveryCornerGetsANormalAndUnusedVerticesAreReported) {
  // Vertex 4 belongs to no face and must cause the one message. The first face names vertex 1
  // twice and brings a normal index from the file, which the computed normals replace.
  write("odd.obj", std::string(TRIANGLE_VERTICES) + "v 5 5 5\nvn 0 0 1\nf 1//1 1//1 2//1\nf 1 2 3\n");
  ::testing::internal::CaptureStderr();
  auto model = readWithNormals("odd.obj");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "glmVertexNormals(): vertex w/o a triangle\n");
  for (const ObjTriangle& t : model->triangles)
    for (uint32_t n : t.nindices) {
      // Computed normals are numbered from 1 to numnormals; 0 would point at the filler entry.
      EXPECT_GE(n, 1u);
      EXPECT_LE(n, model->numnormals);
    }
  // Corners 0 and 1 are the same vertex, so the triangle is met twice for it and both corners need
  // an index.
  EXPECT_NE(model->triangles[0].nindices[0], 0u);
  EXPECT_NE(model->triangles[0].nindices[1], 0u);
}

TEST_F(ObjNormals, ScaleAndWeld) {
  // Vertices 4 and 5 lie close to 1 and 2. After scaling by 2 their distances are 0.0008 and
  // 0.0018, both within the weld tolerance of 0.002, which is measured in scaled units.
  write("weld.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0.0004 0 0\nv 1 0.0009 0\nv 1 1 0\nf 1 2 3\nf 4 5 6\n");
  auto model = read("weld.obj");
  glmScaleVertices(*model, 2.0f);
  EXPECT_THAT(corner3(model->vertices, 6), ElementsAre(2.0f, 2.0f, 0.0f));
  // The filler entry in front of vertex 1 stays zero.
  EXPECT_THAT(corner3(model->vertices, 0), ElementsAre(0.0f, 0.0f, 0.0f));
  glmWeldVertices(*model, 0.002f);
  EXPECT_EQ(model->numvertices, 4u);
  EXPECT_EQ(model->vertices.size(), 15u);
  // Vertices 4 and 5 become 1 and 2, and the old vertex 6 moves up to 4, so the triangle has to be
  // renumbered as well.
  EXPECT_THAT(model->triangles[1].vindices, ElementsAre(1u, 2u, 4u));
  EXPECT_THAT(corner3(model->vertices, 4), ElementsAre(2.0f, 2.0f, 0.0f));
}

// -------------------------------------------------------------- segment ---

TEST_F(ObjReading, SegmentMeetsATriangleOnlyWhenItCrossesItsPlane) {
  // The degenerate face comes first: it must neither count as a hit nor end the search before the
  // real triangles. The last face stands upright in the x = 0 plane.
  write("wall.obj", std::string(TRIANGLE_VERTICES) + "v 0 0 5\nv 0 10 5\nf 1 1 2\nf 1 2 3\nf 1 4 5\n");
  auto model = readWithNormals("wall.obj");
  struct Case {
    Float3 from, to;
    bool hit;
    Float3 at;
  };
  // In the touching row the segment stops at z = 0.5, but the reported point lies on the plane
  // itself. The row at (8, 8) crosses the plane beyond the slanted edge, where x + y exceeds 10.
  const Case cases[] = {
      {{2, 2, 5}, {2, 2, -5}, true, {2, 2, 0}},
      {{2, 2, -4}, {2, 2, 4}, true, {2, 2, 0}},
      // Within one unit of the plane counts as touching it.
      {{2, 2, 5}, {2, 2, 0.5f}, true, {2, 2, 0}},
      {{2, 2, 5}, {2, 2, 1.5f}, false, {}},
      {{8, 8, 5}, {8, 8, -5}, false, {}},
      // On an edge (a zero cross product) is inside.
      {{5, 0, 5}, {5, 0, -5}, true, {5, 0, 0}},
      // The triangle in the x = 0 plane, seen in the y-z projection.
      {{-3, 2, 3}, {3, 2, 3}, true, {0, 2, 3}},
  };
  for (const Case& c : cases) {
    // Starts with a value that no row expects, so a hit that forgets to store its point is
    // noticed.
    Float3 result(-1, -1, -1);
    EXPECT_EQ(modelSegmentHit(*model, c.from, c.to, result), c.hit) << c.from << c.to;
    if (c.hit) {
      EXPECT_EQ(result, c.at) << c.from << c.to;
    }
  }
}

// -------------------------------------------------------------- cache -----

class ModelCacheTest : public ModelFilesTest {};

TEST_F(ModelCacheTest, UsersOfOneFileShareItsEntryAndLogEachStep) {
  write("cube.mtl", "newmtl a\nmap_Kd a.png\n");
  write("cube.obj", std::string("mtllib cube.mtl\n") + TRIANGLE_VERTICES + "f 1 2 3\n");
  ::testing::internal::CaptureStdout();
  auto first = std::make_unique<ObjModel>("cube.obj", 1.0f, 0.0f);
  // The file is already in the cache, so this only raises the use count and logs "Getting".
  auto second = std::make_unique<ObjModel>("cube.obj", 3.0f, 0.0f);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Loading model 'cube.obj' ... \n...loading model done\nGetting model 'cube.obj'\n");
  ASSERT_EQ(first->getCacheIndex(), second->getCacheIndex());
  const ModelCacheEntry& entry = modelCache.getEntry(first->getCacheIndex());
  EXPECT_EQ(entry.nbUses, 2);
  EXPECT_EQ(entry.fileName, "cube.obj");
  EXPECT_THAT(display.compiled, ElementsAre("cube.obj"));
  // The second user's scale is not applied to the cached model.
  EXPECT_THAT(corner3(entry.data->vertices, 2), ElementsAre(10.0f, 0.0f, 0.0f));

  first->draw();
  second->draw();
  EXPECT_THAT(display.calls, ElementsAre(entry.displayList, entry.displayList));

  ::testing::internal::CaptureStdout();
  first.reset();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Ungetting model 'cube.obj'\n");
  // One user is left, so the display list has to survive the first release.
  EXPECT_TRUE(display.removed.empty());
  ::testing::internal::CaptureStdout();
  // Read before the reset, because the index is still needed to look at the entry once its last
  // user is gone.
  const unsigned index = second->getCacheIndex();
  second.reset();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Unloading model cube.obj ...\n... unloading model done\n");
  EXPECT_THAT(display.removed, ElementsAre(100u));
  EXPECT_THAT(display.fakeTextures.events, ElementsAre("load a.png", "release a.png"));
  // The entry keeps its place after the unload, with its name and data cleared, so the old index
  // can still be looked up.
  EXPECT_EQ(modelCache.getEntry(index).fileName, "");
  EXPECT_EQ(modelCache.getEntry(index).data, nullptr);
}

TEST_F(ModelCacheTest, AFileLoadedAgainAfterItsUnloadGetsANewEntry) {
  write("again.obj", std::string(TRIANGLE_VERTICES) + "f 1 2 3\n");
  unsigned before;
  {
    // The only user ends with this block, which unloads the model again.
    ObjModel model("again.obj", 1.0f, 0.0f);
    before = model.getCacheIndex();
  }
  // The file now has four vertices, so the vertex count at the end shows that it was read again.
  write("again.obj", std::string(TRIANGLE_VERTICES) + "v 1 1 1\nf 1 2 4\nf 1 2 3\n");
  ::testing::internal::CaptureStdout();
  ObjModel model("again.obj", 1.0f, 0.0f);
  // Names are compared byte for byte.
  ObjModel other("./again.obj", 1.0f, 0.0f);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Loading model 'again.obj' ... \n...loading model done\n"
            "Loading model './again.obj' ... \n...loading model done\n");
  // Emptied entries are not used again: a new load always gets a higher index than the one before.
  EXPECT_GT(model.getCacheIndex(), before);
  EXPECT_EQ(other.getCacheIndex(), model.getCacheIndex() + 1);
  EXPECT_EQ(modelCache.getEntry(model.getCacheIndex()).data->numvertices, 4u);
}

TEST_F(ModelCacheTest, FirstLoadScalesNormalsAndWelds) {
  // Scaled by 0.5, vertex 4 lies 0.0005 from vertex 1 and is welded to it under the tolerance of
  // 0.01, which leaves three vertices.
  write("steps.obj", "v 0 0 0\nv 10 0 0\nv 0 10 0\nv 0.001 0 0\nf 1 2 3\nf 4 2 3\n");
  ObjModel scaled("steps.obj", 0.5f, 0.01f);
  const ObjModelData& data = *modelCache.getEntry(scaled.getCacheIndex()).data;
  EXPECT_EQ(data.numvertices, 3u);
  EXPECT_THAT(corner3(data.vertices, 2), ElementsAre(5.0f, 0.0f, 0.0f));
  EXPECT_EQ(data.numfacetnorms, 2u);
  // Both triangles lie in one plane: one averaged normal per vertex.
  EXPECT_EQ(data.numnormals, 4u);
}

TEST_F(ModelCacheTest, ObjModelCollisionUsesItsTriangles) {
  write("hit.obj", std::string(TRIANGLE_VERTICES) + "f 1 2 3\n");
  ObjModel model("hit.obj", 1.0f, 0.0f);
  Float3 result;
  // The move crosses the triangle's plane at (1, 1, 0), which lies inside the triangle.
  EXPECT_TRUE(model.collidesWithMove(Float3(1, 1, 3), Float3(1, 1, -3), result));
  EXPECT_EQ(result, Float3(1, 1, 0));
  // The point and collision-point queries report nothing, even for a point on the triangle and for
  // the very segment that the move test hits.
  EXPECT_FALSE(model.collidesWithPoint(Float3(1, 1, 0)));
  EXPECT_FALSE(model.findCollisionPoint(Float3(1, 1, 3), Float3(1, 1, -3), result));
}

// Relative (negative) indices count back from the last vertex, texture
// coordinate or normal read before the face: the same model written both
// ways gives the same arrays once loaded for drawing (normals, weld).
TEST_F(ModelCacheTest, RelativeIndicesLoadAsTheirAbsoluteOnes) {
  // The first block holds 4 vertices, 3 texture coordinates and 1 normal; the second raises these
  // to 7, 4 and 3. The same negative number therefore means different entries before and after it.
  const std::string vertices = "v 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n";
  const std::string more = "v 0 0 10\nv 10 0 10\nv 5 5 15\nvt 0.5 0.5\nvn 0 1 0\nvn 1 0 0\n";
  write("absolute.obj", vertices + "f 1/1/1 2/2/1 3/3/1 4/1/1\n" + more +
                            "f 5/4/3 6/1/2 7/2/2\nf 5//3 6//2 3//1\nf 1 5 7\nf 1/4 2/3 3/2\n");
  // An index resolves to count + 1 + index: -4 is vertex 1 in the first face (4 + 1 - 4), while -3
  // is vertex 5 after the second block (7 + 1 - 3). Some faces mix both signs, so each corner has
  // to be resolved by itself.
  write("relative.obj", vertices + "f -4/-3/-1 -3/-2/-1 -2/-1/-1 -1/-3/-1\n" + more +
                            "f -3/-1/-1 -2/-4/-2 -1/-3/-2\nf -3//-1 -2//-2 3//1\nf 1 -3 -1\nf -7/-1 2/-2 -5/-3\n");
  ObjModel absolute("absolute.obj", 1.0f, 0.001f);
  ObjModel relative("relative.obj", 1.0f, 0.001f);
  const ObjModelData& a = *modelCache.getEntry(absolute.getCacheIndex()).data;
  const ObjModelData& r = *modelCache.getEntry(relative.getCacheIndex()).data;
  // The quad gives two triangles and the other four faces one each.
  ASSERT_EQ(a.numtriangles, 6u);
  EXPECT_EQ(describe(r), describe(a));
  EXPECT_EQ(r.vertices, a.vertices);
  EXPECT_EQ(r.texcoords, a.texcoords);
  EXPECT_EQ(r.normals, a.normals);
  EXPECT_EQ(r.facetnorms, a.facetnorms);
  for (uint32_t t = 0; t < a.numtriangles; ++t) {
    EXPECT_THAT(r.triangles[t].vindices, ::testing::ElementsAreArray(a.triangles[t].vindices)) << t;
    EXPECT_THAT(r.triangles[t].tindices, ::testing::ElementsAreArray(a.triangles[t].tindices)) << t;
    // describe() leaves out normal and facet indices, so they are compared here triangle by
    // triangle.
    EXPECT_THAT(r.triangles[t].nindices, ::testing::ElementsAreArray(a.triangles[t].nindices)) << t;
    EXPECT_EQ(r.triangles[t].findex, a.triangles[t].findex) << t;
  }
}

class ModelCacheDeathTest : public ModelFilesTest {};

TEST_F(ModelCacheDeathTest, EmptyNameAndUseCountBelowZero) {
  EXPECT_EXIT(ObjModel("", 1.0f, 0.0f), ::testing::ExitedWithCode(1),
              HasSubstr("Condition: parFilename != \"\"\n"));
  write("twice.obj", std::string(TRIANGLE_VERTICES) + "f 1 2 3\n");
  unsigned index;
  {
    ObjModel model("twice.obj", 1.0f, 0.0f);
    index = model.getCacheIndex();
  }
  // The use count is already 0 after the block, so one more release takes it to -1 and breaks the
  // condition. It happens in the child process, and the shared cache of the test run stays as it
  // was.
  EXPECT_EXIT(modelCache.release(index), ::testing::ExitedWithCode(1),
              HasSubstr("Condition: element.nbUses >= 0\n"));
}

}  // namespace
