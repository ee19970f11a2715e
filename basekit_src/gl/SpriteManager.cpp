/*
 * Keeps two process-wide tables: the live sprites, which own the Sprite objects, and the loaded
 * images, keyed by file name with a count of users. createSprite() loads an image on first use and
 * otherwise raises its count; releaseSprite() destroys the sprite and gives its images back
 * through removeSprite(). Callers hold plain pointers that end with releaseSprite().
 */
#include "gl/SpriteManager.h"

#include "core/Fatal.h"
#include "gl/DeviceManager.h"
#include "gl/Image.h"
#include "gl/Sprite.h"

#include <cstdio>
#include <list>
#include <map>
#include <memory>

namespace {

struct LoadedImageInfo {
  int nbSpritesUsingThisImage = 0;
  std::unique_ptr<Image> image;
};

std::list<std::unique_ptr<Sprite>>& liveSprites() {
  // Built on the first call, so it does not depend on the initialisation order of globals.
  static std::list<std::unique_ptr<Sprite>> sprites;
  return sprites;
}

std::map<std::string, LoadedImageInfo>& loadedImages() {
  static std::map<std::string, LoadedImageInfo> images;
  return images;
}

Image* takeImage(const std::string& fileName) {
  auto& images = loadedImages();
  // The name is compared as spelled, so two spellings of one path are loaded separately.
  auto found = images.find(fileName);
  if (found != images.end()) {
    found->second.nbSpritesUsingThisImage += 1;
    return found->second.image.get();
  }
  LoadedImageInfo& info = images[fileName];
  info.image = std::make_unique<Image>(deviceManager, fileName, false);
  info.nbSpritesUsingThisImage = 1;
  return info.image.get();
}

}  // namespace

Sprite* SpriteManager::createSprite(const std::string& name, int hotSpotAlignment) {
  std::string fileName = name.empty() ? deviceManager->whiteTextureName : name;
  Image* image = takeImage(fileName);
  auto sprite = std::make_unique<Sprite>(std::vector<Image*>{image}, hotSpotAlignment);
  // Taken before the move below, which leaves sprite null.
  Sprite* tmpsprite = sprite.get();
  CHECK(tmpsprite != NULL);
  liveSprites().push_back(std::move(sprite));
  return tmpsprite;
}

// A pointer not in the list, null included, is ignored.
void SpriteManager::releaseSprite(Sprite* sprite) {
  auto& sprites = liveSprites();
  for (auto it = sprites.begin(); it != sprites.end(); ++it) {
    if (it->get() != sprite) continue;
    // Moved out before the erase so that the image list is still readable below; the sprite dies
    // on return.
    std::unique_ptr<Sprite> owned = std::move(*it);
    sprites.erase(it);
    for (Image* image : owned->getImages()) removeSprite(image);
    return;
  }
}

void SpriteManager::removeSprite(Image* image) {
  auto& images = loadedImages();
  for (auto it = images.begin(); it != images.end(); ++it) {
    LoadedImageInfo* lii = &it->second;
    if (lii->image.get() != image) continue;
    CHECK_MSG(lii->nbSpritesUsingThisImage > 0, "SpriteManager::removeSprite : the sprite has no image ?");
    lii->nbSpritesUsingThisImage -= 1;
    // With two sprites on one file the count goes 2, 1, 0, and just the last step erases the
    // entry, deleting the Image and its texture. The iterator is invalid afterwards, so the loop
    // must end here.
    if (lii->nbSpritesUsingThisImage == 0) images.erase(it);
    return;
  }
}

void SpriteManager::shutdown() {
  // The report alone would not say which sprite was never given back.
  for (const std::unique_ptr<Sprite>& sprite : liveSprites()) {
    const std::vector<Image*>& images = sprite->getImages();
    std::fprintf(stderr, "sprite still loaded at the end: '%s'\n",
                 images.empty() ? "" : images.front()->getFileName().c_str());
  }
  CHECK_AS(liveSprites().empty(), "sprites.size() == 0");
}

int SpriteManager::getNbSprites() { return static_cast<int>(liveSprites().size()); }

int SpriteManager::getNbImages() { return static_cast<int>(loadedImages().size()); }
