#include "outside_tools.h"

#include <QProcess>
#include <QRegularExpression>

bool RunTool(const QString &program, const QStringList &arguments, int timeoutMs, QString *out)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted(10000)) {
        if (out)
            *out = program + QStringLiteral(" did not start: ") + process.errorString();
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        if (out)
            *out = program + QStringLiteral(" took longer than %1 ms").arg(timeoutMs);
        return false;
    }
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (out)
        *out = ok ? QString::fromUtf8(process.readAllStandardOutput())
                  : program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError());
    return ok;
}

int PdfPageCount(const QString &pdf, QString *pageSize)
{
    QString info;
    if (!RunTool(QStringLiteral("pdfinfo"), {pdf}, 30000, &info))
        return -1;
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s*(.*)")).match(info);
    if (pageSize)
        *pageSize = size.captured(1).trimmed();
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s*(\\d+)")).match(info);
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

QString PdfText(const QString &pdf)
{
    QString text;
    if (!RunTool(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                  QStringLiteral("-")},
                 30000, &text))
        return {};
    return text;
}
