#pragma once

// Tells Qt's accessibility what the controls drawn here are, so that a screen
// reader hears a picture as a picture and a position bar as a progress bar
// with its value. Called once, before the windows are made.
void installAccessibleControls();
