// Counts calls of the global operator new, so that a benchmark can show how
// many allocations one call makes. The program that links AllocationCounter.cpp
// has its operator new and delete replaced.
#pragma once

#include <cstddef>

// Allocations made since the program started.
std::size_t AllocationCount();
