#pragma once

#include "world/CubeType.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class FontMetrics;

// The ten questions that describe a cube type: six face picture names
// (Top, Bottom, Front, Back, Left, Right), three texture options and
// whether the cubes are solid. Only the answers; what they become is the
// editor's business.
class CubeTypeDialog {
 public:
  static constexpr int NB_QUESTIONS = 10;
  static constexpr int FIRST_OPTION_QUESTION = 7;
  static constexpr int COLLIDABLE_QUESTION = 10;

  enum class Outcome { Asking, Cancelled, Finished };

  // Asks from the first question with an empty input line; earlier answers
  // stay until replaced.
  void start(bool modifyCurrent);
  bool isOpen() const { return step >= 1; }
  // One key for the current question. Finished and Cancelled close the
  // dialog (step 0).
  Outcome handleKey(unsigned char key, const FontMetrics& metrics);

  // What the question asks, its label and the prompt under the dialog.
  static const char* label(int question);
  static const char* prompt(int question);
  // The answer shown after the label of an answered question.
  std::string answerText(int question) const;

  bool textureRepeat() const { return textureOptions[0] != 0; }
  bool textureFullScale() const { return textureOptions[1] != 0; }
  bool textureFixedOffset() const { return textureOptions[2] != 0; }

  // 0: closed; 1 to 10: the question being asked.
  int step = 0;
  bool modifiesCurrent = false;
  CubeFaceNames textureNames;
  // 'y' stores 0, 'n' 1.
  std::array<uint8_t, 3> textureOptions{};
  uint8_t collidable = 0;
  // The input line of the name questions and its insertion point.
  std::string text;
  int cursor = 0;
};

// Index of the first face whose picture is missing, tested in face order
// in "cube_textures/" and then "cube_shadowed_textures/" (a cube type loads
// both); -1 when all twelve exist.
int firstMissingFacePicture(const CubeFaceNames& names, const std::function<bool(const std::string&)>& exists);

// The folders a cube type reads its face pictures from, in that order.
extern const char* const FACE_PICTURE_FOLDERS[2];

// Why a face picture name leaves its folder by itself (an absolute path, a
// ".." part), as a phrase after the name; empty when it does not. The same
// for both folders.
std::string facePictureNameProblem(const std::string& folder, const std::string& name);

// Why the existing picture `name` of `folder` (one of FACE_PICTURE_FOLDERS)
// cannot be a face picture: it is a link to outside the folder, or it does
// not decode as a cube type will load it; a phrase after the name, empty
// when it can be used.
std::string facePictureProblem(const std::string& folder, const std::string& name);

struct FacePictureRefusal {
  // -1 when every picture can be used.
  int face = -1;
  std::string folder;
  std::string reason;
};

// The first face picture that `problem` (folder, name) refuses, tested in
// face order, each in both folders.
FacePictureRefusal firstRefusedFacePicture(
    const CubeFaceNames& names, const std::function<std::string(const std::string&, const std::string&)>& problem);
