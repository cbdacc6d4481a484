#pragma once
// Painting tools for the skins: material fills, plates, rivets, stripes, grime and scratches,
// each kept inside one swatch of an atlas.

#include <cstdint>

#include "art/atlas.h"
#include "art/image.h"

namespace pelicarto::forge {

// Base colour with a soft noise of `amount` (brightness), on feature size 1/period of the swatch.
void FillMaterial(TImage& img, const TSwatch& s, const TColor& base, double amount, int period, uint32_t seed);
// Fine grain (speckle) of `amount`.
void Grain(TImage& img, const TSwatch& s, double amount, uint32_t seed);
// A grid of plates: seams drawn dark, each plate's top-left edge lit and bottom-right shaded;
// `stagger` shifts every other row by half a plate. Each plate gets a slightly different tone.
void Plates(TImage& img, const TSwatch& s, int cols, int rows, double seam, bool stagger, uint32_t seed,
            double toneAmount = 0.05);
// Rivets along the inside of every plate of the same grid.
void Rivets(TImage& img, const TSwatch& s, int cols, int rows, int perSide, double radius, bool stagger);
// Diagonal stripes of two colours inside the rectangle x0..x1, y0..y1.
void Stripes(TImage& img, double x0, double y0, double x1, double y1, double width, const TColor& a,
             const TColor& b);
// Dark smudges (dirt, soot) with strength `amount`, denser towards the swatch's lower edge
// when `fromBelow`.
void Grime(TImage& img, const TSwatch& s, double amount, bool fromBelow, uint32_t seed);
// Thin light scratches.
void Scratches(TImage& img, const TSwatch& s, int count, double alpha, uint32_t seed);
// Horizontal slots of a vent.
void Vent(TImage& img, double x0, double y0, double x1, double y1, int slots);
// Multiplies the colour of every pixel of the swatch by a vertical gradient top → bottom.
void Gradient(TImage& img, const TSwatch& s, double top, double bottom);

}  // namespace pelicarto::forge
