#include <gtest/gtest.h>

#include "Polynom.h"
