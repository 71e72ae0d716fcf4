/*
 * Runs command-line tools on files and turns their output into values a test can check: page
 * counts, text, placed words and converted documents. The functions that need a tool go through
 * RunTool, whose one string carries either the output or the reason for the failure. PdfWords
 * yields the lists that WordsStandAsPrinted pairs up to compare two renderings of a document.
 */
#include "outside_tools.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QUrl>

#include <cmath>

// Blocks until the program ends or the time is up. On failure, out holds a message instead of
// output, so check the result before parsing it; out may be null.
bool RunTool(const QString &program, const QStringList &arguments, int timeoutMs, QString *out)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Warnings on standard error stay out of the text that callers parse.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted(10000)) {
        if (out)
            *out = program + QStringLiteral(" did not start: ") + process.errorString();
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        // The second wait lets the killed process end before the QProcess object is destroyed.
        process.kill();
        process.waitForFinished(5000);
        if (out)
            *out = program + QStringLiteral(" took longer than %1 ms").arg(timeoutMs);
        return false;
    }
    // The exit code means nothing after a crash, so the exit status is tested as well.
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
    // The dot stops at the line end, so the capture is the rest of that line. Without such a line
    // pageSize becomes empty; when the tool itself fails it is left untouched.
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s*(.*)")).match(info);
    if (pageSize)
        *pageSize = size.captured(1).trimmed();
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s*(\\d+)")).match(info);
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// The final "-" sends the text to standard output, where RunTool collects it. A failed run gives
// an empty string, as a PDF without text may.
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

std::vector<TPdfWord> PdfWords(const QString &pdf, std::vector<QSizeF> *pageSizes)
{
    std::vector<TPdfWord> words;
    // Cleared before the tool runs, so a failure leaves no sizes from an earlier call.
    if (pageSizes)
        pageSizes->clear();
    QString xml;
    if (!RunTool(QStringLiteral("pdftotext"),
                 {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                  QStringLiteral("-")},
                 30000, &xml))
        return words;
    // One pattern matches both page and word elements, so a single pass meets them in document
    // order and each word belongs to the last page seen. Groups 1 and 2 are a page's size, 3 to 6
    // a word's box and 7 its text.
    static const QRegularExpression element(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([0-9.-]+)\" "
                       "yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">([^<]*)</word>"));
    int page = 0;
    for (auto it = element.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Group 1 is filled only by a page element. Pages therefore count from 1, and pageSizes[0]
        // belongs to page 1.
        if (!m.captured(1).isEmpty()) {
            ++page;
            if (pageSizes)
                pageSizes->emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        // The captured text still has its XML escapes; reading it as HTML turns an escaped
        // ampersand back into one character.
        TPdfWord word;
        word.Page = page;
        // A ligature one writer draws ("ﬁ") reads as its letters, as another writer's separate letters do.
        word.Text = QTextDocumentFragment::fromHtml(m.captured(7))
                        .toPlainText()
                        .normalized(QString::NormalizationForm_KC);
        word.Box = QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                          QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()));
        words.push_back(word);
    }
    return words;
}

::testing::AssertionResult WordsStandAsPrinted(const std::vector<TPdfWord> &printed,
                                               const std::vector<TPdfWord> &other, double tolerance)
{
    // Each word of other can be taken once, so repeated words must occur equally often: two
    // printed against one in other leaves one missing.
    std::vector<bool> used(other.size(), false);
    QStringList faults;
    const auto where = [](const TPdfWord &w) {
        return QStringLiteral("page %1 at %2, %3")
            .arg(w.Page)
            .arg(w.Box.left(), 0, 'f', 1)
            .arg(w.Box.top(), 0, 'f', 1);
    };
    for (const TPdfWord &word : printed) {
        // The nearest word of the same text on the same page that no other word took.
        std::size_t best = other.size();
        // Has a meaning only once best is a real index; best equal to other.size() stands for no
        // match yet.
        double bestDistance = 0;
        for (std::size_t i = 0; i < other.size(); ++i) {
            if (used[i] || other[i].Page != word.Page || other[i].Text != word.Text)
                continue;
            // Centres are compared, so a box that is slightly wider on both sides still counts as
            // in place. The larger of the two offsets decides: with a tolerance of 2, an offset of
            // (1.5, 1.5) passes and (3, 0) does not.
            const QPointF d = other[i].Box.center() - word.Box.center();
            const double distance = std::max(std::abs(d.x()), std::abs(d.y()));
            if (best == other.size() || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        if (best == other.size()) {
            faults << QStringLiteral("\"%1\" (%2) is missing").arg(word.Text, where(word));
            continue;
        }
        // Taken even when it lies too far away, so a displaced word is reported once and not again
        // as unprinted below.
        used[best] = true;
        if (bestDistance > tolerance)
            faults
                << QStringLiteral("\"%1\" (%2) stands at %3").arg(word.Text, where(word), where(other[best]));
    }
    // What no printed word took is extra in other.
    for (std::size_t i = 0; i < other.size(); ++i)
        if (!used[i])
            faults << QStringLiteral("\"%1\" (%2) is not printed").arg(other[i].Text, where(other[i]));
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.size() << " words out of place:\n  "
                                         << faults.join(QStringLiteral("\n  ")).toStdString();
}

bool OfficeConvert(const QStringList &files, const QString &format, const QString &outDir,
                   const QString &profileDir, QString *log)
{
    // A profile folder of its own, passed as a file URL, keeps the run apart from the user's
    // settings and from an office instance already open. All files share one run and its
    // 240-second limit.
    if (!RunTool(
            QStringLiteral("soffice"),
            QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileDir).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--norestore"),
                        QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir} +
                files,
            240000, log))
        return false;
    // The suite says nothing through its exit code about a file it could not read.
    const QString extension = format.section(u':', 0, 0);
    // For the format "pdf:writer_pdf_Export" the extension is "pdf", so "b.c.odt" is expected as
    // "b.c.pdf" in outDir. Only the file's existence is tested, and the first one absent ends the
    // check.
    for (const QString &file : files) {
        const QString converted =
            outDir + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QLatin1Char('.') + extension;
        if (!QFileInfo::exists(converted)) {
            if (log)
                *log += QStringLiteral("\n") + file + QStringLiteral(" was not converted");
            return false;
        }
    }
    return true;
}
