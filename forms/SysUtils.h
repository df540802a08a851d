// The form layer's run-time library: String, the exceptions and the text
// conversions, for the files that want all of it.
#pragma once

#include "Conversions.h"
#include "Exception.h"
