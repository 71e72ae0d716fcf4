/*
 * Edits the thread colour table c through a two-column grid: names are typed in column 0, colours
 * shown as swatches in column 1. Grid edits go into c at once, while colour choices, row moves and
 * file reads alter c first and then redraw the grid from it. kept_ holds the table as last read or
 * written, and changed decides whether leaving asks to save. Handlers that save, load or leave
 * first close an open cell editor, so that its text is in c before c is used.
 */
#include "dncolor.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dt_windows.h"
#include "p_dialogs.h"
#include "te_dlgbody.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
QString T(const char *key, const char16_t *deflt)
{
    return TechMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

// The lowest byte is red, the next green, the third blue: 0xFF8000 gives red 0, green 128, blue
// 255.
QColor QtColor(int32_t rgb)
{
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
} // namespace

Tdncolor::Tdncolor(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("dncolor"));
    setWindowTitle(T("T1130", u"Цвета"));
    const auto tool = [this](const char *name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    ReadBtn = tool("ReadBtn", T("T1131", u"Прочитать"), T("T1131", u"Прочитать"));
    WriteBtn = tool("WriteBtn", T("T1132", u"Записать"), T("T1132", u"Записать"));
    ColorBtn = tool("ColorBtn", T("T1133", u"Цвет"), T("T1133", u"Цвет"));
    ExitBtn = tool("ExitBtn", T("T9568", u"Выход"), T("T9568", u"Выход"));

    ColorGrid = new QTableWidget(MaxThreadColors, 2, this);
    ColorGrid->setObjectName(QStringLiteral("ColorGrid"));
    ColorGrid->setHorizontalHeaderLabels({T("T1120", u"Наименование"), QStringLiteral("RGB")});
    ColorGrid->setColumnWidth(0, 240);
    ColorGrid->setColumnWidth(1, 90);
    ColorGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Mouse events of an item view arrive at its viewport, not at the view itself, so the row
    // dragging listens there.
    ColorGrid->viewport()->installEventFilter(this);

    // The grid scrolls by itself; the tool bar stays above it.
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    for (QToolButton *b : {ReadBtn, WriteBtn, ColorBtn, ExitBtn})
        bar->addWidget(b);
    bar->addStretch(1);
    layout->addLayout(bar);
    layout->addWidget(ColorGrid, 1);
    resize(420, 560);
    FitDialogToScreen(*this);

    connect(ColorGrid, &QTableWidget::cellChanged, this, [this](int row, int col) { CellEdited(row, col); });
    // A plain click on a cell already counts as a change, so leaving after it asks whether to
    // save.
    connect(ColorGrid, &QTableWidget::cellClicked, this, [this] { changed = true; });
    connect(ColorGrid, &QTableWidget::cellDoubleClicked, this, [this] { ColorClick(); });
    connect(ReadBtn, &QToolButton::clicked, this, [this] { ReadClick(); });
    connect(WriteBtn, &QToolButton::clicked, this, [this] { WriteClick(); });
    connect(ColorBtn, &QToolButton::clicked, this, [this] { ColorClick(); });
    connect(ExitBtn, &QToolButton::clicked, this, [this] { ExitClick(); });
}

// The table is read before the base handling, each time the window is shown, so edits left in the
// grid from an earlier opening do not reappear.
void Tdncolor::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void Tdncolor::FormActivate()
{
    setWindowTitle(T("T1130", u"Цвета"));
    ReadThreadColors(GetThreadColorsFileName(), c);
    // The copy must be taken before the user can edit: it is what answering No on leaving brings
    // back.
    kept_.Take(c);
    DrawTable();
    changed = false;
}

// Grid row r shows entry r + 1 of the table, so entry 0 has no row. Filling the cells emits
// cellChanged; drawing_ makes CellEdited ignore it, otherwise each redraw would raise c.n to the
// full table and mark it changed.
void Tdncolor::DrawTable()
{
    drawing_ = true;
    for (int32_t row = 0; row < MaxThreadColors; ++row) {
        const color &entry = c.c[std::size_t(row + 1)];
        auto *name = new QTableWidgetItem(entry.name);
        ColorGrid->setItem(row, 0, name);
        auto *swatch = new QTableWidgetItem;
        swatch->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Black is stored as 0, the same as an entry without a colour. A named entry with 0 is
        // therefore drawn black, an unnamed one white.
        const bool used = !TrimStr(entry.name).isEmpty() || entry.rgb != 0;
        swatch->setBackground(used ? QtColor(entry.rgb) : QColor(Qt::white));
        ColorGrid->setItem(row, 1, swatch);
    }
    drawing_ = false;
}

void Tdncolor::CellEdited(int row, int col)
{
    if (drawing_ || col != 0 || row < 0 || row >= MaxThreadColors)
        return;
    c.c[std::size_t(row + 1)].name = TrimStr(ColorGrid->item(row, 0)->text());
    // The count grows to take in the edited row and never shrinks here: with n = 3, naming grid
    // row 4 (entry 5) makes n = 5.
    c.n = std::max(c.n, int32_t(row + 1));
    changed = true;
}

void Tdncolor::ColorClick()
{
    changed = true;
    const int row = ColorGrid->currentRow();
    if (row < 0 || row >= MaxThreadColors)
        return;
    // The dialog works on a copy, so cancelling leaves the entry's colour as it was.
    int32_t rgb = c.c[std::size_t(row + 1)].rgb;
    if (!DialogService().ColorDialog(rgb))
        return;
    c.c[std::size_t(row + 1)].rgb = rgb;
    c.n = std::max(c.n, int32_t(row + 1));
    DrawTable();
}

// Tool buttons do not take the focus on a click, so a name still being typed stays in its editor.
// Committing it emits cellChanged, and CellEdited then stores the name and sets changed; callers
// must therefore do this before they use c or test changed. The two slots are protected in the
// view, hence the calls by name.
void Tdncolor::LeaveEditMode()
{
    QWidget *editor = QApplication::focusWidget();
    if (editor && ColorGrid->viewport()->isAncestorOf(editor)) {
        QMetaObject::invokeMethod(ColorGrid, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(ColorGrid, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

bool Tdncolor::WriteClick()
{
    LeaveEditMode();
    const QString current = GetThreadColorsFileName();
    TFileDialogRequest request;
    request.save = true;
    request.initialDir = DirOfPath(current);
    request.fileName = FileNamePart(current);
    request.filter = QStringLiteral("*.dat|*.dat|*.*|*.*");
    request.defaultExt = QStringLiteral("dat");
    request.confirmOverwrite = true;
    QString chosen;
    if (!DialogService().FileDialog(request, chosen))
        return false;
    // Packing works on c itself, so entries may stand in other rows afterwards; the redraw at the
    // end brings the grid in line with c whether or not the write succeeded.
    PackThreadColors(c);
    if (RegIni)
        RegIni->WriteString(QStringLiteral("Technolog"), QStringLiteral("threadcolors"), chosen);
    const bool written = WriteThreadColors(chosen, c);
    if (written) {
        changed = false;
        kept_.Take(c);
    } else if (colors read = c; WriteRefused(chosen) && ReadThreadColors(chosen, read)) {
        // Declined over another program's table: the window shows what the file holds, nothing left to ask.
        c = read;
        kept_.Take(c);
        changed = false;
    }
    DrawTable();
    return written;
}

// The editor is closed first so that a half-typed name goes into the old table and not over a row
// of the one just read.
void Tdncolor::ReadClick()
{
    LeaveEditMode();
    const QString current = GetThreadColorsFileName();
    TFileDialogRequest request;
    request.initialDir = DirOfPath(current);
    request.fileName = FileNamePart(current);
    request.filter = QStringLiteral("*.dat|*.dat|*.*|*.*");
    request.mustExist = true;
    QString chosen;
    if (!DialogService().FileDialog(request, chosen))
        return;
    // A table that could not be read leaves the one shown, and the file it came from, in place.
    if (!ReadThreadColors(chosen, c))
        return;
    if (RegIni)
        RegIni->WriteString(QStringLiteral("Technolog"), QStringLiteral("threadcolors"), chosen);
    kept_.Take(c);
    DrawTable();
    changed = false;
}

void Tdncolor::ExitClick()
{
    LeaveEditMode();
    // Tested only after the editor was closed, since committing a typed name may be what sets it.
    if (changed) {
        switch (AskYesNoCancel(T("T1121", u"Сохранить изменения?"), 0)) {
        case 0:
            // Colours that were not written keep the window open; declined over another program's, it shows
            // what the file holds and leaves.
            if (!WriteClick() && changed)
                return;
            break;
        case 1:
            kept_.PutBack();
            break;
        default:
            return;
        }
    }
    // The result is mrOk after No as well, so a caller cannot tell from it whether anything was
    // saved. The base done is called directly because reject leads back here.
    QDialog::done(mrOk);
}

// Escape and the title bar's close button reach a dialog through reject, so they ask about unsaved
// changes just as the Exit button does.
void Tdncolor::reject()
{
    ExitClick();
}

// Grid rows count from 0 and table entries from 1: dragging row 0 to row 2 moves entry 1 to entry
// 3.
void Tdncolor::MoveRow(int32_t from, int32_t to)
{
    MoveThreadColor(c, from + 1, to + 1);
    changed = true;
    DrawTable();
}

bool Tdncolor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ColorGrid->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            GridRowDragStart(ColorGrid, mouse->button(), mouse->position().toPoint().x(),
                             mouse->position().toPoint().y());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            DrawGridRowDragEnd(ColorGrid, mouse->button(), mouse->position().toPoint().x(),
                               mouse->position().toPoint().y(),
                               [this](int32_t from, int32_t to) { MoveRow(from, to); });
        }
    }
    // The events are passed on and not consumed, so the grid still selects cells and opens editors
    // while rows can be dragged.
    return QDialog::eventFilter(watched, event);
}
