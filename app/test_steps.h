// Test hook of the program entry: KORVANTI_TEST_STEPS plays a user at the keyboard and mouse, so that tests
// can drive the built program through its boxes and buttons where no desktop is there to send input.
#pragma once

class QObject;

// Steps separated by ";", each done once the program is ready for it:
//   "key <name>"    the key (as QKeySequence names it) pressed in the box or dialog that waits for an answer;
//   "type <text>"   the text typed there, into the control that has the focus;
//   "click <name>"  the action or button of that object name pressed, once it is shown and enabled;
//   "shown <name>"  nothing more done until that action or button is shown and enabled;
//   "answer <button>" the standard button of that name ("Yes", "No", "Cancel", "Ok") pressed in the box that
//                   waits for an answer;
//   "wait <ms>"     a pause;
//   "signal <path>" the file made (empty), so that a test or another program can wait for this point;
//   "await <path>"  nothing more done until the file is there.
// With KORVANTI_TEST_BOXES naming a file, the text of each message box a step answers is appended to it.
// Nothing happens without the variable.
void StartTestSteps(QObject *parent);
