// The dialogues of the array programs, each the whole of its program's run.
#pragma once

#include "console.h"

namespace arrays {

void Maxfind();
void Selsort();
void Rangecut();
void Perfects();

}  // namespace arrays
