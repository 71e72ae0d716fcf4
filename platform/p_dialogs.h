// Message boxes and the standard dialogs (file, folder, colour, font) behind one replaceable service
// (platform stand-in).
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Modal results of the program's dialogs.
constexpr int32_t mrOk = 1;
constexpr int32_t mrCancel = 2;

// Esc and the close box end a dialog through QDialog::reject, whose result is 0: that is as much a Cancel as
// the Cancel button, and every reader of a modal result asks this rather than comparing with mrCancel.
constexpr bool ModalCancelled(int32_t result)
{
    return result == mrCancel || result == 0;
}

// What a box is for; the scripted service of the tests records it with every box.
enum class TMsgKind { Information, Warning, Error, Fatal, YesNoCancel, YesNo, OkCancel };
enum class TMsgIcon { None, Information, Warning, Error };
// The button that ended a box; None when the box was closed with its close box or Escape without a Cancel.
enum class TMsgButton { None, Ok, Cancel, Yes, No };

struct TMsgBoxRequest {
    TMsgKind kind = TMsgKind::Warning;
    QString caption; // empty: the application's own caption
    QString text;
    std::vector<TMsgButton> buttons{TMsgButton::Ok};
    TMsgButton defaultButton = TMsgButton::Ok;
    TMsgIcon icon = TMsgIcon::Warning;
    bool beep = false;
};

// Filters are given in the Windows form "description|mask|description|mask", masks joined by ";".
struct TFileDialogRequest {
    bool save = false;
    QString title;
    QString filter;
    QString defaultExt; // without the dot; added to a typed name that has none
    QString initialDir;
    QString fileName;              // proposed name
    bool mustExist = false;        // open: only existing files
    bool confirmOverwrite = false; // save: ask before replacing a file
    // In and out, when given: the filter shown first and then the one the user ended with, counted from 1.
    int32_t *filterIndex = nullptr;
};

class TDialogService
{
public:
    virtual ~TDialogService() = default;
    virtual TMsgButton MessageBox(const TMsgBoxRequest &request) = 0;
    // True when the user chose; the chosen path then in fileName / folder / color / font.
    virtual bool FileDialog(const TFileDialogRequest &request, QString &fileName) = 0;
    virtual bool FolderDialog(const QString &title, const QString &startDir, QString &folder) = 0;
    // Colours are Windows colour values: red in the low byte.
    virtual bool ColorDialog(int32_t &color) = 0;
    // The colour dialog with its 16 custom colours, lines "COLORA=0000FF00" to "COLORP=..." (the colour as 8
    // upper-case hexadecimal digits, red in the low byte); a service without them shows the plain dialog.
    virtual bool CustomColorDialog(int32_t &color, const QStringList &customColors)
    {
        (void)customColors;
        return ColorDialog(color);
    }
    virtual bool FontDialog(QFont &font) = 0;
    // The program is to end once control is back in the event loop.
    virtual void RequestQuit() = 0;
};

// The service every caller goes through; the Qt one unless another was installed.
TDialogService &DialogService();
// Installs a service (not owned); nullptr puts the Qt one back.
void SetDialogService(TDialogService *service);

// Qt's own texts (the standard buttons of the boxes, the labels and buttons of the file dialogs) in the
// interface's language, from the translation Qt ships for it ("ru", "de", ...); an empty name or "en" keeps
// Qt's English. Called again when the language changes; false when no translation was found for the name.
bool SetStandardDialogLanguage(const QString &language);

// The folder a file or folder dialog opens in when its caller gives none, or one that is gone: the work folder,
// set by the base services. Without it Qt would open the process's own folder, which means nothing to a user.
void SetDefaultDialogFolder(const QString &folder);

// "Text files|*.txt;*.text|All|*.*" as a Qt name filter "Text files (*.txt *.text);;All (*.*)"; masks shown
// in a description are given in Qt's form.
QString WindowsFilterToQt(const QString &filter);
