#pragma once
// Draws the UI tree over an image, for screenshots: images and nine-slices from
// their textures, loaders' pictures stretched to the loader, a graph's picture
// node, text fields with a FreeType font, and the sprites of scene objects wrapped
// into the UI, in display order (parents before children, children in order).
// Every node counts with its position, pivot, scale and rotation; an invisible
// node hides its subtree, and alphas multiply down the tree. Text is drawn at its
// field's top left, unscaled, left-aligned as laid out. Objects whose pictures are
// gone (a removed package) draw nothing.
//
// A texture on a render target shows the CPU image the target holds (what its
// camera or brush last drew). An image or picture node without blending
// (BlendMode::None) writes its colours in place of what is below; the other blend
// modes draw as Normal. A component's mask shapes its children: they show where the
// mask draws a pixel with an alpha above 0, or, reversed, only outside it; the mask
// itself is not drawn. A wrapped scene object's sprites stand in the wrapper's
// space, one unit a stage pixel with y up, sorted and filtered as the scene's
// renderer does; masks clip them when the wrapper asks for stencil clipping.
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
