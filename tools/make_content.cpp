// Draws the demo game's pictures: font, menus, pointer, loading and title
// cards, sky box, water, cube faces and the editor's height map. Usage: make_content OUTPUT_DIR
// Every picture is a pure function of this program, so runs are repeatable.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "content/CubeTextures.h"
#include "content/FontSheet.h"
#include "content/Heightmap.h"
#include "content/Menus.h"
#include "content/PngFile.h"
#include "content/Sky.h"
#include "content/TitleCard.h"
#include "core/Fatal.h"

using namespace content;

namespace {

// Places pictures under one output folder and writes them as PNG files. main builds a single
// writer from its argument and passes it by reference to each make function, so their relative
// names all resolve against the same root.
class ContentWriter {
 public:
  // Inside the parentheses root is the parameter, which hides the member being initialised.
  explicit ContentWriter(std::string root) : root(std::move(root)) {}

  void write(const std::string& name, const Picture& picture) {
    // Names must be relative: with this operator an absolute name would replace the root.
    std::filesystem::path path = std::filesystem::path(root) / name;
    std::error_code error;
    // A name may hold subfolders: "menus/main_menu.png" needs root/menus first. An existing folder
    // is no error, so repeated runs into one folder work.
    std::filesystem::create_directories(path.parent_path(), error);
    CHECK_MSG(!error, ("cannot create the folder of " + path.string()).c_str());
    writePng(path.string(), picture);
    std::printf("wrote %s (%dx%d %s)\n", name.c_str(), picture.width(), picture.height(),
                picture.hasAlpha() ? "RGBA" : "RGB");
  }

  std::string path(const std::string& name) const { return (std::filesystem::path(root) / name).string(); }

 private:
  std::string root;
};

void makeFont(ContentWriter& out) {
  out.write("default_font.png", makeFontSheet());
  // Checks the sheet as decoded from disk, not the one in memory, so the PNG round trip is covered
  // too. An empty string means no fault.
  std::string fault = checkFontSheet(readPng(out.path("default_font.png")));
  CHECK_MSG(fault.empty(), fault.c_str());
}

void makeCubeFaces(ContentWriter& out) {
  for (const NamedPicture& face : makeCubeTextures()) {
    out.write("cube_textures/" + face.name, face.picture);
    // The same face name in both folders pairs each shadowed picture with its plain one.
    out.write("cube_shadowed_textures/" + face.name, shadowed(face.picture));
  }
}

void makeMenus(ContentWriter& out) {
  MenuPainter painter;
  CubeFaces faces;
  out.write("menus/main_menu.png", makeMainMenu(painter, faces));
  out.write("menus/options_menu.png", makeOptionsMenu(painter));
  out.write("menus/menu_mouse.png", makeMousePointer());
  out.write("menus/editor_box.png", makeEditorBox(painter));
  out.write("loading.png", makeLoadingCard(painter, faces));
  out.write("title.png", makeTitleCard(painter, faces));
}

void makeBackdrops(ContentWriter& out) {
  // Faces are numbered 0 to 5, and the same index picks both name and picture.
  for (int face = 0; face < 6; ++face) out.write(skyFaceName(face), makeSkyFace(face));
  out.write("water.png", makeWater());
}

void makePlainPictures(ContentWriter& out) {
  out.write("whiteTexture.png", Picture(8, 8, false, rgba(1, 1, 1, 1)));
  // Shadow triangles: black at half opacity.
  out.write("black_semi_transparent.png", Picture(8, 8, true, rgba(0, 0, 0, 128.0f / 255.0f)));
}

void makeIslandHeightmap(ContentWriter& out) { out.write("world_heightmap.png", makeHeightmap(512)); }

}  // namespace

int main(int argc, char** argv) {
  // argc counts the program name, so 2 means exactly one argument.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 1;
  }
  ContentWriter out(argv[1]);
  makeFont(out);
  makePlainPictures(out);
  makeCubeFaces(out);
  makeMenus(out);
  makeBackdrops(out);
  makeIslandHeightmap(out);
  return 0;
}
