/*
 * Answers the program's requests for message boxes and for file, folder, colour and font dialogs
 * with Qt's widgets. A caller goes through DialogService(), which hands out the installed service
 * or, with none installed, one Qt service shared by the process. Requests come in Windows terms
 * (filter strings, colours with red in the low byte, filters counted from 1) and are translated to
 * Qt's on the way in and back on the way out. The caller's variables are written only when the
 * user accepts. The default folder, the installed service and the loaded translation outlive a
 * call and are kept without any locking.
 */
#include "p_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTranslator>

#include <memory>

namespace
{

// None gives NoButton, whose value is 0: in the set of buttons it adds nothing, and as the default
// button it leaves the choice to Qt.
QMessageBox::StandardButton ToQt(TMsgButton b)
{
    switch (b) {
    case TMsgButton::Ok:
        return QMessageBox::Ok;
    case TMsgButton::Cancel:
        return QMessageBox::Cancel;
    case TMsgButton::Yes:
        return QMessageBox::Yes;
    case TMsgButton::No:
        return QMessageBox::No;
    case TMsgButton::None:
        break;
    }
    return QMessageBox::NoButton;
}

// A Qt button outside these four comes back as None, the same answer as a box closed without a
// choice.
TMsgButton FromQt(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok:
        return TMsgButton::Ok;
    case QMessageBox::Cancel:
        return TMsgButton::Cancel;
    case QMessageBox::Yes:
        return TMsgButton::Yes;
    case QMessageBox::No:
        return TMsgButton::No;
    default:
        return TMsgButton::None;
    }
}

QString DefaultDialogFolder;

// Tries the requested folder, then the default one; when neither exists the request goes through
// unchanged. The test for an empty name has to come first, since QDir reads an empty path as the
// current directory, which would pass as existing.
QString StartFolder(const QString &requested)
{
    if (!requested.isEmpty() && QDir(requested).exists())
        return requested;
    return !DefaultDialogFolder.isEmpty() && QDir(DefaultDialogFolder).exists() ? DefaultDialogFolder : requested;
}

class QtDialogService final : public TDialogService
{
public:
    TMsgButton MessageBox(const TMsgBoxRequest &request) override
    {
        if (request.beep)
            QApplication::beep();
        QMessageBox box(QApplication::activeWindow());
        box.setIcon(request.icon == TMsgIcon::Error         ? QMessageBox::Critical
                    : request.icon == TMsgIcon::Warning     ? QMessageBox::Warning
                    : request.icon == TMsgIcon::Information ? QMessageBox::Information
                                                            : QMessageBox::NoIcon);
        if (!request.caption.isEmpty())
            box.setWindowTitle(request.caption);
        box.setText(request.text);
        // The buttons are gathered as flags, so their order in the request and any duplicates are
        // lost; Qt lays them out as the platform does.
        QMessageBox::StandardButtons buttons;
        for (TMsgButton b : request.buttons)
            buttons |= ToQt(b);
        box.setStandardButtons(buttons);
        // Has to follow setStandardButtons: Qt looks the default up among the buttons the box
        // already has.
        box.setDefaultButton(ToQt(request.defaultButton));
        box.exec();
        // Closing a box that has a Cancel button (close box, Escape) counts as Cancel, as on Windows.
        QAbstractButton *clicked = box.clickedButton();
        return clicked ? FromQt(box.standardButton(clicked)) : TMsgButton::None;
    }

    bool FileDialog(const TFileDialogRequest &request, QString &fileName) override
    {
        QFileDialog dialog(QApplication::activeWindow(), request.title, StartFolder(request.initialDir),
                           WindowsFilterToQt(request.filter));
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // mustExist counts only for opening; a save dialog accepts a name that does not exist yet.
        dialog.setFileMode(!request.save && request.mustExist ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        dialog.setDefaultSuffix(request.defaultExt);
        dialog.setSizeGripEnabled(true);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        // Read back from the dialog, so that the numbers count the filters as Qt split them. An
        // index of 2 selects filters[1]; 0 or a number past the end leaves Qt's own first choice.
        const QStringList filters = dialog.nameFilters();
        if (request.filterIndex && *request.filterIndex >= 1 && *request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters[*request.filterIndex - 1]);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        fileName = dialog.selectedFiles().constFirst();
        // Reached only after acceptance, so a cancelled dialog leaves the caller's index alone. A
        // filter not found in the list gives -1 + 1 = 0.
        if (request.filterIndex)
            *request.filterIndex = int32_t(filters.indexOf(dialog.selectedNameFilter())) + 1;
        return true;
    }

    bool FolderDialog(const QString &title, const QString &startDir, QString &folder) override
    {
        const QString chosen =
            QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, StartFolder(startDir));
        if (chosen.isEmpty())
            return false;
        folder = chosen;
        return true;
    }

    bool ColorDialog(int32_t &color) override
    {
        // 0x00FF8000 reads as red 0x00, green 0x80, blue 0xFF. Bits above the low 24 are ignored
        // here and come back as 0 in the result.
        const QColor initial(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
        // Qt reports a cancelled dialog as an invalid colour.
        if (!chosen.isValid())
            return false;
        color = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
        return true;
    }

    bool CustomColorDialog(int32_t &color, const QStringList &customColors) override
    {
        // Fills Qt's custom colours, which are shared by the whole process, before the dialog
        // opens. "COLORB=000000FF" sets slot 1 to red. A line with another key, no "=", a letter
        // outside the slots or a value that isn't hexadecimal is skipped, and its slot keeps its
        // colour.
        for (const QString &line : customColors) {
            const qsizetype eq = line.indexOf(u'=');
            const QString name = line.left(eq);
            if (eq < 0 || name.size() != 6 || !name.startsWith(QStringLiteral("COLOR")))
                continue;
            const int index = name.at(5).unicode() - u'A';
            bool ok = false;
            const uint v = line.mid(eq + 1).toUInt(&ok, 16);
            if (ok && index >= 0 && index < QColorDialog::customCount())
                QColorDialog::setCustomColor(index, QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF));
        }
        return ColorDialog(color);
    }

    bool FontDialog(QFont &font) override
    {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, QApplication::activeWindow());
        if (ok)
            font = chosen;
        return ok;
    }

    void RequestQuit() override
    {
        // Queued, so the program ends when control is back in the event loop, also when asked before it runs.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    }
};

// Built at the first call, so a program that installs its own service before asking for a dialog
// never creates this one.
QtDialogService &QtService()
{
    static QtDialogService service;
    return service;
}

// Borrowed: null means the Qt service. An installed service has to be taken out before it is
// destroyed, or DialogService() would return a dangling reference.
TDialogService *Installed = nullptr;

// Owned here because installTranslator doesn't take ownership; it must live as long as it is
// installed.
std::unique_ptr<QTranslator> StandardTexts;

} // namespace

TDialogService &DialogService()
{
    return Installed ? *Installed : QtService();
}

void SetDialogService(TDialogService *service)
{
    Installed = service;
}

void SetDefaultDialogFolder(const QString &folder)
{
    DefaultDialogFolder = folder;
}

// The old translation goes first, so a failed load leaves Qt's English rather than the previous
// language. English needs no file and succeeds even without an application object; another
// language fails without one.
bool SetStandardDialogLanguage(const QString &language)
{
    if (StandardTexts && QCoreApplication::instance())
        QCoreApplication::removeTranslator(StandardTexts.get());
    StandardTexts.reset();
    const bool english = language.isEmpty() || language == QLatin1String("en");
    if (english || !QCoreApplication::instance())
        return english;
    auto texts = std::make_unique<QTranslator>();
    if (!texts->load(QStringLiteral("qtbase_") + language,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(texts.get());
    StandardTexts = std::move(texts);
    return true;
}

QString WindowsFilterToQt(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Description and mask are taken in pairs: a last description without a mask is dropped, and
    // an empty filter gives an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &m : masks)
            m = m.trimmed();
        QString text = parts[i].trimmed();
        // The "@" of a text meant to be looked up is not part of what the user reads.
        if (text.startsWith(QLatin1Char('@')))
            text.remove(0, 1);
        // Qt reads the masks from the last brackets, split at blanks: a description that shows its masks in
        // the Windows form ("(*.tch;*.pth)") has them put back in Qt's.
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        // Only brackets holding a wildcard are cut: "Images (*.png;*.gif)|*.png;*.gif" becomes
        // "Images (*.png *.gif)", while "Text (UTF-8)|*.txt" keeps its brackets and becomes "Text
        // (UTF-8) (*.txt)".
        if (text.endsWith(QLatin1Char(')')) && open >= 0) {
            const QString shown = text.mid(open + 1, text.size() - open - 2);
            if (shown.contains(QLatin1Char('*')) || shown.contains(QLatin1Char('?')))
                text = text.left(open).trimmed();
        }
        filters << text + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}
