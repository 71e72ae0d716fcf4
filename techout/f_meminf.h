// The one window that shows, edits, finds, prints and saves any text of the program: text reports, files,
// protocols with marked lines, a model's notes and the title files of the printout (technology reports,
// printing and exports).
#pragma once

#include "d_modelnamer.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QAction;
class QMenu;
class QTextDocument;
class QTextEdit;
class QToolBar;
class TFindDialog;

// ---- the texts as files ---------------------------------------------------------------------------------

enum class TTextFileKind { Unicode, Ansi, Rich };

// Lines end in CR LF; UTF-16 little-endian with its byte-order mark.
QByteArray UnicodeTextBytes(const QString &text);
// The ANSI code page; characters it cannot hold are lost.
QByteArray AnsiTextBytes(const QString &text);
// One paragraph per line with its colours and font styles.
QByteArray RichTextBytes(const QTextDocument &doc);
// The kind a save dialog's filter description stands for: the rich-text, ANSI and Unicode filters in that
// order; anything else is ANSI.
TTextFileKind TextFileKindOfFilter(const QString &description);
// The filter list of the save dialog: the Unicode, ANSI and rich-text filters.
QString TextExportFilter();
// Written whole or not at all; a failure is reported with "cm012" and the file name.
bool WriteTextFile(const QString &file, const QString &text, TTextFileKind kind, const QTextDocument *doc);

// Colours every line holding "■" red and puts the caret at the start.
void HighlightMarkedLines(QTextEdit *edit);

// The text of the model's pieces list, filled in by the views; while it is empty the button that inserts it is
// disabled.
extern std::function<QStringList(const modelnamer &model)> ModelSpecificationHook;

// ---- the window -----------------------------------------------------------------------------------------

class TMemInf : public QDialog
{
    Q_OBJECT
public:
    explicit TMemInf(QWidget *owner = nullptr);
    ~TMemInf() override;

    modelnamer md;
    bool mdSet = false; // md holds the model whose notes are shown
    uint8_t func = 1;   // 0 model notes, 1 list or memo, 2 file editor
    bool fdx = false;   // the find dialog is open
    QString filen;
    QStringList lst; // lines for ShowMemo, emptied after showing

    QTextEdit *RMemo1 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QAction *ClearBtn = nullptr, *LoadBtn = nullptr, *SaveBtn = nullptr, *ExportBtn = nullptr,
            *CutBtn = nullptr, *CopyBtn = nullptr, *PasteBtn = nullptr, *UndoBtn = nullptr,
            *FindBtn = nullptr, *SpecBtn = nullptr, *PrintBtn = nullptr, *FontBtn = nullptr,
            *ExitBtn = nullptr;
    QAction *FindAction = nullptr, *CopyAction = nullptr, *CutAction = nullptr, *PasteAction = nullptr,
            *UndoAction = nullptr, *SelectAllAction = nullptr;
    QMenu *PopupMenu1 = nullptr;
    TFindDialog *FindDialog1 = nullptr;

    void ShowText(const modelnamer *model);
    void ShowMemo(const QString &caption, bool editable);
    void ShowList(const QStringList &lines);
    void ShowFixedList(const QStringList &lines);
    void ShowFile(const QString &file);
    void ShowProtocol(const QString &file);
    // Modal; the result is the dialog's.
    int32_t EditFile(const QString &file);

    bool SaveModelNotes();
    bool SaveEditedFile();
    bool ExportText();
    // True when nothing is left unsaved.
    bool ConfirmSave();

    bool Modified() const;
    void SetModified(bool on);
    QStringList Lines() const;

    void ClearClick();
    void LoadClick();
    void SaveClick();
    void CopyClick();
    void CutClick();
    void FindClick();
    bool FindNext();
    void SpecClick();
    void PrintClick();
    void FontClick();
    // Esc, the exit button and the close box: closes only when nothing is left unsaved.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SetNotesButtons();
    void SetMemoButtons(bool editable);
    void SetEditorButtons();
    void SetLinesText(const QStringList &lines);
    void InsertAtCaretLine(const QStringList &lines);
    void Present(bool modal);
    QString NotesFileName();
};

// The one window of the program; made on first use and cleared by whoever frees it.
extern TMemInf *MemInf;
TMemInf &GetMemInf(QWidget *owner = nullptr);
void FreeMemInf();
