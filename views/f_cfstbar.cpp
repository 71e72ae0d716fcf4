/*
 * Edits the panel widths and the height of a status bar in a two-column grid and one box. The
 * caller sets sb, which the dialog does not own, and showing the dialog copies the bar's values
 * into the controls. OK checks the typed values first and writes to the bar after they have
 * passed, so a refused entry leaves the bar untouched. One shared instance is handed out by
 * cfstbar(), so sb must be set again for the bar at hand before the dialog is shown.
 */
#include "f_cfstbar.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_msg.h"
#include "v_paintbox.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <QCoreApplication>

Tcfstbar::Tcfstbar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("cfstbar"));
    StringGrid1 = new QTableWidget(0, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 40);
    // The filter sees keys sent to the grid itself; it decides when the hidden Label1 appears.
    StringGrid1->installEventFilter(this);
    Label1 = new QLabel(SysMsg(QStringLiteral("s81")), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    Label2 = new QLabel(SysMsg(QStringLiteral("s82")), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(SysMsg(QStringLiteral("b01")), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // The dialog closes on OK only if the values were accepted. The results are 1 for OK and 2 for
    // the cancel button, while Escape goes through QDialog::reject and gives 0, so callers should
    // test for 1.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (OKClick())
            done(1);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });

    auto *height = new QHBoxLayout;
    height->addWidget(Label2);
    height->addWidget(Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1);
    layout->addWidget(Label1);
    layout->addLayout(height);
    layout->addLayout(buttons);
    resize(260, 300);
    SetWholeTitle(this, SysMsg(QStringLiteral("s80")));
}

void Tcfstbar::LoadFromBar()
{
    StringGrid1->setRowCount(0);
    // Without a bar the grid stays empty and the height box keeps its former text.
    if (!sb)
        return;
    const int32_t n = static_cast<int32_t>(sb->Panels.size());
    StringGrid1->setRowCount(n);
    for (int32_t i = 0; i < n; ++i) {
        auto *number = new QTableWidgetItem(QStringLiteral("%1.").arg(i + 1));
        // Column 0 is a row label counted from 1, so panel 0 shows as "1."; it is locked because
        // OKClick reads column 1 alone.
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        StringGrid1->setItem(i, 0, number);
        StringGrid1->setItem(i, 1, new QTableWidgetItem(QString::number(sb->Panels[i].Width)));
    }
    Edit1->setText(QString::number(sb->BarHeight()));
}

bool Tcfstbar::OKClick()
{
    if (!sb)
        return true;
    // A typed value is taken or refused, never dropped without a word.
    const int32_t n = std::min<int32_t>(StringGrid1->rowCount(), static_cast<int32_t>(sb->Panels.size()));
    // The widths are gathered here and not put into the panels yet, because a bad value in a later
    // row must not leave the earlier panels changed.
    std::vector<int32_t> widths(std::size_t(n), 0);
    for (int32_t i = 0; i < n; ++i) {
        const QTableWidgetItem *cell = StringGrid1->item(i, 1);
        int32_t &w = widths[std::size_t(i)];
        if (!cell || !TextToInt(cell->text(), w) || w < 0) {
            // The offending cell becomes current before the message, so the user returns to it.
            // Row 2 is reported as panel 3, matching the numbers in column 0.
            StringGrid1->setCurrentCell(i, 1);
            ShowWarning(
                SubstInt(SysMsg(QStringLiteral("s84"),
                                QStringLiteral("Panel %i: the width must be a whole number of pixels, "
                                               "0 or more.")),
                         i + 1));
            return false;
        }
    }
    int32_t h = 0;
    if (!TextToInt(Edit1->text(), h)) {
        Edit1->setFocus();
        ShowWarning(SysMsg(QStringLiteral("s85"), QStringLiteral("The panel height must be a whole number of "
                                                                 "pixels.")));
        return false;
    }
    // A height past the bar's limits is taken at the nearest one, which the box then shows.
    const int32_t height = ClampI(h, MinStatusBarHeight, MaxStatusBarHeight);
    if (height != h)
        Edit1->setText(QString::number(height));
    for (int32_t i = 0; i < n; ++i)
        sb->Panels[i].Width = widths[std::size_t(i)];
    // Widths and height are both set before the single Refresh, so the bar is refreshed with its
    // final values.
    sb->SetBarHeight(height);
    sb->Refresh();
    return true;
}

void Tcfstbar::showEvent(QShowEvent *event)
{
    LoadFromBar();
    QDialog::showEvent(event);
}

bool Tcfstbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Up or Down shows the label, and the next other key hides it again.
        Label1->setVisible(key == Qt::Key_Up || key == Qt::Key_Down);
    }
    // The key is passed on, so the arrows still move the grid's current cell.
    return QDialog::eventFilter(watched, event);
}

Tcfstbar &cfstbar()
{
    static Tcfstbar *instance = nullptr;
    if (!instance) {
        // Every drawing window's popup opens it, so it belongs to none of them; it goes with the application.
        instance = new Tcfstbar();
        // Post routines run while the application object is being destroyed. A widget held as a
        // plain static object would outlive it and be destroyed too late. Clearing the pointer
        // keeps it from dangling after the delete.
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}
