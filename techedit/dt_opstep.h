// The instruction card of an operation without its window: the steps read back from the grid, the line
// length, the names and files of the sketch and the temporary picture the reports take (technology editor).
#pragma once

#include "dt_root.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

// The picture the card hands to its report and to the word processor: WorkDir + "temppic.bmp".
QString TempPictureFileName();

// Grid rows 1..32 (index 0 unused) into the operation's steps: each text trimmed, empty rows skipped so that
// the later steps move up.
void ReadBackSteps(const QStringList &rows, Op &op);
// Characters per step line, held to 10..200.
int32_t ClampStepLineLength(int32_t n);
// name, or with "~" put before its extension again and again while a file of that name is in folder.
QString FreePictureName(const QString &folder, const QString &name);
// The name of a pasted picture: five characters of the model name, "_", three of the operation number,
// ".BMP".
QString PastedPictureName(const QString &modelName, int32_t opNum);
// Writes the picture into TechPicFolder under a free form of name (the "~" rule) and under that name into
// the picture cache; the name used, empty when it could not be written (which is reported).
QString StoreCardPicture(const QImage &picture, const QString &name);
// A copy of a shown picture in the work folder's picture cache.
void CachePicture(const QImage &picture, const QString &name);
// Deletes the temporary picture; writes it again from the shown picture, of the picture control's size
// (stretched into it, or unscaled at its top left). No picture: nothing is written. A failed write is shown
// with the file and its reason.
bool WriteTempPicture(const QImage *shown, bool stretch, QSize control);
