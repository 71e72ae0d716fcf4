/*
 * Turns grid rows into the steps of an operation and writes its sketch to disk: under a free name
 * in the picture folder, in the picture cache, and as the temporary bitmap. The picture writes go
 * through SaveImage, which encodes into memory first and hands the finished bytes to SafeSave.
 */
#include "dt_opstep.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_msg.h"
#include "dt_folders.h"
#include "dt_techset.h"
#include "p_path.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include "p_safesave.h"

QString TempPictureFileName()
{
    return WorkDir + QStringLiteral("temppic.bmp");
}

void ReadBackSteps(const QStringList &rows, Op &op)
{
    op.NumStep = 0;
    // Rows "a", "", "b" from index 1 on give steps 0 and 1 and NumStep 2. NumStep stays below r,
    // so the write cannot pass the last step.
    for (int32_t r = 1; r < rows.size() && r <= MaxOpSteps; ++r) {
        const QString text = TrimStr(rows[r]);
        if (text.isEmpty())
            continue;
        op.OpSteps[std::size_t(op.NumStep++)] = text;
    }
    // Clears what a longer list of steps left behind.
    for (int32_t i = op.NumStep; i < MaxOpSteps; ++i)
        op.OpSteps[std::size_t(i)].clear();
}

int32_t ClampStepLineLength(int32_t n)
{
    return ClampI(n, 10, 200);
}

QString FreePictureName(const QString &folder, const QString &name)
{
    QString candidate = name;
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size());
    // A taken "pic.bmp" becomes "pic~.bmp", then "pic~~.bmp"; base keeps growing while the
    // extension stays.
    while (FileFound(folder + candidate)) {
        base += u'~';
        candidate = base + suffix;
    }
    return candidate;
}

QString PastedPictureName(const QString &modelName, int32_t opNum)
{
    // "Model12" and 1234 give "Model_123.BMP". Operation 1235 gives the same name, so it is not
    // unique by itself.
    return modelName.left(5) + u'_' + QString::number(opNum).left(3) + QStringLiteral(".BMP");
}

namespace
{

bool SaveImage(const QImage &picture, const QString &path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QString format = QFileInfo(path).suffix().toUpper();
    // The extension chooses the format; if that cannot be written, BMP is tried under the same
    // file name.
    const bool encoded = picture.save(&buffer, format.isEmpty() ? "BMP" : format.toLatin1().constData()) ||
                         picture.save(&buffer, "BMP");
    return encoded && SafeSave(path, bytes);
}

} // namespace

QString StoreCardPicture(const QImage &picture, const QString &name)
{
    if (!IsPlainName(name))
        return {};
    QDir().mkpath(TechPicFolder);
    const QString free = FreePictureName(TechPicFolder, name);
    const QString target = TechPicFolder + free;
    if (!SaveImage(picture, target)) {
        ShowWriteError(target);
        return {};
    }
    // Cached under the free name, not the one asked for, so that the returned name finds the
    // picture in both folders.
    CachePicture(picture, free);
    return free;
}

void CachePicture(const QImage &picture, const QString &name)
{
    if (!IsPlainName(name))
        return;
    QDir().mkpath(GetTechPictFolder());
    SaveImage(picture, GetTechPictFolder() + name);
}

bool WriteTempPicture(const QImage *shown, bool stretch, QSize control)
{
    const QString file = TempPictureFileName();
    // Removed before any test, so that a report does not take the picture of an earlier card when
    // nothing is written now.
    QFile::remove(file);
    if (!shown || shown->isNull() || control.isEmpty())
        return false;
    // A card printed without its picture must say why.
    QImage bitmap(control, QImage::Format_RGB32);
    // A new QImage has undefined contents, and an unscaled picture smaller than the control leaves
    // part of it uncovered.
    bitmap.fill(Qt::white);
    {
        // The block ends the painter before the bitmap is saved.
        QPainter painter(&bitmap);
        if (stretch)
            painter.drawImage(QRect(QPoint(0, 0), control), *shown);
        else
            painter.drawImage(QPoint(0, 0), *shown);
    }
    if (SaveImage(bitmap, file))
        return true;
    ShowWriteError(file);
    return false;
}
