// The array of the array programs, their shared opening dialogue and the
// routines of the four programs, each on the first n elements of an array.
#pragma once

#include <string_view>
#include <vector>

#include "console.h"

namespace arrays {

using console::Integer;
using mas = std::vector<Integer>;

// The opening dialogue: the author line, the count prompt, the count (rest of
// its line discarded), array sizing of a to n, the entry request line, the n
// elements, an empty line and the title.
void EnterArray(std::string_view countPrompt, std::string_view title, mas& a, Integer& n);

// a[0] .. a[count-1] as a value list; the first variant writes nothing after
// it, the second a line end (also for an empty list).
void PrintArray(const mas& a, Integer count);
void PrintArrayLine(const mas& a, Integer count);

// The largest of a[0] .. a[n-1] and its 0-based position, the last of equal
// maxima winning. With no element the maximum is 0 and the position -1.
void FindMax(Integer n, const mas& a, Integer& maximum, Integer& position);

// Sorts a[0] .. a[n-1] ascending by selection: n(n-1)/2 comparisons and one
// exchange per pass.
void SelectionSort(Integer n, mas& a);

// Whether a value is one rangecut deletes: in [1,10] or in [20,30].
bool InDeletedRange(Integer value);

// Removes a[k] of the first count elements, moving the tail one place left.
void DeleteElement(Integer k, Integer& count, mas& a);

// Deletes the elements in the deleted ranges from a[0] .. a[n-1], keeping the
// order of the rest, in one pass over the array; n becomes the count left.
void DeleteInRange(mas& a, Integer& n);

// Whether a equals the sum of its divisors below itself; the same few
// comparisons for every a.
bool IsPerfect(Integer a);

// Appends the perfect elements among a[0] .. a[n-1] to b, in their order.
void CollectPerfect(const mas& a, Integer n, mas& b);

}  // namespace arrays
