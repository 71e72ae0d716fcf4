// Test hook of the program entry: KORVANTI_TEST_STEPS plays a user at the keyboard and mouse, so that tests
// can drive the built program through its boxes and buttons where no desktop is there to send input.
#pragma once

class QObject;

// Steps separated by ";", each done once the program is ready for it:
//   "key <name>"    the key (as QKeySequence names it) pressed in the box or dialog that waits for an answer;
//   "click <name>"  the action or button of that object name pressed, once it is shown and enabled;
//   "wait <ms>"     a pause.
// Nothing happens without the variable.
void StartTestSteps(QObject *parent);
