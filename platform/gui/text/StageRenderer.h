#pragma once
// Draws the UI tree over an image, for screenshots: images and nine-slices from
// their textures, loaders' pictures stretched to the loader, text fields with a
// FreeType font, in display order (parents before children, children in order).
// Every node counts with its position, pivot, scale and rotation; an invisible
// node hides its subtree, and alphas multiply down the tree. Text is drawn at its
// field's top left, unscaled, left-aligned as laid out. Objects whose pictures are
// gone (a removed package) draw nothing.
//
// Points map to image pixels by the image's size over the stage's: a stage of
// 640 × 480 points drawn into a 1280 × 960 image doubles everything but text.
// Mirrored, the stage is drawn as a camera turned about its vertical axis shows
// it (a right-to-left root): stage x becomes stage width - x, so labels mirrored
// back show the right way round; text is drawn upright in its box either way.

#include "platform/engine/assets/Image.h"

namespace gui {

class DisplayNode;
class FreeTypeFont;

class StageRenderer {
 public:
  // font: none draws no text.
  static void Draw(engine::ImageRGBA8& image, const DisplayNode& root, float stageWidth, float stageHeight,
                   const FreeTypeFont* font, bool mirrored = false);
  // The stage's whole tree, mirrored while the stage camera is turned about its
  // vertical axis.
  static void DrawStage(engine::ImageRGBA8& image, const FreeTypeFont* font);
};

}  // namespace gui
