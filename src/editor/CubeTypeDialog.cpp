/*
 * Runs the key-driven questions that describe a cube type, and checks the face pictures they name.
 * After start(), each key goes to handleKey, which edits or stores the answer of the current step
 * and moves on until the dialog closes; the answers stay in the public fields for the caller. The
 * picture checks are separate functions that hold no state: they walk the faces in order, each in
 * both folders, and take the actual test as a callback.
 */
#include "editor/CubeTypeDialog.h"

#include "core/Fatal.h"
#include "image/ImageLoader.h"
#include "text/EditText.h"
#include "text/FontMetrics.h"

#include <climits>
#include <cstdlib>
#include <sstream>

namespace {

constexpr unsigned char KEY_ESCAPE = 27;
constexpr unsigned char KEY_ENTER = 13;

const char* const LABELS[CubeTypeDialog::NB_QUESTIONS] = {
    "Top texture: ",
    "Bottom texture: ",
    "Front texture: ",
    "Back texture: ",
    "Left texture: ",
    "Right texture: ",
    "Stretch texture to cube aggregate: ",
    "Divide texture coordinates by 10: ",
    "Set random textures coordinates: ",
    "Is collidable: ",
};

bool isNameQuestion(int question) { return question >= 1 && question < CubeTypeDialog::FIRST_OPTION_QUESTION; }

}  // namespace

void CubeTypeDialog::start(bool modifyCurrent) {
  modifiesCurrent = modifyCurrent;
  text.clear();
  cursor = 0;
  step = 1;
}

CubeTypeDialog::Outcome CubeTypeDialog::handleKey(unsigned char key, const FontMetrics& metrics) {
  CHECK(isOpen());
  // Escape works at any question and leaves the answers already stored as they are.
  if (key == KEY_ESCAPE) {
    step = 0;
    return Outcome::Cancelled;
  }
  CHECK_AS(step <= NB_QUESTIONS, "false");
  if (isNameQuestion(step)) {
    if (key != KEY_ENTER) {
      applyEditKey(text, cursor, EDIT_TEXT_MAX_LENGTH, key, metrics);
      return Outcome::Asking;
    }
    // An empty name is accepted too. The input line is not cleared, so the next face starts from
    // the name just entered.
    textureNames[static_cast<size_t>(step - 1)] = text;
  } else if (step < COLLIDABLE_QUESTION) {
    // Any other key leaves the question open.
    if (key != 'y' && key != 'n') return Outcome::Asking;
    // Question 8 answered 'y' stores 0 in textureOptions[1], so textureFullScale() is then false.
    textureOptions[static_cast<size_t>(step - FIRST_OPTION_QUESTION)] = key == 'y' ? 0 : 1;
  } else {
    // Any key answers; only 'y' and 'n' change the answer.
    if (key == 'y') collidable = 1;
    // After any other key the answer from an earlier run of the dialog stands.
    if (key == 'n') collidable = 0;
  }
  step += 1;
  if (step <= NB_QUESTIONS) return Outcome::Asking;
  step = 0;
  return Outcome::Finished;
}

const char* CubeTypeDialog::label(int question) {
  CHECK_AS(question >= 1 && question <= NB_QUESTIONS, "false");
  return LABELS[question - 1];
}

const char* CubeTypeDialog::prompt(int question) {
  CHECK_AS(question >= 1 && question <= NB_QUESTIONS, "false");
  if (isNameQuestion(question)) return "Enter texture filename and then press enter.";
  if (question < COLLIDABLE_QUESTION) return "Do you want texture repeat? Press 'y' for yes or 'n' for no.";
  return "Is collidable? Press 'y' for yes or 'n' for no.";
}

std::string CubeTypeDialog::answerText(int question) const {
  // The last question is excluded: answering it closes the dialog, so its answer is never shown
  // after a label.
  CHECK_AS(question >= 1 && question < NB_QUESTIONS, "false");
  if (isNameQuestion(question)) return textureNames[static_cast<size_t>(question - 1)];
  return textureOptions[static_cast<size_t>(question - FIRST_OPTION_QUESTION)] == 0 ? "yes" : "no";
}

const char* const FACE_PICTURE_FOLDERS[2] = {"cube_textures/", "cube_shadowed_textures/"};

int firstMissingFacePicture(const CubeFaceNames& names, const std::function<bool(const std::string&)>& exists) {
  for (int i = 0; i < NB_CUBE_FACES; ++i) {
    const std::string& name = names[static_cast<size_t>(i)];
    for (const char* folder : FACE_PICTURE_FOLDERS)
      if (!exists(folder + name)) return i;
  }
  return -1;
}

namespace {

// Compares whole parts between slashes: "a/../b" is caught, "a..b" is not.
bool hasParentPart(const std::string& name) {
  std::istringstream parts(name);
  std::string part;
  while (std::getline(parts, part, '/'))
    if (part == "..") return true;
  return false;
}

// The path with every link followed; empty when it cannot be resolved.
std::string resolvedPath(const std::string& path) {
  // realpath needs room for PATH_MAX bytes when given a buffer.
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

const char* const LEAVES_FOLDER = "leaves the picture folder";

}  // namespace

// The folder is unused but keeps the signature that firstRefusedFacePicture expects of its
// callback.
std::string facePictureNameProblem(const std::string&, const std::string& name) {
  if ((!name.empty() && name[0] == '/') || hasParentPart(name)) return LEAVES_FOLDER;
  return "";
}

std::string facePictureProblem(const std::string& folder, const std::string& name) {
  const std::string base = resolvedPath(folder);
  const std::string picture = resolvedPath(folder + name);
  // The added slash keeps a sibling out: with base "/g/pics", "/g/pics2/a" does not match. A
  // picture that cannot be resolved is an empty string, which fails the comparison and gets the
  // same reason.
  if (base.empty() || picture.compare(0, base.size() + 1, base + "/") != 0) return LEAVES_FOLDER;
  const std::string failure = imageLoadFailure(folder + name);
  return failure.empty() ? failure : "cannot be read (" + failure + ")";
}

FacePictureRefusal firstRefusedFacePicture(
    const CubeFaceNames& names, const std::function<std::string(const std::string&, const std::string&)>& problem) {
  FacePictureRefusal refusal;
  for (int i = 0; i < NB_CUBE_FACES; ++i)
    for (const char* folder : FACE_PICTURE_FOLDERS) {
      std::string reason = problem(folder, names[static_cast<size_t>(i)]);
      // An empty reason means this picture passed, so the search goes on; the first real reason
      // ends it.
      if (reason.empty()) continue;
      refusal.face = i;
      refusal.folder = folder;
      refusal.reason = std::move(reason);
      return refusal;
    }
  return refusal;
}
