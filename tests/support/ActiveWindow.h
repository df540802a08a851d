// Shows a window of a test and makes it the active one, as a desktop does
// for a new window, so that keys and their shortcuts reach it; and lets a
// window's last frame come through before the window goes.
#pragma once

#include <gtest/gtest.h>

#include <functional>

class QWidget;

::testing::AssertionResult ShowActive(QWidget& window);

// Qt 6.4's Wayland client destroys a frame callback on the frame-event
// thread that handles it and, without waiting for that thread, on the main
// thread when the window goes: a window destroyed while its last frame
// callback arrives aborts the program in libwayland ("wl_proxy_unref:
// Assertion `proxy->refcount > 0' failed"), the more often the busier the
// machine. This stops the window's drawing (its updates are left off, for a
// window about to be destroyed) and returns once no callback of it is on
// its way: the window then goes safely. Every other window shown settles
// with it, as a tooltip or a message box goes with the window it belongs
// to or when that window stops being the active one; their drawing is
// turned on again. Nothing on other platforms.
void SettleFrames(QWidget* window);

// Runs `hide`, which is to hide `window` (a click on a menu's command, the
// key that closes a dialog), once the frames of every window shown, `window`
// among them, have settled, and turns their updates back on: they may be
// shown again.
void HideSettled(QWidget* window, const std::function<void()>& hide);
