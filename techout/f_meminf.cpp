/*
 * Puts a text into one reusable window, lets the user change it and turns it back into file bytes
 * as UTF-16, ANSI or RTF. The showing methods ask ConfirmSave about the old text before they
 * replace it, then load the editor, set func and open the window through Present or exec. func
 * later decides where ConfirmSave writes: to the model's notes, to the edited file or to a file
 * picked for export. The document's modified flag ties this together: the saving methods clear it
 * only after a successful write, and closing an editable text waits until it is clear.
 */
#include "f_meminf.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_cells.h"
#include "d_controls.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "d_unicod.h"
#include "dt_techset.h"
#include "f_prn.h"
#include "p_codepage.h"
#include "p_dialogs.h"
#include "p_finddlg.h"
#include "p_path.h"
#include "p_printer.h"
#include "p_rtf.h"
#include "p_safesave.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

// Either the Qt parent given to GetMemInf or FreeMemInf deletes the window. The destructor sets
// this back to null, so a test against null tells whether the window exists.
TMemInf *MemInf = nullptr;
// SpecClick tests this before calling it, and showEvent tests it again at each showing, so a hook
// set after the window was made still switches the button on.
std::function<QStringList(const modelnamer &model)> ModelSpecificationHook;

namespace
{

// Settings section where ExportText keeps the last export folder (EXPORTDIR) and the last filter
// number (EXPORTTYPE).
const QString ShowFileSection = QStringLiteral("SHOWFILE");

QString WithCrLf(const QString &text)
{
    // Existing CR LF pairs are folded to LF first; expanding at once would turn them into CR CR
    // LF. So "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc". A CR standing alone is left as
    // it is.
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\n', QStringLiteral("\r\n"));
    return s;
}

// The folder a file dialog starts in: the one given while it exists, else the work folder, never the folder
// the program happened to be started from.
QString DialogFolder(const QString &folder)
{
    // An empty folder never reaches LocalPath. isDir is false both for a missing path and for the
    // path of a plain file, and either one falls back to WorkDir.
    const QString local = folder.isEmpty() ? QString() : LocalPath(folder);
    return !local.isEmpty() && QFileInfo(local).isDir() ? local : WorkDir;
}

// The description of a "description|pattern" text.
QString FilterDescription(const QString &pair)
{
    // Section 0 ends before the first bar; a text without a bar comes back whole.
    return pair.section(u'|', 0, 0);
}

// This text and the two below serve twice: TextExportFilter joins them for the dialog, and
// TextFileKindOfFilter compares the picked description with them. Both sides must therefore go
// through these functions, so that a translated message still matches itself.
QString UnicodeFilter()
{
    return SysMsg(QStringLiteral("cm235"), QStringLiteral("Unicode text (*.txt)|*.txt"));
}
QString AnsiFilter()
{
    return SysMsg(QStringLiteral("cm233"), QStringLiteral("ANSI text (*.txt)|*.txt"));
}
QString RichFilter()
{
    return SysMsg(QStringLiteral("cm234"), QStringLiteral("Rich text (*.rtf)|*.rtf"));
}

// The tool buttons' pictures, drawn here as lines and shapes so that they show whatever fonts the system
// has. Drawn on a grid of 16 by 16.
QIcon ToolIcon(const QString &name)
{
    // An unknown name passes through all the branches below and gives a fully transparent icon.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The picture has 32 pixels a side, so doubling the scale makes the drawing coordinates run
    // from 0 to 16.
    p.scale(2, 2);
    const QColor ink(40, 40, 40), paper(Qt::white), blue(40, 90, 170), red(190, 30, 30), yellow(230, 190, 70);
    const auto pen = [&p](const QColor &c, double w = 1.2) {
        p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    };
    // Draws a page with ruled lines, the first 3 below the top and the next ones 2.5 apart,
    // stopping 1 short of the bottom. For the export page (top 4.5, bottom 14.5) they fall at 7.5,
    // 10 and 12.5. The brush is left empty afterwards, so a filled shape drawn next has to set its
    // own.
    const auto sheet = [&](const QRectF &r) {
        pen(ink);
        p.setBrush(paper);
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
        for (double y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
            p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    };
    // Both strokes start at the tip, because setLength and setAngle keep the first point of a
    // line. They run back towards the shaft, 3.5 long and turned 35 degrees to either side of it.
    const auto arrowHead = [&](QPointF tip, QPointF from) {
        const QLineF back(tip, from);
        QLineF a = back, b = back;
        a.setLength(3.5);
        b.setLength(3.5);
        a.setAngle(back.angle() + 35);
        b.setAngle(back.angle() - 35);
        p.drawLine(a);
        p.drawLine(b);
    };
    if (name == u"ClearBtn") {
        pen(red, 2.2);
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    } else if (name == u"LoadBtn") {
        pen(ink);
        p.setBrush(yellow);
        p.drawPolygon(QPolygonF({{1.5, 4}, {6, 4}, {7.5, 5.5}, {14.5, 5.5}, {14.5, 13.5}, {1.5, 13.5}}));
        p.setBrush(yellow.lighter(120));
        p.drawPolygon(QPolygonF({{1.5, 13.5}, {3.5, 8}, {15.5, 8}, {14.5, 13.5}}));
    } else if (name == u"SaveBtn") {
        pen(ink);
        p.setBrush(blue);
        p.drawRect(QRectF(2, 2, 12, 12));
        p.setBrush(paper);
        p.drawRect(QRectF(4.5, 2, 7, 4.5));
        p.drawRect(QRectF(4, 9, 8, 5));
    } else if (name == u"ExportBtn") {
        sheet(QRectF(2, 4.5, 8.5, 10));
        pen(blue, 1.6);
        p.drawLine(QPointF(7, 9), QPointF(14, 2));
        arrowHead(QPointF(14, 2), QPointF(7, 9));
    } else if (name == u"CutBtn") {
        pen(ink, 1.4);
        p.drawLine(QPointF(4, 1.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(12, 1.5), QPointF(5.5, 10.5));
        p.drawEllipse(QPointF(4.5, 12.5), 2.2, 2.2);
        p.drawEllipse(QPointF(11.5, 12.5), 2.2, 2.2);
    } else if (name == u"CopyBtn") {
        sheet(QRectF(1.5, 1.5, 8.5, 10));
        sheet(QRectF(6, 5, 8.5, 10));
    } else if (name == u"PasteBtn") {
        pen(ink);
        p.setBrush(yellow);
        p.drawRect(QRectF(2, 2.5, 10, 12));
        p.setBrush(ink);
        p.drawRect(QRectF(4.5, 1.5, 5, 2.5));
        sheet(QRectF(7, 6.5, 7.5, 8.5));
    } else if (name == u"UndoBtn") {
        pen(blue, 1.8);
        // Qt counts arc angles in sixteenths of a degree, and a negative span runs clockwise. The
        // arc starts at the top (90 degrees) and sweeps 240 degrees over the right side to the
        // lower left, near (3.7, 11), where the arrow head points up.
        p.drawArc(QRectF(3, 3.5, 11, 10), 90 * 16, -240 * 16);
        arrowHead(QPointF(3.3, 7.5), QPointF(3.3, 11));
    } else if (name == u"FindBtn") {
        pen(ink, 1.6);
        p.setBrush(QColor(200, 225, 250));
        p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        pen(ink, 2.4);
        p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    } else if (name == u"SpecBtn") {
        pen(ink, 1.4);
        for (double y : {3.5, 8.0, 12.5}) {
            p.drawEllipse(QPointF(2.5, y), 0.8, 0.8);
            p.drawLine(QPointF(5.5, y), QPointF(14, y));
        }
    } else if (name == u"PrintBtn") {
        sheet(QRectF(4, 1.5, 8, 6));
        pen(ink);
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(1.5, 6.5, 13, 5.5));
        p.setBrush(paper);
        p.drawRect(QRectF(4, 10, 8, 4.5));
    } else if (name == u"FontBtn") {
        pen(ink, 1.8);
        p.drawLine(QPointF(2.5, 14), QPointF(8, 2));
        p.drawLine(QPointF(8, 2), QPointF(13.5, 14));
        p.drawLine(QPointF(4.8, 9.5), QPointF(11.2, 9.5));
    } else if (name == u"ExitBtn") {
        pen(ink);
        p.setBrush(QColor(170, 120, 70));
        p.drawRect(QRectF(2, 1.5, 7.5, 13));
        pen(red, 1.8);
        p.drawLine(QPointF(7, 8), QPointF(14.5, 8));
        arrowHead(QPointF(14.5, 8), QPointF(7, 8));
    }
    // The painter has to let go of the pixmap before the icon is made from it.
    p.end();
    return QIcon(picture);
}

// The reports set names of right-to-left letters apart between isolate controls, which no code page holds:
// the code pages of such letters hold the LRM mark, which keeps the figures after a name in their order as
// well; in any other the names' letters are lost anyway.
QString AnsiIsolates(const QString &text)
{
    static const QString mark(QChar(0x200E));
    return IsolatesAsMarks(text, FitsAnsi(mark));
}

} // namespace

// ---- the texts as files ---------------------------------------------------------------------------------

QByteArray UnicodeTextBytes(const QString &text)
{
    // The encoder writes the byte-order mark with the first text it encodes, so a fresh one is
    // made for each call and each result starts with its own mark.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(WithCrLf(text));
}

QByteArray AnsiTextBytes(const QString &text)
{
    // The isolates are replaced before the encoding. WriteTextFile passes the text through the
    // same replacement for its warning, so the warning judges the letters that are really going to
    // be written.
    return ToAnsi(WithCrLf(AnsiIsolates(text)));
}

// Walks the document by blocks and fragments: a block becomes a paragraph, and a fragment, a
// stretch of one format, becomes a run. An empty block has no fragments but still adds a paragraph
// with no runs, which keeps blank lines in place.
QByteArray RichTextBytes(const QTextDocument &doc)
{
    TRtfWriter rtf;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        std::vector<TRtfRun> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            TRtfRun run;
            run.Text = fragment.text();
            const QFont font = f.font();
            // A family or size the format does not give leaves the run's own default. A font set
            // in pixels reports a point size of -1, which the test below passes over as well.
            if (!font.family().isEmpty())
                run.FontName = font.family();
            if (font.pointSizeF() > 0)
                run.PointSize = font.pointSizeF();
            run.Bold = font.bold();
            run.Italic = font.italic();
            run.Underline = font.underline();
            // The colour is passed on only where the text was given one, as HighlightMarkedLines
            // does; other runs keep the default of TRtfRun.
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                run.Color = f.foreground().color();
            runs.push_back(run);
        }
        rtf.AddParagraph(runs);
    }
    return rtf.ToBytes();
}

TTextFileKind TextFileKindOfFilter(const QString &description)
{
    // The whole description has to match, letter for letter. ExportText passes a piece cut from
    // TextExportFilter, so both texts come from the same messages.
    if (description == FilterDescription(RichFilter()))
        return TTextFileKind::Rich;
    if (description == FilterDescription(AnsiFilter()))
        return TTextFileKind::Ansi;
    if (description == FilterDescription(UnicodeFilter()))
        return TTextFileKind::Unicode;
    return TTextFileKind::Ansi;
}

QString TextExportFilter()
{
    // The order fixes the filter numbers, which count from 1: Unicode is 1, ANSI 2 and rich text
    // 3. ExportText stores such a number in the settings, so a changed order would give stored
    // numbers another meaning.
    return UnicodeFilter() + u'|' + AnsiFilter() + u'|' + RichFilter();
}

// Builds all the bytes in memory before SafeSave is called, so the encoding is finished when the
// file is touched. doc matters for the rich kind alone; with a null doc the plain text is wrapped
// in a temporary document and goes out without colours.
bool WriteTextFile(const QString &file, const QString &text, TTextFileKind kind, const QTextDocument *doc)
{
    QByteArray bytes;
    switch (kind) {
    case TTextFileKind::Unicode:
        bytes = UnicodeTextBytes(text);
        break;
    case TTextFileKind::Ansi:
        // The warning comes before the write and takes the text line by line, after the isolates
        // have been replaced.
        WarnLettersLost(file, AnsiIsolates(text).split(u'\n'));
        bytes = AnsiTextBytes(text);
        break;
    case TTextFileKind::Rich:
        if (doc) {
            bytes = RichTextBytes(*doc);
        } else {
            QTextDocument plain(text);
            bytes = RichTextBytes(plain);
        }
        break;
    }
    // An empty name counts as a failed write without SafeSave being tried. Callers rely on the
    // false result to leave the text marked as modified.
    if (file.isEmpty() || !SafeSave(file, bytes)) {
        ShowWriteError(file);
        return false;
    }
    return true;
}

void HighlightMarkedLines(QTextEdit *edit)
{
    // Painting is held back while the lines are recoloured one after another, and switched on
    // again at the end.
    edit->setUpdatesEnabled(false);
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        if (!block.text().contains(u'■'))
            continue;
        // The cursor starts at the beginning of the block and selects up to its end, without the
        // line break. Merging changes the foreground alone, so the font stays; it also counts as a
        // change to the document and sets its modified flag.
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(red);
    }
    edit->setTextCursor(QTextCursor(edit->document()));
    edit->setUpdatesEnabled(true);
}

// ---- the window -----------------------------------------------------------------------------------------

TMemInf::TMemInf(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("MemInf"));
    setWindowTitle(SysMsg(QStringLiteral("s01"), QStringLiteral("Информация")));
    setSizeGripEnabled(true);

    RMemo1 = new QTextEdit(this);
    RMemo1->setObjectName(QStringLiteral("RMemo1"));
    // Pasted text comes in plain, without the fonts and colours of its source.
    RMemo1->setAcceptRichText(false);
    RMemo1->setLineWrapMode(QTextEdit::NoWrap);
    RMemo1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The call is given the present font, so it is repeated after each setFont in this class.
    KeepTextOnCells(RMemo1->document(), RMemo1->font());

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // A tool button shows a picture; its hint is its caption.
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // One name serves both as the key of the picture in ToolIcon and as the object name. slot is
    // generic, so member functions and lambdas are connected in the same way.
    const auto button = [this](const char *name, const QString &hint, auto slot) {
        QAction *a = ToolBar1->addAction(ToolIcon(QLatin1String(name)), hint);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    ClearBtn = button("ClearBtn", AdminMsg(QStringLiteral("am165")), &TMemInf::ClearClick);
    LoadBtn = button("LoadBtn", AdminMsg(QStringLiteral("am162")), &TMemInf::LoadClick);
    SaveBtn = button("SaveBtn", SysMsg(QStringLiteral("s02")), &TMemInf::SaveClick);
    ExportBtn = button("ExportBtn", SysMsg(QStringLiteral("s05"), QStringLiteral("Export")),
                       [this] { ExportText(); });
    ToolBar1->addSeparator();
    CutBtn = button("CutBtn", SysMsg(QStringLiteral("cm241"), QStringLiteral("Cut")), &TMemInf::CutClick);
    CopyBtn = button("CopyBtn", SysMsg(QStringLiteral("cm237")), &TMemInf::CopyClick);
    PasteBtn = button("PasteBtn", SysMsg(QStringLiteral("cm239"), QStringLiteral("Paste")),
                      [this] { RMemo1->paste(); });
    UndoBtn = button("UndoBtn", SysMsg(QStringLiteral("cm240"), QStringLiteral("Undo")),
                     [this] { RMemo1->undo(); });
    ToolBar1->addSeparator();
    FindBtn = button("FindBtn", SysMsg(QStringLiteral("cm236")), &TMemInf::FindClick);
    SpecBtn = button("SpecBtn", SysMsg(QStringLiteral("cm242"), QStringLiteral("Specification")),
                     &TMemInf::SpecClick);
    PrintBtn = button("PrintBtn", SysMsg(QStringLiteral("b03")), &TMemInf::PrintClick);
    FontBtn = button("FontBtn", SysMsg(QStringLiteral("b04")), &TMemInf::FontClick);
    ToolBar1->addSeparator();
    ExitBtn = button("ExitBtn", SysMsg(QStringLiteral("b02")), [this] { close(); });
    SpecBtn->setEnabled(bool(ModelSpecificationHook));

    // The actions of the pop-up menu; each hint is its caption.
    const auto action = [this](const char *name, const QString &caption, auto slot) {
        // These actions are separate objects from the tool buttons with the same captions. They
        // share the handlers, but hiding or disabling a tool button leaves the menu item alone,
        // and the other way round.
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(caption);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    FindAction = action("FindAction", SysMsg(QStringLiteral("cm236")), &TMemInf::FindClick);
    CopyAction = action("CopyAction", SysMsg(QStringLiteral("cm237")), &TMemInf::CopyClick);
    CutAction =
        action("CutAction", SysMsg(QStringLiteral("cm241"), QStringLiteral("Cut")), &TMemInf::CutClick);
    PasteAction = action("PasteAction", SysMsg(QStringLiteral("cm239"), QStringLiteral("Paste")),
                         [this] { RMemo1->paste(); });
    UndoAction = action("UndoAction", SysMsg(QStringLiteral("cm240"), QStringLiteral("Undo")),
                        [this] { RMemo1->undo(); });
    SelectAllAction =
        action("SelectAllAction", SysMsg(QStringLiteral("cm238")), [this] { RMemo1->selectAll(); });
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({FindAction, CopyAction, CutAction, PasteAction, UndoAction, SelectAllAction});
    // The position arrives in the coordinates of the viewport, not of the whole editor, so it is
    // the viewport that maps it to the screen.
    connect(RMemo1, &QTextEdit::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(RMemo1->viewport()->mapToGlobal(p)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(ToolBar1);
    layout->addWidget(RMemo1);
    resize(720, 480);
}

TMemInf::~TMemInf()
{
    // Covers the window being deleted by its Qt parent: without this, GetMemInf would hand out a
    // dangling pointer. The test spares the global when another TMemInf object goes away.
    if (MemInf == this)
        MemInf = nullptr;
}

bool TMemInf::Modified() const
{
    // The flag lives in the document, so typing, pasting and inserting through a cursor set it
    // without any code here.
    return RMemo1->document()->isModified();
}

void TMemInf::SetModified(bool on)
{
    RMemo1->document()->setModified(on);
}

QStringList TMemInf::Lines() const
{
    // An empty editor gives a list with one empty line, not an empty list.
    return RMemo1->toPlainText().split(u'\n');
}

void TMemInf::SetLinesText(const QStringList &lines)
{
    // Setting the whole text also drops the undo history, so Undo cannot bring back the text shown
    // before.
    RMemo1->setPlainText(lines.join(u'\n'));
    RMemo1->setTextCursor(QTextCursor(RMemo1->document()));
}

void TMemInf::InsertAtCaretLine(const QStringList &lines)
{
    // Moves to the start of the caret's line and inserts there, so that line is pushed down whole.
    // With the caret inside "abc", the lines "x" and "y" give "x", "y", "abc". A selection is not
    // replaced, since moving the cursor drops it, and the insertion can be undone. An empty list
    // still inserts one line break.
    QTextCursor cursor = RMemo1->textCursor();
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.insertText(lines.join(u'\n') + u'\n');
}

void TMemInf::SetNotesButtons()
{
    ClearBtn->setVisible(true);
    LoadBtn->setVisible(true);
    SpecBtn->setVisible(true);
    ExportBtn->setVisible(true);
    PasteBtn->setEnabled(true);
    UndoBtn->setEnabled(true);
}

void TMemInf::SetMemoButtons(bool editable)
{
    ClearBtn->setVisible(false);
    LoadBtn->setVisible(false);
    SpecBtn->setVisible(false);
    ExportBtn->setVisible(false);
    for (QAction *a : {SaveBtn, CopyBtn, PasteBtn, UndoBtn})
        a->setVisible(editable);
}

void TMemInf::SetEditorButtons()
{
    // The window is shared, and a read-only memo shown earlier may have hidden the last four
    // buttons, so they are shown again by name.
    ClearBtn->setVisible(true);
    LoadBtn->setVisible(true);
    SpecBtn->setVisible(false);
    ExportBtn->setVisible(false);
    for (QAction *a : {SaveBtn, CopyBtn, PasteBtn, UndoBtn})
        a->setVisible(true);
}

void TMemInf::Present(bool modal)
{
    if (modal) {
        exec();
        return;
    }
    // Over a modal window (the seam marking, say) an ordinary window gets no keys or clicks: the text then
    // stands above it as a modal window of its own, without holding up the caller.
    QWidget *blocking = QApplication::activeModalWidget();
    const Qt::WindowModality modality = blocking && blocking != this ? Qt::ApplicationModal : Qt::NonModal;
    // Qt applies a new modality to a visible window only when it is shown again, hence the hide.
    // With the modality unchanged, the window stays up and is only raised.
    if (windowModality() != modality) {
        hide();
        setWindowModality(modality);
    }
    show();
    raise();
    activateWindow();
}

QString TMemInf::NotesFileName()
{
    // An empty name tells SaveModelNotes that there is no file to write to.
    return mdSet ? ModelNotesFileName(md) : QString();
}

void TMemInf::ShowText(const modelnamer *model)
{
    // Asked while md and func still describe the old text: answering yes saves it through them, so
    // changing them earlier would send the old text to the new model's file.
    if (!ConfirmSave())
        return;
    setWindowTitle(AdminMsg(QStringLiteral("am161")));
    SetNotesButtons();
    mdSet = model != nullptr;
    // The model is copied, so the caller's object need not outlive the call.
    md = model ? *model : modelnamer();
    RMemo1->clear();
    if (mdSet) {
        const QString notes = NotesFileName();
        if (notes.isEmpty())
            return;
        setWindowTitle(TrimStr(md.name) + AdminMsg(QStringLiteral("CDB400")));
        QStringList lines;
        int32_t count = 0;
        const QString old = ChangeExt(notes, QStringLiteral("txu"));
        // The "txu" file is taken only when it exists and the notes file does not; in the other
        // three cases the notes name is used. Saving goes to the notes name in any case, so notes
        // read from the old file move over with the first save.
        const QString shown = FileFound(notes) || !FileFound(old) ? notes : old;
        // Notes that could not be read are not shown as empty ones, which a save would write over them.
        if (!AppendTextFileLines(shown, lines, count)) {
            ShowReadError(shown);
            return;
        }
        SetLinesText(lines);
    }
    func = 0;
    RMemo1->setReadOnly(false);
    SetModified(false);
    RMemo1->setTextCursor(QTextCursor(RMemo1->document()));
    Present(false);
}

// Shows what the caller left in lst. The list is emptied whether or not the text is shown, so
// lines refused here cannot turn up in a later call.
void TMemInf::ShowMemo(const QString &caption, bool editable)
{
    if (!ConfirmSave()) {
        lst.clear();
        return;
    }
    setWindowTitle(caption.isEmpty() ? SysMsg(QStringLiteral("s01"), QStringLiteral("Информация")) : caption);
    SetMemoButtons(editable);
    // Such a text has no file to go back to: with func 1, ConfirmSave offers the export dialog.
    func = 1;
    SetLinesText(lst);
    lst.clear();
    RMemo1->setReadOnly(!editable);
    SetModified(false);
    Present(false);
}

void TMemInf::ShowList(const QStringList &lines)
{
    lst = lines;
    ShowMemo(QString(), true);
}

void TMemInf::ShowFixedList(const QStringList &lines)
{
    lst = lines;
    ShowMemo(QString(), false);
}

void TMemInf::ShowFile(const QString &file)
{
    QStringList lines;
    int32_t count = 0;
    // The file is read into a local list, so a failed read leaves lst, filen and the text on show
    // untouched.
    if (!AppendTextFileLines(file, lines, count)) {
        ShowReadError(file);
        return;
    }
    filen = file;
    lst = lines;
    ShowMemo(file, true);
}

void TMemInf::ShowProtocol(const QString &file)
{
    ShowFile(file);
    if (isVisible() && filen == file)
        HighlightMarkedLines(RMemo1);
    SetModified(false);
}

// Returns mrCancel without opening the window when the old text is not settled or the file cannot
// be read; otherwise it blocks in exec until the window closes.
int32_t TMemInf::EditFile(const QString &file)
{
    if (!ConfirmSave())
        return mrCancel;
    lst.clear();
    int32_t count = 0;
    // A file that is there but cannot be read is not edited as an empty one: saving would replace it.
    if (!AppendTextFileLines(file, lst, count)) {
        ShowReadError(file);
        return mrCancel;
    }
    setWindowTitle(file);
    SetEditorButtons();
    // func and filen together make ConfirmSave write back to this file when the window closes.
    func = 2;
    filen = file;
    SetLinesText(lst);
    lst.clear();
    RMemo1->setReadOnly(false);
    SetModified(false);
    return exec();
}

bool TMemInf::SaveModelNotes()
{
    // Notes shown without a model have no file of their own: they can only be exported.
    const QString notes = NotesFileName();
    if (notes.isEmpty())
        return ExportText();
    if (!WriteTextFile(notes, RMemo1->toPlainText(), TTextFileKind::Unicode, nullptr))
        return false;
    // Reached only after a successful write. A failed one leaves the flag set, ConfirmSave then
    // returns false and the window stays open with the text.
    SetModified(false);
    return true;
}

bool TMemInf::SaveEditedFile()
{
    // The readers of the files edited here take a byte-order mark: a text the code page cannot hold is kept
    // whole as Unicode text.
    const QString text = RMemo1->toPlainText();
    if (!WriteTextFile(filen, text, DataStrFitsAnsi(text) ? TTextFileKind::Ansi : TTextFileKind::Unicode,
                       nullptr))
        return false;
    SetModified(false);
    return true;
}

bool TMemInf::ExportText()
{
    // The dialog gets the address of this number: it opens on the stored filter and hands back the
    // one picked. Without settings the first filter is used.
    int32_t filter = RegIni ? RegIni->ReadInteger(ShowFileSection, QStringLiteral("EXPORTTYPE"), 1) : 1;
    const QString stored =
        RegIni ? RegIni->ReadString(ShowFileSection, QStringLiteral("EXPORTDIR"), QString()) : QString();
    TFileDialogRequest request;
    request.save = true;
    request.filter = TextExportFilter();
    request.defaultExt = QStringLiteral("txt");
    request.initialDir = DialogFolder(stored);
    request.confirmOverwrite = true;
    request.filterIndex = &filter;
    QString file;
    if (!DialogService().FileDialog(request, file) || file.isEmpty())
        return false;
    // The folder and the filter are remembered once a file is picked, even if the write below
    // fails.
    if (RegIni) {
        RegIni->WriteString(ShowFileSection, QStringLiteral("EXPORTDIR"), DirOfPath(file));
        RegIni->WriteInteger(ShowFileSection, QStringLiteral("EXPORTTYPE"), filter);
    }
    const QStringList parts = request.filter.split(u'|');
    // The filter list splits into six pieces, descriptions at even places and patterns at odd
    // ones. Filter 2 gives place 2, the ANSI description, and filter 3 gives place 4. A number out
    // of range, such as 0 (place -2) or 4 (place 6), gives an empty description, which counts as
    // ANSI.
    const qsizetype at = 2 * qsizetype(filter - 1);
    const QString description = at >= 0 && at < parts.size() ? parts[at] : QString();
    if (!WriteTextFile(file, RMemo1->toPlainText(), TextFileKindOfFilter(description), RMemo1->document()))
        return false;
    SetModified(false);
    return true;
}

bool TMemInf::ConfirmSave()
{
    // A read-only text cannot have been edited by the user, so no question is asked.
    if (RMemo1->isReadOnly())
        return true;
    if (Modified()) {
        // Answer 0 saves, 1 gives the changes up and any other answer keeps them. Giving up only
        // clears the flag; the text stays in the editor until something replaces it.
        switch (AskYesNoCancel(SysMsg(QStringLiteral("cm046")), 0)) {
        case 0:
            if (func == 0)
                SaveModelNotes();
            else if (func == 2)
                SaveEditedFile();
            else
                ExportText();
            break;
        case 1:
            SetModified(false);
            break;
        default:
            break;
        }
    }
    // The flag decides, not the results of the saving calls: a failed write or a cancelled export
    // leaves it set and so stops the caller.
    return !Modified();
}

void TMemInf::ClearClick()
{
    if (AskYesNo(AdminMsg(QStringLiteral("am172x")), true) != 0)
        return;
    RMemo1->clear();
    // Clearing starts the document afresh, undo history included, so the flag is set by hand;
    // otherwise the emptied text could be closed without a question.
    SetModified(true);
}

void TMemInf::LoadClick()
{
    if (!ConfirmSave())
        return;
    TFileDialogRequest request;
    request.initialDir = DialogFolder(DirOfPath(filen));
    request.fileName = filen;
    request.mustExist = true;
    QString file;
    if (!DialogService().FileDialog(request, file) || !FileFound(file))
        return;
    QStringList lines;
    int32_t count = 0;
    if (!AppendTextFileLines(file, lines, count)) {
        ShowReadError(file);
        return;
    }
    // Notes get the file's lines above the caret's line. In the other modes the file replaces the
    // whole text, through a selection rather than setPlainText, so Undo can bring the old text
    // back.
    if (func == 0) {
        InsertAtCaretLine(lines);
    } else {
        RMemo1->selectAll();
        RMemo1->insertPlainText(lines.join(u'\n'));
    }
}

void TMemInf::SaveClick()
{
    // Notes go through the question, so unchanged notes are not written. Other texts go to a file
    // picked in the dialog; the write back to an edited file comes from the question at closing.
    if (func == 0)
        ConfirmSave();
    else
        ExportText();
}

void TMemInf::CopyClick()
{
    // Without a selection the whole text is copied and the caret is put back where it was. The
    // modified flag is kept across this, as copying is no edit.
    const bool modified = Modified();
    if (RMemo1->textCursor().hasSelection()) {
        RMemo1->copy();
    } else {
        const QTextCursor caret = RMemo1->textCursor();
        RMemo1->selectAll();
        RMemo1->copy();
        RMemo1->setTextCursor(caret);
    }
    SetModified(modified);
}

void TMemInf::CutClick()
{
    // With nothing selected the whole text is cut; Undo restores it.
    if (!RMemo1->textCursor().hasSelection())
        RMemo1->selectAll();
    RMemo1->cut();
}

void TMemInf::FindClick()
{
    // While the find dialog is open, the same command searches on instead of opening it again.
    if (fdx) {
        FindNext();
        return;
    }
    if (!FindDialog1) {
        FindDialog1 = new TFindDialog(this);
        FindDialog1->setObjectName(QStringLiteral("FindDialog1"));
        connect(FindDialog1, &TFindDialog::findNext, this, [this] { FindNext(); });
        // However the dialog is closed, this resets fdx, so the next Find opens it again. The
        // dialog is made and connected once and then reused; a second connection would search
        // twice for each click.
        connect(FindDialog1, &QDialog::finished, this, [this] { fdx = false; });
    }
    ShowFindDialogBeside(FindDialog1, RMemo1, this);
    fdx = true;
}

bool TMemInf::FindNext()
{
    if (!FindDialog1)
        return false;
    return RichEditFindNext(FindDialog1, RMemo1);
}

void TMemInf::SpecClick()
{
    // Without a model there is nothing to pass to the hook, even when the button is enabled.
    if (!ModelSpecificationHook || !mdSet)
        return;
    if (AskYesNo(AdminMsg(QStringLiteral("CDB402")), false) != 0)
        return;
    InsertAtCaretLine(ModelSpecificationHook(md));
}

void TMemInf::PrintClick()
{
    TPRN &prn = GetPRN();
    // Printing starts only if the setup returns true, and it takes the lines from the editor,
    // unsaved changes included.
    if (prn.PrinterSetup(TextType))
        prn.PrintStringlist(windowTitle(), Lines());
}

void TMemInf::FontClick()
{
    QFont font = ProgFont ? ProgFont->ToQFont() : RMemo1->font();
    if (!DialogService().FontDialog(font))
        return;
    // Starts from the present program font and replaces the name, size and style alone, so its
    // other fields are written back unchanged.
    TFont chosen = ProgFont ? *ProgFont : TFont();
    const TFont picked = TFont::FromQFont(font);
    chosen.Name = picked.Name;
    chosen.Size = picked.Size;
    chosen.Style = picked.Style;
    WriteFontSettings(QStringLiteral("FONT"), chosen);
    WriteFontSettings(PrintSetupSection, chosen);
    ReadPrintSetup();
    RMemo1->setFont(ColumnTextFont(ProgFont ? ProgFont->ToQFont() : font));
    KeepTextOnCells(RMemo1->document(), RMemo1->font());
}

void TMemInf::showEvent(QShowEvent *event)
{
    // Runs at each showing, also when Present hides the window and shows it again, so the fonts
    // and the state of the buttons follow settings changed in between.
    GetPRN();
    // The reports shown here are laid out in columns padded by blanks.
    if (ProgFont) {
        TFont font = *ProgFont;
        ReadFontSettings(QStringLiteral("FONT"), font);
        RMemo1->setFont(ColumnTextFont(font.ToQFont()));
        KeepTextOnCells(RMemo1->document(), RMemo1->font());
    }
    ReadPrintSetup();
    PrintBtn->setEnabled(Printer().CanPrint());
    SpecBtn->setEnabled(bool(ModelSpecificationHook));
    FindAction->setEnabled(true);
    FindBtn->setEnabled(true);
    SetModified(false);
    QDialog::showEvent(event);
}

void TMemInf::hideEvent(QHideEvent *event)
{
    FindAction->setEnabled(false);
    QDialog::hideEvent(event);
}

void TMemInf::closeEvent(QCloseEvent *event)
{
    if (!ConfirmSave()) {
        event->ignore();
        return;
    }
    if (FindDialog1 && FindDialog1->isVisible())
        FindDialog1->close();
    fdx = false;
    // The base class calls reject from here, which asks ConfirmSave once more. By then nothing is
    // modified, so the user does not see the question twice.
    QDialog::closeEvent(event);
}

void TMemInf::reject()
{
    // Esc and the exit button close through the same question.
    if (!ConfirmSave())
        return;
    // The window is only hidden and may be shown again, so its find dialog has to be closed
    // explicitly.
    if (FindDialog1 && FindDialog1->isVisible())
        FindDialog1->close();
    fdx = false;
    done(mrCancel);
}

void TMemInf::keyPressEvent(QKeyEvent *event)
{
    // Character 6 is what Ctrl+F types in ASCII, F being the sixth letter. Testing it too catches
    // the key when it does not match the standard Find shortcut.
    if (event->matches(QKeySequence::Find) ||
        (event->text().size() == 1 && event->text()[0].unicode() == 6)) {
        FindClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

TMemInf &GetMemInf(QWidget *owner)
{
    // owner counts only in the call that makes the window; later calls return the existing one
    // with its first parent.
    if (!MemInf)
        MemInf = new TMemInf(owner);
    return *MemInf;
}

void FreeMemInf()
{
    // May be called with no window, since deleting null does nothing.
    delete MemInf;
    MemInf = nullptr;
}
