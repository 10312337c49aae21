// The matrices of the matrix programs and the routines both programs open
// with: size entry, element entry, the zero-corner pass and the display.
// A matrix is held as its rows; its dimensions are unsigned 8-bit counts kept
// beside it by the program, and a dimension of 0 is an empty dimension.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console.h"

namespace matrix {

using console::Integer;
using Tar = std::vector<Integer>;  // one row
using Tarr = std::vector<Tar>;     // a matrix: its rows
using Dimension = std::uint8_t;

// Sizes a to rows rows of cols elements, row by row; all elements 0.
void SizeMatrix(Tarr& a, Dimension rows, Dimension cols);

// Asks for the row and column counts of A (each reduced to its low 8 bits,
// the rest of its line discarded) and sizes A to them.
void EnterMatrixSize(Tarr& a, Dimension& n, Dimension& m);

// The title line "<title><rows> * <cols>:", then every element, row by row.
void FillMatrix(Tarr& a, Dimension rows, Dimension cols, std::string_view title);

// The zero-corner pass, in place: the two other corners of every rectangle
// spanned by a zero and a zero after it in row-major order become 0, whose
// net effect is that an element ends 0 exactly when it was 0 or its row and
// its column each held a 0. Two sweeps over the elements, zeros or none.
void ZeroCornerPass(Tarr& a, Dimension n, Dimension m);

// An empty line, the title, an empty line, then each row as a value list.
void PrintMatrix(const Tarr& a, Dimension rows, Dimension cols, std::string_view title);

// The opening both matrix programs share: the size of A, its elements, the
// zero-corner pass and the display of A.
void EnterMatrix(Tarr& a, Dimension& n, Dimension& m);

}  // namespace matrix
