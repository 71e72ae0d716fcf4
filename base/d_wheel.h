// The mouse wheel over choices, spin boxes and sliders: such a control takes the wheel only while it has the
// focus, so that a user scrolling a long window past it changes nothing (application base, windows side).
#pragma once

// Installs the rule once for the whole application: over a choice, a spin box or a slider that lacks the
// focus the wheel goes on to what holds it (the scroll area of a long dialog, a list, or nothing), and the
// wheel gives none of them the focus; a click or Tab does, after which the wheel changes it. InitBaseServices
// installs it; the mains of the tests and benchmarks, whose windows run without the base services, do too.
// Does nothing before the application exists, and nothing more when called again.
void InstallWheelRule();
