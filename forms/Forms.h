// The form layer's forms unit: the form and the application object, for the
// files that want both.
#pragma once

#include "Application.h"
#include "Form.h"
