#include "p_safesave.h"

#include <QSaveFile>

bool SafeSave(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered, so that a short write (disk full, file-size limit) shows in the count of each write; Qt's
    // commit() would otherwise rename a truncated file into place and report success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            file.cancelWriting();
            file.commit();
            return false;
        }
        done += n;
    }
    return file.commit();
}
