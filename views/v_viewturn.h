// The model viewer's turning geometry without widgets: levelling a line, the axes of mirroring and the turn
// that moves a point by a length (pattern views and model viewer).
#pragma once

#include "d_det.h"

// The turn (radians, counter-clockwise positive) about P that makes the line from P to Q horizontal (vertical
// when vertical is set) by the smallest turn, at most a quarter: a line that points left stays pointing left.
float LevelTurn(const detpoint &P, const detpoint &Q, bool vertical);
// The angle (counter-clockwise from X) of the axis through the origin in the direction (ax, ay): 0 for X,
// pi/2 for Y.
float AxisAngle(float ax, float ay);
// The angle (counter-clockwise from X) of the mirror line from A through B.
float MirrorLineAngle(const detpoint &A, const detpoint &B);
// The turn in degrees that moves a point at distance dist from the pivot by length along its circle; 0 when
// the point lies on the pivot (0.01 mm or nearer).
float LengthTurnDegrees(float length, float dist);
