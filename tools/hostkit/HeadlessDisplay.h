#pragma once

// Real windows under a bare X server (xvfb-run, no window manager): the framework uses a few window-manager
// atoms it expects to exist already, and fails with BadAtom when they do not. Creating them on a connection
// that stays open for the whole run makes the server behave like a desktop. Call before the framework starts;
// does nothing without a DISPLAY.
void prepareHeadlessDisplay();
