// The mouse wheel over choices, spin boxes and sliders: such a control takes the wheel only once the user
// turned to it, so that scrolling a long window past it changes nothing (application base, windows side).
#pragma once

// Installs the rule once for the whole application: a choice, a spin box or a slider takes the wheel only
// while it has the focus and the user gave it (a click or a key in it, Tab, a shortcut; a grid's editor
// opened for an edit). Over any other the wheel goes on to what holds it (the scroll area of a long dialog, a
// list, or nothing): the focus a window gives its first control as it opens, or the program gives one after a
// choice, is no asking, and the wheel itself gives none of them the focus. InitBaseServices installs it; the
// mains of the tests and benchmarks, whose windows run without the base services, do too. Does nothing before
// the application exists, and nothing more when called again.
void InstallWheelRule();
