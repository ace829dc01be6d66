#pragma once

class TDtkFont;
class TPageTarget;

// The centres of the test sheet's two cross marks, millimetres from the paper's left and top
// edges (mark 1 at 50/50, mark 2 at 120/120). The printer correction measures against them.
constexpr int kTestMark1 = 50;
constexpr int kTestMark2 = 120;

// The sheet the user prints to measure a printer's positioning error: mark 1 marked "1" (left
// out when only mark 2 is used), mark 2 marked "2", and three lines of instruction, all in the
// subjects-and-marks font at its own size. Positions go through the target's mapping as they
// are; whoever prints the sheet decides whether a correction is in it.
void DrawTestSheet(TPageTarget& target, const TDtkFont& subjMarkFont, bool cross2Only);
