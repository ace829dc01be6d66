#pragma once

// The geometry of one layout line, copied for drawing: X and length in whole millimetres,
// Y in millimetres, all from the paper's top-left corner.
struct TLineGeom {
  int X = 0;
  int L = 0;
  double Y = 0.0;
};
