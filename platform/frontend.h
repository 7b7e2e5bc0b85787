// The front ends: the terminal (raw mode, alternate screen, the composed
// screen drawn as UTF-8 text with colours) and headless (keys from the key
// script OLV_KEYS, the screen written to OLV_SCREEN at every SNAP and at
// the end).  The platform picks headless when OLV_CONSOLE=headless or when
// standard input is not a terminal.
#pragma once

namespace pc98 {

void frontend_start();           // once per process (platform_start calls it)
bool frontend_headless();
void frontend_after_output();    // console output happened: redraw at a limited rate
void frontend_refresh();         // draw the screen now (terminal)
void frontend_snapshot(const char* name);  // screen text, attributes, screenshot
void frontend_suspend();         // give the terminal to a child program
void frontend_resume();          // take it back
void frontend_shutdown();        // end of program: final screen, terminal restored

}  // namespace pc98
