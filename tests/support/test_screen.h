// The offscreen platform's screen, resized for the cases that judge a window against a real screen's size
// (test harness). The platform starts with one screen of 800 x 600; a case process changes it for itself.
#pragma once

#include <QSize>

// Makes the offscreen screen that size (its available geometry the same); false when the platform is not the
// offscreen one or refuses. Windows shown afterwards size themselves against it.
bool SetTestScreenSize(const QSize &size);
