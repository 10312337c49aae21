// The dialogues of the matrix programs, each the whole of its program's run.
#pragma once

#include "console.h"

namespace matrix {

void Matvec();
void Rowmirror();

}  // namespace matrix
