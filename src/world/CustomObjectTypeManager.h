#pragma once

class Font;
class SoundManager;

// The small record created and destroyed with the world: the font and the
// sound manager it was made with.
class CustomObjectTypeManager {
 public:
  CustomObjectTypeManager(Font* font_, SoundManager* soundManager_)
      : font(font_), soundManager(soundManager_) {}

  Font* font;
  SoundManager* soundManager;
};

// Process-wide; owned by the indexed world.
extern CustomObjectTypeManager* cotm;
