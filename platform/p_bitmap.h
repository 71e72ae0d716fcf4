// Pictures on bitmaps: loading stretched, turning, mirroring and placing on white, for marks drawn on pieces
// and report pictures (platform stand-in).
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

class QLabel;

// Loads a picture of any format the image plugins read, stretched to w x h pixels; false (bitmap untouched)
// when the file cannot be read.
bool LoadPictureStretched(const QString &file, QImage &bitmap, int32_t w, int32_t h);
// Turns the bitmap by a radians, counter-clockwise on screen, on a background of bkcolor (a Windows colour);
// with resize the bitmap grows to hold the turned picture. Nothing when |a| < 0.001.
void RotateBitmap(QImage &bitmap, bool resize, int32_t bkcolor, double a);
// Mirrors the bitmap top to bottom.
void FlipBitmap(QImage &bitmap);
// Turns by a degrees (the other way when mirrored, then flipped).
void TurnBitmap(QImage &bitmap, bool mirror, int32_t bkcolor, double a);
bool LoadTurnedPicture(const QString &file, bool mirror, QImage &bitmap, int32_t bkcolor, int32_t w, int32_t h,
                       double a);
// dest becomes a white w x h bitmap with bitmap drawn at (x, y).
void PlaceBitmapOnWhite(const QImage &bitmap, int32_t x, int32_t y, QImage &dest, int32_t h, int32_t w);
// Shows the ".bmp" picture of the same name in the image control, or hides the control when there is none.
void ShowBmpPreview(QLabel *image, const QString &name);
