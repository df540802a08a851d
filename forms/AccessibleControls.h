// Where every control of the form layer gets the description a screen reader
// reads of it, beyond Qt's own for its widgets.
#pragma once

namespace Accessibility {

// Makes the controls' descriptions known to Qt: a form, a string grid, a spin
// edit, every line edit and the items of the menus that TellMenu knows. A
// control calls it as it is made; only the first call installs them.
void DescribeControls();

}  // namespace Accessibility
